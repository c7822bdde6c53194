#include "shell/Messages.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Runtime.h"
#include "shell/PlaceholderArt.h"

namespace dw {

using platform::display::Rectangle;
using platform::display::Stage;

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
  if (destroyed()) return;
  m_clip->gotoAndPlay("show");
  events().addListener(std::static_pointer_cast<DisplayObject>(shared_from_this()),
                       platform::display::Event::ENTER_FRAME, [this](platform::display::Event&) { keepOffButtons(); });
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

namespace {

// A button at least this part of the stage each way is a backdrop.
constexpr double BACKDROP = 0.9;

bool isButton(const DisplayObject& object) {
  std::string name = object.name();
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  if (name.starts_with("btn") || name.ends_with("btn")) return true;
  const auto* sprite = dynamic_cast<const platform::display::Sprite*>(&object);
  return sprite && sprite->buttonMode();
}

// The shown buttons of the tree and the places of the other toasts shown, on the stage.
void buttonsAndToasts(const DisplayObject& object, const DisplayObject& self, Stage& stage,
                      std::vector<const DisplayObject*>& buttons, std::vector<Rectangle>& toasts) {
  if (!object.visible() || object.alpha() * object.colorTransform().alphaMultiplier < 0.05 || &object == &self) return;
  if (dynamic_cast<const Messages*>(&object)) {
    toasts.push_back(object.getBounds(&stage));
    return;
  }
  if (isButton(object)) {
    // A backdrop that answers a click over the whole stage (a popup's cover that closes it) is no button to keep
    // clear of: every place lies over it.
    const Rectangle r = object.getBounds(&stage);
    if (!(r.width >= BACKDROP * stage.stageWidth() && r.height >= BACKDROP * stage.stageHeight()))
      buttons.push_back(&object);
    return;
  }
  if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object))
    for (const auto& child : container->children())
      if (child) buttonsAndToasts(*child, self, stage, buttons, toasts);
}

// Whether the stage's hit test reaches the button at a point of the place (a grid of points over what they share).
bool reachedUnder(Stage& stage, const DisplayObject& button, const Rectangle& place) {
  const Rectangle common = place.intersection(button.getBounds(&stage));
  if (common.isEmpty()) return false;
  constexpr int COLUMNS = 7, ROWS = 4;
  for (int i = 0; i < COLUMNS; ++i)
    for (int j = 0; j < ROWS; ++j) {
      const auto hit =
          stage.hitTarget(common.x + common.width * (i + 0.5) / COLUMNS, common.y + common.height * (j + 0.5) / ROWS);
      for (const DisplayObject* o = hit.get(); o; o = o->parent())
        if (o == &button) return true;
    }
  return false;
}

}  // namespace

void Messages::keepOffButtons() {
  Stage* stage = this->stage();
  DisplayObjectContainer* host = parent();
  if (!stage || !host || !visible()) return;
  const Rectangle place = getBounds(stage);
  if (place.isEmpty()) return;
  std::vector<const DisplayObject*> buttons;
  std::vector<Rectangle> toasts;
  buttonsAndToasts(*stage, *this, *stage, buttons, toasts);
  auto freeAt = [&](const Rectangle& band) {
    if (band.y < 0 || band.bottom() > stage->stageHeight()) return false;
    for (const Rectangle& toast : toasts)
      if (!band.intersection(toast).isEmpty()) return false;
    return std::none_of(buttons.begin(), buttons.end(),
                        [&](const DisplayObject* button) { return reachedUnder(*stage, *button, band); });
  };
  auto shifted = [&](double dy) { return Rectangle { place.x, place.y + dy, place.width, place.height }; };
  if (std::none_of(buttons.begin(), buttons.end(),
                   [&](const DisplayObject* button) { return reachedUnder(*stage, *button, place); }))
    return;
  // The nearest free band, a toast's height and a gap apart, up before down.
  const double step = place.height + TOAST_GAP;
  for (int k = 1; k * step < stage->stageHeight(); ++k)
    for (const double dy : { -k * step, k * step })
      if (freeAt(shifted(dy))) {
        // From the stage's pixels to the host's.
        const double scale = host->concatenatedMatrix().d;
        if (scale > 0) setY(y() + dy / scale);
        return;
      }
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
