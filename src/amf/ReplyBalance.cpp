/*
 * Reads one figure through range::tokens, stores it only when the read succeeds, and returns that
 * same result either way.
 */
#include "amf/ReplyBalance.h"

#include "Storage/Character.h"

namespace dw {

Typed<int32_t> setTokensFrom(const platform::Value& record, std::string_view key) {
  const Typed<int32_t> tokens =
      Reply(record).read([key](Figures& f) { return static_cast<int32_t>(f.get(key, range::tokens)); });
  if (tokens) Character::account_tokens = *tokens;
  return tokens;
}

}  // namespace dw
