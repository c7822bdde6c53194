/*
 * Builds a passive text field, setting the default format before the text because that format
 * applies to text put in afterwards; an empty text is not set.
 */
#include "com/utils/LabelText.h"

namespace dw {

using platform::display::TextField;

std::shared_ptr<TextField> labelText(const platform::display::TextFormat& format, std::string_view text,
                                     TextField::AutoSize autoSize) {
  auto field = std::make_shared<TextField>();
  field->setDefaultTextFormat(format);
  field->setSelectable(false);
  field->setMouseEnabled(false);
  if (autoSize != TextField::AutoSize::None) field->setAutoSize(autoSize);
  if (!text.empty()) field->setText(text);
  return field;
}

}  // namespace dw
