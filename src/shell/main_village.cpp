// The way from character select into play.
#include "Storage/Character.h"
#include "shell/main.h"

namespace dw {

void main::loadVillageAndHUD(bool recheckGift) {
  if (Character::is_new_char) {
    startTutorialDialogue();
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
