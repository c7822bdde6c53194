// Fuzz target for the co-op connection's frame reader: any frame must end in one JSON object within the reader's
// bounds or in a refusal with its reason, never a crash, a hang or unbounded memory. An object it accepts must be
// accepted again, as large, once written out.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "coop/PveNetworkMessage.h"

using dw::PveNetworkMessage;
using platform::Value;

namespace {

// Values and depth of a parsed value, counted as the reader counts them (keys are no values).
void measure(const Value& v, size_t depth, size_t& nodes, size_t& deepest) {
  ++nodes;
  if (!v.is_structured()) return;
  if (depth + 1 > deepest) deepest = depth + 1;
  for (const Value& child : v) measure(child, depth + 1, nodes, deepest);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view frame(reinterpret_cast<const char*>(data), size);
  std::string refusal;
  const Value message = PveNetworkMessage::read(frame, &refusal);
  if (message.is_discarded()) {
    if (refusal.empty()) std::abort();
    return 0;
  }
  if (!message.is_object() || !refusal.empty()) std::abort();
  size_t nodes = 0, deepest = 0;
  measure(message, 0, nodes, deepest);
  if (nodes > PveNetworkMessage::MAX_NODES || deepest > PveNetworkMessage::MAX_DEPTH) std::abort();
  const Value again = PveNetworkMessage::read(message.dump());
  if (!again.is_object()) std::abort();
  size_t againNodes = 0, againDeepest = 0;
  measure(again, 0, againNodes, againDeepest);
  if (againNodes != nodes || againDeepest != deepest) std::abort();
  return 0;
}
