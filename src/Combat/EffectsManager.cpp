/*
 * Keeps one unit's buff and debuff records and answers what they, its passives and its gear do to
 * its stats. Queries by id go through an index of hashed keys, with buffs ahead of debuffs, which
 * listsChanged() must be told about after each change to dataBuff or dataDebuff. Key bits rule out
 * absent ids cheaply and the text of the id then confirms a match. Passive sums come from the
 * talent and senjutsu lists of the unit's character record, so units without one get none. Gear
 * rows are collected once into allSetEffects and reused until a disabling effect starts or ends,
 * and the per-family gear lists point into that value.
 */
#include "Combat/EffectsManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "Combat/BattleRoll.h"
#include "Combat/CharacterManager.h"
#include "Combat/Combatant.h"
#include "Combat/EffectFields.h"
#include "Combat/EffectRecordShelf.h"
#include "Combat/Effects.h"
#include "Combat/HealthManager.h"
#include "Combat/UnitBattle.h"
#include "Storage/GearBuffs.h"
#include "Storage/SkillLevelTables.h"
#include "Storage/SkillLibrary.h"
#include "Storage/data/Field.h"
#include "com/utils/DisplayNames.h"
#include "platform/value/ValueText.h"

namespace dw {

namespace {

// Both spans look at the constant arrays below, so a Family can be copied freely and stays valid
// for the whole run. An id may stand in several families: "energize" counts for dodge, critical,
// combustion and purify at once.
struct Family {
  std::string_view name;
  std::span<const std::string_view> buffs;
  std::span<const std::string_view> debuffs;
};

constexpr std::string_view kAccuracyBuffs[] = { "aqua_regia",     "increase_accuracy", "unyielding",
                                                "invincible",     "attention",         "pet_attention",
                                                "toad_attention", "lightning_armor",   "pet_lightning_armor",
                                                "plus_accuracy",  "solar_might",       "accuracy_increase" };
constexpr std::string_view kAccuracyDebuffs[] = { "darkness",  "pet_darkness",      "blind",
                                                  "pet_blind", "accuracy_decrease", "decrease_accuracy" };
constexpr std::string_view kDodgeBuffs[] = { "invincible",     "pet_energize",  "energize",      "reflexes",
                                             "flexible",       "pet_flexible",  "plus_flexible", "peace",
                                             "overwhelm",      "meditation",    "evade",         "dodge_up_below_hp",
                                             "dodge_increase", "increase_dodge" };
constexpr std::string_view kDodgeDebuffs[] = { "silhouette",     "darkness",       "pet_darkness", "disorient",
                                               "pet_disorient",  "disorient_2",    "pet_numb",     "numb",
                                               "conduction",     "pet_conduction", "dark_curse",   "embrace",
                                               "dodge_decrease", "decrease_dodge" };
constexpr std::string_view kCpCostingBuffs[] = { "reduce_cp_consumption", "excitation", "pet_ocean_atmosphere",
                                                 "ocean_atmosphere", "boundless" };
constexpr std::string_view kCpCostingDebuffs[] = { "cp_cost", "transform" };
constexpr std::string_view kCriticalBuffs[] = { "pet_energize",
                                                "energize",
                                                "concentration",
                                                "pet_concentration",
                                                "plus_critical",
                                                "toad_concentration",
                                                "lightning_armor",
                                                "pet_lightning_armor",
                                                "pet_frenzy",
                                                "crit_up_below_hp",
                                                "critical_buff_n_received_stun",
                                                "critical_increase",
                                                "increase_critical" };
constexpr std::string_view kCriticalDebuffs[] = { "isolate",          "pet_disorient", "disorient",
                                                  "disorient_2",      "dark_curse",    "decrease_critical_chance",
                                                  "distract",         "pet_distract",  "critical_decrease",
                                                  "decrease_critical" };
constexpr std::string_view kCombustionBuffs[] = { "pet_energize", "energize", "plus_combustion" };
constexpr std::string_view kCombustionDebuffs[] = { "pet_disorient", "disorient_2", "disorient",
                                                    "decrease_combustion_chance" };
constexpr std::string_view kPurifyBuffs[] = { "aqua_regia",  "pet_energize",    "energize",
                                              "plus_purify", "purify_increase", "increase_purify" };
constexpr std::string_view kPurifyDebuffs[] = { "pet_disorient", "disorient", "disorient_2", "decrease_purify_active",
                                                "embrace",       "muddy",     "pet_muddy",   "clarify" };
constexpr std::string_view kReactiveBuffs[] = { "reactive_force", "plus_reactive" };
constexpr std::string_view kReactiveDebuffs[] = { "decrease_reactive_chance", "disorient", "disorient_2",
                                                  "pet_disorient", "weak_body" };
constexpr std::string_view kAgilityBuffs[] = { "increase_agility", "agility_increase", "overwhelm", "inquisitor" };
constexpr std::string_view kAgilityDebuffs[] = { "slow",       "pet_slow",         "slow_oil",
                                                 "soul_chain", "agility_decrease", "decrease_agility" };

// The position in this array is also the position in the key table familyKeys() builds, so both
// follow when a family is added; the size in the type has to grow with it.
constexpr std::array<Family, 8> kFamilies { {
    { "accuracy", kAccuracyBuffs, kAccuracyDebuffs },
    { "dodge", kDodgeBuffs, kDodgeDebuffs },
    { "cp_costing", kCpCostingBuffs, kCpCostingDebuffs },
    { "critical", kCriticalBuffs, kCriticalDebuffs },
    { "combustion", kCombustionBuffs, kCombustionDebuffs },
    { "purify", kPurifyBuffs, kPurifyDebuffs },
    { "reactive", kReactiveBuffs, kReactiveDebuffs },
    { "agility", kAgilityBuffs, kAgilityDebuffs },
} };

// The pointer returned is an element of kFamilies itself, which familyKeys() depends on. A name
// that is not in the table, such as "reactive_force", gives null; getNetStatModifier() maps that
// one to "reactive" first.
const Family* familyOf(std::string_view name) {
  for (const auto& family : kFamilies) {
    if (family.name == name) return &family;
  }
  return nullptr;
}

// Sizes the key arrays in FamilyKeys. The longest lists now hold 14 ids, and one that outgrows 16
// stops the build here instead of writing past the array.
constexpr size_t kMostFamilyIds = 16;
static_assert(std::all_of(kFamilies.begin(), kFamilies.end(), [](const Family& f) {
  return f.buffs.size() <= kMostFamilyIds && f.debuffs.size() <= kMostFamilyIds;
}));

// A member of a record: every query scans the lists and reads each record's "effect" (and a match's "duration"),
// so this lookup is the engine's most frequent one. platform::at walks the record's map with its keys compared
// inline; a missing member reads as null.
const Value& memberOf(const Value& record, std::string_view key) { return platform::at(record, key); }

// The record's "duration" as platform::getNumber reads it (missing, null or unreadable: 0).
double durationOf(const Value& record) {
  const double d = platform::toNumber(memberOf(record, "duration"));
  // Unreadable text becomes 0 and not NaN, so such a record counts as not running in every test
  // for a duration above 0.
  return std::isnan(d) ? 0 : d;
}

// Compared in place: the lists are scanned by every query, so no copy of the id is made.
bool isId(const EffectRecord& record, std::string_view id) {
  // An empty pointer matches no id. removeEffect() therefore keeps it at first, and rebuildLists()
  // is what drops it.
  if (!record) return false;
  const Value& effect = memberOf(*record, "effect");
  return effect.is_string() ? effect.get_ref<const std::string&>() == id : platform::toString(effect) == id;
}

uint64_t idKey(std::string_view id) { return EffectsManager::idKey(id); }
uint64_t idBit(uint64_t key) { return EffectsManager::idBit(key); }

// The key of a record's id as isId compares it: the text of a text `effect`, else the effect as text.
uint64_t recordKey(const Value& record) {
  // This must turn the effect into text exactly as isId() does. If the two differed, a key
  // mismatch would hide a record that the text comparison would have accepted.
  const Value& effect = memberOf(record, "effect");
  return effect.is_string() ? idKey(effect.get_ref<const std::string&>()) : idKey(platform::toString(effect));
}

// The text of a record's "effect", read in place; a record whose effect is not text is compared as its text.
bool inIds(const EffectRecord& record, std::span<const std::string_view> ids) {
  if (!record) return false;
  const Value& effect = memberOf(*record, "effect");
  if (effect.is_string()) {
    const std::string& id = effect.get_ref<const std::string&>();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }
  const std::string id = platform::toString(effect);
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The index keys of a family's ids, worked out once.
struct FamilyKeys {
  // Slot 0 is for buffs and slot 1 for debuffs, as in m_presentBits. Unused places stay 0, so
  // loops run to the length of the id list and not to the end of the array.
  std::array<uint64_t, kMostFamilyIds> keys[2] {};
  uint64_t bits[2] {};  // the ids' bits, of the buffs and of the debuffs
};

const FamilyKeys& familyKeys(const Family& family) {
  // The table is made at the first call and then only read; the language makes a function's static
  // initialise once, even when threads arrive together.
  static const auto all = [] {
    std::array<FamilyKeys, kFamilies.size()> made {};
    for (size_t f = 0; f < kFamilies.size(); ++f) {
      for (size_t i = 0; i < kFamilies[f].buffs.size(); ++i) {
        made[f].keys[0][i] = idKey(kFamilies[f].buffs[i]);
        made[f].bits[0] |= idBit(made[f].keys[0][i]);
      }
      for (size_t i = 0; i < kFamilies[f].debuffs.size(); ++i) {
        made[f].keys[1][i] = idKey(kFamilies[f].debuffs[i]);
        made[f].bits[1] |= idBit(made[f].keys[1][i]);
      }
    }
    return made;
  }();
  // The difference of the two addresses is the family's position, so the argument has to be an
  // element of kFamilies. A copied Family would give a meaningless index.
  return all[static_cast<size_t>(&family - kFamilies.data())];
}

}  // namespace

std::span<const EffectsManager::Indexed> EffectsManager::indexed(bool debuffs) const {
  // index() comes first because a rebuild moves the border m_indexedBuffs. With 3 buffs and 2
  // debuffs the border is 3: the first three entries are the buffs and the two from there on are
  // the debuffs.
  const std::vector<Indexed>& entries = index();
  const std::span<const Indexed> all(entries);
  return debuffs ? all.subspan(m_indexedBuffs) : all.first(m_indexedBuffs);
}

template <class F>
void EffectsManager::eachOfFamily(bool debuffs, std::string_view family, F&& f) const {
  // An empty family means every catalogue id, while an unknown name finds no ids and so visits
  // nothing. Durations are not looked at here, so a record with 0 turns left is still passed on.
  // The callback must not change the lists, as the loops walk them or their index directly.
  const Family* found = family.empty() ? nullptr : familyOf(family);
  if (!found) {
    // Every catalogue id (or none): the records are read as they stand.
    const auto ids = debuffs ? getEnabledDebuffsFor(family) : getEnabledBuffsFor(family);
    if (ids.empty()) return;
    for (const auto& record : debuffs ? dataDebuff : dataBuff)
      if (inIds(record, ids)) f(record);
    return;
  }
  const std::span<const std::string_view> ids = debuffs ? found->debuffs : found->buffs;
  const FamilyKeys& known = familyKeys(*found);
  const auto& keys = known.keys[debuffs ? 1 : 0];
  // The index has to be fetched before m_presentBits is read, since a rebuild is what brings those
  // bits up to date.
  const std::span<const Indexed> entries = indexed(debuffs);
  // No common bit proves that no id of the family is on the unit. A common bit proves nothing,
  // because different ids may share one, so the scan below still decides.
  if (!(m_presentBits[debuffs ? 1 : 0] & known.bits[debuffs ? 1 : 0])) return;
  for (const Indexed& entry : entries) {
    for (size_t i = 0; i < ids.size(); ++i) {
      // The key is a cheap first test, and the text settles it because two ids could have the same
      // key.
      if (keys[i] == entry.key && isId(entry.record, ids[i])) {
        f(entry.record);
        // A record is handed over once, even if its id stood twice in the family's list.
        break;
      }
    }
  }
}

// Splits text of the form "id:level,id:level" into pairs. "skill_1003:5,skill_1010:2:x" gives
// (skill_1003, 5) and (skill_1010, 2). An entry without a colon is left out, as is the empty one
// after a trailing comma.
std::vector<std::pair<std::string, std::string>> EffectsManager::skillEntries(std::string_view list) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t start = 0;
  while (!list.empty()) {
    const size_t comma = list.find(',', start);
    const std::string_view entry = list.substr(start, comma == std::string_view::npos ? list.npos : comma - start);
    const size_t colon = entry.find(':');
    if (colon != std::string_view::npos) {
      const std::string_view rest = entry.substr(colon + 1);
      // The level ends at a second colon if there is one; without it find() returns npos and the
      // whole rest is taken.
      out.emplace_back(std::string(entry.substr(0, colon)), std::string(rest.substr(0, rest.find(':'))));
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

// Records are shared and not copied: the lists and the callers that take one hold the same value,
// so a change made through one holder shows in the others.
EffectRecord makeEffectRecord(Value value) { return std::make_shared<Value>(std::move(value)); }

std::vector<const Value*> recordPointers(const EffectList& records) {
  // The pointers are borrowed and stay good only while something still holds the records. Empty
  // entries are skipped, so positions may differ from those in the list.
  std::vector<const Value*> out;
  out.reserve(records.size());
  for (const auto& record : records) {
    if (record) out.push_back(record.get());
  }
  return out;
}

bool belongsInBuffs(const Value& record) {
  // The first three marks win outright, even when "is_debuff" is also set. "is_self" alone makes a
  // buff only without "is_debuff", and a record with none of these marks is a debuff.
  return platform::getString(record, "type") == "Buff" || platform::toBoolean(platform::at(record, "is_master_buff")) ||
         platform::toBoolean(platform::at(record, "is_buff")) ||
         (platform::toBoolean(platform::at(record, "is_self")) &&
          !platform::toBoolean(platform::at(record, "is_debuff")));
}

namespace {

// The blank copies are looked up by id, while the id lists keep the catalogue's order and serve
// the queries that name no family.
struct CatalogueCopies {
  EffectsManager::BlankCopies buffs, debuffs;
  std::vector<std::string_view> buffIds, debuffIds;
};

// The records a unit's lists have room for from the start.
constexpr size_t LIST_ROOM = 16;
// The stored records a unit is given room for while its battle loads (room left by others is shared).
constexpr size_t RECORD_ROOM = 4;
// The families a stat may ask the gear rows of, raising and lowering.
constexpr size_t GEAR_FAMILY_ROOM = 16;

const CatalogueCopies& catalogueCopies() {
  // Built when the first manager is made and read by the managers after it, so the catalogue is
  // walked only once.
  static const CatalogueCopies copies = [] {
    CatalogueCopies made;
    for (const EffectEntry& entry : Effects::all_buffs()) {
      made.buffs.emplace(std::string(entry.effect), Effects::copyEffect(entry));
      made.buffIds.push_back(entry.effect);
    }
    for (const EffectEntry& entry : Effects::all_debuffs()) {
      made.debuffs.emplace(std::string(entry.effect), Effects::copyEffect(entry));
      made.debuffIds.push_back(entry.effect);
    }
    return made;
  }();
  return copies;
}

}  // namespace

// The team name is moved into user_team, so the side is worked out from user_team and not from the
// emptied argument. For this user_team has to be declared ahead of m_side. A negative side becomes
// 0.
EffectsManager::EffectsManager(std::string team, int32_t slot)
    : user_team(std::move(team)),
      user_number(slot),
      user_buffs(catalogueCopies().buffs),
      user_debuffs(catalogueCopies().debuffs),
      all_buffs_name_array(catalogueCopies().buffIds),
      all_debuffs_name_array(catalogueCopies().debuffIds),
      m_side(std::max(UnitBattle::sideOf(user_team), 0)) {
  // Room for the effects a unit carries in a battle, taken while the battle loads rather than at its first landings.
  dataBuff.reserve(LIST_ROOM);
  dataDebuff.reserve(LIST_ROOM);
  // The index holds the records of both lists, hence twice the room of one.
  m_index.reserve(2 * LIST_ROOM);
  m_scratch.multiplicative.reserve(TERMS_ROOM);
  m_gearFamilies.reserve(GEAR_FAMILY_ROOM);
  keepRecordRoom(RECORD_ROOM);
  keepTurnRoom();
}

// Runs in const queries, so what it writes is a cache and not part of the unit's state. Buffs go
// in before debuffs, which is what lets indexed() cut the entries in two with a single number.
const std::vector<EffectsManager::Indexed>& EffectsManager::rebuildIndex() const {
  m_index.clear();
  for (const auto* list : { &dataBuff, &dataDebuff }) {
    uint64_t& bits = m_presentBits[list == &dataBuff ? 0 : 1];
    // Started afresh for each list, so the bit of an id that has left does not linger and force
    // needless scans.
    bits = 0;
    for (const auto& record : *list) {
      // Empty entries get no place, so an index position is not a position in dataBuff or
      // dataDebuff.
      if (!record) continue;
      m_index.push_back({ recordKey(*record), record });
      bits |= idBit(m_index.back().key);
    }
    // The number of entries after the first list is the border between buffs and debuffs. It
    // counts the records indexed, not the size of dataBuff.
    if (list == &dataBuff) m_indexedBuffs = m_index.size();
  }
  m_indexStale = false;
  return m_index;
}

// Joins the ids' bits so that several ids can be ruled out with one test. Ids that share a bit
// merge, so the result can only say "absent" for certain.
uint64_t EffectsManager::idBits(std::span<const std::string_view> ids) {
  uint64_t bits = 0;
  for (const std::string_view id : ids) bits |= idBit(idKey(id));
  return bits;
}

Value* EffectsManager::activeRecordListed(uint64_t key, std::string_view id) const {
  for (const Indexed& entry : index()) {
    // The key dates from the last rebuild but the duration is read from the record itself. A
    // countdown written into the record therefore needs no rebuild, whereas a changed "effect"
    // does. Buffs are met before debuffs, and the first running record wins.
    if (entry.key == key && isId(entry.record, id) && durationOf(*entry.record) > 0) return entry.record.get();
  }
  return nullptr;
}

// Bit i of the result stands for the i-th id asked: for { a, b } with only b running the answer is
// 2. Callers read the bits by position, so the order of the ids is part of the question.
uint32_t EffectsManager::activeEffectsListed(std::initializer_list<std::string_view> ids) const {
  uint32_t found = 0;
  // The mask of a full answer; three ids give 1 << 3, less 1, which is 7. Shifting a 32-bit value
  // by 32 is undefined, so that case is given all ones directly.
  const uint32_t all = ids.size() >= 32 ? ~0u : (1u << ids.size()) - 1;
  const std::vector<Indexed>& entries = index();
  if (entries.empty()) return 0;
  std::array<uint64_t, 32> keys;
  size_t count = 0;
  uint64_t wantedBits = 0;
  for (const std::string_view wanted : ids) {
    // The result has 32 bits, so ids after the 32nd are not looked for.
    if (count == keys.size()) break;
    keys[count] = idKey(wanted);
    wantedBits |= idBit(keys[count++]);
  }
  if (!mayHoldAnyOf(wantedBits, true, true)) return 0;
  for (const Indexed& entry : entries) {
    uint32_t bit = 1;
    size_t i = 0;
    for (const std::string_view wanted : ids) {
      if (i == count) break;
      // An id already found is passed over, which spares the text and duration reads for further
      // records with the same id. There is no break, so an id asked twice sets both of its bits.
      if (!(found & bit) && keys[i] == entry.key && isId(entry.record, wanted) && durationOf(*entry.record) > 0)
        found |= bit;
      bit <<= 1;
      ++i;
    }
    // Once all the ids are found, the remaining records cannot change the answer.
    if (found == all) return found;
  }
  return found;
}

// The result is never empty, so callers may dereference it at once. With no running record they
// get a fresh empty object, whose members read as missing and whose changes reach no list.
EffectRecord EffectsManager::getEffect(std::string_view id) const {
  const uint64_t key = idKey(id);
  if (mayHoldAnyOf(idBit(key), true, true)) {
    for (const Indexed& entry : index()) {
      if (entry.key == key && isId(entry.record, id) && durationOf(*entry.record) > 0) return entry.record;
    }
  }
  return makeEffectRecord(Value::object());
}

EffectList EffectsManager::getActiveEffects() const {
  // Copies the pointers, buffs first, and not the records. Despite the name, nothing is filtered
  // by duration.
  EffectList out = dataBuff;
  out.insert(out.end(), dataDebuff.begin(), dataDebuff.end());
  return out;
}

std::span<const std::string_view> EffectsManager::getEnabledBuffsFor(std::string_view family) const {
  // No family means the whole catalogue. An unknown one gives an empty span, which eachOfFamily()
  // takes as nothing to visit.
  if (family.empty()) return all_buffs_name_array;
  const Family* found = familyOf(family);
  return found ? found->buffs : std::span<const std::string_view> {};
}

std::span<const std::string_view> EffectsManager::getEnabledDebuffsFor(std::string_view family) const {
  if (family.empty()) return all_debuffs_name_array;
  const Family* found = familyOf(family);
  return found ? found->debuffs : std::span<const std::string_view> {};
}

EffectList EffectsManager::getActiveBuff(std::string_view family) const {
  // This form shares ownership, so the records outlive a change of the lists; the form that fills
  // a caller's vector only lends pointers.
  EffectList out;
  eachOfFamily(false, family, [&](const EffectRecord& record) { out.push_back(record); });
  return out;
}

EffectList EffectsManager::getActiveDebuff(std::string_view family) const {
  EffectList out;
  eachOfFamily(true, family, [&](const EffectRecord& record) { out.push_back(record); });
  return out;
}

bool EffectsManager::isUnderLockDebuffs() const {
  for (const std::string_view id : Effects::lock_effects()) {
    if (hadEffect(id)) return true;
  }
  return false;
}

double EffectsManager::getNetStatModifier(std::string_view family) const {
  // Records are filed under "reactive" while the gear tables say "reactive_force", so either name
  // is accepted here.
  const std::string_view name = family == "reactive_force" ? std::string_view("reactive") : family;
  double sum = 0;
  eachOfFamily(false, name, [&](const EffectRecord& record) {
    // "meditation" keeps its dodge share in a member of its own, and reading "amount" would take
    // another figure of the record.
    const bool meditation = platform::getString(*record, "effect") == "meditation";
    sum += platform::getNumber(*record, meditation ? "amount_dodge" : "amount");
  });
  // Debuff amounts are stored as positive numbers and taken off here. Buffs of 20 and 10 against a
  // debuff of 15 give 15; several records with the same id each count.
  eachOfFamily(true, name, [&](const EffectRecord& record) { sum -= platform::getNumber(*record, "amount"); });
  return sum;
}

std::shared_ptr<Combatant> EffectsManager::getCurrentModel() const {
  // Once a model was set, a unit that is gone gives null. The lookup by side and number is not
  // used as a fallback then, since another unit may stand in that place.
  if (m_hasModel) return m_model.lock();
  return UnitBattle::unitOnSide(m_side, user_number);
}

void EffectsManager::setModel(const std::shared_ptr<Combatant>& unit) {
  // Only a weak reference is kept, so the manager does not keep its unit alive. Setting null also
  // counts as set, and getCurrentModel() then returns null until destroy() clears the flag.
  m_model = unit;
  m_hasModel = true;
}

void EffectsManager::rebuildLists(const EffectList& records) {
  // Written into the unit's own lists, which keep their room; the records left out are let go as the lists are
  // cleared (the ones sorted back are held by `records`).
  if (&records == &dataBuff || &records == &dataDebuff) {
    // Clearing the lists would empty the input when it is one of them, so it is copied first. The
    // second call gets a list that is neither of the two and goes straight on.
    const EffectList copy = records;
    return rebuildLists(copy);
  }
  dataBuff.clear();
  dataDebuff.clear();
  // Each record is sorted by its own marks, not by the list it came from, so one pushed to the
  // other side by hand changes sides here.
  for (const auto& record : records) {
    if (!record) continue;
    (belongsInBuffs(*record) ? dataBuff : dataDebuff).push_back(record);
  }
  listsChanged();
}

void EffectsManager::pushBuff(EffectRecord record) {
  // The caller picks the side: neither the record's marks nor an earlier record with the same id
  // is checked.
  dataBuff.push_back(std::move(record));
  listsChanged();
}

void EffectsManager::pushDebuff(EffectRecord record) {
  dataDebuff.push_back(std::move(record));
  listsChanged();
}

void EffectsManager::removeEffect(std::string_view id) {
  // The records kept, in kept room of the game thread's (taken out while in use, so a removal that a refresh sets
  // off makes its own).
  thread_local EffectList spare;
  // The thread's buffer is swapped for an empty one while in use, so a nested call cannot
  // overwrite the records being collected.
  EffectList kept = std::exchange(spare, {});
  kept.clear();
  for (const auto* list : { &dataBuff, &dataDebuff }) {
    // Every record with the id goes, from both lists and whatever its duration.
    for (const auto& record : *list)
      if (!isId(record, id)) kept.push_back(record);
  }
  rebuildLists(kept);
  // Emptied before it is put aside, or the spare buffer would keep the records alive until the
  // next removal.
  kept.clear();
  // The larger buffer is the one worth keeping, as a nested call may have put back its own in the
  // meantime.
  if (kept.capacity() > spare.capacity()) spare = std::move(kept);
  refreshBuffDebuffIcons();
}

void EffectsManager::clearAllEffect() {
  // The lists are emptied before the maxima are restored and the icons redrawn, so both steps find
  // no records left.
  dataBuff.clear();
  dataDebuff.clear();
  listsChanged();
  // The maxima the removed records raised or cut go back now, not at a turn start that a dead unit never reaches.
  restoreEndedMaxima();
  refreshBuffDebuffIcons();
}

void EffectsManager::refreshBuffDebuffIcons() {
  auto battle = UnitBattle::current();
  if (!battle) return;
  auto unit = battle->getUnit(user_team, user_number);
  // Only the shield display needs the unit; the pills below are redrawn even when the unit is not
  // found.
  if (unit && unit->health_manager) battle->refreshShieldVisuals(*unit->health_manager);
  // The pointer lists are the game thread's, taken out while the pills read them (a refresh from inside that finds
  // them gone makes its own) and put back for the next one, so a refresh allocates nothing once they have grown.
  thread_local std::vector<const Value*> spareBuffs, spareDebuffs;
  std::vector<const Value*> buffs = std::exchange(spareBuffs, {});
  std::vector<const Value*> debuffs = std::exchange(spareDebuffs, {});
  for (const auto& [list, out] : { std::pair { &dataBuff, &buffs }, std::pair { &dataDebuff, &debuffs } }) {
    constexpr size_t ROOM = 32;  // made at once at the first refresh rather than grown a step at a time
    out->clear();
    if (out->capacity() < ROOM) out->reserve(ROOM);
    // Raw pointers are enough because the lists hold the records during the call.
    for (const auto& record : *list)
      if (record) out->push_back(record.get());
  }
  battle->refreshEffectPills(user_team, user_number, buffs, debuffs);
  // Cleared before being stored, so no pointer to a record that may since be gone stays in the
  // thread's buffers.
  buffs.clear();
  debuffs.clear();
  if (buffs.capacity() > spareBuffs.capacity()) spareBuffs = std::move(buffs);
  if (debuffs.capacity() > spareDebuffs.capacity()) spareDebuffs = std::move(debuffs);
}

// --- passive queries ----------------------------------------------------------------------------------------------

namespace {

// The gate for talents, senjutsu and gear: a missing unit or one that is not a character has no
// record, and callers then answer with nothing.
const CharacterManager* recordOf(const Combatant* unit) {
  return unit && unit->isCharacter() ? unit->character_manager.get() : nullptr;
}

// Drops a level suffix: "skill_7:3" becomes "skill_7". Without a colon find() returns npos and the
// id is kept whole.
std::string idBeforeColon(std::string_view id) { return std::string(id.substr(0, id.find(':'))); }

// The first cell is the family and the rest are ids, with empty cells as padding that gearIds()
// skips. Agility and reactive force have four raising ids each, too many for these rows, and are
// listed in gearIds().
constexpr std::string_view kGearRaise[][4] = {
  { "dodge", "increase_dodge", "dodge_increase", "" },
  { "accuracy", "increase_accuracy", "accuracy_increase", "aqua_regia" },
  { "critical", "increase_critical", "critical_increase", "" },
  { "purify", "increase_purify", "purify_increase", "aqua_regia" },
  { "combustion", "increase_combustion", "combustion_increase", "" },
  { "cp_costing", "reduce_cp_cost", "", "" },
};
constexpr std::string_view kGearLower[][3] = {
  { "dodge", "decrease_dodge", "dodge_decrease" },
  { "accuracy", "decrease_accuracy", "accuracy_decrease" },
  { "critical", "decrease_critical", "critical_decrease" },
  { "agility", "decrease_agility", "agility_decrease" },
  { "purify", "decrease_purify", "purify_decrease" },
  { "combustion", "decrease_combustion", "combustion_decrease" },
  { "reactive_force", "decrease_reactive", "reactive_decrease" },
};

// The gear effect ids of a family, held in place: a stat asks for them on every hit.
struct GearIds {
  std::array<std::string_view, 4> ids {};
  size_t count { 0 };
  void add(std::string_view id) {
    // A fifth id would be dropped without notice, so the array must grow together with the longest
    // list.
    if (count < ids.size()) ids[count++] = id;
  }
  const std::string_view* begin() const { return ids.data(); }
  const std::string_view* end() const { return ids.data() + count; }
  bool empty() const { return count == 0; }
};

GearIds gearIds(std::string_view family, bool raising) {
  // A family without a row on the asked side, such as "cp_costing" when lowering, stays empty, and
  // the caller then returns before any gear is built.
  GearIds ids;
  if (raising) {
    if (family == "agility") {
      for (const std::string_view id : { "increase_agility", "agility_increase", "overwhelm", "inquisitor" })
        ids.add(id);
      return ids;
    }
    if (family == "reactive_force") {
      for (const std::string_view id : { "increase_reactive", "reactive_increase", "weapon_reactive_force", "reflect" })
        ids.add(id);
      return ids;
    }
    for (const auto& row : kGearRaise) {
      if (row[0] != family) continue;
      for (size_t i = 1; i < 4; ++i) {
        if (!row[i].empty()) ids.add(row[i]);
      }
    }
  } else {
    for (const auto& row : kGearLower) {
      if (row[0] != family) continue;
      ids = {};
      ids.add(row[1]);
      ids.add(row[2]);
    }
  }
  return ids;
}

Value gearRows(const Value& row) {
  // A row without an "effects" array becomes an empty one, so the loops over gear groups need no
  // check of their own.
  const Value& effects = platform::at(row, "effects");
  return effects.is_array() ? effects : Value::array();
}

}  // namespace

bool EffectsManager::arePassivesDisabled(const Combatant* unit) const {
  if (!unit || !unit->effects_manager) return false;
  // The answer comes from the asked unit's own manager, which need not be this one.
  const EffectsManager& engine = *unit->effects_manager;
  // A unit with this flag loses its passives as soon as its HP reaches 0, without any effect on
  // it.
  if (engine.passives_off_at_death && unit->health_manager && unit->health_manager->getCurrentHP() <= 0) return true;
  return engine.hadAnyEffect({ "disable_passives", "disable_passive_talent" });
}

bool EffectsManager::arePassivesDisabled() const {
  auto unit = getCurrentModel();
  // Without a unit there is no HP to look at, so only the effects in this manager's lists decide.
  if (!unit) return hadAnyEffect({ "disable_passives", "disable_passive_talent" });
  return arePassivesDisabled(unit.get());
}

bool EffectsManager::passiveTalentOn(const Combatant* unit, std::string_view talentId) const {
  const CharacterManager* record = recordOf(unit);
  return record && record->hasTalentSkill(talentId) && !arePassivesDisabled(unit);
}

// The first matching row wins. The pointer leads into the list given, so the list must outlive it
// and stay unchanged.
const Value* EffectsManager::findEffectRow(const Value& list, std::string_view effectId) {
  if (!list.is_array()) return nullptr;
  for (const Value& row : list) {
    if (!row.is_null() && platform::textIs(row, "effect", effectId)) return &row;
  }
  return nullptr;
}

// A row may limit itself by element, by skill or by both, and each limit present must hold. A
// scope set in _passiveScopeSkill takes the place of the skill the battle has in use.
bool EffectsManager::passiveRowInScope(const Value& row) const {
  auto battle = UnitBattle::current();
  const bool explicitScope = !_passiveScopeSkill.empty();
  const double element = platform::getNumber(row, "element");
  // A missing element reads as 0, which sets no limit.
  if (element > 0) {
    if (explicitScope) {
      const double type =
          platform::toNumber(SkillLibrary::getSkillInfo(idBeforeColon(_passiveScopeSkill))->skill_type.toValue());
      if (type != element) return false;
    } else if (!battle || battle->attackType() != "skill" || battle->skillUsedType() != element) {
      return false;
    }
  }
  const Value& skills = platform::at(row, "skills");
  // No list of skills means that the row applies to all of them.
  if (!skills.is_array() || skills.empty()) return true;
  const std::string scope = explicitScope ? idBeforeColon(_passiveScopeSkill)
                                          : (battle ? idBeforeColon(battle->skillUsedId()) : std::string());
  // A row bound to certain skills does not apply while no skill is known.
  if (scope.empty()) return false;
  for (const Value& id : skills) {
    if (platform::toString(id) == scope) return true;
  }
  return false;
}

void EffectsManager::addPassiveStatsIn(std::string_view list, bool isTalent, std::string_view field, double* number,
                                       double* percent) const {
  // Adds to what the caller's sums already hold and does not reset them. A null pointer means that
  // this kind is not wanted.
  for (const PassiveStat& stat : levelRows(list, isTalent).stats) {
    double* sum = stat.percent ? percent : number;
    if (!sum || stat.field != field) continue;
    // The scope is tested at every ask, because the answer changes with the skill in use.
    if (stat.scoped && !passiveRowInScope(stat.scope)) continue;
    *sum += stat.amount;
  }
}

double EffectsManager::sumPassiveStatIn(std::string_view list, bool isTalent, std::string_view field,
                                        std::string_view kind) const {
  // Any other kind gives 0, since otherwise it would be taken for "number" below.
  if (kind != "number" && kind != "percent") return 0;
  const bool percent = kind == "percent";
  double sum = 0;
  addPassiveStatsIn(list, isTalent, field, percent ? nullptr : &sum, percent ? &sum : nullptr);
  return sum;
}

double EffectsManager::sumPassiveStatFor(const Combatant* unit, std::string_view field, std::string_view kind) const {
  const CharacterManager* record = recordOf(unit);
  if (!record || arePassivesDisabled(unit)) return 0;
  return sumPassiveStatIn(record->getTalentSkillsString(), true, field, kind) +
         sumPassiveStatIn(record->getSenjutsuSkillsString(), false, field, kind);
}

EffectsManager::PassiveSums EffectsManager::sumPassiveStatsFor(const Combatant* unit, std::string_view field) const {
  const CharacterManager* record = recordOf(unit);
  if (!record || arePassivesDisabled(unit)) return {};
  // Talents and senjutsu are summed apart and joined at the end, in the same order of additions as
  // sumPassiveStatFor(), so both give the same floating-point result.
  PassiveSums talents, senjutsu;
  addPassiveStatsIn(record->getTalentSkillsString(), true, field, &talents.number, &talents.percent);
  addPassiveStatsIn(record->getSenjutsuSkillsString(), false, field, &senjutsu.number, &senjutsu.percent);
  return { talents.number + senjutsu.number, talents.percent + senjutsu.percent };
}

// A sheet stat is asked for on every hit: both kinds are summed in one go.
double EffectsManager::applyPassiveSheetStat(const Combatant* unit, std::string_view field, double base) const {
  const auto [number, percent] = sumPassiveStatsFor(unit, field);
  if (number == 0 && percent == 0) return base;
  // The flat part is added before the percentage, so the percentage raises it too: base 200 with
  // 20 flat and 10 percent gives 220 * 1.1 = 242.
  return (base + number) * (1 + percent / 100);
}

Value EffectsManager::getActivateUnyielding() const {
  // An empty object stands for a talent that is absent or switched off, so callers test for
  // members and not for null.
  auto unit = getCurrentModel();
  return passiveTalentOn(unit.get(), "skill_1050") ? talentLevel(unit.get(), "skill_1050") : Value::object();
}

Value EffectsManager::getActivateEOMRevive() const {
  auto unit = getCurrentModel();
  return passiveTalentOn(unit.get(), "skill_1023") ? talentLevel(unit.get(), "skill_1023") : Value::object();
}

bool EffectsManager::activatesUnyielding() const {
  auto unit = getCurrentModel();
  return passiveTalentOn(unit.get(), "skill_1050") && platform::has(talentLevel(unit.get(), "skill_1050"), "effects");
}

bool EffectsManager::activatesEOMRevive() const {
  auto unit = getCurrentModel();
  return passiveTalentOn(unit.get(), "skill_1023") && platform::has(talentLevel(unit.get(), "skill_1023"), "effects");
}

Value EffectsManager::getActivateDeathTrigger() const {
  auto unit = getCurrentModel();
  const CharacterManager* record = recordOf(unit.get());
  if (!record || arePassivesDisabled(unit.get())) return Value::object();
  auto battle = UnitBattle::current();
  // A unit that has already been revived triggers nothing. Any team other than "player" is asked
  // for as "enemy".
  if (battle && battle->isGenericRevived(user_team == "player" ? "player" : "enemy", user_number)) {
    return Value::object();
  }
  // Talents are searched before senjutsu, each in the order of its list, and the first row with an
  // "on_death" object ends the search, so two triggers are never joined.
  for (const bool talents : { true, false }) {
    const std::string_view list = talents ? record->getTalentSkillsString() : record->getSenjutsuSkillsString();
    for (const auto& [id, level] : EffectsManager::skillEntries(list)) {
      const Value row = talents ? TalentSkillLevel::getCopy(id, Field(std::string_view(level)))
                                : SenjutsuSkillLevel::getCopy(id, Field(std::string_view(level)));
      const Value& trigger = platform::at(row, "on_death");
      if (!trigger.is_object()) continue;
      // Filled in on a copy: the trigger's own "damage" and "skill_id" stand, and only missing
      // ones come from the row and the skill. A trigger without damage in a row with
      // "talent_skill_damage" 300 gets 300.
      Value out = trigger;
      if (!platform::has(out, "damage") && platform::has(row, "talent_skill_damage")) {
        out["damage"] = platform::at(row, "talent_skill_damage");
      }
      if (!platform::has(out, "skill_id")) out["skill_id"] = id;
      return out;
    }
  }
  return Value::object();
}

int32_t EffectsManager::getIncreaseChargeCPByTalent() const {
  auto unit = getCurrentModel();
  if (!passiveTalentOn(unit.get(), "skill_1010")) return 0;
  return platform::getInt(talentLevel(unit.get(), "skill_1010"), "increase_charge");
}

double EffectsManager::getIncreaseChargeCPByEquippedSet() {
  double sum = 0;
  for (const Value& group : getAllCharacterSetEffects()) {
    for (const Value& row : group) {
      const std::string effect = platform::getString(row, "effect");
      // Both effect names mean the same bonus here, and all matching rows add up, unlike in
      // checkRecoverHPAfterCharge(), where the last one decides.
      if (effect == "charge_cp_bonus" || effect == "increase_cp_charge") sum += platform::getNumber(row, "amount");
    }
  }
  return sum;
}

double EffectsManager::getIncreaseChargeCPByEffect() const {
  if (!hadEffect("increase_charge_master")) return 0;
  return platform::toInt(platform::at(*getEffect("increase_charge_master"), "amount"));
}

// The charge malus is the active record's amount: a catalogue copy always holds 0, so reading it would let the
// debuff lower nothing.
double EffectsManager::getDecreaseChargeCPByEffect() const {
  if (!hadEffect("decrease_charge")) return 0;
  return platform::toInt(platform::at(*getEffect("decrease_charge"), "amount"));
}

int32_t EffectsManager::getCpReductionBySenjutsu() const {
  auto unit = getCurrentModel();
  const CharacterManager* record = recordOf(unit.get());
  if (!record || !record->hasSenjutsuSkill("skill_3101")) return 0;
  return platform::toInt(
      platform::roundHalfUp(platform::getNumber(senjutsuLevel(unit.get(), "skill_3101"), "reduce_cp_cost")));
}

int32_t EffectsManager::getUseChanceToUseSkillWithoutCP() const {
  auto unit = getCurrentModel();
  const int32_t chance =
      platform::toInt(platform::roundHalfUp(sumPassiveStatFor(unit.get(), "free_cast_chance", "number")));
  // Kept within 0 to 100: a sum of 130 gives 100 and a negative one gives 0.
  return chance > 0 ? std::min(chance, 100) : 0;
}

bool EffectsManager::noCPCostFromTalent() {
  auto unit = getCurrentModel();
  if (!passiveTalentOn(unit.get(), "skill_1057")) return false;
  // The roll is drawn only for a unit whose talent is on, so other units use up no draw. Each call
  // rolls again, so it should be asked once per cast.
  const int32_t roll = battleRoll();
  // The chance itself still succeeds: with a chance of 30, a roll of 30 passes and 31 fails.
  if (platform::getNumber(talentLevel(unit.get(), "skill_1057"), "chance") < roll) return false;
  if (unit->health_manager) unit->health_manager->createDisplay("Future Vision");
  return true;
}

void EffectsManager::checkRecoverHPAfterCharge(int32_t) {
  auto unit = getCurrentModel();
  if (!recordOf(unit.get()) || !unit->health_manager) return;
  const Value* decisive = nullptr;
  for (const Value& group : getAllCharacterSetEffects()) {
    for (const Value& row : group) {
      const std::string effect = platform::getString(row, "effect");
      // Each match replaces the one before, so the last row in weapon, back item and accessory
      // order decides and the amounts are not added.
      if (effect == "charge_hp_recover" || effect == "increase_hp_charge") decisive = &row;
    }
  }
  if (!decisive) return;
  const double amount = platform::getNumber(*decisive, "amount");
  // A percentage is taken of the maximum HP and rounded down: 5 percent of 1230 is 61.5 and heals
  // 61. A flat amount is used as it stands.
  const double value = platform::getString(*decisive, "calc_type") == "percent"
                           ? std::floor(amount * unit->health_manager->max_hp / 100)
                           : amount;
  if (value > 0) unit->health_manager->addHealth(value, "Charge HP Recover +");
}

// --- gear effect lists ----------------------------------------------------------------------------------------------

std::shared_ptr<const Value> EffectsManager::heldSetEffects() {
  // The gear is brought up to date first. Holding the pointer then keeps these rows alive through
  // a later rebuild, which the plain reference from getAllCharacterSetEffects() does not.
  getAllCharacterSetEffects();
  return allSetEffects;
}

const Value& EffectsManager::getAllCharacterSetEffects() {
  // A unit without a character record wears no gear: its empty lists stand as they are, asked again each time. Until
  // gear was built that is asked first, as the switches below only matter for gear.
  std::shared_ptr<Combatant> unit;
  const CharacterManager* record = nullptr;
  auto wearsNothing = [&] {
    unit = getCurrentModel();
    record = recordOf(unit.get());
    return !record && allSetEffects->empty();
  };
  if (!m_builtGear && wearsNothing()) return *allSetEffects;
  const uint32_t off = activeEffects({ "disable_weapon_effect", "disable_items_effect" });
  // The bits follow the order of the ids asked: 1 is the weapon switch and 2 the items switch.
  const bool weaponOff = off & 1, itemsOff = off & 2;
  if (m_builtGear) {
    // Built gear is reused until one of the switches flips, so the tables are not read on every
    // hit.
    if (weaponOff == lastDisableWeaponState && itemsOff == lastDisableItemsState) return *allSetEffects;
    if (wearsNothing()) return *allSetEffects;
  }
  // A new value is built and the old one is not edited, since holders of the old pointer may still
  // be reading its rows.
  auto made = std::make_shared<Value>(Value::array());
  if (record) {
    // The items switch removes all the gear, the weapon included; the weapon switch alone leaves
    // the back item and the accessory.
    if (!itemsOff) {
      if (!weaponOff) {
        made->push_back(
            applyWeaponEfficiency(unit.get(), gearRows(WeaponBuffs::getCopy(record->getWeapon())->toValue())));
      }
      made->push_back(gearRows(BackItemBuffs::getCopy(record->getBackItem())->toValue()));
      made->push_back(gearRows(AccessoryBuffs::getCopy(record->getAccessory())->toValue()));
    }
    m_builtGear = true;
  }
  allSetEffects = std::move(made);
  lastDisableWeaponState = weaponOff;
  lastDisableItemsState = itemsOff;
  return *allSetEffects;
}

Value EffectsManager::applyWeaponEfficiency(const Combatant* unit, Value rows) const {
  // The rows come by value, so the scaling stays in this unit's list.
  if (rows.empty()) return rows;
  const double share = sumPassiveStatFor(unit, "weapon_accuracy", "percent");
  if (share == 0) return rows;
  const auto raising = gearIds("accuracy", true);
  for (Value& row : rows) {
    if (row.is_null()) continue;
    const std::string effect = platform::getString(row, "effect");
    const double amount = platform::getNumber(row, "amount");
    // Only the ids that raise accuracy are scaled; a share of 50 turns an amount of 20 into 30.
    if (amount != 0 && std::find(raising.begin(), raising.end(), effect) != raising.end()) {
      row["amount"] = amount * (1 + share / 100);
    }
  }
  return rows;
}

int32_t EffectsManager::applyWeaponBaseDamage(int32_t damage) {
  if (damage == 0) return 0;
  auto unit = getCurrentModel();
  const double share = sumPassiveStatFor(unit.get(), "weapon_damage", "percent");
  if (share == 0) return damage;
  // Rounded to the nearest whole number with halves going up: 101 damage with a share of 50 is
  // 151.5 and becomes 152.
  return platform::toInt(platform::roundHalfUp(damage * (1 + share / 100)));
}

int32_t EffectsManager::getIncreaseCriticalByPassiveEffects(std::string_view calcType) {
  int32_t sum = 0;
  for (const Value& group : getAllCharacterSetEffects()) {
    for (const Value& row : group) {
      const std::string_view effect = effectfields::textOf(row, "effect");
      if ((effect == "attacker_critical_damage_bonus" || effect == "mortal") &&
          effectfields::textIs(row, "calc_type", calcType)) {
        // Each row is rounded down before it is added, so two rows of 2.5 give 4 and not 5.
        sum += platform::toInt(std::floor(platform::getNumber(row, "amount")));
      }
    }
  }
  return sum;
}

Value EffectsManager::getEquippedSetForEffects(std::string_view family, bool raising) {
  std::vector<const Value*> rows;
  getEquippedSetForEffects(family, raising, rows);
  // Copies the rows, so this result stays valid when the gear is rebuilt.
  Value out = Value::array();
  for (const Value* row : rows) out.push_back(*row);
  return out;
}

void EffectsManager::getEquippedSetForEffects(std::string_view family, bool raising, std::vector<const Value*>& out) {
  const GearIds ids = gearIds(family, raising);
  if (ids.empty()) return;
  // Must come before the comparison below, because it may replace allSetEffects.
  const Value& lists = getAllCharacterSetEffects();
  // The stored families point into one gear value. A different pointer means a rebuild, after
  // which those row pointers must not be used again.
  if (m_gearFamiliesOf != allSetEffects) {
    m_gearFamilies.clear();
    m_gearFamiliesOf = allSetEffects;
  }
  auto known = std::find_if(m_gearFamilies.begin(), m_gearFamilies.end(),
                            [&](const GearFamily& g) { return g.raising == raising && g.family == family; });
  if (known == m_gearFamilies.end()) {
    // A family without matching rows is stored as well, so it too is searched for only once per
    // gear value.
    GearFamily made { std::string(family), raising, {} };
    for (const Value& group : lists) {
      for (const Value& row : group) {
        const Value& effect = memberOf(row, "effect");
        // An effect that is not text becomes an empty view, which equals none of the ids.
        const std::string_view id =
            effect.is_string() ? std::string_view(effect.get_ref<const std::string&>()) : std::string_view();
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) made.rows.push_back(&row);
      }
    }
    known = m_gearFamilies.insert(m_gearFamilies.end(), std::move(made));
  }
  // Appends without clearing. The rows belong to allSetEffects, and a caller that keeps them
  // across a possible rebuild needs heldSetEffects().
  out.insert(out.end(), known->rows.begin(), known->rows.end());
}

// --- stored damage --------------------------------------------------------------------------------------------------

void EffectsManager::calculateKnowledgeOfTime(int32_t damage) {
  auto unit = getCurrentModel();
  if (!unit || !hadEffect("fast_forward")) return;
  unit->knowledge_of_time.is_active = true;
  // The sum is formed in double, where adding two 32-bit numbers cannot overflow, and is converted
  // back afterwards.
  unit->knowledge_of_time.stored_damage =
      platform::toInt(static_cast<double>(unit->knowledge_of_time.stored_damage) + damage);
}

void EffectsManager::resetKnowledgeOfTime() {
  auto unit = getCurrentModel();
  if (!unit) return;
  // With more than one turn left the damage goes on collecting. It is released in the last turn,
  // or once the effect is gone.
  if (hadEffect("fast_forward") && platform::getNumber(*getEffect("fast_forward"), "duration") > 1) return;
  if (!unit->knowledge_of_time.is_active) return;
  // With "debuff_resist" the stored damage is not dealt, yet the store is still emptied below, so
  // it does not come back later.
  if (!hadEffect("debuff_resist") && unit->health_manager) {
    unit->health_manager->reduceHealth(unit->knowledge_of_time.stored_damage, "Fast Forward: -");
  }
  unit->knowledge_of_time = {};
}

// --- the stat rules' questions ------------------------------------------------------------------------------------

int32_t EffectsManager::getIncreaseMaxHPByTalent(int32_t hp) {
  // Only the first of the three talents that is on counts. The first takes a percentage of the HP
  // given, the second a flat amount and the third a percentage of maximum CP: 20 percent of 1500
  // CP gives 300 HP.
  auto unit = getCurrentModel();
  if (passiveTalentOn(unit.get(), "skill_1003")) {
    return platform::toInt(hp * platform::getNumber(talentLevel(unit.get(), "skill_1003"), "increase_max_hp") / 100);
  }
  if (passiveTalentOn(unit.get(), "skill_1046")) {
    return platform::toInt(platform::getNumber(talentLevel(unit.get(), "skill_1046"), "increase_max_hp"));
  }
  if (passiveTalentOn(unit.get(), "skill_1052")) {
    const double maxCp = unit->health_manager ? unit->health_manager->max_cp : 0;
    return platform::toInt(maxCp * platform::getNumber(talentLevel(unit.get(), "skill_1052"), "increase_max_hp") / 100);
  }
  return 0;
}

namespace {
int32_t senjutsuShare(const Combatant* unit, int32_t base, std::string_view field) {
  const CharacterManager* record = recordOf(unit);
  if (!record) return 0;
  double sum = 0;
  for (const auto& [id, level] : EffectsManager::skillEntries(record->getSenjutsuSkillsString())) {
    const Value row = SenjutsuSkillLevel::getCopy(id, Field(std::string_view(level)));
    // Rounded down for each skill before adding: two skills of 5 percent on a base of 1050 give 52
    // + 52 = 104, where rounding the total would give 105.
    sum += std::floor(base * platform::getNumber(row, field) / 100);
  }
  return platform::toInt(sum);
}
}  // namespace

int32_t EffectsManager::getIncreaseMaxHPBySenjutsu(int32_t hp) {
  return senjutsuShare(getCurrentModel().get(), hp, "increase_max_hp");
}

int32_t EffectsManager::getIncreaseMaxCPBySenjutsu(int32_t cp) {
  return senjutsuShare(getCurrentModel().get(), cp, "increase_max_cp");
}

double EffectsManager::getIncreaseMaxCPByTalent() {
  auto unit = getCurrentModel();
  double value = 0;
  for (const char* id : { "skill_1010", "skill_1061", "skill_100001" }) {
    // A later talent replaces the value of an earlier one and does not add to it, so the order of
    // the ids is their priority, lowest first.
    if (passiveTalentOn(unit.get(), id)) value = platform::getNumber(talentLevel(unit.get(), id), "increase_max_cp");
  }
  return value;
}

// The callers keep the list for the next ask: room for a unit's records is made at the first ask, rather than grown
// a step at a time as records land.
void EffectsManager::getActiveBuff(std::string_view kind, std::vector<const Value*>& out) const {
  // Results are appended, so a caller that reuses its vector clears it first. The pointers are
  // borrowed from the unit's lists and end with the records.
  if (out.capacity() < LIST_ROOM) out.reserve(LIST_ROOM);
  eachOfFamily(false, kind, [&](const EffectRecord& record) { out.push_back(record.get()); });
}

void EffectsManager::getActiveDebuff(std::string_view kind, std::vector<const Value*>& out) const {
  if (out.capacity() < LIST_ROOM) out.reserve(LIST_ROOM);
  eachOfFamily(true, kind, [&](const EffectRecord& record) { out.push_back(record.get()); });
}

int32_t EffectsManager::checkForIncreasePurifyFromHPPercentage() const {
  auto unit = getCurrentModel();
  if (!recordOf(unit.get()) || !unit->health_manager || !hadEffect("cp_shield_and_increase_purify")) return 0;
  const double given = platform::getNumber(*getEffect("cp_shield_and_increase_purify"), "amount_cp");
  // A missing, zero or negative "amount_cp" falls back to 50 percent.
  const double threshold = given > 0 ? given : 50;
  // It is CP that is compared, and the limit itself counts: at a maximum of 1000 and 50 percent,
  // 500 CP gives 100 and 501 gives 0.
  return unit->health_manager->current_cp <= unit->health_manager->max_cp * threshold / 100 ? 100 : 0;
}

double EffectsManager::getGearAgilityFromMaxHp() {
  auto unit = getCurrentModel();
  if (!recordOf(unit.get()) || !unit->health_manager) return 0;
  double sum = 0;
  for (const Value& group : getAllCharacterSetEffects()) {
    for (const Value& row : group) {
      if (platform::getString(row, "effect") == "agility_from_max_hp") {
        // The amount is a share per thousand of maximum HP, so 5 with 3000 HP adds 15.
        sum += platform::getNumber(row, "amount") * unit->health_manager->max_hp / 1000;
      }
    }
  }
  // An infinite or NaN sum becomes 0 so that it cannot spread into the agility worked out from it.
  return std::isfinite(sum) ? sum : 0;
}

void EffectsManager::destroy() {
  // An empty array and not null, because getAllCharacterSetEffects() dereferences the pointer
  // without a check.
  allSetEffects = std::make_shared<const Value>(Value::array());
  m_gearFamiliesOf.reset();
  m_gearFamilies.clear();
  all_buffs_name_array = {};
  all_debuffs_name_array = {};
  // Cleared so that the next ask reads the gear again instead of taking the empty list for the
  // built one.
  m_builtGear = false;
  dataBuff.clear();
  dataDebuff.clear();
  listsChanged();
  m_model.reset();
  // With the flag off, getCurrentModel() goes back to looking the unit up by side and number.
  m_hasModel = false;
}

}  // namespace dw
