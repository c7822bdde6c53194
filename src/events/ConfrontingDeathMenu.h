#pragma once
// The Confronting Death event, the external screen "ConfrontingDeathMenu" (swfpanels/ConfrontingDeathMenu; parts
// under panelMC), on the service "ConfrontingDeathEvent2025": one boss page (gold and experience, the upper level, the
// rewards), eight energy hearts and their 50-token refill, the start of the event's run of two battles, the battle
// milestones as eight skull slots, the reward list by kind (with the way to the material forge), the in-menu skill
// training with its animation preview, and the event leaderboard. The event record is the game data's
// "confrontingdeath2025". An accepted start sets the shell's run counter to 0 and hands over to the story's first
// scene (main::loadConfrontingDeathDialogue); the run goes on through the shell, the battle engine and the dialogue
// player (events/ConfrontingDeathRun.cpp), and the menu closes. The village and the HUD are hidden while it is open.
// Opened from the event menu; on the classic menu core (events/ClassicEventMenu.h). Art:
// fixtures/art/SeasonalEvents.cpp.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "events/ClassicEventMenu.h"
#include "events/bossmenu/TrainingChain.h"
#include "platform/value/Value.h"

namespace dw {

class SkillPreviewPane;

class ConfrontingDeathMenu : public ClassicEventMenu {
 public:
  static constexpr std::string_view NAME = "ConfrontingDeathMenu";
  static constexpr std::string_view SERVICE = "ConfrontingDeathEvent2025";
  static constexpr std::string_view RECORD = "confrontingdeath2025";
  static constexpr std::string_view THEME = "halloween";
  static constexpr int HEARTS = 8;
  static constexpr int MILESTONES = 8;
  static constexpr int BOSS_REWARDS = 5;
  static constexpr int TRAINING_ROWS = 3;

  // The one boss page, from the record's `bosses` (one boss, not a list): its texts, levels, figures and rewards
  // as every boss's, the battle table (battle name -> enemy ids) and the battles' backgrounds.
  struct Page {
    Boss boss;
    platform::Value battles;
    std::vector<std::string> backgrounds;
    // The run's boss: the first enemy of the second battle ("" when the record has none).
    std::string runBoss() const;
  };
  using Skill = bossevent::TrainingOffer;

  ConfrontingDeathMenu(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~ConfrontingDeathMenu() override;

  const Page& page() const { return m_page; }
  const std::vector<Skill>& training() const { return m_training->offers(); }
  SkillPreviewPane* preview() const { return m_preview.get(); }

 private:
  void readRecord();
  void onBattleData(const Reply& reply) override;
  void openBoss();
  void startRun();
  void onStarted(const platform::Value& reply);
  void openMilestones();
  void onMilestones(const bossevent::BattleMilestones& got);
  void onClaimed(const platform::Value& rewards);
  void closeMilestones();
  void openTraining();
  void drawTraining();
  void confirmBuy(int index);
  void openPreview(int index);
  void closing() override;

  Page m_page;
  std::unique_ptr<bossevent::TrainingChain> m_training;
  std::unique_ptr<SkillPreviewPane> m_preview;
};

}  // namespace dw
