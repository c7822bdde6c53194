#pragma once
// The stat rules: what a character's level, element points, gear, worn sets, talents and senjutsu skills add up to.
//
// The class is almost wholly static and is defined across several files by concern:
//   StatManagerXp.cpp       experience figures (the same tables as ExpManager)
//   StatManagerStages.cpp   base formulas, the talent, senjutsu, passive and gear stages, and one figure of a
//                           request with explicit inputs (StatRequest)
//   StatManagerBattle.cpp   the battle figures of a combatant (BattleStatUnit)
//   StatManagerGear.cpp     the profile's gear summary, passive sums and short number text
//   StatTablesGame.cpp      the game-data rows the rules read (StatTables::game(), over the catalogues)
//   StatManagerRequest.cpp  the figures of the signed-in character and of a friend by name
//                           (`calculate_stats_with_data`, `calculate_stats`, `agilityExact`), over StatRequest
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <optional>

#include "Managers/StatTables.h"
#include "platform/value/Value.h"

namespace dw {

class BattleStatUnit;

// The eight figures, by their names "hp", "cp", "sp", "agility", "critical", "dodge", "purify", "accuracy".
enum class StatFigure { hp, cp, sp, agility, critical, dodge, purify, accuracy, none };
StatFigure statFigureFromName(std::string_view name);

// The gear effect rows of a request, in the order the gear stage walks them. Percent rows compound on the running
// value, so the order of groups and of rows within them is part of every figure.
struct EffectGroups {
  enum Group : size_t { WEAPON, BACK_ITEM, ACCESSORY, SET, COUNT };

  EffectGroups() = default;
  EffectGroups(EffectGroups&&) = default;
  EffectGroups& operator=(EffectGroups&&) = default;
  EffectGroups(const EffectGroups&) = delete;
  EffectGroups& operator=(const EffectGroups&) = delete;

  // Builds the four groups from the tables. Without countWeapon the weapon's rows are left out and the weapon is not
  // counted in the set tally; without withSets the set group stays empty.
  static EffectGroups build(const StatTables& tables, const WornGear& gear, bool countWeapon = true,
                            bool withSets = true);
  // Groups holding the given rows (the set rows are copied in).
  static EffectGroups of(std::span<const platform::Value> weapon, std::span<const platform::Value> backItem,
                         std::span<const platform::Value> accessory, std::vector<platform::Value> set = {});

  std::span<const platform::Value> group(size_t g) const { return m_rows[g]; }

 private:
  std::array<std::span<const platform::Value>, COUNT> m_rows {};
  std::vector<platform::Value> m_setRows;
  std::array<std::shared_ptr<const void>, COUNT> m_owners {};
};

// One figure's inputs, all explicit: nothing is read from the player record.
struct StatRequest {
  int32_t level = 0;
  int32_t earth = 0;
  int32_t water = 0;
  int32_t wind = 0;
  int32_t lightning = 0;
  std::string_view talents;  // skill list: "skill_1003:4,skill_1046:2"; "" means none
  std::string_view senjutsu;  // the same form
  const EffectGroups* gear = nullptr;  // null: no gear rows
  const StatTables* tables = nullptr;  // null: the game's catalogues
  bool exactAgility = false;  // agility is not rounded after its passive stage

  const StatTables& source() const { return tables ? *tables : StatTables::game(); }
};

// Flat and percent sums of passive stat rows of one field.
struct PassiveSum {
  double flat = 0;
  double pct = 0;
};

// A chance-based gear effect that fires on a hit.
struct GearProc {
  std::string effect;
  double amount = 0;
  double chance = 0;
};

// What the signed-in character's gear, sets, talents and senjutsu add up to, as the profile shows it.
struct GearStats {
  double damageBonus = 0;
  double damageReduce = 0;
  double damageReduceFlat = 0;
  double hpRegen = 0;
  double cpRegen = 0;
  double spRegen = 0;
  double block = 0;
  double cpCostReduce = 0;
  double freeSkillChance = 0;
  double cpShield = 0;
  std::vector<GearProc> procs;
  int32_t combustion = 0;
  int32_t reactive = 0;
  double critDamage = 0;
  double critDamageFlat = 0;
};

// Explicit inputs of a gear summary.
struct GearSummaryInputs {
  const EffectGroups* gear = nullptr;
  int32_t hp = 0;  // the character's HP, CP and SP figures, as whole numbers
  int32_t cp = 0;
  int32_t sp = 0;
  int32_t fire = 0;
  int32_t earth = 0;
  int32_t lightning = 0;
  std::string_view talents;
  std::string_view senjutsu;
  const StatTables* tables = nullptr;

  const StatTables& source() const { return tables ? *tables : StatTables::game(); }
};

class StatManager {
 public:
  // The instance form (main.stat_manager and the screens that make their own); the owner is only remembered.
  explicit StatManager(const void* owner = nullptr) : m_owner(owner) {}
  const void* owner() const { return m_owner; }

  // --- figures of a character ---------------------------------------------------------------------------------------
  // One figure by name: "hp", "cp", "sp" and "agility" as whole numbers, "critical", "dodge", "purify" and "accuracy"
  // as text with one decimal ("6.2"); any other name gives 0. With level 0 or no weapon the signed-in character's
  // level, element points and gear are used (the lists still follow the arguments). A null list keeps the list in
  // force (the record's); "" means none.
  static platform::Value calculate_stats_with_data(std::string_view statType, int32_t level = 0, int32_t earth = 0,
                                                   int32_t water = 0, int32_t wind = 0, int32_t lightning = 0,
                                                   std::string_view weaponId = "", std::string_view backItemId = "",
                                                   std::string_view accessoryId = "",
                                                   std::optional<std::string> talentSkills = std::nullopt,
                                                   std::optional<std::string> senjutsuSkills = std::nullopt,
                                                   std::string_view clothingId = "", std::string_view hairId = "");
  // The signed-in character's figure.
  platform::Value calculate_stats(std::string_view statType) const { return calculate_stats_with_data(statType); }
  // The signed-in character's unrounded agility plus the agility its maximum HP gives ("agility_from_max_hp").
  static double agilityExact();
  // The lists of the request under way; none outside a request.
  static inline std::optional<std::string> temp_talent_skills;
  static inline std::optional<std::string> temp_senjutsu_skills;

  // --- experience ---------------------------------------------------------------------------------------------------
  int32_t calculate_xp(int32_t level) const;
  static int32_t calculate_pet_xp(int32_t level);

  // --- base figures -------------------------------------------------------------------------------------------------
  // Worked out in 64 bits and held at the ends of the 32-bit range: a level or element figure far out of the game's
  // range gives the largest figure, never one wrapped round to a small or negative one.
  static int32_t getBaseHp(int32_t level, int32_t earth) {
    return held(60 + 40 * int64_t { level } + 30 * int64_t { earth });
  }
  static int32_t getBaseCp(int32_t level, int32_t water) {
    return held(60 + 40 * int64_t { level } + 30 * int64_t { water });
  }
  static int32_t getBaseSp(int32_t level) { return held(1000 + 40 * (int64_t { level } - 80)); }
  static int32_t getBaseAgility(int32_t level, int32_t wind) { return held(9 + int64_t { level } + int64_t { wind }); }
  static int32_t held(int64_t figure) {
    return static_cast<int32_t>(std::clamp<int64_t>(figure, INT32_MIN, INT32_MAX));
  }
  static double getBaseCritical(int32_t lightning) { return 5 + 0.4 * lightning; }
  static double getBaseDodge(int32_t wind) { return 5 + 0.4 * wind; }
  static double getBasePurify(int32_t water) { return 0.4 * water; }
  static double getBaseAccuracy() { return 0; }

  // --- one figure of a request --------------------------------------------------------------------------------------
  // The base, the figure's stages in their fixed order, the gear stage. HP, CP, SP and agility come out whole;
  // critical, dodge, purify and accuracy unrounded (roundToTenth gives the shown value).
  static double figure(StatFigure stat, const StatRequest& request);
  // The nearest tenth, halves away from zero, of the exact value: the figure that "one decimal" shows.
  static double roundToTenth(double value);
  // The value with exactly one decimal ("6.2", "5.0").
  static std::string oneDecimal(double value);

  // The stages, each giving the value after it.
  static double getMaximumHPFromTalentAll(double value, const StatRequest& request);
  static double getMaximumHPFromSenjutsu(double value, const StatRequest& request);
  static double getMaximumCPFromTalent(double value, const StatRequest& request);
  static double getMaximumCPFromSenjutsu(double value, const StatRequest& request);
  static double getAgilityRateFromTalent(double value, const StatRequest& request);
  static double getAgilityFromPassiveTalent(double value, const StatRequest& request);
  static double getCriticalRateFromTalent(double value, const StatRequest& request);
  static double getDodgeFromTalent(double value, const StatRequest& request);
  static double getPurifyRateFromTalent(double value, const StatRequest& request);
  static double getPurifyRateFromTalentByCP(double value, const StatRequest& request);
  static double getPurifyRateFromTalentByHP(double value, const StatRequest& request);
  static double getAccuracyFromTalent(double value, const StatRequest& request);
  // The passive stage: (value + flat) x (1 + pct / 100) over every passive row of the figure's field in the talent
  // and then the senjutsu list; the value untouched when both sums are 0.
  static double applyPassiveStat(StatFigure stat, double value, std::string_view talents, std::string_view senjutsu,
                                 const StatTables& tables);
  // The gear stage over the groups in order.
  static double calculateItemStat(StatFigure stat, double value, const EffectGroups& gear);

  // Passive rows of one field over the talent list and then the senjutsu list; without limited, rows bound to an
  // element or to skills are left out.
  static PassiveSum passiveTotals(std::string_view field, std::string_view talents, std::string_view senjutsu,
                                  const StatTables& tables, bool withLimited);

  // --- battle figures of a combatant --------------------------------------------------------------------------------
  static int32_t getHp(BattleStatUnit& unit);
  static int32_t recalculateHp(BattleStatUnit& unit) { return getHp(unit); }
  static int32_t getCp(BattleStatUnit& unit);
  static int32_t recalculateCp(BattleStatUnit& unit) { return getCp(unit); }
  static int32_t getSp(BattleStatUnit& unit);
  static int32_t getAgility(BattleStatUnit& unit);
  static int32_t getPurify(BattleStatUnit& unit);
  static int32_t getCritical(BattleStatUnit& unit);
  static int32_t getDodge(BattleStatUnit& unit);
  static int32_t getAccuracy(BattleStatUnit& unit);
  static int32_t getBlockChance(BattleStatUnit& unit);
  static int32_t getIgnoreBlockChance(BattleStatUnit& unit);
  static int32_t getConvertChance(BattleStatUnit& unit);
  static int32_t getConvertChanceCP(BattleStatUnit& unit);
  static bool canCheckWpnEffects(const BattleStatUnit& unit);

  // --- gear summary and passive sums --------------------------------------------------------------------------------
  struct ProcLabel {
    std::string_view effect;
    std::string_view text;  // "{a}" stands for the proc's amount
  };
  static const std::array<ProcLabel, 9> PROC_LABEL;
  // The proc text of an effect, or null when it has none.
  static const std::string_view* procLabel(std::string_view effect);
  static const std::array<std::string_view, 1> SENJUTSU_DAMAGE_READERS;

  // Of the signed-in character (the player record), and of explicit inputs.
  static GearStats getGearStats();
  static GearStats getGearStats(const GearSummaryInputs& inputs);
  // The passive rows of one field over the signed-in character's talents and senjutsu, leaving out rows limited to
  // an element or to skills.
  static PassiveSum passiveSum(std::string_view field);
  // Every non-null row of the four groups, in group order.
  static std::vector<platform::Value> equippedRows();
  static std::vector<platform::Value> equippedRows(const EffectGroups& gear);
  // Over the rows whose effect is listed: amount when above 0, else chance, each cut; the sum.
  static int32_t gearResist(std::span<const std::string_view> effects);
  static int32_t gearResist(const EffectGroups& gear, std::span<const std::string_view> effects);
  static double getCriticalDamageFromTalent();
  static double getCriticalDamageFromTalent(std::string_view talents, const StatTables& tables);
  static double talentCriticalDamageByLvl(std::string_view skillId, std::string_view level);
  static double talentCriticalDamageByLvl(std::string_view skillId, std::string_view level, const StatTables& tables);

  // --- the signed-in character's inputs -----------------------------------------------------------------------------
  // The four gear groups of the player record's weapon, back item, accessory, clothing and hairstyle.
  static EffectGroups recordGear();
  // A request of the player record's level, element points and lists over the given gear.
  static StatRequest recordRequest(const EffectGroups& gear);
  // Short number text: 1500 "1.5K", 1000 "1K", 1250000 "1.2M", 3e9 "3B"; below 1000 the plain number.
  static std::string formatNumber(double value);
  static std::string formatNumber(const platform::Value& value);

 private:
  const void* m_owner { nullptr };
};

}  // namespace dw
