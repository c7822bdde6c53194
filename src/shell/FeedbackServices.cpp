/*
 * Puts the shell's passing messages, notices, confirmations and loading overlay on the display.
 * Messages, notices and confirmations go to the host layer, while the loading overlay and error
 * screens go to the overlay parent and share one slot that names the current occupant. A notice
 * given to showOnTop is remembered, and addToOverlay inserts later overlay objects beneath it.
 * Most calls do nothing when their layer is absent.
 */
#include "shell/FeedbackServices.h"

#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/Event.h"
#include "shell/Messages.h"
#include "shell/Notices.h"

namespace dw {

FeedbackServices::FeedbackServices(Layers layers, EventHandler& registry)
    : m_layers(std::move(layers)), m_registry(registry) {
  m_messages.reserve(KEPT_MESSAGES);
}

void FeedbackServices::showMessage(std::string_view text) {
  if (!m_layers.host) return;
  // Toasts that are gone, destroyed or off the display are forgotten first, so only those still up
  // are shifted.
  std::erase_if(m_toasts, [](const std::weak_ptr<Messages>& kept) {
    auto toast = kept.lock();
    return !toast || toast->destroyed() || !toast->parent();
  });
  // The shift runs before the new toast joins the list, so the new one keeps its place at y 0
  // while a toast at y moves to y - TOAST_STEP.
  for (const auto& kept : m_toasts)
    if (auto up = kept.lock()) up->setY(up->y() - TOAST_STEP);
  auto toast = std::make_shared<Messages>(std::string(text));
  m_toasts.push_back(toast);
  toast->show();
  toast->setPosition(0, 0);
  toast->setScale(2);
  m_layers.host->addChild(toast);
}

void FeedbackServices::giveMessage(std::string_view text) {
  if (!m_layers.host) return;
  // Destroyed popups leave the pool first, so none is replayed and their places can be filled
  // again.
  std::erase_if(m_messages, [](const auto& kept) { return kept->destroyed(); });
  std::shared_ptr<Popup_msg> message;
  for (const auto& kept : m_messages)
    if (kept->reusable()) {
      message = kept;
      message->replay(text);
      break;
    }
  if (!message) {
    message = std::make_shared<Popup_msg>(std::string(text));
    // Once KEPT_MESSAGES popups are kept and none is reusable, the extra one is shown but not
    // pooled, which bounds the pool.
    if (m_messages.size() < KEPT_MESSAGES) m_messages.push_back(message);
  }
  message->setScale(1.9);
  m_layers.host->addChild(message);
}

// Fills the pool ahead of use with empty-text popups that are not put on the display; giveMessage
// sets the real text through replay.
void FeedbackServices::keepMessagesReady() {
  if (!m_layers.host) return;
  std::erase_if(m_messages, [](const auto& kept) { return kept->destroyed(); });
  while (m_messages.size() < KEPT_MESSAGES) m_messages.push_back(std::make_shared<Popup_msg>(std::string()));
}

namespace {

// A notice's place: at (55, 55), 1950 by 1100.
void placeLikeANotice(platform::display::DisplayObject& popup) {
  popup.setPosition(55, 55);
  popup.setWidth(1950);
  popup.setHeight(1100);
}

}  // namespace

void FeedbackServices::getNotice(std::string_view text) {
  if (!m_layers.host) return;
  auto notice = std::make_shared<GetNotice>(std::string(text));
  m_layers.host->addChild(notice);
  placeLikeANotice(*notice);
}

void FeedbackServices::getUpdate(std::string frontPage) {
  if (!m_layers.host) return;
  auto popup = std::make_shared<Update>(std::move(frontPage));
  m_layers.host->addChild(popup);
  placeLikeANotice(*popup);
}

void FeedbackServices::showConfirmation(std::string_view text, std::function<void()> onConfirm,
                                        std::function<void()> onClose) {
  auto popup = std::make_shared<Confirmation>();
  confirmation = popup;
  if (auto field = popup->txt()) field->setText(text);
  // The click handlers hold the popup weakly; a strong pointer in a handler registered on the
  // popup's own buttons could keep it alive.
  std::weak_ptr<Confirmation> weak = popup;
  m_registry.addListener(popup->btn_confirm(), MouseEvent::CLICK,
                         [this, weak, onConfirm](auto&) { answer(weak.lock(), onConfirm); });
  m_registry.addListener(popup->btn_close(), MouseEvent::CLICK,
                         [this, weak, onClose](auto&) { answer(weak.lock(), onClose); });
  if (m_layers.host) m_layers.host->addChild(popup);
}

void FeedbackServices::answer(const std::shared_ptr<Confirmation>& popup, const std::function<void()>& then) {
  // Null means the popup is already gone, and then the callback does not run either.
  if (!popup) return;
  // The answered popup's buttons leave the shell's registry, so it does not grow with every question asked.
  m_registry.removeListener(popup->btn_confirm().get(), MouseEvent::CLICK);
  m_registry.removeListener(popup->btn_close().get(), MouseEvent::CLICK);
  GF::removeAllChild(popup.get());
  popup->removeFromParent();
  if (then) then();
}

// Any overlay already up is taken down first, for true and false alike, and even when the overlay
// parent has gone. The slot is cleared only if it holds that overlay, so an error screen there
// survives loading(false).
void FeedbackServices::loading(bool show) {
  DisplayObjectPtr* slot = m_layers.slot;
  if (m_loading) {
    // One loading overlay at a time: a second loading(true) replaces the first, so none stays without an owner.
    if (slot && *slot == m_loading) slot->reset();
    m_loading->destroy();
    GF::removeAllChild(m_loading.get());
    m_loading.reset();
  }
  Container overlayParent = m_layers.overlayParent.lock();
  if (!show || !overlayParent) return;
  m_loading = std::make_shared<LoadingMC>();
  // Inserting at the occupant's index pushes it up by one: with the error screen at index 4, the
  // overlay takes 4 and the error screen moves to 5.
  if (slot && *slot && (*slot)->parent() == overlayParent.get()) {
    // An error screen holds the slot: the overlay goes beneath it and the error screen stays in the slot.
    overlayParent->addChildAt(m_loading, overlayParent->getChildIndex(slot->get()));
    return;
  }
  addToOverlay(overlayParent, m_loading);
  if (slot) *slot = m_loading;
}

void FeedbackServices::addToOverlay(const Container& overlayParent, const DisplayObjectPtr& object) {
  auto top = m_onTop.lock();
  // The remembered notice counts only while it is still a child of this parent; otherwise the
  // object simply goes to the end, which is the top.
  if (top && top != object && top->parent() == overlayParent.get()) {
    overlayParent->addChildAt(object, overlayParent->getChildIndex(top.get()));
    return;
  }
  overlayParent->addChild(object);
}

void FeedbackServices::showOnTop(const DisplayObjectPtr& notice) {
  Container overlayParent = m_layers.overlayParent.lock();
  if (!notice) return;
  if (!overlayParent) {
    if (m_layers.host) m_layers.host->addChild(notice);
    return;
  }
  // Only the latest notice is remembered, weakly, so once it has gone addToOverlay returns to
  // plain adding. The fallback to the host above does not record it.
  m_onTop = notice;
  overlayParent->addChild(notice);
}

void FeedbackServices::showInOverlaySlot(DisplayObjectPtr screen) {
  Container overlayParent = m_layers.overlayParent.lock();
  if (!screen || !overlayParent) return;
  DisplayObjectPtr* slot = m_layers.slot;
  // A loading overlay in the slot is not removed: it stays displayed, still held by m_loading, and
  // only the slot passes to the new screen. A later loading(false) can therefore still take it
  // down.
  if (slot && *slot && *slot != m_loading && *slot != screen) (*slot)->removeFromParent();  // an earlier error screen
  addToOverlay(overlayParent, screen);
  if (slot) *slot = screen;
}

}  // namespace dw
