// The status-effect pages on effect lists of the test's own: the external page's tabs, categories, name sort,
// search, paging, colours and description sizes, and the older single-text page.
#include "EncyclopediaFixture.h"

#include "encyclopedia/EncyclopediaEffect.h"
#include "platform/display/MovieClip.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::MovieClip;
using platform::display::TextField;

// Used before comparing html text, so a test doesn't depend on whether the field writes colour
// digits as "FF" or "ff". The cast to unsigned char is needed because tolower is undefined for
// negative values, which a plain char can hold.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

Value effect(const std::string& name, const std::string& category, const std::string& description = "Short.") {
  return { { "name", name }, { "category", category }, { "description", description } };
}

// Loads the effect page as an external panel and keeps it in its own member. The base fixture's
// browser pointer stays null here, so its path helpers and idle() can't be used; in(), press(),
// frame() and field() take their place.
class EffectPageTest : public EncyclopediaTest {
 protected:
  void SetUp() override {
    EncyclopediaTest::SetUp();
    Value buffs = Value::array();
    // The names mix upper and lower case, so a case-sensitive sort would put "apple" after "Iris"
    // and fail the first step. With the two defense rows there are 11 buffs, which fill one page
    // of eight and leave three for the second.
    for (const char* name : { "Banana", "apple", "Cherry", "date", "Elder", "fig", "Grape", "hazel", "Iris" })
      buffs.push_back(effect(name, "offense"));
    buffs.push_back(effect("Aegis", "defense"));
    buffs.push_back(effect("ward", "defense"));
    // No buff is hybrid but one debuff is, and control appears just among the debuffs, so the two
    // tabs give different results for the same button number.
    Value debuffs = Value::array({ effect("Stun", "control"), effect("burn", "offense"), effect("Sleep", "control"),
                                   effect("Weaken", "defense"), effect("blind", "hybrid") });
    encyclopediaSetting({ { "effect", { { "buffs", buffs }, { "debuffs", debuffs } } } });
    shell->loadExternalSwfPanel("EncyclopediaEffect", "EncyclopediaEffect");
    // The panel arrives some time after the load call, so both the real and the virtual clock must
    // run until its class is there.
    ASSERT_TRUE(waitFor([&] { return shell->extClassLoaded != nullptr; }));
    // The static cast checks nothing; the dynamic cast after it yields null if the loaded object
    // is of another class, which the next assertion catches.
    page = std::dynamic_pointer_cast<EncyclopediaEffect>(std::static_pointer_cast<Destroyable>(shell->extClassLoaded));
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->missingParts().empty()) << FIRST_OF(page->missingParts());
  }
  // TearDown also runs when SetUp stopped at a failed assertion, so page may still be null. The
  // page is destroyed before the base class resets the game data and the shell.
  void TearDown() override {
    if (page && !page->destroyed()) page->destroy();
    page.reset();
    EncyclopediaTest::TearDown();
  }
  platform::display::DisplayObjectPtr in(const std::string& path) const {
    return page->art()->getChildByPath("panelMC." + path);
  }
  void press(const std::string& path) { click(in(path)); }
  int frame(const std::string& path) const { return std::dynamic_pointer_cast<MovieClip>(in(path))->currentFrame(); }
  std::string field(const std::string& path) const { return std::dynamic_pointer_cast<TextField>(in(path))->text(); }
  std::vector<int> shownButtons() const {
    std::vector<int> out;
    for (int i = 0; i < 5; ++i)
      if (in("btn_" + std::to_string(i))->visible()) out.push_back(i);
    return out;
  }

  std::shared_ptr<EncyclopediaEffect> page;
};

// The tab matters just at index 0: formatColor(false, 0, "Burn") gives red and the buff tab gives
// green. From index 1 on, both tabs share a colour. Index 4 is listed for debuffs alone, since the
// buff tab shows four category buttons.
TEST(EffectColours, TheColourFollowsTheTabAndTheSelectedCategoryIndex) {
  struct Case {
    bool buff;
    int index;
    const char* color;
  } cases[] = { { true, 0, "#66ff33" },  { false, 0, "#ff3838" }, { true, 1, "#ff3838" },
                { false, 1, "#ff3838" }, { true, 2, "#ff9900" },  { false, 2, "#ff9900" },
                { true, 3, "#cc66ff" },  { false, 3, "#cc66ff" }, { false, 4, "#cc66ff" } };
  for (const Case& c : cases)
    EXPECT_EQ(EncyclopediaEffect::formatColor(c.buff, c.index, "Burn"),
              std::string("<font color=\"") + c.color + "\">Burn</font>")
        << c.buff << " " << c.index;
}

TEST_F(EffectPageTest, TabsCategoriesAndSearchFilterSortAndPageTheElements) {
  // The steps run in order on one page, and each starts from the tab, category and search text
  // that the one before it left behind.
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> names;
    std::string page;
    std::vector<int> buttons;
    int marked;  // the category button on frame 3, -1 for none
  } steps[] = {
    { "opening: all buffs, by name without regard to case",
      [] {},
      { "Aegis", "apple", "Banana", "Cherry", "date", "Elder", "fig", "Grape", "hazel", "Iris", "ward" },
      "1/2",
      { 0, 1, 2, 3 },
      -1 },
    { "Defense", [&] { press("btn_2"); }, { "Aegis", "ward" }, "1/1", { 0, 1, 2, 3 }, 2 },
    { "Hybrid has none", [&] { press("btn_3"); }, {}, "1/1", { 0, 1, 2, 3 }, 3 },
    { "the debuff tab",
      [&] { press("btn_debuff"); },
      { "blind", "burn", "Sleep", "Stun", "Weaken" },
      "1/1",
      { 0, 1, 2, 3, 4 },
      -1 },
    { "Control", [&] { press("btn_3"); }, { "Sleep", "Stun" }, "1/1", { 0, 1, 2, 3, 4 }, 3 },
    { "a search while Control: every debuff, under All",
      [&] {
        // Control is still selected here. The search leaves that category but stays on the debuff
        // tab, so "burn" is found although it is offense, and the buff "Banana" is not.
        std::dynamic_pointer_cast<TextField>(in("txt_search"))->setText("B");
        press("btn_search");
      },
      { "blind", "burn" },
      "1/1",
      { 0, 1, 2, 3, 4 },
      0 },
    { "a search without a match",
      [&] {
        std::dynamic_pointer_cast<TextField>(in("txt_search"))->setText("zzz");
        press("btn_search");
      },
      {},
      "1/1",
      { 0, 1, 2, 3, 4 },
      0 },
    { "Defense then clear",
      [&] {
        // The search for "zzz" is still in the field when Defense is pressed. Clearing it must
        // keep the category, so "Weaken" shows alone rather than all five debuffs.
        press("btn_2");
        press("btn_clearSearch");
      },
      { "Weaken" },
      "1/1",
      { 0, 1, 2, 3, 4 },
      2 },
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    // shownNames() gives the whole filtered list and not just the current page: the opening step
    // expects 11 names while eight cells are filled.
    EXPECT_EQ(page->shownNames(), s.names);
    EXPECT_EQ(field("txt_page"), s.page);
    EXPECT_EQ(shownButtons(), s.buttons);
    for (int i = 0; i < 5; ++i)
      if (in("btn_" + std::to_string(i))->visible()) {
        // Comparing the two conditions checks both directions at once: the marked button is on
        // frame 3 and no other visible button is.
        EXPECT_EQ(frame("btn_" + std::to_string(i)) == 3, i == s.marked) << i;
      }
    for (int i = 0; i < EncyclopediaEffect::PAGE_SIZE; ++i)
      EXPECT_EQ(in("content.effect_" + std::to_string(i))->visible(), static_cast<size_t>(i) < s.names.size()) << i;
  }
  EXPECT_EQ(field("txt_search"), "");
  EXPECT_EQ(frame("btn_debuff"), 3);
  EXPECT_EQ(frame("btn_buff"), 1);
}

TEST_F(EffectPageTest, ThePagesStopAtTheirEndsAndTheTitleAndNamesTakeTheCategorysColour) {
  EXPECT_NE(lower(std::dynamic_pointer_cast<TextField>(in("content.txt_title_0"))->htmlText()).find("#66ff33"),
            std::string::npos);
  EXPECT_EQ(field("content.txt_title_0"), "All Buff");
  EXPECT_EQ(field("content.txt_title_1"), "All Buff");
  press("btn_prev");
  EXPECT_EQ(page->currentPage(), 1);
  press("btn_next");
  EXPECT_EQ(field("txt_page"), "2/2");
  // Eight names fit on a page, so the second opens with the ninth, "hazel", followed by "Iris" and
  // "ward".
  EXPECT_EQ(field("content.effect_0.txt_effect_title"), "hazel");
  EXPECT_TRUE(in("content.effect_2")->visible());
  EXPECT_FALSE(in("content.effect_3")->visible());
  press("btn_next");
  EXPECT_EQ(page->currentPage(), 2);
  // Offense has nine entries and so still has a second page. Landing on page 1 therefore shows a
  // real reset and not a page number cut down to a shorter list.
  press("btn_1");
  EXPECT_EQ(page->currentPage(), 1);
  EXPECT_EQ(field("content.txt_title_0"), "Offense Buff");
  const std::string name =
      lower(std::dynamic_pointer_cast<TextField>(in("content.effect_0.txt_effect_title"))->htmlText());
  EXPECT_NE(name.find("ff3838"), std::string::npos) << name;
  // Hovering marks an unselected button and leaves the selected one.
  hover(in("btn_2"), true);
  EXPECT_EQ(frame("btn_2"), 2);
  hover(in("btn_2"), false);
  EXPECT_EQ(frame("btn_2"), 1);
  hover(in("btn_1"), true);
  EXPECT_EQ(frame("btn_1"), 3);
}

TEST_F(EffectPageTest, ADescriptionThatFitsKeepsTwentyPointsALongOneShrinksToNoLessThanEight) {
  auto description = std::dynamic_pointer_cast<TextField>(in("content.effect_0.txt_effect_description"));
  ASSERT_TRUE(description);
  EXPECT_EQ(EncyclopediaEffect::adjustDescriptionFontSize(*description, "Short."), 20);
  std::string longer;
  // Six sentences make about 300 characters: too many for the field at 20 points, yet few enough
  // to fit before the size reaches 8.
  for (int i = 0; i < 6; ++i) longer += "Raises the damage of every attack for three turns. ";
  const double shrunk = EncyclopediaEffect::adjustDescriptionFontSize(*description, longer);
  EXPECT_LT(shrunk, 20);
  EXPECT_GT(shrunk, 8);
  // The call leaves the field measured at the size it chose, so the text height can be read
  // straight after it.
  EXPECT_LE(description->textHeight(), std::floor(description->height()));
  std::string endless;
  // This makes 7000 characters, which drives the size down to the lower limit exactly.
  for (int i = 0; i < 200; ++i) endless += "Raises the damage of every attack. ";
  EXPECT_EQ(EncyclopediaEffect::adjustDescriptionFontSize(*description, endless), 8);
}

}  // namespace
}  // namespace dw::test
