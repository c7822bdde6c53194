#pragma once
// Named settings of the "gamedata" file: one free-form JSON value per key, each read by the screen or table that
// owns it.
#include <memory>
#include <string_view>

#include "Storage/CatalogueLibrary.h"

namespace dw {

struct GameDataRecord {
  Field id, data;
  static const RecordSpec<GameDataRecord>& spec();
};

class GameData : public CatalogueLibrary<GameDataRecord> {
 public:
  // The stored setting itself (changes are seen by later readers), or a fresh empty object for a missing key.
  static std::shared_ptr<platform::Value> get(std::string_view key);
};

}  // namespace dw
