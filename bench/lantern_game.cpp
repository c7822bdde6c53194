// What one frame of the lantern-catching minigame costs at its top difficulty (a hundred lanterns caught: an object
// every 0.5 s, falling in 1.5 s), headless on the virtual clock: the falls' tweens and their catch tests, the pops,
// the floating texts and the HUD. The frame budget at 40 frames a second is 25 ms; the counter frame_budget_ms
// stands beside the measured time for comparison.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "amf/amfConnect.h"
#include "events/CatchingLantern.h"
#include "events/MinigameHost.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "platform/tween/Tweener.h"
#include "shell/AppManager.h"
#include "support/GameHarness.h"

namespace {

using namespace dw;
using platform::Value;

struct Menu : MinigameHost {
  void showThisPanel() override {}
};

struct World : test::GameHarness {
  std::shared_ptr<main> shell;
  platform::amf::ScriptedGateway gateway { runtime };
  std::unique_ptr<platform::Tweener> tweener;
  std::shared_ptr<Menu> menu = std::make_shared<Menu>();

  World() {
    static const bool art = [] {
      auto library = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/library.dwm");
      if (library) platform::movie::ClassSpace::applicationSpace()->addMovie(library.movie);
      return static_cast<bool>(library);
    }();
    (void)art;
    start();
    shell = main::create(services());
    amfConnect::useGateway([this] { return gateway.connect(); });
    shell->amf_manager = std::make_shared<AmfManager>();
    stage->addChild(shell);
    tweener = std::make_unique<platform::Tweener>(runtime);
    tweener->makeShared();
    Character::char_id = 1;
    Character::battle_code = "bench";
  }
  ~World() {
    tweener.reset();
    shell->removeAllLoadedPanels();
    amfConnect::useGateway({});
    amfConnect::resetAll();
    AppManager::reset();
    stop();
  }
  void frame() {
    runtime.advance(25);
    stage->tick();
  }
};

void BM_LanternGameFrameAtTopDifficulty(benchmark::State& state) {
  World world;
  main& m = *world.shell;
  auto game = std::make_shared<CatchingLantern>(
      m, world.menu, m.makeArt(CatchingLantern::NAME), [&m](std::string_view name) { return m.makeArt(name); }, 1);
  m.loader()->addChild(game);
  // Every spawn a lantern over the basket (960): caught, so the game runs on and grows harder.
  static constexpr double LANTERN[] = { 0.99, 0.99, 0.99, 0.0, 0.5 };
  size_t drawn = 0;
  game->useDraws([&drawn] { return LANTERN[drawn++ % 5]; });
  for (int i = 0; i < 200000 && game->totalLanternCaught() < 100; ++i) world.frame();
  if (game->totalLanternCaught() < 100 || !game->playing()) {
    state.SkipWithError("the game did not reach its top difficulty");
    return;
  }
  for (auto _ : state) world.frame();
  state.counters["frame_budget_ms"] = 25;
  state.counters["lanterns"] = game->totalLanternCaught();
  state.counters["objects"] = static_cast<double>(game->activeObjects().size());
  game->destroy();
}
BENCHMARK(BM_LanternGameFrameAtTopDifficulty)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
