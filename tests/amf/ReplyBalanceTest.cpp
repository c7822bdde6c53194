// The balance figures of a reply: one rule for the gold and the tokens (the reply reader's ranges), what counts as a
// balance, what it becomes, and what leaves the record's balance as it was.
#include <gtest/gtest.h>

#include <optional>

#include "Storage/Character.h"
#include "amf/ReplyBalance.h"
#include "com/amf/Reply.h"

namespace dw::test {
namespace {

using platform::Value;

std::optional<int64_t> goldOf(const Value& figure) {
  const Value record = { { "character_gold", figure } };
  const auto gold = Reply(record).read([](Figures& f) { return f.get("character_gold", range::balance); });
  return gold ? std::optional<int64_t>(*gold) : std::nullopt;
}

std::optional<int64_t> tokensOf(const Value& figure) {
  Character::account_tokens = 20;
  const Value record = { { "tokens", figure } };
  const auto tokens = setTokensFrom(record, "tokens");
  EXPECT_EQ(Character::account_tokens.get(), tokens ? *tokens : 20) << figure.dump() << ": set only when read";
  return tokens ? std::optional<int64_t>(*tokens) : std::nullopt;
}

TEST(ReplyBalance, GoldAndTokensAreWholeFiguresFromZeroUpAndAFractionIsCut) {
  struct Case {
    Value figure;
    std::optional<int64_t> gold;
    std::optional<int64_t> tokens;
  } cases[] = {
    { 130, 130, 130 },
    { 0, 0, 0 },
    { "250", 250, 250 },
    // The record keeps whole balances: a fraction drops toward zero, as a whole figure stored in it does.
    { 12.5, 12, 12 },
    { "12.9", 12, 12 },
    { 0.4, 0, 0 },
    // The tokens are held in 32 bits; the gold up to the largest whole figure a double holds.
    { 2147483647.0, 2147483647, 2147483647 },
    { 3000000000.0, 3000000000, {} },
    { 9007199254740991.0, 9007199254740991, {} },
    { "99999999999999999", {}, {} },
    // No balance at all: missing, no figure, below zero.
    { nullptr, {}, {} },
    { "", {}, {} },
    { "null", {}, {} },
    { "12 gold", {}, {} },
    { -5, {}, {} },
    { "-5", {}, {} },
    { -0.5, {}, {} },
    { "Infinity", {}, {} },
    { true, {}, {} },
    { Value::object(), {}, {} },
    { Value::array({ 5 }), {}, {} },
  };
  for (const Case& c : cases) {
    EXPECT_EQ(goldOf(c.figure), c.gold) << "gold " << c.figure.dump();
    EXPECT_EQ(tokensOf(c.figure), c.tokens) << "tokens " << c.figure.dump();
  }
}

TEST(ReplyBalance, ARefusedTokenBalanceNamesTheFigureAndKeepsTheRecord) {
  Character::account_tokens = 20;
  const Value reply = { { "status", 1 }, { "account_tokens", "null" } };
  const auto refused = setTokensFrom(reply, "account_tokens");
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.refusal().find("account_tokens"), std::string::npos) << refused.refusal();
  EXPECT_EQ(Character::account_tokens.get(), 20);
  EXPECT_FALSE(setTokensFrom(reply, "tokens")) << "a reply without the field sets no balance";
  EXPECT_EQ(Character::account_tokens.get(), 20);
  ASSERT_TRUE(setTokensFrom(Value { { "tokens", 25.75 } }, "tokens"));
  EXPECT_EQ(Character::account_tokens.get(), 25);
}

}  // namespace
}  // namespace dw::test
