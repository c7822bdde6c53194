#pragma once
// The feedback surfaces that the shell object offers every screen: the toast, the small message, the notice, the
// update popup, the yes/no confirmation and the loading overlay. Surfaces of the current screen go into the
// screen host, above what it holds; the loading overlay goes onto the shell object, above the whole host.
//
// The overlay slot (the shell's `loaderMC`) holds the loading overlay or the error screen. They share it without
// taking each other away: loading(false) removes only the loading overlay, never an error screen; an error
// screen put in the slot goes above a loading overlay that is up, which stays owned here until loading(false). A
// notice shown on top (the reconnect notice) stays above both, so that its button is what a click reaches.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "com/utils/EventHandler.h"
#include "platform/display/DisplayObject.h"
#include "shell/Confirmation.h"
#include "shell/LoadingMC.h"
#include "shell/Messages.h"

namespace dw {

class FeedbackServices {
 public:
  using DisplayObjectPtr = platform::display::DisplayObjectPtr;
  using Container = std::shared_ptr<platform::display::DisplayObjectContainer>;

  struct Layers {
    Container host;  // the screen host
    // The shell object, above the host. Held weakly: the shell owns these services.
    std::weak_ptr<platform::display::DisplayObjectContainer> overlayParent;
    DisplayObjectPtr* slot { nullptr };  // the overlay slot; must outlive this object
  };

  // Confirmation buttons are wired through the shell's own registry.
  FeedbackServices(Layers layers, EventHandler& registry);

  void showMessage(std::string_view text);
  void giveMessage(std::string_view text);
  // Makes small messages until as many are kept as giveMessage keeps, each as a new one giveMessage would make and
  // shown the same way when it takes one; nothing is shown now.
  void keepMessagesReady();
  void getNotice(std::string_view text);
  // The front page of the game's web host opens from its button.
  void getUpdate(std::string frontPage);
  // Calls onConfirm after "yes" and onClose (when given) after "no"; the popup goes in both cases. Each call
  // makes a new popup.
  void showConfirmation(std::string_view text, std::function<void()> onConfirm, std::function<void()> onClose = {});
  void loading(bool show);
  // The error screen takes the slot, above a loading overlay that is up.
  void showInOverlaySlot(DisplayObjectPtr screen);
  // A notice above the overlay slot (the reconnect notice): what the slot takes later goes beneath it while it is up.
  void showOnTop(const DisplayObjectPtr& notice);

  // The popup most recently made by showConfirmation.
  std::shared_ptr<Confirmation> confirmation;
  // The loading overlay now up, or null.
  const std::shared_ptr<LoadingMC>& loadingOverlay() const { return m_loading; }

 private:
  void answer(const std::shared_ptr<Confirmation>& popup, const std::function<void()>& then);
  // Adds to the shell object, beneath a notice shown on top when one is up.
  void addToOverlay(const Container& overlayParent, const DisplayObjectPtr& object);

  // The small messages that have shown, kept to show the next texts: a battle gives one at every cast.
  static constexpr size_t KEPT_MESSAGES = 4;
  std::vector<std::shared_ptr<Popup_msg>> m_messages;
  // The toasts still up: a new one stands at the toasts' place and those still up move above it, so that no text
  // stands over another's.
  std::vector<std::weak_ptr<Messages>> m_toasts;
  static constexpr double TOAST_STEP = 76;  // a one-line toast's backing (34 high at scale 2) and a gap

  Layers m_layers;
  EventHandler& m_registry;
  std::shared_ptr<LoadingMC> m_loading;
  std::weak_ptr<platform::display::DisplayObject> m_onTop;
};

}  // namespace dw
