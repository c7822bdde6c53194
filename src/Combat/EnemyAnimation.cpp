// An enemy's body: its idle loop, the labels the battle asks for, the frame scripts that report hits and the end
// of an attack, the walk to the attack position, and the guards that end every attack exactly once.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>

#include "Combat/AttackReports.h"
#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Combat/EnemyModel.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "platform/display/Event.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Timeline.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"
#include "tools/PositionLabLog.h"

namespace dw {

namespace {

// The frame of the first label after a frame, or none.
std::optional<int> nextLabelAfter(const MovieClip& clip, int frame) {
  // The labels are not assumed to be in frame order, so the whole list is searched for the
  // smallest frame beyond the given one.
  std::optional<int> next;
  for (const auto& label : clip.currentLabels())
    if (label.frame > frame && (!next || label.frame < *next)) next = label.frame;
  return next;
}

// Starts the multi-frame clips below the object, not the object itself. Single-frame clips are not
// played but are still searched, and the depth limit bounds the recursion.
void playNested(DisplayObject* object, int depth) {
  auto* container = dynamic_cast<DisplayObjectContainer*>(object);
  if (!container || depth > 8) return;
  for (const auto& child : container->children()) {
    if (auto* clip = dynamic_cast<MovieClip*>(child.get()); clip && clip->totalFrames() > 1) clip->play();
    playNested(child.get(), depth + 1);
  }
}

}  // namespace

// The flag is kept on attackOwner(), which need not be this object, so a part and its owner agree
// on whether an attack is running. The cast is there only because attackOwner() is not const.
bool EnemyModel::attackInProgress() const { return !const_cast<EnemyModel*>(this)->attackOwner()._attackFinished; }

void EnemyModel::setFrameScript() {
  auto body = bodyClip();
  if (!body) return;
  const int total = body->totalFrames();
  // The body keeps these callbacks, so they hold the enemy weakly: a strong reference would let
  // the body keep its own enemy alive. A callback that comes after destruction does nothing.
  std::weak_ptr<EnemyModel> weak = weakSelf();
  // Script indexes count from 0, while label frames count from 1. Indexes outside the timeline are
  // dropped, and accepted ones are remembered so that clearFrameScript() can take them off again.
  auto place = [&](int index, void (EnemyModel::*callback)()) {
    if (index < 0 || index >= total) return;
    body->addFrameScript(index, [weak, callback] {
      if (auto self = weak.lock(); self && !self->m_destroyed) ((*self).*callback)();
    });
    m_scriptIndexes.push_back(index);
  };
  for (const Value& attack : attacks()) {
    if (const Value& anims = platform::at(attack, "anims"); anims.is_object()) {
      if (const Value& hits = platform::at(anims, "hit"); hits.is_array())
        for (const Value& h : hits) place(platform::toInt(h), &EnemyModel::attackHit);
      if (const Value& fs = platform::at(anims, "fullscreen"); fs.is_object()) {
        if (platform::has(fs, "add")) place(platform::getInt(fs, "add"), &EnemyModel::addFullScreen);
        if (platform::has(fs, "remove")) place(platform::getInt(fs, "remove"), &EnemyModel::removeFullScreen);
      }
    }
    const std::string label = platform::getString(attack, "animation");
    if (auto range = Tolvenhart::getLabelFrames(body.get(), label)) {
      // The attack ends on the frame before the next label. If that label is at frame 41, the
      // attack's last frame is 40, which is script index 39, hence f - 2. Without a later label
      // the total stands in for f, so 60 frames give index 58.
      const int f = nextLabelAfter(*body, range->start).value_or(total);
      place(f - 2, &EnemyModel::attackFinish);
    }
  }
  const std::pair<const char*, void (EnemyModel::*)()> ends[] = { { "standby", &EnemyModel::standByFrameEnd },
                                                                  { "dodge", &EnemyModel::dodgeFrame },
                                                                  { "hit", &EnemyModel::attackedFrame },
                                                                  { "dead", &EnemyModel::deadFrame } };
  // Here the range already names its last frame, so one step down is enough: an end at frame 40 is
  // script index 39.
  for (const auto& [label, callback] : ends)
    if (auto range = Tolvenhart::getLabelFrames(body.get(), label)) place(range->end - 1, callback);
  if (player_identification == "ene_98" && total > 0) {
    // Each pass through the first frame sets the element effect to the current m_mode, so a change
    // made by setModes() shows without placing the script again.
    body->addFrameScript(0, [weak] {
      auto self = weak.lock();
      if (!self || !self->object_mc) return;
      if (auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(self->object_mc))
        if (auto element = std::dynamic_pointer_cast<MovieClip>(container->getChildByName("elementeffect")))
          element->gotoAndStop(self->m_mode);
    });
    m_scriptIndexes.push_back(0);
  }
  if (auto* reports = dynamic_cast<AttackReports*>(body.get())) {
    // A body that reports its own hits and end; a report it cannot take changes nothing.
    try {
      reports->setAttackHitCB([weak] {
        if (auto self = weak.lock(); self && !self->m_destroyed) self->attackHit();
      });
      reports->setActionFinishCB([weak] {
        if (auto self = weak.lock(); self && !self->m_destroyed) self->attackFinish();
      });
    } catch (const std::exception& e) { Log::warning(this, "setFrameScript", e.what()); }
  }
  m_scriptsSet = true;
  // Places the body on its standby pose first; with the idle animation switched off, that is where
  // it stays.
  stopAtStandby();
  if (BattleVars::IDLE_ANIM_ENEMIES) {
    auto range = Tolvenhart::getLabelFrames(body.get(), "standby");
    if (range)
      body->gotoAndPlay(range->start);
    else if (!body->gotoAndPlay("standby"))
      body->gotoAndPlay(1);
  }
}

// Undoes setFrameScript() by clearing the remembered indexes, so it must run while the same body
// is still in place. The timer goes first and without a report, because no attack has ended.
void EnemyModel::clearFrameScript() {
  stopAnimTimer(false);
  auto body = bodyClip();
  if (!body) return;
  for (int index : m_scriptIndexes) body->addFrameScript(index, nullptr);
  m_scriptIndexes.clear();
  m_scriptsSet = false;
  body->stop();
  GF::stopAll(body.get());
}

// Tries the measured range, then the plain label, then frame 1, so a body without a standby label
// still comes to rest on a defined frame.
void EnemyModel::stopAtStandby() {
  auto body = bodyClip();
  if (!body) return;
  if (auto range = Tolvenhart::getLabelFrames(body.get(), "standby"))
    body->gotoAndStop(range->start);
  else if (!body->gotoAndStop("standby"))
    body->gotoAndStop(1);
}

void EnemyModel::playLabel(std::string_view label) {
  auto body = bodyClip();
  if (!body) return;
  if (auto range = Tolvenhart::getLabelFrames(body.get(), label))
    body->gotoAndPlay(range->start);
  else
    body->gotoAndPlay(label);  // a missing label is ignored
}

void EnemyModel::startIdleAnimation() {
  auto body = bodyClip();
  if (!body || isTripleBossPart()) return;
  auto range = Tolvenhart::getLabelFrames(body.get(), "standby");
  if (!range) return;
  if (body->totalFrames() > range->start) body->gotoAndStop(range->start + 1);
  // This resets the position and restarts the body's own loop. The nested clips have their own
  // timelines and are started separately afterwards.
  standByFrameEnd();
  playNested(body.get(), 1);
}

// Shifts the first idle loop so that units do not move in step; later loops start at the range's
// beginning. Enemy slot 1 has k = 4, so a loop from 10 to 40 starts 20 frames in. The result is at
// most five sixths of the length and therefore stays inside the loop. The one chance is used up
// even when the loop is too short to shift.
int EnemyModel::idlePhaseOffset(int start, int end) {
  if (!BattleVars::IDLE_STAGGER || _idlePhased) return 0;
  _idlePhased = true;
  const int n = end - start;
  if (n < 6) return 0;
  const int k = player_number + (player_team == "enemy" ? 3 : 0);
  return n * (k % 6) / 6;
}

void EnemyModel::noteLayout(std::string_view prefix, int32_t slot, std::string_view label) {
  char key[32];
  // The twelve bytes kept back hold the longest 32-bit number with its sign, eleven characters, so
  // to_chars() cannot run out of room. A longer prefix is cut.
  const size_t length = std::min(prefix.size(), sizeof key - 12);
  std::copy_n(prefix.data(), length, key);
  const auto end = std::to_chars(key + length, key + sizeof key, slot).ptr;
  const std::string_view slotKey(key, static_cast<size_t>(end - key));
  // The search uses the text on the stack; a key string is built only the first time a slot is
  // noted.
  if (auto found = layoutLabels.find(slotKey); found != layoutLabels.end())
    found->second.assign(label);
  else
    layoutLabels.emplace(std::string(slotKey), std::string(label));
}

JoinedText<48> EnemyModel::labelKey(std::string_view id, std::string_view label) {
  // No text of its own in the usual case: the standby loop asks at every turn of its frames.
  return JoinedText<48>(id, "@", label);
}

const EnemyModel::Offset* EnemyModel::labelOffset(std::string_view id, std::string_view label) {
  const auto found = BATTLE_OFFSET.find(labelKey(id, label).text());
  return found == BATTLE_OFFSET.end() ? nullptr : &found->second;
}

// Adds to the current position instead of setting it, so the caller must place the unit first;
// repeated calls without a reset would make it drift. An offset for the unit and label together
// wins over one for the unit alone. The layout note is taken even when there is nothing to move.
void EnemyModel::applyBattleOffset(std::string_view label) {
  noteLayout(player_team == "enemy" ? "ene" : "npc", player_number, label);
  if (!object_mc) return;
  const Offset* offset = label.empty() ? nullptr : labelOffset(player_identification, label);
  if (!offset)
    if (const auto found = BATTLE_OFFSET.find(player_identification); found != BATTLE_OFFSET.end())
      offset = &found->second;
  if (!offset) return;
  object_mc->setX(object_mc->x() + offset->x);
  object_mc->setY(object_mc->y() + offset->y);
}

void EnemyModel::standByFrameEnd() {
  removeFullScreen();
  if (!object_mc) return;
  // The reset undoes the walk to the attack position and the previous offset, which
  // applyBattleOffset() would otherwise add to again on every loop.
  object_mc->setX(0);
  object_mc->setY(0);
  applyBattleOffset("standby");
  auto body = bodyClip();
  if (!body) return;
  if (isTripleBossPart()) {
    body->gotoAndStop(1);
    return;
  }
  if (!BattleVars::IDLE_ANIM_ENEMIES) {
    stopAtStandby();
    return;
  }
  // This frame script is what closes the idle loop: reaching the end of standby jumps back to its
  // start.
  if (auto range = Tolvenhart::getLabelFrames(body.get(), "standby"))
    body->gotoAndPlay(range->start + idlePhaseOffset(range->start, range->end));
  else if (!body->gotoAndPlay("standby"))
    body->gotoAndPlay(1);
}

void EnemyModel::playAnimation(std::string_view label) {
  // Jumping to either label would take the body off its attack frames before the finish script is
  // reached, so a spirit in mid-attack ignores both.
  if (is_torment_spirit && torment_attacking && (label == "hit" || label == "dodge")) return;
  auto body = bodyClip();
  if (!body) return;
  if (isTripleBossPart()) {
    body->gotoAndStop(1);
    return;
  }
  playLabel(label);
}

// Starts the attack's frames and makes sure that something will end it: the frame scripts, the
// timed calls below or the watchdog. The battle waits on attackFinish() for the end of the attack.
void EnemyModel::startAttackAnimation(const Value& attack) {
  EnemyModel& owner = attackOwner();
  const std::string label = platform::getString(attack, "animation");
  bool found = false;
  auto body = bodyClip();
  std::optional<Tolvenhart::FrameRange> range;
  if (!isTripleBossPart() && !label.empty() && body) {
    if ((range = Tolvenhart::getLabelFrames(body.get(), label))) {
      found = true;
      body->gotoAndPlay(range->start);
    } else {
      body->gotoAndPlay(label);
    }
  }
  if (BattleVars::PVE_TURN_DEBUG && PositionLabLog::open())
    PositionLabLog::logEvent(PositionLabLog::unitTag(player_team, player_number),
                             "getAttack " + label + " frames " +
                                 (range ? std::to_string(range->start) + "-" + std::to_string(range->end) : "NULL") +
                                 " total=" + std::to_string(body ? body->totalFrames() : -1));
  // From here on attackHit() lets hits through and attackFinish() accepts one end.
  owner._attackFinished = false;
  if (range && PositionLabLog::open() && animTimerDebug()) owner.startAnimTimer(label, range->start, range->end);
  beginLowQuality(label);
  if (isLimbBoss()) raiseLimbBody();
  armWatchdog();
  // Without a known label range, or on a part whose body stays on one frame, no script would
  // report the hit or the end, so both are timed. Should the end come another way as well, the
  // finished flag absorbs the second one. Online PVE gets no timed calls.
  if (!BattleVars::IS_ONLINE_PVE && (!found || isTripleBossPart())) {
    schedule(NO_ANIMATION_HIT_MS, [this] { attackHit(); });
    schedule(NO_ANIMATION_END_MS, [this] { attackFinish(); });
  }
}

void EnemyModel::armWatchdog() {
  EnemyModel& owner = attackOwner();
  // A new token makes checks still pending from an earlier attack return at once, so an old timer
  // cannot end the new attack.
  const uint64_t token = ++owner._watchdogToken;
  auto body = bodyClip();
  owner._wdMaxFrame = body ? body->currentFrame() : 0;
  owner._wdExtends = 0;
  // schedule() calls back only while the owner lives, and holds it for the call.
  EnemyModel* self = &owner;
  owner.schedule(ATTACK_WATCHDOG_MS, [self, token] { self->watchdogCheck(token); });
}

void EnemyModel::watchdogCheck(uint64_t token) {
  if (token != _watchdogToken) return;
  auto body = bodyClip();
  const int frame = body ? body->currentFrame() : 0;
  // Progress means passing the furthest frame seen so far. An attack armed at frame 10 and found
  // at 40 gets another wait; if the next check still finds 40, or an earlier frame, it is ended.
  // The limit on extensions keeps a long timeline from postponing the end without bound.
  if (frame > _wdMaxFrame && _wdExtends < ATTACK_WATCHDOG_MAX_EXTENDS) {
    _wdMaxFrame = frame;
    ++_wdExtends;
    schedule(ATTACK_WATCHDOG_MS, [this, token] { watchdogCheck(token); });
    return;
  }
  // A normal finish does not change the token, so the flag has to tell whether there is still
  // anything to end.
  if (!_attackFinished && object_mc) {
    if (PositionLabLog::open())
      PositionLabLog::logEvent(PositionLabLog::unitTag(player_team, player_number),
                               "WATCHDOG forced finish (never reached end frame)");
    attackFinish();
  }
}

void EnemyModel::attackHit() {
  // A hit frame that the idle loop runs through outside an attack resolves nothing.
  if (!attackInProgress()) return;
  if (BattleVars::PVE_TURN_DEBUG && PositionLabLog::open()) {
    auto body = bodyClip();
    PositionLabLog::logEvent(PositionLabLog::unitTag(player_team, player_number),
                             "attackHit frame=" + std::to_string(body ? body->currentFrame() : -1));
  }
  // An attack with several hit frames comes through here once for each of them.
  if (auto b = battle()) b->hitPlayer();
}

// Frame script, body callback, timed call and watchdog can all arrive here for the same attack.
// The first one sets the flag before doing anything else, so the battle is told only once.
void EnemyModel::attackFinish() {
  EnemyModel& owner = attackOwner();
  if (owner._attackFinished) return;
  owner._attackFinished = true;
  if (BattleVars::PVE_TURN_DEBUG && PositionLabLog::open()) {
    auto body = bodyClip();
    PositionLabLog::logEvent(PositionLabLog::unitTag(player_team, player_number),
                             "attackFinish frame=" + std::to_string(body ? body->currentFrame() : -1));
  }
  // Must come before the return to standby: the report samples the current frame, which has to be
  // the one the attack ended on.
  if (owner.m_animTimer) owner.stopAnimTimer(true);
  torment_attacking = false;
  endLowQuality();
  lowerRaisedBody();
  // The unit is back at its idle position before the battle hears of the end and can begin
  // something new.
  standByFrameEnd();
  auto b = battle();
  if (!b) return;
  // The battle knows which unit attacked; a limb part's end runs on the leader's frame scripts.
  const bool spirit = b->attacker_model ? b->attacker_model->is_torment_spirit : is_torment_spirit;
  if (spirit)
    b->tormentSpiritAttacked();
  else
    b->enemyAttacked();
}

// --- the staff animation timer --------------------------------------------------------------------------------

bool EnemyModel::animTimerDebug() {
  // The answer is taken from the debug setting on first use and then kept, so a later change of
  // that setting has no effect here. A value set beforehand wins.
  if (!ANIM_TIMER_DEBUG) ANIM_TIMER_DEBUG = Character::DEBUG_TOOLS;
  return *ANIM_TIMER_DEBUG;
}

void EnemyModel::startAnimTimer(const std::string& label, int first, int last) {
  // A timer that is still running is dropped first; overwriting it would leave its listener on the
  // body.
  stopAnimTimer(false);
  auto body = bodyClip();
  if (!body) return;
  platform::Runtime* rt = platform::Runtime::current();
  // The furthest frame begins at the range's first, so even an attack cut at once counts one frame
  // as played.
  m_animTimer = AnimTimer { label, first, last, first, 0, true, rt ? rt->now() : 0, body, 0 };
  std::weak_ptr<EnemyModel> weak = weakSelf();
  m_animTimer->listener =
      body->addEventListener(platform::display::Event::ENTER_FRAME, [weak](platform::display::Event&) {
        if (auto self = weak.lock(); self && !self->m_destroyed) self->sampleAnimTimer();
      });
}

void EnemyModel::sampleAnimTimer() {
  if (!m_animTimer) return;
  AnimTimer& t = *m_animTimer;
  auto body = t.body.lock();
  if (!body) return;
  const int frame = body->currentFrame();
  const bool inside = frame >= t.first && frame <= t.last;
  if (inside) {
    t.furthest = std::max(t.furthest, frame);
  } else if (t.inside) {
    ++t.jumps;
    if (t.jumps <= 3 && PositionLabLog::open())
      PositionLabLog::logEvent(PositionLabLog::unitTag(player_team, player_number),
                               "ANIM JUMP " + t.label + " " + std::to_string(t.furthest) + " -> " +
                                   std::to_string(frame) + " (range " + std::to_string(t.first) + ".." +
                                   std::to_string(t.last) + ")");
  }
  t.inside = inside;
}

void EnemyModel::stopAnimTimer(bool report) {
  if (!m_animTimer) return;
  // One last sample, since the body may have moved on since the last frame event.
  if (report) sampleAnimTimer();
  // The timer is taken out and the member emptied before the listener goes, so a late call to
  // sampleAnimTimer() finds nothing to do.
  AnimTimer t = std::move(*m_animTimer);
  m_animTimer.reset();
  if (auto body = t.body.lock(); body && t.listener) body->removeEventListener(t.listener);
  if (!report || !PositionLabLog::open()) return;
  platform::Runtime* rt = platform::Runtime::current();
  const double rate = rt && rt->frameRate() > 0 ? rt->frameRate() : platform::Runtime::DEFAULT_FRAME_RATE;
  // Both ends of the range count. For frames 10 to 39 with 30 the furthest reached, 21 of 30 were
  // played and the report says CUT 9f; at 24 frames a second the expected time is 1250 ms.
  const int expected = t.last - t.first + 1, played = t.furthest - t.first + 1;
  const int64_t elapsed = (rt ? rt->now() : t.startMs) - t.startMs;
  const auto expectedMs = static_cast<int64_t>(std::llround(expected / rate * 1000));
  PositionLabLog::logEvent(
      PositionLabLog::unitTag(player_team, player_number),
      t.label + " " + std::to_string(played) + "/" + std::to_string(expected) + "f  " + std::to_string(elapsed) +
          "ms (exp " + std::to_string(expectedMs) + "ms)" +
          (t.jumps > 0 ? " jumps=" + std::to_string(t.jumps) : std::string()) + "  " +
          (played >= expected ? std::string("FULL") : "CUT " + std::to_string(expected - played) + "f"));
}

// A limb boss with limbs still alive goes back to idling instead of freezing on its last death
// frame. The battle is told in both cases.
void EnemyModel::deadFrame() {
  if (isLimbBoss() && !allLimbsDead()) {
    standByFrameEnd();
  } else if (auto body = bodyClip()) {
    body->stop();
  }
  if (auto b = battle()) b->enemyDead();
}

void EnemyModel::addFullScreen() {
  // Only one effect can be held, so an earlier one is taken off before fs_held is overwritten.
  removeFullScreen();
  auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(object_mc);
  auto effect = container ? container->getChildByName("fullScreenEffect") : nullptr;
  auto shell = BattleManager::getMain();
  auto stage = shell ? shell->stage() : nullptr;
  if (!effect || !stage) return;
  effect->setX(0);
  effect->setY(0);
  effect->setScaleX(2);
  effect->setScaleY(2);
  // The effect moves from the unit to the stage, so it no longer follows the unit's position.
  // fs_held is then the way back to it for removeFullScreen().
  stage->addChild(effect);
  fs_held = effect;
}

void EnemyModel::removeFullScreen() {
  if (!fs_held) return;
  if (auto clip = std::dynamic_pointer_cast<MovieClip>(fs_held)) clip->stop();
  GF::stopAll(fs_held.get());
  // An effect that sits under the unit itself is left there; only one moved elsewhere is taken off
  // its parent.
  if (auto parent = fs_held->parent(); parent && parent != object_mc.get()) parent->removeChild(fs_held.get());
  fs_held = nullptr;
}

void EnemyModel::gotoAttackPos(const Value& attack, int32_t targetSlot, bool multiHit) {
  if (!object_mc) return;
  const std::string label = platform::getString(attack, "animation");
  // These bodies do not walk: they stay at the origin plus their label's offset, and the attack's
  // posType and own offsets are ignored.
  if (isLimbBoss() || isTripleBossPart() || isBossPart()) {
    object_mc->setX(0);
    object_mc->setY(0);
    applyBattleOffset(label);
    return;
  }
  const std::string position = platform::getString(attack, "posType");
  // The attack's own offsets are added last, on top of the position and the battle offset.
  auto ownOffset = [&] {
    if (platform::has(attack, "offset_x")) object_mc->setX(object_mc->x() + platform::getNumber(attack, "offset_x"));
    if (platform::has(attack, "offset_y")) object_mc->setY(object_mc->y() + platform::getNumber(attack, "offset_y"));
  };
  if (position == BattleVars::Position_START) {
    object_mc->setX(0);
    object_mc->setY(0);
    applyBattleOffset(label);
    ownOffset();
    return;
  }
  static const std::pair<std::string_view, double> xs[] = { { "melee_1", -470 }, { "melee_2", -420 },
                                                            { "melee_3", -370 }, { "range_1", -220 },
                                                            { "range_2", -120 }, { "range_3", 20 } };
  // A posType that is not in the table leaves x where the unit stands, and the steps below start
  // from there.
  for (const auto& [name, x] : xs)
    if (position == name) object_mc->setX(x);
  double x = object_mc->x(), y = 0;
  // Each side's slots other than 0 cost one further step of 130. From slot 1 against slot 2,
  // melee_1 gives -470 - 130 - 130 = -730. An attack on several targets keeps the plain table
  // value.
  if (!multiHit) {
    if (player_number > 0) x -= 130;
    if (targetSlot > 0) x -= 130;
  }
  // Vertical distance from the attacker's slot to the target's: slot 1 lies 80 on one side of slot
  // 0 and slot 2 lies 80 on the other, so going from 1 to 2 takes 160. Pairs not listed, such as
  // equal slots, keep y at 0.
  static const std::tuple<int, int, double> ys[] = { { 1, 0, 80 }, { 2, 0, -80 }, { 0, 1, -80 },
                                                     { 0, 2, 80 }, { 1, 2, 160 }, { 2, 1, -160 } };
  for (const auto& [from, to, dy] : ys)
    if (player_number == from && targetSlot == to) y = dy;
  if (multiHit) y = 0;
  object_mc->setX(x);
  object_mc->setY(y);
  applyBattleOffset(label);
  ownOffset();
}

}  // namespace dw
