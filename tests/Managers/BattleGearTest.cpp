// Battle figures over the game's own catalogues: gear that debuffs disable, set rows, passives.
#include <gtest/gtest.h>

#include "Managers/FakeCombatant.h"
#include "Managers/StatManager.h"
#include "Storage/Character.h"
#include "Storage/GearBuffs.h"
#include "Storage/SetBuffs.h"
#include "Storage/SkillLevelTables.h"

namespace dw {
namespace {

using platform::Value;
using test::FakeCombatant;
using test::FakeEffects;

// Fills the static catalogues with a few small rows and puts one item in each gear slot of a fake
// unit. The expected figures can then be worked out by hand from the rows in SetUp. Tests change
// the unit's level, points and active debuffs, then ask StatManager again.
class BattleGear : public ::testing::Test {
 protected:
  void SetUp() override {
    resetCatalogues();
    WeaponBuffs::constructData(Value::parse(R"([{"id":"wpn_1","effects":[
        {"effect":"max_hp_increase","amount":100,"calc_type":"number"},
        {"effect":"agility_increase","amount":10,"calc_type":"number"}]}])"));
    BackItemBuffs::constructData(Value::parse(R"([{"id":"back_1","effects":[
        {"effect":"max_hp_increase","amount":50,"calc_type":"number"},
        {"effect":"max_cp_increase","amount":10,"calc_type":"percent"}]}])"));
    AccessoryBuffs::constructData(Value::parse(R"([{"id":"acc_1","effects":[
        {"effect":"max_hp_increase","amount":25,"calc_type":"number"}]}])"));
    // Weapon, back item and clothing are the set's three pieces, and "set_1_%s" takes in clothing
    // ids with different endings. Tiers add up: three pieces give both +5 and +7 agility, two give
    // the +5 alone.
    SetBuffs::constructData(Value::parse(R"({"sets":[{"setId":"s1",
        "members":{"weapon":["wpn_1"],"back_item":["back_1"],"cloth":["set_1_%s"]},
        "tiers":{"2":[{"effect":"agility_increase","amount":5,"calc_type":"number"},
                      {"effect":"max_hp_increase","amount":1000,"calc_type":"number"}],
                 "3":[{"effect":"agility_increase","amount":7,"calc_type":"number"}]}}]})"));
    TalentSkillLevel::constructData(Value::parse(R"([
        {"id":"skill_1003:1","increase_agility":10},
        {"id":"skill_1200:1","increase_critical_chance":3,"passive_stats":[
            {"field":"agility","calc":"flat","amount":10},{"field":"critical","calc":"flat","amount":2},
            {"field":"max_hp","calc":"flat","amount":100}]}])"));
    SenjutsuSkillLevel::constructData(Value::parse(R"([{"id":"skill_3001:1","passive_stats":[
        {"field":"max_cp","calc":"percent","amount":10}]}])"));
    // The unit holds a plain pointer to the effects, which are declared before it and so outlive
    // it.
    unit.fx = &fx;
    unit.weapon = "wpn_1";
    unit.backItem = "back_1";
    unit.accessory = "acc_1";
    unit.clothing = "set_1_0";
  }
  void TearDown() override { resetCatalogues(); }
  // Run before and after each test, because the catalogues and the signed-in character are static
  // and would otherwise carry over.
  static void resetCatalogues() {
    WeaponBuffs::reset();
    BackItemBuffs::reset();
    AccessoryBuffs::reset();
    SetBuffs::reset();
    TalentSkillLevel::reset();
    SenjutsuSkillLevel::reset();
    Character::reset();
  }
  FakeEffects fx;
  FakeCombatant unit;
};

TEST_F(BattleGear, MaximumHpLeavesOutDisabledGearAndSetRows) {
  unit.level = 22;
  unit.earth = 2;  // base 1000
  struct Case {
    const char* debuff;
    int32_t hp;
  };
  // The set's 1000 HP never counts in the battle figure.
  for (const Case& c :
       { Case { "", 1175 }, Case { "disable_weapon_effect", 1075 }, Case { "disable_items_effect", 1000 } }) {
    // All gear gives 1000 + 100 + 50 + 25 = 1175. Without the weapon's 100 it is 1075, and with
    // all items disabled the base of 1000 is left.
    fx.active = { c.debuff };
    EXPECT_EQ(StatManager::recalculateHp(unit), c.hp) << c.debuff;
  }
  unit.loaded = false;  // no gear stage before the action bar has loaded
  fx.active.clear();
  EXPECT_EQ(StatManager::getHp(unit), 1000);
}

TEST_F(BattleGear, MaximumCpCountsPassivesAndGearBeforeTheBarHasLoaded) {
  unit.level = 22;
  unit.water = 2;  // base 1000
  unit.senjutsu = "skill_3001:1";
  // Maximum CP counts the back item even in this state, whereas the HP test above shows gear left
  // out until the bar has loaded.
  unit.loaded = false;
  EXPECT_EQ(StatManager::getCp(unit), 1210);  // 1100 after the passive, +10 % from the back item
  fx.active = { "disable_items_effect" };
  EXPECT_EQ(StatManager::getCp(unit), 1100);
}

TEST_F(BattleGear, AgilityOfATeammateWhoseWeaponIsDisabled) {
  unit.level = 50;
  unit.wind = 41;  // base 100
  unit.talents = "skill_1003:1";
  // 100 + 10 % = 110; weapon +10; set of weapon, back item and clothing: +5, +7.
  EXPECT_EQ(StatManager::getAgility(unit), 132);
  fx.active = { "disable_weapon_effect" };
  // Disabling the weapon costs its own +10 and also takes it out of the set count, which loses the
  // +7 of the third tier: 110 + 5 = 115.
  EXPECT_EQ(StatManager::getAgility(unit), 115);  // no weapon row; two pieces left: +5
  fx.active = { "disable_items_effect" };
  // The talent's share is not gear, so 100 + 10 % remains.
  EXPECT_EQ(StatManager::getAgility(unit), 110);
}

TEST_F(BattleGear, DisabledPassivesCountOnlyInPurifyAndAgility) {
  unit.level = 50;
  unit.wind = 41;
  unit.talents = "skill_1200:1";
  // With no gear worn, a difference between the two readings can come from the passives alone.
  unit.weapon = unit.backItem = unit.accessory = unit.clothing = "";
  struct Figures {
    int32_t agility;
    int32_t critical;
    int32_t hp;
  };
  // Reads all three figures afresh at each call, so the same unit can be compared before and after
  // the switch.
  auto figures = [&] {
    return Figures { StatManager::getAgility(unit), StatManager::getCritical(unit), StatManager::getHp(unit) };
  };
  const Figures on = figures();
  EXPECT_EQ(on.agility, 110);
  EXPECT_EQ(on.critical, 10);
  EXPECT_EQ(on.hp, 2160);
  fx.passivesDisabled = true;
  const Figures off = figures();
  // The flat +10 of the passive is gone from agility, while critical and maximum HP below keep the
  // values they had.
  EXPECT_EQ(off.agility, 100);
  EXPECT_EQ(off.critical, 10);
  EXPECT_EQ(off.hp, 2160);  // the passive stage of maximum HP stays
}

TEST_F(BattleGear, WithoutAnEffectsEngineAllGearCounts) {
  // With no effects to ask, no gear can be disabled, so the sum is the full 1000 + 175.
  unit.fx = nullptr;
  unit.level = 22;
  unit.earth = 2;
  EXPECT_EQ(StatManager::getHp(unit), 1175);
  EXPECT_TRUE(StatManager::canCheckWpnEffects(unit));
}

TEST_F(BattleGear, SignedInGearSummaryReadsTheRecordsGear) {
  WeaponBuffs::constructData(Value::parse(R"([{"id":"wpn_9","effects":[
      {"effect":"damage_increase","amount":10,"calc_type":"percent"},{"effect":"block_damage","amount":4}]}])"));
  // This summary reads Character's statics and not the fake unit. The accessory is left unset, so
  // acc_1 adds nothing.
  Character::character_weapon = "wpn_9";
  Character::character_back_item = "back_1";
  Character::character_set = "set_1_1";
  const GearStats s = StatManager::getGearStats();
  EXPECT_DOUBLE_EQ(s.damageBonus, 10);
  // The block row has no calc_type and still counts with its plain amount.
  EXPECT_EQ(s.block, 4);
  // Two weapon rows, two back item rows, and the tier-2 rows of the back item and clothing set.
  EXPECT_EQ(StatManager::equippedRows().size(), 6u);
}

}  // namespace
}  // namespace dw
