// The hit frame of an ordinary jutsu, the ends of skill casts, and the after-attack chain: one follow-up cast 250 ms
// after an action (each one's own end runs the chain again) or the hand-over to the agility bar.
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "Combat/ActionsManager.h"
#include "Combat/AgilityBarManager.h"
#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Combat/Combatant.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "Managers/OutfitManager.h"
#include "Storage/SkillBuffs.h"
#include "Storage/SkillLibrary.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/Log.h"
#include "platform/value/ValueText.h"

namespace dw {

namespace {

// Carries a cast from its hit frame to the next turn. The hit builds the caster's attack_result
// and has it applied; when the clip ends, afterAttackChecks works out which follow-ups are due,
// from flags in BattleVars that outlive the call, and schedules one or starts the agility bar run.
// A follow-up goes through copySkill and its own end comes back to the same checks, so the
// JUST_USED flags and copyExchanges are what stop the chain from going round for ever. In a co-op
// raid a client may instead wait for another player's action or the host's relay, with one queued
// action and a watchdog to bridge the gap.
constexpr int64_t FOLLOW_UP_DELAY_MS = 250;

bool hasEffect(const Battle::UnitPtr& unit, std::string_view id) {
  return unit && unit->effects_manager && unit->effects_manager->hadEffect(id);
}

// The skill's stored effect rows (an empty list when it has none) as a hit's result carries them: the result shares
// the stored list itself. A stored row is not changed in place (a replaced row is a new record, and a record handed
// out stays as it was while it is held), so the shared list reads as a copy would, without the copy.
AttackEffects storedSkillEffects(std::string_view skillId) {
  static const AttackEffects none = AttackEffects(Value::array());
  SkillBuffs::Ptr row = SkillBuffs::getSkillBuff(skillId);
  if (!row->skill_effect.isArray()) return none;
  // getSkillBuff has made the stored list a value in place (its defaults given).
  const Value& stored = row->skill_effect.value();
  // The returned pointer owns the whole row but points at the list inside it, so the list stays
  // valid for as long as a result holds it.
  return AttackEffects::sharing(std::shared_ptr<const Value>(std::move(row), &stored));
}

// A stored field as the record's copy would hold it: null when the row lacks it.
Value fieldValue(const Field& field) { return field.present() ? field.toValue() : Value(); }

// A pet stands in its own holder: a pet of "player" gives "player_pet".
std::string holderTeam(const Combatant& unit) {
  return unit.isPet() ? unit.getPlayerTeam() + "_pet" : unit.getPlayerTeam();
}

}  // namespace

// --- the hit of an ordinary jutsu -------------------------------------------------------------------------------

void Battle::playHitAnimation(const std::string& team, int slot, const std::string& skillId) {
  // A death trigger's strike lands its parked damage instead of an ordinary hit.
  if (!BattleVars::DEATH_TRIGGER_ANIM_ID.empty() && BattleVars::DEATH_TRIGGER_ANIM_ID == skillId) {
    callSkillOperation("resolveDeathTriggerDamage", team, slot, skillId);
    return;
  }
  BattleVars::ATTACK_TYPE = "skill";
  BattleVars::SKILL_USED_ID = skillId;
  // Has to come before defender_model is read further down, as the elemental, rebound and dodge
  // rules all use that defender.
  takeDefenderFor(team);
  UnitPtr caster = getUnit(team, slot);
  if (!caster) caster = attacker_model;
  if (!caster || !caster->effects_manager) return;
  EffectsManager& em = *caster->effects_manager;
  const bool overloadActive = em.hadEffect("overload");

  // All three cuts are worked out before any is applied.
  const int32_t talentDecrease = em.getCooldownDecreaseForSkills();
  int32_t talentHalving = 0;
  // Half the last skill's cooldown less one, rounded down: 8 gives 3, 5 gives 1. A cooldown of 1
  // gives -1, which is raised to 0 and so not applied. skill_3000 gets no halving.
  if (em.getCooldownReduceFromTalent(skillId) && skillId != "skill_3000")
    talentHalving = std::max(0, static_cast<int32_t>(std::floor(caster->getLastUsedSkillCooldown() / 2.0 - 1)));
  const int32_t senjutsuCut = em.getCooldownReduceBySenjutsu(skillId);
  // Each positive cut is a separate call and uses one of the slot's allowances. With one allowance
  // left, the senjutsu cut is applied and the other two are dropped, so the order of this list
  // matters.
  for (const int32_t cut : { senjutsuCut, talentDecrease, talentHalving })
    if (cut > 0) updateCooldown(team, slot, cut);

  // The fields of the stored skill the cast reads, each in place, not a copy of the whole record.
  const SkillLibrary::Ptr skill = SkillLibrary::getSkillInfo(skillId);
  // The target read in place when it is a text (as it is in the game data); any other figure as its text.
  std::string_view target = "Target";
  // Owns the characters that target points at when the field isn't a text, so it must live as long
  // as target is read.
  std::string targetText;
  if (skill->skill_target.kind() == Field::Kind::Text) {
    target = skill->skill_target.text();
  } else if (const Value targetField = fieldValue(skill->skill_target);
             targetField.is_string() || targetField.is_number() || targetField.is_boolean()) {
    targetText = platform::toString(targetField);
    target = targetText;
  }
  const bool selfSkill = target == "Self";
  const int32_t type = skill->skill_type.toInt();
  BattleVars::IS_GENJUTSU = type == 7;
  BattleVars::SKILL_USED_TYPE = type;
  BattleVars::IS_SELF_SKILL = selfSkill;
  const UnitPtr defender = defender_model;
  // Asked only for a type 7 skill aimed at another character; for any other hit the flag keeps the
  // value it had.
  if (defender && defender->isCharacter() && !selfSkill && type == 7 && defender->effects_manager)
    BattleVars::GENJUTSU_REBOUND = defender->effects_manager->checkReboundEffects();

  int32_t damage = skill->skill_damage.toInt();
  // Adds the damage taken so far, up to 1000: 2500 taken adds 1000, 400 adds 400. It is added
  // before the elemental step, which therefore works on the sum.
  if (overloadActive && BattleVars::OVERLOAD_MODE && caster->health_manager)
    damage += std::min(caster->health_manager->temp_damage_taken, 1000);
  damage = em.addElementalDamage(damage, type, defender);

  // The stored rows are shared as they are; a list of the hit's own is made only when rows are added or dropped.
  AttackEffects storedRows = storedSkillEffects(skillId);
  // Stays empty while the stored rows can be used untouched; once set, it replaces them in the
  // result.
  std::optional<Value> own;
  {
    // What the elemental rules add goes after the stored rows (the list of additions keeps its room).
    static Value added = Value::array();
    added.clear();
    getElementalEffects(added, type);
    if (!added.empty()) {
      // The stored list is shared with the library, so it is copied before anything is appended.
      own = storedRows.value();
      for (Value& record : added) own->push_back(std::move(record));
      added.clear();
    }
  }
  const Value& effects = checkForDisperse(own ? *own : storedRows.value());
  checkForReduceHpAsDamage(effects);

  // Replaces the damage worked out so far, overload and elemental shares included, and leaves the
  // caster at 1 health. For a random value from 0 up to but not including 1, a span of 2900 gives
  // 101 to 3000 and 3900 gives 101 to 4000.
  auto sacrifice = [&](int32_t span) {
    damage = static_cast<int32_t>(std::floor(BattleVars::random() * span)) + 101;
    if (caster->health_manager) {
      caster->health_manager->current_hp = 1;
      caster->health_manager->updateHealthBar();
    }
  };
  if (skillId == "skill_576") {
    sacrifice(2900);
  } else if (skillId == "skill_2010") {
    // Rolled once and compared with the first matching row, where a chance equal to the roll
    // succeeds. Later rows of the same kind are not looked at because of the break.
    const int32_t roll = BattleVars::roll();
    for (const Value& record : effects) {
      if (!platform::textIs(record, "effect", "sacrifice_self_health_chance")) continue;
      if (platform::getNumber(record, "chance") >= roll) sacrifice(3900);
      break;
    }
  } else if (skillId == "skill_2113") {
    // Marks the overload follow-up as used, so the checks at the end of this cast don't schedule
    // it again. With overload active the defender's dodge is cancelled; without it, the effects
    // are handled here if the defender didn't dodge.
    BattleVars::JUST_USED_OVERLOAD = true;
    if (overloadActive && defender)
      defender->IS_DODGED = false;
    else if (!overloadActive && defender && !defender->IS_DODGED)
      handlingEffect(effects);
  }
  // Looks at the first row alone: the effect has no force from a later place in the list.
  if (!effects.empty() && platform::textIs(effects[0], "effect", "critical_on_heavy_voltage") &&
      em.hadEffect("heavy_voltage"))
    BattleVars::IS_CRITICAL = true;
  // Must come after the bonus above has read the figure. While overload is active the count is
  // kept and goes on growing.
  if (!overloadActive && caster->health_manager) caster->health_manager->temp_damage_taken = 0;

  const bool multiHit = target == "All" || skill->multi_hit.toBoolean();
  if (multiHit && selfSkill) BattleVars::SWITCH_ATTACK_MODELS = true;
  if (isTitanFollowup(skillId)) {
    // Filled as a separate list because effects may refer to the one in own, which must not be
    // replaced while it is being read.
    Value kept = Value::array();
    for (const Value& record : effects)
      if (!platform::textIs(record, "target", "self")) kept.push_back(record);
    own = std::move(kept);
  }
  // The lists are moved into the result, so effects, own and storedRows must not be read after
  // this.
  caster->attack_result = own ? AttackResult { damage, std::move(*own), multiHit, selfSkill }
                              : AttackResult { damage, std::move(storedRows), multiHit, selfSkill };
  // handleDamageAndEffects takes no arguments, so the caster and the result have to be in the
  // battle's state before the call.
  attacker_model = caster;
  handleDamageAndEffects();
}

// Shortens the unit's last used skill by amount. The allowance counts cuts, not turns: a cut of 3
// spends one, and at 0 further cuts are ignored.
void Battle::updateCooldown(std::string_view team, int slot, int32_t amount) {
  if (slot < 0 || slot >= BattleVars::TEAM_SIZE || amount <= 0) return;
  const auto index = static_cast<size_t>(slot);
  auto& allowance = team == "player" ? BattleVars::CHARACTER_LEFT_REDUCE_CD : BattleVars::ENEMY_LEFT_REDUCE_CD;
  auto& counter = team == "player" ? BattleVars::CHARACTER_REDUCE_CD : BattleVars::ENEMY_REDUCE_CD;
  if (allowance[index] <= 0) return;
  // The cut acts on the named unit and spends its allowance; the unit keeps its cooldown at 0 or above.
  if (UnitPtr unit = getUnit(team, slot)) unit->reduceLastUsedSkillCooldown(amount);
  --allowance[index];
  --counter[index];
}

// Adds to the caller's list and returns that same list, so the caller must pass one it may change.
// Some rules don't touch the list but act at once on the attacker's own effects, so calling this
// twice for one hit would apply them twice.
Value& Battle::getElementalEffects(Value& effects, int32_t skillType) {
  if (!effects.is_array()) effects = Value::array();
  const UnitPtr attacker = attacker_model;
  if (!attacker || !attacker->effects_manager) return effects;
  EffectsManager& em = *attacker->effects_manager;
  // The stun lasts as long as the amount of the attacker's heavy_voltage says.
  if (em.hadEffect("heavy_voltage") && skillType == 3) {
    effects.push_back({ { "passive", false },
                        { "type", "Debuff" },
                        { "target", "enemy" },
                        { "effect", "stun" },
                        { "calc_type", "number" },
                        { "duration", platform::at(*em.getEffect("heavy_voltage"), "amount") },
                        { "amount", 0 } });
  }
  // Writes into the attacker's live effect, not into a copy.
  if (em.hadEffect("plus_protection") && skillType == 4) (*em.getEffect("plus_protection"))["new_amount"] = 100;
  if (skillType == 4 || skillType == 5) {
    const EffectsManager::TalentRoll talent = em.getChanceToRecoverPercentHPCP();
    // The chance must be greater than the roll; an equal roll fails. The buff goes to the attacker
    // directly, with a chance of 100 because the roll has already been made.
    if (talent.chance > BattleVars::roll()) {
      em.addBuff(Value { { "effect", "recover_hp_cp" },
                         { "type", "Buff" },
                         { "calc_type", "percent" },
                         { "amount", talent.amount },
                         { "chance", 100 } },
                 attacker);
    }
  }
  return effects;
}

// Pays the stored amount back as health to attacker and defender alike. The store is emptied
// straight after, so the next link of the chain finds nothing and can't pay it twice.
void Battle::checkUltimateStringActive() {
  for (const UnitPtr& unit : { attacker_model, defender_model }) {
    if (!unit || !unit->isCharacter() || !unit->ultimate_string.isTrue) continue;
    if (unit->health_manager) unit->health_manager->addHealth(unit->ultimate_string.amount, "Recover HP +");
    unit->ultimate_string = {};
  }
}

// --- ends of casts ------------------------------------------------------------------------------------------------

void Battle::showCasterAgain(const std::string& team, int slot) {
  auto holder = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(getObjectHolder(team, slot));
  if (!holder) return;
  if (auto body = holder->getChildByName("charMc")) body->setVisible(true);
  if (auto layer =
          std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(holder->getChildByName("skillMc")))
    OutfitManager::removeChildsFromClips(layer.get());
}

void Battle::skillAttackFinished(const std::string& team, int slot, const std::string& skillId) {
  // Cleared when this cast was the death trigger's, or a later hit with the same id would go to
  // resolveDeathTriggerDamage instead of the ordinary path.
  if (releaseDeathTriggerOf(skillId)) BattleVars::DEATH_TRIGGER_ANIM_ID.clear();
  showCasterAgain(team, slot);
  clearCopySkillMC();
  afterAttackChecks(skillId, true, true);
}

// Passes false for allowCopy, so unlike an ordinary jutsu these skills don't ask the defender for
// a copy.
void Battle::specialSkillAttackFinished(const std::string& team, int slot, const std::string& skillId) {
  showCasterAgain(team, slot);
  clearCopySkillMC();
  UnitPtr caster = getUnit(team, slot);
  // A caster without an action bar of its own falls back to the first player's bar.
  if (!caster || !caster->actions_manager) caster = getUnit("player", 0);
  ActionsManager* bar = caster ? caster->actions_manager.get() : nullptr;
  if (skillId == "skill_4002") {
    // The intelligence class's opening: the player's turn goes on.
    clearCastWatchdog();
    if (bar)
      bar->setActionBarVisible(true);
    else if (auto clip = part(getActionBarName(slot)))
      clip->setVisible(true);
    const bool arena = BattleManager::BATTLE_VARS && BattleManager::BATTLE_VARS->BATTLE_MODE == BattleVars::ARENA_MATCH;
    // In auto battle nobody will press the bar, so the next action is chosen at once, except in an
    // arena match.
    if (bar && BattleVars::AUTO_BATTLE && !arena) bar->autoSelectAction();
    return;
  }
  if (skillId == "skill_4003" && bar) bar->disableAttackClass();
  afterAttackChecks(skillId, false, true);
}

// --- the chain --------------------------------------------------------------------------------------------------

bool Battle::isLocalActor() const {
  return agility_bar_manager && agility_bar_manager->ambush_team == "player" &&
         agility_bar_manager->ambush_num == BattleVars::IS_ONLINE_SLOT;
}

void Battle::sendAfterAttackRelay(const std::string& skillId) {
  if (coopSend)
    coopSend({ { "action", "pveManager" }, { "function", "afterAttackChecksPve" }, { "skillId", skillId } });
}

void Battle::scheduleFollowUp(const std::string& skillId, const UnitPtr& caster) {
  std::weak_ptr<Combatant> weakCaster = caster;
  // Tells "no caster was given" apart from "the caster is gone": the first plays the skill with
  // the models as they are, the second hands the turn on, since otherwise nothing would continue
  // the chain.
  const bool withCaster = caster != nullptr;
  scheduleTimeout(FOLLOW_UP_DELAY_MS, [this, skillId, weakCaster, withCaster] {
    UnitPtr unit = weakCaster.lock();
    if (withCaster && !unit) {
      BattleManager::startRun();
      return;
    }
    copySkill(skillId, unit);
  });
}

// With a caster the roles turn round: the last attacker becomes the defender and the caster
// attacks it. With null both models stay, as for a mode follow-up by the same attacker. Each early
// exit while the match runs starts the next run, so the turn can't stall.
void Battle::copySkill(const std::string& skillId, const UnitPtr& caster) {
  if (!BattleVars::MATCH_RUNNING) {
    if (releaseDeathTriggerOf(skillId)) BattleVars::DEATH_TRIGGER_ANIM_ID.clear();
    return;
  }
  follow_up_target.reset();
  if (caster) {
    // Must come before the next line, which overwrites attacker_model.
    defender_model = attacker_model;
    attacker_model = caster;
    follow_up_target = defender_model;
  }
  static const std::pair<std::string_view, std::string_view> captions[] = {
    { "skill_1050", "Unyielding Saint" }, { "skill_1022", "Titan Mode" },       { "skill_3000", "Sage Mode" },
    { "skill_2113", "Overload Cannon" },  { "skill_7042", "Hellbound Strike" }, { "skill_7043", "Hellbound Strike" },
  };
  BattleVars::COPY_SKILL_TEXT.clear();
  for (const auto& [id, caption] : captions)
    if (id == skillId) BattleVars::COPY_SKILL_TEXT = caption;
  // The fixed captions win; the library's name is used for ids not in that list.
  if (BattleVars::COPY_SKILL_TEXT.empty())
    if (auto row = SkillLibrary::getSkillInfo(skillId)) {
      // The name read in place: a text as it stands, any other figure as its text, nothing when it has none.
      const Field& name = row->skill_name;
      if (name.kind() == Field::Kind::Text) {
        BattleVars::COPY_SKILL_TEXT = name.text();
      } else {
        const Value value = fieldValue(name);
        if (value.is_string() || value.is_number() || value.is_boolean())
          BattleVars::COPY_SKILL_TEXT = platform::toString(value);
      }
    }
  BattleVars::COPY_SKILL_ID = skillId;
  if (skillId == "skill_4002") {
    BattleManager::startRun();
    return;
  }
  // The titan copy needs a base damage above 0 and both units alive; if any of these fails, the
  // turn moves on without a cast.
  const bool titanSpent = skillId == BattleVars::TITAN_COPY_SKILL && BattleVars::JUST_USED_TITAN &&
                          (titan_base_damage <= 0 || !attacker_model || attacker_model->isDead() || !defender_model ||
                           defender_model->isDead());
  if (titanSpent || !attacker_model) {
    BattleManager::startRun();
    return;
  }
  // Names the follow-up's caster as the acting unit, a pet under its own holder team; isLocalActor
  // reads this in co-op.
  if (agility_bar_manager) {
    agility_bar_manager->ambush_team = holderTeam(*attacker_model);
    agility_bar_manager->ambush_num = attacker_model->getPlayerNumber();
  }
  if (onFollowUpCast)
    onFollowUpCast(skillId);
  else
    loadFollowUpCast(skillId);
}

// The one junction at the end of every link in the chain. It sets the follow-up flags, strikes out
// those that no longer hold, then schedules a single follow-up or ends the turn. The passes depend
// on their order: effects, deaths and the JUST_USED flags must be applied after the checks that
// raise a mode.
void Battle::afterAttackChecks(const std::string& skillId, bool allowCopy, bool attackEnded) {
  // The cast is over: its watchdog must not hand the turn on a second time later.
  clearCastWatchdog();
  const bool coop = BattleVars::IS_ONLINE_PVE;
  const bool host = BattleVars::IS_ONLINE_HOST;
  if (skillId == "skill_7038" || skillId == "skill_7039") {
    // A guest doesn't end this turn itself; the host relays the end and starts its own run.
    if (coop && !host) return;
    if (coop) sendAfterAttackRelay(skillId);
    copyExchanges = 0;
    BattleManager::startRun();
    return;
  }
  // The three modes are worked out anew for each link. The counter, copy and steal flags are not
  // reset here, so one raised together with a mode can wait its turn.
  BattleVars::TITAN_MODE = BattleVars::EMBERSTEP = BattleVars::OVERLOAD_MODE = false;

  const UnitPtr attacker = attacker_model;
  const UnitPtr defender = defender_model;
  const bool defenderIsCharacter = defender && defender->isCharacter();
  const bool defenderDodged = defender && defender->IS_DODGED;
  const bool attackerDead = attacker && attacker->isDead();
  const bool defenderDead = defender && defender->isDead();

  // A counter needs a hit that cost something: a character as target, damage other than 0, no
  // dodge and no self skill.
  if (attackEnded && defenderIsCharacter && !BattleVars::IS_SELF_SKILL && total_damage != 0 && !defenderDodged &&
      defender->effects_manager)
    BattleVars::COUNTER_SKILL = defender->effects_manager->dealCounterSkill();
  if (skillId.empty() && attackEnded && !BattleVars::COUNTER_SKILL && agility_bar_manager)
    agility_bar_manager->checkForBattleStatus();
  checkUltimateStringActive();
  // A copied jutsu may be copied back once; the exchange stops there for the turn.
  if (!BattleVars::COUNTER_SKILL && allowCopy && defenderIsCharacter && !BattleVars::IS_SELF_SKILL &&
      !BattleVars::GENJUTSU_REBOUND && !defenderDodged && defender->effects_manager &&
      copyExchanges <= MAX_COPY_EXCHANGES)
    BattleVars::COPY_SKILL = defender->effects_manager->checkCopySkill(skillId);
  if (skillId == "skill_3005" && !defenderDodged && attacker && attacker->effects_manager) {
    BattleVars::STEAL_JUTSU = attacker->effects_manager->checkStealJutsu();
    stealJutsuThief = attacker;
  }

  // The modes are asked for only after a skill and while the defender lives, so an attack with an
  // empty id doesn't raise titan or emberstep.
  if (!skillId.empty() && !defenderDead) {
    BattleVars::TITAN_MODE = checkTitanMode(skillId);
    const bool overload = checkOverloadMode(skillId);
    BattleVars::EMBERSTEP = checkEmberstepDemonic(skillId);
    if (overload) BattleVars::OVERLOAD_MODE = true;
  }
  if (!hasEffect(attacker, "titan_mode")) BattleVars::TITAN_MODE = false;
  if (!hasEffect(attacker, "emberstep_demonic")) BattleVars::EMBERSTEP = false;
  // As long as the attacker has the overload effect and hasn't used it in this chain, the mode is
  // on, whatever checkOverloadMode returned.
  if (!hasEffect(attacker, "overload")) {
    BattleVars::OVERLOAD_MODE = false;
    BattleVars::JUST_USED_OVERLOAD = false;
  } else if (!BattleVars::JUST_USED_OVERLOAD) {
    BattleVars::OVERLOAD_MODE = true;
  }
  if (BattleVars::IS_BLOCKED || BattleVars::IS_DAMAGE_CONVERTED) BattleVars::TITAN_MODE = false;
  // A dead defender ends the chain: nothing may strike it and it can't counter or copy.
  if (defenderDead) {
    BattleVars::TITAN_MODE = BattleVars::EMBERSTEP = BattleVars::COPY_SKILL = BattleVars::COUNTER_SKILL =
        BattleVars::STEAL_JUTSU = BattleVars::OVERLOAD_MODE = false;
  }
  if (attackerDead) {
    BattleVars::OVERLOAD_MODE = BattleVars::TITAN_MODE = BattleVars::EMBERSTEP = false;
    BattleVars::EMBERSTEP_USED.clear();
  }
  // A mode already played in this chain is struck out. Say titan and overload are both due: titan
  // is cast, at its end it is struck out here, and overload is still free to follow.
  if (BattleVars::JUST_USED_TITAN) BattleVars::TITAN_MODE = false;
  if (BattleVars::JUST_USED_OVERLOAD) BattleVars::OVERLOAD_MODE = false;
  if (BattleVars::JUST_USED_EMBERSTEP) BattleVars::EMBERSTEP = false;
  // The marks are lifted once no mode is left, not earlier, or a spent mode could come back while
  // another is still to play. After that the next action starts fresh.
  if (!BattleVars::TITAN_MODE && !BattleVars::OVERLOAD_MODE && !BattleVars::EMBERSTEP) {
    titan_queue.clear();
    BattleVars::JUST_USED_TITAN = BattleVars::JUST_USED_OVERLOAD = BattleVars::JUST_USED_EMBERSTEP = false;
  }

  const bool followUpDue = BattleVars::TITAN_MODE || BattleVars::EMBERSTEP || BattleVars::COUNTER_SKILL ||
                           BattleVars::COPY_SKILL || BattleVars::OVERLOAD_MODE || BattleVars::STEAL_JUTSU;
  if (!followUpDue) {
    // Torment spirits come into question when no other follow-up is due, and they hold back the
    // end of the turn while any are queued.
    prepareTormentSpiritFollowUps(defenderDodged, defenderDead);
    if (!torment_spirit_queue.empty()) {
      scheduleTimeout(FOLLOW_UP_DELAY_MS, [this] { playNextTormentSpirit(); });
      return;
    }
    copyExchanges = 0;
    if (coop) {
      // An action that arrived early is played in place of ending the turn.
      if (runQueuedCoopAction()) return;
      if (!host) {
        // The host's relay may have come before this client's clip had ended; it was noted then
        // and the run starts now. Without it the guest waits.
        if (_pendingHostStartRun) {
          _pendingHostStartRun = false;
          BattleManager::startRun();
        }
        return;
      }
      // The host sends the health figures ahead of the relay that lets the guests go on.
      if (coopSend)
        coopSend(
            { { "action", "pveManager" }, { "function", "setAttackResults" }, { "attackResults", buildHpSnapshot() } });
      sendAfterAttackRelay(skillId);
    }
    BattleManager::startRun();
    return;
  }

  // Mode follow-ups are cast by the client whose player acts; the others wait for the cast to reach them.
  auto modeFollowUp = [&](bool& justUsed, const std::string& followUp) {
    if (coop && !isLocalActor()) {
      if (runQueuedCoopAction()) return;
      _waitingForExecuteAction = true;
      if (&justUsed == &BattleVars::JUST_USED_TITAN) armChainWaitWatchdog("TITAN_MODE");
      return;
    }
    // Set before the cast is scheduled, so that the checks at its end strike this mode out.
    justUsed = true;
    if (coop && coopSend)
      coopSend({ { "action", "pveManager" },
                 { "function", "submitAction" },
                 { "actionType", "skill" },
                 { "skillId", followUp },
                 { "target", BattleVars::ENEMY_TARGET } });
    scheduleFollowUp(followUp, nullptr);
  };
  // The order is the priority: titan, emberstep, overload, counter, copy, steal. One is scheduled
  // per call. If counter and steal are both set, the counter plays first and the steal flag is
  // still there when its end comes back.
  if (BattleVars::TITAN_MODE && !BattleVars::JUST_USED_TITAN) {
    modeFollowUp(BattleVars::JUST_USED_TITAN, BattleVars::TITAN_COPY_SKILL);
  } else if (BattleVars::EMBERSTEP && !BattleVars::JUST_USED_EMBERSTEP) {
    modeFollowUp(BattleVars::JUST_USED_EMBERSTEP, BattleVars::EMBERSTEP_USED);
  } else if (BattleVars::OVERLOAD_MODE && !BattleVars::JUST_USED_OVERLOAD) {
    modeFollowUp(BattleVars::JUST_USED_OVERLOAD, "skill_2113");
  } else if (BattleVars::COUNTER_SKILL) {
    BattleVars::COUNTER_SKILL = false;
    // The defender is passed as the caster, so copySkill turns the roles round and the skill
    // strikes the one who attacked. A copy does the same.
    scheduleFollowUp(BattleVars::COPY_SKILL_ID_SAVE, defender);
  } else if (BattleVars::COPY_SKILL) {
    BattleVars::COPY_SKILL = false;
    ++copyExchanges;
    scheduleFollowUp(BattleVars::COPY_SKILL_ID_SAVE, defender);
  } else if (BattleVars::STEAL_JUTSU) {
    // If the thief is still the attacker, null is passed and the target stays. If the roles have
    // turned since the steal, the thief is given as the caster to become the attacker again.
    BattleVars::STEAL_JUTSU = false;
    scheduleFollowUp(BattleVars::STEAL_JUTSU_ID,
                     stealJutsuThief && stealJutsuThief != attacker ? stealJutsuThief : nullptr);
  }
}

// --- another player's actions in a co-op raid ---------------------------------------------------------------------

bool Battle::runQueuedCoopAction() {
  if (!_pendingExecuteAction.is_object()) return false;
  const Value action = std::exchange(_pendingExecuteAction, Value());
  _waitingForExecuteAction = true;
  onServerExecuteAction(action);
  return true;
}

void Battle::onServerExecuteAction(const Value& action) {
  clearChainWaitWatchdog();
  if (!action.is_object()) {
    Log::warning(this, "onServerExecuteAction", "an action that is no record is dropped");
    return;
  }
  const std::string type = platform::getString(action, "actionType");
  const std::string skillId = platform::getString(action, "skillId");
  const std::string actorTeam = platform::getString(action, "actorTeam");
  const int32_t actorSlot = platform::toInt(platform::at(action, "actorSlot"));
  int32_t target = platform::toInt(platform::at(action, "target"));
  const bool ownSlot = actorTeam == "player" && actorSlot == BattleVars::IS_ONLINE_SLOT;
  // The local player's own action comes back from the server; it was played when it was chosen.
  if (ownSlot && type != "auto") return;
  // An action that comes while nobody waits is kept for the end of the running cast. There is one
  // place for it, so a newer action replaces an older one. The waiting flag is used up by the
  // action it lets through.
  if (!ownSlot) {
    if (!_waitingForExecuteAction) {
      _pendingExecuteAction = action;
      return;
    }
    _waitingForExecuteAction = false;
  }
  if (target < 0 || target >= BattleVars::TEAM_SIZE) {
    Log::warning(this, "onServerExecuteAction", "target slot " + std::to_string(target) + " is out of range, 0 taken");
    target = 0;
  }
  if (actorTeam == "player") {
    BattleVars::PLAYER_TARGET = BattleVars::MASTER_PLAYER_TARGET = target;
    resetTargetArrows();
    showTargetArrow(BattleVars::MASTER_PLAYER_TARGET);
  } else if (actorTeam == "enemy") {
    BattleVars::ENEMY_TARGET = target;
  }
  const UnitPtr unit = getUnit(actorTeam, actorSlot);
  // Weapon, charge and a skill with an id are played. Anything else, or a missing unit, starts the
  // next run, so a dodge or an unknown kind still moves the battle on.
  const bool plays = unit && (type == "weapon" || type == "charge" || (type == "skill" && !skillId.empty()));
  if (!plays) {
    if (!unit && type != "auto" && type != "dodge")
      Log::warning(this, "onServerExecuteAction", "no unit at " + actorTeam + " " + std::to_string(actorSlot));
    BattleManager::startRun();
    return;
  }
  // copySkill is called with no caster and so keeps the models it finds; the actor has to be in
  // place first.
  attacker_model = unit;
  if (type == "weapon")
    unit->attackWithWeapon();
  else if (type == "charge")
    unit->chargePlayer();
  else
    copySkill(skillId, nullptr);
}

// Runs on guests when the host's turn is over. The flag is set before the queue is tried, so that
// if an action is still to play, the checks at its end find the flag and start the run.
void Battle::onHostAfterAttackRelay() {
  if (BattleVars::IS_ONLINE_HOST) return;
  _pendingHostStartRun = true;
  if (runQueuedCoopAction()) return;
  const bool followUpDue = BattleVars::COPY_SKILL || BattleVars::COUNTER_SKILL || BattleVars::TITAN_MODE ||
                           BattleVars::OVERLOAD_MODE || BattleVars::EMBERSTEP || BattleVars::STEAL_JUTSU;
  // With a follow-up still to play, the relay waits for the end of the chain.
  if (followUpDue) return;
  _pendingHostStartRun = false;
  BattleManager::startRun();
}

// A timeout of 0 or less switches the watchdog off. Arming it again replaces the earlier one, so
// there is one at most.
void Battle::armChainWaitWatchdog(const std::string& reason) {
  if (CHAIN_WAIT_TIMEOUT_MS <= 0) return;
  clearChainWaitWatchdog();
  chainWaitId = scheduleTimeout(CHAIN_WAIT_TIMEOUT_MS, [this, reason] {
    // The timer has fired, so its id is forgotten before anything can try to clear it.
    chainWaitId = 0;
    onChainWaitExpired(reason);
  });
}

void Battle::clearChainWaitWatchdog() {
  clearTimeout(chainWaitId);
  chainWaitId = 0;
}

// Does nothing if the awaited action has come in the meantime. Otherwise it drops the queued
// action, every follow-up flag and the noted relay before starting the run, so that nothing left
// over from this chain plays in the next turn.
void Battle::onChainWaitExpired(const std::string& reason) {
  if (!_waitingForExecuteAction) return;
  Log::debug("[PVE_DEBUG] CHAIN WATCHDOG (" + std::to_string(CHAIN_WAIT_TIMEOUT_MS) + "ms): no follow-up for " +
             reason + " - finishing turn");
  _waitingForExecuteAction = false;
  _pendingExecuteAction = Value();
  BattleVars::TITAN_MODE = BattleVars::COPY_SKILL = BattleVars::COUNTER_SKILL = BattleVars::OVERLOAD_MODE =
      BattleVars::EMBERSTEP = BattleVars::STEAL_JUTSU = false;
  _pendingHostStartRun = false;
  BattleManager::startRun();
}

}  // namespace dw
