#pragma once
// Named settings of the "gamedata" file: one free-form JSON value per key, each read by the screen or table that
// owns it.
#include <memory>
#include <string_view>

#include "Storage/data/Catalogue.h"

namespace dw {

struct GameDataRecord {
  Field id, data;
  static const RecordSpec<GameDataRecord>& spec();
};

class GameData {
 public:
  static void constructData(TapeView doc);
  static void constructData(const platform::Value& doc);
  static bool constructed();
  // The stored setting itself (changes are seen by later readers), or a fresh empty object for a missing key.
  static std::shared_ptr<platform::Value> get(std::string_view key);
  static size_t size();
  static size_t bytes();
  static void reset();
};

}  // namespace dw
