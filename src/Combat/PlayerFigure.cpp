// The player's figure outside a battle, for the exam and event maps that walk it about.
#include <string>

#include "Combat/BattleManager.h"
#include "Combat/CharacterModel.h"
#include "Storage/Character.h"
#include "platform/display/DisplayObject.h"
#include "shell/main.h"

namespace dw {

std::shared_ptr<CharacterModel> main::createPlayerMc() {
  // The figure reads the shell and the battle mode through the battle facade: reset it with no battle screen.
  BattleManager::init(nullptr, this, "", "");
  auto figure = CharacterModel::create("playerX", 0, "char_" + platform::toString(Character::char_id), true);
  if (const auto& slot = figure->bodySlot()) {
    slot->setScaleX(slot->scaleX() * 1.7);
    slot->setScaleY(slot->scaleY() * 1.7);
  }
  return figure;
}

}  // namespace dw
