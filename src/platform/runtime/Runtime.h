#pragma once
// The game's single thread. step() does, in order: poll network I/O (pollers) and run work handed back from other
// threads; fire due timers; tick the frame listeners when a frame is due; render through the attached renderer.
// Nothing here blocks; slow work runs elsewhere and comes back through post(). Between steps the loop waits in
// waitForEvents(): until a descriptor of a wait source (a network client's sockets) is ready, work is posted, or the
// next timer or frame is due, so a reply or a worker's result is handled when it arrives rather than after a blind
// pause.
#include <algorithm>
#include <atomic>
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

// What a guarded one-shot needs before it calls back: its owner still standing, held until the callback returns,
// and, when admit is given, the owner's leave (admit gets the owner and the timer's id just before the call). A timer
// that its guard turns away is dropped uncalled. The guard spares the owner a wrapper around the callback, and the
// wrapper's heap block.
struct TimerGuard {
  std::weak_ptr<const void> owner;
  bool (*admit)(const void* owner, TimerId id) { nullptr };
};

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
  // A one-shot behind one guard, or behind two (the outer asked first; both held for the call).
  TimerId setTimeout(int64_t delayMs, std::function<void()> callback, TimerGuard guard);
  TimerId setTimeout(int64_t delayMs, std::function<void()> callback, TimerGuard outer, TimerGuard inner);
  TimerId setInterval(int64_t periodMs, std::function<void()> callback);
  bool clearTimer(TimerId id);
  bool hasTimer(TimerId id) const;
  size_t timerCount() const { return m_timerCount; }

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

  // What the loop can wait on between steps: a source adds the descriptors it is waiting for (poll events) and may
  // shorten the wait (a client with a timer of its own, or one busy without a descriptor to show).
  class WaitSet {
   public:
    void add(int fd, short events) { m_fds.push_back({ fd, events }); }
    void capMs(int64_t ms) { m_capMs = std::min(m_capMs, std::max<int64_t>(0, ms)); }

   private:
    friend class Runtime;
    struct Fd {
      int fd;
      short events;
    };
    std::vector<Fd> m_fds;
    int64_t m_capMs { 0 };
  };
  ListenerId addWaitSource(std::function<void(WaitSet&)> source);
  void removeWaitSource(ListenerId id);

  // Called after a frame tick, when a renderer is attached.
  void setRenderer(std::function<void()> render) { m_render = std::move(render); }

  // Thread-safe: queue work for the game thread (a worker's result, a socket thread's message). Ends a wait.
  void post(std::function<void()> work);
  // Thread-safe: ends a wait in progress, or the next one, at once.
  void wake();

  // One pass of the loop at the clock's present time.
  void step();
  // Milliseconds until the next timer or frame is due (0 if something is due now).
  int64_t msUntilNextEvent() const;
  // Waits at most maxMs of real time for something to do: a wait source's descriptor ready, posted work or wake(),
  // the next timer or frame due. Returns at once when something is due or posted already. True when the wait ended
  // on readiness (posted work, wake(), a descriptor), false when its time ran out.
  bool waitForEvents(int64_t maxMs);

  // Virtual clock only: moves time forward by ms, stepping at every timer and frame due on the way, so everything
  // fires at its exact time and in order.
  void advance(int64_t ms);
  // Steps until pred() holds or real time runs out (for tests that wait on real sockets). Returns pred().
  bool runUntil(const std::function<bool()>& pred, int64_t realTimeoutMs = 5000);

  // The application loop: steps and waits until quit() is called.
  void run();
  void quit() { m_quit = true; }
  bool quitting() const { return m_quit; }

 private:
  struct Timer {
    TimerId id { 0 };  // 0 while the slot is free
    int64_t due { 0 };
    int64_t period { 0 };  // 0 for one-shot
    // A one-shot's callback is moved out when it fires; a repeating one is shared, so that it outlives a clear
    // from inside itself.
    std::function<void()> once;
    std::shared_ptr<std::function<void()>> repeating;
    TimerGuard guards[2];
    uint8_t guarded { 0 };  // how many of guards apply
  };
  // A place in the firing order: the earliest due first, and of those due together the first queued.
  struct Due {
    int64_t due;
    uint64_t order;
    TimerId id;
    uint32_t slot;  // where the timer stands, while it stands
  };
  Timer* findTimer(TimerId id);
  const Timer* findTimer(TimerId id) const;
  // The timer a queue entry is for, or none when it was cleared or fired (or the entry is a stale turn of an interval).
  Timer* dueTimer(const Due& entry) const;
  uint32_t takeSlot();
  void freeSlot(Timer& timer);
  TimerId addTimeout(int64_t delayMs, std::function<void()>&& callback, TimerGuard* guards, uint8_t guarded);
  void queue(int64_t due, TimerId id, uint32_t slot);
  void popDue() const;
  void fireTimers();
  void keepRepeating(std::shared_ptr<std::function<void()>>&& callback);
  void tickFrame();
  void drainPosted();
  void drainWakes();
  int64_t frameDueAt(int64_t frame) const;

  std::shared_ptr<Clock> m_clock;
  VirtualClock* m_virtualClock { nullptr };  // the clock, when it is the virtual one
  // Timers in slots that free ones are taken from again, so that a timer costs no node of its own and its queue
  // entry finds it without a search.
  mutable std::vector<Timer> m_timers;
  std::vector<uint32_t> m_freeSlots;
  size_t m_timerCount { 0 };
  // A heap of Due; a cleared timer's entry stays until it comes up and is skipped (mutable: the wait drops those).
  mutable std::vector<Due> m_queue;
  uint64_t m_queued { 0 };
  // The shared callbacks of cleared intervals, kept for the next ones (a turn timer starts every turn).
  std::vector<std::shared_ptr<std::function<void()>>> m_spareRepeating;
  TimerId m_nextTimer { 1 };
  ListenerId m_nextListener { 1 };
  // Listeners in the order they were added. A walk calls those that stood when it began, without a copy of the
  // list: a removal during a walk only marks the entry, which goes when the outermost walk ends, so a listener may
  // remove itself or others and add new ones (those wait for the next walk). Frame listeners removed during the walk
  // are passed over; pollers and wait sources run as the list stood when the walk began.
  template <class... Args>
  class Listeners {
   public:
    void add(ListenerId id, std::function<void(Args...)> fn) {
      m_entries.push_back({ id, std::make_unique<std::function<void(Args...)>>(std::move(fn)), 0, true });
    }
    void remove(ListenerId id) {
      for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].id != id || !m_entries[i].listed) continue;
        if (m_walking) {
          m_entries[i].listed = false;
          m_entries[i].unlistedIn = m_walks;  // the walks begun so far still see it
          m_unlisted = true;
        } else {
          m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return;
      }
    }
    void walk(bool passUnlisted, Args... args) {
      ++m_walking;
      const uint64_t walk = ++m_walks;
      struct End {
        Listeners& list;
        ~End() {
          if (--list.m_walking > 0 || !list.m_unlisted) return;
          list.m_unlisted = false;
          std::erase_if(list.m_entries, [](const Entry& e) { return !e.listed; });
        }
      } end { *this };
      for (size_t i = 0, n = m_entries.size(); i < n; ++i) {
        const Entry& e = m_entries[i];
        if (!e.listed && (passUnlisted || e.unlistedIn < walk)) continue;
        std::function<void(Args...)>& fn = *e.fn;  // stays put however the list grows
        fn(args...);
      }
    }

   private:
    struct Entry {
      ListenerId id;
      std::unique_ptr<std::function<void(Args...)>> fn;
      uint64_t unlistedIn;
      bool listed;
    };
    std::vector<Entry> m_entries;
    int m_walking { 0 };
    uint64_t m_walks { 0 };
    bool m_unlisted { false };
  };
  Listeners<> m_frameListeners;
  Listeners<> m_pollers;
  Listeners<WaitSet&> m_waitSources;
  std::function<void()> m_render;
  double m_frameRate { DEFAULT_FRAME_RATE };
  int64_t m_frameOrigin { 0 };
  int64_t m_frames { 0 };
  int64_t m_framesSinceOrigin { 0 };
  int64_t m_nextFrameAt { 0 };  // when the next frame is due: frameDueAt(m_framesSinceOrigin + 1)
  std::mutex m_postMutex;
  std::vector<std::function<void()>> m_posted;
  std::atomic<bool> m_postPending { false };  // m_posted has work: a step without any skips the lock
  std::vector<std::function<void()>> m_drainRoom;  // the room of the last drained list, for the next
  int m_wakeRead { -1 };  // a pipe that post() and wake() write a byte to
  int m_wakeWrite { -1 };
  bool m_quit { false };
};

}  // namespace platform
