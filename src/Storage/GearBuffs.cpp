/*
 * Serves effect rows in two forms: the stored row from the file, and a copy cached by id that the
 * battle may change. Gear copies get their missing effect values filled in by getCopy, while arena
 * copies start with an empty effect list. Copies are shared by all callers until the cache is
 * cleared, so a change made through one is seen by the next.
 */
#include "Storage/GearBuffs.h"

#include "Storage/CatalogueStages.h"
#include "Storage/EffectDefaults.h"

namespace dw {

const RecordSpec<GearBuffRow>& GearBuffRow::spec() {
  using R = GearBuffRow;
  static const RecordSpec<R> s {
    { "id", "id", &R::id },
    { "effects", "effects", &R::effects },
  };
  return s;
}

std::function<void()> GearBuffTable::stageData(TapeView doc) {
  return buildApart(m_rows, [&](auto& built) { built.construct(doc); });
}

GearBuffTable::Ptr GearBuffTable::getCopy(std::string_view id) {
  std::string key(id);
  auto it = m_cache.find(key);
  if (it == m_cache.end()) {
    // Copied so that the defaults and later changes leave the stored row as it was. An id without
    // a row gets a cached copy too.
    auto copy = std::make_shared<GearBuffRow>(Catalogue<GearBuffRow>::copyOf(*lookup(id)));
    it = m_cache.emplace(std::move(key), std::move(copy)).first;
  }
  GearBuffRow& row = *it->second;
  if (!row.effects.present() || row.effects.isNull())
    row.effects = Field::emptyArray();
  else if (row.effects.isArray()) {
    // Once for the copy, and again only when its list has changed its length.
    platform::Value& list = row.effects.value();
    // Example: a list of 3 is defaulted once and marked 3. When a fourth effect is appended, 4
    // differs from 3 and the whole list is gone over again. An empty list matches the initial 0
    // and is skipped.
    if (row.defaulted != list.size()) {
      applyEffectDefaultsToList(list, gearEffectDefaults());
      row.defaulted = list.size();
    }
  }
  return it->second;
}

// --- ArenaBuffs ------------------------------------------------------------------------------------------------------

namespace {
// Held apart from the catalogue, so it has to be cleared separately.
std::unordered_map<std::string, ArenaBuffs::Ptr>& arenaCache() {
  static std::unordered_map<std::string, ArenaBuffs::Ptr> cache;
  return cache;
}
}  // namespace

const RecordSpec<ArenaBuffRow>& ArenaBuffRow::spec() {
  using R = ArenaBuffRow;
  static const RecordSpec<R> s {
    { "id", "id", &R::id },
    { "buff", "buff", &R::buff },
    { "debuff", "debuff", &R::debuff },
    { "effects", "", &R::effects, FieldMode::Optional },
  };
  return s;
}

ArenaBuffs::Ptr ArenaBuffs::getArenaBuff(std::string_view squad) { return table().lookup(squad); }

ArenaBuffs::Ptr ArenaBuffs::getCopy(std::string_view squad) {
  auto& cache = arenaCache();
  std::string key(squad);
  auto it = cache.find(key);
  if (it == cache.end()) {
    auto copy = std::make_shared<ArenaBuffRow>(Catalogue<ArenaBuffRow>::copyOf(*getArenaBuff(squad)));
    // Gives each new copy its own list, ready for effects to be added.
    copy->effects = Field::emptyArray();
    it = cache.emplace(std::move(key), std::move(copy)).first;
  }
  return it->second;
}

void ArenaBuffs::clearCached() { arenaCache().clear(); }
// Hides the inherited reset so that the cached copies go together with the rows they were made
// from.
void ArenaBuffs::reset() {
  table().reset();
  arenaCache().clear();
}

}  // namespace dw
