#pragma once
// A token balance a reply sets on the player record is read as every figure of a reply is (amf/Reply.h): a figure
// of range::tokens, sent as a number or as a text of one. Like the record's other whole figures it drops a fraction
// toward zero; a field that is missing, null, "", no figure ("null", a record) or outside the range (negative, past
// what the record's 32 bits hold) is no balance: the record keeps the balance it has and the screen tells the player
// the reply was wrong (WRONG_BALANCE). The gold follows the same rule with range::balance.
#include <cstdint>
#include <string_view>

#include "com/amf/Reply.h"
#include "platform/value/Value.h"

namespace dw {

inline constexpr std::string_view WRONG_BALANCE = "The server sent a wrong balance; the one shown is kept.";

// Sets Character::account_tokens from the figure under key in the record (a reply or a part of one); the new balance,
// or the refusal with the balance kept.
Typed<int32_t> setTokensFrom(const platform::Value& record, std::string_view key);

}  // namespace dw
