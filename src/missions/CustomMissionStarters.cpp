// The shell's starter of the board's custom missions. An operation of the document object, defined beside the
// runner it makes, so that the shell need not reach up into the missions.
#include "missions/CustomMissionRunner.h"
#include "shell/main.h"

namespace dw {

void main::startCustomMission(std::string missionId) {
  if (customMissionRunner) customMissionRunner->cleanup();
  customMissionRunner = CustomMissionRunner::create(*this, std::move(missionId));
  // The battle engine hands the run its won battles, and the battle result its lost or fled ones, by these names;
  // each finds the runner registered when it comes.
  battleChains["onBattleComplete"] = [this](int) {
    if (auto runner = customMissionRunner) runner->onBattleComplete();
  };
  battleChains["endCustomMission"] = [this](int) {
    if (auto runner = customMissionRunner) runner->cleanup();
  };
  customMissionRunner->start();
}

}  // namespace dw
