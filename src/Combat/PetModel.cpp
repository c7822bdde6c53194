/*
 * Runs a pet's side of a battle: it loads the body, places it in the battle, and each turn draws
 * an attack, aims it and plays its label. Construction has two stages, since the body exists only
 * once the movie has come; until the pet is placed, every turn passes. A turn writes its outcome
 * to attack_result and starts the animation, and the frame callbacks then report the hit and the
 * end to the battle. The counters in m_cooldowns run parallel to the attack rows of pet_info and
 * decide what can be drawn. The battle is looked up afresh for each use, so it may be null at any
 * of them.
 */
#include "Combat/PetModel.h"

#include <cmath>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Combat/Effects.h"
#include "Combat/EffectsManager.h"
#include "Combat/EnemyModel.h"
#include "Combat/HealthManager.h"
#include "Storage/PetInfo.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "shell/main.h"

namespace dw {

namespace {

// A field of a random row's source at the drawn index: a list gives its element (null past its end), anything else
// is used for every index.
Value riftArrayValue(const Value& value, size_t index) {
  if (!value.is_array()) return value;
  return index < value.size() ? value[index] : Value();
}

}  // namespace

// The load starts only after the shared pointer exists, because start() takes a weak pointer to
// the pet, and inside the constructor that pointer would still be empty.
std::shared_ptr<PetModel> PetModel::create(std::string team, int32_t slot, std::string petSwf, Value petData) {
  std::shared_ptr<PetModel> pet(new PetModel(std::move(team), slot, std::move(petSwf), std::move(petData)));
  pet->start();
  return pet;
}

PetModel::PetModel(std::string team, int32_t slot, std::string petSwf, Value petData)
    : PetModelBase(std::move(team), slot), pet_data(std::move(petData)) {
  player_identification = std::move(petSwf);
}

PetModel::~PetModel() = default;

std::shared_ptr<Battle> PetModel::battle() const { return BattleManager::getBattle(); }

void PetModel::start() {
  knowledge_of_time = {};
  health_manager = std::make_shared<HealthManager>(petTeam(), pet_number);
  effects_manager = std::make_shared<EffectsManager>(petTeam(), pet_number);
  m_bodySlot = std::make_shared<Sprite>();
  m_bodySlot->setName("charMc");
  m_bodySlot->setScaleX(pet_team == "player" ? -1 : 1);
  // The callback holds the pet weakly: the pet owns the load, so a strong pointer kept there could
  // hold the pet alive through its own member. A movie that comes after the pet is gone or
  // destroyed is dropped.
  std::weak_ptr<Combatant> weak = weak_from_this();
  m_load = std::make_unique<UnitMovieLoad>(
      FOLDER, player_identification,
      [weak](std::shared_ptr<const platform::movie::Movie> movie, const std::string& why) {
        auto self = std::static_pointer_cast<PetModel>(weak.lock());
        if (!self || self->m_destroyed) return;
        if (!movie) {
          Log::warning(self.get(), "loadPetSWF", "the pet " + self->player_identification + " " + why);
          return;
        }
        self->onPetLoaded(movie);
      });
}

// Derives the battle numbers from the level alone: level 10 gives 60 + 40 x 10 = 460 for both hp
// and cp, and agility 19. It needs the attack rows already in pet_info, as their count sizes the
// availability list and the counters.
void PetModel::fillBattleFields() {
  const int32_t level = platform::toInt(platform::at(pet_data, "pet_level"));
  pet_info["pet_level"] = level;
  pet_info["pet_name"] = platform::at(pet_data, "pet_name");
  const int32_t points = 60 + 40 * level;
  pet_info["pet_hp"] = pet_info["pet_max_hp"] = points;
  pet_info["pet_cp"] = pet_info["pet_max_cp"] = points;
  pet_info["pet_agility"] = 9 + level;
  pet_info["team"] = pet_team;
  pet_info["num"] = pet_number;
  pet_info["pet_skills"] = "";
  const std::string skills = platform::getString(pet_data, "pet_skills");
  std::vector<std::string> pieces;
  for (size_t from = 0;;) {
    const size_t comma = skills.find(',', from);
    pieces.push_back(skills.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  // Splitting an empty text still yields one empty piece, which usable() would read as a
  // switched-off first attack. Clearing the list leaves each attack at the default below.
  if (skills.empty()) pieces.clear();
  const Value& attacks = platform::at(pet_info, "attacks");
  const size_t count = attacks.is_array() ? attacks.size() : 0;
  Value available = Value::array();
  // Attacks beyond the end of the list count as available. With three attacks and "1,0" the
  // entries become "1", "0" and 1, so only the second is off.
  for (size_t i = 0; i < count; ++i) available.push_back(i < pieces.size() ? Value(pieces[i]) : Value(1));
  pet_info["skills_available"] = available;
  m_cooldowns.assign(count, 0);
}

void PetModel::onPetLoaded(const std::shared_ptr<const platform::movie::Movie>& movie) {
  m_load.reset();
  pet_info = PetInfo::getCopy(platform::getString(pet_data, "pet_swf")).toValue();
  // A pet without a catalogue row gets an empty object, so the fields can still be filled; it then
  // has no attacks and passes its turns.
  if (!pet_info.is_object()) pet_info = Value::object();
  fillBattleFields();
  auto body = std::dynamic_pointer_cast<MovieClip>(movie ? movie->make(player_identification) : nullptr);
  if (!body) {
    Log::warning(this, "onPetLoaded", "the pet movie " + player_identification + " has no body");
    return;
  }
  setPetBody(body);
  object_mc = body;
  body->gotoAndStop(1);
  object_head = movie->make("pet_head");
  setFrameScript();
  setScalingAndSaveStartingPosition();
  auto b = battle();
  // Leaving here, or above for a missing body, keeps m_placed false. getAttack() then passes, and
  // destroy() leaves the holder alone.
  if (!b || b->destroyed()) return;
  m_bodySlot->addChild(body);
  b->placeUnit(petTeam(), pet_number, shared_from_this(), m_bodySlot);
  m_placed = true;
  health_manager->fillHealth(pet_info);
}

DisplayObjectPtr PetModel::getPetHolder() const {
  auto b = battle();
  return b ? b->getObjectHolder(petTeam(), pet_number) : nullptr;
}

// --- stats ------------------------------------------------------------------------------------------------------

int32_t PetModel::chanceStat(std::string_view field, std::string_view stat) const {
  // The fraction is cut off before the effects are considered: 7.9 goes in as 7.
  return EnemyModel::statWith(effects_manager.get(), stat, std::trunc(platform::getNumber(pet_info, field)), stat);
}

void PetModel::handleChaos() { BattleManager::startRun(); }

// --- the attack -------------------------------------------------------------------------------------------------

bool PetModel::usable(size_t index) const {
  const Value& available = platform::at(pet_info, "skills_available");
  const Value& entry = platform::at(available, index);
  // Compared as text, so the number 0 and the string "0" both switch an attack off. A missing
  // entry does not.
  const bool off = entry.is_null() ? false : platform::toString(entry) == "0" || platform::toString(entry).empty();
  return index < m_cooldowns.size() && m_cooldowns[index] == 0 && !off;
}

// Draws until an attack fits, then returns its row as a reference into pet_info, so the row must
// not be kept beyond a change of pet_info. A passed turn empties attack_result, starts the run
// again and returns a null that is static because it is handed out by reference.
const Value& PetModel::getAttack(bool countDown, int32_t tries) {
  auto pass = [this]() -> const Value& {
    static const Value passed;
    attack_result = {};
    BattleManager::startRun();
    return passed;
  };
  if (m_destroyed || !m_placed) return pass();
  // Counted down once per call, not per draw. An attack used with cooldown 2 stands at 1 on the
  // next counted turn and is ready again on the one after.
  if (countDown)
    for (int32_t& c : m_cooldowns)
      if (c > 0) --c;
  const Value& attacks = platform::at(pet_info, "attacks");
  for (;; ++tries) {
    bool any = false;
    for (size_t i = 0; i < m_cooldowns.size(); ++i) any = any || usable(i);
    // The redraw of unusable attacks has no limit of its own, so this check is what guarantees
    // that the loop can end.
    if (!any) return pass();
    const auto index = static_cast<size_t>(BattleVars::randomInt(0, static_cast<int32_t>(m_cooldowns.size()) - 1));
    if (!usable(index)) continue;
    const Value& attack = attacks[index];
    m_cooldowns[index] = platform::getInt(attack, "cooldown");
    const bool player = pet_team == "player";
    if (player)
      BattleVars::getRandomPlayerTarget();
    else
      BattleVars::getRandomEnemyTarget();
    const bool sleeping = targetIsSleeping();
    const int32_t target = player ? BattleVars::PLAYER_TARGET : BattleVars::ENEMY_TARGET;
    auto b = battle();
    if (!b) return pass();
    b->setDefender(player ? "enemy" : "player", target);
    // At level 15 the multiplier is 45, so a dmg of 1.25 gives 56.25 and deals 56; a static attack
    // ignores the level and deals 1.
    const double multiplier = platform::roundHalfUp(3.0 * platform::getNumber(pet_info, "pet_level"));
    const double dmg = platform::getNumber(attack, "dmg");
    const int32_t damage = platform::getBool(attack, "is_static") ? platform::toInt(std::floor(dmg))
                                                                  : platform::toInt(std::floor(dmg * multiplier));
    // An attack without rows rides on none: nothing to resolve, and no list is made for it.
    const Value& rows = platform::at(attack, "effects");
    Value effects = rows.is_array() && !rows.empty() ? resolveRiftPetEffects(rows) : Value();
    const bool selfTarget = platform::getBool(attack, "is_self_skill");
    const bool multiHit = platform::getBool(attack, "multi_hit");
    // A sleeping target is spared unless the attack is for the pet itself. The attack gets its
    // counter back to 0 and both attack and target are drawn again. Draws that hit an unusable
    // attack also use up tries.
    if (sleeping && !selfTarget) {
      if (tries > MAX_SLEEP_TRIES) return pass();
      m_cooldowns[index] = 0;
      continue;
    }
    // The addresses are compared so that the list is copied only when a different one comes back.
    if (const Value& checked = Battle::checkForDisperse(effects); &checked != &effects) effects = checked;
    gotoAttackPos(target, platform::getString(attack, "posType"));
    // Emptied first, because effects are assigned only when there are some and those of the
    // preceding attack would otherwise stay. All of it is set before the label starts playing
    // below.
    attack_result = {};
    attack_result.damage = damage;
    if (effects.is_array() && !effects.empty()) attack_result.effects = std::move(effects);
    attack_result.multi_hit = multiHit;
    attack_result.self_target = selfTarget;
    attack_result.has_full_accuracy = true;
    attack_result.full_accuracy = platform::getBool(attack, "full_accuracy");
    if (auto body = petBody()) body->gotoAndPlay(platform::getString(attack, "animation"));
    if (b->showGUI) BattleManager::giveMessage(platform::getString(attack, "name"));
    return attack;
  }
}

// Turns the attack's rows into plain ones with a target and a type. A row with a random choice
// becomes one drawn row, and "full_critical" becomes a flag in BattleVars and yields no row.
Value PetModel::resolveRiftPetEffects(const Value& effects) {
  Value out = Value::array();
  if (!effects.is_array()) return out;
  for (const Value& row : effects) {
    const std::string id = platform::getString(row, "effect");
    if (id == "full_critical") {
      BattleVars::IS_CRITICAL = true;
      continue;
    }
    const bool randomEffects = id == "random_effects";
    // In these rows "amount" lists the effect ids to choose from, and the amounts themselves are
    // in "amount_cp".
    const bool randomAmounts = id == "random_increase_cdcpr" || id == "random_r_hcs" || id == "random_spb";
    if (!randomEffects && !randomAmounts) {
      out.push_back(fillPetEffectRouting(row));
      continue;
    }
    const Value& ids = platform::at(row, randomEffects ? "effects" : "amount");
    // Without this the draw below would run from 0 to -1.
    if (!ids.is_array() || ids.empty()) continue;
    const auto index = static_cast<size_t>(BattleVars::randomInt(0, static_cast<int32_t>(ids.size()) - 1));
    const Value built =
        buildRiftRandomEffect(row, platform::toString(ids[index]), index, randomEffects ? "amount" : "amount_cp");
    out.push_back(fillPetEffectRouting(built));
  }
  return out;
}

// One index serves all fields, so they stay matched: with index 1, amounts 5, 10, 15 and a plain
// duration of 2 give amount 10 and duration 2. Optional fields are copied only if the source has
// them, so their absence stays visible.
Value PetModel::buildRiftRandomEffect(const Value& source, const std::string& id, size_t index,
                                      std::string_view amountField) {
  Value row = Value::object();
  row["is_passive"] = platform::getBool(source, "is_passive");
  row["is_self_buff"] = platform::getBool(source, "is_self_buff");
  row["effect"] = id;
  row["calc_type"] = riftArrayValue(platform::at(source, "calc_type"), index);
  row["duration"] = riftArrayValue(platform::at(source, "duration"), index);
  row["amount"] = riftArrayValue(platform::at(source, amountField), index);
  if (platform::has(source, "is_master_buff")) row["is_master_buff"] = platform::getBool(source, "is_master_buff");
  for (const char* field : { "reduce_type", "chance" })
    if (platform::has(source, field)) row[field] = riftArrayValue(platform::at(source, field), index);
  return row;
}

Value PetModel::fillPetEffectRouting(const Value& row) {
  const bool hasTarget = platform::has(row, "target") && !platform::at(row, "target").is_null();
  const bool hasType = platform::has(row, "type") && !platform::at(row, "type").is_null();
  if (hasTarget && hasType) return row;
  Value out = row;
  // The master flag wins over the self flag when a row has both.
  if (!hasTarget)
    out["target"] = platform::getBool(row, "is_master_buff") ? "master"
                    : platform::getBool(row, "is_self_buff") ? "self"
                                                             : "enemy";
  // Decided after the target, which settles ids found in neither set: aimed at the enemy they are
  // a debuff, otherwise a buff.
  if (!hasType) {
    const std::string id = platform::getString(row, "effect");
    if (Effects::all_buffs().contains(id))
      out["type"] = "Buff";
    else if (Effects::all_debuffs().contains(id))
      out["type"] = "Debuff";
    else
      out["type"] = platform::getString(out, "target") == "enemy" ? "Debuff" : "Buff";
  }
  return out;
}

// --- frame callbacks --------------------------------------------------------------------------------------------

void PetModel::attackHit() {
  if (auto b = battle(); b && !b->destroyed() && !m_destroyed) b->hitByPet();
}

void PetModel::attackFinish() {
  PetModelBase::attackFinish();
  if (auto b = battle(); b && !b->destroyed() && !m_destroyed) b->petAttacked();
}

// Moves the effect out of the body into the shell's layer, which is why removeFullScreen() looks
// for it there by name and not in the body.
void PetModel::addFullScreen() {
  PetModelBase::addFullScreen();
  auto body = petBody();
  auto shell = BattleManager::getMain();
  if (!body || !shell) return;
  if (auto effect = body->getChildByName("fullScreenEffect"))
    if (auto layer = shell->loader()) layer->addChild(effect);
}

void PetModel::removeFullScreen() {
  auto shell = BattleManager::getMain();
  auto layer = shell ? shell->loader() : nullptr;
  if (!layer) return;
  if (auto effect = layer->getChildByName("fullScreenEffect")) layer->removeChild(effect.get());
}

// --- cooldown effects -------------------------------------------------------------------------------------------

void PetModel::showText(std::string_view text) {
  if (auto b = battle(); b && !b->destroyed()) b->floatingTexts().showEffectInfo(pet_team, pet_number, text);
}

void PetModel::viceRapidCooldown(int32_t turns, std::string_view text) {
  attackCounters::delayAllButFirst(m_cooldowns, turns);
  showText(text);
}

// A pet without attacks shows no text here, unlike in viceRapidCooldown().
void PetModel::randomOblivion(int32_t turns, std::string_view text, int32_t tries) {
  if (m_cooldowns.empty()) return;
  attackCounters::delayRandomReady(m_cooldowns, turns, tries);
  showText(text);
}

// Clears one running counter found by random draws, so it can miss: from tries 0 with four attacks
// it draws at most five times and may end with nothing changed.
void PetModel::resetCooldowns(int32_t tries) {
  const auto count = static_cast<int32_t>(m_cooldowns.size());
  for (; count > 0 && tries <= count; ++tries) {
    const auto r = static_cast<size_t>(BattleVars::randomInt(0, count - 1));
    if (m_cooldowns[r] > 0) {
      m_cooldowns[r] = 0;
      return;
    }
  }
}

// --- teardown ---------------------------------------------------------------------------------------------------

void PetModel::destroy() {
  if (m_destroyed) return;
  // Set before the teardown steps, so a frame callback or a load that arrives during them does
  // nothing, and a second call returns at once.
  m_destroyed = true;
  m_load.reset();
  if (object_head) GF::removeAllChild(object_head.get());
  PetModelBase::destroy();
  if (auto b = battle(); b && m_placed) {
    if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(b->getObjectHolder(petTeam(), pet_number))) {
      GF::removeAllChild(m_bodySlot.get());
      if (auto skills = holder->getChildByName("skillMc")) GF::removeAllChild(skills.get());
    }
  }
  attack_result = {};
  pet_data = nullptr;
  m_cooldowns.clear();
  Combatant::destroy();
}

}  // namespace dw
