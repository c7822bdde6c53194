#pragma once
// Puts the staff tools where staff reach them. A staff build's program calls installStaffTools once at start (a
// release program has none of this code); each key still needs the build's switch (Character::DEBUG_TOOLS) and a
// staff account (type 99). It gives the shell's staff keys their QARV mission test (F1), skill test lab (F8),
// battle performance bisector (F3), combat display inspector (F4) and frame-rate overlay (F12); the talent logos
// that screens draw go to the logo-fitting lab. The HUD's staff keys work while the HUD is shown: F9 opens one more tutorial dialogue test panel, F10 the
// movie inspector's file chooser, F11 opens or closes the triple-boss battle test. Shift+F1 switches the encyclopedia
// tagger on or off (the item, skill and pet browsers carry it from their next opening), Shift+F2 the icon lab of the
// slot screen's help sheet (F2 opens the slot screen). The program's file dialog is the client's own path dialog on
// the stage.
#include <cstdint>
#include <string_view>

namespace dw {

class main;

inline constexpr std::string_view TAGGER_ON = "[EncyTagger] on: open the item, skill or pet browser";
inline constexpr std::string_view TAGGER_OFF = "[EncyTagger] off";
inline constexpr std::string_view ICON_LAB_ON = "[IconLab] on: open the slot screen (F2) and its help";
inline constexpr std::string_view ICON_LAB_OFF = "[IconLab] off";

void installStaffTools(main& shell);
// A key pressed while the HUD is shown; true when a tool took it. A failing tool is reported in a notice.
bool onStaffHudKey(main& shell, uint32_t keyCode);

}  // namespace dw
