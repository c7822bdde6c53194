#pragma once
// A JSON text from outside read against a budget before it is built: its values counted and its nesting measured as
// the parser meets them, without building anything, the read stopping at the first step over the budget. What the
// text then parses into stays within a small multiple of its size.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

struct JsonBudgetCheck {
  std::string over;  // why the text breaks the budget ("more than N values", "nesting deeper than N"), or ""
  std::string malformed;  // the parser's reason when the text is no JSON (then over is ""), or ""
  bool ok() const { return over.empty() && malformed.empty(); }
};

JsonBudgetCheck checkJsonBudget(std::string_view text, size_t maxValues, size_t maxDepth);

}  // namespace platform
