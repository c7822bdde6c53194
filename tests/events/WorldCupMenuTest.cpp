// The World Cup menu on its generated movie against a scripted gateway (a free character 70401 of level 60 with 500
// tokens): its ten hearts and named bosses, the start signed with SHA-256 and the reply's check that decides the
// launch, the milestone locks, the reward list of two cells a row (the pets three), the training chain of three, the
// previews as the shell's popups, and the help tooltip from the data reply.
#include <gtest/gtest.h>

#include "Combat/BattleManager.h"
#include "EventScreenFixture.h"
#include "events/WorldCupMenu.h"
#include "platform/crypto/Digest.h"
#include "platform/display/Event.h"
#include "shell/ToolTip.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// The service name is written out here instead of taken from WorldCupMenu::SERVICE, so a changed
// constant would leave these requests unanswered and fail the tests.
std::string worldCupCall(const char* method) { return std::string("WorldCupEvent2026.") + method; }

// The lists are sized against the art: four training rows for three slots, and four pets for three
// cells. The preview groups hair, set, back, weapon, skill and pet fill rows 0 to 5 of the reward
// list. The second boss has two enemy ids and no rewards.
Value worldCupRecord() {
  Value milestones = Value::array();
  for (int i = 0; i < 8; ++i)
    milestones.push_back(
        { { "id", "material_" + std::to_string(i + 1) }, { "requirement", i + 2 }, { "quantity", 1 } });
  return {
    { "bosses", Value::array({ { { "id", Value::array({ "ene_9325" }) },
                                 { "name", "Striker Oni" },
                                 { "gold", "level * 90" },
                                 { "rewards", Value::array({ "wpn_1", "skill_5" }) },
                                 { "background", "mission_1" } },
                               { { "id", Value::array({ "ene_9326", "ene_1" }) },
                                 { "name", "Keeper Golem" },
                                 { "gold", "level * 50" },
                                 { "rewards", Value::array() },
                                 { "background", "mission_2" } } }) },
    { "training",
      Value::array({ { { "id", "skill_10" }, { "price", Value::array({ 300, 200 }) }, { "name", "Kick" } },
                     { { "id", "skill_11" }, { "price", Value::array({ 500, 350 }) }, { "name", "Kick II" } },
                     { { "id", "skill_12" }, { "price", Value::array({ 800, 600 }) }, { "name", "Kick III" } },
                     { { "id", "skill_13" }, { "price", Value::array({ 900, 700 }) }, { "name", "Kick IV" } } }) },
    { "milestone_battle", milestones },
    { "rewards_preview",
      { { "hair", Value::array({ "hair_1_%s", "hair_2_%s", "hair_3_%s" }) },
        { "set", Value::array({ "set_1_%s" }) },
        { "back", Value::array() },
        { "weapon", Value::array({ "wpn_1", "wpn_2" }) },
        { "skill", Value::array({ "skill_1" }) },
        { "pet", Value::array({ "pet_1", "pet_2", "pet_3", "pet_4" }) } } },
  };
}

// The boss menu fixture supplies opening, pressing and answering; this class adds the record and
// the first reply.
class WorldCupMenuTest : public BossMenuFixture<WorldCupMenu> {
 protected:
  // Enemy data is given just for ene_9325, the boss whose start is signed below. Its hp of 5000
  // and agility of 40 reappear in the signed text, so a change here has to be made there too.
  void SetUp() override {
    BossMenuFixture::SetUp();
    setUpMenu(R"([{"id":"ene_9325","name":"Striker Oni","level":90,"hp":5000,"cp":1,"agility":40,"accuracy":100}])",
              "worldcup2026", worldCupRecord());
  }
  // Opens a menu and answers its data request. Tests call it again inside their loops to begin
  // each case on a newly opened menu. The timestamp is the text that the help tooltip shows.
  void build(int energy = 5) {
    openMenu(worldCupCall("getData"), { { "status", 1 }, { "energy", energy }, { "timestamp", "Until 19 July" } });
  }
};

TEST_F(WorldCupMenuTest, TenHeartsTheNamedBossesAndTheHelpTooltip) {
  // Pairs of energy and hearts expected: none, one short of full, exactly full, and 14, which is
  // held at ten.
  const std::pair<int, int> energies[] = { { 0, 0 }, { 9, 9 }, { 10, 10 }, { 14, 10 } };
  for (const auto& [energy, hearts] : energies) {
    SCOPED_TRACE(energy);
    build(energy);
    press("menuMC.btn_battle");
    EXPECT_EQ(shown("battleMC.heart_", 10).size(), static_cast<size_t>(hearts));
  }
  // The loop leaves its last menu open on the battle page, and the checks from here on read that
  // one.
  EXPECT_EQ(text("battleMC.enemy_0.txt_name"), "Striker Oni");
  EXPECT_EQ(text("battleMC.enemy_1.txt_name"), "Keeper Golem");
  // "level * 90" at level 60 gives 5400, and the experience equals the gold.
  EXPECT_EQ(text("battleMC.goldMc.txt"), "5400");
  EXPECT_EQ(text("battleMC.xpMc.txt"), "5400");
  // The help button is hovered once the battle page over it is closed.
  press("battleMC.btn_close");
  hover("menuMC.btn_help");
  EXPECT_EQ(ToolTip::getInstance()->label(), "Until 19 July");
}

TEST_F(WorldCupMenuTest, TheStartIsSignedWithSha256AndOnlyAReplyWhoseCheckHoldsLaunches) {
  const std::string code = "c0de";
  // The check that must hold is the SHA-256 of boss id, code and character id, here
  // "ene_9325c0de70401".
  const std::string good = platform::crypto::sha256Hex("ene_9325" + code + "70401");
  struct Case {
    const char* name;
    Value reply;
    const char* toast;  // nullptr: the battle starts
  };
  // The launching case stands last because it sets Character's static event flag, which the cases
  // before it expect to be unset. The case over other fields carries a real digest, so the menu
  // has to compare the value and not just its form.
  const Case cases[] = {
    { "a refusal",
      { { "status", 2 }, { "result", "You do not have enough energy." } },
      "You do not have enough energy." },
    { "a check that does not hold, with a text",
      { { "status", 1 }, { "code", code }, { "hash", "0000" }, { "result", "Bad start." } },
      "Bad start." },
    { "a check that does not hold, without a text",
      { { "status", 1 }, { "code", code }, { "hash", "0000" } },
      "Validation failed." },
    { "a check computed over other fields",
      { { "status", 1 }, { "code", code }, { "hash", platform::crypto::sha256Hex("70401" + code) } },
      "Validation failed." },
    { "a check that holds", { { "status", 1 }, { "code", code }, { "hash", good } }, nullptr },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build();
    press("menuMC.btn_battle");
    press("battleMC.btn_start");
    // Read before the reply is given, so every case checks the request as well, whatever its
    // outcome.
    const Value args = lastArgs(worldCupCall("startBattle"));
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[1], "ene_9325");
    EXPECT_EQ(args[3], "id:ene_9325|hp:5000|agility:40");
    // The digest covers the character id, the boss id, the enemy's stat text and argument 2,
    // joined with no separators. Argument 2 is taken from the request and written as its JSON
    // text, so the digest is tied to the number in the form it was sent. The session follows in
    // argument 5 and is not part of the hash.
    EXPECT_EQ(args[4], platform::crypto::sha256Hex("70401ene_9325id:ene_9325|hp:5000|agility:40" + args[2].dump()));
    EXPECT_EQ(args[5], "session-1");
    ASSERT_TRUE(answerPending(worldCupCall("startBattle"), c.reply));
    if (c.toast) {
      // The toasts of earlier cases are still in the list, so the newest is the one compared. A
      // failed check shows the reply's own text if it has one and "Validation failed." otherwise.
      EXPECT_EQ(LAST_OF(toasts()), c.toast);
      EXPECT_FALSE(Character::is_worldcup_event);
      EXPECT_FALSE(menu->destroyed());
      EXPECT_TRUE(visible("battleMC")) << "the boss page stays";
    } else {
      EXPECT_TRUE(Character::is_worldcup_event);
      EXPECT_EQ(Character::battle_code, code);
      // The mission is the background of boss 0 in the record; the second boss has mission_2.
      EXPECT_EQ(Character::mission_id, "mission_1");
      EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "ene_9325" }));
      EXPECT_TRUE(menu->destroyed());
    }
  }
}

TEST_F(WorldCupMenuTest, AMilestoneIsLockedUntilItIsClaimableOrClaimed) {
  build();
  press("menuMC.btn_milestone");
  // The page is already visible while its request is unanswered, and until then all eight slots
  // count as locked.
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(visible("milestoneMC.reward_" + std::to_string(i) + ".lockMc")) << i;
  // Requirements 2 to 9; four battles fought, the first milestone claimed.
  Value flags = Value::array({ true, false, false, false, false, false, false, false });
  // The request is still waiting at this point; it carries the character id and the session and
  // nothing else.
  const Value args = lastArgs(worldCupCall("getMilestones"));
  EXPECT_EQ(args, Value::array({ 70401, "session-1" }));
  ASSERT_TRUE(
      answerPending(worldCupCall("getMilestones"), { { "status", 1 }, { "milestone", 4 }, { "rewards", flags } }));
  EXPECT_EQ(shown("milestoneMC.reward_", 8).size(), 8u);
  std::vector<int> locked, claimable;
  for (int i = 0; i < 8; ++i) {
    if (visible("milestoneMC.reward_" + std::to_string(i) + ".lockMc")) locked.push_back(i);
    if (visible("milestoneMC.reward_" + std::to_string(i) + ".btn_claim")) claimable.push_back(i);
  }
  // Slot i needs i + 2 battles, so four battles reach slots 0, 1 and 2. Slot 0 is already claimed,
  // which leaves 1 and 2, and slot 3 would need five.
  EXPECT_EQ(claimable, (std::vector<int> { 1, 2 }));
  EXPECT_EQ(locked, (std::vector<int> { 3, 4, 5, 6, 7 })) << "claimed and claimable slots show no lock";
  press("milestoneMC.reward_1.btn_claim");
  // The claim sends the zero-based slot, not its requirement of 3 or its material id.
  EXPECT_EQ(lastArgs(worldCupCall("claimMilestone")), Value::array({ 70401, "session-1", 1 }));
}

TEST_F(WorldCupMenuTest, TheRewardListShowsTwoCellsARowAndThreePets) {
  build();
  press("menuMC.btn_rewardList");
  // The cells of a row whose prize slot shows.
  const auto cells = [&](int row, int n) {
    std::vector<int> out;
    for (int k = 0; k < n; ++k)
      if (visible("rewardListMC.item_" + std::to_string(row) + ".iconMC_" + std::to_string(k) + ".icon"))
        out.push_back(k);
    return out;
  };
  // Each row is cut to the cells it has: the third hair and the fourth pet are dropped, and an
  // empty group leaves its row without a prize.
  EXPECT_EQ(cells(0, 2), (std::vector<int> { 0, 1 })) << "three hairs, two cells";
  EXPECT_EQ(cells(1, 2), (std::vector<int> { 0 }));
  EXPECT_EQ(cells(2, 2), (std::vector<int> {})) << "no back items";
  EXPECT_EQ(cells(5, 3), (std::vector<int> { 0, 1, 2 })) << "four pets, three cells";
  EXPECT_TRUE(visible("rewardListMC.item_0.iconMC_1.icon.btn_preview"));
  EXPECT_FALSE(visible("rewardListMC.item_5.iconMC_0.icon.btn_preview")) << "pets are not previewed";
  // A hair's preview is the shell's item popup, a skill's the skill popup.
  press("rewardListMC.item_0.iconMC_0.icon.btn_preview");
  // The journal lists the screens made, so its last entry is the popup that the press has just
  // opened.
  EXPECT_EQ(LAST_OF(journal->made), "Popups.PreviewItem");
  press("rewardListMC.item_4.iconMC_0.icon.btn_preview");
  EXPECT_EQ(LAST_OF(journal->made), "Popups.PreviewSkill");
  EXPECT_TRUE(visible("rewardListMC")) << "the list stays beneath the popups";
}

TEST_F(WorldCupMenuTest, TheTrainingShowsEverySlotTheArtHasAndTheChainReplacesTheSkillBefore) {
  // Skill and tokens are set before the menu is built. The usual 500 tokens would not cover the
  // 800 of Kick III, and from 1000 the purchase leaves 200.
  Character::updateSkills("skill_11", true);
  Character::account_tokens = 1000;
  build();
  press("menuMC.btn_training");
  // The record's fourth tier, Kick IV, is ignored, so the last slot must show the third tier
  // rather than the last one in the data.
  EXPECT_EQ(text("trainingMC.skill_2.txt_skill"), "Kick III") << "the fourth row has no slot";
  EXPECT_TRUE(visible("trainingMC.skill_1.tick"));
  EXPECT_FALSE(visible("trainingMC.skill_2.tick"));
  EXPECT_TRUE(visible("trainingMC.skill_2.btn_buy_0"));
  press("trainingMC.skill_2.btn_buy_0");
  ASSERT_TRUE(question());
  EXPECT_EQ(question()->txt()->text(), "Confirm buying Kick III for 800 tokens?");
  accept();
  // Row 2 is sent as the tier. The skills and the balance checked below change once the gateway
  // has answered with status 1.
  EXPECT_EQ(lastArgs(worldCupCall("buySkill")), Value::array({ 70401, "session-1", 2 }));
  ASSERT_TRUE(answerPending(worldCupCall("buySkill"), { { "status", 1 } }));
  EXPECT_GT(Character::hasSkill("skill_12"), 0);
  EXPECT_EQ(Character::hasSkill("skill_11"), 0) << "the chain: the skill before is replaced";
  EXPECT_EQ(Character::account_tokens.get(), 200);
  EXPECT_TRUE(visible("trainingMC.skill_2.tick"));
  // The purchase ends with a reward popup, over a training page whose tick has already been
  // redrawn.
  EXPECT_TRUE(rewardPopup());
}

}  // namespace
}  // namespace dw::test
