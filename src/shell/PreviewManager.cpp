/*
 * Plays a skill or an entity animation in a preview pane by hanging callbacks on the clip's
 * frames. create() builds the object and then starts it: a record with a skill_id gets the
 * player's outfit, helper sprites, a measured fit and skill callbacks, while any other record gets
 * callbacks that return to standby. Both modes share the full-screen layer, which is lifted out of
 * the clip onto the loader and watched by one enter-frame listener. destroy() undoes all of this
 * and clears preview_mc, which the callbacks test before acting.
 */
#include "shell/PreviewManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "com/utils/SkillClip.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "platform/sound/SoundManager.h"
#include "platform/tween/DisplayTween.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using platform::display::Rectangle;

namespace {

// Walks the keys one level at a time and returns a reference rather than a copy, so the record
// must outlive the use of the result.
const Value& path(const Value& v, std::initializer_list<std::string_view> keys) {
  const Value* at = &v;
  for (std::string_view k : keys) at = &platform::at(*at, k);
  return *at;
}

// An empty string, a null or a boolean counts as no index, so a blank field in the record binds no
// callback instead of being converted to a frame number.
bool isIndex(const Value& v) { return v.is_number() || (v.is_string() && !v.get_ref<const std::string&>().empty()); }

// The indices of a list (or of a single number).
std::vector<int> indices(const Value& v) {
  std::vector<int> out;
  if (v.is_array()) {
    for (const Value& e : v)
      if (isIndex(e)) out.push_back(platform::toInt(e));
  } else if (isIndex(v)) {
    out.push_back(platform::toInt(v));
  }
  return out;
}

// A missing scale and one that does not convert to a number both give nullopt, which lets callers
// apply their default with value_or.
std::optional<double> scaleOf(const Value& fullscreen) {
  const Value& s = platform::at(fullscreen, "scale");
  if (s.is_null()) return std::nullopt;
  double v = platform::toNumber(s);
  return std::isnan(v) ? std::nullopt : std::optional<double>(v);
}

}  // namespace

// The order is fixed: fillOutfit() passes these seven values to the builder by position.
PreviewManager::Outfit PreviewManager::playerOutfit() {
  return { Character::character_weapon,    Character::character_back_item, Character::character_set,
           Character::character_hair,      Character::character_face,      Character::character_color_hair,
           Character::character_color_skin };
}

std::shared_ptr<PreviewManager> PreviewManager::create(main* shell, MovieClipPtr clip, Value record,
                                                       std::optional<Outfit> outfit) {
  // The object must be owned by a shared_ptr before start() runs, since onFrame() takes
  // weak_from_this(), which is still empty inside the constructor.
  auto player =
      std::make_shared<PreviewManager>(shell, std::move(clip), std::move(record), outfit ? *outfit : playerOutfit());
  player->start();
  return player;
}

PreviewManager::PreviewManager(main* shell, MovieClipPtr clip, Value record, Outfit outfit)
    : preview_mc(std::move(clip)), preview_info(std::move(record)), m_main(shell), m_outfit(std::move(outfit)) {}

PreviewManager::~PreviewManager() {
  // Covers an object dropped without destroy(); after destroy() preview_mc is null and nothing is
  // left to remove.
  if (m_holdListener && preview_mc) preview_mc->removeEventListener(m_holdListener);
}

void PreviewManager::start() {
  if (!preview_mc) return;
  // The negative horizontal scale mirrors the clip, which the position arithmetic in fit() has to
  // allow for.
  preview_mc->setScaleX(-BASE_SCALE);
  preview_mc->setScaleY(BASE_SCALE);
  preview_type = platform::has(preview_info, "skill_id") ? "skill" : "entity";
  if (preview_type == "skill") {
    fillOutfit();
    bindHelpers();
    // Measuring steps through the frames, so it comes before setSkillActions(): the skill
    // callbacks do not exist yet and cannot fire meanwhile. It comes after dressing, so the outfit
    // is part of what is measured.
    fit();
    setSkillActions();
  } else {
    setEntityActions();
  }
  preview_mc->gotoAndStop(1);
}

template <class F>
void PreviewManager::onFrame(int index, F action) {
  // Indices count from 0, unlike the frame numbers of gotoAndStop: a clip of 60 frames accepts 0
  // to 59. An index outside the clip is ignored, so a record that does not match its art loses
  // only that callback.
  if (!preview_mc || index < 0 || index >= preview_mc->totalFrames()) return;
  // The clip keeps the callback and this object keeps the clip, so a strong pointer here would
  // form a cycle that keeps both alive.
  std::weak_ptr<PreviewManager> weak = weak_from_this();
  preview_mc->addFrameScript(index, [weak, action] {
    if (auto self = weak.lock(); self && self->preview_mc) action(*self);
  });
}

// --- skill mode ----------------------------------------------------------------------------------------------------

void PreviewManager::bindHelpers() {
  auto* skill = dynamic_cast<SkillClip*>(preview_mc.get());
  if (!skill) return;
  // The two helpers are set up in separate try blocks: a failure in one is logged, and the other
  // helper and the rest of the preview still go ahead.
  try {
    auto target = std::make_shared<platform::display::Sprite>();
    target->setVisible(false);
    preview_mc->addChild(target);
    m_target = target;
    skill->setTarget(target);
  } catch (const std::exception& e) { Log::warning("PreviewManager", "setTarget", e.what()); }
  try {
    if (skill->wantsSpecialEffectHolder() && m_main && m_main->loader()) {
      m_effectHolder = std::make_shared<platform::display::Sprite>();
      // This holder hangs on the loader and not on the clip, so destroy() has to take it away
      // separately.
      m_main->loader()->addChild(m_effectHolder);
      skill->setSpecialEffectHolder(m_effectHolder);
    }
  } catch (const std::exception& e) { Log::warning("PreviewManager", "setSpecialEffectHolder", e.what()); }
}

void PreviewManager::fit() {
  std::optional<Rectangle> all;
  // Frame 1 is left out of the measurement; the union covers frame 2 to the last.
  for (int frame = 2; frame <= preview_mc->totalFrames(); ++frame) {
    preview_mc->gotoAndStop(frame);
    // The animation's own bounds: the full-screen effect is lifted onto the screen when it shows, so it takes no room
    // in the box (measured with the rest, a screen-wide wash shrank the figure into a corner of its pane).
    // In the clip's own space, each child through its own placement (the clip's scale left out).
    Rectangle b = preview_mc->ownBounds(true);
    for (const auto& child : preview_mc->children())
      if (child && child->name() != "fullScreenEffect") b = b.united(child->boundsThrough(child->matrix(), true));
    // Skips frames with no width and those at or above the limit, so one stray huge frame cannot
    // shrink the whole preview. Written as a negated test, it also rejects bounds that are NaN.
    if (!(b.width > 0 && b.width < MEASURE_LIMIT && b.height < MEASURE_LIMIT)) continue;
    if (!all) {
      all = b;
    } else {
      double left = std::min(all->x, b.x), top = std::min(all->y, b.y);
      double right = std::max(all->x + all->width, b.x + b.width),
             bottom = std::max(all->y + all->height, b.y + b.height);
      all = Rectangle { left, top, right - left, bottom - top };
    }
  }
  preview_mc->gotoAndStop(1);
  // With no usable frame the clip keeps the base scale that start() gave it.
  if (!all) return;
  if (all->x >= FIT_LEFT && all->x + all->width <= FIT_RIGHT && all->y >= FIT_TOP && all->y + all->height <= FIT_BOTTOM)
    return;
  // The smaller ratio wins so that both sides fit, and the cap of 1 means that a small animation
  // is never enlarged. A union twice as wide as the box and no taller gives k = 0.5.
  const double k = std::min({ 1.0, (FIT_RIGHT - FIT_LEFT) / all->width, (FIT_BOTTOM - FIT_TOP) / all->height });
  preview_mc->setScaleX(-BASE_SCALE * k);
  preview_mc->setScaleY(BASE_SCALE * k);
  // The union's centre goes where the box's centre shows at the base scale (the clip is mirrored).
  const double cx = all->x + all->width / 2, cy = all->y + all->height / 2;
  const double boxX = (FIT_LEFT + FIT_RIGHT) / 2, boxY = (FIT_TOP + FIT_BOTTOM) / 2;
  // A mirrored point x shows at restX - BASE_SCALE * k * x, and the box centre at -BASE_SCALE *
  // boxX. With k = 0.5, cx = 40 and boxX = 10, restX is 10 * BASE_SCALE, and the union's centre
  // lands at -10 * BASE_SCALE as wanted. The vertical axis is not mirrored, so its signs are
  // reversed.
  m_restX = BASE_SCALE * (k * cx - boxX);
  m_restY = BASE_SCALE * (boxY - k * cy);
  preview_mc->setX(m_restX);
  preview_mc->setY(m_restY);
}

void PreviewManager::setSkillActions() {
  const Value& anims = platform::at(preview_info, "anims");
  onFrame(0, [](PreviewManager& p) { p.stopAnimation(); });
  // The last frame has index totalFrames() - 1; its callback sends the clip back to frame 1, whose
  // own callback stops it.
  onFrame(preview_mc->totalFrames() - 1, [](PreviewManager& p) { p.handleEndAnimation(); });
  for (int i : indices(platform::at(anims, "hit"))) onFrame(i, [](PreviewManager& p) { p.handleHitAnimation(); });
  const Value& fullscreen = platform::at(anims, "fullscreen");
  for (int i : indices(platform::at(fullscreen, "add"))) onFrame(i, [](PreviewManager& p) { p.addFullScreen(); });
  for (int i : indices(platform::at(fullscreen, "remove"))) onFrame(i, [](PreviewManager& p) { p.removeFullScreen(); });
  for (int i : indices(path(anims, { "splash", "add" }))) onFrame(i, [](PreviewManager& p) { p.handleGenderSplash(); });
  const std::vector<int> clones = indices(platform::at(anims, "bunshin"));
  for (size_t n = 0; n < clones.size(); ++n) {
    // Clone names count from 1 and must match the child names in the art exactly: a list of 12 and
    // 20 dresses "shandow1" at index 12 and "shandow2" at index 20.
    const std::string name = "shandow" + std::to_string(n + 1);
    // The child is looked up when the frame runs and not here, because the timeline may not have
    // made it yet.
    onFrame(clones[n], [name](PreviewManager& p) { p.handleBunshin(p.preview_mc->getChildByName(name)); });
  }
  const Value& effects = platform::at(anims, "effects");
  if (effects.is_array())
    for (const Value& effect : effects) {
      const Value& add = platform::at(effect, "add");
      // An effect without a usable frame index is skipped, and the others are still bound.
      if (!isIndex(add)) continue;
      const std::string name = platform::getString(effect, "name"), type = platform::getString(effect, "type");
      onFrame(platform::toInt(add),
              [name, type](PreviewManager& p) { p.handleFlyingObject(p.preview_mc->getChildByName(name), type); });
    }
}

void PreviewManager::stopAnimation() {
  if (preview_mc) preview_mc->stop();
}

void PreviewManager::handleEndAnimation() {
  if (!preview_mc) return;
  preview_mc->gotoAndStop(1);
  // Puts back the position that fit() worked out, in case the clip was moved during the animation.
  preview_mc->setX(m_restX);
  preview_mc->setY(m_restY);
}

void PreviewManager::handleBunshin(const DisplayObjectPtr& clone) {
  if (auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(clone)) fillOutfit(c);
}

void PreviewManager::fillOutfit(const ContainerPtr& clip) {
  if (Character::is_stickman) return;
  // Without an argument the preview clip itself is dressed; handleBunshin() passes a clone
  // instead.
  ContainerPtr figure = clip ? clip : std::static_pointer_cast<DisplayObjectContainer>(preview_mc);
  if (!figure) return;
  auto builder = OutfitManager::create();
  builder->fillOutfit(figure, m_outfit[0], m_outfit[1], m_outfit[2], m_outfit[3], m_outfit[4], m_outfit[5],
                      m_outfit[6]);
  // The builder is kept until destroy() ends it.
  m_builders.push_back(std::move(builder));
}

void PreviewManager::handleGenderSplash() {
  auto splash = preview_mc ? preview_mc->getChild<DisplayObjectContainer>("splash") : nullptr;
  if (!splash) return;
  // Both variants are hidden first so that only one can show: gender 0 shows "splash_0", any other
  // value "splash_1".
  for (const char* name : { "splash_0", "splash_1" })
    if (auto s = splash->getChildByName(name)) s->setVisible(false);
  if (auto shown = splash->getChildByName("splash_" + std::to_string(Character::character_gender == 0 ? 0 : 1)))
    shown->setVisible(true);
}

void PreviewManager::handleFlyingObject(const DisplayObjectPtr& object, const std::string& type) {
  if (!object || !preview_mc) return;
  // The object is a child of the clip, so the fixed global point is converted into the clip's
  // space. This is done at each launch because the result depends on the scale and position in
  // force.
  platform::display::Point point = preview_mc->globalToLocal({ FLY_X, FLY_Y });
  auto clip = std::dynamic_pointer_cast<MovieClip>(object);
  if (type == "target") {
    object->setX(point.x);
    object->setY(point.y);
    m_lastFlight = 0;
  } else {
    object->setX(0);
    object->setY(0);
    // The flight lasts as long as the object's own animation, so a clip with twice the frames
    // flies twice as long. An object that is not a clip counts as one frame.
    const double seconds = (clip ? clip->totalFrames() : 1) / FLY_FRAMES_PER_SECOND;
    m_lastFlight = seconds;
    if (auto* tweens = platform::Tweener::shared()) {
      platform::tweenTo(*tweens, object, seconds, { { "x", point.x }, { "y", point.y } });
    } else {
      // With no shared tweener the object goes straight to its end point.
      object->setX(point.x);
      object->setY(point.y);
    }
  }
  playFlyingObject(object);
}

void PreviewManager::playFlyingObject(const DisplayObjectPtr& object) {
  if (auto clip = std::dynamic_pointer_cast<MovieClip>(object)) clip->gotoAndPlay(2);
}

// --- entity mode ---------------------------------------------------------------------------------------------------

void PreviewManager::setEntityActions() {
  auto backToStandby = [](PreviewManager& p) { p.standByFrameEnd(); };
  const Value& attacks = platform::at(preview_info, "attacks");
  if (attacks.is_array())
    for (const Value& attack : attacks) {
      const std::string label = platform::getString(attack, "animation");
      // The minus one gives onFrame() its 0-based index: an end of 24 binds index 23. An attack
      // whose label is not found gets no return to standby, but its full-screen frames below are
      // still bound.
      if (auto frames = Tolvenhart::getLabelFrames(preview_mc.get(), label)) onFrame(frames->end - 1, backToStandby);
      const Value& fullscreen = path(attack, { "anims", "fullscreen" });
      // These indices count from the start of the whole clip, not from the attack's label.
      for (int i : indices(platform::at(fullscreen, "add"))) onFrame(i, [](PreviewManager& p) { p.addFullScreen(); });
      for (int i : indices(platform::at(fullscreen, "remove")))
        onFrame(i, [](PreviewManager& p) { p.removeFullScreen(); });
    }
  // Standby is in the list too, which makes it loop; even "dead" returns to standby in a preview.
  for (const char* label : { "standby", "dodge", "hit", "dead" })
    if (auto frames = Tolvenhart::getLabelFrames(preview_mc.get(), std::string_view(label)))
      onFrame(frames->end - 1, backToStandby);
}

void PreviewManager::standByFrameEnd() {
  if (!preview_mc) return;
  preview_mc->setX(m_restX);
  preview_mc->setY(m_restY);
  preview_mc->gotoAndPlay("standby");
}

// --- the full-screen layer -----------------------------------------------------------------------------------------

void PreviewManager::addFullScreen() {
  if (!preview_mc) return;
  m_fullScreenScale = FULLSCREEN_SCALE;
  if (preview_type == "skill") {
    m_fullScreenScale = scaleOf(path(preview_info, { "anims", "fullscreen" })).value_or(FULLSCREEN_SCALE);
    // Truncation drops the fraction, so 2.7 becomes 2. It applies in skill mode only.
    if (whole_fullscreen_scale) m_fullScreenScale = std::trunc(m_fullScreenScale);
  } else {
    const std::string label = preview_mc->currentLabel();
    if (label.starts_with("attack_")) {
      // Skips the seven characters of "attack_". The number counts from 1, so "attack_2" reads
      // attacks[1]; a number outside the list leaves the default scale.
      const int n = platform::parseInt(std::string_view(label).substr(7));
      const Value& attacks = platform::at(preview_info, "attacks");
      if (n >= 1 && attacks.is_array() && static_cast<size_t>(n) <= attacks.size())
        m_fullScreenScale =
            scaleOf(path(attacks[static_cast<size_t>(n - 1)], { "anims", "fullscreen" })).value_or(FULLSCREEN_SCALE);
    }
  }
  m_holding = true;
  // Lifts the effect at once instead of waiting for the next enter-frame event.
  holdFullScreen();
  // One listener serves every later add and remove. It stays on after a removal, because it must
  // then keep hiding what the timeline makes.
  if (!m_holdListener) {
    // While held, each effect the clip's timeline makes is lifted; once removed, each is kept out of sight, since the
    // timeline goes on making it in the caster's place.
    std::weak_ptr<PreviewManager> weak = weak_from_this();
    m_holdListener = preview_mc->addEventListener(Event::ENTER_FRAME, [weak](Event&) {
      auto self = weak.lock();
      if (!self) return;
      if (self->m_holding)
        self->holdFullScreen();
      else
        self->hideLeftEffect();
    });
  }
}

void PreviewManager::hideLeftEffect() {
  if (auto left = preview_mc ? preview_mc->getChildByName("fullScreenEffect") : nullptr) left->setVisible(false);
}

void PreviewManager::holdFullScreen() {
  auto layer = preview_mc ? preview_mc->getChildByName("fullScreenEffect") : nullptr;
  // Once lifted, the effect is no longer a child of the clip, so a later frame finds one here only
  // if the timeline has made another.
  if (!layer) return;
  // The clip's timeline may put its own effect back into the clip on its next frame: the held one is lifted again.
  if (layer != m_fullScreen) dropFullScreen();
  m_fullScreen = layer;
  layer->setVisible(true);
  layer->setX(0);
  layer->setY(0);
  layer->setScaleX(m_fullScreenScale);
  layer->setScaleY(m_fullScreenScale);
  // Lifted over every screen, it is a picture only: the preview's own buttons beneath still hear the pointer.
  layer->setMouseEnabled(false);
  if (auto* holder = dynamic_cast<DisplayObjectContainer*>(layer.get())) holder->setMouseChildren(false);
  // Adding the layer to the loader takes it out of the clip. Without a loader it stays in the clip
  // and is placed there.
  if (m_main && m_main->loader()) m_main->loader()->addChild(layer);
}

void PreviewManager::dropFullScreen() {
  if (!m_fullScreen) return;
  GF::stopAll(m_fullScreen.get());
  // Only a layer lifted out of the clip is detached; one still inside is left to hideLeftEffect().
  if (m_fullScreen->parent() && m_fullScreen->parent() != preview_mc.get()) m_fullScreen->removeFromParent();
  m_fullScreen = nullptr;
}

void PreviewManager::removeFullScreen() {
  // Cleared first, so that from now on the listener hides new effects instead of lifting them.
  m_holding = false;
  dropFullScreen();
  hideLeftEffect();
}

// --- the end -------------------------------------------------------------------------------------------------------

void PreviewManager::destroy() {
  // A second call, or one on a preview without a clip, does nothing.
  if (m_destroyed || !preview_mc) return;
  m_destroyed = true;
  // This silences all sounds, background music included, so the music is started again only
  // afterwards.
  if (auto* sounds = platform::SoundManager::shared()) sounds->stopAll();
  if (m_main && m_main->bgm_enabled) m_main->startBgm(m_main->combat ? "battle" : "anniv");
  // Must run while preview_mc is still set: the lifted layer hangs on the loader, and emptying the
  // clip would not reach it.
  removeFullScreen();
  if (m_holdListener) preview_mc->removeEventListener(m_holdListener);
  m_holdListener = 0;
  preview_mc->clearFrameScripts();
  if (m_effectHolder) {
    GF::freezeArt(m_effectHolder.get());
    m_effectHolder->removeFromParent();
    GF::removeAllChild(m_effectHolder.get());
    m_effectHolder = nullptr;
  }
  m_target = nullptr;
  for (std::string_view name : SKILL_CLIP_PARTS)
    if (auto part = preview_mc->getChildByName(name)) GF::removeAllChild(part.get());
  GF::removeAllChild(preview_mc.get());
  for (auto& builder : m_builders) builder->destroy();
  m_builders.clear();
  // Cleared last, since the steps above need the clip. From here on a late callback finds it null
  // and returns.
  preview_mc = nullptr;
  preview_info = nullptr;
  m_main = nullptr;
}

}  // namespace dw
