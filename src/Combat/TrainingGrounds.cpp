// The training grounds' test battle: the player's character against three training dummies on the first mission's
// background. In a test battle the dummies never lose health; the battle ends when the player leaves it, and its
// end asks the server nothing (BattleFinish.cpp).
#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Storage/Character.h"
#include "shell/main.h"

namespace dw {

namespace {

constexpr std::string_view TRAINING_DUMMY = "ene_9001";
constexpr int TRAINING_DUMMIES = 3;

void startTrainingBattle(main& m) {
  if (m.combat) {
    if (auto* old = dynamic_cast<Destroyable*>(m.combat.get())) old->destroy();
    m.combat = nullptr;
  }
  m.combat = m.loadPanel("Combat.Battle", true);
  auto battle = std::dynamic_pointer_cast<Battle>(m.combat);
  BattleManager::init(battle, &m, BattleVars::TEST_MATCH, "mission_01");
  BattleManager::addPlayerToTeam("player", "char_" + platform::toString(Character::char_id));
  for (int i = 0; i < TRAINING_DUMMIES; ++i) BattleManager::addPlayerToTeam("enemy", std::string(TRAINING_DUMMY));
  BattleManager::startBattle();
}

[[maybe_unused]] const bool TRAINING_REGISTERED = [] {
  main::trainingBattleStarter() = startTrainingBattle;
  return true;
}();

}  // namespace

}  // namespace dw
