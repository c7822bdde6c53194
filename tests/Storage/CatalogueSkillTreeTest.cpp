// Texts and prices of the talent and senjutsu trees, and the learning costs.
#include <gtest/gtest.h>

#include "Storage/GameData.h"
#include "Storage/SkillTreeTexts.h"

namespace dw {
namespace {

using platform::Value;

// The catalogue that GameData holds is static and outlives a test, so it is reset on both sides:
// before, so that no earlier settings are read, and after, so that the rows parsed here do not
// reach tests that do not use this fixture.
class SkillTreeTextTest : public ::testing::Test {
 protected:
  void SetUp() override { GameData::reset(); }
  void TearDown() override { GameData::reset(); }
};

// Runs the same lookups twice, first with a catalogue that holds no settings and then with one
// that covers some keys, to show which source wins for each key.
TEST_F(SkillTreeTextTest, SettingsFirstThenBuiltInRows) {
  GameData::constructData(Value::parse("[]"));
  EXPECT_EQ((*SenjutsuInfo::getSenjutsuInfo("toad"))["gold"], 2000000);
  // A missing row comes back as an empty pointer, so callers must test it before they dereference
  // it. The display name does not depend on the row: "lava" has none and still gets a name.
  EXPECT_FALSE(SenjutsuInfo::getSenjutsuInfo("lava"));
  EXPECT_EQ(SenjutsuInfo::displayName("lava"), "Lava Sage Mode");
  EXPECT_EQ(SenjutsuInfo::displayName("wood"), "Nature Sage Mode");
  EXPECT_FALSE(TalentInfo::getTalentInfos("eye"));
  EXPECT_FALSE(SenjutsuSkillDescriptions::getSenjutsuSkillDescriptions("senjutsu_other_skill_3"));

  // The second call replaces the empty catalogue without a reset between. The senjutsu setting
  // covers three situations: "toad" has its own entry, "slug" is present but null, and "monkey" is
  // not there at all.
  GameData::constructData(Value::parse(R"([
    {"id":"senjutsu_info","data":{"toad":{"name":"Marsh Sage","token":1,"gold":0},"slug":null}},
    {"id":"talent_info","data":{"eye":{"talent_name":"Ember Eye","price_token":300}}},
    {"id":"senjutsu_description","data":{"senjutsu_toad_skill_1":{"id":"skill_3001","name":"Senjutsu: Own"}}}
  ])"));
  auto toad = SenjutsuInfo::getSenjutsuInfo("toad");
  EXPECT_EQ((*toad)["name"], "Marsh Sage");
  EXPECT_EQ(toad.get(), SenjutsuInfo::getSenjutsuInfo("toad").get());  // the setting's own entry
  EXPECT_EQ((*SenjutsuInfo::getSenjutsuInfo("slug"))["name"], "Slug Sage Mode");  // null entry: built-in row
  EXPECT_EQ((*SenjutsuInfo::getSenjutsuInfo("monkey"))["token"], 3500);
  EXPECT_EQ((*TalentInfo::getTalentInfos("eye"))["talent_name"], "Ember Eye");
  EXPECT_EQ((*SenjutsuSkillDescriptions::getSenjutsuSkillDescriptions("senjutsu_toad_skill_1"))["name"],
            "Senjutsu: Own");
  // The fallback works key by key. The setting holds skill_1 only, and that does not hide the
  // built-in row of skill_2.
  EXPECT_EQ((*SenjutsuSkillDescriptions::getSenjutsuSkillDescriptions("senjutsu_toad_skill_2"))["id"], "skill_3002");
}

TEST_F(SkillTreeTextTest, BuiltInSenjutsuRowsAndTheirLinks) {
  struct Case {
    const char* key;
    const char* id;
    const char* link1;
    const char* link2;
  };
  // A null link means that the row has no such field. Ids follow no single pattern, so they cannot
  // be derived from the key: toad 8 is skill_3008, but wood 2 is sen_111511_v2.
  const Case cases[] = {
    { "senjutsu_other_skill_1", "skill_3500", nullptr, nullptr },
    { "senjutsu_other_skill_2", "skill_3000", nullptr, nullptr },
    { "senjutsu_toad_skill_8", "skill_3008", "skill_3004", "skill_3005" },
    { "senjutsu_snake_skill_2", "skill_3102", nullptr, nullptr },
    { "senjutsu_snake_skill_3", "skill_3103", "skill_3101", "skill_3102" },
    { "senjutsu_slug_skill_7", "skill_3207", "skill_3205", nullptr },
    { "senjutsu_monkey_skill_1", "sen_801601", nullptr, nullptr },
    { "senjutsu_shark_skill_10", "sen_801491", "sen_801481", nullptr },
    { "senjutsu_wood_skill_2", "sen_111511_v2", "sen_801501", nullptr },
    { "senjutsu_wood_skill_3", "sen_801521", "sen_111511_v2", nullptr },
    { "senjutsu_kyubi_skill_9", "sen_111381_v2", "sen_801371", nullptr },
    { "senjutsu_fire_skill_4", "sen_801731", "sen_801711", nullptr },
  };
  for (const auto& c : cases) {
    auto row = SenjutsuSkillDescriptions::getSenjutsuSkillDescriptions(c.key);
    // Stops at the first missing row, because the lines below dereference it.
    ASSERT_TRUE(row) << c.key;
    EXPECT_EQ((*row)["id"], c.id) << c.key;
    // Both an absent field and a null expectation become "", so one comparison checks the link's
    // text and also that no unexpected link is there.
    EXPECT_EQ(row->contains("link1") ? (*row)["link1"].get<std::string>() : "", c.link1 ? c.link1 : "") << c.key;
    EXPECT_EQ(row->contains("link2") ? (*row)["link2"].get<std::string>() : "", c.link2 ? c.link2 : "") << c.key;
    // rfind with start position 0 can match only at the very beginning, which makes this a prefix
    // test.
    EXPECT_EQ((*row)["name"].get<std::string>().rfind("Senjutsu: ", 0), 0u) << c.key;
  }
  EXPECT_EQ(SenjutsuSkillDescriptions::builtInCount(), 82u);
  EXPECT_FALSE(SenjutsuSkillDescriptions::getSenjutsuSkillDescriptions("senjutsu_toad_skill_11"));
  // The key is compared as text: "01" is not read as the number 1.
  EXPECT_FALSE(SenjutsuSkillDescriptions::getSenjutsuSkillDescriptions("senjutsu_toad_skill_01"));
}

TEST(LearnRequirements, BuiltInCostTables) {
  int total = 0;
  for (int level = 1; level <= 10; ++level) {
    auto tp = TalentLevelLearnRequirements::getSkillRequirements(level);
    auto ss = SenjutsuLevelLearnRequirements::getSkillRequirements(level);
    ASSERT_TRUE(tp && ss);
    // Talent and senjutsu levels cost the same figure, each under its own field name, so summing
    // one table is enough for both.
    EXPECT_EQ((*tp)["tp"], (*ss)["ss"]);
    total += (*tp)["tp"].get<int>();
  }
  // The sum guards the levels that are not checked one by one: level 10 takes 800 of it, which
  // leaves 1740 for levels 1 to 9.
  EXPECT_EQ(total, 2540);
  EXPECT_EQ((*TalentLevelLearnRequirements::getSkillRequirements(10))["tp"], 800);
  for (int bad : { 0, 11, -1 }) {
    EXPECT_FALSE(TalentLevelLearnRequirements::getSkillRequirements(bad));
    EXPECT_FALSE(SenjutsuLevelLearnRequirements::getSkillRequirements(bad));
  }
  // The result belongs to the caller. Writing 999 into it must not reach the table, so the next
  // read of level 3 still gives 25.
  auto a = TalentLevelLearnRequirements::getSkillRequirements(3);
  (*a)["tp"] = 999;
  EXPECT_EQ((*TalentLevelLearnRequirements::getSkillRequirements(3))["tp"], 25);

  // Level 1 gives no row because it has no cost, and 7 lies past the last row; callers get an
  // empty pointer for both.
  EXPECT_FALSE(PetLearnRequirements::getSkillRequirements(1));
  EXPECT_FALSE(PetLearnRequirements::getSkillRequirements(7));
  // Compares the whole object, so a surplus or missing material fails as well as a wrong count.
  EXPECT_EQ(*PetLearnRequirements::getSkillRequirements(6),
            Value::parse(R"({"golds":50000,"tokens":200,"material_01":10,"material_02":8,"material_03":6,
                             "material_04":4,"material_05":2})"));
  EXPECT_EQ((*PetLearnRequirements::getSkillRequirements(3))["material_01"], 5);
  EXPECT_EQ((*PetLearnRequirements::getSkillRequirements(2))["golds"], 10000) << "the first skill with a cost";
}

}  // namespace
}  // namespace dw
