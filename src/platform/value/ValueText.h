#pragma once
// A member's text compared where it lies, for the callers that only compare it: getString hands out a copy.
#include <string_view>

#include "platform/value/Value.h"

namespace platform {

// Whether getString(v, key, fallback) gives `text`: a text member is compared in place, numbers and booleans by their
// text form, and a missing or null member, or one of another kind, by the fallback.
bool textIs(const Value& v, std::string_view key, std::string_view text, std::string_view fallback = "");

}  // namespace platform
