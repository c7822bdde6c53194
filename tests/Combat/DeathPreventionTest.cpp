// What the effect engine answers when a character falls: the unyielding row, the revive row and the death trigger
// of its talents and senjutsu; and how the health manager acts on those answers.
#include <gtest/gtest.h>

#include "Storage/SkillLevelTables.h"
#include "UnitFixture.h"

namespace dw::test {
namespace {

using platform::Value;

// The smallest record these tests need. Talents and senjutsu are comma-separated lists of id:level
// entries, which must equal the row ids loaded by the fixture.
Value characterRecord(const std::string& talents, const std::string& senjutsu = "") {
  return Value { { "char_id", 7 },
                 { "character_data", { { "character_id", 7 }, { "character_level", 60 } } },
                 { "character_sets", { { "weapon", "" } } },
                 { "character_inventory",
                   { { "char_talent_skills", talents }, { "char_senjutsu_skills", senjutsu } } } };
}

// Loads the level rows before each test and empties both tables afterwards. The tables are shared
// by the whole process, so rows left behind could change what other tests see.
class DeathPrevention : public ::testing::Test {
 protected:
  void SetUp() override {
    // The three on_death rows differ in what they leave out. The first has no damage or skill id
    // of its own, the second has nothing but damage, and the third has both, along with a talent
    // damage that must not replace its own.
    TalentSkillLevel::constructData(Value::parse(R"([
      {"id":"skill_1050:1","effects":[{"effect":"unyielding"}]},
      {"id":"skill_1023:1","effects":[{"effect":"revive"}]},
      {"id":"skill_1300:1","talent_skill_damage":12,"on_death":{"recover_hp":10}},
      {"id":"skill_1301:1","on_death":{"damage":3}},
      {"id":"skill_1302:1","on_death":{"recover_cp":5,"skill_id":"skill_9000","damage":2},"talent_skill_damage":12}])"));
    // This trigger names neither damage nor a skill and its row has no talent damage, so its
    // damage stays 0 while the skill id comes from the row.
    SenjutsuSkillLevel::constructData(Value::parse(R"([
      {"id":"skill_3400:1","on_death":{"recover_hp":50,"calc":"percent"}}])"));
  }
  void TearDown() override {
    TalentSkillLevel::reset();
    SenjutsuSkillLevel::reset();
  }
};

// Asks the three questions directly, without any unit dying. Only the character gets an answer: an
// NPC and a pet with the same talents get none.
TEST_F(DeathPrevention, TheThreeQueries) {
  struct Case {
    const char* what;
    Kind kind;
    const char* talents;
    const char* senjutsu;
    bool unyielding, revive;
    const char* triggerSkill;  // "" when there is no death trigger
    double triggerDamage;
  } cases[] = {
    { "neither talent and no death row", Kind::Character, "skill_1240:1", "", false, false, "", 0 },
    { "both talents", Kind::Character, "skill_1050:1,skill_1023:1", "", true, true, "", 0 },
    { "an NPC with the same list", Kind::Npc, "skill_1050:1,skill_1023:1,skill_1300:1", "", false, false, "", 0 },
    { "a pet with the same list", Kind::Pet, "skill_1050:1,skill_1023:1,skill_1300:1", "", false, false, "", 0 },
    { "no damage on the trigger: the row's talent damage, and the talent's id", Kind::Character, "skill_1300:1", "",
      false, false, "skill_1300", 12 },
    { "the trigger's own damage and skill id stay", Kind::Character, "skill_1302:1", "", false, false, "skill_9000",
      2 },
    { "a talent's trigger wins over a senjutsu's", Kind::Character, "skill_1300:1", "skill_3400:1", false, false,
      "skill_1300", 12 },
    { "a senjutsu's trigger alone", Kind::Character, "", "skill_3400:1", false, false, "skill_3400", 0 },
  };
  // Each case has its own battle and unit, so no flag or effect carries over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BattleScope b;
    auto unit = b->add(c.kind, "player", 1, "unit");
    unit->record(characterRecord(c.talents, c.senjutsu));
    unit->fill(1000, 100);
    EffectsManager& engine = *unit->effects_manager;
    // An answer is judged by its "effects" key, which a unit without the talent does not get.
    EXPECT_EQ(platform::has(engine.getActivateUnyielding(), "effects"), c.unyielding);
    EXPECT_EQ(platform::has(engine.getActivateEOMRevive(), "effects"), c.revive);
    const Value trigger = engine.getActivateDeathTrigger();
    // The id is filled in without its level: skill_1300:1 answers as "skill_1300". With no trigger
    // at all, the missing field reads as an empty text.
    EXPECT_EQ(platform::getString(trigger, "skill_id"), c.triggerSkill);
    // For skill_1300 the 12 comes from talent_skill_damage, because the trigger names no damage.
    // For skill_1302 the trigger's own 2 stays, although the row also says 12.
    EXPECT_EQ(platform::getNumber(trigger, "damage"), c.triggerDamage);
  }
}

// Each block opens its own battle. Together they show which conditions silence an answer in the
// engine and which are left to the health manager.
TEST_F(DeathPrevention, FlagsAndDisabledPassives) {
  {  // the revive talent still answers once its flag is set; the health manager then lets the unit die
    BattleScope b;
    auto unit = b->add(Kind::Character, "player", 1, "unit");
    unit->record(characterRecord("skill_1023:1"));
    unit->fill(1000, 100);
    // Marks the revive as already used. The engine does not look at this flag, so its answer stays
    // the same; checkReviveEOM does, and refuses.
    b->revived["player"] = true;
    EXPECT_TRUE(platform::has(unit->effects_manager->getActivateEOMRevive(), "effects"));
    // 2000 against 1000 HP, so the unit falls whatever small change is made to the figures.
    unit->health_manager->reduceHealth(2000);
    EXPECT_FALSE(unit->health_manager->checkReviveEOM());
    EXPECT_EQ(unit->health_manager->getCurrentHP(), 0);
  }
  {  // a death row with only damage lets the character die without a trigger
    // Damage alone is not enough for a trigger: the death is reported straight away and nothing is
    // left pending.
    BattleScope b;
    auto unit = b->add(Kind::Character, "player", 1, "unit");
    unit->record(characterRecord("skill_1301:1"));
    unit->fill(1000, 100);
    unit->health_manager->reduceHealth(2000);
    EXPECT_EQ(b->deaths, (std::vector<std::string> { "CHAR player1" }));
    EXPECT_FALSE(b->pending.has_value());
  }
  {  // dying under "disable_passives" keeps every answer empty while the unit lies dead
    BattleScope b;
    auto unit = b->add(Kind::Character, "player", 1, "unit");
    unit->record(characterRecord("skill_1050:1,skill_1023:1,skill_1300:1"));
    unit->fill(1000, 100);
    // Must be given before the fatal blow, as the case is about what was in force at the moment of
    // death.
    unit->give("disable_passives", 2, 0, true);
    unit->health_manager->reduceHealth(2000);
    // The empty list is the point of this block: the debuff itself is gone, so the empty answers
    // below cannot come from finding it there. The engine has to remember that passives were off
    // when the unit died.
    EXPECT_TRUE(unit->effects_manager->debuffs().empty()) << "its effects were cleared at death";
    EXPECT_TRUE(unit->effects_manager->getActivateUnyielding().empty());
    EXPECT_TRUE(unit->effects_manager->getActivateEOMRevive().empty());
    EXPECT_TRUE(unit->effects_manager->getActivateDeathTrigger().empty());
    // Exactly one entry: the unit holds the unyielding, revive and trigger talents, yet dies at
    // once and is reported once.
    EXPECT_EQ(b->deaths, (std::vector<std::string> { "CHAR player1" }));
  }
  {  // the generic-revive flag of the side and slot ends the death trigger
    BattleScope b;
    auto unit = b->add(Kind::Character, "player", 1, "unit");
    unit->record(characterRecord("skill_1300:1"));
    b->genericRevived["player"] = true;
    // The same talent yields a trigger in the query test above, so the empty answer here is due to
    // the flag alone. No blow is needed to see it.
    EXPECT_TRUE(unit->effects_manager->getActivateDeathTrigger().empty());
  }
}

}  // namespace
}  // namespace dw::test
