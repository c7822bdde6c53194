// The own profile's stat sheet: its number formats, the worked examples of its rows, and the gear and passive lists,
// over small catalogues.
#include <gtest/gtest.h>

#include "Storage/Character.h"
#include "Storage/GearBuffs.h"
#include "Storage/Library.h"
#include "Storage/SetBuffs.h"
#include "Storage/SkillLevelTables.h"
#include "profile/UI_Profile.h"
#include "support/ListReads.h"

namespace dw {
namespace {

using platform::Value;

// The sheet is built from static stores: the gear and skill catalogues and the Character record.
// No shell or art is needed, but whatever a test loads stays there until reset() clears it.
class StatSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset();
    // Must follow reset(), which clears the record as well. At level 40 without points the maximum
    // HP and CP are both 1660.
    Character::character_lvl = "40";
  }
  void TearDown() override { reset(); }
  // Runs before and after each test, so that neither leftovers from other tests nor this test's
  // own data reach the next one.
  static void reset() {
    WeaponBuffs::reset();
    BackItemBuffs::reset();
    AccessoryBuffs::reset();
    SetBuffs::reset();
    TalentSkillLevel::reset();
    SenjutsuSkillLevel::reset();
    Library::reset();
    Character::reset();
  }
  // Takes the effects as a JSON array and wraps them in a catalogue with the single weapon wpn_9.
  // The raw string is left open after "effects": and the added "}]" closes the item and the list.
  static void weaponRows(const char* rows) {
    WeaponBuffs::constructData(Value::parse(std::string(R"([{"id":"wpn_9","effects":)") + rows + "}]"));
    // The weapon is also equipped, because only worn gear feeds the sheet.
    Character::character_weapon = "wpn_9";
  }
  // The result points into the given sheet, so the sheet must outlive it and must not be changed
  // meanwhile. It is null when the section or the label does not exist.
  static const StatRow* row(const std::vector<StatSection>& sheet, const std::string& section,
                            const std::string& label) {
    for (const StatSection& s : sheet)
      if (s.title == section)
        for (const StatRow& r : s.rows)
          if (r.label == label) return &r;
    return nullptr;
  }
  // Returns a reference into the sheet. A missing section gives the same empty list as one without
  // rows, so a test that cares about the difference has to check the titles.
  static const std::vector<StatRow>& rows(const std::vector<StatSection>& sheet, const std::string& section) {
    // Static, so that the reference returned for a missing section stays valid after the call.
    static const std::vector<StatRow> none;
    for (const StatSection& s : sheet)
      if (s.title == section) return s.rows;
    return none;
  }
  // Value and owned flag of a row, "<missing>" when the sheet has no such row.
  static std::string shown(const std::vector<StatSection>& sheet, const std::string& section,
                           const std::string& label) {
    // Putting the value and the flag into one string lets a single comparison check both and print
    // both when it fails. "<missing>" keeps a wrong label from being a null dereference.
    const StatRow* r = row(sheet, section, label);
    return r ? r->value + (r->owned ? " owned" : "") : "<missing>";
  }
};

// sp always keeps one decimal, while pct drops a decimal of zero, also when it comes from
// rounding: 12.04 becomes 12.0 and then "12". Halves go up, so 5.25 gives 5.3, and -0.04 gives
// "0.0%" without a minus sign. NaN counts as 0.
TEST(StatSheetFormats, PercentsShortNumbersAndEitherChance) {
  struct Case {
    double value;
    const char* sp;
    const char* pct;
  } cases[] = {
    { 7, "7.0%", "7" },      { 12.345, "12.3%", "12.3" }, { 5, "5.0%", "5" },
    { 5.25, "5.3%", "5.3" }, { 12.04, "12.0%", "12" },    { 0.05, "0.1%", "0.1" },
    { -0.04, "0.0%", "0" },  { 100, "100.0%", "100" },    { std::nan(""), "0.0%", "0" },
  };
  for (const Case& c : cases) {
    EXPECT_EQ(statsheet::sp(c.value), c.sp) << c.value;
    EXPECT_EQ(statsheet::pct(c.value), c.pct) << c.value;
  }
  EXPECT_EQ(statsheet::sp(Value()), "0.0%") << "a missing value";
  // Text that is not a number is treated like a missing value.
  EXPECT_EQ(statsheet::sp(Value("abc")), "0.0%");

  // The chance that at least one of several independent chances comes true. For 10, 20 and 30 that
  // is 1 - 0.9 x 0.8 x 0.7 = 0.496. Each chance is first held to 0 to 100, so 150 counts as
  // certain and -20 as nothing, and an empty list gives 0.
  struct Chances {
    std::vector<double> chances;
    double either;
  } chances[] = { { { 50, 50 }, 75 }, { {}, 0 }, { { 150, 10 }, 100 }, { { -20, 30 }, 30 }, { { 10, 20, 30 }, 49.6 } };
  // Compared with a tolerance because the products are not exact in floating point.
  for (const Chances& c : chances) EXPECT_NEAR(statsheet::anyChance(c.chances), c.either, 1e-9);

  // The arguments after the label are the percent part, the flat part and the unit of the flat
  // part. A part that is zero is left out, and with both at zero the row reads "0.0%" and is not
  // owned. The percent keeps its decimal while the flat number drops a zero one.
  const StatRow combos[] = { statsheet::comboValue("a", 0, 0, " HP"), statsheet::comboValue("b", 4, 0, " HP"),
                             statsheet::comboValue("c", 0, 12.5, " HP"), statsheet::comboValue("d", 4, 12, " CP") };
  EXPECT_EQ(ITEM_OF(combos, 0).value, "0.0%");
  EXPECT_FALSE(ITEM_OF(combos, 0).owned);
  EXPECT_EQ(ITEM_OF(combos, 1).value, "+4.0%");
  EXPECT_EQ(ITEM_OF(combos, 2).value, "+12.5 HP");
  EXPECT_EQ(ITEM_OF(combos, 3).value, "+4.0% +12 CP");
  EXPECT_TRUE(ITEM_OF(combos, 3).owned);
}

// The label is built from effect_name if there is one, otherwise from effect with its underscores
// turned into spaces, and starts with a capital. An amount that is 0 or not a number is left out,
// and so is a duration of 0. A duration given as text still counts, and a single turn is written
// without the plural.
TEST(StatSheetFormats, AttackLabels) {
  struct Case {
    const char* row;
    const char* label;
  } cases[] = {
    { R"({"effect":"poison","amount":10,"calc_type":"percent","duration":2})", "Poison 10% (2 turns)" },
    { R"({"effect":"drain_hp_with_attack","amount":25,"calc_type":"number","duration":1})",
      "Drain hp with attack 25 (1 turn)" },
    { R"({"effect":"stun","effect_name":"heavy stun","amount":0,"duration":0})", "Heavy stun" },
    { R"({"effect":"weaken","amount":"x","duration":"3"})", "Weaken (3 turns)" },
  };
  for (const Case& c : cases) EXPECT_EQ(statsheet::attackLabel(Value::parse(c.row)), c.label) << c.row;
}

// The bare sheet: every section is there in its fixed order, even those without rows.
TEST_F(StatSheetTest, ACharacterWithoutGearTalentsOrSenjutsu) {
  const auto sheet = UI_Profile::buildStatSections();
  std::vector<std::string> titles;
  for (const StatSection& s : sheet) titles.push_back(s.title);
  // Compared as a whole list, because rows() alone could not tell an empty section from a missing
  // one.
  EXPECT_EQ(titles, (std::vector<std::string> { "Basic", "Offense", "Defense", "Recovery", "Resistance",
                                                "Element Bonus", "On Hit", "On Attack" }));
  EXPECT_TRUE(rows(sheet, "On Hit").empty());
  EXPECT_TRUE(rows(sheet, "On Attack").empty());
  // The basic maximum counts as owned without any gear, whereas the bonus rows below show their
  // zero form and are not owned. The zero form differs by row: "+0", "0.0%" or "0 / turn".
  EXPECT_EQ(shown(sheet, "Basic", "Max HP"), "1660 owned");
  EXPECT_EQ(shown(sheet, "Offense", "Flat Damage Bonus"), "+0");
  EXPECT_EQ(shown(sheet, "Defense", "Block Chance"), "0.0%");
  EXPECT_EQ(shown(sheet, "Recovery", "HP Regen (low HP)"), "0 / turn");
  EXPECT_EQ(shown(sheet, "Offense", "Damage After Dodge"), "+0.0%");
  EXPECT_EQ(shown(sheet, "Defense", "Damage Rebound"), "0.0%");
  EXPECT_EQ(shown(sheet, "Element Bonus", "Thunder Jutsu"), "+0.0%");
}

// These skills have rows of their own on the sheet, and each level of a skill is a catalogue entry
// of its own, with the id written as skill:level.
TEST_F(StatSheetTest, TalentRowsAndElementPoints) {
  TalentSkillLevel::constructData(Value::parse(R"([
      {"id":"skill_1046:3","chance":30,"amount":120},
      {"id":"skill_1015:2","chance_to_rebound":12.5,"amount_rebound":40},
      {"id":"skill_1018:1","chance":5},
      {"id":"skill_1052:1","chance":40,"amount":7.25}])"));
  // The learned skills form one comma-separated list whose entries must match the catalogue ids,
  // level included.
  Character::character_talent_skills = "skill_1046:3,skill_1015:2,skill_1018:1,skill_1052:1";
  Character::atrrib_lightning = 12;
  const auto sheet = UI_Profile::buildStatSections();
  // The skill's chance becomes the threshold in the row's label and its amount the value. A
  // different chance would therefore give a different label, and the lookup would report the row
  // as missing.
  EXPECT_EQ(shown(sheet, "Recovery", "HP Regen (HP < 30%)"), "120 / turn owned");
  // Here the amount is a percentage, so 7.25 is rounded to 7.3.
  EXPECT_EQ(shown(sheet, "Recovery", "CP Regen (CP < 40%)"), "7.3% / turn owned");
  EXPECT_EQ(shown(sheet, "Defense", "Damage Rebound"), "12.5% / 40% owned");
  EXPECT_EQ(shown(sheet, "Resistance", "Copy Jutsu"), "5.0% owned");
  // Each point of lightning adds one percent to Thunder Jutsu. Wind has no points, so its row
  // stays at zero and is not owned.
  EXPECT_EQ(shown(sheet, "Element Bonus", "Thunder Jutsu"), "+12.0% owned");
  EXPECT_EQ(shown(sheet, "Element Bonus", "Wind Jutsu"), "+0.0%");
}

// A percent recovery passive is a share of the matching maximum; the two maxima differ here, so a share of the wrong
// one shows.
TEST_F(StatSheetTest, PercentRecoveryPassivesAreSharesOfTheirOwnMaximum) {
  // One skill with several passive stats. A percent amount is turned into a number from the
  // maximum, while a number amount is added as it is.
  TalentSkillLevel::constructData(Value::parse(R"([{"id":"skill_1300:1","passive_stats":[
      {"field":"hp_regen","calc":"percent","amount":10},
      {"field":"cp_regen","calc":"percent","amount":10},
      {"field":"cp_regen","calc":"number","amount":4},
      {"field":"cast_heal_hp","calc":"percent","amount":10},
      {"field":"cast_heal_cp","calc":"percent","amount":10}]}])"));
  Character::character_talent_skills = "skill_1300:1";
  Character::atrrib_earth = 10;  // 300 more HP, no more CP
  const auto sheet = UI_Profile::buildStatSections();
  // Fatal, since the figures below mean nothing if the two maxima are not 1960 and 1660. A tenth
  // of them gives 196 and 166.
  ASSERT_EQ(shown(sheet, "Basic", "Max HP"), "1960 owned");
  ASSERT_EQ(shown(sheet, "Basic", "Max CP"), "1660 owned");
  EXPECT_EQ(shown(sheet, "Recovery", "HP Regen"), "196 / turn owned");
  EXPECT_EQ(shown(sheet, "Recovery", "CP Regen"), "170 / turn owned") << "a tenth of 1660 and 4";
  EXPECT_EQ(shown(sheet, "Recovery", "HP on Cast"), "+196 owned");
  EXPECT_EQ(shown(sheet, "Recovery", "CP on Cast"), "+166 owned");
}

// One weapon carries many effects, so the test shows both where each effect ends up and how
// repeated ones combine. Some kinds add up, and others keep just one row.
TEST_F(StatSheetTest, WornEffectRowsFeedTheirRows) {
  weaponRows(R"([
      {"effect":"poison","amount":10,"calc_type":"percent","duration":2,"chance":30},
      {"effect":"damage_increase","amount":15,"calc_type":"number"},
      {"effect":"damage_increase","amount":5.5,"calc_type":"number"},
      {"effect":"absorb_damage_to_cp","amount":5,"calc_type":"percent","chance":40},
      {"effect":"convert_damage_taken_cp","amount":8,"calc_type":"number","chance":100},
      {"effect":"dodge_damage_bonus","amount":20,"duration":1},
      {"effect":"dodge_damage_bonus","amount":35,"duration":2},
      {"effect":"charge_hp_recover","amount":50,"calc_type":"number"},
      {"effect":"charge_hp_recover","amount":90,"calc_type":"number"},
      {"effect":"reduce_cp_consumption_prc","chance":150},
      {"effect":"immune_burn"},
      {"effect":"sp_recover_with_attack","amount":3,"calc_type":"number"}])");
  const auto sheet = UI_Profile::buildStatSections();
  // Flat damage adds up: 15 + 5.5 = 20.5.
  EXPECT_EQ(shown(sheet, "Offense", "Flat Damage Bonus"), "+20.5 owned");
  EXPECT_EQ(shown(sheet, "Offense", "Damage After Dodge"), "+35.0% / 2 turn owned") << "the later row counts";
  EXPECT_EQ(shown(sheet, "Recovery", "Charge HP Recovery"), "+90 owned") << "the later row counts";
  EXPECT_EQ(shown(sheet, "Offense", "Free Jutsu Chance"), "100.0% owned") << "capped at 100";
  // The immunity has neither an amount nor a chance in its row and still counts as full
  // resistance.
  EXPECT_EQ(shown(sheet, "Resistance", "Burn Resist"), "100.0% owned");
  // The chance decides the place. At 100 the conversion is a fixed part of the defence; the absorb
  // effect at 40 percent is listed under On Hit instead, which is why that section has exactly one
  // row.
  EXPECT_EQ(shown(sheet, "Defense", "Damage Taken to CP"), "+8 CP owned") << "a sure absorb adds here";
  ASSERT_EQ(rows(sheet, "On Hit").size(), 1u);
  EXPECT_EQ(ITEM_OF(rows(sheet, "On Hit"), 0).label, "Recover 5% of damage taken as CP");
  EXPECT_EQ(ITEM_OF(rows(sheet, "On Hit"), 0).value, "40.0%");
  // Refers into the sheet and stays valid as long as the sheet does. Effects already shown in a
  // row of their own are not repeated here, so of the twelve only poison and the SP recovery
  // remain, in the weapon's order.
  const auto& attacks = rows(sheet, "On Attack");
  ASSERT_EQ(attacks.size(), 2u);
  EXPECT_EQ(attacks[0].label, "Poison 10% (2 turns)");
  EXPECT_EQ(attacks[0].value, "30.0%");
  EXPECT_EQ(attacks[1].label, "Sp recover with attack 3");
  EXPECT_EQ(attacks[1].value, "100.0%") << "a row without a chance";
}

// Two lists that stand beside the sheet: the worn items with their level line, and the skills that
// count as passive.
TEST_F(StatSheetTest, GearAndPassiveLists) {
  // Each item tests one gap: back_9 has no name, and the accessory has neither damage nor
  // description and gives its level as the text "12.7".
  Library::constructData(Value::parse(R"([
      {"id":"wpn_9","name":"Storm Blade","level":40,"damage":155,"description":"Sharp."},
      {"id":"back_9","level":10},
      {"id":"accessory_9","name":"Charm","level":"12.7"}])"));
  Character::character_weapon = "wpn_9";
  Character::character_back_item = "back_9";
  Character::character_accessory = "accessory_9";
  const auto gear = UI_Profile::buildStatGear();
  ASSERT_EQ(gear.size(), 2u) << "an item without a name is left out";
  EXPECT_EQ(gear[0].slot, "Weapon");
  EXPECT_EQ(gear[0].name, "Storm Blade");
  // The damage part appears only for an item that has damage.
  EXPECT_EQ(gear[0].levelLine, "Lv 40   Damage 155");
  EXPECT_EQ(gear[0].description, "Sharp.");
  EXPECT_EQ(gear[1].slot, "Accessory");
  // A fractional level is cut, not rounded: 12.7 gives 12.
  EXPECT_EQ(gear[1].levelLine, "Lv 12");
  EXPECT_EQ(gear[1].description, "");
  Character::character_weapon = "";
  EXPECT_EQ(UI_Profile::buildStatGear().size(), 1u);

  // A talent is passive when its cooldown is 0, or when it has no cooldown and its skill_cooldown
  // is 0, as for "Late". Quick Strike with 3 is left out. Mirror and Echo are listed despite
  // cooldowns of 4 and 6, so those are picked by their id.
  TalentSkillLevel::constructData(Value::parse(R"([
      {"id":"skill_1001:2","talent_skill_name":"Iron Body","talent_skill_description":"Tough.","cooldown":0},
      {"id":"skill_1002:1","talent_skill_name":"Quick Strike","cooldown":3,"skill_cooldown":2},
      {"id":"skill_1023:1","talent_skill_name":"Mirror","cooldown":4},
      {"id":"skill_1050:5","talent_skill_name":"Echo","cooldown":6},
      {"id":"skill_1003:1","talent_skill_name":"Late","skill_cooldown":0}])"));
  // Senjutsu rows use name and description without the talent prefix. Here a missing cooldown does
  // not count as 0, so "Sage Wait" is left out along with "Sage Burst".
  SenjutsuSkillLevel::constructData(Value::parse(R"([
      {"id":"skill_3101:1","name":"Sage Calm","description":"Calm.","cooldown":0},
      {"id":"skill_3102:1","name":"Sage Burst","cooldown":2},
      {"id":"skill_3103:1","name":"Sage Wait"}])"));
  // The last talent, skill_1004, has no level and no catalogue entry, and must simply not show up.
  Character::character_talent_skills = "skill_1001:2,skill_1002:1,skill_1023:1,skill_1050:5,skill_1003:1,skill_1004";
  Character::character_senjutsu_skills = "skill_3101:1,skill_3102:1,skill_3103:1";
  // Each entry is joined into one string, so a single comparison checks the fields and the order:
  // talents in the order learned, then senjutsu. The skill id comes without its level.
  std::vector<std::string> listed;
  for (const StatPassiveEntry& p : UI_Profile::buildStatPassives())
    listed.push_back(p.name + "|" + p.level + "|" + p.description + "|" + p.skillId);
  EXPECT_EQ(listed, (std::vector<std::string> { "Iron Body|Lv 2|Tough.|skill_1001", "Mirror|Lv 1||skill_1023",
                                                "Echo|Lv 5||skill_1050", "Late|Lv 1||skill_1003",
                                                "Sage Calm|Lv 1|Calm.|skill_3101" }));
}

}  // namespace
}  // namespace dw
