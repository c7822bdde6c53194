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

namespace {
// Room that a game's timers rarely outgrow, taken when the runtime is made.
constexpr size_t TIMER_ROOM = 64;
constexpr size_t SPARE_REPEATING = 8;
}  // namespace

Runtime::Runtime(std::shared_ptr<Clock> clock) : m_clock(std::move(clock)) {
  m_virtualClock = dynamic_cast<VirtualClock*>(m_clock.get());
  m_frameOrigin = m_clock->nowMs();
  m_nextFrameAt = frameDueAt(1);
  m_timers.reserve(TIMER_ROOM);
  m_freeSlots.reserve(TIMER_ROOM);
  m_queue.reserve(TIMER_ROOM);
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

Runtime::Timer* Runtime::findTimer(TimerId id) {
  if (id == 0) return nullptr;
  for (Timer& timer : m_timers)
    if (timer.id == id) return &timer;
  return nullptr;
}

const Runtime::Timer* Runtime::findTimer(TimerId id) const { return const_cast<Runtime*>(this)->findTimer(id); }

Runtime::Timer* Runtime::dueTimer(const Due& entry) const {
  Timer& timer = m_timers[entry.slot];
  return timer.id == entry.id && timer.due == entry.due ? &timer : nullptr;
}

uint32_t Runtime::takeSlot() {
  ++m_timerCount;
  if (m_freeSlots.empty()) {
    m_timers.emplace_back();
    return static_cast<uint32_t>(m_timers.size() - 1);
  }
  const uint32_t slot = m_freeSlots.back();
  m_freeSlots.pop_back();
  return slot;
}

void Runtime::freeSlot(Timer& timer) {
  timer.id = 0;
  timer.once = nullptr;
  timer.repeating = nullptr;
  for (TimerGuard& guard : timer.guards) guard = {};
  timer.guarded = 0;
  --m_timerCount;
  m_freeSlots.push_back(static_cast<uint32_t>(&timer - m_timers.data()));
}

void Runtime::queue(int64_t due, TimerId id, uint32_t slot) {
  m_queue.push_back(Due { due, m_queued++, id, slot });
  std::push_heap(m_queue.begin(), m_queue.end(), LaterDue {});
}

void Runtime::popDue() const {
  std::pop_heap(m_queue.begin(), m_queue.end(), LaterDue {});
  m_queue.pop_back();
}

TimerId Runtime::addTimeout(int64_t delayMs, std::function<void()>&& callback, TimerGuard* guards, uint8_t guarded) {
  TimerId id = m_nextTimer++;
  int64_t due = now() + std::max<int64_t>(0, delayMs);
  const uint32_t slot = takeSlot();
  Timer& timer = m_timers[slot];
  timer.id = id;
  timer.due = due;
  timer.period = 0;
  timer.once = std::move(callback);
  for (uint8_t i = 0; i < guarded; ++i) timer.guards[i] = std::move(guards[i]);
  timer.guarded = guarded;
  queue(due, id, slot);
  return id;
}

TimerId Runtime::setTimeout(int64_t delayMs, std::function<void()> callback) {
  return addTimeout(delayMs, std::move(callback), nullptr, 0);
}

TimerId Runtime::setTimeout(int64_t delayMs, std::function<void()> callback, TimerGuard guard) {
  return addTimeout(delayMs, std::move(callback), &guard, 1);
}

TimerId Runtime::setTimeout(int64_t delayMs, std::function<void()> callback, TimerGuard outer, TimerGuard inner) {
  TimerGuard guards[2] = { std::move(outer), std::move(inner) };
  return addTimeout(delayMs, std::move(callback), guards, 2);
}

TimerId Runtime::setInterval(int64_t periodMs, std::function<void()> callback) {
  TimerId id = m_nextTimer++;
  int64_t period = std::max<int64_t>(1, periodMs);
  int64_t due = now() + period;
  std::shared_ptr<std::function<void()>> shared;
  if (m_spareRepeating.empty()) {
    shared = std::make_shared<std::function<void()>>(std::move(callback));
  } else {
    shared = std::move(m_spareRepeating.back());
    m_spareRepeating.pop_back();
    *shared = std::move(callback);
  }
  const uint32_t slot = takeSlot();
  Timer& timer = m_timers[slot];
  timer.id = id;
  timer.due = due;
  timer.period = period;
  timer.repeating = std::move(shared);
  queue(due, id, slot);
  return id;
}

void Runtime::keepRepeating(std::shared_ptr<std::function<void()>>&& callback) {
  // Only a callback that nothing runs any more: one cleared from inside itself is kept when its call returns.
  if (!callback || callback.use_count() != 1) return;
  *callback = nullptr;
  if (m_spareRepeating.size() < SPARE_REPEATING) m_spareRepeating.push_back(std::move(callback));
}

bool Runtime::clearTimer(TimerId id) {
  // The queue entry stays and is skipped when it comes up.
  Timer* timer = findTimer(id);
  if (!timer) return false;
  std::shared_ptr<std::function<void()>> repeating = std::move(timer->repeating);
  // What the callback holds goes once the timer is off the books (its going may add or clear timers).
  std::function<void()> once = std::move(timer->once);
  freeSlot(*timer);
  keepRepeating(std::move(repeating));
  return true;
}

bool Runtime::hasTimer(TimerId id) const { return findTimer(id) != nullptr; }

void Runtime::setFrameRate(double fps) {
  if (!std::isfinite(fps)) fps = DEFAULT_FRAME_RATE;
  fps = std::clamp(fps, double(MIN_FRAME_RATE), double(MAX_FRAME_RATE));
  if (fps == m_frameRate) return;
  // Restart the frame grid from the last frame so the next one keeps its spacing at the new rate.
  m_frameOrigin = frameDueAt(m_framesSinceOrigin);
  m_framesSinceOrigin = 0;
  m_frameRate = fps;
  m_nextFrameAt = frameDueAt(1);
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
    m_postPending.store(true, std::memory_order_release);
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
  while (::read(m_wakeRead, bytes, sizeof bytes) > 0) {}
}

void Runtime::drainPosted() {
  // Work posted while this looks is seen by the next step, as is work posted after the swap below.
  if (!m_postPending.load(std::memory_order_acquire)) return;
  // The list taken keeps its room for the next posts; work that steps the loop drains into a list of its own.
  std::vector<std::function<void()>> work = std::move(m_drainRoom);
  {
    std::lock_guard lock(m_postMutex);
    work.swap(m_posted);
    m_postPending.store(false, std::memory_order_relaxed);
  }
  // The bytes their posts wrote go with them; work posted after the swap is seen by the next wait either way.
  if (!work.empty()) drainWakes();
  for (auto& w : work) w();
  work.clear();
  if (work.capacity() > m_drainRoom.capacity()) m_drainRoom = std::move(work);
}

void Runtime::fireTimers() {
  int64_t t = now();
  while (!m_queue.empty() && m_queue.front().due <= t) {
    const Due next = m_queue.front();
    popDue();
    Timer* it = dueTimer(next);
    if (!it) continue;  // cleared, or a stale entry
    if (it->period > 0) {
      auto callback = it->repeating;
      it->due = next.due + it->period;
      queue(it->due, next.id, next.slot);
      (*callback)();
      keepRepeating(std::move(callback));
    } else if (it->guarded == 0) {
      std::function<void()> callback = std::move(it->once);
      freeSlot(*it);
      callback();
    } else {
      std::function<void()> callback = std::move(it->once);
      const uint8_t guarded = it->guarded;
      TimerGuard guards[2] = { std::move(it->guards[0]), std::move(it->guards[1]) };
      freeSlot(*it);
      // Held from the outer in; let go of from the inner out when the call returns, before the callback goes.
      std::shared_ptr<const void> held[2];
      bool admitted = true;
      for (uint8_t i = 0; i < guarded && admitted; ++i) {
        held[i] = guards[i].owner.lock();
        admitted = held[i] && (!guards[i].admit || guards[i].admit(held[i].get(), next.id));
      }
      if (admitted) callback();
    }
  }
}

void Runtime::tickFrame() {
  int64_t t = now();
  if (m_nextFrameAt > t) return;
  // One tick however many frames were missed: a slow frame delays the next one, it does not replay them.
  do {
    ++m_framesSinceOrigin;
    m_nextFrameAt = frameDueAt(m_framesSinceOrigin + 1);
  } while (m_nextFrameAt <= t);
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
  int64_t next = m_nextFrameAt;
  while (!m_queue.empty()) {
    if (dueTimer(m_queue.front())) {
      next = std::min(next, m_queue.front().due);
      break;
    }
    popDue();  // a cleared timer's entry: nothing will fire for it
  }
  return std::max<int64_t>(0, next - t);
}

void Runtime::advance(int64_t ms) {
  VirtualClock* clock = m_virtualClock;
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
