// Costs of the storage layer on the paths the client takes: a settings flush after one change (synchronous, on the
// game thread), hashing and inflating downloads and game data, and the login cipher.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/crypto/Aes.h"
#include "platform/crypto/Digest.h"
#include "platform/files/Files.h"
#include "platform/store/LocalStore.h"
#include "platform/zlib/Zlib.h"

using namespace platform;

namespace {

// Makes an empty folder named by the tag and the process id, so that two runs at once do not share
// one. Anything left under the same name is removed first; the caller deletes the folder when
// done.
std::filesystem::path benchFolder(const char* tag) {
  auto dir = std::filesystem::temp_directory_path() / (std::string(tag) + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Game-data-like JSON text.
std::string jsonText(size_t size) {
  // Whole entries are added until the size is reached, so the text can run over by part of one
  // entry. Each entry ends in a comma, and the last comma becomes the closing bracket. The size
  // must be at least 2, or no entry is added.
  std::string out = "[";
  for (int i = 0; out.size() < size; ++i) {
    out += "{\"id\":\"skill_" + std::to_string(i) + "\",\"name\":\"Skill " + std::to_string(i) +
           "\",\"damage\":" + std::to_string(i * 37 % 1000) +
           ",\"effects\":[{\"type\":\"burn\",\"duration\":" + std::to_string(i % 5) + "}]},";
  }
  out.back() = ']';
  return out;
}

void BM_SettingsFlushAfterOneChange(benchmark::State& state) {
  const auto dir = benchFolder("dw_bench_store");
  {
    // The inner block ends the life of the store and its settings before the folder beneath them
    // is deleted.
    auto store = store::LocalStore::open(dir).store;
    auto settings = store->named("tolven_hart");
    for (int i = 0; i < 15; ++i) settings.set("option_" + std::to_string(i), i);
    int n = 0;
    for (auto _ : state) {
      // The value differs from the one before in every round, so each flush has a change to write:
      // round 57 sets 0.57, round 100 sets 0.
      settings.set("option_volume", ++n % 100 / 100.0);
      if (!settings.flush().ok()) state.SkipWithError("flush failed");
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SettingsFlushAfterOneChange)->Unit(benchmark::kMillisecond);

void BM_AtomicFileWrite64KiB(benchmark::State& state) {
  const auto dir = benchFolder("dw_bench_files");
  files::Folder storage(dir, files::Folder::Access::ReadWrite);
  const std::string data(64 << 10, 'x');
  for (auto _ : state) {
    // The path stays the same, so every round after the first replaces an existing file.
    if (!storage.write("tmp/banner.png", data).ok()) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AtomicFileWrite64KiB)->Unit(benchmark::kMillisecond);

void BM_Sha256(benchmark::State& state) {
  const std::string data(size_t(state.range(0)), 'a');
  for (auto _ : state) benchmark::DoNotOptimize(crypto::sha256(data));
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Sha256)->Arg(32 << 10)->Arg(8 << 20);

void BM_InflateGameData(benchmark::State& state) {
  const std::string text = jsonText(size_t(state.range(0)));
  // Packing happens before the timed loop, so only inflating is measured.
  const Bytes packed = *zlib::deflate(text);
  for (auto _ : state) {
    auto out = zlib::inflate(packed, text.size());
    if (!out) state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(out);
  }
  // Throughput counts the inflated text, not the smaller packed input.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_InflateGameData)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

void BM_LoginCipher(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(crypto::aes128CbcEncrypt("0123456789abcdef", "1234567890123456", "a password"));
  }
}
BENCHMARK(BM_LoginCipher);

}  // namespace
