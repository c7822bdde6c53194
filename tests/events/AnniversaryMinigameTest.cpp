// The anniversary's memory quiz: its rows as properties over many seeds, the slots a row fills, the result hash,
// and the quiz on its generated movie against a scripted gateway on the virtual clock (right, wrong and unanswered
// questions, the fourth wrong answer, a won quiz and its success page, leaving).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "EventScreenFixture.h"
#include "events/AnniversaryMinigame.h"
#include "shell/Confirmation.h"
#include "shell/GetReward.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// Two kinds of test meet here. The row tests call the quiz functions directly with a seeded
// generator and check what they return, while the fixture tests press named clips, step the clock
// and read the screen back. In the fixture tests begin must come first, since it opens the quiz
// and leaves question 0 up; after it, play is an answer followed by a pause. The expected choice
// is read from the game's current question, so no test depends on which rows a seed draws. An
// outcome is seen in the arguments of the finish call, and the scripted reply to that call is what
// closes the quiz.
std::set<int> facesOf(const std::vector<int>& row) { return { row.begin(), row.end() }; }

TEST(AnniversaryQuizRows, TwoCardsOfferTheTargetItsReverseAndADecoy) {
  for (uint32_t seed = 1; seed <= 3000; ++seed) {
    SCOPED_TRACE(seed);
    PM_PRNG generator(seed);
    const quiz::Question q = quiz::makeQuestion(2, generator);
    ASSERT_EQ(q.target.size(), 2u);
    ASSERT_NE(q.target[0], q.target[1]);
    ASSERT_EQ(q.options[static_cast<size_t>(q.right)], q.target);
    // Differs from the target only because the two faces were just shown to differ, so the tallies
    // below cannot mistake one for the other.
    const std::vector<int> reverse = { q.target[1], q.target[0] };
    int targets = 0, reverses = 0, decoys = 0;
    for (const auto& option : q.options) {
      ASSERT_EQ(option.size(), 2u);
      if (option == q.target)
        ++targets;
      else if (option == reverse)
        ++reverses;
      else {
        // One face of the target and one it lacks.
        const int shared = static_cast<int>(std::count(q.target.begin(), q.target.end(), option[0]) +
                                            std::count(q.target.begin(), q.target.end(), option[1]));
        // For a target of 3,7 a decoy of 3,5 counts 1. A pair of 5,5 would count 0 and a pair of
        // 3,3 would count 2, so both fail.
        ASSERT_EQ(shared, 1) << option[0] << "," << option[1];
        ASSERT_NE(option[0], option[1]);
        ++decoys;
      }
      for (int face : option) ASSERT_TRUE(face >= 0 && face < quiz::FACES);
    }
    // The three tallies together also fix the number of options at three.
    ASSERT_EQ(targets, 1);
    ASSERT_EQ(reverses, 1);
    ASSERT_EQ(decoys, 1);
  }
}

TEST(AnniversaryQuizRows, LongerRowsOfferThreeOrdersOfTheSameFaces) {
  // Gathered over all three row lengths. As each index is checked to lie in 0 to 2, a size of 3 at
  // the end means every place was used.
  std::set<int> rightIndexes;
  for (int cards : { 3, 4, 5 })
    for (uint32_t seed = 1; seed <= 1000; ++seed) {
      SCOPED_TRACE(std::to_string(cards) + " cards, seed " + std::to_string(seed));
      PM_PRNG generator(seed * 7919u);
      const quiz::Question q = quiz::makeQuestion(cards, generator);
      ASSERT_EQ(q.target.size(), static_cast<size_t>(cards));
      // A set drops repeats, so a row such as 4,1,4 would shrink to two faces and miss its length.
      ASSERT_EQ(facesOf(q.target).size(), static_cast<size_t>(cards)) << "different faces";
      // Checked before the index is used on the options below.
      ASSERT_TRUE(q.right >= 0 && q.right <= 2);
      ASSERT_EQ(q.options[static_cast<size_t>(q.right)], q.target);
      // Sets ignore order, so this fixes which faces appear, and the three comparisons after it
      // make the orders differ.
      for (const auto& option : q.options) ASSERT_EQ(facesOf(option), facesOf(q.target));
      ASSERT_NE(ITEM_OF(q.options, 0), ITEM_OF(q.options, 1));
      ASSERT_NE(ITEM_OF(q.options, 0), ITEM_OF(q.options, 2));
      ASSERT_NE(ITEM_OF(q.options, 1), ITEM_OF(q.options, 2));
      rightIndexes.insert(q.right);
    }
  EXPECT_EQ(rightIndexes.size(), 3u) << "the right option is at each place for some seed";
}

TEST(AnniversaryQuizRows, ASeedReplaysTheQuizAndTheRowsFillTheirSlots) {
  // One generator runs through the whole quiz, so a question's row depends on the draws before it.
  // Each call starts a fresh generator, which is what lets a seed be replayed.
  auto draw = [](uint32_t seed) {
    PM_PRNG generator(seed);
    std::vector<quiz::Question> all;
    for (int q = 0; q < quiz::QUESTIONS; ++q) all.push_back(quiz::makeQuestion(quiz::questionProp(q), generator));
    return all;
  };
  const auto first = draw(42), again = draw(42), other = draw(43);
  for (size_t q = 0; q < first.size(); ++q) {
    EXPECT_EQ(first[q].options, again[q].options);
    EXPECT_EQ(first[q].right, again[q].right);
  }
  bool differs = false;
  // One differing question is enough, because two seeds may still agree on some of them.
  for (size_t q = 0; q < first.size(); ++q) differs = differs || first[q].options != other[q].options;
  EXPECT_TRUE(differs);

  // Filled slots are consecutive: rows of two and three start at slot 1, rows of four and five at
  // slot 0.
  const std::pair<int, std::vector<int>> slots[] = {
    { 2, { 1, 2 } }, { 3, { 1, 2, 3 } }, { 4, { 0, 1, 2, 3 } }, { 5, { 0, 1, 2, 3, 4 } }
  };
  for (const auto& [cards, filled] : slots) EXPECT_EQ(quiz::slotsFor(cards), filled) << cards;
  // Indexed by the zero-based question number and read up to QUESTIONS, so the table needs an
  // entry for each question if that constant grows.
  const int perQuestion[] = { 2, 2, 3, 3, 4, 4, 5, 5, 5, 5 };
  for (int q = 0; q < quiz::QUESTIONS; ++q) EXPECT_EQ(quiz::questionProp(q), perQuestion[q]) << q;
}

// The screen tests compare the sent hash with resultHash itself, so a change in the order,
// separator or digest shows up only against the literals here.
TEST(AnniversaryQuizRows, TheResultHashJoinsItsFourValuesWithBars) {
  // Golden vectors: the digests of "70401|session-1|win|quiz-7" and "70401|session-1|lose|quiz-7".
  EXPECT_EQ(quiz::resultHash("70401", "session-1", "win", "quiz-7"),
            "f91f0f0236c6a930963a742a2aecd72374473eb665dd41945eb16a9ba6d8c9d7");
  // Only the outcome differs from the call above, which shows that it is part of the hashed text.
  EXPECT_EQ(quiz::resultHash("70401", "session-1", "lose", "quiz-7"),
            "25c5436fe09a729c80fc66708ba0c1d52c511099df45b7d595262830cf63d5ab");
}

// Opens the quiz on a known seed and battle code, and gives the tests short ways to answer, wait
// and read the marks and hearts.
class AnniversaryMinigameTest : public EventScreenFixture {
 protected:
  void SetUp() override {
    EventScreenFixture::SetUp();
    // Static state that outlives a test: it enters the result hash, and TearDown clears it so that
    // the next test does not inherit it.
    Character::battle_code = "quiz-7";
    shell->loadPanel("Panels.Village");
    shell->loadPanel("Panels.HUD");
    shell->handleVillageHUDVisibility(false);  // as the hub beneath has them
  }
  void TearDown() override {
    // The game is null if a test failed before opening it. Tests that finish or leave have already
    // destroyed it, so destroy has to bear a second call.
    if (game) game->destroy();
    Character::battle_code = "";
    EventScreenFixture::TearDown();
  }
  // The quiz opened on a seed and started from its instructions.
  void begin(uint32_t seed = 7) {
    // Has to precede the opening, as the seed is handed over through the class and not through the
    // object.
    AnniversaryMinigame::seedNext(seed);
    game = open<AnniversaryMinigame>("AnniversaryMinigame");
    step(1000);  // the opening reaches its 26th frame
    // A failed ASSERT in a helper returns from the helper alone; the calling test carries on.
    ASSERT_TRUE(visible("instruction_mc.btn_next"));
    EXPECT_EQ(text("instruction_mc.lbl_instruction_title"), "Instruction");
    EXPECT_EQ(text("instruction_mc.btn_next.txt"), "Start");
    EXPECT_FALSE(visible("instruction_mc.closeBtn"));
    press("instruction_mc.btn_next");
    ASSERT_EQ(game->question(), 0);
  }
  void answerRight() { press("choice_" + std::to_string(game->current().right)); }
  // The next choice round, wrapping at three: a right index of 2 gives choice 0. Like answerRight
  // it reads the question at the moment of the press.
  void answerWrong() { press("choice_" + std::to_string((game->current().right + 1) % 3)); }
  // The pause after an answer.
  void pause() { step(2000); }
  std::string mark(int c) {
    auto icon = std::dynamic_pointer_cast<MovieClip>(at("choice_" + std::to_string(c) + ".icon"));
    // A missing icon yields a text that matches neither mark, so the comparison fails with a
    // readable value.
    return icon ? icon->currentFrameLabel() : "<none>";
  }
  // Element 0 is mc_heart_1, so the lists in the tests read in the order of the clip numbers.
  std::vector<std::string> hearts() {
    std::vector<std::string> out;
    for (int h = 1; h <= 3; ++h)
      out.push_back(std::dynamic_pointer_cast<MovieClip>(at("mc_heart_" + std::to_string(h)))->currentFrameLabel());
    return out;
  }

  std::shared_ptr<AnniversaryMinigame> game;
};

TEST_F(AnniversaryMinigameTest, AQuestionShowsItsRowsAndARightAnswerHidesTheOthers) {
  begin();
  EXPECT_EQ(text("txt_round"), "Question 1");
  EXPECT_EQ(text("txt_life"), "Life:");
  EXPECT_EQ(text("txt_timmer"), "6");
  EXPECT_EQ(text("choice_0.marking"), "A.");
  EXPECT_EQ(text("choice_2.marking"), "C.");
  // Two cards on slots 1 and 2, each showing its face on frame face + 2.
  EXPECT_FALSE(visible("card_0"));
  EXPECT_FALSE(visible("card_3"));
  EXPECT_EQ(frame("card_1"), ITEM_OF(game->current().target, 0) + 2);
  EXPECT_EQ(frame("card_2"), ITEM_OF(game->current().target, 1) + 2);
  // Kept in a local because the current question moves on after the pause.
  const int right = game->current().right;
  answerRight();
  EXPECT_EQ(mark(right), "right");
  for (int c = 0; c < 3; ++c) {
    if (c == right) continue;
    EXPECT_FALSE(visible("choice_" + std::to_string(c)));
  }
  EXPECT_EQ(game->rights(), 1);
  // The other choices are gone: the one left is all a second click can reach.
  answerRight();
  EXPECT_EQ(game->rights(), 1) << "a question ends once";
  EXPECT_EQ(game->wrongs(), 0);
  pause();
  EXPECT_EQ(game->question(), 1);
  EXPECT_EQ(text("txt_round"), "Question 2");
  // The choices hidden by the right answer have to come back for the next question.
  for (int c = 0; c < 3; ++c) EXPECT_TRUE(visible("choice_" + std::to_string(c)));
}

TEST_F(AnniversaryMinigameTest, AnUnansweredQuestionCountsWrongAndTheFourthWrongAnswerLoses) {
  begin();
  step(5000);
  // Six seconds at the start less five.
  EXPECT_EQ(text("txt_timmer"), "1");
  step(1000);
  EXPECT_EQ(text("txt_timmer"), "0");
  EXPECT_EQ(game->wrongs(), 1) << "six seconds without an answer";
  const int right = game->current().right;
  // With no choice made, all three are marked, so the player still sees the right one.
  for (int c = 0; c < 3; ++c) EXPECT_EQ(mark(c), c == right ? "right" : "wrong");
  // Hearts empty from the highest number down.
  EXPECT_EQ(hearts(), (std::vector<std::string> { "full", "full", "empty" }));
  pause();
  answerWrong();
  pause();
  answerWrong();
  // The timeout and two wrong answers make three, which uses up the hearts but does not yet lose.
  EXPECT_EQ(hearts(), (std::vector<std::string> { "empty", "empty", "empty" }));
  pause();
  EXPECT_EQ(game->question(), 3) << "three wrong answers and the quiz goes on";
  answerWrong();
  EXPECT_EQ(callsOf(std::string(AnniversaryMinigame::FINISH)), 0u) << "the loss waits for the pause";
  pause();
  const Value args = lastArgs(std::string(AnniversaryMinigame::FINISH));
  ASSERT_EQ(args.size(), 4u);
  EXPECT_EQ(args[2], "lose");
  EXPECT_EQ(args[3], quiz::resultHash("70401", "session-1", "lose", "quiz-7"));
  EXPECT_TRUE(overlayUp());
  // An accepted finish with an empty reward list still closes the quiz.
  ASSERT_TRUE(answerPending(std::string(AnniversaryMinigame::FINISH),
                            Value { { "status", 1 }, { "rewards", Value::array() } }));
  EXPECT_TRUE(game->destroyed());
  EXPECT_FALSE(rewardPopup()) << "no prize, no popup";
  EXPECT_FALSE(shell->keptScreen("Panels.Village")->visible()) << "placed again, still hidden while the hub is open";
  // The quiz leaves the battle code as it was.
  EXPECT_EQ(Character::battle_code, "quiz-7");
}

TEST_F(AnniversaryMinigameTest, TenQuestionsWithThreeWrongAnswersWin) {
  begin();
  for (int q = 0; q < quiz::QUESTIONS; ++q) {
    SCOPED_TRACE(q);
    // Keeps the loop in step with the screen; without it, a pause that failed to advance would
    // surface later as a wrong total.
    ASSERT_EQ(game->question(), q);
    // The third wrong answer falls on the last question, so the win is decided with no hearts
    // left.
    if (q == 2 || q == 5 || q == 9)
      answerWrong();
    else
      answerRight();
    pause();
  }
  EXPECT_EQ(game->wrongs(), 3);
  EXPECT_TRUE(at("successMc")) << "the success page";
  step(1200);  // the success animation reaches its 42nd frame
  EXPECT_EQ(text("successMc.lbl_success_title"), "Mission Success!");
  // The success page holds the outcome back: the call goes out only after a further pause.
  EXPECT_EQ(callsOf(std::string(AnniversaryMinigame::FINISH)), 0u);
  pause();
  const Value args = lastArgs(std::string(AnniversaryMinigame::FINISH));
  ASSERT_EQ(args.size(), 4u);
  // The character id travels as a number but enters the hash as text.
  EXPECT_EQ(args, Value::array({ 70401, "session-1", "win", quiz::resultHash("70401", "session-1", "win", "quiz-7") }));
  // Read before the reply, so the check is on the gain: "material_2:2" adds 2 whatever was held.
  const int before = Character::getMaterialAmount("material_2");
  ASSERT_TRUE(answerPending(std::string(AnniversaryMinigame::FINISH),
                            Value { { "status", 1 }, { "rewards", Value::array({ "material_2:2" }) } }));
  EXPECT_EQ(Character::getMaterialAmount("material_2"), before + 2);
  EXPECT_TRUE(game->destroyed());
}

TEST_F(AnniversaryMinigameTest, AFourthWrongAnswerOnTheLastQuestionLoses) {
  begin();
  for (int q = 0; q < quiz::QUESTIONS; ++q) {
    // Three wrong answers spend the hearts and the fourth meets the end of the quiz, so both
    // endings fall due in the same pause and the loss must take precedence.
    if (q == 1 || q == 4 || q == 6 || q == 9)
      answerWrong();
    else
      answerRight();
    pause();
  }
  EXPECT_EQ(ITEM_OF(lastArgs(std::string(AnniversaryMinigame::FINISH)), 2), "lose");
  // Status 2 carries a message for the player, shown as a toast.
  ASSERT_TRUE(
      answerPending(std::string(AnniversaryMinigame::FINISH), Value { { "status", 2 }, { "result", "Too late." } }));
  EXPECT_EQ(LAST_OF(toasts()), "Too late.");
  EXPECT_TRUE(game->destroyed()) << "a refused finish closes the quiz all the same";
}

TEST_F(AnniversaryMinigameTest, LeavingSendsNoOutcomeAndHelpShowsTheInstructionsAgain) {
  begin();
  press("btnRequestMemberhelp");
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(at("instruction_mc"))->currentFrameLabel(), "show");
  // The same clip serves both uses: at the opening it has a start button and no close button, and
  // as help the reverse.
  EXPECT_FALSE(visible("instruction_mc.btn_next"));
  EXPECT_TRUE(visible("instruction_mc.closeBtn"));
  step(1000);
  EXPECT_EQ(text("txt_timmer"), "5") << "the question's timer runs on under the instructions";
  press("instruction_mc.closeBtn");
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(at("instruction_mc"))->currentFrameLabel(), "idle");
  press("backBtn");
  auto confirmation = std::dynamic_pointer_cast<Confirmation>(shell->confirmation);
  ASSERT_TRUE(confirmation);
  EXPECT_EQ(confirmation->txt()->text(), "Are you sure you want to exit the minigame?");
  feedback_test::click(*confirmation->btn_confirm());
  step(60);
  EXPECT_TRUE(game->destroyed());
  // Long enough to outlast the question's remaining time and the pause after it, so a late call
  // would have had time to go out.
  step(10000);
  EXPECT_EQ(callsOf(std::string(AnniversaryMinigame::FINISH)), 0u);
}

}  // namespace
}  // namespace dw::test
