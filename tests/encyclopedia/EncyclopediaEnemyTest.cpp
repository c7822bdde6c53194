// The encyclopedia's enemy browser on a catalogue of the test's own, with the placeholder enemy movies: the frame's
// paging, icon chain, search, tooltips and preview, then the line-up, the practice options and the practice battle.
#include "EncyclopediaFixture.h"

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Managers/AmfManager.h"
#include "amf/amfConnect.h"
#include "encyclopedia/Encyclopedia.h"
#include "encyclopedia/Encyclopedia_Enemy.h"
#include "platform/display/DisplayObject.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "shell/FeedbackServices.h"
#include "shell/MissionReward.h"
#include "shell/PreviewManager.h"
#include "shell/ToolTip.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

// Ten listed enemies over nine cells give two pages, the second holding just ene_68. Several tests
// rely on the order and the odd values of these rows: 17 attacks on ene_67, none on ene_68, and
// 1000 hit points on ene_65.
class EnemyBrowserTest : public EncyclopediaTest {
 protected:
  void SetUp() override {
    EncyclopediaTest::SetUp();
    // Ids 61 and 62 have no movie: their cells' loads fail. ene_4 is marked unavailable.
    enemies({ enemy("ene_1", "Ash Bandit", 12), enemy("ene_2", "Tide Raider", 20), enemy("ene_3", "Stone Golem", 30),
              enemy("ene_61", "Lost Ghost", 5), enemy("ene_63", "Marsh Hound", 8), enemy("ene_64", "Peak Hawk", 9),
              enemy("ene_65", "Dune Viper", 10, 1000), enemy("ene_66", "Reed Toad", 11),
              enemy("ene_67", "Cliff Ogre", 40, 100, 17), enemy("ene_68", "Silent Monk", 50, 100, 0), [] {
                // The lambda adds the flag to a finished row, because enemy() has no parameter for
                // it.
                Value v = enemy("ene_4", "Hidden One", 1);
                v["na"] = true;
                return v;
              }() });
  }
  // Returns without waiting, so a test can act while the first page still loads; others call
  // idle() first. open() also stores the screen in the browser member, which click, text, at and
  // idle read. The checks are EXPECT because ASSERT can't be used in a function that returns a
  // value.
  std::shared_ptr<Encyclopedia_Enemy> openEnemies() {
    auto screen = open<Encyclopedia_Enemy>(std::string(Encyclopedia_Enemy::NAME));
    EXPECT_TRUE(screen);
    EXPECT_TRUE(screen->missingParts().empty()) << FIRST_OF(screen->missingParts());
    return screen;
  }
};

TEST_F(EnemyBrowserTest, TheFirstPageLoadsOneMovieACellLeavesAGapForOneThatFailsAndSelectsTheFirstEntry) {
  auto screen = openEnemies();
  EXPECT_TRUE(screen->isLoading());
  // The list is complete before the movies have loaded, so its size can be checked without
  // waiting.
  EXPECT_EQ(screen->shownList().size(), 10u) << "the unavailable enemy is left out";
  ASSERT_TRUE(idle());
  EXPECT_EQ(text("panelMC.txt_page"), "1/2");
  // The failed ene_61 keeps its place as an empty fourth cell, and ene_63 stays in the fifth
  // instead of moving up. Tests that click a cell by number count on this.
  EXPECT_EQ(cellIds(), (std::vector<std::string> { "ene_1", "ene_2", "ene_3", "", "ene_63", "ene_64", "ene_65",
                                                   "ene_66", "ene_67" }));
  EXPECT_EQ(shownCells(), (std::vector<int> { 0, 1, 2, 4, 5, 6, 7, 8 })) << "the failed movie leaves its cell hidden";
  EXPECT_EQ(text("panelMC.item_0.lvlTxt"), "12") << "the catalogue's level";
  auto holder = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(at("panelMC.item_0.iconHolder"));
  // One child means that the cell holds a single picture; its scale and offset are those that the
  // browser gives an enemy's icon.
  ASSERT_EQ(holder->numChildren(), 1);
  EXPECT_DOUBLE_EQ(holder->getChildAt(0)->scaleX(), 0.27);
  EXPECT_DOUBLE_EQ(holder->getChildAt(0)->x(), -25);
  EXPECT_EQ(screen->selectedId(), "ene_1");
  EXPECT_EQ(text("panelMC.enemy_name"), "Ash Bandit");
  EXPECT_TRUE(at("panelMC.btn_preview")->visible());
  EXPECT_FALSE(shell->feedback->loadingOverlay());
}

TEST_F(EnemyBrowserTest, PagingAndGoToPageMoveOnlyInsideTheListAndNeverWhileAPageLoads) {
  auto screen = openEnemies();
  // No idle() comes before this click, so it falls while the first page is still loading.
  click("panelMC.btn_next");
  EXPECT_EQ(screen->currentPage(), 1) << "ignored while the first page loads";
  ASSERT_TRUE(idle());
  // The cases share one browser and build on each other: the refused jumps start from page 2, so
  // staying there can't be confused with a return to page 1.
  struct Case {
    const char* what;
    std::function<void()> act;
    int page;
  } cases[] = {
    { "previous on page 1", [&] { click("panelMC.btn_prev"); }, 1 },
    { "next", [&] { click("panelMC.btn_next"); }, 2 },
    { "next on the last page", [&] { click("panelMC.btn_next"); }, 2 },
    { "go to an empty field", [&] { type("panelMC.txt_goToPage", ""), click("panelMC.btn_to_page"); }, 2 },
    { "go to 0", [&] { type("panelMC.txt_goToPage", "0"), click("panelMC.btn_to_page"); }, 2 },
    { "go past the total", [&] { type("panelMC.txt_goToPage", "3"), click("panelMC.btn_to_page"); }, 2 },
    { "go to 1", [&] { type("panelMC.txt_goToPage", "1"), click("panelMC.btn_to_page"); }, 1 },
    { "previous", [&] { click("panelMC.btn_prev"); }, 1 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    // Wait after every action, since a click made while a page loads would be ignored and the next
    // case would fail for the wrong reason.
    ASSERT_TRUE(idle());
    EXPECT_EQ(screen->currentPage(), c.page);
    EXPECT_EQ(text("panelMC.txt_page"), std::to_string(c.page) + "/2");
    // Page 2 holds the tenth entry alone, so its first entry is ene_68.
    EXPECT_EQ(screen->selectedId(), c.page == 1 ? "ene_1" : "ene_68") << "every page selects its first entry";
  }
  auto field = std::dynamic_pointer_cast<platform::display::TextField>(at("panelMC.txt_goToPage"));
  EXPECT_FALSE(field->allowsChar('a')) << "letters cannot be typed";
  EXPECT_TRUE(field->allowsChar('7'));
}

TEST_F(EnemyBrowserTest, ASearchMatchesAnyPartOfTheNameAndAnEmptyResultShowsOnePageAndNoSelection) {
  auto screen = openEnemies();
  ASSERT_TRUE(idle());
  // "BANDIT" shows that case doesn't matter, and "aid" matches inside "Raider". "Hidden One" also
  // contains an o but is missing from the second case, because an unavailable enemy can't be found
  // by searching either. The empty text brings back all ten.
  struct Case {
    const char* search;
    std::vector<std::string> shown;
  } cases[] = {
    { "BANDIT", { "ene_1" } },
    { "o", { "ene_3", "ene_61", "ene_63", "ene_66", "ene_67", "ene_68" } },
    { "aid", { "ene_2" } },
    { "", { "ene_1", "ene_2", "ene_3", "ene_61", "ene_63", "ene_64", "ene_65", "ene_66", "ene_67", "ene_68" } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search);
    type("panelMC.txt_search", c.search);
    click("panelMC.btn_search");
    ASSERT_TRUE(idle());
    EXPECT_EQ(screen->shownList(), c.shown);
    EXPECT_EQ(screen->currentPage(), 1);
  }
  type("panelMC.txt_search", "zzz");
  click("panelMC.btn_search");
  ASSERT_TRUE(idle());
  // An empty list still counts as one page, so the field reads "1/1" and not "1/0".
  EXPECT_EQ(text("panelMC.txt_page"), "1/1");
  EXPECT_TRUE(shownCells().empty());
  EXPECT_EQ(screen->selectedId(), "");
  EXPECT_FALSE(at("panelMC.btn_preview")->visible());
  // Nothing is selected: Add and Battle do nothing.
  Character::character_skill_set = "skill_1";
  click("panelMC.btn_plus");
  EXPECT_TRUE(screen->lineUp().empty());
  // A skill has been equipped above, so the missing selection is what stops the battle, not the
  // check for a skill.
  click("panelMC.btn_battle");
  EXPECT_FALSE(shell->combat);
  EXPECT_FALSE(screen->destroyed());

  // Filled in first, so that the later check shows the clear button emptying this field as well as
  // the search.
  type("panelMC.txt_goToPage", "1");
  click("panelMC.btn_clearSearch");
  ASSERT_TRUE(idle());
  EXPECT_EQ(text("panelMC.txt_search"), "");
  EXPECT_EQ(text("panelMC.txt_goToPage"), "");
  EXPECT_EQ(text("panelMC.txt_page"), "1/2");
  EXPECT_EQ(screen->selectedId(), "ene_1");
}

TEST_F(EnemyBrowserTest, ASearchWhileAPageLoadsDropsTheLoadThatWasUnderWay) {
  auto screen = openEnemies();
  // The test means something just while a load is under way; if the page were already done, there
  // would be nothing to drop.
  ASSERT_TRUE(screen->isLoading()) << "ene_1's movie is on its way";
  type("panelMC.txt_search", "golem");
  click("panelMC.btn_search");
  ASSERT_TRUE(idle());
  // Let anything late arrive.
  for (int i = 0; i < 20; ++i) {
    // The condition is never met, so runUntil spends its whole limit and gives file loads real
    // time to finish. advance() then moves the virtual clock, on which the chain runs; twenty
    // rounds make 200 virtual milliseconds.
    runtime.runUntil([] { return false; }, 10);
    runtime.advance(10);
  }
  // "golem" matches ene_3 alone, which takes the first cell. A late ene_1 would add a second
  // picture to that same cell, so the holder's child count is checked too.
  EXPECT_EQ(cellIds(), (std::vector<std::string> { "ene_3", "", "", "", "", "", "", "", "" }));
  auto holder = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(at("panelMC.item_0.iconHolder"));
  EXPECT_EQ(holder->numChildren(), 1) << "one picture: the earlier chain's movie placed nothing";
  EXPECT_EQ(screen->selectedId(), "ene_3");
}

TEST_F(EnemyBrowserTest, ACellsTooltipIsBuiltOnceAndAStaffViewerSeesTheId) {
  struct Case {
    int32_t accountType;
    std::string text;
  } cases[] = {
    { 0, "Ash Bandit\n(Enemy)\n\nLevel: 12\n\nThe Ash Bandit." },
    { 99, "Ash Bandit <font color=\"#aaaaaa\">[ene_1]</font>\n(Enemy)\n\nLevel: 12\n\nThe Ash Bandit." },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accountType);
    // Set before the browser opens and the first hover, because that hover builds the text that is
    // then kept.
    Character::account_type = c.accountType;
    auto screen = openEnemies();
    ASSERT_TRUE(idle());
    hover(at("panelMC.item_0"), true);
    EXPECT_EQ(std::dynamic_pointer_cast<platform::display::MovieClip>(at("panelMC.item_0"))->currentFrame(), 2);
    EXPECT_EQ(screen->cellTooltip(0), c.text);
    // The shared tooltip must show the same text that the browser keeps for the cell.
    EXPECT_EQ(ToolTip::getInstance()->label(), c.text);
    hover(at("panelMC.item_0"), false);
    EXPECT_EQ(std::dynamic_pointer_cast<platform::display::MovieClip>(at("panelMC.item_0"))->currentFrame(), 1);
    // Switches to the other kind of viewer before the second hover. A text built again would now
    // gain or lose the "[ene_1]" part, so an unchanged text proves that the kept one was used.
    Character::account_type = c.accountType == 99 ? 0 : 99;
    hover(at("panelMC.item_0"), true);
    EXPECT_EQ(screen->cellTooltip(0), c.text) << "the cached text until the grid is emptied";
    // Each case opens its own browser, so this one is closed before the next replaces it in the
    // fixture.
    screen->destroy();
  }
}

TEST_F(EnemyBrowserTest, ThePreviewShowsAButtonPerAttackUpToFifteenAndReplaysALabelBackToStandby) {
  auto screen = openEnemies();
  ASSERT_TRUE(idle());
  // Cell 8 is ene_67 with 17 attacks, cut to 15 buttons; cell 0 is ene_1 with two. The larger
  // comes first, so that buttons left visible from the earlier preview would be noticed.
  struct Case {
    int cell;
    size_t buttons;
  } cases[] = { { 8, 15 }, { 0, 2 } };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    // The preview covers the grid: the player leaves it before choosing another enemy.
    if (at("preview")->visible()) click("preview.exitBtn");
    click(at("panelMC.item_" + std::to_string(c.cell)));
    click("panelMC.btn_preview");
    // The preview's movie loads separately from the cell's icon, so the player exists some time
    // after the click.
    ASSERT_TRUE(waitFor([&] { return screen->previewPlayer() != nullptr; }));
    EXPECT_TRUE(at("preview")->visible());
    EXPECT_FALSE(shell->feedback->loadingOverlay());
    // Goes through every attack button, so those beyond the enemy's attacks are checked to be
    // hidden. The captions count from one: the button at n = 0 reads "Skill 1".
    for (size_t n = 0; n < EncyclopediaBrowser::ATTACK_BUTTONS; ++n) {
      const std::string name = "preview." + std::string(EncyclopediaBrowser::ATTACK_LABELS[n]);
      EXPECT_EQ(at(name)->visible(), n < c.buttons) << name;
      if (n < c.buttons) { EXPECT_EQ(text(name + ".txt"), "Skill " + std::to_string(n + 1)); }
    }
    EXPECT_EQ(text("preview.dodge.txt"), "Dodge");
    EXPECT_EQ(text("preview.dead.txt"), "Dead");
  }
  // The loop ended on ene_1, whose two attacks are attack_01 and attack_02, so the second button
  // has a label to play.
  auto clip = screen->previewPlayer()->preview_mc;
  click("preview.attack_02");
  EXPECT_EQ(clip->currentLabel(), "attack_02");
  // The attack has to play through its frames on the virtual clock, hence a limit longer than the
  // default 4000 milliseconds.
  ASSERT_TRUE(waitFor([&] { return clip->currentLabel() == "standby"; }, 6000)) << "back to standby at the end";
  click("preview.exitBtn");
  EXPECT_FALSE(at("preview")->visible());
  EXPECT_FALSE(screen->previewPlayer());
}

TEST_F(EnemyBrowserTest, AnEnemyWithoutAttacksShowsNoSkillButtonsAndStillPlaysDodgeHitAndDead) {
  auto screen = openEnemies();
  ASSERT_TRUE(idle());
  // ene_68 is the single entry of page 2 and is selected as soon as that page has loaded, so no
  // cell needs a click.
  click("panelMC.btn_next");
  ASSERT_TRUE(idle());
  ASSERT_EQ(screen->selectedId(), "ene_68");
  click("panelMC.btn_preview");
  ASSERT_TRUE(waitFor([&] { return screen->previewPlayer() != nullptr; }));
  for (auto label : EncyclopediaBrowser::ATTACK_LABELS) EXPECT_FALSE(at("preview." + std::string(label))->visible());
  for (const char* label : { "dodge", "hit", "dead" }) {
    click("preview." + std::string(label));
    // Read right after the click, before the clock moves and the clip can return to standby.
    EXPECT_EQ(screen->previewPlayer()->preview_mc->currentLabel(), label);
  }
  // A page change closes the preview.
  click("panelMC.btn_prev");
  EXPECT_FALSE(at("preview")->visible());
  EXPECT_FALSE(screen->previewPlayer());
}

// --- the line-up and the practice options ------------------------------------------------------------------------

TEST_F(EnemyBrowserTest, TheLineUpTakesThreeEnemiesTheSameOneAsOftenAsAddedAndRefusesAFourth) {
  auto screen = openEnemies();
  ASSERT_TRUE(idle());
  // The selection doesn't change between the clicks, so the same enemy fills all three places.
  for (int i = 0; i < 3; ++i) click("panelMC.btn_plus");
  EXPECT_EQ(screen->lineUp(), (std::vector<std::string> { "ene_1", "ene_1", "ene_1" }));
  EXPECT_TRUE(takeToasts(*shell).empty());
  // Three additions fill the places numbered 0 to 2, and the reset below must hide them again.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(at("panelMC.enemy_" + std::to_string(i))->visible());
  // The fourth addition is refused with a message, and the line-up keeps its three entries.
  click("panelMC.btn_plus");
  EXPECT_EQ(takeToasts(*shell), (std::vector<std::string> { "Can't add more than 3 enemy" }));
  EXPECT_EQ(screen->lineUp().size(), 3u);
  click("panelMC.btn_reset");
  EXPECT_TRUE(screen->lineUp().empty());
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(at("panelMC.enemy_" + std::to_string(i))->visible());
}

TEST_F(EnemyBrowserTest, TheDifficultyStopsAtItsEndsAndOnlySaveStoresTheOptions) {
  std::vector<std::string> backgrounds;
  // Thirteen backgrounds at six to a page make three pages of 6, 6 and 1.
  for (int i = 1; i <= 13; ++i) backgrounds.push_back("mission_" + std::to_string(i));
  encyclopediaSetting({ { "background", backgrounds } });
  auto screen = openEnemies();
  ASSERT_TRUE(idle());
  const Value defaults = Character::encyclopedia_battle;
  // These are the values before anything is saved. The default background isn't one of the
  // thirteen offered by the picker.
  EXPECT_EQ(defaults, (Value { { "background", "mission_155" },
                               { "controllable", false },
                               { "multiplier", 1 },
                               { "battle", false },
                               { "difficulty", "NORMAL" } }));

  click("panelMC.btn_option");
  EXPECT_TRUE(at("optionMC")->visible());
  EXPECT_EQ(text("optionMC.txt_allow_difficulty"), "NORMAL");
  EXPECT_EQ(text("optionMC.txt_allow_control"), "NO");
  EXPECT_EQ(text("optionMC.txt_page"), "1/3");
  struct Case {
    const char* button;
    const char* shown;
  } steps[] = { { "btn_prev_difficulty", "EASY" },
                { "btn_prev_difficulty", "EASY" },
                { "btn_next_difficulty", "NORMAL" },
                { "btn_next_difficulty", "HARD" },
                { "btn_next_difficulty", "HARD" } };
  for (const Case& s : steps) {
    click("optionMC." + std::string(s.button));
    EXPECT_EQ(text("optionMC.txt_allow_difficulty"), s.shown) << s.button;
  }
  click("optionMC.btn_next_control");
  EXPECT_EQ(text("optionMC.txt_allow_control"), "YES");
  // The picker's last page shows one background.
  click("optionMC.btn_next_page");
  click("optionMC.btn_next_page");
  // The third press comes on the last page and must leave the picker at "3/3".
  click("optionMC.btn_next_page");
  EXPECT_EQ(text("optionMC.txt_page"), "3/3");
  EXPECT_EQ(screen->backgroundPage(), 3);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(at("optionMC.stage" + std::to_string(i))->visible(), i == 0) << i;
  // Picks mission_13, the single entry of page 3, so that closing without saving has a changed
  // background, control and page behind it.
  click("optionMC.stage0");
  EXPECT_EQ(std::dynamic_pointer_cast<platform::display::MovieClip>(at("optionMC.stage0"))->currentFrame(), 2);
  click("optionMC.btn_close");
  EXPECT_FALSE(at("optionMC")->visible());
  EXPECT_EQ(Character::encyclopedia_battle, defaults) << "closing stores nothing";

  click("panelMC.btn_option");
  EXPECT_EQ(text("optionMC.txt_allow_difficulty"), "NORMAL") << "the stored values again";
  EXPECT_EQ(text("optionMC.txt_allow_control"), "NO");
  click("optionMC.btn_next_difficulty");
  click("optionMC.btn_next_control");
  // The picker is still on page 3 from before it was closed, so one step back gives page 2. There
  // stage1 is the eighth background (6 + 2), mission_8. Had the page gone back to 1, the pick
  // would have been mission_2.
  click("optionMC.btn_prev_page");
  click("optionMC.stage1");
  click("optionMC.btn_save");
  EXPECT_FALSE(at("optionMC")->visible());
  EXPECT_EQ(takeToasts(*shell), (std::vector<std::string> { "Option Saved!" }));
  // HARD is stored along with its factor of 1.2, while the battle flag stays false until a fight
  // starts.
  EXPECT_EQ(Character::encyclopedia_battle, (Value { { "background", "mission_8" },
                                                     { "controllable", true },
                                                     { "multiplier", 1.2 },
                                                     { "battle", false },
                                                     { "difficulty", "HARD" } }));

  // Saving untouched stores what was shown; the options outlive the browser.
  screen->destroy();
  // A new browser must take its options from the stored value, as the earlier one and its fields
  // are gone.
  screen = openEnemies();
  ASSERT_TRUE(idle());
  click("panelMC.btn_option");
  EXPECT_EQ(text("optionMC.txt_allow_difficulty"), "HARD");
  EXPECT_EQ(text("optionMC.txt_allow_control"), "YES");
  click("optionMC.btn_save");
  // Saving without a pick must keep mission_8 and not fall back to the default background.
  EXPECT_EQ(Character::encyclopedia_battle, (Value { { "background", "mission_8" },
                                                     { "controllable", true },
                                                     { "multiplier", 1.2 },
                                                     { "battle", false },
                                                     { "difficulty", "HARD" } }));
}

// --- the practice battle -------------------------------------------------------------------------------------------

class PracticeBattleTest : public EnemyBrowserTest {
 protected:
  // The id appears in the player team as "char_70001", and the level of 40 is the base for the
  // enemies' scaled level. Both are set after the base setup.
  void SetUp() override {
    EnemyBrowserTest::SetUp();
    Character::char_id = 70001;
    Character::character_lvl = "40";
  }
};

TEST_F(PracticeBattleTest, WithoutAnEquippedSkillTheBattleDoesNotStart) {
  Character::character_skill_set = "";
  auto screen = openEnemies();
  ASSERT_TRUE(idle());
  // The first entry is selected once the page has loaded, so the empty skill set is what stops
  // this battle.
  click("panelMC.btn_battle");
  EXPECT_EQ(takeToasts(*shell), (std::vector<std::string> { "Please equip at least 1 skill" }));
  EXPECT_FALSE(shell->combat);
  EXPECT_FALSE(screen->destroyed());
}

TEST_F(PracticeBattleTest, ThreeEnemiesAtHardFightScaledAndTheWinShowsTheTestingPopupWithoutACall) {
  Character::character_skill_set = "skill_1";
  auto screen = openEnemies();
  ASSERT_TRUE(idle());
  click("panelMC.btn_option");
  click("optionMC.btn_next_difficulty");
  // Two presses reach HARD whether the choice starts at EASY or NORMAL; from NORMAL the second one
  // changes nothing.
  click("optionMC.btn_next_difficulty");
  click("optionMC.btn_save");
  // Dune Viper (1000 hit points, no level formula) three times.
  click(at("panelMC.item_6"));
  // Cell 6 is ene_65 because the failed ene_61 still takes up cell 3.
  ASSERT_EQ(screen->selectedId(), "ene_65");
  for (int i = 0; i < 3; ++i) click("panelMC.btn_plus");
  // Counted just before the start, so that the later comparison covers the whole battle from its
  // opening to the reward popup.
  const size_t callsBefore = gateway.calls().size();
  click("panelMC.btn_battle");

  // The click creates the battle screen at once, so there is no wait before this check.
  auto battle = std::dynamic_pointer_cast<Battle>(shell->combat);
  ASSERT_TRUE(battle);
  EXPECT_TRUE(screen->destroyed()) << "the browser closes itself";
  EXPECT_EQ(BattleManager::BATTLE_VARS->BATTLE_MODE, "TEST");
  // Only the difficulty was changed before saving, so the default background is used.
  EXPECT_EQ(BattleManager::getBackgound(), "mission_155");
  EXPECT_EQ(BattleManager::getPlayerTeam(), (std::vector<std::string> { "char_70001" }));
  EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "ene_65", "ene_65", "ene_65" }));
  // The flag marks a practice battle for as long as it runs; after the win it must be false again.
  EXPECT_TRUE(platform::toBoolean(Character::encyclopedia_battle["battle"]));
  EXPECT_EQ(platform::toInt(Character::mission_level), 40);
  // The enemies of this battle, as the engine copies them.
  const EnemyRecord copy = EnemyInfo::getCopy("ene_65");
  // HARD multiplies the hit points: 1000 * 1.2 = 1200. The level doesn't come from the row's own
  // 10 but from the player's: 40 * 1.2 = 48.
  EXPECT_EQ(copy.enemy_hp.toInt(), 1200);
  EXPECT_EQ(copy.enemy_level.toInt(), 48) << "the player's level times the factor, rounded down";
  // The scaling must touch the copy alone, or every further practice battle would multiply the
  // values again.
  EXPECT_EQ(EnemyInfo::getEnemyStats("ene_65")->enemy_hp.toInt(), 1000) << "the catalogue keeps its row";

  // Gives the battle three virtual seconds to get under way before it is ended by hand, and the
  // advance after that lets the popup appear.
  runtime.advance(3000);
  battle->endBattle(true);
  runtime.advance(1500);
  auto popups = std::vector<std::shared_ptr<MissionReward>>();
  // Searches the whole display tree, so the test doesn't depend on which container holds the
  // popup. It is a std::function captured by reference because a lambda can't call itself by name.
  std::function<void(const platform::display::DisplayObjectPtr&)> walk =
      [&](const platform::display::DisplayObjectPtr& o) {
        if (auto p = std::dynamic_pointer_cast<MissionReward>(o)) popups.push_back(p);
        if (auto c = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(o))
          for (int i = 0; i < c->numChildren(); ++i) walk(c->getChildAt(i));
      };
  walk(shell);
  // Exactly one: a second popup would mean that the win was handled twice.
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0]->part<platform::display::TextField>("txt_xp")->text(), "0");
  EXPECT_EQ(gateway.calls().size(), callsBefore) << "a practice battle asks the server nothing";
  EXPECT_FALSE(platform::toBoolean(Character::encyclopedia_battle["battle"]));
  // The return to the village follows from closing the popup, and the clock must run on before it
  // can be checked.
  popups[0]->closePop();
  runtime.advance(500);
  EXPECT_TRUE(shell->keptScreen("Panels.Village")) << "back to the village, not the encyclopedia";
  // The control option was saved at NO, so the player must not be left in control of teammates.
  EXPECT_FALSE(Character::teammate_controllable);
}

}  // namespace
}  // namespace dw::test

namespace dw::test {
namespace {

// The menu in the screen host over the kept village and HUD, as the village's button leaves it.
TEST_F(PracticeBattleTest, TheMenuOpensEachBrowserByItsButtonAndClosingItShowsTheVillageAgain) {
  // Both are loaded first and then hidden, so that closing the menu at the end has something to
  // show again.
  shell->loadPanel("Panels.Village");
  shell->loadPanel("Panels.HUD");
  shell->handleVillageHUDVisibility(false);
  // As the village opens it: not kept, so the browsers open above it.
  shell->loadPanel("Panels.Encyclopedia");
  auto host = shell->loader();
  // The last child of the host is the topmost screen; the later checks find the open screen in the
  // same way.
  auto menu = std::dynamic_pointer_cast<Encyclopedia>(host->getChildAt(host->numChildren() - 1));
  ASSERT_TRUE(menu);
  ASSERT_TRUE(menu->missingParts().empty()) << FIRST_OF(menu->missingParts());
  struct Case {
    const char* button;
    const char* screen;
  } cases[] = { { "btn_Encyclopedia_Items", "Panels.Encyclopedia_Items" },
                { "btn_Encyclopedia_Skills", "Panels.Encyclopedia_Skills" },
                { "btn_Encyclopedia_Enemy", "Panels.Encyclopedia_Enemy" },
                { "btn_Encyclopedia_Npc", "Panels.Encyclopedia_Npc" },
                { "btn_Encyclopedia_Pets", "Panels.Encyclopedia_Pets" } };
  // Checks the names alone, without opening the screens. The effect button isn't in the table
  // because its page is loaded as an external panel, as tested further down.
  for (const Case& c : cases) EXPECT_EQ(Encyclopedia::screenOf(c.button), c.screen);

  click(menu->part("btn_Encyclopedia_Enemy"));
  auto enemies = std::dynamic_pointer_cast<Encyclopedia_Enemy>(host->getChildAt(host->numChildren() - 1));
  ASSERT_TRUE(enemies) << "the browser above the menu";
  // The menu opened this browser and not the fixture's open(), so it is stored by hand: idle()
  // reads this member, and TearDown destroys whatever it still holds.
  browser = enemies;
  ASSERT_TRUE(idle());
  click(enemies->part("panelMC.btn_close"));
  EXPECT_TRUE(enemies->destroyed());
  EXPECT_EQ(host->getChildAt(host->numChildren() - 1), menu) << "the menu shows again";
  // Closing a browser leads back to the menu, so the village must stay hidden until the menu
  // itself closes.
  EXPECT_FALSE(shell->keptScreen("Panels.Village")->visible());

  click(menu->part("btn_Encyclopedia_Effect"));
  // This page comes from an external movie and needs both clocks to run, unlike the enemy browser,
  // which is there right after the click.
  ASSERT_TRUE(waitFor([&] { return shell->extClassLoaded != nullptr; }));
  EXPECT_EQ(shell->extContent->parent(), host.get());
  // Destroying the page must also clear the shell's extContent; otherwise the menu wouldn't be the
  // host's topmost child again.
  std::static_pointer_cast<Destroyable>(shell->extClassLoaded)->destroy();
  EXPECT_FALSE(shell->extContent);
  EXPECT_EQ(host->getChildAt(host->numChildren() - 1), menu);

  // Closing the menu undoes the hiding at the start of the test, for the village and the HUD
  // alike.
  click(menu->part("btn_close"));
  EXPECT_TRUE(menu->destroyed());
  EXPECT_TRUE(shell->keptScreen("Panels.Village")->visible());
  EXPECT_TRUE(shell->keptScreen("Panels.HUD")->visible());
}

}  // namespace
}  // namespace dw::test
