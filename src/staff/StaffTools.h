#pragma once
// Puts the staff tools where staff reach them. A staff build's program calls installStaffTools once at start (a
// release program has none of this code); each key still needs the build's switch (Character::DEBUG_TOOLS) and a
// staff account (type 99). It gives the shell's staff keys their QARV mission test (F1), skill test lab (F8),
// battle performance bisector (F3), combat display inspector (F4) and frame-rate overlay (F12); the talent logos
// that screens draw go to the logo-fitting lab. The HUD's staff keys work while the HUD is shown: F9 opens one more tutorial dialogue test panel, F10 the
// movie inspector's file chooser, F11 opens or closes the triple-boss battle test. The program's file dialog is the
// client's own path dialog on the stage.
#include <cstdint>

namespace dw {

class main;

void installStaffTools(main& shell);
// A key pressed while the HUD is shown; true when a tool took it. A failing tool is reported in a notice.
bool onStaffHudKey(main& shell, uint32_t keyCode);

}  // namespace dw
