// AMF3 encode and decode throughput on a reply shaped like the game's larger ones (a character record with an
// inventory). tests/peers/amf/bench.js times the independent JavaScript implementation on the same value;
// bench/amf-compare.sh runs both side by side.
#include <benchmark/benchmark.h>

#include "platform/net/amf/AmfCodec.h"

using namespace platform;
using namespace platform::amf;

namespace {

// Kept in step with makeReply() in tests/peers/amf/bench.js.
Value makeReply() {
  Value character = { { "char_id", 123456 },
                      { "name", "Kagero" },
                      { "level", 60 },
                      { "xp", 1234567 },
                      { "gold", 98765432 },
                      { "tokens", 1234 },
                      { "rank", 3 },
                      { "element_1", "wind" },
                      { "element_2", "lightning" },
                      { "hair_color", "0x2b1d0e|0x000000" },
                      { "gender", 1 } };
  Value items = Value::array();
  for (int i = 0; i < 300; ++i) {
    items.push_back({ { "item_id", "wpn_" + std::to_string(i) },
                      { "quantity", i % 7 },
                      { "equipped", i % 5 == 0 },
                      { "level", 1 + i % 60 },
                      { "price", i * 12.5 },
                      { "name", "Item number " + std::to_string(i) } });
  }
  Value skills = Value::array();
  for (int i = 0; i < 150; ++i) skills.push_back("skill_" + std::to_string(i * 7));
  Value stats = Value::array();
  for (int i = 0; i < 100; ++i) stats.push_back(i * 1.25);
  return { { "status", 1 }, { "character", character }, { "items", items }, { "skills", skills }, { "stats", stats } };
}

const Value& reply() {
  static const Value v = makeReply();
  return v;
}

void BM_Amf3Encode(benchmark::State& state) {
  AmfValue value = fromValue(reply());
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out = encodeAmf3(value);
    bytes += out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_Amf3Encode);

void BM_Amf3Decode(benchmark::State& state) {
  std::string encoded = encodeAmf3(fromValue(reply()));
  for (auto _ : state) {
    DecodeResult r = decodeAmf3(encoded);
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * encoded.size()));
  state.counters["payload_bytes"] = static_cast<double>(encoded.size());
}
BENCHMARK(BM_Amf3Decode);

// What the game pays for a reply: bytes to its Value.
void BM_Amf3DecodeToValue(benchmark::State& state) {
  std::string encoded = encodeAmf3(fromValue(reply()));
  for (auto _ : state) {
    Value v = toValue(decodeAmf3(encoded).value);
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * encoded.size()));
}
BENCHMARK(BM_Amf3DecodeToValue);

// The same, as replies are read: straight into the Value, without the AmfValue tree.
void BM_Amf3DecodeStraightToValue(benchmark::State& state) {
  std::string encoded = encodeAmf3(fromValue(reply()));
  for (auto _ : state) {
    ValueResult r = decodeAmf3Value(encoded);
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * encoded.size()));
}
BENCHMARK(BM_Amf3DecodeStraightToValue);

// What the game pays for a call's arguments: its Value to bytes.
void BM_Amf3EncodeFromValue(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out = encodeAmf3(fromValue(reply()));
    bytes += out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_Amf3EncodeFromValue);

}  // namespace
