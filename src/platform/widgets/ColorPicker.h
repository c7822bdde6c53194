#pragma once
// A colour-picker control: a swatch showing the selected colour; a click opens a palette of the 216 web colours
// with a preview and the colour's six hexadecimal digits. Hovering previews, clicking a colour selects it, closes
// the palette and dispatches "change". When editable, the digits can be typed and Enter selects them. "open" and
// "close" are dispatched as the palette shows and hides.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/TextField.h"

namespace platform {

class ColorPicker : public display::Sprite {
 public:
  static constexpr double SWATCH = 22;  // the closed control's side
  static constexpr double CELL = 11;  // one palette colour
  static constexpr int COLUMNS = 18;

  ColorPicker();

  uint32_t selectedColor() const { return m_color; }
  void setSelectedColor(uint32_t rgb);
  // The selected colour as six upper-case hexadecimal digits ("FF0000").
  std::string hexValue() const;
  bool editable() const { return m_editable; }
  void setEditable(bool on);
  const std::vector<uint32_t>& colors() const { return m_colors; }
  void setColors(std::vector<uint32_t> colors);

  bool isOpen() const { return m_palette && m_palette->parent() == this; }
  void open();
  void close();

  // Six hexadecimal digits (an optional leading "#" or "0x"), or nothing when the text is not a colour.
  static std::optional<uint32_t> parseHex(std::string_view text);
  // The palette colour under a point of the palette grid, for tests and hover.
  std::optional<uint32_t> colorAt(double gridX, double gridY) const;

 private:
  void drawSwatch();
  void buildPalette();
  void preview(uint32_t rgb);
  void pick(uint32_t rgb);

  uint32_t m_color { 0x000000 };
  bool m_editable { true };
  std::vector<uint32_t> m_colors;
  std::shared_ptr<display::Sprite> m_swatch, m_palette, m_grid, m_preview;
  std::shared_ptr<display::TextField> m_hex;
};

}  // namespace platform
