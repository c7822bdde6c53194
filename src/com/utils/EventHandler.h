#pragma once
// A screen's listener registry. A screen makes one when it is built, attaches every listener of its art through
// it, and calls removeAllEventListeners from its destroy. The rules of every registry hold (ListenerList.h): on
// each target the first listener of a type wins, whoever attached it, and nothing attached or guarded through the
// registry reaches the screen once it is emptied. Every click listener plays the click sound first.
//
// Emptying the registry also clears the hover data that the icon hub hangs on its targets: `tooltip` and
// `tooltipCache` go, and `metaData` becomes an empty record.
#include <string_view>

#include "com/utils/ListenerList.h"
#include "platform/display/Event.h"

namespace platform {
class SoundManager;
}

namespace dw {

class EventHandler : public platform::display::EventDispatcher, public ListenerRegistry {
 public:
  using Listener = ListenerList::Listener;
  using TargetPtr = ListenerList::TargetPtr;
  using EventListenerId = ListenerList::EventListenerId;

  static constexpr std::string_view CLICK = "click";
  static constexpr std::string_view CLICK_SOUND = "sfx:click";
  static constexpr double CLICK_VOLUME = 0.3;

  // The click sound plays through the given sound manager, or the shared one when none is given (none at all:
  // clicks are silent).
  explicit EventHandler(platform::SoundManager* sounds = nullptr) : m_sounds(sounds) {}
  ~EventHandler() override = default;

  // Attaches the listener unless the target is missing or already has a listener of the type. A click listener
  // is wrapped: the click sound plays, then the listener runs. Listeners never keep their owner alive on the
  // target's account (useWeakReference is always so here); priority orders listeners of one target. Returns the
  // id of the attachment, 0 when nothing was added.
  EventListenerId addListener(const TargetPtr& target, std::string_view type, Listener listener,
                              bool useCapture = false, int priority = 0, bool useWeakReference = true) override;
  // Detaches and forgets the target's registration of the type. For types other than "click" the capture flag
  // must match, and so must the listener's id when one is given (the id addListener returned). A click
  // registration is found by target alone, since a target holds at most one. Nothing changes when none matches.
  bool removeListener(const EventDispatcher* target, std::string_view type, bool useCapture = false,
                      EventListenerId listener = 0) override;
  // Detaches and forgets every registration, clears the targets' hover data and revokes every guarded callback.
  void removeAllEventListeners();

  // A callback for a reply or a timer the screen starts: it does nothing after removeAllEventListeners.
  template <class F>
  auto guard(F f) const {
    return m_list.guard(std::move(f));
  }

  // Whether callbacks guarded before now still run: expires when the registry is emptied or gone.
  std::weak_ptr<const int> lifeToken() const { return m_list.lifeToken(); }

  bool has(const EventDispatcher* target, std::string_view type) const { return m_list.has(target, type); }
  size_t size() const { return m_list.size(); }

 private:
  void playClick() const;

  platform::SoundManager* m_sounds { nullptr };
  ListenerList m_list;
};

}  // namespace dw
