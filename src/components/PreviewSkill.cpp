/*
 * Loads one skill's movie and plays its animation on the popup's stage. The constructor shows a
 * status text and calls load(), which starts a time-out and a one-item queue; completion leads to
 * onLoaded(), while the time-out, an error or an unusable movie leads to fail(). onLoaded() finds
 * the clip, hands it to a PreviewManager, centres it and starts it at frame 2. The last frame
 * calls onAnimationEnd(), which stops and mutes the art until replay() reverses that. m_queue
 * marks a load in progress, and teardown() releases what these steps have built, at whatever stage
 * the popup closes.
 */
#include "components/PreviewSkill.h"

#include <cmath>

#include "Managers/AssetsLoader.h"
#include "Storage/SkillLibrary.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "com/utils/SkillClip.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "shell/PreviewManager.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(PreviewSkill::NAME, PreviewSkill);

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "btn_close", Screen::Object, Screen::REQUIRED },
  { "btn_replay", Screen::Object, Screen::REQUIRED },
  { "skillMc", Screen::Holder, Screen::REQUIRED },
};
// clang-format on
DW_REGISTER_PARTS(PreviewSkill::NAME, PARTS);

constexpr const char* MOVIE_EXTENSION = ".dwm";

}  // namespace

// A null identifier becomes an empty string. load() comes last because it can call fail() before
// returning, and fail() needs the replay button and the status text to be in place.
PreviewSkill::PreviewSkill(main& shell, const Value& skillId)
    : Screen(shell, NAME, PARTS), m_skillId(skillId.is_null() ? "" : platform::toString(skillId)) {
  wire("btn_close", [this] { destroy(); });
  wire("btn_replay", [this] { replay(); });
  // Hidden until onLoaded() has a clip to replay.
  part("btn_replay")->setVisible(false);

  m_status = std::make_shared<TextField>();
  m_status->setName("artStatus");
  platform::display::TextFormat format;
  format.font = "_sans";
  format.size = 12;
  format.color = 0xE9D4A9;
  format.align = platform::display::TextAlign::Center;
  m_status->setDefaultTextFormat(format);
  m_status->setWidth(220);
  m_status->setHeight(20);
  // Half of the 220 by 20 size, negated, which puts the middle of the text on the origin of
  // skillMc.
  m_status->setX(-110);
  m_status->setY(-10);
  m_status->setSelectable(false);
  m_status->setMouseEnabled(false);
  m_status->setText(LOADING);
  part<DisplayObjectContainer>("skillMc")->addChild(m_status);
  load();
}

// Having a parent is what marks the text as shown: onLoaded() takes it off the stage but keeps the
// object.
std::shared_ptr<TextField> PreviewSkill::status() const { return m_status && m_status->parent() ? m_status : nullptr; }

// --- loading -------------------------------------------------------------------------------------------------------

void PreviewSkill::load() {
  // The id is zeroed first because this timer has already fired, and fail() would otherwise pass a
  // spent id to stopTimer(). Dropping the queue afterwards makes a late completion fail the
  // comparison with m_queue.
  m_timeout = after(TIMEOUT_MS, [this] {
    m_timeout = 0;
    fail();
    dropQueue();
  });
  auto* assets = shell().platformServices().assets;
  // Only a movie name of the skill folder is fetched: an identifier that is a path or an address loads nothing.
  if (!assets || !AssetsLoader::isMovieId(m_skillId)) return fail();
  m_queue = assets->createUniqueQueue(1, "previewSkill");
  platform::LoadOptions options;
  options.key = m_skillId;
  options.maxTries = 1;
  // The listeners are stored in the queue, so they hold it weakly; a shared_ptr captured there
  // would make the queue keep itself alive.
  std::weak_ptr<platform::LoaderQueue> queued = m_queue;
  const std::string key = m_skillId;
  m_queue->addListener(platform::LoaderEventKind::ItemComplete,
                       guard([this, queued, key](const platform::LoaderEvent& e) {
                         auto queue = queued.lock();
                         if (!queue || queue != m_queue || !e.item || e.item->key != key) return;
                         onLoaded(queue->takeContent(key));
                       }));
  m_queue->addListener(platform::LoaderEventKind::Error, guard([this, queued](const platform::LoaderEvent&) {
                         if (queued.lock() != m_queue) return;
                         fail();
                         dropQueue();
                       }));
  m_queue->add("skills/" + m_skillId + MOVIE_EXTENSION, options);
  // Started after both listeners and the item are in place, so no event can arrive unheard.
  m_queue->start();
}

void PreviewSkill::onLoaded(const std::string& bytes) {
  // The timer goes first so that it cannot report a failure over a movie that has arrived. The
  // completion listener still holds a shared_ptr to the queue, so the object outlives dropQueue()
  // here.
  stopTimeout();
  dropQueue();
  auto loaded = platform::movie::Movie::load(bytes);
  if (!loaded) {
    Log::warning(this, "onLoaded", loaded.error);
    return fail();
  }
  // The movie's classes go into a child space of their own instead of being added to the
  // application's space.
  auto space = platform::movie::ClassSpace::childOf(platform::movie::ClassSpace::applicationSpace());
  space->addMovie(loaded.movie);
  m_root = loaded.movie->makeRoot();
  auto clip = findClip(loaded.movie, m_root);
  // Playback starts at frame 2, so a clip with a single frame has nothing to play.
  if (!clip || clip->totalFrames() < 2) return fail();

  m_clip = clip;
  if (m_status) m_status->removeFromParent();
  part("btn_replay")->setVisible(true);
  Value record = nullptr;
  if (auto info = shell().getSkillLibrary().getSkillInfo(m_skillId)) record = info->toValue();
  if (!record.is_object()) record = Value::object();
  // A preview plays the skill's own animation even where the catalogue has no row of it.
  if (!platform::has(record, "skill_id")) record["skill_id"] = m_skillId;
  m_player = PreviewManager::create(&shell(), m_clip, record);
  auto stageClip = part<DisplayObjectContainer>("skillMc");
  stageClip->setScale(PREVIEW_SCALE);
  // recentre() moves this holder, which leaves the clip's own position untouched.
  m_centre = std::make_shared<Sprite>();
  stageClip->addChild(m_centre);
  m_centre->addChild(m_clip);
  if (m_root && m_root.get() != m_clip.get()) GF::freezeArt(m_root.get());
  bindHelpers();
  recentre();
  // Frame scripts count from 0 and gotoAndPlay() from 1: in a clip of 40 frames the script sits at
  // index 39, which is frame 40.
  m_clip->addFrameScript(m_clip->totalFrames() - 1, guard([this] { onAnimationEnd(); }));
  m_clip->gotoAndPlay(2);
}

// Tries the root's child named after the skill, then the movie's class of that name, then a lone
// child of the root that is not called "icon". Once the class exists the lone child is not
// considered: if making it throws or gives no MovieClip, the result is what getContentChild()
// finds, possibly null.
std::shared_ptr<MovieClip> PreviewSkill::findClip(const std::shared_ptr<const platform::movie::Movie>& movie,
                                                  const std::shared_ptr<MovieClip>& root) {
  if (!root) return nullptr;
  if (auto named = root->getChild<MovieClip>(m_skillId)) return named;
  if (movie->hasClass(m_skillId)) {
    try {
      if (auto made = std::dynamic_pointer_cast<MovieClip>(movie->make(m_skillId))) return made;
    } catch (const std::exception& e) { Log::warning(this, "findClip", e.what()); }
    return std::dynamic_pointer_cast<MovieClip>(GF::getContentChild(root.get(), m_skillId));
  }
  if (root->numChildren() == 1) {
    auto only = root->getChildAt(0);
    if (only->name() != "icon") return std::dynamic_pointer_cast<MovieClip>(only);
  }
  return nullptr;
}

// The two steps are caught separately, so a clip that throws on its target can still receive its
// effect holder. That holder is added to the shell's loader, outside this popup, which is why
// teardown() has to remove it itself.
void PreviewSkill::bindHelpers() {
  auto* skill = dynamic_cast<SkillClip*>(m_clip.get());
  if (!skill) return;
  try {
    auto target = std::make_shared<Sprite>();
    target->setVisible(false);
    m_clip->addChild(target);
    skill->setTarget(target);
  } catch (const std::exception& e) { Log::warning(this, "setTarget", e.what()); }
  try {
    if (skill->wantsSpecialEffectHolder() && shell().loader()) {
      m_effectHolder = std::make_shared<Sprite>();
      shell().loader()->addChild(m_effectHolder);
      skill->setSpecialEffectHolder(m_effectHolder);
    }
  } catch (const std::exception& e) { Log::warning(this, "setSpecialEffectHolder", e.what()); }
}

// Measures frame 2, where playback begins, in skillMc's coordinates, so the result can be applied
// to the holder directly. Bounds of x 200, y -100, width 100 and height 100 have their centre at
// (250, -50); 250 exceeds the threshold of 150, so the holder moves to (-250, 0). A centre at
// (100, -50) is left alone, as are empty or oversized bounds.
void PreviewSkill::recentre() {
  m_clip->gotoAndStop(2);
  auto stageClip = part<DisplayObjectContainer>("skillMc");
  platform::display::Rectangle b = m_clip->getBounds(stageClip.get());
  // Written as a negation so that a NaN width is turned away too.
  if (!(b.width > 0) || b.width > RECENTRE_LIMIT || b.height > RECENTRE_LIMIT) return;
  const double cx = b.x + b.width / 2, cy = b.y + b.height / 2;
  if (std::abs(cx) <= RECENTRE_THRESHOLD && std::abs(cy - RECENTRE_Y) <= RECENTRE_THRESHOLD) return;
  m_centre->setX(-cx);
  m_centre->setY(RECENTRE_Y - cy);
}

// Leaves the queue alone: the callers that still have one drop it themselves.
void PreviewSkill::fail() {
  stopTimeout();
  part("btn_replay")->setVisible(false);
  if (m_status) {
    m_status->setText(UNAVAILABLE);
    if (!m_status->parent()) part<DisplayObjectContainer>("skillMc")->addChild(m_status);
  }
}

// --- playing -------------------------------------------------------------------------------------------------------

void PreviewSkill::onAnimationEnd() {
  if (!m_player || !m_clip || !m_player->preview_mc) return;
  m_player->handleEndAnimation();
  GF::stopArt(m_clip.get());
  GF::muteArt(m_clip.get());
  if (m_effectHolder) {
    GF::stopAll(m_effectHolder.get());
    GF::muteArt(m_effectHolder.get());
  }
}

void PreviewSkill::replay() {
  if (!m_clip) return;
  // Clears what the previous run left in the effect holder before the clip starts again.
  if (m_effectHolder) GF::removeAllChild(m_effectHolder.get());
  GF::unmuteArt(m_clip.get());
  if (m_effectHolder) GF::unmuteArt(m_effectHolder.get());
  m_clip->gotoAndPlay(2);
  GF::resumeArt(m_clip.get());
}

// --- closing -------------------------------------------------------------------------------------------------------

void PreviewSkill::stopTimeout() { stopTimer(m_timeout); }

void PreviewSkill::dropQueue() {
  // m_queue is emptied before clear(), so a listener called during the clearing no longer matches
  // it.
  auto queue = std::exchange(m_queue, nullptr);
  if (!queue) return;
  try {
    queue->clear();
  } catch (const std::exception& e) { Log::warning(this, "dropQueue", e.what()); }
}

void PreviewSkill::teardown() {
  stopTimeout();
  if (m_clip) GF::freezeArt(m_clip.get());
  if (m_centre) GF::removeAllChild(m_centre.get());
  // The part has to be looked up before removeChildren() empties the popup.
  GF::removeAllChild(part("skillMc").get());
  if (m_effectHolder) {
    GF::freezeArt(m_effectHolder.get());
    m_effectHolder->removeFromParent();
    GF::removeAllChild(m_effectHolder.get());
    m_effectHolder = nullptr;
  }
  if (m_player) std::exchange(m_player, nullptr)->destroy();
  dropQueue();
  removeChildren();
  m_clip = m_root = nullptr;
  m_centre = nullptr;
}

}  // namespace dw
