// The turn start of a unit's effects: the tick, the countdown, the turn-start purify and skip status, the restores
// of maxima that ended effects raised or cut, the per-turn gear and passive effects, the skill-use rules, purify and
// wake, and the talent and senjutsu cooldown cuts.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include "Combat/BattleRoll.h"
#include "Combat/CharacterManager.h"
#include "Combat/Combatant.h"
#include "Combat/EffectRecordShelf.h"
#include "Combat/Effects.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "Combat/UnitBattle.h"
#include "Managers/SetBonusCalculator.h"
#include "Storage/GearBuffs.h"
#include "com/utils/DisplayNames.h"

namespace dw {

namespace {

std::string idOf(const Value& record) { return platform::getString(record, "effect"); }

// The id as idOf reads it, in place when it is text (as good as always); an id of another kind is written out into
// `made`. The view stands while the record keeps its `effect`, which a stored record always does.
std::string_view idIn(const Value& record, std::string& made) {
  const Value& effect = platform::at(record, "effect");
  if (effect.is_string()) return effect.get_ref<const std::string&>();
  made = idOf(record);
  return made;
}

// Writes a figure as `record[key] = figure` does, in place when the member is there: the tick writes the turns shown
// into every record, and a key as long as "display_duration" would be made anew for every write. A record's first
// showing adds the member, a kept one where there is one.
void putFigure(Value& record, std::string_view key, int32_t figure) { putRecordMember(record, key, Value(figure)); }
// Writes getString(record, key) into `out`, keeping its room: a text member is copied straight from where it lies.
void assignText(std::string& out, const Value& record, std::string_view key) {
  const Value& member = platform::at(record, key);
  if (member.is_string())
    out.assign(member.get_ref<const std::string&>());
  else
    out.assign(platform::getString(record, key));
}

// Rounds down before the conversion, so 12.9 gives 12 and -0.5 gives -1.
int32_t floorInt(double figure) { return platform::toInt(std::floor(figure)); }

// Room made at once for the walks over a unit's records, and for its texts.
constexpr size_t RECORDS_ROOM = 32;
constexpr size_t TEXT_ROOM = 48;

// Kept room of the game thread's for one call: taken out of `spare` empty, and put back when the call is done if it
// has grown beyond what is kept, so a call set off from inside another makes its own and none reaches the heap once
// the room has grown to a battle's needs. Room for `least` is made at once rather than grown a step at a time.
template <class T>
class KeptRoom {
 public:
  // The exchange leaves `spare` empty while this call runs. A nested call on the same spare
  // therefore starts with no elements and no shared storage, and cannot disturb the outer walk.
  explicit KeptRoom(T& spare, size_t least = 0) : m_spare(spare), m_room(std::exchange(spare, {})) {
    m_room.clear();
    if (m_room.capacity() < least) m_room.reserve(least);
  }
  ~KeptRoom() {
    // Emptied before it goes back, so that no record or gear copy is kept alive by the thread's
    // room between calls.
    m_room.clear();
    // When calls nest, the inner one puts its room back first. The outer one then replaces it only
    // if its own is larger, and otherwise its room is freed with this object.
    if (m_room.capacity() > m_spare.capacity()) m_spare = std::move(m_room);
  }
  KeptRoom(const KeptRoom&) = delete;
  KeptRoom& operator=(const KeptRoom&) = delete;
  T& operator*() { return m_room; }
  T* operator->() { return &m_room; }

 private:
  // A reference to the caller's object, which must outlive this one; the thread's TurnRoom does.
  T& m_spare;
  T m_room;
};

// The game thread's kept room for the turn's walks, lists and texts, each taken out by a KeptRoom for one call.
struct TurnRoom {
  // `shown` serves the tick, `counted` and `kept` the countdown, so the two walks never compete
  // for one list.
  EffectList shown, counted, kept;
  std::vector<std::string> status;
  std::string text, name, label;
  // Plain pointers into gear rows, good only while `held` and the set bonus rows of the same call
  // keep those rows alive.
  std::vector<const Value*> rows;
  std::vector<GearBuffTable::Ptr> held;
};

TurnRoom& turnRoom() {
  thread_local TurnRoom room;
  return room;
}

// Makes the room a call would make at its first use.
template <class T>
void makeRoom(T& spare, size_t least) {
  // Taking the room out reserves it, and the end of this scope puts it back at once, because the
  // emptied spare has less capacity.
  KeptRoom<T> room(spare, least);
}

bool isNumber(const Value& v) { return v.is_number(); }

}  // namespace

// The room belongs to the calling thread, so this helps only when called on the thread that later
// runs the turns.
void EffectsManager::keepTurnRoom() {
  TurnRoom& room = turnRoom();
  for (EffectList* list : { &room.shown, &room.counted, &room.kept }) makeRoom(*list, RECORDS_ROOM);
  makeRoom(room.status, RECORDS_ROOM);
  for (std::string* text : { &room.text, &room.name, &room.label }) makeRoom(*text, TEXT_ROOM);
  makeRoom(room.rows, RECORDS_ROOM);
  makeRoom(room.held, RECORDS_ROOM);
}

// --- per-record tick and amounts ----------------------------------------------------------------------------------

int32_t EffectsManager::increaseOrDecreaseByObject(double base, double total, const Value* record,
                                                   std::string_view field) {
  // Works out `base` plus the record's figure. With base 100, total 1230 and 5 percent, the share
  // is floor(61.5) = 61 and the result 161. Without a record the base comes back alone.
  if (!record) return platform::toInt(base);
  const bool percent = platform::getString(*record, "calc_type") == "percent";
  double value = 0;
  if (field == "amount_cp") {
    // "amount_cp" counts in both modes, while the next two fields count only for percent records
    // and give 0 for flat ones. An unlisted or empty field name falls through to "amount".
    value = platform::getNumber(*record, "amount_cp");
  } else if (field == "frostbite_amount" || field == "amount_reduce") {
    value = percent ? platform::getNumber(*record, field) : 0;
  } else {
    value = platform::getNumber(*record, "amount");
  }
  // An infinite or not-a-number figure would spoil the sum and its conversion, so it counts as 0
  // and leaves the base unchanged.
  if (!std::isfinite(value)) value = 0;
  // Only the share is floored, before the base is added. A negative percentage thus rounds away
  // from zero: -5 percent of 1230 is -62.
  if (percent) return platform::toInt(base + std::floor(value * total / 100));
  return platform::toInt(base + platform::cut(value));
}

std::vector<std::string>& EffectsManager::handleEffectIfImmediately(const EffectRecord& record,
                                                                    std::vector<std::string>& statusIds) {
  if (!record) return statusIds;
  const Value& r = *record;
  const Value& duration = platform::at(r, "duration");
  // Only a numeric 0 stops the record here. One whose duration is missing or not a number still
  // acts.
  if (duration.is_number() && duration.get<double>() == 0) return statusIds;
  auto unit = getCurrentModel();
  HealthManager* health = unit ? unit->health_manager.get() : nullptr;
  if (!health) return statusIds;
  std::string made;
  const std::string_view id = idIn(r, made);
  // The name is copied (what the changes below set off may rewrite the record), into kept room like the labels.
  TurnRoom& room = turnRoom();
  KeptRoom<std::string> name(room.name, TEXT_ROOM), label(room.label, TEXT_ROOM);
  assignText(*name, r, "effect_name");
  // All labels share one buffer, so a view lasts only until the next call. Each label must be used
  // in the statement that asks for it.
  auto labelled = [&](std::string_view sign) -> std::string_view { return label->assign(*name).append(sign); };
  // While "skip_turn" runs, the general branch below holds back HP loss, HP gain and SP gain. CP
  // changes, SP loss and the specially handled ids go on as usual.
  const bool skipping = hadEffect("skip_turn");
  // The maxima are read once and every amount is worked out before any is applied, so one change
  // cannot alter the size of the next.
  const double maxHp = health->max_hp, maxCp = health->max_cp, maxSp = health->max_sp;
  int32_t hpGain = 0, hpLoss = 0, cpGain = 0, cpLoss = 0, spGain = 0, spLoss = 0;
  if (id == "infection" || id == "inquisitor") {
    // "amount_reduce" here and "frostbite_amount" below count only when calc_type is "percent"; a
    // flat record of these ids takes no HP.
    if (Effects::doesEffectDecreaseHealth(id)) hpLoss = increaseOrDecreaseByObject(0, maxHp, &r, "amount_reduce");
  } else if (id == "chill") {
    if (Effects::doesEffectDecreaseHealth(id)) hpLoss = increaseOrDecreaseByObject(0, maxHp, &r, "frostbite_amount");
  } else if (id == "parasite") {
    // The drain changes both units' HP itself, so the six figures stay 0 and nothing more is
    // applied at the end.
    parasiteDrain(r);
  } else if (id == "cooldown_rewind") {
    const Value& amount = platform::at(r, "amount");
    const double turns = platform::toNumber(amount);
    // Only a whole, positive count rewinds: 2 works, while 0, -1 and 2.5 do nothing and show
    // nothing.
    if (unit->isCharacter() && turns > 0 && turns == std::floor(turns)) {
      unit->reduceRandomSkillCoolDown(platform::toInt(turns));
      health->createDisplay("Rewind");
    }
  } else {
    // These tests are not exclusive. An id that belongs to several classes does each of their
    // changes in the same tick.
    if (Effects::doesEffectDecreaseHealth(id) && !skipping) hpLoss = increaseOrDecreaseByObject(0, maxHp, &r);
    if (Effects::doesEffectIncreaseHealth(id) && !skipping) hpGain = increaseOrDecreaseByObject(0, maxHp, &r);
    if (Effects::doesEffectDecreaseCP(id)) cpLoss = increaseOrDecreaseByObject(0, maxCp, &r, "amount_cp");
    if (Effects::doesEffectIncreaseCP(id)) {
      // Falls back to "amount" when "amount_cp" is not above 0, so records that carry only the
      // general figure still give CP.
      cpGain =
          increaseOrDecreaseByObject(0, maxCp, &r, platform::getNumber(r, "amount_cp") > 0 ? "amount_cp" : "amount");
    }
    // The SP-loss class names only "vemom_spread", an id that no record carries, so the "venom_spread" buff takes no
    // SP per turn; that is the game's rule as it stands, kept on purpose.
    if (Effects::doesEffectDecreaseSP(id) || (id == "reduce_ss" && maxSp > 0)) {
      spLoss = increaseOrDecreaseByObject(0, maxSp, &r);
    }
    if (Effects::doesEffectIncreaseSP(id) && !skipping) spGain = increaseOrDecreaseByObject(0, maxSp, &r);
  }
  // Gains go in before losses, so a record that does both heals before it hurts. A figure of 0 is
  // skipped and shows no label.
  if (hpGain > 0) health->addHealth(hpGain, labelled(" +"));
  if (cpGain > 0) health->addCP(cpGain, labelled(" +"));
  if (spGain > 0) health->addSP(labelled(" +"), spGain);
  if (hpLoss > 0) health->reduceHealth(hpLoss, labelled(" -"));
  if (cpLoss > 0) health->reduceCP(cpLoss, labelled(" -"));
  if (spLoss > 0) health->reduceSP(spLoss, labelled(" -"));
  // A flagged id joins the list even if it changed nothing above, and showActiveEffects picks the
  // turn state from that list. A record at duration 0 returned earlier and so never sets the
  // state.
  if (platform::toBoolean(platform::at(r, "add_in_array"))) statusIds.emplace_back(id);
  return statusIds;
}

void EffectsManager::parasiteDrain(const Value& record) {
  auto battle = UnitBattle::current();
  if (!battle) return;
  auto source = battle->getUnit(platform::getString(record, "from_team"), platform::getInt(record, "from_number"));
  // The victim is the battle's present attacker rather than the unit this manager serves, so the
  // drain relies on that unit being the one whose turn it is.
  auto victim = battle->getAttacker();
  if (!source || !victim || !source->health_manager || !victim->health_manager) return;
  // A source with no HP left drains nothing, so the heal below cannot bring it back.
  if (source->health_manager->current_hp <= 0) return;
  const double amount = platform::getNumber(record, "amount");
  int32_t drained = platform::toInt(amount);
  if (platform::getString(record, "calc_type") == "percent") {
    const bool ofMax = platform::getString(record, "reduce_type") == "MAX";
    // At 10 percent, a victim with 455 of 1000 HP loses 100 when reduce_type is "MAX" and
    // floor(45.5) = 45 otherwise. Without percent, the plain amount is taken.
    drained = floorInt(amount * (ofMax ? victim->health_manager->max_hp : victim->health_manager->current_hp) / 100);
  }
  // The source is given the full figure, even where the victim has less HP than that left to lose.
  source->health_manager->addHealth(drained, "Parasite +");
  victim->health_manager->reduceHealth(drained, "Parasite -");
}

void EffectsManager::checkForSnakeShadow(const std::shared_ptr<Combatant>& unit) {
  if (!hadEffect("snake_shadow")) return;
  const auto record = getEffect("snake_shadow");
  const int32_t left = platform::getInt(*record, "duration");
  // The chaos is set off only at exactly these counts. The check therefore has to run once at each
  // count: a repeat at the same count adds chaos again, and a skipped count loses its turn.
  if (left != 5 && left != 3 && left != 1) return;
  // A null unit passes as this manager's own; any other unit than the owner is turned away.
  if (unit && unit->effects_manager.get() != this) return;
  addEffect("Debuff", "chaos", "Chaos", 0, "", platform::getInt(*record, "chaos_duration"), 100);
}

// --- tick and countdown -------------------------------------------------------------------------------------------

std::string EffectsManager::showActiveEffects() {
  // Lets each record act, writes and shows its turns left, then returns the single state that
  // governs the turn, or an empty string when no record set one.
  auto unit = getCurrentModel();
  // What each record does may add or remove records, so the tick walks a snapshot of both lists; it, the ids of the
  // turn state and the texts shown live in kept room.
  TurnRoom& room = turnRoom();
  KeptRoom<EffectList> records(room.shown, RECORDS_ROOM);
  KeptRoom<std::vector<std::string>> kept(room.status, RECORDS_ROOM);
  KeptRoom<std::string> keptText(room.text, TEXT_ROOM);
  std::vector<std::string>& status = *kept;
  std::string& text = *keptText;
  bool stunned = false;
  // Buffs come before debuffs, so the last id in `status` is a debuff's whenever a debuff was
  // flagged. Records added during the walk are not in the snapshot and wait for the next tick.
  records->insert(records->end(), dataBuff.begin(), dataBuff.end());
  records->insert(records->end(), dataDebuff.begin(), dataDebuff.end());
  for (const auto& record : *records) {
    if (!record) continue;
    Value& r = *record;
    handleEffectIfImmediately(record, status);
    const double duration = platform::getNumber(r, "duration");
    // A duration between 0 and 1 has already acted just above. It is then settled at 0 and not
    // shown.
    if (duration < 1) {
      putFigure(r, "duration", 0);
      putFigure(r, "display_duration", 0);
      continue;
    }
    std::string made;
    const std::string_view id = idIn(r, made);
    const bool afterAttack = Effects::getEffectDeductType(id) == EffectCountdown::AfterAttack;
    // Effects counted after the attack show one turn fewer: 3 is shown as 2, and 1 as 0. From 999
    // up, the count is shown as it stands.
    const int32_t shown = platform::toInt(duration < 999 && afterAttack ? duration - 1 : duration);
    putFigure(r, "display_duration", shown);
    // Leaving here also skips the `stunned` test below, so a hidden effect can stop the turn only
    // through its id in `status`.
    if (Effects::dont_need_to_show().contains(id)) continue;
    const bool nameOnly = Effects::dont_need_show_duration().contains(id);
    // An after-attack effect on its last turn shows 0 and leaves here unless it is shown by name
    // only, so it does not set `stunned` either.
    if (!nameOnly && shown <= 0) continue;
    assignText(text, r, "effect_name");
    if (!nameOnly) {
      // Twelve characters hold the longest int32_t, eleven with its sign. No terminator is
      // written, so the text is appended up to the returned end.
      char figure[12];
      const auto written = std::to_chars(figure, figure + sizeof figure, shown);
      text.append(" ").append(figure, written.ptr);
    }
    if (Effects::doesEffectSkipTurns(id)) stunned = true;
    if (unit && unit->health_manager) unit->health_manager->createDisplay(text);
  }
  records->clear();  // the snapshot lets go of the records before the checks below, as they expect
  // Runs after all records have acted, so these two checks see the HP and CP that the tick left
  // behind.
  if (!dataBuff.empty()) {
    checkAddHealthAfterGotBuff();
    checkAddCPAfterGotBuff();
  }
  auto has = [&](std::initializer_list<std::string_view> ids) {
    return std::any_of(status.begin(), status.end(),
                       [&](const std::string& s) { return std::find(ids.begin(), ids.end(), s) != ids.end(); });
  };
  const bool skipIn =
      std::any_of(status.begin(), status.end(), [](const std::string& s) { return Effects::doesEffectSkipTurns(s); });
  // The order of these tests is the priority. With both "barrier" and "chaos" in the list the
  // answer is "chaos", and an effect that skips turns beats them all.
  if (stunned || skipIn) return "stun";
  if (has({ "chaos", "pet_chaos" })) return "chaos";
  if (has({ "barrier" })) return "barrier";
  if (has({ "meridian_seal", "pet_meridian_seal" })) return "meridian_seal";
  // With none of the ranked states present, the last flagged id is returned as it stands.
  return status.empty() ? "" : status.back();
}

// Takes one turn off each running record. From 2, an after-attack effect goes 2, 1, gone, while
// other counted effects go 2, 1, 0, gone and so stay listed for one countdown more.
void EffectsManager::deductDurationOfEffects() {
  // Both lists in kept room. The records counted out are let go only when the room is put back, after the icons were
  // given the new lists.
  TurnRoom& room = turnRoom();
  KeptRoom<EffectList> all(room.counted, RECORDS_ROOM), kept(room.kept, RECORDS_ROOM);
  all->insert(all->end(), dataBuff.begin(), dataBuff.end());
  all->insert(all->end(), dataDebuff.begin(), dataDebuff.end());
  // Walking backwards and inserting at the front keeps the records in their first order, buffs
  // before debuffs.
  for (auto it = all->rbegin(); it != all->rend(); ++it) {
    const auto& record = *it;
    if (!record) continue;
    Value& r = *record;
    std::string made;
    const std::string_view id = idIn(r, made);
    // This effect grows with every countdown: an amount of 100 with amount_prc 20 becomes 120,
    // then 140.
    if (id == "ultra_bleeding" && platform::has(r, "amount_prc")) {
      r["amount"] = platform::getNumber(r, "amount") + platform::getNumber(r, "amount_prc");
    }
    const Value& duration = platform::at(r, "duration");
    bool keep = true;
    // A record whose duration is not a number is never counted down and stays until something else
    // removes it.
    if (isNumber(duration)) {
      const double left = duration.get<double>();
      const EffectCountdown type = Effects::getEffectDeductType(id);
      // Tested first, so effects of this type stay even at 0.
      if (type == EffectCountdown::Never) {
        keep = true;
      } else if (type == EffectCountdown::AfterAttack && left == 1) {
        keep = false;
      } else if (left > 0) {
        r["duration"] = platform::toInt(left - 1);
      } else {
        keep = false;
      }
    }
    if (keep) kept->insert(kept->begin(), record);
  }
  rebuildLists(*kept);
  refreshBuffDebuffIcons();
}

void EffectsManager::checkPurifyOnRoundStart() {
  if (!hadEffect("debuff_clear_next_turn") && !hadEffect("illuminated_chakra_mode")) return;
  // The purify runs first, so the CP and HP checks after it work on the lists already cleared.
  purifyPlayer("Debuff Clear");
  checkAddCPAfterGotBuff();
  checkAddHealthAfterGotBuff();
}

std::string EffectsManager::skipStatusStillActive(const std::string& status) const {
  // Returns the state only while some record still backs it, for instance after a purify. States
  // other than the four tested below always give an empty string, even if showActiveEffects
  // returned them.
  if (status.empty()) return "";
  // A record at duration 0 still counts as present here, as it stays in the lists until the
  // countdown drops it.
  auto present = [&](auto test) {
    for (const EffectList* list : { &dataBuff, &dataDebuff }) {
      for (const auto& record : *list)
        if (record && platform::getNumber(*record, "duration") >= 0 && test(idOf(*record))) return true;
    }
    return false;
  };
  if (status == "stun" && present([](const std::string& id) { return Effects::doesEffectSkipTurns(id); }))
    return status;
  if (status == "chaos" && present([](const std::string& id) { return id == "chaos" || id == "pet_chaos"; }))
    return status;
  if (status == "barrier" && present([](const std::string& id) { return id == "barrier"; })) return status;
  if (status == "meridian_seal" &&
      present([](const std::string& id) { return id == "meridian_seal" || id == "pet_meridian_seal"; })) {
    return status;
  }
  return "";
}

// --- maxima -------------------------------------------------------------------------------------------------------

void EffectsManager::restoreEndedMaxima() {
  // Each map holds how far an effect has moved a maximum. A change that is not 0 is still applied,
  // and once its effect has ended it is undone and zeroed, so a second call does not undo it
  // twice: 1000 raised by 200 goes from 1200 back to 1000 and stays there.
  auto unit = getCurrentModel();
  HealthManager* health = unit ? unit->health_manager.get() : nullptr;
  if (!health) return;
  for (auto& [id, raise] : health->effectAddMaxHP) {
    if (raise.change == 0 || hadEffect(id)) continue;
    health->max_hp -= raise.change;
    raise.change = 0;
  }
  for (auto& [id, raise] : health->effectAddMaxCP) {
    if (raise.change == 0 || hadEffect(id)) continue;
    health->max_cp -= raise.change;
    // "wider" is taken off the original maximum as well; for the other raises only the running
    // maximum is lowered.
    if (id == "wider") health->original_max_cp -= raise.change;
    raise.change = 0;
  }
  // The cut made by disabled gear is filed under "disable_weapon_effect" but lasts while either
  // effect runs, so it must not be given back when just one of them ends.
  const bool gearOff = hadEffect("disable_weapon_effect") || hadEffect("disable_items_effect");
  for (auto& [id, cut] : health->effectDecreaseMaxCP) {
    const bool running = id == "disable_weapon_effect" ? gearOff : hadEffect(id);
    if (cut.change == 0 || running) continue;
    health->max_cp += cut.change;
    cut.change = 0;
  }
  for (auto& [id, cut] : health->effectDecreaseMaxHP) {
    const bool running = id == "disable_weapon_effect" ? gearOff : hadEffect(id);
    if (cut.change == 0 || running) continue;
    health->max_hp += cut.change;
    // "unwell" is given back to the original maximum too, in the same way as "wider" above.
    if (id == "unwell") health->original_max_hp += cut.change;
    cut.change = 0;
  }
  // Summed after the loops, so cuts that have just ended add 0 and the status figures hold only
  // those still running.
  int32_t cpCuts = 0;
  for (const char* id : { "decrease_max_cp", "botched" }) {
    auto found = health->effectDecreaseMaxCP.find(id);
    if (found != health->effectDecreaseMaxCP.end()) cpCuts += found->second.change;
  }
  health->status_change.decrease_cp = cpCuts;
  // The index adds an "unwell" entry where there is none, which is why this comes after the walk
  // over the same map.
  health->status_change.decrease_hp = health->effectDecreaseMaxHP["unwell"].change;
  // Must follow every change of the maxima: a unit at 1200 of 1200 HP whose maximum falls back to
  // 1000 would otherwise keep more than its maximum.
  health->capHealthAndCP();
  health->updateHealthBar();
}

// This and the next method both run the whole restore, whatever effect has ended. Calling them one
// after the other is harmless, as settled changes are 0.
void EffectsManager::checkMeridianCutOffFinish() { restoreEndedMaxima(); }

void EffectsManager::checkDecreaseMaxCPFinish() { restoreEndedMaxima(); }

void EffectsManager::checkIncreaseMaxHPCPFinish() {
  // The price of "self_love" falls due at a count of exactly 1, so this must run while the record
  // stands there, before the countdown moves it on.
  if (hadEffect("self_love") && platform::getNumber(*getEffect("self_love"), "duration") == 1) {
    addDebuff(Value { { "effect", "stun" }, { "duration", 1 }, { "amount", 0 } });
    addDebuff(Value { { "effect", "bleeding" }, { "duration", 1 }, { "amount", 100 } });
  }
  restoreEndedMaxima();
}

// --- per-turn gear and passive effects ------------------------------------------------------------------------------

namespace {

// Null for a missing unit and for any that is not a character, which is how the gear and talent
// rules pass those by. The pointer is borrowed, so the caller must keep its unit alive.
const CharacterManager* recordOf(const Combatant* unit) {
  return unit && unit->isCharacter() ? unit->character_manager.get() : nullptr;
}

// Anything but "number" is read as a percent, a missing calc_type included;
// increaseOrDecreaseByObject does the reverse. An amount of 3 on a base of 1250 gives floor(37.5)
// = 37.
int32_t recovery(const Value& row, double base) {
  const double amount = platform::getNumber(row, "amount");
  if (platform::getString(row, "calc_type") == "number") return platform::toInt(amount);
  return platform::toInt(std::floor(base * amount / 100));
}

// The effect rows of an item's cached gear copy, read in place; the copy is held so they stay for the walk.
void appendRows(std::vector<const Value*>& rows, std::vector<GearBuffTable::Ptr>& held, GearBuffTable::Ptr copy) {
  if (!copy || !copy->effects.isArray()) return;
  const Value& effects = copy->effects.value();
  if (!effects.is_array()) return;
  for (const Value& row : effects) rows.push_back(&row);
  // Moving the pointer leaves the gear copy where it lies, so the row addresses taken above stay
  // good.
  held.push_back(std::move(copy));
}

}  // namespace

int32_t EffectsManager::checkRecoverHPFromTalent() {
  auto unit = getCurrentModel();
  if (!recordOf(unit.get()) || !unit->health_manager) return 0;
  const HealthManager& h = *unit->health_manager;
  double sum = 0;
  if (passiveTalentOn(unit.get(), "skill_1045"))
    sum += platform::getNumber(talentLevel(unit.get(), "skill_1045"), "amount");
  if (passiveTalentOn(unit.get(), "skill_1046")) {
    const Value& row = talentLevel(unit.get(), "skill_1046");
    // "chance" is an HP threshold in percent here, not odds: at 30, a unit with 250 of 1000 HP
    // gets the amount and one with 300 does not. No roll is made.
    const double chance = platform::getNumber(row, "chance");
    const double share = h.max_hp > 0 ? platform::cut(static_cast<double>(h.current_hp) / h.max_hp * 100) : 0;
    if (chance > 0 && share < chance) sum += platform::getNumber(row, "amount");
  }
  if (passiveTalentOn(unit.get(), "skill_1051"))
    sum += platform::getNumber(talentLevel(unit.get(), "skill_1051"), "amount");
  // Only the flat part of "hp_regen" is added here; checkPassiveEffects adds the percent part.
  sum += sumPassiveStatFor(unit.get(), "hp_regen", "number");
  return platform::toInt(platform::roundHalfUp(sum));
}

int32_t EffectsManager::checkRecoverCPFromTalent() {
  auto unit = getCurrentModel();
  if (!recordOf(unit.get()) || !unit->health_manager) return 0;
  const HealthManager& h = *unit->health_manager;
  // Both parts of "cp_regen" are counted here, unlike HP, so the caller must not add the percent
  // part again.
  const PassiveSums stats = sumPassiveStatsFor(unit.get(), "cp_regen");
  double sum = stats.number;
  sum += std::floor(stats.percent * h.max_cp / 100);
  if (passiveTalentOn(unit.get(), "skill_1052")) {
    const Value& row = talentLevel(unit.get(), "skill_1052");
    const double share = h.max_cp > 0 ? static_cast<double>(h.current_cp) / h.max_cp * 100 : 0;
    // A CP threshold, as with HP above. With 300 of 2000 CP the share is 15, so a row with chance
    // 20 and amount 10 adds 200.
    if (platform::getNumber(row, "chance") > share) sum += h.max_cp * platform::getNumber(row, "amount") / 100;
  }
  return platform::toInt(platform::roundHalfUp(sum));
}

double EffectsManager::getRecoverHPPercectByTalent() {
  // Gives only the percentage; the condition of being below half HP is left to the caller.
  auto unit = getCurrentModel();
  if (!passiveTalentOn(unit.get(), "skill_1024")) return 0;
  return platform::getNumber(talentLevel(unit.get(), "skill_1024"), "recover_after_half_hp");
}

void EffectsManager::checkPassiveEffects() {
  auto unit = getCurrentModel();
  const CharacterManager* record = recordOf(unit.get());
  if (!record || !unit->health_manager) return;
  HealthManager& h = *unit->health_manager;
  // Every threshold below is judged by these figures from the start of the call. A gain from one
  // row therefore cannot switch another off, and the order of the rows does not matter for them.
  const int32_t hp = h.current_hp, maxHp = h.max_hp, cp = h.current_cp, maxCp = h.max_cp, maxSp = h.max_sp;

  // The gear's rows, then the set bonus rows, read where they stand rather than copied each turn; the two lists
  // live in kept room, taken out for this turn start (one asked from inside it makes its own) and put back.
  TurnRoom& room = turnRoom();
  KeptRoom<std::vector<const Value*>> keptRows(room.rows, RECORDS_ROOM);
  KeptRoom<std::vector<GearBuffTable::Ptr>> keptHeld(room.held, RECORDS_ROOM);
  std::vector<const Value*>& rows = *keptRows;
  std::vector<GearBuffTable::Ptr>& held = *keptHeld;
  // Declared outside the block because `rows` points into these rows until the walk below is done.
  SetBonusCalculator::Rows setRows;
  if (!hadEffect("disable_items_effect")) {
    // A disabled weapon loses its own rows and is reported to the set bonus through the last
    // argument, while the other items still count. Disabled items drop all gear and set rows.
    const bool weaponOff = hadEffect("disable_weapon_effect");
    if (!weaponOff) appendRows(rows, held, WeaponBuffs::getCopy(record->getWeapon()));
    if (record->getBackItem() != "back_item_00") appendRows(rows, held, BackItemBuffs::getCopy(record->getBackItem()));
    if (record->getAccessory() != "accessory_00") {
      appendRows(rows, held, AccessoryBuffs::getCopy(record->getAccessory()));
    }
    setRows = SetBonusCalculator::setBonusRows(record->getWeapon(), record->getBackItem(), record->getAccessory(),
                                               record->getClothing(), record->getHair(), !weaponOff);
    for (const Value& row : *setRows) rows.push_back(&row);
  }

  // Talent recovery stands outside the gear test above, so it goes on while the items are
  // disabled.
  int32_t hpGain = checkRecoverHPFromTalent();
  int32_t cpGain = checkRecoverCPFromTalent();
  int32_t spGain = 0, hpLoss = 0, cpLoss = 0;
  const double hpShare = maxHp > 0 ? static_cast<double>(hp) / maxHp * 100 : 0;
  // The roll is drawn before the row is looked at, so every row that comes here uses up one. A row
  // without "chance" heals nothing.
  auto chanceHeal = [&](const Value& row) {
    const int32_t roll = battleRoll();
    if (!platform::has(row, "chance") || platform::getNumber(row, "chance") < roll) return 0;
    if (!platform::has(row, "hp_requirement")) {
      return platform::getString(row, "calc_type") == "percent"
                 ? floorInt(maxHp * platform::toInt(platform::at(row, "amount")) / 100.0)
                 : recovery(row, maxHp);
    }
    // With an HP requirement the amount is always a percent, whatever calc_type says. The rounded
    // share must lie below the requirement: at 50, a share of 49.4 heals and 49.6 does not.
    if (platform::roundHalfUp(hpShare) < platform::getNumber(row, "hp_requirement")) {
      return floorInt(platform::toInt(platform::at(row, "amount")) * static_cast<double>(maxHp) / 100);
    }
    return 0;
  };
  // Rounded down for the threshold rows below: 299 of 1000 HP gives 29 and passes a threshold of
  // 30, while 300 gives 30 and does not.
  const int32_t hpPercentFloor = maxHp > 0 ? floorInt(static_cast<double>(hp) / maxHp * 100) : 0;
  for (const Value* each : rows) {
    const Value& row = *each;
    std::string made;
    const std::string_view effect = idIn(row, made);
    const double activeWhen = platform::getNumber(row, "active_when");
    if (effect == "sp_recover") {
      spGain += recovery(row, maxSp);
    } else if (effect == "hp_recover" || effect == "recover_hp_every_turn") {
      hpGain += chanceHeal(row);
    } else if (effect == "hp_recover_below") {
      // The limit itself counts. With 1250 max HP and active_when 33 it is floor(412.5) = 412, so
      // a unit at 412 HP is healed.
      if (hp <= floorInt(maxHp * activeWhen / 100)) hpGain += recovery(row, maxHp);
    } else if (effect == "hp_recover_below_cp") {
      // The CP level decides here, but what is restored is HP, measured on max HP.
      if (cp <= floorInt(maxCp * activeWhen / 100)) hpGain += recovery(row, maxHp);
    } else if (effect == "cp_recover_below") {
      if (cp <= floorInt(maxCp * activeWhen / 100)) cpGain += recovery(row, maxCp);
    } else if (effect == "cp_recover") {
      cpGain += recovery(row, maxCp);
    } else if (effect == "hp_cp_recover") {
      hpGain += chanceHeal(row);
      // The CP part does not depend on the roll, so it comes even when the heal above fails.
      // Without an amount_cp, it uses the same amount as the HP.
      const double cpAmount = platform::toBoolean(platform::at(row, "amount_cp"))
                                  ? platform::getNumber(row, "amount_cp")
                                  : platform::getNumber(row, "amount");
      cpGain += platform::getString(row, "calc_type") == "number" ? platform::toInt(cpAmount)
                                                                  : floorInt(maxCp * cpAmount / 100);
    } else if (effect == "hp_cp_loss_per_turn") {
      hpLoss += recovery(row, maxHp);
      // Worked on a copy, because the row belongs to gear data that is read in place and must not
      // be changed.
      Value cpRow = row;
      cpRow["amount"] = platform::getNumber(row, "amount_cp");
      cpLoss += recovery(cpRow, maxCp);
    } else if (effect == "rewind") {
      const int32_t roll = battleRoll();
      const int32_t turns = platform::toInt(platform::at(row, "amount"));
      // Here a row without "chance" always works, the opposite of the heals above.
      if (turns > 0 && (!platform::has(row, "chance") || platform::getNumber(row, "chance") >= roll)) {
        unit->rewindCooldown(turns, true, true);
      }
    } else if (effect == "attribute_change" || effect == "dodge_change") {
      // "chance" is again an HP threshold in percent; the buff made below carries a chance of its
      // own, 100.
      if (hpPercentFloor < platform::getNumber(row, "chance")) {
        const bool crit = effect == "attribute_change";
        Value buff { { "effect", crit ? "crit_up_below_hp" : "dodge_up_below_hp" },
                     { "effect_name", crit ? "Increase Crit Chance" : "Increase Dodge Chance" },
                     { "duration", platform::at(row, "duration") },
                     { "amount", platform::at(row, "amount") },
                     { "calc_type", "number" },
                     { "chance", 100 },
                     { "type", "Buff" } };
        addBuff(buff, unit);
      }
    } else if (effect == "power_up_when") {
      if (hpPercentFloor < platform::getNumber(row, "chance")) {
        // Strength and length are fixed here, as for the agility buff below; the row supplies only
        // the HP threshold.
        addEffect("Buff", "power_up", "Strengthen", 30, "percent", 3, 100, "after_attack");
      }
    } else if (effect == "agility_up_when") {
      if (hpPercentFloor < platform::getNumber(row, "chance")) {
        addEffect("Buff", "increase_agility", "Agility Increase", 10, "percent", 2, 100, "immediately");
      }
    } else if (effect == "chance_to_increase_accuracy_per_turn") {
      const Value& given = platform::at(row, "chance");
      // A missing or empty chance counts as certain, while any other value is read as a number.
      const double chance =
          given.is_null() || (given.is_string() && given.get<std::string>().empty()) ? 100 : platform::toNumber(given);
      const int32_t amount = platform::toInt(platform::at(row, "amount"));
      if (battleFraction() * 100 < chance && amount > 0) {
        addEffect("Buff", "attention", "Attention", amount, "number",
                  std::max(1, platform::toInt(platform::at(row, "duration"))), 100, "after_attack");
      }
    }
  }
  // Strictly below half: a unit with 500 of 1000 HP gets nothing and one with 499 does.
  if (hp < maxHp / 2.0) hpGain += floorInt(getRecoverHPPercectByTalent() * maxHp / 100);
  hpGain += floorInt(sumPassiveStatFor(unit.get(), "hp_regen", "percent") * maxHp / 100);
  if (spGain > 0) h.addSP("SP +", spGain);
  if (hpGain > 0) h.addHealth(hpGain, " HP +");
  if (cpGain > 0) h.addCP(cpGain, " CP +");
  // Reads the HP as it stands after the heals, so the drain stops at 1: with 40 HP left, a loss of
  // 60 becomes 39. At 1 HP the loss is 0 and is skipped.
  hpLoss = std::min(hpLoss, h.current_hp - 1);
  if (hpLoss > 0) h.reduceHealth(hpLoss, "Drain -");
  if (cpLoss > 0) h.reduceCP(cpLoss, "Drain -");
}

// --- skill-use rules, purify, wake ----------------------------------------------------------------------------------

bool EffectsManager::canPlayerUseSkill(std::string_view, int32_t, const Value& skillInfo, bool clicked) {
  // The first matching rule supplies the message. Restriction and ecstasy stop types below 6, the
  // snake mark stops types 9 and 11, and the last three effects stop every type.
  const double type = platform::getNumber(skillInfo, "skill_type");
  const char* refusal = nullptr;
  if (type < 6 && (hadEffect("restriction") || hadEffect("pet_restriction"))) {
    refusal = "Cannot use that while restricted.";
  } else if ((type == 9 || type == 11) && hadEffect("snake_mark")) {
    refusal = "Cannot use that while under Snake Mark.";
  } else if (type < 6 && (hadEffect("ecstasy") || hadEffect("pet_ecstasy"))) {
    refusal = "Cannot use that while under Ecstasy.";
  } else if (hadEffect("meridian_seal")) {
    refusal = "Cannot use that while under Meridian Seal.";
  } else if (hadEffect("barrier")) {
    refusal = "Cannot use that while under Barrier.";
  } else if (hadEffect("unyielding")) {
    refusal = "Cannot use that while under unyielding.";
  }
  if (!refusal) return true;
  // The answer is the same either way; only a click brings up the message, so the rules can be
  // asked silently.
  if (clicked) {
    if (auto battle = UnitBattle::current()) battle->showMessage(refusal);
  }
  return false;
}

namespace {
// The summed amounts of the gear rows of one id (no chance roll; always read as a percent).
double gearPercent(EffectsManager& engine, std::string_view id) {
  // Rows add up across all groups: 5 and 3 give 8, which the callers below turn into 8 percent of
  // the maximum, 100 of 1250.
  double sum = 0;
  for (const Value& group : engine.getAllCharacterSetEffects()) {
    for (const Value& row : group) {
      std::string made;
      if (idIn(row, made) == id) sum += platform::getNumber(row, "amount");
    }
  }
  return sum;
}
}  // namespace

void EffectsManager::checkRecoverHPAfterPurified() {
  auto unit = getCurrentModel();
  if (!recordOf(unit.get()) || !unit->health_manager) return;
  const double sum = gearPercent(*this, "recover_hp_after_purify");
  if (sum > 0) unit->health_manager->addHealth(std::floor(unit->health_manager->max_hp * sum / 100), "Recovered HP +");
}

void EffectsManager::checkRecoverCPAfterPurified() {
  auto unit = getCurrentModel();
  if (!recordOf(unit.get()) || !unit->health_manager) return;
  const double sum = gearPercent(*this, "recover_cp_after_purify");
  if (sum > 0) unit->health_manager->addCP(std::floor(unit->health_manager->max_cp * sum / 100), "Recovered CP +");
}

void EffectsManager::purifyPlayer(std::string_view text, std::string_view source) {
  // The recoveries come first and do not depend on a debuff being found, so a purify with nothing
  // to clear still restores HP and CP.
  checkRecoverHPAfterPurified();
  checkRecoverCPAfterPurified();
  auto unit = getCurrentModel();
  if (unit && unit->health_manager) unit->health_manager->createDisplay(std::string(text));
  const bool sensation = source == "sensation";
  std::string made;
  // Walked from the end, because an erase shifts only the records already visited and leaves the
  // lower indexes right.
  for (size_t i = dataDebuff.size(); i-- > 0;) {
    const auto& record = dataDebuff[i];
    if (!record) continue;
    // The "sensation" source clears every debuff, including those marked "no_disperse" and those
    // whose id cannot be purified.
    if (sensation || (!platform::toBoolean(platform::at(*record, "no_disperse")) &&
                      !Effects::doesEffectCannotPurified(idIn(*record, made)))) {
      dataDebuff.erase(dataDebuff.begin() + static_cast<std::ptrdiff_t>(i));
      listsChanged();
    }
  }
  // After a "sensation" purify the icons are not redrawn here, though the lists have changed.
  if (!sensation) refreshBuffDebuffIcons();
}

void EffectsManager::wakePlayer() {
  for (const char* id : { "sleep", "pet_sleep" }) {
    // The record is ended, not removed: the tick passes it by at 0, and the next countdown drops
    // it unless its type is never counted.
    if (hadEffect(id)) (*getEffect(id))["duration"] = 0;
  }
}

void EffectsManager::showCombustion() {
  auto unit = getCurrentModel();
  if (unit && unit->health_manager) unit->health_manager->createDisplay("Combustion");
}

// --- talent and senjutsu cooldown cuts ------------------------------------------------------------------------------

namespace {
bool firstTime(std::vector<std::string>& list, std::vector<bool>& flags, std::string_view skillId) {
  // True just once for each id. An empty id is refused and never stored.
  if (skillId.empty() || std::find(list.begin(), list.end(), skillId) != list.end()) return false;
  // Room for a battle's usual count of skills is made at the first, rather than grown a step at a time.
  constexpr size_t SKILLS_ROOM = 16;
  if (list.capacity() < SKILLS_ROOM) list.reserve(SKILLS_ROOM);
  if (flags.capacity() < SKILLS_ROOM) flags.reserve(SKILLS_ROOM);
  // Both lists grow together, so an id and its flag share the same index.
  list.emplace_back(skillId);
  flags.push_back(true);
  return true;
}
}  // namespace

bool EffectsManager::checkTempForTalent(std::string_view skillId) {
  // Talents and senjutsu keep separate lists, so a skill's first use counts once for each of them.
  return firstTime(cooldownListFromTalent, tempt_skills_used_for_talent, skillId);
}

bool EffectsManager::checkTempForSenjutsu(std::string_view skillId) {
  return firstTime(cooldownListFromSenjutsu, tempt_skills_used_for_senjutsu, skillId);
}

bool EffectsManager::getCooldownReduceFromTalent(std::string_view skillId) {
  auto unit = getCurrentModel();
  if (!recordOf(unit.get())) return false;
  bool rolled = false;
  if (passiveTalentOn(unit.get(), "skill_1057")) {
    const int32_t roll = battleRoll();
    rolled = platform::getNumber(talentLevel(unit.get(), "skill_1057"), "cooldown_chance") >= roll;
  }
  // Called on its own line rather than inside the return, where a failed roll would skip it. The
  // first use is thus spent whether or not the roll succeeds, and a later use cannot try again
  // while the id is listed.
  const bool first = checkTempForTalent(skillId);
  return rolled && first;
}

int32_t EffectsManager::getCooldownReduceBySenjutsu(std::string_view skillId) {
  auto unit = getCurrentModel();
  if (!recordOf(unit.get())) return 0;
  const bool found = unit->hasSenjutsuPassive("skill_3101");
  const int32_t amount = found ? platform::getInt(senjutsuLevel(unit.get(), "skill_3101"), "cooldown_decrease") : 0;
  // Marks the skill even when the unit lacks the passive or the amount is 0, so gaining the
  // passive later does not make an already used skill count as new.
  const bool first = checkTempForSenjutsu(skillId);
  if (!found || !first || amount <= 0) return 0;
  if (unit->health_manager) unit->health_manager->createDisplay("Cooldown Reduction");
  return amount;
}

int32_t EffectsManager::getCooldownDecreaseForSkills() {
  auto unit = getCurrentModel();
  // Unlike the two cuts above, this has no roll and no first-use rule, so each call gives the
  // talent's full figure.
  if (!passiveTalentOn(unit.get(), "skill_100001")) return 0;
  return platform::getInt(talentLevel(unit.get(), "skill_100001"), "cooldown_decrease");
}

}  // namespace dw
