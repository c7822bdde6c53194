/*
 * Checks the data behind the effect tooltip, from one record up to a whole unit. amountOf and row
 * are tried on single records, forUnit on a unit with bars, stats and effect lists, and
 * rowsFromServerList on plain JSON. Both list readers are expected to put buffs ahead of debuffs
 * and to leave out effects with no turns left.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Combat/EffectTooltipData.h"
#include "UnitFixture.h"
#include "support/ListReads.h"

namespace dw {
namespace {

using platform::Value;

TEST(EffectTooltipData, AmountTextFollowsTheListsCalcTypeAndShields) {
  struct Case {
    const char* record;
    bool debuff;
    const char* text;
  };
  // The text opens with a space so it can follow the name directly. The debuff flag alone does not
  // settle the sign: poison gives -10% and bleeding +10%. A missing calc_type means a plain
  // number, except for cp_cost, where it means percent. cp_cost also loses its fraction, so 12.9
  // becomes +12%. The shield ids show a rate instead and ignore calc_type;
  // cp_shield_and_increase_purify uses 2 when it has no amount.
  const Case cases[] = {
    { R"({"effect":"poison","amount":10,"calc_type":"percent"})", true, " -10%" },
    { R"({"effect":"bleeding","amount":10,"calc_type":"percent"})", true, " +10%" },
    { R"({"effect":"reduce_cd","amount":1})", false, " -1" },
    { R"({"effect":"strengthen","amount":15})", false, " +15" },
    { R"({"effect":"strengthen","amount":12.5,"calc_type":"added_percent"})", false, " +12.5%" },
    { R"({"effect":"strengthen","amount":15,"calc_type":"number"})", false, " +15" },
    // The sign comes from the lists alone.
    { R"({"effect":"poison","amount":-20})", true, " -20" },
    { R"({"effect":"strengthen","amount":-20})", false, " +20" },
    { R"({"effect":"cp_cost","amount":12.9,"calc_type":"flat"})", true, " +12" },
    { R"({"effect":"cp_cost","amount":12.9,"calc_type":"number"})", true, " +12" },
    { R"({"effect":"cp_cost","amount":12.9})", true, " +12%" },
    { R"({"effect":"cp_cost","amount":0.5})", true, " +0%" },
    { R"({"effect":"cp_shield"})", false, "" },
    { R"({"effect":"cp_shield","amount":3,"calc_type":"percent"})", false, " 1 CP = 3 HP" },
    { R"({"effect":"cp_shield_and_increase_purify"})", false, " 1 CP = 2 HP" },
    { R"({"effect":"cp_shield_and_increase_purify","amount":1.5})", false, " 1 CP = 1.5 HP" },
    // The first present of amount, amount_hp, amount_cp; a present 0 hides the others.
    { R"({"effect":"poison","amount_hp":7})", true, " -7" },
    { R"({"effect":"poison","amount":null,"amount_cp":4})", true, " -4" },
    { R"({"effect":"poison","amount":0,"amount_hp":7})", true, "" },
    { R"({"effect":"poison"})", true, "" },
    { R"({"effect":"poison","amount":"lots"})", true, "" },
  };
  for (const Case& c : cases)
    EXPECT_EQ(EffectTooltipView::amountOf(platform::parseJson(c.record), c.debuff), c.text) << c.record;
}

TEST(EffectTooltipData, RowNamesIconsTurnsAndLocks) {
  struct Case {
    const char* record;
    bool debuff;
    // The caller supplies the turns; none of these records holds a duration.
    int32_t turnsLeft;
    EffectTooltipRow row;
  };
  // Icon and text use different names. The icon keeps effect_name, or the id if there is none,
  // while the text adds renames, the pet suffix and the amount: pet_poison with amount 5 has the
  // icon Poison and the text Poison (Pet) -5. Turns of -1 mean the count is hidden. boss_enraged
  // stays unlocked because its exception counts for buffs and this row is a debuff.
  const Case cases[] = {
    { R"({"effect":"poison","effect_name":"Poison","amount":10,"calc_type":"percent"})",
      true,
      3,
      { "debuff", "Poison", "Poison -10%", 3, false } },
    { R"({"effect":"pet_poison","effect_name":"Poison","amount":5})",
      true,
      2,
      { "debuff", "Poison", "Poison (Pet) -5", 2, false } },
    { R"({"effect":"add_cooldown","effect_name":"add_cooldown","amount":1})",
      true,
      1,
      { "debuff", "add_cooldown", "+ Add Cooldown +1", 1, false } },
    { R"({"effect":"covid","effect_name":"Covid"})", true, 4, { "debuff", "Covid", "Virus", 4, true } },
    { R"({"effect":"debuff_clear_next_turn","effect_name":""})",
      false,
      1,
      { "buff", "Debuff Clear", "Debuff Clear", 1, false } },
    { R"({"effect":"mystery_thing"})", false, 2, { "buff", "mystery_thing", "mystery_thing", 2, false } },
    { R"({"effect":"mystery_thing","effect_name":"Odd","display_name":"Very Odd"})",
      true,
      2,
      { "debuff", "Odd", "Very Odd", 2, false } },
    // Turns are hidden for the listed ids whatever is left.
    { R"({"effect":"ultra_bleeding","effect_name":"Ultra Bleeding","amount":5})",
      true,
      7,
      { "debuff", "Ultra Bleeding", "Ultra Bleeding +5", -1, false } },
    // no_disperse locks anything; purify's exceptions lock debuffs; disperse's exceptions lock buffs only.
    { R"({"effect":"strengthen","effect_name":"Strengthen","no_disperse":true})",
      false,
      2,
      { "buff", "Strengthen", "Strengthen", 2, true } },
    { R"({"effect":"reflect","effect_name":"Reflect"})", false, 2, { "buff", "Reflect", "Reflect", -1, true } },
    { R"({"effect":"boss_enraged","effect_name":"Enraged"})", true, 2, { "debuff", "Enraged", "Enraged", 2, false } },
  };
  for (const Case& c : cases) {
    EffectTooltipRow got = EffectTooltipView::row(platform::parseJson(c.record), c.debuff, c.turnsLeft);
    EXPECT_EQ(got, c.row) << c.record << " -> " << got.toValue().dump();
  }
}

TEST(EffectTooltipData, UnitDataTakesBarsStatsAndShownRowsInListOrder) {
  auto unit = std::make_shared<test::TestUnit>(test::Kind::Character, "player", 0, "char_1");
  unit->fill(1200, 300, 50);
  // Set below the maximum so that a mix-up of hp and maxHp cannot go unnoticed.
  unit->health_manager->current_hp = 800;
  // The pointer leads to the record the unit itself holds, so members written through it
  // afterwards reach forUnit.
  auto buff = unit->give("strengthen", 3, 15);
  (*buff)["effect_name"] = "Strengthen";
  (*buff)["shown_duration"] = 2;  // shown over duration
  unit->give("reduce_cd", 0, 1);  // not shown: no turns left
  auto debuff = unit->give("poison", 1, 10, true);
  (*debuff)["calc_type"] = "percent";
  (*debuff)["display_duration"] = 5;  // shown over duration
  // A null entry in the list has to be stepped over; the row count below stays at 2.
  unit->effects_manager->pushDebuff(nullptr);

  const EffectTooltipData data = EffectTooltipView::forUnit(unit.get(), true);
  EXPECT_EQ(data.hp, 800);
  EXPECT_EQ(data.maxHp, 1200);
  EXPECT_EQ(data.cp, 300);
  EXPECT_EQ(data.maxSp, 50);
  ASSERT_TRUE(data.stats.has_value());
  ASSERT_EQ(data.stats->size(), 7u);
  EXPECT_EQ(ITEM_OF(*data.stats, 0), (std::pair<std::string, std::string> { "Agility", "10" }));
  EXPECT_EQ(ITEM_OF(*data.stats, 6).first, "Reactive Force");
  ASSERT_EQ(data.rows.size(), 2u);
  EXPECT_EQ(data.rows[0], (EffectTooltipRow { "buff", "Strengthen", "Strengthen +15", 2, false }));
  EXPECT_EQ(data.rows[1].text, "Poison -10%");
  EXPECT_EQ(data.rows[1].turns, 5);

  // Round trip through the JSON text the panel compares.
  EXPECT_EQ(EffectTooltipData::fromValue(platform::parseJson(data.json())).json(), data.json());

  // Without the flag the optional itself is empty, which differs from a stat grid with no entries.
  const EffectTooltipData other = EffectTooltipView::forUnit(unit.get(), false);
  EXPECT_FALSE(other.stats.has_value());
  EXPECT_TRUE(platform::parseJson(other.json())["stats"].is_null());

  // A null unit gives the same as default-built data, even though stats are asked for.
  const EffectTooltipData empty = EffectTooltipView::forUnit(nullptr, true);
  EXPECT_EQ(empty.json(), EffectTooltipData {}.json());
  EXPECT_TRUE(empty.rows.empty());
}

TEST(EffectTooltipData, StatTextRoundsToOneDecimalHalvesUp) {
  // Halves go towards positive infinity: 12.25 is 122.5 tenths and becomes 12.3, while -1.25 is
  // -12.5 tenths and becomes -1.2. Both values are exact in binary, so they are true halves. A
  // whole result drops its decimal, as 12.04 shows.
  const std::pair<double, const char*> cases[] = { { 12, "12" },    { 12.5, "12.5" }, { 12.25, "12.3" },
                                                   { 12.04, "12" }, { 0, "0" },       { -1.25, "-1.2" } };
  for (const auto& [value, text] : cases) EXPECT_EQ(EffectTooltipView::statText(value), text) << value;
}

TEST(EffectTooltipData, ServerListSkipsPassivesAndSplitsByType) {
  // Five entries give two rows. A duration of 999 marks a passive, 0 leaves nothing to show, and
  // the empty object has no duration at all.
  const Value effects = platform::parseJson(R"([
    {"effect":"poison","effect_name":"Poison","type":"Debuff","duration":2,"amount":10},
    {"effect":"strengthen","effect_name":"Strengthen","type":"Buff","duration":999,"amount":5},
    {"effect":"strengthen","effect_name":"Strengthen","type":"Buff","duration":3,"display_duration":1},
    {"effect":"reduce_cd","effect_name":"Reduce Cooldown","duration":0},
    {}
  ])");
  const auto rows = EffectTooltipView::rowsFromServerList(effects);
  ASSERT_EQ(rows.size(), 2u);
  // The buff comes first although the debuff leads the list, and its display_duration of 1 is
  // shown in place of the duration 3.
  EXPECT_EQ(rows[0], (EffectTooltipRow { "buff", "Strengthen", "Strengthen", 1, false }));
  EXPECT_EQ(rows[1], (EffectTooltipRow { "debuff", "Poison", "Poison -10", 2, false }));
  // A null Value counts as an empty list, not as an error.
  EXPECT_TRUE(EffectTooltipView::rowsFromServerList(Value()).empty());
}

}  // namespace
}  // namespace dw
