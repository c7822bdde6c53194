// The terms that raise and cut a hit's damage: which gear rows, talents, senjutsu skills, element points, buffs and
// debuffs count, how each is valued, and in which order each family lists them (the pipeline applies percentages
// one after another with rounding, so the order is part of the result).
#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <unordered_map>

#include "Combat/BattleVars.h"
#include "Combat/EffectFields.h"
#include "Combat/Effects.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "Combat/UnitBattle.h"
#include "Storage/SkillLevelTables.h"
#include "com/utils/DisplayNames.h"

namespace dw {

using namespace effectfields;

namespace {

using Ids = std::span<const std::string_view>;

// The order of ids here does not set the order of the terms: scanFamily walks the unit's own
// records and uses the array only as a membership test. Two of these ids, senjutsu_strengthen and
// extreme_mode, are valued by the lambda in collectActiveRaising; the others go through plainTerm.
constexpr std::string_view kAttackerDamageBuffs[] = { "solar_might",
                                                      "kyubi_cloak",
                                                      "dodge_damage_bonus",
                                                      "tolerance",
                                                      "shukaku_blessing",
                                                      "rampage",
                                                      "extreme_mode",
                                                      "senjutsu_strengthen",
                                                      "sage_mode",
                                                      "invincible",
                                                      "unyielding",
                                                      "pet_frenzy",
                                                      "power_up",
                                                      "inquisitor",
                                                      "domain_expansion",
                                                      "strengthen",
                                                      "strengthen_special",
                                                      "pet_strengthen",
                                                      "stealth",
                                                      "rage",
                                                      "taijutsu_strengthen",
                                                      "pet_lightning_armor",
                                                      "lightning_armor",
                                                      "power_up_battle",
                                                      "flame_armor",
                                                      "boss_enraged",
                                                      "boss_fury",
                                                      "labyrinth_rage" };
constexpr std::string_view kDefenderRage[] = { "rage" };
// "chill" has its own branch in collectActiveRaising, which runs before the list is asked. Its
// entry here still matters, because defenderRaisingBits is built from this array and decides
// whether the defender's lists are walked at all.
constexpr std::string_view kDefenderRaisingDebuffs[] = { "chill",      "bleeding",       "pet_bleeding",
                                                         "vulnerable", "pet_vulnerable", "expose_defence" };
// Some ids, such as stealth and invincible, also stand in kAttackerDamageBuffs: one record raises
// the hit when its holder attacks and cuts it when its holder defends. stealth and plus_protection
// read fields of their own in collectActiveCutting.
constexpr std::string_view kDefenderProtectiveBuffs[] = {
  "emberstep_demonic", "preservation",   "tolerance", "wolfram", "invincible", "unyielding",     "self_love",
  "protection",        "pet_protection", "stealth",   "guard",   "pet_guard",  "plus_protection"
};
constexpr std::string_view kAttackerWeakening[] = { "weaken_unpurify", "holdback",   "infection",  "vulnerable",
                                                    "pet_vulnerable",  "weaken",     "pet_weaken", "ecstasy",
                                                    "pet_ecstasy",     "dark_curse", "embrace" };
// Shares many ids with kDefenderProtectiveBuffs, but this array is matched against the debuff list
// and the other against the buff list, so one record is not valued by both walks. An id meant to
// protect from either list has to stand in both arrays.
constexpr std::string_view kDefenderProtectiveDebuffs[] = {
  "preservation", "petrify",    "frozen",         "chill",   "tolerance", "wolfram",   "invincible",     "unyielding",
  "self_love",    "protection", "pet_protection", "stealth", "guard",     "pet_guard", "plus_protection"
};

// The element faints that the current jutsu of a character counts on its defender, by skill type.
constexpr std::array<std::array<std::string_view, 2>, 6> kElementFaints { {
    { "", "" },
    { "wind_faint", "" },
    { "fire_faint", "" },
    { "thunder_faint", "lightning_faint" },
    { "earth_faint", "" },
    { "water_faint", "" },
} };

bool listed(Ids ids, std::string_view id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The plain rule of an active family: a "number" record adds its amount, a "percent" record lists it.
void plainTerm(const Value& record, EffectsManager::ModifierPair& out) {
  // A record whose calc_type is neither text adds nothing. A percent amount is listed even when it
  // is 0, and is read with num rather than whole.
  const std::string_view calc = textOf(record, "calc_type");
  if (calc == "number") {
    out.additive = platform::toInt(static_cast<double>(out.additive) + whole(record, "amount"));
  } else if (calc == "percent") {
    out.multiplicative.push_back(num(record, "amount"));
  }
}

void addPoints(EffectsManager::ModifierPair& out, double points) {
  // The points become an integer before they join the sum, so the fraction is settled once per
  // call. Callers therefore sum related rows first: two gear rows of 1.5 give 3 when summed
  // beforehand, which two separate calls could not give.
  out.additive = platform::toInt(static_cast<double>(out.additive) + platform::toInt(points));
}

// The families as lists filled at compile time, for the walks below.
constexpr EffectIdList kAttackerDamageBuffList(kAttackerDamageBuffs);
constexpr EffectIdList kDefenderRageList(kDefenderRage);
constexpr EffectIdList kDefenderProtectiveBuffList(kDefenderProtectiveBuffs);
constexpr EffectIdList kAttackerWeakeningList(kAttackerWeakening);
constexpr EffectIdList kDefenderProtectiveDebuffList(kDefenderProtectiveDebuffs);

// The engine's bits of one of the lists above, worked out once.
template <const EffectIdList& FamilyList>
uint64_t bitsOf() {
  // The static belongs to one instantiation, so each family keeps its own bits, computed on the
  // first call.
  static const uint64_t bits = EffectsManager::idBits(FamilyList.ids());
  return bits;
}

// The ids the defender's raising walk values: its raising debuffs and every element's faints.
uint64_t defenderRaisingBits() {
  // The faints of all elements are included, not just those of the jutsu in use, since this value
  // is computed once and kept. It can let a walk start that finds nothing to value; the walk
  // itself compares each id with the current faints.
  static const uint64_t bits = [] {
    uint64_t made = EffectsManager::idBits(kDefenderRaisingDebuffs);
    for (const auto& faints : kElementFaints) made |= EffectsManager::idBits(faints);
    return made;
  }();
  return bits;
}

// Walks the records of a unit's lists whose id the family holds, in list order; special(id, record, out) returns
// true when it valued the record itself. Lists that hold none of the family's ids (most hits) are not walked.
template <const EffectIdList& FamilyList, class Special>
void scanFamily(const Combatant* unit, bool buffs, bool debuffs, EffectsManager::ModifierPair& out, Special&& special) {
  if (!unit || !unit->effects_manager) return;
  const EffectsManager& engine = *unit->effects_manager;
  // This only decides whether to walk. Each record's id is checked again below, so a positive
  // answer for a unit that holds none of the ids costs time but changes no result.
  if (!engine.mayHoldAnyOf(bitsOf<FamilyList>(), buffs, debuffs)) return;
  // Buffs come before debuffs, and that fixes the order of the percentages in out. A list that was
  // not asked for becomes a null entry and is skipped.
  for (const EffectList* list : { buffs ? &engine.buffs() : nullptr, debuffs ? &engine.debuffs() : nullptr }) {
    if (!list) continue;
    for (const EffectRecord& record : *list) {
      if (!record) continue;
      const std::string_view id = textOf(*record, "effect");
      if (!FamilyList.contains(id)) continue;
      // A true from special keeps plainTerm away even if special added nothing. extreme_mode
      // relies on this: outside its skills it must count for nothing rather than fall back to its
      // plain amount.
      if (!special(id, *record, out)) plainTerm(*record, out);
    }
  }
}

constexpr auto kNoSpecial = [](std::string_view, const Value&, EffectsManager::ModifierPair&) { return false; };

// Takes the digits after the first underscore and drops what follows a colon: "skill_1003:5" is
// cut to "skill_1003" and gives 1003. An id with no underscore gives 0, which lies outside the
// range that extreme_mode tests.
int32_t skillNumber(std::string_view skillId) {
  const std::string_view id = skillId.substr(0, skillId.find(':'));
  const size_t underscore = id.find('_');
  return underscore == std::string_view::npos ? 0 : platform::parseInt(id.substr(underscore + 1));
}

// The type numbers follow the same order as the rows of kElementFaints: wind, fire, lightning,
// earth, water. Other types have no element and give 0.
int32_t elementPoints(const CharacterManager& record, int32_t skillType) {
  switch (skillType) {
    case 1: return record.getWindAttributes();
    case 2: return record.getFireAttributes();
    case 3: return record.getLightningAttributes();
    case 4: return record.getEarthAttributes();
    case 5: return record.getWaterAttributes();
    default: return 0;
  }
}

// Without a running battle the type is 0, which none of the type-bound rules below accept, so they
// give 0 as well.
int32_t currentSkillType() {
  auto battle = UnitBattle::current();
  return battle ? battle->skillUsedType() : 0;
}

}  // namespace

// --- level rows read in place ---------------------------------------------------------------------------------------

const Value& EffectsManager::talentLevel(const Combatant* unit, std::string_view talentId) const {
  // A unit without a character record and a level the table does not know both end in the shared
  // empty row, so callers can read fields without first testing for a row.
  const CharacterManager* record = characterRecord(unit);
  if (!record) return emptyLevelRow();
  auto row = TalentSkillLevel::getTalentSkillLevels(talentId, Field(record->getTalentLevel(talentId)));
  return row ? *row : emptyLevelRow();
}

const Value& EffectsManager::senjutsuLevel(const Combatant* unit, std::string_view skillId) const {
  const CharacterManager* record = characterRecord(unit);
  if (!record) return emptyLevelRow();
  auto row = SenjutsuSkillLevel::getSenjutsuSkillLevels(skillId, Field(record->getSenjutsuLevel(skillId)));
  return row ? *row : emptyLevelRow();
}

namespace {
struct TextHash {
  using is_transparent = void;
  // std::string keys and string_view lookups both pass through this one overload, so equal text
  // gives an equal hash. Together with is_transparent and std::equal_to<> it lets the map be
  // searched by view without building a string.
  size_t operator()(std::string_view text) const { return std::hash<std::string_view> {}(text); }
};
}  // namespace

// Looks in the recent ring first, then in the map, and builds the rows only when both miss. The
// returned reference lasts until a later call sees a new table generation and clears the map, so
// callers should use it at once and not store it.
const EffectsManager::LevelRows& EffectsManager::levelRows(std::string_view list, bool talents) {
  // One game thread reads these; the level tables only change between battles (and in tests).
  static std::unordered_map<std::string, LevelRows, TextHash, std::equal_to<>> kept[2];
  // The last lists found, checked before the map: a battle asks about its few characters on every hit, and a
  // comparison of the texts is cheaper than hashing them. The views are the map's own keys, which stand until the
  // map is cleared (and these with it).
  struct Recent {
    std::string_view text;
    const LevelRows* rows { nullptr };
  };
  // Index 0 serves senjutsu and index 1 talents, here and in kept and nextRecent. They must stay
  // apart because the same list text would be resolved against different level tables.
  static std::array<Recent, 8> recent[2];
  static size_t nextRecent[2] {};
  static uint64_t keptGeneration = ~uint64_t { 0 };
  // The generation is checked before any lookup, so rows from replaced tables are never returned.
  // The ring has to be emptied together with the map, since its views and pointers aim into the
  // map's nodes.
  if (const uint64_t generation = SkillLevelTable::generation(); generation != keptGeneration) {
    kept[0].clear();
    kept[1].clear();
    recent[0] = {};
    recent[1] = {};
    keptGeneration = generation;
  }
  auto& seen = recent[talents ? 1 : 0];
  for (const Recent& r : seen)
    if (r.rows && r.text == list) return *r.rows;
  auto& lists = kept[talents ? 1 : 0];
  // The text passed in must be the map's own key, not the caller's view, which may be gone by the
  // next call. Storing addresses is sound because unordered_map does not move its elements when it
  // rehashes.
  auto remember = [&](const std::string& text, const LevelRows& rows) -> const LevelRows& {
    size_t& next = nextRecent[talents ? 1 : 0];
    seen[next] = { text, &rows };
    // The slot wraps from 7 back to 0, so the entry remembered longest ago is replaced, however
    // often it has been used since.
    next = (next + 1) % seen.size();
    return rows;
  };
  if (auto found = lists.find(list); found != lists.end()) return remember(found->first, found->second);
  // The entry is created before it is filled and stays even if no row is found, so a list that
  // yields nothing is also looked up just once per generation.
  auto [slot, added] = lists.try_emplace(std::string(list));
  LevelRows& cache = slot->second;
  for (auto& [id, level] : skillEntries(list)) {
    const Field key { std::string_view(level) };
    auto row =
        talents ? TalentSkillLevel::getTalentSkillLevels(id, key) : SenjutsuSkillLevel::getSenjutsuSkillLevels(id, key);
    // An id and level the tables do not know is left out completely: no stats, no effects and no
    // row.
    if (!row) continue;
    const Value& stats = platform::at(*row, "passive_stats");
    if (stats.is_array()) {
      for (const Value& stat : stats) {
        if (stat.is_null()) continue;
        // Any calc other than "percent" is laid down as a plain number, including a missing one.
        PassiveStat laid { platform::getString(stat, "field"), platform::getString(stat, "calc") == "percent",
                           platform::getNumber(stat, "amount") };
        const Value& skills = platform::at(stat, "skills");
        // A stat is scoped when it names an element above 0 or a non-empty skill array. Only then
        // is the stat itself kept alongside, so that its conditions can be tested later; an
        // unscoped stat needs no more than field, kind and amount.
        laid.scoped = platform::getNumber(stat, "element") > 0 || (skills.is_array() && !skills.empty());
        if (laid.scoped) laid.scope = stat;
        cache.stats.push_back(std::move(laid));
      }
    }
    if (const Value& effects = platform::at(*row, "effects"); effects.is_array()) {
      for (const Value& effect : effects) {
        if (effect.is_null()) continue;
        const Value& named = platform::at(effect, "effect");
        const std::string text =
            named.is_string() || named.is_number() || named.is_boolean() ? platform::toString(named) : std::string();
        // The first effect of a name wins across all rows of the list, in entry order. Names that
        // are not text, number or boolean become empty text and so share a single place.
        const bool seen = std::any_of(cache.firstEffects.begin(), cache.firstEffects.end(),
                                      [&](const auto& known) { return known.first == text; });
        // The pointer aims into the level row, so the row has to outlive this cache entry. That is
        // why its handle is stored in cache.rows below.
        if (!seen) cache.firstEffects.emplace_back(text, &effect);
      }
    }
    // Done last, because id and row are moved from here and the loops above still read through
    // row.
    cache.rows.emplace_back(std::move(id), std::move(row));
  }
  return remember(slot->first, cache);
}

void EffectsManager::forEachLevelRow(std::string_view list, bool talents,
                                     const std::function<void(std::string_view, const Value&)>& f) const {
  // The callback may ask for other lists during the walk, since adding to the map leaves these
  // rows in place. It must not change the level tables: the next lookup would then clear the map
  // under this loop.
  for (const auto& [id, row] : levelRows(list, talents).rows) f(id, *row);
}

const Value& EffectsManager::emptyLevelRow() {
  static const Value empty = Value::object();
  return empty;
}

// --- talent and senjutsu rules ----------------------------------------------------------------------------------------

double EffectsManager::checkIncreaseDamageFromChakraConvergence(Combatant* unit) const {
  if (!passiveTalentOn(unit, "skill_1058") || currentSkillType() <= 0 || !unit->health_manager) return 0;
  const double v = num(talentLevel(unit, "skill_1058"), "amount");
  if (v == 0) return 0;
  // The amount is a percentage of the chakra cost held in temp_skill_cp_cost, rounded down: a cost
  // of 250 with an amount of 15 gives 37.5, so 37 points.
  return std::floor(static_cast<double>(unit->health_manager->temp_skill_cp_cost) * v / 100);
}

double EffectsManager::checkIncreaseDamageFromUltimateEvolution(Combatant* unit) const {
  if (!passiveTalentOn(unit, "skill_1055") || !unit->health_manager) return 0;
  const double v = num(talentLevel(unit, "skill_1055"), "increase_damage");
  // Works on the maximum, not the current chakra, and rounds half up: 1250 with a value of 3 gives
  // 37.5, so 38 points. Unlike Chakra Convergence it does not need a skill type.
  return platform::roundHalfUp(static_cast<double>(unit->health_manager->max_cp) * v / 100);
}

double EffectsManager::checkIncreaseDamageFromEssenceOfTime(Combatant* unit) const {
  if (!passiveTalentOn(unit, "skill_1120")) return 0;
  const double v = num(talentLevel(unit, "skill_1120"), "agility_point");
  if (v == 0) return 0;
  // One percent for each full agility_point of agility: 47 agility at 10 per step gives 4. Zero
  // was returned above because it cannot divide, and a result that is not finite counts as 0.
  const double share = std::floor(unit->getAgility() / v);
  return std::isfinite(share) ? share : 0;
}

double EffectsManager::checkIncreaseDamageFromMarionette(Combatant* unit) const {
  return passiveTalentOn(unit, "skill_1102") ? num(talentLevel(unit, "skill_1102"), "increase_damage") : 0;
}

double EffectsManager::checkIncreaseDamageFromExtrimities(Combatant* unit) const {
  if (!passiveTalentOn(unit, "skill_1001") || !isTaijutsuAttack()) return 0;
  return num(talentLevel(unit, "skill_1001"), "amount_increase");
}

double EffectsManager::checkIncreaseDamageFromExplosiveLava(Combatant* unit) const {
  const int32_t type = currentSkillType();
  if (!passiveTalentOn(unit, "skill_1039") || (type != 2 && type != 4)) return 0;
  return num(talentLevel(unit, "skill_1039"), "amount");
}

// Senjutsu rules hold whenever the character has the skill, disabled passives notwithstanding.
double EffectsManager::checkIncreaseDamageFromMountainFlavor(Combatant* unit) const {
  const CharacterManager* record = characterRecord(unit);
  if (!record || !record->hasSenjutsuSkill("skill_3001")) return 0;
  return num(senjutsuLevel(unit, "skill_3001"), "increase_damage");
}

double EffectsManager::checkIncreaseDamageFromSlugEarthMastery(Combatant* unit) const {
  const CharacterManager* record = characterRecord(unit);
  const int32_t type = currentSkillType();
  if (!record || !record->hasSenjutsuSkill("skill_3204") || (type != 4 && type != 11)) return 0;
  return num(senjutsuLevel(unit, "skill_3204"), "increase_damage");
}

double EffectsManager::getIncreaseReactiveFromSlugEarthMastery() const {
  // Reads the current model instead of a unit passed in, and does not look at the skill type,
  // unlike the damage half of the same skill.
  auto unit = getCurrentModel();
  const CharacterManager* record = characterRecord(unit.get());
  if (!record || !record->hasSenjutsuSkill("skill_3204")) return 0;
  return num(senjutsuLevel(unit.get(), "skill_3204"), "increase_reactive");
}

int32_t EffectsManager::applyPowerUpByHP(const Combatant& unit, const Value& row) {
  const double amount = num(row, "amount");
  // A row that is not a percentage is a flat amount and needs no health manager. A percentage is
  // taken from maximum health if reduce_type is "MAX", otherwise from current health: at 900 of
  // 2000 with an amount of 5, that is 100 or 45 points.
  if (!textIs(row, "calc_type", "percent")) return platform::toInt(amount);
  if (!unit.health_manager) return 0;
  const HealthManager& health = *unit.health_manager;
  const double base = textIs(row, "reduce_type", "MAX") ? health.max_hp : health.current_hp;
  return floored(base * amount / 100);
}

double EffectsManager::talentCriticalDamageFor(const Combatant* unit) const {
  const CharacterManager* record = characterRecord(unit);
  // Disabled passives switch this off entirely, as talents are passive. Otherwise the field is
  // summed over all talent rows without rounding.
  if (!record || arePassivesDisabled(unit)) return 0;
  double sum = 0;
  forEachLevelRow(record->getTalentSkillsString(), true,
                  [&](std::string_view, const Value& row) { sum += num(row, "increase_critical_damage"); });
  return sum;
}

// --- passive families -----------------------------------------------------------------------------------------------

void EffectsManager::collectPassiveRaising(Combatant* attacker, ModifierPair& out) {
  const CharacterManager* record = characterRecord(attacker);
  // A unit without a character record skips every gear, talent and senjutsu term but still reaches
  // the combustion term at the end.
  if (record) {
    auto battle = UnitBattle::current();
    const int32_t type = battle ? battle->skillUsedType() : 0;
    const bool jutsu = battle && battle->attackType() == "skill";
    const bool taijutsu = isTaijutsuAttack();
    // Gear, talent and senjutsu points (the senjutsu ones are always 0).
    double gear = 0;
    // The gear is walked twice: this pass sums the flat points, the later one lists the
    // percentages. The sum stays fractional until addPoints, so rows are not rounded one by one.
    forEachGearRow(attacker, [&](const Value& row) {
      const std::string_view effect = textOf(row, "effect");
      if (effect == "power_up_by_hp") {
        gear += applyPowerUpByHP(*attacker, row);
      } else if ((effect == "damage_increase" || effect == "increase_damage_number") &&
                 textIs(row, "calc_type", "number")) {
        gear += num(row, "amount");
      }
    });
    // The talent and senjutsu damage stats, both kinds at once: nothing below changes them.
    const PassiveSums damage = sumPassiveStatsFor(attacker, "damage");
    const PassiveSums taijutsuDamage = taijutsu ? sumPassiveStatsFor(attacker, "taijutsu_damage") : PassiveSums {};
    double talent = checkIncreaseDamageFromChakraConvergence(attacker);
    // Each stat sum is rounded on its own before it joins the talent total; rounding the combined
    // total instead could shift the result by a point.
    talent += platform::roundHalfUp(damage.number);
    if (taijutsu) talent += platform::roundHalfUp(taijutsuDamage.number);
    talent += checkIncreaseDamageFromUltimateEvolution(attacker);
    addPoints(out, gear);
    addPoints(out, talent);

    // Element percentages: fire on every attack, then the points of the jutsu's own element.
    out.multiplicative.push_back(0.4 * record->getFireAttributes());
    if (type >= 1 && type <= 5) out.multiplicative.push_back(elementPoints(*record, type));
    // Gear percentages, rows in list order.
    forEachGearRow(attacker, [&](const Value& row) {
      // damage_increase must be marked percent here, because its number form was already counted
      // above. element_skill_damage is taken as a percentage whatever its calc_type, but only for
      // a jutsu of types 1 to 5.
      const std::string_view effect = textOf(row, "effect");
      if (effect == "damage_increase" && textIs(row, "calc_type", "percent")) {
        out.multiplicative.push_back(num(row, "amount"));
      } else if (effect == "element_skill_damage" && jutsu && type >= 1 && type <= 5) {
        out.multiplicative.push_back(num(row, "amount"));
      }
    });
    // Talent percentages.
    if (const double essence = checkIncreaseDamageFromEssenceOfTime(attacker); essence > 0) {
      out.multiplicative.push_back(essence);
    }
    if (const double marionette = checkIncreaseDamageFromMarionette(attacker); marionette > 0) {
      out.multiplicative.push_back(std::trunc(marionette));
    }
    if (taijutsu) {
      out.multiplicative.push_back(checkIncreaseDamageFromExtrimities(attacker));
      const double share = platform::roundHalfUp(taijutsuDamage.percent);
      if (share > 0) out.multiplicative.push_back(share);
    }
    if (type == 2 || type == 4) out.multiplicative.push_back(checkIncreaseDamageFromExplosiveLava(attacker));
    const double share = platform::roundHalfUp(damage.percent);
    if (share > 0) out.multiplicative.push_back(share);
    // Senjutsu percentages, always listed.
    out.multiplicative.push_back(checkIncreaseDamageFromMountainFlavor(attacker));
    out.multiplicative.push_back(checkIncreaseDamageFromSlugEarthMastery(attacker));
  }
  // Stands outside the record check, so combustion also raises the hits of attackers that are not
  // characters. It is the last passive term in the list.
  if (BattleVars::IS_COMBUSTION) out.multiplicative.push_back(30);
}

void EffectsManager::collectPassiveCutting(Combatant* defender, ModifierPair& out) {
  if (!characterRecord(defender)) return;
  double gear = 0;
  forEachGearRow(defender, [&](const Value& row) {
    const std::string_view effect = textOf(row, "effect");
    // flat_damage_reduce counts only in its number form; the percentage pass below accepts
    // damage_reduce alone.
    if ((effect == "damage_reduce" || effect == "flat_damage_reduce") && textIs(row, "calc_type", "number")) {
      gear += num(row, "amount");
    }
  });
  addPoints(out, gear);
  // The talent and senjutsu reduction stats, both kinds at once: nothing below changes them.
  const PassiveSums reductions = sumPassiveStatsFor(defender, "damage_reduction");
  addPoints(out, platform::roundHalfUp(reductions.number));
  forEachGearRow(defender, [&](const Value& row) {
    if (textIs(row, "effect", "damage_reduce") && textIs(row, "calc_type", "percent")) {
      out.multiplicative.push_back(num(row, "amount"));
    }
  });
  // The taken-damage talent and the reduction stats are rounded and listed as two separate
  // percentages. Merging them would change the result, because percentages are applied one after
  // another.
  const double taken = platform::roundHalfUp(getReduceDamageTakenByTalent(defender));
  if (taken > 0) out.multiplicative.push_back(taken);
  const double reduction = platform::roundHalfUp(reductions.percent);
  if (reduction > 0) out.multiplicative.push_back(reduction);
}

EffectsManager::ModifierPair EffectsManager::increaseDamageFromPassive_Buff(Combatant* attacker) {
  ModifierPair out;
  collectPassiveRaising(attacker, out);
  return out;
}

EffectsManager::ModifierPair EffectsManager::decreaseDamageFromPassive_Buff(Combatant* defender) {
  ModifierPair out;
  collectPassiveCutting(defender, out);
  return out;
}

// --- active families ------------------------------------------------------------------------------------------------

void EffectsManager::collectActiveRaising(Combatant* attacker, Combatant* defender, ModifierPair& out) {
  auto battle = UnitBattle::current();
  const int32_t type = battle ? battle->skillUsedType() : 0;
  // The attacker's damage buffs.
  scanFamily<kAttackerDamageBuffList>(
      attacker, true, true, out, [&](std::string_view id, const Value& r, ModifierPair& o) {
        if (id == "senjutsu_strengthen") {
          const double sp = attacker->health_manager ? attacker->health_manager->max_sp : 0;
          // The amount is a percentage of maximum SP but the result is flat points: 1500 SP with
          // an amount of 10 adds 150. calc_type is not consulted.
          addPoints(o, platform::roundHalfUp(sp * num(r, "amount") / 100));
          return true;
        }
        if (id == "extreme_mode") {
          const int32_t number = battle ? skillNumber(battle->skillUsedId()) : 0;
          // Counts for skill type 6 or for skill numbers 1000 to 1005, both ends included. With no
          // battle the type and number are both 0, so nothing is listed.
          if (type == 6 || (number >= 1000 && number <= 1005)) o.multiplicative.push_back(num(r, "amount"));
          return true;
        }
        return false;
      });
  // The defender's rage; the attacker's raising debuffs are an empty family.
  scanFamily<kDefenderRageList>(defender, true, true, out, kNoSpecial);
  // The defender's raising debuffs, the faints of the current jutsu, then its own gear's exposure.
  std::array<std::string_view, 2> faints {};
  if (battle && battle->attackType() == "skill" && type >= 1 && type <= 5) {
    // The faints depend on the battle's current attacker, not on the attacker argument, and stay
    // empty unless that unit is a character using a jutsu.
    auto current = battle->getAttacker();
    if (current && current->isCharacter()) faints = kElementFaints[static_cast<size_t>(type)];
  }
  if (defender && defender->effects_manager &&
      defender->effects_manager->mayHoldAnyOf(defenderRaisingBits(), true, true)) {
    for (const EffectList* list : { &defender->effects_manager->buffs(), &defender->effects_manager->debuffs() }) {
      for (const EffectRecord& record : *list) {
        if (!record) continue;
        // The id can be empty, and so can both faint slots. The non-empty test below keeps a
        // record without an effect name from matching an empty slot.
        const std::string_view id = textOf(*record, "effect");
        if (id == "chill") {
          // A fixed 80, whatever amount the record carries. It is listed once for each chill
          // record, from the buff list as well as the debuff list.
          out.multiplicative.push_back(80);
        } else if (listed(kDefenderRaisingDebuffs, id) || (!id.empty() && (id == faints[0] || id == faints[1]))) {
          plainTerm(*record, out);
        }
      }
    }
  }
  gearExposeDefence(defender, out);
}

void EffectsManager::gearExposeDefence(Combatant* defender, ModifierPair& out) {
  forEachGearRow(defender, [&](const Value& row) {
    const std::string_view effect = textOf(row, "effect");
    // Both spellings are accepted. Unlike plainTerm, a row with any calc_type other than percent
    // counts as points, including one that has none.
    if (effect != "expose_defense" && effect != "expose_defence") return;
    if (textIs(row, "calc_type", "percent")) {
      out.multiplicative.push_back(num(row, "amount"));
    } else {
      addPoints(out, num(row, "amount"));
    }
  });
}

void EffectsManager::collectActiveCutting(Combatant* attacker, Combatant* defender, ModifierPair& out) {
  // The attacker's cutting buffs are an empty family. The defender's protective buffs, from its buff list only:
  scanFamily<kDefenderProtectiveBuffList>(defender, true, false, out,
                                          [](std::string_view id, const Value& r, ModifierPair& o) {
                                            // The protective side of stealth lives in
                                            // amount_protection; its amount field is what
                                            // plainTerm reads when the holder attacks. Falling
                                            // through to the plain rule here would mix up the two.
                                            if (id == "stealth") {
                                              if (textIs(r, "calc_type", "percent")) {
                                                o.multiplicative.push_back(num(r, "amount_protection"));
                                              } else {
                                                addPoints(o, num(r, "amount_protection"));
                                              }
                                              return true;
                                            }
                                            if (id == "plus_protection") {
                                              const Value& given = platform::at(r, "new_amount");
                                              // Without a new_amount the record is still reported
                                              // as handled, so its ordinary amount is not used in
                                              // its place.
                                              if (given.is_null()) return true;
                                              const double amount = num(r, "new_amount");
                                              if (textIs(r, "calc_type", "percent")) {
                                                o.multiplicative.push_back(amount);
                                              } else {
                                                addPoints(o, amount);
                                              }
                                              return true;
                                            }
                                            return false;
                                          });
  // The attacker's weakening effects.
  scanFamily<kAttackerWeakeningList>(attacker, true, true, out,
                                     [](std::string_view id, const Value& r, ModifierPair& o) {
                                       // infection cuts by its amount_reduce field, always as a
                                       // percentage, so it must not reach plainTerm, which would
                                       // read amount.
                                       if (id != "infection") return false;
                                       o.multiplicative.push_back(num(r, "amount_reduce"));
                                       return true;
                                     });
  // The defender's protective debuffs, from its debuff list only.
  scanFamily<kDefenderProtectiveDebuffList>(defender, false, true, out,
                                            [](std::string_view id, const Value&, ModifierPair& o) {
                                              // petrify and chill list fixed percentages and
                                              // ignore the record's own amount. A chill in the
                                              // debuff list therefore appears on both sides of the
                                              // hit: 80 here and 80 among the raising terms.
                                              if (id == "petrify") {
                                                o.multiplicative.push_back(100);
                                                return true;
                                              }
                                              if (id == "chill") {
                                                o.multiplicative.push_back(80);
                                                return true;
                                              }
                                              return false;
                                            });
}

}  // namespace dw
