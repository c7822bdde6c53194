// The PvP battle's start and teardown (PvPBattleManager.h): defined here, beside the lobby and the battle screen they
// join, since the manager itself sits in a lower tier.
#include "Managers/PvPBattleManager.h"
#include "Storage/Character.h"
#include "pvp/PvP.h"
#include "pvp/PvPEvents.h"
#include "pvp/PvPSocket.h"
#include "pvp/battle/Battle.h"
#include "pvp/battle/CharacterManager.h"
#include "shell/main.h"

namespace dw {

namespace {

// The loader queues a battle fills, emptied when it ends.
constexpr const char* BATTLE_QUEUES[] = { "combat", "assets", "specialclass", "skills", "talents" };

}  // namespace

void PvPBattleManager::initiateBattle(PvP& lobby, const pvp::BattleStart& start) {
  s_pvp = &lobby;
  s_running = true;
  const int64_t own = lobby.character ? lobby.character->getID() : platform::toInt(Character::char_id);
  s_host = !start.spectator && own == start.hostId;
  if (start.spectator && lobby.character) lobby.character->setCharId(start.hostId);
  BATTLE_HANDLER = std::make_shared<PvPBattleHandler>(
      [](const std::string& event, platform::Value args) { PvPSocket::getInstance()->emit(event, std::move(args)); },
      start.battleId);
  auto battle = std::make_shared<multiplayer::Battle>(lobby.getMain(), lobby, start, s_host);
  lobby.battleUI = battle;
  setBattle(battle);
  lobby.setVisible(false);
  if (auto host = lobby.getMain().loader()) host->addChild(battle);
}

void PvPBattleManager::destroyBattle() {
  s_running = false;
  if (auto battle = std::dynamic_pointer_cast<Screen>(getBattle())) battle->destroy();
  setBattle(nullptr);
  // The lobby is let go first: a result panel that the handler closes on its way out finds no battle to end and no
  // lobby to return to, which this does below once.
  PvP* lobby = std::exchange(s_pvp, nullptr);
  std::exchange(BATTLE_HANDLER, nullptr).reset();
  if (!lobby || lobby->destroyed()) return;
  for (const char* name : BATTLE_QUEUES)
    if (auto queue = lobby->getMain().getLoader(name)) queue->removeAll();
  if (lobby->character) lobby->character->revertCharId();
  lobby->battleUI.reset();
  lobby->setVisible(true);
  lobby->goToLobby();
}

void PvPBattleManager::endBattle() {
  if (!s_running && !getBattle()) return;
  destroyBattle();
}

}  // namespace dw
