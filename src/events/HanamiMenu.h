#pragma once
// The Hanami event, the external screen "HanamiMenu" (swfpanels/HanamiMenu; parts under panelMC), on the service
// "HanamiEvent2026" and the game data's "hanami2026" record: a menu with its sub-panels. The battle panel (three
// boss buttons marked by their frames "idle", "selected" and "locked", the third locked while the server says
// `ene_2122` is "locked"; ten battle hearts and their 50-token refill; the boss's name, description, figures and
// five drops; the signed start of the event rows and an "EVENT" battle fought without recruits that ends in the
// village), the milestone track of eight tiers, the reward list, the training chain, the story, and the event's
// outfit package: its contents, two figures wearing it (gender digits 0 and 1), and the purchase at the account's
// price, after which the server's token balance stands. Items and skills are previewed inside the screen (a figure
// in the item, or the skill's animation). The top-up and the material market open over it; Escape closes nothing.
// The server keeps the energy, the lock, the battles and the purchases; the menu shows what it says. Opened from
// the event menu. Art: fixtures/art/BossEventMenus.cpp.
//
// The close is wired from the start, so a refused opening still leaves the way back to the village. The menu's
// listeners are its own; closing releases its previews, its package figures and the art's icon loads.
// Every icon is a prize slot (events/BossEvent.h) whose preview button shows for a skill, a hair, a set, a back
// item or a weapon. The refill, the track, the reward list, the story, the package and the previews are the
// PackageEventMenu's.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "events/PackageEventMenu.h"
#include "events/bossmenu/TrainingChain.h"

namespace dw {

class HanamiMenu : public PackageEventMenu {
 public:
  static constexpr std::string_view NAME = "HanamiMenu";
  static constexpr std::string_view SERVICE = "HanamiEvent2026";
  static constexpr std::string_view RECORD = "hanami2026";
  static constexpr std::string_view THEME = "hanami";
  static constexpr std::string_view LOCKED_BOSS = "You need to kill all previous bosses to unlock this boss.";
  static constexpr int BOSSES = 3, BOSS_ICONS = 5, TRAINING_ROWS = 3;
  static constexpr double SKILL_SCALE = 1.6;

  using Skill = bossevent::TrainingOffer;

  HanamiMenu(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~HanamiMenu() override;

  bool thirdLocked() const { return m_locked; }

 private:
  bool readable(const Reply& reply) const override;
  void opened(const Reply& reply) override;
  // Bosses
  void openBattle();
  void markBosses();
  void selectBoss(int index);
  void drawBoss();
  // Training
  void openTraining();
  void closing() override;

  std::unique_ptr<bossevent::TrainingChain> m_training;
  bool m_locked { false };
};

}  // namespace dw
