// The bar's rules for a turn: the class skills that act on their own schedule (the intelligence opening, the heavy
// attack's count-down, the sensor's exceptional turn), the Shadow War squad effect, greying the bar out and giving
// it back slot by slot, and the digit-key shortcuts.
#include <string>

#include "Combat/ActionsManager.h"
#include "Combat/AgilityBarManager.h"
#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleTimer.h"
#include "Combat/BattleVars.h"
#include "Combat/CharacterManager.h"
#include "Combat/Combatant.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "Combat/SkillHandler.h"
#include "Storage/Character.h"
#include "Storage/GearBuffs.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/Log.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

using platform::display::KeyboardEvent;
using platform::display::Stage;

namespace {

// The codes of the digits follow one another, so subtracting KEY_1 gives the slot position.
constexpr uint32_t KEY_1 = 49, KEY_8 = 56, KEY_9 = 57;

}  // namespace

// --- class skills that act by themselves --------------------------------------------------------------------------

bool ActionsManager::checkUseIntelligenceClass() {
  // Plays the opening at most once for this bar, and only for the local player's own character. A
  // true result tells the caller that the opening has been started.
  if (player_team != "player" || player_number != BattleVars::localPlayerSlot()) return false;
  // With the animation switched off, the opening is marked as used without being played or
  // submitted, so switching it on later does not bring it back for this bar.
  if (!Character::intel_class_animation) intelligence_class_used = true;
  if (class_skill_id != "skill_4002" || intelligence_class_used || !class_skill) return false;
  auto b = battle();
  if (!b) return false;
  setActionBarVisible(false);
  // Set before the action is submitted and the animation starts, so a repeated call finds the
  // opening spent.
  intelligence_class_used = true;
  sendSubmitAction("skill", "skill_4002", getTarget());
  b->playTheSkillAnimation(class_skill->skill_mc, b->getObjectHolder(getEnemyTeam(), getTarget()),
                           b->getObjectHolder(player_team, player_number));
  return true;
}

// Takes one turn off the count-down and gives the button back when it reaches zero. From 2 it goes
// to 1 and shows "1"; from 1 it goes to 0, clears the text and becomes clickable. The result is
// false on every path.
bool ActionsManager::reduceCooldownToHeavyAttackClass() {
  if (class_skill_id != "skill_4003" || !class_skill || !can_use_class_skill) return false;
  const int32_t left = class_skill->getCurrentCooldown();
  // A skill already at zero was given back earlier; stopping here keeps the counter from going
  // negative.
  if (left <= 0) return false;
  // The counter is lowered before the button is looked up, so it keeps running even when the bar
  // has no such button.
  class_skill->setCurrentCooldown(left - 1);
  auto button = barPart("btnClassSkill_1");
  if (!button) return false;
  auto text = button->getChild<TextField>("cdTxt");
  if (left - 1 > 0) {
    if (text) text->setText(std::to_string(left - 1));
    return false;
  }
  if (text) text->setText("");
  auto shell = BattleManager::getMain();
  if (auto holder = button->getChildByName("holder"); holder && shell) shell->enableButton(*holder);
  // The keyboard handler and the auto battle both read this property, so undimming the holder
  // alone would leave the skill refused there.
  button->setProperty("enabled", true);
  addClick(button, [this](const Click& c) { onUseClassSkill(&c); });
  return false;
}

void ActionsManager::disableAttackClass() {
  auto button = barPart("btnClassSkill_1");
  if (!button) return;
  if (auto text = button->getChild<TextField>("cdTxt")) text->setText("");
  auto shell = BattleManager::getMain();
  if (auto holder = button->getChildByName("holder"); holder && shell) shell->disableButton(*holder);
}

// There are two ways to qualify: the skill_4001 class skill, or the talent skill_1059. Each also
// needs its own permission flag, so having used one does not rule out the other.
bool ActionsManager::canUseExceptionalSkill(const std::shared_ptr<Combatant>& unit) const {
  if (player_team != "player" || player_number != BattleVars::localPlayerSlot()) return false;
  if (class_skill_id == "skill_4001" && can_use_class_skill) return true;
  return unit && unit->character_manager && unit->character_manager->hasTalentSkill("skill_1059") &&
         can_use_talent_skill;
}

void ActionsManager::disableAllButClassSkill() {
  // The exceptions are made further down: greyOutActions skips the class button for skill_4001,
  // and toggleActionBarItem keeps skill_1059 live while it shows no cooldown.
  greyOutActions(true);
  if (auto b = battle(); b && b->agility_bar_manager) b->agility_bar_manager->enable_actions = true;
}

// --- greying out --------------------------------------------------------------------------------------------------

void ActionsManager::greyOutActions(bool disable) {
  // Every possible talent slot name is tried in both rows; names the bar does not have are ignored
  // by toggleActionBarItem.
  for (int i = 0; i < TALENT_SLOTS; ++i)
    for (const std::string& name : { numbered("bl_", i), numbered("se_", i + 4) })
      toggleActionBarItem(name, disable, [this](const Click& c) { useTalentSkill(c); });
  // Positions without a handler are skipped, so giving the bar back does not make an empty slot
  // clickable.
  for (size_t i = 0; i < character_skills_mc.size(); ++i)
    if (character_skills_mc[i])
      toggleActionBarItem(numbered("skill_", i), disable, [this](const Click& c) { onUseSkill(c); });
  if (class_skill_id != "skill_4001") {
    // A class skill that is spent, or a heavy attack still counting down, is not given back with the others.
    const bool spent = !can_use_class_skill ||
                       (class_skill_id == "skill_4003" && class_skill && class_skill->getCurrentCooldown() > 0);
    // Greying out always applies, but giving back is skipped for a spent skill. Otherwise a heavy
    // attack with 2 turns left would become clickable along with the rest.
    if (disable || !spent)
      toggleActionBarItem("btnClassSkill_1", disable, [this](const Click& c) { onUseClassSkill(&c); });
  }
  auto unit = playerModel();
  // Only characters of rank 8 and above have their senjutsu buttons switched.
  if (unit && platform::toInt(platform::at(unit->character_info, "character_rank")) > 7) toggleSenjutsuButtons(disable);
  // Under chaos the attack and charge buttons stay enabled even while everything else is greyed
  // out.
  const bool chaos = unit && unit->IS_CHAOS;
  toggleActionBarItem("btnAttack", chaos ? false : disable, [this](const Click& c) { onWeaponAttack(&c); });
  toggleActionBarItem("btnCharge", chaos ? false : disable, [this](const Click& c) { onChargeUsed(&c); });
}

// Keeps three things in step: the "enabled" property, the click listener and the dimmed look. A
// slot the bar does not have is ignored.
void ActionsManager::toggleActionBarItem(std::string_view slotName, bool disable,
                                         std::function<void(const Click&)> onClick) {
  auto slot = barPart(slotName);
  if (!slot) return;
  const std::string* item = slot->property<std::string>("item_id");
  auto text = slot->getChild<TextField>("cdTxt");
  // An empty or missing cooldown text is taken to mean that skill_1059 is ready, and a ready one
  // overrides the request to disable it.
  if (item && *item == "skill_1059" && (!text || text->text().empty())) disable = false;
  // Without a click handler only the look changes; the property and the listener stay as they
  // were.
  if (onClick) {
    slot->setProperty("enabled", !disable);
    if (disable)
      m_events.removeListener(slot.get(), EventHandler::CLICK);
    else
      addClick(slot, std::move(onClick));
  }
  helpForActionBar(disable ? "disable" : "enable", slotName);
}

void ActionsManager::toggleSenjutsuButtons(bool disable) {
  // The sage-mode button is dimmed and undimmed with the others; its activation belongs to the status panel.
  if (auto sage = screenPart("char_hpcp.btn_activate_senjutsu"))
    if (auto shell = BattleManager::getMain()) disable ? shell->disableButton(*sage) : shell->enableButton(*sage);
  // Both buttons switch between the same two rows, so they share one handler.
  for (std::string_view name : { "btn_senjutsu", "btn_ninjutsu" })
    toggleActionBarItem(name, disable, [this](const Click& c) { toggleSenjutsu(&c); });
}

// --- Shadow War ---------------------------------------------------------------------------------------------------

void ActionsManager::checkEffectForShadowWar() {
  // Set up front so that the early return below counts as done. Each failure clears it again and
  // logs why, which leaves the check marked as not applied.
  shadow_war_effect_applied = true;
  auto fail = [this](std::string_view why) {
    shadow_war_effect_applied = false;
    Log::error("sw:effect", std::string(why));
  };
  const Value& data = Character::shadow_war_battle_data;
  const Value& ranks = platform::at(data, "ranks");
  if (!data.is_object() || !ranks.is_array() || ranks.size() < 2) return fail("no Shadow War data for this battle");
  const int32_t playerPlace = platform::toInt(ranks[0]), enemyPlace = platform::toInt(ranks[1]);
  // Both squads are listed but neither is first, so no effect is due. With places 3 and 4 the
  // check ends here.
  if (playerPlace > 1 && enemyPlace > 1) return;
  // The effects belong to the leading squad's arena row, whichever side that squad is on. A
  // missing row becomes an empty object, so the lookup below fails with a message instead of
  // reading a null row.
  const std::string leader = Character::getSquadName(platform::toInt(platform::at(data, "rank_1")));
  auto row = ArenaBuffs::getArenaBuff(leader);
  const Value record = row ? row->toValue() : Value::object();
  auto unit = playerModel();
  if (!unit || !unit->effects_manager) return fail("no unit to receive the squad effect");
  auto effectOf = [&](std::string_view field) { return platform::at(platform::at(record, field), "effect"); };
  // Places 3 and 1 give this unit the leader's buff; places 1 and 3 give it the debuff. When both
  // places are 1 the debuff branch is taken.
  if (playerPlace != 1 && enemyPlace == 1) {
    Value buff = effectOf("buff");
    if (!buff.is_object()) return fail("the arena row of " + leader + " has no buff effect");
    unit->effects_manager->addBuff(buff, unit);
  } else if (playerPlace == 1) {
    Value debuff = effectOf("debuff");
    if (!debuff.is_object()) return fail("the arena row of " + leader + " has no debuff effect");
    unit->effects_manager->addDebuff(debuff, unit);
  }
  // Neither squad leads (one or both unlisted): nothing to add, and the check is done.
}

// --- keyboard -----------------------------------------------------------------------------------------------------

void ActionsManager::enableKeyboardShortcuts() {
  // A second listener would make every key press act twice, and only one listener id is kept for
  // removal.
  if (keyboard_enabled) return;
  auto b = battle();
  Stage* stage = b ? b->stage() : nullptr;
  if (!stage) return;
  auto kept = std::static_pointer_cast<Stage>(stage->shared_from_this());
  keyboard_enabled = true;
  // Remembers the stage the listener was added to, because the listener id has to be removed from
  // that same stage.
  keyboard_stage = kept;
  // Attached to the stage directly: the stage has key listeners of others, which a registry would not add beside.
  // The listener goes before the bar does (disableKeyboardShortcuts, the destructor), so it may hold the address.
  keyboard_listener = kept->addEventListener(KeyboardEvent::KEY_DOWN, [this](platform::display::Event& event) {
    auto self = weakSelf().lock();
    auto* key = dynamic_cast<KeyboardEvent*>(&event);
    if (self && !self->m_destroyed && key) self->onKeyDown(*key);
  });
}

// May be called repeatedly; the flag turns away every call after the first.
void ActionsManager::disableKeyboardShortcuts() {
  if (!keyboard_enabled) return;
  keyboard_enabled = false;
  std::shared_ptr<Stage> stage = keyboard_stage.lock();
  keyboard_stage.reset();
  // If the remembered stage is gone, the battle's current stage is tried instead.
  if (!stage)
    if (auto b = battle(); b && b->stage()) stage = std::static_pointer_cast<Stage>(b->stage()->shared_from_this());
  if (stage) stage->removeEventListener(keyboard_listener);
  keyboard_listener = 0;
}

void ActionsManager::onKeyDown(const KeyboardEvent& key) {
  // A hidden bar means it is not this player's moment to act, so keys do nothing then.
  if (!battle() || !action_bar || !action_bar->visible()) return;
  // Digits typed into a text input belong to that field and must not trigger skills.
  if (auto* field = dynamic_cast<TextField*>(key.targetObject()); field && field->type() == TextField::Type::Input)
    return;
  if (key.keyCode == KEY_9) {
    auto open = barPart("btn_senjutsu"), back = barPart("btn_ninjutsu");
    // Key 9 switches between the skill and senjutsu rows, but only when one of the two switch
    // buttons is showing.
    if (open && (open->visible() || (back && back->visible()))) toggleSenjutsu();
    return;
  }
  if (key.keyCode < KEY_1 || key.keyCode > KEY_8) return;
  // Key 3 has code 51, so its position is 2 and it means "skill_2", or "senjutsu_2" while the
  // senjutsu row is open.
  const auto position = static_cast<size_t>(key.keyCode - KEY_1);
  const bool senjutsuRow = isSenjutsuRowOpen();
  auto button = barPart(numbered(senjutsuRow ? "senjutsu_" : "skill_", position));
  if (button) {
    const bool* enabled = button->property<bool>("enabled");
    // Only an explicit false refuses the key; a missing button or property lets it through to the
    // checks below.
    if (enabled && !*enabled) {
      message("Cannot use any skill");
      return;
    }
  }
  if (senjutsuRow) {
    if (position >= character_senjutsu_skills_mc.size() || !character_senjutsu_skills_mc[position]) return;
    // The timer stops and the row closes only after the use was accepted, so a refused key leaves
    // the turn running.
    if (useSenjutsuSkill(static_cast<int>(position))) {
      stopTurnTimer();
      hideSenjutsu();
    }
    return;
  }
  if (position >= character_skills_mc.size() || !character_skills_mc[position]) return;
  auto unit = playerModel();
  if (!unit || !unit->effects_manager) return;
  const HandlerPtr& handler = character_skills_mc[position];
  EffectsManager& effects = *unit->effects_manager;
  auto has = [&](std::initializer_list<std::string_view> ids) {
    for (std::string_view id : ids)
      if (effects.hadEffect(id)) return true;
    return false;
  };
  // Skill types below 6 form the group that restriction and ecstasy block. The effects tested
  // after those two stop every skill type.
  const bool element = platform::toInt(platform::at(handler->skill_info, "skill_type")) < 6;
  const char* refusal = nullptr;
  // The first match decides the message, so effects are named before cooldown and cooldown before
  // chakra. A stunned unit whose skill is also cooling down is told about the stun.
  if (element && has({ "restriction", "pet_restriction" }))
    refusal = "Cannot use that while restricted.";
  else if (element && has({ "ecstasy", "pet_ecstasy" }))
    refusal = "Cannot use that while under Ecstasy.";
  else if (has({ "meridian_seal" }))
    refusal = "Cannot use that while under Meridian Seal.";
  else if (has({ "barrier" }))
    refusal = "Cannot use that while under Barrier.";
  else if (has({ "unyielding" }))
    refusal = "Cannot use any skill, under Unyielding Effect";
  else if (has({ "stun", "pet_stun", "locked", "pet_frozen", "sleep", "pet_sleep", "petrify", "fear" }))
    refusal = "Cannot use this skill while stunned!";
  else if (handler->getCurrentCooldown() > 0)
    refusal = "Skill is under cooldown";
  else if (unit->health_manager && !unit->health_manager->hasEnoughCPForSkill(handler->skill_info))
    refusal = "Not enough chakra";
  if (refusal) {
    message(refusal);
    return;
  }
  if (onUseSkill(static_cast<int>(position))) stopTurnTimer();
}

}  // namespace dw
