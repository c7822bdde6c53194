// Effect catalogues of skills, gear and Shadow War squads, set effects, and the talent and senjutsu level rows.
#include <gtest/gtest.h>

#include "Storage/GearBuffs.h"
#include "Storage/Library.h"
#include "Storage/SetBuffs.h"
#include "Storage/SkillBuffs.h"
#include "Storage/SkillLevelTables.h"
#include "Storage/SkillLibrary.h"
#include "support/ListReads.h"

namespace dw {
namespace {

using platform::Value;

// Checks the effect catalogues by building each from small JSON literals and reading it back
// through its static accessors. The catalogues are process-wide state, so the fixture empties them
// before and after each test. Two kinds of read matter throughout: a stored row, where an edit
// shows up in later reads, and a copy, which has its own effect list. Default effect fields are
// filled in on the way out, so the tests look at what a read returns and not at what the JSON
// held. The set and senjutsu tests also build the item and skill catalogues, because names and
// fallback rows come from there.
class EffectCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override { resetAll(); }
  void TearDown() override { resetAll(); }
  // Any catalogue a test in this fixture builds has to be listed here, or its rows stay in static
  // storage and leak into the next test. SkillLibrary and Library are included because the
  // senjutsu fallback and the set tooltip read them.
  static void resetAll() {
    SkillBuffs::reset();
    WeaponBuffs::reset();
    BackItemBuffs::reset();
    AccessoryBuffs::reset();
    ArenaBuffs::reset();
    SetBuffs::reset();
    TalentSkillLevel::reset();
    SenjutsuSkillLevel::reset();
    SkillLibrary::reset();
    Library::reset();
  }
};

// A default goes in only where the key is absent. An explicit null counts as present, so calc_type
// null and chance null come back as null, and a null list entry stays null without shifting the
// entries after it.
TEST_F(EffectCatalogueTest, EffectDefaultsFillOnlyAbsentKeysPerTable) {
  SkillBuffs::constructData(Value::parse(R"([
    {"skill_id":"skill_1","skill_effect":[{"effect":"burn"},{"effect":"stun","chance":30,"calc_type":null},null],
     "extra":1},
    {"skill_id":"skill_2"}
  ])"));
  // The id joins skill and level with a colon, so "skill_1003:1" is the row read below as skill
  // "skill_1003", level 1.
  TalentSkillLevel::constructData(Value::parse(R"([{"id":"skill_1003:1","effects":[{"effect":"burn"}]}])"));
  SetBuffs::constructData(Value::parse(R"([{"setId":1,"tiers":{"2":[{"effect":"damage_increase","chance":null}]}}])"));

  struct Case {
    const char* table;
    Value got, expected;
  };
  // The expected lists differ by table on purpose. Skill effects get chance 100, level effects get
  // amount_protection and no chance, and the set tier row gains just duration, calc_type and
  // amount. The set is stored under the number 1 yet found by the text "1".
  const Case cases[] = {
    { "skill", SkillBuffs::getSkillBuff("skill_1")->skill_effect.toValue(), Value::parse(R"([
        {"effect":"burn","duration":0,"calc_type":"percent","amount":0,"amount_prc":0,"amount_hp":0,"amount_cp":0,
         "chance":100,"reduce_type":"MAX","no_disperse":false},
        {"effect":"stun","duration":0,"calc_type":null,"amount":0,"amount_prc":0,"amount_hp":0,"amount_cp":0,
         "chance":30,"reduce_type":"MAX","no_disperse":false},
        null])") },
    { "level", (*TalentSkillLevel::getTalentSkillLevels("skill_1003", 1))["effects"], Value::parse(R"([
        {"effect":"burn","duration":0,"calc_type":"percent","amount":0,"amount_prc":0,"amount_hp":0,"amount_cp":0,
         "amount_protection":0,"reduce_type":"MAX","no_disperse":false}])") },
    { "set tier", SetBuffs::getTierEffects("1", 2), Value::parse(R"([
        {"effect":"damage_increase","chance":null,"duration":0,"calc_type":"percent","amount":0}])") },
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.table;
  EXPECT_EQ(SkillBuffs::getSkillBuff("skill_1")->toValue().size(), 2u);  // only its two keys are kept
  // A row without skill_effect reads as an empty list and not as null, so callers can loop over it
  // directly.
  EXPECT_EQ(SkillBuffs::getSkillBuff("skill_2")->skill_effect.toValue(), Value::array());
}

// Covers who sees an edit: two copies are independent of each other and of the stored row, while
// setSkillEffect changes what later reads return. Of the two skill_1 rows the later one wins, so
// size is 1 and the effect is "heal".
TEST_F(EffectCatalogueTest, SkillEffectsCopiesAndReplacement) {
  SkillBuffs::constructData(Value::parse(R"([
    {"skill_id":"skill_1","skill_effect":[{"effect":"old"}]},
    {"skill_id":"skill_1","skill_effect":[{"effect":"heal","amount":10}]}
  ])"));
  // A miss gives a usable row with a null id and an empty list. Size is still 1 afterwards, so
  // looking up an unknown id does not insert it.
  auto missing = SkillBuffs::getSkillBuff("skill_9");
  EXPECT_TRUE(missing->skill_id.isNull());
  EXPECT_EQ(missing->skill_effect.toValue(), Value::array());
  EXPECT_EQ(SkillBuffs::size(), 1u);

  SkillBuffRow a = SkillBuffs::getCopy("skill_1"), b = SkillBuffs::getCopy("skill_1");
  // The edit goes through value(), the mutable list of copy a. Copy b and the stored row must
  // still read 10, which would fail if the copies shared one list.
  ITEM_OF(a.skill_effect.value(), 0)["amount"] = 500;
  EXPECT_EQ(ITEM_OF(b.skill_effect.toValue(), 0)["amount"], 10);
  EXPECT_EQ(ITEM_OF(SkillBuffs::getSkillBuff("skill_1")->skill_effect.toValue(), 0)["amount"], 10);
  EXPECT_EQ(ITEM_OF(SkillBuffs::getSkillBuff("skill_1")->skill_effect.toValue(), 0)["effect"], "heal");

  // An empty id is ignored, so no row is stored under it.
  SkillBuffs::setSkillEffect("", Value::parse(R"([{"effect":"x"}])"));
  EXPECT_EQ(SkillBuffs::size(), 1u);
  // A null effect value turns into an empty list, the same shape as a row that never had effects.
  SkillBuffs::setSkillEffect("skill_1", Value());
  EXPECT_EQ(SkillBuffs::getSkillBuff("skill_1")->skill_effect.toValue(), Value::array());
  // Setting effects for an unknown id creates the row, and the new effects get the same defaults
  // as constructed ones, here chance 100.
  SkillBuffs::setSkillEffect("skill_5", Value::parse(R"([{"effect":"x"}])"));
  EXPECT_EQ(ITEM_OF(SkillBuffs::getSkillBuff("skill_5")->skill_effect.toValue(), 0)["chance"], 100);
}

// The effect rows read in place are the list getSkillBuff gives, defaults and all, held where the stored row holds
// it; a miss and a row whose effects are no list read as one empty list.
TEST_F(EffectCatalogueTest, SkillEffectRowsReadInPlaceAreTheStoredRowsList) {
  SkillBuffs::constructData(Value::parse(R"([
    {"skill_id":"skill_1","skill_effect":[{"effect":"burn","chance":40},null]},
    {"skill_id":"skill_2","skill_effect":null},
    {"skill_id":"skill_3","skill_effect":{"effect":"stun"}},
    {"skill_id":"skill_4"}
  ])"));
  // The ids cover each shape: a list, an explicit null, a lone object, an absent key and an id
  // with no row.
  for (const char* id : { "skill_1", "skill_2", "skill_3", "skill_4", "skill_9" }) {
    const Value& rows = SkillBuffs::effectRows(id);
    const Value stored = SkillBuffs::getSkillBuff(id)->skill_effect.toValue();
    // getSkillBuff may return a null or an object as it was stored, while effectRows promises a
    // list. Where the stored value is not a list, the expected result is therefore an empty one.
    EXPECT_EQ(rows, stored.is_array() ? stored : Value::array()) << id;
    // Comparing addresses shows that repeated reads return a reference to one lasting list and not
    // to a temporary.
    EXPECT_EQ(&rows, &SkillBuffs::effectRows(id)) << id;
  }
  EXPECT_EQ(ITEM_OF(SkillBuffs::effectRows("skill_1"), 0)["chance"], 40);
  EXPECT_EQ(ITEM_OF(SkillBuffs::effectRows("skill_1"), 0)["reduce_type"], "MAX");
  EXPECT_EQ(&SkillBuffs::effectRows("skill_1"), &SkillBuffs::getSkillBuff("skill_1")->skill_effect.value());
  // A miss and a row without a list share one empty list, so nothing may be written through it: a
  // change made for one id would show up for all the others.
  EXPECT_EQ(&SkillBuffs::effectRows("skill_9"), &SkillBuffs::effectRows("skill_2"));
  // Giving skill_9 real effects must make it leave the shared empty list without filling that
  // list. The check on skill_2 below proves it is still empty.
  SkillBuffs::setSkillEffect("skill_9", Value::parse(R"([{"effect":"heal"}])"));
  EXPECT_EQ(ITEM_OF(SkillBuffs::effectRows("skill_9"), 0)["effect"], "heal");
  EXPECT_TRUE(SkillBuffs::effectRows("skill_2").empty());

  // A row added to the stored list since it got its defaults gets them at the next read.
  SkillBuffs::getSkillBuff("skill_1")->skill_effect.value().push_back(Value { { "effect", "stun" } });
  // The pushed row is at index 2, after the burn row and the null. Having filled the list once
  // does not stop a later read from filling a new entry.
  EXPECT_EQ(ITEM_OF(SkillBuffs::effectRows("skill_1"), 2)["chance"], 100);
  EXPECT_EQ(ITEM_OF(SkillBuffs::getSkillBuff("skill_1")->skill_effect.toValue(), 2)["reduce_type"], "MAX");
}

// Gear has two read paths. The plain getter returns the row as stored, with null effects and no
// defaults, while getCopy returns a filled-in copy that is cached per id until clearCached.
TEST_F(EffectCatalogueTest, GearCopiesAreCachedUntilCleared) {
  WeaponBuffs::constructData(
      Value::parse(R"([{"id":"wpn_1","effects":[{"effect":"damage_increase"}]},{"id":"wpn_2"}])"));
  EXPECT_TRUE(WeaponBuffs::getWeaponBuff("wpn_2")->effects.isNull());
  EXPECT_EQ(WeaponBuffs::getCopy("wpn_2")->effects.toValue(), Value::array());
  // The stored gear row has no chance key, so the 100 seen below comes from the copy and is not
  // written into the catalogue.
  EXPECT_FALSE(ITEM_OF(WeaponBuffs::getWeaponBuff("wpn_1")->effects.toValue(), 0).contains("chance"));

  auto first = WeaponBuffs::getCopy("wpn_1");
  EXPECT_EQ(ITEM_OF(first->effects.toValue(), 0)["chance"], 100);
  // The cached copy is shared by its callers, so this 9 is seen by the next getCopy of the same
  // id. That differs from SkillBuffs::getCopy, which gives an independent row each time.
  ITEM_OF(first->effects.value(), 0)["amount"] = 9;
  auto second = WeaponBuffs::getCopy("wpn_1");
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(ITEM_OF(second->effects.toValue(), 0)["amount"], 9);
  second->effects.value().push_back(Value { { "effect", "stun" } });
  EXPECT_EQ(ITEM_OF(WeaponBuffs::getCopy("wpn_1")->effects.toValue(), 1)["chance"], 100)
      << "a row added gets its defaults";
  WeaponBuffs::clearCached();
  EXPECT_NE(WeaponBuffs::getCopy("wpn_1").get(), first.get());
  // After the cache is cleared the copy is made again from the stored row, so the edited 9 is gone
  // and amount is back to its default 0.
  EXPECT_EQ(ITEM_OF(WeaponBuffs::getCopy("wpn_1")->effects.toValue(), 0)["amount"], 0);

  auto none = BackItemBuffs::getCopy("back_404");
  EXPECT_TRUE(none->id.isNull());
  EXPECT_EQ(none->effects.toValue(), Value::array());
  // A plain read of an unknown id keeps both keys with null values, whereas getCopy above turns
  // the missing effects into an empty list.
  EXPECT_EQ(AccessoryBuffs::getAccessoryBuff("accessory_1")->toValue(), Value::parse(R"({"id":null,"effects":null})"));

  ArenaBuffs::constructData(
      Value::parse(R"([{"id":"kage","buff":{"name":"Shadow Crown","effect":{"effect":"x"}},"x":1}])"));
  EXPECT_TRUE(ArenaBuffs::getArenaBuff("kage")->debuff.isNull());
  EXPECT_TRUE(ArenaBuffs::getArenaBuff("hq")->buff.isNull());
  // An arena row has buff and debuff but no effects. The copy gains an empty effects list, while
  // the stored row must still lack the field, as the next check shows.
  EXPECT_EQ(ArenaBuffs::getCopy("kage")->effects.toValue(), Value::array());
  EXPECT_FALSE(ArenaBuffs::getArenaBuff("kage")->effects.present());
}

// Item ids are matched by slot and by gender form. A "%s" in a member stands for either gender, so
// "set_120_%s" answers for set_120_0 and set_120_1, while a member with a written suffix matches
// only that one: hair_7_0 belongs to s2 and hair_7_1 to s3.
TEST_F(EffectCatalogueTest, SetMembersAreIndexedWithGenderNormalised) {
  SetBuffs::constructData(Value::parse(R"({"sets":[
    {"setId":"s1","set_name":"Moonlit Garb","members":{"cloth":["set_120_%s"],"weapon":["wpn_12_1"],"hair":["hair_12_10"]}},
    {"setId":"s1","set_name":"Ignored","members":{"weapon":["wpn_99"]}},
    {"setId":"s2","members":{"hair":["hair_7_0"],"back_item":[null,"back_3"]}},
    {"setId":"s3","members":{"hair":["hair_7_1"]}},
    {"setId":null},{"name":"no id"},null,
    {"setId":"s4","members":["wpn_5"]}
  ]})"));
  struct Case {
    const char* slot;
    const char* item;
    std::optional<std::string> set;
  };
  // The slot is part of the lookup, so set_120_1 is not found as a weapon. wpn_12_0 is not found
  // although wpn_12_1 is, and wpn_99 is unknown because the second s1 row is dropped whole.
  const Case cases[] = {
    { "cloth", "set_120_1", "s1" },          { "cloth", "set_120_0", "s1" },
    { "weapon", "set_120_1", std::nullopt }, { "weapon", "wpn_12_1", "s1" },
    { "weapon", "wpn_12_0", std::nullopt },  { "hair", "hair_12_10", "s1" },
    { "weapon", "wpn_99", std::nullopt },    { "hair", "hair_7_1", "s3" },
    { "back_item", "back_3", "s2" },         { "weapon", "wpn_5", std::nullopt },
    { "cloth", "", std::nullopt },
  };
  for (const auto& c : cases) EXPECT_EQ(SetBuffs::getSetIdForItem(c.slot, c.item), c.set) << c.slot << " " << c.item;
  // This form searches without a slot, for callers that know only the item id.
  EXPECT_EQ(SetBuffs::getSetIdForAnyItem("set_120_0"), "s1");
  EXPECT_EQ(SetBuffs::getSetName("s1"), "Moonlit Garb");
  // A set without a name, and an id with no set, both answer with the id itself, so there is
  // always text to show.
  EXPECT_EQ(SetBuffs::getSetName("s2"), "s2");
  EXPECT_EQ(SetBuffs::getSetName("nope"), "nope");
  // Members come out with the weapon first, though the JSON lists cloth first, and the "%s" stays
  // unresolved. Callers must put in the gender before looking an item up.
  EXPECT_EQ(SetBuffs::getSetMembers("s1"),
            (std::vector<SetBuffs::Member> {
                { "weapon", "wpn_12_1" }, { "cloth", "set_120_%s" }, { "hair", "hair_12_10" } }));
  // The four are s1 to s4. The repeated s1, the null id, the row without an id and the null row
  // add nothing, and s4 counts although its members value is a plain list and gives no pieces.
  EXPECT_EQ(SetBuffs::size(), 4u);
  EXPECT_TRUE(SetBuffs::getTierEffects("s1", 2).empty());

  // A bare list builds the same catalogue; anything else builds an empty one that counts as built.
  SetBuffs::constructData(Value::parse(R"([{"setId":"s1","members":{"cloth":["set_120_%s"]}}])"));
  EXPECT_EQ(SetBuffs::getSetIdForItem("cloth", "set_120_1"), "s1");
  SetBuffs::constructData(Value::parse(R"("nothing")"));
  EXPECT_TRUE(SetBuffs::constructed());
  EXPECT_EQ(SetBuffs::size(), 0u);
}

TEST_F(EffectCatalogueTest, SetTooltipShowsWornPiecesAndTiers) {
  Library::constructData(
      Value::parse(R"([{"id":"wpn_1","name":"Crescent Edge"},{"id":"set_7_1","name":"Night Robe"}])"));
  SetBuffs::constructData(Value::parse(R"([
    {"setId":"s","set_name":"Night Set","members":{"weapon":["wpn_1","wpn_2"],"cloth":["set_7_%s"]},
     "tiers":{"1":[{"effect":"x","amount":1}],
              "2":[{"effect":"damage_increase","effect_name":"Damage","amount":5,"calc_type":"percent"},
                   {"effect":"dodge_bonus","amount":3}]}},
    {"setId":"q","set_name":"Four Winds","members":{"weapon":["wpn_5"],"back_item":["back_5"],"cloth":["set_5_%s"],
     "accessory":["accessory_5"]},"tiers":{"2":[{"effect":"a","amount":1}],"3":[{"effect":"b","amount":2}],
     "4":[{"effect":"c","amount":3}],"5":[{"effect":"d","amount":4}]}}
  ])"));
  // The gender source supplies the number put in place of "%s" when a piece is displayed, so with
  // 1 the cloth of set s is looked up as set_7_1.
  SetBuffs::setGenderSource([] { return 1; });
  // The count is by slot and not by item: three member ids fill two slots, so wpn_1 and set_7_1
  // give 2/2. The alternative weapon is listed in grey under its id, since it is not worn and
  // Library has no name for it. The one-piece tier is left out.
  EXPECT_EQ(SetBuffs::buildSetTooltip("wpn_1", "wpn_1", "", "set_7_1"),
            "\n\nNight Set (2/2)\n"
            "• Crescent Edge\n"
            "<font color=\"#888888\">• wpn_2</font>\n"
            "• Night Robe\n"
            "\nSet Effects:\n"
            "(2) +5% Damage, +3 dodge_bonus\n");
  // The worn set_5_0 counts for "set_5_%s", yet the line shows set_5_1 because display follows the
  // gender source. One worn piece of four leaves tiers 2, 3 and 4 grey, and tier 5 is left out.
  EXPECT_EQ(SetBuffs::buildSetTooltip("back_5", "", "", "set_5_0"),
            "\n\nFour Winds (1/4)\n"
            "<font color=\"#888888\">• wpn_5</font>\n"
            "<font color=\"#888888\">• back_5</font>\n"
            "• set_5_1\n"
            "<font color=\"#888888\">• accessory_5</font>\n"
            "\nSet Effects:\n"
            "<font color=\"#888888\">(2) +1 a</font>\n"
            "<font color=\"#888888\">(3) +2 b</font>\n"
            "<font color=\"#888888\">(4) +3 c</font>\n");
  // The first argument picks the set. An item in no set gives empty text even when a piece of some
  // set is worn.
  EXPECT_EQ(SetBuffs::buildSetTooltip("wpn_404", "wpn_1", "", ""), "");
  EXPECT_EQ(SetBuffs::formatEffectText(Value()), "");
}

// The read adjusts the row in place: water_faint goes from 2 to 1 while burn stays at 2. The
// change must happen once per row, since repeating it would lower the duration on each read.
TEST_F(EffectCatalogueTest, LevelRowsGetTheirDefaultsOnce) {
  TalentSkillLevel::constructData(Value::parse(R"([
    {"id":"skill_1003:5","effects":[{"effect":"water_faint","duration":2},{"effect":"burn","duration":2},
      {"effect":"fire_faint"}],"increase_max_hp":50},
    {"id":"skill_1003:6"}
  ])"));
  auto byNumber = TalentSkillLevel::getTalentSkillLevels("skill_1003", 5);
  auto byText = TalentSkillLevel::getTalentSkillLevels("skill_1003", "5");
  ASSERT_TRUE(byNumber);
  // The number 5 and the text "5" lead to the same row object, not to two equal rows.
  EXPECT_EQ(byNumber.get(), byText.get());
  // Three reads in a row would give 1, 0 and -1 if the adjustment were applied each time. The
  // _mutated mark checked after the loop is set on the row itself.
  for (int i = 0; i < 3; ++i) {
    const Value& effects = (*TalentSkillLevel::getTalentSkillLevels("skill_1003", 5))["effects"];
    EXPECT_EQ(ITEM_OF(effects, 0)["duration"], 1);
    EXPECT_EQ(ITEM_OF(effects, 1)["duration"], 2);
    EXPECT_EQ(ITEM_OF(effects, 2)["duration"], 0);  // no duration written: the default, not a broken figure
    EXPECT_FALSE(ITEM_OF(effects, 0).contains("chance"));
  }
  EXPECT_EQ((*byNumber)["_mutated"], true);
  EXPECT_EQ((*TalentSkillLevel::getTalentSkillLevels("skill_1003", 6))["effects"], Value::array());
  EXPECT_FALSE(TalentSkillLevel::getTalentSkillLevels("skill_1003", 7));
  EXPECT_TRUE(TalentSkillLevel::hasLevel("skill_1003", "6"));
  EXPECT_FALSE(TalentSkillLevel::hasLevel("skill_1003", 7));
  // The copy of a missing level is an empty object, while the stored read above gives a null
  // pointer that has to be tested first.
  EXPECT_EQ(TalentSkillLevel::getCopy("skill_1003", 7), Value::object());

  Value a = TalentSkillLevel::getCopy("skill_1003", 5), b = TalentSkillLevel::getCopy("skill_1003", 5);
  a["increase_max_hp"] = 1;
  EXPECT_EQ(b["increase_max_hp"], 50);
  EXPECT_EQ((*byNumber)["increase_max_hp"], 50);
  EXPECT_EQ(ITEM_OF(b["effects"], 0)["duration"], 1);

  // A row handed out stays whole after the table is built again and after it is emptied; a later row of an id
  // replaces an earlier one.
  TalentSkillLevel::constructData(Value::parse(R"([{"id":"skill_1003:5","increase_max_hp":7},
    {"id":"skill_1003:5","increase_max_hp":8}])"));
  EXPECT_EQ((*TalentSkillLevel::getTalentSkillLevels("skill_1003", 5))["increase_max_hp"], 8);
  EXPECT_FALSE(TalentSkillLevel::hasLevel("skill_1003", 6));
  TalentSkillLevel::reset();
  EXPECT_FALSE(TalentSkillLevel::getTalentSkillLevels("skill_1003", 5));
  // The caller's pointer keeps the old row alive with its old values: 50, though the rebuilt table
  // said 8 and was then emptied.
  EXPECT_EQ((*byNumber)["increase_max_hp"], 50);
  EXPECT_EQ(ITEM_OF((*byNumber)["effects"], 1)["duration"], 2);
}

// The level part of a key can be a number, text, bool or null, and each must find its row through
// the same text that SkillLevelTable::key makes. The long skill id, 66 characters, checks that
// length does not change the match.
TEST_F(EffectCatalogueTest, LevelRowsAreFoundByTheKeyTextOfALevelOfAnyKind) {
  const std::string longId = "skill_" + std::string(60, '7');
  const struct {
    std::string skill;
    Field level;
  } cases[] = {
    { "skill_1", Field(5) },           { "skill_1", Field(-3) },
    { "skill_1", Field("6") },         { "skill_1", Field(7.0) },
    { "skill_1", Field(5.5) },         { "skill_1", Field(true) },
    { "skill_1", Field(nullptr) },     { "skill_1", Field(int64_t { 1 } << 60) },
    { "skill_1", Field("") },          { longId, Field(12) },
    { longId, Field("a level text") },
  };
  Value rows = Value::array();
  // Each row carries its own index as n. If two cases shared a key text, the later row would
  // replace the earlier one and the earlier case would read the wrong n.
  for (size_t i = 0; i < std::size(cases); ++i)
    rows.push_back({ { "id", SkillLevelTable::key(cases[i].skill, cases[i].level) }, { "n", i } });
  TalentSkillLevel::constructData(rows);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(SkillLevelTable::key(cases[i].skill, cases[i].level));
    const auto row = TalentSkillLevel::getTalentSkillLevels(cases[i].skill, cases[i].level);
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)["n"], i);
  }
  // The same key texts from other kinds of the same level; none for a level of no row.
  EXPECT_EQ(TalentSkillLevel::getTalentSkillLevels("skill_1", Field("5")),
            TalentSkillLevel::getTalentSkillLevels("skill_1", Field(5)));
  EXPECT_EQ(TalentSkillLevel::getTalentSkillLevels("skill_1", Field(6)),
            TalentSkillLevel::getTalentSkillLevels("skill_1", Field("6")));
  EXPECT_EQ(TalentSkillLevel::getTalentSkillLevels("skill_1", Field(7)),
            TalentSkillLevel::getTalentSkillLevels("skill_1", Field(7.0)));
  EXPECT_FALSE(TalentSkillLevel::getTalentSkillLevels("skill_1", Field(8)));
  // An absent level is not the same as a null or an empty text: both of those have rows here, and
  // the absent one still finds nothing.
  EXPECT_FALSE(TalentSkillLevel::getTalentSkillLevels("skill_1", Field()));
}

TEST_F(EffectCatalogueTest, SenjutsuDisplayCopyFallsBackToTheSkill) {
  SkillLibrary::constructData(
      Value::parse(R"([{"id":"skill_3001","name":"Senjutsu: Croak","cooldown":0,"damage":12}])"));
  SenjutsuSkillLevel::constructData(Value::parse(R"([{"id":"skill_3002:1","name":"Row","sp_cost":40}])"));
  // With no level row for skill_3001 the display copy is made from the skill record. Type and
  // description come from the defaults, sp_cost is 0, and the written cooldown 0 is shown as 1.
  EXPECT_EQ(SenjutsuSkillLevel::getDisplayCopy("skill_3001", 1),
            Value::parse(R"({"id":"skill_3001","type":"other","name":"Senjutsu: Croak","description":"",
                             "damage":12,"sp_cost":0,"cooldown":1})"));
  // Where a level row exists it is used, so sp_cost is the row's 40 and not the fallback 0.
  EXPECT_EQ(SenjutsuSkillLevel::getDisplayCopy("skill_3002", 1)["sp_cost"], 40);
}

}  // namespace
}  // namespace dw
