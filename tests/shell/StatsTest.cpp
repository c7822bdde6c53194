// The profiler and the document object's right-click menu: showing and hiding the readout from the menu, its
// once-a-second figures and per-frame time, the frame rate changed by clicks within the runtime's limits, and
// "Reset Preferences" emptying the settings store.
#include "platform/menu/ContextMenu.h"
#include "shell/Stats.h"
#include "support/ListReads.h"
#include "support/ShellFixture.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using platform::ContextMenu;

// Puts the shell and the readout on one stage. The tests reach the readout as a player would,
// through the shell's menu, and virtual time moves only through runtime.advance().
class StatsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    stats = Stats::create(*shell);
    stage->addChild(shell);
    stage->addChild(stats);
  }
  void TearDown() override {
    // The hook is static, and the first test stores a lambda that refers to one of its locals.
    // Left in place, the next reading would call into a stack frame that is gone.
    Stats::memoryBytes = nullptr;
    ContextMenu::close();
    stats.reset();
    ShellTest::TearDown();
  }
  // Chooses the menu item of the document object by its caption.
  void choose(const std::string& caption) {
    // A failed ASSERT or FAIL leaves this helper only. The calling test runs on, so its own checks
    // after choose() still execute.
    ASSERT_TRUE(ContextMenu::openAt(*stage, 900, 500));
    auto menu = ContextMenu::of(shell.get());
    ASSERT_TRUE(menu);
    for (size_t i = 0; i < menu->customItems().size(); ++i)
      if (menu->customItems()[i].caption == caption) {
        // The shown menu names its entries by their index in customItems(), so the index found by
        // caption leads to the child to click.
        EXPECT_TRUE(clickOnStage(ContextMenu::shown()->getChildByName("item_" + std::to_string(i))));
        return;
      }
    FAIL() << caption;
  }

  std::shared_ptr<Stats> stats;
};

TEST_F(StatsTest, TheMenuShowsAndHidesTheReadoutWhoseMaximumStartsOverEachTime) {
  auto menu = ContextMenu::of(shell.get());
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->customItems().size(), 2u);
  EXPECT_EQ(ITEM_OF(menu->customItems(), 0).caption, "Show Profiler");
  EXPECT_EQ(ITEM_OF(menu->customItems(), 1).caption, "Reset Preferences");
  EXPECT_TRUE(ITEM_OF(menu->customItems(), 0).separatorBefore && ITEM_OF(menu->customItems(), 1).separatorBefore);
  EXPECT_EQ(stats->numChildren(), 0) << "nothing drawn until shown";

  // Dividing by the factor gives the byte count that reads as 123.4504 MB. The readout drops the
  // last digit and shows 123.45.
  double memory = 123.4504 / Stats::BYTES_TO_MB;
  // Captured by reference, so a later assignment to memory changes the next reading without
  // setting the hook again.
  Stats::memoryBytes = [&] { return memory; };
  choose("Show Profiler");
  ASSERT_TRUE(stats->showing());
  EXPECT_TRUE(Stats::displayed);
  EXPECT_EQ(ITEM_OF(stats->entries(), 0), "FPS:");
  EXPECT_EQ(stage->getChildIndex(stats.get()), stage->numChildren() - 1);
  // Just over a second, enough for the first figures to be written. At 40 frames a second each
  // frame lasts 1000 / 40 = 25 ms.
  runtime.advance(1030);
  EXPECT_EQ(ITEM_OF(stats->entries(), 0), "FPS: 40 / 40") << "the frames of the first second";
  EXPECT_EQ(ITEM_OF(stats->entries(), 1), "MS: 25");
  EXPECT_EQ(ITEM_OF(stats->entries(), 2), "MEM: 123.45");
  EXPECT_EQ(ITEM_OF(stats->entries(), 3), "MAX: 123.45");
  // A lower reading tells the two lines apart: MEM follows it down while MAX holds the earlier
  // peak.
  memory = 50 / Stats::BYTES_TO_MB;
  runtime.advance(1100);
  EXPECT_EQ(ITEM_OF(stats->entries(), 2), "MEM: 50");
  EXPECT_EQ(ITEM_OF(stats->entries(), 3), "MAX: 123.45");
  EXPECT_EQ(stats->field()->getTextFormat(0, 4).color, 0xFFFF00u);
  EXPECT_EQ(stats->field()->getTextFormat(0, 4).size, 20);
  EXPECT_EQ(Stats::hex2css(0xFFFF00), "#ffff00");
  EXPECT_EQ(Stats::hex2css(0x00FF00), "#ff00");

  choose("Show Profiler");
  EXPECT_FALSE(stats->showing());
  EXPECT_FALSE(Stats::displayed);
  EXPECT_EQ(stats->numChildren(), 0);
  // A copy of the lines, compared after two further seconds in which a visible readout would have
  // been rewritten.
  auto before = stats->entries();
  runtime.advance(2000);
  EXPECT_EQ(stats->entries(), before) << "no work while hidden";

  choose("Show Profiler");
  EXPECT_TRUE(stats->showing());
  // Showing clears the peak to 0. Memory still reads 50, so the next update gives 50 and not the
  // old 123.45.
  EXPECT_EQ(stats->memMax(), 0);
  runtime.advance(1100);
  EXPECT_EQ(ITEM_OF(stats->entries(), 3), "MAX: 50") << "the maximum starts over";
}

TEST_F(StatsTest, ClicksChangeTheFrameRateByOneWithinTheRuntimesLimits) {
  choose("Show Profiler");
  ASSERT_EQ(runtime.frameRate(), 40);
  // A click at y up to 50 raises the rate and one below that lowers it, as the rows for 50 and 51
  // show. The third row clicks up at 40 and stays there, the upper limit.
  struct Case {
    double y;
    double rate;
  } cases[] = { { 80, 39 }, { 20, 40 }, { 20, 40 }, { 51, 39 }, { 50, 40 } };
  for (const Case& c : cases) {
    stats->onClick(c.y);
    EXPECT_EQ(runtime.frameRate(), c.rate) << c.y;
    // No time passes between the click and this check, so the click itself rewrites the rate after
    // the slash.
    EXPECT_TRUE(ITEM_OF(stats->entries(), 0).ends_with("/ " + platform::numberToString(c.rate)))
        << ITEM_OF(stats->entries(), 0);
  }
  // The lower limit: a click that would otherwise give 23 leaves 24.
  runtime.setFrameRate(24);
  stats->onClick(90);
  EXPECT_EQ(runtime.frameRate(), 24);
}

TEST_F(StatsTest, ResetPreferencesEmptiesTheSettingsStoreAndLeavesSettingsInForce) {
  auto settings = store->named("tolven_hart");
  settings.set("option_volume", 0.4);
  settings.set("saved_user", "kaito");
  store->set("vey_window", "bounds", "1,2,3,4");
  // A rate other than the usual 40, so a reset that also put the running rate back would be
  // noticed.
  runtime.setFrameRate(30);
  choose("Reset Preferences");
  EXPECT_TRUE(store->keys("tolven_hart").empty());
  EXPECT_TRUE(store->has("vey_window", "bounds")) << "other stores stay";
  EXPECT_EQ(runtime.frameRate(), 30);
  EXPECT_FALSE(stats->showing());
}

}  // namespace
}  // namespace dw::test
