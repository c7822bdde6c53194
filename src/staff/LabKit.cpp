/*
 * Builds the staff tools' controls from text fields and vector drawing. Fields start in text(),
 * which sets the format before the content, and each public maker then adds its own border,
 * wrapping or mouse settings. Buttons start in face(), which stores size and base colour as
 * properties on the sprite and wires the pointer states; paint() redraws the whole face from those
 * properties. Because the state lives on the sprite, repaint() and caption() work on a button
 * without any object beside it.
 */
#include "staff/LabKit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "com/utils/DisplayNames.h"
#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"

namespace dw::staff::labkit {

using platform::display::TextAlign;
using platform::display::TextFormat;

namespace {

// Property names under which a button carries its base colour, its caption and, for arrow buttons,
// its direction. A button without the arrow property is drawn as a plain box.
constexpr const char* BASE = "labkit.base";
constexpr const char* CAPTION = "labkit.caption";
constexpr const char* ARROW = "labkit.arrow";

std::shared_ptr<TextField> text(std::string_view value, double width, double height, const std::string& font,
                                double size, uint32_t colour, bool bold) {
  auto field = std::make_shared<TextField>();
  TextFormat format;
  format.font = font;
  format.size = size;
  format.color = colour;
  format.bold = bold;
  field->setDefaultTextFormat(format);
  field->setWidth(width);
  field->setHeight(height);
  field->setText(value);
  return field;
}

// The button's face in a colour: the box, its border, the arrow when it is one.
void paint(Sprite& button, uint32_t colour) {
  // A sprite without the size properties is drawn with a size of 0.
  const double w = button.property<double>("labkit.w") ? *button.property<double>("labkit.w") : 0;
  const double h = button.property<double>("labkit.h") ? *button.property<double>("labkit.h") : 0;
  auto& g = button.graphics();
  // Each repaint starts from an empty drawing; otherwise every change of pointer state would stack
  // another face on the last.
  g.clear();
  g.lineStyle(1, brighten(colour, 1.45), 0.55);
  g.beginFill(colour);
  g.drawRoundRect(0, 0, w, h, 12);
  g.endFill();
  if (const int* arrow = button.property<int>(ARROW)) {
    // The arrow is sized by the shorter side. A 40 by 30 button gives size 9 and centre (20, 15),
    // so a left arrow has its tip at (15.5, 15) and its back edge at x = 24.5, from y = 6 to y =
    // 24.
    const double size = std::min(w, h) * 0.3, cx = w / 2, cy = h / 2;
    // Ends the border's line, so the arrow is filled without an outline.
    g.lineStyle();
    g.beginFill(0xFFFFFF, 0.92);
    switch (static_cast<Arrow>(*arrow)) {
      case Arrow::Left:
        g.moveTo(cx + size / 2, cy - size);
        g.lineTo(cx - size / 2, cy);
        g.lineTo(cx + size / 2, cy + size);
        break;
      case Arrow::Right:
        g.moveTo(cx - size / 2, cy - size);
        g.lineTo(cx + size / 2, cy);
        g.lineTo(cx - size / 2, cy + size);
        break;
      case Arrow::Up:
        g.moveTo(cx - size, cy + size / 2);
        g.lineTo(cx, cy - size / 2);
        g.lineTo(cx + size, cy + size / 2);
        break;
      case Arrow::Down:
        g.moveTo(cx - size, cy - size / 2);
        g.lineTo(cx, cy + size / 2);
        g.lineTo(cx + size, cy - size / 2);
        break;
    }
    g.endFill();
  }
}

uint32_t baseOf(Sprite& button) {
  const uint32_t* base = button.property<uint32_t>(BASE);
  return base ? *base : BUTTON;
}

// The part common to caption and arrow buttons. It does not paint: the caller first sets what the
// face depends on, such as the arrow property, and then calls paint().
std::shared_ptr<Sprite> face(std::string_view name, double width, double height, uint32_t base) {
  auto button = std::make_shared<Sprite>();
  button->setName(std::string(name));
  button->setButtonMode(true);
  button->setProperty("labkit.w", width);
  button->setProperty("labkit.h", height);
  button->setProperty(BASE, base);
  // The listeners belong to the button and hold it by raw pointer; a shared pointer in them would
  // make the button own itself and never be freed.
  Sprite* raw = button.get();
  // Pointing lights it, pressing darkens it, releasing gives the pointed colour back, leaving the base colour.
  button->addEventListener(MouseEvent::ROLL_OVER, [raw](Event&) { paint(*raw, brighten(baseOf(*raw), 1.22)); });
  button->addEventListener(MouseEvent::MOUSE_DOWN, [raw](Event&) { paint(*raw, brighten(baseOf(*raw), 0.8)); });
  button->addEventListener(MouseEvent::MOUSE_UP, [raw](Event&) { paint(*raw, brighten(baseOf(*raw), 1.22)); });
  button->addEventListener(MouseEvent::ROLL_OUT, [raw](Event&) { paint(*raw, baseOf(*raw)); });
  return button;
}

}  // namespace

// Works on the low 24 bits; anything above them is dropped. For example 0x2B3442 times 1.22 gives
// 52, 63 and 80 for the three channels, which is 0x343F50. A factor below 1 darkens.
uint32_t brighten(uint32_t colour, double factor) {
  auto channel = [&](int shift) {
    const double v = std::floor(static_cast<double>((colour >> shift) & 0xFF) * factor);
    return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0)) << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

// Measures the caption in a throwaway field, 2000 wide so that the field's own width does not
// limit it. A button 100 wide allows 88 for the text. Sizes down to 10 are measured; 9 is the
// floor and is returned whether or not the caption fits.
double buttonLabelSize(std::string_view caption, double width, double height) {
  double size = height >= 30 ? 13 : 12;
  for (; size > 9; --size) {
    auto probe = text(caption, 2000, 40, "_sans", size, 0xFFFFFF, true);
    if (probe->textWidth() <= width - 12) break;
  }
  return size;
}

std::shared_ptr<TextField> label(std::string_view value, double width, double height, uint32_t colour) {
  auto field = text(value, width, height, "_sans", 12, colour, false);
  field->setWordWrap(true);
  field->setMultiline(true);
  field->setSelectable(false);
  field->setMouseEnabled(false);
  return field;
}

std::shared_ptr<TextField> heading(std::string_view value, double width) {
  std::string upper(value);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes above 127 have where char is signed.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto field = text(upper, width, 20, "_sans", 13, TEXT, true);
  TextFormat format = field->defaultTextFormat();
  format.letterSpacing = 1.1;
  field->setDefaultTextFormat(format);
  // Set again after the format change, so that the text is laid out with the letter spacing.
  field->setText(upper);
  field->setSelectable(false);
  field->setMouseEnabled(false);
  return field;
}

std::shared_ptr<TextField> box(std::string_view name, std::string_view value, double width, double height, bool mono) {
  auto field = text(value, width, height, mono ? "_typewriter" : "_sans", 12, TEXT, false);
  field->setName(std::string(name));
  field->setBorder(true);
  field->setBorderColor(0x3A4458);
  field->setBackground(true);
  field->setBackgroundColor(0x0C0F16);
  field->setWordWrap(true);
  field->setMultiline(true);
  field->setSelectable(true);
  return field;
}

std::shared_ptr<TextField> input(std::string_view name, std::string_view value, double width, double height,
                                 double size, bool bold) {
  auto field = text(value, width, height, "_typewriter", size, 0xFFFFFF, bold);
  field->setName(std::string(name));
  // The input type is what makes this field editable; box() leaves the type alone and only allows
  // selecting.
  field->setType(TextField::Type::Input);
  field->setBorder(true);
  field->setBorderColor(0x56627A);
  field->setBackground(true);
  field->setBackgroundColor(0x181D28);
  return field;
}

std::shared_ptr<Sprite> button(std::string_view caption, double width, double height, uint32_t base) {
  auto button = face(caption, width, height, base);
  auto field = text(caption, width, height, "_sans", buttonLabelSize(caption, width, height), 0xFFFFFF, true);
  TextFormat format = field->defaultTextFormat();
  format.align = TextAlign::Center;
  field->setDefaultTextFormat(format);
  field->setText(caption);
  field->setSelectable(false);
  // The label takes no mouse input, so that pointer events reach the button itself and not the
  // text on it.
  field->setMouseEnabled(false);
  // The field is shrunk to its text plus 4 and then centred: text 16 high in a button 30 high
  // gives a field of 20 at y = 5. The height has to be set before y, which is computed from it.
  field->setHeight(field->textHeight() + 4);
  field->setY((height - field->height()) / 2);
  // repaint() finds the label by this child name; the button's own name is the caption it was made
  // with and does not follow later changes.
  field->setName("caption");
  button->addChild(field);
  button->setProperty(CAPTION, std::string(caption));
  paint(*button, base);
  return button;
}

std::shared_ptr<Sprite> arrowButton(std::string_view name, Arrow direction, double width, double height,
                                    uint32_t base) {
  auto button = face(name, width, height, base);
  button->setProperty(ARROW, static_cast<int>(direction));
  paint(*button, base);
  return button;
}

void repaint(Sprite& button, uint32_t base, std::string_view newCaption) {
  // The base is stored as well as painted, because the pointer listeners derive their colours from
  // the property; painting alone would be lost at the next roll-over.
  button.setProperty(BASE, base);
  paint(button, base);
  if (newCaption.empty()) return;
  button.setProperty(CAPTION, std::string(newCaption));
  // An arrow button has no such child, so there only the property changes.
  if (auto field = std::dynamic_pointer_cast<TextField>(button.getChildByName("caption"))) field->setText(newCaption);
}

std::string caption(Sprite& button) {
  const std::string* held = button.property<std::string>(CAPTION);
  return held ? *held : "";
}

// The result is cut to 63 characters if it is longer. A small negative value keeps its sign, as in
// "-0.00", which FpsOverlay::report relies on when it decides whether to add a plus.
std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::shared_ptr<TextField> overlayText(std::string_view name, double x, double y, double size) {
  auto field = text("", 100, 20, "_typewriter", size, 0xFFFFFF, true);
  field->setName(std::string(name));
  field->setBackground(true);
  field->setBackgroundColor(0x000000);
  field->setMultiline(true);
  // The 100 by 20 given above is just a starting size; from here the field grows from its left
  // edge with its text.
  field->setAutoSize(TextField::AutoSize::Left);
  field->setSelectable(false);
  field->setMouseEnabled(false);
  field->setX(x);
  field->setY(y);
  return field;
}

std::shared_ptr<Sprite> card(std::string_view title, double width, double height) {
  auto card = std::make_shared<Sprite>();
  card->setName(std::string("card ") + std::string(title));
  auto& g = card->graphics();
  g.lineStyle(1, 0x2A3142);
  g.beginFill(CARD);
  g.drawRoundRect(0, 0, width, height, 10);
  g.endFill();
  g.lineStyle();
  g.beginFill(ACCENT);
  g.drawRect(0, 8, 3, 16);
  g.endFill();
  // Ten units are kept free on either side. The heading is 20 high at y = 5 and so ends at 25,
  // just above the area left for controls.
  auto head = heading(title, width - 20);
  head->setX(10);
  head->setY(5);
  card->addChild(head);
  return card;
}

}  // namespace dw::staff::labkit
