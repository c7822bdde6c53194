#pragma once
// Who hears of each hit of a battle before its damage lands: the mission that runs the battle, when it asks to (a
// community mission's script). The battle asks main::battleHitListener() for it at every hit, so a mission that
// ends between two hits is told of none after.
#include <memory>

namespace dw {

class Combatant;

class BattleHitListener {
 public:
  virtual ~BattleHitListener() = default;
  // Whatever the listener does wrong stays its own: the battle logs what it throws and goes on.
  virtual void onAttackHit(const std::shared_ptr<Combatant>& unit) = 0;
};

}  // namespace dw
