#include "Managers/LoginManagerShell.h"

#include "com/net/Deployment.h"
#include "platform/runtime/Runtime.h"

namespace dw {

std::string LoginRoadShell::hash(std::string_view text) {
  if (getHash) return getHash(text);
  return Deployment::resultDigest(text);
}

bool LoginRoadShell::quitApplication() {
  if (quit) return quit();
  platform::Runtime* runtime = platform::Runtime::current();
  if (!runtime) return false;
  runtime->quit();
  return true;
}

void LoginRoadShell::resetAll() {
  getHash = {};
  quit = {};
}

}  // namespace dw
