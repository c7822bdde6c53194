// The exam stages on the screen kit: a stage's timers, dialogue boxes, reports and wired parts reach it only while
// it runs. Once it is destroyed (its own end, or the next stage replacing it) a late timer, a late box's close, a
// late reply or fault and a late click do nothing, and its teardown has run exactly once.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "GatewayShellTest.h"
#include "missions/ExamStage.h"
#include "missions/Mission_132.h"
#include "platform/display/Event.h"
#include "platform/display/MovieClip.h"
#include "shell/Dialogue.h"
#include "support/ListReads.h"
#include "support/StageClick.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::MovieClip;

// A stage that counts what reaches it: a timeout, an interval, the close of its dialogue box, its report's pass,
// a click on its one part, and its teardown.
class ProbeStage : public ExamStage {
 public:
  static constexpr const char* NAME = "ProbeStage";
  static constexpr Screen::Part PARTS[] = { { "btn", Screen::Clip, Screen::REQUIRED } };

  static std::shared_ptr<ProbeStage> make(main& shell) {
    auto root = std::make_shared<MovieClip>();
    auto button = std::make_shared<MovieClip>();
    button->setName("btn");
    button->graphics().beginFill(0x446688);
    button->graphics().drawRect(0, 0, 120, 40);
    button->graphics().endFill();
    root->addChild(button);
    return std::shared_ptr<ProbeStage>(new ProbeStage(shell, root));
  }

  void startEverything() {
    after(100, [this] { ++fired; });
    every(50, [this] { ++ticks; });
    shell().showDialogue({ "a line" }, guard([this] { ++closed; }));
    report("ProbeExam.finishStage", Value::array({ 1 }), [this] { ++passed; });
  }
  void end() { backToVillage(); }

  int fired { 0 }, ticks { 0 }, closed { 0 }, passed { 0 }, clicks { 0 }, teardowns { 0 };

 protected:
  void teardown() override { ++teardowns; }

 private:
  ProbeStage(main& shell, std::shared_ptr<MovieClip> root) : ExamStage(shell, NAME, std::move(root), PARTS) {
    wire("btn", [this] { ++clicks; });
  }
};

class ExamStageKitTest : public GatewayShellTest {
 protected:
  void SetUp() override {
    GatewayShellTest::SetUp();
    // The next stage comes from this test's own content folder.
    std::filesystem::create_directories(content.path() / "mission");
    std::filesystem::copy_file(std::string(DW_BINARY_DIR) + "/content/mission/mission_132.dwm",
                               content.path() / "mission/mission_132.dwm");
    assets->setBaseUrl(content.path().string());
  }
  std::shared_ptr<ProbeStage> startProbe() {
    auto probe = ProbeStage::make(*shell);
    shell->exam_stage = probe;
    shell->loader()->addChild(probe);  // where the stage loaders put a stage
    probe->startEverything();
    return probe;
  }
  void clickPart(const ProbeStage& probe) { ASSERT_TRUE(dw::test::clickOnStage(probe.part("btn"))); }
  // A finished stage is off the screen, so no stage point reaches it: a click event that was already on its way
  // when the stage ended is dispatched to its part straight.
  void lateClick(const ProbeStage& probe) {
    ASSERT_FALSE(probe.part("btn")->stage()) << "a finished stage leaves the screen";
    platform::display::MouseEvent event { std::string(platform::display::MouseEvent::CLICK) };
    probe.part("btn")->dispatchEvent(event);
  }

  TempFolder content { "dw_exam_stage_kit" };
};

TEST_F(ExamStageKitTest, ARunningStageHearsItsTimersItsBoxItsReportAndItsParts) {
  auto probe = startProbe();
  runtime.advance(120);
  EXPECT_EQ(probe->fired, 1);
  EXPECT_EQ(probe->ticks, 2);
  shell->nextDialog();
  EXPECT_EQ(probe->closed, 1);
  auto call = lastCall("ProbeExam.finishStage");
  ASSERT_TRUE(call);
  ASSERT_TRUE(gateway.reply(*call, Value { { "status", 1 } }));
  EXPECT_EQ(probe->passed, 1);
  // The report's loading screen covered the stage until its reply: the part takes the click now.
  clickPart(*probe);
  EXPECT_EQ(probe->clicks, 1);
  EXPECT_FALSE(probe->ended());
}

TEST_F(ExamStageKitTest, NothingLateReachesAFinishedStageWhicheverWayItEnded) {
  enum class Ending { OwnEnd, Destroyed, Replaced };
  for (Ending ending : { Ending::OwnEnd, Ending::Destroyed, Ending::Replaced }) {
    SCOPED_TRACE(static_cast<int>(ending));
    auto probe = startProbe();
    auto call = lastCall("ProbeExam.finishStage");
    ASSERT_TRUE(call);
    switch (ending) {
      case Ending::OwnEnd: probe->end(); break;
      case Ending::Destroyed: probe->destroy(); break;
      case Ending::Replaced: {
        // The shell's next stage takes its place: the one it replaces is destroyed on the way.
        ASSERT_TRUE(shell->loadJouninStage("stage1"));
        ASSERT_TRUE(runtime.runUntil([&] { return shell->exam_stage != probe; }, 5000));
        break;
      }
    }
    EXPECT_TRUE(probe->ended());
    EXPECT_EQ(probe->teardowns, 1);
    probe->destroy();
    EXPECT_EQ(probe->teardowns, 1) << "destroy runs once";

    runtime.advance(500);
    shell->nextDialog();
    lateClick(*probe);
    gateway.reply(*call, Value { { "status", 1 } });
    runtime.advance(50);
    EXPECT_EQ(probe->fired, 0) << "a late timeout";
    EXPECT_EQ(probe->ticks, 0) << "a late interval";
    EXPECT_EQ(probe->closed, 0) << "a late close of its box";
    EXPECT_EQ(probe->clicks, 0) << "a late click";
    EXPECT_EQ(probe->passed, 0) << "a late reply";
    if (ending == Ending::OwnEnd) {
      EXPECT_EQ(LAST_OF(journal->made), "Panels.HUD") << "its own end opens the village";
    }
    shell->exam_stage = nullptr;
  }
}

// The jounin first stage, as the shell loads it: once it ends, a seal test it had started does not go on.
TEST_F(ExamStageKitTest, AStartedSealTestDoesNotGoOnUnderTheNextStage) {
  ASSERT_TRUE(shell->loadJouninStage("stage1"));
  ASSERT_TRUE(
      runtime.runUntil([&] { return std::dynamic_pointer_cast<Mission_132>(shell->exam_stage) != nullptr; }, 5000));
  auto test = std::dynamic_pointer_cast<Mission_132>(shell->exam_stage);
  for (int i = 0; i < 20 && !test->curQuestion; ++i) shell->nextDialog();
  ASSERT_TRUE(test->curQuestion) << "the story pages lead to the test";
  auto result = test->panelMC->getChild<MovieClip>("mc_Result");
  ASSERT_TRUE(result);
  test->clickStart();
  EXPECT_EQ(result->currentFrame(), Mission_132::RESULT_STARTED);

  ASSERT_TRUE(shell->loadJouninStage("stage1"));
  ASSERT_TRUE(runtime.runUntil([&] { return shell->exam_stage != test; }, 5000));
  EXPECT_TRUE(test->ended());
  runtime.advance(Mission_132::START_DELAY_MS + 3 * Mission_132::TICK_MS);
  EXPECT_EQ(result->currentFrame(), Mission_132::RESULT_STARTED) << "the memorising never starts";
  EXPECT_FALSE(test->entering());
}

}  // namespace
}  // namespace dw::test
