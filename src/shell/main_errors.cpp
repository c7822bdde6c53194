// The error screen, the ban screen and the support page.
#include "com/net/Deployment.h"
#include "platform/browser/Browser.h"
#include "platform/log/Log.h"
#include "shell/BanManager.h"
#include "shell/ErrorManager.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

namespace {

// A field of a reply as the text it stands for ("" when missing).
std::string text(const platform::Value& value) { return value.is_null() ? "" : platform::toString(value); }

}  // namespace

void main::getError(const platform::Value& code) {
  auto screen = std::make_shared<ErrorManager>(this);
  // Each error makes a screen of its own above any earlier one; the slot names the latest. A loading overlay
  // that is up stays beneath it, owned by the feedback services until loading(false).
  loaderMC = screen;
  screen->errorInfo(code.is_null() ? ErrorManager::DEFAULT_CODE : text(code));
  addChild(screen);
}

void main::showBanInfo(const platform::Value& type, const platform::Value& reason, const platform::Value& message,
                       const platform::Value& punishment) {
  auto made = ScreenRegistry::instance().make("Managers.BanManager", *this, nullptr);
  auto screen = std::dynamic_pointer_cast<BanManager>(made);
  if (!screen) {
    platform::Log::error("no ban screen to show");
    return;
  }
  loader()->addChild(screen);
  screen->show(text(type), text(reason), text(message), text(punishment));
}

void main::customerServiceRedirect() {
  std::string page = Deployment::webAddress("/discord");
  if (!platform::Browser::current().open(page)) platform::Log::warning("support page not opened: " + page);
}

}  // namespace dw
