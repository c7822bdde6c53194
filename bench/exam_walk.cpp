// What an exam walk map costs per displayed frame: one step of the kekkai forest's main map, whose four exits are
// all tested on every step (the walk here touches none of them, the dearest case), one step on the tower's second
// floor, whose stairs and examiner are both tested, one step on the inner hall of the special jounin archive, whose
// two exits (open) and enemy are all tested, and the puzzle's scoring of a guess of five runes. The step's counter `allocs` is the number of heap allocations a step makes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Managers/AmfManager.h"
#include "amf/amfConnect.h"
#include "missions/Mission_133.h"
#include "missions/Mission_134.h"
#include "missions/SpecialJouninMultiBattle.h"
#include "platform/display/Shape.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "shell/AppManager.h"
#include "shell/main.h"
#include "support/CountedAllocations.h"
#include "support/GameHarness.h"

namespace {

using namespace dw;

// An exam stage on its placeholder movie, with the shell on the stage and a call layer that answers nothing.
template <class Stage>
struct OnStage : test::GameHarness {
  std::shared_ptr<main> shell;
  platform::amf::ScriptedGateway gateway { runtime };
  std::shared_ptr<Stage> controller;

  explicit OnStage(const std::string& movieName) {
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
    auto movie =
        platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/mission/" + movieName + ".dwm");
    if (!movie) return;
    auto root = std::dynamic_pointer_cast<platform::display::MovieClip>(movie.movie->makeRoot());
    controller = Stage::make(*shell, root);
    shell->loader()->addChild(root);
  }
  ~OnStage() {
    if (controller) controller->destroy();
    shell->removeAllLoadedPanels();
    amfConnect::useGateway({});
    amfConnect::resetAll();
    AppManager::reset();
    stop();
  }
};

void BM_ForestMainMapStep(benchmark::State& state) {
  OnStage<Mission_134> forest("mission_134");
  if (!forest.controller) {
    state.SkipWithError("no mission_134 movie: build the dw_content target");
    return;
  }
  ExamWalkMap* map = forest.controller->map();
  auto walker = map->char_mc();
  map->onGotoPos({ 1500, 600 });
  const long before = bench::allocations();
  for (auto _ : state) {
    walker->setX(960);
    walker->setY(600);
    map->onCharMove();
    benchmark::DoNotOptimize(walker->x());
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(bench::allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ForestMainMapStep);

void BM_TowerFloorStep(benchmark::State& state) {
  OnStage<Mission_133> tower("mission_133");
  if (!tower.controller) {
    state.SkipWithError("no mission_133 movie: build the dw_content target");
    return;
  }
  tower.controller->classMap(1)->moveTo(tower.controller->classMap(2));
  ExamWalkMap* map = tower.controller->map();
  // The examiner as its movie draws it: a body with bounds in the holder.
  auto body = std::make_shared<platform::display::Shape>();
  body->graphics().beginFill(0x2a5a3a);
  body->graphics().drawRect(-50, -230, 100, 230);
  map->holder("enemy_mc")->addChild(body);
  auto walker = map->char_mc();
  map->onGotoPos({ 960, 200 });
  const long before = bench::allocations();
  for (auto _ : state) {
    walker->setX(700);
    walker->setY(500);
    map->onCharMove();
    benchmark::DoNotOptimize(walker->x());
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(bench::allocations() - before), benchmark::Counter::kAvgIterations);
  if (tower.controller->floor() != 2 || tower.shell->combat) state.SkipWithError("the step fired a trigger");
}
BENCHMARK(BM_TowerFloorStep);

void BM_ArchiveInnerHallStep(benchmark::State& state) {
  OnStage<Mission_205> archive("mission_205");
  if (!archive.controller) {
    state.SkipWithError("no mission_205 movie: build the dw_content target");
    return;
  }
  archive.controller->classMap("Map_0")->moveTo(archive.controller->classMap("Map_2"));
  ExamWalkMap* map = archive.controller->map();
  // The enemy's figure as a body with bounds in the holder; the exits open, so that every trigger is tested.
  auto body = std::make_shared<platform::display::Shape>();
  body->graphics().beginFill(0x2a5a3a);
  body->graphics().drawRect(-50, -230, 100, 230);
  map->holder("enemy_mc")->addChild(body);
  archive.controller->map2_enemy_killed = true;
  auto walker = map->char_mc();
  map->onGotoPos({ 960, 200 });
  const long before = bench::allocations();
  for (auto _ : state) {
    walker->setX(600);
    walker->setY(800);
    map->onCharMove();
    benchmark::DoNotOptimize(walker->x());
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(bench::allocations() - before), benchmark::Counter::kAvgIterations);
  if (archive.controller->map() != map || archive.shell->combat) state.SkipWithError("the step fired a trigger");
}
BENCHMARK(BM_ArchiveInnerHallStep);

void BM_KekkaiScore(benchmark::State& state) {
  const std::vector<int> pattern { 6, 1, 4, 2, 3 }, guess { 1, 6, 2, 4, 5 };
  for (auto _ : state) benchmark::DoNotOptimize(Mission_134_NM::score(pattern, guess));
}
BENCHMARK(BM_KekkaiScore);

}  // namespace
