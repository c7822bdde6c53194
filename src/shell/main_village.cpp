// The way from character select into play.
#include "Storage/Character.h"
#include "platform/log/Log.h"
#include "shell/main.h"

namespace dw {

void main::loadVillageAndHUD(bool recheckGift) {
  if (Character::is_new_char) {
    // The tutorial (its dialogue and battle) is not part of this client yet: the new character enters as it
    // would at the tutorial's end, with the village, the HUD and the default music.
    platform::Log::info("new character: the tutorial is not available, entering the village");
    loadPanel("Panels.Village");
    loadPanel("Panels.HUD");
    stopAllBgm();
    startBgm();
    return;
  }
  loadPanel("Panels.Village");
  if (recheckGift) _loginGiftChecked = false;
  if (!_loginGiftChecked) {
    _loginGiftChecked = true;
    checkLoginGift();
  }
}

}  // namespace dw
