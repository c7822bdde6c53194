#pragma once
// The bookkeeping that the listener registries share (EventHandler, NLOptimizer, Optimizer): every listener a
// screen attaches through one of them is recorded with its target, type and capture flag, in the order of adding,
// so that one call takes them all off again. Two rules hold for all of them:
// - on each target the first listener of a type wins: when the target already has a listener of that type, by
//   whomever it was attached, a new one is dropped;
// - the list owns its callbacks' lifetime: a listener attached through it, and any callback made with guard(),
//   does nothing once the list is cleared or gone, even when something still holds and calls it (a reply, a
//   timer, an event dispatch already running).
// Targets are held weakly: a registry never keeps a screen's art alive.
//
// Every live list is known to the others (removeEverywhere), so a button dimmed by the shell loses its click in
// whichever registry the screen wired it through.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/display/Event.h"

namespace dw {

class ListenerList {
 public:
  using EventDispatcher = platform::display::EventDispatcher;
  using EventListenerId = platform::display::EventListenerId;
  using Listener = EventDispatcher::Listener;
  using TargetPtr = std::shared_ptr<EventDispatcher>;

  struct Entry {
    std::weak_ptr<EventDispatcher> target;
    std::string className;  // the target's class, for reading a registry in a debugger
    std::string type;
    EventListenerId id { 0 };
    bool capture { false };
  };

  ListenerList();
  ~ListenerList();
  ListenerList(const ListenerList&) = delete;
  ListenerList& operator=(const ListenerList&) = delete;

  // Attaches and records the listener, unless the target is missing or already has a listener of the type.
  // Returns the attachment's id, 0 when nothing was added.
  EventListenerId add(const TargetPtr& target, std::string_view type, Listener listener, bool useCapture = false,
                      int priority = 0);
  // Detaches and forgets the first entry of the target and type; the capture flag and the id must match too when
  // given. False when no entry matches.
  bool remove(const EventDispatcher* target, std::string_view type, std::optional<bool> useCapture = std::nullopt,
              EventListenerId id = 0);
  // Detaches and forgets every entry in order, revoking every listener and guarded callback made so far. visit,
  // when given, sees each entry's target (still alive) before its listener is detached.
  void clear(const std::function<void(EventDispatcher&)>& visit = {});

  const std::vector<Entry>& entries() const { return m_entries; }
  size_t size() const { return m_entries.size(); }
  // Whether the list holds an entry of the target and type.
  bool has(const EventDispatcher* target, std::string_view type) const;

  // Detaches and forgets the target's entries of the type in every live list. Returns how many went.
  static size_t removeEverywhere(const EventDispatcher* target, std::string_view type);

  // A callable that runs f while the list holds its present callbacks, and does nothing after clear() or the
  // list's end. For server replies and timers a screen starts: they cannot reach the screen after its destroy.
  template <class F>
  auto guard(F f) const {
    return [life = std::weak_ptr<int>(life()), f = std::move(f)](auto&&... args) mutable {
      if (life.expired()) return;
      f(std::forward<decltype(args)>(args)...);
    };
  }
  // Whether callbacks guarded before now still run.
  std::weak_ptr<const int> lifeToken() const { return life(); }

 private:
  static constexpr size_t kFirstSweep = 32;

  // The present callbacks' life, made when the first of them is: a list that never hands one out (a popup that
  // only shows a text) costs no heap block to make, clear or end.
  const std::shared_ptr<int>& life() const {
    if (!m_life) m_life = std::make_shared<int>(0);
    return m_life;
  }

  std::vector<Entry> m_entries;
  size_t m_sweepAt { kFirstSweep };
  mutable std::shared_ptr<int> m_life;
};

// A screen's listener registry as code below the shell takes it (the shell's EventHandler is one): a listener
// attached through it follows the registry's rules and goes when the screen is destroyed.
class ListenerRegistry {
 public:
  virtual ~ListenerRegistry() = default;
  virtual ListenerList::EventListenerId addListener(const ListenerList::TargetPtr& target, std::string_view type,
                                                    ListenerList::Listener listener, bool useCapture = false,
                                                    int priority = 0, bool useWeakReference = true) = 0;
  virtual bool removeListener(const platform::display::EventDispatcher* target, std::string_view type,
                              bool useCapture = false, ListenerList::EventListenerId listener = 0) = 0;
};

}  // namespace dw
