#pragma once
// The program-wide clean-up registry: NLOptimizer's older twin with one list of listeners for the whole run and
// a lighter closing call (no timers, children removed in one call without taking nested clips apart, no delayed
// detach). The battle result popup empties it when it closes.
#include <string_view>

#include "com/utils/ListenerList.h"
#include "platform/display/DisplayObject.h"

namespace dw {

class Optimizer {
 public:
  Optimizer() = delete;

  using DisplayObject = platform::display::DisplayObject;

  static ListenerList::EventListenerId addListeners(const ListenerList::TargetPtr& target, std::string_view type,
                                                    ListenerList::Listener listener, bool useCapture = false,
                                                    int priority = 0, bool weak = true);
  // Entries whose target is gone are skipped.
  static void killAllListeners();
  static void runGC(DisplayObject* container, int iconCount = 0);
  // Like NLOptimizer::killIcons, but a missing slot (or a slot without `iconMc` and its `iconHolder`) ends the
  // pass: false, with a log line.
  static bool killIcons(DisplayObject* container, int count);
  static void removeAllChild(DisplayObject* clip);
  static size_t listenerCount();
};

}  // namespace dw
