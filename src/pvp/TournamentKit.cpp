// The tournament panel's drawing kit: texts, images, nine-sliced plates, buttons, fields, steppers, heads, the popup
// frame and the toast. Every view and popup of the panel draws through these.
#include <algorithm>
#include <cmath>

#include "Managers/OutfitManager.h"
#include "com/utils/Caption.h"
#include "com/utils/DisplayNames.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Event.h"
#include "platform/display/Filters.h"
#include "platform/display/Graphics.h"
#include "pvp/TournamentPanel.h"
#include "shell/main.h"

namespace dw {

using platform::display::Bitmap;
using platform::display::BitmapData;
using platform::display::ColorTransform;
using platform::display::GlowFilter;
using platform::display::Matrix;
using platform::display::TextFormat;
namespace tn = pvp::tournament;

namespace {

constexpr uint32_t FIELD_BORDER = 0x1E283C;
constexpr uint32_t HINT = 0x96A0AF;

// A negative outline means no glow. The wider signed type leaves room for that beside all colours,
// so 0 is still a black outline.
std::shared_ptr<TextField> field(std::string_view text, double size, uint32_t color, int64_t outline) {
  std::optional<GlowFilter> glow;
  if (outline >= 0)
    glow = GlowFilter { .color = static_cast<uint32_t>(outline), .alpha = 1, .blurX = 4, .blurY = 4, .strength = 12 };
  return makeCaption(text, TextFormat { .font = "Arial", .size = size, .color = color, .bold = true }, glow);
}

}  // namespace

// Places a text by its vertical middle, while the anchor says what x means. For a text 80 wide at
// x 500, 'c' starts it at 460, 'r' at 420 and anything else at 500. An empty text still gives a
// field, unlike in ctxt.
TournamentPanel::TextFieldPtr TournamentPanel::txt(std::string_view text, double x, double y, double size,
                                                   uint32_t color, char anchor, int64_t outline, int layerIndex) {
  auto t = field(text, size, color, outline);
  const double w = t->width();
  t->setPosition(anchor == 'c' ? x - w / 2 : anchor == 'r' ? x - w : x, y - t->height() / 2);
  layer(layerIndex)->addChild(t);
  return t;
}

TournamentPanel::TextFieldPtr TournamentPanel::ctxt(std::string_view text, double x, double y, double size,
                                                    uint32_t color, int64_t outline, int layerIndex) {
  // Callers have to expect null for an empty text and test the result before using it.
  if (text.empty()) return nullptr;
  // Drawn at twice the size and shown at half scale, smoothed.
  auto t = field(text, size * 2, color, outline);
  t->setScale(0.5);
  t->setCacheAsBitmap(true);
  // Measured after the scale is set, so that the size shown is what gets centred.
  t->setPosition(x - t->width() / 2, y - t->height() / 2);
  layer(layerIndex)->addChild(t);
  return t;
}

std::shared_ptr<DisplayObject> TournamentPanel::image(const std::string& name, double x, double y, double scale,
                                                      int layerIndex) {
  auto it = m_images.find(name);
  // An unknown name draws nothing and gives null, so callers that go on to change the picture test
  // for it first.
  if (it == m_images.end()) return nullptr;
  auto b = std::make_shared<Bitmap>(it->second, true);
  b->setScale(scale);
  b->setPosition(x, y);
  layer(layerIndex)->addChild(b);
  return b;
}

// Cuts a picture into nine cells: the corners keep their size, the edges stretch one way and the
// middle both ways. Without the picture the sprite comes back empty, so a button still has its
// label.
TournamentPanel::SpritePtr TournamentPanel::nine(const std::string& name, double w, double h, double border) {
  auto s = std::make_shared<Sprite>();
  // The red plate has its own member, which comes before a picture of the same name in m_images.
  std::shared_ptr<BitmapData> bmp = name == "red_button" ? m_redButton : nullptr;
  if (!bmp)
    if (auto it = m_images.find(name); it != m_images.end()) bmp = it->second;
  if (!bmp) return s;
  const double sw = bmp->width(), sh = bmp->height();
  // The border may take at most half of the picture and half of the target, so that opposite
  // corners do not overlap. A border of 20 on a plate 30 high becomes 15, and the middle row then
  // has no height and is skipped below.
  const double b = std::min({ border, sw / 2, sh / 2, w / 2, h / 2 });
  const double sx[4] = { 0, b, sw - b, sw }, sy[4] = { 0, b, sh - b, sh };
  const double dx[4] = { 0, b, w - b, w }, dy[4] = { 0, b, h - b, h };
  auto& g = s->graphics();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const double srcW = sx[c + 1] - sx[c], srcH = sy[r + 1] - sy[r];
      const double dstW = dx[c + 1] - dx[c], dstH = dy[r + 1] - dy[r];
      if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0) continue;  // a cell of zero size
      Matrix m;
      m.a = dstW / srcW;
      m.d = dstH / srcH;
      // Shifts the fill so that the cell's source edge falls on its target edge. With a picture
      // 100 wide, a target of 200 and b 20, the middle cell goes from 60 to 160 wide: a is 2.667
      // and tx -33.33, which puts 20 at 20 and 80 at 180.
      m.tx = dx[c] - sx[c] * m.a;
      m.ty = dy[r] - sy[r] * m.d;
      g.beginBitmapFill(bmp, m, false, true);
      g.drawRect(dx[c], dy[r], dstW, dstH);
      g.endFill();
    }
  return s;
}

// Adds the hover and press effects by setting the target's scale outright. The target therefore
// needs its origin at its centre, or it would grow towards one side, and its own scale must be 1,
// since leaving it sets that value.
void TournamentPanel::pressable(const SpritePtr& target) {
  // The target owns these listeners, so a shared pointer in them would keep it alive for good.
  std::weak_ptr<Sprite> weak = target;
  auto scaleTo = [weak](double k) {
    if (auto t = weak.lock()) t->setScale(k);
  };
  auto bright = [weak](bool on) {
    if (auto t = weak.lock()) {
      // A fresh transform leaves the colours as they are, so setting it without the multipliers
      // takes the brightening away.
      ColorTransform ct;
      if (on) ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = 1.12;
      t->setColorTransform(ct);
    }
  };
  target->addEventListener(MouseEvent::ROLL_OVER, [=](Event&) {
    scaleTo(1.068);
    bright(true);
  });
  target->addEventListener(MouseEvent::ROLL_OUT, [=](Event&) {
    scaleTo(1);
    bright(false);
  });
  target->addEventListener(MouseEvent::MOUSE_DOWN, [=](Event&) { scaleTo(0.95); });
  // The pointer is still over the target on release, so it returns to the hover size and not to 1.
  target->addEventListener(MouseEvent::MOUSE_UP, [=](Event&) { scaleTo(1.068); });
}

// Takes the top left corner like the other helpers, but sets the sprite's origin at the centre for
// pressable. The inner sprite shifts the drawing back by half the size, so the plate still fills x
// to x + w.
TournamentPanel::SpritePtr TournamentPanel::button(const std::string& name, std::string_view caption, double x,
                                                   double y, double w, double h, double size,
                                                   std::function<void()> action, bool red, bool selected,
                                                   int layerIndex) {
  // Scaled about its centre: the button stands at its centre, its drawing around it.
  auto outer = std::make_shared<Sprite>();
  outer->setName(name);
  outer->setPosition(x + w / 2, y + h / 2);
  auto inner = std::make_shared<Sprite>();
  inner->setPosition(-w / 2, -h / 2);
  outer->addChild(inner);
  if (selected) {
    // The selection frame is drawn on the inner sprite itself and so lies under the plate added
    // next. The brown shape reaches 6 past the plate and the gold one 4, leaving a brown rim of 2.
    auto& g = inner->graphics();
    g.beginFill(0x46140F, 1);
    g.drawRoundRect(-6, -6, w + 12, h + 12, 36);
    g.endFill();
    g.beginFill(0xC48C48, 1);
    g.drawRoundRect(-4, -4, w + 8, h + 8, 32);
    g.endFill();
  }
  inner->addChild(nine(red ? "red_button" : "green_button", w, h));
  auto label = field(caption, size, WHITE, 0x320F0F);
  label->setPosition(w / 2 - label->width() / 2, h / 2 - label->height() / 2 + 1);
  inner->addChild(label);
  // Makes the button one mouse target, so moving between plate and label does not count as leaving
  // it.
  outer->setMouseChildren(false);
  layer(layerIndex)->addChild(outer);
  if (!action) return outer;  // inert: no hover, no press
  pressable(outer);
  wire(std::static_pointer_cast<DisplayObject>(outer), std::move(action));
  return outer;
}

TournamentPanel::SpritePtr TournamentPanel::box(double x, double y, double w, double h, uint32_t fill, double alpha,
                                                int64_t line, double radius, int layerIndex, double lineWidth) {
  auto s = std::make_shared<Sprite>();
  auto& g = s->graphics();
  // A negative line means no stroke; 0 is a black one.
  if (line >= 0) g.lineStyle(lineWidth, static_cast<uint32_t>(line), 1);
  g.beginFill(fill, alpha);
  if (radius > 0)
    g.drawRoundRect(0, 0, w, h, radius * 2);
  else
    g.drawRect(0, 0, w, h);
  g.endFill();
  s->setPosition(x, y);
  // Plates are decoration; with the mouse off they do not take clicks meant for what lies below.
  s->setMouseEnabled(false);
  layer(layerIndex)->addChild(s);
  return s;
}

// Builds a text field from a plate, a hint and the field on top of both. The sizes follow the
// height: for h 50 the hint is 21 and the text 23. It draws into the scene, so it does not suit a
// popup.
TournamentPanel::TextFieldPtr TournamentPanel::input(const std::string& name, double x, double y, double w, double h,
                                                     std::string_view hint, std::string_view text, size_t longest,
                                                     std::function<void(const std::string&)> changed) {
  box(x, y, w, h, WHITE, 1, FIELD_BORDER, 0, 0, 2);
  auto hintField = field(hint, std::round(0.42 * h), HINT, NO_STROKE);
  hintField->setPosition(x + 14, y + h / 2 - hintField->height() / 2);
  m_scene->addChild(hintField);
  auto t = std::make_shared<TextField>();
  t->setName(name);
  TextFormat f;
  f.font = "Arial";
  f.bold = true;
  f.size = std::round(0.45 * h);
  f.color = FIELD_TEXT;
  t->setDefaultTextFormat(f);
  t->setType(TextField::Type::Input);
  t->setMaxChars(static_cast<int>(longest));
  t->setPosition(x + 12, y + 0.18 * h);
  t->setWidth(w - 24);
  t->setHeight(0.7 * h);
  t->setText(text);
  // The listener is not attached yet, so the hint is set by hand for the starting text.
  hintField->setVisible(text.empty());
  // The field owns the listener, which must not own the field in turn.
  std::weak_ptr<TextField> weakHint = hintField, weakField = t;
  t->addEventListener(Event::CHANGE, [weakHint, weakField, changed](Event&) {
    auto self = weakField.lock();
    if (!self) return;
    // The hint is settled before the callback runs.
    if (auto h = weakHint.lock()) h->setVisible(self->text().empty());
    if (changed) changed(self->text());
  });
  m_scene->addChild(t);
  return t;
}

// Shows a value between two arrows. The widget knows nothing of the values: step gets -1 or 1,
// changes whatever it stands for and returns the new caption. It draws into the scene, with 50
// kept free at both ends of the plate for the arrows.
TournamentPanel::TextFieldPtr TournamentPanel::stepper(const std::string& name, double x, double y, double w,
                                                       std::string_view caption, std::function<std::string(int)> step) {
  box(x + 50, y, w - 100, 52, WHITE, 1, FIELD_BORDER, 0, 0, 2);
  const double cx = x + w / 2;
  auto label = txt(caption, cx, y + 26, 22, FIELD_TEXT, 'c', NO_STROKE);
  label->setName(name);
  std::weak_ptr<TextField> weak = label;
  for (int direction : { -1, 1 }) {
    auto arrow = std::make_shared<Sprite>();
    arrow->setName(name + (direction < 0 ? "Left" : "Right"));
    const auto& bmp = m_images[direction < 0 ? "step_left" : "step_right"];
    if (bmp) {
      // Brings the arrow to the plate's height of 52. The right one is placed by its scaled width,
      // so that it ends exactly at x + w.
      const double k = 52.0 / bmp->height();
      auto picture = std::make_shared<Bitmap>(bmp, true);
      picture->setScale(k);
      arrow->addChild(picture);
      arrow->setPosition(direction < 0 ? x : x + w - bmp->width() * k, y);
    }
    m_scene->addChild(arrow);
    wire(std::static_pointer_cast<DisplayObject>(arrow), [weak, step, direction, cx, y] {
      auto l = weak.lock();
      if (!l) return;
      l->setText(step(direction));
      // The anchor in txt worked for the first caption alone, so a new one of another width has to
      // be centred again.
      l->setPosition(cx - l->width() / 2, y + 26 - l->height() / 2);
    });
  }
  return label;
}

TournamentPanel::SpritePtr TournamentPanel::closeButton(const std::string& name, double x, double y,
                                                        std::function<void()> action, double scale, int layerIndex) {
  auto s = std::make_shared<Sprite>();
  s->setName(name);
  if (const auto& bmp = m_images["btn_close"]) {
    auto picture = std::make_shared<Bitmap>(bmp, true);
    // The scale goes on the picture and not on the sprite, because pressable sets the sprite's own
    // scale. The picture is centred on the origin for the same reason.
    picture->setScale(scale);
    picture->setPosition(-bmp->width() * scale / 2, -bmp->height() * scale / 2);
    s->addChild(picture);
    s->setPosition(x + bmp->width() * scale / 2, y + bmp->height() * scale / 2);
  }
  s->setMouseChildren(false);
  layer(layerIndex)->addChild(s);
  pressable(s);
  wire(std::static_pointer_cast<DisplayObject>(s), std::move(action));
  return s;
}

void TournamentPanel::title(std::string_view text, double y, double size) { ctxt(text, 965, y, size, WHITE, 0x0E1E30); }

void TournamentPanel::statusPlate(const std::string& name, double x, double y) {
  const auto& bmp = m_images[name];
  if (!bmp) return;
  // The plate is brought to a height of 46 and hung 23 above y, so x and y name its centre. A
  // picture 92 high gets a scale of 0.5.
  const double k = 46.0 / bmp->height();
  image(name, x - bmp->width() * k / 2, y - 23, k, 1);
}

// Draws a player's head and tells whether it could: no player, no hairstyle or no art gives false,
// and the caller has the place to itself. Heads in the scene are kept and used again at the next
// redraw, while those in other layers are built anew and belong to the popup.
bool TournamentPanel::putHead(const tn::Player* p, double x, double y, double size, int layerIndex,
                              const platform::display::Rectangle* within) {
  if (!p || p->hairstyle.empty()) return false;
  const double k = size / 67.5;
  const std::string face = p->face.empty() ? "face_01_0" : p->face;
  const std::string hairColor = p->hair_color.empty() ? "0|0" : p->hair_color;
  const std::string skinColor = p->skin_color.empty() ? "0|0" : p->skin_color;
  std::shared_ptr<DisplayObjectContainer> clip;
  if (layerIndex == 0) {
    // The key holds everything that changes the look, and the size, so a player with new hair gets
    // a new head.
    std::string key = std::to_string(p->id) + "|" + p->hairstyle + "|" + face + "|" + hairColor + "|" + skinColor +
                      "|" + platform::numberToString(size);
    // One clip can stand in one place at a time, so a player drawn twice in a view needs two, "#0"
    // and "#1". clearScene resets the counts, and the next redraw finds the same clips under the
    // same keys.
    key += "#" + std::to_string(m_headUses[key]++);
    if (auto it = m_headCache.find(key); it != m_headCache.end())
      clip = it->second.clip;
    else {
      clip = shell().makeArt("CharHead");
      if (!clip) return false;
      auto outfit = OutfitManager::create();
      outfit->fillHead(clip, p->hairstyle, face, hairColor, skinColor);
      m_headCache[key] = Head { clip, outfit };
      ++m_headsBuilt;
    }
  } else {
    clip = shell().makeArt("CharHead");
    if (!clip) return false;
    auto outfit = OutfitManager::create();
    outfit->fillHead(clip, p->hairstyle, face, hairColor, skinColor);
    // Held until clearOverlay destroys it together with the popup.
    m_popupHeads.push_back(outfit);
    ++m_headsBuilt;
  }
  // The offsets are given for a size of 67.5, where k is 1; a size of 135 doubles both scale and
  // offsets.
  clip->setScale(1.8 * k);
  clip->setPosition(x - 16 * k, y - 46 * k);
  clip->setMouseEnabled(false);
  clip->setMouseChildren(false);
  layer(layerIndex)->addChild(clip);
  if (within) {
    // Fitted to its holder's height and centred in it, whatever the size of the head's art.
    const auto b = clip->getBounds(clip.get());
    if (b.width > 0 && b.height > 0) {
      // The bounds are in the clip's own space, so its earlier scale does not matter. For bounds
      // 60 high with top -50, and a holder 30 high at y 100, the scale is 0.5 and the clip goes to
      // 125, which puts its top at 100.
      const double scale = within->height / b.height;
      clip->setScale(scale);
      clip->setPosition(within->x + within->width / 2 - (b.x + b.width / 2) * scale, within->y - b.y * scale);
    }
    auto mask = std::make_shared<Sprite>();
    mask->graphics().beginFill(0xFFFFFF, 1);
    mask->graphics().drawRect(within->x, within->y, within->width, within->height);
    mask->graphics().endFill();
    layer(layerIndex)->addChild(mask);
    clip->setMask(mask);
  }
  return true;
}

TournamentPanel::Frame TournamentPanel::popupFrame() {
  // Must come first: it empties the overlay and resets the popup's state, so callers set m_popup
  // and the rest after this call.
  clearOverlay();
  // The dimming is also the catcher that keeps clicks from the view below.
  auto dim = std::make_shared<Sprite>();
  dim->setName("tn_catcher");
  dim->graphics().beginFill(0x000000, 0.4);
  dim->graphics().drawRect(0, 0, 1920, 1080);
  dim->graphics().endFill();
  m_overlay->addChild(dim);
  Frame f;
  f.k = 0.72;
  // 1052 * 0.72 is 757.44, so W is 757, ox is 960 - 378 - 4 = 578 and cx is 958.5.
  f.ox = 960 - std::floor(1052 * 0.72 / 2) - 4;
  f.oy = 150;
  f.W = std::floor(1052 * 0.72);
  f.cx = f.ox + f.W / 2 + 2;
  image("popup_window", f.ox, f.oy, f.k, 1);
  setVisible(true);
  return f;
}

// Empties the scene and drops the members that point into it, so a later tick does not work on
// texts that are no longer shown. The head cache stays; only its use counts start again.
void TournamentPanel::clearScene() {
  m_scene->removeChildren();
  m_startsInText.reset();
  m_serverClock.reset();
  m_champ.reset();
  m_shine.reset();
  m_headUses.clear();
}

void TournamentPanel::clearOverlay() {
  m_overlay->removeChildren();
  m_readyCountdown.reset();
  // The heads are off the display by now, so their outfits can be destroyed before the list lets
  // go of them.
  for (auto& outfit : m_popupHeads) outfit->destroy();
  m_popupHeads.clear();
  m_gameList.reset();
  m_popup = Popup::None;
  m_popupMatch = 0;
  m_readyShown = 0;
}

// --- the toast -----------------------------------------------------------------------------------------------------

void TournamentPanel::flash(std::string_view text) {
  if (destroyed()) return;
  m_toast->removeChildren();
  // The strip is as wide as its text needs and centred on 960. A radius of 26 on a height of 52
  // makes the ends half circles, and 1016 is its middle.
  const double w = tn::toastWidth(text);
  // At full alpha: the strip stands over the lobby's chat box, whose text showed through a strip at 85 per cent.
  box(960 - w / 2, 990, w, 52, 0x0A0A0E, 1, NO_STROKE, 26, 2);
  auto t = ctxt(text, 960, 1016, 24, WHITE, OUTLINE, 2);
  if (t) t->setName("tn_toastText");
  m_toastField = t;
  m_toastShowing = true;
  setVisible(true);
  // A newer toast keeps its own full time.
  stopTimer(m_toastTimer);
  m_toastTimer = after(TOAST_MS, [this] {
    // The timer has fired, so its number is cleared and a later toast does not stop it. afterHide
    // comes last, when the toast no longer counts as showing.
    m_toastTimer = 0;
    m_toast->removeChildren();
    m_toastField.reset();
    m_toastShowing = false;
    afterHide();
  });
}

std::string TournamentPanel::toastText() const {
  auto t = std::dynamic_pointer_cast<TextField>(m_toastField);
  // Without a field, as after an empty text or once the toast is gone, the answer is an empty
  // string.
  return t && m_toastShowing ? t->text() : "";
}

}  // namespace dw
