// The winter event menu on its generated movie against a scripted gateway: the hub and its overlays, the two
// energies and their refills (each spent on the energy whose heart was pressed), the boss cards and detail, the
// battle milestones and a claim, the New Year gift, the minigame cover and a slime game started, finished and handed
// back, and closing. The opening and its refusals: tests/events/BossEventMenuTest.cpp.
#include <gtest/gtest.h>

#include "EventScreenFixture.h"
#include "Storage/EnemyInfo.h"
#include "Storage/GameData.h"
#include "events/ChristmasMenu.h"
#include "events/PetFrenzy.h"
#include "shell/Confirmation.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// Prefix of the event's calls. The New Year claim goes to another service, so its test spells out
// "NewYear2026.claim" instead of going through xmas().
constexpr const char* SERVICE = "ChristmasEvent2025";

// Builds the full call name the scripted gateway is asked about: "getBattleData" becomes
// "ChristmasEvent2025.getBattleData".
std::string xmas(const char* method) { return std::string(SERVICE) + "." + method; }

// The event's game data, which SetUp stores under "christmas2025". The tests' expected figures
// come from these values and list positions, so a change or reordering here shifts their indexes,
// texts and icon counts.
Value christmasRecord() {
  Value bosses = Value::array();
  const char* names[] = { "Frost Oni", "Snow Wraith", "Glacier Lord" };
  // The three bosses differ in id and name alone. Their shared gold formula, levels and rewards
  // mean that a test tells which boss is open by its name and picture frame, not by its figures.
  for (int i = 0; i < 3; ++i)
    bosses.push_back({ { "id", Value::array({ "ene_921" + std::to_string(i + 1) }) },
                       { "name", names[i] },
                       { "description", "Cold." },
                       { "levels", Value::array({ 0, 3 }) },
                       { "gold", "level * 100" },
                       { "rewards", Value::array({ "wpn_1", "skill_5", "hair_1_%s" }) },
                       { "background", "mission_1" } });
  Value milestones = Value::array();
  // Requirements run 2, 4, 6 up to 16. Index 0 is the one entry with a quantity above 1, to show
  // an "x3", and index 1 is the one skill, to show a preview button beside entries that have none.
  for (int i = 0; i < 8; ++i)
    milestones.push_back({ { "id", i == 1 ? "skill_8" : "material_" + std::to_string(i + 1) },
                           { "requirement", (i + 1) * 2 },
                           { "quantity", i == 0 ? 3 : 1 } });
  // Positions matter below: the New Year skill is icon 2, the minigame skill is icon 1, and in the
  // reward list item_0 is the hair and item_4 the two skills.
  return { { "bosses", bosses },
           { "new_year", Value::array({ "hair_1_%s", "back_2", "skill_10" }) },
           { "minigame", Value::array({ "material_1:3", "skill_9" }) },
           { "milestone_battle", milestones },
           { "rewards_preview",
             { { "hair", Value::array({ "hair_1_%s" }) },
               { "set", Value::array({ "set_1_%s" }) },
               { "back", Value::array({ "back_1" }) },
               { "weapon", Value::array({ "wpn_1" }) },
               { "skill", Value::array({ "skill_5", "skill_9" }) } } } };
}

// Drives the menu as a player does, by pressing parts named by their path in the movie, and plays
// the server by answering each pending call. Nothing arrives until a test answers, so the state
// between request and reply can be checked too.
class ChristmasMenuTest : public EventScreenFixture {
 protected:
  // The game data is in place before any test opens the menu. Village and HUD are loaded so that
  // villageShown() has kept screens to look at when the menu hides them and brings them back.
  void SetUp() override {
    EventScreenFixture::SetUp();
    GameData::constructData(Value::array({ { { "id", "christmas2025" }, { "data", christmasRecord() } } }));
    for (const char* name : { "Panels.Recharge", "Panels.MaterialMarket" }) addScreen(name);
    shell->loadPanel("Panels.Village");
    shell->loadPanel("Panels.HUD");
  }
  // The menu goes while the shell and stage of the base fixture still stand. A test that closed
  // the menu itself still holds it here, so destroy() has to bear a second call.
  void TearDown() override {
    if (menu) menu->destroy();
    EventScreenFixture::TearDown();
  }
  // Opens the menu and answers its first request with the given battle energy. The ASSERT leaves
  // only this helper when it fails; the calling test runs on.
  void build(int energy = 5) {
    menu = open<ChristmasMenu>("ChristmasMenu");
    ASSERT_TRUE(answerPending(xmas("getBattleData"), { { "status", 1 }, { "energy", energy } }));
  }
  // Returns the indexes of the visible parts rather than their count, so a gap or a wrong start
  // shows: energy 3 must give 0, 1, 2. Parts at n and beyond are not looked at.
  std::vector<int> shown(const std::string& prefix, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
      if (visible(prefix + std::to_string(i))) out.push_back(i);
    return out;
  }
  // Needs the hub in front, since the button pressed is the hub's. Each opening asks the server
  // again, so the energy passed here replaces what the menu held for the minigame.
  void openCover(int energy) {
    press("menuMC.btn_minigame");
    ASSERT_TRUE(answerPending(xmas("getMinigameData"), { { "status", 1 }, { "energy", energy } }));
  }
  bool villageShown() {
    return shell->keptScreen("Panels.Village")->visible() && shell->keptScreen("Panels.HUD")->visible();
  }

  // Held past the menu's closing, so that destroyed() can still be read afterwards.
  std::shared_ptr<ChristmasMenu> menu;
};

TEST_F(ChristmasMenuTest, TheHubOpensOnTheStateWithEveryOverlayHidden) {
  build();
  EXPECT_TRUE(menu->missingParts().empty());
  EXPECT_EQ(lastArgs(xmas("getBattleData")), Value::array({ 70401, "session-1" }));
  EXPECT_TRUE(visible("menuMC"));
  for (const char* overlay :
       { "milestoneMC", "rewardListMC", "bossDetailMc", "previewMC", "newYearMC", "minigameCoverMC" })
    EXPECT_FALSE(visible(overlay)) << overlay;
  EXPECT_FALSE(villageShown());
  press("menuMC.btn_close");
  EXPECT_TRUE(menu->destroyed());
  EXPECT_TRUE(villageShown());
}

TEST_F(ChristmasMenuTest, TheBossDetailShowsTenHeartsAtMostAndTheBossFigures) {
  // No energy, some, and more than the ten hearts can show: 12 still lights 10.
  const std::pair<int, size_t> cases[] = { { 0, 0 }, { 4, 4 }, { 12, 10 } };
  for (const auto& [energy, hearts] : cases) {
    SCOPED_TRACE(energy);
    // Each round needs a fresh menu with its own first reply. The last one, with energy 12 and
    // boss 1 open, stays up for the checks after the loop.
    if (menu) menu->destroy();
    build(energy);
    press("menuMC.btn_battle");
    EXPECT_TRUE(visible("bossDetailMc"));
    EXPECT_FALSE(visible("menuMC"));
    EXPECT_EQ(text("bossDetailMc.enemy_2.txt_name"), "Glacier Lord");
    press("bossDetailMc.enemy_1");
    EXPECT_TRUE(visible("bossDetailMc.content"));
    EXPECT_EQ(shown("bossDetailMc.content.heart_", 10).size(), hearts);
  }
  EXPECT_EQ(text("bossDetailMc.content.txt_name"), "Snow Wraith");
  // Frames count from 1, so the boss at index 1 stands on frame 2.
  EXPECT_EQ(frame("bossDetailMc.content.enemyMC"), 2);
  // The formula "level * 100" is worked out with 60. The boss's own level, shown as 63 from the 3
  // in its levels, would have given 6300.
  EXPECT_EQ(text("bossDetailMc.content.goldMc.txt"), "6000") << "level 60 times 100";
  EXPECT_EQ(text("bossDetailMc.content.xpMc.txt"), "6000") << "the experience from the gold formula";
  EXPECT_EQ(text("bossDetailMc.content.txt_level"), "Lv. 63");
  EXPECT_EQ(text("bossDetailMc.content.tokenTxt"), "500");
  // Three rewards in five places: the two left over must be hidden.
  EXPECT_EQ(shown("bossDetailMc.content.iconMc_", 5), (std::vector<int> { 0, 1, 2 }));
  // Reward 1 is skill_5, which does get a preview button in the reward list, so the place decides
  // here and not the kind of item.
  for (int j = 0; j < 3; ++j)
    EXPECT_FALSE(visible("bossDetailMc.content.iconMc_" + std::to_string(j) + ".btn_preview"))
        << "no preview on a drop";
}

TEST_F(ChristmasMenuTest, TheRewardListStandsInTheHubsPlacePreviewsSkillsAloneAndItsCloseBringsTheHubBack) {
  build();
  press("menuMC.btn_rewardList");
  EXPECT_TRUE(visible("rewardListMC"));
  EXPECT_FALSE(visible("menuMC"));
  // The skill row holds two entries and the hair row one; the remaining icons of each row stay
  // hidden.
  EXPECT_EQ(shown("rewardListMC.item_4.iconMC_", 4), (std::vector<int> { 0, 1 }));
  EXPECT_EQ(shown("rewardListMC.item_0.iconMC_", 4), (std::vector<int> { 0 }));
  EXPECT_TRUE(visible("rewardListMC.item_4.iconMC_1.btn_preview"));
  EXPECT_FALSE(visible("rewardListMC.item_0.iconMC_0.btn_preview")) << "a hair is not previewed here";
  press("rewardListMC.btn_close");
  EXPECT_FALSE(visible("rewardListMC"));
  EXPECT_TRUE(visible("menuMC"));
}

// The two energies start at different values, 2 for battles and 1 for the minigame, so a refill
// written to the wrong one shows. Opening the cover first matters: it would leave the wrong target
// behind if the menu went by the last overlay opened instead of the heart pressed.
TEST_F(ChristmasMenuTest, ARefillSpendsOnTheEnergyWhoseHeartWasPressed) {
  build(2);
  // The cover is opened and closed (it lies over the menu's buttons): the boss detail's heart refills battles.
  openCover(1);
  EXPECT_TRUE(menu->coverOpen());
  EXPECT_EQ(shown("minigameCoverMC.heart_", 8), (std::vector<int> { 0 }));
  press("minigameCoverMC.btn_close");
  EXPECT_FALSE(menu->coverOpen());
  press("menuMC.btn_battle");
  press("bossDetailMc.enemy_0");
  press("bossDetailMc.content.heartBtn");
  confirm();
  ASSERT_TRUE(pending(xmas("refillEnergy"))) << "not the minigame's refill";
  // The new energy is the server's figure, while the tokens fall by 50 on the client, from 500 to
  // 450.
  ASSERT_TRUE(answerPending(xmas("refillEnergy"), { { "status", 1 }, { "energy", 10 } }));
  EXPECT_EQ(menu->battleEnergy(), 10);
  EXPECT_EQ(menu->minigameResponse["energy"], 1) << "the other energy kept";
  EXPECT_EQ(Character::account_tokens.get(), 450);
  EXPECT_EQ(shown("bossDetailMc.content.heart_", 10).size(), 10u);
  // The cover is closed at this point, yet its token text must already follow the new balance.
  EXPECT_EQ(text("minigameCoverMC.tokenTxt"), "450");
  // And the cover's heart refills the minigame energy. The boss's detail closes first, then the list it lies over.
  press("bossDetailMc.content.btn_close");
  press("bossDetailMc.btn_close");
  openCover(1);
  press("minigameCoverMC.heartBtn");
  confirm();
  ASSERT_TRUE(answerPending(xmas("refillMinigameEnergy"), { { "status", 1 }, { "energy", 8 } }));
  EXPECT_EQ(menu->minigameResponse["energy"], 8);
  EXPECT_EQ(menu->battleEnergy(), 10);
  EXPECT_EQ(Character::account_tokens.get(), 400);
  EXPECT_EQ(shown("minigameCoverMC.heart_", 8).size(), 8u);
  // A refusal changes nothing.
  press("minigameCoverMC.heartBtn");
  confirm();
  ASSERT_TRUE(answerPending(xmas("refillMinigameEnergy"), { { "status", 2 }, { "result", "Not enough tokens." } }));
  EXPECT_EQ(toasts(), std::vector<std::string> { "Not enough tokens." });
  EXPECT_EQ(Character::account_tokens.get(), 400);
}

TEST_F(ChristmasMenuTest, MilestonesAreClaimableClaimedOrLockedAndAClaimAsksAgain) {
  build();
  press("menuMC.btn_milestone");
  EXPECT_TRUE(visible("milestoneMC"));
  // Requirement and quantity come from the game data, so they are checked before the server has
  // answered.
  EXPECT_EQ(text("milestoneMC.reward_0.txt_requiredBattle"), "2 Battles");
  EXPECT_EQ(text("milestoneMC.reward_0.iconMc.amountTxt"), "x3");
  // With 4 battles and only the first flag set, the three states stand side by side: index 0 is
  // claimed, index 1 (needs 4) can be claimed, and index 2 (needs 6) is locked.
  Value flags = Value::array({ true, false, false, false, false, false, false, false });
  ASSERT_TRUE(answerPending(xmas("getBonusRewards"), { { "status", 1 }, { "milestone", 4 }, { "rewards", flags } }));
  EXPECT_EQ(text("milestoneMC.txt_draws"), "Battles: 4");
  EXPECT_FALSE(visible("milestoneMC.reward_0.btn_claim"));
  EXPECT_FALSE(visible("milestoneMC.reward_0.lock")) << "claimed";
  EXPECT_TRUE(visible("milestoneMC.reward_1.btn_claim")) << "4 battles reach the requirement of 4";
  EXPECT_TRUE(visible("milestoneMC.reward_1.iconMc.btn_preview")) << "a skill is previewed";
  EXPECT_TRUE(visible("milestoneMC.reward_2.lock"));
  EXPECT_FALSE(visible("milestoneMC.reward_2.iconMc.btn_preview"));
  press("milestoneMC.reward_1.btn_claim");
  // The last argument is the milestone's index from 0, not its requirement or its item.
  EXPECT_EQ(lastArgs(xmas("claimBonusRewards")), Value::array({ 70401, "session-1", 1 }));
  EXPECT_FALSE(overlayUp()) << "the claim goes without the overlay";
  press("milestoneMC.reward_1.btn_claim");
  EXPECT_EQ(callsOf(xmas("claimBonusRewards")), 1u) << "a second click while the claim is on its way sends nothing";
  ASSERT_TRUE(answerPending(xmas("claimBonusRewards"), { { "status", 1 }, { "reward", Value::array({ "skill_8" }) } }));
  EXPECT_GT(Character::hasSkill("skill_8"), 0);
  EXPECT_EQ(callsOf(xmas("getBonusRewards")), 2u) << "opened again for the server's count and flags";
  // The scripted server now reports index 1 as claimed. The button must go by this second reply,
  // with the battle count unchanged.
  ITEM_OF(flags, 1) = true;
  ASSERT_TRUE(answerPending(xmas("getBonusRewards"), { { "status", 1 }, { "milestone", 4 }, { "rewards", flags } }));
  EXPECT_FALSE(visible("milestoneMC.reward_1.btn_claim"));
  EXPECT_FALSE(visible("milestoneMC.reward_1.lock"));
  closeReward();
  press("milestoneMC.btn_close");
  EXPECT_TRUE(visible("menuMC"));
}

TEST_F(ChristmasMenuTest, TheNewYearGiftIsClaimedOnceAndHidesItsClaimWhenAnyOfItIsOwned) {
  build();
  press("menuMC.btn_newYear");
  EXPECT_TRUE(visible("newYearMC.btn_claim"));
  EXPECT_TRUE(visible("newYearMC.iconMc_2.btn_preview"));
  EXPECT_FALSE(visible("newYearMC.iconMc_0.btn_preview")) << "a hair has no preview here";
  press("newYearMC.btn_claim");
  // A refusal comes as a notice, not a toast, and leaves the claim button up for another try.
  ASSERT_TRUE(answerPending("NewYear2026.claim", { { "status", 2 }, { "result", "Already claimed." } }));
  EXPECT_EQ(notices(), std::vector<std::string> { "Already claimed." });
  EXPECT_TRUE(visible("newYearMC.btn_claim"));
  closeNotice();
  press("newYearMC.btn_claim");
  // Only one of the three gifts is granted, which proves that a single owned item is enough to
  // hide the claim.
  ASSERT_TRUE(answerPending("NewYear2026.claim", { { "status", 1 }, { "rewards", Value::array({ "back_2" }) } }));
  EXPECT_TRUE(Character::isItemOwned("back_2"));
  EXPECT_FALSE(visible("newYearMC.btn_claim")) << "one of the gift owned hides the claim";
  EXPECT_EQ(text("newYearMC.iconMc_1.ownedTxt"), "Owned");
}

TEST_F(ChristmasMenuTest, AMinigameStartedFinishedAndHandedBackRedrawsTheCoverHearts) {
  build();
  openCover(9);
  EXPECT_EQ(shown("minigameCoverMC.heart_", 8).size(), 8u) << "nine show as eight";
  EXPECT_TRUE(visible("minigameCoverMC.iconMc_1.btn_preview"));
  press("minigameCoverMC.btn_start");
  ASSERT_TRUE(answerPending(xmas("startMinigame"), { { "status", 1 }, { "code", "mg-7" } }));
  EXPECT_EQ(Character::battle_code, "mg-7");
  auto game = menu->minigame();
  ASSERT_TRUE(game);
  EXPECT_FALSE(menu->art()->visible()) << "the menu hides under the game";
  // The game hangs on the shell's loader, not on the menu's art; as a child of that art it would
  // be hidden along with it.
  EXPECT_EQ(game->parent(), shell->loader().get());
  // Lets 61 seconds pass on the test's clock, after which the game's finish call is waiting for
  // its answer.
  step(61 * 1000);
  ASSERT_TRUE(
      answerPending(std::string(PetFrenzy::FINISH),
                    { { "status", 1 }, { "current_energy", 3 }, { "rewards", Value::array({ "material_1:3" }) } }));
  // The energy in the finish reply reaches the menu before the player presses claim; the hearts
  // are then checked once the cover is back.
  EXPECT_EQ(menu->minigameResponse["energy"], 3);
  feedback_test::click(*game->art()->getChildByPath("panelMC.winPopupMC.btn_claim"));
  step(60);
  EXPECT_TRUE(game->destroyed());
  EXPECT_TRUE(menu->art()->visible());
  EXPECT_TRUE(visible("minigameCoverMC")) << "back on the cover";
  EXPECT_EQ(shown("minigameCoverMC.heart_", 8), (std::vector<int> { 0, 1, 2 }));
  // A second start replaces the finished game with a fresh one.
  press("minigameCoverMC.btn_start");
  ASSERT_TRUE(answerPending(xmas("startMinigame"), { { "status", 1 }, { "code", "mg-8" } }));
  ASSERT_TRUE(menu->minigame());
  // The first game is still held here, so its address cannot be reused and the comparison really
  // tells two objects apart.
  EXPECT_NE(menu->minigame(), game);
  EXPECT_EQ(menu->minigame()->score(), 0);
  // Closing the menu takes the running game with it.
  auto second = menu->minigame();
  // Destroys the menu directly, without its close button, while the second game is still running;
  // the village must come back this way too.
  menu->destroy();
  EXPECT_TRUE(second->destroyed());
  EXPECT_TRUE(villageShown());
}

TEST_F(ChristmasMenuTest, ClosingRemovesOnlyTheMenusOwnListeners) {
  auto target = std::make_shared<platform::display::Sprite>();
  int heard = 0;
  // Registered before the menu opens, on a target the menu knows nothing of. A menu that emptied
  // the whole shared registry on closing would take this listener too, and the count would stay 0.
  shell->eventHandler->addListener(target, "click", [&](platform::display::Event&) { ++heard; });
  build();
  press("menuMC.btn_close");
  ASSERT_TRUE(menu->destroyed());
  // The registry's own object is on no stage by design: its click is sent to it directly.
  platform::display::MouseEvent click { std::string(platform::display::MouseEvent::CLICK) };
  target->dispatchEvent(click);
  EXPECT_EQ(heard, 1) << "the shell's registry keeps what others put there";
}

}  // namespace
}  // namespace dw::test
