#pragma once
// The Escape key closes the topmost open thing. A screen that closes with Escape makes one manager for its art
// and registers a close callback for each part Escape can close: its own art, then each sub-panel or popup it
// opens. All managers share one key handler on the stage. A press goes to the newest manager whose art is on the
// stage, and within it to the newest registered part that is visible (itself and every ancestor); that part's
// callback runs and nothing else happens. Each press closes one more.
//
// Escape acts on the topmost screen: while a screen of the shell opened later lies over the part to close (a visible
// later sibling of it or of one of its ancestors that carries the mark SCREEN_MARK: every screen made with the shell,
// and the art of every external screen), the press is that screen's and closes nothing beneath it. The shell's own
// popups (confirmations, notices, toasts) carry no mark, so a confirmation's own entry still closes it first.
//
// A manager leaves the stack by destroy(), which also runs by itself when its art leaves the stage.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"

namespace dw {

class EscapeKeyManager {
 public:
  using DisplayObject = platform::display::DisplayObject;
  using DisplayObjectPtr = platform::display::DisplayObjectPtr;
  using Callback = std::function<void()>;

  static constexpr uint32_t ESCAPE = 27;
  // The property a screen of the shell carries on its display object.
  static constexpr std::string_view SCREEN_MARK = "shellScreen";
  // Whether a screen of the shell opened after the clip (or after one of its ancestors) lies over it.
  static bool covered(const DisplayObject& clip);

  // The newest manager of all. With art that is on a stage, that stage becomes the key source at once;
  // otherwise as soon as the art is added to one.
  explicit EscapeKeyManager(DisplayObjectPtr owner);
  ~EscapeKeyManager();
  EscapeKeyManager(const EscapeKeyManager&) = delete;
  EscapeKeyManager& operator=(const EscapeKeyManager&) = delete;

  // Registers a part and its close callback as the newest entry. A callback is known by its key (the clip's
  // default callback has key nullptr): registering the same clip and key again moves that entry to the top with
  // the new callback. Either of clip and callback missing: nothing.
  void addListener(const DisplayObjectPtr& clip, Callback callback, const void* key = nullptr);
  // Forgets every entry of the clip, or only the one of that key.
  void removeListener(const DisplayObject* clip);
  void removeListener(const DisplayObject* clip, const void* key);
  void removeAllListeners();
  // Makes the stage the shared key source (the handler moves there from an earlier one) and focuses the owner.
  static void setDispatcher(const std::shared_ptr<platform::display::Stage>& source);
  // Out of the stack; a second call changes nothing but the focus.
  void destroy();

  // Handles an Escape press for this manager: the newest closable part's callback runs. False when none.
  bool handleEscape();

  size_t listenerCount() const { return m_listeners.size(); }
  static size_t managerCount();
  static bool hasKeySource();

 private:
  struct Entry {
    std::weak_ptr<DisplayObject> clip;
    const void* key;
    Callback callback;
  };
  static void onKeyDown(platform::display::Event& event);
  static bool closable(const DisplayObject& clip);
  void focusOwner() const;
  void stopListeningToOwner();

  std::weak_ptr<DisplayObject> m_owner;
  std::vector<Entry> m_listeners;
  std::vector<platform::display::EventListenerId> m_ownerListeners;
};

}  // namespace dw
