#include "shell/BanManager.h"

#include "Storage/Character.h"
#include "platform/display/Event.h"
#include "platform/log/Log.h"
#include "platform/movie/ClassSpace.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using platform::display::DisplayObjectContainer;
using platform::display::Event;
using platform::display::MouseEvent;
using platform::display::TextEvent;
using platform::display::TextField;

DW_REGISTER_SCREEN("Managers.BanManager", BanManager);

namespace {

constexpr std::string_view CLASS_NAME = "Managers.BanManager";

const std::string WARNING =
    "WARNING! Illegal activities have been detected in your account and thus your account is being disabled\n"
    "Such behaviour have violated the Term & Conditions.";
const std::string REFUND =
    "An authorized refund has been detected on your account. \n"
    "Your account has been suspended.  \n"
    "\n"
    "In order to recover your account, you will need to pay 200% of the refunded amount.";
const std::string PERMANENT = "Ban Status: Permanent.";

}  // namespace

BanManager::BanManager(main&, const platform::Value&)
    : m_art(std::dynamic_pointer_cast<DisplayObjectContainer>(
          platform::movie::ClassSpace::applicationSpace()->make(CLASS_NAME))) {
  setName(std::string(CLASS_NAME));
  if (!m_art) {
    platform::Log::warning("the art library has no ban screen: the ban shows as a bare screen");
    return;
  }
  addChild(m_art);
}

BanManager::~BanManager() {
  for (auto& [target, id] : m_listeners)
    if (auto t = target.lock()) t->removeEventListener(id);
}

std::shared_ptr<TextField> BanManager::field(std::string_view name) const {
  return m_art ? m_art->getChild<TextField>(name) : nullptr;
}

platform::display::DisplayObjectPtr BanManager::btn_refresh() const {
  return m_art ? m_art->getChildByName("btn_refresh") : nullptr;
}

void BanManager::listen(const platform::display::DisplayObjectPtr& target, std::string_view type,
                        std::function<void()> action) {
  if (!target) return;
  auto id = target->addEventListener(type, [action = std::move(action)](Event&) { action(); });
  m_listeners.emplace_back(target, id);
}

void BanManager::show(main& shell, const std::string& type, const std::string& reason, const std::string& message,
                      const std::string& punishment) {
  auto set = [this](std::string_view name, const std::string& text) {
    if (auto f = field(name)) f->setText(text);
  };
  if (type == "1" || type == "2" || type == "3" || type == "4" || type == "5") set("errorMsg", WARNING);
  if (type == "1") set("errorCode", "Ban Status: " + punishment + " days left.");
  if (type == "2" || type == "4" || type == "5") set("errorCode", PERMANENT);
  if (type == "3") set("errorCode", "Ban Status: $4.99 fee required to unlock your account.");
  if (type == "6") {
    set("errorMsg", REFUND);
    set("errorCode", "Ban Status: $" + message + " fee required to unlock your account.");
  }
  if (type == "7") {
    set("errorMsg", reason);
    set("errorCode", message);
    set("ban_txt", "Your account just lost 1000 tokens!");
  }
  std::weak_ptr<main> host = std::static_pointer_cast<main>(shell.shared_from_this());
  if (type == "4") {
    std::string toast = "Banned Reason : " + reason;
    shell.showMessage(toast);
    // In the shell's registry, so it goes with the shell's other listeners.
    shell.eventHandler->addListener(field("errorMsg"), MouseEvent::CLICK, [host, toast](Event&) {
      if (auto m = host.lock()) m->showMessage(toast);
    });
  }
  set("nameTxt", Character::account_username.empty() ? "" : "Username: " + Character::account_username);
  if (auto support = field("csMsg")) {
    support->setHtmlText("<a href=\"event:support\">" + std::string(SUPPORT_LINK) + "</a>");
    listen(support, TextEvent::LINK, [host] {
      if (auto m = host.lock()) m->customerServiceRedirect();
    });
  }
  if (auto button = btn_refresh()) {
    if (auto* sprite = dynamic_cast<platform::display::Sprite*>(button.get())) sprite->setButtonMode(true);
    listen(button, MouseEvent::CLICK, [host] {
      if (auto m = host.lock()) m->logout();
    });
  }
}

}  // namespace dw
