#pragma once
// The start-up chain's slots. A task registers its maker in its slot from its own file; the shell runs the chain
// (AppManager). Slot 2 stays empty: it counts in the shares of the bar and never completes.
#include <functional>
#include <memory>
#include <vector>

#include "tasks/ITask.h"

namespace platform::display {
class Stage;
}

namespace dw {

class main;

class StartupChain {
 public:
  // A slot of the chain: makes its task, or is empty.
  using TaskMaker = std::function<std::shared_ptr<ITask>(main& shell, platform::display::Stage& stage)>;
  using Chain = std::vector<TaskMaker>;
  // Initialisation, an empty slot, version check, game data, name colours, event images, storage wipe, patch step.
  static constexpr int SLOTS = 8;

  static Chain& chain();
  // False for a slot out of 1..SLOTS and for slot 2.
  static bool set(int slot, TaskMaker maker);
};

}  // namespace dw
