#pragma once
// An attacker and a defender for the damage step's tests: either a character wearing a look (element points, gear,
// talents, senjutsu, clan) or an enemy, in a fresh battle; and a roll source whose next roll is a chosen figure.
#include <memory>
#include <string>

#include "Combat/BattleRoll.h"
#include "Combat/BattleVars.h"
#include "UnitFixture.h"
#include "support/FirstRoll.h"

namespace dw::test {

struct Look {
  int32_t fire { 0 }, wind { 0 }, lightning { 0 }, earth { 0 };
  std::string weapon, accessory, talents, senjutsu;
  int32_t trainingHall { -1 };  // no clan record
};

inline platform::Value recordOf(const Look& look) {
  platform::Value record {
    { "char_id", 7 },
    { "character_data", { { "character_id", 7 }, { "character_level", 60 } } },
    { "character_points",
      { { "atrrib_fire", look.fire },
        { "atrrib_wind", look.wind },
        { "atrrib_lightning", look.lightning },
        { "atrrib_earth", look.earth } } },
    { "character_sets", { { "weapon", look.weapon }, { "back_item", "" }, { "accessory", look.accessory } } },
    { "character_inventory", { { "char_talent_skills", look.talents }, { "char_senjutsu_skills", look.senjutsu } } }
  };
  if (look.trainingHall >= 0) record["clan"] = platform::Value { { "training_hall", look.trainingHall } };
  return record;
}

// An attacker and a defender in a fresh battle; either is a character when it has a look.
struct Scene {
  BattleScope b;
  std::shared_ptr<TestUnit> attacker, defender;
  Scene(const Look* attackerLook, const Look* defenderLook) {
    BattleVars::resetAll();
    attacker = b->add(attackerLook ? Kind::Character : Kind::Enemy, "player", 1, "char_1");
    defender = b->add(defenderLook ? Kind::Character : Kind::Enemy, "enemy", 0, "ene_1");
    if (attackerLook) attacker->record(recordOf(*attackerLook));
    if (defenderLook) defender->record(recordOf(*defenderLook));
    attacker->fill(2000, 400, 100);
    defender->fill(2000, 400, 100);
    b->attacker = attacker;
    b->defender = defender;
  }
  ~Scene() { BattleVars::resetAll(); }
  int32_t hit(int32_t damage) { return attacker->effects_manager->calculateDamage(damage, defender); }
};

inline EffectRecord give(TestUnit& unit, const std::string& id, const std::string& calc, double amount, bool debuff,
                         int32_t duration = 2) {
  EffectRecord record = unit.give(id, duration, amount, debuff);
  (*record)["calc_type"] = calc;
  return record;
}

}  // namespace dw::test
