#include "shell/Messages.h"

#include "platform/display/TextField.h"
#include "shell/PlaceholderArt.h"

namespace dw {

using platform::display::TextField;

Messages::Messages(std::string text) : m_art(placeholder::art("Popups.Messages")), m_text(std::move(text)) {
  addChild(m_art);
  m_art->stop();
  // The art belongs to this toast alone, so its frame actions cannot outlive it.
  m_art->addFrameScript(SHOW_FRAME - 1, [this] { showMessageNow(); });
  m_art->addFrameScript(END_FRAME - 1, [this] { deleteMsg(); });
}

void Messages::show() { m_art->gotoAndPlay("show"); }

void Messages::showMessageNow() {
  if (!m_text) return;
  if (auto field = m_art->getChild<TextField>("msgTxt")) field->setText(*m_text);
}

void Messages::deleteMsg() {
  m_art->stop();
  m_text.reset();
  if (parent()) removeFromParent();
  else setVisible(false);
}

Popup_msg::Popup_msg(std::string text) : m_art(placeholder::art("Popup_msg")), m_text(std::move(text)) {
  addChild(m_art);
  m_art->addFrameScript(SHOW_FRAME - 1, [this] {
    if (m_text.empty()) return;
    if (auto field = m_art->getChild<TextField>("txt_msg")) field->setText(m_text);
  });
  m_art->addFrameScript(END_FRAME - 1, [this] {
    m_art->stop();
    m_text.clear();
    removeFromParent();
  });
  m_art->gotoAndPlay(1);
}

}  // namespace dw
