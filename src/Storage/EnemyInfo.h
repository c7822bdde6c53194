#pragma once
// Enemies of the "enemy" file, and the enemy that actually fights: scaled to the player's level, the mission,
// hard mode and the encyclopedia's practice battle.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Storage/CatalogueLibrary.h"

namespace dw {

struct EnemyRecord {
  Field enemy_id, enemy_name, enemy_level, description, enemy_hp, enemy_cp, enemy_dodge, enemy_critical,
      enemy_critical_damage, enemy_purify, enemy_accuracy, enemy_agility, enemy_reactive, enemy_combustion, size_x,
      size_y, anims, combo_skill, priority;
  // Present only when the row has them.
  Field enemy_na, enemy_event, enemy_calculation, enemy_calculation_agility, enemy_level_offset, attacks, enemy_gimmick;
  // Set on battle copies.
  Field enemy_max_hp;

  static const RecordSpec<EnemyRecord>& spec();
  platform::Value toValue() const { return spec().toValue(*this); }
};

// What the battle copy reads of the player record.
struct EnemyBattleContext {
  int32_t characterLevel = 1;  // Character.character_lvl as a whole number
  platform::Value missionLevel = 0;  // Character.mission_level as stored
  bool hardMode = false;  // Character.is_hard_mode
  bool encyclopediaBattle = false;  // Character.encyclopedia_battle.battle
  double encyclopediaMultiplier = 1;  // Character.encyclopedia_battle.multiplier
};

class EnemyInfo : public CatalogueLibrary<EnemyRecord> {
 public:
  static constexpr double HH_AGILITY_MULT = 1.3;

  // The stored record, unscaled, or a fresh default record.
  static Ptr getEnemyStats(std::string_view id);
  // The battle copy, for the player record as it stands (see setContextSource) or for a given context.
  static EnemyRecord getCopy(std::string_view id);
  static EnemyRecord getCopy(std::string_view id, const EnemyBattleContext& context);
  // Stores every row that has an id, replacing what is there (staff test tools); returns the count.
  static int injectTestData(const platform::Value& rows);
  static bool hasEntry(std::string_view id);
  // Ids of enemies not marked not available, by number.
  static std::vector<std::string> getEncyIds();

  // What the battle copy reads: the player record, unless a source is set (tests, staff tools).
  static EnemyBattleContext currentContext();
  static void setContextSource(std::function<EnemyBattleContext()> source);
  // The random whole number from lo to hi (both included) for the fixed-formula enemies' level.
  static void setRandomSource(std::function<int(int lo, int hi)> source);

  static void reset();
};

}  // namespace dw
