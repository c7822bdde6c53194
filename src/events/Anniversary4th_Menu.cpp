/*
 * Points the nine building buttons at one click handler and requests the event record once. A
 * press turns the button's name into a screen name and passes it to onClose, which refuses it,
 * opens the screen over the hub, or opens it and destroys the hub. The close button calls onClose
 * with no name and so goes straight to destroy().
 */
#include "events/Anniversary4th_Menu.h"

#include "com/utils/DisplayNames.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(Anniversary4th_Menu::NAME, Anniversary4th_Menu);

namespace {

constexpr Screen::Part PARTS[] = {
  { "btn_Battle", Screen::Object, Screen::REQUIRED },       { "btn_GlobalBattle", Screen::Object, Screen::REQUIRED },
  { "btn_LuckyChoice", Screen::Object, Screen::REQUIRED },  { "btn_IceCream", Screen::Object, Screen::REQUIRED },
  { "btn_Package1", Screen::Object, Screen::REQUIRED },     { "btn_Package2", Screen::Object, Screen::REQUIRED },
  { "btn_PointRewards", Screen::Object, Screen::REQUIRED }, { "btn_Gacha", Screen::Object, Screen::REQUIRED },
  { "btn_Sento", Screen::Object, Screen::REQUIRED },        { "btn_close", Screen::Object, Screen::REQUIRED },
};
DW_REGISTER_PARTS(Anniversary4th_Menu::NAME, PARTS);

}  // namespace

Anniversary4th_Menu::Anniversary4th_Menu(main& host, const Value&) : Anniversary4thScreen(host, NAME, PARTS) {}

std::string Anniversary4th_Menu::screenOf(std::string_view button) {
  // "btn_Gacha" becomes "Gacha" and is appended to the prefix; a name that does not start with
  // "btn_" is appended whole.
  if (button.starts_with("btn_")) button.remove_prefix(4);
  return std::string(anniv4th::PREFIX) + std::string(button);
}

void Anniversary4th_Menu::setUp() {
  for (std::string_view building : BUILDINGS) {
    auto button = part(building);
    // The name is the button's own, read when it is pressed.
    wire(button, [this, button] { onBuildingClick(button->name()); });
  }
  wire("btn_close", [this] { onClose(); });
  getData();
}

void Anniversary4th_Menu::getData() {
  command(
      "getData", Value::array(), [this](const Reply& reply) { m_data = reply["data"]; }, Replies::Every);
}

void Anniversary4th_Menu::onBuildingClick(const std::string& button) { onClose(screenOf(button)); }

void Anniversary4th_Menu::onClose(const std::string& screen) {
  if (!screen.empty()) {
    // A building whose screen this client lacks says so and leaves the hub as it is.
    if (!shell().screenClassExists(screen)) {
      shell().showMessage(NOT_OPEN);
      return;
    }
    // The panel is requested before destroy(), while the hub is still whole.
    shell().loadPanel(screen);
    if (anniv4th::isOverlay(screen)) return;
  }
  destroy();
}

}  // namespace dw
