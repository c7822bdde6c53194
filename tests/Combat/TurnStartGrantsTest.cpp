// The low-health grants at a unit's turn start: the senjutsu "skill_3006" at its level row's health condition, and
// the gear rows "accuracy_up_below_hp" strictly below their share of the maximum health.
#include <gtest/gtest.h>

#include "Storage/GearBuffs.h"
#include "Storage/SkillLevelTables.h"
#include "UnitFixture.h"

namespace dw::test {
namespace {

using platform::Value;

// Builds a record with just a senjutsu and a weapon to vary, so a test can offer one source of a
// grant and leave the other out.
Value characterWith(const std::string& senjutsu, const std::string& weapon) {
  return Value { { "char_id", 7 },
                 { "character_data", { { "character_id", 7 }, { "character_level", 60 } } },
                 { "character_sets",
                   { { "weapon", weapon }, { "back_item", "back_item_00" }, { "accessory", "accessory_00" } } },
                 { "character_inventory", { { "char_talent_skills", "" }, { "char_senjutsu_skills", senjutsu } } } };
}

// Runs the two low-health grants against a single table row each. A unit gets a maximum of 1000 HP
// and a chosen current HP, the grant is called directly, and the test reads the buffs it left. The
// tables are static, so they are cleared after each test.
class TurnStartGrants : public ::testing::Test {
 protected:
  void SetUp() override {
    SenjutsuSkillLevel::constructData(
        Value::parse(R"([{"id":"skill_3006:1","hp_condition":40,"amount":15,"increase_accuracy":12}])"));
    WeaponBuffs::constructData(
        Value::parse(R"([{"id":"wpn_9","effects":[{"effect":"accuracy_up_below_hp","chance":30,"amount":7.8}]}])"));
  }
  void TearDown() override {
    SenjutsuSkillLevel::reset();
    WeaponBuffs::reset();
  }
  std::shared_ptr<TestUnit> character(const std::string& senjutsu, const std::string& weapon, int32_t hp) {
    auto unit = scope->add(Kind::Character, "player", 0, "char_7");
    unit->record(characterWith(senjutsu, weapon));
    unit->fill(1000, 500);
    // Set after fill, which brings health up to its maximum and would overwrite an earlier value.
    unit->health_manager->current_hp = hp;
    return unit;
  }
  BattleScope scope;
};

// The health share is rounded to a whole percent before the comparison: 404 of 1000 is 40.4, which
// becomes 40 and meets the condition of 40, while 405 is 40.5 and becomes 41.
TEST_F(TurnStartGrants, TheToadSenjutsuGrantsBothBuffsAtOrBelowItsHealthCondition) {
  struct Case {
    int32_t hp;
    const char* senjutsu;
    bool granted;
  } cases[] = {
    { 400, "skill_3006:1", true }, { 404, "skill_3006:1", true }, { 405, "skill_3006:1", false }, { 100, "", false }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hp) + " " + c.senjutsu);
    auto unit = character(c.senjutsu, "", c.hp);
    unit->effects_manager->getCriticalAndAccuracyWhenHPBelow();
    EXPECT_EQ(unit->effects_manager->hadEffect("toad_concentration"), c.granted);
    EXPECT_EQ(unit->effects_manager->hadEffect("toad_attention"), c.granted);
    if (c.granted) {
      EXPECT_EQ(platform::getNumber(*unit->effects_manager->getEffect("toad_attention"), "amount"), 12);
    }
  }
}

// No rounding here: 30 percent of 1000 is 300, so 299 is below it and 300 isn't. Rounded to a
// percent, 299 would count as 30 and be refused.
TEST_F(TurnStartGrants, TheGearAccuracyComesStrictlyBelowItsShareOfMaxHealth) {
  for (int32_t hp : { 299, 300 }) {
    auto unit = character("", "wpn_9", hp);
    unit->effects_manager->getAccuracyBelowHP();
    // Asserts rather than expects, because the next step dereferences the effect and must not run
    // without it.
    ASSERT_EQ(unit->effects_manager->hadEffect("increase_accuracy"), hp == 299) << hp;
    if (hp == 299) {
      // The row's 7.8 is cut to its whole part, not rounded to 8.
      EXPECT_EQ(platform::getNumber(*unit->effects_manager->getEffect("increase_accuracy"), "amount"), 7);
    }
  }
  auto enemy = scope->add(Kind::Enemy, "enemy", 0, "ene_1");
  enemy->fill(1000, 500);
  enemy->health_manager->current_hp = 10;
  enemy->effects_manager->getAccuracyBelowHP();
  EXPECT_FALSE(enemy->effects_manager->hadEffect("increase_accuracy")) << "gear is a character's";
}

}  // namespace
}  // namespace dw::test
