// How the clan's and the crew's replies are read, once as a table over the two services: both records or none, a
// figure out of its range refused with its name, the records kept whole with the fields no screen reads, the member
// record alone, and the ids compared by value.
#include <gtest/gtest.h>

#include <functional>

#include "net/ClanData.h"
#include "net/CrewData.h"
#include "net/ServiceReply.h"

namespace dw {
namespace {

using platform::Value;

// One service's reading of its data reply and of its member record, as the two pairs of records they return.
struct Service {
  const char* name;
  const char* group;  // the group record's key: "clan" or "crew"
  std::function<Typed<service::RecordPair>(const service::Result&)> readData;
  std::function<Typed<Value>(const Value&)> readMember;
  const char* memberOnly;  // a member figure the other service does not read
};

const Service SERVICES[] = {
  { "clan", "clan",
    [](const service::Result& r) -> Typed<service::RecordPair> {
      auto read = clan::readClanData(r);
      if (!read) return Typed<service::RecordPair>::refused(read.refusal());
      return service::RecordPair { read->clan, read->member };
    },
    clan::readMember, "prestige" },
  { "crew", "crew",
    [](const service::Result& r) -> Typed<service::RecordPair> {
      auto read = crew::readCrewData(r);
      if (!read) return Typed<service::RecordPair>::refused(read.refusal());
      return service::RecordPair { read->crew, read->member };
    },
    crew::readMember, "merit" },
};

TEST(ServiceReply, EachServicesDataReplyAndMemberRecord) {
  for (const Service& s : SERVICES) {
    SCOPED_TRACE(s.name);
    const Value group = { { "members", 3 }, { "golds", 500 }, { "kept", "as sent" } };
    const Value member = { { "stamina", 40 }, { "max_stamina", 100 }, { s.memberOnly, 7 }, { "note", "travels" } };

    const auto read = s.readData(Value { { s.group, group }, { "char", member } });
    ASSERT_TRUE(read) << read.refusal();
    EXPECT_EQ(read->first, group);
    EXPECT_EQ(read->second, member);

    // Without one of the records, or with one that is no record: the "other reply" path, with no reason.
    const service::Result partial[] = { Value { { s.group, group } }, Value { { "char", member } },
                                        Value { { s.group, "none" }, { "char", member } }, Value("ok"), std::nullopt };
    for (const service::Result& r : partial) {
      const auto refused = s.readData(r);
      EXPECT_FALSE(refused) << (r ? r->dump() : "no reply");
      EXPECT_EQ(refused.refusal(), "");
    }

    // A figure out of its range, in the group or in the member record, is refused with its reason.
    Value badGroup = group;
    badGroup["golds"] = -1;
    Value badMember = member;
    badMember[s.memberOnly] = -5;
    for (const Value& reply :
         { Value { { s.group, badGroup }, { "char", member } }, Value { { s.group, group }, { "char", badMember } } }) {
      const auto refused = s.readData(reply);
      EXPECT_FALSE(refused) << reply.dump();
      EXPECT_NE(refused.refusal(), "") << reply.dump();
    }

    const auto alone = s.readMember(member);
    ASSERT_TRUE(alone);
    EXPECT_EQ(*alone, member);
    EXPECT_FALSE(s.readMember(badMember));
    EXPECT_FALSE(s.readMember(Value("ok")));
    EXPECT_EQ(s.readMember(Value("ok")).refusal(), "");
  }
}

TEST(ServiceReply, FieldsRefusalsEntriesAndIds) {
  const service::Result refusals[] = { Value { { "errorMessage", "Not in a clan" } }, Value { { "statusCode", 403 } },
                                       Value { { "result", "ok" } }, std::nullopt };
  const char* told[] = { "Not in a clan", "Error Code: 403", "", "" };
  for (size_t i = 0; i < std::size(refusals); ++i) EXPECT_EQ(service::refusal(refusals[i]), told[i]) << i;

  EXPECT_TRUE(service::isText(Value("ok"), "ok"));
  EXPECT_FALSE(service::isText(Value { { "ok", true } }, "ok"));
  EXPECT_FALSE(service::has(std::nullopt, "ok"));
  EXPECT_TRUE(service::field(std::nullopt, "ok").is_null());

  // Entries that are no record are passed over; one whose figure does not stand refuses the list.
  auto figures = [](Figures& f) { f.get("level", range::level, 1); };
  const auto entries =
      service::readEntries(Value { { "list", Value::array({ Value { { "level", 3 } }, "x", Value { { "id", 1 } } }) } },
                           "list", 10, figures);
  ASSERT_TRUE(entries);
  EXPECT_EQ(entries->size(), 2u);
  EXPECT_FALSE(
      service::readEntries(Value { { "list", Value::array({ Value { { "level", -2 } } }) } }, "list", 10, figures));
  EXPECT_EQ(service::readEntries(Value::object(), "list", 10, figures)->size(), 0u);

  struct Ids {
    Value a, b;
    bool same;
  } ids[] = { { 12, "12", true }, { "12", 12.0, true },        { 12, 13, false },
              { "", "", false },  { Value(), Value(), false }, { "ab", "ab", true } };
  for (const Ids& c : ids) EXPECT_EQ(service::sameId(c.a, c.b), c.same) << c.a.dump() << " " << c.b.dump();
}

}  // namespace
}  // namespace dw
