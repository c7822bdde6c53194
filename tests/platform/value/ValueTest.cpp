/*
 * Pins down how a loosely typed value is read as a number, a text or a member, and how JSON is
 * parsed and released. The conversion tests come first, as tables of inputs and exact results. The
 * look-up tests then read members of objects through the same kind of conversion and add fallbacks
 * for what is absent or of the wrong kind. Two tests use a second way of reading as the yardstick:
 * the object's own search, and the copied text. The last one compares a running count of heap
 * blocks before and after a release, so nothing else may allocate between its two readings.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/value/Value.h"
#include "platform/value/ValueText.h"
#include "support/CountedAllocations.h"  // this program counts its heap blocks

using namespace platform;

// The fraction is cut toward zero first, then the whole number is taken modulo 2^32 and read as
// signed. 99999999999 less 23 * 4294967296 leaves 1215752191, while 2147483648 is one past the
// largest int32_t and comes out as -2147483648. The order shows in 4294967295.5, which is cut to
// 4294967295 and so gives -1. NaN and both infinities have no whole part to wrap and give 0.
TEST(Value, WholeNumbersDropTheFractionAndWrapAt32Bits) {
  struct Case {
    double in;
    int32_t out;
  };
  const Case cases[] = {
    { 99999999999.0, 1215752191 },
    { 2147483648.0, -2147483648 },
    { 4294967296.0, 0 },
    { -1.9, -1 },
    { 1.9, 1 },
    { -2147483649.0, 2147483647 },
    { NAN, 0 },
    { INFINITY, 0 },
    { -0.5, 0 },
    { 123.0, 123 },
    { 2147483647.9, 2147483647 },
    { -2147483648.9, -2147483648 },
    { -2147483647.5, -2147483647 },
    { -INFINITY, 0 },
    { 4294967295.5, -1 },
    { -4294967297.0, -1 },
  };
  for (const auto& c : cases) EXPECT_EQ(toInt(c.in), c.out) << c.in;
}

// Ties go toward positive infinity, not away from zero as std::round does: -2.5 gives -2 where
// std::round gives -3. The -0.5 case accepts either sign of zero, since 0.0 == -0.0.
TEST(Value, RoundGoesHalfUp) {
  struct Case {
    double in;
    double out;
  };
  const Case cases[] = { { 2.5, 3 }, { -2.5, -2 }, { 2.4999, 2 }, { -2.51, -3 }, { 0.5, 1 }, { -0.5, 0 }, { 7, 7 } };
  for (const auto& c : cases) EXPECT_EQ(roundHalfUp(c.in), c.out) << c.in;
}

TEST(Value, DecimalTextReadsAsWholeNumber) {
  struct Case {
    const char* in;
    int32_t out;
  };
  // Blanks around the number and one sign are accepted, and reading stops at the first character
  // that is no digit, so "12abc" is 12. Without any digit the result is 0, not an error. Digits
  // too large for 32 bits wrap just as toInt wraps them.
  const Case cases[] = { { "", 0 },
                         { "abc", 0 },
                         { "42", 42 },
                         { " 17 ", 17 },
                         { "-8", -8 },
                         { "12abc", 12 },
                         { "99999999999", 1215752191 },
                         { "+3", 3 },
                         { "-", 0 } };
  for (const auto& c : cases) EXPECT_EQ(parseInt(c.in), c.out) << c.in;
}

// Unlike parseInt, toNumber takes the whole text or nothing: "1.2.3" is NaN rather than 1.2. Empty
// or blank text and null count as 0, while an array is NaN even when it is empty.
TEST(Value, FiguresOfValues) {
  EXPECT_EQ(toNumber(Value("12.5")), 12.5);
  EXPECT_EQ(toNumber(Value("")), 0);
  EXPECT_EQ(toNumber(Value("  ")), 0);
  EXPECT_TRUE(std::isnan(toNumber(Value("1.2.3"))));
  // strtod would read this word as infinity, so a conversion built on it has to turn the word away
  // first.
  EXPECT_TRUE(std::isnan(toNumber(Value("inf"))));
  EXPECT_EQ(toNumber(Value("0x1F")), 31);
  EXPECT_EQ(toNumber(Value("1e3")), 1000);
  EXPECT_EQ(toNumber(Value(true)), 1);
  EXPECT_EQ(toNumber(Value()), 0);
  EXPECT_TRUE(std::isnan(toNumber(Value::array())));
  EXPECT_EQ(toInt(Value("7.9")), 7);
  // A value held as a 64-bit integer wraps to the same result as the equal double in the first
  // test.
  EXPECT_EQ(toInt(Value(int64_t(99999999999))), 1215752191);
}

TEST(Value, NumbersPrintLikeTheGameExpects) {
  struct Case {
    double in;
    const char* out;
  };
  // These are the rules of ECMAScript number text: the fewest digits that read back as the same
  // double, exponents only from 1e21 upward and below 1e-6, and no zero padding in the exponent,
  // where printf would write 1e-07. Negative zero loses its sign.
  const Case cases[] = { { 3, "3" },
                         { 0.1, "0.1" },
                         { -2.5, "-2.5" },
                         { 1e21, "1e+21" },
                         { 123456789012, "123456789012" },
                         { 1e-7, "1e-7" },
                         { 0.000001, "0.000001" },
                         { NAN, "NaN" },
                         { -INFINITY, "-Infinity" },
                         { 0.1 + 0.2, "0.30000000000000004" },
                         { -0.0, "0" } };
  for (const auto& c : cases) EXPECT_EQ(numberToString(c.in), c.out);
  EXPECT_EQ(toString(Value(5)), "5");
  EXPECT_EQ(toString(Value(5.0)), "5");
  EXPECT_EQ(toString(Value()), "null");
}

TEST(Value, LenientLookUpsGiveDefaults) {
  // The kinds are mixed on purpose: "level" is a number held as text, "hp" has a fraction that
  // getInt cuts off, and "flag" is a 1 that getBool has to take as true.
  Value row = Value::parse(R"({"id":"skill_1","level":"12","hp":30.7,"list":[1,2],"flag":1,"obj":{}})");
  EXPECT_EQ(getString(row, "id"), "skill_1");
  EXPECT_EQ(getInt(row, "level"), 12);
  EXPECT_EQ(getInt(row, "hp"), 30);
  EXPECT_EQ(getInt(row, "missing", 5), 5);
  EXPECT_EQ(getInt(row, "list", 5), 5);  // wrong kind
  // Here the fallback wins, whereas parseInt turns text without digits into 0.
  EXPECT_EQ(getInt(row, "id", 9), 9);  // text that is no number
  EXPECT_EQ(getString(row, "hp"), "30.7");
  EXPECT_EQ(getString(row, "obj", "x"), "x");
  EXPECT_TRUE(getBool(row, "flag"));
  EXPECT_EQ(getNumber(Value(3), "x", 2), 2);  // not an object
  EXPECT_TRUE(at(row, "list").is_array());
  // An index past the end gives a null value instead of throwing, so look-ups can be chained
  // without checking each step.
  EXPECT_TRUE(at(at(row, "list"), 5).is_null());
  EXPECT_TRUE(at(Value("text"), "x").is_null());
}

// Member names that share leads, differ only in length, or hold bytes past 0x7F and a NUL: every member is found
// under its own name with its own value, and every near miss finds nothing, as the object's own search says.
TEST(Value, LookUpsFindEveryMemberByItsExactName) {
  using namespace std::string_literals;
  // The names must be unique, since a repeated one would overwrite the earlier index and fail that
  // entry's check. The name with a NUL is joined from std::string pieces, because a plain literal
  // converted to std::string would end at the NUL.
  const std::string names[] = { "",
                                "a",
                                "amount",
                                "amount_cp",
                                "amount_hp",
                                "amount_prc",
                                "amount_protection",
                                "duration",
                                "effect",
                                "effect_name",
                                "effects",
                                "Effect",
                                "\xc3\xa9t\xc3\xa9"s,
                                "\xff",
                                "z\x01",
                                "z"s + '\0' + "z",
                                "is_debuff",
                                "is_buff",
                                "no_disperse",
                                "display_duration",
                                "duration_deduct",
                                "chaos_duration",
                                "amount_prc_cp",
                                "abcdefgh",
                                "abcdefgz",
                                "abcdefghi",
                                "ab\xff",
                                "abc\x7f",
                                "z\xffzz",
                                "z\x01zz" };
  Value row = Value::object();
  // Each member holds its own index, so a look-up that lands on a neighbour shows up as a wrong
  // number. The fallback -1 used below equals none of the indices.
  for (size_t i = 0; i < std::size(names); ++i) row[names[i]] = static_cast<int64_t>(i);
  for (size_t i = 0; i < std::size(names); ++i) {
    EXPECT_TRUE(has(row, names[i])) << names[i];
    EXPECT_EQ(getInt(row, names[i], -1), static_cast<int32_t>(i)) << names[i];
    // Comparing addresses shows that at() refers to the stored member itself and not to a copy.
    EXPECT_EQ(&at(row, names[i]), &*row.find(names[i])) << names[i];
  }
  const std::string misses[] = { "am",
                                 "amount_",
                                 "amount_c",
                                 "amount_protections",
                                 "durationx",
                                 "effec",
                                 "\xc3",
                                 "\xfe",
                                 "z",
                                 "z"s + '\0',
                                 "A",
                                 " effect",
                                 "display_duratio",
                                 "duration_deducT",
                                 "chaos_durationz",
                                 "abcdefg",
                                 "abcdefgi",
                                 "abcdefghij",
                                 "ab\xfe",
                                 "abc\x80",
                                 "z\x80zz",
                                 "amount_prc_cq",
                                 "effect_namf" };
  // The search comes after at() on purpose: had the look-up inserted a null member under the
  // missing name, as operator[] on a mutable object does, row.find would now find it.
  for (const std::string& name : misses) {
    EXPECT_FALSE(has(row, name)) << name;
    EXPECT_TRUE(at(row, name).is_null()) << name;
    EXPECT_EQ(row.find(name), row.end()) << name;
  }
}

// The text compared in place answers as the copy getString gives would, for members of every kind and for fallbacks.
TEST(Value, TextComparedInPlaceAnswersAsTheCopyWould) {
  const Value row = Value::parse(R"({"id":"skill_1","long":"critical_on_heavy_voltage","n":5,"f":0.5,"b":true,
      "z":null,"list":[1],"obj":{"a":1},"empty":""})");
  // Ten keys, nine texts and three fallbacks give 270 combinations, among them a text that is only
  // the lead of a member ("skill_") and fallbacks that equal one of the texts.
  const char* keys[] = { "id", "long", "n", "f", "b", "z", "list", "obj", "empty", "missing" };
  const char* texts[] = { "skill_1", "critical_on_heavy_voltage", "5", "0.5", "true", "", "x", "skill_", "null" };
  const char* fallbacks[] = { "", "x", "null" };
  for (const char* key : keys)
    for (const char* text : texts)
      for (const char* fallback : fallbacks)
        EXPECT_EQ(textIs(row, key, text, fallback), getString(row, key, fallback) == text)
            << key << " / " << text << " / " << fallback;
  // The loop only proves that both ways agree, so these lines fix some answers outright. A value
  // that is no object uses the fallback, empty by default, and a number is compared by its printed
  // text, so 5 does not match "5.0".
  EXPECT_TRUE(textIs(row, "long", "critical_on_heavy_voltage"));
  EXPECT_TRUE(textIs(Value(3), "id", ""));
  EXPECT_FALSE(textIs(row, "n", "5.0"));
}

TEST(Value, ParseJsonNeverThrows) {
  std::string error;
  // Broken input is reported through the discarded state of the result and the error text. The
  // error pointer may be left out, as the next call does.
  EXPECT_TRUE(parseJson("{\"a\":", &error).is_discarded());
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(parseJson("[1,2]").size(), 2u);
}

// A record emptied innermost first is let go without a block of working room, however its members nest; what nests
// past the levels emptied is still let go whole.
TEST(Value, AValueEmptiedInnermostFirstIsLetGoWithoutRoom) {
  const Value record = Value::parse(R"({"id":"skill_1023:5","skill_id":"skill_1023","name":"Eye of Mirror",
      "anims":{"hit":[24,30],"splash":{"add":3,"remove":9},"effects":[{"add":4,"name":"ball"}]},
      "effects":[{"effect":"recover_hp","amount":[1,[2,[3]]]}],"empty":{},"none":[]})");
  for (Value v : { record, record["anims"]["effects"], Value("a text longer than a short one") }) {
    // The copy keeps the original type and content for the checks below, and it is made before the
    // count is read so that its own blocks do not matter.
    const Value kept = v;
    const long before = dw::bench::allocations();
    emptyInnermostFirst(v);
    // Objects and arrays end up empty but keep their type; a plain text is left unchanged.
    if (kept.is_structured())
      EXPECT_TRUE(v.empty() && v.type() == kept.type());
    else
      EXPECT_EQ(v, kept);
    // Assigning null destroys what is left of the value, so the count compared next covers the
    // release as well as the emptying.
    v = nullptr;
    EXPECT_EQ(dw::bench::allocations(), before);
  }
  Value deep = Value::array();
  // Each pass wraps the value so far as the first element of a new pair: [[],0], then [[[],0],1],
  // and so on, 200 levels around the empty array.
  for (int i = 0; i < 200; ++i) deep = Value::array({ std::move(deep), i });
  emptyInnermostFirst(deep);
  EXPECT_TRUE(deep.is_array() && deep.empty());
}
