/*
 * Steps through a queue of tasks, holding one current task at a time and listening for its
 * complete or error event. Either event lets go of that task and its listeners before next()
 * starts another, so control circles between next() and the listeners until the queue is empty.
 * finish() then schedules the callback and the removal of the splash.
 */
#include "tasks/TaskRunner.h"

#include "com/utils/GF.h"

namespace dw {

std::shared_ptr<TaskRunner> TaskRunner::create(std::shared_ptr<platform::display::DisplayObjectContainer> layer,
                                               std::shared_ptr<ProgressSink> splash,
                                               std::vector<std::shared_ptr<ITask>> slots,
                                               std::function<void()> onFinished) {
  std::shared_ptr<TaskRunner> runner(new TaskRunner());
  runner->m_layer = std::move(layer);
  runner->m_splash = std::move(splash);
  // Counted before next() drops empty slots: with 5 slots and one empty, the last completion
  // reports calculateTask(4, 5).
  runner->m_count = static_cast<int>(slots.size());
  runner->m_slots.assign(slots.begin(), slots.end());
  runner->m_onFinished = std::move(onFinished);
  return runner;
}

void TaskRunner::run() {
  if (m_layer && m_splash)
    if (auto view = m_splash->view()) m_layer->addChild(view);
  m_completed = 0;
  if (m_splash) m_splash->setPercentagePerTask(m_count);
  next();
}

void TaskRunner::next() {
  while (!m_slots.empty() && !m_slots.front()) m_slots.pop_front();
  if (m_slots.empty()) {
    finish();
    return;
  }
  m_current = m_slots.front();
  m_slots.pop_front();
  // The runner owns the task and the task holds these listeners, so a strong pointer here would
  // make an ownership cycle.
  std::weak_ptr<TaskRunner> weak = weak_from_this();
  m_onComplete = m_current->addEventListener(TaskEvent::COMPLETE, [weak](platform::display::Event&) {
    auto self = weak.lock();
    if (!self) return;
    auto reporting = self->m_current;  // alive until its own dispatch has returned
    self->stopListening();
    ++self->m_completed;
    if (self->m_splash) self->m_splash->increase(ProgressSink::calculateTask(self->m_completed, self->m_count));
    self->next();
  });
  m_onError = m_current->addEventListener(TaskEvent::ERROR, [weak](platform::display::Event&) {
    auto self = weak.lock();
    if (!self) return;
    auto reporting = self->m_current;
    self->stopListening();
    self->next();
  });
  // The task may report from within start(); the next slot then starts from within that report.
  std::shared_ptr<ITask> task = m_current;
  // The local copy keeps the task alive through start(), since a report from inside it resets
  // m_current.
  task->start(m_splash);
}

void TaskRunner::stopListening() {
  if (!m_current) return;
  m_current->removeEventListener(m_onComplete);
  m_current->removeEventListener(m_onError);
  m_onComplete = m_onError = 0;
  m_current.reset();
}

void TaskRunner::finish() {
  if (m_finished) return;
  m_finished = true;
  if (m_splash) m_splash->increase(1);
  platform::Runtime* runtime = platform::Runtime::current();
  auto self = shared_from_this();
  auto done = [self] {
    if (self->m_onFinished) self->m_onFinished();
    // Taken only after the callback, which can therefore still reach the splash through splash().
    if (auto splash = std::move(self->m_splash))
      if (auto view = splash->view()) {
        view->removeFromParent();
        GF::removeAllChild(view.get());
      }
    self->m_slots.clear();
  };
  if (runtime)
    runtime->setTimeout(FINISH_DELAY, done);
  else
    done();
}

}  // namespace dw
