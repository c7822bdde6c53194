/*
 * Hands out a borrowed loader once use has been given one, and otherwise a lazily built one kept
 * in a function static. Each call to loader compares the addresses of the current runtime and HTTP
 * client with those the kept loader was built on.
 */
#include "net/AssetLoaders.h"

#include <memory>

#include "com/net/Network.h"
#include "platform/runtime/Runtime.h"

namespace dw::AssetLoaders {

namespace {

platform::AssetLoader* g_given = nullptr;

// The loader made on first use, and what it was made for.
struct Made {
  std::unique_ptr<platform::AssetLoader> loader;
  platform::Runtime* runtime = nullptr;
  platform::HttpClient* http = nullptr;
};

Made& made() {
  static Made m;
  return m;
}

}  // namespace

platform::AssetLoader& loader() {
  if (g_given) return *g_given;
  Made& m = made();
  platform::HttpClient& http = Network::http();
  if (!m.loader || m.runtime != platform::Runtime::current() || m.http != &http) {
    // Destroys the old loader before its successor is built; the assignment alone would construct
    // the new one first and let both exist for a moment.
    m.loader.reset();
    m.loader = std::make_unique<platform::AssetLoader>(http);
    m.runtime = platform::Runtime::current();
    m.http = &http;
  }
  return *m.loader;
}

void use(platform::AssetLoader* loader) { g_given = loader; }

void reset() {
  Made& m = made();
  m.loader.reset();
  m.runtime = nullptr;
  m.http = nullptr;
}

}  // namespace dw::AssetLoaders
