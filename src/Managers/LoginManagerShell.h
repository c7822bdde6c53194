#pragma once
// The two things the login road needs from outside the client's own code: the deployment's result digest,
// shared with the server, and the native application's quit. Everything else it shows (the loading overlay, the
// error and ban screens, the messages, the promotions, the village and the music) is a service of `main`.
#include <functional>
#include <string>
#include <string_view>

namespace dw {

struct LoginRoadShell {
  // The result digest shared with the server (the deployment's routine); by default the
  // deployment's result digest (net/Deployment.h).
  static inline std::function<std::string(std::string_view)> getHash;
  // Asks the native application to quit; false when it cannot. By default the running game loop ends.
  static inline std::function<bool()> quit;

  static std::string hash(std::string_view text);
  // Quits through the function above; false when the application could not quit.
  static bool quitApplication();
  static void resetAll();
};

}  // namespace dw
