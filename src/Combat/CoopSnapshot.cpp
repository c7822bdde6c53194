// The co-op raid's health snapshot: the host packs every unit's HP, CP, SP and timed effects after its hits and
// actions; a guest takes only its room host's snapshots for this battle, in order, and brings its units in line
// with them, every figure held to its unit's range.
#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

#include "Combat/Battle.h"
#include "Combat/BattleVars.h"
#include "Combat/Combatant.h"
#include "Combat/Effects.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/Log.h"
#include "platform/log/Log.h"

namespace dw {

namespace {

// The longest duration a timed effect can have; 999 and above is permanent.
constexpr int32_t PERMANENT_DURATION = 999;

// A key that is there but holds null counts as absent, so packEffect leaves it out and
// unpackEffect falls back as if it was not sent. The contains test comes first, so at() is not
// asked for a missing key.
bool present(const Value& record, std::string_view key) {
  return record.is_object() && record.contains(key) && !record.at(std::string(key)).is_null();
}

// A figure of a snapshot, held to [low, high]; none when the value is no finite number.
std::optional<int32_t> clampedFigure(const Value& value, int32_t low, int32_t high) {
  // A number sent as text is refused as well. The callers then keep the figure they have, or drop
  // the entry.
  if (!value.is_number()) return std::nullopt;
  const double figure = value.get<double>();
  // This must come before the cast: NaN passes through std::clamp unchanged, and converting it to
  // int32_t is undefined. With bounds 0 and 200, 57.9 gives 57, 250 gives 200 and -3 gives 0.
  if (!std::isfinite(figure)) return std::nullopt;
  // A unit's maximum below its floor holds the figure at the floor.
  return static_cast<int32_t>(
      std::clamp(std::trunc(figure), static_cast<double>(low), static_cast<double>(std::max(low, high))));
}

}  // namespace

// Decides which effects the snapshot governs. The host uses it to choose what to send and the
// guest to choose what it may remove, so both sides must use the same test: an effect the host
// leaves out but the guest thinks removable would vanish at the next snapshot.
bool Battle::isReconcilableEffect(const Value* record) {
  if (!record || !record->is_object() || !present(*record, "effect")) return false;
  if (platform::getBool(*record, "is_passive") || platform::getBool(*record, "passive")) return false;
  const int32_t duration = platform::toInt(platform::getNumber(*record, "duration"));
  // Durations 1 to 998 pass; 0 has run out and 999 is permanent.
  return duration > 0 && duration < PERMANENT_DURATION;
}

// Writes the short keys that unpackEffect reads back, so a key changed here must change there too.
// Fields that are missing or null are left out to keep the message small.
Value Battle::packEffect(const Value& record, bool buff) {
  Value packed = Value::object();
  if (present(record, "effect")) packed["e"] = platform::getString(record, "effect");
  if (present(record, "duration")) packed["d"] = platform::toInt(platform::getNumber(record, "duration"));
  // Says which of the two lists the effect came from; reconcileEffects reads it to choose between
  // addBuff and addDebuff.
  packed["b"] = buff;
  if (present(record, "amount")) packed["a"] = record["amount"];
  if (present(record, "amount_cp")) packed["ac"] = record["amount_cp"];
  if (present(record, "calc_type")) packed["c"] = platform::getString(record, "calc_type");
  if (present(record, "effect_name")) packed["n"] = platform::getString(record, "effect_name");
  if (present(record, "display_name") && !platform::getString(record, "display_name").empty())
    packed["dn"] = platform::getString(record, "display_name");
  return packed;
}

Value Battle::unpackEffect(const Value& packed) {
  const std::string id = platform::getString(packed, "e");
  Value record { { "effect", id }, { "duration", platform::toInt(platform::getNumber(packed, "d")) } };
  if (present(packed, "a")) record["amount"] = packed["a"];
  if (present(packed, "ac")) record["amount_cp"] = packed["ac"];
  if (present(packed, "c")) record["calc_type"] = platform::getString(packed, "c");
  if (present(packed, "dn")) record["display_name"] = platform::getString(packed, "dn");
  // A record without a name is named by its id, so effect_name is filled in either way.
  record["effect_name"] = present(packed, "n") ? platform::getString(packed, "n") : id;
  return record;
}

Value Battle::buildEffectReport(Combatant& unit) {
  Value report = Value::array();
  // A unit without a manager reports an empty list, not a missing one. On the guest an empty list
  // means that no timed effect is left, and clears those it holds.
  if (!unit.effects_manager) return report;
  try {
    // Buffs go before debuffs. Should one id stand in both, the guest keeps the later entry, which
    // is the debuff.
    for (const EffectRecord& record : unit.effects_manager->buffs())
      if (isReconcilableEffect(record.get())) report.push_back(packEffect(*record, true));
    for (const EffectRecord& record : unit.effects_manager->debuffs())
      if (isReconcilableEffect(record.get())) report.push_back(packEffect(*record, false));
  } catch (const std::exception& error) { Log::warning("buildEffectReport", error.what()); }
  return report;
}

// Sums up what holds a unit back: the first live debuff found among the lock effects, and the
// chance of a live skip_turn. Permanent debuffs count here, unlike in the effect report, since
// only a duration of 0 or less is passed over.
Value Battle::buildCcReport(Combatant& unit) {
  std::string lock;
  double skipChance = 0;
  if (unit.effects_manager) {
    const auto& locks = Effects::lock_effects();
    for (const EffectRecord& record : unit.effects_manager->debuffs()) {
      if (!record || platform::getNumber(*record, "duration") <= 0) continue;
      const std::string id = platform::getString(*record, "effect");
      if (lock.empty() && std::find(locks.begin(), locks.end(), id) != locks.end()) lock = id;
      if (id == "skip_turn") {
        // If several skip_turn debuffs are live, the last one decides; a chance that is no number
        // counts as 0.
        const Value& chance = platform::at(*record, "chance");
        skipChance = chance.is_number() ? chance.get<double>() : 0;
      }
    }
  }
  return { { "lock", lock }, { "skipChance", skipChance } };
}

// Each call takes a new, higher number, which the guest needs to tell a fresh snapshot from an old
// one. The sender and battle ids are what onlineSetAttackResults compares with its own.
Value Battle::buildHpSnapshot() {
  Value snapshot {
    { "snapshot", unitsReport() }, { "sender", coopHostId }, { "battle", coopBattleId }, { "seq", ++hpSnapshotSeq }
  };
  // The guest logs the same line with the same number after applying, so the two logs can be laid
  // side by side to find where the states part.
  platform::Log::debug("[PVE_SYNC] state at snapshot " + std::to_string(hpSnapshotSeq) + ": " +
                       snapshot["snapshot"].dump());
  return snapshot;
}

Value Battle::unitsReport() {
  Value entries = Value::array();
  auto pack = [&](const std::vector<UnitPtr>& side, const char* team, bool enemy) {
    // The slot sent is the position in the side's list, not a running count. With units at 0 and 2
    // and nothing at 1, the entries carry slots 0 and 2, and the guest finds the right units.
    for (size_t slot = 0; slot < side.size(); ++slot) {
      const UnitPtr& unit = side[slot];
      if (!unit || !unit->health_manager) continue;
      const HealthManager& health = *unit->health_manager;
      Value entry { { "team", team },
                    { "slot", static_cast<int32_t>(slot) },
                    { "hp", health.getCurrentHP() },
                    { "cp", health.getCurrentCP() },
                    { "sp", health.getCurrentSP() },
                    { "fx", buildEffectReport(*unit) } };
      if (enemy) entry["cc"] = buildCcReport(*unit);
      entries.push_back(std::move(entry));
    }
  };
  pack(character_team_players, "player", false);
  pack(enemy_team_players, "enemy", true);
  return entries;
}

bool Battle::onlineSetAttackResults(const Value& attackResults) {
  if (BattleVars::IS_ONLINE_HOST || !attackResults.is_object()) return false;
  if (!platform::at(attackResults, "snapshot").is_array()) return false;
  const Value& seq = platform::at(attackResults, "seq");
  // An unknown host id refuses every snapshot; without that test a blank sender would match a
  // blank id.
  const bool fromHost = !coopHostId.empty() && platform::at(attackResults, "sender") == Value(coopHostId);
  const bool thisBattle = platform::at(attackResults, "battle") == Value(coopBattleId);
  // The number must rise but may jump. After 5, snapshot 8 is taken and a late 6 is refused;
  // nothing is lost, as each snapshot holds the full state and not a change.
  if (!fromHost || !thisBattle || !seq.is_number_integer() || seq.get<int64_t>() <= lastAppliedSnapshotSeq) {
    Log::warning(this, "onlineSetAttackResults", "a snapshot not from this battle's host, or out of order, is refused");
    return false;
  }
  // Noted before applying, so the same snapshot is not taken twice even if some of its entries
  // fail.
  lastAppliedSnapshotSeq = seq.get<int64_t>();
  _lastHpSnapshot = attackResults;
  _applyHpSnapshot(attackResults);
  platform::Log::debug("[PVE_SYNC] state at snapshot " + std::to_string(lastAppliedSnapshotSeq) + ": " +
                       unitsReport().dump());
  return true;
}

void Battle::_applyHpSnapshot(const Value& snapshot) {
  const Value& entries = platform::at(snapshot, "snapshot");
  if (!entries.is_array()) return;
  for (const Value& entry : entries) {
    // Each entry has its own try, so one broken entry does not keep the other units from being
    // updated.
    try {
      const std::string team = platform::getString(entry, "team");
      const Value& slotValue = platform::at(entry, "slot");
      if ((team != "player" && team != "enemy") || !slotValue.is_number_integer()) continue;
      const auto& side = team == "player" ? character_team_players : enemy_team_players;
      const int64_t slot = slotValue.get<int64_t>();
      // Checked while still signed; a slot of -1 cast to size_t would become a huge index.
      if (slot < 0 || slot >= static_cast<int64_t>(side.size())) continue;
      const UnitPtr& unit = side[static_cast<size_t>(slot)];
      if (!unit || !unit->health_manager) continue;
      HealthManager& health = *unit->health_manager;
      const int32_t before = health.current_hp;
      // Each figure stands alone: one that is missing or unreadable leaves the unit's present
      // value, while the others are still taken.
      if (auto hp = clampedFigure(platform::at(entry, "hp"), 0, health.max_hp)) health.current_hp = *hp;
      if (auto cp = clampedFigure(platform::at(entry, "cp"), 0, health.max_cp)) health.current_cp = *cp;
      if (auto sp = clampedFigure(platform::at(entry, "sp"), 0, health.max_sp)) health.current_sp = *sp;
      health.updateHealthBar();
      if (platform::at(entry, "fx").is_array()) reconcileEffects(*unit, entry["fx"]);
      // Only the step from living to dead plays the death. Further snapshots with 0 HP find before
      // already at 0 and do not play it again.
      if (before > 0 && health.current_hp <= 0) {
        if (team == "player")
          unit->playAnimation("standby");
        else
          unit->deadFrame();
        health.playDeadAnimation();
      }
    } catch (const std::exception& error) { Log::warning(this, "_applyHpSnapshot", error.what()); }
  }
}

// Works in three steps: index the host's usable entries, remove held timed effects the host no
// longer has, then add or update the rest. Passive and permanent effects are left as they are.
void Battle::reconcileEffects(Combatant& unit, const Value& packed) {
  if (!unit.effects_manager || !packed.is_array()) return;
  EffectsManager& manager = *unit.effects_manager;
  try {
    // The host's effects by id, the later entry of an id winning; entries that are no timed effect are left out.
    std::vector<std::pair<std::string, Value>> index;
    for (const Value& entry : packed) {
      const Value& id = platform::at(entry, "e");
      // The cap is 998, so a sent duration of 5000 cannot turn a timed effect into a permanent
      // one, which later snapshots could no longer remove.
      auto duration = clampedFigure(platform::at(entry, "d"), 0, PERMANENT_DURATION - 1);
      if (!id.is_string() || id.get<std::string>().empty() || !duration || *duration <= 0) continue;
      Value clean = entry;
      clean["d"] = *duration;
      // A bad amount costs only that field; the effect itself and its duration are still used.
      for (const char* key : { "a", "ac" })
        if (present(clean, key) && !(clean[key].is_number() && std::isfinite(clean[key].get<double>())))
          clean.erase(key);
      auto found = std::find_if(index.begin(), index.end(), [&](const auto& item) { return item.first == id; });
      if (found != index.end())
        found->second = std::move(clean);
      else
        index.emplace_back(id.get<std::string>(), std::move(clean));
    }
    auto indexed = [&](const std::string& id) {
      return std::any_of(index.begin(), index.end(), [&](const auto& item) { return item.first == id; });
    };
    // A copy of both lists, because removeEffect changes the manager's lists while this loop runs.
    EffectList held = manager.buffs();
    held.insert(held.end(), manager.debuffs().begin(), manager.debuffs().end());
    for (const EffectRecord& record : held) {
      if (!isReconcilableEffect(record.get())) continue;
      const std::string id = platform::getString(*record, "effect");
      if (!indexed(id)) manager.removeEffect(id);
    }
    const auto self = unit.shared_from_this();
    for (const auto& [id, entry] : index) {
      EffectRecord active = manager.getEffect(id);
      if (!active || !active->is_object() || platform::getNumber(*active, "duration") <= 0) {
        Value record = unpackEffect(entry);
        if (platform::getBool(entry, "b"))
          manager.addBuff(record, self);
        else
          manager.addDebuff(record, self);
        // Adding may count the turn it lands in; the host's count stands.
        if (EffectRecord added = manager.getEffect(id); added && added->is_object()) (*added)["duration"] = entry["d"];
        continue;
      }
      (*active)["duration"] = entry["d"];
      if (present(entry, "a")) (*active)["amount"] = entry["a"];
      if (present(entry, "n")) (*active)["effect_name"] = platform::getString(entry, "n");
      if (present(entry, "dn")) (*active)["display_name"] = platform::getString(entry, "dn");
    }
  } catch (const std::exception& error) { Log::warning("reconcileEffects", error.what()); }
  // Reached after a caught failure too, so the icons show whatever part of the changes was made.
  manager.refreshBuffDebuffIcons();
}

}  // namespace dw
