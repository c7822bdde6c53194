/*
 * Gives the Kage screens their common ground: the movie root, the last state read and the one open
 * question. Requests go through send(), which supplies the default refusal and fault messages;
 * getFollowedState() builds on it to turn a reply into either a stored m_state or an exit. Derived
 * screens draw from m_state and call release() in their teardown.
 */
#include "events/KageScreen.h"

#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "shell/Confirmation.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

KageScreen::KageScreen(main& host, std::string_view name, const std::shared_ptr<DisplayObject>& movie,
                       std::span<const Part> parts, std::string_view root)
    : Screen(host, name, Options { .parts = parts, .movie = movie, .root = root, .hidesVillage = true }),
      m_root(std::dynamic_pointer_cast<DisplayObjectContainer>(movie)) {}

void KageScreen::send(std::string_view method, Value args, std::function<void(const Reply&)> onOk,
                      std::function<void(const Reply&)> refused, std::function<void()> onFault) {
  if (!refused) refused = [this](const Reply& reply) { shell().showMessage(kage::refusalText(reply)); };
  call(std::string(kage::SERVICE) + "." + std::string(method), std::move(args), std::move(onOk),
       { .refused = std::move(refused), .faulted = [this, onFault = std::move(onFault)](const Value&) {
          shell().showMessage(FAULT);
          if (onFault) onFault();
        } });
}

void KageScreen::getFollowedState(std::function<void()> shown, std::function<void()> leave) {
  // The same handler serves accepted and refused replies, because an accepted one can also lack a
  // followed Kage. leave is copied into it and only afterwards moved into send() as the fault
  // action, so both paths own one.
  auto answered = [this, shown = std::move(shown), leave](const Reply& reply) {
    auto got = kage::readState(reply.raw());
    if (!reply.ok() || (got && got->kage < 0)) {
      const std::string text = reply.message();
      shell().showMessage(text.empty() ? std::string(kage::FOLLOW_FIRST) : text);
      return leave();
    }
    if (!got) {
      shell().showMessage(got.refusal());
      return leave();
    }
    // Stored first, since shown() may draw from m_state.
    m_state = *got;
    shown();
  };
  send("getData", Value::array(), answered, answered, std::move(leave));
}

void KageScreen::confirm(const std::string& question, std::function<void()> action) {
  closeConfirmation();
  m_confirmation = std::make_shared<Confirmation>();
  m_confirmation->txt()->setText(question);
  wire(m_confirmation->btn_close(), [this] { closeConfirmation(); });
  // The question closes before the action runs, so the action may ask a new one.
  wire(m_confirmation->btn_confirm(), [this, action = std::move(action)] {
    closeConfirmation();
    action();
  });
  m_root->addChild(m_confirmation);
}

void KageScreen::closeConfirmation() {
  if (!m_confirmation) return;
  // Moving the pointer out empties m_confirmation before destroy(), so a nested call returns at
  // once.
  auto gone = std::move(m_confirmation);
  gone->destroy();
}

void KageScreen::icon(const DisplayObjectPtr& holder, const std::string& id) {
  auto box = std::dynamic_pointer_cast<DisplayObjectContainer>(holder);
  if (!box || id.empty()) return;
  if (const std::string* shown = box->property<std::string>("kageIcon"); shown && *shown == id) return;
  // Marked before loading, so a redraw with the same id stops at the test above.
  box->setProperty("kageIcon", id);
  Tolvenhart::loadItemIcon(box, id);
}

void KageScreen::release() {
  main& host = shell();
  closeConfirmation();
  if (m_root) GF::stopAll(m_root.get());
  if (m_root && m_root->parent() && m_root->parent() != this) m_root->removeFromParent();
  if (host.extContent == m_root) host.removeExternalSwfPanel();
  m_state.reset();
}

}  // namespace dw
