// The peak heap of reading a JSON reply of the clan and crew services (RequestWrapper::decode, what a finished
// transfer goes through): a list of member records just within the reading budget, read whole; a list past its count
// of values but within its size, and a 45 MB list, both refused. Counters: the body's size, the peak heap above what
// was in use before the read, its ratio to the body, and whether the read was refused.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "PeakHeap.h"
#include "net/Http.h"

namespace {

using dw::RequestWrapper;
using dw::bench::heap::g_live;
using dw::bench::heap::g_peak;

// [{"id":1,"name":"Member 1","level":80}, ...]: four values a record.
std::string members(size_t count) {
  std::string out = "[";
  for (size_t i = 0; i < count; ++i) {
    if (i) out += ",";
    out += "{\"id\":" + std::to_string(i) + ",\"name\":\"Member " + std::to_string(i) + "\",\"level\":80}";
  }
  return out + "]";
}

void readOnce(benchmark::State& state, const std::string& body) {
  platform::HttpResponse response;
  response.status = 200;
  response.body = body;
  bool refused = false;
  long long peak = 0;
  for (auto _ : state) {
    std::optional<platform::Value> value;
    std::optional<std::string> error;
    const long long before = g_live.load();
    g_peak.store(before);
    RequestWrapper::decode(response, value, error);
    peak = g_peak.load() - before;
    refused = error.has_value();
    benchmark::DoNotOptimize(value);
  }
  state.counters["body_MB"] = static_cast<double>(body.size()) / 1e6;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["peak_per_body"] = static_cast<double>(peak) / static_cast<double>(body.size());
  state.counters["refused"] = refused ? 1 : 0;
}

void BM_JsonListWithinTheBudget(benchmark::State& state) {
  static const std::string body = members(RequestWrapper::MAX_VALUES / 4 - 1);
  readOnce(state, body);
}
BENCHMARK(BM_JsonListWithinTheBudget)->Unit(benchmark::kMillisecond);

// [0,0,...]: twice the values the budget allows, well within its size.
void BM_JsonListPastItsValues(benchmark::State& state) {
  static const std::string body = [] {
    std::string out = "[0";
    for (size_t i = 1; i < RequestWrapper::MAX_VALUES * 2; ++i) out += ",0";
    return out + "]";
  }();
  readOnce(state, body);
}
BENCHMARK(BM_JsonListPastItsValues)->Unit(benchmark::kMillisecond);

void BM_JsonList45MBRefused(benchmark::State& state) {
  static const std::string body = members(1'000'000);
  readOnce(state, body);
}
BENCHMARK(BM_JsonList45MBRefused)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
