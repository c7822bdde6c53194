/*
 * Grows a shape by rewriting its recorded drawing. It measures the bounds, derives a piecewise map
 * for y, copies the command and style lists, clears the graphics and replays the commands through
 * the map. x values pass through unchanged, and a shape with no middle band gets a plain height
 * change instead.
 */
#include "platform/display/NineSlice.h"

#include <vector>

#include "platform/display/Graphics.h"

namespace platform::display {

void growNineSlice(Shape& shape, double inset, double growth) {
  Graphics& g = shape.graphics();
  const Rectangle box = g.bounds(false);
  const double top = box.y + inset, bottom = box.y + box.height - inset;
  if (!(bottom > top)) {
    shape.setHeight(shape.height() + growth);  // too small for a grid: it can only stretch
    return;
  }
  // The check above keeps this divisor positive. With bounds from 0 to 100, inset 20 and growth
  // 50, stretch is 110/60: y 50 maps to 75, and 80 gives 130 by either formula, so the pieces
  // join.
  const double stretch = (bottom - top + growth) / (bottom - top);
  auto map = [&](double y) { return y <= top ? y : y >= bottom ? y + growth : top + (y - top) * stretch; };
  // Copied before clear(), because the replay writes into the same Graphics it reads from.
  const std::vector<GraphicsCommand> commands = g.commands();
  const std::vector<FillStyle> fills = g.fills();
  const std::vector<LineStyle> lines = g.lines();
  g.clear();
  for (const GraphicsCommand& c : commands) {
    const double* v = c.v;
    switch (c.op) {
      case GraphicsCommand::Op::BeginFill: {
        if (c.style < 0 || static_cast<size_t>(c.style) >= fills.size()) break;
        const FillStyle& f = fills[static_cast<size_t>(c.style)];
        if (f.kind == FillStyle::Kind::Gradient)
          g.beginGradientFill(f.gradient);
        else if (f.kind == FillStyle::Kind::Bitmap)
          g.beginBitmapFill(f.bitmap, f.bitmapMatrix, f.repeat, f.smooth);
        else
          g.beginFill(f.color, f.alpha);
        break;
      }
      case GraphicsCommand::Op::EndFill: g.endFill(); break;
      case GraphicsCommand::Op::LineStyle:
        if (c.style < 0 || static_cast<size_t>(c.style) >= lines.size())
          g.lineStyle();
        else
          g.lineStyle(lines[static_cast<size_t>(c.style)].thickness, lines[static_cast<size_t>(c.style)].color,
                      lines[static_cast<size_t>(c.style)].alpha);
        break;
      case GraphicsCommand::Op::MoveTo: g.moveTo(v[0], map(v[1])); break;
      case GraphicsCommand::Op::LineTo: g.lineTo(v[0], map(v[1])); break;
      case GraphicsCommand::Op::CurveTo: g.curveTo(v[0], map(v[1]), v[2], map(v[3])); break;
      case GraphicsCommand::Op::CubicTo: g.cubicCurveTo(v[0], map(v[1]), v[2], map(v[3]), v[4], map(v[5])); break;
      // The height is the distance between the mapped edges: y 10 with height 80 becomes 130 in
      // the example above.
      case GraphicsCommand::Op::Rect: g.drawRect(v[0], map(v[1]), v[2], map(v[1] + v[3]) - map(v[1])); break;
      case GraphicsCommand::Op::RoundRect:
        g.drawRoundRect(v[0], map(v[1]), v[2], map(v[1] + v[3]) - map(v[1]), v[4], v[5]);
        break;
      case GraphicsCommand::Op::Ellipse: g.drawEllipse(v[0], map(v[1]), v[2], map(v[1] + v[3]) - map(v[1])); break;
    }
  }
}

}  // namespace platform::display
