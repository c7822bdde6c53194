// The senjutsu cooldown cut of a real character: the passive on its action bar gives its level's cut once per skill,
// and a character without it gets none.
#include <gtest/gtest.h>

#include "Combat/ActionsManager.h"
#include "Combat/CharacterManager.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "Storage/SkillLevelTables.h"

#include "support/UnitsBattleFixture.h"

namespace dw::test {

using platform::Value;

class SenjutsuCooldownCutTest : public UnitsBattleTest {};

TEST_F(SenjutsuCooldownCutTest, ThePassiveOnTheBarCutsEachSkillOnce) {
  SenjutsuSkillLevel::constructData(Value::parse(R"([{"id":"skill_3101:2","cooldown_decrease":2}])"));
  records = { { OWN_ID, record(OWN_ID, 20) }, { 80002, record(80002, 20) } };
  openBattle("FRIENDLY", { "char_70001" }, { "char_80002" });
  BattleManager::startBattle();
  runtime.advance(150);
  struct Case {
    const char* team;
    const char* passive;  // on the action bar, or none
    int32_t firstCut;
  } cases[] = {
    { "enemy", nullptr, 0 },
    { "enemy", "skill_3102", 0 },  // another passive gives no cut
    { "player", "skill_3101", 2 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.team) + " " + (c.passive ? c.passive : "none"));
    auto unit = character(c.team, 0);
    ASSERT_TRUE(unit && unit->actions_manager && unit->health_manager);
    if (c.passive) unit->actions_manager->addSenjutsuPassiveSkillMcToArray({ c.passive, "2" });
    unit->character_manager = std::make_shared<CharacterManager>(
        Value { { "character_inventory", Value { { "char_senjutsu_skills", "skill_3101:2,skill_3102:2" } } } });
    unit->character_manager->setModel(unit);
    EffectsManager& engine = *unit->effects_manager;
    EXPECT_EQ(engine.getCooldownReduceBySenjutsu("skill_5"), c.firstCut);
    EXPECT_EQ(engine.getCooldownReduceBySenjutsu("skill_5"), 0) << "the second cast of a skill gets no cut";
    EXPECT_EQ(engine.getCooldownReduceBySenjutsu("skill_6"), c.firstCut);
  }
  SenjutsuSkillLevel::reset();
}

}  // namespace dw::test
