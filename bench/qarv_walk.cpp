// What a community mission's walk map costs per displayed frame: one step of the figure on the first pass of
// qarv_252 (a script's map with an exit, a character and a rock that blocks), where the blocking test, the exit and
// the character are tested on every step and none of them fires. The counter `allocs` is the number of heap
// allocations a step makes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Managers/AmfManager.h"
#include "amf/amfConnect.h"
#include "missions/qarv/QarvMission.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "shell/AppManager.h"
#include "shell/Dialogue.h"
#include "shell/main.h"
#include "support/CountedAllocations.h"
#include "support/GameHarness.h"

namespace {

using namespace dw;

void BM_CommunityMapStep(benchmark::State& state) {
  static const bool art = [] {
    auto library = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/library.dwm");
    if (library) platform::movie::ClassSpace::applicationSpace()->addMovie(library.movie);
    return static_cast<bool>(library);
  }();
  test::GameHarness harness;
  harness.start();
  harness.assets->setBaseUrl(std::string(DW_BINARY_DIR) + "/content");
  auto shell = main::create(harness.services());
  platform::amf::ScriptedGateway gateway { harness.runtime };
  amfConnect::useGateway([&gateway] { return gateway.connect(); });
  shell->amf_manager = std::make_shared<AmfManager>();
  harness.stage->addChild(shell);
  shell->startQarv2016Mission("252");
  auto run = shell->qarvMission;
  harness.runtime.runUntil([&] { return !run || run->holder() || run->destroyed(); }, 5000);
  for (int i = 0; i < 10 && run && shell->dialogue && shell->dialogue->parent(); ++i) shell->nextDialog();
  if (!art || !run || !run->map() || !run->charHolder()) {
    state.SkipWithError("no qarv_252 map: build the dw_content target");
  } else {
    auto figure = run->charHolder();
    run->walkTo({ 1500, 300 });
    const long before = bench::allocations();
    for (auto _ : state) {
      figure->setPosition(400, 300);
      run->onFrame();
      benchmark::DoNotOptimize(figure->x());
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(bench::allocations() - before), benchmark::Counter::kAvgIterations);
    if (run->destroyed() || !run->walking()) state.SkipWithError("the step fired a trigger");
  }
  if (run) run->destroy();
  shell->removeAllLoadedPanels();
  amfConnect::useGateway({});
  amfConnect::resetAll();
  AppManager::reset();
  harness.stop();
}
BENCHMARK(BM_CommunityMapStep);

}  // namespace
