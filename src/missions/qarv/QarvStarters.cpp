// The shell's starter of community missions, an operation of the document object defined beside the runner it
// makes, so that the shell need not reach up into the missions.
#include <exception>

#include "missions/qarv/QarvMission.h"
#include "platform/log/Log.h"
#include "shell/main.h"

namespace dw {

std::shared_ptr<BattleHitListener> main::battleHitListener() const { return qarvMission; }

void main::startQarv2016Mission(std::string id, std::string rewardId) {
  if (auto open = qarvMission) {
    open->destroy();
    qarvMission = nullptr;
  }
  // The battle engine hands the run the end of its battles, and the battle result a flight, by these names; each
  // finds the run registered when it comes.
  battleChains["qarvBattleEnd"] = [this](int won) {
    if (auto run = qarvMission) run->onBattleEnd(won != 0);
  };
  battleChains["qarvBattleFled"] = [this](int) {
    if (auto run = qarvMission) run->onBattleFled();
  };
  try {
    qarvMission = QarvMission::create(*this, std::move(id), std::move(rewardId));
    qarvMission->start();
  } catch (const std::exception& e) {
    platform::Log::warning(std::string("QARV launch failed: ") + e.what());
    getNotice(std::string(QARV_LAUNCH_FAILED) + e.what());
    qarvMission = nullptr;
  }
}

}  // namespace dw
