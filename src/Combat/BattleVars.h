#pragma once
// The state of the one PvE battle that runs at a time, and the random rolls of battle.
//
// Most of it is class-level and shared by the whole engine, the units and the effects; one object, reached as
// BattleManager::BATTLE_VARS, carries the mode, the background and the two team lists. The groups live apart:
//   - constants and the display and debug switches last the whole run;
//   - the object's fields and the co-op, tutorial and override values are cleared by reset() at every set-up;
//   - the per-battle values and per-slot records are reset by the facade's set-up (BattleManager::init) and keep
//     the last battle's values between battles; CHARACTER_REDUCE_CD and ENEMY_REDUCE_CD are never reset;
//   - the facts of the current action are cleared at every turn opening (resetVarsForNextTurn).
//
// Rolls: every chance is tested against a fresh roll of 1 to 100 and succeeds when chance >= roll (0 or less never,
// 100 or more always). Cosmetic and tie-breaking draws take a uniform number in [0, 1). All of them, and the units'
// own rolls, draw from the one battle source (Combat/BattleRoll.h): a generator installed with BattleRollSource
// (a seeded one makes a battle reproducible), otherwise a fresh clock-seeded generator per draw.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/Value.h"
#include "tools/FpsDebug.h"

namespace dw {

class Combatant;

class BattleVars {
 public:
  // --- constants --------------------------------------------------------------------------------------------------
  static constexpr double SKILL_SCALE = 0.42;
  static constexpr double CHAR_SCALE = 0.42;
  static constexpr double NPC_SCALE = 0.75;
  static constexpr double PET_SCALE = 0.75;
  static constexpr double ENEMY_SCALE = 0.8;
  static constexpr std::string_view Position_MELEE_1 = "melee_1", Position_MELEE_2 = "melee_2",
                                    Position_MELEE_3 = "melee_3", Position_MELEE_4 = "melee_4",
                                    Position_MELEE_5 = "melee_5";
  static constexpr std::string_view Position_RANGE_1 = "range_1", Position_RANGE_2 = "range_2",
                                    Position_RANGE_3 = "range_3", Position_RANGE_4 = "range_4";
  static constexpr std::string_view Position_START = "start";

  // --- battle modes -----------------------------------------------------------------------------------------------
  static constexpr std::string_view FRIENDLY_MATCH = "FRIENDLY", MISSION_MATCH = "MISSION", EVENT_MATCH = "EVENT",
                                    CLAN_MATCH = "CLAN", CREW_MATCH = "CREW", EXAM_MATCH = "EXAM",
                                    ARENA_MATCH = "ARENA", DRAGON_HUNT_MATCH = "DRAGONHUNT", TEST_MATCH = "TEST",
                                    SHADOWWAR_MATCH = "SHADOWWAR";
  static constexpr std::array<std::string_view, 10> MODES = { FRIENDLY_MATCH, MISSION_MATCH,     EVENT_MATCH,
                                                              CLAN_MATCH,     CREW_MATCH,        EXAM_MATCH,
                                                              ARENA_MATCH,    DRAGON_HUNT_MATCH, TEST_MATCH,
                                                              SHADOWWAR_MATCH };
  static constexpr int TEAM_SIZE = 3;

  // --- the object: mode, background, teams ------------------------------------------------------------------------
  std::string BATTLE_MODE;
  std::string BATTLE_BACKGROUND;
  std::string ORIGINAL_BATTLE_BACKGROUND;
  std::vector<std::string> PLAYER_TEAM, ENEMY_TEAM;

  // "player" or "enemy" appends while the side holds fewer than three; a full side or another word: nothing.
  void addPlayerToTeam(std::string_view team, std::string identifier);
  // Empties both teams and clears the co-op, tutorial and override values.
  void reset();
  void destroy() { reset(); }

  // --- battle-wide values -----------------------------------------------------------------------------------------
  static inline bool MATCH_RUNNING { false };
  static inline bool PLAYER_TEAM_LOADED { false }, ENEMY_TEAM_LOADED { false };
  static inline bool AUTO_BATTLE { false };
  static inline bool IS_TUTORIAL { false };
  static inline bool IS_ONLINE_PVE { false };
  // Whether the co-op raid's room lets pets fight: the co-op connection sets the rule, so that the battle asks the
  // room without knowing the connection. With no rule set, pets fight.
  static std::function<bool()>& raidPetsRule() {
    static std::function<bool()> rule;
    return rule;
  }
  static inline bool IS_ONLINE_HOST { false };
  static inline int32_t IS_ONLINE_SLOT { 0 };
  static inline bool SERVER_ENEMY_TURNS { true };
  static inline platform::Value PVE_DIFFICULTY_CONFIG;  // {hp_mult, cp_mult, enemy_level} or null
  static inline platform::Value CUSTOM_ENEMY_OVERRIDES;  // per enemy identifier, its stat overrides, or null
  static inline int32_t CAPTURE_RANGE_START { 0 }, CAPTURE_RANGE_END { 0 };
  static inline int32_t CAPTURED_AT { -1 };
  static inline int32_t DH_MODE { -1 };

  // --- targets ----------------------------------------------------------------------------------------------------
  static inline int32_t PLAYER_TARGET { 0 };  // -1 while the agility bar looks for a living enemy
  static inline int32_t MASTER_PLAYER_TARGET { 0 };
  static inline int32_t ENEMY_TARGET { 0 };

  // --- facts of the current action --------------------------------------------------------------------------------
  static inline std::string ATTACK_TYPE;  // "weapon", "skill", "talent", "senjutsu", "class_skill"
  static inline std::string SKILL_USED_ID;
  static inline int32_t SKILL_USED_TYPE { 0 };
  static inline std::string ATTACKER_TYPE;  // "PET", "NPC", "ENEMY", "CHARACTER"
  static inline std::string ATTACK_FROM;  // "torment_spirits" while a torment spirit strikes
  static inline bool IS_SELF_SKILL { false }, IS_GENJUTSU { false }, GENJUTSU_REBOUND { false },
      SWITCH_ATTACK_MODELS { false }, CAN_NOT_DODGE { false }, REDUCED_HP_AS_DAMAGE { false }, IS_DISPERSED { false },
      SHOW_DAMAGE_ZERO { false }, IS_CRITICAL { false }, IS_COMBUSTION { false }, IS_DODGED { false },
      IS_BLOCKED { false }, IS_DAMAGE_CONVERTED { false };

  // --- follow-up modes --------------------------------------------------------------------------------------------
  static inline bool TITAN_MODE { false }, JUST_USED_TITAN { false };
  static inline std::string TITAN_COPY_SKILL { "skill_1022" };
  static inline bool EMBERSTEP { false }, JUST_USED_EMBERSTEP { false };
  static inline std::string EMBERSTEP_USED;
  static inline bool OVERLOAD_MODE { false }, JUST_USED_OVERLOAD { false };
  static inline bool COPY_SKILL { false }, COUNTER_SKILL { false }, STEAL_JUTSU { false };
  static inline std::string COPY_SKILL_ID_SAVE, COPY_SKILL_ID, COPY_SKILL_TEXT, STEAL_JUTSU_ID;
  static inline bool TORMENT_SPIRIT_FOLLOWUP { false };
  static inline bool DEATH_TRIGGER_ARMED { false };
  static inline std::string DEATH_TRIGGER_ANIM_ID;
  static inline bool ANIMATION_OVERRIDE { false };
  static inline std::string ANIMATION_OVERRIDER;
  static inline bool BACKGROUND_CHANGED { false };
  static inline std::string BACKGROUND_CHANGED_CASTER;  // team + "_" + slot

  // --- per-slot records (index = slot) ----------------------------------------------------------------------------
  using Slots = std::array<bool, TEAM_SIZE>;
  using Counts = std::array<int32_t, TEAM_SIZE>;
  static inline Slots CHARACTER_REVIVED {}, ENEMY_REVIVED {};
  static inline Slots CHARACTER_GENERIC_REVIVED {}, ENEMY_GENERIC_REVIVED {};
  static inline Slots CHARACTER_TEAM_REVIVED {}, ENEMY_TEAM_REVIVED {};
  static inline Slots CHARACTER_ICM {}, ENEMY_ICM {};
  static inline Counts CHARACTER_LEFT_REDUCE_CD { 2, 2, 2 }, ENEMY_LEFT_REDUCE_CD { 2, 2, 2 };
  static inline Counts CHARACTER_REDUCE_CD { 8, 8, 8 }, ENEMY_REDUCE_CD { 8, 8, 8 };

  // --- other battle records ---------------------------------------------------------------------------------------
  struct PendingDeath {
    std::string kind;
    std::string team;
    int32_t number { 0 };
    bool operator==(const PendingDeath&) const = default;
  };
  static inline std::set<std::string, std::less<>> LOCKED_TALENTS;  // keys team + "_" + slot + "_" + talent
  static inline std::vector<PendingDeath> PENDING_DEATHS;

  // --- display and debug switches ---------------------------------------------------------------------------------
  // The idle-animation switches are the player's option, kept by FpsDebug (its presets set them).
  static inline bool& IDLE_ANIM_PLAYERS = FpsDebug::idle_players;
  static inline bool& IDLE_ANIM_ENEMIES = FpsDebug::idle_enemies;
  static inline bool& IDLE_ANIM_NPCS = FpsDebug::idle_npcs;
  static inline bool IDLE_STAGGER { false };
  static inline bool CACHE_CHARACTER_PARTS { true };
  static inline int32_t SKILL_FILTER_QUALITY { -1 };
  static inline std::string SKILL_FILTER_TEST_ID;
  static inline int32_t SKILL_FILTER_TEST_QUALITY { 0 };
  static inline bool CACHE_PARTS_DEBUG { false }, DEBUG_TARGET_BOX { false }, DEBUG_BUFF_DEBUFF_DISPLAY { false },
      PVE_TURN_DEBUG { false };

  // --- random draws -----------------------------------------------------------------------------------------------
  // The roll: 1 to 100.
  static int32_t roll();
  // chance >= a fresh roll.
  static bool chance(double percent);
  // Uniform in [0, 1): tie ranks, random backgrounds, the choice of one effect to remove.
  static double random();
  // From lowest to highest inclusive; with highest below lowest, highest.
  static int32_t randomInt(int32_t lowest, int32_t highest);

  // --- the rolls of the units ------------------------------------------------------------------------------------
  // A defender chosen for an attack dodges when its dodge rate - the attacker's accuracy - the attacker's dodge
  // ignore >= a roll; written to the defender's IS_DODGED.
  static void calculateDodge(Combatant& defender, Combatant& attacker);
  // The dodge of one hit of a skill: the skill's own hit chance and accuracy bonuses lower the dodge first; a
  // torment spirit's follow-up and a skill that carries "full_accuracy" are never dodged. Also written to IS_DODGED.
  static bool getCalculateDodge(Combatant& defender, Combatant& attacker, std::string_view skill);
  // The attacker's share of those rolls, the same for every defender of one hit: worked out once, then each
  // defender's roll reads it (the same figures and rolls as the call above, made per defender).
  struct HitAccuracy {
    int32_t accuracy { 0 };
    int32_t dodgeCut { 0 };  // the skill's hit chance, the senjutsu's and the gear's dodge ignore
    bool neverDodged { false };
  };
  static HitAccuracy hitAccuracy(Combatant& attacker, std::string_view skill);
  static bool getCalculateDodge(Combatant& defender, Combatant& attacker, const HitAccuracy& hit);
  // The attacker's critical chance against a roll (two skills strike with a raised floor); writes IS_CRITICAL.
  static void calculateCritical(Combatant& defender, Combatant& attacker);
  // At a turn opening: the purify chance against a roll; on success the unit's removable debuffs go.
  static bool checkPurify(Combatant& unit);
  // At a turn opening: the combustion chance against a roll; writes IS_COMBUSTION.
  static void checkCombustion(Combatant& unit);
  static bool skillCarriesEffect(const Combatant* unit, std::string_view skill, std::string_view effect);
  static int32_t skillAccuracyBonus(const Combatant* defender, const Combatant* attacker);
  // The enemy side picks a living player-side unit, awake ones first; none living leaves ENEMY_TARGET.
  static void getRandomEnemyTarget();
  // The player side picks a living enemy, awake ones first; none living gives 0.
  static void getRandomPlayerTarget();

  // --- operations -------------------------------------------------------------------------------------------------
  // Only the first occurrence of a kind, team and slot is kept.
  static void queueDeath(std::string kind, std::string team, int32_t slot);
  // A talent locked stays locked until the next set-up.
  static void lockTalent(std::string_view team, int32_t slot, std::string_view talent);
  static bool isTalentLocked(std::string_view team, int32_t slot, std::string_view talent);
  // IS_ONLINE_SLOT in a co-op raid, otherwise 0.
  static int32_t localPlayerSlot();
  // Clears the per-action flags that every turn opening starts without.
  static void resetVarsForNextTurn();
  // The per-battle arrays and values that the facade's set-up puts back to their start.
  static void resetForBattle();
  // Everything class-level back to its start value, as when the program starts (tests call it between cases).
  static void resetAll();
};

}  // namespace dw
