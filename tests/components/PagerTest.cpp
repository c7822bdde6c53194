// The one pager of the screens' lists: as a table over page sizes of its users (the encyclopedia's browsers, the item
// and the skill browser, the mailbox), the page window and label, previous and next, a typed page and a list that
// shrinks; the "1/0" of an empty list where a screen reads so and the rows ahead of the pages (a podium); and, bound
// to a screen's controls, the arrows and the go-to button that draw the page, hide at the ends, wait while the screen
// is not ready, hand the turn to the screen that loads first, stay the screen's own where it wires them, and draw nothing
// once the screen is gone.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "components/Pager.h"
#include "encyclopedia/EncyclopediaBrowser.h"
#include "encyclopedia/Encyclopedia_Items.h"
#include "encyclopedia/Encyclopedia_Skills.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "support/ShellFixture.h"
#include "village/Mailbox.h"

namespace dw::test {
namespace {

using platform::display::DisplayObjectPtr;
using platform::display::Sprite;
using platform::display::TextField;

struct User {
  const char* name;
  int slots;
} const USERS[] = {
  { "entity browsers", EncyclopediaBrowser::PAGE_SIZE },
  { "item browser", Encyclopedia_Items::PAGE_SIZE },
  { "skill browser", Encyclopedia_Skills::PAGE_SIZE },
  { "mailbox", Mailbox::ROWS },
};

TEST(Pager, PagingTypedPagesAndAShrinkingListForEachUser) {
  for (const User& u : USERS) {
    SCOPED_TRACE(u.name);
    const int n = u.slots;
    Pager pager(n);
    pager.show(2 * static_cast<size_t>(n) + 1);
    EXPECT_EQ(pager.pages(), 3);
    EXPECT_EQ(pager.label(), "1/3");
    EXPECT_EQ(pager.first(), 0u);
    EXPECT_EQ(pager.end(), static_cast<size_t>(n));
    EXPECT_FALSE(pager.step(false)) << "no page before the first";
    ASSERT_TRUE(pager.step(true));
    EXPECT_EQ(pager.first(), static_cast<size_t>(n));
    EXPECT_EQ(pager.row(0), std::optional<size_t>(n));
    EXPECT_EQ(pager.row(n), std::nullopt) << "no slot past the page";
    EXPECT_EQ(pager.row(-1), std::nullopt);

    struct Typed {
      const char* typed;
      bool moves;
      int page;
    } typed[] = { { "3", true, 3 },  { "", false, 3 }, { "0", false, 3 },
                  { "4", false, 3 }, { "1", true, 1 }, { "03", true, 3 } };
    for (const Typed& t : typed) {
      EXPECT_EQ(pager.goTo(std::string_view(t.typed)), t.moves) << "'" << t.typed << "'";
      EXPECT_EQ(pager.page(), t.page) << "'" << t.typed << "'";
    }
    EXPECT_EQ(pager.end(), static_cast<size_t>(2 * n + 1)) << "the last page holds one entry";
    EXPECT_EQ(pager.row(0), std::optional<size_t>(2 * n));
    EXPECT_EQ(pager.row(1), std::nullopt) << "past the list's end";
    EXPECT_FALSE(pager.step(true)) << "no page past the last";

    // The last page's only entry leaves: the page moves back, and says so; a fresh list starts from page 1.
    EXPECT_TRUE(pager.recount(static_cast<size_t>(2 * n)));
    EXPECT_EQ(pager.label(), "2/2");
    EXPECT_FALSE(pager.recount(static_cast<size_t>(2 * n)));
    pager.show(0);
    EXPECT_EQ(pager.label(), "1/1") << "an empty list is one empty page";
    EXPECT_EQ(pager.end(), 0u);
    EXPECT_EQ(pager.row(0), std::nullopt);
  }
}

TEST(Pager, AnEmptyListWithoutPagesAndRowsAheadOfThePages) {
  // The scroll of wisdom and the market read "1/0" for an empty list; no turn leads anywhere from there.
  Pager none(Pager::Options { .slots = 15, .emptyHasPage = false });
  none.show(0);
  EXPECT_EQ(none.label(), "1/0");
  EXPECT_FALSE(none.step(true));
  EXPECT_FALSE(none.goTo(1));
  EXPECT_FALSE(none.recount(0)) << "page 1 stays";
  none.show(16);
  EXPECT_EQ(none.label(), "1/2");

  // A leaderboard's podium of three is drawn apart: seven a page below it.
  Pager board(Pager::Options { .slots = 7, .before = 3, .between = " / " });
  struct Count {
    size_t rows;
    int pages;
  } counts[] = { { 0, 1 }, { 2, 1 }, { 10, 1 }, { 11, 2 }, { 17, 2 }, { 18, 3 } };
  for (const Count& c : counts) {
    board.show(c.rows);
    EXPECT_EQ(board.pages(), c.pages) << c.rows;
  }
  board.show(11);
  EXPECT_EQ(board.label(), "1 / 2");
  EXPECT_EQ(board.row(0), std::optional<size_t>(3)) << "the first row below the podium";
  ASSERT_TRUE(board.step(true));
  EXPECT_EQ(board.row(0), std::optional<size_t>(10));
  EXPECT_EQ(board.row(1), std::nullopt);
  board.show(2);
  EXPECT_EQ(board.row(0), std::nullopt) << "a board within its podium has no rows on the page";
  EXPECT_EQ(board.first(), 2u);
}

// A screen with the page controls of a list: its label, the arrows, and the go-to field with its button.
class PagedScreen : public Screen {
 public:
  static constexpr Part PARTS[] = {
    { "txt_page", Text }, { "btn_prev" }, { "btn_next" }, { "txt_goTo", Text }, { "btn_goTo" },
  };
  PagedScreen(main& shell, Art art) : Screen(&shell, "Test.Paged", std::move(art), PARTS) {}
  using Screen::wire;
};

class PagerOnAScreen : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    auto art = std::make_shared<Sprite>();
    for (const char* name : { "txt_page", "txt_goTo" }) {
      auto field = std::make_shared<TextField>();
      field->setName(name);
      art->addChild(field);
    }
    for (const char* name : { "btn_prev", "btn_next", "btn_goTo" }) {
      auto button = std::make_shared<Sprite>();
      button->setName(name);
      art->addChild(button);
    }
    m_screen = std::make_shared<PagedScreen>(*shell, art);
    ASSERT_TRUE(m_screen->missingParts().empty());
  }
  void TearDown() override {
    if (m_screen && !m_screen->destroyed()) m_screen->destroy();
    m_screen.reset();
    ShellTest::TearDown();
  }
  static void press(const DisplayObjectPtr& button) {
    platform::display::MouseEvent click { std::string(EventHandler::CLICK) };
    button->dispatchEvent(click);
  }
  std::string label() const { return m_screen->part<TextField>("txt_page")->text(); }
  Pager::Controls controls() {
    return { .label = m_screen->part<TextField>("txt_page"),
             .previous = m_screen->part("btn_prev"),
             .next = m_screen->part("btn_next"),
             .goToField = m_screen->part<TextField>("txt_goTo"),
             .goToButton = m_screen->part("btn_goTo"),
             .drawSlot = [this](int slot, std::optional<size_t> row) { m_drawn.emplace_back(slot, row); } };
  }
  // The rows the last draw put into the slots (none for an empty slot).
  std::vector<std::optional<size_t>> lastPage(int slots) const {
    std::vector<std::optional<size_t>> out;
    if (m_drawn.size() < static_cast<size_t>(slots)) return out;
    for (size_t i = m_drawn.size() - static_cast<size_t>(slots); i < m_drawn.size(); ++i)
      out.push_back(m_drawn[i].second);
    return out;
  }

  std::shared_ptr<PagedScreen> m_screen;
  std::vector<std::pair<int, std::optional<size_t>>> m_drawn;
};

TEST_F(PagerOnAScreen, TheArrowsAndTheGoToButtonDrawThePageAndTheLabelOnce) {
  Pager pager(3);
  pager.show(7);
  EXPECT_TRUE(m_drawn.empty()) << "nothing is drawn before the pager is bound";
  pager.attach(*m_screen, controls());
  pager.show(7);
  EXPECT_EQ(label(), "1/3");
  EXPECT_EQ(lastPage(3), (std::vector<std::optional<size_t>> { 0, 1, 2 }));
  press(m_screen->part("btn_next"));
  press(m_screen->part("btn_next"));
  EXPECT_EQ(label(), "3/3");
  EXPECT_EQ(lastPage(3), (std::vector<std::optional<size_t>> { 6, std::nullopt, std::nullopt }));
  const size_t draws = m_drawn.size();
  press(m_screen->part("btn_next"));
  EXPECT_EQ(m_drawn.size(), draws) << "no page past the last, nothing drawn";
  m_screen->part<TextField>("txt_goTo")->setText("2");
  press(m_screen->part("btn_goTo"));
  EXPECT_EQ(label(), "2/3");
  m_screen->part<TextField>("txt_goTo")->setText("9");
  press(m_screen->part("btn_goTo"));
  EXPECT_EQ(label(), "2/3") << "a page outside the list";
  press(m_screen->part("btn_prev"));
  EXPECT_EQ(label(), "1/3");
  // Arrows are left as the art has them, unless the screen hides them at the ends.
  EXPECT_TRUE(m_screen->part("btn_prev")->visible());
}

TEST_F(PagerOnAScreen, ArrowsHideAtTheEndsTurnsWaitForTheScreenAndAScreenThatLoadsFirstDrawsItself) {
  bool ready = false;
  int turns = 0;
  Pager pager(2);
  Pager::Controls c = controls();
  c.hideArrowsAtEnds = true;
  c.ready = [&] { return ready; };
  c.turned = [&] { ++turns; };
  pager.attach(*m_screen, std::move(c));
  pager.show(3);
  EXPECT_FALSE(m_screen->part("btn_prev")->visible());
  EXPECT_TRUE(m_screen->part("btn_next")->visible());
  press(m_screen->part("btn_next"));
  EXPECT_EQ(pager.page(), 1) << "the screen is not ready";
  ready = true;
  press(m_screen->part("btn_next"));
  EXPECT_EQ(pager.page(), 2);
  EXPECT_EQ(turns, 1);
  EXPECT_EQ(label(), "1/2") << "the screen that loads first draws the page itself";
  pager.draw();
  EXPECT_EQ(label(), "2/2");
  EXPECT_TRUE(m_screen->part("btn_prev")->visible());
  EXPECT_FALSE(m_screen->part("btn_next")->visible());

  // Once the screen is gone, its arrows turn nothing and nothing is drawn; the pager still answers.
  const size_t draws = m_drawn.size();
  auto previous = m_screen->part("btn_prev");
  m_screen->destroy();
  press(previous);
  pager.recount(1);
  EXPECT_EQ(m_drawn.size(), draws);
  EXPECT_EQ(pager.page(), 1);
  EXPECT_EQ(turns, 1);
}

TEST_F(PagerOnAScreen, AScreenThatWiresItsOwnArrowsKeepsThemToItselfAndThePagerOnlyHidesThem) {
  Pager pager(2);
  Pager::Controls c = controls();
  c.hideArrowsAtEnds = true;
  c.screenWiresArrows = true;
  m_screen->wire("btn_next", [&] { pager.step(true); });
  pager.attach(*m_screen, std::move(c));
  pager.show(5);
  press(m_screen->part("btn_next"));
  EXPECT_EQ(pager.page(), 2) << "the screen's own handler turns the page";
  press(m_screen->part("btn_prev"));
  EXPECT_EQ(pager.page(), 2) << "the pager wires no arrow of its own, not even one the screen left unwired";
  press(m_screen->part("btn_next"));
  EXPECT_EQ(label(), "3/3");
  EXPECT_FALSE(m_screen->part("btn_next")->visible());
}

}  // namespace
}  // namespace dw::test
