#pragma once
// The PvP battle screen, "yoq.duskwarden.multiplayer.battle.Battle", as far as the battle goes before its turns: it
// fetches both fighters from the PvP server ("Battle.getPlayerInfo", the player side's first, then the enemy side's),
// shows them with their effect tooltips, then tells the server it is ready ("Battle.readyToFight" for each fighter, or
// "Battle.spectator.ready" when watching). "Battle.updateInfo" updates a fighter's HP, CP, effects and live stats,
// "Battle.spectator.count" the spectators, and "Battle.ended" names the winner. The leave button runs from the battle
// ("Battle.action.run") or leaves spectating; either way the battle is torn down back to the lobby
// (PvPBattleManager::destroyBattle). A live battle whose connection closes says so (CONNECTION_LOST) on its status
// and in a notice; its leave button is the way back.
//
// Sides: the host fights on the player side; the other fighter puts its own id (the enemy id) there; a spectator, and
// a replay, see the host on the player side.
//
// Art: "yoq.duskwarden.multiplayer.battle.Battle" (fixtures/art/PvP.cpp): bgHolder (the stage's background, loaded as
// the battle opens), player and enemy (nameTxt,
// lvlTxt, hpTxt, cpTxt, effectsHolder, bodyHolder), statusTxt, spectatorTxt, btn_leave.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pvp/PvPEvents.h"
#include "pvp/PvPSocket.h"
#include "shell/Screen.h"

namespace dw {

class EffectsTooltipButton;
class OutfitManager;
class PvP;

namespace multiplayer {

class CharacterManager;

class Battle : public Screen {
 public:
  static constexpr std::string_view NAME = "yoq.duskwarden.multiplayer.battle.Battle";
  static constexpr std::string_view LOADING = "Loading fighters...";
  static constexpr std::string_view READY = "Ready to fight";
  static constexpr std::string_view WATCHING = "Watching";
  static constexpr std::string_view CONNECTION_LOST = "Disconnected from PvP server";

  enum Side { Player = 0, Enemy = 1 };

  Battle(main& shell, PvP& lobby, pvp::BattleStart start, bool isHost);

  const pvp::BattleStart& start() const { return m_start; }
  int64_t idOf(Side side) const { return m_ids[side]; }
  const std::shared_ptr<CharacterManager>& fighter(Side side) const { return m_fighters[side]; }
  const std::shared_ptr<EffectsTooltipButton>& effects(Side side) const { return m_effects[side]; }
  bool ready() const { return m_fighters[Player] && m_fighters[Enemy]; }

  void leave();

 private:
  void ask(Side side);
  void onPlayerInfo(const platform::Value& record);
  void drawSide(Side side);
  void onUpdate(const platform::Value& update);
  void onEnded(const platform::Value& record);
  std::string sidePath(Side side, std::string_view part) const;
  void teardown() override;

  PvP* m_lobby;
  pvp::BattleStart m_start;
  bool m_isHost;
  std::array<int64_t, 2> m_ids {};
  std::array<std::shared_ptr<CharacterManager>, 2> m_fighters;
  std::array<std::shared_ptr<EffectsTooltipButton>, 2> m_effects;
  std::vector<std::shared_ptr<OutfitManager>> m_outfits;
  int m_asking { -1 };
  std::vector<PvPSocket::Id> m_subscriptions;
};

}  // namespace multiplayer
}  // namespace dw
