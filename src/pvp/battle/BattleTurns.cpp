// The PvP battle screen's turns: the agility bar, the turn with its action bar and timer, and the acts shown on the two
// fighters (pvp/battle/Battle.h says what each row does).
#include <algorithm>
#include <cmath>

#include "Combat/FloatingTexts.h"
#include "Combat/base/SkillHandlerBase.h"
#include "Managers/PvPBattleManager.h"
#include "Storage/SkillLibrary.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/movie/Movie.h"
#include "pvp/battle/AgilityBar.h"
#include "pvp/battle/Battle.h"
#include "pvp/battle/CharacterManager.h"
#include "pvp/battle/CharacterModel.h"
#include "pvp/battle/PvPSkillHandler.h"
#include "shell/main.h"

namespace dw::multiplayer {

namespace {

std::string whole(double figure) { return platform::numberToString(platform::cut(figure)); }

// A dimmed slot shows its cooldown and takes no click.
constexpr double DIMMED = 0.5;

}  // namespace

// --- the agility bar -----------------------------------------------------------------------------------------------

void Battle::onAttackBar(const Value& record) {
  const Typed<pvp::AttackBar> got = pvp::readAttackBar(record);
  if (!got) return shell().showMessage(got.refusal());
  // One head without a side drops the whole bar, not just that head: the bar is raced and reported
  // as one, so a missing runner would change who wins.
  for (const pvp::AttackBar::Head& head : got->heads)
    if (!sideOf(head.unit)) {
      Log::warning(this, "startAttackBar",
                   "a bar with a head of unit " + head.unit + ", who is in no side, is left out");
      return;
    }
  // A non-empty answer from show means there is nothing to race here. The call comes before
  // m_ended is tested, so it is made even once the battle is over.
  if (!m_bar->show(*got).empty() || m_ended) return;
  // The server leaves this bar to the client: it is raced here and its winner told, by the fighters.
  const AgilityBar::Run run = AgilityBar::run(*got);
  if (run.unit.empty()) {
    Log::warning(this, "startAttackBar", "no head of the bar can move: nobody gets the turn");
    return;
  }
  // A spectator sees the race settled as well, but returns before the emit: the result is reported
  // by the fighters alone.
  m_bar->place(run);
  if (watching()) return;
  // A pet is told apart by "_pet" in its unit id and is reported under its side's team name with
  // the same ending, so a pet of team "player" goes out as "player_pet".
  auto teamOf = [this](const std::string& unit) {
    const bool pet = unit.find("_pet") != std::string::npos;
    return team(sideOf(unit).value_or(Enemy)) + (pet ? "_pet" : "");
  };
  Value heads = Value::array();
  for (const auto& [unit, x] : run.places)
    heads.push_back(Value { { "team", teamOf(unit) }, { "num", 0 }, { "id", unit }, { "x", x } });
  PvPSocket::getInstance()->emit(pvp::event::AMBUSH, { Value { { "battle_id", m_start.battleId },
                                                               { "team", teamOf(run.unit) },
                                                               { "num", 0 },
                                                               { "char_id", run.unit },
                                                               { "x", std::move(heads) } } });
}

// --- the turn ------------------------------------------------------------------------------------------------------

void Battle::onTurn(const Value& record) {
  const std::string unit = pvp::unitOf(record);
  const auto side = fighterSide(unit, "actionAmbush", "a turn");
  if (!side) return;
  if (m_ended) return;
  // Kept for onSkip and onAct, which end the timer and the action bar only when the unit they are
  // told of is the one whose turn runs.
  m_turnUnit = unit;
  // The whole unit id must equal the player's number. With the number 12, unit "12" opens the
  // action bar, while "12_pet" is on the same side but counts as somebody else's turn.
  m_ownTurn = *side == Player && !watching() && unit == std::to_string(m_ids[Player]);
  offerActions(m_ownTurn);
  startTimer(TURN_SECONDS);
  const bool pet = unit.find("_pet") != std::string::npos;
  part<TextField>("statusTxt")
      ->setText(m_ownTurn ? std::string(YOUR_TURN) : m_fighters[*side]->getName() + (pet ? "'s pet" : "'s turn"));
}

void Battle::onSkip(const Value& record) {
  const std::string unit = pvp::unitOf(record);
  const auto side = fighterSide(unit, "actionSkip", "a skip");
  if (!side) return;
  // A skip of any other unit leaves the running turn alone and just raises its text.
  if (unit == m_turnUnit) {
    endTimer();
    if (m_ownTurn) offerActions(false);
    m_ownTurn = false;
  }
  flyOver(*side, SKIPPED);
}

// The old timer is ended first, so a restart never leaves two ticks running at once. The full
// count is shown straight away: started with 3, the text goes 3, 2, 1, 0 and the turn runs out at
// the third tick.
void Battle::startTimer(int seconds) {
  endTimer();
  m_secondsLeft = seconds;
  part("turnTimerMc")->setVisible(true);
  part<TextField>("turnTimerMc.txt")->setText(std::to_string(m_secondsLeft));
  m_timer = every(1000, [this] { tick(); });
}

// m_secondsLeft is left as it stands, because onAct restarts the clock from it when a choice is
// refused.
void Battle::endTimer() {
  stopTimer(m_timer);
  part("turnTimerMc")->setVisible(false);
}

void Battle::tick() {
  m_secondsLeft = std::max(0, m_secondsLeft - 1);
  part<TextField>("turnTimerMc.txt")->setText(std::to_string(m_secondsLeft));
  if (m_secondsLeft > 0) return;
  // Stopped before anything is sent, so one turn reports its timeout once. The clock also runs for
  // spectators, who send nothing.
  endTimer();
  if (watching()) return;
  // The player's own turn ran out: it is skipped. Another's ran out: the server hears so.
  if (m_ownTurn) return choose(pvp::event::ACTION_DODGE);
  PvPSocket::getInstance()->emit(pvp::event::ACTION_TIMEOUT, { Value { { "battle_id", m_start.battleId } } });
}

// Changes the look of the bar and nothing else. Whether a click counts is decided by m_ownTurn,
// which each caller has to set itself.
void Battle::offerActions(bool on) {
  part("actionBar")->setVisible(on && !watching());
  drawCooldowns();
}

void Battle::fillActionBar() {
  // The bar is filled once: as soon as m_skills has an entry, later calls return here. A
  // spectator, or a call before the player's fighter exists, leaves it empty.
  if (watching() || !m_fighters[Player] || !m_skills.empty()) return;
  const auto& equipped = m_fighters[Player]->fighter().set.skills;
  for (size_t i = 0; i < equipped.size() && i < SKILL_SLOTS; ++i) {
    const std::string slot = "actionBar.skill_" + std::to_string(i);
    auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(childAt(slot + ".holder"));
    if (!holder) continue;
    m_skills.push_back(equipped[i]);
    show(slot, true);
    shell().getSkillIcon(equipped[i], holder, nullptr);
  }
  drawCooldowns();
}

void Battle::drawCooldowns() {
  for (size_t i = 0; i < m_skills.size(); ++i) {
    const std::string slot = "actionBar.skill_" + std::to_string(i);
    const int64_t turns = cooldownOf(m_skills[i]);
    // A cooldown of 2 shows "2" on a slot at half alpha. At 0 the text is cleared and the alpha
    // goes back to 1, so the same call also wakes a slot whose cooldown is over.
    text(slot + ".cdTxt", turns > 0 ? std::to_string(turns) : "");
    if (auto clip = childAt(slot)) clip->setAlpha(turns > 0 ? DIMMED : 1);
  }
}

int64_t Battle::cooldownOf(std::string_view skillId) const {
  for (const auto& [skill, turns] : m_cooldowns)
    if (skill == skillId) return turns;
  // A skill without an entry is ready: absence and a cooldown of 0 mean the same to the callers.
  return 0;
}

void Battle::onSkillSlot(int slot) {
  if (!m_ownTurn || slot < 0 || static_cast<size_t>(slot) >= m_skills.size()) return;
  const std::string& skill = m_skills[static_cast<size_t>(slot)];
  // Dimming a slot does not stop its clicks; this test does.
  if (cooldownOf(skill) > 0) return;
  choose(pvp::event::ACTION_SKILL, Value { { "skill_id", skill } });
}

// Sends the player's decision for the turn. m_ownTurn is cleared before anything else, so a second
// click, or a timeout after a click, ends at the first line and one choice goes out. It can be
// opened again by onAct, when the server refuses the choice.
void Battle::choose(const char* event, const Value& extra) {
  if (!m_ownTurn) return;
  m_ownTurn = false;
  offerActions(false);
  endTimer();
  Value choice { { "battle_id", m_start.battleId } };
  // Adds the event's own keys beside battle_id: a skill goes out as battle_id and skill_id.
  choice.update(extra);
  PvPSocket::getInstance()->emit(event, { std::move(choice) });
}

// --- acts ----------------------------------------------------------------------------------------------------------

void Battle::onAct(const std::string& kind, const Value& record) {
  // The updates of this turn's start come first.
  releaseTurnStart();
  const Typed<pvp::Act> got = pvp::readAct(kind, record);
  if (!got) return shell().showMessage(got.refusal());
  const auto side = fighterSide(got->unit, "action", "a " + kind + " act");
  if (!side) return;
  const bool own = *side == Player && !watching();
  if (!got->error.empty()) {
    // Refused: its player is told and chooses again within the turn's time.
    if (!own) return;
    shell().showMessage(got->error);
    // The refusal may come when the turn has already passed on; then the message is shown but the
    // bar stays closed.
    if (m_turnUnit == got->unit && !m_ended) {
      m_ownTurn = true;
      offerActions(true);
      // The clock goes on from where choose stopped it: a choice made with 7 seconds left reopens
      // with 7. A choice sent by the timeout leaves 0, which is raised to 1 so that the clock does
      // not open on 0.
      startTimer(std::max(1, m_secondsLeft));
    }
    return;
  }
  // A flight is told in the status line and never becomes the act being played.
  if (kind == "run") {
    part<TextField>("statusTxt")->setText(m_fighters[*side]->getName() + " " + std::string(FLED));
    return;
  }
  // The act proves that the turn has been used, whoever's it was, so the countdown must not go on
  // and report a timeout.
  if (got->unit == m_turnUnit) {
    endTimer();
    if (m_ownTurn) offerActions(false);
    m_ownTurn = false;
  }
  auto handler = PvPBattleManager::BATTLE_HANDLER;
  // With a handler the act waits until the running animation is done, so that play does not
  // overwrite m_act in the middle of a clip. The lambda carries its own copy, since got is gone by
  // the time it is called.
  if (!handler) return play(*got);
  handler->whenAnimationDone(guard([this, act = *got]() mutable { play(std::move(act)); }));
}

void Battle::play(pvp::Act act) {
  m_act = std::move(act);
  m_landed = false;
  // Marks this act. The callbacks made for it compare their serial with m_actSerial and do nothing
  // once a later act has begun; the tests of m_act cover the time when this act is over and no
  // other has started. Without both, a late movie or timer could end the wrong act.
  const uint64_t serial = ++m_actSerial;
  if (auto handler = PvPBattleManager::BATTLE_HANDLER)
    handler->startAnimation(m_act->kind == "skill" ? m_act->skillId : "");
  // A clip that never reaches its end would hold up the battle, so the act is closed after
  // ACT_LIMIT_MS whatever it waits for. Its figures are still applied, because endAct lands an act
  // that has not landed.
  m_actLimit = after(ACT_LIMIT_MS, [this, serial] {
    if (serial != m_actSerial || !m_act) return;
    Log::warning(this, "action", "the " + m_act->kind + " act was not over in time: it ends here");
    finishAct();
  });
  const Side side = *sideOf(m_act->unit);
  const std::string& name = m_fighters[side]->getName();
  const std::string& kind = m_act->kind;
  if (kind == "skill") {
    // The act's own name comes first, then the library's, and the bare skill id when both are
    // empty.
    const std::string shown =
        m_act->skillName.empty() ? SkillLibrary::getSkillInfo(m_act->skillId)->skill_name.toString() : m_act->skillName;
    part<TextField>("statusTxt")->setText(name + ": " + (shown.empty() ? m_act->skillId : shown));
    // The cost leaves the caster as the cast starts; the act's own figures follow at its hit.
    if (m_act->cpCost > 0 || m_act->spCost > 0) {
      // Holds just the stats that were paid, and updateStats leaves a missing key as it was: a
      // cost in CP alone does not touch SP. The result stops at 0, so 30 CP less a cost of 50 is
      // stored as 0.
      Value spent = Value::object();
      if (m_act->cpCost > 0) {
        flyOver(side, "-" + std::to_string(m_act->cpCost) + " CP");
        spent["cp"] = std::max(0.0, cpOf(side) - static_cast<double>(m_act->cpCost));
      }
      if (m_act->spCost > 0) {
        flyOver(side, "SP -" + std::to_string(m_act->spCost));
        spent["sp"] = std::max(0.0, m_fighters[side]->fighter().statOf("sp") - static_cast<double>(m_act->spCost));
      }
      m_fighters[side]->updateStats(spent);
      drawFigures(side);
    }
    return playSkill();
  }
  if (kind == "weapon") return playWeapon();
  if (kind == "charge") {
    part<TextField>("statusTxt")->setText(name + " " + std::string(CHARGED));
    return playCharge();
  }
  // A skip, an item or a pet's attack has no clip of its own here: it lands at once and is shown a moment.
  if (kind == "dodge") flyOver(side, SKIPPED);
  if (kind == "pet" && !m_act->petName.empty()) part<TextField>("statusTxt")->setText(m_act->petName);
  // Lands now and ends later, so the figures change at once while the text has time to be read.
  // The land inside endAct then finds m_landed set and does nothing.
  land();
  after(SHORT_ACT_MS, [this, serial] {
    if (serial == m_actSerial && m_act) finishAct();
  });
}

void Battle::playSkill() {
  // The movie may arrive after the act was closed by its limit, so both callbacks check the serial
  // before they touch m_act.
  const uint64_t serial = m_actSerial;
  const std::string skillId = m_act->skillId;
  // A movie that cannot come ends the act as its clip's end would (the shell tells the handler the same).
  shell().battleLoadSkillSWF(
      skillId, guard([this, serial, skillId](const main::MovieLoad& load) {
        if (serial != m_actSerial || !m_act) return;
        DisplayObjectPtr clip;
        // The clip is looked up by the skill id, first as a class of the movie, then as a named
        // child of the loaded content.
        if (load.movie && load.movie->hasClass(skillId)) clip = load.movie->make(skillId);
        if (!clip && load.content) clip = load.content->getChildByName(skillId);
        auto mc = std::dynamic_pointer_cast<MovieClip>(clip);
        if (!mc) {
          Log::warning(this, "action", "the movie of " + skillId + " has no clip to cast: the act ends unplayed");
          return finishAct();
        }
        onSkillLoaded(mc);
      }),
      guard([this, serial, skillId](const std::string& reason) {
        if (serial != m_actSerial || !m_act) return;
        Log::warning(this, "action", "the movie of " + skillId + " could not be loaded (" + reason + ")");
        finishAct();
      }));
}

// Puts the cast on the stage. The clip is detached and halted before its handler is made, and is
// started as the very last step: by then the outfit, the target and both callbacks are in place,
// so a hit on an early frame is not lost.
void Battle::onSkillLoaded(const std::shared_ptr<MovieClip>& clip) {
  const uint64_t serial = m_actSerial;
  const Side side = *sideOf(m_act->unit);
  const Side other = side == Player ? Enemy : Player;
  clip->removeFromParent();
  clip->gotoAndStop(1);
  GF::stopAll(clip.get());
  Value record = SkillLibrary::getCopy(m_act->skillId).toValue();
  // A skill without an object in the library still gets a record, so that the skill id can be
  // written into it.
  if (!record.is_object()) record = Value::object();
  record["skill_id"] = m_act->skillId;
  m_skill = PvPSkillHandler::create(clip, team(side), std::move(record));
  m_skillClip = clip;
  m_skill->fullScreenLayer = shell().loader();
  m_skill->targetHolder = part(sidePath(other, "bodyHolder"));
  const CharacterManager& f = *m_fighters[side];
  m_skill->fillOutfit(f.getWeapon(), f.getBackItem(), f.getClothing(), f.getHair(), f.getFace(), f.getHairColor(),
                      f.getSkinColor());
  // May be called at several hit frames; land takes the first and ignores the rest.
  m_skill->onHit = guard([this, serial] {
    if (serial == m_actSerial) land();
  });
  m_skill->onEnd = guard([this, serial] {
    if (serial == m_actSerial && m_act) finishAct();
  });
  // The clip stands in for the caster's body while it plays.
  if (auto& model = m_models[side]; model && model->body()) model->body()->setVisible(false);
  auto layer = part<DisplayObjectContainer>(sidePath(side, "skillHolder"));
  layer->addChild(clip);
  // A clip with its own interface is told where the caster and the opponent stand and starts
  // itself, by playAnimation or else by playAnimationInTarget. A clip offering neither is played
  // from frame 1 like a plain timeline.
  if (SkillClipInterface* api = SkillClipInterface::of(clip.get())) {
    if (api->setCenter) api->setCenter(part(sidePath(side, "bodyHolder")));
    if (api->setTarget) api->setTarget(part(sidePath(other, "bodyHolder")));
    if (api->setSpecialEffectHolder) api->setSpecialEffectHolder(layer);
    if (api->playAnimation) return api->playAnimation(nullptr);
    if (api->playAnimationInTarget) return api->playAnimationInTarget(nullptr);
  }
  clip->gotoAndPlay(1);
}

// endAct calls this after every kind of act, so there may be no clip to remove.
void Battle::dropSkill() {
  GF::destroyAndRelease(m_skill);
  if (m_skillClip) m_skillClip->removeFromParent();
  m_skillClip.reset();
}

void Battle::playWeapon() {
  const uint64_t serial = m_actSerial;
  const Side side = *sideOf(m_act->unit);
  auto& model = m_models[side];
  if (!model) return land();
  // The hit lands in the middle of the swing and the act ends with its last frame. Both callbacks
  // are set before the attack starts.
  model->onWeaponHit = guard([this, serial] {
    if (serial == m_actSerial) land();
  });
  model->onWeaponDone = guard([this, serial] {
    if (serial == m_actSerial && m_act) finishAct();
  });
  model->playWeaponAttack(m_fighters[side]->getWeapon());
}

void Battle::playCharge() {
  const uint64_t serial = m_actSerial;
  const Side side = *sideOf(m_act->unit);
  auto& model = m_models[side];
  if (!model) return land();
  // A charge reports no hit, so its figures land at the moment it ends.
  model->onChargeDone = guard([this, serial] {
    if (serial != m_actSerial || !m_act) return;
    land();
    finishAct();
  });
  model->playCharge();
}

void Battle::land() {
  // Reached from hit frames, from short acts and from endAct, yet the figures must be applied
  // once: a skill with three hit frames changes the stats at the first.
  if (!m_act || m_landed) return;
  m_landed = true;
  const pvp::Act& act = *m_act;
  // A jutsu on oneself has no target to play a hit.
  for (const std::string& target : act.targets) {
    const auto side = sideOf(target);
    if (act.isBuff || target == act.unit || !side || !m_models[*side] || target.find("_pet") != std::string::npos)
      continue;
    if (act.dodged) {
      m_models[*side]->playDodge();
      flyOver(*side, "Dodge");
    } else {
      m_models[*side]->playHit();
    }
  }
  applyStats(act.unit, act.stat, act.activeBuffs);
  for (const pvp::UnitStats& u : act.stats) applyStats(u.unit, u.stat, u.activeBuffs);
  flyOverlays(act.overlays);
}

void Battle::finishAct() {
  if (!m_act) return;
  auto handler = PvPBattleManager::BATTLE_HANDLER;
  if (!handler || !handler->animationPlaying()) return endAct();
  // The handler ends the act on the screen first (endAct), applies what waited for it and reports it.
  const std::string kind = m_act->kind, skillId = m_act->skillId;
  // kind and skillId are copies because the handler's call leads to endAct, which empties m_act
  // while that call is still running.
  if (kind == "skill")
    handler->handleSkillFinished(skillId);
  else
    handler->handleActionFinished(kind);
}

void Battle::endAct() {
  if (!m_act) return;
  // An act cut short by a failed movie or by its limit has not landed yet. This has to come before
  // m_act is emptied, or its stats would be lost.
  land();
  stopTimer(m_actLimit);
  const Side side = *sideOf(m_act->unit);
  dropSkill();
  // Brings back the body that onSkillLoaded hid behind the skill clip.
  if (auto& model = m_models[side]; model && model->body()) {
    model->body()->setVisible(true);
    model->onWeaponHit = nullptr;
    model->onWeaponDone = nullptr;
    model->onChargeDone = nullptr;
  }
  // Emptied after everything that reads the act; from here on callbacks still under way see that
  // no act is open.
  m_act.reset();
  ++m_actsShown;
}

// --- rising texts --------------------------------------------------------------------------------------------------

void Battle::flyOver(Side side, std::string_view text, std::optional<uint32_t> color) {
  if (!m_texts || text.empty()) return;
  m_texts->showMcAndPlay(m_textAnchors[side], text, color);
}

void Battle::flyOverlays(const std::vector<pvp::Overlay>& overlays) {
  for (const pvp::Overlay& o : overlays) {
    const auto side = sideOf(o.unit);
    if (!side) continue;
    // The sign of the amount is dropped and the icon picks the wording: 120 or -120 gives "HealMC
    // 120" with icon "h" and "-120" with any other. An overlay with both an amount and a text
    // raises two texts.
    if (o.amount) {
      const std::string amount = whole(std::abs(*o.amount));
      flyOver(*side, o.icon == "h" ? "HealMC " + amount : "-" + amount, o.color);
    }
    if (!o.txt.empty()) flyOver(*side, o.txt, o.color);
  }
}

}  // namespace dw::multiplayer
