#include "Storage/GameData.h"

#include "Storage/CatalogueStages.h"

namespace dw {

namespace {
Catalogue<GameDataRecord>& table() {
  static Catalogue<GameDataRecord> t;
  return t;
}
}  // namespace

const RecordSpec<GameDataRecord>& GameDataRecord::spec() {
  using R = GameDataRecord;
  static const RecordSpec<R> s {
    { "id", "id", &R::id, FieldMode::Fixed, "" },
    { "data", "data", &R::data, FieldMode::Fixed, Field::emptyObject() },
  };
  return s;
}

void GameData::constructData(TapeView doc) { table().construct(doc); }
PublishStep stages::gamedata(TapeView doc) {
  return buildApart(table(), [&](auto& built) { built.construct(doc); });
}
void GameData::constructData(const platform::Value& doc) { constructData(DocTape(doc).view()); }
bool GameData::constructed() { return table().constructed(); }

std::shared_ptr<platform::Value> GameData::get(std::string_view key) {
  auto record = table().find(key);
  if (!record) return std::make_shared<platform::Value>(platform::Value::object());
  // The setting turns into a JSON value on first use and stays one, shared with the record that holds it.
  return std::shared_ptr<platform::Value>(record, &record->data.value());
}

size_t GameData::size() { return table().size(); }
size_t GameData::bytes() { return table().bytes(); }
void GameData::reset() { table().reset(); }

}  // namespace dw
