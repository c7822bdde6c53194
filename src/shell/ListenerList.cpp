/*
 * Records the listeners a screen adds to other objects, so that they can be taken off singly or
 * all together. Targets are held weakly: an entry does not keep its target alive, and one whose
 * target is gone is passed over.
 */
#include "shell/ListenerList.h"

#include <typeinfo>

namespace dw {

ListenerList::ListenerList() : m_life(std::make_shared<int>(0)) {}

ListenerList::~ListenerList() { clear(); }

ListenerList::EventListenerId ListenerList::add(const TargetPtr& target, std::string_view type, Listener listener,
                                                bool useCapture, int priority) {
  if (!target || !listener) return 0;
  // Asks the target itself, so a listener of this type that was added elsewhere also makes this
  // return 0.
  if (target->hasEventListener(type)) return 0;
  auto runs = guard(std::move(listener));
  EventListenerId id = target->addEventListener(type, [runs](platform::display::Event& e) mutable { runs(e); },
                                                useCapture, priority);
  EventDispatcher& t = *target;
  m_entries.push_back({ target, typeid(t).name(), std::string(type), id, useCapture });
  return id;
}

// An empty useCapture and an id of 0 match anything; the first match alone is removed.
bool ListenerList::remove(const EventDispatcher* target, std::string_view type, std::optional<bool> useCapture,
                          EventListenerId id) {
  if (!target) return false;
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
    auto t = it->target.lock();
    if (t.get() != target || it->type != type) continue;
    if (useCapture && it->capture != *useCapture) continue;
    if (id != 0 && it->id != id) continue;
    t->removeEventListener(it->id);
    m_entries.erase(it);
    return true;
  }
  return false;
}

void ListenerList::clear(const std::function<void(EventDispatcher&)>& visit) {
  // Revoke first: a listener that runs while the entries are taken off finds nothing of the screen.
  m_life = std::make_shared<int>(0);
  // The entries move to a local first, so a visit callback that changes this list cannot upset the
  // loop.
  auto entries = std::move(m_entries);
  m_entries.clear();
  for (auto& e : entries) {
    auto t = e.target.lock();
    if (!t) continue;
    if (visit) visit(*t);
    t->removeEventListener(e.id);
  }
}

bool ListenerList::has(const EventDispatcher* target, std::string_view type) const {
  for (const auto& e : m_entries) {
    if (e.type == type && e.target.lock().get() == target) return true;
  }
  return false;
}

}  // namespace dw
