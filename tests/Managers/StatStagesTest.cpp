// The stages of one figure, on explicit requests.
#include <gtest/gtest.h>

#include "Managers/FakeStatTables.h"
#include "Managers/StatManager.h"

namespace dw {
namespace {

using test::FakeStatTables;

class StatStages : public ::testing::Test {
 protected:
  // The request keeps a pointer to the fixture's tables, and later one to the gear groups, so both
  // have to outlive the calls that use it.
  StatRequest request(int32_t level, std::string_view talents = "", std::string_view senjutsu = "") {
    StatRequest r;
    r.level = level;
    r.talents = talents;
    r.senjutsu = senjutsu;
    r.tables = &tables;
    return r;
  }
  double fig(StatFigure s, const StatRequest& r) { return StatManager::figure(s, r); }
  FakeStatTables tables;
};

TEST_F(StatStages, BaseFiguresOfAPlainCharacter) {
  StatRequest r = request(10);
  r.earth = 5;
  r.water = 5;
  r.wind = 8;
  r.lightning = 3;
  struct Case {
    StatFigure stat;
    double value;
    std::string shown;
  };
  // The numbers agree with HP = 60 + 40 x level + 30 x earth, here 60 + 400 + 150 = 610, and with
  // agility = 9 + level + wind, here 9 + 10 + 8 = 27.
  const Case cases[] = {
    { StatFigure::hp, 610, "610.0" },    { StatFigure::cp, 610, "610.0" },     { StatFigure::sp, -1800, "-1800.0" },
    { StatFigure::agility, 27, "27.0" }, { StatFigure::critical, 6.2, "6.2" }, { StatFigure::dodge, 8.2, "8.2" },
    { StatFigure::purify, 2.0, "2.0" },  { StatFigure::accuracy, 0, "0.0" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.stat));
    EXPECT_DOUBLE_EQ(StatManager::roundToTenth(fig(c.stat, r)), c.value);
    EXPECT_EQ(StatManager::oneDecimal(fig(c.stat, r)), c.shown);
  }
  EXPECT_EQ(fig(StatFigure::none, r), 0);
  EXPECT_EQ(fig(StatFigure::sp, request(80)), 1000);
  tables.weapon("wpn_1", R"([{"effect":"max_hp_increase","amount":50}])");
  const EffectGroups gear = EffectGroups::build(tables, { "wpn_1" });
  StatRequest geared = request(100);
  geared.gear = &gear;
  EXPECT_EQ(fig(StatFigure::sp, geared), 1800);  // gear never changes SP
}

TEST_F(StatStages, MaximumHpTalentsCountByPriority) {
  // The same field is read in three ways: for skill_1003 as a percentage of HP (940 + 94), for
  // skill_1046 as a flat amount (940 + 500), for skill_1052 as a percentage of CP (940 + 235).
  // They rank in that order wherever they stand in the list, and just one of them raises HP.
  tables.talent("skill_1003:1", R"({"increase_max_hp":10,"increase_agility":10})");
  tables.talent("skill_1003:2", R"({"increase_max_hp":50,"increase_agility":20})");
  tables.talent("skill_1046:1", R"({"increase_max_hp":500})");
  tables.talent("skill_1046:2", R"({})");
  tables.talent("skill_1052:1", R"({"increase_max_hp":25})");
  struct Case {
    const char* talents;
    double hp;
    double agility;
  };
  // Level 22: base HP 940 and CP 940, base agility 31.
  const Case cases[] = {
    { "", 940, 31 },
    { "skill_1046:1,skill_1003:1", 1034, 34 },  // only skill_1003 counts: 940 + 94
    { "skill_1003:1,skill_1003:2", 1034, 40 },  // the first entry raises HP; both raise agility (30 %)
    { "skill_1003,skill_1046:1", 1440, 31 },  // an entry without a level is passed over
    { "skill_1046:2,skill_1052:1", 940, 31 },  // the chosen row lacks the figure: nothing, no fallback
    { "skill_1052:1", 1175, 31 },  // a quarter of the CP figure
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.talents);
    EXPECT_EQ(fig(StatFigure::hp, request(22, c.talents)), c.hp);
    EXPECT_EQ(fig(StatFigure::agility, request(22, c.talents)), c.agility);
  }
}

TEST_F(StatStages, SenjutsuAndCpSharesTakeTheEnteringValue) {
  tables.senjutsu("skill_3001:1", R"({"increase_max_hp":10,"increase_max_cp":5})");
  tables.senjutsu("skill_3002:1", R"({"increase_max_hp":10})");
  tables.talent("skill_1010:1", R"({"increase_max_cp":10})");
  tables.talent("skill_1061:1", R"({"increase_max_cp":10})");
  // Base 1000 (level 22, earth 2 / water 2): each share is of 1000, they do not compound.
  StatRequest r = request(22, "skill_1010:1,skill_1061:1", "skill_3001:1,skill_3002:1");
  r.earth = 2;
  r.water = 2;
  // Compounded shares would give 1210 here. For CP the talents form a stage of their own before
  // senjutsu; if the 5 % were taken of the base too, the figure would be 1250 and not 1260.
  EXPECT_EQ(fig(StatFigure::hp, r), 1200);
  EXPECT_EQ(fig(StatFigure::cp, r), 1260);  // talents to 1200, then 5 % of 1200
}

TEST_F(StatStages, ChanceTalents) {
  tables.talent("skill_1006:4", R"({})");
  tables.talent("skill_1006:5", R"({"increase_dodge":7.9})");
  // The divisor of 99 is a decoy: by it the figure would be 2 + round(610 / 99) = 8 instead of 33.
  // For skill_1051 purify_chance_on divides CP, while for skill_1200 below it divides HP.
  tables.talent("skill_1051:1", R"({"purify_chance_on":20,"purify_rate_by_cp_divisor":99})");
  tables.talent("skill_1051:2", R"({"purify_rate_by_cp_divisor":20})");
  // The fractions are there to be cut: 2.7 adds 2 to the critical chance of 6.2, 1.9 adds 1 to
  // purify and 3.5 gives an accuracy of 3. The quotients are rounded instead, so 610 / 20 = 30.5
  // counts as 31.
  tables.talent("skill_1200:1", R"({"purify_chance_on":10,"increase_critical_chance":2.7,
                                    "increase_purify_chance":1.9,"increase_accuracy":3.5})");
  struct Case {
    StatFigure stat;
    const char* talents;
    double value;
  };
  // Level 10, water 5, wind 8, lightning 3: CP 610, HP 460.
  const Case cases[] = {
    { StatFigure::dodge, "skill_1006:4", 12.2 },  // the level stands in for the missing figure
    { StatFigure::dodge, "skill_1006:4,skill_1006:5", 15.2 },  // the last entry decides, cut
    { StatFigure::purify, "skill_1051:2", 33 },  // 2 + round(610 / 20)
    { StatFigure::purify, "skill_1051:1", 33 },  // skill_1051 takes purify_chance_on first
    { StatFigure::purify, "skill_1200:1", 49 },  // 2 + 1 + round(460 / 10); no CP divisor
    { StatFigure::critical, "skill_1200:1", 8.2 },
    { StatFigure::accuracy, "skill_1200:1", 3 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.talents);
    StatRequest r = request(10, c.talents);
    r.water = 5;
    r.wind = 8;
    r.lightning = 3;
    EXPECT_DOUBLE_EQ(StatManager::roundToTenth(fig(c.stat, r)), c.value);
  }
}

TEST_F(StatStages, HpCountAgilityUsesTheHpFigure) {
  tables.talent("skill_1119:1", R"({"max_hp_count":300,"increase_agility":2})");
  tables.talent("skill_1119:2", R"({"max_hp_count":300})");
  // Level 22: HP 940, round(940 / 300) = 3 steps of 2.
  EXPECT_EQ(fig(StatFigure::agility, request(22, "skill_1119:1")), 37);
  // This row has no increase_agility, so the three steps add nothing and the base of 31 stays.
  EXPECT_EQ(fig(StatFigure::agility, request(22, "skill_1119:2")), 31);
}

TEST_F(StatStages, PassiveStage) {
  tables.talent("skill_1100:1", R"({"passive_stats":[{"field":"max_hp","calc":"flat","amount":100},
                                                       {"field":"agility","calc":"percent","amount":10},
                                                       {"field":"agility","calc":"flat","amount":1,"element":2}]})");
  // The null entry must be passed over without losing the row after it.
  tables.senjutsu("skill_3001:1", R"({"passive_stats":[null,{"field":"max_hp","calc":"percent","amount":10}]})");
  StatRequest r = request(47, "skill_1100:1", "skill_3001:1");
  r.earth = 2;  // base HP 2000
  // Flat amounts come before percentages, also across the two lists: (2000 + 100) x 1.1 = 2310.
  // Taking the 10 % of the base alone would give 2300.
  EXPECT_EQ(fig(StatFigure::hp, r), 2310);
  // Agility 56: a row limited to an element counts here: (56 + 1) x 1.1 = 62.7, rounded 63; exact keeps 62.7.
  EXPECT_EQ(fig(StatFigure::agility, r), 63);
  r.exactAgility = true;
  EXPECT_DOUBLE_EQ(fig(StatFigure::agility, r), 62.7);
  // With the last argument false, rows limited to an element are left out, so the flat 1 is
  // missing here although it counted in the agility figure above.
  const PassiveSum open = StatManager::passiveTotals("agility", r.talents, r.senjutsu, tables, false);
  EXPECT_EQ(open.flat, 0);
  EXPECT_EQ(open.pct, 10);
  EXPECT_EQ(StatManager::applyPassiveStat(StatFigure::sp, 5, r.talents, r.senjutsu, tables), 5);
}

TEST_F(StatStages, GearStageWalksGroupsInOrderAndCompounds) {
  // A row without calc_type, or with null, is a flat amount, as is "number" in the set rows.
  // Agility is raised under two names, agility_increase and increase_agility, and both must be
  // recognised.
  tables.weapon("wpn_1", R"([{"effect":"max_hp_increase","amount":10,"calc_type":"percent"},
                             {"effect":"agility_increase","amount":2.9},
                             {"effect":"decrease_agility","amount":1,"calc_type":null}])");
  tables.backItem("back_1", R"([{"effect":"max_hp_increase","amount":10,"calc_type":"percent"},
                                {"effect":"increase_agility","amount":2.9,"calc_type":"percent"}])");
  tables.sets(R"([{"effect":"max_hp_decrease","amount":10,"calc_type":"number"}])");
  // The groups are walked as weapon, back item, set bonuses, and a percentage is taken of the
  // running value: the back item's 10 % is of 1100, not of 1000.
  const EffectGroups gear = EffectGroups::build(tables, { "wpn_1", "back_1" });
  StatRequest r = request(22);
  r.earth = 2;
  r.wind = 69;  // base agility 100
  r.gear = &gear;
  EXPECT_EQ(fig(StatFigure::hp, r), 1200);  // 1000 + 100 + 110 - 10
  // 100 + 2 - 1 = 101, then 2 % of 101 floored: 103.
  EXPECT_EQ(fig(StatFigure::agility, r), 103);
  // False leaves out the weapon's group, so HP is 1000 + 100 - 10 = 1090. The choice has to reach
  // the tables as well, which lastCountedWeapon shows.
  const EffectGroups noWeapon = EffectGroups::build(tables, { "wpn_1", "back_1" }, false);
  r.gear = &noWeapon;
  EXPECT_EQ(fig(StatFigure::hp, r), 1090);
  EXPECT_FALSE(tables.lastCountedWeapon);
}

TEST_F(StatStages, GearPercentSharesAreFloored) {
  struct Case {
    const char* rows;
    double value, expected;
  };
  // The share is floored with its sign and then added or taken away. A decrease of 24.5 therefore
  // takes 24, but an increase of -24.5 goes down to -25; cutting towards zero would give 221 in
  // the last case.
  const Case cases[] = {
    { R"([{"effect":"max_cp_increase","amount":10,"calc_type":"percent"}])", 245, 269 },  // 24.5 adds 24
    { R"([{"effect":"max_cp_increase","amount":10,"calc_type":"percent"}])", 244, 268 },
    { R"([{"effect":"max_cp_decrease","amount":10,"calc_type":"percent"}])", 245, 221 },
    { R"([{"effect":"max_cp_increase","amount":-10,"calc_type":"percent"}])", 245, 220 },  // -24.5 takes 25
  };
  for (const Case& c : cases) {
    tables.weapon("wpn_1", c.rows);
    const EffectGroups gear = EffectGroups::build(tables, { "wpn_1" });
    EXPECT_EQ(StatManager::calculateItemStat(StatFigure::cp, c.value, gear), c.expected) << c.rows << " of " << c.value;
  }
}

TEST(StatRounding, OneDecimalRoundsTheExactValue) {
  struct Case {
    double value;
    const char* shown;
  };
  // Ties go away from zero, but only true ones: 6.25 is exact in binary and gives 6.3, while 2.05
  // is stored slightly below its written value and gives 2.0. Multiplying by ten first would turn
  // it into 20.5 and round it up. A small negative value loses its sign, so -0.04 is not shown as
  // "-0.0".
  const Case cases[] = { { 6.25, "6.3" }, { 0.75, "0.8" },   { -6.25, "-6.3" }, { 2.05, "2.0" },
                         { 6.2, "6.2" },  { 12.96, "13.0" }, { -0.04, "0.0" },  { 5, "5.0" } };
  for (const Case& c : cases) EXPECT_EQ(StatManager::oneDecimal(c.value), c.shown) << c.value;
}

}  // namespace
}  // namespace dw
