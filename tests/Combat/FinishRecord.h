#pragma once
// The player record of the finish tests: a character id the server sent as a number, a session, a mission's battle
// code, an event boss, a tower floor and some gear.
#include "Storage/Character.h"

namespace dw::test {

inline void fillFinishRecord() {
  Character::char_id = 70001;
  Character::sessionkey = "sk";
  Character::battle_code = "abc1234567";
  Character::christmas_boss_id = "ene_7";
  Character::christmas_boss_num = 3;
  Character::mission_id = "msn_18";
  Character::kojima_floor = 3;
  Character::hunting_zone = 2;
  Character::atrrib_wind = 5;
  Character::character_weapon = "wpn_01";
  Character::character_set = "set_01_0";
  Character::character_accessory = "accessory_01";
  Character::character_back_item = "";
}

}  // namespace dw::test
