#include "Managers/NLOptimizer.h"

#include <string>

#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/MovieClip.h"

namespace dw {

NLOptimizer::NLOptimizer(platform::Runtime* runtime) : m_runtime(runtime ? runtime : platform::Runtime::current()) {}

NLOptimizer::~NLOptimizer() { clearAllTimers(); }

ListenerList::EventListenerId NLOptimizer::addListeners(const TargetPtr& target, std::string_view type,
                                                        Listener listener, bool useCapture, int priority,
                                                        bool /*weak*/) {
  return m_listeners.add(target, type, std::move(listener), useCapture, priority);
}

void NLOptimizer::killAllListeners() { m_listeners.clear(); }

platform::TimerId NLOptimizer::safeSetTimeout(std::function<void()> fn, int64_t delayMs) {
  if (!m_runtime || !fn) return 0;
  platform::TimerId id = m_runtime->setTimeout(delayMs, std::move(fn));
  m_timeouts.push_back(id);
  return id;
}

platform::TimerId NLOptimizer::safeSetInterval(std::function<void()> fn, int64_t delayMs) {
  if (!m_runtime || !fn) return 0;
  platform::TimerId id = m_runtime->setInterval(delayMs, std::move(fn));
  m_intervals.push_back(id);
  return id;
}

void NLOptimizer::clearAllTimers() {
  if (m_runtime) {
    for (auto id : m_timeouts) m_runtime->clearTimer(id);
    for (auto id : m_intervals) m_runtime->clearTimer(id);
  }
  m_timeouts.clear();
  m_intervals.clear();
}

void NLOptimizer::runGC(const DisplayObjectPtr& container, int iconCount) {
  clearAllTimers();
  killAllChild(container.get());
  killAllListeners();
  GF::stopAll(container.get());
  if (iconCount > 0) killIcons(container.get(), iconCount);
  forceRunGC();
  if (!container || !m_runtime) return;
  // A plain timer on purpose: the detach must happen even though the screen's own timers are gone by now.
  std::weak_ptr<DisplayObject> weak = container;
  m_runtime->setTimeout(DETACH_DELAY_MS, [weak] {
    if (auto c = weak.lock()) checkRemoveEntirely(c.get());
  });
}

void NLOptimizer::killAllChild(DisplayObject* object) {
  auto* container = dynamic_cast<DisplayObjectContainer*>(object);
  if (!container) return;
  // Over a snapshot, so a child that stays (its own script put it back) cannot keep the pass from ending.
  auto children = container->children();
  for (const auto& child : children) {
    if (auto* clip = dynamic_cast<MovieClip*>(child.get())) {
      killAllChild(clip);
      clip->stop();
    }
    child->setCacheAsBitmap(false);
    container->removeChild(child.get());
  }
}

void NLOptimizer::killIcons(DisplayObject* object, int count) {
  auto* container = dynamic_cast<DisplayObjectContainer*>(object);
  if (!container) return;
  for (int i = 0; i < count; ++i) {
    auto slot = container->getChild<DisplayObjectContainer>("item_" + std::to_string(i));
    if (!slot) continue;
    auto iconMc = slot->getChild<DisplayObjectContainer>("iconMc");
    auto holder = iconMc ? iconMc->getChild<DisplayObjectContainer>("iconHolder") : nullptr;
    if (!holder) continue;
    holder->removeChildren();
    slot->removeChildren();
  }
}

void NLOptimizer::checkRemoveEntirely(DisplayObject* target) {
  if (target && target->parent()) target->removeFromParent();
}

void NLOptimizer::deepCleanup(platform::Value& record) {
  if (!record.is_object()) return;
  for (auto& [key, value] : record.items()) {
    if (value.is_array()) value.clear();
    value = nullptr;
  }
}

void NLOptimizer::nullifyObject(platform::Value& record) {
  if (!record.is_object()) return;
  for (auto& [key, value] : record.items()) value = nullptr;
}

}  // namespace dw
