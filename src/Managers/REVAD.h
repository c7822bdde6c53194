#pragma once
// The digest kit the server checks event battles and minigame scores with. `hash` signs battle starts, start replies
// and scores; `battleHash` signs battle results. Both are the deployment's result digest (net/Deployment.h:
// lower-case hexadecimal SHA-256, or HMAC-SHA256 under the deployment's key), reached through the login road's hook
// (LoginRoadShell::hash), and the local server computes the same (devserver/lib/digest.js). The callers fix what is
// joined and in which order; neither the texts nor the key are logged.
#include <string>
#include <string_view>

namespace dw {

struct REVAD {
  REVAD() = delete;
  static std::string hash(std::string_view text);
  static std::string battleHash(std::string_view text);
};

}  // namespace dw
