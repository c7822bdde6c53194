// The Summer 2026 event menu on its generated movie against a scripted gateway: the Escape order over its
// sub-panels and confirmations, the boss selection and its glow, the training chain, the refills routed by the
// minigame flag, and the lantern game started from the cover and handed back. The opening and its refusals and the
// milestone track: tests/events/BossEventMenuTest.cpp.
#include <gtest/gtest.h>

#include "Combat/BattleManager.h"
#include "EventScreenFixture.h"
#include "Storage/GameData.h"
#include "events/BossEvent.h"
#include "events/CatchingLantern.h"
#include "events/EventMenu.h"
#include "events/SummerMenu.h"
#include "platform/crypto/Digest.h"
#include "shell/Confirmation.h"
#include "shell/ScreenRegistry.h"

namespace dw::test {
namespace {

// The gateway is scripted by full command, the service constant and the method joined by a dot, so
// requests are answered, read and counted under the name built here.
std::string summer(const char* method) { return std::string(SummerMenu::SERVICE) + "." + method; }

// Event data shaped to overrun or underfill the art: the first boss drops six rewards and the
// others two, against the four icon slots the battle panel shows, and the minigame lists three
// prizes for its four slots. Change a count here and the slot expectations in the tests change
// with it.
Value summerRecord() {
  Value bosses = Value::array();
  const char* names[] = { "River Kappa", "Lantern Ghost", "Tide Serpent" };
  // Yields ene_9221 to ene_9223 with gold of 10, 20 and 30 times the level. The selection test
  // relies on these factors: at level 60 boss 0 pays 600 and boss 2 pays 1800.
  for (int i = 0; i < 3; ++i)
    bosses.push_back(
        { { "id", Value::array({ "ene_922" + std::to_string(i + 1) }) },
          { "name", names[i] },
          { "gold", "level * " + std::to_string(10 * (i + 1)) },
          { "rewards", i == 0 ? Value::array({ "wpn_1", "material_1", "skill_5", "hair_1_%s", "back_1", "gold_1" })
                              : Value::array({ "set_1_%s", "skill_6" }) },
          { "background", "mission_1" } });
  Value milestones = Value::array();
  // Requirements run from 2 to 9, one above the slot's number plus one, and the first slot alone
  // gives three of its material.
  for (int i = 0; i < 8; ++i)
    milestones.push_back(
        { { "id", "material_" + std::to_string(i + 1) }, { "requirement", i + 2 }, { "quantity", i == 0 ? 3 : 1 } });
  // Training rows are in tier order, which the chain depends on: buying skill_12 replaces
  // skill_11. Each price is a pair, and the purchase test is quoted the first number, 900 for Step
  // III.
  return {
    { "bosses", bosses },
    { "training",
      Value::array({ { { "id", "skill_10" }, { "price", Value::array({ 300, 200 }) }, { "name", "Step" } },
                     { { "id", "skill_11" }, { "price", Value::array({ 600, 400 }) }, { "name", "Step II" } },
                     { { "id", "skill_12" }, { "price", Value::array({ 900, 600 }) }, { "name", "Step III" } } }) },
    { "milestone_battle", milestones },
    { "minigame", Value::array({ "material_1:2", "skill_9", "hair_1_%s" }) },
    { "rewards_preview", { { "hair", Value::array({ "hair_1_%s" }) }, { "skill", Value::array({ "skill_5" }) } } },
    { "story", "The lanterns float downstream." }
  };
}

// Holds the menu under test and the steps shared by the tests. A test calls build first, because
// the other helpers act on the opened menu or on its art.
class SummerMenuTest : public MinigameFixture {
 protected:
  // The base fixture is set up first, then the game data is built with the summer record as its
  // one entry, before build opens a menu that reads it. The two panels are registered by name so
  // that the menu's top-up buttons have a screen to open.
  void SetUp() override {
    MinigameFixture::SetUp();
    GameData::constructData(Value::array({ { { "id", "summer2026" }, { "data", summerRecord() } } }));
    for (const char* name : { "Panels.Recharge", "Panels.MaterialMarket" }) addScreen(name);
  }
  // The menu goes before the base takes down what it runs on. The pointer is null after the Escape
  // table has reset it, and in tests that end with a closed menu destroy runs here a second time.
  void TearDown() override {
    if (menu) menu->destroy();
    MinigameFixture::TearDown();
  }
  // Opens the menu and answers its first request, so that a test starts with the battle energy
  // known. A failed ASSERT leaves this helper but not the test that called it, so later failures
  // may stem from here.
  void build(int energy = 5) {
    menu = open<SummerMenu>("SummerMenu");
    ASSERT_TRUE(answerPending(summer("getBattleData"), { { "status", 1 }, { "energy", energy } }));
  }
  // Key code 27 is Escape. The event goes to the stage rather than to the menu, so whichever
  // listener is in front gets to act on it, as the lantern test needs; the step then lets the
  // closing run.
  void escape() {
    platform::display::KeyboardEvent key(std::string(platform::display::KeyboardEvent::KEY_DOWN), 27);
    shell->stage()->dispatchEvent(key);
    step(20);
  }
  std::shared_ptr<Confirmation> confirmation() const { return shownQuestion(); }
  // Accepts the open question and steps on, so that the request it triggers is waiting when the
  // caller answers it.
  void confirm() {
    ASSERT_TRUE(confirmation());
    feedback_test::click(*confirmation()->btn_confirm());
    step(60);
  }
  // Needs the menu page in front, since its button is pressed there. The energy is the minigame's
  // own count, separate from the one given to build.
  void openCover(int energy) {
    press("menuMC.btn_minigame");
    ASSERT_TRUE(answerPending(summer("getMinigameData"), { { "status", 1 }, { "energy", energy } }));
  }
  // Returns the indices that show rather than a count, so a gap is noticed: if only 0 and 2 of
  // three are visible the result is {0, 2}.
  std::vector<int> shown(const std::string& prefix, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
      if (visible(prefix + std::to_string(i))) out.push_back(i);
    return out;
  }
  // The glow is read as the presence of any display filter on the boss's clip; its kind and colour
  // are not checked.
  bool glowing(int boss) const { return !at("battleMC.enemy_" + std::to_string(boss))->filters().empty(); }

  std::shared_ptr<SummerMenu> menu;
};

// For every stack, one Escape must close exactly one thing. The battle row takes three presses:
// the refill confirmation, then battleMC, then the screen itself.
TEST_F(SummerMenuTest, EscapeClosesTheTopmostOpenThingInTheFixedOrder) {
  struct Case {
    const char* name;
    std::vector<const char*> open;  // buttons pressed, in order ("refill" opens the cover's refill confirmation)
    std::vector<const char*> closes;  // what each press closes, "screen" last
  };
  // Each stack as a player builds it: every page covers the menu's buttons, so no page is opened over another.
  const Case cases[] = {
    { "over training", { "menuMC.btn_training" }, { "trainingMC", "screen" } },
    { "over the cover", { "cover", "refill" }, { "confirmation", "minigameCoverMC", "screen" } },
    { "over the reward list", { "menuMC.btn_rewardList" }, { "rewardListMC", "screen" } },
    { "over the track", { "menuMC.btn_milestone" }, { "milestoneMC", "screen" } },
    { "over the story", { "menuMC.btn_story" }, { "storyMC", "screen" } },
    { "over the battle", { "menuMC.btn_battle", "battleMC.heartBtn" }, { "confirmation", "battleMC", "screen" } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build();
    for (const char* button : c.open) {
      // "cover" and "refill" are step names, not art paths. The cover has to go through openCover
      // because its data request must be answered before its heart button is used.
      if (std::string(button) == "cover")
        openCover(3);
      else if (std::string(button) == "refill")
        press("minigameCoverMC.heartBtn");
      else
        press(button);
      // The track asks for its rewards when it opens, so the reply is given before the first
      // Escape; an empty list is enough here, as only the closing is tested.
      if (std::string(button) == "menuMC.btn_milestone") {
        ASSERT_TRUE(answerPending(summer("getBonusRewards"),
                                  { { "status", 1 }, { "milestone", 0 }, { "rewards", Value::array() } }));
      }
    }
    for (const char* closed : c.closes) {
      SCOPED_TRACE(closed);
      const std::string what = closed;
      if (what == "confirmation") {
        ASSERT_TRUE(confirmation());
      } else if (what != "screen") {
        ASSERT_TRUE(visible(what));
      }
      // What is about to close was checked as open just above, so the checks below show that this
      // one key press closed it.
      escape();
      if (what == "confirmation") {
        EXPECT_FALSE(confirmation());
      } else if (what == "screen") {
        EXPECT_TRUE(menu->destroyed());
      } else {
        EXPECT_FALSE(visible(what));
        EXPECT_FALSE(menu->destroyed());
      }
    }
    EXPECT_EQ(callsOf(summer("refillMinigameEnergy")) + callsOf(summer("refillEnergy")), 0u)
        << "a closed confirmation sends nothing";
    // Drops the closed menu so that the next case builds a new one, and so that TearDown finds
    // nothing to destroy after the last.
    menu.reset();
  }
}

TEST_F(SummerMenuTest, EscapeOverAScreenOpenedFromTheMenuClosesNothingBeneathIt) {
  build();
  press("menuMC.btn_battle");
  press("battleMC.getMoreBtn");
  // The last child of the loader is the one drawn on top, so this finds the screen that the button
  // has just opened.
  auto topUp = shell->loader()->getChildAt(shell->loader()->numChildren() - 1);
  ASSERT_EQ(topUp->name(), "Panels.Recharge");
  // Two presses, because the menu would need two to close from here: if Escape leaked through, the
  // first would shut battleMC and the second would destroy the menu.
  escape();
  escape();
  EXPECT_TRUE(visible("battleMC")) << "the top-up lies over the battle panel";
  EXPECT_FALSE(menu->destroyed());
  // With the top-up gone the same key works again, one layer at a time, which shows that it was
  // held back by the screen above and not lost for good.
  topUp->removeFromParent();
  escape();
  EXPECT_FALSE(visible("battleMC"));
  escape();
  EXPECT_TRUE(menu->destroyed());
}

TEST_F(SummerMenuTest, TheFriendsScreenAndTheGachaOpenOverTheMenu) {
  build();
  press("menuMC.btn_battle");
  press("battleMC.btn_recruit");
  EXPECT_EQ(shell->extSwfPanel, "Social") << "the friends screen asked for";
  EXPECT_FALSE(menu->destroyed());
  // The gacha button belongs to the menu page, which the battle page covers, so that page is
  // closed first.
  press("battleMC.btn_close");
  press("menuMC.btn_gacha");
  EXPECT_EQ(shell->extSwfPanel, "SummerGacha") << "the event's gacha asked for";
  EXPECT_TRUE(toasts().empty());
  EXPECT_FALSE(menu->destroyed());
}

TEST_F(SummerMenuTest, TheSelectedBossGlowsAndTheBattlePanelOpensOnBossZero) {
  build(12);
  press("menuMC.btn_battle");
  EXPECT_FALSE(visible("menuMC"));
  EXPECT_EQ(shown("battleMC.heart_", 8).size(), 8u) << "twelve show as eight";
  EXPECT_TRUE(glowing(0));
  // Boss 0's gold is "level * 10", which makes 600 at level 60. The experience shown next to it is
  // the same figure.
  EXPECT_EQ(text("battleMC.goldMc.txt"), "600");
  EXPECT_EQ(text("battleMC.xpMc.txt"), "600");
  EXPECT_EQ(shown("battleMC.iconMc_", 4), (std::vector<int> { 0, 1, 2, 3 })) << "six drops show as four";
  EXPECT_EQ(text("battleMC.iconMc_0.ownedTxt"), "");
  press("battleMC.enemy_2");
  EXPECT_EQ(menu->selectedBoss(), 2);
  EXPECT_FALSE(glowing(0));
  EXPECT_TRUE(glowing(2));
  EXPECT_EQ(text("battleMC.goldMc.txt"), "1800");
  EXPECT_EQ(shown("battleMC.iconMc_", 4), (std::vector<int> { 0, 1 }));
  // Closing the panel clears the glow and reopening selects boss 0 again, so the choice of boss 2
  // does not outlive the page.
  press("battleMC.btn_close");
  EXPECT_TRUE(visible("menuMC"));
  EXPECT_FALSE(glowing(2));
  press("menuMC.btn_battle");
  EXPECT_EQ(menu->selectedBoss(), 0);
  EXPECT_TRUE(glowing(0));
  EXPECT_EQ(text("battleMC.goldMc.txt"), "600");
}

// The attack sends the event's row of the signed start (its agility a whole number), and only a reply whose hash holds
// for the selected boss launches its battle under the event's flag.
TEST_F(SummerMenuTest, TheStartIsTheEventsSignedRowAndOnlyAReplyThatHoldsLaunches) {
  build();
  press("menuMC.btn_battle");
  press("battleMC.enemy_1");
  press("battleMC.btn_start");
  // The chosen boss is stored when start is pressed, before any reply. Index 1 gives ene_9222,
  // while christmas_boss_num is 0 and so does not carry the index.
  EXPECT_EQ(Character::christmas_boss_id, "ene_9222");
  EXPECT_EQ(Character::christmas_boss_num, 0);
  const Value args = lastArgs(summer("startBattle"));
  ASSERT_EQ(args.size(), 6u);
  EXPECT_TRUE(args[2].is_number_integer()) << "the agility is a whole number";
  // The expected arguments come from the shared request builder, given this event's row and the
  // boss's id. The line therefore pins which row and boss the menu uses, not the layout of the
  // signed text.
  EXPECT_EQ(args, bossevent::startRequest(*bossevent::startRow(SummerMenu::SERVICE), "ene_9222").args);

  // The reply's hash covers the boss id, the code and the character id in that order, here
  // "ene_9222c0de70401". The first reply adds one character to the 64 hex digits, so it cannot
  // match.
  const std::string holds = platform::crypto::sha256Hex(std::string("ene_9222") + "c0de" + "70401");
  ASSERT_TRUE(answerPending(
      summer("startBattle"),
      { { "status", 1 }, { "code", "c0de" }, { "hash", holds + "0" }, { "result", "Invalid battle request." } }));
  EXPECT_EQ(toasts(), std::vector<std::string> { "Invalid battle request." });
  EXPECT_FALSE(Character::is_summer_event) << "a hash that does not hold launches nothing";
  EXPECT_FALSE(menu->destroyed());

  // The refused reply left the panel usable, so a second press sends a new start, and the same
  // code with the matching hash launches.
  press("battleMC.btn_start");
  ASSERT_TRUE(answerPending(summer("startBattle"), { { "status", 1 }, { "code", "c0de" }, { "hash", holds } }));
  EXPECT_TRUE(Character::is_summer_event);
  EXPECT_EQ(Character::battle_code, "c0de");
  EXPECT_EQ(BattleManager::getEnemyTeam(), std::vector<std::string> { "ene_9222" });
  EXPECT_TRUE(menu->destroyed());
}

TEST_F(SummerMenuTest, TheTrainingChainHidesTheBuyButtonsUpToTheHighestOwnedTier) {
  // Owning the middle tier puts a row below, at and above the highest owned one into a single
  // view. It is set before the menu opens.
  Character::updateSkills("skill_11", true);
  build();
  press("menuMC.btn_training");
  struct Row {
    bool buy0, emblem, buy1, tick;
    const char* owned;
  };
  // Row 0 lies below the owned tier and shows neither a button nor a tick, row 1 is the owned tier
  // with its tick, and row 2 can be bought.
  const Row rows[] = { { false, false, false, false, "" },
                       { false, false, false, true, "Owned" },
                       { true, true, false, false, "" } };
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    const std::string base = "trainingMC.skill_" + std::to_string(r);
    EXPECT_EQ(visible(base + ".btn_buy_0"), rows[r].buy0);
    EXPECT_EQ(visible(base + ".btn_emblem"), rows[r].emblem);
    EXPECT_EQ(visible(base + ".btn_buy_1"), rows[r].buy1);
    EXPECT_EQ(visible(base + ".tick"), rows[r].tick);
    EXPECT_EQ(text(base + ".iconMC.ownedTxt"), rows[r].owned);
  }
  press("trainingMC.skill_2.btn_buy_0");
  ASSERT_TRUE(confirmation());
  EXPECT_EQ(confirmation()->txt()->text(), "Confirm buying Step III for 900 tokens?");
  confirm();
  // The purchase names the tier by its zero-based row, 2 for Step III, after the character id and
  // the session; no price or skill id is sent.
  EXPECT_EQ(lastArgs(summer("buySkill")), Value::array({ 70401, "session-1", 2 }));
  ASSERT_TRUE(answerPending(summer("buySkill"), { { "status", 1 } }));
  EXPECT_GT(Character::hasSkill("skill_12"), 0);
  EXPECT_EQ(Character::hasSkill("skill_11"), 0) << "the tier before it is replaced";
  EXPECT_EQ(Character::account_tokens.get(), 500 - 900);
  EXPECT_TRUE(visible("trainingMC.skill_2.tick"));
}

TEST_F(SummerMenuTest, ARefillGoesToTheMinigameWhileTheCoverIsOpenAndToTheBattlesOtherwise) {
  build(2);
  openCover(1);
  press("minigameCoverMC.heartBtn");
  EXPECT_EQ(confirmation()->txt()->text(), "Are you sure to refill full energy for 50 tokens?");
  confirm();
  ASSERT_TRUE(answerPending(summer("refillMinigameEnergy"), { { "status", 1 }, { "energy", 8 } }));
  EXPECT_EQ(menu->minigameResponse["energy"], 8);
  EXPECT_EQ(shown("minigameCoverMC.heart_", 8).size(), 8u);
  // The two energies are kept apart: the minigame's reply of 8 leaves the battle's at the 2 given
  // to build.
  EXPECT_EQ(menu->battleEnergy(), 2);
  press("minigameCoverMC.btn_close");
  // Closing the cover clears the flag that routes refills, so the heart button on the battle panel
  // now reaches refillEnergy.
  EXPECT_FALSE(menu->isMinigameOpen());
  press("menuMC.btn_battle");
  press("battleMC.heartBtn");
  confirm();
  ASSERT_TRUE(answerPending(summer("refillEnergy"), { { "status", 1 }, { "energy", 8 } }));
  EXPECT_EQ(menu->battleEnergy(), 8);
  EXPECT_EQ(shown("battleMC.heart_", 8).size(), 8u);
  // Two refills at 50 tokens each take 500 down to 400. Both panels show the new balance,
  // including the cover, which is closed by then.
  EXPECT_EQ(Character::account_tokens.get(), 400);
  EXPECT_EQ(text("battleMC.tokenTxt"), "400");
  EXPECT_EQ(text("minigameCoverMC.tokenTxt"), "400");
}

TEST_F(SummerMenuTest, ALanternGameStartedFromTheCoverHandsTheCoverBackWhenItCloses) {
  build();
  openCover(4);
  EXPECT_EQ(shown("minigameCoverMC.iconMc_", 4), (std::vector<int> { 0, 1, 2 }));
  press("minigameCoverMC.btn_start");
  ASSERT_TRUE(answerPending(summer("startMinigame"), { { "status", 1 }, { "energy", 3 }, { "battle_code", "lc-1" } }));
  EXPECT_EQ(Character::battle_code, "lc-1");
  // The test keeps its own reference, so the first game can still be questioned after it closes,
  // and its address cannot be reused when the second game is compared with it below.
  auto game = menu->lanternCatch();
  ASSERT_TRUE(game);
  EXPECT_TRUE(game->playing());
  EXPECT_FALSE(menu->art()->getChildByName("panelMC")->visible()) << "the panel is hidden under the game";
  // Escape reaches the game first: it goes back to the menu with no finish call.
  escape();
  EXPECT_TRUE(game->destroyed());
  EXPECT_FALSE(menu->destroyed());
  EXPECT_TRUE(visible("minigameCoverMC")) << "the cover opened again";
  EXPECT_FALSE(shell->keptScreen("Panels.HUD")->visible()) << "the village and the HUD stay hidden under the menu";
  // Three hearts, not the four the cover opened with: the energy in the start reply was kept and
  // is drawn when the cover returns.
  EXPECT_EQ(shown("minigameCoverMC.heart_", 8), (std::vector<int> { 0, 1, 2 }));
  EXPECT_EQ(callsOf(std::string(CatchingLantern::FINISH)), 0u);
  // A second start replaces the first game.
  press("minigameCoverMC.btn_start");
  ASSERT_TRUE(answerPending(summer("startMinigame"), { { "status", 1 }, { "energy", 2 }, { "battle_code", "lc-2" } }));
  ASSERT_TRUE(menu->lanternCatch());
  EXPECT_NE(menu->lanternCatch(), game);
  // Destroying the menu during a running game must also let go of that game.
  menu->destroy();
  EXPECT_TRUE(menu->lanternCatch() == nullptr);
}

}  // namespace
}  // namespace dw::test
