// The small shared operations of Util: formulas of game data, amounts with suffixes, number formats, list tests.
#include <gtest/gtest.h>

#include <cmath>

#include "com/utils/Util.h"

namespace dw {
namespace {

using platform::Value;

TEST(UtilFormula, EvaluatesGameDataFormulas) {
  struct Case {
    const char* expression;
    double expected;  // NaN: not a number (an ignored name or an unmatched bracket leaves an operand missing)
  };
  // "text" holds digits in a string and counts as the number 12, while "name" cannot be read as a
  // number and makes its formula NaN.
  const Value vars { { "level", 30 }, { "name", "abc" }, { "text", "12" } };
  // Powers group from the right, so 2 ^ 3 ^ 2 is 2 ^ 9 = 512, while minus and division group from
  // the left: 10 - 4 - 3 is 3. A power binds before a product, so 2 * 7 ^ 2 is 98. A leading minus
  // is no sign but an operator without its left operand, hence NaN for "- 3". With unknown symbols
  // between the numbers, the last number is the result.
  const Case cases[] = {
    { "2 ^ 3 ^ 2", 512 },       { "10 - 4 - 3", 3 },     { "(1 + 2) * 3", 9 }, { "7 % 3", 1 },
    { "-7 % 3", NAN },          { "level * 2 + 5", 65 }, { "text * 2", 24 },   { "2.5 * 2", 5 },
    { "1 + unknown * 2", NAN }, { "- 3", NAN },          { "", NAN },          { "8 / 2 / 2", 2 },
    { "2 * (3 + 4) ^ 2", 98 },  { "((2)", NAN },         { "1 + name", NAN },  { "10 $ 5 # 2", 2 },
  };
  for (const Case& c : cases) {
    const double got = Util::calculateFromString(c.expression, vars);
    // NaN is unequal even to itself, so it needs a test of its own.
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(got)) << c.expression << " gave " << got;
    } else {
      EXPECT_DOUBLE_EQ(got, c.expected) << c.expression;
    }
  }
}

TEST(UtilFormula, AmountsFormatsAndListTests) {
  struct Amount {
    const char* text;
    double value;
  };
  // Suffixes count in either case, outer spaces are dropped, and empty text is 0 and not an error.
  const Amount amounts[] = { { "50k", 50000 }, { "1.5M", 1500000 }, { "", 0 },
                             { " 12 ", 12 },   { "2b", 2e9 },       { "3T", 3e12 } };
  for (const Amount& a : amounts) {
    auto v = Util::convertToNumber(a.text);
    ASSERT_TRUE(v) << a.text;
    EXPECT_DOUBLE_EQ(*v, a.value) << a.text;
  }
  for (const char* bad : { "abc", "k12", "1.2.3k" }) {
    auto v = Util::convertToNumber(bad);
    EXPECT_FALSE(v) << bad;
    EXPECT_EQ(v.error(), "Invalid numeric value");
  }

  EXPECT_EQ(Util::formatNumberWithDot(1234567), "1.234.567");
  EXPECT_EQ(Util::formatNumberWithDot(100), "100");
  EXPECT_EQ(Util::formatNumberWithDot(1000), "1.000");
  EXPECT_EQ(Util::formatNumberWithDot(0), "0");
  EXPECT_EQ(Util::formatBytesSize(512), "512 B");
  // The units step by 1024: 1536 / 1024 = 1.50. Plain bytes are shown without decimals.
  EXPECT_EQ(Util::formatBytesSize(1536), "1.50 KB");
  EXPECT_EQ(Util::formatBytesSize(3.25 * 1048576), "3.25 MB");
  EXPECT_EQ(Util::formatBytesSize(1073741824), "1.00 GB");

  // Both tests compare across types, so "1" finds the number 1 and "true" finds the boolean, but
  // an entry must match as a whole: "skill_" does not find "skill_7".
  const Value list = Value::array({ 1, "2", true, "skill_7" });
  EXPECT_TRUE(Util::in_array(Value("1"), list));
  EXPECT_TRUE(Util::in_array(Value(2), list));
  EXPECT_FALSE(Util::in_array(Value(3), list));
  EXPECT_TRUE(Util::checkInArray("1", list));
  EXPECT_TRUE(Util::checkInArray("true", list));
  EXPECT_FALSE(Util::checkInArray("skill_", list));

  Value target { { "a", 1 }, { "keep", true } };
  // The first argument wins where both have a key, and keys found only in the target stay.
  Value merged = Util::copyObject(Value { { "a", 2 }, { "b", Value::array({ 1 }) } }, target);
  EXPECT_EQ(merged, (Value { { "a", 2 }, { "b", Value::array({ 1 }) }, { "keep", true } }));
  EXPECT_EQ(Util::copyObject(Value { { "x", 1 } }), (Value { { "x", 1 } }));
}

}  // namespace
}  // namespace dw
