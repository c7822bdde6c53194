// The reply reader: one status rule for every reply, and the field coercions the screens read through.
#include <gtest/gtest.h>

#include "com/amf/Reply.h"

namespace dw::test {
namespace {

using platform::Value;

// Each row is read three ways, through status(), ok() and is(0), so the views can't drift apart.
// Numbers, numeric texts and booleans coerce, so "505" reads as 505 and true as 1. An empty text,
// a word, a list, or a reply that is no record gives nullopt.
TEST(Reply, OneStatusRule) {
  struct Case {
    Value reply;
    std::optional<double> status;
  } cases[] = {
    { { { "status", 1 } }, 1 },
    { { { "status", "1" } }, 1 },
    { { { "status", 2.0 } }, 2 },
    { { { "status", "505" } }, 505 },
    { { { "status", -1 } }, -1 },
    { { { "status", 0 } }, 0 },
    { { { "status", "0" } }, 0 },
    { { { "status", true } }, 1 },
    // no status: neither success nor any outcome a screen names
    { { { "status", nullptr } }, std::nullopt },
    { { { "status", "" } }, std::nullopt },
    { { { "status", "ok" } }, std::nullopt },
    { { { "status", Value::array({ 1 }) } }, std::nullopt },
    { { { "result", "no status at all" } }, std::nullopt },
    { Value::array({ 1 }), std::nullopt },
    { nullptr, std::nullopt },
  };
  for (const Case& c : cases) {
    Reply reply(c.reply);
    EXPECT_EQ(reply.status(), c.status) << c.reply.dump();
    // An empty optional never equals 1.0, so this expects ok() to be false for a missing status as
    // well as for 2, 505, -1 and 0.
    EXPECT_EQ(reply.ok(), c.status == 1.0) << c.reply.dump();
    EXPECT_FALSE(reply.is(0) && !c.status) << "a missing status is not 0: " << c.reply.dump();
  }
}

TEST(Reply, FieldsReadAsTheirKindWithTheFallbackForNullOrMissing) {
  Value raw = { { "name", "Yuki" },
                { "level", "12" },
                { "gold", 1500.7 },
                { "none", nullptr },
                { "record", { { "a", 1 } } },
                { "on", 1 },
                { "off", "" },
                { "result", "Too many attempts" },
                { "error", 110 } };
  Reply reply(raw);
  EXPECT_EQ(reply.text("name"), "Yuki");
  EXPECT_EQ(reply.text("level"), "12");
  // The text keeps the fraction that integer() drops further down: 1500.7 reads as "1500.7" here
  // and as 1500 there, not rounded up to 1501.
  EXPECT_EQ(reply.text("gold"), "1500.7");
  // A key that holds null and a key that is absent take the same path to the fallback.
  EXPECT_EQ(reply.text("none", "fallback"), "fallback");
  EXPECT_EQ(reply.text("missing", "fallback"), "fallback");
  EXPECT_EQ(reply.text("record"), "") << "a record where a text was expected";
  EXPECT_EQ(reply.integer("level"), 12);
  EXPECT_EQ(reply.integer("gold"), 1500);
  EXPECT_EQ(reply.integer("none", 1), 1);
  EXPECT_EQ(reply.integer("name", 7), 7) << "a text that is no number";
  EXPECT_DOUBLE_EQ(reply.number("gold"), 1500.7);
  EXPECT_TRUE(reply.flag("on"));
  EXPECT_FALSE(reply.flag("off"));
  EXPECT_FALSE(reply.flag("missing"));
  EXPECT_EQ(reply.message(), "Too many attempts");
  EXPECT_EQ(reply.error(), 110);
  EXPECT_TRUE(reply["missing"].is_null());
  // has() asks only whether the key is there. It is true for "none" although text() and integer()
  // fall back on it, so it can't tell whether a field has a usable value.
  EXPECT_TRUE(reply.has("none"));
}

// A figure is first parsed, then cut to a whole number and held against its range: 12.9 and "0x0C"
// both give 12. "Infinity" parses and fails on the range, while "NaN" fails as no figure. Null and
// "" count as missing, which refuses the reply here because get() is given no fallback.
TEST(Reply, FiguresStandInTheirRangeOrRefuseTheReply) {
  struct Case {
    Value figure;
    Range range;
    std::optional<int64_t> read;  // nullopt: the reply is refused
    // Searched for as a substring, so a row may name just the telling part. Rows that are accepted
    // leave it empty, as it isn't looked at for them.
    const char* says;  // part of the refusal
  } cases[] = {
    { 12, range::level, 12, "" },
    { "12", range::level, 12, "" },
    { 12.9, range::level, 12, "" },
    { "0x0C", range::level, 12, "" },
    { 1e9, range::level, std::nullopt, "level 1000000000 is not between 1 and 1000" },
    { 0, range::level, std::nullopt, "not between 1 and 1000" },
    { "NaN", range::level, std::nullopt, "level \"NaN\" is not a figure" },
    { "x42", range::level, std::nullopt, "\"x42\" is not a figure" },
    { "\"a\":[1", range::level, std::nullopt, "is not a figure" },
    { Value::array({ 1 }), range::level, std::nullopt, "[1] is not a figure" },
    { Value::object({ { "a", 1 } }), range::level, std::nullopt, "is not a figure" },
    { true, range::level, std::nullopt, "true is not a figure" },
    { "Infinity", range::level, std::nullopt, "not between" },
    { -1e308, range::balance, std::nullopt, "balance (figure) -1e+308 is not between 0 and 9007199254740991" },
    { 1e308, range::xp, std::nullopt, "XP (figure) 1e+308 is not between" },
    { 9007199254740991.0, range::balance, 9007199254740991, "" },
    { -2147483649.0, range::count, std::nullopt, "count (figure) -2147483649 is not between 0 and 1000000" },
    { 1000000, range::count, 1000000, "" },
    { 1e9, range::page, std::nullopt, "page (figure) 1000000000 is not between 0 and 1000000" },
    { -1, range::page, std::nullopt, "page (figure) -1 is not between" },
    { nullptr, range::level, std::nullopt, "it has no level" },
    { "", range::xp, std::nullopt, "it has no XP (figure)" },
  };
  for (const Case& c : cases) {
    // The key equals the range's name only for "level". The other rows use "figure", which brings
    // out the longer wording where the name is followed by the key, as in "balance (figure)".
    const Value raw = c.range.name == "level" ? Value { { "level", c.figure } } : Value { { "figure", c.figure } };
    const std::string key = c.range.name == "level" ? "level" : "figure";
    // read() hands the lambda a Figures and wraps what it returns. After a refusal the result
    // tests false and carries the text, so the value get() returned in the meantime must not be
    // used.
    const auto got = Reply(raw).read([&](Figures& f) { return f.get(key, c.range); });
    // This has to be an ASSERT: the branch below dereferences both optionals, which is only valid
    // once they are known to agree.
    ASSERT_EQ(static_cast<bool>(got), c.read.has_value()) << raw.dump() << " " << got.refusal();
    if (got) {
      EXPECT_EQ(*got, *c.read) << raw.dump();
      EXPECT_TRUE(got.refusal().empty());
    } else {
      EXPECT_NE(got.refusal().find(c.says), std::string::npos) << got.refusal();
      EXPECT_NE(got.refusal().find("Nothing was changed"), std::string::npos) << got.refusal();
    }
  }
}

TEST(Reply, AMissingOptionalFigureReadsAsItsFallbackAndTheFirstRefusalIsTheOneTold) {
  const Value raw = { { "level", 5 },
                      { "gold", "" },
                      { "count", 1e12 },
                      { "page", "x" },
                      { "friends", Value::array({ { { "level", 3 } }, { { "level", 1e9 } } }) } };
  // One Figures collects the outcome of many reads, so a caller can read every field first and
  // check ok() once at the end.
  Figures f(raw);
  EXPECT_EQ(f.get("gold", range::balance, 7), 7) << "\"\" reads as missing";
  EXPECT_EQ(f.get("tokens", range::balance, 3), 3);
  EXPECT_EQ(f.get("level", range::level, 1), 5);
  EXPECT_TRUE(f.ok());
  // The fallback covers missing fields only. 1e12 is present but above the limit of 1000000, so it
  // refuses the reply instead of reading as 0.
  f.get("count", range::count, 0);
  // "x" is a second bad figure, but the refusal checked below still names count, the first one.
  f.get("page", range::page, 1);
  EXPECT_FALSE(f.ok());
  EXPECT_NE(f.refusal().find("count 1000000000000"), std::string::npos) << f.refusal();

  // a record inside the reply shares its outcome
  Figures whole(raw);
  const Value& friends = whole.list("friends", 10);
  ASSERT_EQ(friends.size(), 2u);
  // in() reads from the entry but reports to whole. The first level, 3, passes; the second, 1e9,
  // exceeds 1000 and turns whole.ok() false.
  for (const Value& entry : friends) whole.in(entry).get("level", range::level);
  EXPECT_FALSE(whole.ok());
  EXPECT_NE(whole.refusal().find("level 1000000000"), std::string::npos) << whole.refusal();
}

TEST(Reply, ListsAreBoundedAndMustBeLists) {
  Value raw = { { "mails", Value::array() }, { "text", "abc" } };
  // Eleven entries sit right on the bound: a limit of 11 accepts them and a limit of 10 does not.
  for (int i = 0; i < 11; ++i) raw["mails"].push_back(i);
  {
    // Each block takes a fresh Figures, because a refusal stays with the object and would hide the
    // outcome of the next check.
    Figures f(raw);
    EXPECT_EQ(f.list("mails", 11).size(), 11u);
    // A missing list is simply empty and refuses nothing, unlike a missing figure without a
    // fallback.
    EXPECT_TRUE(f.list("missing", 1).empty());
    EXPECT_TRUE(f.ok());
  }
  {
    Figures f(raw);
    // A list that is too long comes back empty, not cut to its first ten entries, so a loop over
    // it does no partial work.
    EXPECT_TRUE(f.list("mails", 10).empty());
    EXPECT_NE(f.refusal().find("mails holds 11 entries, more than 10"), std::string::npos) << f.refusal();
  }
  {
    Figures f(raw);
    f.list("text", 10);
    EXPECT_NE(f.refusal().find("text is not a list"), std::string::npos) << f.refusal();
  }
}

}  // namespace
}  // namespace dw::test
