#pragma once
// A body clip class with code of its own (registered for its export in the movie class registry) may tell the enemy
// unit itself when its attack hits and when it ends: when the unit sets its frame scripts it hands such a body its
// hit and end operations. The unit's frame scripts, watchdog and timers stay: an attack still ends once, whichever
// report comes first.
#include <functional>

namespace dw {

class AttackReports {
 public:
  virtual ~AttackReports() = default;
  virtual void setAttackHitCB(std::function<void()> hit) = 0;
  virtual void setActionFinishCB(std::function<void()> finish) = 0;
};

}  // namespace dw
