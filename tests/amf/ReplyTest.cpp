// The reply reader: one status rule for every reply, and the field coercions the screens read through.
#include <gtest/gtest.h>

#include "amf/Reply.h"

namespace dw::test {
namespace {

using platform::Value;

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
  EXPECT_EQ(reply.text("gold"), "1500.7");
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
  EXPECT_TRUE(reply.has("none"));
}

}  // namespace
}  // namespace dw::test
