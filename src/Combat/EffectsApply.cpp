// Applying buffs and debuffs: the refusals, resistances and immunities, the instant route, refresh in place, the
// stored copy, and the maxima that landing effects raise or cut.
#include <algorithm>
#include <array>
#include <cmath>

#include "Combat/BattleRoll.h"
#include "Combat/CharacterManager.h"
#include "Combat/Combatant.h"
#include "Combat/EffectRecordShelf.h"
#include "Combat/Effects.h"
#include "Combat/EffectsIncoming.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "Combat/UnitBattle.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/NumberUtil.h"
#include "platform/value/ValueText.h"
#include "tools/PositionLabLog.h"

namespace dw {

namespace {

bool in(std::string_view id, std::initializer_list<std::string_view> ids) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::string idOf(const Value& record) { return platform::getString(record, "effect"); }

// A unit without a health manager gets no text, but the callers that write `return say(...)` still
// stop there, so a refusal holds even when it can't be shown.
void say(Combatant& unit, const std::string& text) {
  if (unit.health_manager) unit.health_manager->createDisplay(text);
}

// The "added" text: the record's own display name, else the catalogue's name, else the id.
void showEffectAdded(Combatant& unit, const Value& record) {
  const std::string shown = platform::getString(record, "display_name");
  if (!shown.empty()) return say(unit, shown);
  const EffectIdCopy id(record);
  const auto name = Effects::getEffectName(id.view());
  say(unit, std::string(name ? *name : id.view()));
}

// One family of ids that share an immunity text. The id list doesn't own its strings, so rows
// belong in a static table, as in immunityOf.
struct Immunity {
  std::initializer_list<std::string_view> ids;
  const char* text;
};

}  // namespace

// One counter for every manager. resetHasAddedHpCpEffects moves it on, and onDebuffLanded compares
// it with its own debuffRecoverySeq to pay the gear recovery once per action.
int32_t EffectsManager::actionSeq = 0;

// Debuffs that applyDebuff hands to the instant route ahead of unyielding, the resistances and the
// rebound; only the battle's own refusal stands before them. Keep the array size equal to the
// number of ids: a spare slot would hold an empty view and match a record whose id is empty.
const std::array<std::string_view, 27> EffectsManager::RESIST_EXEMPT_INSTANT = { "instant_reduce_hp",
                                                                                 "instant_reduce_cp",
                                                                                 "insta_reduce_max_hp",
                                                                                 "insta_reduce_max_cp",
                                                                                 "insta_reduce_max_hpcp",
                                                                                 "insta_consume_all_cp",
                                                                                 "instant_reduce_ss",
                                                                                 "instant_drain_sp",
                                                                                 "toad_fire",
                                                                                 "plague",
                                                                                 "insta_drain_hp",
                                                                                 "drain_hp_with_attack",
                                                                                 "current_hp_drain",
                                                                                 "hp_drain",
                                                                                 "pet_hp_drain",
                                                                                 "current_cp_drain",
                                                                                 "drain_cp_with_attack",
                                                                                 "cp_drain",
                                                                                 "drain_cp_stun",
                                                                                 "drain_cp_injury",
                                                                                 "pet_cp_drain",
                                                                                 "pet_sp_drain",
                                                                                 "drain_HpCp",
                                                                                 "pet_drain_HpCp",
                                                                                 "absorb_hp_to_sp",
                                                                                 "instant_kill",
                                                                                 "kill_instant_under" };

// Each row ties a passive stat to the ids it can resist and to the gear effects that add to it; an
// empty gear list adds nothing. rollStatusResist stops at the first row that lists the id, so an
// id belongs in one row only. Both spellings of the stun and slow gear effects count.
const std::array<EffectsManager::StatusResist, 5> EffectsManager::STATUS_RESISTS = { {
    { "chaos_resist_chance", "Chaos Resisted", { "chaos", "pet_chaos", "inflict_chaos" }, {} },
    { "burn_resist_chance",
      "Burn Resisted",
      { "burn", "pet_burn", "fire_wall_burn", "burning", "ultra_burning", "inflict_burn", "inflict_burning" },
      {} },
    { "blaze_resist_chance", "Blaze Resisted", { "blaze", "inflict_blaze" }, {} },
    { "stun_resist_chance",
      "Stun Resisted",
      { "stun", "pet_stun", "inflict_stun" },
      { "stun_resistance", "stun_resistion" } },
    { "slow_resist_chance",
      "Slow Resisted",
      { "slow", "slow_oil", "pet_slow", "inflict_slow" },
      { "slow_resistance", "slow_resistion" } },
} };

// The result may still be null when there is no current model, so callers test it.
std::shared_ptr<Combatant> EffectsManager::unitFor(const std::shared_ptr<Combatant>& given) const {
  return given ? given : getCurrentModel();
}

void EffectsManager::addEffect(std::string_view kind, std::string_view id, std::string_view name, int32_t amount,
                               std::string_view calcType, int32_t duration, int32_t chance,
                               std::string_view countdown) {
  Value record { { "effect", id },
                 { "effect_name", name },
                 { "amount", amount },
                 { "calc_type", calcType },
                 { "duration", duration },
                 { "chance", chance },
                 { "duration_deduct", countdown },
                 { "type", kind } };
  // The match is exact: any kind other than "Buff", including "buff", is applied as a debuff.
  if (kind == "Buff") {
    addBuff(record);
  } else {
    addDebuff(record);
  }
}

// --- stored copy and refresh --------------------------------------------------------------------------------------

namespace {

// What a stored record gains over the one given: the turns as given for display, and one turn more to count down
// for an effect that runs down after its unit's actions.
void settleStored(Value& stored) {
  // Read before anything is written, because the counted turns may go back into the same field.
  // With 3 turns given, display_duration becomes 3 and duration becomes 4 for an AfterAttack
  // effect, or stays 3 otherwise. Run this once per stored record: a second run would show 4 and
  // count 5.
  const int32_t duration = platform::getInt(stored, "duration");
  putRecordMember(stored, "display_duration", Value(duration));
  const EffectIdCopy id(stored);
  const bool afterAttack = Effects::getEffectDeductType(id.view()) == EffectCountdown::AfterAttack;
  putRecordMember(stored, "duration", Value(afterAttack ? duration + 1 : duration));
}

}  // namespace

EffectRecord EffectsManager::cloneEffect(const Value& record) {
  // Works on a copy and leaves the given record as it came; storeEffect takes over the record it
  // is handed instead.
  auto copy = keptRecordCopy(record);
  settleStored(*copy);
  return copy;
}

EffectRecord EffectsManager::storeEffect(Value&& record) {
  auto stored = keptRecordOf(std::move(record));
  settleStored(*stored);
  return stored;
}

// Refreshes the first stored record with the same id, whether or not it still has turns left, and
// returns true so that the caller neither stores a second one nor moves the maxima again. lockFlag
// stands in for the catalogue's add_in_array when the record is lent and could not be marked.
bool EffectsManager::replaceEffect(const EffectList& list, const Value& incoming, Combatant& unit, bool lockFlag) {
  const EffectIdCopy idCopy(incoming);
  const std::string_view id = idCopy;
  const bool titan = id == "titan_mode";
  for (const auto& stored : list) {
    if (!stored || !platform::textIs(*stored, "effect", id)) continue;
    // Two titan_mode records are the same effect only when they copy the same skill; otherwise
    // both stay in the list side by side.
    if (titan && titanCopyOf(*stored) != titanCopyOf(incoming)) continue;
    // The given fields, read in one walk before any is written (the record given may be the stored one itself),
    // then written in one walk of the stored record.
    static const Value none;
    // The fields are looked up, and later written, in alphabetical order. Keep a new field in its
    // sorted place, since each side is meant to be a single walk.
    RecordMemberReader given(incoming);
    const Value* addInArray = given.find("add_in_array");
    const Value* amount = given.find("amount");
    const Value* amountCp = given.find("amount_cp");
    const Value* calcType = given.find("calc_type");
    const Value* chaosDuration = given.find("chaos_duration");
    const Value* displayName = given.find("display_name");
    const Value* givenDuration = given.find("duration");
    const Value* noDisperse = given.find("no_disperse");
    const Value* oilIncrease = given.find("oil_increase");
    const Value* passive = given.find("passive");
    const int32_t duration = givenDuration ? platform::getInt(incoming, "duration") : 0;
    // A refresh counts one turn more than given unless the effect is locked, marked add_in_array
    // or passive. This rule differs from settleStored, which goes by the countdown type.
    const bool exact = lockFlag || addInArray || (passive && platform::toBoolean(*passive));
    const bool disperse = noDisperse && platform::toBoolean(*noDisperse);

    RecordMemberWriter r(*stored);
    // A field missing from the given record does not keep its old value: amount and calc_type
    // become an empty Value, chaos_duration 0 and oil_increase false, while amount_cp and
    // display_name are removed. Fields not written here, such as effect_name, stay as stored.
    r.put("amount", amount ? *amount : none);
    if (amountCp)
      r.put("amount_cp", *amountCp);
    else
      r.erase("amount_cp");
    r.put("calc_type", calcType ? *calcType : none);
    r.put("chaos_duration", chaosDuration ? *chaosDuration : Value(0));
    r.put("display_duration", Value(duration));
    if (displayName)
      r.put("display_name", *displayName);
    else
      r.erase("display_name");
    // The turns are replaced, not added up or compared. A stored effect with 6 turns left that is
    // refreshed with 2 ends up with 3, or with exactly 2 when `exact` holds.
    r.put("duration", Value(exact ? duration : duration + 1));
    r.put("no_disperse", Value(disperse));
    r.put("oil_increase", oilIncrease ? *oilIncrease : Value(false));
    showEffectAdded(unit, incoming);
    refreshBuffDebuffIcons();
    return true;
  }
  return false;
}

// A record that names no copied skill counts as skill_1022, so it matches one that names
// skill_1022 outright. Compare copies through this method, not through the raw field.
std::string EffectsManager::titanCopyOf(const Value& record) {
  const std::string skill = platform::getString(record, "copy_skill");
  return skill.empty() ? "skill_1022" : skill;
}

std::vector<std::string> EffectsManager::getTitanCopySkills() const {
  std::vector<std::string> skills;
  // Both lists are searched, buffs first, and records with no turns left are passed over. Each
  // skill is returned once, in the order it was first met.
  for (const EffectList* list : { &dataBuff, &dataDebuff }) {
    for (const auto& record : *list) {
      if (!record || !platform::textIs(*record, "effect", "titan_mode") ||
          platform::getNumber(*record, "duration") <= 0)
        continue;
      const std::string skill = titanCopyOf(*record);
      if (std::find(skills.begin(), skills.end(), skill) == skills.end()) skills.push_back(skill);
    }
  }
  return skills;
}

bool EffectsManager::hasTitanCopy(std::string_view skillId) const {
  const auto skills = getTitanCopySkills();
  return std::find(skills.begin(), skills.end(), skillId) != skills.end();
}

// --- the skill test lab's log -------------------------------------------------------------------------------------

// "+BUFF Name (3t, amt=20)": the effect's name, else its id.
void EffectsManager::labLine(std::string_view kind, const Value& record) const {
  std::string name = platform::getString(record, "effect_name");
  if (name.empty()) name = idOf(record);
  PositionLabLog::logEvent(PositionLabLog::unitTag(user_team, user_number),
                           std::string(kind) + name + " (" +
                               platform::toString(Value(platform::getNumber(record, "duration"))) +
                               "t, amt=" + platform::toString(Value(platform::getNumber(record, "amount"))) + ")");
}

// --- buffs --------------------------------------------------------------------------------------------------------

void EffectsManager::addBuff(Value& record, const std::shared_ptr<Combatant>& given) {
  // A record passed as a changeable variable stays the caller's: applyBuff may write effect_name
  // and amount into it, and the caller sees that. The overload for temporaries and the const one
  // below exist so that those records take other routes through the same steps.
  Incoming incoming(record, Incoming::Hand::Own);
  applyBuff(incoming, given);
}
void EffectsManager::addBuff(Value&& record, const std::shared_ptr<Combatant>& given) {
  Incoming incoming(record, Incoming::Hand::Ours);
  applyBuff(incoming, given);
}
void EffectsManager::addBuff(const Value& record, const std::shared_ptr<Combatant>& given) {
  // A const record is only lent. What applyBuff would write into it goes onto the stored copy
  // instead.
  Incoming incoming(record);
  applyBuff(incoming, given);
}

// Refusals come first, then the instant route, the refresh and last the store, so a refused buff
// leaves the lists as they were. The hadEffect questions and the lists belong to this manager,
// while `given` decides whose health and text are touched; the two should be the same unit.
void EffectsManager::applyBuff(Incoming& incoming, const std::shared_ptr<Combatant>& given) {
  auto unit = unitFor(given);
  if (!unit) return;
  const Value& record = incoming.read();
  const EffectIdCopy idCopy(record);
  const std::string_view id = idCopy;
  if (hadEffect("unyielding")) return say(*unit, "Buff Resisted");
  // Negate stops buffs except these three, which go on through the rest of the checks.
  if (hadEffect("negate") && !in(id, { "sensation", "purify", "debuff_clear" })) return say(*unit, "Buff Negated");
  // Refused without a text when the same skill is already being copied with turns left. A
  // titan_mode that copies another skill goes on and is stored beside the first.
  if (id == "titan_mode" && hasTitanCopy(titanCopyOf(record))) return;
  // These two are not refreshed while held: a second one is dropped silently and the first keeps
  // its turns.
  if ((id == "emberstep_demonic" || id == "overload") && hadEffect(id)) return;
  // Set ahead of the instant route and the refresh, so a repeated defer renews the block as well.
  if (id == "defer") deferred_heal_block = platform::getInt(record, "heal_block_turns");
  if (Effects::immediately_affected_effects().contains(id)) return handleInstantEffect(incoming, *unit);
  // The catalogue name: nothing before the store reads it, so a lent record gets it on its stored copy only.
  const EffectEntry* named = Effects::all_buffs().find(id);
  // titan_mode takes no catalogue name and keeps whatever effect_name its record brought.
  if (id == "titan_mode") named = nullptr;
  if (named && !incoming.lent()) putRecordText(incoming.write(), "effect_name", named->effect_name);
  // A refresh ends here, before raiseMaxima. Without this return, each repeat of a maximum-raising
  // buff would raise the maximum again.
  if (replaceEffect(dataBuff, incoming.read(), *unit)) return;
  const Value& landing = incoming.read();
  // Whether the record is typed and whether it is lent are both worked out before store(), which
  // may take the record over; after it, only `stored` and `kept` are read.
  const bool typed = !platform::getString(landing, "type").empty() || platform::has(landing, "is_debuff");
  const bool lent = incoming.lent();
  auto stored = incoming.store();
  if (lent && named) putRecordText(*stored, "effect_name", named->effect_name);
  // From here on only fields the stored form keeps as given are read.
  const Value& kept = incoming.kept(stored);
  if (!typed) putRecordText(*stored, "type", "Buff");
  pushBuff(stored);
  if (PositionLabLog::open()) labLine("+BUFF ", *stored);

  auto battle = UnitBattle::current();
  if (id == "domain_expansion" && battle) {
    battle->changeBackground(user_team + "_" + std::to_string(user_number), platform::at(kept, "background_id"));
  }
  if (auto* health = unit->health_manager.get()) {
    // This must run before the amount is overwritten below, because the HP raise falls back to
    // `amount` when there is no amount_hp. With amount 20 and amount_cp 30, HP rises by 20 and CP
    // by 30, and only then does the caller's record read 30.
    raiseMaxima(id, kept, *health);
    // The caller's record tells the CP raise in its `amount`, as it always has; the stored one keeps its own.
    if (incoming.own() && in(id, { "self_love", "wider", "domain_expansion", "max_cp_up" }) &&
        platform::getNumber(kept, "amount_cp") > 0)
      incoming.write()["amount"] = platform::at(kept, "amount_cp");
  }
  showEffectAdded(*unit, kept);
  if (unit->health_manager) unit->health_manager->updateHealthBar();
  refreshBuffDebuffIcons();
}

// Moves the maximum and the current value by the same number, so the points already lost stay
// lost. self_love and domain_expansion are in both lists and raise HP first, then CP.
void EffectsManager::raiseMaxima(std::string_view id, const Value& record, HealthManager& health) {
  const std::string calc = platform::getString(record, "calc_type");
  if (in(id, { "slug_sage", "self_love", "domain_expansion" })) {
    // A positive amount_hp wins over amount.
    const double given = platform::getNumber(record, "amount_hp") > 0 ? platform::getNumber(record, "amount_hp")
                                                                      : platform::getNumber(record, "amount");
    int32_t raise = platform::toInt(given);
    // With max_hp 1000, current_hp 600 and 20 percent, the raise is 200, giving 1200 and 800.
    // slug_sage takes its amount as plain points even when calc_type says percent.
    if (id != "slug_sage" && calc == "percent") raise = platform::toInt(std::floor(health.max_hp * given / 100));
    // The raise is kept under the effect's id because cutMaxima puts it back on top of the maxima
    // it recalculates.
    health.effectAddMaxHP[std::string(id)].change = raise;
    health.max_hp = platform::toInt(static_cast<double>(health.max_hp) + raise);
    health.current_hp = platform::toInt(static_cast<double>(health.current_hp) + raise);
    health.updateHealthBar();
  }
  if (in(id, { "self_love", "wider", "domain_expansion", "max_cp_up" })) {
    health.effectAddMaxCP[std::string(id)].original = health.max_cp;
    const bool ownCp = platform::getNumber(record, "amount_cp") > 0;
    const double amount = platform::getNumber(record, ownCp ? "amount_cp" : "amount");
    const int32_t raise =
        calc == "percent" ? platform::toInt(std::floor(health.current_cp * amount / 100)) : platform::toInt(amount);
    health.effectAddMaxCP[std::string(id)].change = raise;
    health.max_cp = platform::toInt(static_cast<double>(health.max_cp) + raise);
    health.current_cp = platform::toInt(static_cast<double>(health.current_cp) + raise);
    // wider also moves the base CP maximum, which the disable_weapon_effect cut in cutMaxima is
    // measured from.
    if (id == "wider") health.original_max_cp = health.max_cp;
    health.updateHealthBar();
  }
}

// --- debuffs ------------------------------------------------------------------------------------------------------

void EffectsManager::addDebuff(Value& record, const std::shared_ptr<Combatant>& given, bool) {
  Incoming incoming(record, Incoming::Hand::Own);
  applyDebuff(incoming, given);
}
void EffectsManager::addDebuff(Value&& record, const std::shared_ptr<Combatant>& given) {
  Incoming incoming(record, Incoming::Hand::Ours);
  applyDebuff(incoming, given);
}
void EffectsManager::addDebuff(const Value& record, const std::shared_ptr<Combatant>& given) {
  Incoming incoming(record);
  applyDebuff(incoming, given);
}

// The order of the checks is part of the rules. Flat refusals come before the rolls, each roll is
// made only when nothing earlier stopped the debuff, and the store comes last. Moving a check
// changes both which text appears and how many battle rolls are used up.
void EffectsManager::applyDebuff(Incoming& incoming, const std::shared_ptr<Combatant>& given) {
  auto unit = unitFor(given);
  if (!unit) return;
  auto battle = UnitBattle::current();
  if (battle && battle->refusesEffect(*unit, incoming.read())) return;
  // Turns into a plain effect before anything else looks at the id. With 3 running debuffs and
  // amount_prc 5 it becomes ultra_burning with amount 15; with none running it becomes burn and
  // keeps its own amount and duration.
  if (platform::textIs(incoming.read(), "effect", "ultra_burning_im")) {
    int32_t running = 0;
    for (const auto& r : dataDebuff) {
      if (r && platform::getNumber(*r, "duration") > 0) ++running;
    }
    // Resolved on a copy of our own: the caller's record is left as it came.
    incoming.detach();
    Value& resolved = incoming.write();
    if (running > 0) {
      resolved["effect"] = "ultra_burning";
      resolved["amount"] = running * platform::getNumber(resolved, "amount_prc");
      if (platform::has(resolved, "amount_duration")) resolved["duration"] = platform::at(resolved, "amount_duration");
    } else {
      resolved["effect"] = "burn";
    }
  }
  // The id is taken only now, so a resolved ultra_burning or burn meets the burn resistance and
  // burn immunity below under its new name.
  const EffectIdCopy idCopy(incoming.read());
  const std::string_view id = idCopy;
  if (std::find(RESIST_EXEMPT_INSTANT.begin(), RESIST_EXEMPT_INSTANT.end(), id) != RESIST_EXEMPT_INSTANT.end()) {
    return handleInstantEffect(incoming, *unit);
  }
  if (hadEffect("unyielding")) return say(*unit, "Debuff Resisted");
  // Sent off before the resistance rolls because the effect it picks comes back through addDebuff
  // and meets them there. Rolling here too would give the target two chances.
  if (id == "random_s16") return checkRandomS16(incoming.read(), unit);
  // time_stop passes over the crystal, the resist effects, the rebound and the rolls, but the
  // battle's refusal and unyielding have already had their say.
  if (id != "time_stop") {
    if (unit->debuff_resist) return say(*unit, "Crystal Resisted");
    if (hadEffect("debuff_resist") || hadEffect("pet_debuff_resist") || hadEffect("bless")) {
      return say(*unit, "Debuff Resisted");
    }
    // A true result means the debuff was sent to the attacker's manager, so nothing may be stored
    // here.
    if (rollDebuffRebound(*unit, incoming)) return say(*unit, "Debuff Reversed");
    if (rollDebuffResist(*unit)) return say(*unit, "Debuff Resisted");
    if (auto text = rollStatusResist(*unit, incoming.read())) return say(*unit, *text);
  }
  // Instant debuffs outside RESIST_EXEMPT_INSTANT get here only after the resistances failed to
  // stop them. They are not stored by this method, and the immunities below are not asked.
  if (Effects::immediately_affected_effects().contains(id)) return handleInstantEffect(incoming, *unit);
  // The catalogue name and lock flag: before the store only the refresh and the lab's log read them, so a lent
  // record gets them on its stored copy (the log reads a written one).
  const EffectEntry* named = Effects::all_debuffs().find(id);
  const bool lockFlag = named && named->add_in_array;
  if (named && (!incoming.lent() || PositionLabLog::open())) {
    Value& record = incoming.write();
    if (lockFlag) record["add_in_array"] = true;
    putRecordText(record, "effect_name", named->effect_name);
  }
  // If the list holds any record, even one with no turns left, a 3-turn internal injury is put on
  // first. It goes through the whole of addDebuff, so it can be resisted, rebounded or met by
  // immunity on its own while cosmic_flame still goes on.
  if (id == "cosmic_flame" && !dataDebuff.empty()) {
    Value injury { { "effect", "internal_injury" },
                   { "effect_name", "Internal Injury" },
                   { "duration", 3 },
                   { "amount", 0 },
                   { "calc_type", "" },
                   { "chance", 100 } };
    addDebuff(injury, unit);
  }
  if (auto text = immunityOf(*unit, id)) return say(*unit, *text);
  // Notes who planted the parasite while the battle still names the attacker. The team comes from
  // the attacker's effects manager, or from the unit itself when it has none.
  if (id == "parasite" && battle) {
    if (auto attacker = battle->getAttacker()) {
      Value& record = incoming.write();
      record["from_team"] =
          attacker->effects_manager ? attacker->effects_manager->user_team : attacker->getPlayerTeam();
      record["from_number"] = attacker->getPlayerNumber();
    }
  }
  if (in(id,
         { "poison", "inflict_poison", "pet_poison", "ultra_poison", "poison_attacker", "attacker_ultra_poison" }) &&
      battle) {
    if (auto attacker = battle->getAttacker(); attacker && attacker->effects_manager) {
      // The attacker's talent may add chaos to this unit. That is a nested addDebuff that finishes
      // before the poison itself is stored.
      attacker->effects_manager->getChanceToInflictChaosByTalent(unit);
    }
  }
  // Called ahead of the refresh, so renewing a debuff counts as landing and can pay the gear
  // recovery.
  onDebuffLanded(*unit);
  const bool lent = incoming.lent();
  // A refresh returns before cutMaxima, so repeating a debuff that is still in the list does not
  // cut the maxima a second time.
  if (replaceEffect(dataDebuff, incoming.read(), *unit, lent && lockFlag)) return;
  // The log tells the turns as given, before the stored form counts one more.
  if (PositionLabLog::open()) labLine("+DEBUFF ", incoming.read());
  const EffectRecord stored = incoming.store();
  if (lent && named) {
    if (lockFlag) putRecordMember(*stored, "add_in_array", Value(true));
    putRecordText(*stored, "effect_name", named->effect_name);
  }
  pushDebuff(stored);
  // From here on only fields the stored form keeps as given are read.
  const Value& kept = incoming.kept(stored);
  if (auto* health = unit->health_manager.get()) cutMaxima(id, kept, *unit, *health);
  showEffectAdded(*unit, kept);
  refreshBuffDebuffIcons();
}

// Gives the text to show when the unit is immune, or nothing when the debuff may land. Ids outside
// the four families have no immunity here.
std::optional<std::string> EffectsManager::immunityOf(Combatant& unit, std::string_view id) {
  static const Immunity kImmunities[] = {
    { { "burn", "inflict_burn", "pet_burn", "fire_wall_burn", "hemorrhage", "burning", "ultra_burning" },
      "Burn Immune" },
    { { "bleeding", "inflict_bleeding", "pet_bleeding", "attacker_bleeding", "pet_attacker_bleeding",
        "bleeding_attacker" },
      "Bleeding Immune" },
    { { "poison", "inflict_poison", "pet_poison", "ultra_poison" }, "Poison Immune" },
    { { "internal_injury", "hanyaoni", "suffocate" }, "Internal Injury Immune" },
  };
  // The position in the table picks the test below, so the rows and the branches must keep the
  // same order. The first family that lists the id decides alone.
  for (size_t family = 0; family < std::size(kImmunities); ++family) {
    if (!in(id, kImmunities[family].ids)) continue;
    bool immune = false;
    if (family == 0) {
      immune = isBurnImmune();
    } else if (family == 1) {
      immune = hadEffect("bleeding_protection");
    } else if (family == 2) {
      immune = getResistPoisonPrcByTalent() > 0 || hadEffect("poison_protection");
    } else {
      immune = hadEffect("vigor") || isInternalInjuryImmune();
    }
    if (immune) return kImmunities[family].text;
    return std::nullopt;
  }
  return std::nullopt;
}

// Only asks whether such a row exists; a chance written on the row is not looked at.
bool EffectsManager::gearRowPresent(std::initializer_list<std::string_view> ids) {
  for (const Value& group : getAllCharacterSetEffects()) {
    for (const Value& row : group) {
      if (in(platform::getString(row, "effect"), ids)) return true;
    }
  }
  return false;
}

// A gear row "immune_internal_injury" passes when its chance is above a roll of 0 to 100 (a fraction, not the
// battle's whole-number roll).
bool EffectsManager::immuneToInternalInjury() {
  // Each matching row makes its own try, so two rows with chance 50 pass about 75 times in 100 if
  // the fraction is evenly spread. A row without a chance counts as 100, and a chance of 0 can't
  // pass because it must be strictly above the roll.
  for (const Value& group : getAllCharacterSetEffects()) {
    for (const Value& row : group) {
      if (platform::getString(row, "effect") != "immune_internal_injury") continue;
      const double chance = platform::has(row, "chance") ? platform::getNumber(row, "chance") : 100;
      if (chance > battleFraction() * 100) return true;
    }
  }
  return false;
}

// Runs once for a newly stored debuff. Each cut is written down under an effect's id or in
// status_change along with the change to the maximum; keep the two in step when adding a branch.
void EffectsManager::cutMaxima(std::string_view id, const Value& record, Combatant& unit, HealthManager& health) {
  const std::string calc = platform::getString(record, "calc_type");
  const double amount = platform::getNumber(record, "amount");
  // A cut never raises the maximum: an amount above the maximum cuts nothing.
  auto cutOf = [&](int32_t maximum) {
    const int32_t cut = calc == "percent" ? platform::toInt(std::floor(maximum * amount / 100))
                                          : platform::toInt(static_cast<double>(maximum) - amount);
    return std::clamp(cut, 0, std::max(maximum, 0));
  };
  if ((id == "disable_weapon_effect" || id == "disable_items_effect") && unit.isCharacter() && unit.character_manager) {
    // Both ids write to this one entry, so they share a single recorded cut.
    auto& hpCut = health.effectDecreaseMaxHP["disable_weapon_effect"];
    auto& cpCut = health.effectDecreaseMaxCP["disable_weapon_effect"];
    hpCut.original = health.original_max_hp;
    cpCut.original = health.original_max_cp;
    int32_t newHp = unit.character_manager->recalculateHP();
    int32_t newCp = unit.character_manager->recalculateCP();
    // The recalculated numbers are a fresh start, so the raises and the unwell cut recorded
    // earlier are put back by hand. If 800 is recalculated from an original 1000 and self_love had
    // added 100, the new maximum is 900 and the recorded change 100. A new effect that moves a
    // maximum must be added to these lists.
    for (const char* raised : { "domain_expansion", "self_love", "slug_sage" })
      newHp += health.effectAddMaxHP[raised].change;
    newHp -= health.effectDecreaseMaxHP["unwell"].change;
    for (const char* raised : { "domain_expansion", "self_love", "wider", "max_cp_up" }) {
      newCp += health.effectAddMaxCP[raised].change;
    }
    hpCut.change = health.original_max_hp - newHp;
    cpCut.change = health.original_max_cp - newCp;
    health.max_hp = newHp;
    health.max_cp = newCp;
    health.capHealthAndCP();
    health.updateHealthBar();
  }
  if (id == "decrease_max_cp" || id == "botched") {
    const int32_t cut = cutOf(health.max_cp);
    health.status_change.decrease_cp = cut;
    // The change adds up over repeated landings, while status_change holds just the latest cut.
    health.effectDecreaseMaxCP[std::string(id)].change += cut;
    health.max_cp -= cut;
    health.capHealthAndCP();
    health.updateHealthBar();
  }
  if (id == "unwell") {
    const int32_t cut = cutOf(health.max_hp);
    health.status_change.decrease_hp = cut;
    health.max_hp -= cut;
    health.effectDecreaseMaxHP["unwell"].change += cut;
    // unwell also lowers the base maximum, so a later disable_weapon_effect measures its change
    // from the reduced value.
    health.original_max_hp = health.max_hp;
    health.capHealthAndCP();
    health.updateHealthBar();
  }
  if (Effects::doesEffectDecreaseSP(id)) {
    const int32_t cut = cutOf(health.max_sp);
    health.status_change.decrease_sp = cut;
    health.max_sp -= cut;
    // SP is capped by hand here, where the HP and CP branches call capHealthAndCP.
    health.current_sp = std::min(health.current_sp, health.max_sp);
  }
  if (id == "meridian_cut_off" || id == "pet_meridian_cut_off") {
    // Here the amount is the percentage that stays, whatever calc_type says. With max_cp 500 and
    // amount 30, 150 stays and 350 is cut; an amount of 120 would keep 600, and the negative cut
    // is clamped to 0.
    const int32_t kept = platform::toInt(std::floor(health.max_cp * amount / 100));
    const int32_t cut = std::clamp(health.max_cp - kept, 0, std::max(health.max_cp, 0));
    health.effectDecreaseMaxCP[std::string(id)].change += cut;
    health.max_cp -= cut;
    health.capHealthAndCP();
    health.updateHealthBar();
  }
}

void EffectsManager::handleAddBuffDuration(const Value& record) {
  // The roll is drawn before the chance is looked at, so a record without a chance changes nothing
  // but still uses one up. The test includes equality: chance 30 passes on a roll of 30. Only
  // duration grows; display_duration stays as it was.
  const int32_t roll = battleRoll();
  if (!platform::has(record, "chance") || platform::getNumber(record, "chance") < roll) return;
  for (auto& r : getActiveBuff(""))
    (*r)["duration"] = platform::getInt(*r, "duration") + platform::getInt(record, "amount");
}

void EffectsManager::handleAddDebuffDuration(const Value& record) {
  const int32_t roll = battleRoll();
  if (!platform::has(record, "chance") || platform::getNumber(record, "chance") < roll) return;
  for (auto& r : getActiveDebuff("")) {
    (*r)["duration"] = platform::getInt(*r, "duration") + platform::getInt(record, "amount");
  }
}

// --- resistance and rebound rolls ---------------------------------------------------------------------------------

bool EffectsManager::rollDebuffRebound(Combatant& target, Incoming& incoming) {
  // The mark is set just before a debuff is sent back. When the attacker's manager sees it, this
  // check ends at once, so two units that both have a rebound chance can't pass the same debuff to
  // and fro.
  if (platform::has(incoming.read(), "debuff_rebounded")) return false;
  // Fractions of the passive sum are rounded, so 12.5 counts as 13. A chance of 0 or less returns
  // before any battle roll is drawn.
  const int32_t chance =
      platform::toInt(platform::roundHalfUp(sumPassiveStatFor(&target, "debuff_rebound_chance", "number")));
  if (chance <= 0) return false;
  auto battle = UnitBattle::current();
  auto attacker = battle ? battle->getAttacker() : nullptr;
  // There must be another unit to send it to: a debuff put on by the target itself, or one without
  // an attacker, is not rebounded.
  if (!attacker || attacker.get() == &target || !attacker->effects_manager) return false;
  if (chance < battleRoll()) return false;
  Value& record = incoming.write();
  record["debuff_rebounded"] = true;
  attacker->effects_manager->addDebuff(record, attacker);
  // The mark is wanted only during the nested call, so it is taken off again before the record
  // goes back.
  record.erase("debuff_rebounded");
  return true;
}

bool EffectsManager::rollDebuffResist(Combatant& target) {
  const int32_t chance =
      platform::toInt(platform::roundHalfUp(sumPassiveStatFor(&target, "debuff_resist_chance", "number")));
  return chance > 0 && chance >= battleRoll();
}

std::optional<std::string> EffectsManager::rollStatusResist(Combatant& target, const Value& record) {
  const EffectIdCopy idCopy(record);
  const std::string_view id = idCopy;
  for (const auto& row : STATUS_RESISTS) {
    if (std::find(row.ids.begin(), row.ids.end(), id) == row.ids.end()) continue;
    const PassiveSums resist = sumPassiveStatsFor(&target, row.field);
    // The two passive sums are rounded together, and the gear points are added after. Sums of 10.3
    // and 5.2 make 16, and 10 from gear brings it to 26, so a roll of 26 or less resists.
    const int32_t chance =
        platform::toInt(platform::roundHalfUp(resist.number + resist.percent)) + gearStatusResist(row.gear);
    if (chance > 0 && chance >= battleRoll()) return std::string(row.text);
    return std::nullopt;
  }
  return std::nullopt;
}

int32_t EffectsManager::gearStatusResist(const std::vector<std::string_view>& ids) {
  int32_t sum = 0;
  if (ids.empty()) return 0;
  for (const Value& group : getAllCharacterSetEffects()) {
    for (const Value& row : group) {
      const std::string effect = platform::getString(row, "effect");
      if (std::find(ids.begin(), ids.end(), effect) == ids.end()) continue;
      const double amount = platform::getNumber(row, "amount");
      // A row gives its amount when that is above 0 and its chance otherwise, so amount 0 with
      // chance 15 adds 15.
      sum += platform::toInt(amount > 0 ? amount : platform::getNumber(row, "chance"));
    }
  }
  return sum;
}

void EffectsManager::getDebuffResistByTalent() {
  auto unit = getCurrentModel();
  if (!passiveTalentOn(unit.get(), "skill_1110")) return;
  // Cleared before the roll so that an earlier success doesn't linger. The flag then holds until
  // the next call, and applyDebuff turns away each debuff that reaches its check with "Crystal
  // Resisted". Without the talent the flag is left untouched.
  unit->debuff_resist = false;
  const int32_t roll = battleRoll();
  if (platform::getNumber(talentLevel(unit.get(), "skill_1110"), "resist_debuff_chance") >= roll)
    unit->debuff_resist = true;
}

int32_t EffectsManager::getResistPoisonPrcByTalent() const {
  auto unit = getCurrentModel();
  // Works as a yes or no: immunityOf only asks whether the number is above 0.
  return passiveTalentOn(unit.get(), "skill_1025") ? 100 : 0;
}

bool EffectsManager::getAcceptChance(std::string_view id) {
  auto unit = getCurrentModel();
  int32_t resistance = 0;
  if (id == "stun" || id == "pet_stun") {
    // Units that are not characters start with 30 and the talent adds to it. With 10 from the
    // talent the total is 40, and a roll of 40 or less refuses the stun. Other ids have no
    // resistance and are accepted, though the roll is drawn for them too.
    resistance = (unit && unit->isCharacter()) ? 0 : 30;
    if (passiveTalentOn(unit.get(), "skill_1014")) {
      resistance += platform::getInt(talentLevel(unit.get(), "skill_1014"), "increase_resist_stun");
    }
  }
  const int32_t roll = battleRoll();
  return !(resistance > 0 && resistance >= roll);
}

bool EffectsManager::checkReboundEffects() {
  auto unit = getCurrentModel();
  if (!unit || !unit->isCharacter()) return false;
  double chance = 0;
  if (passiveTalentOn(unit.get(), "skill_1019"))
    chance += platform::getNumber(talentLevel(unit.get(), "skill_1019"), "chance");
  chance += platform::roundHalfUp(sumPassiveStatFor(unit.get(), "genjutsu_rebound_chance", "number"));
  if (chance <= 0) return false;
  chance = std::min(chance, 100.0);
  auto battle = UnitBattle::current();
  const bool revived = battle && battle->isRevived(user_team == "player" ? "player" : "enemy", user_number);
  // The talent's chance and the rounded passive sum are added and capped at 100 first. A revived
  // unit doesn't rebound, but its roll is still drawn.
  return chance >= battleRoll() && !revived;
}

void EffectsManager::getChanceToInflictChaosByTalent(const std::shared_ptr<Combatant>& target) {
  auto battle = UnitBattle::current();
  auto holder = getCurrentModel();
  // The talent is normally looked up on this manager's own unit. When the target is the attacker,
  // the defender is the one whose talent answers, and the talent is then read through the
  // defender's own manager.
  if (battle && target && target == battle->getAttacker()) holder = battle->getDefender();
  if (!holder || !holder->isCharacter() || !holder->effects_manager) return;
  EffectsManager& engine = *holder->effects_manager;
  if (!engine.passiveTalentOn(holder.get(), "skill_1101")) return;
  const Value& row = engine.talentLevel(holder.get(), "skill_1101");
  if (platform::getNumber(row, "chance") < battleRoll()) return;
  if (target && target->effects_manager) {
    Value chaos { { "effect", "chaos" },
                  { "add_in_array", true },
                  { "duration_deduct", "immediately" },
                  { "duration", platform::at(row, "chaos_duration") } };
    target->effects_manager->addDebuff(chaos, target);
  }
  // Set once the roll succeeds, even if the chaos was resisted or there was no target to receive
  // it.
  holder->ultimate_string = { true, platform::getInt(row, "hp_recover") };
}

// --- landed-effect recoveries and "random_s16" --------------------------------------------------------------------

bool EffectsManager::hasDebuffResist(const Combatant* unit) {
  if (!unit || !unit->effects_manager) return false;
  const EffectsManager& e = *unit->effects_manager;
  return e.hadEffect("unyielding") || e.hadEffect("debuff_resist") || e.hadEffect("pet_debuff_resist");
}

void EffectsManager::checkRandomS16(const Value& record, const std::shared_ptr<Combatant>& unit) {
  auto battle = UnitBattle::current();
  if (hasDebuffResist(unit.get())) {
    if (battle) {
      if (auto defender = battle->getDefender(); defender && defender->health_manager) {
        defender->health_manager->createDisplay("Resisted");
      }
    }
    return;
  }
  static const char* kPicks[] = { "stun", "barrier", "chaos" };
  // A fraction of 0.34 gives 1.02 and so picks index 1, "barrier". The clamp covers a fraction of
  // exactly 1, which would otherwise read past the three names.
  const int32_t pick = std::clamp(static_cast<int32_t>(std::floor(battleFraction() * 3)), 0, 2);
  // The given record's amount becomes the number of turns of the picked effect.
  Value lock { { "effect", kPicks[pick] }, { "duration", platform::at(record, "amount") } };
  addDebuff(lock, unit);
}

int32_t EffectsManager::sumGearRecovery(std::initializer_list<std::string_view> ids, int32_t maximum,
                                        std::string_view field) {
  int32_t total = 0;
  for (const Value& group : getAllCharacterSetEffects()) {
    for (const Value& row : group) {
      if (row.is_null() || !in(platform::getString(row, "effect"), ids)) continue;
      // Each row rolls for itself, and a row without a chance counts outright. The roll comes
      // before the maximum is looked at, so rolls are used up even when the maximum is 0 and the
      // total can only be 0.
      if (platform::has(row, "chance") && platform::getNumber(row, "chance") < battleRoll()) continue;
      int32_t value = platform::toInt(platform::at(row, field));
      // Falls back to amount when the asked field gives nothing, so a row without amount_cp can
      // still restore CP. At 5 percent of a maximum of 1230 the row adds 61, as the fraction is
      // dropped.
      if (value <= 0) value = platform::toInt(platform::at(row, "amount"));
      if (value > 0 && maximum > 0) {
        total += platform::getString(row, "calc_type") == "percent"
                     ? platform::toInt(std::floor(static_cast<double>(value) * maximum / 100))
                     : value;
      }
    }
  }
  return total;
}

void EffectsManager::onDebuffLanded(Combatant& unit) {
  auto battle = UnitBattle::current();
  if (!battle) return;
  auto attacker = battle->getAttacker();
  if (!attacker || attacker.get() == &unit || debuffRecoverySeq == actionSeq) return;
  // Marked before the rolls, so gear that fails its chance is not tried again for another debuff
  // in the same action. A debuff the unit puts on itself returns above and doesn't use up the
  // turn.
  debuffRecoverySeq = actionSeq;
  if (!unit.health_manager) return;
  HealthManager& health = *unit.health_manager;
  const int32_t hp = sumGearRecovery({ "recover_hp_debuff", "recover_hp_cp_debuff" }, health.max_hp, "amount");
  if (hp > 0) health.addHealth(hp, "Debuff HP +");
  const int32_t cp = sumGearRecovery({ "recover_cp_debuff", "recover_hp_cp_debuff" }, health.max_cp, "amount_cp");
  if (cp > 0) health.addCP(cp, "Debuff CP +");
}

void EffectsManager::checkAddHealthAfterGotBuff() {
  if (has_added_health_from_buff) return;
  auto unit = getCurrentModel();
  // A missing unit or health manager gives a maximum of 0, which makes the sum 0. That is why the
  // pointers can be used below without another test once hp is above 0.
  const int32_t max = unit && unit->health_manager ? unit->health_manager->max_hp : 0;
  const int32_t hp = sumGearRecovery({ "recover_hp_buff", "recover_hp_cp_buff" }, max, "amount");
  has_added_health_from_buff = true;
  if (hp > 0) unit->health_manager->addHealth(hp, "Buff HP +");
}

void EffectsManager::checkAddCPAfterGotBuff() {
  if (has_added_cp_from_buff) return;
  auto unit = getCurrentModel();
  const int32_t max = unit && unit->health_manager ? unit->health_manager->max_cp : 0;
  const int32_t cp = sumGearRecovery({ "recover_cp_buff", "recover_hp_cp_buff" }, max, "amount_cp");
  // Set even when nothing was restored, so failed rolls are not repeated until
  // resetHasAddedHpCpEffects clears the flag.
  has_added_cp_from_buff = true;
  if (cp > 0) unit->health_manager->addCP(cp, "Buff CP +");
}

void EffectsManager::resetHasAddedHpCpEffects() {
  // The counter is shared, so one call reopens the debuff recovery for every manager, whereas the
  // two buff flags are cleared for this one alone.
  ++actionSeq;
  has_added_health_from_buff = false;
  has_added_cp_from_buff = false;
}

}  // namespace dw
