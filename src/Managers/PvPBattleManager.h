#pragma once
// The running PvP battle, for the rest of the client: its screen (left alone when other screens open) and its
// handler (told when a skill action ends). Both are null while no PvP battle runs; the PvP client sets them when
// its battle starts and clears them when it ends.
//
// The lobby hands a starting battle over with initiateBattle: the sides and the spectator's viewpoint (the lobby's own
// fighter record shows the host's id while watching), the handler whose emits go through the PvP connection (so that
// a replay keeps them), and the battle screen in place of the lobby. destroyBattle tears it down, shows the lobby
// again and returns it to its lobby view; endBattle is the same for a battle that is over. These three are defined
// with the battle screen (pvp/PvPBattleStart.cpp), above this tier; the shell only reads getBattle and the handler.
#include <memory>

#include "Managers/PvPBattleHandler.h"
#include "platform/display/DisplayObject.h"

namespace dw {

class PvP;
namespace pvp {
struct BattleStart;
}

class PvPBattleManager {
 public:
  PvPBattleManager() = delete;

  static void initiateBattle(PvP& lobby, const pvp::BattleStart& start);
  static void destroyBattle();
  static void endBattle();
  // The lobby that started the running battle, or null.
  static PvP* PVP() { return s_pvp; }
  static bool isHost() { return s_host; }
  static bool running() { return s_running; }

  static platform::display::DisplayObjectPtr getBattle() { return s_battle.lock(); }
  static void setBattle(const platform::display::DisplayObjectPtr& battle) { s_battle = battle; }

  static inline std::shared_ptr<PvPBattleHandler> BATTLE_HANDLER;

 private:
  static inline std::weak_ptr<platform::display::DisplayObject> s_battle;
  static inline PvP* s_pvp { nullptr };
  static inline bool s_host { false };
  static inline bool s_running { false };
};

}  // namespace dw
