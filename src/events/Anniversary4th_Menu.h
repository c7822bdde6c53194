#pragma once
// The fourth anniversary's hub "Panels.Anniversary4th_Menu", opened from the HUD's btn_Anniversary4th_Menu (shown
// while the feature word "anniversary4th" is the character's): a map of nine buildings over the village and the HUD,
// which stay beneath it. A building opens the screen named after it ("btn_" + word opens "Panels.Anniversary4th_" +
// word); the hub stays beneath the screens of the overlay list and gives its place to the others, which open a new
// hub when they close. The hub keeps the event record of its "getData" whatever the reply's status; nothing of it
// depends on the record.
//
// Art: fixtures/art/Anniversary4th.cpp.
#include <array>
#include <string>
#include <string_view>

#include "events/Anniversary4th.h"

namespace dw {

class Anniversary4th_Menu : public Anniversary4thScreen {
 public:
  static constexpr std::string_view NAME = "Panels.Anniversary4th_Menu";
  static constexpr std::array<std::string_view, 9> BUILDINGS = {
    "btn_Battle",   "btn_GlobalBattle", "btn_LuckyChoice", "btn_IceCream", "btn_Package1",
    "btn_Package2", "btn_PointRewards", "btn_Gacha",       "btn_Sento",
  };
  static constexpr std::string_view NOT_OPEN = "This building is not open yet.";

  Anniversary4th_Menu(main& shell, const platform::Value& argument);

  // The screen a building button opens: "Panels.Anniversary4th_" + the button's name without "btn_".
  static std::string screenOf(std::string_view button);

  const platform::Value& data() const { return m_data; }

 private:
  void setUp() override;
  void getData();
  void onBuildingClick(const std::string& button);
  // Opens the screen when one is named; the hub then stays only beneath an overlay screen.
  void onClose(const std::string& screen = "");

  platform::Value m_data;
};

}  // namespace dw
