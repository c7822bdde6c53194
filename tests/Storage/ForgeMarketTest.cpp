/*
 * Checks the table ForgeData builds from market rows: which ids each category lists and in what
 * order, and what recipe each id returns. The order depends on levels in Library and SkillLibrary
 * and the "%s" ids on the character's gender, so the fixture fills those static stores before a
 * test builds its table and empties them afterwards.
 */
#include <gtest/gtest.h>

#include "Storage/Character.h"
#include "Storage/ForgeData.h"
#include "Storage/Library.h"
#include "Storage/SkillLibrary.h"

namespace dw {
namespace {

using platform::Value;
using Ids = std::vector<std::string>;

class ForgeMarket : public ::testing::Test {
 protected:
  void SetUp() override {
    Character::reset();
    // With gender 1, "set_5_%s" becomes set_5_1, and set_6_0 belongs to the other gender.
    Character::character_gender = 1;
    // The level of wpn_3 is the string "35" and must rank equal to the number 35 of wpn_35.
    Library::constructData(Value::parse(R"([{"id":"wpn_20","level":20},{"id":"wpn_35","level":35},
        {"id":"wpn_3","level":"35"},{"id":"material_01","level":99},{"id":"set_5_1","level":10},
        {"id":"set_6_0","level":50}])"));
    SkillLibrary::constructData(Value::parse(R"([{"id":"skill_40","level":40}])"));
  }
  void TearDown() override {
    ForgeData::constructData(Value());
    Library::reset();
    SkillLibrary::reset();
    Character::reset();
  }
};

TEST_F(ForgeMarket, GenderVariantsAndLevelOrder) {
  ForgeData::constructData(Value::parse(R"([
      {"item":"wpn_20","requirements":{"materials":["material_01"],"qty":["5"]},"end":"2026-12-31"},
      {"item":"wpn_35"},
      {"item":"wpn_3","end":null},
      {"item":"wpn_77"},
      {"item":"material_01"},
      {"item":"xskill_40"},
      {"item":"skill_40"},
      {"item":"set_5_%s","requirements":{"materials":["material_02"],"qty":[1]}},
      {"item":"set_6_0"},
      {"item":"set_7_%s_%s"},
      {"item":"pet_3_0"},
      {"item":"pet_3_1"},
      {"item":""}])"));
  struct Case {
    const char* category;
    Ids ids;
  };
  // Higher levels come first: set_5_1 (level 10) precedes set_7_1_%s, which has no catalogue entry
  // and counts as 0. At level 50 set_6_0 would lead its list if gender didn't exclude it.
  const Case cases[] = {
    // wpn_3 and wpn_35 share level 35 and list by id; wpn_77 is in no catalogue (level 0).
    { "wpn", { "wpn_3", "wpn_35", "wpn_20", "wpn_77" } },
    { "skill", { "skill_40", "xskill_40" } },  // containment, not a prefix
    { "material", { "material_01" } },
    { "set", { "set_5_1", "set_7_1_%s" } },  // the other gender's variant is left out; only the first "%s" is filled
    { "pet", { "pet_3_0", "pet_3_1" } },  // pets are never filtered
    { "back", {} },
  };
  for (const Case& c : cases) EXPECT_EQ(ForgeData::getItemByCategory(c.category), c.ids) << c.category;

  EXPECT_EQ(ForgeData::getForgeItems("wpn_20"),
            Value::parse(R"({"item_materials":["material_01"],"item_mat_price":["5"],"item_mat_end":"2026-12-31"})"));
  // A row without "end" gives a recipe without item_mat_end, whereas the unknown wpn_1 below gets
  // that member as an empty string.
  EXPECT_EQ(ForgeData::getForgeItems("wpn_35"), Value::parse(R"({"item_materials":[],"item_mat_price":[]})"));
  EXPECT_TRUE(ForgeData::getForgeItems("wpn_3")["item_mat_end"].is_null());
  // The recipe is found under the filled-in id, not under the "set_5_%s" of the row.
  EXPECT_EQ(ForgeData::getForgeItems("set_5_1")["item_materials"], Value::parse(R"(["material_02"])"));
  EXPECT_EQ(ForgeData::getForgeItems("set_6_0")["item_materials"], Value::array());  // kept in the table
  EXPECT_EQ(ForgeData::getForgeItems("wpn_1"),
            Value::parse(R"({"item_materials":[],"item_mat_price":[],"item_mat_end":""})"));
}

TEST_F(ForgeMarket, EachBuildReplacesTheTable) {
  ForgeData::constructData(Value::parse(R"([{"item":"wpn_20","end":"a"},{"item":"wpn_20","end":"b"}])"));
  // Two rows with one id make a single listing, and a call without a category covers the weapons.
  EXPECT_EQ(ForgeData::getItemByCategory(), (Ids { "wpn_20" }));
  EXPECT_EQ(ForgeData::getForgeItems("wpn_20")["item_mat_end"], "b");  // a later row replaces an earlier one
  ForgeData::constructData(Value::parse(R"([{"item":"wpn_35"}])"));
  EXPECT_EQ(ForgeData::getItemByCategory(), (Ids { "wpn_35" }));
  // A null value empties the table; it doesn't leave the previous one standing.
  ForgeData::constructData(Value());
  EXPECT_TRUE(ForgeData::getItemByCategory().empty());
}

}  // namespace
}  // namespace dw
