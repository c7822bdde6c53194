// Peak memory of a game-data file that inflates far past any real one (a few hundred kilobytes that would become
// 300 MB of text), beside a real-sized file: the decoder's peak resident growth (VmHWM after a reset), in MB.
// The bomb must be refused without its peak rising above the real file's by more than a little.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <fstream>
#include <string>

#include "Storage/StorageLoaderDecoder.h"

namespace {

// A memory figure of this process in kB ("VmRSS:" resident now, "VmHWM:" the peak since the last reset); 0 where
// the system does not tell.
long statusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
  return 0;
}

// The peak goes back to what is resident now.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A zlib stream of `size` bytes of "[[[[", made a megabyte at a time.
std::string bomb(size_t size) {
  z_stream zs {};
  deflateInit(&zs, 9);
  std::string chunk(size_t(1) << 20, '[');
  std::string out;
  char buffer[1 << 16];
  for (size_t left = size; left > 0 || zs.avail_in > 0;) {
    const bool last = left <= chunk.size();
    zs.next_in = reinterpret_cast<Bytef*>(chunk.data());
    zs.avail_in = static_cast<uInt>(last ? left : chunk.size());
    left -= zs.avail_in;
    do {
      zs.next_out = reinterpret_cast<Bytef*>(buffer);
      zs.avail_out = sizeof buffer;
      deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH);
      out.append(buffer, sizeof buffer - zs.avail_out);
    } while (zs.avail_out == 0);
    if (last) break;
  }
  deflateEnd(&zs);
  return out;
}

std::string realFile() {
  std::ifstream in(std::string(DW_BINARY_DIR) + "/gamedata/realistic/enemy.bin", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void measure(benchmark::State& state, const std::string& body) {
  double growthMb = 0;
  bool refused = false;
  for (auto _ : state) {
    resetPeak();
    const long before = statusKb("VmRSS:");
    dw::DecodedFile file = dw::decodeGameDataFile(body, true, dw::GameDataDecoder::MAX_TEXT_BYTES);
    growthMb = static_cast<double>(statusKb("VmHWM:") - before) / 1024.0;
    refused = !file.ok();
    benchmark::DoNotOptimize(file);
  }
  state.counters["peak_growth_MB"] = growthMb;
  state.counters["refused"] = refused ? 1 : 0;
  state.counters["packed_kB"] = static_cast<double>(body.size()) / 1024.0;
}

void BM_DecodeBomb300MB(benchmark::State& state) { measure(state, bomb(size_t(300) << 20)); }
BENCHMARK(BM_DecodeBomb300MB)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DecodeRealisticEnemyFile(benchmark::State& state) {
  const std::string body = realFile();
  if (body.empty()) {
    state.SkipWithError("no realistic game data in the build folder");
    return;
  }
  measure(state, body);
}
BENCHMARK(BM_DecodeRealisticEnemyFile)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
