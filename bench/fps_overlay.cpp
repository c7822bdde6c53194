// What the staff frame-rate overlay (F12) adds to a frame: one frame of the runtime with the shell on a stage of
// 2 000 display objects (a tenth of them playing clips), beside the same frame with the overlay shown. With the
// overlay a frame also samples the clock and counts, and once a second (every 40th frame) it builds its report,
// walking the whole display tree to count its objects; the figures are per frame, that walk spread over the 40.
#include <benchmark/benchmark.h>

#include <memory>

#include "PanelTree.h"
#include "staff/FpsOverlay.h"
#include "support/GameHarness.h"

namespace {

using namespace platform::display;

struct OverlayScene : dw::test::GameHarness {
  std::shared_ptr<dw::main> shell;

  OverlayScene() {
    start();
    shell = dw::main::create(services());
    stage->addChild(shell);
    bench::buildPanels(*shell, 100, 19, [](int c) { return c % 10 == 0; });
    runtime.advance(1000);  // the shell's start settles
  }
  ~OverlayScene() {
    dw::staff::FpsOverlay::hide();
    shell.reset();
    stop();
  }
};

void frames(benchmark::State& state, bool overlay) {
  OverlayScene scene;
  if (overlay) dw::staff::FpsOverlay::show(*scene.shell);
  // Without its field, the frames with the overlay would be bare ones.
  if (overlay && !dw::staff::FpsOverlay::field()) return state.SkipWithError("the overlay did not show");
  const int64_t frame = static_cast<int64_t>(1000 / scene.runtime.frameRate());
  for (auto _ : state) scene.runtime.advance(frame);
  state.counters["objects"] = static_cast<double>(dw::staff::FpsOverlay::countTree(*scene.stage));
  if (overlay && dw::staff::FpsOverlay::field())
    benchmark::DoNotOptimize(dw::staff::FpsOverlay::field()->text().size());
}

void BM_BareFrame(benchmark::State& state) { frames(state, false); }
void BM_FrameWithFpsOverlay(benchmark::State& state) { frames(state, true); }

}  // namespace

BENCHMARK(BM_BareFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithFpsOverlay)->Unit(benchmark::kMicrosecond);
