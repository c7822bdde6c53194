// The skill catalogue and the exam's stand-in for it.
#include <gtest/gtest.h>

#include "Storage/GameData.h"
#include "Storage/SkillLibrary.h"

namespace dw {
namespace {

using platform::Value;

// Checks the skill catalogue's records, copies, lists and merges, and the exam pool that narrows
// its lists. Tests build the catalogue from JSON rows and read it through static functions, so
// SkillLibrary and GameData are emptied around each test. A stored record is shared by its
// readers, a copy is deep, and a miss gives defaults. ExamSkillPool takes its skills from
// SkillLibrary and the academy lists from GameData, and keeps the set it works out until
// invalidate is called.
class SkillCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SkillLibrary::reset();
    GameData::reset();
  }
  void TearDown() override {
    SkillLibrary::reset();
    GameData::reset();
  }
  static void build(const char* json) { SkillLibrary::constructData(Value::parse(json)); }
};

TEST_F(SkillCatalogueTest, MissingIdGivesAFreshDefaultRecordEveryTime) {
  build("[]");
  EXPECT_TRUE(SkillLibrary::constructed());
  auto a = SkillLibrary::getSkillInfo("skill_404");
  auto b = SkillLibrary::getSkillInfo("skill_404");
  EXPECT_NE(a.get(), b.get());
  // The default record uses the text "null" for id and name, so a caller can't detect a miss by
  // looking for an empty id.
  EXPECT_EQ(a->toValue(), Value::parse(R"({"skill_id":"null","skill_type":"0","skill_name":"null","skill_level":1,
      "skill_description":"","skill_damage":0,"skill_cp_cost":0,"skill_cooldown":0,"skill_target":"Single",
      "skill_premium":false,"skill_buyable":false,"skill_buyable_clan":false,"skill_price_gold":0,
      "skill_price_tokens":0,"skill_hit_chance":0,"skill_category":0,"anims":{},"attack_hit_position":""})"));
  a->skill_name = "changed";
  EXPECT_EQ(SkillLibrary::getSkillInfo("skill_404")->skill_name.text(), "null");
}

// A read gives the stored record itself, or for a miss the same default record every time, whatever was done to a
// fresh record handed out before; a replaced row reads as its new record.
TEST_F(SkillCatalogueTest, AReadIsTheStoredRecordOrTheDefaultsLeftAsTheyWere) {
  build(R"([{"id":"skill_1","type":"2","damage":40},{"id":"skill_2","name":"Kick"}])");
  // Spoils a fresh default record before the reads below, which must still see type 0 and not 9.
  SkillLibrary::getSkillInfo("skill_404")->skill_type = "9";
  for (const char* id : { "skill_1", "skill_2", "skill_404", "" }) {
    const SkillRecord& read = SkillLibrary::read(id);
    EXPECT_EQ(read.toValue(), SkillLibrary::getSkillInfo(id)->toValue()) << id;
    EXPECT_EQ(&read, &SkillLibrary::read(id)) << id;
    // Addresses can be compared only for ids that are stored. For a miss getSkillInfo makes a new
    // record each time, while read keeps returning one lasting default.
    if (SkillLibrary::getSkillInfo(id)->skill_id.sameAs(id)) {
      EXPECT_EQ(&read, SkillLibrary::getSkillInfo(id).get()) << id;
    }
  }
  EXPECT_EQ(SkillLibrary::read("skill_404").skill_type.toInt(), 0);
  EXPECT_EQ(SkillLibrary::read("skill_1").skill_type.toInt(), 2);
  // Building again replaces the whole catalogue, so skill_2 is gone and reads as the default.
  // References from earlier reads are not used after this point.
  build(R"([{"id":"skill_1","type":"7"}])");
  EXPECT_EQ(SkillLibrary::read("skill_1").skill_type.toInt(), 7);
  EXPECT_EQ(SkillLibrary::read("skill_2").skill_name.text(), "null");
}

TEST_F(SkillCatalogueTest, BuilderKeepsNullsDropsUnknownMembersAndMarksHiddenOnlyWhenExactlyTrue) {
  build(R"([
    {"id":"skill_1","level":null,"name":"Ember Veil","junk":5,"category":"clan","attack_hit_position":"range_2",
     "catalog_hidden":true,"na":0},
    {"id":"skill_2","catalog_hidden":"true"},
    {"id":"skill_3","catalog_hidden":1}
  ])");
  Value one = SkillLibrary::getSkillInfo("skill_1")->toValue();
  // A written null replaces the default level 1 instead of being treated as absent.
  EXPECT_TRUE(one["skill_level"].is_null());
  EXPECT_FALSE(one.contains("junk"));
  // Category and hit position are each stored under two names, and both must carry the same value.
  EXPECT_EQ(one["skill_category"], "clan");
  EXPECT_EQ(one["category"], "clan");
  EXPECT_EQ(one["attack_hit_position"], "range_2");
  EXPECT_EQ(one["skill_attack_hit_position"], "range_2");
  EXPECT_EQ(one["catalog_hidden"], true);
  EXPECT_EQ(one["skill_na"], 0);
  // Neither the text "true" nor the number 1 hides a skill, and the key is left out entirely. The
  // unavailable mark is likewise present only when the row had one, as with the 0 kept in skill_1.
  for (const char* id : { "skill_2", "skill_3" }) {
    Value v = SkillLibrary::getSkillInfo(id)->toValue();
    EXPECT_FALSE(v.contains("catalog_hidden")) << id;
    EXPECT_FALSE(v.contains("skill_na")) << id;
  }
}

TEST_F(SkillCatalogueTest, StoredRecordsAreSharedAndCopiesAreDeep) {
  build(R"([{"id":"skill_7","name":"Gale Knot","anims":{"hit":[12,20],"position":3}}])");
  auto stored = SkillLibrary::getSkillInfo("skill_7");
  // Writing through the returned pointer changes the catalogue itself, so later readers see 40.
  stored->skill_damage = 40;
  EXPECT_EQ(SkillLibrary::getSkillInfo("skill_7")->skill_damage.number(), 40);

  SkillRecord copy = SkillLibrary::getCopy("skill_7");
  // The nested hit list is changed in the copy. A shallow copy would let the 30 appear in the
  // stored record, which must still read [12,20].
  copy.anims.value()["hit"].push_back(30);
  copy.skill_name = "Other";
  EXPECT_EQ(SkillLibrary::getSkillInfo("skill_7")->anims.toValue()["hit"], Value::parse("[12,20]"));
  EXPECT_EQ(SkillLibrary::get("skill_7").skill_name.text(), "Gale Knot");
  EXPECT_EQ(SkillLibrary::getCopy("skill_7").toValue(), SkillLibrary::getSkillInfo("skill_7")->toValue());
}

TEST_F(SkillCatalogueTest, MergeAddsOnlyNewIds) {
  build(R"([{"id":"skill_1","name":"Kept"}])");
  // Rows that are null, or have a null or missing id, are skipped without being counted, so
  // skill_9 is the one addition.
  int added = SkillLibrary::mergeData(Value::parse(R"([{"id":"skill_1","name":"Replaced"},null,{"name":"no id"},
      {"id":null},{"id":"skill_9","name":"New"}])"));
  EXPECT_EQ(added, 1);
  EXPECT_EQ(SkillLibrary::getSkillInfo("skill_1")->skill_name.text(), "Kept");
  EXPECT_EQ(SkillLibrary::getSkillInfo("skill_9")->skill_name.text(), "New");
}

TEST_F(SkillCatalogueTest, ALaterRowReplacesAnEarlierOneAndAnObjectOfRowsReadsLikeAList) {
  SkillLibrary::constructData(
      Value::parse(R"({"a":{"id":"skill_1","name":"First"},"b":{"id":"skill_1","name":"Second"}})"));
  EXPECT_EQ(SkillLibrary::getSkillInfo("skill_1")->skill_name.text(), "Second");
  // A null document builds an empty catalogue that still counts as constructed, so callers can
  // tell it from one that was never built.
  SkillLibrary::constructData(Value());
  EXPECT_TRUE(SkillLibrary::constructed());
  EXPECT_EQ(SkillLibrary::size(), 0u);
}

TEST_F(SkillCatalogueTest, ListsAndTheirOrders) {
  build(R"([
    {"id":"skill_10","type":"1","level":"10","name":"beta"},
    {"id":"skill_2","type":1,"level":9,"name":"Zeta"},
    {"id":"skill_3","type":"1","level":9,"name":"alpha"},
    {"id":"skill_4","type":"1","level":9,"name":"Alpha"},
    {"id":"skill_5","type":"1","level":1,"name":"hidden","catalog_hidden":true},
    {"id":"skill_6","type":"2","category":"clan"},
    {"id":"skill_7","type":"2","category":"clan_war"},
    {"id":"talent_x","type":"9"}
  ])");
  struct Case {
    std::vector<std::string> got, expected;
  };
  // Type and level match as number or text. getSkillIds keeps the hidden skill_5, while getEncyIds
  // drops it. Levels compare as numbers, so "10" comes after 9, and "alpha" and "Alpha" tie once
  // lower-cased and fall back to their numbers 3 and 4. Category matches whole, so "clan" leaves
  // out clan_war.
  const Case cases[] = {
    { SkillLibrary::getSkillIds("1"), { "skill_2", "skill_3", "skill_4", "skill_5", "skill_10" } },
    // level as a whole number, then lower-case name, then number
    { SkillLibrary::getEncyIds("1"), { "skill_3", "skill_4", "skill_2", "skill_10" } },
    { SkillLibrary::getSkillByCategory("clan"), { "skill_6" } },
    { SkillLibrary::getAllIds("skill_"),
      { "skill_2", "skill_3", "skill_4", "skill_5", "skill_6", "skill_7", "skill_10" } },
    { SkillLibrary::getAllIds(),
      { "skill_2", "skill_3", "skill_4", "skill_5", "skill_6", "skill_7", "skill_10", "talent_x" } },
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST_F(SkillCatalogueTest, AllIdsFallBackToTextWhenTheLastPartIsNotANumber) {
  build(R"([{"id":"sen_801601"},{"id":"sen_111511_v2"},{"id":"sen_2"},{"id":"a"}])");
  // One id without a closing number switches the whole list to text order, which is why
  // sen_111511_v2 comes before sen_2.
  EXPECT_EQ(SkillLibrary::getAllIds(), (std::vector<std::string> { "a", "sen_111511_v2", "sen_2", "sen_801601" }));
}

TEST_F(SkillCatalogueTest, HitChanceAndTrueDamage) {
  build(R"([{"id":"skill_1","hit_chance":"35.9"}])");
  // The text "35.9" is read as a number and cut to 35, not rounded, and a missing skill gives 0.
  EXPECT_EQ(SkillLibrary::getExtremeHitChance("skill_1"), 35);
  EXPECT_EQ(SkillLibrary::getExtremeHitChance("skill_2"), 0);
  // True damage is answered from the id alone: skill_4004 has no row in this catalogue and still
  // gives true.
  EXPECT_TRUE(SkillLibrary::getTrueDamage("skill_4004"));
  EXPECT_FALSE(SkillLibrary::getTrueDamage("skill_4005"));
}

// A skill stays in the pool when an academy list names it, its number is at most 999 and its level
// at most 60. Here skill_2 falls out at level 61 and skill_1000 by its number, while skill_999 at
// level 60 is kept.
TEST_F(SkillCatalogueTest, ExamPoolKeepsAcademySkillsWithinItsLimits) {
  build(R"([
    {"id":"skill_1","type":"1","level":5,"name":"a"},
    {"id":"skill_2","type":"1","level":61,"name":"b"},
    {"id":"skill_1000","type":"1","level":5,"name":"c"},
    {"id":"skill_3","type":"1","level":6,"name":"d"},
    {"id":"skill_4","type":"2","level":6,"name":"e"},
    {"id":"skill_999","type":"1","level":60,"name":"f"}
  ])");
  ExamSkillPool pool;
  // Before the named settings are built nothing can be read, and nothing is cached.
  EXPECT_EQ(pool.getEncyIds("1").size(), 5u);
  // The null entry is skipped, and "note" holds a text and not a list, so skill_3 does not become
  // an academy skill.
  GameData::constructData(Value::parse(R"([{"id":"academy","data":{"wind":["skill_1","skill_2","skill_1000",null],
      "earth":["skill_999"],"note":"skill_3"}}])"));
  // The last number and the last level within the limits are kept.
  EXPECT_EQ(pool.getEncyIds("1"), (std::vector<std::string> { "skill_1", "skill_999" }));
  EXPECT_EQ(pool.getEncyIds("2"), (std::vector<std::string> { "skill_4" }));  // none kept: the full list
  // Only the encyclopedia list is narrowed. Plain id lists and single records pass straight
  // through to SkillLibrary.
  EXPECT_EQ(pool.getSkillIds("1"), SkillLibrary::getSkillIds("1"));
  EXPECT_EQ(pool.getSkillInfo("skill_3").get(), SkillLibrary::getSkillInfo("skill_3").get());

  // New settings alone do not change the answer, so code that rebuilds them must also call
  // invalidate for the pool to follow.
  GameData::constructData(Value::parse(R"([{"id":"academy","data":{}}])"));
  EXPECT_EQ(pool.getEncyIds("1"), (std::vector<std::string> { "skill_1", "skill_999" }));  // still the cached set
  ExamSkillPool::invalidate();
  // With an empty academy nothing qualifies, so the full type 1 list of five returns.
  EXPECT_EQ(pool.getEncyIds("1").size(), 5u);
  // The number is taken from the part after the first underscore, so the "_v2" ending does not
  // matter. An id without one gives -1.
  EXPECT_EQ(ExamSkillPool::skillNumber("sen_111511_v2"), 111511);
  EXPECT_EQ(ExamSkillPool::skillNumber("skill_x"), -1);
}

}  // namespace
}  // namespace dw
