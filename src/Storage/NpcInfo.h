#pragma once
// NPCs that fight on the player's side ("npc" file).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Storage/CatalogueLibrary.h"

namespace dw {

struct NpcRecord {
  Field npc_id, npc_level, npc_name, npc_rank, npc_hp, npc_cp, npc_dodge, npc_critical, npc_purify, npc_accuracy,
      npc_agility, description, size_x, size_y, anims, attacks, na;
  // Added at the first lookup.
  Field npc_max_hp, npc_combustion;

  static const RecordSpec<NpcRecord>& spec();
  platform::Value toValue() const { return spec().toValue(*this); }
};

class NpcInfo : public CatalogueLibrary<NpcRecord> {
 public:
  // The stored record, completed in place (`npc_max_hp` from `npc_hp`, `npc_combustion` 5), or a fresh default.
  static Ptr getNpcStats(std::string_view id);
  static NpcRecord getCopy(std::string_view id);
  static std::vector<std::string> getEncyIds();
};

}  // namespace dw
