// The event menu on its generated movie: the tabs and their remembered page, paging in both views, blank grid
// entries, the banner, and opening an entry by name (or saying that this client has no such screen).
#include <gtest/gtest.h>

#include "EventScreenFixture.h"
#include "Storage/EventBanners.h"
#include "events/EventMenu.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// Every entry has an icon, since a grid slot without one is left blank; the test for blank entries
// removes icons from this list itself. Names count from 1, so slot 0 of the first page holds Entry
// 1.
Value gridEntries(int n) {
  Value list = Value::array();
  for (int i = 1; i <= n; ++i)
    list.push_back({ { "name", "Entry " + std::to_string(i) }, { "icon", "gift" }, { "panel", "Nowhere" } });
  return list;
}
Value seasonalEntries(int n) {
  Value list = Value::array();
  for (int i = 1; i <= n; ++i)
    list.push_back({ { "name", "Season " + std::to_string(i) },
                     { "desc", "Desc " + std::to_string(i) },
                     { "date", "Date " + std::to_string(i) },
                     { "panel", "Nowhere" } });
  return list;
}

class EventMenuTest : public EventScreenFixture {
 protected:
  // Sets the lists before a menu is built: 3 seasonal entries make 3 pages, 9 permanent ones make
  // 2 pages of the grid, and features starts empty. A test that wants other lists writes them
  // before build.
  void SetUp() override {
    EventScreenFixture::SetUp();
    Character::event_data = { { "seasonal", seasonalEntries(3) },
                              { "event:permanent", gridEntries(9) },
                              { "features", gridEntries(0) } };
    addScreen("Panels.DailyTask");
  }
  void TearDown() override {
    if (menu) menu->destroy();
    // The banner store is static and outlives the fixture, so without this a picture put there by
    // one test could still be found by the next.
    EventBanners::clear();
    EventScreenFixture::TearDown();
  }
  // The menu takes its tab and page from Character, so a test sets those fields first, and a
  // second build shows what was remembered.
  void build() {
    if (menu) menu->destroy();
    menu = open<EventMenu>("EventMenu");
  }
  std::string gridPage() { return text("mainFeatureMC.pageMC.txt_page"); }
  // Gives slot numbers on the page, not positions in the list: the ninth of nine entries shows on
  // page 2 as slot 0.
  std::vector<int> shownSlots() {
    std::vector<int> shown;
    for (int k = 0; k < EventMenu::GRID_SLOTS; ++k)
      if (visible("mainFeatureMC.item_" + std::to_string(k))) shown.push_back(k);
    return shown;
  }

  std::shared_ptr<EventMenu> menu;
};

// The page count is the entries divided by 8 and rounded up, but at least 1: 16 give 2 pages, 17
// give 3, and an empty list gives one page with no slot shown.
TEST_F(EventMenuTest, GridPagingTable) {
  struct Case {
    int entries;
    int pages;
    std::vector<std::vector<int>> slotsByPage;  // the slots shown on each page
  };
  const Case cases[] = {
    { 9, 2, { { 0, 1, 2, 3, 4, 5, 6, 7 }, { 0 } } },
    { 8, 1, { { 0, 1, 2, 3, 4, 5, 6, 7 } } },
    { 0, 1, { {} } },
    { 16, 2, { { 0, 1, 2, 3, 4, 5, 6, 7 }, { 0, 1, 2, 3, 4, 5, 6, 7 } } },
    { 17, 3, { { 0, 1, 2, 3, 4, 5, 6, 7 }, { 0, 1, 2, 3, 4, 5, 6, 7 }, { 0 } } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    Character::event_data["event:permanent"] = gridEntries(c.entries);
    Character::event_current_tab = "event:permanent";
    Character::event_current_page = 1;
    build();
    EXPECT_EQ(menu->totalPage(), c.pages);
    for (int page = 1; page <= c.pages; ++page) {
      EXPECT_EQ(gridPage(), std::to_string(page) + "/" + std::to_string(c.pages));
      EXPECT_EQ(shownSlots(), c.slotsByPage[static_cast<size_t>(page - 1)]) << "page " << page;
      // Pressed on the last page too, so by the end of the loop next has been tried once with
      // nowhere to go; the loop over btn_prev below makes one extra press in the same way.
      press("mainFeatureMC.pageMC.btn_next");
    }
    // Next on the last page and previous on the first change nothing.
    EXPECT_EQ(gridPage(), std::to_string(c.pages) + "/" + std::to_string(c.pages));
    for (int page = 1; page <= c.pages; ++page) press("mainFeatureMC.pageMC.btn_prev");
    EXPECT_EQ(gridPage(), "1/" + std::to_string(c.pages));
    EXPECT_EQ(Character::event_current_page, 1);
  }
  // Page 2 of nine entries: the ninth in slot 0.
  Character::event_data["event:permanent"] = gridEntries(9);
  // The new menu opens straight on page 2, where slot 0 stands for index 8 of the list.
  Character::event_current_page = 2;
  build();
  EXPECT_EQ(text("mainFeatureMC.item_0.txt"), "Entry 9");
}

TEST_F(EventMenuTest, TheTabAndPageAreKeptAcrossClosingAndReopening) {
  // Features starts empty in SetUp; nine entries give it the second page that this test leaves and
  // comes back to.
  Character::event_data["features"] = gridEntries(9);
  build();
  EXPECT_EQ(text("txt_title"), "Seasonal Events");
  EXPECT_EQ(frame("btn_seasonal"), 3);
  EXPECT_FALSE(visible("mainFeatureMC"));
  press("btn_mainfeature");
  press("mainFeatureMC.pageMC.btn_next");
  press("btn_close");
  EXPECT_EQ(shell->extContent, nullptr) << "closing takes the menu's movie out of the host";
  struct Step {
    const char* action;  // a part pressed after the rebuild, or "" for the rebuild itself
    std::string tab;
    int page;
    const char* title;
  };
  // The steps run in order on one menu, each starting from the state the last one left. The second
  // presses the tab already selected and expects page 2 to fall back to 1, so a tab press resets
  // the page even without a change of tab.
  const Step steps[] = {
    { "", "features", 2, "Main Features" },
    { "btn_mainfeature", "features", 1, "Main Features" },
    { "btn_mainevent", "event:permanent", 1, "Main Events" },
    { "mainFeatureMC.pageMC.btn_next", "event:permanent", 2, "Main Events" },
    { "btn_seasonal", "seasonal", 1, "Seasonal Events" },
    { "seasonalDetailMC.pageMC.btn_next", "seasonal", 2, "Seasonal Events" },
  };
  // The close button has already closed this menu, so the pointer is dropped and build opens a new
  // one without destroying the old.
  menu = nullptr;
  build();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.action);
    if (*s.action) press(s.action);
    EXPECT_EQ(Character::event_current_tab, s.tab);
    EXPECT_EQ(Character::event_current_page, s.page);
    EXPECT_EQ(text("txt_title"), s.title);
    // A tab button stands on frame 3 when selected and on frame 1 when idle; frame 2 is the hover
    // state.
    for (const auto& t : EventMenu::TABS) EXPECT_EQ(frame(std::string(t.button)), t.id == s.tab ? 3 : 1) << t.button;
    EXPECT_EQ(visible("mainFeatureMC"), s.tab != "seasonal");
  }
  EXPECT_EQ(text("seasonalDetailMC.txt_eventName"), "Season 2");
  EXPECT_EQ(text("seasonalDetailMC.txt_eventDate"), "Date 2");
  EXPECT_EQ(text("seasonalDetailMC.pageMC.txt_page"), "2/3");
}

TEST_F(EventMenuTest, HoverLightsOnlyATabThatIsNotSelected) {
  build();
  // The pointer over each tab's middle, and off it to the stage's corner.
  hover("btn_mainevent");
  EXPECT_EQ(frame("btn_mainevent"), 2);
  stage->handleMouseMove(2, 2);
  EXPECT_EQ(frame("btn_mainevent"), 1);
  hover("btn_seasonal");
  EXPECT_EQ(frame("btn_seasonal"), 3) << "the selected tab stays selected";
}

TEST_F(EventMenuTest, BlankGridEntriesKeepTheirPlaceAndCount) {
  // An icon that is absent, null or an empty string counts as blank alike. Seven entries can still
  // be drawn, which would fit one page, yet the label stays 1/2 because the blanks are counted
  // among the ten.
  Value list = gridEntries(10);
  ITEM_OF(list, 1).erase("icon");
  ITEM_OF(list, 2)["icon"] = nullptr;
  ITEM_OF(list, 3)["icon"] = "";
  Character::event_data["event:permanent"] = list;
  Character::event_current_tab = "event:permanent";
  build();
  EXPECT_EQ(shownSlots(), (std::vector<int> { 0, 4, 5, 6, 7 }));
  EXPECT_EQ(text("mainFeatureMC.item_4.txt"), "Entry 5") << "the entries after a blank one do not move up";
  EXPECT_EQ(gridPage(), "1/2");
}

TEST_F(EventMenuTest, ASeasonalPagePastTheListShowsNoEntry) {
  struct Case {
    int entries;
    int remembered;
    std::string name;
    bool start;
    std::string page;
  };
  // A remembered page past the end is kept, not pulled back: page 5 of 3 reads 5/3 with an empty
  // name and no start button. An empty list counts as one page, hence 1/1.
  const Case cases[] = {
    { 3, 2, "Season 2", true, "2/3" },
    { 3, 5, "", false, "5/3" },  // the catalogue shrank since the page was remembered
    { 0, 1, "", false, "1/1" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries * 10 + c.remembered);
    Character::event_data["seasonal"] = seasonalEntries(c.entries);
    Character::event_current_tab = "seasonal";
    Character::event_current_page = c.remembered;
    build();
    EXPECT_EQ(text("seasonalDetailMC.txt_eventName"), c.name);
    EXPECT_EQ(visible("seasonalDetailMC.btn_start"), c.start);
    EXPECT_EQ(text("seasonalDetailMC.pageMC.txt_page"), c.page);
  }
  // From past the end, previous walks back into the list.
  press("seasonalDetailMC.pageMC.btn_prev");
  EXPECT_EQ(text("seasonalDetailMC.pageMC.txt_page"), "1/1");
}

TEST_F(EventMenuTest, AnAbsentListReadsAsEmpty) {
  Character::event_data = Value::object();
  Character::event_current_tab = "features";
  build();
  EXPECT_EQ(shownSlots(), std::vector<int> {});
  EXPECT_EQ(gridPage(), "1/1");
}

TEST_F(EventMenuTest, TheBannerIsTheEntrysOwnOrNone) {
  auto picture = std::make_shared<platform::display::BitmapData>(20, 10);
  EventBanners::put("events/one.png", picture);
  ITEM_OF(Character::event_data["seasonal"], 0)["image"] = "events/one.png";
  build();
  // The holder is fetched once and checked again after paging, so the same container must lose its
  // banner.
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(at("imageHolder"));
  ASSERT_EQ(holder->numChildren(), 1u);
  auto banner = std::dynamic_pointer_cast<platform::display::Bitmap>(holder->getChildAt(0));
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->bitmapData(), picture);
  EXPECT_DOUBLE_EQ(banner->width(), EventMenu::BANNER_WIDTH);
  EXPECT_DOUBLE_EQ(banner->height(), EventMenu::BANNER_HEIGHT);
  press("seasonalDetailMC.pageMC.btn_next");
  EXPECT_EQ(holder->numChildren(), 0u) << "an entry without a banner leaves the place empty";
}

TEST_F(EventMenuTest, OpeningAnEntryByItsName) {
  // Names the shell would make, but that are no plain movie names: only the menu's own check refuses them.
  for (const char* name : { "LanternEvent", "../LanternEvent", "LanternEvent?x=1" }) addScreen(name);
  struct Case {
    Value entry;
    std::string opened;  // the screen made, or "" when nothing opens
  };
  // With inside true the panel name gets the prefix "Panels." and names a screen class; with
  // inside false or absent it is used as it stands, as the name of a movie.
  const Case cases[] = {
    { { { "name", "Tasks" }, { "icon", "gift" }, { "panel", "DailyTask" }, { "inside", true } }, "Panels.DailyTask" },
    { { { "name", "Boss" }, { "icon", "boss" }, { "panel", "LanternEvent" }, { "inside", false } }, "LanternEvent" },
    { { { "name", "Boss" }, { "icon", "boss" }, { "panel", "LanternEvent" } }, "LanternEvent" },
    // No screen of that name, a screen class asked for as a movie, and names that are no plain names.
    { { { "name", "Gone" }, { "icon", "gift" }, { "panel", "NoSuchEvent" }, { "inside", true } }, "" },
    { { { "name", "Tasks" }, { "icon", "gift" }, { "panel", "DailyTask" } }, "" },
    { { { "name", "Up" }, { "icon", "gift" }, { "panel", "../LanternEvent" } }, "" },
    { { { "name", "Up" }, { "icon", "gift" }, { "panel", "LanternEvent?x=1" } }, "" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry.dump());
    Character::event_data["features"] = Value::array({ c.entry });
    Character::event_current_tab = "features";
    build();
    // Held from before the press, since opening an entry destroys the menu and its movie is still
    // to be checked afterwards.
    auto art = menu->art();
    const size_t made = journal->made.size();
    press("mainFeatureMC.item_0");
    if (c.opened.empty()) {
      EXPECT_EQ(journal->made.size(), made);
      EXPECT_FALSE(menu->destroyed()) << "the menu stays";
      EXPECT_EQ(LAST_OF(toasts()), EventMenu::NOT_AVAILABLE);
    } else {
      ASSERT_EQ(journal->made.size(), made + 1);
      EXPECT_EQ(LAST_OF(journal->made), c.opened);
      EXPECT_TRUE(menu->destroyed());
      EXPECT_EQ(art->parent(), nullptr) << "the menu's movie leaves the host";
    }
  }
}

TEST_F(EventMenuTest, TheSeasonalStartOpensItsEntry) {
  // Index 1 is the entry on page 2, the page set below, so the start button has to open the entry
  // being shown and not the first.
  ITEM_OF(Character::event_data["seasonal"], 1)["panel"] = "DailyTask";
  ITEM_OF(Character::event_data["seasonal"], 1)["inside"] = true;
  Character::event_current_page = 2;
  build();
  press("seasonalDetailMC.btn_start");
  ASSERT_FALSE(journal->made.empty());
  EXPECT_EQ(journal->made.back(), "Panels.DailyTask");
  EXPECT_EQ(Character::event_current_page, 2) << "the remembered page stays";
}

}  // namespace
}  // namespace dw::test
