/*
 * Turns the frame events of a skill movie into calls on the battle in progress. Hit and end frames
 * look up an operation name by action type and hand it to the battle with the caster's team, slot
 * and skill id; the other steps place the clip, dress clones, aim flying objects, set the cooldown
 * or hold the full-screen effect. The battle is looked up at each use and not stored, so a clip
 * that outlives it skips the battle part. The only state added to the base is the position lock,
 * taken by the position frame and dropped by the end frame or destroy().
 */
#include "Combat/SkillHandler.h"

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Combat/CharacterManager.h"
#include "Combat/Combatant.h"
#include "Combat/EffectsManager.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/Log.h"
#include "shell/main.h"

namespace dw {

std::shared_ptr<SkillHandler> SkillHandler::create(MovieClipPtr clip, std::string team, int32_t slot, Value record) {
  // The battle in progress makes what the clip's casts need now, while the action bar loads its skills.
  if (auto battle = BattleManager::getBattle(); battle && clip) battle->prepareSkillClip(clip);
  // The clip is given away here, so the preparation that needs it has to come before this call.
  return SkillHandlerBase::create<SkillHandler>(std::move(clip), std::move(team), slot, std::move(record));
}

SkillHandler::SkillHandler(MovieClipPtr clip, std::string team, int32_t slot, Value record)
    : SkillHandlerBase(std::move(clip), std::move(team), slot, std::move(record), BattleVars::SKILL_SCALE) {}

// The slot this caster aims at on the opposing side; handleFlyingObject() pairs it with
// getEnemyTeam(). A team name other than "player" counts as the enemy side.
int32_t SkillHandler::getTarget() const {
  return player_team == "player" ? BattleVars::PLAYER_TARGET : BattleVars::ENEMY_TARGET;
}

// --- position -------------------------------------------------------------------------------------------------------

void SkillHandler::handlePosition() {
  SkillHandlerBase::handlePosition();
  if (!skill_mc) return;
  const bool answers = SkillClipInterface::answersSetTarget(skill_mc.get());
  // The lock is taken once per cast: while m_positionLocked is set, a further position frame
  // neither adds a second listener nor changes the held point.
  if (platform::at(skill_info, "lock_position") == Value(true) && answers && !m_positionLocked) {
    // Read after the base class has handled the position frame, so the point held is the one that
    // frame led to.
    m_lockX = skill_mc->x();
    m_lockY = skill_mc->y();
    m_positionLocked = true;
    // Writes the held point back on each frame, which undoes moves made in between. The handler
    // arrives as its base type; the cast holds because only a SkillHandler adds this listener.
    m_lockListener = skill_mc->addEventListener(Event::ENTER_FRAME, onFrame([](SkillHandlerBase& h) {
                                                  auto& self = static_cast<SkillHandler&>(h);
                                                  if (self.m_positionLocked && self.skill_mc)
                                                    self.skill_mc->setPosition(self.m_lockX, self.m_lockY);
                                                }));
  }
  if (!answers) return;
  // The clip moved: its target anchor is asked for again, so that its own aiming starts from the new place.
  auto battle = BattleManager::getBattle();
  if (!battle || battle->destroyed()) return;
  if (auto anchor = battle->getCompatTargetClip(skill_mc)) {
    if (SkillClipInterface* api = SkillClipInterface::of(skill_mc.get()); api && api->setTarget) api->setTarget(anchor);
  }
}

// May be called with no lock held and more than once: an id of 0 stands for no listener and skips
// the removal. Both the end frame and destroy() count on that.
void SkillHandler::stopPositionLock() {
  if (skill_mc && m_lockListener) skill_mc->removeEventListener(m_lockListener);
  m_lockListener = 0;
  m_positionLocked = false;
}

// --- hits and the end -----------------------------------------------------------------------------------------------

void SkillHandler::handleHitAnimation() {
  auto battle = BattleManager::getBattle();
  if (!battle || battle->destroyed()) return;
  // The result is ignored here, unlike at the end frame: a hit without an operation must not end
  // the cast.
  battle->callSkillOperation(getActionType("hit"), player_team, player_number, skillId());
}

void SkillHandler::handleEndAnimation() {
  // A copy, because the id is still needed at the finish, after the base class has done its own
  // end handling.
  const std::string id = skillId();
  auto battle = BattleManager::getBattle();
  // A destroyed battle is treated as none, so the handler's own clean-up below still runs and only
  // the battle calls drop out.
  if (battle && battle->destroyed()) battle = nullptr;
  // The pending id is cleared before the call, so an end frame reached while the damage resolves
  // can't release it twice.
  if (!BattleVars::DEATH_TRIGGER_ANIM_ID.empty() && BattleVars::DEATH_TRIGGER_ANIM_ID == id) {
    BattleVars::DEATH_TRIGGER_ANIM_ID.clear();
    if (battle) battle->callSkillOperation("resolveDeathTriggerDamage", player_team, player_number, id);
  }
  stopPositionLock();
  SkillHandlerBase::handleEndAnimation();
  // Last: the finish may destroy this handler (a follow-up's handler goes with its cast). A battle without a finish
  // operation for this kind still ends the cast and hands the turn on.
  if (battle && !battle->callSkillOperation(getActionType("end"), player_team, player_number, id))
    battle->finishCast(id);
}

// --- clones and flying objects --------------------------------------------------------------------------------------

void SkillHandler::handleBunshin(const DisplayObjectPtr& clone) {
  auto battle = BattleManager::getBattle();
  if (!clone || !battle || battle->destroyed()) return;
  // The outfit comes from the battle's current attacker, not from this handler's team and slot. If
  // the attacker lacks a character manager or its info record, the clone keeps the look it has.
  const auto& attacker = battle->attacker_model;
  if (!attacker || !attacker->character_manager || !attacker->character_info.is_object()) return;
  const CharacterManager& record = *attacker->character_manager;
  fillOutfit(record.getWeapon(), record.getBackItem(), record.getClothing(), record.getHair(), record.getFace(),
             platform::getString(attacker->character_info, "hair_color"),
             platform::getString(attacker->character_info, "skin_color"), clone);
}

void SkillHandler::handleFlyingObject(const DisplayObjectPtr& object, std::string_view type) {
  // All three points are cleared first, so an object without a holder to aim at leaves no aim from
  // an earlier one behind.
  startPoint = targetPoint = point = std::nullopt;
  auto battle = BattleManager::getBattle();
  if (!battle || battle->destroyed()) return;
  auto holder = battle->getObjectHolder(getEnemyTeam(), getTarget());
  if (!holder) return;
  // A holder at (700, 200) gives the aim (825, 800). Type "target" stores it in targetPoint, any
  // other type in point.
  const Point aim { holder->x() + FLIGHT_AIM_DX, holder->y() + FLIGHT_AIM_DY };
  if (type == "target")
    targetPoint = aim;
  else
    point = aim;
  playFlyingObject(object);
}

// --- cooldown -------------------------------------------------------------------------------------------------------

void SkillHandler::handleCooldown() {
  int32_t cooldown = platform::getInt(skill_info, "skill_cooldown");
  const int32_t bonus = lightningCooldownBonus();
  // With a bonus of 3, a cooldown of 5 becomes 2 and one of 2 becomes 1. A cooldown of 1 or less
  // is left alone, so a 0 is not raised to 1.
  if (bonus > 0 && cooldown > 1) cooldown = std::max(1, cooldown - bonus);
  setCurrentCooldown(cooldown);
}

int32_t SkillHandler::lightningCooldownBonus() const {
  constexpr int32_t LIGHTNING = 3;
  if (platform::toInt(platform::at(skill_info, "skill_type")) != LIGHTNING) return 0;
  auto battle = BattleManager::getBattle();
  if (!battle || battle->destroyed()) return 0;
  auto unit = battle->getUnit(player_team, player_number);
  if (!unit || !unit->effects_manager) return 0;
  int32_t sum = 0;
  // Matching rows stack across all groups: amounts of 1 and 2 shorten the cooldown by 3.
  for (const Value& group : unit->effects_manager->getAllCharacterSetEffects()) {
    if (!group.is_array()) continue;
    for (const Value& row : group)
      if (platform::getString(row, "effect") == "reduce_cd_lightning")
        sum += platform::toInt(platform::at(row, "amount"));
  }
  return sum > 0 ? sum : 0;
}

// --- full-screen effect ---------------------------------------------------------------------------------------------

void SkillHandler::addFullScreen() {
  SkillHandlerBase::addFullScreen();
  // The same exception stands in holdsFullScreen() and removeFullScreen(). The three must agree,
  // or an effect would be held without being released.
  if (skillId() == CENTRED_FULL_SCREEN_SKILL) return;
  auto shell = BattleManager::getMain();
  if (shell) holdFullScreen(shell->loader());
}

bool SkillHandler::holdsFullScreen() const {
  return skillId() != CENTRED_FULL_SCREEN_SKILL && platform::at(anims(), "fullscreen").is_object();
}

void SkillHandler::removeFullScreen() {
  if (skillId() == CENTRED_FULL_SCREEN_SKILL) return;
  releaseFullScreen();
}

void SkillHandler::destroy() {
  // Removing the listener needs skill_mc, so it comes before the base class's clean-up.
  stopPositionLock();
  SkillHandlerBase::destroy();
}

}  // namespace dw
