#pragma once
// The bonus rows that worn equipment sets grant: two or more pieces of one set give the rows of every tier from 2
// up to the number of pieces worn.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/value/Value.h"

namespace dw {

class SetBonusCalculator {
 public:
  using Rows = std::shared_ptr<const std::vector<platform::Value>>;

  // The rows, with the set defaults; empty while the set catalogue is not built. The weapon counts only with
  // withWeapon, the accessory only when its id is not empty. Each set's tiers come in ascending order, the sets in
  // the order their first piece was met (weapon, back item, clothing, hairstyle, accessory). The rows of the last
  // few combinations asked are kept and handed out again until the set catalogue changes; they are never written,
  // and a list handed out stays as it was after a rebuild.
  static Rows setBonusRows(std::string_view weapon = {}, std::string_view backItem = {},
                           std::string_view accessory = {}, std::string_view clothing = {}, std::string_view hair = {},
                           bool withWeapon = true);
  // Fresh copies of the same rows.
  static std::vector<platform::Value> getSetBonusEffects(std::string_view weapon = {}, std::string_view backItem = {},
                                                         std::string_view accessory = {},
                                                         std::string_view clothing = {}, std::string_view hair = {},
                                                         bool withWeapon = true);
};

}  // namespace dw
