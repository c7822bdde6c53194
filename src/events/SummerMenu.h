#pragma once
// The Summer 2026 event, the external screen "SummerMenu" (swfpanels/SummerMenu; parts under panelMC), on the
// service "SummerEvent2026" and the game data's "summer2026" record: a boss-event menu (events/bossmenu/) with six
// pages over it. The battle page (three named bosses on the boss picker, eight battle hearts and their 50-token
// refill), the milestone track of eight tiers, the reward list, the training chain (a tier bought replaces the one
// before it; every tier at or below the highest owned one has no buy button), the story, and its own way: the cover
// of the lantern minigame with an energy of its own (its refill, its start, then CatchingLantern over the hidden
// menu, which hands the cover back). Its gacha, the top-up, the friends screen and the material market open over it.
// Escape closes the topmost open thing: a question, then the cover, the story, training, the reward list, the track,
// the battle page, the screen. Opened from the event menu. Art: fixtures/art/Events.cpp.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "events/BossEvent.h"
#include "events/CatchingLantern.h"
#include "events/MinigameHost.h"
#include "events/bossmenu/BossEventMenu.h"
#include "events/bossmenu/BossPicker.h"
#include "events/bossmenu/EnergyPage.h"
#include "events/bossmenu/MilestoneTrack.h"
#include "events/bossmenu/RewardList.h"
#include "events/bossmenu/StoryPage.h"
#include "events/bossmenu/TrainingChain.h"

namespace dw {

class SummerMenu : public bossevent::BossEventMenu, public MinigameHost {
 public:
  static constexpr std::string_view NAME = "SummerMenu";
  static constexpr std::string_view SERVICE = "SummerEvent2026";
  static constexpr std::string_view RECORD = "summer2026";
  static constexpr std::string_view THEME = "summer";
  static constexpr int BOSSES = 3, HEARTS = 8, MILESTONES = 8, BOSS_ICONS = 4, PRIZES = 4, TRAINING_ROWS = 3;
  // The pages in the order of their Escape entries (the screen's own comes first).
  static constexpr std::string_view PANELS[] = { "battleMC",   "milestoneMC", "rewardListMC",
                                                 "trainingMC", "storyMC",     "minigameCoverMC" };

  using Boss = bossevent::BossRow;
  using Skill = bossevent::TrainingOffer;
  using Milestone = bossevent::Milestone;

  SummerMenu(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~SummerMenu() override;

  // The minigame host: the panel shown again with the cover open and its hearts drawn; hidden.
  void showThisPanel() override;
  void hideThisPanel();

  const std::vector<Boss>& bosses() const { return m_picker->bosses(); }
  int selectedBoss() const { return m_picker->picked(); }
  bool isMinigameOpen() const { return m_minigameOpen; }
  std::optional<int64_t> battleEnergy() const { return energy(); }
  std::shared_ptr<CatchingLantern> lanternCatch() const {
    return std::dynamic_pointer_cast<CatchingLantern>(minigameScreen());
  }

 private:
  bool readable(const Reply& reply) const override;
  void opened(const Reply& reply) override;
  void drawMinigameHearts();
  void refillQuestion();
  void openTraining();
  // The lantern minigame
  void openMinigame();
  void openCover();
  void closeCover();
  void startMinigame();
  void onMinigameStart(const Reply& reply);
  void drawSlot(const std::string& path, const std::string& id, const std::string& amount, bool ownership);
  void closing() override;

  std::vector<std::string> m_prizes;
  std::unique_ptr<bossevent::StoryPage> m_story;
  std::unique_ptr<bossevent::RewardList> m_rewardList;
  bool m_minigameOpen { false };
  std::unique_ptr<bossevent::BossPicker> m_picker;
  std::unique_ptr<bossevent::MilestoneTrack> m_track;
  std::unique_ptr<bossevent::TrainingChain> m_training;
};

}  // namespace dw
