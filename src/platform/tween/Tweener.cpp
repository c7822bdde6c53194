#include "platform/tween/Tweener.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace platform {

namespace {
Tweener* g_shared = nullptr;

int64_t toMs(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return 0;
  return static_cast<int64_t>(std::llround(seconds * 1000.0));
}

// Tweens that ended and that nothing else held, kept for the next ones with the room of their lists: a battle starts
// hundreds of tweens.
constexpr size_t SPARE_TWEENS = 64;
// Made ahead when a tweener is made, with room for a few properties each: the busiest moment of a battle (every head
// of the agility bar moving while a flight of numbers floats up) then takes no heap block.
constexpr size_t READY_TWEENS = 32;
constexpr size_t READY_PROPERTIES = 4;

template <class T>
std::vector<std::shared_ptr<T>>& spareTweens() {
  thread_local std::vector<std::shared_ptr<T>> spare;
  return spare;
}

template <class T>
void makeTweensReady() {
  auto& spare = spareTweens<T>();
  spare.reserve(SPARE_TWEENS);
  while (spare.size() < READY_TWEENS) {
    auto tween = std::make_shared<T>();
    tween->properties.reserve(READY_PROPERTIES);
    tween->starts.reserve(READY_PROPERTIES);
    spare.push_back(std::move(tween));
  }
}

template <class T>
std::shared_ptr<T> takeTween() {
  auto& spare = spareTweens<T>();
  if (spare.empty()) return std::make_shared<T>();
  std::shared_ptr<T> tween = std::move(spare.back());
  spare.pop_back();
  return tween;
}

// Keeps a tween that has left the list, when nothing else holds it.
template <class T>
void recycleTween(std::shared_ptr<T>&& tween) {
  auto& spare = spareTweens<T>();
  if (!tween || tween.use_count() != 1 || tween->listed || spare.size() >= SPARE_TWEENS) return;
  tween->properties.clear();
  tween->starts.clear();
  tween->options = {};
  tween->durationMs = 0;
  tween->startedAt = -1;
  tween->timer = 0;
  tween->hasOwner = false;
  tween->listed = true;
  spare.push_back(std::move(tween));
}
}  // namespace

Tweener::Tweener(Runtime& runtime) : m_runtime(runtime) {
  if (!g_shared) g_shared = this;
  makeTweensReady<Tween>();
  m_tweens.reserve(READY_TWEENS);
  m_leftWhileRendering.reserve(4);
  m_frameListener = m_runtime.addFrameListener([this] { onFrame(); });
}

Tweener::~Tweener() {
  for (auto& [id, tween] : m_tweens) m_runtime.clearTimer(tween->timer);
  m_runtime.removeFrameListener(m_frameListener);
  if (g_shared == this) g_shared = nullptr;
}

Tweener* Tweener::shared() { return g_shared; }

Tweener::Tweens::iterator Tweener::find(TweenId id) {
  auto it = std::lower_bound(m_tweens.begin(), m_tweens.end(), id,
                             [](const Entry& e, TweenId wanted) { return e.first < wanted; });
  return it != m_tweens.end() && it->first == id ? it : m_tweens.end();
}

Tweener::Tweens::const_iterator Tweener::find(TweenId id) const { return const_cast<Tweener*>(this)->find(id); }
void Tweener::makeShared() { g_shared = this; }

TweenId Tweener::to(double seconds, std::vector<TweenProperty> properties, TweenOptions options) {
  return to(seconds, std::span<TweenProperty>(properties), std::move(options));
}

TweenId Tweener::to(double seconds, std::span<TweenProperty> properties, TweenOptions options) {
  TweenId id = m_next++;
  std::shared_ptr<Tween> tween = takeTween<Tween>();
  tween->properties.assign(std::make_move_iterator(properties.begin()), std::make_move_iterator(properties.end()));
  tween->durationMs = toMs(seconds);
  tween->hasOwner = !options.owner.expired();
  tween->options = std::move(options);
  if (!tween->options.ease) tween->options.ease = ease::DEFAULT;
  m_tweens.emplace_back(id, tween);
  int64_t delay = toMs(tween->options.delay);
  if (delay > 0) {
    tween->timer = m_runtime.setTimeout(delay, [this, id] { start(id); });
  } else {
    start(id);
  }
  return id;
}

TweenId Tweener::delayedCall(double seconds, std::function<void()> callback, const void* target) {
  TweenOptions options;
  options.delay = seconds;
  options.onComplete = std::move(callback);
  options.target = target;
  options.overwrite = false;
  return to(0, std::span<TweenProperty>(), std::move(options));
}

bool Tweener::ownerGone(const Tween& tween) const { return tween.hasOwner && tween.options.owner.expired(); }

void Tweener::takeOver(TweenId id, const Tween& tween) {
  if (!tween.options.target || tween.properties.empty()) return;
  std::vector<TweenId> emptied;
  for (auto& [otherId, other] : m_tweens) {
    if (otherId == id || other->options.target != tween.options.target || other->startedAt < 0) continue;
    for (const auto& p : tween.properties) {
      if (p.name.empty()) continue;
      for (size_t i = 0; i < other->properties.size(); ++i) {
        if (other->properties[i].name != p.name) continue;
        other->properties.erase(other->properties.begin() + static_cast<std::ptrdiff_t>(i));
        other->starts.erase(other->starts.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
    if (other->properties.empty() && !other->options.onComplete) emptied.push_back(otherId);
  }
  for (TweenId e : emptied) kill(e);
}

void Tweener::start(TweenId id) {
  auto it = find(id);
  if (it == m_tweens.end()) return;
  auto tween = it->second;
  tween->timer = 0;
  if (ownerGone(*tween)) {
    it->second->listed = false;
    m_tweens.erase(it);
    ++m_left;
    release(std::move(tween));
    return;
  }
  if (tween->options.overwrite) takeOver(id, *tween);
  tween->startedAt = m_runtime.now();
  tween->starts.clear();
  tween->starts.reserve(tween->properties.size());
  for (auto& p : tween->properties) {
    if (p.from) p.write(*p.from);
    tween->starts.push_back(p.from ? *p.from : p.read());
  }
  if (tween->options.onStart) tween->options.onStart();
  if (!tween->listed) return;  // killed by its own start callback
  if (tween->durationMs <= 0) {
    finish(id);
    return;
  }
  tween->timer = m_runtime.setTimeout(tween->durationMs, [this, id] { finish(id); });
}

void Tweener::render(Tween& tween, double fraction) {
  double eased = fraction >= 1.0 ? 1.0 : tween.options.ease(std::clamp(fraction, 0.0, 1.0));
  // An owner dropped by a callback of this tween (its start, when it completes before its delay ran out) is not
  // written to: the properties of display tweens hold the owner's address.
  const size_t count = ownerGone(tween) ? 0 : tween.properties.size();
  for (size_t i = 0; i < count; ++i) {
    const auto& p = tween.properties[i];
    p.write(fraction >= 1.0 ? p.to : tween.starts[i] + (p.to - tween.starts[i]) * eased);
  }
  if (tween.options.onUpdate) tween.options.onUpdate();
}

void Tweener::finish(TweenId id) {
  auto it = find(id);
  if (it == m_tweens.end()) return;
  auto tween = it->second;
  m_runtime.clearTimer(tween->timer);
  it->second->listed = false;
  m_tweens.erase(it);
  ++m_left;
  if (ownerGone(*tween)) {
    release(std::move(tween));
    return;
  }
  if (tween->startedAt < 0) {
    // Completed before its delay ran out: it starts and ends at once.
    tween->startedAt = m_runtime.now();
    for (auto& p : tween->properties) tween->starts.push_back(p.from ? *p.from : p.read());
    if (tween->options.onStart) tween->options.onStart();
  }
  render(*tween, 1.0);
  if (tween->options.onComplete) tween->options.onComplete();
  release(std::move(tween));
}

void Tweener::onFrame() {
  int64_t now = m_runtime.now();
  // The tweens listed when the frame began, in the order they were made, walked in place: one that a callback starts
  // on the way waits for the next frame (its id is past the last), and one that leaves on the way is passed over (the
  // walk finds its place again after any tween left). A frame run from inside a callback walks on its own.
  const TweenId last = m_next - 1;
  TweenId walked = 0;
  size_t i = 0;
  uint64_t left = m_left;
  while (true) {
    if (m_left != left) {
      left = m_left;
      i = static_cast<size_t>(std::upper_bound(m_tweens.begin(), m_tweens.end(), walked,
                                               [](TweenId id, const Entry& e) { return id < e.first; }) -
                              m_tweens.begin());
    }
    if (i >= m_tweens.size() || m_tweens[i].first > last) break;
    const TweenId id = m_tweens[i].first;
    const Tween& tween = *m_tweens[i].second;
    walked = id;
    ++i;
    if (tween.startedAt < 0) continue;
    if (ownerGone(tween)) {
      kill(id);
      continue;
    }
    if (tween.durationMs <= 0) continue;
    double fraction = double(now - tween.startedAt) / double(tween.durationMs);
    if (fraction >= 1.0) {
      finish(id);
      continue;
    }
    // A setter or the update callback may end it: it then stays whole until the call returns. Written as render()
    // would, with what the walk knows already (the fraction short of the end, the owner standing): every active
    // tween takes this at every frame.
    Tween& rendered = *m_tweens[i - 1].second;
    ++rendered.rendering;
    const double eased = rendered.options.ease(std::max(fraction, 0.0));
    const size_t count = rendered.properties.size();
    for (size_t k = 0; k < count; ++k) {
      const TweenProperty& p = rendered.properties[k];
      const double start = rendered.starts[k];
      p.write(start + (p.to - start) * eased);
    }
    if (rendered.options.onUpdate) rendered.options.onUpdate();
    --rendered.rendering;
    if (!m_leftWhileRendering.empty()) releaseRendered();
  }
}

void Tweener::release(std::shared_ptr<Tween>&& tween) {
  if (tween && tween->rendering > 0) {
    m_leftWhileRendering.push_back(std::move(tween));
    return;
  }
  recycleTween(std::move(tween));
}

void Tweener::releaseRendered() {
  for (size_t i = 0; i < m_leftWhileRendering.size();) {
    if (m_leftWhileRendering[i]->rendering > 0) {
      ++i;
      continue;
    }
    std::shared_ptr<Tween> tween = std::move(m_leftWhileRendering[i]);
    m_leftWhileRendering.erase(m_leftWhileRendering.begin() + static_cast<std::ptrdiff_t>(i));
    recycleTween(std::move(tween));
  }
}

bool Tweener::kill(TweenId id, bool complete) {
  auto it = find(id);
  if (it == m_tweens.end()) return false;
  if (complete) {
    finish(id);
    return true;
  }
  m_runtime.clearTimer(it->second->timer);
  it->second->listed = false;
  std::shared_ptr<Tween> tween = std::move(it->second);
  m_tweens.erase(it);
  ++m_left;
  release(std::move(tween));
  return true;
}

size_t Tweener::killTweensOf(const void* target, bool complete) {
  if (!target) return 0;
  std::vector<TweenId> ids;
  for (auto& [id, tween] : m_tweens)
    if (tween->options.target == target) ids.push_back(id);
  for (TweenId id : ids) kill(id, complete);
  return ids.size();
}

void Tweener::killAll() {
  Tweens all = std::move(m_tweens);
  m_tweens.clear();
  ++m_left;
  for (auto& [id, tween] : all) {
    m_runtime.clearTimer(tween->timer);
    tween->listed = false;
  }
  for (auto& [id, tween] : all) release(std::move(tween));
  all.clear();
  if (m_tweens.empty() && all.capacity() > m_tweens.capacity()) m_tweens = std::move(all);
}

bool Tweener::isTweening(const void* target) const {
  if (!target) return false;
  return std::any_of(m_tweens.begin(), m_tweens.end(),
                     [target](const auto& e) { return e.second->options.target == target; });
}

}  // namespace platform
