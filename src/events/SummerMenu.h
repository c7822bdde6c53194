#pragma once
// The Summer 2026 event, the external screen "SummerMenu" (swfpanels/SummerMenu; parts under panelMC), on the
// service "SummerEvent2026" and the game data's "summer2026" record: a menu with six sub-panels over it. The battle
// panel (three bosses, the selected one glowing; eight battle hearts and their 50-token refill; the hashed start and
// an "EVENT" battle that ends in the village), the milestone track of eight tiers, the reward list, the training
// chain (a tier bought replaces the one before it), the story, and the cover of the lantern minigame with an energy
// of its own (its refill, its start, then CatchingLantern over the hidden panel, which hands the cover back). Its
// gacha, the top-up, the friends screen and the material market open over it. Escape closes the topmost open thing:
// a confirmation, then the cover, the story, training, the reward list, the track, the battle panel, the screen.
// The server keeps the energies, the battles and the purchases; the menu shows what it says. Opened from the event
// menu. Art: fixtures/art/Events.cpp.
//
// A refused opening still wires the close and the screen's Escape entry. The menu's listeners are its own.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "events/BossEvent.h"
#include "events/MinigameHost.h"
#include "events/bossmenu/EnergyPage.h"
#include "events/bossmenu/TrainingChain.h"
#include "platform/display/Filters.h"
#include "shell/Screen.h"

namespace dw {

class CatchingLantern;

class SummerMenu : public Screen, public MinigameHost {
 public:
  static constexpr std::string_view NAME = "SummerMenu";
  static constexpr std::string_view SERVICE = "SummerEvent2026";
  static constexpr std::string_view RECORD = "summer2026";
  static constexpr std::string_view THEME = "summer";
  static constexpr int BOSSES = 3, HEARTS = 8, MILESTONES = 8, BOSS_ICONS = 4, PRIZES = 4, TRAINING_ROWS = 3;
  // The sub-panels in the order of their Escape entries (the screen's own comes first).
  static constexpr std::string_view PANELS[] = { "battleMC",   "milestoneMC", "rewardListMC",
                                                 "trainingMC", "storyMC",     "minigameCoverMC" };

  struct Boss {
    std::vector<std::string> ids;
    std::string name, background;
    int64_t gold { 0 }, xp { 0 };
    std::vector<std::string> rewards;
  };
  using Skill = bossevent::TrainingOffer;
  using Milestone = bossevent::Milestone;

  SummerMenu(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~SummerMenu() override;

  // The minigame host: the panel shown again with the cover open and its hearts drawn; hidden.
  void showThisPanel() override;
  void hideThisPanel();

  const std::vector<Boss>& bosses() const { return m_bosses; }
  int selectedBoss() const { return m_selected; }
  bool isMinigameOpen() const { return m_minigameOpen; }
  std::optional<int64_t> battleEnergy() const { return m_energy; }
  const std::shared_ptr<CatchingLantern>& lanternCatch() const { return m_game; }

 private:
  void readRecord();
  void onOpening(const Reply& reply);
  void hidePanels();
  void showMenu();
  void closePanel(std::string_view name);
  // Energy
  void drawBattleHearts();
  void drawMinigameHearts();
  void writeTokens();
  void openOver(const std::string& name);
  void confirm(const std::string& text, std::function<void()> onConfirm);
  void refillQuestion();
  // Bosses
  void openBattle();
  void selectBoss(int index);
  void drawBoss();
  void startBattle();
  void onStart(const platform::Value& reply);
  // Milestones
  void openMilestones();
  void onMilestones(const Reply& reply);
  void claim(int index);
  void closeMilestones();
  // Reward list, training, story
  void openRewardList();
  void closeRewardList();
  void openTraining();
  void confirmBuy(int row);
  void openStory();
  // Minigame
  void openMinigame();
  void openCover();
  void startMinigame();
  void onMinigameStart(const Reply& reply);
  void closeGame();
  void drawSlot(const std::string& path, const std::string& id, const std::string& amount, bool ownership);
  void teardown() override;

  std::vector<Boss> m_bosses;
  std::vector<Milestone> m_milestones;
  std::vector<std::string> m_prizes;
  std::string m_story;
  std::optional<int64_t> m_energy;
  int m_selected { 0 };
  bool m_minigameOpen { false };
  platform::display::GlowFilter m_glow;
  std::shared_ptr<CatchingLantern> m_game;
  // The menu stays alive while a screen it opened holds the shell's external screen slot.
  std::shared_ptr<SummerMenu> m_keep;
  // The refills of the battle energy and of the lantern game's.
  std::unique_ptr<bossevent::EnergyPage> m_battleEnergy, m_minigameEnergy;
  std::unique_ptr<bossevent::TrainingChain> m_training;
};

}  // namespace dw
