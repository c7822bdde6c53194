/*
 * Feeds the shared encyclopedia browser with what it needs for NPCs: the art parts, a parameter
 * block, the catalogue ids and, through rowOf, the record behind an id.
 */
#include "encyclopedia/Encyclopedia_Npc.h"

#include "Storage/NpcInfo.h"

namespace dw {

DW_REGISTER_SCREEN(Encyclopedia_Npc::NAME, Encyclopedia_Npc);

namespace {

// clang-format off
constexpr Screen::Part OWN_PARTS[] = {
  { "panelMC.npc_name", Screen::Text, Screen::REQUIRED },
  { "panelMC.npc_mc", Screen::Holder, Screen::REQUIRED },
  { "preview.enemyMc", Screen::Holder, Screen::REQUIRED },
};
// clang-format on

const std::vector<Screen::Part>& parts() {
  // Built on the first call and then shared, so the registration and the constructor get the same
  // list whichever asks first.
  static const std::vector<Screen::Part> all = EncyclopediaBrowser::withFrameParts(OWN_PARTS);
  return all;
}
DW_REGISTER_PARTS(Encyclopedia_Npc::NAME, parts());

constexpr EncyclopediaBrowser::Params PARAMS {
  .folder = "npcs",
  .kind = "Npc",
  .idKey = "npc_id",
  .nameKey = "npc_name",
  .levelKey = "npc_level",
  .nameText = "panelMC.npc_name",
  .pictureHolder = "panelMC.npc_mc",
  .previewHolder = "preview.enemyMc",
  .staffIdSuffix = false,
  .firstClipFallback = false,
  .needsOwnClip = true,
};

}  // namespace

Encyclopedia_Npc::Encyclopedia_Npc(main& shell, const platform::Value&)
    : EncyclopediaBrowser(shell, NAME, parts(), PARAMS, NpcInfo::getEncyIds()) {
  // Called here because a virtual call from the base constructor would not reach this class's
  // rowOf.
  open();
}

platform::Value Encyclopedia_Npc::rowOf(const std::string& id) const { return NpcInfo::getNpcStats(id)->toValue(); }

}  // namespace dw
