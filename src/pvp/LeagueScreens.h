#pragma once
// What the PvP league's external screens share: the screen's art from its movie's root, and the close that empties
// the panel and takes the screen out of the host.
#include <memory>

#include "shell/Screen.h"

namespace dw {

class main;

namespace league {

inline Screen::Art artOf(const std::shared_ptr<platform::display::DisplayObject>& movie) {
  return std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(movie);
}

// Empties `panelMC` and takes the screen's art out of the host (the shell's external slot when it holds it).
void closeExternal(Screen& screen, main& shell);

}  // namespace league
}  // namespace dw
