// The five-reel slot machine: its tables and the reading of a board (worked boards as a table, then every one of the
// 15^5 boards), and its reels stepped frame by frame on a virtual clock: each stops with its wanted cell on the row,
// the stagger and the tease, the overshoot of the eased stop, the settle callback once, and a destroy mid-spin.
#include <gtest/gtest.h>

#include <cmath>

#include "events/SlotMachine.h"
#include "platform/display/DisplayObject.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Runtime.h"
#include "shell/Screen.h"
#include "support/ListReads.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using platform::display::DisplayObjectContainer;
using platform::display::Sprite;
using Win = SlotMachine::Win;

TEST(SlotMachineRules, WorkedBoards) {
  struct Case {
    SlotMachine::Board board;
    std::vector<Win> wins;
    std::vector<std::string> texts;
    bool teases;
  } cases[] = {
    { { 0, 0, 0, 0, 0 }, {}, {}, true },  // the blank all along the middle row: no win, but four alike tease
    { { 3, 13, 10, 13, 10 }, { { 0, SlotMachine::SYM_GOLD, 5 } }, { "100,000 Gold" }, true },
    { { 12, 8, 8, 0, 0 }, { { 1, SlotMachine::SYM_TOKEN, 3 } }, { "50 Tokens" }, true },  // blanks on the pay row tease
    { { 14, 2, 9, 1, 0 }, {}, {}, true },  // the set on four reels: an item pays only on five
    // TP on the V: reel 0 top (position 8), reel 1 middle (5), reel 2 bottom (1)
    { { 10, 5, 0, 0, 0 }, { { 3, SlotMachine::SYM_TP, 3 } }, { "20 TP" }, false },
    // the weapon on all five of the bottom row
    { { 1, 5, 4, 10, 0 }, { { 2, SlotMachine::SYM_WEAPON, 5 } }, { "Random Weapon" }, false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.board));
    const auto wins = SlotMachine::evaluate(c.board);
    ASSERT_EQ(wins.size(), c.wins.size());
    for (size_t i = 0; i < wins.size(); ++i) {
      EXPECT_EQ(wins[i], c.wins[i]);
      EXPECT_EQ(SlotMachine::rewardText(wins[i].symbol, wins[i].run), c.texts[i]);
    }
    EXPECT_EQ(SlotMachine::teases(c.board), c.teases);
    EXPECT_EQ(ITEM_OF(SlotMachine::stopDelays(c.board), 4), c.teases ? 116 : 56);
  }
}

TEST(SlotMachineRules, TextsLandingsAndRows) {
  struct Text {
    int symbol, run;
    const char* text;
  } texts[] = {
    { 6, 5, "Random Set" },
    { 9, 3, "+10% XP" },
    { 2, 4, "10 Fortune Token" },
    { 4, 2, "" },
    { 7, 5, "1,200 Tokens" },
    { 4, 3, "5,000 Gold" },
    { 9, 2, "+0% XP" },
    { 12, 5, "" },
    { -1, 3, "" },
    { 3, 5, "" },
    { 10, 9, "250 SS" },
  };
  for (const Text& t : texts) EXPECT_EQ(SlotMachine::rewardText(t.symbol, t.run), t.text) << t.symbol << "x" << t.run;
  EXPECT_EQ(SlotMachine::rewardKind(4), "Gold");
  EXPECT_EQ(SlotMachine::rewardKind(12), "");
  EXPECT_EQ(SlotMachine::payout(13, 5), 0);

  struct Commas {
    double n;
    const char* text;
  } numbers[] = { { 100000, "100,000" },      { 5000, "5,000" }, { 25, "25" }, { 0, "0" },
                  { 1234567.9, "1,234,567" }, { 999, "999" } };
  for (const Commas& n : numbers) EXPECT_EQ(SlotMachine::commas(n.n), n.text);

  EXPECT_EQ(SlotMachine::landingFor(0, 4, 1), 3);
  EXPECT_EQ(SlotMachine::landingFor(0, 4, 0), 4);
  EXPECT_EQ(SlotMachine::landingFor(0, 4, 2), 2);
  EXPECT_EQ(SlotMachine::landingFor(2, 0, 0), 0);  // position 14 lands on the top row from result 0
  EXPECT_EQ(SlotMachine::landingFor(1, 12, 1), -1);
  for (int reel = 0; reel < SlotMachine::REELS; ++reel) {
    EXPECT_EQ(SlotMachine::landingFor(reel, SlotMachine::SYM_DUMMY, 1), 0) << reel;
    // Every symbol and row: its landing shows it there.
    for (int symbol = 0; symbol < SlotMachine::SYMBOLS; ++symbol)
      for (int row = 0; row < 3; ++row)
        EXPECT_EQ(SlotMachine::symbolAtRow(reel, SlotMachine::landingFor(reel, symbol, row), row), symbol);
  }
  EXPECT_EQ(SlotMachine::symbolAtRow(0, 0, 0), 6);  // position 14 wraps onto the top row
  EXPECT_EQ(SlotMachine::symbolAtRow(0, 14, 2), 3);  // and position 0 under the last one
  EXPECT_EQ(SlotMachine::symbolAt(0, 17), 11);
}

TEST(SlotMachineRules, EveryBoardOfTheFiveStrips) {
  int winning = 0, teasing = 0, twoLines = 0;
  SlotMachine::Board board(5, 0);
  for (int b = 0; b < 759375; ++b) {
    for (int r = 0, v = b; r < 5; ++r, v /= 15) board[r] = v % 15;
    const auto wins = SlotMachine::evaluate(board);
    if (wins.size() > 1) ++twoLines;
    if (!wins.empty()) ++winning;
    if (SlotMachine::teases(board)) ++teasing;
  }
  EXPECT_EQ(twoLines, 0);
  EXPECT_EQ(winning, 5420);
  EXPECT_EQ(teasing, 4005);
}

// A machine on a panel whose sheet is twelve coloured squares, its reels driven by a runtime on a virtual clock.
class SlotMachineReels : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime.makeCurrent();
    auto sheet = std::make_shared<Sprite>();
    sheet->setName("sheetMC");
    for (int s = 0; s < SlotMachine::SYMBOLS; ++s) {
      sheet->graphics().beginFill(0x102030u * static_cast<uint32_t>(s + 1));
      sheet->graphics().drawRect((s % 4) * 40, (s / 4) * 40, 40, 40);
      sheet->graphics().endFill();
    }
    panel->addChild(sheet);
    stage->addChild(panel);
    std::string error;
    machine = SlotMachine::create(*host, panel, true, error);
    ASSERT_TRUE(machine) << error;
  }
  void frame() { runtime.advance(25); }

  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime runtime { clock };
  // NOLINTNEXTLINE(readability-identifier-naming)
  std::shared_ptr<platform::display::Stage> stage = platform::display::Stage::create(&runtime);
  std::shared_ptr<Sprite> panel = std::make_shared<Sprite>();
  // The screen the machine is a view of.
  std::shared_ptr<Screen> host = std::make_shared<Screen>(nullptr, "Test.SlotHost", nullptr);
  std::shared_ptr<SlotMachine> machine;
};

TEST_F(SlotMachineReels, EachReelStopsOnItsRowAfterItsStaggerAndTheSettleComesOnce) {
  ASSERT_EQ(panel->getChildAt(panel->numChildren() - 1), machine);
  EXPECT_FALSE(panel->getChildByName("sheetMC")->visible());
  EXPECT_NEAR(SlotReel::easeDistance(), 680.62, 0.01);

  const std::vector<int> boards[] = { { 3, 13, 10, 13, 10 }, { 14, 2, 9, 1, 0 }, { 7, 0, 14, 6, 11 } };
  for (const auto& board : boards) {
    SCOPED_TRACE(::testing::PrintToString(board));
    machine->spin();
    ASSERT_TRUE(machine->busy());
    for (int f = 0; f < 5; ++f) frame();  // the host's board comes while the reels turn
    int settled = 0;
    std::vector<int> stoppedAt(5, -1);
    ASSERT_TRUE(machine->showResult(board, [&] { ++settled; }));
    double farthest[5] = {};
    for (int f = 1; f <= 400 && machine->busy(); ++f) {
      frame();
      for (int i = 0; i < 5; ++i) {
        SlotReel* reel = machine->reel(i);
        if (stoppedAt[i] < 0 && !reel->spinning()) stoppedAt[i] = f;
        farthest[i] = std::max(farthest[i], reel->scroll());
      }
    }
    ASSERT_FALSE(machine->busy());
    EXPECT_EQ(settled, 1);
    const auto delays = SlotMachine::stopDelays(board);
    for (int i = 0; i < 5; ++i) {
      SlotReel* reel = machine->reel(i);
      SCOPED_TRACE("reel " + std::to_string(i));
      EXPECT_EQ(reel->cellOnRow(1), board[i]);
      EXPECT_EQ(reel->cellOnRow(0), (board[i] + 14) % 15);
      EXPECT_EQ(reel->cellOnRow(2), (board[i] + 1) % 15);
      EXPECT_DOUBLE_EQ(std::fmod(reel->scroll(), SlotReel::STRIP_LENGTH), SlotReel::landingScroll(board[i], 1));
      // After its delay: 3 to 34 frames at full speed, then the 32 frames of the ease.
      EXPECT_GE(stoppedAt[i], delays[i] + 3 + 32);
      EXPECT_LE(stoppedAt[i], delays[i] + 34 + 32 + 1);
      // The ease overshoots its landing by up to a tenth of its distance, then comes back to it.
      EXPECT_GT(farthest[i], reel->scroll());
      EXPECT_LE(farthest[i] - reel->scroll(), 0.1 * (SlotReel::easeDistance() + 1));
    }
    if (SlotMachine::teases(board)) { EXPECT_GE(ITEM_OF(stoppedAt, 4), 116 + 3 + 32); }
    for (int f = 0; f < 40; ++f) frame();
    EXPECT_EQ(settled, 1);
  }
}

TEST_F(SlotMachineReels, StopsOnlyWhileSpinningAndEachCallbackOnce) {
  SlotReel* reel = machine->reel(2);
  int calls = 0;
  reel->stopAt(4, 1, 0, [&](SlotReel&) { ++calls; });  // idle: ignored
  machine->spin();
  EXPECT_FALSE(machine->showResult(std::vector<int> { 1, 2, 3 }));
  EXPECT_FALSE(machine->showResult(std::vector<int> { 1, 2, 3, 4, 15 }));
  reel->stopAt(4, 1, 0, [&](SlotReel&) { ++calls; });
  while (reel->state() != SlotReel::State::Stopping) frame();
  reel->stopAt(9, 1, 0, [&](SlotReel&) { calls += 100; });  // stopping: ignored
  for (int f = 0; f < 40; ++f) frame();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(reel->cellOnRow(1), 4);
  // A spin while busy is ignored: the reels that were never asked to stop keep turning.
  EXPECT_TRUE(machine->busy());
  const double before = machine->reel(0)->scroll();
  machine->spin();
  frame();
  EXPECT_DOUBLE_EQ(machine->reel(0)->scroll(), before + SlotReel::SPIN_SPEED);
}

TEST_F(SlotMachineReels, WinLinesButtonAndDestroy) {
  machine->drawWinLine(3, 3);
  const auto box = machine->winLines()->getBounds(machine.get());
  // From the centre of reel 0's top cell to reel 2's bottom cell, 7 pixels thick.
  EXPECT_NEAR(box.x, 357.5 - 3.5, 1);
  EXPECT_NEAR(box.y, 231 + 100.5 - 3.5, 1);
  EXPECT_NEAR(box.x + box.width, 961.5 + 3.5, 1);
  EXPECT_NEAR(box.y + box.height, 231 + 2 * 201 + 100.5 + 3.5, 1);
  machine->clearWinLines();
  machine->drawWinLine(0, 1);  // a run of one draws nothing
  EXPECT_TRUE(machine->winLines()->graphics().empty());

  int requests = 0;
  machine->onSpinRequest = [&] { ++requests; };
  EXPECT_TRUE(dw::test::clickOnStage(machine->spinButton()));
  EXPECT_EQ(requests, 1);
  machine->spin();
  EXPECT_TRUE(dw::test::clickOnStage(machine->spinButton()));  // busy
  EXPECT_EQ(requests, 1);
  machine->setStatus("Good luck");
  EXPECT_EQ(machine->statusText()->text(), "Good luck");

  int settled = 0;
  machine->showResult(std::vector<int> { 0, 1, 2, 3, 4 }, [&] { ++settled; });
  machine->destroy();
  for (int f = 0; f < 200; ++f) frame();
  EXPECT_EQ(settled, 0);
  EXPECT_EQ(machine->parent(), nullptr);
  EXPECT_EQ(machine->numChildren(), 0);
  EXPECT_FALSE(panel->getChildByName("sheetMC")->visible());
}

TEST(SlotMachineBuild, APanelWithoutItsSymbolSheetBuildsNothing) {
  auto panel = std::make_shared<Sprite>();
  auto host = std::make_shared<Screen>(nullptr, "Test.SlotHost", nullptr);
  std::string error;
  EXPECT_EQ(SlotMachine::create(*host, panel, true, error), nullptr);
  EXPECT_EQ(error, "SlotMachine: panel is missing sheetMC");
  EXPECT_EQ(panel->numChildren(), 0);
}

}  // namespace
}  // namespace dw::test
