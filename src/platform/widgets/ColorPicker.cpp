/*
 * Draws a swatch that toggles a palette below it. The palette is built on the first opening and
 * then kept, and it counts as open exactly while it is a child of this control. Pointer moves over
 * the grid go through colorAt to preview, which leaves the selected colour alone. A grid click, or
 * Enter in the digits field, ends in pick, which stores the colour, redraws the swatch, closes the
 * palette and announces the change.
 */
#include "platform/widgets/ColorPicker.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"

namespace platform {

using namespace display;

namespace {
constexpr double PAD = 4;
constexpr double BAR = 24;  // the preview and digits above the grid

std::vector<uint32_t> webColors() {
  // Six levels per channel; laid out as two bands of three red blocks, green down and blue across each block.
  std::vector<uint32_t> out(216);
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) {
        // For r 4, g 2, b 5 this gives column 1 * 6 + 5 = 11 and row 1 * 6 + 2 = 8, so slot 8 * 18
        // + 11 = 155 holds 0xCC66FF. The slots fill 18 columns by 12 rows exactly, which depends
        // on COLUMNS staying 18.
        int col = (r % 3) * 6 + b, row = (r / 3) * 6 + g;
        out[size_t(row * ColorPicker::COLUMNS + col)] =
            uint32_t(r * 0x33) << 16 | uint32_t(g * 0x33) << 8 | uint32_t(b * 0x33);
      }
  return out;
}
}  // namespace

ColorPicker::ColorPicker() : m_colors(webColors()), m_swatch(std::make_shared<Sprite>()) {
  m_swatch->setButtonMode(true);
  addChild(m_swatch);
  m_swatch->on<MouseEvent>(MouseEvent::CLICK, [this](MouseEvent&) { isOpen() ? close() : open(); });
  drawSwatch();
}

// Blanks are dropped wherever they stand, and fewer than six digits are accepted: "F0" reads as
// 0x0000F0.
std::optional<uint32_t> ColorPicker::parseHex(std::string_view text) {
  std::string t;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) t += c;
  if (t.rfind("#", 0) == 0)
    t = t.substr(1);
  else if (t.rfind("0x", 0) == 0 || t.rfind("0X", 0) == 0)
    t = t.substr(2);
  // A lone "#" ends up empty here. The limit of six digits also keeps the result within 24 bits.
  if (t.empty() || t.size() > 6) return std::nullopt;
  uint32_t v = 0;
  for (char c : t) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    v = v * 16 + uint32_t(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
  }
  return v;
}

// Setting the colour from code dispatches no event; "change" comes from pick alone. Bits above the
// lower 24 are dropped, which hexValue relies on to print six digits.
void ColorPicker::setSelectedColor(uint32_t rgb) {
  m_color = rgb & 0xFFFFFF;
  drawSwatch();
  if (m_palette) preview(m_color);
}

std::string ColorPicker::hexValue() const {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%06X", unsigned(m_color));
  return buf;
}

void ColorPicker::setEditable(bool on) {
  m_editable = on;
  if (m_hex) m_hex->setType(on ? TextField::Type::Input : TextField::Type::Dynamic);
}

void ColorPicker::setColors(std::vector<uint32_t> colors) {
  m_colors = std::move(colors);
  // Read before the palette is let go, since isOpen() looks at m_palette. A palette that was open
  // is rebuilt from the new colours and dispatches "open" again, without a "close" before it.
  bool wasOpen = isOpen();
  if (m_palette) removeChild(m_palette);
  m_palette.reset();
  if (wasOpen) open();
}

void ColorPicker::drawSwatch() {
  Graphics& g = m_swatch->graphics();
  g.clear();
  g.lineStyle(1, 0x666666);
  g.beginFill(0xFFFFFF);
  g.drawRect(0, 0, SWATCH, SWATCH);
  g.endFill();
  g.lineStyle();
  g.beginFill(m_color);
  g.drawRect(3, 3, SWATCH - 6, SWATCH - 6);
  g.endFill();
}

std::optional<uint32_t> ColorPicker::colorAt(double gx, double gy) const {
  // Tested before the conversion, because int(-0.5) is 0 and would hit the first column.
  if (gx < 0 || gy < 0) return std::nullopt;
  int col = int(gx / CELL), row = int(gy / CELL);
  // Without this, a point right of the last column would count as the first cell of the next row.
  if (col >= COLUMNS) return std::nullopt;
  size_t i = size_t(row) * COLUMNS + size_t(col);
  if (i >= m_colors.size()) return std::nullopt;
  return m_colors[i];
}

void ColorPicker::buildPalette() {
  // Rounds up so a partly filled last row gets its space: 216 colours take 12 rows, 217 take 13.
  int rows = int((m_colors.size() + COLUMNS - 1) / COLUMNS);
  double gridW = COLUMNS * CELL, gridH = rows * CELL;
  m_palette = std::make_shared<Sprite>();
  m_palette->setY(SWATCH + 2);
  Graphics& bg = m_palette->graphics();
  bg.lineStyle(1, 0x666666);
  bg.beginFill(0xEEEEEE);
  bg.drawRect(0, 0, gridW + 2 * PAD, gridH + BAR + 2 * PAD);
  bg.endFill();

  m_preview = std::make_shared<Sprite>();
  m_preview->setPosition(PAD, PAD);
  m_palette->addChild(m_preview);

  m_hex = std::make_shared<TextField>();
  m_hex->setPosition(PAD + 46, PAD);
  m_hex->setWidth(70);
  m_hex->setHeight(20);
  m_hex->setBorder(true);
  m_hex->setBackground(true);
  m_hex->setMaxChars(6);
  m_hex->setRestrict("0-9A-Fa-f");
  TextFormat f;
  f.font = "_sans";
  f.size = 12;
  m_hex->setDefaultTextFormat(f);
  m_hex->setType(m_editable ? TextField::Type::Input : TextField::Type::Dynamic);
  m_hex->on<KeyboardEvent>(KeyboardEvent::KEY_DOWN, [this](KeyboardEvent& e) {
    if (e.keyCode != Keyboard::ENTER || !m_editable) return;
    // Digits that cannot be read leave the palette open and the selection as it was.
    if (auto c = parseHex(m_hex->text())) pick(*c);
  });
  m_palette->addChild(m_hex);

  m_grid = std::make_shared<Sprite>();
  m_grid->setPosition(PAD, PAD + BAR);
  Graphics& g = m_grid->graphics();
  for (size_t i = 0; i < m_colors.size(); ++i) {
    g.beginFill(m_colors[i]);
    // The same cell arithmetic as colorAt, which has to change along with it.
    g.drawRect(double(i % COLUMNS) * CELL, double(i / COLUMNS) * CELL, CELL, CELL);
    g.endFill();
  }
  m_grid->on<MouseEvent>(MouseEvent::MOUSE_MOVE, [this](MouseEvent& e) {
    if (auto c = colorAt(e.localX, e.localY)) preview(*c);
  });
  m_grid->on<MouseEvent>(MouseEvent::MOUSE_OUT, [this](MouseEvent&) { preview(m_color); });
  m_grid->on<MouseEvent>(MouseEvent::CLICK, [this](MouseEvent& e) {
    if (auto c = colorAt(e.localX, e.localY)) pick(*c);
  });
  m_palette->addChild(m_grid);
}

void ColorPicker::preview(uint32_t rgb) {
  // Nothing to draw before the first opening. m_hex is created together with m_preview, so this
  // one test covers both.
  if (!m_preview) return;
  Graphics& g = m_preview->graphics();
  g.clear();
  g.lineStyle(1, 0x666666);
  g.beginFill(rgb);
  g.drawRect(0, 0, 40, 20);
  g.endFill();
  char buf[8];
  std::snprintf(buf, sizeof buf, "%06X", unsigned(rgb & 0xFFFFFF));
  m_hex->setText(buf);
}

void ColorPicker::open() {
  if (isOpen()) return;
  if (!m_palette) buildPalette();
  addChild(m_palette);
  // A hover before the last closing may have left another colour showing.
  preview(m_color);
  if (Stage* s = stage(); s && m_editable) s->setFocus(m_hex);
  dispatchEvent(Event::OPEN);
}

void ColorPicker::close() {
  if (!isOpen()) return;
  removeChild(m_palette);
  dispatchEvent(Event::CLOSE);
}

// The new colour is stored before "close" and "change" go out, so listeners to either read it.
// Picking the colour already selected dispatches "change" too.
void ColorPicker::pick(uint32_t rgb) {
  m_color = rgb & 0xFFFFFF;
  drawSwatch();
  close();
  dispatchEvent(Event::CHANGE);
}

}  // namespace platform
