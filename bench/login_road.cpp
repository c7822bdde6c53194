// The login road with the realistic game data: the start-up game-data load, then login, the character list, play
// and the village, against the local server. Reports the time of one road (login to village) and the client's
// resident memory once the village is entered (/proc/self/statm).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>

#include "Managers/AmfManager.h"
#include "Managers/LoginManagerShell.h"
#include "Storage/Character.h"
#include "Storage/GameDataCatalogues.h"
#include "account/CharacterSelect.h"
#include "account/LoginManager.h"
#include "account/SplashScreen.h"
#include "amf/amfConnect.h"
#include "com/net/Deployment.h"
#include "com/net/Network.h"
#include "platform/display/Event.h"
#include "platform/log/Log.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/Credentials.h"
#include "shell/main.h"
#include "support/DevServer.h"
#include "tasks/StorageLoader.h"
#include "tasks/core/VersionCheckTask.h"

namespace {

using namespace dw;
using platform::display::Event;
using platform::display::MouseEvent;

// The second statm field counts resident pages, so it is multiplied by the page size: 25600 pages
// of 4096 bytes give 100 MB. If the file cannot be read, both numbers stay 0 and so does the
// result.
double residentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Dispatches the click straight to the object, with no pointer position involved. A null target is
// ignored, so a missing button shows up later, when the wait that depends on it runs out.
void click(const platform::display::DisplayObjectPtr& target) {
  if (!target) return;
  MouseEvent event { std::string(MouseEvent::CLICK) };
  target->dispatchEvent(event);
}

// Looks only at the loader's direct children and returns the first whose dynamic type is T or
// derives from it. Null means no such screen yet, which lets the waits below poll it.
template <class T>
std::shared_ptr<T> screenOf(main& shell) {
  for (const auto& child : shell.loader()->children())
    if (auto s = std::dynamic_pointer_cast<T>(child)) return s;
  return nullptr;
}

void BM_LoginRoadToVillage(benchmark::State& state) {
  platform::Log::setSink([](platform::Log::Level, std::string_view) {});
  test::DevServer::Options options;
  options.gameData = std::string(DW_BINARY_DIR) + "/gamedata/realistic";
  test::DevServer server(options);
  if (!server.ok()) {
    state.SkipWithError(server.error().c_str());
    return;
  }
  auto library = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/library.dwm");
  if (!library.movie) {
    state.SkipWithError("no art library: build dw_content");
    return;
  }
  platform::movie::ClassSpace::applicationSpace()->addMovie(library.movie);
  platform::Runtime runtime(std::make_shared<platform::RealClock>());
  runtime.makeCurrent();
  platform::HttpClient http(runtime);
  // Must come before the asset loader, which is built from Network::http(). The client is a local,
  // so it is detached again at the end, before it goes out of scope.
  Network::use(&http);
  Deployment::setWebHost(server.httpUrl());
  platform::AssetLoader assets(Network::http(), server.httpUrl("/"));
  platform::store::CredentialStore::setCurrent(std::make_shared<platform::store::MemoryCredentialStore>());
  Character::build_num = "0.9.17";

  // Start-up: version check and the game data, as the splash runs them.
  bool done = false;
  auto version = VersionCheckTask::create({});
  version->addEventListener(std::string(TaskEvent::COMPLETE), [&](Event&) { done = true; });
  version->start(SplashScreen::create());
  runtime.runUntil([&] { return done; }, 20000);
  // Both tasks share this flag. Left true by the version check, it would end the next wait before
  // the game data had loaded.
  done = false;
  auto loader = StorageLoader::create();
  loader->addEventListener(std::string(TaskEvent::COMPLETE), [&](Event&) { done = true; });
  loader->start(SplashScreen::create());
  runtime.runUntil([&] { return done; }, 60000);
  // A wait that times out simply returns, so the flag is tested again here, together with the
  // catalogues themselves.
  if (!done || !GameDataCatalogues::allConstructed()) {
    state.SkipWithError("the game data did not load");
    return;
  }

  double rss = 0;
  // Each pass gets a new shell and an empty in-memory store, built off the clock; the server, HTTP
  // client and asset loader are shared by all passes.
  for (auto _ : state) {
    state.PauseTiming();
    main::Platform services;
    services.store = platform::store::LocalStore::inMemory();
    services.assets = &assets;
    auto shell = main::create(services);
    shell->amf_manager = std::make_shared<AmfManager>();
    state.ResumeTiming();

    shell->loadPanel("Managers.LoginManager");
    auto login = screenOf<LoginManager>(*shell);
    click(login->child("ui_login", "btn_login"));
    login->field("ui_continue", "txt_user")->setText("kaito");
    login->field("ui_continue", "txt_pass")->setText("shadowleaf");
    click(login->child("ui_continue", "btn_login"));
    // The screen alone is not enough: play is clicked once occupied() holds too.
    runtime.runUntil([&] { return screenOf<CharacterSelect>(*shell) && screenOf<CharacterSelect>(*shell)->occupied(); },
                     20000);
    auto select = screenOf<CharacterSelect>(*shell);
    if (!select) {
      state.SkipWithError("no character select");
      break;
    }
    click(select->part("btn_play"));
    // The pointer held here keeps the screen alive after the shell drops it, so losing its parent
    // can serve as the sign that it was left. The village is then looked up by name.
    runtime.runUntil([&] { return !select->parent(); }, 20000);
    if (select->parent() || !shell->loader()->getChildByName("Panels.Village")) {
      state.SkipWithError("the village did not open");
      break;
    }
    // Memory is read while the village is still loaded, and neither the reading nor the clearing
    // is timed. Each pass overwrites the figure, so the counter reports the last one.
    state.PauseTiming();
    rss = residentMb();
    shell->removeAllChildsFromLoader();
    state.ResumeTiming();
  }
  state.counters["rss_mb_in_village"] = rss;
  amfConnect::resetAll();
  Network::use(nullptr);
  platform::store::CredentialStore::setCurrent(nullptr);
  platform::Log::setSink({});
}
BENCHMARK(BM_LoginRoadToVillage)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
