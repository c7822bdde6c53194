// Base formulas, the talent, senjutsu, passive and gear stages, and one figure of an explicit request.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Managers/StatManager.h"
#include "Managers/StatRows.h"
#include "com/utils/DisplayNames.h"

namespace dw {

using statrows::field;
using statrows::has;
using statrows::number;
using statrows::SkillEntry;
using statrows::whole;

namespace {

// Gear effect names that raise and lower each figure; "sp" has none, gear never changes SP.
struct StatEffects {
  // Two accepted spellings of the same effect; a row matching either one counts.
  std::array<std::string_view, 2> raise;
  std::array<std::string_view, 2> lower;
};

// Null means gear leaves the figure alone, and calculateItemStat then returns its input. The
// pointers lead to function statics, so they stay valid after the call.
const StatEffects* statEffects(StatFigure stat) {
  static const StatEffects HP { { "max_hp_increase", "" }, { "max_hp_decrease", "" } };
  static const StatEffects CP { { "max_cp_increase", "" }, { "max_cp_decrease", "" } };
  static const StatEffects AGILITY { { "agility_increase", "increase_agility" },
                                     { "agility_decrease", "decrease_agility" } };
  static const StatEffects CRITICAL { { "critical_increase", "increase_critical" },
                                      { "critical_decrease", "decrease_critical" } };
  static const StatEffects DODGE { { "dodge_increase", "increase_dodge" }, { "dodge_decrease", "decrease_dodge" } };
  static const StatEffects PURIFY { { "purify_increase", "increase_purify" },
                                    { "purify_decrease", "decrease_purify" } };
  static const StatEffects ACCURACY { { "accuracy_increase", "increase_accuracy" },
                                      { "accuracy_decrease", "decrease_accuracy" } };
  switch (stat) {
    case StatFigure::hp: return &HP;
    case StatFigure::cp: return &CP;
    case StatFigure::agility: return &AGILITY;
    case StatFigure::critical: return &CRITICAL;
    case StatFigure::dodge: return &DODGE;
    case StatFigure::purify: return &PURIFY;
    case StatFigure::accuracy: return &ACCURACY;
    default: return nullptr;
  }
}

// An empty effect, which is what statrows::text gives for a missing or non-text field, never
// matches, whatever the slots hold.
bool listed(const std::array<std::string_view, 2>& names, std::string_view effect) {
  return !effect.empty() && (names[0] == effect || names[1] == effect);
}

// The name to look for in the "field" text of passive_stats rows. An empty result makes the
// passive stage hand its value back unchanged.
std::string_view passiveField(StatFigure stat) {
  switch (stat) {
    case StatFigure::hp: return "max_hp";
    case StatFigure::cp: return "max_cp";
    case StatFigure::agility: return "agility";
    case StatFigure::critical: return "critical";
    case StatFigure::dodge: return "dodge";
    case StatFigure::purify: return "purify";
    case StatFigure::accuracy: return "accuracy";
    default: return {};
  }
}

// The level rows of a request's entries, looked up once for the request and its nested figures. An entry without a
// level has no row.
struct ResolvedEntry {
  // Its id and level are views into the request's list text, which must outlive this entry.
  SkillEntry entry;
  const Value* row = nullptr;
};

struct ResolvedLists {
  // The address is the identity: contents are not compared, so an equal copy of a request is
  // resolved anew.
  const StatRequest* request = nullptr;
  std::vector<ResolvedEntry> talents;
  std::vector<ResolvedEntry> senjutsu;
};

// The lists of the request under way; requests run one after another on the game thread.
ResolvedLists* resolved = nullptr;

void resolve(std::string_view list, bool senjutsu, const StatTables& tables, std::vector<ResolvedEntry>& out) {
  statrows::forEachEntry(list, [&](const SkillEntry& e) {
    const Value* row = nullptr;
    // An entry without a level is still pushed, with a null row, so that the kept lists hold the
    // same entries in the same order as the direct walk in forEachRow.
    if (e.hasLevel) row = senjutsu ? tables.senjutsuLevelRow(e.id, e.level) : tables.talentLevelRow(e.id, e.level);
    out.push_back({ e, row });
  });
}

// Calls f(entry, row) for every talent (senjutsu) entry of the request, in list order.
template <class F>
void forEachRow(const StatRequest& r, bool senjutsu, F&& f) {
  // Inside a figure of this request the rows are already looked up. A stage run for a request that
  // is not the resolved one takes the slower walk below, with the same result.
  if (resolved && resolved->request == &r) {
    for (const ResolvedEntry& x : senjutsu ? resolved->senjutsu : resolved->talents) f(x.entry, x.row);
    return;
  }
  const StatTables& tables = r.source();
  statrows::forEachEntry(senjutsu ? r.senjutsu : r.talents, [&](const SkillEntry& e) {
    const Value* row = nullptr;
    if (e.hasLevel) row = senjutsu ? tables.senjutsuLevelRow(e.id, e.level) : tables.talentLevelRow(e.id, e.level);
    f(e, row);
  });
}

template <class F>
void forEachTalent(const StatRequest& r, F&& f) {
  forEachRow(r, false, std::forward<F>(f));
}

// Makes the request's rows the resolved ones for the length of a figure, unless an enclosing figure of the same
// request already did.
//
// The lists live in kept room, one set per nesting depth, so that a figure asked on every turn allocates nothing
// once the room has grown.
class ResolvedScope {
 public:
  explicit ResolvedScope(const StatRequest& r) : m_previous(resolved) {
    // Leaves the lists untouched, which matters because getAgilityFromPassiveTalent asks for the
    // HP figure while still iterating over them.
    if (resolved && resolved->request == &r) return;
    // Held by pointer so that growing the vector for a deeper figure does not move the lists an
    // enclosing figure is using.
    static std::vector<std::unique_ptr<ResolvedLists>> kept;
    if (s_depth == kept.size()) kept.push_back(std::make_unique<ResolvedLists>());
    ResolvedLists& lists = *kept[s_depth++];
    m_owns = true;
    lists.request = &r;
    // Clearing a vector keeps its capacity, which is what lets later figures reuse the room.
    lists.talents.clear();
    lists.senjutsu.clear();
    resolve(r.talents, false, r.source(), lists.talents);
    resolve(r.senjutsu, true, r.source(), lists.senjutsu);
    // Published only once both lists are filled.
    resolved = &lists;
  }
  ~ResolvedScope() {
    // Scopes have to end in the reverse order of their start, as locals do. The depth drops only
    // if this scope took a set of lists.
    resolved = m_previous;
    if (m_owns) --s_depth;
  }
  ResolvedScope(const ResolvedScope&) = delete;
  ResolvedScope& operator=(const ResolvedScope&) = delete;

 private:
  static inline size_t s_depth = 0;
  ResolvedLists* m_previous;
  bool m_owns = false;
};

// Sum over talent (or senjutsu) rows of floor(value x field / 100), each of the value entering the stage.
double percentSharesOf(double value, std::string_view key, const StatRequest& r, bool senjutsu) {
  // Each share is floored on its own and taken from the same starting value, so shares do not
  // compound. With 1050 and two rows of 5, each gives floor(52.5) = 52, together 104, where a
  // single row of 10 would give 105.
  double sum = 0;
  forEachRow(r, senjutsu, [&](const SkillEntry&, const Value* row) {
    if (has(row, key)) sum += std::floor(value * number(row, key) / 100);
  });
  return sum;
}

// Sum over all talent entries of one field, each cut to a whole number.
double wholeSumOf(std::string_view key, const StatRequest& r) {
  // Cutting comes before adding: fields of 2.7 and 2.7 make 4, not 5. A missing field or a null
  // row adds 0.
  double sum = 0;
  forEachTalent(r, [&](const SkillEntry&, const Value* row) { sum += whole(row, key); });
  return sum;
}

// Adds the passive stat rows of one field of a level row to the sums.
void addPassiveRows(const Value* row, std::string_view fieldName, bool withLimited, PassiveSum& sum) {
  const Value* rows = field(row, "passive_stats");
  if (!rows || !rows->is_array()) return;
  for (const Value& p : *rows) {
    if (!p.is_object() || statrows::text(p, "field") != fieldName) continue;
    // Limited rows are those tied to an element above 0 or to a non-empty list of skills. Without
    // withLimited they are left out, and the rest count in full.
    if (!withLimited) {
      const Value* skills = field(&p, "skills");
      if (whole(&p, "element") > 0 || (skills && skills->is_array() && !skills->empty())) continue;
    }
    // Only the text "percent" goes to the percentage sum; any other calc, or none, counts as flat.
    const double amount = number(&p, "amount");
    (statrows::text(p, "calc") == "percent" ? sum.pct : sum.flat) += amount;
  }
}

// Flat amounts go in first and are scaled too: 100 with 20 flat and 10 percent gives (100 + 20) x
// 1.1 = 132. Percentages are added up before the one multiplication.
double passiveStage(StatFigure stat, double value, const PassiveSum& sum) {
  if (sum.flat == 0 && sum.pct == 0) return value;
  return (value + sum.flat) * (1 + sum.pct / 100);
}

// The passive stage of a figure over the request's rows.
double requestPassive(StatFigure stat, double value, const StatRequest& r) {
  const std::string_view name = passiveField(stat);
  if (name.empty()) return value;
  PassiveSum sum;
  // Talents and senjutsu fill one sum, so their percentages add to each other instead of
  // compounding.
  forEachRow(r, false, [&](const SkillEntry&, const Value* row) { addPassiveRows(row, name, true, sum); });
  forEachRow(r, true, [&](const SkillEntry&, const Value* row) { addPassiveRows(row, name, true, sum); });
  return passiveStage(stat, value, sum);
}

// A nested HP or CP request gives the base figure while a figure of its kind is under way.
bool calculating_data_hp = false;
// Kept apart from the HP flag, so an HP figure under way can still ask for the full CP figure, as
// the skill_1052 talent does.
bool calculating_data_cp = false;

}  // namespace

// The match is exact, including case. An unknown name gives none, for which figure returns 0.
StatFigure statFigureFromName(std::string_view name) {
  static constexpr std::pair<std::string_view, StatFigure> NAMES[] = { { "hp", StatFigure::hp },
                                                                       { "cp", StatFigure::cp },
                                                                       { "sp", StatFigure::sp },
                                                                       { "agility", StatFigure::agility },
                                                                       { "critical", StatFigure::critical },
                                                                       { "dodge", StatFigure::dodge },
                                                                       { "purify", StatFigure::purify },
                                                                       { "accuracy", StatFigure::accuracy } };
  for (const auto& [n, s] : NAMES)
    if (n == name) return s;
  return StatFigure::none;
}

// --- effect groups -----------------------------------------------------------------------------------------------

EffectGroups EffectGroups::build(const StatTables& tables, const WornGear& gear, bool countWeapon, bool withSets) {
  EffectGroups g;
  // Stores each span together with the owner that came with it, so that whatever the owner keeps
  // alive lasts as long as the groups.
  auto take = [&g](Group group, GearRows rows) {
    g.m_rows[group] = rows.rows;
    g.m_owners[group] = std::move(rows.owner);
  };
  // An uncounted weapon leaves its group untouched, and the same flag goes to setRows below.
  if (countWeapon) take(WEAPON, tables.weaponRows(gear.weapon));
  take(BACK_ITEM, tables.backItemRows(gear.backItem));
  take(ACCESSORY, tables.accessoryRows(gear.accessory));
  if (withSets) take(SET, tables.setRows(gear, countWeapon));
  return g;
}

// The three spans are borrowed: the caller must keep those rows alive while the groups are in use.
// Only the set rows are taken over.
EffectGroups EffectGroups::of(std::span<const Value> weapon, std::span<const Value> backItem,
                              std::span<const Value> accessory, std::vector<Value> set) {
  EffectGroups g;
  g.m_rows[WEAPON] = weapon;
  g.m_rows[BACK_ITEM] = backItem;
  g.m_rows[ACCESSORY] = accessory;
  g.m_setRows = std::move(set);
  // Has to follow the move, because the span must point at the rows in their final home. Moving a
  // vector hands over its buffer, so the span also survives a move of the groups.
  g.m_rows[SET] = g.m_setRows;
  return g;
}

// --- one figure ----------------------------------------------------------------------------------------------------

double StatManager::figure(StatFigure stat, const StatRequest& r) {
  // The path is base, talents, senjutsu where the figure has such a stage, passive rows, then
  // gear. Each stage works on the running value, so their order is part of the result. SP and the
  // two re-entry cases leave early with a bare base figure, without gear.
  switch (stat) {
    case StatFigure::sp: return getBaseSp(r.level);
    case StatFigure::none: return 0;
    case StatFigure::hp:
      if (calculating_data_hp) return getBaseHp(r.level, r.earth);
      break;
    case StatFigure::cp:
      if (calculating_data_cp) return getBaseCp(r.level, r.water);
      break;
    default: break;
  }
  // Must live until the stages are done; figures they ask for on the same request share these
  // rows.
  const ResolvedScope rows(r);
  double v = 0;
  switch (stat) {
    case StatFigure::hp: {
      // Lasts for this case block only, so the flag is down again before the gear stage.
      statrows::GuardFlag guard(calculating_data_hp);
      v = getBaseHp(r.level, r.earth);
      v = getMaximumHPFromTalentAll(v, r);
      // Takes its percentages from the value the talent has already raised: base 1000 with 10
      // percent from skill_1003 and 10 percent from senjutsu goes to 1100, then 1210.
      v = getMaximumHPFromSenjutsu(v, r);
      // Rounded before gear, so percentage gear works from a whole HP value.
      v = platform::roundHalfUp(requestPassive(stat, v, r));
      break;
    }
    case StatFigure::cp: {
      statrows::GuardFlag guard(calculating_data_cp);
      v = getBaseCp(r.level, r.water);
      v = getMaximumCPFromTalent(v, r);
      v = getMaximumCPFromSenjutsu(v, r);
      v = platform::roundHalfUp(requestPassive(stat, v, r));
      break;
    }
    case StatFigure::agility:
      v = getBaseAgility(r.level, r.wind);
      v = getAgilityRateFromTalent(v, r);
      v = getAgilityFromPassiveTalent(v, r);
      v = requestPassive(stat, v, r);
      // An exact request carries the fraction on into the gear stage.
      if (!r.exactAgility) v = platform::roundHalfUp(v);
      break;
    case StatFigure::critical:
      // This figure and the three after it are not rounded to whole numbers at the end of their
      // stages, as passive percentages may leave a fraction that is meant to be shown.
      v = getCriticalRateFromTalent(getBaseCritical(r.lightning), r);
      v = requestPassive(stat, v, r);
      break;
    case StatFigure::dodge:
      v = getDodgeFromTalent(getBaseDodge(r.wind), r);
      v = requestPassive(stat, v, r);
      break;
    case StatFigure::purify:
      v = getPurifyRateFromTalent(getBasePurify(r.water), r);
      v = getPurifyRateFromTalentByCP(v, r);
      v = getPurifyRateFromTalentByHP(v, r);
      v = requestPassive(stat, v, r);
      break;
    case StatFigure::accuracy:
      v = getAccuracyFromTalent(getBaseAccuracy(), r);
      v = requestPassive(stat, v, r);
      break;
    default: break;
  }
  // With no gear pointer the result is the figure before equipment. Nested HP and CP figures pass
  // here too, so bonuses derived from them include the gear of the request.
  return r.gear ? calculateItemStat(stat, v, *r.gear) : v;
}

// Rounds to the nearest tenth with ties away from zero: 2.25 gives 2.3 and -2.25 gives -2.3. NaN
// and infinity come back as they are.
double StatManager::roundToTenth(double value) {
  if (!std::isfinite(value)) return value;
  const double magnitude = std::fabs(value);
  double tenths;
  // In binary only fractions of .25 and .75 can lie exactly between two tenths. Times 4 they are
  // odd: 2.25 gives 9, and 9 mod 2 is 1. Then floor(22.5) + 1 makes 23 tenths.
  if (std::fmod(magnitude * 4, 2) == 1) {
    // An exact tie (.25 or .75): the larger magnitude, where printf would pick the even digit.
    tenths = std::floor(magnitude * 10) + 1;
  } else {
    char buffer[64];
    // Away from ties, printf rounds by the exact stored value, which avoids the error that
    // multiplying by 10 first could bring in.
    std::snprintf(buffer, sizeof buffer, "%.1f", magnitude);
    tenths = std::round(std::strtod(buffer, nullptr) * 10);
  }
  const double rounded = tenths / 10;
  // A result of zero drops its sign, so -0.04 gives 0 and not -0.
  return value < 0 && rounded != 0 ? -rounded : rounded;
}

std::string StatManager::oneDecimal(double value) {
  char buffer[64];
  // The value is already at a tenth here, so printf's own tie rule no longer matters: 2.25 prints
  // as "2.3", not "2.2".
  std::snprintf(buffer, sizeof buffer, "%.1f", roundToTenth(value) + 0.0);
  return buffer;
}

// --- stages --------------------------------------------------------------------------------------------------------

double StatManager::getMaximumHPFromTalentAll(double value, const StatRequest& r) {
  // One talent counts, by priority of its id; a chosen row without the figure gives nothing.
  static constexpr std::string_view PRIORITY[] = { "skill_1003", "skill_1046", "skill_1052" };
  // Priority goes by this array, not by the order of the request's list.
  for (std::string_view id : PRIORITY) {
    bool found = false;
    const Value* row = nullptr;
    forEachTalent(r, [&](const SkillEntry& e, const Value* entryRow) {
      // Among repeated entries of one id the first with a level wins; entries without a level are
      // passed over.
      if (!found && e.hasLevel && e.id == id) {
        row = entryRow;
        found = true;
      }
    });
    if (!found) continue;
    // Returns instead of moving on, so a talent lower in priority does not step in.
    if (!has(row, "increase_max_hp")) return value;
    const double amount = number(row, "increase_max_hp");
    // The amount is read in three ways: a percentage of the incoming HP for skill_1003, plain
    // points for skill_1046, a percentage of the CP figure for skill_1052. For the last, an amount
    // of 10 with 1500 CP adds 150.
    double bonus;
    if (id == "skill_1003")
      bonus = value * amount / 100;
    else if (id == "skill_1046")
      bonus = amount;
    else
      bonus = figure(StatFigure::cp, r) * amount / 100;
    return value + platform::cut(bonus);
  }
  return value;
}

double StatManager::getMaximumHPFromSenjutsu(double value, const StatRequest& r) {
  return value + percentSharesOf(value, "increase_max_hp", r, true);
}

double StatManager::getMaximumCPFromTalent(double value, const StatRequest& r) {
  // Every talent row with the field counts here, unlike the HP stage, where one talent is chosen.
  return value + percentSharesOf(value, "increase_max_cp", r, false);
}

double StatManager::getMaximumCPFromSenjutsu(double value, const StatRequest& r) {
  return value + percentSharesOf(value, "increase_max_cp", r, true);
}

double StatManager::getAgilityRateFromTalent(double value, const StatRequest& r) {
  // Percentages are summed first and floored once, unlike in percentSharesOf: 50 with two entries
  // of 5 gains 5, where separate shares would give 2 + 2.
  double s = 0;
  forEachTalent(r, [&](const SkillEntry& e, const Value* row) {
    if (e.id != "skill_1003") return;
    if (has(row, "increase_agility")) s += number(row, "increase_agility");
  });
  return value + std::floor(value * s / 100);
}

double StatManager::getAgilityFromPassiveTalent(double value, const StatRequest& r) {
  double hp = 0;
  bool hpKnown = false;
  forEachTalent(r, [&](const SkillEntry& e, const Value* row) {
    if (e.id != "skill_1119") return;
    if (!has(row, "max_hp_count") || !has(row, "increase_agility")) return;
    // The HP figure runs through all its stages, so it is asked for only when a usable row turns
    // up, and then once for all entries.
    if (!hpKnown) {
      hp = figure(StatFigure::hp, r);
      hpKnown = true;
    }
    // HP is turned into a rounded number of steps before multiplying: 2600 HP with max_hp_count
    // 1000 and increase_agility 3 gives 3 steps and adds 9.
    value += platform::roundHalfUp(hp / number(row, "max_hp_count")) * number(row, "increase_agility");
  });
  return value;
}

double StatManager::getCriticalRateFromTalent(double value, const StatRequest& r) {
  // Adds points, not a percentage of the incoming value.
  return value + wholeSumOf("increase_critical_chance", r);
}

double StatManager::getDodgeFromTalent(double value, const StatRequest& r) {
  // The last entry of the talent decides: its row's figure, else its level.
  bool found = false;
  double amount = 0;
  forEachTalent(r, [&](const SkillEntry& e, const Value* row) {
    if (e.id != "skill_1006") return;
    found = true;
    // Assigned, not added, so repeated entries do not stack. An entry "skill_1006:4" whose row
    // lacks increase_dodge counts as 4.
    amount = has(row, "increase_dodge") ? number(row, "increase_dodge") : platform::parseNumber(e.level);
  });
  return found ? value + platform::toInt(amount) : value;
}

double StatManager::getPurifyRateFromTalent(double value, const StatRequest& r) {
  return value + wholeSumOf("increase_purify_chance", r);
}

double StatManager::getPurifyRateFromTalentByCP(double value, const StatRequest& r) {
  // The divisors of all talents are summed before one division, so a further talent lowers the
  // bonus: 3000 CP gives 6 with a divisor of 500, but 3 with two of them.
  double divisor = 0;
  forEachTalent(r, [&](const SkillEntry& e, const Value* row) {
    // For skill_1051 purify_chance_on divides CP; for other talents the same field divides HP and
    // is read by getPurifyRateFromTalentByHP. The id tests in both methods must stay in step, or a
    // row would count twice or not at all.
    if (e.id == "skill_1051" && has(row, "purify_chance_on"))
      divisor += whole(row, "purify_chance_on");
    else
      divisor += whole(row, "purify_rate_by_cp_divisor");
  });
  // Avoids a division by zero and the cost of a CP figure nobody needs.
  if (divisor == 0) return value;
  return value + platform::roundHalfUp(figure(StatFigure::cp, r) / divisor);
}

double StatManager::getPurifyRateFromTalentByHP(double value, const StatRequest& r) {
  double divisor = 0;
  forEachTalent(r, [&](const SkillEntry& e, const Value* row) {
    if (e.id != "skill_1051") divisor += whole(row, "purify_chance_on");
  });
  if (divisor == 0) return value;
  // Halves go up: 2500 HP with a divisor of 1000 adds 3.
  return value + platform::roundHalfUp(figure(StatFigure::hp, r) / divisor);
}

double StatManager::getAccuracyFromTalent(double value, const StatRequest& r) {
  // The cut covers base and talents together; the passive stage that follows can bring a fraction
  // back.
  return platform::cut(value + wholeSumOf("increase_accuracy", r));
}

// --- passive and gear stages -----------------------------------------------------------------------------------------

PassiveSum StatManager::passiveTotals(std::string_view fieldName, std::string_view talents, std::string_view senjutsu,
                                      const StatTables& tables, bool withLimited) {
  // Walks the lists passed in and looks the rows up directly, so it needs no request or resolved
  // lists. An entry without a level adds nothing, as in requestPassive.
  PassiveSum sum;
  statrows::forEachEntry(talents, [&](const SkillEntry& e) {
    if (e.hasLevel) addPassiveRows(tables.talentLevelRow(e.id, e.level), fieldName, withLimited, sum);
  });
  statrows::forEachEntry(senjutsu, [&](const SkillEntry& e) {
    if (e.hasLevel) addPassiveRows(tables.senjutsuLevelRow(e.id, e.level), fieldName, withLimited, sum);
  });
  return sum;
}

double StatManager::applyPassiveStat(StatFigure stat, double value, std::string_view talents, std::string_view senjutsu,
                                     const StatTables& tables) {
  const std::string_view name = passiveField(stat);
  if (name.empty()) return value;
  // Counts limited rows as well, and returns the value unrounded; the rounding figure does for HP,
  // CP and agility is left to the caller.
  return passiveStage(stat, value, passiveTotals(name, talents, senjutsu, tables, true));
}

double StatManager::calculateItemStat(StatFigure stat, double value, const EffectGroups& gear) {
  const StatEffects* names = statEffects(stat);
  if (!names) return value;
  // Rows act one after another on the running value, so group and row order can change the result.
  // From 1000, a flat 100 and then 10 percent gives 1100 + 110 = 1210; the other way round gives
  // 1200.
  for (size_t g = 0; g < EffectGroups::COUNT; ++g) {
    for (const Value& row : gear.group(g)) {
      const std::string_view effect = statrows::text(row, "effect");
      const bool raises = listed(names->raise, effect);
      // A row naming neither a raise nor a lowering of this figure is skipped.
      if (!raises && !listed(names->lower, effect)) continue;
      // Cut before use, so an amount of 5.9 works as 5.
      const int32_t a = whole(&row, "amount");
      const Value* calc = field(&row, "calc_type");
      // A missing calc_type or the text "number" means points; any other value is taken as a
      // percentage.
      const bool flat = !calc || (calc->is_string() && calc->get_ref<const std::string&>() == "number");
      // The share is floored before its sign is applied: 5 percent of 1050 is 52, whether added or
      // taken away.
      const double change = flat ? a : std::floor(a * value / 100);
      value += raises ? change : -change;
    }
  }
  return value;
}

}  // namespace dw
