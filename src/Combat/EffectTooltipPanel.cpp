// The effect tooltip panel: building it from the data, following the pointer, re-polling, blinking, and the art it
// borrows from the battle screen.
#include <algorithm>
#include <cmath>

#include "Combat/EffectIcons.h"
#include "Combat/EffectTooltipData.h"
#include "net/ShellServices.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/loader/AssetLoader.h"
#include "platform/log/Log.h"
#include "platform/movie/Png.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Runtime.h"

namespace dw {

using namespace platform::display;
using BitmapPtr = std::shared_ptr<BitmapData>;

namespace {

constexpr std::string_view LOGO_ID = "effectTooltipLogo";
constexpr size_t LOGO_MAX_PIXELS = 4096u * 4096u;
// Layout lengths in panel units, before the panel is scaled. ROW_STEP is the advance from one bar,
// stat line or effect row to the next, so an 18-unit chip in a 22-unit step leaves 4 units of air.
constexpr double ROW_STEP = 22, BAR_HEIGHT = 16, CHIP = 18;
// Corner size in card pixels and then in panel units. The snapshot holds the card at twice its
// size, so 112 by 70 pixels drawn at 56 by 35 give the corners their natural size.
constexpr double CORNER_SRC_W = 112, CORNER_SRC_H = 70, CORNER_W = 56, CORNER_H = 35;

// Pictures shared by successive panels. A null pointer means that piece is not captured yet, and
// the drawing code then takes its vector path or leaves the piece out. Closing a panel does not
// touch them; forgetArt does.
struct Art {
  BitmapPtr frame, hpIcon, cpIcon, spIcon, hpFill, cpFill, spFill, track;
  BitmapPtr logo;
  std::shared_ptr<platform::LoaderQueue> logoLoader;
};

// State of the single panel. A null `view` means closed. The stage is held weakly, so an open
// tooltip does not keep it alive, and code that uses it must lock it first.
struct Panel {
  std::shared_ptr<Sprite> view;
  std::weak_ptr<Stage> stage;
  EffectTooltipView::Source source;
  platform::TimerId refresh { 0 }, blink { 0 };
  // JSON of the data now drawn; refreshTick compares each new poll with it to decide on a rebuild.
  std::string signature;
  // Badges that the blink timer fades. Weak, because the badges belong to the view and go away
  // with it when it is rebuilt.
  std::vector<std::weak_ptr<DisplayObject>> blinking;
  EventListenerId move { 0 };
  double width { 0 }, height { 0 };
};

Art& art() {
  static Art a;
  return a;
}
Panel& open() {
  static Panel p;
  return p;
}

// --- capturing -------------------------------------------------------------------------------------------------

// The object drawn at twice its size, whole whatever its own scale and position, 1 pixel in from the top left.
BitmapPtr snapshot(DisplayObject* object) {
  // A missing object, or one less than 1 unit wide or high, gives null, so the caller's slot stays
  // empty and a later capture can try again.
  if (!object) return nullptr;
  // Measured with its own transform set aside: a fill squeezed to nothing still has its whole drawing.
  const Matrix own = object->matrix();
  object->setMatrix({});
  const Rectangle bounds = object->getBounds(object);
  object->setMatrix(own);
  if (bounds.width < 1 || bounds.height < 1) return nullptr;
  // Twice the size plus a 1-pixel margin on each side: a drawing of 50 by 20 becomes a bitmap of
  // 102 by 42.
  auto picture = std::make_shared<BitmapData>(static_cast<int>(std::ceil(2 * bounds.width)) + 2,
                                              static_cast<int>(std::ceil(2 * bounds.height)) + 2, true, 0);
  // A hidden object is shown just for the drawing and then put back, so the battle screen keeps
  // its state.
  const bool wasVisible = object->visible();
  object->setVisible(true);
  // The translation comes first and moves the drawing's top left corner to the origin; the second
  // matrix then doubles it and shifts it by the 1-pixel margin. In the reverse order the offset
  // would not be doubled along with the drawing.
  const Matrix place = Matrix::translation(-bounds.x, -bounds.y).concat(Matrix { 2, 0, 0, 2, 1, 1 });
  platform::drawIntoBitmap(*picture, *object, place, {}, true);
  object->setVisible(wasVisible);
  return picture;
}

// Cut to the pixels of non-zero alpha; a blank or tight bitmap stays as it is.
BitmapPtr trimmed(BitmapPtr picture) {
  if (!picture) return nullptr;
  const Rectangle box = platform::opaqueBounds(*picture);
  // An empty box means no visible pixel. The picture is handed back as it is, since a cut would
  // have no size and `stretched` divides by the size.
  if (box.width < 1 || box.height < 1) return picture;
  if (box.width >= picture->width() && box.height >= picture->height()) return picture;
  const int x0 = static_cast<int>(box.x), y0 = static_cast<int>(box.y);
  const int w = static_cast<int>(box.width), h = static_cast<int>(box.height);
  auto cut = std::make_shared<BitmapData>(w, h, true, 0);
  // Rows lie one after another in memory, so the source advances by the full picture width while
  // the target advances by the cut width `w`.
  for (int y = 0; y < h; ++y) std::copy_n(picture->data() + (y0 + y) * picture->width() + x0, w, cut->data() + y * w);
  return cut;
}

// Gives a bare pointer that owns nothing: it is valid only while the parent keeps the child. A
// null parent or an index past the end gives null, which `snapshot` accepts.
DisplayObject* childAt(const DisplayObjectContainer* parent, int index) {
  return parent && index < parent->numChildren() ? parent->getChildAt(index).get() : nullptr;
}

// The shell gives the logo a loader queue of its own.
std::shared_ptr<platform::LoaderQueue> logoQueue() {
  ShellServices* services = shell();
  return services ? services->getTempLoader() : nullptr;
}

void loadLogo() {
  Art& a = art();
  // Runs on every captureArt call with a screen, so a present logo or an existing loader ends it
  // here. If no queue could be had, `logoLoader` stays null and the next capture asks again.
  if (a.logo || a.logoLoader) return;
  a.logoLoader = logoQueue();
  if (!a.logoLoader) return;
  platform::LoadOptions options;
  options.key = std::string(LOGO_ID);
  options.maxTries = 1;
  a.logoLoader->add(std::string(EffectTooltipView::LOGO_PATH), options);
  // The loader is kept whatever happens: a logo that cannot be had is not asked for again this run.
  std::weak_ptr<platform::LoaderQueue> weak = a.logoLoader;
  // The listener holds the queue weakly, because the queue stores the listener and a strong
  // pointer would make the two keep each other alive.
  a.logoLoader->addListener(platform::LoaderEventKind::ItemComplete, [weak](const platform::LoaderEvent& event) {
    auto queue = weak.lock();
    if (!queue || !event.item || event.item->key != LOGO_ID) return;
    // `bytes` must stay in scope during decoding, as the span handed to the decoder only points
    // into it.
    std::string bytes = queue->takeContent(LOGO_ID);
    auto decoded = platform::movie::decodePng(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), LOGO_MAX_PIXELS);
    // A failed decode leaves the logo null, and panels are then drawn without it. A panel that is
    // already open shows a newly arrived logo at its next rebuild.
    art().logo = decoded.bitmap;
    if (!decoded.bitmap) platform::Log::warning("effect tooltip logo unreadable: " + decoded.error);
  });
  a.logoLoader->start();
}

// --- drawing ---------------------------------------------------------------------------------------------------

std::shared_ptr<TextField> label(std::string_view text, double size, uint32_t color, bool outlined) {
  return EffectTooltipView::label(text, size, color, outlined);
}

// Measures by building a throwaway label with the same font and size as the drawn one, so the
// layout in `build` agrees with what is placed later.
double textWidth(std::string_view text, double size) { return label(text, size, 0, false)->width(); }

// Left edge at x (or centred on it), centred vertically on y.
void place(DisplayObjectContainer& into, const std::shared_ptr<TextField>& field, double x, double y, bool centred) {
  // Relies on the field having sized itself to its text. A field 40 wide centred on x = 100 starts
  // at 80.
  field->setPosition(centred ? x - field->width() / 2 : x, y - field->height() / 2);
  into.addChild(field);
}

// Adds `by` to the red, green and blue channels separately and caps them at 255, so none spills
// into its neighbour: 0xD6342A with 70 gives 0xFF7A70.
uint32_t lighter(uint32_t color, int by) {
  uint32_t out = 0;
  for (int shift : { 16, 8, 0 })
    out |= static_cast<uint32_t>(std::min(255, int((color >> shift) & 0xFF) + by)) << shift;
  return out;
}

// Scales the picture to exactly w by h without keeping its proportions. The picture must have a
// non-zero width and height, since both are divisors.
std::shared_ptr<Bitmap> stretched(const BitmapPtr& picture, double x, double y, double w, double h) {
  auto bitmap = std::make_shared<Bitmap>(picture, true);
  bitmap->setPosition(x, y);
  bitmap->setScaleX(w / picture->width());
  bitmap->setScaleY(h / picture->height());
  return bitmap;
}

void drawBar(Sprite& into, double width, double cy, int32_t current, int32_t maximum, const BitmapPtr& icon,
             const BitmapPtr& fill, uint32_t color) {
  const double X0 = EffectTooltipView::X0;
  if (icon) {
    // The smaller ratio fits the icon into 22 by 18 with its proportions kept. An icon of 44 by 44
    // becomes 18 by 18 and is moved 2 units right to centre it in the 22-unit column.
    const double k = std::min(22.0 / icon->width(), 18.0 / icon->height());
    const double w = icon->width() * k, h = icon->height() * k;
    into.addChild(stretched(icon, X0 + (22 - w) / 2, cy - h / 2, w, h));
  }
  const double bx = X0 + 28, bw = width - bx - 18, top = cy - BAR_HEIGHT / 2;
  // Clamped so that a value above the maximum fills the bar exactly and a negative one leaves it
  // empty; a maximum of 0 or less skips the division. The label still prints the raw numbers.
  const double fraction = maximum > 0 ? std::clamp(double(current) / maximum, 0.0, 1.0) : 0.0;
  const std::string shown = std::to_string(current);
  const BitmapPtr& track = art().track;
  // The captured look needs both pieces, since a captured fill is made to lie on the captured
  // track. With either one missing, the whole bar is drawn as vectors.
  if (track && fill) {
    into.addChild(stretched(track, bx, top, bw, BAR_HEIGHT));
    if (fraction > 0) into.addChild(stretched(fill, bx, top, fraction * bw, BAR_HEIGHT));
    // The edge is a shape of its own, added after the track and the fill, because anything drawn
    // earlier would be covered by them.
    auto edge = std::make_shared<Shape>();
    edge->graphics().lineStyle(1.5, EffectTooltipView::BAR_EDGE);
    edge->graphics().drawRect(bx, top, bw, BAR_HEIGHT);
    into.addChild(edge);
    place(into, label(shown + "/" + std::to_string(maximum), 12, 0xFFFFFF, true), bx + bw / 2, cy, true);
    return;
  }
  auto bar = std::make_shared<Shape>();
  Graphics& g = bar->graphics();
  g.lineStyle(1, EffectTooltipView::INK);
  g.beginFill(EffectTooltipView::BAR_BG);
  g.drawRoundRect(bx, top, bw, BAR_HEIGHT, 16);
  g.endFill();
  const double filled = fraction * bw;
  // A fill no wider than its 16-unit corner diameter cannot keep its round ends, so it is left
  // out. In a panel 300 wide the bar is 236 wide, so 5 of 100 comes to 11.8 and only the number
  // shows it. The limit also keeps the width of the highlight, `filled - 8`, positive.
  if (filled > BAR_HEIGHT) {
    g.beginFill(color);
    g.drawRoundRect(bx, top, filled, BAR_HEIGHT, 16);
    g.endFill();
    // Turns the ink outline off, or the thin highlight would get one too.
    g.lineStyle();
    g.beginFill(lighter(color, 70));
    g.drawRoundRect(bx + 4, top + 3, filled - 8, 3, 3);
    g.endFill();
  }
  into.addChild(bar);
  place(into, label(shown + " / " + std::to_string(maximum), 12, 0xFFFFFF, true), bx + bw / 2, cy, true);
}

void separator(Sprite& into, double width, double y) {
  auto line = std::make_shared<Shape>();
  line->graphics().lineStyle(1, EffectTooltipView::RULE);
  line->graphics().moveTo(EffectTooltipView::X0, y);
  line->graphics().lineTo(width - EffectTooltipView::X0, y);
  into.addChild(line);
}

// Used both for measuring in `build` and for drawing in `drawStat`; the two must use the same text
// or the columns would be sized for something else.
std::string statText(const std::pair<std::string, std::string>& stat) {
  return EffectTooltipView::statLabel(stat.first) + " " + stat.second;
}

void drawStat(Sprite& into, const std::pair<std::string, std::string>& stat, double x, double cy) {
  auto chip = EffectIcons::chip("stat", stat.first, CHIP);
  chip->setPosition(x, cy - 9);
  into.addChild(chip);
  // The text starts 26 units in: the 18-unit chip and a gap of 8. `build` counts the same 26 when
  // it works out the panel width, so change them together.
  place(into, label(statText(stat), 12, EffectTooltipView::STAT_TEXT, false), x + 26, cy, false);
}

// The lock is drawn twice, first larger in ink and then smaller in gold, which leaves a 0.8-unit
// ink rim around body and shackle. The keyhole comes last, on top of the gold. `top` is the upper
// edge of the gold body.
void padlock(Graphics& g, double cx, double cy) {
  const double top = cy - 0.6;
  auto shackle = [&](double width, uint32_t color) {
    g.lineStyle(width, color);
    g.moveTo(cx - 2.64, top);
    g.lineTo(cx - 2.64, top - 2.8);
    g.curveTo(cx - 2.64, top - 5.6, cx, top - 5.6);
    g.curveTo(cx + 2.64, top - 5.6, cx + 2.64, top - 2.8);
    g.lineTo(cx + 2.64, top);
    g.lineStyle();
  };
  shackle(3.2, EffectTooltipView::INK);
  g.beginFill(EffectTooltipView::INK);
  g.drawRoundRect(cx - 4.8, top - 0.8, 9.6, 7.6, 4);
  g.endFill();
  shackle(1.6, EffectTooltipView::GOLD);
  g.beginFill(EffectTooltipView::GOLD);
  g.drawRoundRect(cx - 4, top, 8, 6, 2.4);
  g.endFill();
  g.beginFill(EffectTooltipView::INK);
  g.drawCircle(cx, top + 2.5, 0.9);
  g.drawRect(cx - 0.4, top + 2.5, 0.8, 2);
  g.endFill();
}

// Width of the pill: the text rounded up plus 8, but at least 26. Text 33.2 wide gives 34 + 8 =
// 42. Negative turns mean no badge and take no room in the row.
double badgeWidth(int32_t turns) {
  if (turns < 0) return 0;
  return std::max(26.0, std::ceil(textWidth(EffectTooltipView::turnsText(turns), 11)) + 8);
}

void drawRow(Sprite& into, const EffectTooltipRow& row, double width, double cy, Panel& panel) {
  const double X0 = EffectTooltipView::X0;
  // The gold disc goes in before the chip and reaches 11 units from its centre against the chip's
  // 9, so a 2-unit ring shows around it. The padlock is added after the chip so that it lies on
  // its lower right corner.
  if (row.locked) {
    auto ring = std::make_shared<Shape>();
    ring->graphics().lineStyle(1, EffectTooltipView::INK);
    ring->graphics().beginFill(EffectTooltipView::GOLD);
    ring->graphics().drawCircle(X0 + 9, cy, 11);
    ring->graphics().endFill();
    into.addChild(ring);
  }
  auto chip = EffectIcons::chip(row.kind, row.icon, CHIP);
  chip->setPosition(X0, cy - 9);
  into.addChild(chip);
  if (row.locked) {
    auto lock = std::make_shared<Shape>();
    padlock(lock->graphics(), X0 + 17, cy + 5);
    into.addChild(lock);
  }
  place(into, label(row.text, 12, 0xFFFFFF, true), X0 + 26, cy, false);
  if (row.turns < 0) return;
  const double pw = badgeWidth(row.turns);
  // The badge is a sprite of its own, drawn from its local origin with the label as its child, so
  // that one alpha change fades the pill and its text together.
  auto badge = std::make_shared<Sprite>();
  badge->graphics().lineStyle(1, EffectTooltipView::INK);
  badge->graphics().beginFill(row.turns <= 1 ? EffectTooltipView::BADGE_LAST : EffectTooltipView::BADGE);
  badge->graphics().drawRoundRect(0, 0, pw, 16, 16);
  badge->graphics().endFill();
  place(*badge, label(EffectTooltipView::turnsText(row.turns), 11, 0xFFFFFF, true), pw / 2, 8, true);
  badge->setPosition(width - X0 - pw, cy - 8);
  into.addChild(badge);
  // Uses the same test as the badge colour above, so the red badges are the blinking ones; 0 turns
  // counts as well as 1.
  if (row.turns <= 1) panel.blinking.push_back(badge);
}

// The frame: the captured card nine-sliced to the panel's size, or a rounded board.
void drawFrame(Sprite& into, double width, double height) {
  auto frame = std::make_shared<Shape>();
  Graphics& g = frame->graphics();
  const BitmapPtr& card = art().frame;
  if (!card) {
    g.lineStyle(3, 0x1E4D1E);
    g.beginFill(0xF5F0DC);
    g.drawRoundRect(0, 0, width, height, 14);
    g.endFill();
    into.addChild(frame);
    return;
  }
  const double sw = card->width(), sh = card->height();
  // Cut lines of the nine slices in card pixels, followed by the matching lines in the panel.
  // Corners have a fixed target size, while the middle column and row take up whatever the panel's
  // size leaves.
  const double srcX[] = { 0, CORNER_SRC_W, sw - CORNER_SRC_W, sw };
  const double srcY[] = { 0, CORNER_SRC_H, sh - CORNER_SRC_H, sh };
  const double dstX[] = { 0, CORNER_W, width - CORNER_W, width };
  const double dstY[] = { 0, CORNER_H, height - CORNER_H, height };
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      const double sW = srcX[col + 1] - srcX[col], sH = srcY[row + 1] - srcY[row];
      const double dW = dstX[col + 1] - dstX[col], dH = dstY[row + 1] - dstY[row];
      // Slices without area are skipped; this also keeps the scale below from dividing by zero.
      if (sW <= 0 || sH <= 0 || dW <= 0 || dH <= 0) continue;
      const double kx = dW / sW, ky = dH / sH;
      // The offset makes the slice's source corner land on its target corner. With a card 412 wide
      // and a panel 300 wide the middle slice is 188 in both, so kx is 1 and the offset is 56 -
      // 112 = -56, which puts card pixel 112 at panel x 56.
      g.beginBitmapFill(card, Matrix { kx, 0, 0, ky, dstX[col] - srcX[col] * kx, dstY[row] - srcY[row] * ky }, false,
                        true);
      g.drawRect(dstX[col], dstY[row], dW, dH);
      g.endFill();
    }
  into.addChild(frame);
}

void drawLogo(Sprite& into, double width, double height) {
  const BitmapPtr& logo = art().logo;
  if (!logo || logo->width() < 1 || logo->height() < 1) return;
  // Fits the logo into 75% of the width and 60% of the height with its proportions kept. For a
  // logo of 400 by 200 in a panel of 300 by 200, the ratios are 0.5625 and 0.6, so it is drawn at
  // 225 by 112.5.
  const double k = std::min(0.75 * width / logo->width(), 0.6 * height / logo->height());
  const double w = logo->width() * k, h = logo->height() * k;
  auto mark = stretched(logo, (width - w) / 2, height / 2 + 10 - h / 2, w, h);
  mark->setAlpha(EffectTooltipView::LOGO_ALPHA);
  into.addChild(mark);
}

// Settles the width first, because bars, separators and badges are placed from it, then stacks the
// sections downwards with `y`. It also writes the panel's size and adds to `panel.blinking`, so
// that list must be emptied beforehand, as `render` does.
std::shared_ptr<Sprite> build(const EffectTooltipData& data, Panel& panel) {
  const double X0 = EffectTooltipView::X0;
  // The least width, widened by the longest row or stat. Row text 200 wide with a 42-wide badge
  // needs 18 + 26 + 200 + 10 + 42 + 18 = 314, which widens a panel of 300.
  double width = data.stats ? 320 : 300;
  for (const EffectTooltipRow& row : data.rows)
    width = std::max(width, std::ceil(X0 + 26 + textWidth(row.text, 12) + 10 + badgeWidth(row.turns) + X0));
  if (data.stats)
    for (const auto& stat : *data.stats)
      width = std::max(width, std::ceil(2 * X0 + 2 * (26 + textWidth(statText(stat), 12) + 10)));
  width = std::ceil(width);

  auto content = std::make_shared<Sprite>();
  double y = 30;
  const Art& a = art();
  drawBar(*content, width, y + 10, data.hp, data.maxHp, a.hpIcon, a.hpFill, EffectTooltipView::HP_COLOR);
  y += ROW_STEP;
  drawBar(*content, width, y + 10, data.cp, data.maxCp, a.cpIcon, a.cpFill, EffectTooltipView::CP_COLOR);
  y += ROW_STEP;
  if (data.maxSp > 0) {
    drawBar(*content, width, y + 10, data.sp, data.maxSp, a.spIcon, a.spFill, EffectTooltipView::SP_COLOR);
    y += ROW_STEP;
  }
  if (data.stats) {
    y += 4;
    separator(*content, width, y);
    y += 6;
    const auto& stats = *data.stats;
    for (size_t i = 0; i < stats.size(); ++i)
      drawStat(*content, stats[i], X0 + double(i % 2) * (width - 2 * X0) / 2, y + double(i / 2) * ROW_STEP + 9);
    // Two stats share a line, and an odd one out takes a line of its own: 5 stats use 3 lines, or
    // 66 units, plus 2 of space.
    y += std::ceil(stats.size() / 2.0) * ROW_STEP + 2;
  }
  separator(*content, width, y);
  y += 6;
  if (data.rows.empty()) {
    place(*content, label("No active effects", 12, 0xFFFFFF, true), X0, y + 9, false);
    y += ROW_STEP;
  } else {
    for (const EffectTooltipRow& row : data.rows) {
      drawRow(*content, row, width, y + 9, panel);
      y += ROW_STEP;
    }
  }
  // With no SP bar, no stats and no rows, `y` runs 30, 52, 74, 80, 102, and the height is 118.
  const double height = y + 16;

  auto view = std::make_shared<Sprite>();
  // The frame and the logo need the final height, so they are made after the content but added
  // before it, which keeps them behind the text.
  drawFrame(*view, width, height);
  drawLogo(*view, width, height);
  view->addChild(content);
  panel.width = width;
  panel.height = height;
  return view;
}

// --- the open panel --------------------------------------------------------------------------------------------

void stopBlinking(Panel& panel) {
  if (panel.blink)
    if (auto* rt = platform::Runtime::current()) rt->clearTimer(panel.blink);
  panel.blink = 0;
  panel.blinking.clear();
}

void follow() {
  Panel& panel = open();
  auto stage = panel.stage.lock();
  if (!panel.view || !stage) return;
  const double areaW = stage->stageWidth(), areaH = stage->stageHeight();
  // `width` and `height` are in panel units, whereas the mouse and the stage are measured in stage
  // units, so the panel's scale has to be applied before comparing.
  const double w = panel.width * EffectTooltipView::SCALE, h = panel.height * EffectTooltipView::SCALE;
  const double mx = stage->stageMouseX(), my = stage->stageMouseY();
  double x = mx + 16, y = my + 16;
  // Too little room on the right moves the panel to the left of the pointer. A panel 300 wide
  // covers 510: with the pointer at 700 on a stage 800 wide, 716 + 510 is too far, so x becomes
  // 182. At the bottom it is held 4 units above the edge instead of being flipped.
  if (x + w > areaW) x = mx - w - 8;
  if (y + h > areaH) y = areaH - h - 4;
  // When the panel fits neither way, its top left corner stays on the stage and the overflow goes
  // right or down.
  panel.view->setPosition(std::max(0.0, x), std::max(0.0, y));
}

// Replaces the view as a whole; used for the first drawing and for later changes. `panel.stage`
// must be set before the call, otherwise nothing is drawn.
void render(const EffectTooltipData& data) {
  Panel& panel = open();
  auto stage = panel.stage.lock();
  if (!stage) return;
  // Must come before `build`, which collects the new badges: run afterwards, it would empty the
  // list just filled and nothing would blink.
  stopBlinking(panel);
  if (panel.view) panel.view->removeFromParent();
  panel.signature = data.json();
  panel.view = build(data, panel);
  panel.view->setScale(EffectTooltipView::SCALE);
  // Keeps the panel and its children from taking pointer events meant for what lies under them.
  panel.view->setMouseEnabled(false);
  panel.view->setMouseChildren(false);
  stage->addChild(panel.view);
  // Places the new view at once; otherwise it would sit at the stage's origin until the pointer
  // next moved.
  follow();
  if (panel.blinking.empty()) return;
  if (auto* rt = platform::Runtime::current())
    panel.blink = rt->setInterval(EffectTooltipView::BLINK_MS, [] {
      // Reads the list through `open()` on each tick rather than capturing it, and a badge that is
      // already gone is passed over. The alpha switches between 1 and 0.4.
      for (const auto& weak : open().blinking)
        if (auto badge = weak.lock()) badge->setAlpha(badge->alpha() < 1 ? 1 : 0.4);
    });
}

// One poll of the source. An exception or an empty result leaves the last drawn data on the panel,
// and the timer keeps running.
void refreshTick() {
  Panel& panel = open();
  if (!panel.view || panel.stage.expired() || !panel.source) return;
  std::optional<EffectTooltipData> data;
  try {
    data = panel.source();
  } catch (const std::exception& e) {
    platform::Log::warning(std::string("effect tooltip source failed: ") + e.what());
  }
  // Unchanged data leaves the view alone, so the blink keeps its rhythm instead of restarting at
  // every poll.
  if (data && data->json() != panel.signature) render(*data);
}

}  // namespace

void EffectTooltipView::captureArt(const DisplayObjectContainer* screen) {
  if (!screen) return;
  Art& a = art();
  // Pieces are captured one by one, and those already held are not replaced, so repeated calls
  // with later screens fill the gaps.
  if (!a.frame || !a.hpIcon || !a.cpIcon) {
    auto card = std::dynamic_pointer_cast<DisplayObjectContainer>(screen->getChildByPath("actionBar.enemyMcInfo_0"));
    // The card's children are taken by position: 0 the frame, 1 the HP icon, 2 the CP icon. The
    // test for a Shape in front and at least three children guards against a card laid out
    // differently.
    if (card && card->numChildren() > 2 && std::dynamic_pointer_cast<Shape>(card->getChildAt(0))) {
      if (!a.frame) a.frame = snapshot(childAt(card.get(), 0));
      // Icons are trimmed because `drawBar` scales them by their bitmap size, and empty borders
      // would make them look small and off centre.
      if (!a.hpIcon) a.hpIcon = trimmed(snapshot(childAt(card.get(), 1)));
      if (!a.cpIcon) a.cpIcon = trimmed(snapshot(childAt(card.get(), 2)));
    }
  }
  auto box = std::dynamic_pointer_cast<DisplayObjectContainer>(screen->getChildByName("char_hpcp"));
  if (box) {
    if (!a.spIcon) a.spIcon = trimmed(snapshot(box->getChildByName("spIcon").get()));
    if (!a.hpFill) a.hpFill = snapshot(box->getChildByName("hpBar").get());
    if (!a.cpFill) a.cpFill = snapshot(box->getChildByName("cpBar").get());
    if (!a.spFill) a.spFill = snapshot(box->getChildByName("spBar").get());
    if (!a.track) a.track = snapshot(box->getChildByName("spBarBg").get());
  }
  loadLogo();
}

// Opening order matters: `hide` clears the earlier panel's timers and listener, and the stage is
// stored before `render` reads it. A null stage therefore just closes what was open. Without a
// source the panel still follows the pointer, but its data stays fixed.
void EffectTooltipView::show(const std::shared_ptr<Stage>& stage, const EffectTooltipData& data, Source source) {
  hide();
  if (!stage) return;
  Panel& panel = open();
  panel.stage = stage;
  render(data);
  panel.move = stage->addEventListener(MouseEvent::MOUSE_MOVE, [](Event&) { follow(); });
  if (!source) return;
  panel.source = std::move(source);
  if (auto* rt = platform::Runtime::current()) panel.refresh = rt->setInterval(REFRESH_MS, [] { refreshTick(); });
}

void EffectTooltipView::hide() {
  Panel& panel = open();
  auto* rt = platform::Runtime::current();
  if (panel.refresh && rt) rt->clearTimer(panel.refresh);
  panel.refresh = 0;
  // Dropping the source also releases whatever its closure holds.
  panel.source = nullptr;
  panel.signature.clear();
  stopBlinking(panel);
  if (auto stage = panel.stage.lock(); stage && panel.move) stage->removeEventListener(panel.move);
  panel.move = 0;
  if (panel.view) panel.view->removeFromParent();
  panel.view.reset();
  panel.stage.reset();
}

std::shared_ptr<DisplayObjectContainer> EffectTooltipView::panel() { return open().view; }
// `hide` leaves the last size in place, so the view decides whether it counts; a closed panel
// reports 0.
double EffectTooltipView::panelWidth() { return open().view ? open().width : 0; }
double EffectTooltipView::panelHeight() { return open().view ? open().height : 0; }

std::vector<bool> EffectTooltipView::capturedArt() {
  const Art& a = art();
  return { bool(a.frame),  bool(a.hpIcon), bool(a.cpIcon), bool(a.spIcon),
           bool(a.hpFill), bool(a.cpFill), bool(a.spFill), bool(a.track) };
}

bool EffectTooltipView::hasLogo() { return bool(art().logo); }

void EffectTooltipView::forgetArt() {
  Art& a = art();
  // The queue is cleared before its pointer is dropped. With `logoLoader` null again, the next
  // capture may load the logo anew.
  if (a.logoLoader) a.logoLoader->clear();
  a = Art {};
}

std::string EffectTooltipView::statLabel(std::string_view name) {
  static const std::pair<std::string_view, std::string_view> LABELS[] = {
    { "Critical", "Critical Chance" },      { "Dodge", "Dodge Chance" },
    { "Purify", "Purify Chance" },          { "Combustion", "Combustion Chance" },
    { "Reactive Force", "Reactive Force" },
  };
  for (const auto& [stat, shown] : LABELS)
    if (stat == name) return std::string(shown);
  return std::string(name);
}

std::shared_ptr<TextField> EffectTooltipView::label(std::string_view text, double size, uint32_t color, bool outlined) {
  auto field = std::make_shared<TextField>();
  TextFormat format;
  format.font = "Arial";
  format.size = size;
  format.bold = true;
  format.color = color;
  // The format is set before the text, since a default format applies to text assigned after it.
  // Callers read the field's width straight away, so font, size and auto-sizing must already be in
  // effect.
  field->setDefaultTextFormat(format);
  field->setAutoSize(TextField::AutoSize::Left);
  field->setSelectable(false);
  field->setMouseEnabled(false);
  field->setText(text);
  if (outlined) {
    GlowFilter glow;
    glow.color = 0x000000;
    glow.alpha = 1;
    glow.blurX = glow.blurY = 3;
    glow.strength = 8;
    field->setFilters({ glow });
  }
  return field;
}

std::string EffectTooltipView::turnsText(int32_t turns) {
  return std::to_string(turns) + (turns == 1 ? " Turn" : " Turns");
}

}  // namespace dw
