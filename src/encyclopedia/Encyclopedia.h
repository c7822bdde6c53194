#pragma once
// The encyclopedia menu ("Panels.Encyclopedia", art of the same name), opened by the village's `btn_Encyclopedia`
// with the village and the HUD hidden. Each opening button opens its browser above the menu by the button's name
// ("btn_Encyclopedia_Enemy" opens "Panels.Encyclopedia_Enemy"), and the effect button the external status-effect
// page; a browser that closes leaves the menu shown again. Closing the menu shows the village and the HUD.
//
// Parts:
//   btn_Encyclopedia_Items, btn_Encyclopedia_Skills, btn_Encyclopedia_Enemy, btn_Encyclopedia_Npc,
//   btn_Encyclopedia_Pets   object  open the browser named by the button
//   btn_Encyclopedia_Effect object  opens the external screen "EncyclopediaEffect"
//   btn_close               object  closes the menu
#include <string>
#include <string_view>

#include "shell/Screen.h"

namespace dw {

class Encyclopedia : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.Encyclopedia";
  static constexpr std::string_view EFFECT_SCREEN = "EncyclopediaEffect";

  Encyclopedia(main& shell, const platform::Value& argument);

  // The screen a button opens: its name without "btn_", under "Panels.".
  static std::string screenOf(std::string_view button);

 private:
  void openPanel(std::string_view button);
  void closePanel();
  void teardown() override;
};

}  // namespace dw
