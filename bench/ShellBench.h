#pragma once
// A shell for a benchmark of one screen: this build's placeholder art library in the application's class space, the
// shell on a harness's stage with the build's content as its asset host, and a scripted gateway for its calls (no game
// server). The screens it opened are taken down with it.
#include <memory>
#include <string>

#include "Managers/AmfManager.h"
#include "amf/amfConnect.h"
#include "net/AssetLoaders.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "shell/AppManager.h"
#include "shell/main.h"
#include "support/GameHarness.h"

namespace dw::bench {

struct ShellBench : test::GameHarness {
  std::shared_ptr<main> shell;
  platform::amf::ScriptedGateway gateway { runtime };

  ShellBench() {
    static const bool art = [] {
      auto library = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/library.dwm");
      if (library) platform::movie::ClassSpace::applicationSpace()->addMovie(library.movie);
      return static_cast<bool>(library);
    }();
    (void)art;
    start(std::string(DW_BINARY_DIR) + "/content/");
    AssetLoaders::use(assets.get());
    shell = main::create(services());
    amfConnect::useGateway([this] { return gateway.connect(); });
    shell->amf_manager = std::make_shared<AmfManager>();
    stage->addChild(shell);
  }
  ~ShellBench() {
    shell->removeAllLoadedPanels();
    amfConnect::useGateway({});
    amfConnect::resetAll();
    AppManager::reset();
    stop();
  }
};

}  // namespace dw::bench
