#pragma once
// A text field that a screen makes in code beside its art (a label, a score, a caption): of the format given, never
// selectable and never taking the mouse, so that the clicks fall through to what lies beneath it.
#include <memory>
#include <string_view>

#include "platform/display/TextField.h"

namespace dw {

// The field with its text; `autoSize` is set before the text, so that a sized field fits it at once.
std::shared_ptr<platform::display::TextField> labelText(
    const platform::display::TextFormat& format, std::string_view text = {},
    platform::display::TextField::AutoSize autoSize = platform::display::TextField::AutoSize::None);

}  // namespace dw
