#include "Storage/GameData.h"

namespace dw {

const RecordSpec<GameDataRecord>& GameDataRecord::spec() {
  using R = GameDataRecord;
  static const RecordSpec<R> s {
    { "id", "id", &R::id, FieldMode::Fixed, "" },
    { "data", "data", &R::data, FieldMode::Fixed, Field::emptyObject() },
  };
  return s;
}

std::shared_ptr<platform::Value> GameData::get(std::string_view key) {
  auto record = table().find(key);
  if (!record) return std::make_shared<platform::Value>(platform::Value::object());
  // The setting turns into a JSON value on first use and stays one, shared with the record that holds it.
  return std::shared_ptr<platform::Value>(record, &record->data.value());
}

}  // namespace dw
