// The peak heap of reading a hostile reply: a million small records (the mails, friends or characters a hostile
// server may send), about 16 MB of AMF3, which the node budget refuses. Reported as counters: the body's size, the
// peak heap above what was in use before the read, and whether the read was refused; and, for scale, the same for a
// reply of the game's usual size that is read whole.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/net/amf/AmfCodec.h"

namespace {
std::atomic<long long> g_live { 0 };
std::atomic<long long> g_peak { 0 };

void counted(void* p) {
  if (!p) return;
  const long long now =
      g_live.fetch_add(static_cast<long long>(malloc_usable_size(p))) + static_cast<long long>(malloc_usable_size(p));
  long long peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {}
}
void released(void* p) {
  if (p) g_live.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
}
}  // namespace

void* operator new(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  counted(p);
  return p;
}
// Not inlined: g++ would then see a pointer that a new expression made go to free() and warn of a mismatched
// allocation (-Wmismatched-new-delete), while the operator new above is what made it, with malloc().
[[gnu::noinline]] void operator delete(void* p) noexcept {
  released(p);
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  released(p);
  std::free(p);
}

using namespace platform;
using namespace platform::amf;

namespace {

// The AMF3 variable-length form of v, as the encoder writes an integer's (without its marker).
void u29(std::string& out, uint32_t v) { out += encodeAmf3(AmfValue(static_cast<int32_t>(v))).substr(1); }

// { status: 1, result: [ { id: i, name: "x", level: 1 } x count ] } in AMF3, written as a server writes it (the
// record's traits and its texts sent once, then referred to), without building the list first.
std::string encodedList(uint32_t count) {
  std::string out;
  out += "\x0A\x0B\x01";  // a dynamic object of no class
  out +=
      "\x0D"
      "status"
      "\x04\x01";  // status: 1          (strings #0)
  out +=
      "\x0D"
      "result"
      "\x09";  // result: an array   (strings #1)
  u29(out, count << 1 | 1);
  out += "\x01";  // no named members
  for (uint32_t i = 0; i < count; ++i) {
    if (i == 0) {
      // sealed traits #1: id, name, level (strings #2-#4); "x" is string #5
      out +=
          "\x0A\x33\x01"
          "\x05"
          "id"
          "\x09"
          "name"
          "\x0B"
          "level";
      out += "\x04";
      u29(out, i);
      out +=
          "\x06\x03"
          "x"
          "\x04\x01";
    } else {
      out += "\x0A\x05\x04";
      u29(out, i);
      out += "\x06\x0A\x04\x01";
    }
  }
  out += "\x01";  // end of the dynamic members
  return out;
}

void readOnce(benchmark::State& state, const std::string& body) {
  bool refused = false;
  long long peak = 0;
  for (auto _ : state) {
    const long long before = g_live.load();
    g_peak.store(before);
    ValueResult r = decodeAmf3Value(body);
    refused = r.tooLarge;
    peak = g_peak.load() - before;
    benchmark::DoNotOptimize(r);
  }
  state.counters["body_MB"] = static_cast<double>(body.size()) / 1e6;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["refused"] = refused ? 1 : 0;
}

void BM_MillionRecordsRefused(benchmark::State& state) {
  static const std::string body = encodedList(1000000);
  readOnce(state, body);
}
BENCHMARK(BM_MillionRecordsRefused)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_UsualReplyRead(benchmark::State& state) {
  static const std::string body = encodedList(300);
  readOnce(state, body);
}
BENCHMARK(BM_UsualReplyRead)->Unit(benchmark::kMicrosecond);

}  // namespace
