// Battle figures of a character combatant.
#include <gtest/gtest.h>

#include "Managers/FakeCombatant.h"
#include "Managers/StatManager.h"
#include "Storage/Character.h"

namespace dw {
namespace {

using platform::Value;
using test::FakeCombatant;
using test::FakeEffects;
using test::FakeHealth;

// Sets up a combatant with known level, attributes and effects, then compares the figures
// StatManager works out with hand-computed numbers. The fixture owns the effects, the health and
// the unit, and SetUp links them by bare pointers, so a test can change a field between two calls
// and the next call sees it. Clearing unit.fx stands for a character without an effects engine.
// Character holds static state, so it is reset before and after each test.
class BattleStats : public ::testing::Test {
 protected:
  void SetUp() override {
    Character::reset();
    unit.fx = &fx;
    unit.hp = &health;
  }
  void TearDown() override { Character::reset(); }
  FakeEffects fx;
  FakeHealth health;
  FakeCombatant unit;
};

// The plain figure is 1410 for both HP and CP. The bonus needs the clan war flag and a clan record
// together: 2256 is 1410 plus 60 percent, 1833 is 1410 plus 30 percent.
TEST_F(BattleStats, ClanWarShareOfMaximumHpAndCp) {
  unit.level = 30;
  unit.earth = 5;
  unit.water = 5;
  unit.loaded = false;  // the share needs no loaded action bar
  unit.clan = Value::parse(R"({"hot_spring":2,"temple":1})");
  struct Case {
    bool clanWar;
    bool clanRecord;
    int32_t hp;
    int32_t cp;
  };
  const Case cases[] = { { true, true, 2256, 1833 }, { false, true, 1410, 1410 }, { true, false, 1410, 1410 } };
  for (const Case& c : cases) {
    Character::is_clan_war = c.clanWar;
    // A copy, so that dropping the clan record in one case leaves it in place for the next.
    FakeCombatant u = unit;
    if (!c.clanRecord) u.clan = nullptr;
    EXPECT_EQ(StatManager::getHp(u), c.hp);
    EXPECT_EQ(StatManager::recalculateHp(u), c.hp);
    EXPECT_EQ(StatManager::getCp(u), c.cp);
    EXPECT_EQ(StatManager::recalculateCp(u), c.cp);
  }
}

// The bonuses build on each other, so their order shows in the totals. CP goes from 1410 to 1551
// with the talent's 10 percent, and 1551 / 20 gives 77 in whole numbers.
TEST_F(BattleStats, TalentAndSenjutsuBonusesOnlyOnceTheActionBarHasLoaded) {
  unit.level = 30;
  unit.earth = 5;
  unit.water = 5;
  // The -1 makes the total come out wrong if the talent is asked with anything but the base HP.
  fx.talentHp = [](int32_t hp) { return hp == 1410 ? 90 : -1; };
  fx.senjutsuHp = [](int32_t hp) { return hp / 10; };  // of the HP after the talent
  fx.talentCpPercent = 10;
  fx.senjutsuCp = [](int32_t cp) { return cp / 20; };
  EXPECT_EQ(StatManager::getHp(unit), 1650);  // 1410 + 90 + 150
  EXPECT_EQ(StatManager::getCp(unit), 1628);  // 1410 + 141 + 77
  unit.loaded = false;
  EXPECT_EQ(StatManager::getHp(unit), 1410);
  EXPECT_EQ(StatManager::getCp(unit), 1410);
  unit.loaded = true;
  unit.fx = nullptr;  // no effects engine: no bonuses
  EXPECT_EQ(StatManager::getHp(unit), 1410);
}

// The talent hook asks for the maximum HP while that figure is still being worked out. The inner
// call has to return the plain 1410 without asking the hook again, or the two would call each
// other without end. The outer call then adds 1410 / 10 = 141.
TEST_F(BattleStats, NestedMaximumHpGivesTheBase) {
  unit.level = 30;
  unit.earth = 5;
  fx.talentHp = [this](int32_t) { return StatManager::getHp(unit) / 10; };
  EXPECT_EQ(StatManager::getHp(unit), 1551);
}

// The expected values lie on a line of 40 SP per level above 55: level 56 gives 40 and level 90
// gives 35 * 40 = 1400.
TEST_F(BattleStats, SpIsTheBaseOfTheLevel) {
  unit.level = 90;
  EXPECT_EQ(StatManager::getSp(unit), 1400);
  // Under level 55 the base is below 0: a battle has no SP then, not a pool that drains each turn.
  for (const auto& [level, sp] : { std::pair { 55, 0 }, { 56, 40 }, { 42, 0 }, { 1, 0 } }) {
    unit.level = level;
    EXPECT_EQ(StatManager::getSp(unit), sp) << "level " << level;
  }
}

// Percent changes to agility apply one after the other: 100 * 1.2 = 120, then 120 * 0.7 = 84,
// where adding the percentages first would give 90.
TEST_F(BattleStats, ChanceFiguresTakeTheirBuffsThenDebuffs) {
  unit.level = 50;
  unit.wind = 41;  // agility 100, dodge 21.4
  unit.water = 31;  // purify 12.4
  unit.lightning = 3;  // critical 6.2
  unit.earth = 99;  // counts in none of them
  fx.buffs["agility"] = Value::parse(R"([{"effect":"increase_agility","calc_type":"percent","amount":20}])");
  fx.debuffs["agility"] = Value::parse(R"([{"effect":"slow","calc_type":"percent","amount":30}])");
  // For purify the amount is added as points even though the row says percent: 12 + 10 = 22.
  fx.buffs["purify"] = Value::parse(R"([{"effect":"increase_purify","amount":10,"calc_type":"percent"}])");
  fx.buffs["critical"] = Value::parse(R"([{"effect":"energize","amount":5}])");
  fx.debuffs["critical"] = Value::parse(R"([{"effect":"distract","amount":2}])");
  fx.debuffs["dodge"] = Value::parse(R"([{"effect":"numb","amount":1.5}])");
  // Accuracy comes from the row's increase_accuracy of 7; its amount of 1 plays no part.
  fx.buffs["accuracy"] = Value::parse(R"([{"effect":"aqua_regia","amount":1,"increase_accuracy":7}])");
  EXPECT_EQ(StatManager::getAgility(unit), 84);
  EXPECT_EQ(StatManager::getPurify(unit), 22);
  EXPECT_EQ(StatManager::getCritical(unit), 9);
  EXPECT_EQ(StatManager::getDodge(unit), 20);
  EXPECT_EQ(StatManager::getAccuracy(unit), 7);

  fx.purifyFromCp = 100;
  EXPECT_EQ(StatManager::getPurify(unit), 122);
  // The early rounding shows in the result: 102.5 left as it is would end at 86.1, so 86 instead
  // of 87.
  fx.gearAgility = 2.5;  // added before rounding: 102.5 rounds to 103, then +20 % and -30 %
  EXPECT_EQ(StatManager::getAgility(unit), 87);

  unit.fx = nullptr;  // without an effects engine the request figure stands
  EXPECT_EQ(StatManager::getAgility(unit), 100);
  EXPECT_EQ(StatManager::getPurify(unit), 12);
}

// Rounding to whole numbers would give 15 and 20 here.
TEST_F(BattleStats, ChanceFigureKeepsTheOneDecimalValueBeforeCutting) {
  unit.level = 1;
  unit.wind = 24;  // dodge 5 + 9.6 = 14.6: shown "14.6", given as 14
  EXPECT_EQ(StatManager::getDodge(unit), 14);
  unit.lightning = 37;  // critical 5 + 14.8 = 19.8 (19.800000000000001): 19
  EXPECT_EQ(StatManager::getCritical(unit), 19);
}

// Fractions are dropped row by row: 10.5 and 5.7 count as 10 and 5, so block is 15 and not 16. The
// guard row adds its chance of 50 while HP is strictly below 30 percent, so 299 of 1000 gives 65
// and exactly 300 gives 15. Both HP conversion effects share one figure, 5 + 7.5 cut to 12.
TEST_F(BattleStats, BlockAndConversionChancesFromTheGearRows) {
  fx.gearRows = Value::parse(R"([
      [{"effect":"block_damage","amount":10.5},{"effect":"guard_below_hp","amount":30,"chance":50}],
      [{"effect":"block_damage","amount":5.7},{"effect":"ignore_block_damage","amount":12.9},
       {"effect":"convert_fulldmg_to_hp","chance":5}],
      [{"effect":"convert_damage_taken_hp","chance":7.5},{"effect":"convert_damage_taken_cp","chance":3}]])");
  health.max = 1000;
  struct Case {
    int32_t current;
    int32_t block;
  };
  for (const Case c : { Case { 299, 65 }, Case { 300, 15 } }) {
    health.current = c.current;
    EXPECT_EQ(StatManager::getBlockChance(unit), c.block) << c.current;
  }
  EXPECT_EQ(StatManager::getIgnoreBlockChance(unit), 12);
  EXPECT_EQ(StatManager::getConvertChance(unit), 12);
  EXPECT_EQ(StatManager::getConvertChanceCP(unit), 3);
}

TEST_F(BattleStats, WeaponRowsCountUnlessADebuffDisablesThem) {
  EXPECT_TRUE(StatManager::canCheckWpnEffects(unit));
  fx.active = { "disable_weapon_effect" };
  EXPECT_FALSE(StatManager::canCheckWpnEffects(unit));
  // The assignment replaces the earlier effect, so this shows that either one is enough by itself.
  fx.active = { "disable_items_effect" };
  EXPECT_FALSE(StatManager::canCheckWpnEffects(unit));
  unit.fx = nullptr;
  EXPECT_TRUE(StatManager::canCheckWpnEffects(unit));
}

}  // namespace
}  // namespace dw
