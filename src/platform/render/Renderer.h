#pragma once
// Draws the display tree with Cairo: vector shapes (solid, gradient and bitmap fills, strokes), bitmaps with or
// without smoothing, text fields through Pango, masks, scroll rectangles, alpha and colour transforms, and the
// filters of each object. Targets are bitmaps (premultiplied ARGB32), so the same code serves PNG snapshots,
// drawing an object into a transparent bitmap, and the window's frames.
//
// Game thread only. Masks are drawn as coverage (their alpha, not their colour); alpha multiplies down the tree
// into each drawn shape, as colour transforms do.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display/BitmapData.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Geometry.h"
#include "platform/display/Stage.h"
#include "platform/display/TextMeasurer.h"

namespace platform {

class PangoTextMeasurer;
struct ShapeCache;  // in the renderer's source

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws the object and its subtree over what the target holds, through `transform` (from the object's own
  // space to the target's pixels; its own position, scale and rotation are not applied, as when drawing an object
  // into a bitmap) and the colour transform, clipped to clip (target pixels) when given. The object's own
  // visibility is ignored; its descendants' is not.
  void draw(display::BitmapData& target, const display::DisplayObject& object, const display::Matrix& transform = {},
            const display::ColorTransform& colorTransform = {}, bool smoothing = true,
            const std::optional<display::Rectangle>& clip = std::nullopt);

  // The whole stage: its colour, then its children, into a target of any size (the stage is scaled to fill it).
  // With a clip, only that part of the target is repainted.
  //
  // Without a clip the renderer keeps the picture: drawn again into the same target through the same transform,
  // only what changed since is drawn (the damage: where each changed object was and is, clipped to the target),
  // and a frame without changes draws nothing. The target is then the renderer's: what else writes into it stays
  // until the damage covers it (this renderer's draw() into it, or another renderer keeping a picture of the same
  // stage, makes the next frame whole again; so does a new target, a new transform or setKeepsPicture).
  void renderStage(const display::Stage& stage, display::BitmapData& target,
                   const std::optional<display::Rectangle>& clip = std::nullopt);
  // The same through a given stage-to-target transform (a window's viewport, a full-screen source rectangle).
  void renderStage(const display::Stage& stage, display::BitmapData& target, const display::Matrix& stageToTarget,
                   const std::optional<display::Rectangle>& clip = std::nullopt);
  // A new picture of the stage at its own size, drawn whole; the kept picture stays as it is.
  display::BitmapData renderStage(const display::Stage& stage);

  // Whether renderStage keeps its picture (the default) or draws every frame whole, as a reference to compare with.
  void setKeepsPicture(bool keeps);
  // What the last renderStage drew: how many areas, how many pixels, and whether it was the whole target.
  struct FrameDrawn {
    int areas { 0 };
    double pixels { 0 };
    bool whole { false };
  };
  const FrameDrawn& lastFrame() const { return m_last; }
  // What the kept rasters of leaves and subtrees hold, in bytes: past a bound, those not drawn lately go.
  size_t keptBytes() const;

  // An object drawn with its own transform into a new transparent bitmap just holding its bounds (in its parent's
  // space), scaled by `scale`; origin gets the bitmap's top-left corner in that space.
  display::BitmapData snapshot(const display::DisplayObject& object, double scale = 1.0,
                               display::Point* origin = nullptr);

  // Display quality of the stage: "LOW" draws without anti-aliasing and without bitmap smoothing; "MEDIUM", "HIGH"
  // and "BEST" (and any other word) draw smooth edges. Drawing into bitmaps is always smooth.
  void setQuality(std::string_view quality);
  const std::string& quality() const { return m_quality; }

  PangoTextMeasurer& text() { return *m_text; }
  // The same measurer as the text fields' interface, for a stage to use.
  std::shared_ptr<const display::TextMeasurer> textMeasurer() const;

 private:
  struct Kept;
  void drawArea(const display::Stage& stage, display::BitmapData& target, const display::Matrix& scale,
                const display::Rectangle& area, uint64_t culls);

  std::shared_ptr<PangoTextMeasurer> m_text;
  std::unique_ptr<Kept> m_kept;
  bool m_keepsPicture { true };
  FrameDrawn m_last;
  std::unique_ptr<ShapeCache> m_shapes;  // rasters of vector art that did not change
  std::string m_quality { "HIGH" };
  bool m_lowQuality { false };
};

// Drawing an object into a bitmap from anywhere in the game (icons, badges, cached art): the process's off-screen
// renderer, made on first use (which also gives text fields the real font measurer).
void drawIntoBitmap(display::BitmapData& target, const display::DisplayObject& source,
                    const display::Matrix& transform = {}, const display::ColorTransform& colorTransform = {},
                    bool smoothing = false, const std::optional<display::Rectangle>& clip = std::nullopt);

// The bounds of the pixels of a bitmap that are not fully transparent (empty when there are none).
display::Rectangle opaqueBounds(const display::BitmapData& bitmap);

}  // namespace platform
