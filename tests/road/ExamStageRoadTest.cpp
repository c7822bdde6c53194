// Jounin stage 1 over the local server: the player logs in and enters the village, the exam's start is asked of the
// server as the board asks it, and its reply opens the stage through the stage loader: the movie mission_132 from
// the content host, its controller, the story, six levels of hand seals entered on the seal buttons, the report to
// the server, and back to the village. The server then counts the stage as passed.
#include "account/CharacterSelect.h"
#include "account/LoginManager.h"
#include "com/amf/Reply.h"
#include "com/utils/Util.h"
#include "missions/Mission_132.h"
#include "net/AssetLoaders.h"
#include "road/VillageRoad.h"
#include "shell/Dialogue.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

using platform::Value;

class ExamStageRoad : public VillageRoadTest {
 protected:
  ExamStageRoad() : VillageRoadTest("dw_exam_road") {}
  // One call of the jounin exam, its reply once it came.
  Value call(const std::string& method, Value args) { return send("JouninExam." + method, std::move(args)); }
  int stageStatus(int board) {
    Value data = call("getData", Value::array({ Character::sessionkey, Character::char_id }));
    return Reply(data).ok() ? platform::toInt(data["data"][board - 1]["status"]) : -1;
  }
  bool keptScreenInHost(std::string_view name) {
    auto kept = shell->keptScreen(name);
    return kept && kept->parent() == shell->loader().get();
  }
  // Clicks through the dialogue box that is open.
  void readDialogue() {
    ASSERT_TRUE(shell->dialogue);
    while (shell->dialogue && shell->dialogue->parent()) shell->nextDialog();
  }
};

TEST_F(ExamStageRoad, AJouninStageOpensFromTheBoardsReplyRunsThroughItsControllerAndComesBack) {
  enter();
  ASSERT_FALSE(Character::character_skill_set.empty());
  EXPECT_EQ(stageStatus(1), 1);
  ASSERT_TRUE(shell->canStartExamStage());
  const Value start = call("startStage", Value::array({ Character::sessionkey, Character::char_id, 6 }));
  ASSERT_TRUE(Reply(start).ok());
  ASSERT_EQ(Reply(start).message(), "start_stage_1");
  ASSERT_TRUE(shell->loadJouninStage("stage1"));
  ASSERT_TRUE(until([&] { return std::dynamic_pointer_cast<Mission_132>(shell->exam_stage) != nullptr; }));
  auto test = std::dynamic_pointer_cast<Mission_132>(shell->exam_stage);
  EXPECT_EQ(shell->loader()->getChildAt(0), shell->exam_panel_mc) << "the stage movie is the host's only screen";
  EXPECT_EQ(shell->loader()->numChildren(), 1);

  for (int line = 0; line < 9; ++line) readDialogue();
  for (int level = 1; level <= Mission_132::LEVELS; ++level) {
    SCOPED_TRACE(level);
    ASSERT_EQ(test->currentQuestionNumber, level);
    test->clickStart();
    runtime.advance(Mission_132::START_DELAY_MS);
    EXPECT_FALSE(test->entering()) << "no entries while the seals are shown";
    runtime.advance(Mission_132::secondsFor(level, test->answers.size()) * Mission_132::TICK_MS);
    ASSERT_TRUE(test->entering());
    for (int seal : std::vector<int>(test->answers)) {
      int button = 1;
      while (button <= Mission_132::SEALS && test->sealOn(button) != seal) ++button;
      ASSERT_LE(button, Mission_132::SEALS);
      test->clickSeal(button);
    }
    EXPECT_TRUE(test->win);
    if (level < Mission_132::LEVELS) runtime.advance(Mission_132::RIGHT_DELAY_MS);
  }
  EXPECT_EQ(test->currentQuestionNumber, 7);
  readDialogue();
  ASSERT_TRUE(until([&] { return keptScreenInHost("Panels.Village"); }));
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(stageStatus(1), 2) << "the server counts the stage as passed";
  EXPECT_EQ(stageStatus(2), 1);
}

}  // namespace
}  // namespace dw::test
