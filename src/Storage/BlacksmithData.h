#pragma once
// The weapon forge's recipes: a built-in table until the server's list ("Blacksmith.getItems") is accepted, then the
// server's list for the rest of the run.
//
// A recipe is an object with the keys the forge screen reads: `item_materials` (ingredient ids, in display order),
// `item_mat_price` (their quantities, text or integer as received), `token_price`, `gold_price` (integers) and
// `req_weapon` (the weapon the recipe starts from). The empty recipe has all five null; the screen hides its slot.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/value/Value.h"

namespace dw {

class BlacksmithData {
 public:
  // The built-in list of 64 weapon ids, in display order.
  static const std::vector<std::string> weaponList;
  // The accepted server recipes and ids in the server's order; unset until a valid list has been accepted.
  static std::optional<std::map<std::string, platform::Value, std::less<>>> serverRecipes;
  static std::optional<std::vector<std::string>> serverWeaponList;

  // Takes the reply's `items` list. Rows without a non-empty `item` are skipped; when at least one row is kept the
  // new recipes and list replace the previous ones whole, otherwise nothing changes.
  static void setFromServer(const platform::Value& rows);
  // The ids the weapon forge lists: the server's when accepted, else the built-in ones.
  static const std::vector<std::string>& getWeaponList();
  // A fresh recipe record for the weapon; the empty recipe when it has none. Once the server's list is accepted the
  // built-in table is not consulted again.
  static platform::Value getForgeItems(std::string_view weaponId);
};

}  // namespace dw
