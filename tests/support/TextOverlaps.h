#pragma once
// Texts that cover one another on a shown stage: every visible text field with text is measured where its glyphs
// stand (the laid-out lines inside its box, through every transform up to the stage), and each pair whose ink
// rectangles share more than a sliver is reported with the paths of both fields. A field counts as shown when it
// and each parent are visible and not all but transparent; a scroll rectangle or a mask of a parent clips it.
//
// A text that an opaque box drawn above it covers whole (a popup's box over the texts of its screen, or a field's own
// background under its text) is not shown, so it overlaps nothing; where such a box covers only the part two texts share, the lower one does not show there:
// that is the one way a popup may stand over its screen's texts.
//
// A cut text is a shown text whose glyphs run past its field's box, where the renderer clips them: a line wider than
// the box (a figure that lost its last digits, a title that lost its ends), or a first line taller than the box.
// A field clipped by a parent's scroll rectangle or mask (a list scrolled under its frame) is not cut by itself.
//
// Allowed overlaps are listed in a text file, one a line: a picture name (or "*"), then the two part paths, in
// either order; "*" in a name or path stands for any run of characters ("battle-*.png main.loader.*.skill_0.*
// main.loader.*.nameTxt"). An allowed cut text is a line "cut", a picture name and the part's path. Blank lines and
// lines starting with "#" are skipped.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "support/ListReads.h"

namespace dw::test {

struct ShownText {
  std::string path;  // instance names from the stage down, joined by "." (unnamed levels as "?")
  std::string text;
  platform::display::Rectangle ink;  // in stage space
  size_t order = 0;  // place in the drawing order
  double spill = 0;  // how far the glyphs run past the field's box, in the field's own pixels (0 when they fit)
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

// A line of the allow list: two part paths that may overlap, or (after "cut") one part that may be cut.
struct AllowedOverlap {
  std::string picture, a, b;
  bool cut = false;
};

namespace overlaps_detail {

using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::Matrix;
using platform::display::Rectangle;
using platform::display::TextField;

inline Rectangle intersect(const Rectangle& r, const Rectangle& s) {
  const double left = std::max(r.x, s.x), top = std::max(r.y, s.y);
  const double right = std::min(r.x + r.width, s.x + s.width), bottom = std::min(r.y + r.height, s.y + s.height);
  if (!(right > left && bottom > top)) return { 0, 0, 0, 0 };
  return { left, top, right - left, bottom - top };
}

inline bool empty(const Rectangle& r) { return !(r.width > 0 && r.height > 0); }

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

// An opaque box in the drawing order: a bitmap, vector art whose every fill (a colour or a gradient) is at full
// alpha, or a text field's background, at full alpha.
struct Box {
  Rectangle rect;  // in stage space, clipped
  size_t order = 0;
};
struct Drawing {
  std::vector<ShownText> texts;
  std::vector<Box> boxes;
  size_t order = 0;
};

inline bool opaque(const platform::display::Graphics& graphics) {
  const auto& fills = graphics.fills();
  return !fills.empty() && std::all_of(fills.begin(), fills.end(), [](const platform::display::FillStyle& f) {
    if (f.kind == platform::display::FillStyle::Kind::Gradient)
      return !f.gradient.alphas.empty() &&
             std::all_of(f.gradient.alphas.begin(), f.gradient.alphas.end(), [](double a) { return a >= 0.95; });
    return f.alpha >= 0.95;
  });
}

// clip: the stage-space rectangle the parents' scroll rectangles and masks leave (the whole stage at the top);
// alpha: the parents' alpha multiplied.
inline void collect(const DisplayObject& object, const Rectangle& clip, double alpha, Drawing& out) {
  if (!object.visible() || object.alpha() < 0.05 || object.isMask()) return;
  alpha *= object.alpha();
  Rectangle limit = clip;
  const Matrix toStage = object.concatenatedMatrix();
  if (const auto& scroll = object.scrollRect())
    limit = intersect(limit, through(toStage, { 0, 0, scroll->width, scroll->height }));
  if (const auto& mask = object.mask()) limit = intersect(limit, mask->getBounds(nullptr));
  if (empty(limit)) return;
  if (const auto* field = dynamic_cast<const TextField*>(&object)) {
    // A field's background is an opaque box drawn under its own text (a readout over the game).
    if (field->background() && alpha >= 0.95) {
      const Rectangle rect = intersect(through(toStage, field->ownBounds(true)), limit);
      if (!empty(rect)) out.boxes.push_back({ rect, out.order++ });
    }
    if (field->text().empty()) return;
    Rectangle ink = intersect(through(toStage, inkOf(*field)), limit);
    if (!empty(ink)) out.texts.push_back({ pathOf(*field), field->displayText(), ink, out.order++, spillOf(*field) });
    return;
  }
  const platform::display::Graphics* graphics = nullptr;
  if (const auto* shape = dynamic_cast<const platform::display::Shape*>(&object)) graphics = &shape->graphics();
  if (const auto* sprite = dynamic_cast<const platform::display::Sprite*>(&object)) graphics = sprite->graphicsIfAny();
  const bool solid = alpha >= 0.95 && !object.isHitArea() &&
                     (dynamic_cast<const platform::display::Bitmap*>(&object) || (graphics && opaque(*graphics)));
  if (solid) {
    const Rectangle rect = intersect(through(toStage, object.ownBounds(false)), limit);
    if (!empty(rect)) out.boxes.push_back({ rect, out.order++ });
  }
  if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object))
    for (const auto& child : container->children())
      if (child) collect(*child, limit, alpha, out);
}

inline bool covers(const Rectangle& outer, const Rectangle& inner) {
  return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.width >= inner.x + inner.width &&
         outer.y + outer.height >= inner.y + inner.height;
}

// Whether an opaque box drawn after the drawing order `order` covers the whole rectangle.
inline bool hiddenAt(const Drawing& drawing, size_t order, const Rectangle& rect) {
  return std::any_of(drawing.boxes.begin(), drawing.boxes.end(),
                     [&](const Box& box) { return box.order > order && covers(box.rect, rect); });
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

}  // namespace overlaps_detail

namespace overlaps_detail {
// The shown texts and the opaque boxes, in drawing order; a text that an opaque box drawn above it covers whole is
// not among the texts.
inline Drawing drawingOf(const platform::display::Stage& stage) {
  Drawing drawing;
  collect(stage, { 0, 0, stage.stageWidth(), stage.stageHeight() }, 1, drawing);
  std::erase_if(drawing.texts, [&](const ShownText& text) { return hiddenAt(drawing, text.order, text.ink); });
  return drawing;
}
}  // namespace overlaps_detail

// The texts shown on the stage, top of the drawing order last; a text that an opaque box drawn above it covers whole
// is not shown.
inline std::vector<ShownText> shownTexts(const platform::display::Stage& stage) {
  return overlaps_detail::drawingOf(stage).texts;
}

// Pairs of shown texts whose glyphs share a rectangle of at least minSide pixels each way, where the lower of the two
// shows: a rectangle that an opaque box drawn above the lower text covers (a popup's box over a text of its screen
// that it hides in part, with the popup's own text on the box) shows one text only.
inline std::vector<TextOverlap> textOverlaps(const platform::display::Stage& stage, const std::string& picture,
                                             double minSide = 3) {
  const overlaps_detail::Drawing drawing = overlaps_detail::drawingOf(stage);
  const std::vector<ShownText>& texts = drawing.texts;
  std::vector<TextOverlap> out;
  for (size_t i = 0; i < texts.size(); ++i)
    for (size_t j = i + 1; j < texts.size(); ++j) {
      const auto common = overlaps_detail::intersect(texts[i].ink, texts[j].ink);
      if (!(common.width >= minSide && common.height >= minSide)) continue;
      if (overlaps_detail::hiddenAt(drawing, std::min(texts[i].order, texts[j].order), common)) continue;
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
    if (allowed.cut && words >> allowed.picture >> allowed.a) out.push_back(allowed);
    if (!allowed.cut && (allowed.picture = first, words >> allowed.a >> allowed.b)) out.push_back(allowed);
  }
  return out;
}

inline bool isAllowed(const TextOverlap& o, const std::vector<AllowedOverlap>& allowed) {
  using overlaps_detail::matches;
  for (const auto& a : allowed) {
    if (a.cut || !matches(a.picture, o.picture)) continue;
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

inline std::string TextOverlap::describe() const {
  using overlaps_detail::box;
  return picture + ": " + a.path + " \"" + a.text + "\" " + box(a.ink) + " overlaps " + b.path + " \"" + b.text +
         "\" " + box(b.ink);
}

}  // namespace dw::test
