// The encyclopedia's grid pager as a table over its users (the entity browsers, the item browser and the skill
// browser, each with its page size): the page window and label, previous and next, a typed page, a search from
// page 1 and its clearing, and an entry leaving the last page.
#include <gtest/gtest.h>

#include "encyclopedia/EncyclopediaBrowser.h"
#include "encyclopedia/Encyclopedia_Items.h"
#include "encyclopedia/Encyclopedia_Skills.h"
#include "encyclopedia/GridPager.h"
#include "platform/display/DisplayObject.h"
#include "support/ListReads.h"

namespace dw {
namespace {

std::vector<std::string> ids(int count) {
  std::vector<std::string> out;
  out.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) out.push_back("id_" + std::to_string(i));
  return out;
}

struct User {
  const char* name;
  int pageSize;
} const USERS[] = {
  { "entity browsers", EncyclopediaBrowser::PAGE_SIZE },
  { "item browser", Encyclopedia_Items::PAGE_SIZE },
  { "skill browser", Encyclopedia_Skills::PAGE_SIZE },
};

TEST(GridPager, PagingTypedPagesSearchAndClearForEachUser) {
  for (const User& u : USERS) {
    SCOPED_TRACE(u.name);
    const int n = u.pageSize;
    GridPager pager(n);
    pager.show(ids(2 * n + 1));
    EXPECT_EQ(pager.pages(), 3);
    EXPECT_EQ(pager.label(), "1/3");
    EXPECT_EQ(pager.first(), 0);
    EXPECT_EQ(pager.end(), n);
    EXPECT_FALSE(pager.step(false)) << "no page before the first";
    ASSERT_TRUE(pager.step(true));
    EXPECT_EQ(pager.first(), n);

    struct Typed {
      const char* typed;
      bool moves;
      int page;
    } typed[] = { { "3", true, 3 },  { "", false, 3 }, { "0", false, 3 },
                  { "4", false, 3 }, { "1", true, 1 }, { "03", true, 3 } };
    for (const Typed& t : typed) {
      EXPECT_EQ(pager.goTo(t.typed), t.moves) << "'" << t.typed << "'";
      EXPECT_EQ(pager.page(), t.page) << "'" << t.typed << "'";
    }
    EXPECT_EQ(pager.end(), 2 * n + 1) << "the last page holds one entry";
    EXPECT_FALSE(pager.step(true)) << "no page past the last";

    // The last page's only entry leaves: the page moves back, and says so.
    pager.shown().pop_back();
    EXPECT_TRUE(pager.recount());
    EXPECT_EQ(pager.label(), "2/2");
    EXPECT_FALSE(pager.recount());

    // A search shows what it keeps from page 1; nothing kept is one empty page; a clear shows the full list again.
    const std::vector<std::string> full = ids(2 * n + 1);
    pager.search(full, [](const std::string& id) { return LAST_OF(id) == '1'; });
    EXPECT_EQ(pager.page(), 1);
    for (const std::string& id : pager.shown()) EXPECT_EQ(LAST_OF(id), '1');
    EXPECT_FALSE(pager.shown().empty());
    pager.search(full, [](const std::string&) { return false; });
    EXPECT_EQ(pager.label(), "1/1");
    EXPECT_EQ(pager.end(), 0);
    pager.show(full);
    EXPECT_EQ(pager.shown(), full);
    EXPECT_EQ(pager.pages(), 3);
  }
}

TEST(GridPager, TheFilterToggleShowsAndHidesItsMarkInTurn) {
  auto on = std::make_shared<platform::display::DisplayObject>();
  on->setVisible(false);
  EXPECT_TRUE(GridPager::toggle(on));
  EXPECT_TRUE(on->visible());
  EXPECT_FALSE(GridPager::toggle(on));
  EXPECT_FALSE(on->visible());
}

}  // namespace
}  // namespace dw
