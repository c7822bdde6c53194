/*
 * Drives the effect clip of one skill cast from its record: where the clip stands, which frames
 * hit, show effects or end the cast, and how the figure in it is dressed. setUp lowers filter
 * quality, then init mirrors the clip, completes the record and installs the frame actions. When
 * the clip plays, a frame script looks the handler up by serial and runFrame runs that frame's
 * actions in step order. The handler must be owned by a shared_ptr, or its frames do nothing.
 * destroy() releases the full-screen effect, the scripts, the clip and the composers.
 */
#include "Combat/base/SkillHandlerBase.h"

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <variant>

#include "Combat/BattleVars.h"
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "com/utils/SkillClip.h"
#include "platform/core/LiveMarks.h"
#include "platform/display/Filters.h"
#include "platform/display/Stage.h"
#include "platform/tween/DisplayTween.h"

namespace dw {

// --- the clip's interface -------------------------------------------------------------------------------------------

SkillClipInterface* SkillClipInterface::of(platform::display::DisplayObject* clip) {
  if (!clip) return nullptr;
  // The property is read back as exactly the shared_ptr type that on() stores; a clip that never
  // got one gives null.
  auto* held = clip->property<std::shared_ptr<SkillClipInterface>>(PROPERTY);
  return held ? held->get() : nullptr;
}

// Creates the interface on first use and stores it on the clip, so later calls for the same clip
// get the same object.
SkillClipInterface& SkillClipInterface::on(platform::display::DisplayObject& clip) {
  if (SkillClipInterface* found = of(&clip)) return *found;
  auto made = std::make_shared<SkillClipInterface>();
  clip.setProperty(PROPERTY, made);
  return *made;
}

bool SkillClipInterface::answersSetTarget(platform::display::DisplayObject* clip) {
  SkillClipInterface* api = of(clip);
  return api && api->setTarget;
}

// --- construction ---------------------------------------------------------------------------------------------------

namespace {

// The live handlers by their serials (the game thread's): a clip's frame script finds its handler here, or finds it
// gone.
platform::LiveMarks<SkillHandlerBase>& liveHandlers() {
  // Scripts and listeners keep a serial instead of a pointer, so one that fires after the
  // handler's end finds nothing rather than freed memory.
  static platform::LiveMarks<SkillHandlerBase> live;
  return live;
}

// The composer lists that undressed clips let go of, their composers destroyed: the next clip dressed takes one up,
// renews its first composer and keeps the list's room (the game thread's).
using Dressers = std::vector<std::shared_ptr<OutfitManager>>;
constexpr size_t SPARE_DRESSERS = 8;
std::vector<Dressers>& spareDressers() {
  static std::vector<Dressers> spare = [] {
    std::vector<Dressers> room;
    // undress() adds a list only while fewer than SPARE_DRESSERS are kept, so this room is enough
    // and the pool never reallocates.
    room.reserve(SPARE_DRESSERS);
    return room;
  }();
  return spare;
}

}  // namespace

SkillHandlerBase* SkillHandlerBase::liveHandler(uint32_t serial) { return liveHandlers().find(serial); }

void SkillHandlerBase::RunFrame::operator()() const {
  if (SkillHandlerBase* handler = liveHandler(serial)) handler->runFrame(frame);
}

void SkillHandlerBase::OnFrame::operator()(Event&) const {
  static_assert(std::is_trivially_copyable_v<OnFrame> && sizeof(OnFrame) <= 2 * sizeof(void*),
                "held inside a std::function without a heap block");
  if (SkillHandlerBase* handler = liveHandler(serial))
    if (auto keep = handler->weak_from_this().lock()) call(*handler);
}

SkillHandlerBase::SkillHandlerBase(MovieClipPtr clip, std::string team, int32_t slot, Value record, double scale)
    : skill_mc(std::move(clip)),
      skill_info(record.is_object() ? std::move(record) : Value::object()),
      player_team(std::move(team)),
      player_number(slot),
      m_scale(scale) {
  m_serial = liveHandlers().add(this);
}

SkillHandlerBase::~SkillHandlerBase() {
  // Taken off the register first, so that no frame script can reach the handler while it is being
  // torn down.
  liveHandlers().remove(m_serial);
  if (skill_mc && m_holdListener) skill_mc->removeEventListener(m_holdListener);
  // A follow-up's handler goes in the middle of a turn: its record is let go without taking room to do it.
  platform::emptyInnermostFirst(skill_info);
}

void SkillHandlerBase::setUp() {
  if (!skill_mc) return;
  const std::string id = skillId();
  // The test quality applies to the one skill under test. This must be the first pass over the
  // clip, since an object already marked is not lowered again.
  if (!BattleVars::SKILL_FILTER_TEST_ID.empty() && BattleVars::SKILL_FILTER_TEST_ID == id)
    cheapenSkillFilters(skill_mc.get(), 0, BattleVars::SKILL_FILTER_TEST_QUALITY);
  else
    cheapenSkillFilters(skill_mc.get());
  init(m_scale);
}

std::string SkillHandlerBase::skillId() const { return platform::getString(skill_info, "skill_id"); }

const Value& SkillHandlerBase::anims() const { return platform::at(skill_info, "anims"); }

void SkillHandlerBase::trace(const std::string& line) { Log::debug("[TURN_TRACE] skill clip: " + line); }

void SkillHandlerBase::init(double scale) {
  // The art is mirrored for the player's side: scale 1 gives scaleX -1 there and 1 for the other
  // team, while scaleY stays positive.
  skill_mc->setScaleX(player_team == "player" ? -scale : scale);
  skill_mc->setScaleY(scale);
  skill_attack_hit_position = platform::getString(skill_info, "attack_hit_position");
  // Must come before the clip plays, because handleCooldown reads the skill_cooldown member that
  // this fills in.
  addOwnMembers(skill_info);
  setCurrentCooldown(0);
  installRipShim(skill_mc);
  setFrameScript();
}

void SkillHandlerBase::addOwnMembers(Value& record) {
  // A skill_type already in the record wins, even when it is null; next comes a type that is not
  // null, then talent_type.
  if (record.contains("skill_type")) {
    // kept as it is
  } else if (record.contains("type") && !record["type"].is_null()) {
    record["skill_type"] = record["type"];
  } else {
    record["skill_type"] = platform::at(record, "talent_type");
  }
  if (!record.contains("skill_cooldown")) record["skill_cooldown"] = platform::at(record, "cooldown");
}

// --- frame actions --------------------------------------------------------------------------------------------------

void SkillHandlerBase::addAction(int frame, Step step, std::function<void(SkillHandlerBase&)> run) {
  // Frames outside the clip are dropped silently, so a wrong number in the record costs that one
  // action and not the whole set-up.
  if (frame < 0 || frame >= skill_mc->totalFrames()) return;
  const auto sameFrame = [frame](const FrameAction& a) { return a.frame == frame; };
  // One script serves all actions of a frame. Only the first action installs it; later ones just
  // join the list that runFrame walks.
  if (std::none_of(m_actions.begin(), m_actions.end(), sameFrame)) {
    static_assert(std::is_trivially_copyable_v<RunFrame> && sizeof(RunFrame) <= 2 * sizeof(void*),
                  "held inside a std::function without a heap block");
    skill_mc->addFrameScript(frame, RunFrame { m_serial, frame });
  }
  // Stable by step: actions of one step keep the order they were installed in.
  auto at = std::upper_bound(m_actions.begin(), m_actions.end(), std::pair { frame, step },
                             [](const std::pair<int, Step>& key, const FrameAction& a) {
                               return key.first != a.frame ? key.first < a.frame : key.second < a.step;
                             });
  m_actions.insert(at, FrameAction { frame, step, std::move(run) });
}

void SkillHandlerBase::runFrame(int frame) {
  const auto first =
      std::find_if(m_actions.begin(), m_actions.end(), [frame](const FrameAction& a) { return a.frame == frame; });
  if (first == m_actions.end()) return;
  // An action may release the last owner of this handler; the lock holds it until the loop and the
  // counters below are done.
  auto keep = weak_from_this().lock();
  if (!keep) return;
  // Actions are installed only at set-up: the list neither grows nor moves while it runs (clearFrameScript keeps it).
  const FrameAction* action = &*first;
  const FrameAction* const end = m_actions.data() + m_actions.size();
  // Counts nested runs: an action that moves the clip can set off another frame's script before
  // this one returns.
  ++m_framesRunning;
  for (; action != end && action->frame == frame; ++action) {
    // An action may call destroy(); the frame's remaining actions must then not touch the clip
    // that was let go.
    if (m_destroyed) break;
    action->run(*this);
  }
  // Only the outermost run empties the list, since the runs around an inner one still hold
  // pointers into it.
  if (--m_framesRunning == 0 && m_actionsCleared) {
    m_actions.clear();
    m_actionsCleared = false;
  }
}

void SkillHandlerBase::setFrameScript() {
  // Room taken up front keeps the insertions below from growing the list step by step.
  m_actions.reserve(KEPT_ACTIONS);
  const Value& a = anims();
  const int last = skill_mc->totalFrames() - 1;
  // Without a position member the clip is placed on frame index 2. Positions 0 and 1 share a frame
  // with the stop and the cooldown, so they use the combined handlers; a negative one places
  // nothing.
  const int position = platform::has(a, "position") ? platform::toInt(a["position"]) : 2;

  if (position == 0)
    addAction(0, Step::Stop, [](SkillHandlerBase& h) { h.stopAnimationThenPosition(); });
  else
    addAction(0, Step::Stop, [](SkillHandlerBase& h) { h.stopAnimation(); });
  if (position == 1)
    addAction(1, Step::Cooldown, [](SkillHandlerBase& h) { h.handleCooldownThenPosition(); });
  else
    addAction(1, Step::Cooldown, [](SkillHandlerBase& h) { h.handleCooldown(); });
  if (position > 1) addAction(position, Step::Position, [](SkillHandlerBase& h) { h.handlePosition(); });
  addAction(last, Step::End, [](SkillHandlerBase& h) { h.handleEndAnimation(); });

  const Value& hits = platform::at(a, "hit");
  if (hits.is_array()) {
    for (const Value& hit : hits) {
      const int frame = platform::toInt(hit);
      // The trace only makes the bad number visible; addAction then drops the frame, so that hit
      // does not happen.
      if (frame > last)
        trace(skillId() + " hit frame " + std::to_string(frame) + " lies beyond its last frame " +
              std::to_string(last));
      addAction(frame, Step::Hit, [](SkillHandlerBase& h) { h.handleHitAnimation(); });
    }
  }

  const Value& splash = platform::at(a, "splash");
  // The splash child is looked for now, on the frame the clip shows at set-up; without it no
  // splash action is installed.
  if (splash.is_object() && skill_mc->getChildByName("splash"))
    addAction(platform::getInt(splash, "add"), Step::Splash, [](SkillHandlerBase& h) { h.handleGenderSplash(); });

  const Value& fullscreen = platform::at(a, "fullscreen");
  if (fullscreen.is_object()) {
    const int add = platform::getInt(fullscreen, "add");
    const int remove = platform::getInt(fullscreen, "remove");
    // A full-screen step on the last frame falls together with the end of the animation, so it is
    // reported; it is still installed.
    if (add == last || remove == last)
      trace(skillId() + " full-screen frame on its last frame " + std::to_string(last));
    addAction(add, Step::FullScreen, [](SkillHandlerBase& h) { h.addFullScreen(); });
    addAction(remove, Step::FullScreen, [](SkillHandlerBase& h) { h.removeFullScreen(); });
  }
  if (skillId() == CENTRED_FULL_SCREEN_SKILL)
    addAction(CENTRED_FULL_SCREEN_FRAME, Step::FullScreen, [](SkillHandlerBase& h) { h.addFullScreen(); });

  const Value& bunshin = platform::at(a, "bunshin");
  if (bunshin.is_array()) {
    for (size_t i = 0; i < bunshin.size(); ++i) {
      // Names count from 1 while the array counts from 0: the first entry belongs to "shandow1".
      const std::string name = "shandow" + std::to_string(i + 1);
      addAction(platform::toInt(bunshin[i]), Step::Bunshin, [name](SkillHandlerBase& h) {
        // The child is looked up when the frame runs, because the timeline may create or replace
        // it after set-up.
        if (h.skill_mc) h.handleBunshin(h.skill_mc->getChildByName(name));
      });
    }
  }

  const Value& effects = platform::at(a, "effects");
  if (effects.is_array()) {
    for (const Value& effect : effects) {
      const std::string name = platform::getString(effect, "name");
      const std::string type = platform::getString(effect, "type");
      // Name and type are captured by value: the action outlives the loop's strings and must not
      // depend on the record later.
      addAction(platform::getInt(effect, "add"), Step::Flying, [name, type](SkillHandlerBase& h) {
        if (h.skill_mc) h.handleFlyingObject(h.skill_mc->getChildByName(name), type);
      });
    }
  }

  skill_mc->gotoAndStop(1);
}

void SkillHandlerBase::clearFrameScript() {
  if (!skill_mc) return;
  // A frame with several actions is cleared several times, which does no harm.
  for (const FrameAction& action : m_actions) skill_mc->addFrameScript(action.frame, nullptr);
  // The running frame's actions keep their place until it is done.
  if (m_framesRunning > 0)
    m_actionsCleared = true;
  else
    m_actions.clear();
  skill_mc->stop();
  GF::stopAll(skill_mc.get());
}

// --- outfit and cooldown --------------------------------------------------------------------------------------------

void SkillHandlerBase::fillOutfit(std::string_view weapon, std::string_view backItem, std::string_view clothing,
                                  std::string_view hair, std::string_view face, std::string_view hairColor,
                                  std::string_view skinColor, const DisplayObjectPtr& target) {
  // The gender digit is the third field of a clothing id such as "set_01_1".
  size_t first = clothing.find('_');
  // In "set_01_1" the underscores stand at 3 and 6, so the third field is "1" and gender becomes
  // 1. An id with fewer than two underscores gives 0.
  size_t second = first == std::string_view::npos ? first : clothing.find('_', first + 1);
  if (second != std::string_view::npos) {
    std::string_view field = clothing.substr(second + 1);
    field = field.substr(0, field.find('_'));
    gender = platform::parseInt(field);
  } else {
    gender = 0;
  }
  // Tested after the gender is set, so handleGenderSplash still picks the right part when no
  // outfit is built.
  if (Character::is_stickman) return;
  // Without a target the clip itself is dressed; an object that cannot hold children is left
  // alone.
  auto figure = std::dynamic_pointer_cast<DisplayObjectContainer>(target ? target : DisplayObjectPtr(skill_mc));
  if (!figure) return;
  auto id = [](std::string_view v) -> OutfitManager::Text {
    if (v.empty()) return std::nullopt;
    return std::string(v);
  };
  std::shared_ptr<OutfitManager> dresser;
  // A spare list replaces the whole of outfits, so it is taken only while outfits is empty. A
  // further figure on the same clip gets a newly created composer.
  if (auto& spare = spareDressers(); outfits.empty() && !spare.empty()) {
    Dressers kept = std::move(spare.back());
    spare.pop_back();
    // front() is valid because undress() never stores an empty list. The other composers are
    // dropped by clear(), which keeps the capacity that swap then hands to outfits.
    dresser = std::move(kept.front());
    kept.clear();
    outfits.swap(kept);
    dresser->renew(false);
  } else {
    dresser = OutfitManager::create(false);
  }
  dresser->reuseLoaded = true;  // every cast dresses a new clip: items loaded already are not loaded again
  dresser->recordParts = false;  // the parts go with the clip, not into the shops' class-wide record
  dresser->fillOutfit(figure, id(weapon), id(backItem), id(clothing), id(hair), id(face), std::string(hairColor),
                      std::string(skinColor));
  outfit_filled = true;
  outfits.push_back(std::move(dresser));
}

void SkillHandlerBase::undress() {
  for (auto& outfit : outfits) outfit->destroy();
  // Nothing else holds them (completions and timers hold them weakly): they may serve the next clip.
  auto& spare = spareDressers();
  // A composer that someone else still owns must not be renewed for another clip, so one such
  // composer keeps the whole list out of the pool.
  if (!outfits.empty() && spare.size() < SPARE_DRESSERS &&
      std::all_of(outfits.begin(), outfits.end(), [](const auto& outfit) { return outfit.use_count() == 1; }))
    spare.push_back(std::move(outfits));
  // Also brings the list to a known empty state after it may have been moved from.
  outfits.clear();
  outfit_filled = false;
}

void SkillHandlerBase::setCurrentCooldown(int32_t turns) { c_skill_cooldown = turns; }

int32_t SkillHandlerBase::getCurrentCooldown() const { return c_skill_cooldown; }

void SkillHandlerBase::handleCooldown() { setCurrentCooldown(platform::getInt(skill_info, "skill_cooldown")); }

void SkillHandlerBase::handleCooldownThenPosition() {
  handleCooldown();
  handlePosition();
}

void SkillHandlerBase::stopAnimation() {
  if (skill_mc) skill_mc->stop();
}

void SkillHandlerBase::stopAnimationThenPosition() {
  stopAnimation();
  handlePosition();
}

void SkillHandlerBase::handlePosition() { setPositionAndAttack(player_team, getTarget(), player_number, true); }

// --- positioning ----------------------------------------------------------------------------------------------------

double SkillHandlerBase::attackPositionMove(std::string_view position) {
  static constexpr std::pair<std::string_view, double> TABLE[] = {
    { "meele_1", 460 }, { "meele_2", 360 }, { "meele_3", 310 }, { "meele_4", 260 },
    { "range_1", 160 }, { "range_2", 110 }, { "range_3", 0 },
  };
  for (const auto& [name, move] : TABLE)
    if (name == position) return move;
  constexpr std::string_view CUSTOM = "custom:";
  // The number after the prefix is the move itself: "custom:250" gives 250. Any other unlisted
  // name gives 0, the same as "range_3".
  if (position.starts_with(CUSTOM)) return platform::parseInt(position.substr(CUSTOM.size()));
  return 0;
}

bool SkillHandlerBase::setPositionAndAttack(std::string_view, int, int, bool force) {
  // Without force this is only a question: it tells whether the cooldown has run out and moves
  // nothing.
  if (!force) return getCurrentCooldown() <= 0;
  if (!skill_mc) return false;
  player_target = getTarget();
  goToAttackPosition();
  // At the start position the slot shifts below do not apply, so the clip stays at (0, 0).
  if (skill_attack_hit_position == "startpos") return true;

  const double side = player_team == "player" ? 1 : -1;
  double dx = 0;
  if (player_number > 0) dx += 170;
  if (player_number > 0 && player_target != 0) dx += 140;
  if (player_number == 0 && player_target != 0) dx += 130;
  // For the player's slot 1 against slot 2 with "meele_1", goToAttackPosition has added 460 and dx
  // is 170 + 140 = 310, so x grows by 770 and y by 160. The other team gets the same x move with
  // the sign turned.
  skill_mc->setX(skill_mc->x() + side * dx);
  // These two clips get a fixed x, which discards the sums above; the vertical shift still
  // applies.
  if (skill_mc->name() == "skill_7038" || skill_mc->name() == "skill_7039") skill_mc->setX(490 * side);

  static constexpr struct {
    int from, to;
    double dy;
  } VERTICAL[] = {
    { 1, 0, 80 }, { 2, 0, -80 }, { 0, 1, -80 }, { 0, 2, 80 }, { 1, 2, 160 }, { 2, 1, -160 },
  };
  for (const auto& row : VERTICAL)
    if (row.from == player_number && row.to == player_target) skill_mc->setY(skill_mc->y() + row.dy);
  return true;
}

// The move is relative to the clip's current x, and the clip must exist; setPositionAndAttack
// checks that before it calls.
void SkillHandlerBase::goToAttackPosition() {
  if (skill_attack_hit_position == "startpos") {
    toStartPosition();
    return;
  }
  const double move = attackPositionMove(skill_attack_hit_position);
  skill_mc->setX(skill_mc->x() + (player_team == "player" ? move : -move));
}

void SkillHandlerBase::toStartPosition() {
  if (skill_mc) skill_mc->setPosition(0, 0);
}

// --- the end --------------------------------------------------------------------------------------------------------

void SkillHandlerBase::handleEndAnimation() {
  removeFullScreen();
  if (!skill_mc) return;
  skill_mc->stop();
  GF::stopAll(skill_mc.get());
  skill_mc->gotoAndStop(1);
  // Placing adds to the current position, so without this reset a second cast would start from
  // where the first one ended.
  skill_mc->setPosition(0, 0);
}

// Names the battle operation for a skill type. Any kind other than "hit" means the finish: "toad"
// gives "hitBySenjutsuSkill" for a hit and "senjutsuSkillAttackFinished" otherwise. The results
// are literals, so the views stay valid.
std::string_view SkillHandlerBase::getActionType(const Value& skillType, std::string_view kind) {
  const std::string type = platform::toString(skillType);
  const bool hit = kind == "hit";
  if (type == "secret" || type == "extreme") return hit ? "hitByTalentSkill" : "talentSkillAttackFinished";
  static constexpr std::string_view SAGE[] = { "toad",  "snake", "slug",  "other", "monkey",
                                               "shark", "wood",  "kyubi", "fire" };
  if (std::find(std::begin(SAGE), std::end(SAGE), type) != std::end(SAGE))
    return hit ? "hitBySenjutsuSkill" : "senjutsuSkillAttackFinished";
  if (type == "10") return hit ? "hitBySpecialSkill" : "specialSkillAttackFinished";
  return hit ? "playHitAnimation" : "skillAttackFinished";
}

// --- full-screen effect ---------------------------------------------------------------------------------------------

void SkillHandlerBase::addFullScreen() {
  if (!skill_mc) return;
  DisplayObjectPtr effect = skill_mc->getChildByName("fullScreenEffect");
  if (skillId() == CENTRED_FULL_SCREEN_SKILL) {
    if (!effect) return;
    effect->setScale(CENTRED_FULL_SCREEN_SCALE);
    if (platform::display::Stage* stage = skill_mc->stage()) {
      // Measured after the scale is set, since scaling changes the bounds. With a stage 1000 wide
      // and bounds from 100 with width 600, dx is 500 - 400 = 100.
      const auto bounds = effect->getBounds(stage);
      const double dx = stage->stageWidth() / 2 - (bounds.x + bounds.width / 2);
      const double dy = stage->stageHeight() / 2 - (bounds.y + bounds.height / 2);
      // The move is measured on the stage; the effect moves in its parent's space.
      const Point origin = effect->parent()->globalToLocal({ 0, 0 });
      const Point moved = effect->parent()->globalToLocal({ dx, dy });
      // Subtracting the converted origin leaves the move alone without the parent's offset: in a
      // parent at scale 2 a stage move of 100 becomes 50, and in a mirrored one it changes sign.
      effect->setX(effect->x() + moved.x - origin.x);
      effect->setY(effect->y() + moved.y - origin.y);
    }
    return;
  }
  if (!effect) {
    trace(skillId() + " has no fullScreenEffect to show");
    return;
  }
  fitFullScreen(effect);
}

// Sets scale, place and filters together, so an instance the timeline makes later looks like the
// one it replaces.
void SkillHandlerBase::fitFullScreen(const DisplayObjectPtr& effect) {
  const Value& fullscreen = platform::at(anims(), "fullscreen");
  effect->setScale(platform::has(fullscreen, "scale") ? platform::toNumber(fullscreen["scale"]) : FULL_SCREEN_SCALE);
  effect->setPosition(0, 0);
  cheapenSkillFilters(effect.get());
}

// Moves the effect out of the clip into the given layer. The clip no longer has a child of that
// name afterwards, so one found there later is a new instance.
void SkillHandlerBase::holdFullScreen(const std::shared_ptr<DisplayObjectContainer>& layer) {
  if (!skill_mc || !layer) return;
  DisplayObjectPtr effect = skill_mc->getChildByName("fullScreenEffect");
  if (!effect) return;
  if (effect != m_heldFullScreen) {
    // Releases the earlier effect before the new layer is stored, because releaseFullScreen also
    // clears the layer and the listener.
    releaseFullScreen();
    m_heldFullScreen = effect;
  }
  m_fullScreenLayer = layer;
  layer->addChild(effect);
  if (!m_holdListener)
    m_holdListener =
        skill_mc->addEventListener(Event::ENTER_FRAME, onFrame([](SkillHandlerBase& h) { h.onFrameWhileHolding(); }));
}

void SkillHandlerBase::onFrameWhileHolding() {
  auto layer = m_fullScreenLayer.lock();
  if (!skill_mc || !layer) return;
  DisplayObjectPtr fresh = skill_mc->getChildByName("fullScreenEffect");
  // Nothing to swap while the timeline has made no new instance.
  if (!fresh || fresh == m_heldFullScreen) return;
  // The clip's own timeline made a new instance: it goes where the held one went, in its place, so that the layer
  // never holds more than the one effect.
  fitFullScreen(fresh);
  if (m_heldFullScreen) {
    if (auto clip = std::dynamic_pointer_cast<MovieClip>(m_heldFullScreen)) clip->stop();
    GF::stopAll(m_heldFullScreen.get());
    // Removed only if it is still in this layer; an effect that has since moved elsewhere is left
    // there.
    if (m_heldFullScreen->parent() == layer.get()) m_heldFullScreen->removeFromParent();
  }
  m_heldFullScreen = fresh;
  layer->addChild(fresh);
}

void SkillHandlerBase::releaseFullScreen() {
  if (skill_mc && m_holdListener) skill_mc->removeEventListener(m_holdListener);
  // 0 stands for no listener, which lets holdFullScreen install one again and makes a repeated
  // release harmless.
  m_holdListener = 0;
  if (m_heldFullScreen) {
    if (auto clip = std::dynamic_pointer_cast<MovieClip>(m_heldFullScreen)) clip->stop();
    GF::stopAll(m_heldFullScreen.get());
    // An effect whose parent is the skill clip again belongs to that clip's children and is not
    // pulled out here.
    if (m_heldFullScreen->parent() && m_heldFullScreen->parent() != skill_mc.get())
      m_heldFullScreen->removeFromParent();
  }
  m_heldFullScreen = nullptr;
  m_fullScreenLayer.reset();
}

// --- flying objects and the splash ----------------------------------------------------------------------------------

void SkillHandlerBase::playFlyingObject(const DisplayObjectPtr& object) {
  if (!object || !skill_mc) return;
  // The three points are global; the object is placed in the clip's own coordinates.
  auto toClip = [this](const Point& p) { return skill_mc->globalToLocal(p); };
  if (startPoint) {
    const Point p = toClip(*startPoint);
    object->setPosition(p.x, p.y);
  }
  // Applied after the start point, so when both are given the target point decides the place.
  if (targetPoint) {
    const Point p = toClip(*targetPoint);
    object->setPosition(p.x, p.y);
  }
  auto clip = std::dynamic_pointer_cast<MovieClip>(object);
  if (point) {
    // A flight starts at the clip's origin, whatever the two points above have set.
    object->setPosition(0, 0);
    const Point p = toClip(*point);
    // The flight lasts as long as the object's own frames at the flight rate; an object that is
    // not a movie clip counts as one frame.
    const double seconds = (clip ? clip->totalFrames() : 1) / FLIGHT_FRAMES_PER_SECOND;
    if (platform::Tweener* tweener = platform::Tweener::shared())
      platform::tweenTo(*tweener, object, seconds, { { "x", p.x }, { "y", p.y } });
    else
      object->setPosition(p.x, p.y);
  }
  if (clip) clip->gotoAndPlay(2);
}

void SkillHandlerBase::handleGenderSplash() {
  auto splash = skill_mc ? skill_mc->getChild<DisplayObjectContainer>("splash") : nullptr;
  if (!splash) return;
  // Both parts are hidden first, so only the one matching the gender from fillOutfit remains
  // visible.
  for (const char* name : { "splash_0", "splash_1" })
    if (auto part = splash->getChildByName(name)) part->setVisible(false);
  if (auto chosen = splash->getChildByName("splash_" + std::to_string(gender))) chosen->setVisible(true);
}

// --- filters --------------------------------------------------------------------------------------------------------

void SkillHandlerBase::cheapenSkillFilters(DisplayObject* object, int depth, std::optional<int32_t> quality) {
  const int32_t q = quality ? *quality : BattleVars::SKILL_FILTER_QUALITY;
  // A negative quality switches the lowering off, and the depth limit bounds the recursion.
  if (!object || q < 0 || depth > FILTER_DEPTH_LIMIT) return;
  static constexpr const char* MARK = "__fxCheap";
  // The mark covers only the object's own filters. Its children are still visited below, since new
  // ones may have been added since the last pass.
  if (!object->hasProperty(MARK)) {
    object->setProperty(MARK, true);
    // Quality 0 removes the filters altogether; a higher value only caps them, so with q 1 a
    // filter of quality 3 becomes 1 and one of 1 stays.
    if (q == 0) {
      object->setFilters({});
    } else {
      platform::display::FilterList filters = object->filters();
      for (auto& filter : filters) {
        std::visit(
            [q](auto& f) {
              // Filter kinds without a quality member pass through unchanged.
              if constexpr (requires { f.quality; }) {
                if (f.quality > q) f.quality = q;
              }
            },
            filter);
      }
      object->setFilters(std::move(filters));
    }
  }
  if (auto* container = dynamic_cast<DisplayObjectContainer*>(object))
    for (const DisplayObjectPtr& child : container->children()) cheapenSkillFilters(child.get(), depth + 1, q);
}

// --- destroy --------------------------------------------------------------------------------------------------------

void SkillHandlerBase::destroy() {
  if (m_destroyed) return;
  // Set before any teardown, so a call that comes back here returns at once and a running frame
  // stops after its current action.
  m_destroyed = true;
  // This and the next step need skill_mc to take off the listener and the scripts, so they come
  // before it is dropped.
  releaseFullScreen();
  clearFrameScript();
  if (skill_mc) {
    for (std::string_view name : SKILL_CLIP_PARTS)
      if (auto part = skill_mc->getChild<DisplayObjectContainer>(name)) part->removeChildren();
    skill_mc->removeChildren();
  }
  skill_mc = nullptr;
  startPoint = targetPoint = point = std::nullopt;
  undress();
}

}  // namespace dw
