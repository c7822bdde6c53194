// The battle screen's skill casting: every skill animation of the battle is played here in one way. The caster's
// body is hidden, the skill's clip is put in the caster's skill layer, wired to anchors at the caster and the target,
// given a layer above the whole screen for its special effects, and started; a watchdog makes sure the turn goes on
// even when the clip never reaches its end frame.
#include <algorithm>
#include <type_traits>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Combat/Combatant.h"
#include "Combat/SkillHandler.h"
#include "Combat/TurnTrace.h"
#include "Managers/OutfitManager.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "shell/main.h"

namespace dw {

using MovieClipPtr = std::shared_ptr<MovieClip>;

namespace {

constexpr int64_t CAST_START_DELAY_MS = 250;
constexpr double ANCHOR_DEFAULT_DY = 600;
constexpr int32_t NUDGE_TICKS = 90;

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

// --- the effect layer -----------------------------------------------------------------------------------------------

void FxLayer::prepare() {
  if (m_listener) return;
  // The layer lives as long as its listener: the listener holds it by address, without a heap block.
  auto onFrame = [this](Event&) { this->onFrame(); };
  static_assert(std::is_trivially_copyable_v<decltype(onFrame)> && sizeof(onFrame) <= 2 * sizeof(void*),
                "held inside a std::function without a heap block");
  m_listener = addEventListener(Event::ENTER_FRAME, onFrame);
}

void FxLayer::follow(const MovieClipPtr& clip, const std::shared_ptr<DisplayObjectContainer>& host) {
  prepare();
  m_clip = clip;
  m_host = host;
  m_placement = {};
  m_following = true;
  onFrame();
}

void FxLayer::resetForReuse() {
  m_clip.reset();
  m_host.reset();
  m_placement = {};
  m_following = false;
  m_listener = 0;  // the listeners go with the reset
  Sprite::resetForReuse();
}

bool FxLayer::standsAt(const platform::display::Matrix& m, const platform::display::Matrix& now) const {
  const Placement& p = m_placement;
  return p.placed && m == p.from && now == p.shown && x() == p.x && y() == p.y && scaleX() == p.scaleX &&
         scaleY() == p.scaleY && rotation() == p.rotation;
}

void FxLayer::note(const platform::display::Matrix& m) {
  m_placement = { true, m, matrix(), x(), y(), scaleX(), scaleY(), rotation() };
}

void FxLayer::onFrame() {
  if (!m_following) return;
  auto source = m_clip.lock();
  auto h = m_host.lock();
  auto battle = BattleManager::getBattle();
  const bool gone = !source || !source->stage() || !h || !h->stage() || !stage() || !battle || battle->destroyed() ||
                    !BattleVars::MATCH_RUNNING;
  if (gone) {
    rest();
    removeFromParent();
    return;
  }
  const auto m = source->concatenatedMatrix().concat(h->concatenatedMatrix().inverted());
  const auto now = matrix();
  if (standsAt(m, now)) return;
  if (!(now == m)) setMatrix(m);
  note(m);
}

SkillCastState::SkillCastState() : _fxLayerPool(std::make_shared<platform::display::InstancePool>(1)) {
  _compatAnchors.reserve(KEPT_CASTS);
  _compatTargetClips.reserve(KEPT_CASTS);
  _compatFxHolders.reserve(KEPT_CASTS);
  _castStarts.reserve(KEPT_CASTS);
  _followUpLoads.reserve(KEPT_CASTS);
  // Made ready and let go at once: they wait in the pool, their listener list's room kept.
  for (size_t i = 0; i < KEPT_FX_LAYERS; ++i) {
    auto* made = new FxLayer();
    std::static_pointer_cast<FxLayer>(_fxLayerPool->share(made, 0))->prepare();
  }
}

SkillCastState::~SkillCastState() {
  // The probe holds the battle by address: it goes with the battle, also from a clip that outlives it.
  if (auto clip = _castClip.lock(); clip && probeListener) clip->removeEventListener(probeListener);
  // Layers still held (a bar clip outliving the battle keeps its own) are deleted when let go, not kept.
  _fxLayerPool->close();
}

std::shared_ptr<FxLayer> SkillCastState::fxLayerFor(const MovieClipPtr& clip) {
  if (auto* found = _compatFxHolders.find(clip.get())) return *found;
  platform::display::DisplayObject* kept = _fxLayerPool->take(0, nullptr);
  auto* layer = kept ? static_cast<FxLayer*>(kept) : new FxLayer();
  auto made = std::static_pointer_cast<FxLayer>(_fxLayerPool->share(layer, 0));
  made->prepare();
  return _compatFxHolders.set(clip, std::move(made));
}

void Battle::prepareSkillClip(const MovieClipPtr& clip) {
  if (!clip || destroyed()) return;
  skill_cast.fxLayerFor(clip);
  // A listener list keeps its room when its last listener goes: the probe's place is made once, here.
  if (!clip->hasEventListener(Event::ENTER_FRAME))
    clip->removeEventListener(clip->addEventListener(Event::ENTER_FRAME, [](Event&) {}));
}

void Battle::wireFxLayer(const MovieClipPtr& clip) {
  std::shared_ptr<FxLayer> layer = skill_cast.fxLayerFor(clip);
  layer->rest();
  auto shell = BattleManager::getMain();
  auto host = shell ? shell->loader() : nullptr;
  if (!host) return;  // no screen host: the clip is not started
  host->addChild(layer);  // on top, added or moved
  layer->follow(clip, host);
  if (SkillClipInterface* api = SkillClipInterface::of(clip.get()); api && api->setSpecialEffectHolder)
    api->setSpecialEffectHolder(layer);
  startSkillClip(clip);
}

void Battle::startSkillClip(const MovieClipPtr& clip) {
  if (!clip) return;
  SkillClipInterface* api = SkillClipInterface::of(clip.get());
  if (api && api->playAnimation)
    api->playAnimation(nullptr);
  else if (api && api->playAnimationInTarget)
    api->playAnimationInTarget(nullptr);
  else
    playItemAtFrameOne(clip);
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
  skill_cast._castWatchName = castId;
  skill_cast._castWatchId = watchCast(token);
}

namespace {
// The watch's word when it comes due: none on a destroyed battle.
bool admitWatch(const void* battle, platform::TimerId) { return !static_cast<const Battle*>(battle)->destroyed(); }
}  // namespace

platform::TimerId Battle::watchCast(uint64_t token) {
  // The runtime holds the battle for the call, and gives it only while the battle stands; the callback holds the
  // battle's address and the watch's token, without a heap block (the cast id waits in the cast state).
  return runtime().setTimeout(
      CAST_WATCHDOG_MS, [this, token] { onCastWatchdogExpired(token); },
      platform::TimerGuard { weakSelf(), &admitWatch });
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
  // Held by address, without a heap block: the probe leaves the clip before the battle goes (stopCastProbe, and the
  // state's end for a clip that outlives the battle).
  auto probe = [this](Event&) {
    if (auto keep = weak_from_this().lock()) onCastProbeFrame();
  };
  static_assert(std::is_trivially_copyable_v<decltype(probe)> && sizeof(probe) <= 2 * sizeof(void*),
                "held inside a std::function without a heap block");
  s.probeListener = clip->addEventListener(Event::ENTER_FRAME, probe);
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

void Battle::onCastWatchdogExpired(uint64_t token) {
  auto& s = skill_cast;
  if (token == s._castWatchToken) s._castWatchId = 0;
  if (destroyed() || token != s._castWatchToken || !BattleVars::MATCH_RUNNING) return;
  if (s._castMaxFrame > s._castWatchLastMax && s._castWatchExtends < CAST_WATCHDOG_MAX_EXTENDS) {
    s._castWatchLastMax = s._castMaxFrame;
    ++s._castWatchExtends;
    s._castWatchId = watchCast(token);
    return;
  }
  // A copy: the finish may start the next cast, and its watch.
  const std::string castId = s._castWatchName;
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
    if (auto layer = holder->getChild<DisplayObjectContainer>("skillMc"))
      OutfitManager::removeChildsFromClips(layer.get());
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
