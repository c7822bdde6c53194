/*
 * Builds the plain display objects that staff panels are put together from: captions, buttons,
 * text entries and framed panels. Each function returns a new object without a parent, so the
 * caller adds it to a container and keeps whatever reference it needs. The button builds its
 * caption with the label function and then changes the alignment.
 */
#include "staff/StaffWidgets.h"

#include "com/utils/DisplayNames.h"
#include "platform/display/Event.h"
#include "platform/display/Graphics.h"

namespace dw::staff {

using platform::display::TextFormat;

std::shared_ptr<TextField> makeTestLabel(const std::string& text, double size, uint32_t colour, bool bold,
                                         double width) {
  auto field = std::make_shared<TextField>();
  TextFormat format;
  format.font = "_sans";
  format.size = size;
  format.color = colour;
  format.bold = bold;
  field->setDefaultTextFormat(format);
  field->setWidth(width);
  field->setHeight(size + 16);
  field->setSelectable(false);
  // With the mouse off, a caption lying on a button does not take the click meant for the button.
  field->setMouseEnabled(false);
  field->setText(text);
  return field;
}

std::shared_ptr<Sprite> makeTestButton(const std::string& caption, double x, double y, double width, double height,
                                       std::function<void()> action, uint32_t colour) {
  auto button = std::make_shared<Sprite>();
  button->setName(caption);
  button->setButtonMode(true);
  button->graphics().beginFill(colour);
  button->graphics().drawRoundRect(0, 0, width, height, 12);
  button->graphics().endFill();
  auto text = makeTestLabel(caption, 18, 0xFFFFFF, true, width);
  auto format = text->defaultTextFormat();
  format.align = platform::display::TextAlign::Center;
  text->setDefaultTextFormat(format);
  // The same text is set again because a default format acts on text set after it; the first
  // setting was made before the format was centred.
  text->setText(caption);
  // The label is size + 16 = 34 high, so in a button 44 high it starts at y = 5. A button lower
  // than 34 gives a negative y.
  text->setY((height - text->height()) / 2);
  button->addChild(text);
  button->setX(x);
  button->setY(y);
  // A button with no action is wired by its owner (a screen of the kit, through its registry).
  if (action)
    button->addEventListener(platform::display::MouseEvent::CLICK, [action](platform::display::Event&) { action(); });
  return button;
}

std::shared_ptr<TextField> makeTestInput(const std::string& text, double width, double height, bool multiline) {
  auto field = std::make_shared<TextField>();
  TextFormat format;
  format.font = "_sans";
  format.size = 18;
  format.color = 0x111111;
  field->setDefaultTextFormat(format);
  field->setType(TextField::Type::Input);
  field->setMultiline(multiline);
  // Wrapping goes with multiline, so a one-line entry keeps long text on its single line.
  field->setWordWrap(multiline);
  field->setBackground(true);
  field->setBackgroundColor(0xF4F4F4);
  field->setBorder(true);
  field->setWidth(width);
  field->setHeight(height);
  field->setText(text);
  return field;
}

std::shared_ptr<Sprite> makeTestPanel(double width, double height) {
  auto panel = std::make_shared<Sprite>();
  panel->graphics().lineStyle(3, 0xF2C46D);
  panel->graphics().beginFill(0x1A1A2A, 0.95);
  panel->graphics().drawRoundRect(0, 0, width, height, 18);
  panel->graphics().endFill();
  return panel;
}

}  // namespace dw::staff
