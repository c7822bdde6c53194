#include "events/KageScreen.h"

#include "Managers/AmfManager.h"
#include "Managers/Tolvenhart.h"
#include "com/utils/GF.h"
#include "shell/Confirmation.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using namespace platform::display;

KageScreen::KageScreen(main& host, std::string_view name, const std::shared_ptr<DisplayObject>& movie,
                       std::span<const Part> parts)
    : Screen(&host, name, std::dynamic_pointer_cast<DisplayObjectContainer>(movie), parts),
      m_root(std::dynamic_pointer_cast<DisplayObjectContainer>(movie)) {}

void KageScreen::overlay(bool show) {
  if (m_overlay == show) return;
  m_overlay = show;
  shell().loading(show);
}

void KageScreen::send(std::string_view method, Value args, std::function<void(const Value&)> onReply,
                      std::function<void()> onFault) {
  overlay(true);
  shell().amf_manager->service(std::string(kage::SERVICE) + "." + std::string(method), std::move(args),
                               guard([this, onReply = std::move(onReply)](const Value& reply) {
                                 overlay(false);
                                 onReply(reply);
                               }),
                               false, guard([this, onFault = std::move(onFault)](const Value&) {
                                 overlay(false);
                                 shell().showMessage(FAULT);
                                 if (onFault) onFault();
                               }));
}

void KageScreen::confirm(const std::string& question, std::function<void()> action) {
  closeConfirmation();
  m_confirmation = std::make_shared<Confirmation>();
  m_confirmation->txt()->setText(question);
  wire(m_confirmation->btn_close(), [this] { closeConfirmation(); });
  wire(m_confirmation->btn_confirm(), [this, action = std::move(action)] {
    closeConfirmation();
    action();
  });
  m_root->addChild(m_confirmation);
}

void KageScreen::closeConfirmation() {
  if (!m_confirmation) return;
  auto gone = std::move(m_confirmation);
  gone->destroy();
}

void KageScreen::icon(const DisplayObjectPtr& holder, const std::string& id) {
  auto box = std::dynamic_pointer_cast<DisplayObjectContainer>(holder);
  if (!box || id.empty()) return;
  if (const std::string* shown = box->property<std::string>("kageIcon"); shown && *shown == id) return;
  box->setProperty("kageIcon", id);
  Tolvenhart::loadItemIcon(box, id);
}

void KageScreen::release() {
  main& host = shell();
  closeConfirmation();
  overlay(false);
  if (m_root) {
    GF::stopAll(m_root.get());
    Tolvenhart::clearLoader(*m_root);
  }
  host.handleVillageHUDVisibility(true);
  if (m_root && m_root->parent() && m_root->parent() != this) m_root->removeFromParent();
  if (host.extContent == m_root) host.removeExternalSwfPanel();
  m_state.reset();
}

}  // namespace dw
