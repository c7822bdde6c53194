// The launcher's check of a downloaded client (SHA-256 in 32 KiB slices, as many as fit in 30 ms a frame), the
// icon rail's layout on every scrolling frame, and one map walking step against a wall.
#include <benchmark/benchmark.h>

#include "com/utils/MapWalk.h"
#include "components/IconCarousel.h"
#include "platform/crypto/Digest.h"
#include "platform/display/Graphics.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Runtime.h"

namespace {

using namespace platform::display;

// The packed client's size; items processed are bytes hashed.
void BM_HashClientInSlices(benchmark::State& state) {
  const size_t length = 55726554;
  const size_t slice = 512 * 64;
  platform::Bytes bytes(length);
  for (size_t i = 0; i < length; ++i) bytes[i] = uint8_t(i * 131);
  for (auto _ : state) {
    platform::crypto::Sha256Hasher hasher;
    for (size_t pos = 0; pos < length; pos += slice) {
      hasher.update(platform::ByteView(bytes.data() + pos, std::min(slice, length - pos)));
    }
    benchmark::DoNotOptimize(hasher.finish());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(length));
}
BENCHMARK(BM_HashClientInSlices)->Unit(benchmark::kMillisecond);

std::shared_ptr<Sprite> box(const std::string& name) {
  auto s = std::make_shared<Sprite>();
  s->setName(name);
  s->graphics().beginFill(0x3366cc);
  s->graphics().drawRect(0, 0, 50, 40);
  s->graphics().endFill();
  return s;
}

// One layout of a 17-member rail at a fractional position (what every tween update does).
void BM_CarouselLayout(benchmark::State& state) {
  platform::Runtime runtime(std::make_shared<platform::VirtualClock>());
  platform::Tweener tweener(runtime);
  auto host = std::make_shared<Sprite>();
  std::vector<std::string> names;
  for (int i = 0; i < 17; ++i) {
    names.push_back("btn_" + std::to_string(i));
    host->addChild(box(names.back()));
  }
  auto up = box("up"), down = box("down");
  host->addChild(up);
  host->addChild(down);
  dw::IconCarousel carousel(host, names, up, down, 1830, 340, nullptr, {}, {}, &tweener);
  double p = 0;
  for (auto _ : state) {
    p += 0.037;
    carousel.pos = p;
    carousel.layout();
  }
}
BENCHMARK(BM_CarouselLayout);

// A diagonal step into a wall: three point-in-shape tests, then the slide.
void BM_MapWalkSlide(benchmark::State& state) {
  auto map = std::make_shared<Sprite>();
  auto walker = std::make_shared<Sprite>();
  walker->setName("char_mc");
  map->addChild(walker);
  auto area = std::make_shared<Sprite>();
  area->setName("blockAreaMc");
  area->graphics().beginFill(0);
  for (int i = 0; i < 20; ++i) area->graphics().drawRect(i * 100, 100, 60, 20);
  area->graphics().endFill();
  map->addChild(area);
  dw::MapWalkOwner owner;
  for (auto _ : state) {
    walker->setPosition(10, 90);
    benchmark::DoNotOptimize(dw::MapWalk::step(owner, *map, 15, 15));
  }
}
BENCHMARK(BM_MapWalkSlide);

}  // namespace
