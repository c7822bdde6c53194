// The battle loader makes characters and ally NPCs with these units.
#include "Combat/BattleLoader.h"
#include "Combat/CharacterModel.h"
#include "Combat/NpcModel.h"

namespace dw {

void CharacterModel::registerMakers() {
  BattleLoader::makers.character = [](const std::string& side, int slot, const std::string& id) {
    return std::static_pointer_cast<Combatant>(CharacterModel::create(side, slot, id));
  };
  BattleLoader::makers.npc = [](const std::string& side, int slot, const std::string& id) {
    return std::static_pointer_cast<Combatant>(NpcModel::create(side, slot, id));
  };
}

namespace {
const bool registered = (CharacterModel::registerMakers(), true);
}  // namespace

}  // namespace dw
