/*
 * Builds two popups on Screen, each from its own parts table and from art that falls back to a
 * bare clip. The notice closes from its button or backdrop, while the update popup keeps a front
 * page address and opens it from a single wired button.
 */
#include "shell/Notices.h"

#include "com/utils/DisplayNames.h"
#include "platform/browser/Browser.h"
#include "shell/PlaceholderArt.h"

namespace dw {

namespace {

// clang-format off
constexpr Screen::Part NOTICE_PARTS[] = {
  { "txt_msg", Screen::Text, Screen::REQUIRED },
  { "btn_close", Screen::Object, Screen::REQUIRED },
  { "bg", Screen::Object, Screen::OPTIONAL },  // the backdrop closes it too
};
DW_REGISTER_PARTS("Panels.GetNotice", NOTICE_PARTS);
constexpr Screen::Part UPDATE_PARTS[] = {
  { "btn_site", Screen::Object, Screen::REQUIRED },
};
// clang-format on
DW_REGISTER_PARTS("Panels.Update", UPDATE_PARTS);

}  // namespace

GetNotice::GetNotice(std::string text)
    : Screen(nullptr, "Panels.GetNotice", placeholder::art("Panels.GetNotice"), NOTICE_PARTS) {
  txt_msg()->setText(text);
  wire("btn_close", [this] { close(); });
  wire("bg", [this] { close(); });
}

std::shared_ptr<TextField> GetNotice::txt_msg() const { return part<TextField>("txt_msg"); }

Update::Update(std::string frontPage)
    : Screen(nullptr, "Panels.Update", placeholder::art("Panels.Update"), UPDATE_PARTS),
      m_frontPage(std::move(frontPage)) {
  // The wiring sits in a group named "site" so that openSite() can drop it by that name.
  m_wirings.fresh("site").wire(part("btn_site"), [this] { openSite(); });
}

// Drops its own wiring before the browser call, so a second click finds no handler.
void Update::openSite() {
  // One click only: the popup stays until the program ends.
  m_wirings.drop("site");
  platform::Browser::current().open(m_frontPage);
}

}  // namespace dw
