#pragma once
// What a shown stage does to its texts: every visible text field with text is measured where its glyphs stand (the
// laid-out lines inside its box, through every transform up to the stage), and checked against the other texts and
// against the opaque shapes drawn above it. A field counts as shown when it and each parent are visible and not all
// but transparent; a scroll rectangle or a mask of a parent clips it.
//
// Covered texts. A text that opaque shapes drawn above it paint whole shows nothing and is not shown. A text they
// paint in part is a covered text, unless what covers it is a layer that stands over its screen: a screen or popup
// of the shell (a child of the stage, of the shell or of its screen host), a screen of the kit inside another, an
// overlay of a screen's art (a part whose backdrop spans the whole stage), a popup of the art (a panel of its own
// across a quarter of the stage each way, with its own texts and buttons). A shape of the text's own screen (a
// sibling part: a frame, a lock, an icon) may cover no part of it, and neither may a tooltip; a mark thinner than a
// third of the text's height (a strike through an old price) leaves it to be read, and a text faded to less than
// half is not there to be read.
//
// What covers is what paints: the fills of vector art at full alpha (rectangles, rounded rectangles, ellipses and
// paths, as the renderer fills them, even-odd), the pixels of a bitmap at full alpha and a text field's background.
//
// Overlaps: each pair of shown texts whose ink rectangles share more than a sliver is reported with the paths of
// both fields, unless what the two share is painted over (a popup's box under its own text over a text of its
// screen, or a field's background under its own text).
//
// A cut text is a shown text whose glyphs run past its field's box, where the renderer clips them: a line wider than
// the box (a figure that lost its last digits, a title that lost its ends), or a first line taller than the box.
// A field clipped by a parent's scroll rectangle or mask (a list scrolled under its frame) is not cut by itself.
//
// A tooltip left up: a tooltip shown while the object the pointer came over (the stage's hover) is no longer what the
// pointer is on, as when a click opened a preview over the slot whose tooltip still stands over the preview.
//
// Allowed findings are listed in a text file, one a line: a picture name (or "*"), then the two part paths of an
// overlap, in either order; "*" in a name or path stands for any run of characters ("battle-*.png
// main.loader.*.skill_0.* main.loader.*.nameTxt"). An allowed cut text is a line "cut", a picture name and the part's
// path; an allowed covered text is a line "covered", a picture name, the text's path and the covering part's path.
// Blank lines and lines starting with "#" are skipped.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/Screen.h"
#include "shell/ToolTip.h"
#include "support/ListReads.h"

namespace dw::test {

struct ShownText {
  std::string path;  // instance names from the stage down, joined by "." (unnamed levels as "?")
  std::string text;
  platform::display::Rectangle ink;  // in stage space
  size_t order = 0;  // place in the drawing order
  double spill = 0;  // how far the glyphs run past the field's box, in the field's own pixels (0 when they fit)
  double alpha = 1;  // the field's alpha with its parents'
};

struct TextOverlap {
  std::string picture;
  ShownText a, b;
  std::string describe() const;
};

struct CutText {
  std::string picture;
  ShownText text;
  std::string describe() const;
};

// A shown text that a part of its own screen or a tooltip, drawn above it, paints over.
struct CoveredText {
  std::string picture;
  ShownText text;
  std::string by;  // the covering part's path
  platform::display::Rectangle where;  // the covered pixels' bounds, in stage space
  bool tooltip = false;  // the covering part belongs to a tooltip
  std::string describe() const;
};

// A tooltip shown while the pointer is on something else than what it was shown for.
struct TooltipLeftUp {
  std::string picture;
  std::string tooltip, label;  // the tooltip's path and its text
  std::string hovered, under;  // what the pointer came over, and what it is on now
  std::string describe() const;
};

// A line of the allow list: two part paths that may overlap, or (after "cut") one part that may be cut, or (after
// "covered") a text's path and the path of the part that may cover it.
struct AllowedOverlap {
  std::string picture, a, b;
  bool cut = false;
  bool covered = false;
};

namespace overlaps_detail {

using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::Matrix;
using platform::display::Point;
using platform::display::Rectangle;
using platform::display::TextField;

inline Rectangle intersect(const Rectangle& r, const Rectangle& s) {
  const double left = std::max(r.x, s.x), top = std::max(r.y, s.y);
  const double right = std::min(r.x + r.width, s.x + s.width), bottom = std::min(r.y + r.height, s.y + s.height);
  if (!(right > left && bottom > top)) return { 0, 0, 0, 0 };
  return { left, top, right - left, bottom - top };
}

inline bool empty(const Rectangle& r) { return !(r.width > 0 && r.height > 0); }

inline bool covers(const Rectangle& outer, const Rectangle& inner) {
  return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.width >= inner.x + inner.width &&
         outer.y + outer.height >= inner.y + inner.height;
}

inline bool inside(const Rectangle& r, Point p) {
  return p.x >= r.x && p.y >= r.y && p.x < r.x + r.width && p.y < r.y + r.height;
}

// The glyphs' rectangle of a field in its own space: the lines shown from its scroll position, inside its box.
inline Rectangle inkOf(const TextField& field) {
  const Rectangle box = field.ownBounds(true);
  const auto& layout = field.layout();
  if (layout.lines.empty()) return { 0, 0, 0, 0 };
  const size_t first = static_cast<size_t>(std::clamp(field.scrollV(), 1, static_cast<int>(layout.lines.size())) - 1);
  const double top = layout.lines[first].y;
  double left = 1e18, right = -1e18, low = 1e18, high = -1e18;
  for (size_t i = first; i < layout.lines.size(); ++i) {
    const auto& line = layout.lines[i];
    if (line.width <= 0) continue;
    const double x = box.x + TextField::GUTTER + line.x, y = TextField::GUTTER + line.y - top;
    if (y >= box.height) break;
    left = std::min(left, x);
    right = std::max(right, x + line.width);
    low = std::min(low, y);
    high = std::max(high, y + line.ascent + line.descent);
  }
  if (right <= left) return { 0, 0, 0, 0 };
  return intersect({ left, low, right - left, high - low }, box);
}

// How far the shown lines' glyphs run past the box the renderer clips them to: sideways for every shown line, and
// downwards for the first (the lines below it are the scroll's to show).
inline double spillOf(const TextField& field) {
  const Rectangle box = field.ownBounds(true);
  const auto& layout = field.layout();
  if (layout.lines.empty()) return 0;
  const size_t first = static_cast<size_t>(std::clamp(field.scrollV(), 1, static_cast<int>(layout.lines.size())) - 1);
  const double top = layout.lines[first].y;
  double spill = 0;
  for (size_t i = first; i < layout.lines.size(); ++i) {
    const auto& line = layout.lines[i];
    const double y = TextField::GUTTER + line.y - top;
    if (y >= box.height) break;
    if (line.width <= 0) continue;
    const double left = TextField::GUTTER + line.x, right = left + line.width;
    spill = std::max({ spill, -left, right - box.width });
    if (i == first) spill = std::max(spill, y + line.ascent + line.descent - box.height);
  }
  return spill;
}

inline Rectangle through(const Matrix& m, const Rectangle& r) { return m.transformRect(r); }

inline std::string pathOf(const DisplayObject& object) {
  std::vector<std::string> names;
  for (const DisplayObject* o = &object; o && o->parent(); o = o->parent())
    names.push_back(o->name().empty() ? "?" : o->name());
  std::string out;
  for (auto it = names.rbegin(); it != names.rend(); ++it) out += (out.empty() ? "" : ".") + *it;
  return out;
}

inline bool opaqueFill(const platform::display::FillStyle& f) {
  if (f.kind == platform::display::FillStyle::Kind::Gradient)
    return !f.gradient.alphas.empty() &&
           std::all_of(f.gradient.alphas.begin(), f.gradient.alphas.end(), [](double a) { return a >= 0.95; });
  return f.alpha >= 0.95;
}

// Whether the vector art paints the point (in its own space) with a fill at full alpha: each fill's rectangles,
// rounded rectangles, ellipses and closed paths taken together even-odd, as the renderer fills them.
inline bool paints(const platform::display::Graphics& graphics, Point q) {
  using Op = platform::display::GraphicsCommand::Op;
  const auto& fills = graphics.fills();
  bool opaque = false, odd = false, hit = false;
  std::vector<Point> contour;
  Point pen { 0, 0 };
  auto closeContour = [&] {
    if (contour.size() >= 3) {
      bool in = false;
      for (size_t i = 0, j = contour.size() - 1; i < contour.size(); j = i++) {
        const Point a = contour[i], b = contour[j];
        if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) in = !in;
      }
      odd ^= in;
    }
    contour.clear();
  };
  auto endFill = [&] {
    closeContour();
    hit = hit || (opaque && odd);
    odd = false;
  };
  auto lineTo = [&](Point to) {
    if (contour.empty()) contour.push_back(pen);
    contour.push_back(to);
    pen = to;
  };
  for (const auto& c : graphics.commands()) {
    switch (c.op) {
      case Op::BeginFill:
        endFill();
        opaque = c.style >= 0 && static_cast<size_t>(c.style) < fills.size() && opaqueFill(fills[c.style]);
        break;
      case Op::EndFill:
        endFill();
        opaque = false;
        break;
      case Op::LineStyle: break;
      case Op::MoveTo:
        closeContour();
        pen = { ITEM_OF(c.v, 0), ITEM_OF(c.v, 1) };
        break;
      case Op::LineTo: lineTo({ ITEM_OF(c.v, 0), ITEM_OF(c.v, 1) }); break;
      case Op::CurveTo: {
        const Point from = pen;
        for (int k = 1; k <= 8; ++k) {
          const double t = k / 8.0, u = 1 - t;
          lineTo({ u * u * from.x + 2 * u * t * ITEM_OF(c.v, 0) + t * t * ITEM_OF(c.v, 2),
                   u * u * from.y + 2 * u * t * ITEM_OF(c.v, 1) + t * t * ITEM_OF(c.v, 3) });
        }
        break;
      }
      case Op::CubicTo: {
        const Point from = pen;
        for (int k = 1; k <= 12; ++k) {
          const double t = k / 12.0, u = 1 - t;
          lineTo({ u * u * u * from.x + 3 * u * u * t * ITEM_OF(c.v, 0) + 3 * u * t * t * ITEM_OF(c.v, 2) +
                       t * t * t * ITEM_OF(c.v, 4),
                   u * u * u * from.y + 3 * u * u * t * ITEM_OF(c.v, 1) + 3 * u * t * t * ITEM_OF(c.v, 3) +
                       t * t * t * ITEM_OF(c.v, 5) });
        }
        break;
      }
      case Op::Rect:
        odd ^= q.x >= ITEM_OF(c.v, 0) && q.y >= ITEM_OF(c.v, 1) && q.x < ITEM_OF(c.v, 0) + ITEM_OF(c.v, 2) &&
               q.y < ITEM_OF(c.v, 1) + ITEM_OF(c.v, 3);
        break;
      case Op::RoundRect: {
        const double x = ITEM_OF(c.v, 0), y = ITEM_OF(c.v, 1), w = ITEM_OF(c.v, 2), h = ITEM_OF(c.v, 3);
        const double rx = std::min(std::abs(ITEM_OF(c.v, 4)) / 2, w / 2),
                     ry = std::min(std::abs(ITEM_OF(c.v, 5) < 0 ? ITEM_OF(c.v, 4) : ITEM_OF(c.v, 5)) / 2, h / 2);
        bool in = q.x >= x && q.y >= y && q.x < x + w && q.y < y + h;
        if (in && rx > 0 && ry > 0) {
          // Outside a corner's quarter ellipse is outside the shape.
          const double cx = q.x < x + rx ? x + rx : (q.x > x + w - rx ? x + w - rx : q.x);
          const double cy = q.y < y + ry ? y + ry : (q.y > y + h - ry ? y + h - ry : q.y);
          const double dx = (q.x - cx) / rx, dy = (q.y - cy) / ry;
          in = dx * dx + dy * dy <= 1;
        }
        odd ^= in;
        break;
      }
      case Op::Ellipse: {
        const double rx = ITEM_OF(c.v, 2) / 2, ry = ITEM_OF(c.v, 3) / 2;
        if (rx > 0 && ry > 0) {
          const double dx = (q.x - ITEM_OF(c.v, 0) - rx) / rx, dy = (q.y - ITEM_OF(c.v, 1) - ry) / ry;
          odd ^= dx * dx + dy * dy <= 1;
        }
        break;
      }
    }
  }
  endFill();
  return hit;
}

// An opaque thing in the drawing order: vector art with a fill at full alpha, a bitmap, or a text field's
// background, each drawn at full alpha, with the layer it belongs to.
struct Box {
  Rectangle rect;  // its bounds in stage space, clipped
  size_t order = 0;
  const DisplayObject* object = nullptr;
  const DisplayObject* layer = nullptr;  // the nearest layer holding it (null: the stage)
  bool tooltip = false;  // it is part of a tooltip
  bool background = false;  // a text field's background
  Rectangle clip;  // what the parents' scroll rectangles and masks leave of the stage
  Matrix toLocal;  // stage space to the object's own
};

// Whether the box paints the stage point.
inline bool paints(const Box& box, Point p) {
  if (!inside(box.rect, p) || !inside(box.clip, p)) return false;
  if (box.background) return true;
  const Point q = box.toLocal.apply(p);
  if (const auto* bitmap = dynamic_cast<const platform::display::Bitmap*>(box.object)) {
    const auto& data = bitmap->bitmapData();
    if (!data) return false;
    const int x = static_cast<int>(std::floor(q.x)), y = static_cast<int>(std::floor(q.y));
    if (x < 0 || y < 0 || x >= data->width() || y >= data->height()) return false;
    return (data->getPixel32(x, y) >> 24) >= 0xF2;
  }
  const platform::display::Graphics* graphics = nullptr;
  if (const auto* shape = dynamic_cast<const platform::display::Shape*>(box.object)) graphics = &shape->graphics();
  if (const auto* sprite = dynamic_cast<const platform::display::Sprite*>(box.object))
    graphics = sprite->graphicsIfAny();
  return graphics && paints(*graphics, q);
}

// Calls f at the centres of a grid over the rectangle, of at most `most` points, one a pixel where that fits; returns
// the grid's step.
template <class F>
double sample(const Rectangle& r, double most, F&& f) {
  if (empty(r)) return 0;
  const double step = std::max(1.0, std::sqrt(r.width * r.height / most));
  for (double y = r.y + step / 2; y < r.y + r.height; y += step)
    for (double x = r.x + step / 2; x < r.x + r.width; x += step) f(Point { x, y });
  return step;
}

struct Drawing {
  std::vector<ShownText> texts;
  std::vector<const DisplayObject*> fields;  // each text's field
  std::vector<Box> boxes;
  size_t order = 0;
};

// Whether the object is or holds a shown text field with text; a shown button (a sprite in button mode or one that
// listens for clicks).
inline bool holdsText(const DisplayObject& object) {
  if (!object.visible()) return false;
  if (const auto* field = dynamic_cast<const TextField*>(&object)) return !field->text().empty();
  if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object))
    for (const auto& child : container->children())
      if (child && holdsText(*child)) return true;
  return false;
}
inline bool holdsButton(const DisplayObject& object) {
  if (!object.visible()) return false;
  if (const auto* sprite = dynamic_cast<const platform::display::Sprite*>(&object);
      sprite && (sprite->buttonMode() || sprite->hasEventListener(platform::display::MouseEvent::CLICK)))
    return true;
  if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object))
    for (const auto& child : container->children())
      if (child && holdsButton(*child)) return true;
  return false;
}

// A layer stands over the screen beneath it: a child of the stage, of the shell or of its screen host; a screen of
// the kit (a popup opened inside another screen among them); a tooltip; an overlay of a screen's art, whose backdrop
// (a child drawn across the whole stage, dimmed or not) stands between it and the screen.
inline bool isLayer(const DisplayObject& object, const Rectangle& stageRect) {
  const DisplayObjectContainer* parent = object.parent();
  if (!parent) return false;
  if (!parent->parent()) return true;
  const DisplayObjectContainer* grand = parent->parent();
  if (!grand->parent() && parent->name() == "main") return true;
  if (grand->parent() && !grand->parent()->parent() && grand->name() == "main" && parent->name() == "loader")
    return true;
  if (dynamic_cast<const Screen*>(&object) || dynamic_cast<const ToolTip*>(&object)) return true;
  const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object);
  if (!container) return false;
  for (const auto& child : container->children()) {
    if (!child || !child->visible() || child->alpha() <= 0 || holdsText(*child)) continue;
    if (covers(child->getBounds(nullptr),
               { stageRect.x + 2, stageRect.y + 2, stageRect.width - 4, stageRect.height - 4 }))
      return true;
  }
  return false;
}

// Whether the part stands over its screen as a popup of the art does: a panel of its own, drawn across at least a
// quarter of the stage each way, with texts and a button of its own (a lock, a frame, an icon or a plate is none).
inline bool isPanel(const DisplayObject& part, const Rectangle& stageRect) {
  const Rectangle drawn = part.getBounds(nullptr);
  return drawn.width >= stageRect.width / 4 && drawn.height >= stageRect.height / 4 && holdsText(part) &&
         holdsButton(part);
}

// clip: the stage-space rectangle the parents' scroll rectangles and masks leave (the whole stage at the top);
// alpha: the parents' alpha multiplied; layer: the nearest layer above the object.
inline void collect(const DisplayObject& object, const Rectangle& clip, double alpha, const DisplayObject* layer,
                    bool tooltip, const Rectangle& stageRect, Drawing& out) {
  if (!object.visible() || object.alpha() < 0.05 || object.isMask()) return;
  alpha *= object.alpha();
  if (isLayer(object, stageRect)) layer = &object;
  tooltip = tooltip || dynamic_cast<const ToolTip*>(&object);
  Rectangle limit = clip;
  const Matrix toStage = object.concatenatedMatrix();
  if (const auto& scroll = object.scrollRect())
    limit = intersect(limit, through(toStage, { 0, 0, scroll->width, scroll->height }));
  if (const auto& mask = object.mask()) limit = intersect(limit, mask->getBounds(nullptr));
  if (empty(limit)) return;
  auto box = [&](const Rectangle& own, bool background) {
    const Rectangle rect = intersect(through(toStage, own), limit);
    if (empty(rect) || !toStage.isInvertible()) return;
    out.boxes.push_back({ rect, out.order++, &object, layer, tooltip, background, limit, toStage.inverted() });
  };
  if (const auto* field = dynamic_cast<const TextField*>(&object)) {
    // A field's background is an opaque box drawn under its own text (a readout over the game).
    if (field->background() && alpha >= 0.95) box(field->ownBounds(true), true);
    if (field->text().empty()) return;
    Rectangle ink = intersect(through(toStage, inkOf(*field)), limit);
    if (!empty(ink)) {
      out.texts.push_back({ pathOf(*field), field->displayText(), ink, out.order++, spillOf(*field), alpha });
      out.fields.push_back(field);
    }
    return;
  }
  const platform::display::Graphics* graphics = nullptr;
  if (const auto* shape = dynamic_cast<const platform::display::Shape*>(&object)) graphics = &shape->graphics();
  if (const auto* sprite = dynamic_cast<const platform::display::Sprite*>(&object)) graphics = sprite->graphicsIfAny();
  const bool painted = dynamic_cast<const platform::display::Bitmap*>(&object) ||
                       (graphics && std::any_of(graphics->fills().begin(), graphics->fills().end(), opaqueFill));
  if (alpha >= 0.95 && !object.isHitArea() && painted) box(object.ownBounds(false), false);
  if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object))
    for (const auto& child : container->children())
      if (child) collect(*child, limit, alpha, layer, tooltip, stageRect, out);
}

// "*" stands for any run of characters, anywhere in the pattern.
inline bool matches(std::string_view pattern, std::string_view value) {
  if (pattern.empty()) return value.empty();
  if (FIRST_OF(pattern) == '*') {
    for (size_t skip = 0; skip <= value.size(); ++skip)
      if (matches(pattern.substr(1), value.substr(skip))) return true;
    return false;
  }
  return !value.empty() && FIRST_OF(pattern) == FIRST_OF(value) && matches(pattern.substr(1), value.substr(1));
}

// The field and everything above it.
inline std::unordered_set<const DisplayObject*> chainOf(const DisplayObject* field) {
  std::unordered_set<const DisplayObject*> chain;
  for (const DisplayObject* o = field; o; o = o->parent()) chain.insert(o);
  return chain;
}

// Whether a box stands over the text as a layer over its screen does: its layer does not hold the text, or the
// part of the text's screen that holds the box, below what the two share, is a panel of its own (isPanel).
inline bool standsOver(const Box& box, const std::unordered_set<const DisplayObject*>& chain,
                       const Rectangle& stageRect) {
  if (box.layer && !chain.count(box.layer)) return true;
  const DisplayObject* branch = box.object;
  while (branch && branch->parent() && !chain.count(branch->parent())) branch = branch->parent();
  return branch && isPanel(*branch, stageRect);
}

// The boxes drawn after the drawing order `order` that meet the rectangle.
inline std::vector<const Box*> above(const Drawing& drawing, size_t order, const Rectangle& rect) {
  std::vector<const Box*> out;
  for (const Box& box : drawing.boxes)
    if (box.order > order && !empty(intersect(box.rect, rect))) out.push_back(&box);
  return out;
}

// Whether the boxes paint every point of the rectangle.
inline bool paintedWhole(const std::vector<const Box*>& boxes, const Rectangle& rect) {
  if (boxes.empty()) return false;
  bool whole = true;
  sample(rect, 4000, [&](Point p) {
    if (whole && std::none_of(boxes.begin(), boxes.end(), [&](const Box* b) { return paints(*b, p); })) whole = false;
  });
  return whole;
}

// Whether nothing of the text shows: opaque shapes drawn above it paint all of it.
inline bool hiddenWhole(const Drawing& drawing, size_t text) {
  const ShownText& shown = drawing.texts[text];
  return paintedWhole(above(drawing, shown.order, shown.ink), shown.ink);
}

// The shown texts and the opaque boxes, in drawing order; a text that nothing of shows is not among the texts.
inline Drawing drawingOf(const platform::display::Stage& stage) {
  Drawing drawing;
  const Rectangle stageRect { 0, 0, stage.stageWidth(), stage.stageHeight() };
  collect(stage, stageRect, 1, nullptr, false, stageRect, drawing);
  std::vector<bool> hidden(drawing.texts.size());
  for (size_t i = 0; i < drawing.texts.size(); ++i) hidden[i] = hiddenWhole(drawing, i);
  Drawing shown;
  shown.boxes = std::move(drawing.boxes);
  shown.order = drawing.order;
  for (size_t i = 0; i < drawing.texts.size(); ++i)
    if (!hidden[i]) {
      shown.texts.push_back(std::move(drawing.texts[i]));
      shown.fields.push_back(drawing.fields[i]);
    }
  return shown;
}

}  // namespace overlaps_detail

// The texts shown on the stage, top of the drawing order last; a text that opaque shapes drawn above it paint whole
// is not shown.
inline std::vector<ShownText> shownTexts(const platform::display::Stage& stage) {
  return overlaps_detail::drawingOf(stage).texts;
}

// Pairs of shown texts whose glyphs share a rectangle of at least minSide pixels each way, where the lower of the two
// shows: a rectangle that opaque shapes drawn above the lower text paint whole (a popup's box over a text of its
// screen that it hides in part, with the popup's own text on the box) shows one text only.
inline std::vector<TextOverlap> textOverlaps(const platform::display::Stage& stage, const std::string& picture,
                                             double minSide = 3) {
  const overlaps_detail::Drawing drawing = overlaps_detail::drawingOf(stage);
  const std::vector<ShownText>& texts = drawing.texts;
  std::vector<TextOverlap> out;
  for (size_t i = 0; i < texts.size(); ++i)
    for (size_t j = i + 1; j < texts.size(); ++j) {
      const auto common = overlaps_detail::intersect(texts[i].ink, texts[j].ink);
      if (!(common.width >= minSide && common.height >= minSide)) continue;
      const size_t lower = std::min(texts[i].order, texts[j].order);
      if (overlaps_detail::paintedWhole(overlaps_detail::above(drawing, lower, common), common)) continue;
      out.push_back({ picture, texts[i], texts[j] });
    }
  return out;
}

// The shown texts whose glyphs run more than tolerance pixels past their field's box.
inline std::vector<CutText> cutTexts(const platform::display::Stage& stage, const std::string& picture,
                                     double tolerance = 1) {
  std::vector<CutText> out;
  for (ShownText& text : shownTexts(stage))
    if (text.spill > tolerance) out.push_back({ picture, std::move(text) });
  return out;
}

// The shown texts that a part of their own screen or a tooltip paints over, where no layer over their screen hides
// them already: over a patch at least minSide pixels wide and a third of the text's height tall (a mark thinner
// than that, as a strike through an old price or a frame's edge along a line, leaves the text to be read). The part
// that covers most is named.
inline std::vector<CoveredText> coveredTexts(const platform::display::Stage& stage, const std::string& picture,
                                             double minSide = 3) {
  using namespace overlaps_detail;
  // The names a test's own file may also give (a unity batch holds several files).
  using overlaps_detail::Box;
  using overlaps_detail::Drawing;
  const Drawing drawing = drawingOf(stage);
  const Rectangle stageRect { 0, 0, stage.stageWidth(), stage.stageHeight() };
  std::vector<CoveredText> out;
  for (size_t i = 0; i < drawing.texts.size(); ++i) {
    const ShownText& text = drawing.texts[i];
    // A text faded to less than half (the rows of a locked board under its veil) is not there to be read.
    if (text.alpha < 0.5) continue;
    const auto chain = chainOf(drawing.fields[i]);
    const std::vector<const Box*> boxes = above(drawing, text.order, text.ink);
    std::vector<const Box*> layers, parts;
    for (const Box* box : boxes) (standsOver(*box, chain, stageRect) && !box->tooltip ? layers : parts).push_back(box);
    std::optional<CoveredText> worst;
    double worstArea = 0;
    const double tall = std::max(minSide, text.ink.height / 3);
    for (const Box* box : parts) {
      const Rectangle common = intersect(box->rect, text.ink);
      if (!(common.width >= minSide && common.height >= tall)) continue;
      double left = 1e18, top = 1e18, right = -1e18, bottom = -1e18;
      size_t hits = 0;
      const double step = sample(common, 1600, [&](Point p) {
        if (!paints(*box, p) || std::any_of(layers.begin(), layers.end(), [&](const Box* l) { return paints(*l, p); }))
          return;
        ++hits;
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
      });
      if (!hits) continue;
      const Rectangle where { left - step / 2, top - step / 2, right - left + step, bottom - top + step };
      const double area = static_cast<double>(hits) * step * step;
      if (!(where.width >= minSide && where.height >= tall) || area <= worstArea) continue;
      worstArea = area;
      worst = CoveredText { picture, text, pathOf(*box->object), where, box->tooltip };
    }
    if (worst) out.push_back(std::move(*worst));
  }
  return out;
}

// What the pointer last came over on a stage, as the stage's over events tell it (the object that heard them): kept
// from before the pointer first moves, so that a picture can tell a tooltip left up over something else. The
// stage's hover follows the pointer's moves, not what comes to lie under a pointer at rest.
class PointerOver {
 public:
  explicit PointerOver(platform::display::Stage& stage) : m_stage(stage.weak_from_this()) {
    auto heard = [this](platform::display::Event& event) {
      if (auto* target = event.targetObject()) m_hovered = target->weak_from_this();
    };
    // The capture reaches the stage before any part can stop the event; the other hears the stage itself.
    m_captured = stage.addEventListener(platform::display::MouseEvent::MOUSE_OVER, heard, true);
    m_atStage = stage.addEventListener(platform::display::MouseEvent::MOUSE_OVER, heard);
  }
  ~PointerOver() {
    if (auto stage = m_stage.lock()) {
      stage->removeEventListener(m_captured);
      stage->removeEventListener(m_atStage);
    }
  }
  PointerOver(const PointerOver&) = delete;
  PointerOver& operator=(const PointerOver&) = delete;
  platform::display::DisplayObjectPtr hovered() const { return m_hovered.lock(); }

 private:
  std::weak_ptr<platform::display::DisplayObject> m_stage, m_hovered;
  platform::display::EventListenerId m_captured { 0 }, m_atStage { 0 };
};

// Each tooltip shown while the pointer is on something that is neither what it last came over (hovered) nor inside
// it nor holding it: what the tooltip was shown for lies under something else now, or is gone.
inline std::vector<TooltipLeftUp> tooltipsLeftUp(const platform::display::Stage& stage, const std::string& picture,
                                                 const platform::display::DisplayObjectPtr& hovered) {
  using overlaps_detail::pathOf;
  using platform::display::DisplayObject;
  std::vector<TooltipLeftUp> out;
  if (!hovered) return out;
  // The hit test reads the stage; it changes nothing.
  auto& looked = const_cast<platform::display::Stage&>(stage);
  const auto under = looked.hitTarget(stage.stageMouseX(), stage.stageMouseY());
  auto holds = [](const DisplayObject* outer, const DisplayObject* inner) {
    for (const DisplayObject* o = inner; o; o = o->parent())
      if (o == outer) return true;
    return false;
  };
  const bool onIt =
      hovered->stage() == &stage && (holds(hovered.get(), under.get()) || holds(under.get(), hovered.get()));
  if (onIt) return out;
  std::vector<const ToolTip*> tips;
  std::function<void(const DisplayObject&)> find = [&](const DisplayObject& o) {
    if (!o.visible() || o.alpha() < 0.05) return;
    if (const auto* tip = dynamic_cast<const ToolTip*>(&o)) {
      if (tip->labelField() && !tip->labelField()->text().empty()) tips.push_back(tip);
      return;
    }
    if (const auto* container = dynamic_cast<const platform::display::DisplayObjectContainer*>(&o))
      for (const auto& child : container->children())
        if (child) find(*child);
  };
  find(stage);
  for (const ToolTip* tip : tips)
    out.push_back({ picture, pathOf(*tip), tip->labelField()->displayText(),
                    hovered->stage() == &stage ? pathOf(*hovered) : pathOf(*hovered) + ", off the stage",
                    under.get() == &stage ? std::string("the stage") : pathOf(*under) });
  return out;
}

inline std::vector<AllowedOverlap> readAllowedOverlaps(const std::string& file) {
  std::vector<AllowedOverlap> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || ITEM_OF(line, 0) == '#') continue;
    std::istringstream words(line);
    AllowedOverlap allowed;
    std::string first;
    if (!(words >> first)) continue;
    allowed.cut = first == "cut";
    allowed.covered = first == "covered";
    if (allowed.cut && words >> allowed.picture >> allowed.a) out.push_back(allowed);
    if (allowed.covered && words >> allowed.picture >> allowed.a >> allowed.b) out.push_back(allowed);
    if (!allowed.cut && !allowed.covered && (allowed.picture = first, words >> allowed.a >> allowed.b))
      out.push_back(allowed);
  }
  return out;
}

inline bool isAllowed(const TextOverlap& o, const std::vector<AllowedOverlap>& allowed) {
  using overlaps_detail::matches;
  for (const auto& a : allowed) {
    if (a.cut || a.covered || !matches(a.picture, o.picture)) continue;
    if ((matches(a.a, o.a.path) && matches(a.b, o.b.path)) || (matches(a.a, o.b.path) && matches(a.b, o.a.path)))
      return true;
  }
  return false;
}

namespace overlaps_detail {
inline std::string box(const Rectangle& r) {
  std::ostringstream s;
  s << "(" << std::lround(r.x) << "," << std::lround(r.y) << " " << std::lround(r.width) << "x" << std::lround(r.height)
    << ")";
  return s.str();
}
}  // namespace overlaps_detail

inline std::string CutText::describe() const {
  std::ostringstream s;
  s << picture << ": " << text.path << " \"" << text.text << "\" " << overlaps_detail::box(text.ink) << " runs "
    << std::lround(text.spill) << " px past its field";
  return s.str();
}

inline bool isAllowed(const CutText& c, const std::vector<AllowedOverlap>& allowed) {
  using overlaps_detail::matches;
  return std::any_of(allowed.begin(), allowed.end(), [&](const AllowedOverlap& a) {
    return a.cut && matches(a.picture, c.picture) && matches(a.a, c.text.path);
  });
}

inline bool isAllowed(const CoveredText& c, const std::vector<AllowedOverlap>& allowed) {
  using overlaps_detail::matches;
  return std::any_of(allowed.begin(), allowed.end(), [&](const AllowedOverlap& a) {
    return a.covered && matches(a.picture, c.picture) && matches(a.a, c.text.path) && matches(a.b, c.by);
  });
}

inline std::string TextOverlap::describe() const {
  using overlaps_detail::box;
  return picture + ": " + a.path + " \"" + a.text + "\" " + box(a.ink) + " overlaps " + b.path + " \"" + b.text +
         "\" " + box(b.ink);
}

inline std::string CoveredText::describe() const {
  using overlaps_detail::box;
  return picture + ": " + text.path + " \"" + text.text + "\" " + box(text.ink) + " is covered in part at " +
         box(where) + " by " + (tooltip ? "the tooltip's " : "") + by;
}

inline std::string TooltipLeftUp::describe() const {
  return picture + ": the tooltip " + tooltip + " \"" + label.substr(0, label.find_first_of("\r\n")) +
         "\" stays up over " + under + ", while what it was shown for (" + hovered + ") is no longer under the pointer";
}

}  // namespace dw::test
