/*
 * Answers which weapons can be forged and what each one takes, from either of two sources.
 * Built-in rows are compact constants that become recipe objects on demand; server rows are
 * converted once, in setFromServer, and stored. Both end up with the same five keys, so a caller
 * of getForgeItems need not know the source. The server's map and list are set one after the other
 * once all rows have been read, and nothing here unsets them.
 */
#include "Storage/BlacksmithData.h"
#include "com/utils/DisplayNames.h"

#include <array>

namespace dw {

namespace {

// Places left out of `quantities` are null pointers, and recipeOf stops at the first one.
// Quantities therefore have to be given without gaps from "material_01" on: {"3", "1"} means three
// of material_01 and one of material_02.
struct BuiltInRecipe {
  const char* result;
  const char* requiredWeapon;
  std::array<const char*, 6> quantities;  // of "material_01" onward; the count of non-null entries is N
  // Tokens stand before gold. Both are plain integers, so a swapped pair in a row would still
  // compile; the first row reads 100 tokens and 1000 gold.
  int32_t tokens;
  int32_t gold;
};

// clang-format off
constexpr BuiltInRecipe BUILT_IN[] = {
    {"wpn_609", "wpn_03", {"1"}, 100, 1000},
    {"wpn_119", "wpn_24", {"5"}, 100, 10000},
    {"wpn_179", "wpn_119", {"2"}, 400, 10000},
    {"wpn_164", "wpn_01", {"3"}, 400, 10000},
    {"wpn_293", "wpn_23", {"3", "1"}, 500, 11000},
    {"wpn_137", "wpn_12", {"5", "1"}, 600, 12000},
    {"wpn_135", "wpn_06", {"3", "1"}, 300, 6500},
    {"wpn_294", "wpn_36", {"5", "1"}, 500, 13000},
    {"wpn_295", "wpn_50", {"5", "2"}, 500, 15000},
    {"wpn_131", "wpn_111", {"2", "1"}, 100, 7500},
    {"wpn_125", "wpn_39", {"5", "3"}, 500, 15000},
    {"wpn_181", "wpn_125", {"3", "1"}, 200, 15000},
    {"wpn_296", "wpn_31", {"7", "2"}, 600, 17000},
    {"wpn_140", "wpn_16", {"6", "3"}, 600, 18000},
    {"wpn_297", "wpn_47", {"8", "3"}, 600, 19000},
    {"wpn_139", "wpn_37", {"3", "2", "1"}, 300, 10000},
    {"wpn_303", "wpn_301", {"5", "3", "1"}, 400, 2000},
    {"wpn_136", "wpn_131", {"5", "1", "1"}, 300, 10000},
    {"wpn_304", "wpn_301", {"5", "3", "1"}, 400, 2000},
    {"wpn_305", "wpn_301", {"5", "3", "1"}, 400, 2000},
    {"wpn_138", "wpn_07", {"3", "2", "1"}, 300, 10000},
    {"wpn_141", "wpn_21", {"5", "3"}, 300, 20000},
    {"wpn_143", "wpn_20", {"5", "3"}, 300, 20000},
    {"wpn_126", "wpn_42", {"5", "3", "1"}, 800, 21000},
    {"wpn_134", "wpn_05", {"4", "4", "1"}, 400, 11000},
    {"wpn_298", "wpn_44", {"6", "3", "2"}, 800, 23000},
    {"wpn_142", "wpn_25", {"5", "2", "2"}, 300, 25000},
    {"wpn_127", "wpn_40", {"5", "3", "2"}, 800, 25000},
    {"wpn_144", "wpn_85", {"5", "4", "2"}, 600, 13500},
    {"wpn_611", "wpn_610", {"4", "3", "2", "1"}, 400, 15000},
    {"wpn_307", "wpn_302", {"5", "3", "3", "1"}, 600, 3000},
    {"wpn_145", "wpn_49", {"4", "3", "2", "1"}, 300, 15000},
    {"wpn_306", "wpn_302", {"5", "3", "3", "1"}, 600, 3000},
    {"wpn_299", "wpn_136", {"5", "3", "3", "1"}, 800, 30000},
    {"wpn_146", "wpn_45", {"4", "3", "2", "1"}, 400, 15000},
    {"wpn_128", "wpn_56", {"8", "5", "3", "1"}, 800, 30000},
    {"wpn_308", "wpn_302", {"5", "5", "3", "1"}, 600, 3000},
    {"wpn_291", "wpn_59", {"8", "5", "3", "2"}, 800, 33000},
    {"wpn_130", "wpn_79", {"10", "6", "4", "3"}, 800, 34000},
    {"wpn_148", "wpn_86", {"3", "2", "2", "1"}, 800, 35000},
    {"wpn_129", "wpn_54", {"10", "8", "6", "3", "1"}, 800, 35000},
    {"wpn_292", "wpn_88", {"9", "6", "4", "5", "1"}, 800, 42000},
    {"wpn_150", "wpn_46", {"4", "3", "1", "1", "1"}, 300, 25000},
    {"wpn_612", "wpn_611", {"4", "3", "1", "1", "1"}, 300, 25000},
    {"wpn_151", "wpn_60", {"4", "3", "1", "1", "1"}, 300, 25000},
    {"wpn_336", "wpn_70", {"5", "4", "2", "1", "2"}, 400, 30000},
    {"wpn_339", "wpn_107", {"5", "4", "2", "1", "2"}, 400, 30000},
    {"wpn_333", "wpn_62", {"5", "4", "2", "1", "2"}, 400, 30000},
    {"wpn_332", "wpn_10", {"10", "7", "5", "4", "3"}, 800, 120000},
    {"wpn_335", "wpn_69", {"5", "4", "2", "1", "2"}, 400, 30000},
    {"wpn_338", "wpn_76", {"5", "4", "2", "1", "2"}, 400, 30000},
    {"wpn_337", "wpn_71", {"5", "4", "2", "1", "2"}, 400, 30000},
    {"wpn_334", "wpn_63", {"5", "4", "2", "1", "2"}, 400, 30000},
    {"wpn_1139", "wpn_1138", {"3", "2"}, 1000, 1000000},
    {"wpn_1141", "wpn_1140", {"5", "4"}, 2000, 2000000},
    {"wpn_1143", "wpn_1142", {"7", "5", "3"}, 3000, 3000000},
    {"wpn_1145", "wpn_1144", {"15", "13", "7"}, 4000, 4000000},
    {"wpn_1147", "wpn_1146", {"15", "13", "7"}, 4000, 4000000},
    {"wpn_1149", "wpn_1148", {"24", "17", "12"}, 5000, 5000000},
    {"wpn_1151", "wpn_1150", {"30", "20", "15", "6"}, 6000, 6000000},
    {"wpn_1153", "wpn_1152", {"35", "27", "23", "15"}, 7000, 7000000},
    {"wpn_1155", "wpn_1154", {"40", "33", "25", "15", "3"}, 8000, 8000000},
    {"wpn_1157", "wpn_1156", {"45", "35", "27", "18", "5"}, 9000, 9000000},
    {"wpn_1159", "wpn_1158", {"50", "40", "30", "20", "10", "1"}, 10000, 10000000},
};
// clang-format on

std::vector<std::string> builtInIds() {
  // The order of BUILT_IN becomes the order of the forge's list, so moving a row moves the weapon
  // on the screen.
  std::vector<std::string> ids;
  for (const BuiltInRecipe& r : BUILT_IN) ids.emplace_back(r.result);
  return ids;
}

// Turns a row into the object form that server recipes have. The row of wpn_139 gives material_01
// to material_03 with quantities "3", "2" and "1", 300 tokens, 10000 gold and wpn_37 as the
// required weapon.
Value recipeOf(const BuiltInRecipe& r) {
  // Indexed in step with `quantities`, so it needs a name for each of the six places there.
  static constexpr const char* MATERIALS[] = { "material_01", "material_02", "material_03",
                                               "material_04", "material_05", "material_06" };
  Value materials = Value::array();
  Value quantities = Value::array();
  // The size test comes first because a full row, such as wpn_1159 with six quantities, has no
  // null to stop at.
  for (size_t i = 0; i < r.quantities.size() && r.quantities[i]; ++i) {
    materials.push_back(MATERIALS[i]);
    quantities.push_back(r.quantities[i]);  // as text: the screen shows the i-th quantity in the i-th slot
  }
  return { { "item_materials", std::move(materials) },
           { "item_mat_price", std::move(quantities) },
           { "token_price", r.tokens },
           { "gold_price", r.gold },
           { "req_weapon", r.requiredWeapon } };
}

// Keeps all five keys present. Null sets this apart from a server row without requirements, whose
// material lists are empty arrays and whose prices are integers.
Value emptyRecipe() {
  return { { "item_materials", nullptr },
           { "item_mat_price", nullptr },
           { "token_price", nullptr },
           { "gold_price", nullptr },
           { "req_weapon", nullptr } };
}

}  // namespace

// Filled during static initialisation from a constexpr table. A static initialiser in another
// source file may run earlier, so it must not rely on this list.
const std::vector<std::string> BlacksmithData::weaponList = builtInIds();
// Unset means that no list has been accepted yet. Once set, the map is never empty, because
// setFromServer returns before the assignment when it kept no row.
std::optional<std::map<std::string, Value, std::less<>>> BlacksmithData::serverRecipes;
std::optional<std::vector<std::string>> BlacksmithData::serverWeaponList;

// Collects everything in local containers and replaces the stored ones only at the end, so a bad
// reply cannot leave half a list. Rows for wpn_1, wpn_2 and wpn_1 again produce two recipes and a
// list of three ids, both wpn_1 entries leading to the later recipe.
void BlacksmithData::setFromServer(const Value& rows) {
  if (!rows.is_array() || rows.empty()) return;
  std::map<std::string, Value, std::less<>> recipes;
  std::vector<std::string> ids;
  for (const Value& row : rows) {
    const Value& item = platform::at(row, "item");
    // A null item is dropped before the conversion to text and an empty text after it, so neither
    // becomes a key.
    if (item.is_null()) continue;
    std::string id = platform::toString(item);
    if (id.empty()) continue;
    const Value& requirements = platform::at(row, "requirements");
    // A row whose requirements are not an object is still kept: the weapon is listed with empty
    // material lists, its prices and its required weapon.
    const bool hasRequirements = requirements.is_object();
    const Value& reqWeapon = platform::at(row, "req_weapon");
    Value recipe = { { "item_materials", hasRequirements ? platform::at(requirements, "materials") : Value::array() },
                     { "item_mat_price", hasRequirements ? platform::at(requirements, "qty") : Value::array() },
                     { "token_price", platform::toInt(platform::at(row, "tokens")) },
                     { "gold_price", platform::toInt(platform::at(row, "gold")) },
                     { "req_weapon", reqWeapon.is_null() ? std::string() : platform::toString(reqWeapon) } };
    recipes[id] = std::move(recipe);  // a later row of the same id replaces the record; the id is listed again
    // Moved from only now, since the line above still needs the id as its key.
    ids.push_back(std::move(id));
  }
  // Every kept row adds to both containers, so testing the ids covers the recipes too.
  if (ids.empty()) return;
  // Both are replaced together, because getWeaponList and getForgeItems each test their own
  // optional and have to switch source at the same moment.
  serverRecipes = std::move(recipes);
  serverWeaponList = std::move(ids);
}

// Returns a reference to stored data, not a copy. One taken before the first accepted reply goes
// on showing the built-in list, and a later accepted reply changes the elements behind one taken
// after it, so fetch it anew after setFromServer.
const std::vector<std::string>& BlacksmithData::getWeaponList() {
  return serverWeaponList ? *serverWeaponList : weaponList;
}

Value BlacksmithData::getForgeItems(std::string_view weaponId) {
  // Asks whether a server list was accepted, not whether it holds this weapon. A weapon known only
  // to the built-in table then gets the empty recipe.
  if (serverRecipes) {
    auto it = serverRecipes->find(weaponId);
    return it == serverRecipes->end() ? emptyRecipe() : it->second;
  }
  // The comparison is by characters, since weaponId is a string_view, and the first matching row
  // wins.
  for (const BuiltInRecipe& r : BUILT_IN)
    if (weaponId == r.result) return recipeOf(r);
  return emptyRecipe();
}

}  // namespace dw
