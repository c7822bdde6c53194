/*
 * Builds a caption on labelText with left auto-sizing, then adds the outline, if any, and the
 * text; without an outline the field's filters are left untouched.
 */
#include "com/utils/Caption.h"

#include "com/utils/LabelText.h"

namespace dw {

std::shared_ptr<platform::display::TextField> makeCaption(std::string_view text,
                                                          const platform::display::TextFormat& format,
                                                          const std::optional<platform::display::GlowFilter>& outline) {
  auto field = labelText(format, {}, platform::display::TextField::AutoSize::Left);
  if (outline) field->setFilters({ *outline });
  field->setText(text);
  return field;
}

}  // namespace dw
