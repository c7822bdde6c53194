#pragma once
// The ban screen: why the account is barred (by ban type "1" to "7"), the account's user name, a link to the
// support page and a refresh button that logs out to the login screen. It sits in the screen host, so the login
// screen, which empties the host when it opens, takes it away.
//
// Art ("Managers.BanManager" in the client's library): text fields `errorMsg`, `errorCode`, `ban_txt`, `nameTxt`,
// `csMsg` (a link), `amnestyMsg` (keeps the text drawn in the art) and the button `btn_refresh`. A ban type
// outside "1" to "7" leaves `errorMsg` and `errorCode` as the art draws them.
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class main;

class BanManager : public Screen {
 public:
  static constexpr std::string_view NAME = "Managers.BanManager";
  static constexpr std::string_view SUPPORT_LINK = "[Contact Support]";

  // Made by the name "Managers.BanManager" with the shell.
  BanManager(main& shell, const platform::Value& argument = nullptr);

  // Fills the texts for a ban record and wires the support link and the refresh button. Type "4" also shows
  // "Banned Reason : " with the reason in the toast, now and on every click on `errorMsg`.
  void show(const std::string& type, const std::string& reason, const std::string& message,
            const std::string& punishment);

  std::shared_ptr<platform::display::TextField> field(std::string_view name) const {
    return part<platform::display::TextField>(name);
  }
  platform::display::DisplayObjectPtr btn_refresh() const { return part("btn_refresh"); }
};

}  // namespace dw
