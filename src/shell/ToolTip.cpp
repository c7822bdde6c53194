#include "shell/ToolTip.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "com/utils/Log.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/movie/ClassSpace.h"
#include "platform/tween/DisplayTween.h"
#include "platform/value/Value.h"

namespace dw {

using namespace platform::display;

namespace {

// The tooltip's look when the art library has no "ToolTip": a dark box under a light label.
std::shared_ptr<DisplayObjectContainer> standIn() {
  auto art = std::make_shared<Sprite>();
  auto bg = std::make_shared<Shape>();
  bg->setName("bg_mc");
  bg->graphics().beginFill(0x1a1230);
  bg->graphics().drawRect(0, 0, 100, 24);
  bg->graphics().endFill();
  auto label = std::make_shared<TextField>();
  label->setName("label_txt");
  label->setY(4);
  TextFormat format;
  format.font = "_sans";
  format.size = 16;
  format.color = 0xf4ead2;
  label->setDefaultTextFormat(format);
  art->addChild(bg);
  art->addChild(label);
  return art;
}

std::shared_ptr<DisplayObjectContainer> makeArt() {
  auto made = std::dynamic_pointer_cast<DisplayObjectContainer>(
      platform::movie::ClassSpace::applicationSpace()->make(ToolTip::CLASS_NAME));
  if (made && made->getChild<TextField>("label_txt")) return made;
  Log::warning("ToolTip", "makeArt", "no tooltip art in the library: a plain box stands in");
  return standIn();
}

std::shared_ptr<ToolTip>& instance() {
  static std::shared_ptr<ToolTip> one;
  return one;
}

}  // namespace

std::shared_ptr<ToolTip> ToolTip::getInstance(bool pvp) {
  auto& one = instance();
  if (!one) one = std::make_shared<ToolTip>(Key {});
  one->init(pvp);
  return one;
}

ToolTip::ToolTip(Key) : m_art(makeArt()) {
  m_labelTxt = m_art->getChild<TextField>("label_txt");
  m_bg = m_art->getChildByName("bg_mc");
  m_labelTxt->setSelectable(false);
  addChild(m_art);
}

ToolTip::~ToolTip() { destroy(); }

std::string ToolTip::stripTags(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  for (size_t i = 0; i < html.size(); ++i) {
    if (html[i] == '<') {
      size_t close = html.find('>', i);
      if (close != std::string_view::npos) {
        i = close;
        continue;
      }
    }
    out.push_back(html[i]);
  }
  return out;
}

void ToolTip::showFollowing(platform::display::DisplayObjectContainer* on, double width, std::string_view label) {
  if (on) on->addChild(shared_from_this());
  setFollowMouse(true);
  fixedWidth(width);
  multiLine(true);
  show(label);
}

void ToolTip::init(bool pvp) {
  cancelFade();
  setAlpha(0);
  setVisible(false);
  setCacheAsBitmap(true);
  setMouseEnabled(false);
  setMouseChildren(false);
  m_labelTxt->setX(labelMargin);
  m_labelTxt->setAutoSize(TextField::AutoSize::Left);
  m_left = false;
  m_below = false;
  m_pvp = pvp;
  if (m_addedListener) removeEventListener(m_addedListener);
  std::weak_ptr<ToolTip> weak = std::static_pointer_cast<ToolTip>(shared_from_this());
  m_addedListener = addEventListener(Event::ADDED_TO_STAGE, [weak](Event&) {
    if (auto self = weak.lock()) self->onAddedToStage();
  });
  // Already on a stage: moving it to the top again need not announce it, so measure now.
  if (stage()) measureStage();
}

void ToolTip::onAddedToStage() {
  if (m_addedListener) removeEventListener(m_addedListener);
  m_addedListener = 0;
  measureStage();
}

void ToolTip::measureStage() {
  Stage* on = stage();
  if (!on) return;
  m_stageWidth = on->stageWidth();
  m_stageHeight = on->stageHeight();
  auto source = m_resizeSource.lock();
  if (source.get() == on) return;
  if (source && m_resizeListener) source->removeEventListener(m_resizeListener);
  std::weak_ptr<ToolTip> weak = std::static_pointer_cast<ToolTip>(shared_from_this());
  m_resizeListener = on->addEventListener(Event::RESIZE, [weak](Event&) {
    if (auto self = weak.lock()) self->measureStage();
  });
  m_resizeSource = on->shared_from_this();
}

void ToolTip::multiLine(bool on) {
  _multiLine = on;
  m_labelTxt->setMultiline(on);
  m_labelTxt->setWordWrap(on);
  if (on) {
    m_labelTxt->setWidth(m_fixedWidth);
    m_labelTxt->setAutoSize(TextField::AutoSize::Right);
  } else {
    m_labelTxt->setAutoSize(TextField::AutoSize::Left);
  }
}

void ToolTip::setLabelColor(uint32_t color) {
  m_labelColor = color & 0xFFFFFF;
  m_labelTxt->setTextColor(*m_labelColor);
}

void ToolTip::show(std::string_view label, double x, double y) {
  setAlpha(0);
  setVisible(false);
  m_label = std::string(label);
  m_labelTxt->setHtmlText(m_label);
  if (_multiLine) {
    if (platform::display::utf8::length(stripTags(m_label)) <= SHORT_LABEL) {
      m_labelTxt->setWordWrap(false);
      m_labelTxt->setAutoSize(TextField::AutoSize::Left);
    } else {
      m_labelTxt->setWordWrap(true);
      m_labelTxt->setWidth(m_fixedWidth);
      m_labelTxt->setAutoSize(TextField::AutoSize::Right);
    }
  }
  m_offsetX = x;
  m_offsetY = y;
  stopFollowing();
  m_labelWidth = m_labelTxt->width();
  m_labelHeight = m_labelTxt->height();
  fitBackground();
  m_textsMeasured = false;
  position();
  fade(1, showDelay);
  if (m_followMouse) startFollowing();
}

void ToolTip::hide() {
  stopFollowing();
  fade(0, hideDelay);
}

void ToolTip::destroy() {
  Log::debug("ToolTip", "DESTROY");
  cancelFade();
  if (auto source = m_resizeSource.lock(); source && m_resizeListener) source->removeEventListener(m_resizeListener);
  m_resizeListener = 0;
  m_resizeSource.reset();
  stopFollowing();
}

void ToolTip::fitBackground() {
  if (!m_bg) return;
  // The label's box, with the margin on both sides and the label's own offset above and below it.
  m_bg->setPosition(0, 0);
  m_bg->setWidth(m_labelWidth + 2 * labelMargin);
  m_bg->setHeight(m_labelHeight + 2 * std::max(0.0, m_labelTxt->y()));
}

void ToolTip::position() {
  double px = m_offsetX, py = m_offsetY;
  if (m_followMouse) {
    if (Stage* on = stage()) {
      px += on->stageMouseX();
      py += on->stageMouseY();
    }
  }
  m_left = px + m_labelWidth > m_stageWidth;
  m_below = py - m_labelHeight < 0;
  double nx = platform::roundHalfUp(m_left ? px - m_labelWidth : px);
  double ny = platform::roundHalfUp(m_below ? py : py - m_labelHeight);
  avoidTexts(px, py, nx, ny);
  if (nx != x()) setX(nx);
  if (ny != y()) setY(ny);
}

void ToolTip::collectTexts() {
  m_texts.clear();
  Stage* on = stage();
  if (!on) return;
  // Where the glyphs of each shown text stand on the stage, from the lines the field laid out.
  std::function<void(const DisplayObject&)> walk = [&](const DisplayObject& o) {
    if (!o.visible() || o.alpha() < 0.05 || &o == this) return;
    if (const auto* field = dynamic_cast<const TextField*>(&o)) {
      const TextLayout& laid = field->layout();
      if (field->text().empty() || laid.lines.empty()) return;
      double left = std::numeric_limits<double>::max(), right = std::numeric_limits<double>::lowest();
      for (const TextLine& line : laid.lines) {
        left = std::min(left, line.x);
        right = std::max(right, line.x + line.width);
      }
      const Rectangle ink { TextField::GUTTER + left, TextField::GUTTER, right - left,
                            std::min(laid.textHeight, field->height() - TextField::GUTTER) };
      if (!ink.isEmpty()) m_texts.push_back(field->concatenatedMatrix().transformRect(ink));
      return;
    }
    if (const auto* holder = dynamic_cast<const DisplayObjectContainer*>(&o))
      for (const auto& child : holder->children())
        if (child) walk(*child);
  };
  walk(*on);
}

// A tooltip hides what it stands on: where its place beside the point covers a text of the screen (the slot's own
// figure, a neighbour's name, a tab), it moves past the texts in its way to the nearest place on the stage that
// covers none. With no such place it keeps its own.
void ToolTip::avoidTexts(double px, double py, double& nx, double& ny) {
  if (!stage() || !(m_stageWidth > 0) || !(m_stageHeight > 0)) return;
  if (!m_textsMeasured) {
    collectTexts();
    m_textsMeasured = true;
  }
  const double w = m_labelWidth + 2 * labelMargin, h = m_labelHeight + 2 * std::max(0.0, m_labelTxt->y());
  constexpr double GAP = 2;
  auto covers = [&](double x0, double y0) {
    const Rectangle box { x0, y0, w, h };
    return std::any_of(m_texts.begin(), m_texts.end(), [&](const Rectangle& t) { return box.intersects(t); });
  };
  if (!covers(nx, ny)) return;
  // Beside the point on either side, or beside a text in the way; above or below the point, or past a text. The
  // nearest place on the stage that covers no text is taken, tried from the nearest on.
  std::vector<double> xs { nx, platform::roundHalfUp(m_left ? px : px - m_labelWidth) }, ys { ny };
  for (const Rectangle& t : m_texts) {
    xs.push_back(std::floor(t.x - GAP - w));
    xs.push_back(std::ceil(t.right() + GAP));
    ys.push_back(std::floor(t.y - GAP - h));
    ys.push_back(std::ceil(t.bottom() + GAP));
  }
  std::vector<std::pair<double, double>> places;
  for (const double x0 : xs)
    if (x0 >= 0 && x0 + w <= m_stageWidth)
      for (const double y0 : ys)
        if (y0 >= 0 && y0 + h <= m_stageHeight) places.emplace_back(x0, y0);
  const auto distance = [&](const std::pair<double, double>& p) {
    return std::abs(p.first - nx) + std::abs(p.second - ny);
  };
  std::sort(places.begin(), places.end(), [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
  std::optional<std::pair<double, double>> best;
  for (const auto& place : places)
    if (!covers(place.first, place.second)) {
      best = place;
      break;
    }
  if (!best) return;
  m_left = best->first < px;
  m_below = best->second >= py;
  nx = best->first;
  ny = best->second;
}

void ToolTip::startFollowing() {
  m_following = true;
  std::weak_ptr<ToolTip> weak = std::static_pointer_cast<ToolTip>(shared_from_this());
  m_frameListener = addEventListener(Event::ENTER_FRAME, [weak](Event&) {
    auto self = weak.lock();
    if (!self) return;
    if (!self->stage()) {
      self->stopFollowing();
      return;
    }
    self->position();
  });
  // Frames reach only what is on a stage: leaving it is the frame without a stage.
  m_leftStageListener = addEventListener(Event::REMOVED_FROM_STAGE, [weak](Event&) {
    if (auto self = weak.lock()) self->stopFollowing();
  });
}

void ToolTip::stopFollowing() {
  m_following = false;
  if (m_frameListener) removeEventListener(m_frameListener);
  if (m_leftStageListener) removeEventListener(m_leftStageListener);
  m_frameListener = m_leftStageListener = 0;
}

void ToolTip::fade(double to, double seconds) {
  cancelFade();
  platform::Tweener* tweener = platform::Tweener::shared();
  if (!tweener || seconds <= 0) {
    setAlpha(to);
    setVisible(to > 0);
    return;
  }
  platform::TweenOptions options;
  options.ease = platform::ease::linear;
  platform::tweenTo(*tweener, shared_from_this(), seconds, { { "autoAlpha", to } }, std::move(options));
}

void ToolTip::cancelFade() {
  // By target, not by id: the tween library may have been replaced since the fade began.
  if (platform::Tweener* tweener = platform::Tweener::shared())
    tweener->killTweensOf(static_cast<const DisplayObject*>(this));
}

}  // namespace dw
