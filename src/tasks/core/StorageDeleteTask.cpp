/*
 * Empties application storage during start-up, provided the server's flag asks for it and the
 * local store does not hold the current build number yet. The flag comes from the version check's
 * reply, so that check has to finish first. start() runs gate, wipe and record in one go, and both
 * of its paths end in complete(), which reports once.
 */
#include "tasks/core/StorageDeleteTask.h"

#include "Storage/Character.h"
#include "com/utils/Util.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"
#include "platform/store/LocalStore.h"
#include "tasks/ProgressSink.h"
#include "tasks/StartupChain.h"

namespace dw {

namespace {
const bool registered = StartupChain::set(7, [](main&, platform::display::Stage&) -> std::shared_ptr<ITask> {
  return std::make_shared<StorageDeleteTask>();
});
}  // namespace

void StorageDeleteTask::start(std::shared_ptr<ProgressSink> splash) {
  auto store = platform::store::LocalStore::current();
  if (Character::web || !Character::storage_delete || !store ||
      (store->has(STORE, KEY) && platform::toString(store->get(STORE, KEY)) == Character::build_num))
    return complete();
  if (splash) splash->status("Deleting storage...");
  auto storage = platform::files::applicationStorage();
  if (auto entries = storage.list(); entries) {
    for (const auto& entry : *entries)
      if (auto removed = storage.remove(entry.name); !removed)
        platform::Log::warning("storage wipe: " + entry.name + ": " + removed.error());
  }
  // Addresses found in storage before the wipe point at files that are gone.
  Util::resetCaches();
  // Recorded even when some entries could not be removed, so the same build does not wipe again at
  // its next start.
  store->set(STORE, KEY, Character::build_num);
  if (auto written = store->flush(STORE); !written) platform::Log::warning("storage wipe record: " + written.error());
  complete();
}

void StorageDeleteTask::complete() {
  if (m_done) return;
  m_done = true;
  report(TaskEvent::COMPLETE);
}

}  // namespace dw
