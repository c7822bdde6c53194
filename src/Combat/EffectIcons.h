#pragma once
// The small disc icons ("chips") that stand for a stat or an effect, drawn entirely as vector shapes: a disc in the
// colour of its kind with a white glyph on it, either one shape or a main shape holding a smaller mark. Shapes are
// op lists in a 20 by 20 box; a table maps "kind|name" to the pair of shapes. Everything is rebuilt on every call.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::display {
class Graphics;
class Shape;
}  // namespace platform::display

namespace dw {

// One drawing op: "P" polygon (flat points), "C" circle (cx, cy, r), "R" ring (cx, cy, r, w), "L" polyline (flat
// points, then w); an "H" before the letter draws it in the background colour.
struct GlyphOp {
  std::string_view code;
  std::vector<double> v;
};
using GlyphOps = std::vector<GlyphOp>;

class EffectIcons {
 public:
  static constexpr uint32_t CHIP_STAT = 0xD9A516;
  static constexpr uint32_t CHIP_BUFF = 0x2E8B57;
  static constexpr uint32_t CHIP_DEBUFF = 0xB8322C;
  static constexpr uint32_t INK = 0x1E160C;
  static constexpr uint32_t WHITE = 0xFFFFFF;

  // The disc colour of a kind: "stat", "buff", "debuff"; any other kind takes the buff colour.
  static uint32_t CHIP(std::string_view kind);

  // A new shape of size by size units, origin at its top left, with the chip drawn into it.
  static std::shared_ptr<platform::display::Shape> chip(std::string_view kind, std::string_view name, double size);

  // (main glyph, mark) for kind + "|" + name; the mark is empty for a single glyph. Unknown keys give ("down", "")
  // for debuffs and ("up", "") for everything else.
  static std::pair<std::string, std::string> lookup(std::string_view kind, std::string_view name);

  // For tests and tools: the glyph names, whether a glyph is drawn, and every map key.
  static std::vector<std::string> glyphNames();
  static bool hasGlyph(std::string_view name);
  static std::vector<std::string> mapKeys();
  static bool isHolder(std::string_view name);

 private:
  static void drawGlyph(platform::display::Graphics& g, const std::pair<std::string, std::string>& pair, double size,
                        uint32_t disc);
  static void drawOps(platform::display::Graphics& g, const GlyphOps* ops, double ox, double oy, double k, uint32_t fg,
                      uint32_t bg);
};

}  // namespace dw
