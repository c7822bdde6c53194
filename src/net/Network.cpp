#include "net/Network.h"

#include <memory>

#include "platform/runtime/Runtime.h"

namespace dw::Network {
namespace {

struct State {
  platform::HttpClient* given = nullptr;
  platform::Runtime* ownRuntime = nullptr;
  std::unique_ptr<platform::HttpClient> own;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

platform::HttpClient& http() {
  State& s = state();
  if (s.given) return *s.given;
  platform::Runtime* runtime = platform::Runtime::current();
  if (!s.own || s.ownRuntime != runtime) {
    // The old client belongs to a runtime that may be gone: forget it without touching that runtime.
    if (s.own && s.ownRuntime != runtime) (void)s.own.release();
    s.own = std::make_unique<platform::HttpClient>(*runtime);
    s.ownRuntime = runtime;
  }
  return *s.own;
}

void use(platform::HttpClient* client) { state().given = client; }

int64_t now() {
  platform::Runtime* runtime = platform::Runtime::current();
  return runtime ? runtime->now() : 0;
}

}  // namespace dw::Network
