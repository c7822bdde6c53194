#pragma once
// A balance a reply sets (the gold, the tokens): a whole number from 0 up, sent as a number or as a text of digits.
// Anything else (a missing field, null, the text "null", a fraction, a negative figure, a record) is no balance: the
// screen keeps the balance it shows and tells the player the reply was wrong (WRONG_BALANCE).
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/value/Value.h"

namespace dw {

inline constexpr std::string_view WRONG_BALANCE = "The server sent a wrong balance; the one shown is kept.";

std::optional<int64_t> replyBalance(const platform::Value& figure);

// The player record's gold and tokens set from a reply's figure; false (and the balance kept) when it is no balance.
// Tokens are kept in 32 bits: a figure past that is no balance either.
bool setGoldFrom(const platform::Value& figure);
bool setTokensFrom(const platform::Value& figure);

}  // namespace dw
