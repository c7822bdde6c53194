// The PvP league's external screens against the local server (devserver/fixtures/pvp.json): the trophy leaderboard
// paged seven a row below its podium, the league table's ranges, the season's milestones, and the hall of fame
// stepped back and forth, whose figures end in the outfits of the season on show with at most three composers alive.
#include <gtest/gtest.h>

#include <set>

#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "profile/UI_Friend_Profile.h"
#include "pvp/PvP.h"
#include "pvp/PvPSocket.h"
#include "pvp/PvpHallOfFame.h"
#include "pvp/PvpLeaderboard.h"
#include "pvp/PvpLeague.h"
#include "pvp/PvpLeagueShop.h"
#include "road/VillageRoad.h"
#include "shell/GetReward.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::TextField;

// Fixture for the league screens. A test calls enter() first, then openScreen, which asks the
// shell for a screen by name and waits for it. After that the test reads and clicks parts by their
// dotted path in the screen's art, such as "panelMC.btnClose". The shell holds the open screen in
// extClassLoaded, and controller() reads it back from there.
class PvpLeagueTest : public VillageRoadTest {
 protected:
  PvpLeagueTest() : VillageRoadTest("dw_pvp_league_test") {}
  void SetUp() override {
    VillageRoadTest::SetUp();
    stage->addChild(shell);
  }
  // A test that stops at a failed ASSERT leaves its screen open, so the screen is destroyed here,
  // before the base class takes the shell down. The cast gives null when nothing, or something
  // other than a Screen, is held, and the step is then skipped.
  void TearDown() override {
    if (auto screen = std::dynamic_pointer_cast<Screen>(controller())) screen->destroy();
    VillageRoadTest::TearDown();
  }
  // The static cast checks nothing, so what the shell holds must really be a Destroyable. Callers
  // narrow the result with dynamic_pointer_cast, which gives null for a screen of another type.
  std::shared_ptr<Destroyable> controller() const {
    return std::static_pointer_cast<Destroyable>(shell->extClassLoaded);
  }
  // Opens a screen and polls until the shell holds a T and its loading cover is gone. The type is
  // what tells the new screen from the one before it: PvpMilestoneRewards opened after PvpLeague
  // stays null here until it replaces the table. A timeout is a non-fatal EXPECT, so callers still
  // ASSERT the returned pointer.
  template <class T>
  std::shared_ptr<T> openScreen(std::string_view name) {
    shell->loadExternalSwfPanel(std::string(name), std::string(name));
    std::shared_ptr<T> screen;
    EXPECT_TRUE(until([&] {
      screen = std::dynamic_pointer_cast<T>(controller());
      return screen && !shell->loadingShown();
    }));
    return screen;
  }
  // A path that is missing, or that is no text field, reads as "<no path>" and not as an empty
  // string. A check against "" therefore also proves that the field exists, and a failure names
  // the path.
  static std::string textOf(const Screen& s, const std::string& path) {
    auto field = std::dynamic_pointer_cast<TextField>(s.art()->getChildByPath(path));
    return field ? field->text() : "<no " + path + ">";
  }
  // A missing part counts as hidden, so a false result does not prove that the part exists.
  static bool shownIn(const Screen& s, const std::string& path) {
    auto object = s.art()->getChildByPath(path);
    return object && object->visible();
  }
  // Sends the click straight to the part, visible or not; the hall test relies on this to press
  // btn_next while it is hidden on the newest season. It returns void because ASSERT_TRUE needs
  // that, and a failed assert leaves this helper but not the calling test. It waits for nothing:
  // callers poll for what the click starts.
  static void press(const Screen& s, const std::string& path) {
    auto target = s.art()->getChildByPath(path);
    ASSERT_TRUE(target) << path;
    platform::display::MouseEvent e { std::string(platform::display::MouseEvent::CLICK) };
    target->dispatchEvent(e);
  }
};

TEST(PvpLeagueRules, TheBadgeFrameAndTheLeagueRangeFollowTheirValues) {
  // The frame is the league plus one, kept within 1 to 6: 7 gives 6 and -1 gives 1. A fraction is
  // cut first, so 2.9 becomes league 2 and frame 3. A value that is no number falls back to frame
  // 1, the string "3" included.
  struct Badge {
    Value league;
    int frame;
  } badges[] = { { 7, 6 }, { -1, 1 }, { "3", 1 }, { 2.9, 3 }, { 0, 1 }, { 5, 6 }, { Value(), 1 } };
  for (const Badge& b : badges) EXPECT_EQ(PvpLeaderboard::leagueFrame(b.league), b.frame) << b.league.dump();

  // Pages below the podium: 10 rows fill page 1, the eleventh starts page 2, the eighteenth page 3.
  struct Board {
    size_t rows;
    int pages;
  } boards[] = { { 0, 1 }, { 2, 1 }, { 10, 1 }, { 11, 2 }, { 17, 2 }, { 18, 3 } };
  // The three podium rows are taken off before dividing by seven, and there is at least one page.
  // So 17 rows leave 14 and fill two pages, 18 leave 15 and need a third, and 2 rows or none still
  // give page 1.
  for (const Board& b : boards) EXPECT_EQ(PvpLeaderboard::pagesOf(b.rows), b.pages) << b.rows;

  // A maximum that is missing, 0 or an empty string means no upper end and prints as "3000+". A
  // minimum of 0 is a real bound, whether it comes as a number or as the string "0".
  struct Range {
    Value min, max;
    std::string text;
  } ranges[] = {
    { 1000, 1999, "1000 - 1999" }, { 5000, Value(), "5000+" }, { 0, 499, "0 - 499" },
    { "0", 499, "0 - 499" },       { 3000, 0, "3000+" },       { 3000, "", "3000+" },
  };
  for (const Range& r : ranges) EXPECT_EQ(PvpLeague::rangeText(r.min, r.max), r.text) << r.min.dump();
}

TEST(PvpLeagueRules, ThePriceFrameShowsEveryCurrencyTheExchangeTakes) {
  using Price = PvpLeagueShop::Price;
  // The first amount never decides the frame in these cases. With both of the other two it is 1,
  // with the second alone 2, with the third alone 3, and with neither 4. So 300/0/0 and 0/0/0 both
  // give 4, and 300/5/0 and 0/3/0 both give 2.
  struct Case {
    Price price;
    int frame;
  } cases[] = {
    { { 300, 5, 0 }, 2 }, { { 300, 2, 1 }, 1 }, { { 300, 0, 0 }, 4 },
    { { 400, 0, 2 }, 3 }, { { 0, 3, 0 }, 2 },  // no points but gold: the gold shows
    { { 0, 0, 0 }, 4 },   { { 0, 1, 1 }, 1 },
  };
  for (const Case& c : cases)
    EXPECT_EQ(PvpLeagueShop::getCurrencyType(c.price), c.frame) << c.price.pts << "/" << c.price.y << "/" << c.price.p;
}

TEST_F(PvpLeagueTest, TheLeaderboardShowsThePodiumAndPagesSevenARowBelowIt) {
  enter();
  auto board = openScreen<PvpLeaderboard>(PvpLeaderboard::NAME);
  ASSERT_TRUE(board);
  EXPECT_EQ(textOf(*board, "panelMC.titleTxt"), PvpLeaderboard::TITLE);
  EXPECT_FALSE(shownIn(*board, "panelMC.btnReward"));
  // Eleven rows are the smallest board with a second page: three on the podium, seven on page 1
  // and one left for page 2. The step table below depends on this number.
  ASSERT_EQ(board->rows().size(), 11u);
  // Kaito's own row: the reply's place, trophies and league (the statistics' 35 and league 2).
  EXPECT_EQ(textOf(*board, "panelMC.userInfoMc.rankTxt"), "9");
  EXPECT_EQ(textOf(*board, "panelMC.userInfoMc.trophiesTxt"), "35");
  // Frame 3 is league 2 plus one, the rule that leagueFrame is tested for above.
  EXPECT_EQ(
      std::dynamic_pointer_cast<MovieClip>(board->art()->getChildByPath("panelMC.userInfoMc.leagueMC"))->currentFrame(),
      3);
  EXPECT_EQ(board->heads(), 3u);
  EXPECT_NE(textOf(*board, "panelMC.rankInfoMc0.nameTxt").find("Hoshiro"), std::string::npos);
  // The first step has no button and checks the board as it opens. Each button is pressed twice,
  // the second time at the end of its range, where page and rows must stay as they are.
  struct Step {
    const char* button;
    std::string page;
    int shown;  // rows 3..9 shown
    std::string top;  // the place shown in row 3
  } steps[] = {
    { nullptr, "1/2", 7, "4" },   { "btnNext", "2/2", 1, "11" }, { "btnNext", "2/2", 1, "11" },
    { "btnPrev", "1/2", 7, "4" }, { "btnPrev", "1/2", 7, "4" },
  };
  for (const Step& s : steps) {
    if (s.button) press(*board, std::string("panelMC.") + s.button);
    EXPECT_EQ(textOf(*board, "panelMC.pageTxt"), s.page);
    int shown = 0;
    for (int r = 3; r < 10; ++r) shown += shownIn(*board, "panelMC.rankInfoMc" + std::to_string(r));
    EXPECT_EQ(shown, s.shown) << s.page;
    // The first row below the podium shows place 4 on page 1 and place 4 + 7 = 11 on page 2.
    EXPECT_EQ(textOf(*board, "panelMC.rankInfoMc3.rankTxt"), s.top);
    EXPECT_TRUE(shownIn(*board, "panelMC.rankInfoMc2")) << "the podium stays on every page";
  }
  // Kaito's place 9 on page 1 wears the player's background; the others the plain one.
  auto bg = [&](int r) {
    return std::dynamic_pointer_cast<MovieClip>(
               board->art()->getChildByPath("panelMC.rankInfoMc" + std::to_string(r) + ".bgMC"))
        ->currentLabel();
  };
  // These checks need the step table to end on page 1, where a row's index is its place minus one:
  // place 9 is row 8 and place 8 is row 7. On page 2 the same row parts stand for other places.
  EXPECT_EQ(bg(8), "player");
  EXPECT_EQ(bg(7), "normal");

  // A row opens the player's profile above the board.
  press(*board, "panelMC.rankInfoMc1");
  // The profile is looked for among the loader's children with no wait in between, so the click on
  // the row has to add it at once.
  std::shared_ptr<UI_Friend_Profile> profile;
  for (const auto& child : shell->loader()->children())
    if (auto p = std::dynamic_pointer_cast<UI_Friend_Profile>(child)) profile = p;
  ASSERT_TRUE(profile) << "the profile of the row's player";
  profile->destroy();
  press(*board, "panelMC.btnClose");
  EXPECT_TRUE(board->destroyed());
  // Destroying the board must also let go of the three podium heads counted above.
  EXPECT_EQ(board->heads(), 0u);
}

TEST_F(PvpLeagueTest, TheLeagueTableAndTheMilestonesShowTheServersSeason) {
  enter();
  auto table = openScreen<PvpLeague>(PvpLeague::NAME);
  ASSERT_TRUE(table);
  EXPECT_EQ(textOf(*table, "panelMC.name_0"), "Bronze League");
  EXPECT_EQ(textOf(*table, "panelMC.amount_0"), "0 - 499") << "the bottom league starts at 0";
  EXPECT_EQ(textOf(*table, "panelMC.amount_3"), "1500 - 1999");
  EXPECT_EQ(textOf(*table, "panelMC.amount_5"), "3000+");
  // Each row's badge names its own league.
  std::set<std::string> badges;
  const auto& parts =
      std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(table->art()->getChildByPath("panelMC"))
          ->children();
  // Looks exactly two levels below panelMC for two-character texts that start with L. The length
  // is tested before the first character is read, so an empty text is passed over. The set drops
  // repeats: two rows that both showed L1 would leave five names and fail the comparison.
  for (const auto& child : parts)
    if (auto clip = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(child))
      for (const auto& inner : clip->children())
        if (auto t = std::dynamic_pointer_cast<platform::display::TextField>(inner);
            t && t->text().size() == 2 && ITEM_OF(t->text(), 0) == 'L')
          badges.insert(t->text());
  EXPECT_EQ(badges, (std::set<std::string> { "L1", "L2", "L3", "L4", "L5", "L6" }));
  press(*table, "panelMC.btn_close");
  EXPECT_TRUE(table->destroyed());

  auto milestones = openScreen<PvpMilestoneRewards>(PvpMilestoneRewards::NAME);
  ASSERT_TRUE(milestones);
  ASSERT_EQ(milestones->milestones().size(), 5u);
  EXPECT_EQ(textOf(*milestones, "panelMC.reward_4.txt_notice"), PvpMilestoneRewards::NOTICE);
  EXPECT_EQ(textOf(*milestones, "panelMC.txt_desc"), PvpMilestoneRewards::DESCRIPTION);
  // One row for each kind of reward. A material shows its amount and has no preview, while a skill
  // and a weapon have a preview and an empty amount; owned is expected just for the skill.
  struct Row {
    int i;
    std::string requirement, amount;
    bool owned, preview;
  } rows[] = {
    { 0, "300 Trophy", "x3", false, false },  // material_1999 x3
    { 1, "800 Trophy", "", true, true },  // skill_1, which Kaito has learned
    { 2, "1500 Trophy", "", false, true },  // wpn_06
  };
  for (const Row& r : rows) {
    const std::string base = "panelMC.reward_" + std::to_string(r.i);
    EXPECT_EQ(textOf(*milestones, base + ".txt_requirement"), r.requirement);
    EXPECT_EQ(textOf(*milestones, base + ".icon.amountTxt"), r.amount);
    EXPECT_EQ(shownIn(*milestones, base + ".icon.ownedTxt"), r.owned) << r.i;
    if (r.owned) {
      // The mark stands clear of the icon, which fills its slot.
      auto art = milestones->art();
      // Both bounds are taken in the coordinates of the whole art, as values from two different
      // parents could not be compared. The mark has to end above the icon or start below it: for
      // an icon from 10 to 50, it ends by 10 or starts at 50 or later.
      const auto owned = art->getChildByPath(base + ".icon.ownedTxt")->getBounds(art.get());
      const auto icon = art->getChildByPath(base + ".icon.iconHolder")->getBounds(art.get());
      EXPECT_TRUE(owned.y + owned.height <= icon.y || owned.y >= icon.y + icon.height) << r.i;
    }
    EXPECT_EQ(shownIn(*milestones, base + ".icon.btn_preview"), r.preview) << r.i;
  }
  press(*milestones, "panelMC.btn_close");
  EXPECT_TRUE(milestones->destroyed());
}

TEST_F(PvpLeagueTest, TheHallOfFameStepsBackAndForthAndEndsInTheOutfitsOfTheSeasonOnShow) {
  enter();
  auto hall = openScreen<PvpHallOfFame>(PvpHallOfFame::NAME);
  ASSERT_TRUE(hall);
  ASSERT_EQ(hall->seasons().size(), 3u);
  // Walks past both ends of the three seasons: btn_next on Season 3 and btn_prev on Season 1
  // change nothing on show, and the button for that direction is hidden. A search jumps to the
  // season with that number; an empty text or the unknown 7 keeps the current one. The last step
  // must leave Season 2 on show for the tint checks below.
  struct Step {
    const char* action;  // a button, or "search:<text>"
    std::string title;
    bool prev, next;
  } steps[] = {
    { nullptr, "Season 3", true, false },    { "btn_next", "Season 3", true, false },
    { "btn_prev", "Season 2", true, true },  { "btn_prev", "Season 1", false, true },
    { "btn_prev", "Season 1", false, true }, { "btn_next", "Season 2", true, true },
    { "search:3", "Season 3", true, false }, { "search:", "Season 3", true, false },
    { "search:7", "Season 3", true, false }, { "btn_prev", "Season 2", true, true },
  };
  for (const Step& s : steps) {
    const std::string action = s.action ? s.action : "";
    // rfind with position 0 tests for the prefix alone, and substr(7) cuts off the seven
    // characters of "search:", so the bare "search:" enters an empty text.
    if (action.rfind("search:", 0) == 0) {
      auto field = std::dynamic_pointer_cast<TextField>(hall->art()->getChildByPath("panelMC.txt_search"));
      field->setText(action.substr(7));
      // Counted before the press because two searches in a row fail with the same message. Without
      // the count, the message from the empty search would satisfy the check for 7.
      const size_t toasts = shell->messages.size();
      press(*hall, "panelMC.btn_search");
      if (action == "search:" || action == "search:7") {
        ASSERT_GT(shell->messages.size(), toasts);
        EXPECT_EQ(LAST_OF(shell->messages), PvpHallOfFame::NOT_FOUND);
      }
    } else if (!action.empty()) {
      press(*hall, "panelMC." + action);
    }
    EXPECT_EQ(textOf(*hall, "panelMC.txt_season"), s.title) << action;
    EXPECT_EQ(shownIn(*hall, "panelMC.btn_prev"), s.prev) << action;
    EXPECT_EQ(shownIn(*hall, "panelMC.btn_next"), s.next) << action;
    EXPECT_LE(hall->outfits(), 3u) << "only the draw on show keeps its composers";
  }
  // Ten steps but eight draws, so two steps leave the figures alone. Eight full draws of three
  // would make 24, so 22 also means that not every draw fills all three places.
  EXPECT_EQ(hall->outfitsMade(), 22u) << "a composer per place of each of the eight draws";
  EXPECT_EQ(hall->outfits(), 3u);

  // Season 2 is on show: once its pieces are in, the first figure wears its hair colour, not that of a season
  // stepped through on the way.
  auto hair = [&]() -> DisplayObject* {
    // Looked up anew on each poll, because the hair arrives some time after the draw. An empty
    // slot or a piece without hair_color_1 gives null, which tint() takes as not yet there.
    auto slot =
        std::dynamic_pointer_cast<DisplayObjectContainer>(hall->art()->getChildByPath("panelMC.char_mc0.head.hair"));
    return slot && slot->numChildren() ? OutfitManager::findNamedDescendant(slot->getChildAt(0).get(), "hair_color_1")
                                       : nullptr;
  };
  // Compares the colour offsets with the three bytes of 0xRRGGBB: 0x22cc22 is red 34, green 204,
  // blue 34. The shift binds tighter than the mask, so red is (colour >> 16) & 0xFF.
  auto tint = [&](uint32_t colour) {
    DisplayObject* hook = hair();
    if (!hook) return false;
    const auto& t = hook->colorTransform();
    return static_cast<uint32_t>(t.redOffset) == (colour >> 16 & 0xFF) &&
           static_cast<uint32_t>(t.greenOffset) == (colour >> 8 & 0xFF) &&
           static_cast<uint32_t>(t.blueOffset) == (colour & 0xFF);
  };
  ASSERT_TRUE(until([&] { return tint(0x22cc22); })) << "season 2's first player";
  // The tint may match before slower pieces of the other seasons arrive. Running on gives those
  // the time to land and spoil it.
  runtime.advance(500);
  EXPECT_TRUE(tint(0x22cc22)) << "no later piece of another season landed";
  EXPECT_NE(textOf(*hall, "panelMC.infoMC0.txt_name").find("Gamarei"), std::string::npos);
  EXPECT_EQ(
      std::dynamic_pointer_cast<MovieClip>(hall->art()->getChildByPath("panelMC.leagueInfo1.leagueMC"))->currentFrame(),
      4);
  press(*hall, "panelMC.btn_close");
  EXPECT_TRUE(hall->destroyed());
  EXPECT_EQ(hall->outfits(), 0u);
}

TEST_F(PvpLeagueTest, AnExchangeLowersTheBalancesAndARefusedOneKeepsTheConfirmationAndTheLobbyStaysOverTheVillage) {
  enter("ryota", "arenaclimb");
  auto village = shell->keptScreen("Panels.Village");
  ASSERT_TRUE(village);
  auto lobby = std::dynamic_pointer_cast<PvP>(shell->loadPanel(std::string(PvP::NAME), true));
  ASSERT_TRUE(lobby);
  EXPECT_FALSE(village->visible()) << "the lobby hides the village";
  // Counted with the lobby open and the shop not yet asked for. The comparison after the shop
  // closes then shows whether the shop took away its own listeners and no others.
  const size_t shellListeners = shell->eventHandler->size();
  press(*lobby, "btn_PvpLeagueShop");
  std::shared_ptr<PvpLeagueShop> shop;
  ASSERT_TRUE(until([&] {
    shop = std::dynamic_pointer_cast<PvpLeagueShop>(controller());
    return shop && !shell->loadingShown() && !shop->isLoading() && shownIn(*shop, "panelMC.item_0");
  }));
  const std::string p = "panelMC.";
  EXPECT_EQ(textOf(*shop, p + "txt_coin"), "2400");
  EXPECT_EQ(textOf(*shop, p + "txt_gold"), "20");
  EXPECT_EQ(textOf(*shop, p + "txt_purple"), "5");
  EXPECT_EQ(textOf(*shop, p + "txt_page"), "1/2") << "seven weapons";
  ASSERT_TRUE(until([&] { return !shop->isLoading(); }));
  auto frame = [&](const std::string& path) {
    return std::dynamic_pointer_cast<MovieClip>(shop->art()->getChildByPath(path))->currentFrame();
  };
  // The owned weapon says so; the prices show every currency their exchanges take.
  EXPECT_TRUE(shownIn(*shop, p + "item_0.iconMC.ownedTxt"));
  EXPECT_EQ(textOf(*shop, p + "item_0.iconMC.ownedTxt"), "Owned");
  // The frames follow getCurrencyType: points and gold give 2, all three currencies 1, points
  // alone 4. The texts are read inside currencyMC.content, so they belong to the frame on show.
  EXPECT_EQ(frame(p + "item_1.currencyMC"), 2);
  EXPECT_EQ(textOf(*shop, p + "item_1.currencyMC.content.txt_coin"), "300");
  EXPECT_EQ(textOf(*shop, p + "item_1.currencyMC.content.txt_gold"), "5");
  EXPECT_EQ(frame(p + "item_2.currencyMC"), 1);
  EXPECT_EQ(frame(p + "item_4.currencyMC"), 2) << "no points, three gold: the gold shows";
  EXPECT_EQ(textOf(*shop, p + "item_4.currencyMC.content.txt_gold"), "3");
  EXPECT_EQ(frame(p + "item_5.currencyMC"), 4);
  // Every price stays on its card, the three currencies of item_2 too.
  for (int i = 0; i < 6; ++i) {
    const std::string item = p + "item_" + std::to_string(i);
    auto card = shop->art()->getChildByPath(item);
    auto price = shop->art()->getChildByPath(item + ".currencyMC");
    ASSERT_TRUE(card && price) << item;
    // The card's frame is its first child; the card's own bounds would take in whatever runs past it.
    auto frameOfCard = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(card)->getChildAt(0);
    // Card and price are both measured in the art's coordinates. Just the right and bottom edges
    // are compared.
    const auto c = frameOfCard->getBounds(shop->art().get()), b = price->getBounds(shop->art().get());
    EXPECT_LE(b.x + b.width, c.x + c.width) << item << "'s price runs past its card";
    EXPECT_LE(b.y + b.height, c.y + c.height) << item;
  }

  // Page 2: the weapon of 5000 points, more than Ryota has; the server refuses and the confirmation stays.
  press(*shop, p + "btn_next");
  ASSERT_TRUE(until([&] { return !shop->isLoading() && shownIn(*shop, p + "item_0"); }));
  EXPECT_EQ(textOf(*shop, p + "txt_page"), "2/2");
  // Six cards fit on a page, so the seventh weapon stands alone on page 2 in item_0 and the other
  // cards are hidden.
  EXPECT_FALSE(shownIn(*shop, p + "item_1"));
  press(*shop, p + "btn_next");
  EXPECT_EQ(textOf(*shop, p + "txt_page"), "2/2");
  press(*shop, p + "item_0.btn_exchange");
  EXPECT_TRUE(shownIn(*shop, p + "confirmationMC"));
  press(*shop, p + "confirmationMC.btn_confirm");
  // The loading cover marks the request to the server. It has to be up by the time press returns,
  // or this wait would end before the reply and its message are in.
  ASSERT_TRUE(until([&] { return !shell->loadingShown(); }));
  ASSERT_FALSE(shell->messages.empty());
  EXPECT_EQ(shell->messages.back(), "Not enough PvP points");
  EXPECT_TRUE(shownIn(*shop, p + "confirmationMC")) << "a refused exchange keeps the confirmation";
  // The price of 5000 is above the balance of 2400, and a refusal must take nothing from it.
  EXPECT_EQ(Character::character_pvp_point, 2400);
  press(*shop, p + "confirmationMC.btn_cancel");
  EXPECT_FALSE(shownIn(*shop, p + "confirmationMC"));

  // The Skill tab's skill_3 for 500 points and 2 gold: taken by the server, paid here, shown, and the shop back on
  // its Weapon tab; the skill now reads Owned.
  press(*shop, p + "mcSkill");
  ASSERT_TRUE(until([&] { return !shop->isLoading() && shownIn(*shop, p + "item_0"); }));
  EXPECT_EQ(shop->tabIndicator(), "skill");
  EXPECT_FALSE(shownIn(*shop, p + "item_0.iconMC.ownedTxt"));
  press(*shop, p + "item_0.btn_exchange");
  press(*shop, p + "confirmationMC.btn_confirm");
  // Waits for the confirmation to close as well as for the cover to go, since a refused exchange
  // also takes the cover away but leaves the confirmation up.
  ASSERT_TRUE(until([&] { return !shell->loadingShown() && !shownIn(*shop, p + "confirmationMC"); }));
  EXPECT_EQ(shell->messages.back(), PvpLeagueShop::EXCHANGED);
  // 2400 less 500 points is 1900, and 20 gold less 2 is 18. The shop's own texts are compared with
  // the same numbers further down, so the stored balances and the display must agree.
  EXPECT_EQ(Character::character_pvp_point, 1900);
  EXPECT_EQ(Character::getMaterialAmount(PvpLeagueShop::GOLD_MATERIAL), 18);
  EXPECT_EQ(Character::hasSkill("skill_3") > 0, true);
  bool rewardPopup = false;
  for (const auto& child : shell->loader()->children())
    rewardPopup |= std::dynamic_pointer_cast<GetReward>(child) != nullptr;
  EXPECT_TRUE(rewardPopup);
  EXPECT_EQ(shop->tabIndicator(), "weapon");
  EXPECT_EQ(shop->currentPage(), 1);
  // Frame 3 marks the chosen tab and frame 1 the others.
  EXPECT_EQ(frame(p + "mcWeapon"), 3);
  EXPECT_EQ(frame(p + "mcSkill"), 1);
  EXPECT_EQ(textOf(*shop, p + "txt_coin"), "1900");
  EXPECT_EQ(textOf(*shop, p + "txt_gold"), "18");
  ASSERT_TRUE(until([&] { return !shop->isLoading(); }));
  press(*shop, p + "mcSkill");
  // The first weapon card reads Owned too, so the next check means something only once the skill
  // cards have replaced the weapon cards.
  ASSERT_TRUE(until([&] { return !shop->isLoading() && shownIn(*shop, p + "item_0"); }));
  EXPECT_TRUE(shownIn(*shop, p + "item_0.iconMC.ownedTxt"));

  // Closing gives back what it found: the lobby still covers the village; the shell's own listeners stay.
  press(*shop, p + "btn_close");
  EXPECT_TRUE(shop->destroyed());
  EXPECT_FALSE(village->visible());
  // Passes with no HUD at all as well as with a hidden one.
  EXPECT_FALSE(shell->HUD && shell->HUD->visible());
  EXPECT_TRUE(lobby->visible());
  EXPECT_EQ(shell->eventHandler->size(), shellListeners);
  lobby->destroy();
  EXPECT_TRUE(village->visible()) << "the lobby gives the village back when it closes";
  // The socket is reached through a shared instance, and this fixture's TearDown destroys just the
  // screen held in extClassLoaded. It is closed here so that it does not carry over into the next
  // test.
  PvPSocket::getInstance()->destroy();
}

}  // namespace
}  // namespace dw::test
