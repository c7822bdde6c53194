#pragma once
// Where a start-up task reports what it is doing: a status line and a bar that only grows. The splash screen
// implements it; a task knows nothing of the screen. The bar is shared by the chain's slots: each slot owns an equal
// share, and a running task may show its own progress inside its share (startSubProgress, increase with a fraction
// of the share, reset before it reports).
#include <memory>
#include <string_view>

#include "platform/display/DisplayObject.h"

namespace dw {

class ProgressSink {
 public:
  virtual ~ProgressSink() = default;

  virtual void status(std::string_view text) = 0;
  // To value (0..1 of the whole bar), or while a sub-progress runs to its base + value x the share of one slot.
  virtual void increase(double value = 1) = 0;
  virtual void startSubProgress() = 0;
  virtual void reset() = 0;
  // The number of slots the bar is shared by.
  virtual void setPercentagePerTask(double count) = 0;
  // What shows the progress, put on the screen host while the chain runs; null when nothing shows it.
  virtual std::shared_ptr<platform::display::DisplayObject> view() = 0;

  // The bar's fill after done of count slots.
  static double calculateTask(double done, double count) { return done * (100 / count) / 100; }
};

}  // namespace dw
