#include "shell/Messages.h"

#include "platform/display/TextField.h"
#include "shell/PlaceholderArt.h"

namespace dw {

using platform::display::MovieClip;
using platform::display::TextField;

namespace {

// clang-format off
constexpr Screen::Part TOAST_PARTS[] = {
  { "msgTxt", Screen::Text, Screen::REQUIRED },
};
constexpr Screen::Part MESSAGE_PARTS[] = {
  { "txt_msg", Screen::Text, Screen::REQUIRED },
};
// clang-format on

// The popup's timeline; a surface without art gets an empty clip, which never ends by itself.
std::shared_ptr<MovieClip> timelineOf(const Screen& screen) {
  auto clip = std::dynamic_pointer_cast<MovieClip>(screen.art());
  return clip ? clip : std::make_shared<MovieClip>();
}

}  // namespace

DW_REGISTER_PARTS(Messages::NAME, TOAST_PARTS);
DW_REGISTER_PARTS(Popup_msg::NAME, MESSAGE_PARTS);

Messages::Messages(std::string text)
    : Screen(nullptr, NAME, placeholder::art(NAME), TOAST_PARTS), m_clip(timelineOf(*this)), m_text(std::move(text)) {
  m_clip->stop();
  // The art belongs to this toast alone, so its frame actions cannot outlive it.
  m_clip->addFrameScript(SHOW_FRAME - 1, [this] { showMessageNow(); });
  m_clip->addFrameScript(END_FRAME - 1, [this] { deleteMsg(); });
}

void Messages::show() {
  if (!destroyed()) m_clip->gotoAndPlay("show");
}

void Messages::showMessageNow() {
  if (m_text) part<TextField>("msgTxt")->setText(*m_text);
}

void Messages::teardown() {
  m_clip->stop();
  m_text.reset();
  setVisible(false);
}

Popup_msg::Popup_msg(std::string text)
    : Screen(nullptr, NAME, placeholder::art(NAME), MESSAGE_PARTS), m_clip(timelineOf(*this)), m_text(std::move(text)) {
  // The message only tells: a click on it reaches what lies beneath, as if it were not there.
  setMouseEnabled(false);
  setMouseChildren(false);
  m_drawn = part<TextField>("txt_msg")->text();
  m_text.reserve(TEXT_ROOM);
  part<TextField>("txt_msg")->reserveText(TEXT_ROOM);
  m_clip->addFrameScript(SHOW_FRAME - 1, [this] {
    if (!m_text.empty()) part<TextField>("txt_msg")->setText(m_text);
  });
  m_clip->addFrameScript(END_FRAME - 1, [this] { end(); });
  m_clip->gotoAndPlay(1);
}

void Popup_msg::replay(std::string_view text) {
  if (destroyed()) return;
  m_text.assign(text);
  part<TextField>("txt_msg")->setText(m_drawn);
  m_clip->gotoAndPlay(1);
}

void Popup_msg::end() {
  auto keep = weak_from_this().lock();  // a message nobody keeps goes with its parent
  m_clip->stop();
  m_text.clear();
  removeFromParent();
}

void Popup_msg::teardown() {
  m_clip->stop();
  m_text.clear();
}

}  // namespace dw
