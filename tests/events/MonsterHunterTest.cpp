// The monster hunter event on its generated movie against a scripted gateway: its figures as a table, what the state
// draws, the skill check, the start request's hash and arguments, a refused start, and the battle on its fixed
// background with the boss alone.
#include <gtest/gtest.h>

#include "Combat/BattleManager.h"
#include "EventScreenFixture.h"
#include "Storage/EnemyInfo.h"
#include "Storage/GameData.h"
#include "events/BossEvent.h"
#include "events/MonsterHunter.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// A figure is the level times 62.5: 33 gives 2062.5 with its fraction, and 40 gives 2500 without a
// decimal point. The bar is not cut off at 1, so 100 energy draws past full length.
TEST(MonsterHunterRules, GoldAndExperienceKeepTheirFractionAndTheBarIsFullAt97) {
  const std::pair<int, std::string> figures[] = { { 33, "2062.5" }, { 40, "2500" }, { 1, "62.5" }, { 80, "5000" } };
  for (const auto& [level, text] : figures)
    EXPECT_EQ(bossevent::figureText(MonsterHunter::figureOf(level)), text) << level;
  EXPECT_DOUBLE_EQ(MonsterHunter::barScale(97), 1);
  EXPECT_DOUBLE_EQ(MonsterHunter::barScale(0), 0);
  EXPECT_GT(MonsterHunter::barScale(100), 1) << "full energy draws the bar a little longer than its art";
}

class MonsterHunterTest : public EventScreenFixture {
 protected:
  // The event's rewards, the boss and the character's figures are put in place before a test opens
  // the screen, which draws from them. The Village and HUD panels are loaded so that the screen
  // has a HUD to hide.
  void SetUp() override {
    EventScreenFixture::SetUp();
    GameData::constructData(Value::array(
        { { { "id", "monster_hunter" }, { "data", { { "rewards", Value::array({ "gold_5000", "tokens_20" }) } } } } }));
    EnemyInfo::constructData(Value::parse(
        R"([{"id":"ene_9201","name":"Phantom Kyunoki","level":95,"hp":1,"cp":1,"agility":60,"accuracy":100}])"));
    shell->loadPanel("Panels.Village");
    shell->loadPanel("Panels.HUD");
    Character::character_lvl = "33";
    Character::character_gold = "1234";
    Character::character_recruit_ids = { "npc_1", "npc_2" };
    Character::character_skill_set = "skill_1";
  }
  void TearDown() override {
    if (screen) screen->destroy();
    // The enemy table is static, so it is emptied here to keep the boss out of other tests.
    EnemyInfo::reset();
    EventScreenFixture::TearDown();
  }
  // Opens the screen and answers its first request; by default the energy is 97, the value at
  // which the bar is exactly full.
  void build(const Value& reply = { { "status", 1 }, { "energy", 97 }, { "boss_id", "ene_9201" } }) {
    screen = open<MonsterHunter>("MonsterHunter");
    ASSERT_TRUE(answerPending("MonsterHunterEvent2023.getEventData", reply));
  }
  std::string inner(const std::string& path) const { return text("panelMC." + path); }

  std::shared_ptr<MonsterHunter> screen;
};

TEST_F(MonsterHunterTest, TheStateDrawsTheFiguresTheEnergyBarAndTheRewards) {
  build();
  EXPECT_TRUE(screen->missingParts().empty());
  EXPECT_EQ(inner("lvMc.lvLow.txt"), "33");
  // The upper level is the character's own plus five: 33 gives 38.
  EXPECT_EQ(inner("lvMc.lvHigh.txt"), "38");
  EXPECT_EQ(inner("detailGoldTxt"), "2062.5");
  EXPECT_EQ(inner("detailXpTxt"), "2062.5");
  EXPECT_EQ(inner("goldTxt"), "1234");
  EXPECT_EQ(inner("tokenTxt"), "500");
  EXPECT_EQ(inner("teamMemberTxt"), "2/2");
  EXPECT_EQ(inner("energyTxt"), "97/100");
  EXPECT_DOUBLE_EQ(at("panelMC.EnergyProcessBar")->scaleX(), 1);
  // Two rewards fill items 0 and 1, so item 2 must be hidden.
  EXPECT_TRUE(visible("panelMC.rewardItem1"));
  EXPECT_FALSE(visible("panelMC.rewardItem2"));
  EXPECT_FALSE(shell->keptScreen("Panels.HUD")->visible());
}

// The skill check runs on the client before the request is made, so an empty skill set costs a
// message and no call.
TEST_F(MonsterHunterTest, ACharacterWithoutSkillsIsToldSoAndNothingIsSent) {
  Character::character_skill_set = "";
  build();
  press("panelMC.goBattleBtn");
  EXPECT_EQ(toasts(), std::vector<std::string> { std::string(MonsterHunter::NO_SKILL) });
  EXPECT_EQ(callsOf("MonsterHunterEvent2023.startBattle"), 0u);
}

TEST_F(MonsterHunterTest, TheStartIsHashedOverCharIdAndBossAndAWonStartFightsTheBossAlone) {
  build();
  press("panelMC.goBattleBtn");
  // The hashed text is the character id followed by the boss id with nothing between them; another
  // order gives another digest.
  const std::string hash = bossevent::digest("70401ene_9201");
  EXPECT_EQ(lastArgs("MonsterHunterEvent2023.startBattle"), Value::array({ 70401, "ene_9201", hash, "session-1" }));
  // A refusal above 1 shows its text and starts nothing.
  ASSERT_TRUE(answerPending("MonsterHunterEvent2023.startBattle", { { "status", 2 }, { "result", "No energy." } }));
  EXPECT_EQ(toasts(), std::vector<std::string> { "No energy." });
  EXPECT_FALSE(Character::is_monster_hunter_event);
  // The refusal left the screen open and usable, so the same button sends a second request.
  press("panelMC.goBattleBtn");
  // The reply's hash covers boss id, battle code and character id in that order: ene_9201, mh-1
  // and 70401 joined without separators.
  ASSERT_TRUE(
      answerPending("MonsterHunterEvent2023.startBattle",
                    { { "status", 1 }, { "code", "mh-1" }, { "hash", bossevent::digest("ene_9201mh-170401") } }));
  EXPECT_TRUE(Character::is_monster_hunter_event);
  EXPECT_EQ(Character::battle_code, "mh-1");
  EXPECT_EQ(Character::mission_id, "mission_1024");
  EXPECT_EQ(FIRST_OF(BattleManager::getPlayerTeam()), "char_70401");
  EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "ene_9201" })) << "the boss alone";
  EXPECT_TRUE(screen->destroyed());
  EXPECT_NE(shell->combat, nullptr);
}

}  // namespace
}  // namespace dw::test
