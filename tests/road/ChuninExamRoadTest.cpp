// The chunin exam board over the local server: the HUD's button, shown to a genin of level 20 or more, opens the
// board's movie from the content host; the board shows the stages as the server keeps them, and the written test
// picked and started is accepted by the server and opened by the stage loader, the board gone. The server takes the report of
// a stage only after its start and only with the figures of a pass, and promotes once all five are passed.
#include "com/amf/Reply.h"
#include "missions/ChuninExam.h"
#include "missions/Mission_55.h"
#include "support/ExamBoardRoad.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

// One question of the written test as the stage sends it: its text, the right choice, the five choices, its id.
Value question(int id, int answer) {
  return { { "q", "Question " + std::to_string(id) },
           { "a", answer },
           { "c", Value::array({ "one", "two", "three", "four", "five" }) },
           { "id", id } };
}
// The five questions with the right choices 0, 1, 2, 3, 4, in the order asked.
Value questions() {
  Value list = Value::array();
  for (int id = 1; id <= 5; ++id) list.push_back(question(id, id - 1));
  return list;
}

class ChuninExamRoad : public ExamBoardRoad<ChuninExam> {
 protected:
  ChuninExamRoad() : ExamBoardRoad("dw_chunin_exam_road", "ChuninExam", "btn_ChuninExam") {}
  std::shared_ptr<ChuninExam> openBoard() {
    auto button = hudButton();
    EXPECT_TRUE(button && button->visible());
    return ExamBoardRoad::openBoard();
  }
  std::string stageStatus(int stage) {
    Value data = call("getData");
    return Reply(data).ok() ? platform::toString(data["data"][static_cast<size_t>(stage - 1)]["status"]) : "?";
  }
};

TEST_F(ChuninExamRoad, TheHudButtonOpensTheBoardWhoseStartTheServerAccepts) {
  enter("hikaru", "openscroll");
  auto exam = openBoard();
  ASSERT_TRUE(exam);
  for (int s = 1; s <= 5; ++s) {
    EXPECT_EQ(exam->statusOf(s), "1") << "stage " << s;
    EXPECT_EQ(exam->stageClip(s)->currentFrame(), ExamBoard::FRAME_NORMAL) << "stage " << s;
  }
  EXPECT_FALSE(exam->art()->getChildByPath("panelMC.panel.btnClaim")->visible());

  click(exam->stageClip(1));
  click(exam->art()->getChildByPath("panelMC.panel.rightPanel.btnStart"));
  ASSERT_TRUE(until([&] { return std::dynamic_pointer_cast<Mission_55>(shell->exam_stage) != nullptr; }));
  EXPECT_TRUE(exam->destroyed());
  EXPECT_FALSE(shell->extContent) << "the board's art left the screen host";
  EXPECT_EQ(shell->loader()->getChildAt(0), shell->exam_panel_mc) << "the test's movie is the host's only screen";
  // The server took the board's start: the stage's report is now accepted.
  Value answers = Value::array({ 0, 1, 2, false, false });
  EXPECT_TRUE(Reply(finish(1, Value::array({ true, questions(), answers }))).ok());
  EXPECT_EQ(stageStatus(1), "2");
}

TEST_F(ChuninExamRoad, TheServerTakesAReportOnlyAfterItsStartAndWithTheFiguresOfAPass) {
  enter("hikaru", "openscroll");
  const Value passed = Value::array({ true, questions(), Value::array({ 0, 1, 2, 0, 0 }) });
  EXPECT_FALSE(Reply(finish(1, passed)).ok()) << "not started";
  Value repeated = questions();
  ITEM_OF(repeated, 4)["id"] = 1;
  Value shortList = questions();
  shortList.erase(4);
  struct Case {
    const char* name;
    int stage;
    Value figures;
    bool ok;
  };
  const Case cases[] = {
    { "two right answers", 1, Value::array({ true, questions(), Value::array({ 0, 1, 0, 0, false }) }), false },
    { "not passed", 1, Value::array({ false, questions(), Value::array({ 0, 1, 2, 3, 4 }) }), false },
    { "a question twice", 1, Value::array({ true, repeated, Value::array({ 0, 1, 2, 3, 4 }) }), false },
    { "four questions", 1, Value::array({ true, shortList, Value::array({ 0, 1, 2, 3 }) }), false },
    { "an answer out of range", 1, Value::array({ true, questions(), Value::array({ 0, 1, 2, 7, 4 }) }), false },
    // An answer left open counts as the first choice: the first question's right answer is 0.
    { "three right, one open", 1, Value::array({ true, questions(), Value::array({ false, 1, 2, 0, 0 }) }), true },
    { "one scroll", 2, Value::array({ true, true, 1 }), false },
    { "map 9 not beaten", 2, Value::array({ true, false, 2 }), false },
    { "two scrolls", 2, Value::array({ true, true, 2 }), true },
    { "arena enemies in another order", 3, Value::array({ 0, Value::array({ "ene_63", "ene_65", "ene_64" }) }), false },
    { "arena", 3, Value::array({ 0, Value::array({ "ene_65", "ene_63", "ene_64" }) }), true },
    { "team battle without its enemies", 4, Value::array({}), false },
    { "team battle", 4, Value::array({ Value::array({ "ene_68", "ene_67", "ene_66" }) }), true },
    { "finale with the team's enemies", 5, Value::array({ Value::array({ "ene_68", "ene_67", "ene_66" }) }), false },
    { "finale", 5, Value::array({ Value::array({ "ene_45", "ene_59" }) }), true },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Reply(call("startStage", Value::array({ c.stage }))).message(), "start_stage_" + std::to_string(c.stage));
    EXPECT_EQ(Reply(finish(c.stage, c.figures)).ok(), c.ok);
    EXPECT_EQ(stageStatus(c.stage), c.ok ? "2" : "1");
  }
  EXPECT_FALSE(Reply(finish(5, Value::array({ Value::array({ "ene_45", "ene_59" }) }))).ok())
      << "reported once a start";
  EXPECT_EQ(Reply(call("startStage", Value::array({ 6 }))).status().value_or(-1), 0);
}

TEST_F(ChuninExamRoad, TheBoardPromotesOnceEveryStageIsPassed) {
  enter("mikoto", "lastround");
  EXPECT_TRUE(Reply(call("promoteToChunin")).is(2)) << "the written test is still open";
  ASSERT_TRUE(Reply(call("startStage", Value::array({ 1 }))).ok());
  ASSERT_TRUE(Reply(finish(1, Value::array({ true, questions(), Value::array({ 0, 1, 2, 3, 4 }) }))).ok());

  claimPromotion("3", 50, "promoteToChunin");
}

}  // namespace
}  // namespace dw::test
