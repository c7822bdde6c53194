// The chunin exam board on its placeholder movie against a scripted gateway: the chunin texts of each stage, the
// stage numbers the server is sent (the board's own), a start reply that must name the picked stage, the start
// handed to the chunin stage loader, and the promotion to chunin. The rules the board shares with the jounin board
// are tested over that board (JouninExamTest.cpp).
#include <gtest/gtest.h>

#include "missions/ChuninExam.h"
#include "missions/ExamBoardTest.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

// Ends in a dot, so a part's name can be appended directly.
constexpr const char* PANE = "panelMC.panel.rightPanel.";

// Runs the shared exam board fixture with the chunin board. A test opens the board from five stage
// records, scripts the gateway's next reply, clicks, then checks both the parameters sent and the
// state of the board, the shell and the character.
class ChuninExamTest : public ExamBoardTest<ChuninExam> {
 protected:
  void SetUp() override {
    ExamBoardTest::SetUp();
    // Set after the base SetUp so that its values cannot replace it. The promotion test tells
    // success by this rank moving from "1" to "3".
    Character::character_rank = "1";
  }
  // Picks the stage, queues the reply before the click that sends the request, then runs four
  // frames for the answer to come in. A successful start destroys the board, so the caller has to
  // keep its own pointer to it.
  void start(ChuninExam& board, int stage, Value reply) {
    click(board.stageClip(stage));
    gateway.answerWith("ChuninExam.startStage", std::move(reply));
    click(board.art()->getChildByPath(std::string(PANE) + "btnStart"));
    frames(4);
  }
};

TEST_F(ChuninExamTest, EachStageShowsItsChuninTextsAndIsStartedUnderItsOwnNumber) {
  struct Case {
    int stage;
    const char* title;
    const char* message;
  };
  const Case cases[] = {
    { 1, "Stage I - Written Test",
      "To be promoted to Chunin, you need to pass a series of tests and exams. The first round is a written test." },
    { 2, "Stage II - Scroll War", "Don't forget to recruit your teammates before you start your next exam." },
    { 3, "Stage III - Arena",
      "The third exam is to finish a 1vs1 battle you will fight with other ninja candidates. Note: No teammates can go "
      "inside the Tower with you!" },
    { 4, "Stage IV - Team Battle", "Team cooperation is very important. The final exam is to test your teamwork." },
    { 5, "Stage V - Finale",
      "Help Shin and Genzu to defeat Kojima and save Ken. Note: No teammates can go inside with you!" },
  };
  // With "1" in all five records each stage can be picked, so the loop needs no change of progress
  // between stages.
  auto board = open(examRecords({ "1", "1", "1", "1", "1" }));
  ASSERT_TRUE(board);
  // The service takes a single argument that is itself a list, hence the array within an array.
  EXPECT_EQ(lastCall("ChuninExam.getData")->parametersValue(), Value::array({ Value::array({ "session-1", 70001 }) }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    // A refusal leaves the board as it was, so every stage is started from the one board.
    start(*board, c.stage, { { "status", 2 }, { "result", "Not now." } });
    EXPECT_EQ(text(*board, std::string(PANE) + "titleTxt"), c.title);
    EXPECT_EQ(text(*board, std::string(PANE) + "msgTxt"), c.message);
    // The stage goes out under the board's own number, 1 to 5, as the third value after the
    // session and the character.
    EXPECT_EQ(lastCall("ChuninExam.startStage")->parametersValue(),
              Value::array({ Value::array({ "session-1", 70001, c.stage }) }));
    EXPECT_EQ(LAST_OF(recording->messages), "Not now.");
    EXPECT_FALSE(board->destroyed());
  }
}

TEST_F(ChuninExamTest, OnlyAStartReplyNamingThePickedStageClosesTheBoardAndOpensTheStage) {
  auto board = open(examRecords({ "2", "1", "1", "0", "0" }));
  ASSERT_TRUE(board);
  // "start_stage_3" to a start of stage 2 does nothing.
  start(*board, 2, { { "status", 1 }, { "result", "start_stage_3" } });
  EXPECT_FALSE(board->destroyed());
  EXPECT_EQ(board->target(), 2);
  EXPECT_TRUE(shell->exam_msn_class.empty()) << "no stage was loaded";

  // The same reply as before, now matching the picked stage, so the name is what makes the
  // difference.
  start(*board, 3, { { "status", 1 }, { "result", "start_stage_3" } });
  EXPECT_TRUE(board->destroyed());
  EXPECT_FALSE(shell->extContent) << "the board's art left the screen host";
  // Both starts reached the server: the mismatch is found in the reply, not before sending.
  EXPECT_EQ(callsOf("ChuninExam.startStage"), 2u);
}

TEST_F(ChuninExamTest, TheStageLoaderRefusesAPlayerWithoutASkillAndANameOutsideTheExam) {
  struct Case {
    const char* skills;
    const char* stage;
    std::string_view message;
  };
  // The first two cases name valid stages and fail for want of a skill. The others have a skill
  // and fail on the name: 0 and 6 lie just outside the five stages, and "stage1c1" has extra text
  // after a valid number.
  for (const Case& c : { Case { "", "stage1", main::NO_SKILL_EQUIPPED }, Case { "", "stage3", main::NO_SKILL_EQUIPPED },
                         Case { "skill_1", "stage6", main::STAGE_NOT_AVAILABLE },
                         Case { "skill_1", "stage0", main::STAGE_NOT_AVAILABLE },
                         Case { "skill_1", "stage1c1", main::STAGE_NOT_AVAILABLE } }) {
    SCOPED_TRACE(std::string(c.stage) + " with skills '" + c.skills + "'");
    Character::character_skill_set = c.skills;
    EXPECT_FALSE(shell->loadStage(c.stage));
    EXPECT_EQ(LAST_OF(recording->messages), c.message);
    EXPECT_FALSE(shell->exam_stage);
    EXPECT_TRUE(shell->exam_msn_class.empty()) << "no controller was chosen";
  }
}

TEST_F(ChuninExamTest, ThePromotionMakesAChuninAndAnEmptyRewardListChangesNothing) {
  auto board = open(examRecords({ "2", "2", "2", "2", "2" }));
  ASSERT_TRUE(board);
  ASSERT_TRUE(board->art()->getChildByPath("panelMC.panel.btnClaim")->visible());
  // A status of 1 with no rewards does not count as a promotion: the rank stays "1" and no popup
  // appears, yet the claim button is hidden.
  gateway.answerWith("ChuninExam.promoteToChunin", { { "status", 1 }, { "rewards", Value::array() } });
  click(board->art()->getChildByPath("panelMC.panel.btnClaim"));
  frames(4);
  EXPECT_EQ(lastCall("ChuninExam.promoteToChunin")->parametersValue(),
            Value::array({ Value::array({ "session-1", 70001 }) }));
  EXPECT_EQ(Character::character_rank, "1");
  EXPECT_FALSE(rewardPopup());
  EXPECT_FALSE(board->art()->getChildByPath("panelMC.panel.btnClaim")->visible());
  board->close();

  // A known starting amount, so that "tokens_50" can be checked as 100 + 50 = 150.
  Character::account_tokens = 100;
  board = open(examRecords({ "2", "2", "2", "2", "2" }));
  ASSERT_TRUE(board);
  gateway.answerWith("ChuninExam.promoteToChunin",
                     { { "status", 1 }, { "rewards", Value::array({ "skill_10", "tokens_50" }) } });
  click(board->art()->getChildByPath("panelMC.panel.btnClaim"));
  frames(4);
  EXPECT_EQ(Character::character_rank, "3");
  EXPECT_EQ(Character::account_tokens.get(), 150);
  auto popup = rewardPopup();
  ASSERT_TRUE(popup);
  // Two rewards were granted but one cell is shown: the skill has a cell, while the tokens go
  // straight to the account.
  EXPECT_EQ(popup->shownCells(), 1u) << "the tokens are not shown";
  EXPECT_FALSE(board->destroyed());
}

}  // namespace
}  // namespace dw::test
