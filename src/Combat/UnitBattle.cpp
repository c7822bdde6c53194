#include "Combat/UnitBattle.h"

namespace dw {

namespace {
std::weak_ptr<UnitBattle>& installed() {
  static std::weak_ptr<UnitBattle> battle;
  return battle;
}
}  // namespace

std::shared_ptr<UnitBattle> UnitBattle::current() { return installed().lock(); }

void UnitBattle::setCurrent(const std::shared_ptr<UnitBattle>& battle) { installed() = battle; }

}  // namespace dw
