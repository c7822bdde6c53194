/*
 * Turns a combat unit's effects into tooltip rows, each with an icon name, a text, a turn count
 * and a lock flag. Rows come either from a live unit, which also brings its HP, CP and SP and on
 * request a stat grid, or from a list of effect records. Both paths drop records with no turns
 * left, send the rest through the same row builder, which has the amount text made, and put buffs
 * before debuffs. The result can be written to a Value and read back under the same keys.
 */
#include "Combat/EffectTooltipData.h"

#include <array>
#include <cmath>

#include "Combat/Combatant.h"
#include "Combat/Effects.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "com/utils/DisplayNames.h"

namespace dw {

namespace {

// Debuffs whose amount is written with '+'; a debuff not listed here gets '-'.
constexpr std::array<std::string_view, 22> kIncreasingDebuffs = {
  "oblivion",    "add_cooldown",    "bleeding",       "pet_bleeding", "ultra_bleeding", "chill",
  "vulnerable",  "pet_vulnerable",  "expose_defence", "wind_faint",   "water_faint",    "fire_faint",
  "earth_faint", "lightning_faint", "thunder_faint",  "cp_cost",      "bloodlust",      "boss_enraged",
  "boss_fury",   "labyrinth_rage",  "slug_sage",      "theft"
};

// The mirror case: buffs whose amount is written with '-', where other buffs get '+'.
constexpr std::array<std::string_view, 14> kReducingBuffs = {
  "ocean_atmosphere",   "pet_ocean_atmosphere", "reduce_cd",          "rapid_cooldown",
  "pet_reduce_cd",      "reduce_wind_cd",       "cooldown_rewind",    "reduce_cp_consumption",
  "reduce_attacker_cp", "dec_cp_attacker",      "reduce_hp_attacker", "instant_reduce_hp_attacker",
  "slow_attacker",      "venom_spread"
};

// For these ids amountOf writes an exchange rate instead of a signed amount.
constexpr std::array<std::string_view, 3> kCpShields = { "cp_shield", "pet_cp_shield",
                                                         "cp_shield_and_increase_purify" };

// The first of the keys whose value is neither null nor absent.
const Value* firstPresent(const Value& record, std::initializer_list<std::string_view> keys) {
  // The order of the keys is their priority. A 0 counts as present: with amount 0 and amount_hp 50
  // the 0 is returned, and amountOf then shows nothing.
  for (const std::string_view key : keys) {
    const Value& v = platform::at(record, key);
    if (!v.is_null()) return &v;
  }
  return nullptr;
}

// Looks in the table of the stated kind first, so an id found in both tables gives the entry of
// that kind. The other table is the fallback, and null means that neither has the id.
const EffectEntry* entryFor(std::string_view id, bool isDebuff) {
  const EffectEntry* own = isDebuff ? Effects::all_debuffs().find(id) : Effects::all_buffs().find(id);
  if (own) return own;
  if (const EffectEntry* buff = Effects::all_buffs().find(id)) return buff;
  return Effects::all_debuffs().find(id);
}

// Turns shown for a record of a battle unit: `shown_duration` when above 0, else `display_duration` when the record
// has one (whatever its value), else `duration`; cut to a whole number, 0 for what is no number.
int32_t shownDuration(const Value& record) {
  const int32_t shown = platform::toInt(platform::at(record, "shown_duration"));
  if (shown > 0) return shown;
  // Presence decides here, not the value: with display_duration 0 and duration 3 the result is 0,
  // and forUnit leaves the record out.
  if (record.is_object() && record.contains("display_duration"))
    return platform::toInt(platform::at(record, "display_duration"));
  return platform::toInt(platform::at(record, "duration"));
}

}  // namespace

Value EffectTooltipRow::toValue() const {
  return Value { { "kind", kind }, { "icon", icon }, { "text", text }, { "turns", turns }, { "locked", locked } };
}

EffectTooltipRow EffectTooltipRow::fromValue(const Value& v) {
  EffectTooltipRow row;
  row.kind = platform::getString(v, "kind");
  row.icon = platform::getString(v, "icon");
  row.text = platform::getString(v, "text");
  // A missing count reads as -1, the value that row() gives to effects shown without a duration.
  row.turns = platform::getInt(v, "turns", -1);
  row.locked = platform::toBoolean(platform::at(v, "locked"));
  return row;
}

Value EffectTooltipData::toValue() const {
  Value out = Value::object();
  out["hp"] = hp;
  out["maxHp"] = maxHp;
  out["cp"] = cp;
  out["maxCp"] = maxCp;
  out["sp"] = sp;
  out["maxSp"] = maxSp;
  // Null stands for "no stats asked for" and stays distinct from an empty grid, which is written
  // as an empty array.
  if (stats) {
    Value grid = Value::array();
    for (const auto& [name, value] : *stats) grid.push_back(Value::array({ name, value }));
    out["stats"] = std::move(grid);
  } else {
    out["stats"] = nullptr;
  }
  Value list = Value::array();
  for (const EffectTooltipRow& row : rows) list.push_back(row.toValue());
  out["rows"] = std::move(list);
  return out;
}

EffectTooltipData EffectTooltipData::fromValue(const Value& v) {
  EffectTooltipData data;
  data.hp = platform::getInt(v, "hp");
  data.maxHp = platform::getInt(v, "maxHp");
  data.cp = platform::getInt(v, "cp");
  data.maxCp = platform::getInt(v, "maxCp");
  data.sp = platform::getInt(v, "sp");
  data.maxSp = platform::getInt(v, "maxSp");
  const Value& grid = platform::at(v, "stats");
  if (grid.is_array()) {
    // Made before the loop, so that an empty array comes back as an empty grid and not as an
    // absent one.
    data.stats.emplace();
    for (const Value& pair : grid)
      data.stats->emplace_back(platform::toString(platform::at(pair, size_t { 0 })),
                               platform::toString(platform::at(pair, size_t { 1 })));
  }
  const Value& rows = platform::at(v, "rows");
  if (rows.is_array())
    for (const Value& row : rows) data.rows.push_back(EffectTooltipRow::fromValue(row));
  return data;
}

// Built from the table on the first call and shared by later ones, as are the two lists below.
const EffectIdList& EffectTooltipView::INCREASING_DEBUFFS() {
  static const EffectIdList list(kIncreasingDebuffs);
  return list;
}

const EffectIdList& EffectTooltipView::REDUCING_BUFFS() {
  static const EffectIdList list(kReducingBuffs);
  return list;
}

const EffectIdList& EffectTooltipView::CP_SHIELDS() {
  static const EffectIdList list(kCpShields);
  return list;
}

EffectTooltipRow EffectTooltipView::row(const Value& record, bool isDebuff, int32_t turnsLeft) {
  const std::string id = platform::getString(record, "effect");
  const std::string recordName = platform::getString(record, "effect_name");

  // The icon prefers the table's name for the id, then a renamed one, then the record's own name,
  // and last the bare id.
  std::string icon;
  if (const EffectEntry* entry = entryFor(id, isDebuff); entry && !entry->effect_name.empty())
    icon = entry->effect_name;
  else if (const auto renamed = Effects::renamedFor(id))
    icon = *renamed;
  else if (!recordName.empty())
    icon = recordName;
  else
    icon = id;

  // The text prefers the names the other way round: the record's own name comes before the one
  // chosen for the icon. It must be copied before icon is moved into the row below.
  std::string shown = !recordName.empty() ? recordName : icon;
  if (shown.empty()) shown = id;
  shown = Effects::displayNameFor(&record, shown);

  bool locked = platform::toBoolean(platform::at(record, "no_disperse"));
  // The record's own flag is enough to lock the row; otherwise the id is checked against the rule
  // for its kind, purify for debuffs and disperse for buffs.
  if (!locked) locked = isDebuff ? Effects::doesEffectCannotPurified(id) : Effects::doesEffectCannotDisperse(id);

  EffectTooltipRow row;
  row.kind = isDebuff ? "debuff" : "buff";
  row.icon = std::move(icon);
  row.text = shown + amountOf(record, isDebuff);
  row.turns = Effects::dont_need_show_duration().contains(id) ? -1 : turnsLeft;
  row.locked = locked;
  return row;
}

std::string EffectTooltipView::amountOf(const Value& record, bool isDebuff) {
  const std::string id = platform::getString(record, "effect");
  if (CP_SHIELDS().contains(id)) {
    double ratio = platform::toNumber(platform::at(record, "amount"));
    // Written as !(ratio > 0) so that NaN is caught along with zero and negatives. Without a
    // usable amount, cp_shield_and_increase_purify falls back to 2 and reads " 1 CP = 2 HP", while
    // the other shields show nothing.
    if (!(ratio > 0)) ratio = id == "cp_shield_and_increase_purify" ? 2 : 0;
    if (!(ratio > 0)) return {};
    return " 1 CP = " + platform::numberToString(ratio) + " HP";
  }

  const Value* present = firstPresent(record, { "amount", "amount_hp", "amount_cp" });
  if (!present) return {};
  double amount = platform::toNumber(*present);
  // Unreadable amounts show nothing rather than "NaN".
  if (amount == 0 || !std::isfinite(amount)) return {};

  const std::string calcType = platform::getString(record, "calc_type");
  const bool isCpCost = id == "cp_cost";
  // cp_cost is a percentage unless its calc_type says otherwise, so a missing type counts as
  // percent; other effects need a type that says percent.
  const bool percent =
      isCpCost ? (calcType != "number" && calcType != "flat") : (calcType == "percent" || calcType == "added_percent");
  // Only cp_cost loses its fraction: a debuff of 12.7 without a calc_type reads " +12%".
  if (isCpCost) amount = std::trunc(amount);

  char sign;
  if (isDebuff)
    sign = INCREASING_DEBUFFS().contains(id) ? '+' : '-';
  else
    sign = REDUCING_BUFFS().contains(id) ? '-' : '+';

  std::string text = " ";
  text += sign;
  // The sign comes from the kind and the lists alone, so the amount's own sign is dropped: a
  // bleeding debuff of -15 with calc_type "percent" reads " +15%".
  text += platform::numberToString(std::fabs(amount));
  if (percent) text += '%';
  return text;
}

int32_t EffectTooltipView::displayDuration(const Value* record) {
  return record && record->is_object() ? shownDuration(*record) : 0;
}

std::string EffectTooltipView::statText(double value) {
  if (!std::isfinite(value)) return "0";
  // Rounds to one decimal: 12.34 becomes 123.4, then 123, then 12.3.
  return platform::numberToString(platform::roundHalfUp(value * 10) / 10);
}

EffectTooltipData EffectTooltipView::forUnit(Combatant* unit, bool withStats) {
  EffectTooltipData data;
  // Without a unit or its effects manager the data stays at its defaults with no rows. A missing
  // health manager only leaves the figures unset; the rows are still built.
  if (!unit || !unit->effects_manager) return data;
  if (const HealthManager* health = unit->health_manager.get()) {
    data.hp = health->getCurrentHP();
    data.maxHp = health->getMaxHP();
    data.cp = health->getCurrentCP();
    data.maxCp = health->getMaxCP();
    data.sp = health->getCurrentSP();
    data.maxSp = health->getMaxSP();
  }
  if (withStats) {
    data.stats = std::vector<std::pair<std::string, std::string>> {
      { "Agility", statText(unit->getAgility()) },
      { "Critical", statText(unit->getCriticalChance()) + "%" },
      { "Dodge", statText(unit->getDodgeRate()) + "%" },
      { "Purify", statText(unit->getPurify()) + "%" },
      { "Accuracy", statText(unit->getAccuracy()) + "%" },
      { "Combustion", statText(unit->getCombustionChance()) + "%" },
      { "Reactive Force", statText(unit->getReactiveForce()) + "%" },
    };
  }
  const auto add = [&](const EffectList& list, bool isDebuff) {
    for (const EffectRecord& record : list) {
      if (!record || !record->is_object() || record->empty()) continue;
      const int32_t turns = shownDuration(*record);
      // Tested before row() is called, since row() may replace the count with -1 for effects that
      // show no duration.
      if (turns <= 0) continue;
      data.rows.push_back(row(*record, isDebuff, turns));
    }
  };
  add(unit->effects_manager->buffs(), false);
  add(unit->effects_manager->debuffs(), true);
  return data;
}

std::vector<EffectTooltipRow> EffectTooltipView::rowsFromServerList(const Value& effects) {
  std::vector<EffectTooltipRow> buffs, debuffs;
  if (!effects.is_array()) return buffs;
  for (const Value& record : effects) {
    if (!record.is_object() || record.empty()) continue;
    // Records with a duration of 999 or more get no row, whatever their display_duration says.
    if (platform::getNumber(record, "duration") >= 999) continue;
    // Only the exact text "Debuff" makes a debuff; a missing or different type counts as a buff.
    const bool isDebuff = platform::getString(record, "type") == "Debuff";
    const Value& display = platform::at(record, "display_duration");
    // Unlike shownDuration, this ignores shown_duration and passes over a null display_duration:
    // null with duration 3 gives 3 turns here.
    const int32_t turns = !display.is_null() ? platform::toInt(display) : platform::getInt(record, "duration");
    if (turns <= 0) continue;
    (isDebuff ? debuffs : buffs).push_back(row(record, isDebuff, turns));
  }
  // Mixed input is regrouped with buffs first, and each group keeps the order of the list.
  buffs.insert(buffs.end(), debuffs.begin(), debuffs.end());
  return buffs;
}

}  // namespace dw
