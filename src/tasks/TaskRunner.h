#pragma once
// Runs the start-up chain behind the splash: the slots one after another, each an equal share of the bar. An empty
// slot (nullptr) is skipped but still counts, so it keeps the bar below full until the finish. COMPLETE moves the
// bar to completed / slots; ERROR moves on without progress. There is no time-out: a task that never reports stops
// the chain on the splash. After the last slot the bar fills, and 200 ms later the runner calls onFinished (the
// shell opens the login screen), then takes the splash off its layer, empties it and forgets the tasks.
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/runtime/Runtime.h"
#include "tasks/ITask.h"
#include "tasks/ProgressSink.h"

namespace dw {

class TaskRunner : public std::enable_shared_from_this<TaskRunner> {
 public:
  static constexpr int64_t FINISH_DELAY = 200;

  // The tasks are made by the caller before the run, so every constructor has run when the first task starts.
  static std::shared_ptr<TaskRunner> create(std::shared_ptr<platform::display::DisplayObjectContainer> layer,
                                            std::shared_ptr<ProgressSink> splash,
                                            std::vector<std::shared_ptr<ITask>> slots,
                                            std::function<void()> onFinished);

  // Puts the splash on the layer and starts the first slot.
  void run();

  int completed() const { return m_completed; }
  bool finished() const { return m_finished; }
  const std::shared_ptr<ProgressSink>& splash() const { return m_splash; }

 private:
  TaskRunner() = default;
  void next();
  void finish();
  void stopListening();

  std::shared_ptr<platform::display::DisplayObjectContainer> m_layer;
  std::shared_ptr<ProgressSink> m_splash;
  std::deque<std::shared_ptr<ITask>> m_slots;
  std::function<void()> m_onFinished;
  int m_count { 0 };
  int m_completed { 0 };
  bool m_finished { false };
  std::shared_ptr<ITask> m_current;
  platform::display::EventListenerId m_onComplete { 0 };
  platform::display::EventListenerId m_onError { 0 };
};

}  // namespace dw
