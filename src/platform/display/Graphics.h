#pragma once
// Vector drawing commands of a shape or sprite, kept as a list that the renderer replays. Fills and strokes are
// styles referred to by index; a fill closes each of its sub-paths, and points inside a fill follow the even-odd
// rule. Colours are 0xRRGGBB, alphas 0..1, gradient ratios 0..255.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/Geometry.h"

namespace platform::display {

class BitmapData;
class DisplayObject;

struct GradientStyle {
  enum class Type { Linear, Radial };
  Type type { Type::Linear };
  std::vector<uint32_t> colors;
  std::vector<double> alphas;
  std::vector<double> ratios;
  // Maps the gradient box (-819.2..819.2 on x) to the shape's space, as createGradientBox makes it.
  Matrix matrix;
  // A box of the given size, rotated (radians) and moved, in the form the gradient matrix takes.
  static Matrix box(double width, double height, double rotation = 0, double tx = 0, double ty = 0);
};

struct FillStyle {
  enum class Kind { Solid, Gradient, Bitmap };
  Kind kind { Kind::Solid };
  uint32_t color { 0 };
  double alpha { 1 };
  GradientStyle gradient;
  std::shared_ptr<const BitmapData> bitmap;
  Matrix bitmapMatrix;
  bool repeat { true };
  bool smooth { false };
};

struct LineStyle {
  double thickness { 0 };
  uint32_t color { 0 };
  double alpha { 1 };
};

struct GraphicsCommand {
  enum class Op : uint8_t {
    BeginFill,  // style: index into fills()
    EndFill,
    LineStyle,  // style: index into lines(), -1 for no stroke
    MoveTo,  // v0 v1
    LineTo,  // v0 v1
    CurveTo,  // control v0 v1, anchor v2 v3
    CubicTo,  // controls v0 v1, v2 v3, anchor v4 v5
    Rect,  // x y w h
    RoundRect,  // x y w h ellipseWidth ellipseHeight
    Ellipse,  // x y w h (circles are ellipses of their box)
  };
  Op op;
  int style { -1 };
  double v[6] {};
};

// Copies share one list of commands and styles until one of them draws or clears: a movie's symbols hand their
// drawing to every instance made of them without copying it.
class Graphics {
 public:
  Graphics() = default;
  // A copy draws what the original draws; it belongs to no object until one takes it (an owner keeps its own
  // drawing's owner through an assignment, which changes how the owner looks).
  Graphics(const Graphics& other);
  Graphics& operator=(const Graphics& other);
  Graphics(Graphics&& other) noexcept;
  Graphics& operator=(Graphics&& other) noexcept;

  // The display object whose drawing this is: a change marks it (DisplayObject::markChanged).
  void setOwner(DisplayObject* owner) { m_owner = owner; }
  // Of the bitmaps of the bitmap fills (their versions summed), 0 without bitmap fills.
  uint64_t pixelsVersion() const;

  void clear();
  void beginFill(uint32_t color, double alpha = 1);
  void beginGradientFill(GradientStyle gradient);
  void beginBitmapFill(std::shared_ptr<const BitmapData> bitmap, const Matrix& matrix = {}, bool repeat = true,
                       bool smooth = false);
  void endFill();
  // A thickness below 0 or NaN turns strokes off.
  void lineStyle(double thickness = -1, uint32_t color = 0, double alpha = 1);
  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void curveTo(double cx, double cy, double x, double y);
  void cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
  void drawRect(double x, double y, double w, double h);
  void drawRoundRect(double x, double y, double w, double h, double ellipseWidth, double ellipseHeight = -1);
  void drawCircle(double x, double y, double radius);
  void drawEllipse(double x, double y, double w, double h);

  const std::vector<GraphicsCommand>& commands() const { return drawing().commands; }
  const std::vector<FillStyle>& fills() const { return drawing().fills; }
  const std::vector<LineStyle>& lines() const { return drawing().lines; }
  bool empty() const { return !m_drawing || m_drawing->commands.empty(); }
  // Gives a bitmap fill its pixels after the commands were read (a movie's bitmaps may come after its shapes).
  void setFillBitmap(size_t fill, std::shared_ptr<const BitmapData> bitmap);
  // Changes with every drawing command and clear, and is never shared by two drawings: renderers cache by it.
  uint64_t version() const { return m_version; }

  // Bounds in the owner's space, with or without half the stroke widths.
  Rectangle bounds(bool withStrokes) const;
  // Whether the point lies inside a fill or on a stroke.
  bool hitTest(Point p) const;

 private:
  struct Drawing {
    std::vector<GraphicsCommand> commands;
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
  };
  void push(GraphicsCommand c);
  const Drawing& drawing() const;
  // The drawing to change: this object's own, copied first if another one shares it.
  Drawing& own();

  // A new version, bounds to measure again, the owner marked.
  void changed();

  std::shared_ptr<Drawing> m_drawing;  // none until the first command
  DisplayObject* m_owner { nullptr };
  static uint64_t nextVersion();
  uint64_t m_version { nextVersion() };
  mutable bool m_boundsValid { false };
  mutable Rectangle m_bounds;
  mutable Rectangle m_strokeBounds;
};

}  // namespace platform::display
