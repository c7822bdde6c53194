/*
 * Keeps listeners in one record per event type, ordered by priority, and sends an event through
 * them. A dispatch fixes its path first, then runs the capture, target and bubble phases, each
 * object on the way running its own listeners from a snapshot. Because that snapshot holds plain
 * pointers, removal during a dispatch marks an entry dead and parks it until the object's
 * outermost run ends. A type's record goes with its last entry, so finding a record means that
 * there is a listener.
 */
#include "platform/display/Event.h"

#include <algorithm>
#include <atomic>

#include "platform/display/DisplayObject.h"

namespace platform::display {

namespace {
// Shared by all dispatchers, so an id taken from one matches nothing in another. Counting starts
// at 1, which leaves 0 for a refused empty function.
std::atomic<EventListenerId> g_nextListener { 1 };
}

DisplayObject* Event::targetObject() const { return dynamic_cast<DisplayObject*>(m_target); }
DisplayObject* Event::currentTargetObject() const { return dynamic_cast<DisplayObject*>(m_currentTarget); }

EventDispatcher::~EventDispatcher() {
  for (auto& t : m_listeners)
    for (auto& e : t.entries) e->alive = false;
}

void EventDispatcher::dropAllListeners() {
  for (auto& t : m_listeners)
    for (auto& e : t.entries) e->alive = false;
  m_listeners.clear();
  m_retired.clear();
}

EventDispatcher::TypeListeners* EventDispatcher::find(std::string_view type) {
  for (auto& t : m_listeners)
    if (t.type == type) return &t;
  return nullptr;
}

const EventDispatcher::TypeListeners* EventDispatcher::find(std::string_view type) const {
  for (const auto& t : m_listeners)
    if (t.type == type) return &t;
  return nullptr;
}

EventListenerId EventDispatcher::addEventListener(std::string_view type, Listener listener, bool useCapture,
                                                  int priority) {
  if (!listener) return 0;
  TypeListeners* list = find(type);
  bool first = false;
  if (!list) {
    m_listeners.push_back({ std::string(type), {} });
    list = &m_listeners.back();
    first = true;
  }
  EventListenerId id = g_nextListener++;
  // Listeners come and go with the objects and screens they serve: their blocks are kept for the next ones.
  auto entry =
      std::allocate_shared<Entry>(KeptBlocks<Entry> {}, Entry { id, priority, useCapture, true, std::move(listener) });
  // Higher priority first; equal priorities keep the order of adding.
  auto pos = std::find_if(list->entries.begin(), list->entries.end(),
                          [&](const std::shared_ptr<Entry>& e) { return e->priority < priority; });
  // With priorities 5, 0, 0 in the list, a new 3 goes to index 1 and a new 0 to the end.
  list->entries.insert(pos, std::move(entry));
  // Told only once the entry is in place, so that an override asking hasEventListener gets true.
  if (first) listenersChanged(type);
  return id;
}

bool EventDispatcher::removeEventListener(EventListenerId id) {
  for (size_t t = 0; t < m_listeners.size(); ++t) {
    auto& entries = m_listeners[t].entries;
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i]->id != id) continue;
      entries[i]->alive = false;
      if (m_dispatching) m_retired.push_back(entries[i]);
      entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
      if (entries.empty()) {
        // The name is moved out first, as the erase destroys its record and listenersChanged has
        // to see the type already gone.
        std::string type = std::move(m_listeners[t].type);
        m_listeners.erase(m_listeners.begin() + static_cast<std::ptrdiff_t>(t));
        listenersChanged(type);
      }
      return true;
    }
  }
  return false;
}

void EventDispatcher::removeEventListeners(std::string_view type) {
  for (size_t t = 0; t < m_listeners.size(); ++t) {
    if (m_listeners[t].type != type) continue;
    for (auto& e : m_listeners[t].entries) {
      e->alive = false;
      if (m_dispatching) m_retired.push_back(e);
    }
    std::string name = std::move(m_listeners[t].type);
    m_listeners.erase(m_listeners.begin() + static_cast<std::ptrdiff_t>(t));
    listenersChanged(name);
    return;
  }
}

void EventDispatcher::removeAllEventListeners() {
  decltype(m_listeners) old;
  // Emptied before anything is reported: hasEventListener is false for every old type from the
  // first listenersChanged call, and a listener added from there cannot disturb this loop.
  old.swap(m_listeners);
  for (auto& t : old) {
    for (auto& e : t.entries) {
      e->alive = false;
      if (m_dispatching) m_retired.push_back(e);
    }
    listenersChanged(t.type);
  }
}

bool EventDispatcher::hasEventListener(std::string_view type) const { return find(type) != nullptr; }

size_t EventDispatcher::listenerCount() const {
  size_t n = 0;
  for (const auto& t : m_listeners) n += t.entries.size();
  return n;
}

void EventDispatcher::invoke(Event& event, bool capturePhase) {
  TypeListeners* list = find(event.type());
  if (!list) return;
  // A snapshot, so that listeners may add or remove listeners (their own included) while running; entries removed
  // meanwhile are kept in m_retired until the outermost dispatch on this object ends.
  constexpr size_t INLINE = 8;
  Entry* inlineBuf[INLINE];
  std::vector<Entry*> heap;
  Entry** snapshot = inlineBuf;
  size_t n = 0;
  // The test counts the entries of both phases, so the inline buffer cannot overflow: 9 entries
  // use the heap even if only 2 match this phase.
  if (list->entries.size() > INLINE) {
    heap.reserve(list->entries.size());
    for (const auto& e : list->entries)
      if (e->capture == capturePhase) heap.push_back(e.get());
    snapshot = heap.data();
    n = heap.size();
  } else {
    for (const auto& e : list->entries)
      if (e->capture == capturePhase) inlineBuf[n++] = e.get();
  }
  if (n == 0) return;
  event.m_currentTarget = this;
  // Counts nested runs on this object; an inner one ending must not free entries that an outer
  // snapshot still points to. From here on `list` is not used, since a listener may change
  // m_listeners.
  ++m_dispatching;
  for (size_t i = 0; i < n; ++i) {
    Entry& entry = *snapshot[i];
    if (!entry.alive) continue;
    entry.fn(event);
    if (event.m_stopNow) break;
  }
  if (--m_dispatching == 0) m_retired.clear();
}

bool EventDispatcher::dispatchEvent(Event& event) {
  // A listener may send on the event it is handling (to another object); the outer dispatch then resumes as it was.
  struct Saved {
    EventPhase phase;
    EventDispatcher* target;
    EventDispatcher* current;
    bool stop, stopNow;
  } saved { event.m_phase, event.m_target, event.m_currentTarget, event.m_stop, event.m_stopNow };
  // A phase other than None means that a listener is sending on the event it was given.
  bool nested = saved.phase != EventPhase::None;
  event.reset();
  event.m_target = this;
  // Most events (an object added to a frame of a clip, taken off the stage) have no listener on their way at all.
  if (willTrigger(event.type())) {
    std::vector<EventDispatcher*> path;
    propagationPath(path);
    std::vector<std::shared_ptr<void>> alive;
    alive.reserve(path.size() + 1);
    // Holds the target and its ancestors until the phases end, even if a listener lets go of them.
    // The path stays as taken, so moving an object meanwhile does not change the route.
    alive.push_back(keepAlive());
    for (EventDispatcher* d : path) alive.push_back(d->keepAlive());

    event.m_phase = EventPhase::Capturing;
    for (EventDispatcher* d : path) {
      d->invoke(event, true);
      if (event.m_stop) break;
    }
    if (!event.m_stop) {
      event.m_phase = EventPhase::AtTarget;
      invoke(event, false);
    }
    if (!event.m_stop && event.bubbles()) {
      event.m_phase = EventPhase::Bubbling;
      for (auto it = path.rbegin(); it != path.rend(); ++it) {
        (*it)->invoke(event, false);
        if (event.m_stop) break;
      }
    }
  }
  // Without this the next dispatch of the same event would be taken for a nested one.
  event.m_phase = EventPhase::None;
  event.m_currentTarget = nullptr;
  // Neither reset nor the restore below touches the prevented flag, so a default prevented in a
  // nested dispatch also makes the outer one return false.
  bool go = !event.isDefaultPrevented();
  if (nested) {
    event.m_phase = saved.phase;
    event.m_target = saved.target;
    event.m_currentTarget = saved.current;
    event.m_stop = saved.stop;
    event.m_stopNow = saved.stopNow;
  }
  return go;
}

// Saves no outer state and takes no hold on this object: the event must not be in another
// dispatch, and the caller keeps the object alive throughout.
void EventDispatcher::dispatchAtTarget(Event& event) {
  event.reset();
  event.m_target = this;
  event.m_phase = EventPhase::AtTarget;
  invoke(event, false);
  event.m_phase = EventPhase::None;
}

bool EventDispatcher::dispatchEvent(std::string_view type, bool bubbles) {
  Event e { std::string(type), bubbles };
  return dispatchEvent(e);
}

}  // namespace platform::display
