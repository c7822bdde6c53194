/*
 * Turns one text frame into a JSON object or a discarded value: the length check comes first, then
 * a counting pass over the text, and only what passes both is parsed.
 */
#include "coop/PveNetworkMessage.h"

#include <cstdint>

#include "com/utils/DisplayNames.h"
#include "platform/value/JsonBudget.h"

namespace dw {

namespace {

Value refuse(std::string* refusal, std::string reason) {
  if (refusal) *refusal = std::move(reason);
  return Value(Value::value_t::discarded);
}

}  // namespace

Value PveNetworkMessage::read(std::string_view frame, std::string* refusal) {
  if (frame.size() > MAX_BYTES)
    return refuse(refusal,
                  "a frame of " + std::to_string(frame.size()) + " bytes (at most " + std::to_string(MAX_BYTES) + ")");
  const platform::JsonBudgetCheck census = platform::checkJsonBudget(frame, MAX_NODES, MAX_DEPTH);
  if (!census.ok()) return refuse(refusal, census.over.empty() ? census.malformed : census.over);
  // With exceptions off, text that fails to parse gives a discarded value, which the object test
  // below refuses along with arrays and bare numbers.
  Value message = Value::parse(frame.begin(), frame.end(), nullptr, false);
  if (!message.is_object()) return refuse(refusal, "not a JSON object");
  return message;
}

}  // namespace dw
