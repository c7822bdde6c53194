#pragma once
// The Phantom Kyunoki boss event, the external screen "PhantomKyunokiMenu" (swfpanels/PhantomKyunokiMenu; parts under
// panelMC), on the service "PhantomKyunokiEvent2026": eight energy hearts and their 50-token refill, the boss card,
// the battle start (hashed request, checked reply, an "EVENT" battle on the PvE engine), four kill milestones, the
// reward preview list, the training purchase and previews of any reward. The event record is the game data's
// "phantomkyunoki2026". The server keeps energy, kills and milestones; the screen shows what it says. The village and
// the HUD are hidden while it is open; the result popup of its battle opens it again. Opened from the event menu.
// Art: fixtures/art/Events.cpp. On the boss-event host (events/bossmenu/BossEventMenu.h), which opens it, draws and
// refills its hearts and closes it; its buttons stand on its root, and Escape closes nothing.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "events/BossEvent.h"
#include "events/bossmenu/BossEventMenu.h"
#include "events/bossmenu/Previews.h"
#include "events/bossmenu/RewardList.h"
#include "events/bossmenu/TrainingChain.h"

namespace dw {

class PhantomKyunokiMenu : public bossevent::BossEventMenu {
 public:
  static constexpr std::string_view NAME = "PhantomKyunokiMenu";
  static constexpr std::string_view SERVICE = "PhantomKyunokiEvent2026";
  static constexpr std::string_view RECORD = "phantomkyunoki2026";
  static constexpr int HEARTS = 8;
  static constexpr int MILESTONES = 4;
  static constexpr int CARD_ICONS = 5;
  static constexpr int TRAINING_ROWS = 2;
  static constexpr std::string_view THEME = "independence";

  struct Boss {
    std::vector<std::string> ids;  // the enemy team; the first is the boss key
    std::string name, background;
    int levelLow { 0 }, levelHigh { 0 };
    int64_t gold { 0 }, xp { 0 };
    std::vector<std::string> rewards;
  };
  using Training = bossevent::TrainingOffer;
  using Milestone = bossevent::Milestone;
  struct State {
    int64_t energy { 0 }, kills { 0 };
    std::vector<bool> claimed;
  };

  PhantomKyunokiMenu(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~PhantomKyunokiMenu() override;

  const Boss& boss() const { return m_boss; }
  const std::vector<Training>& training() const { return m_training->offers(); }
  const std::vector<Milestone>& milestones() const { return m_milestones; }
  const std::optional<State>& state() const { return m_state; }
  // Hides the art and empties the four milestone icons; part of closing.
  void closeMilestone();

 private:
  void readRecord();
  bool readable(const Reply& reply) const override;
  std::string unreadable(const Reply& reply) const override;
  void opened(const Reply& reply) override;
  void refilled() override;
  void drawMilestones();
  void drawBossCard();
  void startBattle();
  void onStart(const platform::Value& reply);
  void claim(int index);
  void onClaimed(int index, const Reply& reply);
  void openRewardList();
  void openTraining();
  void drawTraining();
  void confirmBuy(int row);
  void preview(const std::string& id);
  void closing() override;

  Boss m_boss;
  std::unique_ptr<bossevent::TrainingChain> m_training;
  std::vector<Milestone> m_milestones;
  std::optional<State> m_state;
  bool m_claiming { false };
  std::unique_ptr<bossevent::RewardList> m_rewardList;
  std::unique_ptr<bossevent::Previews> m_previews;
};

}  // namespace dw
