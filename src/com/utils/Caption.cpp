#include "com/utils/Caption.h"

namespace dw {

std::shared_ptr<platform::display::TextField> makeCaption(std::string_view text,
                                                          const platform::display::TextFormat& format,
                                                          const std::optional<platform::display::GlowFilter>& outline) {
  using platform::display::TextField;
  auto field = std::make_shared<TextField>();
  field->setDefaultTextFormat(format);
  field->setAutoSize(TextField::AutoSize::Left);
  field->setSelectable(false);
  field->setMouseEnabled(false);
  if (outline) field->setFilters({ *outline });
  field->setText(text);
  return field;
}

}  // namespace dw
