#pragma once
// Screens that are opened only by name, from server replies and other screens' texts, so no code names their class.
// They must be in the screen registry all the same; missing() tells which of them are not (yet) registered.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

class main;

class VarManager {
 public:
  explicit VarManager(main& shell) : m_main(&shell) {}

  static constexpr std::array<std::string_view, 22> SCREEN_NAMES = { "Popups.EmblemUpgrade",  "Managers.LoginManager",
                                                                     "Managers.BanManager",   "Panels.CharacterSelect",
                                                                     "Panels.Village",        "Panels.HUD",
                                                                     "Managers.ErrorManager", "Panels.UI_Profile",
                                                                     "Panels.UI_Gear",        "Panels.UI_Skillset",
                                                                     "Panels.Hunting_House",  "Panels.Mission_Room",
                                                                     "Panels.Shop",           "Panels.Academy",
                                                                     "Panels.GetNotice",      "Panels.CharacterCreate",
                                                                     "Panels.Recharge",       "Popups.Scroll_Hunting",
                                                                     "Popups.Scroll_Battle",  "Panels.UI_Option",
                                                                     "Popups.LevelUp",        "Popups.Rename" };

  // The names of the list that the screen registry cannot make.
  static std::vector<std::string> missing();

 private:
  main* m_main;
};

}  // namespace dw
