#pragma once
// The village's scroll menus ("Popups.Scroll_Shop", "Popups.Scroll_Battle", ... and the newer family
// "Popups.New_Scroll_*"): a small popup over the village with one button for each screen of its group. A press
// opens the chosen screen and closes the menu; a gate refuses some presses with a notice (the menu stays open) or,
// in the older battle and hunting menus, locks a button with its lock clip (the button does nothing). The close
// button and the backdrop close the menu without opening anything; the newer family also closes on Escape.
//
// One class serves every menu, each described by its table of buttons (ScrollMenus.cpp). The screen host makes a
// menu by its name with the shell alone and keeps no reference to it.
//
// The older academy menu's training grounds button closes the menu first and then starts the training battle
// (main::startTrainingGrounds), which refuses without an equipped skill.
//
// The arena's two buttons call the link router (LinkMenu) and close the menu. The sage-mode menus' equip and upgrade
// buttons load the sage-mode profile's movie on the shared "assets" queue, the menu staying open meanwhile, then
// open the profile in that view and close; closing the menu by any path empties that queue, so a profile still on
// its way never opens; a movie that does not load says so (PROFILE_UNAVAILABLE) and the menu stays.
//
// Art (fixtures/art/ScrollMenus.cpp), under the menu's name: `bg`, `btn_close`, the menu's buttons, and in the older
// battle and hunting menus the lock clips `huntingLock` and `eudemonLock`. Optional buttons are wired only when the
// art has them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/Screen.h"

namespace platform {
class LoaderQueue;
}

namespace dw {

class EscapeKeyManager;

class ScrollMenu : public Screen {
 public:
  // What a button opens.
  enum class Opens {
    Panel,  // "Panels." + target through the screen host
    External,  // the external screen target, from its movie of the same name
    PanelWithArg,  // "Panels." + target with the argument
    Route,  // a route of the link router ("PvP", "ShadowWar")
    SageProfile,  // the sage-mode profile, in the mode named by the button
    TrainingBattle,  // closes the menu, then the shell starts the training battle
  };
  // When a gate is read and what a closed gate does.
  enum class Gate {
    None,
    Lock,  // read once at construction: closed shows the lock clip and leaves the button unwired
    Enable,  // read once at construction: closed leaves the button as drawn and unwired; open gets the neutral look
    Notice,  // read at each press: closed shows the notice and the menu stays open
  };
  struct Button {
    std::string_view part;
    Opens opens { Opens::Panel };
    std::string_view target;
    bool optional { false };
    Gate gate { Gate::None };
    std::function<bool()> open;  // the gate is open (Gate::None: always)
    std::string_view lockOrNotice;  // the lock clip (Gate::Lock) or the refusal's text (Gate::Notice)
    std::string_view argument;  // PanelWithArg
  };
  struct Menu {
    std::string_view name;  // "Popups.Scroll_Shop"
    bool newer { false };  // closes on Escape
    bool neutralLook { false };  // enabled buttons get the neutral colour transform
    std::vector<Button> buttons;
  };

  static const std::vector<Menu>& menus();
  static const Menu* menu(std::string_view name);

  ScrollMenu(main& shell, const Menu& menu);

  // The press on a button of the table.
  void press(const Button& button);
  void closePanel() { destroy(); }

  static constexpr std::string_view PROFILE_UNAVAILABLE = "The sage mode profile could not be loaded.";
  // The sage-mode profile's movie is on its way in the shared "assets" queue.
  bool profileLoading() const { return !m_profileKey.empty(); }

 private:
  // The sage-mode profile: the menu stays open while its movie loads on the shared "assets" queue, then opens it
  // and closes; a load that fails says so and the menu stays.
  void loadSageProfile(std::string mode);
  void teardown() override;

  const Menu& m_menu;
  std::unique_ptr<EscapeKeyManager> m_escape;
  std::shared_ptr<platform::LoaderQueue> m_assets;
  std::string m_profileKey, m_profileMode;
  uint64_t m_profileComplete { 0 }, m_profileError { 0 };
};

}  // namespace dw
