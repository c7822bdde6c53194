#pragma once
// The Path to Kage apprenticeship screen, the external screen "KageSkillPackage" on the movie swfpanels/KageSkillPackage
// (the menu hands over to it once the followed Kage's path is complete): the Kage's base and advanced skills, and the
// advanced skill sold for tokens and the same count of each Kage Essence at the free or the emblem price
// ("KageEvent.buyAdvanced"); "Kage Missions" goes back to the menu's tree. The server decides whether the player can
// pay; the screen only offers the purchase once the base skill is owned (or there is none).
//
// Art: fixtures/art/KageMenu.cpp, the root's frame clip `panel` (stopped at REST) holding the panel `panel`;
// popupMessageMc, buyreset and gold_tooltip start hidden.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "events/KageEvent.h"
#include "events/KageScreen.h"
#include "platform/display/DisplayObject.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class KageSkillPackage : public KageScreen {
 public:
  static constexpr std::string_view NAME = "KageSkillPackage";
  static constexpr int REST = 15;
  static constexpr std::string_view LAYERS[kage::KAGES] = { "e1", "l1", "f1", "wa1", "wi1" };

  // The shown name of a reward id: skills and senjutsu from the skill catalogue, pets from the pet catalogue, the rest
  // from the item catalogue; the id itself (cut at ":", "%s" as the gender digit) when the catalogue has no name.
  static std::string nameOf(std::string_view rewardId);
  // The purchase question for the state.
  static std::string question(const kage::State& state, std::string_view advancedName);

  KageSkillPackage(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);

  void askBuy();
  void missions();
  void close();

  const platform::display::DisplayObjectPtr& panel() const { return m_panel; }

 private:
  void getData();
  void draw();
  void buy();
  void onBought(const Reply& reply);
  void topUp();
  void teardown() override;

  platform::display::DisplayObjectPtr m_outer, m_panel;
};

}  // namespace dw
