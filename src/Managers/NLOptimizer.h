#pragma once
// A screen's clean-up registry: the listeners and timers of a screen, and the one call that lets go of all of it
// when the screen closes. A screen makes one when it is built (its field `o`), adds its listeners and starts its
// timers through it, and on closing takes itself off its parent, calls runGC(itself, 0) and drops the registry.
// The listener rules of every registry hold (shell/ListenerList.h); unlike a screen's EventHandler, clicks get no
// click sound.
//
// Optimizer (Optimizer.h) is the program-wide twin with one registry for the whole run.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "com/utils/ListenerList.h"
#include "platform/display/DisplayObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"

namespace dw {

class NLOptimizer {
 public:
  using DisplayObject = platform::display::DisplayObject;
  using DisplayObjectPtr = platform::display::DisplayObjectPtr;
  using Listener = ListenerList::Listener;
  using TargetPtr = ListenerList::TargetPtr;

  // How long after runGC a container that is still attached is taken off its parent.
  static constexpr int64_t DETACH_DELAY_MS = 1000;

  // Timers run on the given runtime, or the current one.
  explicit NLOptimizer(platform::Runtime* runtime = nullptr);
  ~NLOptimizer();
  NLOptimizer(const NLOptimizer&) = delete;
  NLOptimizer& operator=(const NLOptimizer&) = delete;

  // Adds and records the listener, unless the target is missing or already has a listener of the type (then the
  // listener is dropped without notice). Returns the attachment's id, 0 when nothing was added.
  ListenerList::EventListenerId addListeners(const TargetPtr& target, std::string_view type, Listener listener,
                                             bool useCapture = false, int priority = 0, bool weak = true);
  void killAllListeners();

  // One-shot and repeating timers, recorded so that clearAllTimers (and runGC) cancel them.
  platform::TimerId safeSetTimeout(std::function<void()> fn, int64_t delayMs);
  platform::TimerId safeSetInterval(std::function<void()> fn, int64_t delayMs);
  void clearAllTimers();

  // The closing call, in this order: timers cancelled, the container's children taken apart depth first, the
  // listeners removed, every clip under the container stopped, the first iconCount icon slots cleared, a
  // collection requested, and one second later the container taken off its parent if it still has one.
  void runGC(const DisplayObjectPtr& container, int iconCount = 0);

  // The steps of runGC, also callable alone.
  static void killAllChild(DisplayObject* container);
  // Slots "item_0" .. "item_<count-1>" of the container: each one that has `iconMc` with an `iconHolder` is
  // emptied (the holder's children, then the slot's own). Missing slots are skipped.
  static void killIcons(DisplayObject* container, int count);
  // Shared ownership frees display objects as soon as the last holder lets go, so there is nothing to ask for.
  static void forceRunGC() {}
  static void checkRemoveEntirely(DisplayObject* target);

  // Record helpers: lists emptied and every other value but a function set to null; every element removed; every
  // key set to null.
  static void deepCleanup(platform::Value& record);
  template <class T>
  static void clearArray(std::vector<T>& list) {
    list.clear();
  }
  static void nullifyObject(platform::Value& record);

  // A callback for a reply that must not reach the screen after runGC.
  template <class F>
  auto guard(F f) const {
    return m_listeners.guard(std::move(f));
  }

  size_t listenerCount() const { return m_listeners.size(); }
  size_t timerCount() const { return m_timeouts.size() + m_intervals.size(); }

 private:
  platform::Runtime* m_runtime;
  ListenerList m_listeners;
  std::vector<platform::TimerId> m_timeouts;
  std::vector<platform::TimerId> m_intervals;
};

}  // namespace dw
