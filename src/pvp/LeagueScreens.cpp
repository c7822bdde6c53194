/*
 * Closes a league screen: the panel is emptied first, then the art leaves the host by one of two
 * routes.
 */
#include "pvp/LeagueScreens.h"

#include "com/utils/GF.h"
#include "shell/main.h"

namespace dw::league {

void closeExternal(Screen& screen, main& shell) {
  if (auto panel = screen.part<platform::display::DisplayObjectContainer>("panelMC")) GF::removeAllChild(panel.get());
  if (shell.extContent == screen.art())
    shell.removeExternalSwfPanel();
  else if (screen.art())
    screen.art()->removeFromParent();
}

}  // namespace dw::league
