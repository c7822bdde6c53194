#include "Combat/UnitBattle.h"

namespace dw {

namespace {
struct Installed {
  std::weak_ptr<UnitBattle> battle;
  UnitBattle* raw { nullptr };  // what `battle` refers to, read only while it has not expired
};
Installed& installed() {
  static Installed current;
  return current;
}
}  // namespace

std::shared_ptr<UnitBattle> UnitBattle::current() { return installed().battle.lock(); }

void UnitBattle::setCurrent(const std::shared_ptr<UnitBattle>& battle) {
  Installed& current = installed();
  current.battle = battle;
  current.raw = battle.get();
}

UnitBattle* UnitBattle::forLookUp() {
  // The battle only has to be alive for the question: the weak reference tells that without taking a hold.
  const Installed& current = installed();
  return current.battle.expired() ? nullptr : current.raw;
}

std::shared_ptr<Combatant> UnitBattle::unitOf(std::string_view team, int32_t slot) {
  UnitBattle* battle = forLookUp();
  return battle ? battle->getUnit(team, slot) : nullptr;
}

int UnitBattle::sideOf(std::string_view team) {
  for (int side = 0; side < static_cast<int>(std::size(SIDES)); ++side)
    if (team == SIDES[side]) return side;
  return -1;
}

std::shared_ptr<Combatant> UnitBattle::unitOnSide(int side, int32_t slot) {
  UnitBattle* battle = forLookUp();
  return battle ? battle->getUnitOnSide(side, slot) : nullptr;
}

}  // namespace dw
