/*
 * Checks three forge tables that treat incoming rows differently. BlacksmithData serves a built-in
 * list until a server list with at least one valid row replaces it, ForgeDataClan ignores the rows
 * it is given, and ForgeDataHunting rebuilds its table from them each time. All three keep static
 * state, so the steps within a test build on one another and their order matters.
 */
#include <gtest/gtest.h>

#include "Storage/BlacksmithData.h"
#include "Storage/ForgeDataClan.h"
#include "Storage/ForgeDataHunting.h"

namespace dw {
namespace {

using platform::Value;
using Ids = std::vector<std::string>;

// The weapon forge keeps the accepted server list for the rest of the run, so its whole life is one test.
TEST(ForgeBlacksmith, BuiltInTableUntilAServerListIsAccepted) {
  const Ids& builtIn = BlacksmithData::getWeaponList();
  // An assertion that stops the test, because front(), back() and index 29 below need a list of
  // sufficient length.
  ASSERT_EQ(builtIn.size(), 64u);
  EXPECT_EQ(builtIn.front(), "wpn_609");
  EXPECT_EQ(builtIn[29], "wpn_611");
  EXPECT_EQ(builtIn.back(), "wpn_1159");

  struct Case {
    const char* id;
    const char* recipe;
  };
  // Materials and quantities pair up by position: wpn_1159 takes 50 of material_01 and 1 of
  // material_06. An unknown id such as wpn_9999 still returns all five members, each null.
  const Case builtInCases[] = {
    { "wpn_609", R"({"item_materials":["material_01"],"item_mat_price":["1"],"token_price":100,
                      "gold_price":1000,"req_weapon":"wpn_03"})" },
    { "wpn_293", R"({"item_materials":["material_01","material_02"],"item_mat_price":["3","1"],
                      "token_price":500,"gold_price":11000,"req_weapon":"wpn_23"})" },
    { "wpn_1159", R"({"item_materials":["material_01","material_02","material_03","material_04","material_05",
                       "material_06"],"item_mat_price":["50","40","30","20","10","1"],"token_price":10000,
                       "gold_price":10000000,"req_weapon":"wpn_1158"})" },
    { "wpn_9999", R"({"item_materials":null,"item_mat_price":null,"token_price":null,"gold_price":null,
                       "req_weapon":null})" },
  };
  for (const Case& c : builtInCases) EXPECT_EQ(BlacksmithData::getForgeItems(c.id), Value::parse(c.recipe)) << c.id;
  // Every weapon on offer must have a recipe with materials, so an id added to the list alone
  // fails here.
  for (const std::string& id : builtIn) EXPECT_FALSE(BlacksmithData::getForgeItems(id)["item_materials"].empty()) << id;

  // Nothing valid: the built-in table stays.
  BlacksmithData::setFromServer(Value());
  BlacksmithData::setFromServer(Value::array());
  BlacksmithData::setFromServer(Value::parse(R"([null,{"item":""},{"tokens":5}])"));
  // Compares addresses, not contents: the getter must hand out the built-in list itself, so an
  // equal copy would fail.
  EXPECT_EQ(&BlacksmithData::getWeaponList(), &BlacksmithData::weaponList);

  // A row counts as valid once it has a non-empty item, so wpn_3 is accepted although its "tokens"
  // is no number; that price becomes 0.
  BlacksmithData::setFromServer(Value::parse(R"([
      {"item":"wpn_2","requirements":{"materials":["material_01","wpn_1"],"qty":[2,"1"]},"tokens":"300",
       "gold":500,"req_weapon":"wpn_1"},
      {"item":""},
      {"item":"wpn_3","tokens":"many"},
      {"item":"wpn_2","requirements":{"materials":["material_02"],"qty":[4]},"tokens":1,"gold":2}])"));
  // The list keeps the server's order and its duplicate, unlike ForgeData, which lists a repeated
  // id once.
  EXPECT_EQ(BlacksmithData::getWeaponList(), (Ids { "wpn_2", "wpn_3", "wpn_2" }));
  // The last wpn_2 row replaces the first as a whole: its req_weapon is empty, not the wpn_1 of
  // the earlier row.
  const Case serverCases[] = {
    { "wpn_2", R"({"item_materials":["material_02"],"item_mat_price":[4],"token_price":1,"gold_price":2,
                    "req_weapon":""})" },
    { "wpn_3", R"({"item_materials":[],"item_mat_price":[],"token_price":0,"gold_price":0,"req_weapon":""})" },
    { "wpn_609", R"({"item_materials":null,"item_mat_price":null,"token_price":null,"gold_price":null,
                      "req_weapon":null})" },  // only in the built-in table, which is no longer consulted
  };
  for (const Case& c : serverCases) EXPECT_EQ(BlacksmithData::getForgeItems(c.id), Value::parse(c.recipe)) << c.id;

  // A list without a valid row changes nothing after a server list has been accepted either; it
  // doesn't bring back the built-in table.
  BlacksmithData::setFromServer(Value::parse(R"([{"req_weapon":"wpn_1"}])"));
  EXPECT_EQ(BlacksmithData::getWeaponList(), (Ids { "wpn_2", "wpn_3", "wpn_2" }));
  // One valid row is enough to replace the whole list, so wpn_2 loses its recipe too.
  BlacksmithData::setFromServer(Value::parse(R"([{"item":"wpn_7","gold":9}])"));
  EXPECT_EQ(BlacksmithData::getWeaponList(), (Ids { "wpn_7" }));
  EXPECT_TRUE(BlacksmithData::getForgeItems("wpn_2")["item_materials"].is_null());
}

TEST(ForgeClan, AlwaysTheBuiltInFusions) {
  // This row names a weapon outside the built-in fusions; the list read after it must equal the
  // one built without rows.
  ForgeDataClan::constructData(Value::parse(R"([{"item":"wpn_1","requirements":{"materials":["x"],"qty":[9]}}])"));
  const Ids fromRows = ForgeDataClan::getItemByCategory();
  ForgeDataClan::constructData();
  const Ids ids = ForgeDataClan::getItemByCategory("wpn");
  EXPECT_EQ(ids, fromRows);
  ASSERT_EQ(ids.size(), 36u);
  EXPECT_EQ(ids.front(), "wpn_6004");
  EXPECT_EQ(ids.back(), "wpn_6081");
  for (const char* other : { "back", "set", "accessory", "hair", "skill", "pet", "material" })
    EXPECT_TRUE(ForgeDataClan::getItemByCategory(other).empty()) << other;
  EXPECT_EQ(ForgeDataClan::getForgeItems("wpn_6004"),
            Value::parse(R"({"item_materials":["wpn_6001","wpn_4001"],"item_mat_price":[1,1],"item_prestige":50000})"));
  EXPECT_EQ(ForgeDataClan::getForgeItems("wpn_6081")["item_materials"], Value::parse(R"(["wpn_6062","wpn_4036"])"));
  // wpn_1 was in the rows passed first and still has no recipe. Here an unknown id gives empty
  // arrays and a prestige of 0, not nulls.
  EXPECT_EQ(ForgeDataClan::getForgeItems("wpn_1"),
            Value::parse(R"({"item_materials":[],"item_mat_price":[],"item_prestige":0})"));
}

TEST(ForgeHunting, RankedFirstThenByIdInCharacterCodeOrder) {
  ForgeDataHunting::constructData(Value::parse(R"([
      {"item":"wpn_20","requirements":{"materials":["material_01"],"qty":["3"]},"sort":2},
      {"item":"wpn_9"},
      {"item":"wpn_10"},
      {"item":"wpn_30","sort":"1"},
      {"item":"set_back_4","sort":5},
      {"requirements":{"materials":["material_01"],"qty":[1]}}])"));
  // Ranks ascend, and the string "1" counts as a number, so wpn_30 precedes wpn_20 (rank 2). The
  // two unranked ids follow, wpn_10 before wpn_9 because '1' sorts before '9'.
  EXPECT_EQ(ForgeDataHunting::getItemByCategory("wpn"), (Ids { "wpn_30", "wpn_20", "wpn_10", "wpn_9" }));
  EXPECT_EQ(ForgeDataHunting::getItemByCategory("back"), (Ids { "set_back_4" }));  // containment, not a prefix
  EXPECT_EQ(ForgeDataHunting::getForgeItems("wpn_20"),
            Value::parse(R"({"item_materials":["material_01"],"item_mat_price":["3"],"item_sort":2})"));
  // A missing "sort" becomes the largest 32-bit signed integer, which puts unranked items behind
  // those with a smaller rank.
  EXPECT_EQ(ForgeDataHunting::getForgeItems("wpn_9"),
            Value::parse(R"({"item_materials":[],"item_mat_price":[],"item_sort":2147483647})"));

  ForgeDataHunting::constructData(Value());
  EXPECT_TRUE(ForgeDataHunting::getItemByCategory("wpn").empty());
  // Once the table is empty the id is unknown, and its recipe has no item_sort member at all.
  EXPECT_EQ(ForgeDataHunting::getForgeItems("wpn_20"), Value::parse(R"({"item_materials":[],"item_mat_price":[]})"));
}

}  // namespace
}  // namespace dw
