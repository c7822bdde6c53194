#include "Storage/data/BuildParts.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace dw::buildParts {

int usableCpus() {
  int cpus = static_cast<int>(std::thread::hardware_concurrency());
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cpus = CPU_COUNT(&allowed);
  return std::max(cpus, 1);
}

namespace {
thread_local bool t_onePass = false;
}  // namespace

OnePassHere::OnePassHere() : m_was(t_onePass) { t_onePass = true; }
OnePassHere::~OnePassHere() { t_onePass = m_was; }

size_t partsFor(size_t rows) {
  if (rows < kMinRows || t_onePass) return 1;
  const size_t cpus = static_cast<size_t>(usableCpus());
  return std::max<size_t>(1, std::min({ kMaxParts, cpus, rows / kRowsPerPart }));
}

void run(size_t count, const std::function<void(size_t)>& build, const std::function<void(size_t)>& take) {
  if (count == 0) return;
  // Parts are claimed in turn by whichever thread is free, the calling one included: a thread that is slow to start
  // finds its part already built, and the calling thread never waits for one that has not begun.
  std::atomic<size_t> next { 0 };
  std::mutex mutex;
  std::condition_variable ended;
  std::vector<char> built(count, 0);
  std::vector<std::exception_ptr> failed(count);
  auto buildOne = [&](size_t p) {
    std::exception_ptr error;
    try {
      build(p);
    } catch (...) {
      error = std::current_exception();
      next.store(count);  // what is not yet claimed is not built
    }
    std::lock_guard lock(mutex);
    failed[p] = error;
    built[p] = 1;
    ended.notify_all();
  };
  auto work = [&] {
    for (size_t p; (p = next.fetch_add(1)) < count;) buildOne(p);
  };
  std::vector<std::thread> threads;
  threads.reserve(count - 1);
  for (size_t t = 1; t < count; ++t) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the calling thread builds what they would have
    }
  }
  // Takes the parts that have ended, in order; with `all`, waits for the rest.
  size_t taken = 0;
  bool taking = true;
  auto takeEnded = [&](bool all) {
    while (taking && taken < count) {
      {
        std::unique_lock lock(mutex);
        if (all) ended.wait(lock, [&] { return built[taken] != 0; });
        if (!built[taken]) return;
        if (failed[taken]) {
          taking = false;
          return;
        }
      }
      try {
        take(taken);
      } catch (...) {
        failed[taken] = std::current_exception();
        taking = false;
        next.store(count);
        return;
      }
      ++taken;
    }
  };
  for (size_t p; (p = next.fetch_add(1)) < count;) {
    buildOne(p);
    takeEnded(false);
  }
  // Every part before a failed one was claimed before it, so that this ends at the failure or at the last part.
  takeEnded(true);
  for (auto& t : threads) t.join();
  for (auto& e : failed)
    if (e) std::rethrow_exception(e);
}

}  // namespace dw::buildParts
