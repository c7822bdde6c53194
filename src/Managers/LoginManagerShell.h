#pragma once
// What the login road (login screen, character select, creation, entering the game) asks of the shell beyond the
// screen host, the toast and the notice of `main`: the loading overlay, the error and ban screens, the message
// popup, the result digest, the way into the village. Each is a replaceable function; until the shell's own
// service is installed here, the default writes the request to the log and, for screens the player must see,
// shows the text through the toast.
#include <functional>
#include <string>
#include <string_view>

#include "platform/value/Value.h"

namespace dw {

class main;

struct LoginRoadShell {
  static inline std::function<void(main&, bool on)> loading;
  static inline std::function<void(main&, const platform::Value& error)> getError;
  static inline std::function<void(main&, const platform::Value& type, const platform::Value& reason,
                                   const platform::Value& message, const platform::Value& punishment)>
      showBanInfo;
  static inline std::function<void(main&, std::string_view text)> giveMessage;
  // Opens the village (or the tutorial for a new character); the argument is the "look for a login gift" flag.
  static inline std::function<void(main&, bool)> loadVillageAndHUD;
  static inline std::function<void(main&)> startBgm;
  static inline std::function<void(main&, const platform::Value& banner)> getPromotion;
  // The result digest shared with the server (the deployment's routine); by default SHA-256 in hexadecimal.
  static inline std::function<std::string(std::string_view)> getHash;
  // Asks the native application to quit; false when it cannot.
  static inline std::function<bool()> quit;

  // Calls of the functions above, with their defaults.
  static void showLoading(main& shell, bool on);
  static void error(main& shell, const platform::Value& error);
  static void ban(main& shell, const platform::Value& info);
  static void message(main& shell, std::string_view text);
  static std::string hash(std::string_view text);
  static void enterGame(main& shell);
  static void resetAll();
};

}  // namespace dw
