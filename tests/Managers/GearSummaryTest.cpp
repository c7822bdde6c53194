// The profile's gear summary, passive sums and short numbers.
#include <gtest/gtest.h>

#include "Managers/FakeStatTables.h"
#include "Managers/StatManager.h"
#include "Storage/Character.h"

namespace dw {
namespace {

using platform::Value;
using test::FakeStatTables;

// Feeds small JSON gear rows through the effect groups into StatManager and checks the summary
// that comes out. A test first fills talents, senjutsu, attributes and maximum figures, then calls
// summary, which stores the rows, builds the groups and runs the calculation. The inputs and
// tables live in the fixture, so what one call sets still counts in the next call of the same
// test. Later tests cover passive sums, resistances, short number text and the variant that reads
// the signed-in player.
class GearSummary : public ::testing::Test {
 protected:
  // The rows must be in the tables before the groups are built from them. A left-out argument
  // stores an empty list, which clears the back item or set rows of an earlier call.
  GearStats summary(const char* weapon, const char* back = "[]", const char* sets = "[]") {
    tables.weapon("w", weapon);
    tables.backItem("b", back);
    tables.sets(sets);
    gear = EffectGroups::build(tables, { "w", "b" });
    // The inputs hold a pointer to the fixture's member, not to a local, so it stays valid after
    // the call and the groups can be read again.
    in.gear = &gear;
    in.tables = &tables;
    return StatManager::getGearStats(in);
  }
  FakeStatTables tables;
  EffectGroups gear;
  GearSummaryInputs in;
};

// Critical damage starts at 150, while the other figures start at 0.
TEST_F(GearSummary, NothingWornGivesTheStartValues) {
  const GearStats s = summary("[]");
  for (double v : { s.damageBonus, s.damageReduce, s.damageReduceFlat, s.hpRegen, s.cpRegen, s.spRegen, s.block,
                    s.cpCostReduce, s.freeSkillChance, s.cpShield, s.critDamageFlat })
    EXPECT_EQ(v, 0);
  EXPECT_TRUE(s.procs.empty());
  EXPECT_EQ(s.combustion, 0);
  EXPECT_EQ(s.reactive, 0);
  EXPECT_EQ(s.critDamage, 150);
}

// Fire 5 gives 2 combustion. Earth 7 gives 2 reactive, and the row's 3.8 brings it to 5, not 6, as
// the fraction is dropped. Lightning 7 adds 6 to the 150 of critical damage.
TEST_F(GearSummary, ElementStartsAndCombustionRows) {
  in.fire = 5;
  in.earth = 7;
  in.lightning = 7;
  GearStats s = summary(R"([{"effect":"increase_reactive","amount":3.8}])");
  EXPECT_EQ(s.combustion, 2);
  EXPECT_EQ(s.reactive, 5);
  EXPECT_EQ(s.critDamage, 156);
  in.fire = 10;  // starts at 4
  s = summary(R"([{"effect":"combustion_increase","amount":10}])");
  EXPECT_EQ(s.combustion, 15);
}

// Two bonuses of 10 percent give 1.1 * 1.1 = 1.21, so 21, and a third gives 1.331, so 33.1.
// Shields multiply what gets through: 0.5 * 0.5 leaves a quarter, hence 75.
TEST_F(GearSummary, DamageBonusesAndShieldsMultiply) {
  tables.senjutsu("skill_3001:2", R"({"increase_damage":10})");
  tables.senjutsu("skill_3002:2", R"({"increase_damage":50})");
  const char* damage = R"([{"effect":"damage_increase","amount":10,"calc_type":"percent"}])";
  GearStats s = summary(damage, damage);
  EXPECT_DOUBLE_EQ(s.damageBonus, 21);
  in.senjutsu = "skill_3001:2,skill_3002:2";  // only skill_3001 reads its damage figure
  s = summary(damage, damage);
  EXPECT_DOUBLE_EQ(s.damageBonus, 33.1);

  const char* shield = R"([{"effect":"weapon_cp_shield","amount":50},{"effect":"cp_shield_weapon","amount":50}])";
  EXPECT_DOUBLE_EQ(summary(shield).cpShield, 75);
  EXPECT_DOUBLE_EQ(summary("[]", shield).cpShield, 0);  // only the weapon's count
}

// A row turns into a proc when it has a chance below 100 and its effect has a proc text. A chance
// of 100 or null counts as permanent, and a chance given as a string is read as a number. Procs
// come out in the order weapon, back item, set.
TEST_F(GearSummary, ChanceRowsBecomeProcs) {
  // Percent recovery is turned into points with these maximums: 10 percent of 2000 HP is 200. The
  // cp_recover row is of type number, so it stays at 7.
  in.hp = 2000;
  in.cp = 500;
  GearStats s = summary(R"([{"effect":"damage_reduce","amount":20,"calc_type":"percent","chance":30},
                            {"effect":"hp_recover","amount":10,"calc_type":"percent","chance":"50"},
                            {"effect":"cp_recover","amount":7,"calc_type":"number","chance":99},
                            {"effect":"increase_reactive","amount":4,"chance":10}])",
                        R"([{"effect":"damage_reduce","amount":20,"calc_type":"number","chance":30},
                            {"effect":"hp_recover","amount":10,"calc_type":"percent","chance":100},
                            {"effect":"block_damage","amount":12,"chance":null}])",
                        R"([{"effect":"damage_reduce","amount":5,"calc_type":"number","chance":40}])");
  // Has to stop the test on a mismatch, as the loop below indexes the expected list by the number
  // of procs.
  ASSERT_EQ(s.procs.size(), 4u);
  struct Proc {
    const char* effect;
    double amount;
    double chance;
  };
  const Proc expected[] = {
    { "damage_reduce", 20, 30 }, { "hp_recover", 200, 50 }, { "cp_recover", 7, 99 }, { "damage_reduce", 5, 40 }
  };  // a set row is no flat reduction
  for (size_t i = 0; i < s.procs.size(); ++i) {
    EXPECT_EQ(s.procs[i].effect, expected[i].effect);
    EXPECT_EQ(s.procs[i].amount, expected[i].amount);
    EXPECT_EQ(s.procs[i].chance, expected[i].chance);
  }
  EXPECT_EQ(s.damageReduceFlat, 20);  // the back item's flat reduction, whatever its chance
  EXPECT_EQ(s.hpRegen, 200);
  EXPECT_EQ(s.block, 12);
  EXPECT_EQ(s.reactive, 4);  // no proc text: counted as always on
  EXPECT_EQ(*StatManager::procLabel("damage_reduce"), "to take {a}% less damage");
  // A null label marks an effect without proc text, which is why the reactive row above went into
  // the total despite its chance of 10.
  EXPECT_EQ(StatManager::procLabel("increase_reactive"), nullptr);
}

// In hp_cp_recover a null amount_cp falls back to amount, so the second row gives 3 to both HP and
// CP. The 2.7 counts as 2. Rows whose amount is text or absent add nothing, which leaves CP at 40
// + 3.
TEST_F(GearSummary, RegenerationCostAndFreeCasts) {
  in.hp = 1000;
  in.cp = 800;
  in.sp = 300;
  const GearStats s = summary(R"([{"effect":"hp_cp_recover","amount":10,"amount_cp":5,"calc_type":"percent"},
                                  {"effect":"hp_cp_recover","amount":3,"amount_cp":null,"calc_type":"number"},
                                  {"effect":"sp_recover","amount":10,"calc_type":"percent"},
                                  {"effect":"recover_hp_every_turn","amount":2.7,"calc_type":"number"},
                                  {"effect":"reduce_cp_consumption","amount":15,"calc_type":"percent"},
                                  {"effect":"reduce_cp_consumption","amount":15,"calc_type":"number"},
                                  {"effect":"reduce_cp_consumption_prc","amount":0,"chance":12},
                                  {"effect":"cp_recover","amount":"lots"},
                                  {"effect":"cp_recover"}])");
  EXPECT_EQ(s.hpRegen, 100 + 3 + 2);
  EXPECT_EQ(s.cpRegen, 40 + 3);
  EXPECT_EQ(s.spRegen, 30);
  // Only the percent row counts; with the number row the result would be 30.
  EXPECT_EQ(s.cpCostReduce, 15);
  // The free cast figure is taken from the row's chance, since its amount is 0.
  EXPECT_EQ(s.freeSkillChance, 12);
}

// The last mortal row has no calc_type and is left out; its 99 would otherwise swamp the critical
// damage.
TEST_F(GearSummary, DamageReductionIsCappedAndCriticalDamageAddsUp) {
  tables.talent("skill_1200:1", R"({"reduce_damage_taken":40,"increase_critical_damage":4.5,
      "passive_stats":[{"field":"damage_reduction","calc":"percent","amount":50},
                       {"field":"damage_reduction","calc":"flat","amount":3.4,"element":2},
                       {"field":"critical_damage","calc":"percent","amount":5},
                       {"field":"critical_damage","calc":"flat","amount":20}]})");
  tables.talent("skill_1107:1", R"({"reduce_damage_taken":30})");
  in.talents = "skill_1200:1,skill_1107:1";
  in.lightning = 10;
  const GearStats s = summary(R"([{"effect":"damage_reduce","amount":2.6,"calc_type":"number"},
                                  {"effect":"mortal","amount":10.7,"calc_type":"percent"},
                                  {"effect":"attacker_critical_damage_bonus","amount":30.9,"calc_type":"number"},
                                  {"effect":"mortal","amount":99}])");
  EXPECT_EQ(s.damageReduce, 75);  // 40 + 50, capped
  // The gear and passive parts are added before rounding; cutting each first would give 2 + 3 = 5.
  // The passive counts although it is tied to an element.
  EXPECT_EQ(s.damageReduceFlat, 6);  // round(2.6 + 3.4)
  // The 8 comes from lightning 10.
  EXPECT_EQ(s.critDamage, 150 + 8 + 20);  // 10 + 5 + 4.5 = 19.5, rounded up
  // The row's 30.9 counts as 30, and the flat passive adds 20.
  EXPECT_EQ(s.critDamageFlat, 50);
}

// The last argument decides whether passives tied to an element or to certain skills are included.
// Without them the sums are 5 and 2; with them 5 + 7 = 12 and 9 + 2 = 11. An empty skills list
// means no restriction.
TEST_F(GearSummary, PassiveSumsAndResistances) {
  tables.talent("skill_1200:1", R"({"passive_stats":[{"field":"damage","calc":"percent","amount":5},
      {"field":"damage","calc":"percent","amount":7,"element":1},
      {"field":"damage","calc":"flat","amount":9,"skills":["skill_1"]},
      {"field":"damage","calc":"flat","amount":2,"skills":[]}]})");
  const PassiveSum open = StatManager::passiveTotals("damage", "skill_1200:1", "", tables, false);
  EXPECT_EQ(open.pct, 5);
  EXPECT_EQ(open.flat, 2);
  const PassiveSum all = StatManager::passiveTotals("damage", "skill_1200:1", "", tables, true);
  EXPECT_EQ(all.pct, 12);
  EXPECT_EQ(all.flat, 11);

  // Called for the groups it leaves in gear; the returned summary is not needed.
  summary(R"([{"effect":"stun_resistance","amount":10.8},{"effect":"stun_resistion","amount":0,"chance":25.5},
              {"effect":"slow_resistance","amount":40}])",
          "[null]", R"([{"effect":"stun_resistance","amount":-1,"chance":5}])");
  static constexpr std::string_view STUN[] = { "stun_resistance", "stun_resistion" };
  // A row whose amount is 0 or below gives its chance instead, and each row is cut to a whole
  // number: 10 + 25 + 5 = 40. Adding first would give 41.3. Both spellings of the effect are
  // searched.
  EXPECT_EQ(StatManager::gearResist(gear, STUN), 40);
  // Three weapon rows and one set row remain.
  EXPECT_EQ(StatManager::equippedRows(gear).size(), 4u);  // the null row is left out
}

// The one decimal is cut, not rounded, so 1999 gives 1.9K, and a zero decimal is dropped. B is the
// largest unit, which makes 5e12 read 5000B. Negative numbers are not shortened, and text that is
// not a number comes back unchanged.
TEST(StatNumbers, ShortNumberText) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = { { 999, "999" },      { 12.5, "12.5" }, { 1500, "1.5K" },  { 1000, "1K" },     { 1999, "1.9K" },
                         { 1250000, "1.2M" }, { 3e9, "3B" },    { 5e12, "5000B" }, { -5000, "-5000" }, { 0, "0" } };
  for (const Case& c : cases) EXPECT_EQ(StatManager::formatNumber(c.value), c.text) << c.value;
  EXPECT_EQ(StatManager::formatNumber(Value("abc")), "abc");
  EXPECT_EQ(StatManager::formatNumber(Value(2500)), "2.5K");
}

// Runs without the fixture, so it resets the static player record itself, first to start from
// known values and at the end so that later tests do not inherit these attributes. The level is
// stored as text. With no gear rows, earth 7 alone gives a reactive figure of 2.
TEST(SignedInGearSummary, ReadsThePlayerRecord) {
  Character::reset();
  Character::atrrib_fire = 5;
  Character::atrrib_earth = 7;
  Character::atrrib_lightning = 7;
  Character::character_lvl = "10";
  const GearStats s = StatManager::getGearStats();
  EXPECT_EQ(s.combustion, 2);
  EXPECT_EQ(s.reactive, 2);
  EXPECT_EQ(s.critDamage, 156);
  Character::reset();
}

}  // namespace
}  // namespace dw
