#include "Storage/StorageLoaderDecoder.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "Storage/data/BuildParts.h"
#include "platform/zlib/Zlib.h"

namespace dw {

ParsedDocument parseGameDataDocument(std::string_view text, bool secondReaderOnly, bool padded) {
  if (!secondReaderOnly) {
    auto first = DataTape::parse(text, padded);
    if (first.error.empty()) return { std::move(first.tape), "" };
  }
  std::string error;
  platform::Value doc = platform::parseJson(text, &error);
  if (doc.is_discarded()) return { TapePtr(), error.empty() ? "not JSON" : error };
  return { DataTape::fromValue(doc), "" };
}

DecodedFile decodeGameDataFile(std::string body, bool parse, size_t maxText, const BuildStage& stage) {
  DecodedFile out;
  try {
    // Game data packs about 8 to 16 times: a buffer of 24 times the packed size takes nearly every file without
    // growing, and since it is not zero-filled, what the text does not reach costs nothing. The zero bytes past the
    // text let the reader skip a copy.
    auto inflated =
        platform::zlib::inflateToBuffer(platform::ByteView(body), body.size() * 24, maxText, DataTape::kPadding);
    // The compressed form goes as soon as the text is out.
    std::string().swap(body);
    if (!inflated) {
      out.error = "does not inflate: " + inflated.error();
      return out;
    }
    std::string_view text = inflated->text();
    if (!parse) {
      out.text.assign(text);
      return out;
    }
    ParsedDocument parsed = parseGameDataDocument(text, false, true);
    if (!parsed.error.empty()) {
      out.error = "does not parse: " + parsed.error;
      return out;
    }
    if (!stage) {
      out.tape = std::move(parsed.tape);
      return out;
    }
    try {
      out.publish = stage(TapeView(parsed.tape.get(), DataTape::root()));
    } catch (const std::exception& e) {
      out = DecodedFile();
      out.error = std::string("does not build: ") + e.what();
      return out;
    }
    // The catalogue keeps copies of what it needs: the document's memory serves this thread's next file.
    DataTape::recycle(std::move(parsed.tape));
    if (!out.publish) out.error = "has no catalogue";
  } catch (const std::exception& e) {
    out = DecodedFile();
    out.error = std::string("does not decode: ") + e.what();
  }
  return out;
}

// Every decoder's files go to one set of worker threads kept for the whole process. The JSON readers and the
// buffers of decoded documents are kept too (DataTape::parse and recycle), for whichever worker takes the next file,
// so that a later file, or a later decoder (a loader made again), finds them warm instead of growing them anew from
// fresh pages. The threads wait on the pool, which is never destroyed, until the process ends.
struct GameDataDecoder::State {
  struct Job {
    size_t rank;
    uint64_t generation;
    std::string body;
    bool parse;
    Done done;
    BuildStage stage;
  };
  // All of these are guarded by the pool's mutex.
  std::deque<Job> jobs;
  platform::Runtime* runtime = nullptr;  // none once the decoder has ended
  uint64_t generation = 0;
  int workers = 0;  // files of this decoder decoded at once, at most
  int running = 0;
};

class GameDataDecoder::Pool {
 public:
  static Pool& shared() {
    static Pool* pool = new Pool;
    return *pool;
  }

  std::mutex mutex;
  std::condition_variable wake;
  std::vector<std::shared_ptr<State>> decoders;  // the decoders alive, oldest first

  // Starts threads until there are at least count (pool's mutex held).
  void grow(int count) {
    for (; m_threads < count; ++m_threads) std::thread([this] { work(); }).detach();
  }

  bool current(const State& state, uint64_t generation) {
    std::lock_guard lock(mutex);
    return state.runtime && generation == state.generation;
  }

 private:
  // The oldest decoder with a file waiting and a worker to spare (pool's mutex held).
  std::shared_ptr<State> next() const {
    for (const auto& state : decoders)
      if (!state->jobs.empty() && state->running < state->workers) return state;
    return nullptr;
  }

  void work() {
    for (;;) {
      // Held while the file decodes: the decoder may end meanwhile. Both go at the end of the turn, with the mutex
      // free, since what a job holds may be anything its caller gave.
      std::shared_ptr<State> state;
      State::Job job;
      bool severalAtOnce = false;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return (state = next()) != nullptr; });
        // The largest body first: the files that take longest start first, so that the last to finish is a short
        // one and the set is done soonest. Files of one size go in build order.
        auto sooner = [](const State::Job& a, const State::Job& b) {
          return a.body.size() != b.body.size() ? a.body.size() > b.body.size() : a.rank < b.rank;
        };
        auto first = std::min_element(state->jobs.begin(), state->jobs.end(), sooner);
        job = std::move(*first);
        state->jobs.erase(first);
        ++state->running;
        severalAtOnce = state->workers > 1;
      }
      std::optional<buildParts::OnePassHere> onePass;
      if (severalAtOnce) onePass.emplace();
      auto result = std::make_shared<DecodedFile>(
          decodeGameDataFile(std::move(job.body), job.parse, GameDataDecoder::MAX_TEXT_BYTES, job.stage));
      onePass.reset();
      std::lock_guard lock(mutex);
      --state->running;
      // A worker came free for this decoder's next file.
      if (!state->jobs.empty()) wake.notify_one();
      if (!state->runtime || job.generation != state->generation) continue;
      // Checked again on the game thread: a cancel may come between this post and its turn.
      state->runtime->post([state, generation = job.generation, done = std::move(job.done), result] {
        if (shared().current(*state, generation)) done(std::move(*result));
      });
    }
  }

  int m_threads = 0;
};

GameDataDecoder::GameDataDecoder(platform::Runtime& runtime, int workers) : m_state(std::make_shared<State>()) {
  m_state->runtime = &runtime;
  m_state->workers = std::max(1, workers);
  Pool& pool = Pool::shared();
  std::lock_guard lock(pool.mutex);
  pool.decoders.push_back(m_state);
}

GameDataDecoder::~GameDataDecoder() {
  std::deque<State::Job> dropped;
  Pool& pool = Pool::shared();
  {
    std::lock_guard lock(pool.mutex);
    m_state->runtime = nullptr;
    dropped.swap(m_state->jobs);
    std::erase(pool.decoders, m_state);
  }
  // A worker busy with one of this decoder's files drops its result when it is done; nothing waits for it.
}

int GameDataDecoder::defaultWorkers() {
  // The CPUs this process may run on (a container or taskset can hold it to fewer than the machine has): more
  // workers than those only share them, and each switch between two large files costs their caches.
  return std::clamp(buildParts::usableCpus() - 1, 1, MAX_WORKERS);
}

void GameDataDecoder::decode(size_t rank, std::string body, bool parse, Done done, BuildStage stage) {
  Pool& pool = Pool::shared();
  {
    std::lock_guard lock(pool.mutex);
    m_state->jobs.push_back({ rank, m_state->generation, std::move(body), parse, std::move(done), std::move(stage) });
    pool.grow(m_state->workers);
  }
  pool.wake.notify_one();
}

void GameDataDecoder::cancel() {
  std::deque<State::Job> dropped;
  Pool& pool = Pool::shared();
  std::lock_guard lock(pool.mutex);
  ++m_state->generation;
  dropped.swap(m_state->jobs);
}

}  // namespace dw
