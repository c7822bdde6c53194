#pragma once
// A start-up task. The runner listens to its TaskEvent.COMPLETE and TaskEvent.ERROR before it calls start(), so a
// task may report from within start(). A task reports once, is used for one run only, and drops what it holds
// (the splash, the shell, its loaders) when it reports. A task that began a sub-progress on the splash ends it
// with reset() before it reports.
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/Event.h"
#include "tasks/ProgressSink.h"
#include "tasks/TaskEvent.h"

namespace dw {

class ITask : public platform::display::EventDispatcher {
 public:
  ~ITask() override = default;

  // Begins the task; the sink (the splash) shows its status line and its own progress.
  virtual void start(std::shared_ptr<ProgressSink> splash) = 0;
  // Ends the task with success: reports COMPLETE and drops its references.
  virtual void complete() = 0;

 protected:
  void report(std::string_view type, std::string message = "") {
    TaskEvent event(type, std::move(message));
    dispatchEvent(event);
  }
};

}  // namespace dw
