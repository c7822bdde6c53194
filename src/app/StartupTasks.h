#pragma once
// The client's start-up chain: which task fills which slot (1 initialisation, 3 version check, 4 game data,
// 8 patch step; 5 to 7 register themselves from their own files, 2 stays empty).
#include "shell/InitTask.h"

namespace dw::app {

void registerStartupTasks(InitTask::Services services);

}  // namespace dw::app
