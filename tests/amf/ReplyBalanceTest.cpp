// The balance figure of a reply: what counts as a gold or token balance and what leaves the record's balance as it
// was.
#include <gtest/gtest.h>

#include "Storage/Character.h"
#include "amf/ReplyBalance.h"

namespace dw::test {
namespace {

using platform::Value;

TEST(ReplyBalance, OnlyAWholeFigureFromZeroUpIsABalance) {
  struct Case {
    Value figure;
    std::optional<int64_t> balance;
  } cases[] = {
    { 130, 130 },          { 0, 0 },           { "250", 250 },          { 4000000000.0, 4000000000 },
    { nullptr, {} },       { "null", {} },     { "", {} },              { -5, {} },
    { "-5", {} },          { 12.5, {} },       { "12.5", {} },          { " 7", {} },
    { Value::object(), {} }, { Value::array(), {} }, { true, {} },      { "99999999999999999", {} },
  };
  for (const Case& c : cases) EXPECT_EQ(replyBalance(c.figure), c.balance) << c.figure.dump();
}

TEST(ReplyBalance, ARecordBalanceChangesOnlyForABalance) {
  Character::character_gold = "100";
  Character::account_tokens = 20;
  EXPECT_FALSE(setGoldFrom(Value()));
  EXPECT_FALSE(setTokensFrom(Value("null")));
  EXPECT_FALSE(setTokensFrom(Value(3000000000.0))) << "past what the token count holds";
  EXPECT_EQ(Character::character_gold.get(), "100");
  EXPECT_EQ(Character::account_tokens.get(), 20);
  EXPECT_TRUE(setGoldFrom(Value("140")));
  EXPECT_TRUE(setTokensFrom(Value(25)));
  EXPECT_EQ(Character::character_gold.get(), "140");
  EXPECT_EQ(Character::account_tokens.get(), 25);
}

}  // namespace
}  // namespace dw::test
