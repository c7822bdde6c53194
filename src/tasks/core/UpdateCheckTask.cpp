/*
 * Fetches the launcher's manifest over a private queue and reports completion when that fetch
 * fails. start() attaches the error listener before it adds the item and starts the queue, and
 * complete() reports once.
 */
#include "tasks/core/UpdateCheckTask.h"

#include "com/net/Deployment.h"
#include "com/net/Network.h"
#include "com/utils/HtmlText.h"
#include "platform/log/Log.h"
#include "tasks/ProgressSink.h"

namespace dw {

UpdateCheckTask::UpdateCheckTask()
    : m_assets(std::make_unique<platform::AssetLoader>(Network::http())), m_queue(m_assets->createQueue("update", 1)) {}

UpdateCheckTask::~UpdateCheckTask() {
  if (m_queue) m_queue->clear();
}

void UpdateCheckTask::start(std::shared_ptr<ProgressSink> splash) {
  if (splash) splash->status("Checking for update...");
  // The task owns the queue that holds this listener; a strong pointer here would keep both alive
  // forever.
  std::weak_ptr<UpdateCheckTask> weak = weak_from_this();
  m_queue->addListener(platform::LoaderEventKind::Error, [weak](const platform::LoaderEvent& e) {
    auto self = weak.lock();
    if (!self) return;
    platform::Log::warning("update check: " + (e.item ? e.item->error : std::string("no manifest")));
    self->complete();
  });
  m_queue->add(Deployment::webAddress(PATH), { ITEM, 1 });
  m_queue->start();
}

void UpdateCheckTask::complete() {
  if (m_done) return;
  m_done = true;
  // Whoever receives the report may drop the task, and m_queue is still needed afterwards.
  auto keep = shared_from_this();
  report(TaskEvent::COMPLETE);
  m_queue->clear();
}

std::string UpdateCheckTask::escapeXml(std::string_view text) { return HtmlText::escape(text); }

}  // namespace dw
