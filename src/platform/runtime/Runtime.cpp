#include "platform/runtime/Runtime.h"

#include <algorithm>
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
}

Runtime::~Runtime() {
  if (g_current == this) g_current = nullptr;
}

Runtime* Runtime::current() { return g_current; }
void Runtime::makeCurrent() { g_current = this; }

TimerId Runtime::setTimeout(int64_t delayMs, std::function<void()> callback) {
  TimerId id = m_nextTimer++;
  int64_t due = now() + std::max<int64_t>(0, delayMs);
  m_timers[id] = Timer { due, 0, std::make_shared<std::function<void()>>(std::move(callback)) };
  m_queue.emplace(due, id);
  return id;
}

TimerId Runtime::setInterval(int64_t periodMs, std::function<void()> callback) {
  TimerId id = m_nextTimer++;
  int64_t period = std::max<int64_t>(1, periodMs);
  int64_t due = now() + period;
  m_timers[id] = Timer { due, period, std::make_shared<std::function<void()>>(std::move(callback)) };
  m_queue.emplace(due, id);
  return id;
}

bool Runtime::clearTimer(TimerId id) {
  // The queue entry stays and is skipped when it comes up.
  return m_timers.erase(id) > 0;
}

bool Runtime::hasTimer(TimerId id) const { return m_timers.count(id) > 0; }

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
  m_frameListeners.emplace_back(id, std::make_shared<std::function<void()>>(std::move(listener)));
  return id;
}

void Runtime::removeFrameListener(ListenerId id) {
  std::erase_if(m_frameListeners, [id](const auto& entry) { return entry.first == id; });
}

ListenerId Runtime::addPoller(std::function<void()> poller) {
  ListenerId id = m_nextListener++;
  m_pollers.emplace_back(id, std::make_shared<std::function<void()>>(std::move(poller)));
  return id;
}

void Runtime::removePoller(ListenerId id) {
  std::erase_if(m_pollers, [id](const auto& entry) { return entry.first == id; });
}

void Runtime::post(std::function<void()> work) {
  std::lock_guard lock(m_postMutex);
  m_posted.push_back(std::move(work));
}

void Runtime::drainPosted() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(m_postMutex);
    work.swap(m_posted);
  }
  for (auto& w : work) w();
}

void Runtime::fireTimers() {
  int64_t t = now();
  while (!m_queue.empty() && m_queue.begin()->first <= t) {
    auto [due, id] = *m_queue.begin();
    m_queue.erase(m_queue.begin());
    auto it = m_timers.find(id);
    if (it == m_timers.end() || it->second.due != due) continue;  // cleared, or a stale entry
    auto callback = it->second.callback;
    if (it->second.period > 0) {
      it->second.due = due + it->second.period;
      m_queue.emplace(it->second.due, id);
    } else {
      m_timers.erase(it);
    }
    (*callback)();
  }
}

void Runtime::tickFrame() {
  int64_t t = now();
  if (frameDueAt(m_framesSinceOrigin + 1) > t) return;
  // One tick however many frames were missed: a slow frame delays the next one, it does not replay them.
  while (frameDueAt(m_framesSinceOrigin + 1) <= t) ++m_framesSinceOrigin;
  ++m_frames;
  auto listeners = m_frameListeners;
  for (auto& [id, fn] : listeners) {
    bool alive = std::any_of(m_frameListeners.begin(), m_frameListeners.end(),
                             [&](const auto& e) { return e.first == id; });
    if (alive) (*fn)();
  }
  if (m_render) m_render();
}

void Runtime::step() {
  auto pollers = m_pollers;
  for (auto& [id, fn] : pollers) (*fn)();
  drainPosted();
  fireTimers();
  tickFrame();
}

int64_t Runtime::msUntilNextEvent() const {
  int64_t t = now();
  int64_t next = frameDueAt(m_framesSinceOrigin + 1);
  for (const auto& [due, id] : m_queue) {
    auto it = m_timers.find(id);
    if (it != m_timers.end() && it->second.due == due) {
      next = std::min(next, due);
      break;
    }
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
    if (!pred()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void Runtime::run() {
  m_quit = false;
  while (!m_quit) {
    step();
    int64_t wait = std::min<int64_t>(msUntilNextEvent(), 5);
    if (wait > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait));
  }
}

}  // namespace platform
