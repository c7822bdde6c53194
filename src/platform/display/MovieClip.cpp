#include "platform/display/MovieClip.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/core/KeptBlocks.h"
#include "platform/core/KeptList.h"
#include "platform/display/Timeline.h"
#include "platform/log/Log.h"

namespace platform::display {

namespace {
MovieClip::FrameSoundHandler& soundHandler() {
  static MovieClip::FrameSoundHandler handler;
  return handler;
}
// A cycle of actions that send each other's frames back and forth would never end; past this many frames entered
// within one call the rest waits for the next tick.
constexpr int MAX_CHAINED_ACTIONS = 64;
}  // namespace

std::shared_ptr<Timeline> Timeline::single() {
  auto t = std::make_shared<Timeline>();
  t->frames.resize(1);
  t->states.resize(1);
  t->scenes.push_back({ "Scene 1", 0, 1, {} });
  return t;
}

void MovieClip::setFrameSoundHandler(FrameSoundHandler handler) { soundHandler() = std::move(handler); }

namespace {
// The timeline of every clip made without one: nothing changes a clip's timeline, so they all share it.
const std::shared_ptr<const Timeline>& oneEmptyFrame() {
  static const std::shared_ptr<const Timeline> one = Timeline::single();
  return one;
}
}  // namespace

MovieClip::MovieClip() : MovieClip(oneEmptyFrame(), nullptr) {}

MovieClip::MovieClip(std::shared_ptr<const Timeline> timeline, std::shared_ptr<const SymbolMaker> maker)
    : m_timeline(std::move(timeline)), m_maker(std::move(maker)) {
  m_isClip = true;
  if (!m_timeline || m_timeline->frames.empty() || m_timeline->scenes.empty()) m_timeline = oneEmptyFrame();
  // Children of frame 1 exist as soon as the clip does, so a screen can wire them in its constructor.
  buildFrame();
  updateActive();
}

MovieClip::~MovieClip() = default;

void MovieClip::resetForReuse() {
  Sprite::resetForReuse();
  m_timelineChildren.clear();
  m_frame = 0;
  m_playing = true;
  m_pending = true;
  m_inAction = false;
  m_builtState = 0xFFFFFFFF;
  m_building = nullptr;
  m_scripts.clear();
  m_maker.reset();  // last: it may be what kept the movie, and the pool with it
}

void MovieClip::restart(std::shared_ptr<const SymbolMaker> maker) {
  m_maker = std::move(maker);
  buildFrame();
  updateActive();
}

int MovieClip::sceneIndexOf(int frameIndex) const {
  const auto& scenes = m_timeline->scenes;
  for (size_t i = scenes.size(); i-- > 0;)
    if (frameIndex >= scenes[i].firstFrame) return static_cast<int>(i);
  return 0;
}

const Scene& MovieClip::currentScene() const { return m_timeline->scenes[static_cast<size_t>(sceneIndexOf(m_frame))]; }
const std::vector<Scene>& MovieClip::scenes() const { return m_timeline->scenes; }
const std::vector<FrameLabel>& MovieClip::currentLabels() const { return currentScene().labels; }

int MovieClip::currentFrame() const { return m_frame - currentScene().firstFrame + 1; }
int MovieClip::totalFrames() const { return m_timeline->totalFrames(); }

std::string MovieClip::currentLabel() const {
  int f = currentFrame();
  const FrameLabel* best = nullptr;
  for (const auto& l : currentLabels())
    if (l.frame <= f && (!best || l.frame >= best->frame)) best = &l;
  return best ? best->name : std::string();
}

std::string MovieClip::currentFrameLabel() const {
  int f = currentFrame();
  for (const auto& l : currentLabels())
    if (l.frame == f) return l.name;
  return {};
}

bool MovieClip::goToNumber(int frame, std::string_view scene, bool playing) {
  const Scene* s = &currentScene();
  if (!scene.empty()) {
    s = nullptr;
    for (const auto& sc : m_timeline->scenes)
      if (sc.name == scene) s = &sc;
    if (!s) {
      Log::warning("display: no scene \"" + std::string(scene) + "\" in clip \"" + name() + "\"");
      return false;
    }
  }
  goTo(s->firstFrame + std::clamp(frame, 1, s->numFrames) - 1, playing);
  return true;
}

bool MovieClip::goToLabel(std::string_view label, std::string_view scene, bool playing) {
  const auto& scenes = m_timeline->scenes;
  auto inScene = [&](const Scene& s) -> int {
    for (const auto& l : s.labels)
      if (l.name == label) return s.firstFrame + l.frame - 1;
    return -1;
  };
  int target = -1;
  if (!scene.empty()) {
    for (const auto& s : scenes)
      if (s.name == scene) target = inScene(s);
  } else {
    target = inScene(currentScene());
    for (size_t i = 0; target < 0 && i < scenes.size(); ++i)
      if (scenes[i].name == label) target = scenes[i].firstFrame;
    for (size_t i = 0; target < 0 && i < scenes.size(); ++i) target = inScene(scenes[i]);
  }
  if (target < 0) {
    Log::warning("display: no frame label \"" + std::string(label) + "\" in clip \"" + name() + "\"");
    return false;
  }
  goTo(target, playing);
  return true;
}

bool MovieClip::gotoAndStop(int frame, std::string_view scene) { return goToNumber(frame, scene, false); }
bool MovieClip::gotoAndStop(std::string_view label, std::string_view scene) { return goToLabel(label, scene, false); }
bool MovieClip::gotoAndPlay(int frame, std::string_view scene) { return goToNumber(frame, scene, true); }
bool MovieClip::gotoAndPlay(std::string_view label, std::string_view scene) { return goToLabel(label, scene, true); }

void MovieClip::nextFrame() {
  if (m_frame + 1 < totalFrames())
    goTo(m_frame + 1, false);
  else
    stop();
}

void MovieClip::prevFrame() {
  if (m_frame > 0)
    goTo(m_frame - 1, false);
  else
    stop();
}

void MovieClip::nextScene() {
  int s = sceneIndexOf(m_frame);
  if (s + 1 < static_cast<int>(m_timeline->scenes.size()))
    goTo(m_timeline->scenes[static_cast<size_t>(s + 1)].firstFrame, true);
}

void MovieClip::prevScene() {
  int s = sceneIndexOf(m_frame);
  if (s > 0) goTo(m_timeline->scenes[static_cast<size_t>(s - 1)].firstFrame, true);
}

void MovieClip::addFrameScript(int frameIndex, std::function<void()> script) {
  if (frameIndex < 0 || frameIndex >= totalFrames()) return;
  if (m_scripts.empty()) m_scripts.resize(static_cast<size_t>(totalFrames()));
  FrameScript& slot = m_scripts[static_cast<size_t>(frameIndex)];
  slot.set = true;
  if (script && !m_scriptRoom.empty()) {
    slot.script = std::move(m_scriptRoom.back());
    m_scriptRoom.pop_back();
    *slot.script = std::move(script);
    return;
  }
  // Scripts are set again with every screen or popup that uses the clip: their blocks are kept for the next ones.
  slot.script =
      script ? std::allocate_shared<std::function<void()>>(KeptBlocks<std::function<void()>> {}, std::move(script))
             : nullptr;
}

void MovieClip::keepScriptRoom(size_t scripts) {
  if (m_scripts.empty()) m_scripts.resize(static_cast<size_t>(totalFrames()));
  scripts = std::min(scripts, static_cast<size_t>(totalFrames()));
  m_scriptRoom.reserve(scripts);
  while (m_scriptRoom.size() < scripts)
    m_scriptRoom.push_back(std::allocate_shared<std::function<void()>>(KeptBlocks<std::function<void()>> {}));
}

bool MovieClip::hasFrameScript(int frameIndex) const {
  if (frameIndex < 0 || frameIndex >= totalFrames()) return false;
  if (!m_scripts.empty() && m_scripts[static_cast<size_t>(frameIndex)].set)
    return m_scripts[static_cast<size_t>(frameIndex)].script != nullptr;
  return !m_timeline->frames[static_cast<size_t>(frameIndex)].actions.empty();
}

inline bool MovieClip::frameActs(int frameIndex) const {
  const TimelineFrame& frame = m_timeline->frames[static_cast<size_t>(frameIndex)];
  if (!frame.sound.empty() && soundHandler()) return true;
  if (!m_scripts.empty() && m_scripts[static_cast<size_t>(frameIndex)].set)
    return m_scripts[static_cast<size_t>(frameIndex)].script != nullptr;
  return !frame.actions.empty();
}

void MovieClip::goTo(int index, bool playing) {
  m_playing = playing;
  if (index == m_frame && !m_pending) {
    updateActive();
    return;
  }
  m_frame = std::clamp(index, 0, totalFrames() - 1);
  buildFrame();
  // Most frames do nothing when entered (a playing clip goes through one at every tick): the frame is then entered
  // at once, as running its actions would leave it.
  if (!m_inAction && !frameActs(m_frame)) {
    m_pending = false;
    updateActive();
    return;
  }
  m_pending = true;
  updateActive();
  runPendingActions();
}

void MovieClip::advanceFrame() {
  if (m_pending) {
    runPendingActions();
    return;
  }
  const int total = totalFrames();
  if (!m_playing || total <= 1) return;
  const int next = m_frame + 1 < total ? m_frame + 1 : 0;
  // Most ticks of a playing clip enter a frame that shows the children it already shows and runs nothing: the clip
  // only moves its playhead, as goTo would (still playing and pending nothing, it stays in the tick).
  if (!m_inAction && m_timeline->frames[static_cast<size_t>(next)].state == m_builtState && !frameActs(next)) {
    m_frame = next;
    return;
  }
  goTo(next, true);
}

void MovieClip::runPendingActions() {
  if (m_inAction) return;  // the outer loop runs it when the current action returns
  if (!frameActs(m_frame)) {
    // Most frames do nothing when entered.
    m_pending = false;
    updateActive();
    return;
  }
  auto keep = weak_from_this().lock();
  m_inAction = true;
  for (int n = 0; m_pending && n < MAX_CHAINED_ACTIONS; ++n) {
    m_pending = false;
    runActions(m_frame);
  }
  m_inAction = false;
  updateActive();
  if (m_pending) Log::warning("display: frame actions of clip \"" + name() + "\" keep jumping; resuming next tick");
}

void MovieClip::runActions(int frameIndex) {
  const TimelineFrame& frame = m_timeline->frames[static_cast<size_t>(frameIndex)];
  if (!frame.sound.empty() && soundHandler()) soundHandler()(*this, frame.sound);
  if (!m_scripts.empty() && m_scripts[static_cast<size_t>(frameIndex)].set) {
    if (const auto script = m_scripts[static_cast<size_t>(frameIndex)].script)  // the script may replace itself
      (*script)();
    return;
  }
  runMovieActions(frameIndex);
}

void MovieClip::runMovieActions(int frameIndex) {
  if (frameIndex < 0 || frameIndex >= totalFrames()) return;
  const TimelineFrame& frame = m_timeline->frames[static_cast<size_t>(frameIndex)];
  for (const FrameAction& a : frame.actions) {
    switch (a.op) {
      case FrameAction::Op::Stop: stop(); break;
      case FrameAction::Op::Play: play(); break;
      case FrameAction::Op::GotoAndStop:
      case FrameAction::Op::GotoAndPlay: {
        bool playing = a.op == FrameAction::Op::GotoAndPlay;
        if (!a.label.empty())
          goToLabel(a.label, a.scene, playing);
        else
          goToNumber(a.frame, a.scene, playing);
        break;
      }
      case FrameAction::Op::Dispatch: {
        Event e { a.label, a.bubbles };
        dispatchEvent(e);
        break;
      }
    }
    // An action that moved the playhead ends this frame's list; the new frame's actions follow.
    if (m_pending) return;
  }
}

namespace {
// The children leaving a frame being built, in a list kept for that depth of building from one frame to the next (a
// frame built by a listener of a leaving child takes the next depth's list: platform/core/KeptList.h).
struct LeavingChildren {};
using LeavingList = KeptList<DisplayObjectPtr, LeavingChildren>;
struct StayingChildren {};

// Placement's ==, in the order that finds a difference soonest: what a timeline changes from frame to frame is
// mostly the transform.
bool samePlacement(const Placement& a, const Placement& b) {
  if (a.same != 0 && a.same == b.same) return true;
  return a.matrix == b.matrix && a.colorTransform == b.colorTransform && a.visible == b.visible &&
         a.blendMode == b.blendMode && a.depth == b.depth && a.symbol == b.symbol && a.name == b.name &&
         a.filters == b.filters;
}
}  // namespace

void Timeline::prepare() {
  uint32_t next = 0;
  const std::vector<Placement>* before = nullptr;
  for (auto& state : states) {
    size_t b = 0;
    for (Placement& p : state) {
      p.transform = Transform::of(p.matrix);
      p.same = 0;
      // States are sorted by depth: the one before is walked alongside.
      while (before && b < before->size() && (*before)[b].depth < p.depth) ++b;
      const Placement* was = before && b < before->size() ? &(*before)[b] : nullptr;
      p.same = was && was->depth == p.depth && samePlacement(*was, p) ? was->same : ++next;
    }
    before = &state;
  }
}

void MovieClip::reserveFrameRoom() {
  size_t most = 0;
  for (const auto& state : m_timeline->states) most = std::max(most, state.size());
  reserveChildren(most);
  m_timelineChildren.reserve(most);
}

bool MovieClip::holdsTheSameChildren(const std::vector<Placement>& wanted) const {
  if (wanted.size() != m_timelineChildren.size()) return false;
  for (size_t i = 0; i < wanted.size(); ++i) {
    const TimelineChild& c = m_timelineChildren[i];
    // Depths rising strictly: each placement is the one of its depth that a child is matched with.
    if (c.depth != wanted[i].depth || c.symbol != wanted[i].symbol || !c.object || c.object->parent() != this ||
        (i > 0 && wanted[i].depth <= wanted[i - 1].depth))
      return false;
  }
  return true;
}

void MovieClip::childRemoved(DisplayObject* child) {
  std::erase_if(m_timelineChildren, [&](const TimelineChild& c) { return c.object == child; });
  for (FrameInBuild* b = m_building; b; b = b->outer)
    for (TimelineChild& c : b->before)
      if (c.object == child) c.object = nullptr;
}

void MovieClip::buildFrame() {
  uint32_t state = m_timeline->frames[static_cast<size_t>(m_frame)].state;
  if (state == m_builtState || state >= m_timeline->states.size()) return;
  m_builtState = state;
  const std::vector<Placement>& wanted = m_timeline->states[state];
  auto apply = [](DisplayObject& o, const Placement& p) {
    if (o.name() != p.name) o.setName(p.name);
    if (p.transform)
      o.setTransform(*p.transform);
    else
      o.setMatrix(p.matrix);
    o.setColorTransform(p.colorTransform);
    if (o.filters() != p.filters) o.setFilters(p.filters);
    o.setBlendMode(p.blendMode);
    o.setVisible(p.visible);
  };
  // Most frames of a playing clip show the children of the frame before, only placed anew: then nothing comes or
  // goes, no listener runs, and each child takes its new placement where it stands.
  if (holdsTheSameChildren(wanted)) {
    for (size_t i = 0; i < wanted.size(); ++i) {
      TimelineChild& c = m_timelineChildren[i];
      if (!c.applied || !samePlacement(*c.applied, wanted[i])) apply(*c.object, wanted[i]);
      c.applied = &wanted[i];
    }
    return;
  }
  auto matches = [&](const TimelineChild& c) {
    auto it = std::lower_bound(wanted.begin(), wanted.end(), c.depth,
                               [](const Placement& p, int depth) { return p.depth < depth; });
    return it != wanted.end() && it->depth == c.depth && it->symbol == c.symbol;
  };

  // Children the new frame does not hold leave; childRemoved drops them from the list. Their removal runs
  // listeners, which may take others off too: each is held while they run.
  const LeavingList leaving;  // they go with the frame's build, as a list of the build's own would
  for (const TimelineChild& c : m_timelineChildren)
    if (c.object->parent() == this && !matches(c)) leaving.list().push_back(c.object->shared_from_this());
  for (auto& obj : leaving.list()) removeChild(obj.get());

  // The new list is built in the clip's own, from a copy of the old one kept for that depth of building (a frame
  // built from inside this one, by a listener of the children added, copies into the next depth's): a clip keeps the
  // room of its list from frame to frame, also when it is put back and handed out again.
  const KeptList<TimelineChild, StayingChildren> staying;
  std::vector<TimelineChild>& stay = staying.list();
  stay.assign(m_timelineChildren.begin(), m_timelineChildren.end());
  m_timelineChildren.clear();
  if (m_timelineChildren.capacity() < wanted.size()) m_timelineChildren.reserve(wanted.size());
  FrameInBuild building { stay, m_building };
  m_building = &building;
  struct Unlink {
    MovieClip& clip;
    FrameInBuild& building;
    ~Unlink() { clip.m_building = building.outer; }
  } unlink { *this, building };
  size_t s = 0;
  for (const Placement& p : wanted) {
    while (s < stay.size() && stay[s].depth < p.depth) ++s;
    if (s < stay.size() && stay[s].depth == p.depth && stay[s].symbol == p.symbol) {
      TimelineChild c = stay[s];
      if (c.object && c.object->parent() == this) {
        if (!c.applied || !samePlacement(*c.applied, p)) apply(*c.object, p);
        c.applied = &p;
        m_timelineChildren.push_back(c);
      }
      continue;
    }
    DisplayObjectPtr obj = m_maker ? m_maker->makeSymbol(p.symbol) : nullptr;
    if (!obj) continue;
    apply(*obj, p);
    // Above the timeline child of the nearest lower depth, else below the nearest higher one, else on top.
    int index = numChildren();
    if (!m_timelineChildren.empty()) {
      if (DisplayObject* below = m_timelineChildren.back().object; below->parent() == this)
        index = getChildIndex(below) + 1;
    } else {
      for (size_t i = s; i < stay.size(); ++i) {
        DisplayObject* above = stay[i].object;
        if (above && above->parent() == this) {
          index = getChildIndex(above);
          break;
        }
      }
    }
    m_timelineChildren.push_back({ p.depth, p.symbol, obj.get(), &p });
    insertChild(obj, index);
  }
}

}  // namespace platform::display
