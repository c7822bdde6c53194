// duskwarden-launcher: checks the game's web host for a newer client, downloads and verifies it, and runs it.
//
//   duskwarden-launcher [--app-dir DIR] [--cache-dir DIR] [--allow-loopback-http] [-- CLIENT-ARGUMENTS...]
//
// The web host is the deployment's (DUSKWARDEN_WEB_HOST or the DUSKWARDEN_CONFIG file). --app-dir holds the packed
// client and updater-bundled.json (default: the application folder); --cache-dir is the download cache (default:
// "client-update" beside the application-storage folder). --allow-loopback-http lets a web host of plain http on
// 127.0.0.1 or localhost be used (the local server). The launcher waits for the client and ends with its status.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "com/net/Deployment.h"
#include "launcher/ClientProcess.h"
#include "launcher/ConsoleView.h"
#include "launcher/Updater.h"
#include "platform/files/Files.h"
#include "platform/net/http/HttpClient.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Runtime.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: duskwarden-launcher [--app-dir DIR] [--cache-dir DIR] [--allow-loopback-http]"
               " [-- CLIENT-ARGUMENTS...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using dw::launcher::Updater;
  Updater::Options options;
  options.webHost = dw::Deployment::webHost();
  options.appFolder = platform::files::applicationFolder().root();
  options.cacheFolder = Updater::defaultCacheFolder(platform::files::applicationStorage().root());
  std::vector<std::string> clientArguments;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") {
      clientArguments.assign(argv + i + 1, argv + argc);
      break;
    }
    if (arg == "--allow-loopback-http") {
      options.allowLoopbackHttp = true;
    } else if ((arg == "--app-dir" || arg == "--cache-dir") && i + 1 < argc) {
      (arg == "--app-dir" ? options.appFolder : options.cacheFolder) = argv[++i];
    } else {
      return usage();
    }
  }

  platform::Runtime runtime(std::make_shared<platform::RealClock>());
  platform::HttpClient http(runtime);
  dw::launcher::ConsoleView view;
  dw::launcher::ClientProcess client(clientArguments);
  Updater updater(runtime, http, options, view, client);
  updater.start();
  while (updater.outcome() == Updater::Outcome::Running) {
    runtime.runUntil([&] { return updater.outcome() != Updater::Outcome::Running; }, 60000);
  }
  std::fprintf(stderr, "\n");
  if (updater.outcome() == Updater::Outcome::GaveUp) return 1;
  return client.wait();
}
