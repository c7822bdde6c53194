#pragma once
// Events of the display tree. A dispatch on a display object in a tree runs three phases: capture (from the stage
// down to the target's parent, listeners added with useCapture), target (the target's own listeners) and bubble
// (back up to the stage, for events that bubble). Listeners run by priority (higher first), then in the order they
// were added; each addEventListener returns an id that removes it. A listener removed during a dispatch is not
// called afterwards; one added during a dispatch first runs on the next dispatch.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/KeptBlocks.h"

namespace platform::display {

class EventDispatcher;
class DisplayObject;

using EventListenerId = uint64_t;

enum class EventPhase { None = 0, Capturing = 1, AtTarget = 2, Bubbling = 3 };

class Event {
 public:
  // Type names the screens listen for.
  static constexpr std::string_view ENTER_FRAME = "enterFrame";
  static constexpr std::string_view EXIT_FRAME = "exitFrame";
  static constexpr std::string_view ADDED = "added";
  static constexpr std::string_view REMOVED = "removed";
  static constexpr std::string_view ADDED_TO_STAGE = "addedToStage";
  static constexpr std::string_view REMOVED_FROM_STAGE = "removedFromStage";
  static constexpr std::string_view CHANGE = "change";
  static constexpr std::string_view COMPLETE = "complete";
  static constexpr std::string_view CANCEL = "cancel";
  static constexpr std::string_view CLOSE = "close";
  static constexpr std::string_view OPEN = "open";
  static constexpr std::string_view SELECT = "select";
  static constexpr std::string_view SCROLL = "scroll";
  static constexpr std::string_view RESIZE = "resize";
  static constexpr std::string_view FULLSCREEN = "fullScreen";
  static constexpr std::string_view ACTIVATE = "activate";
  static constexpr std::string_view DEACTIVATE = "deactivate";
  static constexpr std::string_view INIT = "init";

  explicit Event(std::string type, bool bubbles = false, bool cancelable = false)
      : m_type(std::move(type)), m_bubbles(bubbles), m_cancelable(cancelable) {}
  virtual ~Event() = default;

  const std::string& type() const { return m_type; }
  bool bubbles() const { return m_bubbles; }
  bool cancelable() const { return m_cancelable; }
  EventPhase eventPhase() const { return m_phase; }
  // Valid while the event is being dispatched.
  EventDispatcher* target() const { return m_target; }
  EventDispatcher* currentTarget() const { return m_currentTarget; }
  // The target or current target as a display object (nullptr when it is not one).
  DisplayObject* targetObject() const;
  DisplayObject* currentTargetObject() const;

  // Stops the dispatch after the listeners of the current object.
  void stopPropagation() { m_stop = true; }
  // Stops the dispatch at once, even for the remaining listeners of the current object.
  void stopImmediatePropagation() { m_stop = m_stopNow = true; }
  void preventDefault() {
    if (m_cancelable) m_defaultPrevented = true;
  }
  bool isDefaultPrevented() const { return m_defaultPrevented; }

 private:
  friend class EventDispatcher;
  void reset() {
    m_phase = EventPhase::None;
    m_target = m_currentTarget = nullptr;
    m_stop = m_stopNow = false;
  }

  std::string m_type;
  bool m_bubbles;
  bool m_cancelable;
  EventPhase m_phase { EventPhase::None };
  EventDispatcher* m_target { nullptr };
  EventDispatcher* m_currentTarget { nullptr };
  bool m_stop { false };
  bool m_stopNow { false };
  bool m_defaultPrevented { false };
};

class MouseEvent : public Event {
 public:
  static constexpr std::string_view CLICK = "click";
  static constexpr std::string_view DOUBLE_CLICK = "doubleClick";
  static constexpr std::string_view MOUSE_DOWN = "mouseDown";
  static constexpr std::string_view MOUSE_UP = "mouseUp";
  static constexpr std::string_view MOUSE_MOVE = "mouseMove";
  static constexpr std::string_view MOUSE_OVER = "mouseOver";
  static constexpr std::string_view MOUSE_OUT = "mouseOut";
  static constexpr std::string_view ROLL_OVER = "rollOver";
  static constexpr std::string_view ROLL_OUT = "rollOut";
  static constexpr std::string_view MOUSE_WHEEL = "mouseWheel";
  static constexpr std::string_view RELEASE_OUTSIDE = "releaseOutside";

  explicit MouseEvent(std::string type, bool bubbles = true, bool cancelable = false)
      : Event(std::move(type), bubbles, cancelable) {}

  double localX { 0 };
  double localY { 0 };
  double stageX { 0 };
  double stageY { 0 };
  bool buttonDown { false };
  bool ctrlKey { false };
  bool altKey { false };
  bool shiftKey { false };
  int delta { 0 };
  // The object the pointer came from (over) or went to (out).
  std::weak_ptr<DisplayObject> relatedObject;
};

// Key codes as the game's key handlers compare them.
namespace Keyboard {
inline constexpr uint32_t BACKSPACE = 8, TAB = 9, ENTER = 13, SHIFT = 16, CONTROL = 17, ALTERNATE = 18, ESCAPE = 27,
                          SPACE = 32, PAGE_UP = 33, PAGE_DOWN = 34, END = 35, HOME = 36, LEFT = 37, UP = 38, RIGHT = 39,
                          DOWN = 40, INSERT = 45, DELETE = 46, NUMBER_0 = 48, A = 65, F1 = 112, F11 = 122, F12 = 123;
}

class KeyboardEvent : public Event {
 public:
  static constexpr std::string_view KEY_DOWN = "keyDown";
  static constexpr std::string_view KEY_UP = "keyUp";

  explicit KeyboardEvent(std::string type, uint32_t keyCode = 0, uint32_t charCode = 0)
      : Event(std::move(type), true, true), keyCode(keyCode), charCode(charCode) {}

  uint32_t keyCode { 0 };
  uint32_t charCode { 0 };  // Unicode code point of the character typed, 0 for none
  bool ctrlKey { false };
  bool altKey { false };
  bool shiftKey { false };
};

class FocusEvent : public Event {
 public:
  static constexpr std::string_view FOCUS_IN = "focusIn";
  static constexpr std::string_view FOCUS_OUT = "focusOut";
  explicit FocusEvent(std::string type) : Event(std::move(type), true, false) {}
  std::weak_ptr<DisplayObject> relatedObject;
};

class TextEvent : public Event {
 public:
  static constexpr std::string_view TEXT_INPUT = "textInput";
  static constexpr std::string_view LINK = "link";
  TextEvent(std::string type, std::string text, bool bubbles = true, bool cancelable = true)
      : Event(std::move(type), bubbles, cancelable), text(std::move(text)) {}
  std::string text;
};

class EventDispatcher {
 public:
  using Listener = std::function<void(Event&)>;

  EventDispatcher() = default;
  virtual ~EventDispatcher();
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  EventListenerId addEventListener(std::string_view type, Listener listener, bool useCapture = false, int priority = 0);
  // A listener taking a derived event; it is called only for events of that class.
  template <class E>
  EventListenerId on(std::string_view type, std::function<void(E&)> listener, bool useCapture = false,
                     int priority = 0) {
    return addEventListener(
        type,
        [fn = std::move(listener)](Event& e) {
          if (auto* d = dynamic_cast<E*>(&e)) fn(*d);
        },
        useCapture, priority);
  }
  // Removes one listener by its id; false when this object has none of that id.
  bool removeEventListener(EventListenerId id);
  void removeEventListeners(std::string_view type);
  void removeAllEventListeners();

  // Whether this object itself has a listener of the type (either phase).
  bool hasEventListener(std::string_view type) const;
  // Whether a dispatch of the type on this object would reach any listener (this object or its ancestors).
  virtual bool willTrigger(std::string_view type) const { return hasEventListener(type); }
  size_t listenerCount() const;

  // Dispatches with this object as target. Returns false when a listener prevented the default action.
  bool dispatchEvent(Event& event);
  // Shorthand for a plain event of the type.
  bool dispatchEvent(std::string_view type, bool bubbles = false);

 protected:
  // The ancestors of this object from the top down, for the capture and bubble phases; empty for plain dispatchers.
  virtual void propagationPath(std::vector<EventDispatcher*>& path) const {}
  // Keeps the objects of a dispatch alive while it runs.
  virtual std::shared_ptr<void> keepAlive() { return {}; }
  // Called when the first listener of a type is added or the last removed (display objects track "enterFrame").
  virtual void listenersChanged(std::string_view type) {}
  // Drops every listener without telling listenersChanged, as the destructor does (for an object put back for
  // reuse; no dispatch may be running on it).
  void dropAllListeners();

 private:
  friend class Stage;
  struct Entry {
    EventListenerId id;
    int priority;
    bool capture;
    bool alive;
    Listener fn;
  };
  // The lists of a dispatcher come from blocks kept by the thread (platform/core/KeptBlocks.h): objects that
  // listen are made and let go all the time, and the next ones take the room of the last.
  using Entries = std::vector<std::shared_ptr<Entry>, KeptBlocks<std::shared_ptr<Entry>>>;
  struct TypeListeners {
    std::string type;
    Entries entries;
  };
  // A broadcast ("enterFrame"): the target's own listeners only, no capture or bubble phase.
  void dispatchAtTarget(Event& event);
  // Runs this object's listeners of the event's type for one phase.
  void invoke(Event& event, bool capturePhase);
  TypeListeners* find(std::string_view type);
  const TypeListeners* find(std::string_view type) const;

  std::vector<TypeListeners, KeptBlocks<TypeListeners>> m_listeners;
  // While listeners run, removed entries wait here, so the running snapshot never points at a freed entry.
  int m_dispatching { 0 };
  Entries m_retired;
};

}  // namespace platform::display
