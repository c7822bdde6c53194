#pragma once
// The special rules some enemies carry in their catalogue row's gimmick object: immunity to percent-of-HP effects,
// immunity while other parts live, healing on hits, stacking burns, enrage when the parts' health drifts apart,
// rage stacks at low health and a fury buff when another part dies; and the lines that describe them to players.
//
// What callers rely on:
//   - No hook fails: a missing battle, enemy record or gimmick makes a hook do nothing or answer false.
//   - The three refusing hooks (refusesEffect, refusesPercentHpDamage, refusesDamage) answer on every client; the
//     hooks that change state (afterEnemyHits, beforeEnemyAttack, onPartDeath) act only in a battle played alone or
//     on the co-op host, whose snapshots carry their results to the other players.
//   - The parts of a boss are every unit of the battle's enemy team.
//   - The boss buffs are written straight into the unit's buff list and last 99 turns; they change only through
//     setBuff. Wheel Flame stacks are written straight into the debuff list.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/Value.h"

namespace platform::display {
class DisplayObjectContainer;
class TextField;
}  // namespace platform::display

namespace dw {

class Battle;
class Combatant;

class BossGimmicks {
 public:
  static constexpr std::string_view WHEEL_FLAME = "wheel_flame";
  static constexpr std::string_view ENRAGED = "boss_enraged";
  static constexpr std::string_view FURY = "boss_fury";
  static constexpr std::string_view RAGE = "labyrinth_rage";
  static constexpr std::string_view DEFAULT_SHIELD_MESSAGE = "Defeat the other parts first!";
  static constexpr std::string_view HIGHLIGHT = "#FFD84A";
  static const std::array<std::string_view, 17> PERCENT_HP_EFFECTS;
  static const std::array<std::string_view, 3> EXECUTES;
  static const std::array<std::string_view, 4> HEAL_BLOCKS;

  // The unit's gimmick object, or null when the unit is no enemy model, has no enemy record or no gimmick.
  static const platform::Value* of(const Combatant* unit);

  // --- refusals (every client) ------------------------------------------------------------------------------------
  // A raw-only boss refuses executes and percent-of-HP effects (a flat one still lands), showing "Immune".
  static bool refusesEffect(Combatant& unit, const platform::Value* effect);
  static bool refusesPercentHpDamage(const Combatant& unit);
  // A boss shielded by its parts takes no HP loss while another enemy lives: "Immune", and its message once a battle.
  static bool refusesDamage(Combatant& unit);

  // --- rules that change state (alone or on the co-op host) --------------------------------------------------------
  // After an enemy's attack that was not self-targeted, once its targets were all hit: vampire heal and Wheel Flame.
  static void afterEnemyHits(Combatant& enemy, const std::vector<std::shared_ptr<Combatant>>& targets, int32_t damage);
  // When an enemy starts choosing its attack: the HP band check, then a rage stack.
  static void beforeEnemyAttack(Combatant& enemy);
  // A unit of the enemy team died: the other living parts gain their fury.
  static void onPartDeath(Combatant& dead);

  // --- boss buffs ---------------------------------------------------------------------------------------------------
  // The amount of the first listed buff of that id that still has turns, else 0.
  static double buffAmount(const Combatant& unit, std::string_view id);
  // Sets the buff's amount (0 or below removes it), 99 turns and its shown name.
  static void setBuff(Combatant& unit, std::string_view id, double amount, std::string_view name);
  // Makes the room for the records that the rules write (boss buffs, Wheel Flame stacks) ahead of the battle's
  // turns; a record that has left every list is written over for the next one. Once a boss with a gimmick loads.
  static void keepRoom();

  // --- the information panel ----------------------------------------------------------------------------------------
  static std::vector<std::string> gimmickLines(const platform::Value& gimmick);
  // The rich text of the listed enemies' rules, or "No special mechanics.".
  static std::string describe(const std::vector<std::string>& enemyIds);
  // The title in the highlight colour over the description; the font shrinks in steps of 2 (not below 12) until the
  // text fits the field's height less 6.
  static void fillText(platform::display::TextField& field, std::string_view title,
                       const std::vector<std::string>& enemyIds);
  // A notice named PANEL_NAME over the container, replacing an earlier one, scaled so that its backdrop covers the
  // container and centred on it. Nothing without a container.
  static void showInfo(platform::display::DisplayObjectContainer* container, std::string_view title,
                       const std::vector<std::string>& enemyIds);
  static constexpr std::string_view PANEL_NAME = "bossInfoPanel";
  static constexpr double DEFAULT_FONT_SIZE = 43;

 private:
  static bool authoritative();
  // The battle's enemy team (empty without a battle), its battle held in `holder` while the list is walked.
  static const std::vector<std::shared_ptr<Combatant>>& parts(std::shared_ptr<Battle>& holder);
  // The vampire heal and Wheel Flame of a hit, for the targets it struck.
  static void struckBy(Combatant& enemy, const platform::Value& gimmick, const std::vector<Combatant*>& hit,
                       int32_t damage);
  static void addWheelFlame(Combatant& target, const platform::Value& config);
  static void checkHpBand(const platform::Value& gimmick);
  static void addRageStack(Combatant& enemy, const platform::Value& config);
  // The battle in which the shield message was last shown.
  static inline std::weak_ptr<Battle> s_messageShownIn;
};

}  // namespace dw
