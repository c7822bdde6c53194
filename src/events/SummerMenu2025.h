#pragma once
// The 2025 summer event, the external screen "SummerMenu2025" (swfpanels/SummerMenu2025; parts under panelMC), on
// the service "SummerEvent2025": a menu of five labelled buttons and a help page, the paged battle panel (boss
// picture with its lock from the state reply's `bosses`, keyed by the boss's enemy ids joined by ",", eight energy
// hearts and their 50-token refill, the signed start), eight battle milestones, the reward list by kind, and the
// event's gacha and training over the menu. The event record is the game data's "summer2025". The village and the HUD
// are hidden while it is open; after a battle the player lands in the village. Opened from the event menu. On the
// classic menu core (events/ClassicEventMenu.h), its milestones on the boss-event milestone track
// (events/bossmenu/MilestoneTrack.h). Art: fixtures/art/SeasonalEvents.cpp.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "events/ClassicEventMenu.h"
#include "platform/value/Value.h"

namespace dw {

class SummerMenu2025 : public ClassicEventMenu {
 public:
  static constexpr std::string_view NAME = "SummerMenu2025";
  static constexpr std::string_view SERVICE = "SummerEvent2025";
  static constexpr std::string_view RECORD = "summer2025";
  static constexpr int HEARTS = 8;
  static constexpr int MILESTONES = 8;
  static constexpr int PAGE_REWARDS = 5;

  // A boss's key in the state reply's `bosses`: its enemy ids joined by ",".
  static std::string keyOf(const Boss& boss);

  SummerMenu2025(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~SummerMenu2025() override;

  int page() const { return m_page; }
  int pages() const { return m_pages; }

 private:
  void onBattleData(const Reply& reply) override;
  void openBattle();
  void turn(bool next);
  void drawPage();
  void startBattle();

  platform::Value m_unlocked;  // the state reply's `bosses`
  bool m_ready { false };
  int m_page { 1 }, m_pages { 1 };
};

}  // namespace dw
