/*
 * Turns a ban record into the texts of the ban screen and wires its clicks to the shell. The
 * screen builds its art by its registered name and checks it against the parts table; show() then
 * fills the fields in a run of independent tests on the ban type. The support link, the refresh
 * button and the user name are set whatever the type.
 */
#include "shell/BanManager.h"

#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "platform/display/Event.h"
#include "platform/log/Log.h"
#include "platform/movie/ClassSpace.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using platform::display::TextEvent;

DW_REGISTER_SCREEN(BanManager::NAME, BanManager);

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "errorMsg", Screen::Text, Screen::REQUIRED },
  { "errorCode", Screen::Text, Screen::REQUIRED },
  { "ban_txt", Screen::Text, Screen::REQUIRED },
  { "nameTxt", Screen::Text, Screen::REQUIRED },
  { "csMsg", Screen::Text, Screen::REQUIRED },  // the support link
  { "amnestyMsg", Screen::Text, Screen::OPTIONAL },  // keeps the text drawn in the art
  { "btn_refresh", Screen::Object, Screen::REQUIRED },
};
// clang-format on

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

DW_REGISTER_PARTS(BanManager::NAME, PARTS);

// The registry's argument is not used; the record arrives later through show().
BanManager::BanManager(main& shell, const platform::Value&)
    : Screen(&shell, NAME,
             std::dynamic_pointer_cast<DisplayObjectContainer>(
                 platform::movie::ClassSpace::applicationSpace()->make(NAME)),
             PARTS) {}

void BanManager::show(const std::string& type, const std::string& reason, const std::string& message,
                      const std::string& punishment) {
  // The field is used without a null check, so only parts listed as REQUIRED may be named here;
  // `amnestyMsg` is optional and would need one.
  auto set = [this](std::string_view name, const std::string& text) { field(name)->setText(text); };
  if (type == "1" || type == "2" || type == "3" || type == "4" || type == "5") set("errorMsg", WARNING);
  // A punishment of "3" reads "Ban Status: 3 days left."
  if (type == "1") set("errorCode", "Ban Status: " + punishment + " days left.");
  if (type == "2" || type == "4" || type == "5") set("errorCode", PERMANENT);
  if (type == "3") set("errorCode", "Ban Status: $4.99 fee required to unlock your account.");
  // Here `message` carries the amount: "10" reads "Ban Status: $10 fee required to unlock your
  // account." Type "3" has a fixed fee instead.
  if (type == "6") {
    set("errorMsg", REFUND);
    set("errorCode", "Ban Status: $" + message + " fee required to unlock your account.");
  }
  // Reason and message are shown as they come, and this is the one type that writes `ban_txt`.
  if (type == "7") {
    set("errorMsg", reason);
    set("errorCode", message);
    set("ban_txt", "Your account just lost 1000 tokens!");
  }
  if (type == "4") {
    // Built as a local string and copied into the click handler, because `reason` is a reference
    // that may be gone by the time of a click.
    std::string toast = "Banned Reason : " + reason;
    shell().showMessage(toast);
    wire("errorMsg", [this, toast] { shell().showMessage(toast); });
  }
  set("nameTxt", Character::account_username.empty() ? "" : "Username: " + Character::account_username);
  // The "event:" link opens no page; it raises a TextEvent::LINK, which is why the wiring below
  // names that event instead of relying on the default.
  field("csMsg")->setHtmlText("<a href=\"event:support\">" + std::string(SUPPORT_LINK) + "</a>");
  wire(
      "csMsg", [this] { shell().customerServiceRedirect(); }, TextEvent::LINK);
  wire("btn_refresh", [this] { shell().logout(); });
}

}  // namespace dw
