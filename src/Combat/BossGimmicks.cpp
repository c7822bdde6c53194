// The boss rules of the enemies' gimmick objects, and their description for the co-op rooms.
#include "Combat/BossGimmicks.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Combat/EffectsManager.h"
#include "Combat/EnemyModel.h"
#include "Combat/HealthManager.h"
#include "Storage/EnemyInfo.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/HtmlText.h"
#include "platform/display/TextField.h"
#include "shell/Notices.h"

namespace dw {

// Matched by exact id. An effect listed here is refused only when its `calc_type` is anything but
// "number", so a flat burn still lands on a `raw_only` enemy while a percent burn does not. An id
// that is absent here passes, whatever it does to HP.
const std::array<std::string_view, 17> BossGimmicks::PERCENT_HP_EFFECTS = { "insta_reduce_max_hp",
                                                                            "insta_reduce_curr_hp",
                                                                            "reduce_hp_as_damage",
                                                                            "instant_reduce_hp",
                                                                            "current_hp_drain",
                                                                            "hp_drain",
                                                                            "burn",
                                                                            "pet_burn",
                                                                            "inflict_burn",
                                                                            "burning",
                                                                            "ultra_burning",
                                                                            "ultra_burning_im",
                                                                            "fire_wall_burn",
                                                                            "azure_scorch",
                                                                            "poison",
                                                                            "pet_poison",
                                                                            "ultra_poison" };
// Unlike the percent list, these are refused whatever their `calc_type`.
const std::array<std::string_view, 3> BossGimmicks::EXECUTES = { "instant_kill", "kill_instant_under", "mortal" };
// One of these active on the enemy is enough to stop its whole vampire heal for that hit.
const std::array<std::string_view, 4> BossGimmicks::HEAL_BLOCKS = { "internal_injury", "pet_internal_injury",
                                                                    "hanyaoni", "suffocate" };

namespace {

// A record's text member set to that text, written into the member's own room, as `record[key] = text` leaves it.
void setText(Value& record, const char* key, std::string_view text) {
  // Indexing adds a null member when the key is missing; the test below then takes the branch that
  // creates the string.
  Value& member = record[key];
  if (member.is_string())
    member.get_ref<std::string&>().assign(text);
  else
    member = std::string(text);
}

// A boss buff's shown name.
void setName(Value& record, std::string_view name) { setText(record, "effect_name", name); }

template <size_t N>
bool listed(const std::array<std::string_view, N>& ids, std::string_view id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// NaN and infinity become 0, so they cannot slip through the comparisons or reach the conversion
// to a whole number.
double number(const Value& object, std::string_view key) {
  const double figure = platform::getNumber(object, key);
  return std::isfinite(figure) ? figure : 0;
}

// A configuration figure, or its default when missing or not above 0.
double positiveOr(const Value& object, std::string_view key, double fallback) {
  // A configured 0 or negative figure cannot switch a rule off: `band: 0` gives the default 10. A
  // rule is switched off by leaving out its member.
  const double figure = number(object, key);
  return figure > 0 ? figure : fallback;
}
int32_t wholeOr(const Value& object, std::string_view key, int32_t fallback) {
  const int32_t figure = platform::toInt(number(object, key));
  return figure > 0 ? figure : fallback;
}

// Presence alone turns a rule on: any value but null counts, even an empty object, whose figures
// then all come from the defaults.
bool given(const Value& gimmick, std::string_view key) {
  return platform::has(gimmick, key) && !platform::at(gimmick, key).is_null();
}

// The room a rule's texts are written into: the longest built-in name with its count ("Labyrinth Rage x10") fits.
constexpr size_t TEXT_ROOM = 48;

// Static, because `config` hands out a reference that must outlive the call.
const Value& noConfig() {
  static const Value empty = Value::object();
  return empty;
}

// The sub-object of a rule; an empty one when the rule is given in another form.
const Value& config(const Value& gimmick, std::string_view key) {
  // A rule written as plain `true` therefore works, with each figure at its default.
  const Value& found = platform::at(gimmick, key);
  return found.is_object() ? found : noConfig();
}

// A unit without a health manager counts as not alive, so code behind this test may use
// `health_manager` without asking again.
bool alive(const Combatant& unit) { return unit.health_manager && !unit.isDead(); }

// The text a rule shows, in kept room: createDisplay reads it at once and copies what it keeps.
std::string& shownText() {
  thread_local std::string text;
  return text;
}

// Shows a floating text over the unit. Callers may have changed state already, or still have to
// return a verdict, so a failure here must not escape to them.
void say(Combatant& unit, std::string_view text) {
  try {
    if (!unit.health_manager) return;
    std::string& shown = shownText();
    shown.assign(text);
    unit.health_manager->createDisplay(shown);
  } catch (const std::exception&) {
    // A text that cannot be shown changes no rule.
  }
}

bool active(const Combatant& unit, std::string_view id) {
  return unit.effects_manager && unit.effects_manager->hadEffect(id);
}

// Whether a record's `effect` is that id, read where the record holds it (text of other kinds as getString gives it).
bool isEffect(const Value& record, std::string_view id) {
  const Value& effect = platform::at(record, "effect");
  if (effect.is_string()) return effect.get_ref<const std::string&>() == id;
  return platform::getString(record, "effect") == id;
}

// The last record of that id in a list, or none.
EffectRecord lastOf(const EffectList& list, std::string_view id) {
  // Searched from the back, so the most recently pushed record wins; null entries are skipped.
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (*it && isEffect(**it, id)) return *it;
  return nullptr;
}

// Makes target equal to model, writing over the members where they stand: texts keep their room, and only members
// the target lacks are added.
void overwrite(Value& target, const Value& model) {
  if (!target.is_object() || !model.is_object()) {
    target = model;
    return;
  }
  // Works on the underlying map, since `erase` there returns the next iterator and the walk can go
  // on while members are dropped.
  auto& members = target.get_ref<Value::object_t&>();
  const auto& wanted = model.get_ref<const Value::object_t&>();
  for (auto it = members.begin(); it != members.end();)
    it = wanted.count(it->first) ? std::next(it) : members.erase(it);
  for (const auto& [key, value] : wanted) {
    Value& slot = members[key];
    if (slot.is_string() && value.is_string())
      slot.get_ref<std::string&>().assign(value.get_ref<const std::string&>());
    else
      slot = value;
  }
}

// The records the rules write, as they are first made. Both hold the same members, so that a kept record changes
// from one to the other without a new member.
const Value& wheelFlameModel() {
  // Shared by all callers and never handed to a list itself: `freshRecord` copies it. The amount
  // of 0 matters, as `addWheelFlame` derives the first stack from it.
  static const Value model { { "effect", BossGimmicks::WHEEL_FLAME },
                             { "type", "Debuff" },
                             { "calc_type", "percent" },
                             { "amount", 0 },
                             { "chance", 100 },
                             { "duration_deduct", "immediately" },
                             { "no_disperse", true },
                             { "duration", 0 },
                             { "effect_name", "Wheel Flame x0" } };
  return model;
}
const Value& bossBuffModel() {
  // `effect` and `effect_name` are blank until `setBuff` fills them. With "never" as its deduction
  // the duration stays a mere marker of an active buff, which `buffAmount` requires to be above 0.
  static const Value model { { "effect", "" },        { "type", "Buff" }, { "calc_type", "percent" },
                             { "chance", 100 },       { "duration", 99 }, { "duration_deduct", "never" },
                             { "no_disperse", true }, { "amount", 0.0 },  { "effect_name", "" } };
  return model;
}

// The rules' records, kept beyond the battle's lists: one that no list and no other holder keeps any more is
// written over and handed out again instead of a new one.
constexpr size_t KEPT_RECORDS = 16;
// One pool per thread, so neither the list nor the count test in `freshRecord` needs a lock.
std::vector<EffectRecord>& keptRecords() {
  thread_local std::vector<EffectRecord> kept;
  return kept;
}

// A record as the model holds it.
EffectRecord freshRecord(const Value& model) {
  std::vector<EffectRecord>& kept = keptRecords();
  // A count of 1 means that the pool is the only owner left. Anyone who needs a record to stay as
  // it is must hold the shared pointer: a raw or weak one does not stop the record from being
  // rewritten for another unit.
  for (const EffectRecord& record : kept)
    if (record.use_count() == 1) {
      overwrite(*record, model);
      return record;
    }
  // Reached when every kept record is in use. Beyond 16 the new record is not pooled and dies with
  // its last holder.
  EffectRecord record = makeEffectRecord(model);
  if (kept.size() < KEPT_RECORDS) kept.push_back(record);
  return record;
}

// A rule's shown name and count ("Wheel Flame x3") in kept room.
std::string& countedText() {
  thread_local std::string text;
  return text;
}

// Joins name and count: "Wheel Flame x" and 3 give "Wheel Flame x3". The view points into the
// thread's one buffer, so it holds only until the next call; copy it to keep it longer.
std::string_view counted(std::string_view name, int32_t count) {
  std::string& text = countedText();
  text.assign(name);
  text += std::to_string(count);
  return text;
}

// The struck targets of an enemy's hit, in kept room.
std::vector<Combatant*>& struckRoom() {
  thread_local std::vector<Combatant*> spare;
  return spare;
}

}  // namespace

// --- reading -------------------------------------------------------------------------------------------------------

const Value* BossGimmicks::of(const Combatant* unit) {
  // Asked of every unit a hit lands on: an enemy body always says it is one, so the others are told without a cast.
  if (!unit || !unit->isEnemy()) return nullptr;
  // The cast is still needed to reach `enemy_info`. The pointer returned below points into that
  // record, so it must not be kept past a change to it or past the unit's life.
  const auto* enemy = dynamic_cast<const EnemyModel*>(unit);
  if (!enemy || !enemy->enemy_info.is_object()) return nullptr;
  const Value& gimmick = platform::at(enemy->enemy_info, "enemy_gimmick");
  return gimmick.is_object() ? &gimmick : nullptr;
}

// True offline and for the online host, false for an online guest. The entry points that change
// buffs, stacks or HP ask this first; the refusals do not, so they answer alike on each machine.
bool BossGimmicks::authoritative() { return !BattleVars::IS_ONLINE_PVE || BattleVars::IS_ONLINE_HOST; }

// Returns a reference into the battle, which is why the caller supplies `holder`: it must stay
// alive and unchanged for as long as the list is read. Without a battle the list is empty, not an
// error.
const std::vector<std::shared_ptr<Combatant>>& BossGimmicks::parts(std::shared_ptr<Battle>& holder) {
  static const std::vector<std::shared_ptr<Combatant>> none;
  holder = BattleManager::getBattle();
  return holder ? holder->enemy_team_players : none;
}

// --- refusals ------------------------------------------------------------------------------------------------------

bool BossGimmicks::refusesEffect(Combatant& unit, const Value* effect) {
  // Tells whether the effect must not be applied, and shows "Immune" when so. A unit with no
  // gimmick, a null effect or an enemy without `raw_only` refuses nothing.
  const Value* gimmick = of(&unit);
  if (!gimmick || !effect || !platform::getBool(*gimmick, "raw_only")) return false;
  const std::string id = platform::getString(*effect, "effect");
  const bool refused =
      listed(EXECUTES, id) || (listed(PERCENT_HP_EFFECTS, id) && platform::getString(*effect, "calc_type") != "number");
  if (refused) say(unit, "Immune");
  return refused;
}

// The silent counterpart for damage counted in percent of HP: it shows no text, so the caller
// decides what the player sees.
bool BossGimmicks::refusesPercentHpDamage(const Combatant& unit) {
  const Value* gimmick = of(&unit);
  return gimmick && platform::getBool(*gimmick, "raw_only");
}

bool BossGimmicks::refusesDamage(Combatant& unit) {
  const Value* gimmick = of(&unit);
  if (!gimmick || !platform::getBool(*gimmick, "shielded_by_parts")) return false;
  std::shared_ptr<Battle> battle;
  const auto& all = parts(battle);
  // The unit itself is left out, otherwise a living boss would shield itself for ever. Without a
  // battle the list is empty and the damage goes through.
  const bool othersAlive = std::any_of(all.begin(), all.end(),
                                       [&](const auto& part) { return part && part.get() != &unit && alive(*part); });
  if (!othersAlive) return false;
  say(unit, "Immune");
  // Assigning here lets go of the battle that `all` refers into, so `all` must not be read below
  // this point.
  battle = BattleManager::getBattle();
  // "Immune" shows at each refused hit, the longer message once per battle. The weak pointer
  // remembers which battle had it without keeping that battle alive, and a new battle compares as
  // different.
  if (battle && s_messageShownIn.lock() != battle) {
    // Noted before the message is shown, so a message that throws is not tried again at the next
    // hit.
    s_messageShownIn = battle;
    const std::string message = platform::getString(*gimmick, "message");
    try {
      BattleManager::showMessage(message.empty() ? DEFAULT_SHIELD_MESSAGE : std::string_view(message));
    } catch (const std::exception&) {
      // The refusal stands without its message.
    }
  }
  return true;
}

// --- rules that change state ---------------------------------------------------------------------------------------

void BossGimmicks::afterEnemyHits(Combatant& enemy, const std::vector<std::shared_ptr<Combatant>>& targets,
                                  int32_t damage) {
  // The attacker must still be alive here: one that died during its own attack neither heals nor
  // leaves flames.
  const Value* gimmick = of(&enemy);
  if (!gimmick || !alive(enemy) || !authoritative()) return;
  // The struck targets in kept room, taken out for this call.
  std::vector<Combatant*>& spare = struckRoom();
  // The exchange leaves the shared room empty, so a nested call would fill a list of its own
  // instead of the one being walked. If `struckBy` throws, only the reserved room is lost.
  std::vector<Combatant*> hit = std::exchange(spare, {});
  hit.clear();
  for (const auto& target : targets)
    if (target && alive(*target) && !target->IS_DODGED) hit.push_back(target.get());
  struckBy(enemy, *gimmick, hit, damage);
  spare = std::move(hit);
}

void BossGimmicks::struckBy(Combatant& enemy, const Value& gimmick, const std::vector<Combatant*>& hit,
                            int32_t damage) {
  // With each target dodged or dead, nothing was struck, so there is neither heal nor flame.
  if (hit.empty()) return;
  // A percentage of the enemy's own maximum HP, not of the damage: at 5 and 2000 max HP it heals
  // 100, once per call, however many targets were struck. The damage only has to be above 0.
  const double vampire = number(gimmick, "vampire_heal");
  if (vampire > 0 && damage > 0) {
    const bool blocked =
        std::any_of(HEAL_BLOCKS.begin(), HEAL_BLOCKS.end(), [&](std::string_view id) { return active(enemy, id); });
    if (blocked) {
      say(enemy, "Heal Blocked");
    } else {
      const double heal = platform::roundHalfUp(enemy.health_manager->getMaxHP() * vampire / 100);
      if (heal > 0) enemy.health_manager->addHealth(heal, "Vampire +");
    }
  }
  if (given(gimmick, "stack_burn"))
    for (Combatant* target : hit) addWheelFlame(*target, config(gimmick, "stack_burn"));
}

// Adds one stack and renews the duration. A target with "unyielding" active, or without an effects
// manager, gets none.
void BossGimmicks::addWheelFlame(Combatant& target, const Value& settings) {
  if (!target.effects_manager || active(target, "unyielding")) return;
  const double step = positiveOr(settings, "amount", 3);
  const int32_t most = wholeOr(settings, "max", 10);
  const int32_t turns = wholeOr(settings, "duration", 3);
  EffectsManager& engine = *target.effects_manager;
  EffectRecord record = lastOf(engine.debuffs(), WHEEL_FLAME);
  // The record is pushed before its figures are set; the writes below go through the same shared
  // pointer and reach the list's entry.
  if (!record) {
    record = freshRecord(wheelFlameModel());
    engine.pushDebuff(record);
  }
  // The stack count is not stored but worked out from the amount. With step 3, an amount of 6 is 2
  // stacks, so this hit makes 3 and the amount 9. At the cap, 30 gives 11, cut to 10: the amount
  // stays 30 and only the duration is renewed.
  const int32_t stacks = std::min(most, platform::toInt(platform::roundHalfUp(number(*record, "amount") / step)) + 1);
  (*record)["amount"] = stacks * step;
  (*record)["duration"] = turns;
  // This view lives in the counted text's buffer, while `say` writes to another one; with a single
  // shared buffer the text would be assigned from itself.
  const std::string_view name = counted("Wheel Flame x", stacks);
  setName(*record, name);
  say(target, name);
  engine.refreshBuffDebuffIcons();
}

// The two rules are independent and can both raise the same attack. They run before it, so the
// buffs they set are in place when its damage is worked out.
void BossGimmicks::beforeEnemyAttack(Combatant& enemy) {
  const Value* gimmick = of(&enemy);
  if (!gimmick || !alive(enemy) || !authoritative()) return;
  if (given(*gimmick, "hp_band")) checkHpBand(*gimmick);
  if (given(*gimmick, "low_hp_rage")) addRageStack(enemy, config(*gimmick, "low_hp_rage"));
}

// Compares the HP percentages of all parts and enrages or calms those that carry the rule. The
// figures come from the attacker's settings and apply to every such part.
void BossGimmicks::checkHpBand(const Value& gimmick) {
  const Value& settings = config(gimmick, "hp_band");
  const double band = positiveOr(settings, "band", 10);
  const double enrage = positiveOr(settings, "enrage", 100);
  std::shared_ptr<Battle> battle;
  const auto& all = parts(battle);
  // Starting values that any real percentage replaces. With no parts the gap is -100, so nobody is
  // enraged.
  double lowest = 100, highest = 0;
  for (const auto& part : all) {
    if (!part) continue;
    // A dead part counts as 0%, so killing one early widens the gap: a survivor at 60% then makes
    // it 60.
    double percent = 0;
    if (alive(*part)) {
      const double maxHp = part->health_manager->getMaxHP();
      percent = maxHp > 0 ? part->health_manager->getCurrentHP() * 100.0 / maxHp : 0;
    }
    lowest = std::min(lowest, percent);
    highest = std::max(highest, percent);
  }
  // Strictly greater: with a band of 10, parts at 98% and 88% stay calm, while 98% and 87% enrage.
  const bool enraged = highest - lowest > band;
  // A second pass, because the gap is known only once every part has been read.
  for (const auto& part : all) {
    if (!part) continue;
    const Value* own = of(part.get());
    if (!alive(*part) || !own || !given(*own, "hp_band")) continue;
    // Read before `setBuff` changes it, so the text appears when the rage starts and not at each
    // attack during it.
    const bool was = buffAmount(*part, ENRAGED) > 0;
    // An amount of 0 removes the buff, which is how the parts calm down once their HP is close
    // again.
    setBuff(*part, ENRAGED, enraged ? enrage : 0, "Enraged");
    if (enraged && !was) say(*part, "Enraged");
  }
}

// Adds a damage stack per attack while the whole team's HP is low. Stacks already gained are kept
// when the HP rises again; only further ones stop.
void BossGimmicks::addRageStack(Combatant& enemy, const Value& settings) {
  const double below = positiveOr(settings, "below", 50);
  const double step = positiveOr(settings, "step", 10);
  const int32_t most = wholeOr(settings, "max", 10);
  double current = 0, maximum = 0;
  std::shared_ptr<Battle> battle;
  for (const auto& part : parts(battle)) {
    if (!part || !part->health_manager) continue;
    // A dead part adds nothing to the current HP but still counts in the maximum. Two parts of
    // 1000, one dead and one at 600, stand at 600 of 2000, or 30%, so the rule applies below 50.
    if (!part->isDead()) current += part->health_manager->getCurrentHP();
    maximum += part->health_manager->getMaxHP();
  }
  // Exactly at the threshold there is no stack yet. The first test also guards the division when
  // no part has a health manager.
  if (maximum <= 0 || current * 100 / maximum >= below) return;
  // Counted back from the buff's amount, as for Wheel Flame: 20 with step 10 is 2 stacks, so this
  // attack makes 3 and the buff 30.
  const int32_t stacks = std::min(most, platform::toInt(platform::roundHalfUp(buffAmount(enemy, RAGE) / step)) + 1);
  const std::string_view name = counted("Labyrinth Rage x", stacks);
  setBuff(enemy, RAGE, stacks * step, name);
  say(enemy, name);
}

// Strengthens each surviving part that has its own `part_death_buff`. The dead unit is skipped by
// address, so the result does not depend on whether its HP already reads 0. Calling this twice for
// one death would stack the buff twice.
void BossGimmicks::onPartDeath(Combatant& dead) {
  if (!dynamic_cast<EnemyModel*>(&dead) || !authoritative()) return;
  std::shared_ptr<Battle> battle;
  for (const auto& part : parts(battle)) {
    if (!part || part.get() == &dead || !alive(*part)) continue;
    const Value* gimmick = of(part.get());
    if (!gimmick || !given(*gimmick, "part_death_buff")) continue;
    const Value& settings = config(*gimmick, "part_death_buff");
    const std::string ownName = platform::getString(settings, "name");
    const std::string name = ownName.empty() ? "Fury" : ownName;
    // The new amount is the old one plus the setting, with no cap: at 20 per death, the second
    // death brings it to 40.
    setBuff(*part, FURY, buffAmount(*part, FURY) + number(settings, "amount"), name);
    const double reflexes = number(settings, "reflexes");
    if (reflexes > 0) setBuff(*part, "reflexes", buffAmount(*part, "reflexes") + reflexes, name);
    say(*part, name);
  }
}

// --- boss buffs ----------------------------------------------------------------------------------------------------

void BossGimmicks::keepRoom() {
  // Called for its effect alone: it builds the static model now rather than at the first flame.
  wheelFlameModel();
  noConfig();
  // Pool and text buffers belong to the calling thread, so this helps only when called on the
  // thread that runs the fight.
  std::vector<EffectRecord>& kept = keptRecords();
  while (kept.size() < KEPT_RECORDS) kept.push_back(makeEffectRecord(bossBuffModel()));
  // The kept records' ids and names, the shown texts and the struck list get their room now, not at the first
  // rule that writes one in the fight.
  for (const EffectRecord& record : kept)
    for (const char* key : { "effect", "effect_name" })
      if (Value& member = (*record)[key]; member.is_string()) member.get_ref<std::string&>().reserve(TEXT_ROOM);
  shownText().reserve(TEXT_ROOM);
  countedText().reserve(TEXT_ROOM);
  std::vector<Combatant*>& struck = struckRoom();
  if (struck.capacity() < 2 * BattleVars::TEAM_SIZE) struck.reserve(2 * BattleVars::TEAM_SIZE);
}

// A record whose duration has run out reads as 0, the same as none, so stacks counted from it
// start again at 1.
double BossGimmicks::buffAmount(const Combatant& unit, std::string_view id) {
  if (!unit.effects_manager) return 0;
  for (const auto& record : unit.effects_manager->buffs())
    if (record && isEffect(*record, id) && platform::toInt(number(*record, "duration")) > 0)
      return number(*record, "amount");
  return 0;
}

// Sets the amount outright; callers that stack add the old amount themselves. An amount of 0 or
// less removes the buff, and the icons are redrawn only if there was one.
void BossGimmicks::setBuff(Combatant& unit, std::string_view id, double amount, std::string_view name) {
  if (!unit.effects_manager) return;
  EffectsManager& engine = *unit.effects_manager;
  EffectRecord record = lastOf(engine.buffs(), id);
  if (amount <= 0) {
    if (record) {
      engine.removeEffect(id);
      engine.refreshBuffDebuffIcons();
    }
    return;
  }
  // The pooled record comes back with a blank id, so the id must be written before the push for
  // later searches to find it.
  if (!record) {
    record = freshRecord(bossBuffModel());
    setText(*record, "effect", id);
    engine.pushBuff(record);
  }
  (*record)["amount"] = amount;
  (*record)["duration"] = 99;
  setName(*record, name);
  engine.refreshBuffDebuffIcons();
}

// --- the information panel -----------------------------------------------------------------------------------------

std::vector<std::string> BossGimmicks::gimmickLines(const Value& gimmick) {
  // Plain text, not yet escaped: `describe` does that. The defaults named here repeat those in the
  // rules above, so a default changed in one place must be changed in the other or the panel will
  // misstate the fight.
  std::vector<std::string> lines;
  if (!gimmick.is_object()) return lines;
  auto shown = [](const Value& settings, std::string_view key, double fallback) {
    return platform::numberToString(positiveOr(settings, key, fallback));
  };
  auto whole = [](const Value& settings, std::string_view key, int32_t fallback) {
    return std::to_string(wholeOr(settings, key, fallback));
  };
  if (given(gimmick, "raw_only"))
    lines.push_back(
        "Only raw damage hurts it: % HP effects (burn, poison, % drains, HP-as-damage, executes) are "
        "Immune.");
  // There is no default for this figure: missing or 0 means no heal, and so no line.
  if (number(gimmick, "vampire_heal") > 0)
    lines.push_back("Heals " + platform::numberToString(number(gimmick, "vampire_heal")) +
                    "% of its max HP every time it hits. Internal Injury stops it.");
  if (given(gimmick, "stack_burn")) {
    const Value& s = config(gimmick, "stack_burn");
    lines.push_back("Every hit stacks Wheel Flame on you: " + shown(s, "amount", 3) +
                    "% max HP burn per stack, up to " + whole(s, "max", 10) + " stacks, " + whole(s, "duration", 3) +
                    " turns. It cannot be removed.");
  }
  if (given(gimmick, "hp_band")) {
    const Value& s = config(gimmick, "hp_band");
    lines.push_back("Keep the parts' HP within " + shown(s, "band", 10) +
                    "% of each other, or every part is Enraged: +" + shown(s, "enrage", 100) + "% damage.");
  }
  if (given(gimmick, "part_death_buff")) {
    const Value& s = config(gimmick, "part_death_buff");
    const std::string name = platform::getString(s, "name");
    std::string line = "When another part dies it gains " + (name.empty() ? std::string("Fury") : name) + ": +" +
                       platform::numberToString(number(s, "amount")) + "% damage";
    if (number(s, "reflexes") > 0) line += " and +" + platform::numberToString(number(s, "reflexes")) + "% dodge";
    lines.push_back(line + ", stacking per death.");
  }
  if (given(gimmick, "low_hp_rage")) {
    const Value& s = config(gimmick, "low_hp_rage");
    lines.push_back("Below " + shown(s, "below", 50) + "% HP it gains Labyrinth Rage: +" + shown(s, "step", 10) +
                    "% damage every time it attacks, up to " + whole(s, "max", 10) + " stacks.");
  }
  if (given(gimmick, "shielded_by_parts")) {
    std::string line = "Takes no damage while another part is alive.";
    if (given(gimmick, "message")) line += " " + platform::getString(gimmick, "message");
    lines.push_back(line);
  }
  return lines;
}

std::string BossGimmicks::describe(const std::vector<std::string>& enemyIds) {
  struct Kept {
    std::string name;
    std::vector<std::string> lines;
  };
  std::vector<Kept> kept;
  std::set<std::string, std::less<>> seen;
  for (const std::string& id : enemyIds) {
    // Each id is described once, at its first place in the list; empty ids and those unknown to
    // `EnemyInfo` are passed over.
    if (id.empty() || !seen.insert(id).second || !EnemyInfo::hasEntry(id)) continue;
    const auto record = EnemyInfo::getEnemyStats(id);
    if (!record) continue;
    std::vector<std::string> lines = gimmickLines(record->enemy_gimmick.toValue());
    if (!lines.empty()) kept.push_back({ platform::toString(record->enemy_name.toValue()), std::move(lines) });
  }
  if (kept.empty()) return "No special mechanics.";
  std::string text;
  for (const Kept& enemy : kept) {
    // Names appear only when at least two enemies have something to tell, as a lone one needs no
    // heading.
    if (kept.size() > 1)
      text += "<font color='" + std::string(HIGHLIGHT) + "'>" + HtmlText::escape(enemy.name) + "</font><br>";
    for (const std::string& line : enemy.lines) text += "- " + HtmlText::escape(line) + "<br>";
    text += "<br>";
  }
  return text;
}

void BossGimmicks::fillText(platform::display::TextField& field, std::string_view title,
                            const std::vector<std::string>& enemyIds) {
  // The body ends in a blank line for each enemy; the loop below strips those breaks, since they
  // would count in the text height and shrink the font for nothing.
  std::string body = describe(enemyIds);
  while (body.size() >= 4 && body.compare(body.size() - 4, 4, "<br>") == 0) body.resize(body.size() - 4);
  double size = DEFAULT_FONT_SIZE;
  if (const auto current = field.getTextFormat().size)
    size = *current;
  else if (const auto preset = field.defaultTextFormat().size)
    size = *preset;
  // Setting the HTML comes before any format call, because those work on the text already in the
  // field.
  field.setHtmlText("<font color='" + std::string(HIGHLIGHT) + "'>" + HtmlText::escape(title) + "</font><br><br>" +
                    body);
  platform::display::TextFormat left;
  left.align = platform::display::TextAlign::Left;
  // Counts characters, not bytes, and uses the unescaped title, as the field holds the decoded
  // text. The title keeps its own alignment and everything after it goes left.
  field.setTextFormat(left, static_cast<long>(platform::display::utf8::length(std::string(title))), -1);
  auto apply = [&] {
    platform::display::TextFormat format;
    format.size = size;
    field.setTextFormat(format);
  };
  apply();
  // Shrinks by 2 until the text fits with 6 to spare: from 20 through 18, 16 and 14 down to 12,
  // where it stops even if the text is still too tall.
  while (field.textHeight() > field.boxHeight() - 6 && size > 12) {
    size -= 2;
    apply();
  }
}

void BossGimmicks::showInfo(platform::display::DisplayObjectContainer* container, std::string_view title,
                            const std::vector<std::string>& enemyIds) {
  if (!container) return;
  if (auto old = container->getChildByName(PANEL_NAME)) {
    // Destroying the old panel may already take it out of the container, hence the parent test
    // before the removal.
    if (auto screen = std::dynamic_pointer_cast<Screen>(old)) screen->destroy();
    if (old->parent() == container) container->removeChild(old);
  }
  // Measured after the old panel is gone and before the new one is added, so neither distorts the
  // area to be covered.
  const platform::display::Rectangle area = container->getBounds(container);
  auto panel = std::make_shared<GetNotice>("");
  panel->setName(std::string(PANEL_NAME));
  if (auto field = panel->txt_msg()) fillText(*field, title, enemyIds);
  const auto backdrop = panel->part("bg");
  platform::display::Rectangle back = backdrop ? backdrop->getBounds(panel.get()) : platform::display::Rectangle {};
  // Without a usable backdrop the panel's whole bounds stand in for it; if those are empty too,
  // scaling is skipped, which avoids dividing by 0.
  if (back.width <= 0 || back.height <= 0) back = panel->getBounds(panel.get());
  if (back.width > 0 && back.height > 0) {
    // The larger ratio makes the backdrop cover the area fully: 400 x 200 over 800 x 600 gives
    // max(2, 3) = 3, so 1200 x 600, running over at the sides.
    const double scale = std::max(area.width / back.width, area.height / back.height);
    panel->setScale(scale);
    // Puts the backdrop's centre on the area's centre. Its offset is scaled too, as its origin
    // need not be the panel's: in that example, with both at 0, x is 400 - 200 * 3 = -200.
    panel->setPosition(area.x + area.width / 2 - (back.x + back.width / 2) * scale,
                       area.y + area.height / 2 - (back.y + back.height / 2) * scale);
  }
  container->addChild(panel);
}

}  // namespace dw
