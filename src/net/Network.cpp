#include "net/Network.h"

#include <memory>

#include "platform/runtime/Runtime.h"

namespace dw::Network {
namespace {

struct State {
  platform::HttpClient* given = nullptr;
  platform::Runtime* ownRuntime = nullptr;
  // Expires when the runtime the own client polls on is destroyed (its pollers go with it), even when a later
  // runtime is made at the same address.
  std::weak_ptr<void> ownRuntimeAlive;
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
  const bool stale = s.own && (s.ownRuntime != runtime || s.ownRuntimeAlive.expired());
  if (stale) s.own.reset();
  if (!s.own) {
    s.own = std::make_unique<platform::HttpClient>(*runtime);
    s.ownRuntime = runtime;
    auto token = std::make_shared<int>(0);
    s.ownRuntimeAlive = token;
    runtime->addPoller([token] {});
  }
  return *s.own;
}

void use(platform::HttpClient* client) { state().given = client; }

int64_t now() {
  platform::Runtime* runtime = platform::Runtime::current();
  return runtime ? runtime->now() : 0;
}

}  // namespace dw::Network
