#pragma once
// The running PvP battle, for the rest of the client: its screen (left alone when other screens open) and its
// handler (told when a skill action ends). Both are null while no PvP battle runs; the PvP client sets them when
// its battle starts and clears them when it ends.
#include <memory>

#include "platform/display/DisplayObject.h"
#include "pvp/PvPBattleHandler.h"

namespace dw {

class PvPBattleManager {
 public:
  PvPBattleManager() = delete;

  static platform::display::DisplayObjectPtr getBattle() { return s_battle.lock(); }
  static void setBattle(const platform::display::DisplayObjectPtr& battle) { s_battle = battle; }

  static inline std::shared_ptr<PvPBattleHandler> BATTLE_HANDLER;

 private:
  static inline std::weak_ptr<platform::display::DisplayObject> s_battle;
};

}  // namespace dw
