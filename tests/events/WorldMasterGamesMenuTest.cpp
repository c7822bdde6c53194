// The World Master Games menu on its generated movie against a scripted gateway (a free character 70401 of level 60
// with 500 tokens): the reward preview flattened and the refill's price as tables; the cards of two and of four bosses,
// their levels and rewards; the refill at the reply's price; the start's check, "Validation failed." and the launch;
// the milestones with absent flags; Escape closing a question, a page and the screen; a refused opening.
#include <gtest/gtest.h>

#include "Combat/BattleManager.h"
#include "EventScreenFixture.h"
#include "Storage/EnemyInfo.h"
#include "events/EventBossMenu.h"
#include "platform/crypto/Digest.h"
#include "shell/Confirmation.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// Puts the service name before a method, so that the expected calls are spelled in one place.
std::string games(const char* method) { return std::string("WorldMasterGames2025.") + method; }

// The levels are offsets from the character's level, not levels themselves: at level 60, -2 and 3
// become 58 and 63. Gold is text with its comma and xp a number, because the card must take both.
// The background later becomes the mission id at launch.
Value gamesBoss(const std::string& id, const std::string& name, Value rewards) {
  return { { "id", Value::array({ id }) }, { "name", name }, { "levels", Value::array({ -2, 3 }) },
           { "gold", "12,000" },           { "xp", 900 },    { "rewards", std::move(rewards) },
           { "background", "mission_3" } };
}

// Boss ids count up from ene_9323, so the second is ene_9324. The first boss has six rewards, more
// than a card can show, and the others have one. Milestones need 2 to 9 battles, and only the
// first gives more than one item.
Value gamesData(int bosses, Value refill = 30) {
  Value list = Value::array();
  for (int i = 0; i < bosses; ++i)
    list.push_back(gamesBoss("ene_" + std::to_string(9323 + i), "Boss " + std::to_string(i),
                             i == 0
                                 ? Value::array({ "wpn_1", "material_1", "skill_5", "hair_1_%s", "back_1", "gold_1" })
                                 : Value::array({ "set_1_%s" })));
  Value milestones = Value::array();
  for (int i = 0; i < 8; ++i)
    milestones.push_back(
        { { "id", "material_" + std::to_string(i + 1) }, { "requirement", i + 2 }, { "quantity", i == 0 ? 3 : 1 } });
  return {
    { "status", 1 },
    { "energy", 3 },
    { "bosses", list },
    { "milestones", milestones },
    { "refill_cost", refill },
    { "rewards_preview",
      { { "hair", Value::array({ "a" }) }, { "skill", Value::array({ "b", "c" }) }, { "pet", Value::array({ "d" }) } } }
  };
}

// The preview's order is fixed by the menu, not by the order of the keys in the reply: hair comes
// first in the first row, yet its "a" lands after the skills "b" and "c". A group that is not a
// list is skipped, and a null preview gives an empty list.
TEST(WorldMasterGamesRules, ThePreviewIsJoinedSkillWeaponBackHairSetPetAndTheRefillHasAPrice) {
  struct Flat {
    Value preview;
    std::vector<std::string> ids;
  } flats[] = {
    { { { "hair", Value::array({ "a" }) }, { "skill", Value::array({ "b", "c" }) }, { "pet", Value::array({ "d" }) } },
      { "b", "c", "a", "d" } },
    { { { "set", "not a list" }, { "weapon", Value::array({ "w" }) }, { "back", Value::array({ "k" }) } },
      { "w", "k" } },
    { Value(), {} },
  };
  for (const Flat& f : flats) EXPECT_EQ(WorldMasterGamesMenu::flattenPreview(f.preview), f.ids) << f.preview.dump();
  // A missing, zero, negative or textual cost falls back to 50. A fraction is cut off, not
  // rounded, so 12.7 becomes 12.
  const std::pair<Value, int64_t> costs[] = { { Value(), 50 }, { 0, 50 },  { -5, 50 },
                                              { "30", 50 },    { 30, 30 }, { 12.7, 12 } };
  for (const auto& [cost, price] : costs) {
    Value reply = { { "status", 1 } };
    // For the null row the key is left out altogether, so that row stands for a reply without a
    // price.
    if (!cost.is_null()) reply["refill_cost"] = cost;
    EXPECT_EQ(WorldMasterGamesMenu::refillCostOf(reply), price) << cost.dump();
  }
}

class WorldMasterGamesTest : public BossMenuFixture<WorldMasterGamesMenu> {
 protected:
  void SetUp() override {
    BossMenuFixture::SetUp();
    // The record's hp and agility reappear in the text sent at the start of a battle, so changing
    // them here changes the expected arguments and digest there.
    setUpMenu(R"([{"id":"ene_9323","name":"Marathon Oni","level":90,"hp":5000,"cp":1,"agility":40,"accuracy":100}])");
  }
  void build(const Value& data = gamesData(2)) { openMenu(games("getData"), data); }
};

TEST_F(WorldMasterGamesTest, TheCardsShowTheServersBosses) {
  build(gamesData(4));
  EXPECT_FALSE(visible("menuMC.btn_minigame")) << "the minigame button is hidden";
  press("menuMC.btn_battle");
  EXPECT_FALSE(visible("menuMC"));
  EXPECT_EQ(shown("bossMC.boss_", 3), (std::vector<int> { 0, 1, 2 })) << "four bosses: the first three";
  // Energy 3 lights the first three of the eight hearts.
  EXPECT_EQ(shown("bossMC.energyMC.heart_", 8), (std::vector<int> { 0, 1, 2 }));
  EXPECT_EQ(text("bossMC.tokenMC.tokenTxt"), "500");
  EXPECT_EQ(text("bossMC.boss_0.nameTxt"), "Boss 0");
  // The character's level 60 with the offsets -2 and 3 gives 58 and 63.
  EXPECT_EQ(text("bossMC.boss_0.detailMc0.lvMc.lvLow.txt"), "58");
  EXPECT_EQ(text("bossMC.boss_0.detailMc0.lvMc.lvHigh.txt"), "63");
  EXPECT_EQ(text("bossMC.boss_0.detailMc0.goldMc.txt"), "12,000") << "shown unchanged";
  EXPECT_EQ(text("bossMC.boss_0.detailMc0.xpMc.txt"), "900");
  EXPECT_EQ(shown("bossMC.boss_0.detailMc0.rewardItem", 4), (std::vector<int> { 0, 1, 2, 3 }))
      << "six rewards show four";
  EXPECT_EQ(shown("bossMC.boss_1.detailMc0.rewardItem", 4), (std::vector<int> { 0 }));
  press("bossMC.btnClose");
  EXPECT_TRUE(visible("menuMC"));
  build(gamesData(2));
  press("menuMC.btn_battle");
  EXPECT_EQ(shown("bossMC.boss_", 3), (std::vector<int> { 0, 1 })) << "two bosses: the third card hidden";
  // A reply whose boss has a level offset beyond its range is refused whole.
  Value bad = gamesData(2);
  // Only the second boss is broken, yet the menu must not keep the valid first one or the energy
  // from the same reply.
  ITEM_OF(bad["bosses"], 1)["levels"] = Value::array({ 0, 5000 });
  build(bad);
  EXPECT_FALSE(menu->energy());
  EXPECT_NE(LAST_OF(toasts()).find("level offset"), std::string::npos) << "the figure that failed is named";
}

TEST_F(WorldMasterGamesTest, TheRefillCostsTheRepliesPrice) {
  struct Case {
    Value cost;
    std::string question;
    int32_t after;
  } cases[] = { { 30, "Refill full energy for 30 tokens?", 470 }, { 0, "Refill full energy for 50 tokens?", 450 } };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    // The balance is set back for each case, since the first leaves 470 and the second expects to
    // start from 500.
    Character::account_tokens = 500;
    build(gamesData(2, c.cost));
    press("menuMC.btn_battle");
    press("bossMC.energyMC.heartBtn");
    ASSERT_TRUE(question());
    EXPECT_EQ(question()->txt()->text(), c.question);
    accept();
    EXPECT_TRUE(overlayUp());
    // This reply gives the new energy but no balance, so the menu takes the price off itself: 500
    // - 30 = 470, and 500 - 50 = 450 when a cost of 0 falls back to the default.
    ASSERT_TRUE(answerPending(games("refillEnergy"), { { "status", 1 }, { "energy", 8 } }));
    EXPECT_EQ(Character::account_tokens.get(), c.after);
    EXPECT_EQ(text("bossMC.tokenMC.tokenTxt"), std::to_string(c.after));
    EXPECT_EQ(shown("bossMC.energyMC.heart_", 8).size(), 8u);
  }
}

TEST_F(WorldMasterGamesTest, AStartWhoseCheckFailsSaysSoAndOneThatHoldsLaunchesTheTeam) {
  build();
  press("menuMC.btn_battle");
  press("bossMC.boss_0.battleBtn");
  const Value args = lastArgs(games("startBattle"));
  ASSERT_EQ(args.size(), 6u);
  EXPECT_EQ(args[1], "ene_9323");
  EXPECT_EQ(args[3], "id:ene_9323|hp:5000|agility:40");
  // The digest covers the character id, the boss id, the stat text of the argument before it and
  // the dumped third argument, joined without separators. Changing the order or the form of one
  // part gives another hash, so the pieces must match what is sent exactly.
  EXPECT_EQ(args[4], platform::crypto::sha256Hex("70401ene_9323id:ene_9323|hp:5000|agility:40" + args[2].dump()));
  EXPECT_EQ(menu->selectedBoss(), 0);
  // The first two replies report success but carry a hash that does not match, so the start must
  // fail on the check. The reply's own text, when present, replaces the standard message. The
  // other two are refused by their status.
  struct Refusal {
    Value reply;
    std::string told;
  } refusals[] = {
    { { { "status", 1 }, { "code", "c0de" }, { "hash", "0000" } }, "Validation failed." },
    { { { "status", 1 }, { "code", "c0de" }, { "hash", "0000" }, { "result", "Checked." } }, "Checked." },
    { { { "status", 2 }, { "result", "You do not have enough energy." } }, "You do not have enough energy." },
    { { { "status", 0 } }, "Unknown Error" },
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.told);
    // The first refusal answers the call already sent above. Later rounds have to press the button
    // again, which also shows that a refused start can be retried.
    if (!pending(games("startBattle"))) press("bossMC.boss_0.battleBtn");
    ASSERT_TRUE(answerPending(games("startBattle"), r.reply));
    EXPECT_EQ(LAST_OF(toasts()), r.told);
    // A refused start must leave no trace: the event flag stays off, the menu stays open and the
    // cover is taken away so the player can act again.
    EXPECT_FALSE(Character::is_world_master_games_event);
    EXPECT_FALSE(menu->destroyed());
    EXPECT_FALSE(overlayUp());
  }
  press("bossMC.boss_1.battleBtn");
  EXPECT_EQ(ITEM_OF(lastArgs(games("startBattle")), 1), "ene_9324");
  // The reply is checked against a hash of the boss id, the code and the character id, in that
  // order. The request's digest instead begins with the character id.
  const std::string good = platform::crypto::sha256Hex(std::string("ene_9324") + "c0de" + "70401");
  ASSERT_TRUE(answerPending(games("startBattle"), { { "status", 1 }, { "code", "c0de" }, { "hash", good } }));
  EXPECT_TRUE(Character::is_world_master_games_event);
  EXPECT_EQ(Character::battle_code, "c0de");
  // The mission id comes from the boss's background field.
  EXPECT_EQ(Character::mission_id, "mission_3");
  EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "ene_9324" }));
  EXPECT_TRUE(menu->destroyed());
}

TEST_F(WorldMasterGamesTest, MilestonesCountAnAbsentFlagAsUnclaimed) {
  build();
  press("menuMC.btn_milestone");
  // The requirement and amount are already on the page before getMilestones is answered, because
  // they come from the data the menu was opened with.
  EXPECT_EQ(text("milestoneMC.requiredBattleTxt0"), "2 Battles");
  EXPECT_EQ(text("milestoneMC.IconMc_0.IconMc.amountTxt"), "x3");
  EXPECT_TRUE(overlayUp());
  ASSERT_TRUE(answerPending(games("getMilestones"),
                            { { "status", 1 }, { "milestone", 4 }, { "rewards", Value::array({ true, false }) } }));
  EXPECT_EQ(text("milestoneMC.txt_draws"), "Battles: 4");
  std::vector<int> claimable;
  for (int i = 0; i < 8; ++i)
    if (visible("milestoneMC.IconMc_" + std::to_string(i) + ".btn_claim")) claimable.push_back(i);
  // With 4 battles done, the first four slots need 2, 3, 4 and 5. Slot 0 is reached but flagged as
  // claimed, slot 1 is reached and flagged false, slot 2 is reached and has no flag, and slot 3 is
  // not reached.
  EXPECT_EQ(claimable, (std::vector<int> { 1, 2 })) << "needing 3 and 4, the third's flag absent";
  press("milestoneMC.IconMc_2.btn_claim");
  EXPECT_TRUE(overlayUp()) << "the claim shows the cover";
  ASSERT_TRUE(
      answerPending(games("claimMilestone"), { { "status", 1 }, { "reward", Value::array({ "material_3" }) } }));
  EXPECT_EQ(Character::getMaterialAmount("material_3"), 1);
  EXPECT_TRUE(rewardPopup());
  // One call came from opening the page and the second follows the claim, so the flags shown
  // afterwards are the server's.
  EXPECT_EQ(callsOf(games("getMilestones")), 2u) << "the page is fetched again";
}

TEST_F(WorldMasterGamesTest, EscapeClosesTheQuestionThePageAndTheScreen) {
  build();
  press("menuMC.btn_battle");
  press("bossMC.energyMC.heartBtn");
  ASSERT_TRUE(question());
  // Escape goes to the topmost layer first: the question closes here and the boss page beneath it
  // stays until the next press.
  escape();
  EXPECT_FALSE(question());
  EXPECT_TRUE(visible("bossMC"));
  escape();
  EXPECT_FALSE(visible("bossMC"));
  EXPECT_TRUE(visible("menuMC"));
  press("menuMC.btn_RewardList");
  // The four previews fill the first four of eleven places and the rest are hidden.
  EXPECT_EQ(shown("rewardListMC.IconMc_", 11), (std::vector<int> { 0, 1, 2, 3 })) << "b, c, a, d";
  escape();
  EXPECT_FALSE(visible("rewardListMC"));
  escape();
  EXPECT_TRUE(menu->destroyed());
  EXPECT_TRUE(villageShown());
  // A refused opening: the toast, and the close still works.
  menu = open<WorldMasterGamesMenu>("WorldMasterGamesMenu");
  ASSERT_TRUE(answerPending(games("getData"), { { "status", 2 }, { "result", "The games are over." } }));
  EXPECT_EQ(LAST_OF(toasts()), "The games are over.");
  EXPECT_FALSE(visible("bossMC"));
  escape();
  EXPECT_TRUE(menu->destroyed());
}

}  // namespace
}  // namespace dw::test
