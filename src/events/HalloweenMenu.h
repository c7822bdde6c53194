#pragma once
// The Halloween event, the external screen "HalloweenMenu" (swfpanels/HalloweenMenu; parts under panelMC), on the
// service "HalloweenEvent2025": the event's bosses one page at a time (level range, gold and experience, the reward
// icons, the kills, the last page's lock), eight energy hearts and their 50-token refill, the signed battle start,
// the battle milestones (eight slots), the reward list by kind, and the ways to the event's gacha, skill training and
// the material forge. The event record is the game data's "halloween2025". The server keeps energy, kills, unlocks
// and milestones; the screen shows what it says. The village and the HUD are hidden while it is open; after a
// battle the player lands in the village. Opened from the event menu. On the classic menu core
// (events/ClassicEventMenu.h). Art: fixtures/art/SeasonalEvents.cpp.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "events/ClassicEventMenu.h"
#include "platform/value/Value.h"

namespace dw {

class HalloweenMenu : public ClassicEventMenu {
 public:
  static constexpr std::string_view NAME = "HalloweenMenu";
  static constexpr std::string_view SERVICE = "HalloweenEvent2025";
  static constexpr std::string_view RECORD = "halloween2025";
  static constexpr std::string_view THEME = "halloween";
  static constexpr int HEARTS = 8;
  static constexpr int MILESTONES = 8;
  static constexpr int PAGE_REWARDS = 5;
  static constexpr int KILLS_GOAL = 25;

  // The figures of the last state reply.
  struct State {
    int64_t energy { 0 };
    std::optional<platform::Value> killCounts;  // boss id -> kills
    std::optional<bool> finalBossUnlocked;
  };

  HalloweenMenu(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~HalloweenMenu() override;

  const std::optional<State>& state() const { return m_state; }
  int page() const { return m_page; }
  int pages() const { return static_cast<int>(m_bosses.size()); }

 private:
  void onBattleData(const Reply& reply) override;
  void openBossPages();
  void turn(bool next);
  void drawPage();
  void refilled() override;
  void startBattle();
  void openMilestones();
  void onMilestones(const bossevent::BattleMilestones& got);
  void onClaimed(const platform::Value& rewards);
  void closeMilestones();
  void closing() override;

  std::optional<State> m_state;
  int m_page { 1 };
};

}  // namespace dw
