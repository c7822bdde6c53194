/*
 * Shows a page of story text over the menu and hides it again. The text is written when open()
 * runs, so setStory() has to come before it; on a page already open, a new story waits for the
 * next opening.
 */
#include "events/bossmenu/StoryPage.h"

#include <utility>

#include "platform/display/TextField.h"

namespace dw::bossevent {

namespace {

std::string below(std::string_view path) { return std::string(StoryPage::PAGE) + "." + std::string(path); }

}  // namespace

StoryPage::StoryPage(Screen& host, std::string story) : View(host), m_story(std::move(story)) {
  wire(host.part(below("btn_close")), [this] { close(); });
}

PartsTable StoryPage::parts() {
  return PartsTable { { PAGE, Screen::Holder }, { below("btn_close") }, { below("txt_story"), Screen::Text } };
}

bool StoryPage::isOpen() const {
  // Asks the page itself, so the answer holds even if other code hid it.
  auto page = host() ? host()->part(PAGE) : nullptr;
  return page && page->visible();
}

void StoryPage::open() {
  Screen* menu = host();
  if (!menu) return;
  menu->part(PAGE)->setVisible(true);
  if (auto text = menu->part<platform::display::TextField>(below("txt_story"))) text->setText(m_story);
}

void StoryPage::close() {
  if (Screen* menu = host()) menu->part(PAGE)->setVisible(false);
}

}  // namespace dw::bossevent
