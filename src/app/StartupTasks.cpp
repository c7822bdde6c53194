/*
 * Hands AppManager one factory for each start-up slot filled here; a task is built when its
 * factory is called, not at registration. The services are copied into the first factory, so the
 * caller's object need not live on.
 */
#include "StartupTasks.h"

#include "shell/AppManager.h"
#include "shell/main.h"
#include "tasks/StorageLoader.h"
#include "tasks/core/PatchTask.h"
#include "tasks/core/VersionCheckTask.h"

namespace dw::app {

void registerStartupTasks(InitTask::Services services) {
  AppManager::setStartupTask(
      1, [services](main& shell, platform::display::Stage& stage) { return InitTask::create(shell, stage, services); });
  AppManager::setStartupTask(3, [](main& shell, platform::display::Stage&) {
    // These calls hold the shell by reference, so it must outlive the task that carries them.
    VersionCheckTask::Shell calls;
    calls.getUpdate = [&shell] { shell.getUpdate(); };
    calls.getNotice = [&shell](std::string_view text) { shell.getNotice(text); };
    calls.updateVersionLabel = [&shell](std::string text) { shell.updateVersionLabel(std::move(text)); };
    return VersionCheckTask::create(std::move(calls));
  });
  AppManager::setStartupTask(4, [](main&, platform::display::Stage&) { return StorageLoader::create(); });
  // The patch step is dormant: it downloads nothing and completes as it starts.
  AppManager::setStartupTask(8, [](main&, platform::display::Stage&) { return std::make_shared<PatchTask>(); });
}

}  // namespace dw::app
