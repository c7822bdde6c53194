#pragma once
// The Independence event, the external screen "IndependenceMenu" (swfpanels/IndependenceMenu; parts under panelMC),
// on the service "IndependenceEvent2025": a hub of eight buttons leading to the battle menu (five boss buttons, the
// fifth opened by the server's `boss_unlocked`, the eight energy hearts and their 50-token refill), each boss's detail
// with its full-body picture and the signed start, the kill milestones (eight tiers), the global milestones of all
// players' kills (four tiers the server names), the reward list by kind, and the ways to the spending track, the
// event gacha, the event leaderboard and the material forge, which open over the hub. The event record is the game
// data's "independence2025". The battle is fought with the event's ally npc_107 and the first recruit (the shell's
// battle set-up under the event's flag). The village and the HUD are hidden while it is open; after a battle the
// player lands in the village. Opened from the event menu. On the classic menu core (events/ClassicEventMenu.h), its
// kill milestones on the boss-event milestone track (events/bossmenu/MilestoneTrack.h).
// Art: fixtures/art/SeasonalEvents.cpp.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "events/ClassicEventMenu.h"
#include "platform/value/Value.h"

namespace dw {

class IndependenceMenu : public ClassicEventMenu {
 public:
  static constexpr std::string_view NAME = "IndependenceMenu";
  static constexpr std::string_view SERVICE = "IndependenceEvent2025";
  static constexpr std::string_view RECORD = "independence2025";
  static constexpr std::string_view THEME = "independence";
  static constexpr int HEARTS = 8;
  static constexpr int BOSSES = 5;
  static constexpr int MILESTONES = 8;
  static constexpr int GLOBAL_TIERS = 4;
  static constexpr int BOSS_REWARDS = 5;
  static constexpr double BOSS_SCALE = 0.6;

  // The battle data of the opening, kept for the screen's life (the energy follows the refills).
  struct State {
    int64_t energy { 0 };
    bool bossUnlocked { false };
    std::string globalNotice;
  };
  // A global tier as the server names it.
  struct GlobalTier {
    int64_t requirement { 0 };
    std::string rewardId;
    bool claimed { false };
  };

  IndependenceMenu(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~IndependenceMenu() override;

  const std::optional<State>& state() const { return m_state; }
  int selectedBoss() const { return m_selected; }

 private:
  void onBattleData(const Reply& reply) override;
  void openBattleMenu();
  void openBoss(int index);
  void closeBoss();
  void refilled() override;
  void openGlobal();
  void onGlobal(const Reply& reply);
  void claimGlobal(int index);
  void onGlobalClaimed(const Reply& reply);
  void closeGlobal();
  void closing() override;

  std::optional<State> m_state;
  int m_selected { 0 };
};

}  // namespace dw
