/*
 * Hands out the HTTP client, preferring the one given through use over one owned here and tied to
 * the current runtime.
 */
#include "com/net/Network.h"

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
  // A new runtime can sit at the old one's address, so equal pointers are not enough and the
  // client is also asked whether its runtime lives.
  const bool stale = s.own && (s.ownRuntime != runtime || !s.own->runtimeAlive());
  if (stale) s.own.reset();
  if (!s.own) {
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
