#include "shell/Messages.h"

#include <algorithm>
#include <cmath>

#include "amf/Reply.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Runtime.h"
#include "shell/PlaceholderArt.h"

namespace dw {

using platform::display::MovieClip;
using platform::display::TextField;

namespace {

// clang-format off
constexpr Screen::Part TOAST_PARTS[] = {
  { "msgTxt", Screen::Text, Screen::REQUIRED },
  { "box", Screen::Object, Screen::OPTIONAL },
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
    : Screen(nullptr, NAME, placeholder::art(NAME), TOAST_PARTS),
      m_clip(timelineOf(*this)),
      m_text(text.size() > MOST_TEXT_BYTES ? Reply::shortened(text, MOST_TEXT_BYTES) : std::move(text)) {
  m_clip->stop();
  // The toast only tells: a click on it reaches what lies beneath, as the small message's does.
  setMouseEnabled(false);
  setMouseChildren(false);
  // The art belongs to this toast alone, so its frame actions cannot outlive it.
  m_clip->addFrameScript(SHOW_FRAME - 1, [this] { showMessageNow(); });
  m_clip->addFrameScript(HOLD_FRAME - 1, [this] {
    if (m_holdFrames <= 0) return;
    --m_holdFrames;
    m_clip->gotoAndPlay(HOLD_FRAME - 1);
  });
  m_clip->addFrameScript(END_FRAME - 1, [this] { deleteMsg(); });
  if (m_text) {
    const auto* runtime = platform::Runtime::current();
    m_holdFrames = holdFrames(*m_text, runtime ? runtime->frameRate() : platform::Runtime::DEFAULT_FRAME_RATE);
  }
}

int Messages::holdFrames(std::string_view text, double frameRate) {
  if (frameRate <= 0) return 0;
  const int64_t reading = std::min<int64_t>(static_cast<int64_t>(text.size()) * READ_MS_PER_CHARACTER, MOST_SHOWN_MS);
  const double shownMs = (END_FRAME - SHOW_FRAME) * 1000.0 / frameRate;
  return std::max(0, static_cast<int>(std::ceil((static_cast<double>(reading) - shownMs) * frameRate / 1000.0)));
}

void Messages::show() {
  if (!destroyed()) m_clip->gotoAndPlay("show");
}

void Messages::showMessageNow() {
  if (!m_text) return;
  part<TextField>("msgTxt")->setText(*m_text);
  fitText();
}

void Messages::fitText() {
  auto field = part<TextField>("msgTxt");
  field->setWordWrap(true);
  field->setMultiline(true);
  // The lines the text wraps to, with the field's own margin; the backing grows by as much as the field.
  const double needed = field->textHeight() + 4;
  if (needed <= field->height()) return;
  const double grown = needed - field->height();
  field->setHeight(needed);
  if (auto box = part("box"); box && box->height() > 0) box->setScaleY((box->height() + grown) / box->height());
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
