// The battle screen's skill casting: every skill animation of the battle is played here in one way. The caster's
// body is hidden, the skill's clip is put in the caster's skill layer, wired to anchors at the caster and the target,
// given a layer above the whole screen for its special effects, and started; a watchdog makes sure the turn goes on
// even when the clip never reaches its end frame.
#include <algorithm>
#include <type_traits>

#include "Combat/Battle.h"
#include "Combat/TurnTrace.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Combat/Combatant.h"
#include "Combat/SkillHandler.h"
#include "Managers/OutfitManager.h"
#include "com/utils/GF.h"
#include "shell/Log.h"
#include "shell/main.h"

namespace dw {

using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::DisplayObjectPtr;
using platform::display::Event;
using platform::display::MovieClip;
using platform::display::Sprite;
using MovieClipPtr = std::shared_ptr<MovieClip>;

namespace {

constexpr int64_t CAST_START_DELAY_MS = 250;
constexpr double ANCHOR_DEFAULT_DY = 600;
constexpr int32_t NUDGE_TICKS = 90;
constexpr const char* FX_FOLLOWER = "__fxFollower";

bool isScripted(DisplayObject* clip) {
  SkillClipInterface* api = SkillClipInterface::of(clip);
  return api && (api->playAnimation || api->playAnimationInTarget);
}

std::shared_ptr<DisplayObjectContainer> asContainer(const DisplayObjectPtr& object) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(object);
}

DisplayObjectPtr bodyOf(const DisplayObjectPtr& holder) {
  auto container = asContainer(holder);
  return container ? container->getChildByName("charMc") : nullptr;
}

}  // namespace

// --- operations by name ---------------------------------------------------------------------------------------------

bool Battle::callSkillOperation(std::string_view name, const std::string& team, int32_t slot,
                                const std::string& skillId) {
  auto it = skillOperations.find(name);
  if (it == skillOperations.end() || !it->second) return false;
  // A copy: the operation may replace itself (this battle's own are copied without a heap block).
  SkillOperation operation = it->second;
  operation(team, slot, skillId);
  return true;
}

namespace {

using OperationBody = void (*)(Battle&, const std::string& team, int32_t slot, const std::string& skillId);

// One of the battle's own operations. It lives in the battle's map (and in the copies callSkillOperation makes while
// the battle runs it), never longer than the battle, so it holds the battle by address; small and plain, it is kept
// inside the std::function, and copying it takes no heap block.
struct OwnOperation {
  Battle* battle;
  OperationBody body;
  void operator()(const std::string& team, int32_t slot, const std::string& skillId) const {
    // Kept for the call: an operation may end the battle.
    if (auto keep = battle->weak_from_this().lock(); keep && !battle->destroyed()) body(*battle, team, slot, skillId);
  }
};
static_assert(std::is_trivially_copyable_v<OwnOperation> && sizeof(OwnOperation) <= 2 * sizeof(void*),
              "held inside a std::function without a heap block");

template <void (Battle::*member)(const std::string&, int, const std::string&)>
void callMember(Battle& battle, const std::string& team, int32_t slot, const std::string& skillId) {
  (battle.*member)(team, slot, skillId);
}

}  // namespace

void Battle::registerSkillOperations() {
  static constexpr std::pair<std::string_view, OperationBody> OPERATIONS[] = {
    { "playHitAnimation", &callMember<&Battle::playHitAnimation> },
    { "hitByTalentSkill", &callMember<&Battle::hitByTalentSkill> },
    { "hitBySenjutsuSkill", &callMember<&Battle::hitBySenjutsuSkill> },
    { "hitBySpecialSkill", &callMember<&Battle::hitBySpecialSkill> },
    { "skillAttackFinished", &callMember<&Battle::skillAttackFinished> },
    { "talentSkillAttackFinished", &callMember<&Battle::talentSkillAttackFinished> },
    { "senjutsuSkillAttackFinished", &callMember<&Battle::senjutsuSkillAttackFinished> },
    { "specialSkillAttackFinished", &callMember<&Battle::specialSkillAttackFinished> },
    { "resolveDeathTriggerDamage",
      [](Battle& self, const std::string&, int32_t, const std::string&) { self.resolveDeathTriggerDamage(); } },
    // The watchdog's forced finish: the caster shows again and the chain goes on as after an ended attack.
    { "afterAttackChecks",
      [](Battle& self, const std::string& team, int32_t slot, const std::string& skillId) {
        self.showCasterAgain(team, slot);
        self.afterAttackChecks(skillId, false, true);
      } },
  };
  for (const auto& [name, body] : OPERATIONS) skillOperations[std::string(name)] = OwnOperation { this, body };
}

// --- starting a cast ------------------------------------------------------------------------------------------------

void Battle::playTheSkillAnimation(const MovieClipPtr& clip, const DisplayObjectPtr& defenderHolder,
                                   const DisplayObjectPtr& casterHolder) {
  if (destroyed()) return;
  if (!clip || !defenderHolder || !casterHolder) {
    Log::warning("battle: a cast without ", clip ? "a holder" : "a clip", " ends the turn");
    endCastWithoutClip();
    return;
  }
  const std::string castId = clip->name().empty() ? "?" : clip->name();
  armCastWatchdog(castId, clip);
  if (auto* surface = art().get(); surface && casterHolder->parent() == surface)
    surface->setChildIndex(casterHolder.get(), surface->numChildren() - 1);
  // The objects wait here, weakly held; the timer's callback holds only the battle's address (a timeout of the battle
  // runs only while the battle stands) and the token, without a heap block.
  const uint64_t token = ++skill_cast._castStartToken;
  skill_cast._castStarts.push_back({ token, clip, casterHolder, defenderHolder });
  scheduleTimeout(CAST_START_DELAY_MS, [this, token] {
    auto& starts = skill_cast._castStarts;
    auto it = std::find_if(starts.begin(), starts.end(), [token](const auto& s) { return s.token == token; });
    if (it == starts.end()) return;
    const SkillCastState::PendingStart start = std::move(*it);
    starts.erase(it);
    hideCharacterAndShowSkill(start.caster.lock(), start.clip.lock(), start.defender.lock());
  });
}

void Battle::hideCharacterAndShowSkill(const DisplayObjectPtr& casterHolder, const MovieClipPtr& clip,
                                       const DisplayObjectPtr& defenderHolder) {
  // Anything missing here leaves the armed watchdog to finish the turn.
  if (destroyed() || !BattleManager::getMain() || !clip) return;
  auto caster = asContainer(casterHolder);
  if (!caster) return;
  DisplayObjectPtr body = caster->getChildByName("charMc");
  auto layer = caster->getChild<DisplayObjectContainer>("skillMc");
  if (!body || !layer) return;

  body->setVisible(false);
  skill_cast._castHolder = caster;
  skill_cast._castSawArt = false;
  OutfitManager::removeChildsFromClips(layer.get());
  layer->addChild(clip);
  if (!isScripted(clip.get())) clip->gotoAndStop(1);

  const DisplayObjectPtr casterRig = rigOf(body);
  DisplayObjectPtr defenderBody = bodyOf(defenderHolder);
  const DisplayObjectPtr targetRig = rigOf(defenderBody ? defenderBody : defenderHolder);
  if (SkillClipInterface* api = SkillClipInterface::of(clip.get())) {
    if (api->setCenter) {
      DisplayObjectPtr centre = anchorFor(casterHolder);
      if (!centre) centre = casterRig;
      if (centre) api->setCenter(centre);
    }
    if (api->setMaster && casterRig) api->setMaster(casterRig);
    if (api->setTarget) {
      DisplayObjectPtr t = targetRig;
      if (!t) t = defenderBody ? defenderBody : defenderHolder;
      if (!t) t = casterRig;
      if (!t) t = std::make_shared<MovieClip>();
      const DisplayObjectPtr registered = defenderHolder ? defenderHolder : t;
      DisplayObjectPtr anchor = anchorFor(registered);
      api->setTarget(anchor ? anchor : t);
      skill_cast._compatTargetClips.set(clip, registered);
    }
  }
  wireFxLayer(clip);
}

namespace {

// A value kept on a display object, written in place when it is there already.
template <class T>
void keepProperty(DisplayObject& object, const char* name, T value) {
  if (T* kept = object.property<T>(name)) *kept = std::move(value);
  else object.setProperty(name, std::move(value));
}

// A layer's transform as its follower last set it, and the transform it was set from. A transform given back to an
// object reads back with rounding (a turn, a mirror), so the layer never reads as set; while neither the transform
// to set nor anything the layer reads back has changed since, setting it again would leave the layer as it is.
struct FxPlacement {
  bool placed { false };
  platform::display::Matrix from, shown;
  double x { 0 }, y { 0 }, scaleX { 0 }, scaleY { 0 }, rotation { 0 };

  bool standsAt(const DisplayObject& layer, const platform::display::Matrix& m,
                const platform::display::Matrix& now) const {
    return placed && m == from && now == shown && layer.x() == x && layer.y() == y && layer.scaleX() == scaleX &&
           layer.scaleY() == scaleY && layer.rotation() == rotation;
  }
  void note(const DisplayObject& layer, const platform::display::Matrix& m) {
    *this = { true, m, layer.matrix(), layer.x(), layer.y(), layer.scaleX(), layer.scaleY(), layer.rotation() };
  }
};

void stopFxFollower(DisplayObject& layer) {
  auto* id = layer.property<platform::display::EventListenerId>(FX_FOLLOWER);
  if (!id || !*id) return;
  layer.removeEventListener(*id);
  *id = 0;
}

}  // namespace

void Battle::wireFxLayer(const MovieClipPtr& clip) {
  std::shared_ptr<Sprite> layer;
  if (auto* found = skill_cast._compatFxHolders.find(clip.get())) layer = *found;
  if (!layer) layer = skill_cast._compatFxHolders.set(clip, std::make_shared<Sprite>());
  stopFxFollower(*layer);
  auto shell = BattleManager::getMain();
  auto host = shell ? shell->loader() : nullptr;
  if (!host) return;  // no screen host: the clip is not started
  host->addChild(layer);  // on top, added or moved

  std::weak_ptr<Sprite> weakLayer = layer;
  std::weak_ptr<DisplayObjectContainer> weakHost = host;
  std::weak_ptr<MovieClip> weakClip = clip;
  auto follow = [weakLayer, weakHost, weakClip, placement = FxPlacement {}]() mutable {
    auto l = weakLayer.lock();
    if (!l) return;
    auto source = weakClip.lock();
    auto h = weakHost.lock();
    auto battle = BattleManager::getBattle();
    const bool gone = !source || !source->stage() || !h || !h->stage() || !l->stage() || !battle ||
                      battle->destroyed() || !BattleVars::MATCH_RUNNING;
    if (gone) {
      stopFxFollower(*l);
      l->removeFromParent();
      return;
    }
    const auto m = source->concatenatedMatrix().concat(h->concatenatedMatrix().inverted());
    const auto now = l->matrix();
    if (placement.standsAt(*l, m, now)) return;
    if (!(now == m)) l->setMatrix(m);
    placement.note(*l, m);
  };
  keepProperty(*layer, FX_FOLLOWER,
               layer->addEventListener(Event::ENTER_FRAME, [follow](Event&) mutable { follow(); }));
  follow();
  if (SkillClipInterface* api = SkillClipInterface::of(clip.get()); api && api->setSpecialEffectHolder)
    api->setSpecialEffectHolder(layer);
  startSkillClip(clip);
}

void Battle::startSkillClip(const MovieClipPtr& clip) {
  if (!clip) return;
  SkillClipInterface* api = SkillClipInterface::of(clip.get());
  if (api && api->playAnimation) api->playAnimation(nullptr);
  else if (api && api->playAnimationInTarget) api->playAnimationInTarget(nullptr);
  else playItemAtFrameOne(clip);
}

void Battle::playItemAtFrameOne(const MovieClipPtr& clip) {
  if (clip) clip->gotoAndPlay(1);
}

// --- rigs and anchors -----------------------------------------------------------------------------------------------

Battle::DisplayObjectPtr Battle::rigOf(const DisplayObjectPtr& x) const {
  if (!x) return nullptr;
  DisplayObjectPtr body = bodyOf(x);
  DisplayObjectPtr u = body ? body : x;
  if (auto container = asContainer(u))
    if (auto hitArea = container->getChildByName("hitAreaMc")) return hitArea;
  return u;
}

// Anchors stand on the screen's art, beside the holders.
Battle::DisplayObjectPtr Battle::anchorFor(const DisplayObjectPtr& x) {
  DisplayObjectContainer* surface = art().get();
  if (!x || !surface || x->parent() != surface) return rigOf(x);
  MovieClipPtr anchor;
  if (auto* found = skill_cast._compatAnchors.find(x.get())) anchor = *found;
  if (!anchor) {
    anchor = skill_cast._compatAnchors.set(x, std::make_shared<MovieClip>());
    anchor->setVisible(false);
  }
  if (anchor->parent() != surface) surface->addChild(anchor);
  anchor->setX(x->x() + TARGET_ANCHOR_X);
  anchor->setY(x->y() + ANCHOR_DEFAULT_DY + TARGET_ANCHOR_DY);
  if (DisplayObjectPtr rig = rigOf(x); rig && rig != x) {
    const auto bounds = rig->getBounds(surface);
    if (bounds.width != 0 || bounds.height != 0) anchor->setY(bounds.y + bounds.height + TARGET_ANCHOR_DY);
  }
  return anchor;
}

Battle::DisplayObjectPtr Battle::getCompatTargetClip(const DisplayObjectPtr& clip) {
  if (!clip) return nullptr;
  auto* target = skill_cast._compatTargetClips.find(clip.get());
  if (!target) return nullptr;
  DisplayObjectPtr holder = target->lock();
  return holder ? anchorFor(holder) : nullptr;
}

// --- the watchdog ---------------------------------------------------------------------------------------------------

void Battle::armCastWatchdog(const std::string& castId, const MovieClipPtr& clip) {
  TurnTrace::mark("CAST", castId);
  if (CAST_WATCHDOG_MS <= 0 || destroyed()) return;
  clearCastWatchdog();
  skill_cast._castClip = clip;
  skill_cast._castWatchLastMax = clip ? clip->currentFrame() : 0;
  skill_cast._castWatchExtends = 0;
  startCastProbe(clip);
  const uint64_t token = ++skill_cast._castWatchToken;
  std::weak_ptr<Battle> weak = weakSelf();
  skill_cast._castWatchId = runtime().setTimeout(CAST_WATCHDOG_MS, [weak, token, castId] {
    if (auto self = weak.lock()) self->onCastWatchdogExpired(token, castId);
  });
}

void Battle::clearCastWatchdog() {
  if (skill_cast._castWatchId) runtime().clearTimer(skill_cast._castWatchId);
  skill_cast._castWatchId = 0;
  stopCastProbe();
  skill_cast._castClip.reset();
  skill_cast._castHolder.reset();
  skill_cast._castSawArt = false;
}

void Battle::startCastProbe(const MovieClipPtr& clip) {
  stopCastProbe();
  auto& s = skill_cast;
  s._castMaxFrame = s._castTicks = s._castLastFrame = s._castBackwards = 0;
  s._castNudgedAt = s._castAfterNudge = -1;
  if (!clip) return;
  std::weak_ptr<Battle> weak = weakSelf();
  s.probeListener = clip->addEventListener(Event::ENTER_FRAME, [weak](Event&) {
    if (auto self = weak.lock()) self->onCastProbeFrame();
  });
}

void Battle::stopCastProbe() {
  if (auto clip = skill_cast._castClip.lock(); clip && skill_cast.probeListener)
    clip->removeEventListener(skill_cast.probeListener);
  skill_cast.probeListener = 0;
}

void Battle::onCastProbeFrame() {
  auto clip = skill_cast._castClip.lock();
  if (!clip) return;
  auto& s = skill_cast;
  const int32_t f = clip->currentFrame();
  ++s._castTicks;
  s._castMaxFrame = std::max(s._castMaxFrame, f);
  if (f < s._castLastFrame) ++s._castBackwards;
  if (s._castNudgedAt >= 0 && s._castAfterNudge < 0 && s._castTicks > s._castNudgedAt) s._castAfterNudge = f;
  // A clip that has rested on its first frame all along is pushed on once.
  if (s._castNudgedAt < 0 && s._castTicks == NUDGE_TICKS && f == 1 && s._castMaxFrame == 1) {
    s._castNudgedAt = s._castTicks;
    clip->nextFrame();
  }
  s._castLastFrame = f;
  syncCasterVisibility();
}

void Battle::syncCasterVisibility() {
  auto holder = skill_cast._castHolder.lock();
  auto clip = skill_cast._castClip.lock();
  DisplayObjectPtr body = holder ? holder->getChildByName("charMc") : nullptr;
  if (!body || !clip) return;
  if (!skill_cast._castSawArt) {
    skill_cast._castSawArt = clip->numChildren() > 0;
    return;
  }
  body->setVisible(clip->numChildren() == 0);
}

void Battle::restoreCasterVisibility() {
  auto holder = skill_cast._castHolder.lock();
  if (DisplayObjectPtr body = holder ? holder->getChildByName("charMc") : nullptr) body->setVisible(true);
}

void Battle::onCastWatchdogExpired(uint64_t token, const std::string& castId) {
  auto& s = skill_cast;
  if (token == s._castWatchToken) s._castWatchId = 0;
  if (destroyed() || token != s._castWatchToken || !BattleVars::MATCH_RUNNING) return;
  if (s._castMaxFrame > s._castWatchLastMax && s._castWatchExtends < CAST_WATCHDOG_MAX_EXTENDS) {
    s._castWatchLastMax = s._castMaxFrame;
    ++s._castWatchExtends;
    std::weak_ptr<Battle> weak = weakSelf();
    s._castWatchId = runtime().setTimeout(CAST_WATCHDOG_MS, [weak, token, castId] {
      if (auto self = weak.lock()) self->onCastWatchdogExpired(token, castId);
    });
    return;
  }
  Log::debug("[CAST_WATCHDOG] " + castId + " never reached its end frame - forcing turn finish");
  // The clip is stopped where it is: reaching its end frame later would finish the turn a second time.
  if (auto clip = s._castClip.lock()) {
    clip->stop();
    GF::stopAll(clip.get());
  }
  restoreCasterVisibility();
  const std::string team = attacker_model ? attacker_model->getPlayerTeam() : "";
  const int32_t slot = attacker_model ? attacker_model->getPlayerNumber() : 0;
  if (!callSkillOperation("afterAttackChecks", team, slot, castId)) finishCast(castId);
}

// --- ends -----------------------------------------------------------------------------------------------------------

void Battle::clearCopySkillMC() {
  if (!copySkillMC) return;
  auto handler = std::move(copySkillMC);
  copySkillMC = nullptr;
  handler->destroy();
}

void Battle::endCastWithoutClip() {
  TurnTrace::mark("CAST", "no clip: the turn goes on");
  clearCastWatchdog();
  const std::string deathAnim = BattleVars::DEATH_TRIGGER_ANIM_ID;
  BattleVars::DEATH_TRIGGER_ANIM_ID.clear();
  if (deathTriggerPending()) {
    const std::string team = attacker_model ? attacker_model->getPlayerTeam() : "";
    const int32_t slot = attacker_model ? attacker_model->getPlayerNumber() : 0;
    callSkillOperation("resolveDeathTriggerDamage", team, slot, deathAnim);
  }
  BattleManager::startRun();
}

void Battle::finishCast(const std::string&) {
  auto holder = skill_cast._castHolder.lock();
  restoreCasterVisibility();
  clearCastWatchdog();
  if (holder)
    if (auto layer = holder->getChild<DisplayObjectContainer>("skillMc")) OutfitManager::removeChildsFromClips(layer.get());
  clearCopySkillMC();
  BattleManager::startRun();
}

void Battle::teardownSkillCast() {
  clearCastWatchdog();
  skill_cast._castStarts.clear();
  clearCopySkillMC();
  skill_cast._compatAnchors.clear();
  skill_cast._compatTargetClips.clear();
  skill_cast._compatFxHolders.clear();
  skillOperations.clear();
}

}  // namespace dw
