// The Yin-Yang event menu on its generated movie against a scripted gateway: the twelve hearts and the token label,
// the two boss buttons and the boss detail, the signed start, the Yin and Yang tracks by their type and a claim
// closing its track, and a refused opening.
#include <gtest/gtest.h>

#include "Combat/BattleManager.h"
#include "EventScreenFixture.h"
#include "Storage/EnemyInfo.h"
#include "events/YinYangMenu.h"
#include "platform/crypto/Digest.h"
#include "shell/Confirmation.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// Entry i needs (i + 1) * 2 battles, so four entries ask for 2, 4, 6 and 8. Only entry 0 takes the
// given id; the rest are material_2, material_3 and so on. Entry 1 alone has quantity 3, which
// gives the amount label a value that differs from its neighbours.
Value milestones(int n, const char* first) {
  Value list = Value::array();
  for (int i = 0; i < n; ++i)
    list.push_back({ { "id", i == 0 ? std::string(first) : "material_" + std::to_string(i + 1) },
                     { "requirement", (i + 1) * 2 },
                     { "quantity", i == 1 ? 3 : 1 } });
  return list;
}

// The two bosses differ where the tests look. The first has five rewards and an xp formula unlike
// its gold formula; the second has no rewards, no xp and two enemy ids. The levels are offsets
// added to the character's level, so { 0, 4 } at level 60 reads 60 to 64. Yin has eight milestones
// and Yang four, which leaves half the slots without one on the Yang track.
Value yinYangRecord() {
  return { { "bosses",
             Value::array({ { { "id", Value::array({ "ene_9217" }) },
                              { "name", "Yin Warden" },
                              { "description", "Shadow." },
                              { "levels", Value::array({ 0, 4 }) },
                              { "gold", "level * 60" },
                              { "xp", "level * 999" },
                              { "rewards", Value::array({ "wpn_1", "material_1", "skill_5", "back_1", "gold_1000" }) },
                              { "background", "mission_1" } },
                            { { "id", Value::array({ "ene_9218", "ene_9213" }) },
                              { "name", "Yang Warden" },
                              { "description", "Light." },
                              { "levels", Value::array({ 3, 6 }) },
                              { "gold", "level * 90" },
                              { "rewards", Value::array() },
                              { "background", "mission_2" } } }) },
           { "milestone_battle_yin", milestones(8, "tokens_20") },
           { "milestone_battle_yang", milestones(4, "gold_1000") } };
}

class YinYangTest : public EventScreenFixture {
 protected:
  // The event record and the enemy data must be in place before a test opens the menu, which reads
  // its names, formulas and milestones from them.
  void SetUp() override {
    EventScreenFixture::SetUp();
    GameData::constructData(Value::array({ { { "id", "yinyang2025" }, { "data", yinYangRecord() } } }));
    // The hp of 1 and agility of 60 are part of the text hashed for the battle start, so changing
    // them here changes the signature expected below.
    EnemyInfo::constructData(Value::parse(
        R"([{"id":"ene_9218","name":"Yang Warden","level":95,"hp":1,"cp":1,"agility":60,"accuracy":100}])"));
    shell->loadPanel("Panels.Village");
    shell->loadPanel("Panels.HUD");
  }
  // The menu may be null, or already destroyed by its own close button or by a started battle, so
  // destroy() has to accept a second call. It runs before the base fixture takes down what the
  // menu stands on.
  void TearDown() override {
    if (menu) menu->destroy();
    EnemyInfo::reset();
    EventScreenFixture::TearDown();
  }
  // Can be called repeatedly in one test, since an earlier menu is destroyed first. The menu is
  // usable only once its opening request has been answered. A failed ASSERT here returns from this
  // helper only, and the calling test goes on.
  void build(const Value& reply = Value { { "status", 1 }, { "energy", 5 } }) {
    if (menu) menu->destroy();
    menu = open<YinYangMenu>("YinYangMenu");
    ASSERT_TRUE(answerPending("YinYangEvent.getBattleData", reply));
  }
  // Returns the visible indices rather than a count, so a gap or a wrong slot shows up as well as
  // a wrong number.
  std::vector<int> shown(const std::string& prefix, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
      if (visible(prefix + std::to_string(i))) out.push_back(i);
    return out;
  }
  // Builds a reply with eight flags whichever track is asked for; track(99, 1) marks only slot 0
  // as claimed.
  Value track(int battles, int claimedFirst = 0) {
    Value flags = Value::array();
    for (int i = 0; i < 8; ++i) flags.push_back(i < claimedFirst);
    return { { "status", 1 }, { "milestone", battles }, { "rewards", flags } };
  }

  std::shared_ptr<YinYangMenu> menu;
};

TEST_F(YinYangTest, TwelveHeartsTheTokenLabelAndTheBossButtons) {
  // The last pair goes past the row: 20 energy still lights 12 hearts.
  const std::pair<int, size_t> energies[] = { { 0, 0 }, { 7, 7 }, { 12, 12 }, { 20, 12 } };
  for (const auto& [energy, hearts] : energies) {
    build(Value { { "status", 1 }, { "energy", energy } });
    EXPECT_EQ(shown("energyMC.heart_", 12).size(), hearts) << energy;
  }
  EXPECT_EQ(text("txt_title"), "Yin & Yang");
  EXPECT_EQ(text("tokenMC.tokenTxt"), "500");
  EXPECT_EQ(text("enemy0.txt"), "Yin Warden");
  EXPECT_EQ(text("enemy1.txt"), "Yang Warden");
  EXPECT_FALSE(visible("bossDetailMc"));
  press("energyMC.heartBtn");
  auto confirmation = shownQuestion();
  ASSERT_TRUE(confirmation && confirmation->btn_confirm());
  feedback_test::click(*confirmation->btn_confirm());
  step(60);
  // The reply carries no token count, so the fall from 500 to 450 is worked out on the client.
  ASSERT_TRUE(answerPending("YinYangEvent.refillEnergy", Value { { "status", 1 }, { "energy", 12 } }));
  EXPECT_EQ(text("tokenMC.tokenTxt"), "450") << "the refill's 50 tokens on the label";
  EXPECT_EQ(shown("energyMC.heart_", 12).size(), 12u);
}

TEST_F(YinYangTest, TheBossDetailAndTheSignedStartOfTheSecondBoss) {
  // Set before the menu opens. At level 60 "level * 60" gives 3600, while the record's own xp
  // formula would give 59940.
  Character::character_lvl = "60";
  build();
  press("enemy0");
  const std::string d = "bossDetailMc.panel.detailMc0.";
  EXPECT_EQ(text(d + "nameTxt"), "Yin Warden");
  EXPECT_EQ(text(d + "decTxt"), "Shadow.");
  EXPECT_EQ(text(d + "lvMc.lvLow.txt"), "60");
  EXPECT_EQ(text(d + "lvMc.lvHigh.txt"), "64");
  EXPECT_EQ(text(d + "goldMc.txt"), "3600");
  EXPECT_EQ(text(d + "xpMc.txt"), "3600") << "the experience is the gold formula's, not the record's xp";
  EXPECT_EQ(shown(d + "rewardItem", 4), (std::vector<int> { 0, 1, 2, 3 })) << "five rewards, four shown";
  EXPECT_DOUBLE_EQ(at(d + "bossHolder")->scaleX(), 0.7);
  press("bossDetailMc.panel.btnClose");
  press("enemy1");
  EXPECT_EQ(text(d + "nameTxt"), "Yang Warden");
  // Both bosses share this panel, so the empty list must also hide the four items the first boss
  // showed.
  EXPECT_EQ(shown(d + "rewardItem", 4), std::vector<int> {});
  press("bossDetailMc.panel.attackBtn");
  const Value args = lastArgs("YinYangEvent.startBattle");
  ASSERT_EQ(args.size(), 6u);
  EXPECT_EQ(args[1], "ene_9218");
  // The signed text joins the character number, the boss's first id, that enemy's stats and the
  // third argument. That argument is taken from the call itself, and the second enemy, ene_9213,
  // does not appear in the text.
  EXPECT_EQ(args[4], platform::crypto::sha256Hex("70401ene_9218id:ene_9218|hp:1|agility:60" + args[2].dump()));
  // The index of the chosen boss is stored before the server has answered.
  EXPECT_EQ(Character::christmas_boss_num, 1);
  // The hash in the reply covers the boss id, the reply's code and the character number, in that
  // order.
  const std::string good = platform::crypto::sha256Hex(std::string("ene_9218") + "c0de" + "70401");
  ASSERT_TRUE(
      answerPending("YinYangEvent.startBattle", Value { { "status", 1 }, { "code", "c0de" }, { "hash", good } }));
  EXPECT_TRUE(Character::is_yinyang_event);
  EXPECT_EQ(Character::mission_id, "mission_2");
  // Both ids enter the battle, though only the first was sent as the boss.
  EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "ene_9218", "ene_9213" }));
  EXPECT_TRUE(menu->destroyed());
}

TEST_F(YinYangTest, TheTracksByTheirTypeAndAClaimClosesItsTrack) {
  build();
  press("milestoneYinBtn");
  EXPECT_EQ(text("milestoneMC.panel.txt_title"), "Yin Milestone");
  // The last argument picks the track: 0 for Yin, 1 for Yang.
  EXPECT_EQ(lastArgs("YinYangEvent.getBonusRewards"), Value::array({ 70401, "session-1", 0 }));
  ASSERT_TRUE(answerPending("YinYangEvent.getBonusRewards", track(5)));
  EXPECT_EQ(text("milestoneMC.panel.txt_draws"), "You've Battles 5 times !");
  // Five battles reach the requirements 2 and 4 but not 6.
  EXPECT_EQ(shown("milestoneMC.panel.btn_claim_", 8), (std::vector<int> { 0, 1 }));
  EXPECT_EQ(text("milestoneMC.panel.IconMc_1.amountTxt"), "x3");
  press("milestoneMC.panel.btnClose");

  press("milestoneYangBtn");
  EXPECT_EQ(text("milestoneMC.panel.txt_title"), "Yang Milestone");
  EXPECT_EQ(lastArgs("YinYangEvent.getBonusRewards"), Value::array({ 70401, "session-1", 1 }));
  ASSERT_TRUE(answerPending("YinYangEvent.getBonusRewards", track(99, 1)));
  // 99 battles reach all four requirements, and slot 0 is left out because it is already claimed.
  EXPECT_EQ(shown("milestoneMC.panel.btn_claim_", 8), (std::vector<int> { 1, 2, 3 })) << "four Yang milestones";
  EXPECT_EQ(text("milestoneMC.panel.requiredBattleTxt4"), "") << "a slot without a milestone stays empty";
  press("milestoneMC.panel.btn_claim_2");
  EXPECT_EQ(lastArgs("YinYangEvent.claimBonusRewards"), Value::array({ 70401, "session-1", 1, 2 }));
  EXPECT_FALSE(overlayUp());
  // Counted before the claim is answered, so a reload of the track would raise the number.
  const size_t asked = callsOf("YinYangEvent.getBonusRewards");
  ASSERT_TRUE(answerPending("YinYangEvent.claimBonusRewards",
                            Value { { "status", 1 }, { "reward", Value::array({ "tokens_20" }) } }));
  EXPECT_FALSE(visible("milestoneMC")) << "the track is closed";
  EXPECT_EQ(callsOf("YinYangEvent.getBonusRewards"), asked) << "and not asked for again";
  EXPECT_EQ(text("tokenMC.tokenTxt"), std::to_string(Character::account_tokens.get()));
  // The 20 tokens come from the reply: slot 2 of the Yang record holds material_3.
  EXPECT_EQ(Character::account_tokens.get(), 520) << "the token reward on the label";
}

TEST_F(YinYangTest, ARefusedOpeningLeavesOnlyTheClose) {
  build(Value { { "status", 2 }, { "result", "The event is over." } });
  EXPECT_EQ(LAST_OF(toasts()), "The event is over.");
  press("enemy0");
  // Passes if the detail is hidden, or if it is visible without the first boss's name.
  EXPECT_FALSE(visible("bossDetailMc") && text("bossDetailMc.panel.detailMc0.nameTxt") == "Yin Warden");
  press("milestoneYinBtn");
  EXPECT_EQ(callsOf("YinYangEvent.getBonusRewards"), 0u);
  press("btn_close");
  EXPECT_TRUE(menu->destroyed());
  EXPECT_TRUE(shell->keptScreen("Panels.Village")->visible());
}

}  // namespace
}  // namespace dw::test
