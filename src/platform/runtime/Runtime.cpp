#include "platform/runtime/Runtime.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <thread>

namespace platform {

namespace {
Runtime* g_current = nullptr;
}

Runtime::Runtime(std::shared_ptr<Clock> clock) : m_clock(std::move(clock)) {
  m_frameOrigin = m_clock->nowMs();
  if (!g_current) g_current = this;
  int ends[2];
  if (::pipe(ends) == 0) {
    for (int fd : ends) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    m_wakeRead = ends[0];
    m_wakeWrite = ends[1];
  }
}

Runtime::~Runtime() {
  if (g_current == this) g_current = nullptr;
  if (m_wakeRead >= 0) ::close(m_wakeRead);
  if (m_wakeWrite >= 0) ::close(m_wakeWrite);
}

Runtime* Runtime::current() { return g_current; }
void Runtime::makeCurrent() { g_current = this; }

namespace {
// The heap's order: std heaps keep the greatest on top, so "greater" is the one due later, or queued later.
struct LaterDue {
  template <class D>
  bool operator()(const D& a, const D& b) const {
    return a.due != b.due ? a.due > b.due : a.order > b.order;
  }
};
}  // namespace

std::vector<Runtime::Timer>::iterator Runtime::findTimer(TimerId id) {
  auto it = std::lower_bound(m_timers.begin(), m_timers.end(), id,
                             [](const Timer& t, TimerId wanted) { return t.id < wanted; });
  return it != m_timers.end() && it->id == id ? it : m_timers.end();
}

std::vector<Runtime::Timer>::const_iterator Runtime::findTimer(TimerId id) const {
  return const_cast<Runtime*>(this)->findTimer(id);
}

void Runtime::queue(int64_t due, TimerId id) {
  m_queue.push_back(Due { due, m_queued++, id });
  std::push_heap(m_queue.begin(), m_queue.end(), LaterDue {});
}

void Runtime::popDue() const {
  std::pop_heap(m_queue.begin(), m_queue.end(), LaterDue {});
  m_queue.pop_back();
}

TimerId Runtime::setTimeout(int64_t delayMs, std::function<void()> callback) {
  TimerId id = m_nextTimer++;
  int64_t due = now() + std::max<int64_t>(0, delayMs);
  m_timers.push_back(Timer { id, due, 0, std::move(callback), nullptr });
  queue(due, id);
  return id;
}

TimerId Runtime::setInterval(int64_t periodMs, std::function<void()> callback) {
  TimerId id = m_nextTimer++;
  int64_t period = std::max<int64_t>(1, periodMs);
  int64_t due = now() + period;
  m_timers.push_back(Timer { id, due, period, nullptr, std::make_shared<std::function<void()>>(std::move(callback)) });
  queue(due, id);
  return id;
}

bool Runtime::clearTimer(TimerId id) {
  // The queue entry stays and is skipped when it comes up.
  auto it = findTimer(id);
  if (it == m_timers.end()) return false;
  m_timers.erase(it);
  return true;
}

bool Runtime::hasTimer(TimerId id) const { return findTimer(id) != m_timers.end(); }

void Runtime::setFrameRate(double fps) {
  if (!std::isfinite(fps)) fps = DEFAULT_FRAME_RATE;
  fps = std::clamp(fps, double(MIN_FRAME_RATE), double(MAX_FRAME_RATE));
  if (fps == m_frameRate) return;
  // Restart the frame grid from the last frame so the next one keeps its spacing at the new rate.
  m_frameOrigin = frameDueAt(m_framesSinceOrigin);
  m_framesSinceOrigin = 0;
  m_frameRate = fps;
}

int64_t Runtime::frameDueAt(int64_t frame) const {
  return m_frameOrigin + static_cast<int64_t>(std::floor(frame * 1000.0 / m_frameRate));
}

ListenerId Runtime::addFrameListener(std::function<void()> listener) {
  ListenerId id = m_nextListener++;
  m_frameListeners.add(id, std::move(listener));
  return id;
}

void Runtime::removeFrameListener(ListenerId id) { m_frameListeners.remove(id); }

ListenerId Runtime::addPoller(std::function<void()> poller) {
  ListenerId id = m_nextListener++;
  m_pollers.add(id, std::move(poller));
  return id;
}

void Runtime::removePoller(ListenerId id) { m_pollers.remove(id); }

ListenerId Runtime::addWaitSource(std::function<void(WaitSet&)> source) {
  ListenerId id = m_nextListener++;
  m_waitSources.add(id, std::move(source));
  return id;
}

void Runtime::removeWaitSource(ListenerId id) { m_waitSources.remove(id); }

void Runtime::post(std::function<void()> work) {
  {
    std::lock_guard lock(m_postMutex);
    m_posted.push_back(std::move(work));
  }
  wake();
}

void Runtime::wake() {
  // A full pipe is already readable: the byte that did not fit is not needed.
  if (m_wakeWrite < 0) return;
  char byte = 1;
  [[maybe_unused]] auto written = ::write(m_wakeWrite, &byte, 1);
}

bool Runtime::waitForEvents(int64_t maxMs) {
  {
    std::lock_guard lock(m_postMutex);
    if (!m_posted.empty()) return true;
  }
  WaitSet set;
  set.m_capMs = std::min(std::max<int64_t>(0, maxMs), msUntilNextEvent());
  // Without the pipe nothing tells the loop that work was posted: it looks again after a millisecond.
  if (m_wakeRead < 0) set.capMs(1);
  m_waitSources.walk(false, set);
  std::vector<pollfd> fds;
  fds.reserve(set.m_fds.size() + 1);
  if (m_wakeRead >= 0) fds.push_back({ m_wakeRead, POLLIN, 0 });
  for (const auto& f : set.m_fds) fds.push_back({ f.fd, f.events, 0 });
  // A wait of none still looks at the descriptors, so that what is ready is told apart from a due timer.
  int ready = ::poll(fds.data(), fds.size(), static_cast<int>(std::min<int64_t>(set.m_capMs, 1 << 30)));
  if (ready < 0) {
    // Interrupted, or the descriptors cannot be waited on: a plain pause instead, as short as the loop allows.
    if (errno != EINTR && set.m_capMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return false;
  }
  if (ready > 0 && m_wakeRead >= 0 && (fds[0].revents & POLLIN)) drainWakes();
  return ready > 0;
}

void Runtime::drainWakes() {
  if (m_wakeRead < 0) return;
  char bytes[64];
  while (::read(m_wakeRead, bytes, sizeof bytes) > 0) {
  }
}

void Runtime::drainPosted() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(m_postMutex);
    work.swap(m_posted);
  }
  // The bytes their posts wrote go with them; work posted after the swap is seen by the next wait either way.
  if (!work.empty()) drainWakes();
  for (auto& w : work) w();
}

void Runtime::fireTimers() {
  int64_t t = now();
  while (!m_queue.empty() && m_queue.front().due <= t) {
    const Due next = m_queue.front();
    popDue();
    auto it = findTimer(next.id);
    if (it == m_timers.end() || it->due != next.due) continue;  // cleared, or a stale entry
    if (it->period > 0) {
      auto callback = it->repeating;
      it->due = next.due + it->period;
      queue(it->due, next.id);
      (*callback)();
    } else {
      std::function<void()> callback = std::move(it->once);
      m_timers.erase(it);
      callback();
    }
  }
}

void Runtime::tickFrame() {
  int64_t t = now();
  if (frameDueAt(m_framesSinceOrigin + 1) > t) return;
  // One tick however many frames were missed: a slow frame delays the next one, it does not replay them.
  while (frameDueAt(m_framesSinceOrigin + 1) <= t) ++m_framesSinceOrigin;
  ++m_frames;
  m_frameListeners.walk(true);
  if (m_render) m_render();
}

void Runtime::step() {
  m_pollers.walk(false);
  drainPosted();
  fireTimers();
  tickFrame();
}

int64_t Runtime::msUntilNextEvent() const {
  int64_t t = now();
  int64_t next = frameDueAt(m_framesSinceOrigin + 1);
  while (!m_queue.empty()) {
    auto it = findTimer(m_queue.front().id);
    if (it != m_timers.end() && it->due == m_queue.front().due) {
      next = std::min(next, m_queue.front().due);
      break;
    }
    popDue();  // a cleared timer's entry: nothing will fire for it
  }
  return std::max<int64_t>(0, next - t);
}

void Runtime::advance(int64_t ms) {
  auto* clock = dynamic_cast<VirtualClock*>(m_clock.get());
  if (!clock) return;
  int64_t end = clock->nowMs() + std::max<int64_t>(0, ms);
  step();
  while (true) {
    int64_t wait = msUntilNextEvent();
    if (clock->nowMs() + wait > end) break;
    clock->set(clock->nowMs() + wait);
    step();
  }
  clock->set(end);
  step();
}

bool Runtime::runUntil(const std::function<bool()>& pred, int64_t realTimeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realTimeoutMs);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    step();
    if (!pred()) waitForEvents(1);
  }
  return true;
}

void Runtime::run() {
  m_quit = false;
  while (!m_quit) {
    step();
    if (!m_quit) waitForEvents(5);
  }
}

}  // namespace platform
