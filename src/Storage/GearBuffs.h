#pragma once
// Effect rows of gear: weapons ("weapon-effect"), back items ("back_item-effect") and accessories
// ("accessory-effect"), keyed by item id; and the Shadow War squads' buff and debuff ("arena-effect").
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Storage/CatalogueLibrary.h"

namespace dw {

struct GearBuffRow {
  Field id, effects;
  // How many effect rows a cached copy's list held when it last got its defaults: a list that has changed its
  // length since gets them again.
  size_t defaulted = 0;
  static const RecordSpec<GearBuffRow>& spec();
  platform::Value toValue() const { return spec().toValue(*this); }
};

// One gear table: the stored rows as the file gave them, and copies with defaulted effects cached by id until
// clearCached (the battle screen empties the caches when it closes).
class GearBuffTable {
 public:
  using Ptr = std::shared_ptr<GearBuffRow>;
  void constructData(TapeView doc) { m_rows.construct(doc); }
  // Builds the rows of a document apart from these (on any thread) and returns the step that puts them in place (on
  // the game thread); this table must outlive the step.
  std::function<void()> stageData(TapeView doc);
  bool constructed() const { return m_rows.constructed(); }
  Ptr lookup(std::string_view id) const { return m_rows.lookup(id); }
  Ptr getCopy(std::string_view id);
  void clearCached() { m_cache.clear(); }
  size_t size() const { return m_rows.size(); }
  size_t bytes() const { return m_rows.bytes(); }
  void reset() {
    m_rows.reset();
    m_cache.clear();
  }

 private:
  Catalogue<GearBuffRow> m_rows;
  std::unordered_map<std::string, Ptr> m_cache;
};

#define DW_GEAR_BUFFS(Class, lookupName)                                                               \
  class Class {                                                                                        \
   public:                                                                                             \
    using Ptr = GearBuffTable::Ptr;                                                                    \
    static void constructData(TapeView doc) { table().constructData(doc); }                            \
    static std::function<void()> stageData(TapeView doc) { return table().stageData(doc); }            \
    static void constructData(const platform::Value& doc) { constructData(DocTape(doc).view()); }      \
    static bool constructed() { return table().constructed(); }                                        \
    /* The stored row as the file gave it; for a missing id a new row with `id` and `effects` null. */ \
    static Ptr lookupName(std::string_view id) { return table().lookup(id); }                          \
    /* The cached copy, with `effects` an empty list for none and defaults given on every call. */     \
    static Ptr getCopy(std::string_view id) { return table().getCopy(id); }                            \
    static void clearCached() { table().clearCached(); }                                               \
    static size_t size() { return table().size(); }                                                    \
    static size_t bytes() { return table().bytes(); }                                                  \
    static void reset() { table().reset(); }                                                           \
                                                                                                       \
   private:                                                                                            \
    static GearBuffTable& table() {                                                                    \
      static GearBuffTable t;                                                                          \
      return t;                                                                                        \
    }                                                                                                  \
  };

DW_GEAR_BUFFS(WeaponBuffs, getWeaponBuff)
DW_GEAR_BUFFS(BackItemBuffs, getBackItemBuff)
DW_GEAR_BUFFS(AccessoryBuffs, getAccessoryBuff)
#undef DW_GEAR_BUFFS

struct ArenaBuffRow {
  Field id, buff, debuff;
  Field effects;  // on copies only
  static const RecordSpec<ArenaBuffRow>& spec();
  platform::Value toValue() const { return spec().toValue(*this); }
};

class ArenaBuffs : public CatalogueLibrary<ArenaBuffRow> {
 public:
  // The stored row of a squad ("assault", "ambush", "medic", "kage", "hq"); for a missing one a new row whose
  // `id`, `buff` and `debuff` are null.
  static Ptr getArenaBuff(std::string_view squad);
  // The cached copy, with an empty `effects` list added.
  static Ptr getCopy(std::string_view squad);
  static void clearCached();
  static void reset();
};

}  // namespace dw
