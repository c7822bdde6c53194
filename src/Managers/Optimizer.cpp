#include "Managers/Optimizer.h"

#include <string>

#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/MovieClip.h"
#include "platform/log/Log.h"

namespace dw {

namespace {

ListenerList& programList() {
  static ListenerList list;
  return list;
}

}  // namespace

ListenerList::EventListenerId Optimizer::addListeners(const ListenerList::TargetPtr& target, std::string_view type,
                                                      ListenerList::Listener listener, bool useCapture, int priority,
                                                      bool /*weak*/) {
  return programList().add(target, type, std::move(listener), useCapture, priority);
}

void Optimizer::killAllListeners() { programList().clear(); }

size_t Optimizer::listenerCount() { return programList().size(); }

void Optimizer::runGC(DisplayObject* container, int iconCount) {
  removeAllChild(container);
  killAllListeners();
  GF::stopAll(container);
  if (iconCount > 0) killIcons(container, iconCount);
}

bool Optimizer::killIcons(DisplayObject* object, int count) {
  auto* container = dynamic_cast<DisplayObjectContainer*>(object);
  if (!container) return false;
  for (int i = 0; i < count; ++i) {
    const std::string name = "item_" + std::to_string(i);
    auto slot = container->getChild<DisplayObjectContainer>(name);
    auto iconMc = slot ? slot->getChild<DisplayObjectContainer>("iconMc") : nullptr;
    auto holder = iconMc ? iconMc->getChild<DisplayObjectContainer>("iconHolder") : nullptr;
    if (!holder) {
      platform::Log::warning("Optimizer.killIcons: no icon holder in " + name);
      return false;
    }
    holder->removeChildren();
    slot->removeChildren();
  }
  return true;
}

void Optimizer::removeAllChild(DisplayObject* clip) {
  if (auto* container = dynamic_cast<DisplayObjectContainer*>(clip)) container->removeChildren();
}

}  // namespace dw
