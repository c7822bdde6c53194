#pragma once
// The game's single thread. step() does, in order: poll network I/O (pollers) and run work handed back from other
// threads; fire due timers; tick the frame listeners when a frame is due; render through the attached renderer.
// Nothing here blocks; slow work runs elsewhere and comes back through post().
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/runtime/Clock.h"

namespace platform {

using TimerId = uint64_t;
using ListenerId = uint64_t;

class Runtime {
 public:
  static constexpr int DEFAULT_FRAME_RATE = 40;
  static constexpr int MIN_FRAME_RATE = 24;
  static constexpr int MAX_FRAME_RATE = 40;

  explicit Runtime(std::shared_ptr<Clock> clock);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The runtime that the game thread is using; set by the first Runtime made, or by makeCurrent().
  static Runtime* current();
  void makeCurrent();

  Clock& clock() { return *m_clock; }
  int64_t now() const { return m_clock->nowMs(); }

  // One-shot and repeating timers. A callback may add or clear timers, its own included.
  TimerId setTimeout(int64_t delayMs, std::function<void()> callback);
  TimerId setInterval(int64_t periodMs, std::function<void()> callback);
  bool clearTimer(TimerId id);
  bool hasTimer(TimerId id) const;
  size_t timerCount() const { return m_timers.size(); }

  // Frame rate, clamped to 24..40; frames tick at whole multiples of 1000/rate ms.
  void setFrameRate(double fps);
  double frameRate() const { return m_frameRate; }
  int64_t frameCount() const { return m_frames; }
  // Frame listeners run once per frame tick, in the order they were added.
  ListenerId addFrameListener(std::function<void()> listener);
  void removeFrameListener(ListenerId id);

  // Pollers run at the start of every step: network clients deliver their completed replies here.
  ListenerId addPoller(std::function<void()> poller);
  void removePoller(ListenerId id);

  // Called after a frame tick, when a renderer is attached.
  void setRenderer(std::function<void()> render) { m_render = std::move(render); }

  // Thread-safe: queue work for the game thread (a worker's result, a socket thread's message).
  void post(std::function<void()> work);

  // One pass of the loop at the clock's present time.
  void step();
  // Milliseconds until the next timer or frame is due (0 if something is due now).
  int64_t msUntilNextEvent() const;

  // Virtual clock only: moves time forward by ms, stepping at every timer and frame due on the way, so everything
  // fires at its exact time and in order.
  void advance(int64_t ms);
  // Steps until pred() holds or real time runs out (for tests that wait on real sockets). Returns pred().
  bool runUntil(const std::function<bool()>& pred, int64_t realTimeoutMs = 5000);

  // The application loop: steps and sleeps until quit() is called.
  void run();
  void quit() { m_quit = true; }
  bool quitting() const { return m_quit; }

 private:
  struct Timer {
    int64_t due;
    int64_t period;  // 0 for one-shot
    std::shared_ptr<std::function<void()>> callback;
  };
  void fireTimers();
  void tickFrame();
  void drainPosted();
  int64_t frameDueAt(int64_t frame) const;

  std::shared_ptr<Clock> m_clock;
  std::map<TimerId, Timer> m_timers;
  std::multimap<int64_t, TimerId> m_queue;  // due time -> timer, for ordering
  TimerId m_nextTimer { 1 };
  ListenerId m_nextListener { 1 };
  std::vector<std::pair<ListenerId, std::shared_ptr<std::function<void()>>>> m_frameListeners;
  std::vector<std::pair<ListenerId, std::shared_ptr<std::function<void()>>>> m_pollers;
  std::function<void()> m_render;
  double m_frameRate { DEFAULT_FRAME_RATE };
  int64_t m_frameOrigin { 0 };
  int64_t m_frames { 0 };
  int64_t m_framesSinceOrigin { 0 };
  std::mutex m_postMutex;
  std::vector<std::function<void()>> m_posted;
  bool m_quit { false };
};

}  // namespace platform
