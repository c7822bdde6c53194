// The jounin exam board on its placeholder movie against a scripted gateway: the stage clips drawn from the stage
// records, the pointing and picking rules and the description pane, the start of a stage through the server and
// the stage loader, and the promotion.
#include <gtest/gtest.h>

#include <optional>

#include "missions/ExamBoardTest.h"
#include "missions/JouninExam.h"
#include "shell/ErrorManager.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::amf::ScriptedGateway;
using platform::display::MouseEvent;

// Ends in a dot, so that a part's name can be appended directly.
constexpr const char* JOUNIN_PANE = "panelMC.panel.rightPanel.";

// Names the shared exam board fixture for JouninExam, as TEST_F needs a plain class name. The
// tests script a reply, open a board on stage records and click its parts; frames() lets the
// replies arrive before the results are read. In the records "0" is a locked stage, "1" an open
// one and "2" a passed one.
class JouninExamTest : public ExamBoardTest<JouninExam> {};

TEST_F(JouninExamTest, StageClipsFollowTheRecordsAndThePromotionShowsOnlyWhenAllArePassedAndUnclaimed) {
  struct Case {
    const char* name;
    Value data;
    std::vector<int> frames;  // of stage1..stage5
    std::vector<int> ticks;  // 1 shown, 0 hidden, -1 not looked at (locked or not handled)
    bool claim;
  };
  // A passed stage shows its tick, an open one does not, and a locked one stands on frame 4. A
  // stage without a record stays on frame 1 and does not hold back the promotion: four passed
  // records are enough for the button. The last case gives status and claimed as numbers, which
  // must read the same as texts; its second stage is only open, so no promotion shows.
  const Case cases[] = {
    { "two passed, one open", examRecords({ "2", "2", "1", "0", "0" }), { 1, 1, 1, 4, 4 }, { 1, 1, 0, -1, -1 }, false },
    { "all passed, claimed",
      examRecords({ "2", "2", "2", "2", "2" }, "1"),
      { 1, 1, 1, 1, 1 },
      { 1, 1, 1, 1, 1 },
      false },
    { "all passed, not claimed", examRecords({ "2", "2", "2", "2", "2" }), { 1, 1, 1, 1, 1 }, { 1, 1, 1, 1, 1 }, true },
    { "four records, all passed", examRecords({ "2", "2", "2", "2" }), { 1, 1, 1, 1, 1 }, { 1, 1, 1, 1, -1 }, true },
    { "numbers for texts",
      Value::array({ { { "status", 2 }, { "claimed", 0 } }, { { "status", 1 } } }),
      { 1, 1, 1, 1, 1 },
      { 1, 0, -1, -1, -1 },
      false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto board = open(c.data);
    ASSERT_TRUE(board);
    // The outer array is the call's parameter list, the inner one its single argument.
    EXPECT_EQ(lastCall("JouninExam.getData")->parametersValue(),
              Value::array({ Value::array({ "session-1", 70001 }) }));
    EXPECT_FALSE(overlayUp());
    // The description pane stays hidden until a stage is picked.
    EXPECT_FALSE(shown(*board, "panelMC.panel.rightPanel"));
    for (int s = 1; s <= 5; ++s) {
      EXPECT_EQ(board->stageClip(s)->currentFrame(), c.frames[static_cast<size_t>(s - 1)]) << "stage " << s;
      const int tick = c.ticks[static_cast<size_t>(s - 1)];
      if (tick >= 0) {
        EXPECT_EQ(shown(*board, "panelMC.panel.stage" + std::to_string(s) + ".tickMC"), tick == 1) << "stage " << s;
      }
    }
    EXPECT_EQ(shown(*board, "panelMC.panel.btnClaim"), c.claim);
    // Each case needs a board of its own, as the clips are drawn from the records it was opened
    // with.
    board->close();
  }
}

TEST_F(JouninExamTest, PointingAndPickingMoveTheStageFramesAndFillThePane) {
  auto board = open(examRecords({ "2", "1", "0", "0", "0" }));
  ASSERT_TRUE(board);
  auto stage1 = board->stageClip(1), stage2 = board->stageClip(2), stage3 = board->stageClip(3);
  // Pointer events are sent straight to the clip: pointing at an open stage changes its frame, and
  // leaving it restores the normal one.
  stage2->dispatchEvent(MouseEvent::MOUSE_OVER);
  EXPECT_EQ(stage2->currentFrame(), ExamBoard::FRAME_POINTED);
  stage2->dispatchEvent(MouseEvent::MOUSE_OUT);
  EXPECT_EQ(stage2->currentFrame(), ExamBoard::FRAME_NORMAL);
  // A locked stage takes neither the pointer nor a click.
  stage3->dispatchEvent(MouseEvent::MOUSE_OVER);
  click(stage3);
  EXPECT_EQ(stage3->currentFrame(), ExamBoard::FRAME_LOCKED);
  EXPECT_FALSE(shown(*board, "panelMC.panel.rightPanel"));

  // The open stage: the start button, not the passed mark.
  click(stage2);
  EXPECT_EQ(board->target(), 2);
  EXPECT_EQ(stage2->currentFrame(), ExamBoard::FRAME_PICKED);
  EXPECT_TRUE(shown(*board, "panelMC.panel.rightPanel"));
  // The pane's tab clip shows the frame of the picked stage, here 2.
  EXPECT_EQ(std::dynamic_pointer_cast<platform::display::MovieClip>(
                board->art()->getChildByPath(std::string(JOUNIN_PANE) + "tabMc"))
                ->currentFrame(),
            2);
  EXPECT_EQ(text(*board, std::string(JOUNIN_PANE) + "titleTxt"), "Stage II - Shinobi Tower");
  EXPECT_EQ(text(*board, std::string(JOUNIN_PANE) + "msgTxt"),
            "Reach the top of the Tower. Note: Team mates aren't allowed to go inside of the tower with you.");
  EXPECT_TRUE(shown(*board, std::string(JOUNIN_PANE) + "btnStart"));
  EXPECT_FALSE(shown(*board, std::string(JOUNIN_PANE) + "completeMC"));

  // The passed stage: the passed mark, no start; the stage picked before keeps its frame.
  click(stage1);
  EXPECT_EQ(board->target(), 1);
  EXPECT_EQ(text(*board, std::string(JOUNIN_PANE) + "titleTxt"), "Stage I - Hand Seals");
  EXPECT_FALSE(shown(*board, std::string(JOUNIN_PANE) + "btnStart"));
  EXPECT_TRUE(shown(*board, std::string(JOUNIN_PANE) + "completeMC"));
  // Picking stage 1 moves the target but does not reset stage 2, so two clips can stand on the
  // picked frame at once. Only target() tells which stage a start would use.
  EXPECT_EQ(stage2->currentFrame(), ExamBoard::FRAME_PICKED);
  stage2->dispatchEvent(MouseEvent::MOUSE_OUT);
  EXPECT_EQ(stage2->currentFrame(), ExamBoard::FRAME_PICKED) << "a picked stage ignores the pointer";
}

// The board's stage and the server's differ by 5: stage 2 is sent as 7 and stage 3 as 8. The
// reply, however, names the board's own number, as in start_stage_3.
TEST_F(JouninExamTest, StartSendsTheServerStageAndOnlyTheMatchingReplyOpensTheStage) {
  auto board = open(examRecords({ "2", "1", "1", "0", "0" }));
  ASSERT_TRUE(board);
  click(board->stageClip(2));
  // A reply naming another stage is ignored; a refusal shows the server's text; the board stays as it was.
  struct Refusal {
    Value reply;
    const char* message;
  };
  // With stage 2 picked, start_stage_7 fails to match although 7 was the number sent, and
  // start_stage_3 names a real stage but not the picked one. A null message means that nothing may
  // be shown to the player.
  for (const Refusal& r : { Refusal { { { "status", 1 }, { "result", "start_stage_7" } }, nullptr },
                            Refusal { { { "status", 1 }, { "result", "start_stage_3" } }, nullptr },
                            Refusal { { { "status", 2 }, { "result", "Not today." } }, "Not today." } }) {
    // Counted before the click, so that a silent refusal can be told from one that repeats an
    // earlier message.
    const size_t before = recording->messages.size();
    gateway.answerWith("JouninExam.startStage", r.reply);
    click(board->art()->getChildByPath(std::string(JOUNIN_PANE) + "btnStart"));
    frames(4);
    EXPECT_EQ(lastCall("JouninExam.startStage")->parametersValue(),
              Value::array({ Value::array({ "session-1", 70001, 7 }) }));
    EXPECT_FALSE(overlayUp());
    EXPECT_FALSE(board->destroyed());
    // The stage stays picked after a refusal, which lets the next round press the start button
    // again without a new click on the stage.
    EXPECT_EQ(board->stageClip(2)->currentFrame(), ExamBoard::FRAME_PICKED);
    if (r.message) {
      EXPECT_EQ(LAST_OF(recording->messages), r.message);
    } else {
      EXPECT_EQ(recording->messages.size(), before);
    }
  }
  // The stage loader must not have been given a stage's movie yet; the accepted start further down
  // sets mission/mission_134.
  EXPECT_TRUE(shell->exam_msn.empty() || shell->exam_msn.find("mission_13") == std::string::npos);

  // Without an equipped skill the start is refused before the server is asked, so no attempt is spent.
  Character::character_skill_set = "";
  // The count of calls is compared rather than the last call, because the refusals above have
  // already left calls of this command behind.
  const size_t sent = callsOf("JouninExam.startStage");
  click(board->art()->getChildByPath(std::string(JOUNIN_PANE) + "btnStart"));
  frames(4);
  EXPECT_EQ(callsOf("JouninExam.startStage"), sent);
  EXPECT_EQ(LAST_OF(recording->messages), main::NO_SKILL_EQUIPPED);
  EXPECT_FALSE(board->destroyed());

  // Accepted: the stage loader takes the stage's movie and the board closes.
  Character::character_skill_set = "skill_1";
  // Stage 1 is already passed and offers no start. Going through it to stage 3 shows that the
  // start follows the latest pick: 3 + 5 = 8 is sent.
  click(board->stageClip(1));
  click(board->stageClip(3));
  gateway.answerWith("JouninExam.startStage", { { "status", 1 }, { "result", "start_stage_3" } });
  click(board->art()->getChildByPath(std::string(JOUNIN_PANE) + "btnStart"));
  frames(4);
  EXPECT_EQ(lastCall("JouninExam.startStage")->parametersValue(),
            Value::array({ Value::array({ "session-1", 70001, 8 }) }));
  EXPECT_EQ(shell->exam_msn, "mission/mission_134");
  EXPECT_TRUE(board->destroyed());
  EXPECT_FALSE(shell->extContent) << "the board's art left the screen host";
}

// A refused promotion comes first, then a granted one on a fresh board. The refusal leaves the
// rank at "3" and the button hidden; opening the board again on unclaimed records brings the
// button back.
TEST_F(JouninExamTest, ThePromotionMakesAJouninWithEveryRewardShownAndARefusalKeepsTheButtonHidden) {
  Character::account_tokens = 250;
  auto board = open(examRecords({ "2", "2", "2", "2", "2" }));
  ASSERT_TRUE(board);
  gateway.answerWith("JouninExam.promoteToJounin", { { "status", 2 }, { "result", "Come back later." } });
  click(board->art()->getChildByPath("panelMC.panel.btnClaim"));
  frames(4);
  EXPECT_EQ(LAST_OF(recording->messages), "Come back later.");
  EXPECT_FALSE(shown(*board, "panelMC.panel.btnClaim"));
  EXPECT_EQ(Character::character_rank, "3");
  board->close();

  board = open(examRecords({ "2", "2", "2", "2", "2" }));
  ASSERT_TRUE(board);
  // The reward tokens_100 counts twice in the checks: it raises the balance from 250 to 350 and
  // fills a cell of the popup beside skill_11, which makes two cells.
  gateway.answerWith("JouninExam.promoteToJounin",
                     { { "status", 1 }, { "rewards", Value::array({ "skill_11", "tokens_100" }) } });
  click(board->art()->getChildByPath("panelMC.panel.btnClaim"));
  frames(4);
  EXPECT_EQ(lastCall("JouninExam.promoteToJounin")->parametersValue(),
            Value::array({ Value::array({ "session-1", 70001 }) }));
  EXPECT_FALSE(overlayUp());
  // The reply carries no rank; the client sets "5" itself once the status is 1.
  EXPECT_EQ(Character::character_rank, "5");
  EXPECT_EQ(Character::account_tokens.get(), 350);
  auto popup = rewardPopup();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->shownCells(), 2u) << "the tokens are shown too";
  EXPECT_FALSE(board->destroyed()) << "the board stays open";
}

TEST_F(JouninExamTest, AFaultInsteadOfAStartReplyTakesTheOverlayDownAndLeavesTheBoard) {
  auto board = open(examRecords({ "1", "0", "0", "0", "0" }));
  ASSERT_TRUE(board);
  click(board->stageClip(1));
  // A fault is not a reply with a bad status but another kind of answer, so the function builds
  // the whole Answer and sets its kind.
  gateway.answer("JouninExam.startStage", [](const ScriptedGateway::Call&) {
    ScriptedGateway::Answer a;
    a.kind = ScriptedGateway::Answer::Kind::Fault;
    a.body = { { "faultString", "gateway down" } };
    return std::optional<ScriptedGateway::Answer>(a);
  });
  click(board->art()->getChildByPath(std::string(JOUNIN_PANE) + "btnStart"));
  frames(8);
  EXPECT_FALSE(overlayUp());
  // The error screen takes the shell's loaderMC, while the board beneath keeps its picked stage.
  EXPECT_TRUE(std::dynamic_pointer_cast<ErrorManager>(shell->loaderMC));
  EXPECT_FALSE(board->destroyed());
  EXPECT_EQ(board->target(), 1);
}

// Status 0 marks a failed call, unlike the 2 of a refusal, and brings up the error screen instead
// of a message. openWithReply() is used because the answer is already scripted here.
TEST_F(JouninExamTest, AFailedDataCallLeavesAnEmptyBoardBehindTheErrorScreen) {
  gateway.answerWith("JouninExam.getData", { { "status", 0 }, { "error", "E42" } });
  auto board = openWithReply();
  ASSERT_TRUE(board);
  EXPECT_FALSE(overlayUp());
  EXPECT_TRUE(std::dynamic_pointer_cast<ErrorManager>(shell->loaderMC));
  // The error screen stands over the board: the player's clicks on its close button and its stages land there.
  const auto close = dw::test::clickOnStage(board->art()->getChildByPath("panelMC.panel.btnClose"));
  EXPECT_FALSE(close);
  EXPECT_NE(std::string(close.message()).find("reaches main.Managers.ErrorManager"), std::string::npos)
      << close.message();
  EXPECT_FALSE(board->destroyed());
  EXPECT_FALSE(dw::test::clickOnStage(board->stageClip(1)));
  // 0 means that no stage has been picked.
  EXPECT_EQ(board->target(), 0);
}

}  // namespace
}  // namespace dw::test
