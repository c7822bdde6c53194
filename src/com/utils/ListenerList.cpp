#include "com/utils/ListenerList.h"

#include <algorithm>
#include <mutex>
#include <typeinfo>

namespace dw {

namespace {

// The lists alive now. Made on first use and never freed, so a list that ends during static destruction still
// finds it.
struct LiveLists {
  std::mutex mutex;
  std::vector<ListenerList*> lists;
};

LiveLists& live() {
  static auto* lists = new LiveLists;
  return *lists;
}

}  // namespace

ListenerList::ListenerList() {
  std::lock_guard lock(live().mutex);
  live().lists.push_back(this);
}

ListenerList::~ListenerList() {
  {
    std::lock_guard lock(live().mutex);
    std::erase(live().lists, this);
  }
  clear();
}

size_t ListenerList::removeEverywhere(const EventDispatcher* target, std::string_view type) {
  if (!target) return 0;
  std::vector<ListenerList*> lists;
  {
    std::lock_guard lock(live().mutex);
    lists = live().lists;
  }
  // Detaching a listener may free what it held, a screen and its registries with it: each list is looked up again
  // before it is used, and no lock is held meanwhile.
  size_t removed = 0;
  for (ListenerList* list : lists) {
    for (;;) {
      {
        std::lock_guard lock(live().mutex);
        if (std::find(live().lists.begin(), live().lists.end(), list) == live().lists.end()) break;
      }
      if (!list->remove(target, type)) break;
      ++removed;
    }
  }
  return removed;
}

ListenerList::EventListenerId ListenerList::add(const TargetPtr& target, std::string_view type, Listener listener,
                                                bool useCapture, int priority) {
  if (!target || !listener) return 0;
  if (target->hasEventListener(type)) return 0;
  auto runs = guard(std::move(listener));
  EventListenerId id = target->addEventListener(
      type, [runs](platform::display::Event& e) mutable { runs(e); }, useCapture, priority);
  EventDispatcher& t = *target;
  // Entries of targets that are gone (a popup dropped with its host, never answered) are swept now and then, so a
  // long-lived registry does not grow with them; the sweep waits until the list has doubled, so adding stays cheap.
  if (m_entries.size() >= m_sweepAt) {
    std::erase_if(m_entries, [](const Entry& e) { return e.target.expired(); });
    m_sweepAt = std::max<size_t>(kFirstSweep, m_entries.size() * 2);
  }
  m_entries.push_back({ target, typeid(t).name(), std::string(type), id, useCapture });
  return id;
}

bool ListenerList::remove(const EventDispatcher* target, std::string_view type, std::optional<bool> useCapture,
                          EventListenerId id) {
  if (!target) return false;
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
    auto t = it->target.lock();
    if (t.get() != target || it->type != type) continue;
    if (useCapture && it->capture != *useCapture) continue;
    if (id != 0 && it->id != id) continue;
    // Forgotten before it is detached: detaching may free the listener's owner, and this list with it.
    const EventListenerId found = it->id;
    m_entries.erase(it);
    t->removeEventListener(found);
    return true;
  }
  return false;
}

void ListenerList::clear(const std::function<void(EventDispatcher&)>& visit) {
  // Revoke first: a listener that runs while the entries are taken off finds nothing of the screen. The next
  // callback handed out gets a life of its own.
  m_life.reset();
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
