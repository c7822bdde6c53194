#pragma once
// A text that the code draws itself rather than finding it in the art: a caption, an amount, a page number. It sizes
// itself from the left to what it says, cannot be selected, and lets the mouse through, so a caption laid over a
// button or a row never takes that one's click. Where it sits on busy art, an outline (a glow around the letters)
// keeps it readable. A label made in code without those (its own size, no outline) is labelText's.
#include <memory>
#include <optional>
#include <string_view>

#include "platform/display/Filters.h"
#include "platform/display/TextField.h"

namespace dw {

std::shared_ptr<platform::display::TextField> makeCaption(
    std::string_view text, const platform::display::TextFormat& format,
    const std::optional<platform::display::GlowFilter>& outline = std::nullopt);

}  // namespace dw
