#include "net/AssetLoaders.h"

#include <memory>

#include "net/Network.h"
#include "platform/runtime/Runtime.h"

namespace dw::AssetLoaders {

namespace {
platform::AssetLoader* g_given = nullptr;
}

platform::AssetLoader& loader() {
  if (g_given) return *g_given;
  static std::unique_ptr<platform::AssetLoader> instance;
  static platform::Runtime* madeFor = nullptr;
  static platform::HttpClient* madeOn = nullptr;
  platform::HttpClient& http = Network::http();
  if (!instance || madeFor != platform::Runtime::current() || madeOn != &http) {
    instance.reset();
    instance = std::make_unique<platform::AssetLoader>(http);
    madeFor = platform::Runtime::current();
    madeOn = &http;
  }
  return *instance;
}

void use(platform::AssetLoader* loader) { g_given = loader; }

}  // namespace dw::AssetLoaders
