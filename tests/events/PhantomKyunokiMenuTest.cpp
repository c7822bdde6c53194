// The Phantom Kyunoki boss event on its generated movie against a scripted gateway: what the event state draws (the
// hearts, the kill milestones, the boss card), the refill, the hashed start and the reply check, the milestone
// claim, the training purchase, the reward list with its previews, and closing.
#include <gtest/gtest.h>

#include "Combat/BattleManager.h"
#include "EventScreenFixture.h"
#include "Storage/EnemyInfo.h"
#include "events/BossEvent.h"
#include "events/PhantomKyunokiMenu.h"
#include "platform/crypto/Digest.h"
#include "shell/Confirmation.h"
#include "shell/GetReward.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// Builds the event's record with small figures that the tests can work out by hand. Only the
// boss's reward list can be changed, which lets the boss card be tested with more and with fewer
// rewards than it has icons. The "%s" in an id is filled in by the character's gender, as the
// preview test shows.
Value kyunokiRecord(const Value& rewards = Value::array({ "wpn_1", "hair_1_%s", "material_1", "skill_5", "back_1",
                                                          "set_1_%s" })) {
  return {
    { "bosses",
      { { "id", Value::array({ "ene_9201", "ene_9202" }) },
        { "name", "Phantom Kyunoki" },
        { "levels", Value::array({ 2, 5 }) },
        { "gold", "level * 100" },
        { "xp", "level * 7" },
        { "rewards", rewards },
        { "background", "mission_1" } } },
    { "training",
      Value::array(
          { { { "id", "skill_6" }, { "price", Value::array({ 400, 300 }) }, { "name", "Phantom Step" } },
            { { "id", "skill_7" }, { "price", Value::array({ 800, 600 }) }, { "name", "Phantom Step: Awakened" } } }) },
    { "milestone_battle", Value::array({ { { "id", "material_2" }, { "requirement", 1 }, { "quantity", 3 } },
                                         { { "id", "hair_1_%s" }, { "requirement", 3 }, { "quantity", 1 } },
                                         { { "id", "wpn_2" }, { "requirement", 5 }, { "quantity", 1 } },
                                         { { "id", "skill_8" }, { "requirement", 10 }, { "quantity", 1 } } }) },
    { "rewards_preview",
      { { "hair", Value::array({ "hair_1_%s" }) },
        { "set", Value::array({ "set_1_%s" }) },
        { "back", Value::array({ "back_1", "back_2" }) },
        { "weapon", Value::array({ "wpn_1", "wpn_2", "wpn_3" }) },
        { "skill", Value::array({ "skill_5", "skill_6" }) } } }
  };
}
// Builds an accepted state reply. The four flags match the record's four milestones; a reply with
// another count, such as one flag, is refused by the menu and none of it is kept.
Value state(int energy, int kills, std::vector<bool> claimed = { false, false, false, false }) {
  Value milestones = Value::array();
  for (bool c : claimed) milestones.push_back({ { "claimed", c } });
  return { { "status", 1 }, { "energy", energy }, { "total_kills", kills }, { "milestone_data", milestones } };
}

class PhantomKyunokiTest : public EventScreenFixture {
 protected:
  void SetUp() override {
    EventScreenFixture::SetUp();
    // The record and the enemy data are in place before a test opens the menu, which reads its
    // card and its start call from them.
    useRecord(kyunokiRecord());
    // The id, hp and agility given here make up the text "id:ene_9201|hp:1|agility:60" that goes
    // into the start hash, so changing one of them breaks the expected values below. Only the
    // first of the record's two bosses has enemy data.
    EnemyInfo::constructData(Value::parse(
        R"([{"id":"ene_9201","name":"Phantom Kyunoki","level":95,"hp":1,"cp":1,"agility":60,"accuracy":100}])"));
    for (const char* name : { "Panels.Recharge", "Panels.MaterialMarket" }) addScreen(name);
    // The village and the HUD are opened first, so that the tests can see the menu hide them and
    // its close bring them back.
    shell->loadPanel("Panels.Village");
    shell->loadPanel("Panels.HUD");
  }
  // The menu goes before the fixture it was opened on. It is null in a test that never builds it,
  // such as the one of the hashes. The enemy data is static and is reset so that the next test
  // doesn't find it.
  void TearDown() override {
    if (menu) menu->destroy();
    EnemyInfo::reset();
    EventScreenFixture::TearDown();
  }
  // Replaces the game data with this one record. A menu that is already open is not rebuilt by it,
  // so a test that changes the record calls build afterwards.
  void useRecord(const Value& data) {
    GameData::constructData(Value::array({ { { "id", "phantomkyunoki2026" }, { "data", data } } }));
  }
  // The screen built and its state answered.
  void build(const Value& reply = state(5, 3)) {
    // An earlier menu is closed first, so that a test can build once for each row of its table. A
    // failed assertion in here leaves only build; the calling test goes on.
    if (menu) menu->destroy();
    menu = open<PhantomKyunokiMenu>("PhantomKyunokiMenu");
    ASSERT_TRUE(answerPending("PhantomKyunokiEvent2026.getBattleData", reply));
  }
  // Counts the calls that have no reply yet, which shows whether a second press sent another one
  // while the first was waiting.
  size_t waiting(const std::string& command) const {
    size_t n = 0;
    for (const auto& c : gateway.unanswered()) n += c->command == command;
    return n;
  }

  // Kept after the menu has closed, so that a test can still ask whether it was destroyed.
  std::shared_ptr<PhantomKyunokiMenu> menu;
};

TEST_F(PhantomKyunokiTest, TheHeartsShowTheEnergyUpToEight) {
  // The energy may be above the number of hearts: 12 lights the same eight as 8 does, and 0 lights
  // none.
  const std::pair<int, std::vector<int>> cases[] = {
    { 0, {} }, { 3, { 0, 1, 2 } }, { 8, { 0, 1, 2, 3, 4, 5, 6, 7 } }, { 12, { 0, 1, 2, 3, 4, 5, 6, 7 } }
  };
  for (const auto& [energy, hearts] : cases) {
    SCOPED_TRACE(energy);
    build(state(energy, 0));
    EXPECT_EQ(shown("energyMC.heart_", 8), hearts);
  }
  EXPECT_EQ(lastArgs("PhantomKyunokiEvent2026.getBattleData"), Value::array({ 70401, "session-1" }));
  EXPECT_FALSE(villageShown()) << "the village and the HUD are hidden while the event is open";
}

TEST_F(PhantomKyunokiTest, KillMilestonesAreClaimableClaimedOrLocked) {
  // Three kills against requirements of 1, 3, 5 and 10, with the first already claimed, bring out
  // each of the three looks of a slot in one screen.
  build(state(5, 3, { true, false, false, false }));
  EXPECT_EQ(text("txt_draws"), "3 Kills");
  // Claimed is the look with neither button nor lock. The amount is written only for a quantity
  // above one: the first milestone's 3 gives "x3", the others' 1 gives an empty text.
  struct Slot {
    const char* required;
    bool claim, lock;
    const char* amount;
  };
  const Slot slots[] = {
    { "1 Kills", false, false, "x3" },  // claimed
    { "3 Kills", true, false, "" },  // the requirement equals the kills
    { "5 Kills", false, true, "" },
    { "10 Kills", false, true, "" },
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const std::string slot = "reward_" + std::to_string(i);
    EXPECT_EQ(text(slot + ".txt_requiredBattle"), slots[i].required);
    EXPECT_EQ(visible(slot + ".btn_claim"), slots[i].claim);
    EXPECT_EQ(visible(slot + ".lock"), slots[i].lock);
    EXPECT_EQ(text(slot + ".iconMc.amountTxt"), slots[i].amount);
    // The first character tells whether an amount is expected: it is the end of the string for an
    // empty one, and then the label must be hidden as well as empty.
    EXPECT_EQ(visible(slot + ".iconMc.amountTxt"), *slots[i].amount != 0);
  }
  // The preview rule: the hair, weapon and skill have a preview, the material none.
  EXPECT_EQ(shown("reward_", 4).size(), 4u);
  EXPECT_FALSE(visible("reward_0.iconMc.btn_preview"));
  EXPECT_TRUE(visible("reward_1.iconMc.btn_preview"));
  EXPECT_TRUE(visible("reward_3.iconMc.btn_preview"));
}

TEST_F(PhantomKyunokiTest, TheBossCardFromTheRecord) {
  struct Case {
    Value rewards;
    std::vector<int> icons;
  };
  // The first list has six rewards and the card five icons, so "set_1_%s" gets none. The second
  // has two, so the other three icons must be hidden.
  const Case cases[] = {
    { Value::array({ "wpn_1", "hair_1_%s", "material_1", "skill_5", "back_1", "set_1_%s" }), { 0, 1, 2, 3, 4 } },
    { Value::array({ "wpn_1", "material_1" }), { 0, 1 } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rewards.dump());
    // The record is changed before build, since the new menu draws its card from it.
    useRecord(kyunokiRecord(c.rewards));
    build();
    // The higher offset counts: 60 + 5 = 65.
    EXPECT_EQ(text("txt_level"), "Lv. 65") << "level 60 and the record's offsets 2 to 5";
    EXPECT_EQ(text("txt_name"), "Phantom Kyunoki");
    // The gold formula is worked out with the character's level and not the boss's: 60 * 100 =
    // 6000, where level 65 would give 6500.
    EXPECT_EQ(text("rewardMC.goldMc.txt"), "6000");
    // The record's own experience formula, level * 7, would give 420 at level 60, so this figure
    // shows that it isn't used.
    EXPECT_EQ(text("rewardMC.xpMc.txt"), "6000") << "the experience comes from the gold formula too";
    EXPECT_EQ(shown("rewardMC.iconMc_", 5), c.icons);
  }
  EXPECT_FALSE(visible("rewardMC.iconMc_1.btn_preview")) << "a material has no preview";
  EXPECT_EQ(text("rewardMC.iconMc_0.ownedTxt"), "") << "no ownership rule on the card";
}

TEST_F(PhantomKyunokiTest, TheStartHashIsTheDigestOfTheFourValuesJoined) {
  // Golden vectors: the digest of "70401ene_9201id:ene_9201|hp:1|agility:6075" and of the same with 75.5.
  EXPECT_EQ(bossevent::startHash("70401", "ene_9201", "id:ene_9201|hp:1|agility:60", 75),
            "20e2bfbc259e8b9becaf95461bbbc7a72a2e27c9ee2f1f69ef5bb9e70b4c5759");
  EXPECT_EQ(bossevent::startHash("70401", "ene_9201", "id:ene_9201|hp:1|agility:60", 75.5),
            "8d28ee4f608254f213d272af99bca213394f8dd48ace12b4e5a5a2c311a83800");
  // The reply's hash is bound to its code: the same hash with the last digit of the code changed
  // from 6 to 7 must fail.
  EXPECT_TRUE(bossevent::startReplyHolds("ene_9201", "abc123456", "70401",
                                         "3d5970ce1c4f1570bd928f086f1f49dfdf25434c7a5bd47065a6bdafd8f01079"));
  EXPECT_FALSE(bossevent::startReplyHolds("ene_9201", "abc123457", "70401",
                                          "3d5970ce1c4f1570bd928f086f1f49dfdf25434c7a5bd47065a6bdafd8f01079"));
  EXPECT_EQ(bossevent::enemyStatsText("ene_9201"), "id:ene_9201|hp:1|agility:60");
}

TEST_F(PhantomKyunokiTest, TheStartIsHashedAndAReplyThatFailsItsCheckStartsNoBattle) {
  build();
  press("btn_battle");
  // The order of the arguments is the character, the boss, a number, the boss's stats, the hash
  // and the session. The hash is worked out again from the very values sent, so it must agree with
  // the other arguments whatever the number is.
  const Value args = lastArgs("PhantomKyunokiEvent2026.startBattle");
  ASSERT_EQ(args.size(), 6u);
  EXPECT_EQ(args[0], 70401);
  EXPECT_EQ(args[1], "ene_9201");
  EXPECT_EQ(args[3], "id:ene_9201|hp:1|agility:60");
  EXPECT_EQ(args[4], bossevent::startHash("70401", "ene_9201", args[3].get<std::string>(), args[2].get<double>()));
  EXPECT_EQ(args[5], "session-1");
  // The chosen boss is stored as soon as the start is sent, before the reply. The event flag and
  // the battle code wait for a reply that passes its check.
  EXPECT_EQ(Character::christmas_boss_id, "ene_9201");
  EXPECT_EQ(Character::christmas_boss_num, 0);
  EXPECT_TRUE(overlayUp());

  // The hash a true reply carries: the digest of the boss, the reply's code and the character's id
  // joined with nothing between them.
  const std::string good = platform::crypto::sha256Hex(std::string("ene_9201") + "c0de" + "70401");
  struct Case {
    Value reply;
    std::string told;
  };
  // Status 1 alone is not enough: the first two replies fail on a wrong hash and on a code that
  // doesn't belong to its hash. The message is the reply's result text where it has one, otherwise
  // "Unknown Error".
  const Case refused[] = {
    { { { "status", 1 }, { "code", "c0de" }, { "hash", "0000" }, { "result", "The battle could not be checked." } },
      "The battle could not be checked." },
    { { { "status", 1 }, { "code", "c0dX" }, { "hash", good } }, "Unknown Error" },
    { { { "status", 2 }, { "result", "You do not have enough energy." } }, "You do not have enough energy." },
    { { { "status", 0 } }, "Unknown Error" },
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.reply.dump());
    // The first reply answers the start pressed above. Each refusal uses up its call, so the later
    // rows press the button again, which also shows that a refusal leaves it working.
    if (!pending("PhantomKyunokiEvent2026.startBattle")) press("btn_battle");
    ASSERT_TRUE(answerPending("PhantomKyunokiEvent2026.startBattle", c.reply));
    EXPECT_EQ(LAST_OF(toasts()), c.told);
    EXPECT_FALSE(Character::is_kyunoki_event);
    EXPECT_EQ(Character::battle_code, "");
    EXPECT_EQ(shell->combat, nullptr);
    EXPECT_FALSE(menu->destroyed());
    EXPECT_FALSE(overlayUp());
  }

  press("btn_battle");
  ASSERT_TRUE(answerPending("PhantomKyunokiEvent2026.startBattle",
                            Value { { "status", 1 }, { "code", "c0de" }, { "hash", good } }));
  EXPECT_TRUE(Character::is_kyunoki_event);
  EXPECT_EQ(Character::battle_code, "c0de");
  // The mission is the background named in the boss's record.
  EXPECT_EQ(Character::mission_id, "mission_1");
  EXPECT_NE(shell->combat, nullptr);
  EXPECT_EQ(BattleManager::getPlayerTeam(), (std::vector<std::string> { "char_70401" }));
  // The battle takes every id of the boss's record, though the start call named and hashed only
  // the first.
  EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "ene_9201", "ene_9202" }));
  EXPECT_TRUE(menu->destroyed()) << "the screen closes once the battle starts";
}

TEST_F(PhantomKyunokiTest, ARefusedFirstStateLeavesOnlyTheClose) {
  // The last two replies have status 1, but a figure or a list in them can't be used. They must be
  // refused as a whole, so that no half-filled menu is left to act on.
  const std::pair<Value, std::string> replies[] = {
    { { { "status", 2 }, { "result", "The event is over." } }, "The event is over." },
    { { { "status", 0 } }, "Unknown Error" },
    { state(-1, 0), "The server's reply could not be used" },  // a figure out of its range
    { { { "status", 1 },
        { "energy", 3 },
        { "total_kills", 1 },
        { "milestone_data", Value::array({ { { "claimed", false } } }) } },  // one milestone of four
      "The event's milestones could not be read. Nothing was changed." },
  };
  for (const auto& [reply, told] : replies) {
    SCOPED_TRACE(reply.dump());
    build(reply);
    ASSERT_FALSE(toasts().empty());
    // Only the start of the message is compared, so a message may go on after the expected text.
    EXPECT_EQ(LAST_OF(toasts()).rfind(told, 0), 0u) << LAST_OF(toasts());
    EXPECT_EQ(menu->state(), std::nullopt) << "nothing of the reply is kept";
    // Both buttons are pressed although nothing should listen to them; without a usable state no
    // battle may start and no refill may be offered.
    press("btn_battle");
    press("heartBtn");
    EXPECT_EQ(callsOf("PhantomKyunokiEvent2026.startBattle"), 0u) << "nothing but the close is wired";
    EXPECT_EQ(shownQuestion(), nullptr);
    EXPECT_FALSE(villageShown());
    press("btn_close");
    EXPECT_TRUE(menu->destroyed());
    EXPECT_TRUE(villageShown()) << "the close brings the village and the HUD back";
    EXPECT_EQ(shell->extContent, nullptr);
  }
}

TEST_F(PhantomKyunokiTest, TheRefillSpendsFiftyTokensOnlyOnSuccess) {
  build(state(2, 0));
  EXPECT_EQ(text("tokenTxt"), "500");
  struct Case {
    Value reply;
    int tokens;
    size_t hearts;
  };
  // The rows run on one menu and build on each other: two refusals leave 500 tokens and two
  // hearts, then the accepted refill takes 50 and shows the reply's energy of 8. The word "full"
  // has status 1 but is no number, so no tokens are taken for it either.
  const Case cases[] = {
    { { { "status", 2 }, { "result", "You do not have enough tokens." } }, 500, 2 },
    { { { "status", 1 }, { "energy", "full" } }, 500, 2 },  // no figure: nothing changes
    { { { "status", 1 }, { "energy", 8 } }, 450, 8 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    press("heartBtn");
    EXPECT_EQ(confirmationText(), "Are you sure to refill full energy for 50 tokens?");
    confirm();
    EXPECT_EQ(lastArgs("PhantomKyunokiEvent2026.refillEnergy"), Value::array({ 70401, "session-1" }));
    ASSERT_TRUE(answerPending("PhantomKyunokiEvent2026.refillEnergy", c.reply));
    EXPECT_EQ(Character::account_tokens.get(), c.tokens);
    EXPECT_EQ(text("tokenTxt"), std::to_string(c.tokens));
    EXPECT_EQ(shown("energyMC.heart_", 8).size(), c.hearts);
  }
}

TEST_F(PhantomKyunokiTest, AMilestoneClaimAddsItsRewardAndMarksTheSlot) {
  // One kill just meets the first milestone's requirement of 1, so its claim button is there to
  // press.
  build(state(5, 1));
  ASSERT_TRUE(visible("reward_0.btn_claim"));
  const int before = Character::getMaterialAmount("material_2");
  // Neither reply may mark the slot as claimed or add a material. The second is accepted by its
  // status, but 42 is a number where a reward id is needed.
  const Value refusals[] = {
    { { "status", 2 }, { "result", "Not enough kills yet." } },
    { { "status", 1 }, { "reward", Value::array({ 42 }) } },  // no reward id
  };
  for (const Value& reply : refusals) {
    SCOPED_TRACE(reply.dump());
    press("reward_0.btn_claim");
    // The last argument is the slot's place in the milestone list, counted from 0.
    EXPECT_EQ(lastArgs("PhantomKyunokiEvent2026.claimBonusRewards"), Value::array({ 70401, "session-1", 0 }));
    ASSERT_TRUE(answerPending("PhantomKyunokiEvent2026.claimBonusRewards", reply));
    EXPECT_TRUE(visible("reward_0.btn_claim")) << "the slot is still to claim";
    EXPECT_EQ(Character::getMaterialAmount("material_2"), before);
  }
  // The second press comes while the first claim is still waiting and must not send a second call.
  press("reward_0.btn_claim");
  press("reward_0.btn_claim");
  EXPECT_EQ(waiting("PhantomKyunokiEvent2026.claimBonusRewards"), 1u)
      << "a claim waiting for its reply is not sent again";
  // The reward names its quantity after a colon: "material_2:3" adds three of material_2.
  ASSERT_TRUE(answerPending("PhantomKyunokiEvent2026.claimBonusRewards",
                            Value { { "status", 1 }, { "reward", Value::array({ "material_2:3" }) } }));
  EXPECT_EQ(Character::getMaterialAmount("material_2"), before + 3);
  // With both the button and the lock gone the slot has its claimed look, without the state being
  // asked for again.
  EXPECT_FALSE(visible("reward_0.btn_claim"));
  EXPECT_FALSE(visible("reward_0.lock"));
  bool popup = false;
  // The popup is recognised by its type among the loader's children, since the menu gives the test
  // no pointer to it.
  for (const auto& child : shell->loader()->children()) popup = popup || std::dynamic_pointer_cast<GetReward>(child);
  EXPECT_TRUE(popup) << "the reward popup shows what was claimed";
}

TEST_F(PhantomKyunokiTest, TrainingButtonsFollowTheAccountAndOwnership) {
  struct Case {
    int accountType;
    bool ownsFirst;
    bool buy0, buy1, emblem;
    const char* owned;
  };
  // The account type picks which of the two buy buttons is offered, and owning the skill hides
  // both. The emblem button depends on the account type alone: it is there for type 0, owned or
  // not.
  const Case cases[] = {
    { 0, false, true, false, true, "" },
    { 0, true, false, false, true, "Owned" },
    { 1, false, false, true, false, "" },
    { 1, true, false, false, false, "Owned" },
  };
  for (const Case& c : cases) {
    // The trace packs both conditions into one number: 11 is account type 1 with the first skill
    // owned.
    SCOPED_TRACE(c.accountType * 10 + c.ownsFirst);
    Character::account_type = c.accountType;
    // Set before build, so that the new menu finds the account type and the skills of this row.
    Character::character_skills = c.ownsFirst ? "skill_1,skill_6" : "skill_1";
    build();
    press("btn_training");
    EXPECT_TRUE(visible("trainingMC"));
    EXPECT_EQ(text("trainingMC.skill_0.txt_name"), "Phantom Step");
    EXPECT_EQ(text("trainingMC.skill_0.price_0"), "400");
    EXPECT_EQ(text("trainingMC.skill_0.price_1"), "300");
    EXPECT_EQ(visible("trainingMC.skill_0.btn_buy_0"), c.buy0);
    EXPECT_EQ(visible("trainingMC.skill_0.btn_buy_1"), c.buy1);
    EXPECT_EQ(visible("trainingMC.skill_0.btn_emblem"), c.emblem);
    EXPECT_EQ(text("trainingMC.skill_0.iconMC.ownedTxt"), c.owned);
  }
}

TEST_F(PhantomKyunokiTest, BuyingTheSecondTrainingRowReplacesTheFirst) {
  Character::character_skills = "skill_1,skill_6";
  build();
  press("btn_training");
  // Sent with 500 tokens against a price of 800: the menu leaves it to the server to refuse.
  press("trainingMC.skill_1.btn_buy_0");
  EXPECT_EQ(confirmationText(), "Confirm buying Phantom Step: Awakened for 800 tokens?");
  confirm();
  // The call names neither a row nor a price, only the character and the session.
  EXPECT_EQ(lastArgs("PhantomKyunokiEvent2026.buyPackage"), Value::array({ 70401, "session-1" }));
  ASSERT_TRUE(answerPending("PhantomKyunokiEvent2026.buyPackage",
                            Value { { "status", 2 }, { "result", "Not enough tokens." } }));
  EXPECT_EQ(Character::account_tokens.get(), 500) << "a refused purchase takes nothing";
  // Now enough for the price, so that the balance left can be checked: 1000 - 800 = 200.
  Character::account_tokens = 1000;
  press("trainingMC.skill_1.btn_buy_0");
  confirm();
  ASSERT_TRUE(answerPending("PhantomKyunokiEvent2026.buyPackage", Value { { "status", 1 } }));
  EXPECT_GT(Character::hasSkill("skill_7"), 0);
  EXPECT_EQ(Character::hasSkill("skill_6"), 0) << "the first row's skill makes way for the second's";
  EXPECT_EQ(Character::account_tokens.get(), 200);
  EXPECT_EQ(text("tokenTxt"), "200");
  EXPECT_FALSE(visible("trainingMC.skill_1.btn_buy_0"));
  // The first row can be bought again, because its skill was taken away with the purchase of the
  // second.
  EXPECT_TRUE(visible("trainingMC.skill_0.btn_buy_0"));
}

TEST_F(PhantomKyunokiTest, TheRewardListShowsEachKindWithItsPreviews) {
  Character::character_gender = 1;
  Character::character_skills = "skill_5";
  build();
  press("btn_rewardList");
  EXPECT_TRUE(visible("rewardListMC"));
  // One row for each kind, in the order hair, set, back, weapon and skill. The record lists 1, 1,
  // 2, 3 and 2 ids for them, and the rest of the four icons in a row must be hidden.
  const std::vector<std::vector<int>> rows = { { 0 }, { 0 }, { 0, 1 }, { 0, 1, 2 }, { 0, 1 } };
  for (int r = 0; r < 5; ++r)
    EXPECT_EQ(shown("rewardListMC.item_" + std::to_string(r) + ".iconMC_", 4), rows[static_cast<size_t>(r)]) << r;
  // Only skill_5 is owned, so the first icon says so and the second hides its label.
  EXPECT_EQ(text("rewardListMC.item_4.iconMC_0.ownedTxt"), "Owned");
  EXPECT_FALSE(visible("rewardListMC.item_4.iconMC_1.ownedTxt"));
  // The hair previews as the female hair ("%s" = 1).
  const std::string* previewed = at("rewardListMC.item_0.iconMC_0.btn_preview")->property<std::string>("previewId");
  ASSERT_TRUE(previewed);
  EXPECT_EQ(*previewed, "hair_1_1");
  press("rewardListMC.item_0.iconMC_0.btn_preview");
  EXPECT_TRUE(visible("previewItemMC"));
  press("previewItemMC.btn_close");
  EXPECT_FALSE(visible("previewItemMC"));
  press("rewardListMC.btn_mm");
  EXPECT_EQ(LAST_OF(journal->made), "Panels.MaterialMarket");
  press("rewardListMC.btn_close");
  EXPECT_FALSE(visible("rewardListMC"));
}

TEST_F(PhantomKyunokiTest, ClosingReleasesOnlyItsOwnListeners) {
  auto other = std::make_shared<platform::display::Sprite>();
  // The listener belongs to an object outside the menu but sits in the registry the menu uses too.
  // Clearing the whole registry on close would take it away and leave other screens without their
  // clicks.
  shell->eventHandler->addListener(other, "click", [](platform::display::Event&) {});
  build();
  press("btn_close");
  EXPECT_TRUE(menu->destroyed());
  EXPECT_TRUE(shell->eventHandler->has(other.get(), "click")) << "another screen's listener in the shared registry";
  EXPECT_TRUE(villageShown());
  EXPECT_FALSE(at("btn_battle")) << "the art is emptied";
}

}  // namespace
}  // namespace dw::test
