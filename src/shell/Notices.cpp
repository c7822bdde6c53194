#include "shell/Notices.h"

#include "platform/browser/Browser.h"
#include "platform/display/Event.h"
#include "shell/PlaceholderArt.h"

namespace dw {

using platform::display::Event;
using platform::display::MouseEvent;
using platform::display::TextField;

GetNotice::GetNotice(std::string text) : m_art(placeholder::art("Panels.GetNotice")) {
  addChild(m_art);
  if (auto field = txt_msg()) field->setText(text);
  auto closes = [this](Event&) { close(); };
  m_listeners.add(m_art->getChildByName("btn_close"), MouseEvent::CLICK, closes);
  m_listeners.add(m_art->getChildByName("bg"), MouseEvent::CLICK, closes);
}

std::shared_ptr<TextField> GetNotice::txt_msg() const { return m_art->getChild<TextField>("txt_msg"); }

void GetNotice::close() {
  m_listeners.clear();
  removeFromParent();
}

Update::Update(std::string frontPage) : m_art(placeholder::art("Panels.Update")) {
  addChild(m_art);
  auto site = m_art->getChildByName("btn_site");
  m_listeners.add(site, MouseEvent::CLICK, [this, frontPage](Event&) {
    m_listeners.clear();  // one click only
    platform::Browser::current().open(frontPage);
  });
  if (auto button = std::dynamic_pointer_cast<platform::display::Sprite>(site)) button->setButtonMode(true);
}

}  // namespace dw
