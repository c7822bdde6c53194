#include "Storage/StorageLoaderDecoder.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <sched.h>

#include "platform/zlib/Zlib.h"

namespace dw {

ParsedDocument parseGameDataDocument(std::string_view text, bool secondReaderOnly, bool padded) {
  if (!secondReaderOnly) {
    auto first = DataTape::parse(text, padded);
    if (first.error.empty()) return {std::move(first.tape), ""};
  }
  std::string error;
  platform::Value doc = platform::parseJson(text, &error);
  if (doc.is_discarded()) return {TapePtr(), error.empty() ? "not JSON" : error};
  return {DataTape::fromValue(doc), ""};
}

DecodedFile decodeGameDataFile(std::string body, bool parse, size_t maxText, const BuildStage& stage) {
  DecodedFile out;
  try {
    // Game data packs about 8 to 16 times: a buffer of 24 times the packed size takes nearly every file without
    // growing, and since it is not zero-filled, what the text does not reach costs nothing. The zero bytes past the
    // text let the reader skip a copy.
    auto inflated = platform::zlib::inflateToBuffer(platform::ByteView(body), body.size() * 24, maxText,
                                                    DataTape::kPadding);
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
    if (!out.publish) out.error = "has no catalogue";
  } catch (const std::exception& e) {
    out = DecodedFile();
    out.error = std::string("does not decode: ") + e.what();
  }
  return out;
}

struct GameDataDecoder::State {
  struct Job {
    size_t rank;
    uint64_t generation;
    std::string body;
    bool parse;
    Done done;
    BuildStage stage;
  };
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Job> jobs;
  platform::Runtime* runtime = nullptr;  // none once the decoder has ended
  uint64_t generation = 0;
  int workers = 0;
  int running = 0;

  bool current(uint64_t g) {
    std::lock_guard lock(mutex);
    return runtime && g == generation;
  }

  static void work(std::shared_ptr<State> state) {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(state->mutex);
        state->wake.wait(lock, [&] { return !state->runtime || !state->jobs.empty(); });
        if (!state->runtime) return;
        auto next = std::min_element(state->jobs.begin(), state->jobs.end(),
                                     [](const Job& a, const Job& b) { return a.rank < b.rank; });
        job = std::move(*next);
        state->jobs.erase(next);
      }
      auto result =
          std::make_shared<DecodedFile>(decodeGameDataFile(std::move(job.body), job.parse, MAX_TEXT_BYTES, job.stage));
      std::lock_guard lock(state->mutex);
      if (!state->runtime) return;
      if (job.generation != state->generation) continue;
      // Checked again on the game thread: a cancel may come between this post and its turn.
      state->runtime->post([state, generation = job.generation, done = std::move(job.done), result] {
        if (state->current(generation)) done(std::move(*result));
      });
    }
  }
};

GameDataDecoder::GameDataDecoder(platform::Runtime& runtime, int workers) : m_state(std::make_shared<State>()) {
  m_state->runtime = &runtime;
  m_state->workers = std::max(1, workers);
}

GameDataDecoder::~GameDataDecoder() {
  std::deque<State::Job> dropped;
  {
    std::lock_guard lock(m_state->mutex);
    m_state->runtime = nullptr;
    dropped.swap(m_state->jobs);
  }
  // Workers see the end and leave; one busy with a file drops its result when it is done.
  m_state->wake.notify_all();
}

int GameDataDecoder::defaultWorkers() {
  // The CPUs this process may run on (a container or taskset can hold it to fewer than the machine has): more
  // workers than those only share them, and each switch between two large files costs their caches.
  int cores = static_cast<int>(std::thread::hardware_concurrency());
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = CPU_COUNT(&allowed);
  return std::clamp(cores - 1, 1, MAX_WORKERS);
}

void GameDataDecoder::decode(size_t rank, std::string body, bool parse, Done done, BuildStage stage) {
  {
    std::lock_guard lock(m_state->mutex);
    m_state->jobs.push_back({rank, m_state->generation, std::move(body), parse, std::move(done), std::move(stage)});
    if (m_state->running < m_state->workers) {
      ++m_state->running;
      std::thread(State::work, m_state).detach();
    }
  }
  m_state->wake.notify_one();
}

void GameDataDecoder::cancel() {
  std::deque<State::Job> dropped;
  std::lock_guard lock(m_state->mutex);
  ++m_state->generation;
  dropped.swap(m_state->jobs);
}

}  // namespace dw
