#pragma once
// The client's start-up chain: which task fills which slot.
#include "tasks/core/InitTask.h"

namespace dw::app {

void registerStartupTasks(InitTask::Services services);

}  // namespace dw::app
