#pragma once
// Content that leaves the box the art gives it, on a shown stage: an icon drawn over the tab bar beside its holder,
// a figure standing below its preview's frame. Reported as the overlap of texts is (TextOverlaps.h): the picture,
// the paths of the box and of what leaves it, and both rectangles on the stage.
//
// A box is a part whose instance name says so: it holds "holder", "slot", "pane" (not "panel": a screen's whole
// art) or "preview" in any case, and it is neither a button ("btn..." or "...Btn") nor a text. Its size is what the art draws for it:
//   - a frame of its own: its own drawing, else its lowest child that is a plain drawing (a shape or a picture),
//     passing over a backdrop that dims the whole stage (a preview's overlay); its content is the parts above the
//     frame that hold what the screen puts there (not its texts, buttons and drawings, which the art places, nor a
//     box inside it, checked against its own frame);
//   - else, for a holder the art leaves empty (an icon holder, a figure's place), the frame it sits on: the
//     smallest plain drawing among the parts below it in its parent that holds the holder's origin inside it (a
//     holder on a drawing's edge stands on it, as a figure on its floor); all it holds is its content.
// A picture in a holder is what the screen loaded there, never the holder's frame. A drawing thinner than a finger
// (a track, a rule under a row) is a line, not a frame. A box without a frame
// declares no size and is not checked. What a parent's scroll rectangle or mask cuts off is
// not drawn, so it leaves no box; a hidden or all but transparent part draws nothing.
//
// Allowed escapes are listed in a text file as the allowed overlaps are: a picture name (or "*"), the box's path,
// the content's path, "*" standing for any run of characters; blank lines and lines starting with "#" are skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "support/TextOverlaps.h"

namespace dw::test {

struct BoxEscape {
  std::string picture;
  std::string box, content;  // paths from the stage down, as ShownText's
  platform::display::Rectangle boxRect, contentRect;  // in stage space
  std::string describe() const;
};

namespace boxes_detail {

using overlaps_detail::intersect;
using overlaps_detail::through;
using platform::display::Bitmap;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::Rectangle;
using platform::display::Shape;
using platform::display::Sprite;
using platform::display::TextField;

// How far content may stand past its box before it counts: the frame's stroke and rounding of placements.
inline constexpr double SLACK = 2;

inline std::string lowerName(const DisplayObject& object) {
  std::string name = object.name();
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name;
}

inline bool button(const std::string& name) { return name.starts_with("btn") || name.ends_with("btn"); }

inline bool namedAsBox(const DisplayObject& object) {
  const std::string name = lowerName(object);
  if (name.empty() || dynamic_cast<const TextField*>(&object) || button(name)) return false;
  for (const char* word : { "holder", "slot", "preview" })
    if (name.find(word) != std::string::npos) return true;
  // A pane, but not a panel: a panel is a screen's whole art, whose parts stand where the screen puts them.
  for (size_t at = name.find("pane"); at != std::string::npos; at = name.find("pane", at + 1))
    if (name.compare(at, 5, "panel") != 0) return true;
  return false;
}

// Its own alpha with the alpha its colour transform gives it (a timeline's fade sets the latter).
inline double shownAlpha(const DisplayObject& object) {
  return object.alpha() * object.colorTransform().alphaMultiplier;
}

inline bool shown(const DisplayObject& object) {
  return object.visible() && shownAlpha(object) >= 0.05 && !object.isMask() && !object.isHitArea();
}

// A frame thinner than this either way is a line or a track that content rides on, not a box it stands in.
inline constexpr double THINNEST_FRAME = 12;

// A plain drawing: a shape with something drawn or a picture, not a container of parts.
inline bool plainDrawing(const DisplayObject& object) {
  if (dynamic_cast<const Bitmap*>(&object)) return true;
  const auto* shape = dynamic_cast<const Shape*>(&object);
  return shape && !shape->graphics().fills().empty();
}

inline Rectangle onStage(const DisplayObject& object) {
  return through(object.concatenatedMatrix(), object.ownBounds(true));
}

// The clip a parent's scroll rectangle or mask puts on an object's drawing, from the stage down to the object.
inline Rectangle clipOf(const DisplayObject& object, const Rectangle& stage) {
  std::vector<const DisplayObject*> line;
  for (const DisplayObject* o = &object; o; o = o->parent()) line.push_back(o);
  Rectangle limit = stage;
  for (auto it = line.rbegin(); it != line.rend(); ++it) {
    const DisplayObject& o = **it;
    if (const auto& scroll = o.scrollRect())
      limit = intersect(limit, through(o.concatenatedMatrix(), { 0, 0, scroll->width, scroll->height }));
    if (const auto& mask = o.mask()) limit = intersect(limit, mask->getBounds(nullptr));
  }
  return limit;
}

// What an object draws on the stage, inside the clip: the union of its shown drawings and the glyphs of its texts.
inline void drawn(const DisplayObject& object, Rectangle clip, std::optional<Rectangle>& out) {
  if (!shown(object)) return;
  const auto toStage = object.concatenatedMatrix();
  if (const auto& scroll = object.scrollRect())
    clip = intersect(clip, through(toStage, { 0, 0, scroll->width, scroll->height }));
  if (const auto& mask = object.mask()) clip = intersect(clip, mask->getBounds(nullptr));
  if (overlaps_detail::empty(clip)) return;
  Rectangle own { 0, 0, 0, 0 };
  if (const auto* field = dynamic_cast<const TextField*>(&object)) {
    if (!field->text().empty()) own = through(toStage, overlaps_detail::inkOf(*field));
  } else if (const auto* sprite = dynamic_cast<const Sprite*>(&object);
             plainDrawing(object) || (sprite && sprite->graphicsIfAny() && !sprite->graphicsIfAny()->fills().empty())) {
    own = through(toStage, object.ownBounds(false));
  }
  own = intersect(own, clip);
  if (!overlaps_detail::empty(own)) out = out ? out->united(own) : own;
  if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object))
    for (const auto& child : container->children())
      if (child) drawn(*child, clip, out);
}

struct Frame {
  Rectangle rect;
  size_t firstContent = 0;  // the box's children from this one on may be its content
  bool holder = false;  // an empty holder's: all it holds is content
};

// Whether a child of a box may be the frame the art draws for it: a plain drawing, but not a picture in a holder,
// which is what the screen loaded into it (an icon's bitmap put there bare).
inline bool frameDrawing(const DisplayObject& box, const DisplayObject& child) {
  if (!plainDrawing(child)) return false;
  return !(dynamic_cast<const Bitmap*>(&child) && lowerName(box).find("holder") != std::string::npos);
}

// The frame the art draws for a box, or nothing when it declares no size.
inline std::optional<Frame> frameOf(const DisplayObjectContainer& box, const Rectangle& stage) {
  const auto covers = [&](const Rectangle& r) { return overlaps_detail::covers(r, stage); };
  const auto framing = [&](const std::shared_ptr<DisplayObject>& child) { return child && frameDrawing(box, *child); };
  if (const Sprite* sprite = dynamic_cast<const Sprite*>(&box);
      sprite && sprite->graphicsIfAny() && !sprite->graphicsIfAny()->fills().empty()) {
    const Rectangle own = through(box.concatenatedMatrix(), sprite->graphicsIfAny()->bounds(true));
    if (!covers(own)) return Frame { own, 0 };
  }
  const auto& children = box.children();
  size_t i = 0;
  while (i < children.size() && framing(children[i]) && covers(onStage(*children[i]))) ++i;
  if (i < children.size() && framing(children[i])) {
    const Rectangle frame = onStage(*children[i]);
    if (frame.width < THINNEST_FRAME || frame.height < THINNEST_FRAME) return std::nullopt;
    return Frame { frame, i + 1 };
  }
  if (std::any_of(children.begin(), children.end(), framing)) return std::nullopt;
  // An empty holder: the smallest plain drawing below it in its parent that holds its origin.
  const DisplayObjectContainer* parent = box.parent();
  if (!parent) return std::nullopt;
  const auto origin = box.concatenatedMatrix().apply({ 0, 0 });
  std::optional<Rectangle> best;
  for (const auto& sibling : parent->children()) {
    if (sibling.get() == &box) break;
    if (!sibling || !shown(*sibling) || !plainDrawing(*sibling)) continue;
    const Rectangle r = onStage(*sibling);
    if (covers(r) || r.width < THINNEST_FRAME || r.height < THINNEST_FRAME ||
        !(origin.x > r.x && origin.x < r.right() && origin.y > r.y && origin.y < r.bottom()))
      continue;
    if (!best || r.width * r.height < best->width * best->height) best = r;
  }
  if (!best) return std::nullopt;
  return Frame { *best, 0, true };
}

inline bool inside(const Rectangle& outer, const Rectangle& inner) {
  return inner.x >= outer.x - SLACK && inner.y >= outer.y - SLACK && inner.right() <= outer.right() + SLACK &&
         inner.bottom() <= outer.bottom() + SLACK;
}

// What a framed box holds that must stay in its frame: the parts that hold what the screen puts there. Its texts
// (the text check measures those), its buttons and its own plain drawings are the art's to place, and a box inside
// it is checked against its own frame.
inline bool contentOf(const DisplayObject& child) {
  return dynamic_cast<const DisplayObjectContainer*>(&child) && !button(lowerName(child)) && !namedAsBox(child);
}

inline void collect(const DisplayObject& object, const Rectangle& stage, const std::string& picture,
                    std::vector<BoxEscape>& out) {
  if (!shown(object)) return;
  const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object);
  if (!container) return;
  if (namedAsBox(object))
    if (const auto frame = frameOf(*container, stage)) {
      const Rectangle clip = clipOf(object, stage);
      const auto& children = container->children();
      for (size_t i = frame->firstContent; i < children.size(); ++i) {
        if (!children[i] || (!frame->holder && !contentOf(*children[i]))) continue;
        std::optional<Rectangle> content;
        drawn(*children[i], clip, content);
        if (content && !inside(frame->rect, *content))
          out.push_back({ picture, overlaps_detail::pathOf(object), overlaps_detail::pathOf(*children[i]), frame->rect,
                          *content });
      }
    }
  for (const auto& child : container->children())
    if (child) collect(*child, stage, picture, out);
}

}  // namespace boxes_detail

// Each part shown in a box that stands outside the box's frame, in the drawing order of the boxes.
inline std::vector<BoxEscape> boxEscapes(const platform::display::Stage& stage, const std::string& picture) {
  std::vector<BoxEscape> out;
  boxes_detail::collect(stage, { 0, 0, stage.stageWidth(), stage.stageHeight() }, picture, out);
  return out;
}

inline bool isAllowed(const BoxEscape& e, const std::vector<AllowedOverlap>& allowed) {
  using overlaps_detail::matches;
  return std::any_of(allowed.begin(), allowed.end(), [&](const AllowedOverlap& a) {
    return matches(a.picture, e.picture) && matches(a.a, e.box) && matches(a.b, e.content);
  });
}

// Each escape from a box on the stage that tests/road/allowed-box-escapes.txt does not list.
inline std::vector<std::string> contentOutOfBoxes(const platform::display::Stage& stage, const std::string& picture) {
  static const auto allowed = readAllowedOverlaps(std::string(DW_SOURCE_DIR) + "/tests/road/allowed-box-escapes.txt");
  std::vector<std::string> out;
  for (const BoxEscape& e : boxEscapes(stage, picture))
    if (!isAllowed(e, allowed)) out.push_back("content leaves its box on " + e.describe());
  return out;
}

// Fails on each of them.
inline void expectContentInBoxes(const platform::display::Stage& stage, const std::string& picture) {
  for (const std::string& fault : contentOutOfBoxes(stage, picture)) ADD_FAILURE() << fault;
}

inline std::string BoxEscape::describe() const {
  auto rect = [](const platform::display::Rectangle& r) {
    std::ostringstream s;
    s << "(" << std::lround(r.x) << "," << std::lround(r.y) << " " << std::lround(r.width) << "x"
      << std::lround(r.height) << ")";
    return s.str();
  };
  return picture + ": " + content + " " + rect(contentRect) + " leaves " + box + " " + rect(boxRect);
}

}  // namespace dw::test
