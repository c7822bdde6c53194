// The jounin exam board over the local server: the HUD's button opens the board's movie from the content host, the
// board shows the stages as the server keeps them, and the open first stage, picked and started, is accepted by the
// server and opened by the stage loader (the hand-seal test's movie and controller), the board gone. The kekkai
// forest is played from the board to its report, which the server counts only with all four seals; once every
// stage is passed the board's promotion makes the character a jounin.
#include "account/CharacterSelect.h"
#include "account/LoginManager.h"
#include "com/amf/Reply.h"
#include "com/utils/Util.h"
#include "missions/ForestWalker.h"
#include "missions/JouninExam.h"
#include "missions/Mission_132.h"
#include "missions/Mission_134.h"
#include "net/AssetLoaders.h"
#include "shell/Dialogue.h"
#include "support/ExamBoardRoad.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

using platform::Value;

class JouninExamRoad : public ExamBoardRoad<JouninExam> {
 protected:
  JouninExamRoad() : ExamBoardRoad("dw_jounin_exam_road", "JouninExam", "btn_JouninExam") {}
  int stageStatus(int board) {
    Value data = call("getData");
    return Reply(data).ok() ? platform::toInt(data["data"][static_cast<size_t>(board - 1)]["status"]) : -1;
  }
  void start(JouninExam& exam, int stage) {
    click(exam.stageClip(stage));
    click(exam.art()->getChildByPath("panelMC.panel.rightPanel.btnStart"));
  }
};

TEST_F(JouninExamRoad, TheHudButtonOpensTheBoardAndItsStartOpensTheFirstStage) {
  enter();
  confirmLoginGift();
  auto exam = openBoard();
  ASSERT_TRUE(exam);
  EXPECT_EQ(exam->statusOf(1), "1");
  EXPECT_EQ(exam->stageClip(1)->currentFrame(), ExamBoard::FRAME_NORMAL);
  EXPECT_EQ(exam->stageClip(2)->currentFrame(), ExamBoard::FRAME_LOCKED);
  EXPECT_FALSE(exam->art()->getChildByPath("panelMC.panel.btnClaim")->visible());

  start(*exam, 1);
  ASSERT_TRUE(until([&] { return std::dynamic_pointer_cast<Mission_132>(shell->exam_stage) != nullptr; }));
  EXPECT_TRUE(exam->destroyed());
  EXPECT_FALSE(shell->extContent) << "the board's art left the screen host";
  EXPECT_EQ(shell->loader()->getChildAt(0), shell->exam_panel_mc) << "the stage movie is the host's only screen";
}

TEST_F(JouninExamRoad, TheForestIsPlayedFromTheBoardToTheServersCountOfItsFourSeals) {
  enter();
  confirmLoginGift();
  ASSERT_TRUE(Reply(finish(6, Value::array({ true, 7 }))).ok());
  ASSERT_TRUE(Reply(finish(7, Value::array({ true, true, true, true }))).ok());
  // The walk's frames play on the stage.
  stage->addChild(shell);
  auto exam = openBoard();
  ASSERT_TRUE(exam);
  EXPECT_EQ(exam->statusOf(3), "1");
  start(*exam, 3);
  ASSERT_TRUE(until([&] { return std::dynamic_pointer_cast<Mission_134>(shell->exam_stage) != nullptr; }));
  auto forest = std::dynamic_pointer_cast<Mission_134>(shell->exam_stage);
  EXPECT_EQ(shell->loader()->getChildAt(0), shell->exam_panel_mc) << "the stage movie is the host's only screen";
  for (size_t line = 0; line < Mission_134::INTRO_LINES; ++line) shell->nextDialog();

  ForestWalker walker { runtime, forest };
  for (const char* link : { "link_4", "link_3", "link_2", "link_1" }) {
    SCOPED_TRACE(link);
    walker.takeExit(link);
    walker.walkTo("npcMc");
    walker.solve();
    if (forest->total_seals < Mission_134::SEALS) {
      runtime.advance(Mission_134_NM::PAUSE_MS);
      walker.backToMainMap();
    }
  }
  ASSERT_TRUE(shell->dialogue && shell->dialogue->parent());
  shell->nextDialog();
  ASSERT_TRUE(until([&] { return forest->ended() && !overlayUp(); }));
  EXPECT_TRUE(shell->keptScreen("Panels.Village"));
  EXPECT_EQ(stageStatus(3), 2) << "the server counts the stage as passed";
  EXPECT_EQ(stageStatus(4), 1);
}

TEST_F(JouninExamRoad, TheServerCountsTheForestOnlyWithFourSealsAndTheBoardPromotesOnceEveryStageIsPassed) {
  enter();
  confirmLoginGift();
  EXPECT_FALSE(Reply(finish(8, Value::array({ 4 }))).ok()) << "not started";
  ASSERT_TRUE(Reply(finish(6, Value::array({ true, 7 }))).ok());
  ASSERT_TRUE(Reply(finish(7, Value::array({ true, true, true, true }))).ok());
  EXPECT_FALSE(Reply(finish(8, Value::array({ 3 }))).ok()) << "three seals are no pass";
  EXPECT_EQ(stageStatus(3), 1);
  ASSERT_TRUE(Reply(finish(8, Value::array({ 4 }))).ok());
  const Value enemies = Value::array({ "ene_45", "ene_59" });
  ASSERT_TRUE(Reply(finish(9, Value::array({ enemies }))).ok());
  EXPECT_TRUE(Reply(call("promoteToJounin")).is(2)) << "no promotion before the last stage";
  ASSERT_TRUE(Reply(finish(10, Value::array({ enemies }))).ok());

  claimPromotion("5", 100, "promoteToJounin");
}

}  // namespace
}  // namespace dw::test
