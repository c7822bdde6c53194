/*
 * Maps rows of the npc catalogue to NpcRecord fields and completes a record when it is first asked
 * for. Copies go through the same completion, while the id listing reads the table as it stands.
 */
#include "Storage/NpcInfo.h"

namespace dw {

const RecordSpec<NpcRecord>& NpcRecord::spec() {
  using R = NpcRecord;
  using M = FieldMode;
  // The last two entries are Optional so that present() can tell a record that was never looked up
  // from a completed one.
  static const RecordSpec<R> s {
    { "npc_id", "id", &R::npc_id },
    { "npc_level", "level", &R::npc_level },
    { "npc_name", "name", &R::npc_name },
    { "npc_rank", "rank", &R::npc_rank },
    { "npc_hp", "hp", &R::npc_hp },
    { "npc_cp", "cp", &R::npc_cp },
    { "npc_dodge", "dodge", &R::npc_dodge },
    { "npc_critical", "critical", &R::npc_critical },
    { "npc_purify", "purify", &R::npc_purify },
    { "npc_accuracy", "accuracy", &R::npc_accuracy },
    { "npc_agility", "agility", &R::npc_agility },
    { "description", "description", &R::description },
    { "size_x", "size_x", &R::size_x },
    { "size_y", "size_y", &R::size_y },
    { "anims", "anims", &R::anims },
    { "attacks", "attacks", &R::attacks },
    { "na", "na", &R::na, M::Fixed, false },
    { "npc_max_hp", "", &R::npc_max_hp, M::Optional },
    { "npc_combustion", "", &R::npc_combustion, M::Optional },
  };
  return s;
}

NpcInfo::Ptr NpcInfo::getNpcStats(std::string_view id) {
  auto p = table().find(id);
  if (!p) return Catalogue<NpcRecord>::fresh();
  // This writes to the stored record, so it happens once: with npc_hp 500 the maximum becomes 500
  // and stays there even if npc_hp is changed later.
  if (!p->npc_max_hp.present()) p->npc_max_hp = p->npc_hp;
  if (!p->npc_combustion.present()) p->npc_combustion = 5;
  return p;
}

NpcRecord NpcInfo::getCopy(std::string_view id) { return Catalogue<NpcRecord>::copyOf(*getNpcStats(id)); }

std::vector<std::string> NpcInfo::getEncyIds() {
  return table().ids([](const NpcRecord& r) { return !r.na.isTrue(); });
}

}  // namespace dw
