#pragma once
// The Yin-Yang event, the external screen "YinYangMenu" (swfpanels/YinYangMenu; parts under panelMC), on the service
// "YinYangEvent": two boss buttons and the boss detail (figures, full-body picture, rewards, the signed start),
// twelve energy hearts beside the token balance and their 50-token refill, the Yin and Yang battle milestones (told
// apart by the milestone type, 0 and 1), the reward list by kind, and the ways to the event's training, the material
// forge and the top-up page. The event record is the game data's "yinyang2025". The server keeps energy and
// milestones; the screen shows what it says. The village and the HUD are hidden while it is open; after a battle the
// player lands in the village. Opened from the event menu. On the classic menu core (events/ClassicEventMenu.h), its
// two tracks on one boss-event milestone track (events/bossmenu/MilestoneTrack.h).
// Art: fixtures/art/SeasonalEvents.cpp.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "events/BossEvent.h"
#include "events/ClassicEventMenu.h"
#include "platform/value/Value.h"

namespace dw {

class YinYangMenu : public ClassicEventMenu {
 public:
  static constexpr std::string_view NAME = "YinYangMenu";
  static constexpr std::string_view SERVICE = "YinYangEvent";
  static constexpr std::string_view RECORD = "yinyang2025";
  static constexpr int HEARTS = 12;
  static constexpr int BOSSES = 2;
  static constexpr int MILESTONES = 8;
  static constexpr int BOSS_REWARDS = 4;
  static constexpr double BOSS_SCALE = 0.7;

  YinYangMenu(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~YinYangMenu() override;

  const std::vector<bossevent::Milestone>& track(int type) const { return type == 0 ? m_yin : m_yang; }
  int selectedBoss() const { return m_boss; }
  int milestoneType() const { return m_type; }

 private:
  void onBattleData(const Reply& reply) override;
  void openBoss(int index);
  void openTrack(int type);
  void closing() override;

  std::vector<bossevent::Milestone> m_yin, m_yang;
  int m_boss { 0 };
  int m_type { 0 };
};

}  // namespace dw
