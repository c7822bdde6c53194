// The reward scroll pane on the stage of the running client (nadia / crescentmoon, who has skill_1 and wpn_73): the
// layout of each direction, the viewport's size and scroll bars, "Owned" and the amounts, a second fill, dragging,
// and destroy.
#include <gtest/gtest.h>

#include "components/RewardScrollPane.h"
#include "platform/display/Stage.h"
#include "platform/gesture/PanGesture.h"
#include "platform/widgets/ScrollPane.h"
#include "support/ListReads.h"
#include "support/PackagesFixture.h"

namespace dw::test {
namespace {

using platform::ScrollPane;
using platform::display::DisplayObjectContainer;
using platform::display::Sprite;
using platform::display::TextField;

// An IconReward clip as a screen's movie defines it: `icon` with its two texts and its two picture slots of 100 by
// 100.
std::shared_ptr<DisplayObjectContainer> iconReward() {
  auto made = std::make_shared<Sprite>();
  auto icon = std::make_shared<Sprite>();
  icon->setName("icon");
  for (const char* name : { "rewardIcon", "skillIcon" }) {
    auto slot = std::make_shared<Sprite>();
    slot->setName(name);
    slot->graphics().beginFill(0x335577);
    // The drawn box gives the slot its size. An empty sprite measures nothing, and the viewport
    // tests compare against the measured size of the content.
    slot->graphics().drawRect(0, 0, 100, 100);
    auto holder = std::make_shared<Sprite>();
    holder->setName("iconHolder");
    slot->addChild(holder);
    icon->addChild(slot);
  }
  // Both fields start out empty, so any text found in them later was put there by the pane.
  for (const char* name : { "ownedTxt", "amtTxt" }) {
    auto field = std::make_shared<TextField>();
    field->setName(name);
    icon->addChild(field);
  }
  made->addChild(icon);
  return made;
}

std::vector<std::string> ids(int n) {
  std::vector<std::string> out;
  // Numbered from 1: ids(3) gives material_1, material_2 and material_3. None has a colon, so none
  // carries an amount.
  for (int i = 0; i < n; ++i) out.push_back("material_" + std::to_string(i + 1));
  return out;
}

// One pane serves a whole test. It is built with the fixture, before the client has entered, and
// stays unfilled until a test calls updateRewardPane().
class RewardScrollPaneTest : public PackageScreensTest {
 protected:
  RewardScrollPaneTest() : PackageScreensTest("dw_reward_pane_test") {}
  void SetUp() override {
    PackageScreensTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so without this check the
    // login would go ahead on a client that isn't ready.
    if (HasFatalFailure()) return;
    enter("nadia", "crescentmoon");
  }
  // Must stay declared before the pane, which is built from a reference to it.
  std::shared_ptr<Screen> host = std::make_shared<Screen>(nullptr, "Test.PaneHost", nullptr);
  // The pane is given the function itself and not a finished clip, since every reward needs an
  // icon of its own.
  RewardScrollPane pane { *host, iconReward };
  // The icons' positions in the order of the reward ids, so that a whole layout can be compared at
  // once.
  std::vector<std::pair<double, double>> places() const {
    std::vector<std::pair<double, double>> out;
    for (const auto& icon : pane.icons()) out.emplace_back(icon->x(), icon->y());
    return out;
  }
  static std::string shownText(const std::shared_ptr<DisplayObjectContainer>& icon, const char* name) {
    auto field = icon->getChild<TextField>(name);
    // A missing field, a hidden one and an empty one all read as "", which is what the tests mean
    // by no text shown.
    return field && field->visible() ? field->text() : "";
  }
};

TEST_F(RewardScrollPaneTest, EachDirectionLaysOutItsLinesAndSizesTheViewport) {
  using Places = std::vector<std::pair<double, double>>;
  struct Case {
    const char* what;
    RewardScrollPane::Settings settings;
    Places places;
    double width, height;  // < 0: the content's size plus 20
    ScrollPane::Policy bars;
  };
  // The settings run: ids, icons per line, width, height, horizontal step, vertical step,
  // direction, scroll bars. Vertical fills rows: with 7 a row the eighth icon starts the second
  // row at (0, 148). Horizontal fills columns: with 2 a column the fourth icon is second in the
  // second column, at (125, 140). Only a scroll setting of true gives Auto bars; false and no
  // value both give Off.
  const Case cases[] = {
    { "the special offer page: 7 a row, 10 rewards",
      { ids(10), 7, std::nullopt, 145.0, 135, 148, "vertical", true },
      { { 0, 0 },
        { 135, 0 },
        { 270, 0 },
        { 405, 0 },
        { 540, 0 },
        { 675, 0 },
        { 810, 0 },
        { 0, 148 },
        { 135, 148 },
        { 270, 148 } },
      -1,
      145,
      ScrollPane::Policy::Auto },
    { "a special deals card: 2 a column, 5 rewards",
      { ids(5), 2, 365.0, std::nullopt, 125, 140, "horizontal", false },
      { { 0, 0 }, { 0, 140 }, { 125, 0 }, { 125, 140 }, { 250, 0 } },
      365,
      -1,
      ScrollPane::Policy::Off },
    { "a showcase: 2 a row, 3 rewards, no scroll_visible",
      { ids(3), 2, std::nullopt, 515.0, 105, 110, "vertical", std::nullopt },
      { { 0, 0 }, { 105, 0 }, { 0, 110 } },
      -1,
      515,
      ScrollPane::Policy::Off },
    { "nothing to show",
      { {}, 7, std::nullopt, std::nullopt, 135, 148, "vertical", std::nullopt },
      {},
      20,
      20,
      ScrollPane::Policy::Off },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same pane is filled again for every case, so icons left over from the case before would
    // show in the places and in the child count.
    pane.updateRewardPane(c.settings);
    EXPECT_EQ(places(), c.places);
    EXPECT_EQ(pane.content()->numChildren(), static_cast<int>(c.places.size()));
    auto view = pane.getRewardPane();
    EXPECT_EQ(view->source(), pane.content());
    // A side without a set size follows the content plus 20, rounded down. With no rewards the
    // content measures 0, which leaves the 20 by 20 of the last case.
    EXPECT_EQ(view->paneWidth(), c.width >= 0 ? c.width : std::floor(pane.content()->width() + 20));
    EXPECT_EQ(view->paneHeight(), c.height >= 0 ? c.height : std::floor(pane.content()->height() + 20));
    EXPECT_EQ(view->horizontalScrollPolicy(), c.bars);
    EXPECT_EQ(view->verticalScrollPolicy(), c.bars);
  }
}

TEST_F(RewardScrollPaneTest, OwnedAndAmountsReadTheIdWholeAndARefillLeavesNothingBehind) {
  // The part after the colon belongs to the id when ownership is looked up: "skill_1" is owned,
  // but "skill_1:1" matches nothing the player has. An amount is shown only above 1, so ":12"
  // gives "x12" while ":1" gives no text.
  pane.updateRewardPane({ { "skill_1", "skill_1:1", "wpn_73", "material_2:12", "material_2:1", "material_2" },
                          2,
                          std::nullopt,
                          515.0,
                          105,
                          110,
                          "vertical",
                          std::nullopt });
  // Has to be fatal, because the loop below reads six icons by index.
  ASSERT_EQ(pane.icons().size(), 6u);
  const std::pair<std::string, std::string> expected[] = {
    { "Owned", "" }, { "", "" }, { "Owned", "" }, { "", "x12" }, { "", "" }, { "", "" },
  };
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(shownText(pane.icons()[i], "ownedTxt"), expected[i].first) << i;
    EXPECT_EQ(shownText(pane.icons()[i], "amtTxt"), expected[i].second) << i;
  }
  EXPECT_TRUE(ITEM_OF(pane.icons(), 0)->getChildByName("skillIcon")->visible()) << "a skill takes the skill slot";
  EXPECT_FALSE(ITEM_OF(pane.icons(), 0)->getChildByName("rewardIcon")->visible());
  // A copy of the list, not a reference to it. It keeps the first icons alive through the refill
  // so that their parents can still be checked.
  const auto first = pane.icons();
  pane.updateRewardPane({ ids(2), 2, std::nullopt, 515.0, 105, 110, "vertical", std::nullopt });
  EXPECT_EQ(pane.icons().size(), 2u);
  EXPECT_EQ(pane.content()->numChildren(), 2);
  for (const auto& icon : first) EXPECT_FALSE(icon->parent()) << "an icon of the first fill stayed";
  // An amount of 1, a word in place of the number and an id without a colon all give no value, as
  // opposed to an empty text.
  EXPECT_EQ(RewardScrollPane::amountText("material_1:12"), "x12");
  EXPECT_EQ(RewardScrollPane::amountText("material_1:1"), std::nullopt);
  EXPECT_EQ(RewardScrollPane::amountText("material_1:many"), std::nullopt);
  EXPECT_EQ(RewardScrollPane::amountText("material_1"), std::nullopt);
}

TEST_F(RewardScrollPaneTest, ADragMovesTheContentWithThePointerAndDestroyLetsGo) {
  pane.updateRewardPane({ ids(10), 2, 300.0, 250.0, 105, 110, "vertical", std::nullopt });
  auto view = pane.getRewardPane();
  // The view now covers 100 to 400 across and 100 to 350 down, so both presses below land inside
  // it.
  view->setPosition(100, 100);
  stage->addChild(view);
  // The first drag goes 70 up, so with less room than that the view would stop early and the sum
  // below would not hold. The fifth row starts at 440 and its slots end at 540, well past the
  // view's 250.
  ASSERT_GT(view->maxVerticalScrollPosition(), 100) << "five rows of 110 in a view of 250";
  stage->handleMouseMove(200, 300);
  stage->handleMouseDown(200, 300);
  stage->handleMouseMove(200, 280);  // begins: 20 up
  stage->handleMouseMove(200, 230);  // 50 more
  stage->handleMouseUp(200, 230);
  // The 20 that start the drag count as well as the 50 after them; none of the movement is lost to
  // recognising the gesture.
  EXPECT_EQ(view->verticalScrollPosition(), 70);
  EXPECT_EQ(view->horizontalScrollPosition(), 0) << "the content is no wider than the view";
  // Dragged down past the top, the view stops there.
  stage->handleMouseDown(200, 230);
  // The pointer goes 170 down from a scroll position of 70, which would end at -100 without the
  // stop at the top. It also leaves the view, whose lower edge is at 350, and the drag still
  // counts.
  stage->handleMouseMove(200, 400);
  stage->handleMouseUp(200, 400);
  EXPECT_EQ(view->verticalScrollPosition(), 0);
  pane.destroy();
  // The local pointer keeps the view alive, so what destroy() did to it can be read: off the
  // stage, with no source.
  EXPECT_FALSE(view->parent());
  EXPECT_EQ(pane.content()->numChildren(), 0);
  EXPECT_FALSE(view->source());
  // A destroyed pane ignores a further fill, so a late update from its screen adds no icons.
  pane.updateRewardPane({ ids(3), 2, std::nullopt, std::nullopt, 105, 110, "vertical", std::nullopt });
  EXPECT_TRUE(pane.icons().empty());
}

}  // namespace
}  // namespace dw::test
