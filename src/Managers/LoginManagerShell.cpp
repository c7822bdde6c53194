#include "Managers/LoginManagerShell.h"

#include "Storage/Character.h"
#include "platform/crypto/Digest.h"
#include "platform/log/Log.h"
#include "shell/main.h"

namespace dw {

using platform::Value;

void LoginRoadShell::showLoading(main& shell, bool on) {
  if (loading) loading(shell, on);
}

void LoginRoadShell::error(main& shell, const Value& error) {
  if (getError) return getError(shell, error);
  std::string text = error.is_null() ? "unknown error" : platform::toString(error);
  platform::Log::error("error screen: " + text);
  shell.showMessage("Error: " + text);
}

void LoginRoadShell::ban(main& shell, const Value& info) {
  const Value& type = platform::at(info, "ban_type");
  const Value& reason = platform::at(info, "reason");
  const Value& message = platform::at(info, "message");
  const Value& punishment = platform::at(info, "punishment");
  if (showBanInfo) return showBanInfo(shell, type, reason, message, punishment);
  platform::Log::warning("ban screen: " + platform::toString(reason));
  shell.showMessage(message.is_null() ? platform::toString(reason) : platform::toString(message));
}

void LoginRoadShell::message(main& shell, std::string_view text) {
  if (giveMessage) return giveMessage(shell, text);
  shell.showMessage(text);
}

std::string LoginRoadShell::hash(std::string_view text) {
  if (getHash) return getHash(text);
  return platform::crypto::sha256Hex(text);
}

void LoginRoadShell::enterGame(main& shell) {
  if (loadVillageAndHUD) return loadVillageAndHUD(shell, true);
  // Until the shell's own way in is installed: the village of the account's theme (a new character's tutorial
  // is not part of this client yet, so it enters the village too).
  if (Character::is_new_char) platform::Log::info("new character: the tutorial is not available, entering the village");
  shell.loadPanel(shell.villageThemeClass());
}

void LoginRoadShell::resetAll() {
  loading = {};
  getError = {};
  showBanInfo = {};
  giveMessage = {};
  loadVillageAndHUD = {};
  startBgm = {};
  getPromotion = {};
  getHash = {};
  quit = {};
}

}  // namespace dw
