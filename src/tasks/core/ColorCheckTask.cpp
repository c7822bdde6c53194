/*
 * Registers a start-up slot during static initialization; when started, it sends one GET request,
 * updates the shared colour table from the reply and then reports complete.
 */
#include "tasks/core/ColorCheckTask.h"

#include "Storage/Character.h"
#include "com/net/Deployment.h"
#include "com/net/Network.h"
#include "platform/log/Log.h"
#include "tasks/ProgressSink.h"
#include "tasks/StartupChain.h"

namespace dw {

namespace {
const bool registered = StartupChain::set(
    5, [](main&, platform::display::Stage&) -> std::shared_ptr<ITask> { return ColorCheckTask::create(); });
}  // namespace

void ColorCheckTask::start(std::shared_ptr<ProgressSink> splash) {
  if (splash) splash->status("Checking version...");
  std::weak_ptr<ColorCheckTask> weak = weak_from_this();
  // Held by the callback, so the task lives until the reply even if its other owners let go.
  auto self = shared_from_this();
  Network::http().get(Deployment::webAddress(PATH), [weak, self](platform::HttpResponse& response) {
    auto task = weak.lock();
    if (!task) return;
    if (response.ok()) {
      platform::Value parsed = platform::parseJson(response.body);
      if (!parsed.is_discarded()) {
        const platform::Value& data = platform::at(parsed, "data");
        // A JSON reply without an object under "data" empties the table, whereas the two failure
        // branches keep the old one.
        Character::rgb_data = data.is_object() ? data : platform::Value::object();
      } else {
        platform::Log::warning("name colours: the reply is not JSON");
      }
    } else {
      platform::Log::warning("name colours not fetched");
    }
    task->complete();
  });
}

void ColorCheckTask::complete() {
  // Later calls return here, so listeners get one report.
  if (m_done) return;
  m_done = true;
  report(TaskEvent::COMPLETE);
}

}  // namespace dw
