#pragma once
// The controls of the staff labs that draw themselves in code: cards with a heading, labels, read-only boxes, inputs,
// buttons that light up under the pointer and arrow buttons. Every control is named after its caption (or the name
// given), so an input script and a test reach it by that name.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/DisplayObject.h"
#include "platform/display/TextField.h"

namespace dw::staff::labkit {

constexpr uint32_t BUTTON = 0x2B3442, GREEN = 0x2E7D5B, AMBER = 0x8A6420, RED = 0x8E2B2B;
constexpr uint32_t CARD = 0x1A1F2B, PANEL = 0x101018, ACCENT = 0x4FA3E0, MUTED = 0x7F8AA0, TEXT = 0xE8ECF3;

// Each of the three channels multiplied by the factor, the fraction dropped, clamped to 0..255.
uint32_t brighten(uint32_t colour, double factor);
// The bold label size of a button: 13 when it is at least 30 high, else 12, then 1 smaller at a time down to 9
// until the caption fits within the width less 12.
double buttonLabelSize(std::string_view caption, double width, double height);

enum class Arrow { Left, Right, Up, Down };

// A plain label (sans 12) or a heading (bold 13, in capitals with a letter spacing of 1.1); wrapping, not selectable.
std::shared_ptr<platform::display::TextField> label(std::string_view text, double width, double height = 18,
                                                    uint32_t colour = TEXT);
std::shared_ptr<platform::display::TextField> heading(std::string_view text, double width);
// A bordered, wrapping, selectable read-only box with margins of 6 (monospace, or sans).
std::shared_ptr<platform::display::TextField> box(std::string_view name, std::string_view text, double width,
                                                  double height, bool mono = true);
// A bordered, editable input (monospace 13, white text, or the size and boldness given).
std::shared_ptr<platform::display::TextField> input(std::string_view name, std::string_view text, double width,
                                                    double height = 22, double size = 13, bool bold = false);
// A button in its base colour; its owner wires the click. repaint() gives it another base colour.
std::shared_ptr<platform::display::Sprite> button(std::string_view caption, double width, double height,
                                                  uint32_t base = BUTTON);
std::shared_ptr<platform::display::Sprite> arrowButton(std::string_view name, Arrow direction, double width,
                                                       double height, uint32_t base = BUTTON);
// A button's new base colour (a toggle's on or off tint); its caption when given.
void repaint(platform::display::Sprite& button, uint32_t base, std::string_view caption = {});
// The caption of a button made here.
std::string caption(platform::display::Sprite& button);
// A number in fixed notation with the decimals given, rounded ("40.0", "-0.80").
std::string fixed(double value, int decimals);
// A staff overlay's text on the stage: monospaced, bold, white on black, growing with its text, no mouse input.
std::shared_ptr<platform::display::TextField> overlayText(std::string_view name, double x, double y, double size);
// A dark card with the accent bar at its left edge and its heading at the top; controls go below y = 28.
std::shared_ptr<platform::display::Sprite> card(std::string_view title, double width, double height);

}  // namespace dw::staff::labkit
