/*
 * Turns a press on a menu button into a call on the shell. The constructor ties the buttons to
 * openPanel and closePanel; openPanel sends the effect button to the external page and makes a
 * panel name from any other through screenOf. The menu keeps no state of its own, so the button's
 * name alone decides what opens.
 */
#include "encyclopedia/Encyclopedia.h"

#include "com/utils/GF.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(Encyclopedia::NAME, Encyclopedia);

namespace {

constexpr std::string_view BROWSER_BUTTONS[] = { "btn_Encyclopedia_Items", "btn_Encyclopedia_Skills",
                                                 "btn_Encyclopedia_Enemy", "btn_Encyclopedia_Npc",
                                                 "btn_Encyclopedia_Pets" };
constexpr std::string_view EFFECT_BUTTON = "btn_Encyclopedia_Effect";

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "btn_Encyclopedia_Items", Screen::Object, Screen::REQUIRED },
  { "btn_Encyclopedia_Skills", Screen::Object, Screen::REQUIRED },
  { "btn_Encyclopedia_Enemy", Screen::Object, Screen::REQUIRED },
  { "btn_Encyclopedia_Npc", Screen::Object, Screen::REQUIRED },
  { "btn_Encyclopedia_Pets", Screen::Object, Screen::REQUIRED },
  { "btn_Encyclopedia_Effect", Screen::Object, Screen::REQUIRED },
  { "btn_close", Screen::Object, Screen::REQUIRED },
};
// clang-format on
DW_REGISTER_PARTS(Encyclopedia::NAME, PARTS);

}  // namespace

Encyclopedia::Encyclopedia(main& shell, const platform::Value&) : Screen(shell, NAME, PARTS) {
  // Each handler keeps a copy of the view, not of the text; the names are literals, so they last
  // as long as the program.
  for (std::string_view button : BROWSER_BUTTONS) wire(button, [this, button] { openPanel(button); });
  wire(EFFECT_BUTTON, [this] { openPanel(EFFECT_BUTTON); });
  wire("btn_close", [this] { closePanel(); });
}

std::string Encyclopedia::screenOf(std::string_view button) {
  constexpr std::string_view PREFIX = "btn_";
  // A name without the prefix is kept whole; "btn_Encyclopedia_Npc" gives
  // "Panels.Encyclopedia_Npc".
  if (button.starts_with(PREFIX)) button.remove_prefix(PREFIX.size());
  return "Panels." + std::string(button);
}

void Encyclopedia::openPanel(std::string_view button) {
  if (button == EFFECT_BUTTON)
    return shell().loadExternalSwfPanel(std::string(EFFECT_SCREEN), std::string(EFFECT_SCREEN));
  shell().loadPanel(screenOf(button));
}

void Encyclopedia::closePanel() {
  // The shell is called before destroy(), after which nothing here touches the screen.
  shell().handleVillageHUDVisibility(true);
  destroy();
}

void Encyclopedia::teardown() {
  if (art()) GF::removeAllChild(art().get());
}

}  // namespace dw
