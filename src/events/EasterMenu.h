#pragma once
// The Easter event, the external screen "EasterMenu" (swfpanels/EasterMenu; parts under panelMC), on the service
// "EasterEvent2026" and the game data's "easter2026" record: a menu with its sub-panels. The battle panel (five boss
// buttons, each with its name, its picture and a `selected` marker that shows on the chosen one; ten battle hearts
// and their 50-token refill; the boss's name, figures and five drops; the recruit button; the signed start of the
// event rows and an "EVENT" battle fought with the character's recruits, which ends in the village), the milestone
// track, the reward list, the story, the event's outfit package with its two figures, and the item and skill
// previews inside the screen. The gacha button opens the Easter gacha over the menu. Four eggs on the menu, clicked
// in their order as the first four egg clicks, claim a reward from the server ("claimEggReward"). Escape closes the
// topmost open thing: a confirmation, then the skill preview, the item preview, the story, the package, the reward
// list, the track, the battle panel, the screen. The server keeps the energy, the battles, the package and the egg
// reward; the menu shows what it says. Opened from the event menu. Art: fixtures/art/BossEventMenus.cpp.
//
// The close and the screen's Escape entry are there from the start, so a refused opening still leaves the way back
// to the village. A confirmation closed by its own button leaves no Escape entry behind.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "events/PackageEventMenu.h"

namespace dw {

class EscapeKeyManager;

class EasterMenu : public PackageEventMenu {
 public:
  static constexpr std::string_view NAME = "EasterMenu";
  static constexpr std::string_view SERVICE = "EasterEvent2026";
  static constexpr std::string_view RECORD = "easter2026";
  static constexpr std::string_view THEME = "easter";
  static constexpr std::string_view GACHA = "EasterGacha";
  static constexpr int BOSSES = 5, BOSS_ICONS = 5, EGGS = 4;
  static constexpr double SKILL_SCALE = 1.6;

  // Whether the egg clicks so far claim: exactly four, and 1, 2, 3, 4 in this order.
  static bool eggsMatch(const std::vector<int>& eggs);

  EasterMenu(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~EasterMenu() override;

  const std::vector<int>& eggs() const { return m_eggs; }
  // How many Escape entries the menu has.
  size_t escapeEntries();

 private:
  bool readable(const Reply& reply) const override;
  void opened(const Reply& reply) override;
  void confirm(const std::string& text, std::function<void()> onConfirm) override;
  void closeConfirmation();
  // Bosses
  void openBattle();
  void selectBoss(int index);
  void drawBoss();
  void closeBattle();
  // Eggs
  void clickEgg(int egg);
  void claimEggs();
  void closing() override;

  std::vector<int> m_eggs;
  std::shared_ptr<platform::display::DisplayObject> m_confirmation;
};

}  // namespace dw
