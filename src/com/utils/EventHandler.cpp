/*
 * Adds the click sound and the hover-data cleanup to a ListenerList, which holds the registrations
 * themselves.
 */
#include "com/utils/EventHandler.h"

#include "platform/display/DisplayObject.h"
#include "platform/sound/SoundManager.h"
#include "platform/value/Value.h"

namespace dw {

EventHandler::EventListenerId EventHandler::addListener(const TargetPtr& target, std::string_view type,
                                                        Listener listener, bool useCapture, int priority,
                                                        bool /*useWeakReference*/) {
  // An empty listener must be turned away before the wrapping below, since the wrapper itself is
  // never empty.
  if (!target || !listener) return 0;
  if (type == CLICK) {
    listener = [this, fn = std::move(listener)](platform::display::Event& e) {
      playClick();
      fn(e);
    };
  }
  return m_list.add(target, type, std::move(listener), useCapture, priority);
}

bool EventHandler::removeListener(const EventDispatcher* target, std::string_view type, bool useCapture,
                                  EventListenerId listener) {
  // For clicks the capture flag and the id are ignored, so a stale id still removes the target's
  // current click listener.
  if (type == CLICK) return m_list.remove(target, type);
  return m_list.remove(target, type, useCapture, listener);
}

void EventHandler::removeAllEventListeners() {
  m_list.clear([](EventDispatcher& target) {
    // Targets that are not display objects carry no hover data and are skipped.
    auto* object = dynamic_cast<platform::display::DisplayObject*>(&target);
    if (!object) return;
    object->deleteProperty("tooltip");
    object->deleteProperty("tooltipCache");
    if (object->hasProperty("metaData")) object->setProperty("metaData", platform::Value::object());
  });
}

void EventHandler::playClick() const {
  // The shared manager is looked up at each click, so one that appears after this registry was
  // built is still used.
  platform::SoundManager* sounds = m_sounds ? m_sounds : platform::SoundManager::shared();
  if (sounds) sounds->play(std::string(CLICK_SOUND), CLICK_VOLUME);
}

}  // namespace dw
