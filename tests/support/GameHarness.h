#pragma once
// The one set-up of the game's tests: the player record reset, a runtime on a virtual clock (made current) with a
// stage, an HTTP client of that runtime as the network, an in-memory local store and an asset loader on a content
// host, ready to make the document object with. A fixture derives from it beside ::testing::Test, calls start() in
// its SetUp and stop() in its TearDown, and makes its shell from services(); a fixture of code that loads through
// the shell-less asset lookups (AssetLoaders) gives them the harness's loader with serveAssets(); without that, the
// loader they make on first use ends at stop().
#include <memory>
#include <string>

#include "Storage/Character.h"
#include "amf/amfConnect.h"
#include "com/net/Network.h"
#include "net/AssetLoaders.h"
#include "platform/display/Stage.h"
#include "platform/loader/AssetLoader.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/LocalStore.h"
#include "shell/main.h"

namespace dw::test {

class GameHarness {
 public:
  // Nothing listens at the default content host: queued movies stay queued.
  static constexpr const char* NO_CONTENT_HOST = "http://127.0.0.1:9/";

  void start(const std::string& contentHost = NO_CONTENT_HOST) {
    Character::reset();
    runtime.makeCurrent();
    // A client of this test's own runtime (a new runtime may reuse the address of the last test's).
    http = std::make_unique<platform::HttpClient>(runtime);
    Network::use(http.get());
    assets = std::make_unique<platform::AssetLoader>(Network::http(), contentHost);
  }
  // The asset loader on that content host (a folder as a file:// address, or a server), also for AssetLoaders.
  void serveAssets(const std::string& contentHost) {
    AssetLoaders::use(nullptr);
    assets = std::make_unique<platform::AssetLoader>(Network::http(), contentHost);
    AssetLoaders::use(assets.get());
  }
  void stop() {
    // Calls still in flight hold this harness's HTTP client, which goes with it.
    amfConnect::resetAll();
    AssetLoaders::use(nullptr);
    // The asset loader made on first use (by code that loads without a shell) is this harness's too: it ends while
    // the runtime its reads report to and the client its downloads run on still stand.
    AssetLoaders::reset();
    Network::use(nullptr);
    Character::reset();
  }
  // What the document object is made with: this harness's store and asset loader.
  main::Platform services() const {
    main::Platform platform;
    platform.store = store;
    platform.assets = assets.get();
    return platform;
  }

  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime runtime { clock };
  std::shared_ptr<platform::display::Stage> stage = platform::display::Stage::create(&runtime);
  std::unique_ptr<platform::HttpClient> http;
  std::unique_ptr<platform::AssetLoader> assets;
  std::shared_ptr<platform::store::LocalStore> store = platform::store::LocalStore::inMemory();
};

}  // namespace dw::test
