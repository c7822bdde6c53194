// The market's price graph: its scale, what it draws for few samples, a redrawn or cleared graph, the hover text of a
// point, and the whole graph as a picture.
#include <gtest/gtest.h>

#include <memory>

#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"
#include "shell/PriceGraph.h"
#include "shell/ToolTip.h"
#include "support/Snapshot.h"

namespace dw::test {
namespace {

using namespace platform::display;

// Counts one kind of drawing command, so a test can state how many segments were drawn whatever
// else lies between them.
size_t count(const Graphics& g, GraphicsCommand::Op op) {
  size_t n = 0;
  for (const auto& c : g.commands()) n += c.op == op;
  return n;
}

// Calling setGrid here already draws the grid, which is why the first test builds its graph
// without this helper. The minimum of 100.7 stays the same throughout and does not shift the zero
// of the scale.
std::shared_ptr<PriceGraph> graph(double maxPrice = 2000) {
  auto g = std::make_shared<PriceGraph>(730, 280, 100.7, maxPrice);
  g->setGrid(6, 10);
  return g;
}

TEST(PriceGraph, DrawsNothingBeforeItIsGiven) {
  PriceGraph g(730, 280, 10, 20);
  EXPECT_TRUE(g.grid()->graphics().empty()) << "not even the grid";
  EXPECT_EQ(g.minPrice(), 10);
}

TEST(PriceGraph, FewSamplesOrNoScaleDrawOnlyTheGrid) {
  struct Case {
    const char* what;
    std::vector<double> values;
    double maxPrice;
  };
  const Case cases[] = {
    { "no sample", {}, 2000 },
    { "one sample", { 1500 }, 2000 },
    { "a maximum price of 0", { 10, 20, 30 }, 0 },
  };
  for (const Case& c : cases) {
    auto g = graph(c.maxPrice);
    // As many dates as values, so the cases differ only in the number of samples and in the
    // maximum.
    g->setData(c.values, std::vector<std::string>(c.values.size(), "2025-01-01"));
    EXPECT_EQ(g->points()->numChildren(), 0) << c.what;
    EXPECT_TRUE(g->area()->graphics().empty()) << c.what;
    EXPECT_TRUE(g->line()->graphics().empty()) << c.what;
    EXPECT_FALSE(g->grid()->graphics().empty()) << c.what;
  }
}

TEST(PriceGraph, GridCountsAreAtLeastOne) {
  auto g = graph();
  g->setGrid(0, 0);
  EXPECT_EQ(g->rows(), 1);
  EXPECT_EQ(g->columns(), 1);
  // n cells need n + 1 lines, so one row and one column give 2 + 2 = 4.
  EXPECT_EQ(count(g->grid()->graphics(), GraphicsCommand::Op::LineTo), 4u) << "a plain frame of four lines";
  g->setGrid(6, 10);
  // A redraw starts from empty graphics: 18 lines, not 18 on top of the frame's 4.
  EXPECT_EQ(count(g->grid()->graphics(), GraphicsCommand::Op::LineTo), 7u + 11u);
}

TEST(PriceGraph, TheScaleStartsAtZeroAndIsNotClamped) {
  auto g = graph(1000);
  g->setData({ 0, 500, 1000, 2000, -500 }, { "a", "b", "c", "d", "e" });
  struct Case {
    size_t sample;
    double x, y;
  };
  // x is 730 * sample / 4 and y is 280 * (1 - value / 1000): sample 1 gives 182.5 and 140, a value
  // of 2000 gives -280 and -500 gives 420. A value of 0 lies on the bottom edge at 280, although
  // the graph's minimum is 100.7.
  const Case cases[] = {
    { 0, 0, 280 }, { 1, 182.5, 140 }, { 2, 365, 0 }, { 3, 547.5, -280 }, { 4, 730, 420 },
  };
  ASSERT_EQ(g->points()->numChildren(), 5);
  for (const Case& c : cases) {
    auto point = g->points()->getChildAt(static_cast<int>(c.sample));
    EXPECT_DOUBLE_EQ(point->x(), c.x) << c.sample;
    EXPECT_DOUBLE_EQ(point->y(), c.y) << c.sample << ": twice the maximum lies a height above the top";
  }
  EXPECT_EQ(count(g->line()->graphics(), GraphicsCommand::Op::LineTo), 4u);
}

TEST(PriceGraph, NewDataReplacesThePointsAndClearRemovesThem) {
  auto g = graph();
  g->setData({ 100, 200, 300 }, { "a", "b", "c" });
  // The second set is shorter, so a point left over from the first would raise the count above 2.
  g->setData({ 400, 500 }, { "d", "e" });
  EXPECT_EQ(g->points()->numChildren(), 2);
  EXPECT_EQ(g->tooltipText(1), "Price: 500 Market Coins\nDate: e");
  g->clear();
  EXPECT_EQ(g->points()->numChildren(), 0);
  EXPECT_TRUE(g->line()->graphics().empty());
  EXPECT_FALSE(g->grid()->graphics().empty());
}

TEST(PriceGraph, APointShowsItsPriceAndDateWhileThePointerIsOnIt) {
  auto stage = Stage::create(nullptr);
  auto g = graph();
  stage->addChild(g);
  g->setPosition(100, 300);
  g->setData({ 1200, 1500, 900 }, { "2025-01-03", "2025-01-04", "2025-01-05" });
  auto tip = ToolTip::getInstance();
  auto point = g->points()->getChildAt(1);
  // The point's origin in stage coordinates, since handleMouseMove takes a position on the stage
  // and the graph has been moved to (100, 300).
  Point at = point->localToGlobal({ 0, 0 });
  stage->handleMouseMove(at.x, at.y);
  EXPECT_EQ(tip->label(), "Price: 1500 Market Coins\nDate: 2025-01-04");
  EXPECT_TRUE(tip->visible());
  EXPECT_EQ(point->scaleX(), 1.5);
  // (5, 5) lies left of and above the graph, so this move leaves the point.
  stage->handleMouseMove(5, 5);
  EXPECT_FALSE(tip->visible());
  EXPECT_EQ(point->scaleX(), 1);
  // getInstance hands out one shared tooltip, which would otherwise stay attached after this test.
  tip->removeFromParent();
}

TEST(PriceGraph, AsAPicture) {
  auto stage = Stage::create(nullptr);
  stage->setStageSize(770, 320);
  stage->setColor(0x141a22);
  auto g = graph(2000);
  g->setPosition(20, 20);
  stage->addChild(g);
  g->setData({ 900, 1100, 1050, 1400, 1500, 1320, 1700, 1650, 1800, 1250 },
             { "1", "2", "3", "4", "5", "6", "7", "8", "9", "10" });
  platform::Renderer renderer;
  expectMatchesSnapshot(renderer.renderStage(*stage), "tests/shell/snapshots/price_graph.png");
}

}  // namespace
}  // namespace dw::test
