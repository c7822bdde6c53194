// The member pager as a table over its users (the clan hall's members, the crew hall's members and the crew's join
// requests): the page counts, the rows of a page, the bounds of paging, and the choice kept by character id across
// pages and cleared by a fresh list.
#include <gtest/gtest.h>

#include "clan/ClanHall.h"
#include "components/MemberPager.h"
#include "crew/CrewHall.h"
#include "support/ListReads.h"

namespace dw {
namespace {

using platform::Value;

Value membersFrom(int first, int count) {
  Value list = Value::array();
  for (int i = 0; i < count; ++i)
    list.push_back(Value { { "char_id", first + i }, { "name", "m" + std::to_string(i) } });
  return list;
}

struct User {
  const char* name;
  int rows;
} const USERS[] = {
  { "clan hall members", ClanHall::MEMBER_ROWS },
  { "crew hall members", CrewHall::MEMBER_ROWS },
  { "crew join requests", CrewHall::REQUEST_ROWS },
};

TEST(MemberPager, PagesRowsAndTheirBoundsForEachUser) {
  for (const User& u : USERS) {
    SCOPED_TRACE(u.name);
    MemberPager pager(u.rows);
    EXPECT_EQ(pager.pages(), 1) << "no list";
    EXPECT_EQ(pager.at(0), nullptr);
    struct Count {
      int count, pages, lastPageRows;
    } counts[] = { { 0, 1, 0 }, { 1, 1, 1 }, { u.rows, 1, u.rows }, { u.rows + 1, 2, 1 }, { 2 * u.rows + 5, 3, 5 } };
    for (const Count& c : counts) {
      pager.reset(membersFrom(100, c.count));
      EXPECT_EQ(pager.pages(), c.pages) << c.count;
      EXPECT_EQ(pager.label("/"), "1/" + std::to_string(c.pages));
      EXPECT_FALSE(pager.previous()) << "no page before the first";
      while (pager.next()) {}
      EXPECT_EQ(pager.page(), c.pages) << c.count;
      EXPECT_FALSE(pager.next()) << "no page past the last";
      int shown = 0;
      for (int row = 0; row < u.rows; ++row) shown += pager.at(row) != nullptr;
      EXPECT_EQ(shown, c.lastPageRows) << c.count;
      EXPECT_EQ(pager.at(u.rows), nullptr) << "no row past the page";
      if (c.count) {
        const Value& last = *pager.at(c.lastPageRows - 1);
        EXPECT_EQ(platform::at(last, "char_id"), 100 + c.count - 1) << c.count;
      }
    }
  }
}

TEST(MemberPager, TheChoiceIsKeptByIdAcrossPagesAndGoesWithAFreshList) {
  for (const User& u : USERS) {
    SCOPED_TRACE(u.name);
    MemberPager pager(u.rows);
    pager.reset(membersFrom(500, u.rows + 2));
    EXPECT_EQ(pager.chosenNumber(), -1);
    EXPECT_EQ(pager.chosen(), nullptr);

    ASSERT_TRUE(pager.next());
    EXPECT_FALSE(pager.choose(2)) << "past the list's end";
    EXPECT_TRUE(pager.chosenId().is_null());
    ASSERT_TRUE(pager.choose(1));
    EXPECT_EQ(pager.chosenNumber(), 500 + u.rows + 1);
    ASSERT_TRUE(pager.previous());
    EXPECT_EQ(pager.chosenNumber(), 500 + u.rows + 1) << "paging keeps the choice";
    ASSERT_NE(pager.chosen(), nullptr);
    EXPECT_EQ(platform::getString(*pager.chosen(), "name"), "m" + std::to_string(u.rows + 1));
    EXPECT_FALSE(pager.choose(-1));
    EXPECT_EQ(pager.chosenNumber(), 500 + u.rows + 1) << "a row that is none keeps the choice";

    // The same members again, as a fresh list: from page 1 with nothing chosen.
    ASSERT_TRUE(pager.next());
    pager.reset(membersFrom(500, u.rows + 2));
    EXPECT_EQ(pager.page(), 1);
    EXPECT_EQ(pager.chosenNumber(), -1);

    // An id the service sends as text is the same member as its number.
    Value list = membersFrom(700, 2);
    ITEM_OF(list, 1)["char_id"] = "701";
    pager.reset(list);
    ASSERT_TRUE(pager.choose(1));
    EXPECT_EQ(pager.chosenNumber(), 701);
    ASSERT_NE(pager.chosen(), nullptr);
    EXPECT_EQ(platform::getString(*pager.chosen(), "name"), "m1");
  }
  MemberPager pager;
  pager.reset(Value("not a list"));
  EXPECT_EQ(pager.size(), 0u);
  EXPECT_EQ(pager.rows(), MemberPager::ROWS);
}

}  // namespace
}  // namespace dw
