// The chunin written test on its placeholder movie against a scripted gateway: the stage loader's "stage1" opening
// it, the welcome, the questions in a random order with their lettered choices, the scoring (a question left open
// counts as its first choice, three right pass), the report of a pass and its refusal, and the way back to the
// village.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "missions/GatewayShellTest.h"
#include "missions/Mission_55.h"
#include "platform/display/TextField.h"
#include "platform/movie/Movie.h"
#include "shell/ErrorManager.h"
#include "support/ListReads.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::MovieClip;

// Lies outside the choice indices 0 to 4, so it cannot be mistaken for a pick of the first choice.
constexpr int OPEN = -1;  // no pick for the question

class Mission_55Test : public GatewayShellTest {
 protected:
  void SetUp() override {
    GatewayShellTest::SetUp();
    assets->setBaseUrl(std::string(DW_BINARY_DIR) + "/content");
    // The name that must appear in the one choice of the bank that carries the player's mark.
    Character::character_name = "Hikaru";
  }
  // Builds the test directly on its movie, without the stage loader. It reports a movie that fails
  // to load with EXPECT and returns null, as gtest's ASSERT macros need a void function; callers
  // assert the result.
  std::shared_ptr<Mission_55> make() {
    auto movie = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/mission/mission_55.dwm");
    EXPECT_TRUE(movie) << movie.error;
    if (!movie) return nullptr;
    auto root = movie.movie->makeRoot();
    auto test = Mission_55::make(*shell, root);
    shell->loader()->addChild(root);
    return test;
  }
  // Frame ticks until the test screen stands on the frame (1-based), at most a few seconds of frames.
  bool reach(Mission_55& test, int frame) {
    // At most 200 steps of 25 ms, so 5 seconds. The further tick below and the isPlaying check
    // make sure that the screen has stopped on the frame and is not just passing through it.
    for (int i = 0; i < 200 && test.panelMC->currentFrame() != frame; ++i) runtime.advance(25);
    runtime.advance(25);
    return test.panelMC->currentFrame() == frame && !test.panelMC->isPlaying();
  }
  static std::string text(Mission_55& test, const std::string& path) {
    auto field = std::dynamic_pointer_cast<platform::display::TextField>(test.panelMC->getChildByPath(path));
    return field ? field->text() : "<missing " + path + ">";
  }
  // A part that does not exist on the current frame counts as not shown, so a missing button and a
  // hidden one read alike.
  static bool shown(Mission_55& test, const std::string& path) {
    auto part = test.panelMC->getChildByPath(path);
    return part && part->visible();
  }
  // A failed ASSERT leaves only this helper; the calling test carries on with the failure
  // recorded.
  void click(Mission_55& test, const std::string& path) {
    auto part = test.panelMC->getChildByPath(path);
    ASSERT_TRUE(part) << path;
    ASSERT_TRUE(dw::test::clickOnStage(*part));
  }
  // Plays the test from the welcome to the results. picks[i] lists the choices (0 to 4) clicked on the i-th
  // question shown, the last one counting; { OPEN } clicks none.
  void play(Mission_55& test, const std::vector<std::vector<int>>& picks) {
    // The frame constants count from zero while currentFrame counts from one, hence the + 1 here
    // and at the other frames.
    ASSERT_TRUE(reach(test, Mission_55::WELCOME_FRAME + 1));
    click(test, "startBtn");
    ASSERT_TRUE(reach(test, Mission_55::QUESTION_FRAME + 1));
    for (size_t i = 0; i < picks.size(); ++i) {
      SCOPED_TRACE("question " + std::to_string(i + 1));
      // The total is fixed at 5, and the last entry of picks is taken as the last question, so
      // callers must pass exactly five entries.
      EXPECT_EQ(text(test, "table.title"), "Question " + std::to_string(i + 1) + " / 5");
      EXPECT_EQ(text(test, "table.question"), test.question->questions[i].q);
      const bool last = i + 1 == picks.size();
      // The two buttons exclude each other: the way to the results opens on the last question
      // alone.
      EXPECT_EQ(shown(test, "table.nextBtn"), !last);
      EXPECT_EQ(shown(test, "table.resultBtn"), last);
      for (int k : picks[i])
        if (k != OPEN) click(test, "table.answer_" + std::to_string(k + 1));
      click(test, last ? "table.resultBtn" : "table.nextBtn");
    }
    ASSERT_TRUE(reach(test, Mission_55::RESULT_FRAME + 1));
  }
  // The pick of question i that is right, or one that is wrong.
  static int right(Mission_55& test, size_t i) { return test.question->questions[i].a; }
  // The next choice, wrapping round at the end: a right answer of 4 gives 0, one of 2 gives 3. It
  // is therefore in range and never the right one.
  static int wrong(Mission_55& test, size_t i) { return (test.question->questions[i].a + 1) % 5; }
  // Both the village and the HUD must have been made, in either order; one of them alone is no
  // complete return.
  bool inVillage() {
    const auto& made = journal->made;
    return std::find(made.begin(), made.end(), "Panels.Village") != made.end() &&
           std::find(made.begin(), made.end(), "Panels.HUD") != made.end();
  }
};

TEST_F(Mission_55Test, TheStageLoaderOpensTheTestOnItsMovieWithTheExaminersWelcome) {
  ASSERT_TRUE(shell->loadStage("stage1"));
  EXPECT_EQ(shell->exam_msn, "mission/mission_55");
  // loadStage only starts the loading. The stage object appears later, so the clock has to run
  // until it is there.
  ASSERT_TRUE(runtime.runUntil([&] { return shell->exam_stage != nullptr; }, 5000))
      << ::testing::PrintToString(recording->messages);
  auto test = std::dynamic_pointer_cast<Mission_55>(shell->exam_stage);
  ASSERT_TRUE(test);
  ASSERT_EQ(shell->loader()->numChildren(), 1);
  EXPECT_EQ(shell->loader()->getChildAt(0), shell->exam_panel_mc) << "the stage movie is the host's only screen";
  ASSERT_TRUE(reach(*test, Mission_55::WELCOME_FRAME + 1));
  EXPECT_EQ(text(*test, "npcName"), "Yuuhi:");
  EXPECT_EQ(text(*test, "npcTxt"), Mission_55::WELCOME);
  // The choices of every question are lettered in their fixed order, the player's name in place of its mark.
  click(*test, "startBtn");
  ASSERT_TRUE(reach(*test, Mission_55::QUESTION_FRAME + 1));
  // Counts the replaced marks, so the comparison cannot pass unnoticed with a bank in which no
  // choice names the player.
  int named = 0;
  for (size_t i = 0; i < 5; ++i) {
    const auto& q = test->question->questions[i];
    for (int k = 0; k < 5; ++k) {
      std::string choice = q.c[static_cast<size_t>(k)];
      if (const size_t at = choice.find("[playername]"); at != std::string::npos) {
        // 12 is the length of the mark with its two brackets. Only the mark is exchanged; the rest
        // of the choice must match as written.
        choice.replace(at, 12, "Hikaru");
        ++named;
      }
      // The letter follows from the position: index 0 gives A and index 4 gives E.
      EXPECT_EQ(text(*test, "table.answer_" + std::to_string(k + 1) + ".txt"),
                std::string(1, static_cast<char>('A' + k)) + ") " + choice);
    }
    // Moves on without picking anything, so an unanswered question does not block the way to the
    // next one or to the results.
    click(*test, i < 4 ? "table.nextBtn" : "table.resultBtn");
  }
  EXPECT_EQ(named, 1) << "one choice of the bank names the player";
}

TEST_F(Mission_55Test, TheQuestionsComeInARandomOrderWithTheirChoicesInTheirOwnOrder) {
  std::set<std::vector<int>> orders;
  // Each round constructs a new bank, which draws its own order. Five questions have 120 orders,
  // so if all are equally likely, forty equal draws in a row are practically impossible.
  for (int attempt = 0; attempt < 40; ++attempt) {
    Mission_55_MC bank;
    std::vector<int> ids;
    for (const auto& q : bank.questions) {
      ids.push_back(q.id);
      // Ids run from 1 and follow the written order, so question id 3 is entry 2 of the bank.
      const auto& written = Mission_55_MC::bank()[static_cast<size_t>(q.id - 1)];
      EXPECT_EQ(q.c, written.c);
      // The right answer is an index into the choices. It stays valid only because the questions
      // are shuffled and their choices are not.
      EXPECT_EQ(q.a, written.a);
    }
    std::vector<int> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted, (std::vector<int> { 1, 2, 3, 4, 5 }));
    orders.insert(ids);
  }
  EXPECT_GT(orders.size(), 1u);
  // Checks the written bank itself: the answer rows, the letters and the index of the right answer
  // all rely on five choices per question.
  for (const auto& q : Mission_55_MC::bank()) {
    EXPECT_EQ(q.c.size(), 5u);
    EXPECT_TRUE(q.a >= 0 && q.a < 5);
  }
}

TEST_F(Mission_55Test, TheResultsScoreEachAnswerAndThreeRightPass) {
  struct Case {
    const char* name;
    int rightAnswers;  // the first ones right, the others wrong
    // Shows that the last click replaces the earlier one, both in the score and in the answer
    // listed in the results.
    bool secondThoughts;  // each right answer clicked after a wrong one
    const char* label;
  };
  for (const Case& c :
       { Case { "five", 5, false, "perfect" }, Case { "four", 4, false, "excellent" },
         Case { "three, each changed from a wrong one", 3, true, "great" }, Case { "two", 2, false, "fail" } }) {
    SCOPED_TRACE(c.name);
    // A new test for each case, since every one draws its own order; the picks below must be
    // worked out from this instance's questions.
    auto test = make();
    ASSERT_TRUE(test);
    std::vector<std::vector<int>> picks;
    for (size_t i = 0; i < 5; ++i) {
      const bool isRight = static_cast<int>(i) < c.rightAnswers;
      if (isRight && c.secondThoughts)
        picks.push_back({ wrong(*test, i), right(*test, i) });
      else
        picks.push_back({ isRight ? right(*test, i) : wrong(*test, i) });
    }
    play(*test, picks);
    EXPECT_EQ(test->right(), c.rightAnswers);
    // The cases with three and two right answers stand on either side of the pass mark.
    EXPECT_EQ(test->pass, c.rightAnswers >= 3);
    EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(test->panelMC->getChildByPath("resultMc"))->currentLabel(), c.label);
    for (int i = 0; i < 5; ++i) {
      const std::string row = "ansMc_" + std::to_string(i);
      const int picked = LAST_OF(picks[static_cast<size_t>(i)]);
      EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(test->panelMC->getChildByPath(row + ".tickMc"))->currentFrame(),
                i < c.rightAnswers ? Mission_55::TICK : Mission_55::CROSS);
      // Picks are indices from 0 but are shown from 1, so a pick of 4 reads as answer 5. The
      // correct answer is shifted in the same way.
      EXPECT_EQ(text(*test, row + ".yourAnsTxt"), "Your Answer : " + std::to_string(picked + 1));
      EXPECT_EQ(text(*test, row + ".corrAnsTxt"), "Correct Answer : " + std::to_string(right(*test, i) + 1));
    }
    // Takes the finished screen off the stage, so the next case's clicks meet its own screen and
    // not this one.
    shell->loader()->removeChildren();
  }
}

TEST_F(Mission_55Test, AQuestionLeftOpenCountsAsItsFirstChoiceButIsReportedOpen) {
  auto test = make();
  ASSERT_TRUE(test);
  // All right but the last, left open: right only when its first choice is the right one.
  std::vector<std::vector<int>> picks;
  for (size_t i = 0; i < 4; ++i) picks.push_back({ right(*test, i) });
  picks.push_back({ OPEN });
  play(*test, picks);
  // The order is random, so whether the last question's right answer is its first choice differs
  // from run to run. Both outcomes, 5 and 4, are a pass, so the report goes out either way.
  const bool firstIsRight = ITEM_OF(test->question->questions, 4).a == 0;
  EXPECT_EQ(test->right(), firstIsRight ? 5 : 4);
  EXPECT_EQ(text(*test, "ansMc_4.yourAnsTxt"), "Your Answer : 1");

  // The reply has to be in place before the OK button sends the call.
  gateway.answerWith("ChuninExam.finishStage", { { "status", 1 } });
  click(*test, "okBtn");
  runtime.advance(100);
  auto sent = lastCall("ChuninExam.finishStage");
  ASSERT_TRUE(sent);
  // The call carries its arguments as one array inside the parameter list, so the outer layer is
  // taken off first.
  const Value args = ITEM_OF(sent->parametersValue(), 0);
  ASSERT_EQ(args.size(), 6u);
  EXPECT_EQ(args[0], "session-1");
  EXPECT_EQ(args[1], 70001);
  EXPECT_EQ(args[2], 1);
  EXPECT_EQ(args[3], true);
  ASSERT_EQ(args[4].size(), 5u);
  // Expected are four choice indices followed by false. A 0 in the last place would claim that the
  // player had picked the first choice, though the results screen shows the two cases alike.
  Value answers = Value::array();
  for (size_t i = 0; i < 4; ++i) answers.push_back(ITEM_OF(picks[i], 0));
  answers.push_back(false);
  EXPECT_EQ(args[5], answers) << "the open question goes to the server as false";
  EXPECT_TRUE(inVillage());
  EXPECT_TRUE(test->ended());
  EXPECT_EQ(test->panelMC->numChildren(), 0) << "the test screen is emptied";
}

TEST_F(Mission_55Test, TheReportSendsTheQuestionsAsAskedAndARefusalKeepsTheResults) {
  auto test = make();
  ASSERT_TRUE(test);
  std::vector<std::vector<int>> picks;
  for (size_t i = 0; i < 5; ++i) picks.push_back({ right(*test, i) });
  play(*test, picks);
  // Copied before the OK click, so the comparison holds the questions as they were played,
  // whatever the click does to the test.
  const std::vector<Mission_55_MC::Question> asked = test->question->questions;

  gateway.answerWith("ChuninExam.finishStage", { { "status", 0 }, { "error", "E7" } });
  click(*test, "okBtn");
  runtime.advance(100);
  const Value args = ITEM_OF(lastCall("ChuninExam.finishStage")->parametersValue(), 0);
  // Compared position by position: the report must follow the order in which the questions were
  // asked, not that of the bank.
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const Value& q = ITEM_OF(args, 4)[i];
    EXPECT_EQ(q["q"], asked[i].q);
    EXPECT_EQ(q["a"], asked[i].a);
    EXPECT_EQ(q["id"], asked[i].id);
    ASSERT_EQ(q["c"].size(), 5u);
    // Only the first choice is compared by its text; the others are covered by the count of five.
    EXPECT_EQ(q["c"][0], ITEM_OF(asked[i].c, 0));
  }
  EXPECT_TRUE(std::dynamic_pointer_cast<ErrorManager>(shell->loaderMC)) << "the error screen opened";
  // The loading overlay must be gone after a refusal, or it would lie over a stage that is still
  // in use.
  EXPECT_FALSE(overlayUp());
  EXPECT_FALSE(test->ended());
  EXPECT_FALSE(inVillage());
  EXPECT_TRUE(test->panelMC->getChildByPath("okBtn")) << "the results stay";
}

TEST_F(Mission_55Test, AFailedTestGoesBackToTheVillageWithoutAReport) {
  auto test = make();
  ASSERT_TRUE(test);
  // Two right answers, one short of a pass, placed in the middle so that the score cannot depend
  // on the first or last question.
  play(*test,
       { { wrong(*test, 0) }, { wrong(*test, 1) }, { right(*test, 2) }, { right(*test, 3) }, { wrong(*test, 4) } });
  EXPECT_FALSE(test->pass);
  click(*test, "okBtn");
  runtime.advance(100);
  // No reply is scripted for this call; the return to the village must come about without asking
  // the server.
  EXPECT_EQ(callsOf("ChuninExam.finishStage"), 0u);
  EXPECT_TRUE(inVillage());
  EXPECT_TRUE(test->ended());
  EXPECT_EQ(test->panelMC->numChildren(), 0);
}

}  // namespace
}  // namespace dw::test
