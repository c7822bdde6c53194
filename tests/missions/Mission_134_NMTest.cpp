// The rune-pattern seal puzzle of the kekkai forest on its placeholder panel: the two counts of a guess, the random
// order the pattern is drawn from, the slot row of each level, picking and clearing, ten wrong guesses failing the
// stage, and a solved pattern adding one seal and closing the puzzle a second later.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "missions/Mission_134_NM.h"
#include "platform/display/TextField.h"
#include "platform/movie/Movie.h"
#include "shell/Dialogue.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"
#include "support/ShellFixture.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::TextField;
using Score = Mission_134_NM::Score;

// The stage and the map as the puzzle sees them, writing down what it asks of them.
struct FakeStage : KekkaiStage {
  // Counters rather than flags, so a test can tell one call from two: a solved guess counted twice
  // would show as two seals.
  int seals { 0 }, destroyed { 0 };
  void incrementSeal() override { ++seals; }
  // The index is written into the text, so the dialogue itself shows which story line the puzzle
  // asked for.
  std::string storyLine(size_t line) const override { return "line " + std::to_string(line); }
  void endStage() override { ++destroyed; }
};
// Counts how often the puzzle reports back to its map spot: once after a solved pattern closes,
// not at all after a failed stage.
struct FakeSpot : KekkaiSpot {
  int exits { 0 };
  void onExit() override { ++exits; }
};

TEST(Mission_134_NM, AGuessScoresItsRightPlacesAndItsRunesThatBelongElsewhere) {
  struct Case {
    std::vector<int> pattern, guess;
    Score score;
  };
  // Each case reads pattern, guess, then green and yellow. For the pattern 1 2 3 4 5 and the guess
  // 2 1 3 6 6, the 3 stands in its place and gives one green, 2 and 1 belong elsewhere and give
  // two yellows, and 6 gives nothing.
  const Case cases[] = {
    { { 3, 5, 1 }, { 5, 5, 2 }, { 1, 0 } },  // the green 5 adds no yellow for its double
    { { 3, 5, 1 }, { 1, 1, 2 }, { 0, 1 } },  // a rune guessed twice counts once
    { { 3, 5, 1 }, { 1, 3, 5 }, { 0, 3 } },
    { { 3, 5, 1 }, { 3, 5, 1 }, { 3, 0 } },
    { { 3, 5, 1 }, { 2, 4, 6 }, { 0, 0 } },
    { { 2, 4 }, { 4, 4 }, { 1, 0 } },
    { { 2, 4 }, { 6, 6 }, { 0, 0 } },
    { { 2, 4 }, { 4, 2 }, { 0, 2 } },
    { { 1, 2, 3, 4, 5 }, { 1, 1, 1, 1, 1 }, { 1, 0 } },
    { { 1, 2, 3, 4, 5 }, { 2, 1, 3, 6, 6 }, { 1, 2 } },
    { { 6, 1, 4, 2, 3 }, { 1, 6, 2, 4, 5 }, { 0, 4 } },
  };
  for (const Case& c : cases) {
    const Score got = Mission_134_NM::score(c.pattern, c.guess);
    EXPECT_EQ(got, c.score) << "guess " << ::testing::PrintToString(c.guess) << " on "
                            << ::testing::PrintToString(c.pattern) << ": " << got.green << " green, " << got.yellow
                            << " yellow";
    // No rune of the pattern may be credited twice. Five 1s against 1 2 3 4 5 give one green and
    // no yellows for the other four.
    EXPECT_LE(got.green + got.yellow, static_cast<int>(c.pattern.size()));
  }
}

TEST(Mission_134_NM, TheRandomSequenceHoldsEveryNumberOnceAndRefusesAnUpsideDownRange) {
  // Sorting takes the random order away, so what is checked is that each draw is a complete set
  // without gaps or doubles. It does not prove that the order varies.
  for (int draw = 0; draw < 20; ++draw) {
    std::vector<int> order = Mission_134_NM::getRandomSequence(1, 6);
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int> { 1, 2, 3, 4, 5, 6 }));
  }
  // Equal bounds are a valid range of one number; the error is for a minimum above the maximum.
  EXPECT_EQ(Mission_134_NM::getRandomSequence(3, 3), std::vector<int> { 3 });
  // Caught by hand so that the message can be compared as well as the type. An exception of
  // another type would leave the try block and fail the test.
  try {
    Mission_134_NM::getRandomSequence(4, 2);
    ADD_FAILURE() << "no error for min above max";
  } catch (const std::invalid_argument& e) { EXPECT_STREQ(e.what(), "Max value should be greater than Min value!"); }
}

// Runs the real puzzle on the panel of the real stage movie, with the stage and the map spot
// replaced by the counting fakes. Tests call open first, since pattern, level and slots come from
// it.
class KekkaiPuzzleTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    buildGameData();
    stage->addChild(shell);
    auto movie = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/mission/mission_134.dwm");
    ASSERT_TRUE(movie) << movie.error;
    root = std::dynamic_pointer_cast<MovieClip>(movie.movie->makeRoot());
    ASSERT_TRUE(root);
    panel = std::dynamic_pointer_cast<MovieClip>(root->getChildByPath("panelMC.Kekkai"));
    ASSERT_TRUE(panel);
    // The panel has to hang below the stage before the tests can click its buttons with
    // clickOnStage.
    shell->loader()->addChild(root);
    // The puzzle is a view of the stage that shows it.
    host = std::make_shared<Screen>(shell.get(), "KekkaiHost", nullptr);
    puzzle = Mission_134_NM::make(*host);
  }
  // Calls init on the same puzzle and panel each time, so a test can open it repeatedly and see
  // what an earlier opening leaves behind.
  void open(int level) { puzzle->init(*shell, panel, owner, level, spot); }
  std::shared_ptr<MovieClip> clip(const std::string& path) const {
    return std::dynamic_pointer_cast<MovieClip>(panel->getChildByPath(path));
  }
  // A missing field comes back as a text naming its path, so a comparison fails with a readable
  // message instead of a null access.
  std::string text(const std::string& path) const {
    auto field = std::dynamic_pointer_cast<TextField>(panel->getChildByPath(path));
    return field ? field->text() : "<missing " + path + ">";
  }
  // Slots are counted from 1 here while the clips in the row are named from 0: slot(1) finds
  // rune0. The result is null if the row or the clip is missing.
  std::shared_ptr<MovieClip> slot(int j) const {
    auto row = std::dynamic_pointer_cast<DisplayObjectContainer>(panel->getChildByPath("selectedPatternHolder"));
    return row ? std::dynamic_pointer_cast<MovieClip>(row->getChildByName("rune" + std::to_string(j - 1))) : nullptr;
  }
  // Goes straight to the puzzle's methods, without the buttons. The slots must be empty
  // beforehand, because a full guess ignores further picks.
  void guess(const std::vector<int>& runes) {
    for (int rune : runes) puzzle->pickRune(rune);
    puzzle->check();
  }
  // A guess of one rune in every slot: never the pattern, whose runes are all different.
  std::vector<int> wrong(int rune) const { return std::vector<int>(static_cast<size_t>(puzzle->level + 1), rune); }

  std::shared_ptr<MovieClip> root, panel;
  std::shared_ptr<Screen> host;
  std::shared_ptr<Mission_134_NM> puzzle;
  // Each test gets a new fixture, so the counts start at zero and then add up over all openings
  // within that test.
  std::shared_ptr<FakeStage> owner = std::make_shared<FakeStage>();
  std::shared_ptr<FakeSpot> spot = std::make_shared<FakeSpot>();
};

TEST_F(KekkaiPuzzleTest, EachOpeningBuildsARowOfTheLevelsSlotsAndAFreshPatternOfDistinctRunes) {
  // Opened at a high level first, then at a low one: the row holds only the slots of the last opening.
  for (int level : { 4, 1, 2 }) {
    SCOPED_TRACE(level);
    open(level);
    // A level has one slot more than its number: level 1 asks for two runes, level 4 for five.
    ASSERT_EQ(puzzle->generatedPattern.size(), static_cast<size_t>(level + 1));
    std::vector<int> sorted = puzzle->generatedPattern;
    std::sort(sorted.begin(), sorted.end());
    // After sorting, equal runes would stand side by side, so finding no equal neighbours proves
    // that all are different.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "no rune twice";
    EXPECT_GE(FIRST_OF(sorted), 1);
    EXPECT_LE(LAST_OF(sorted), 6);
    auto row = std::dynamic_pointer_cast<DisplayObjectContainer>(panel->getChildByPath("selectedPatternHolder"));
    ASSERT_EQ(row->numChildren(), static_cast<size_t>(level + 1));
    for (int j = 1; j <= level + 1; ++j) {
      auto s = slot(j);
      ASSERT_TRUE(s) << j;
      EXPECT_EQ(row->getChildAt(static_cast<size_t>(j - 1)), s) << "slot 1 first";
      // Slots stand 110 apart, and the whole row moves 30 to the left per level. Level 1 gives 210
      // and 320; level 2 gives 180, 290 and 400.
      EXPECT_DOUBLE_EQ(s->x(), 240 + 110 * (j - 1) - 30 * level);
      EXPECT_DOUBLE_EQ(s->scaleX(), 1.5);
      EXPECT_EQ(s->currentFrame(), 1);
      EXPECT_EQ(s->getChild<TextField>("txt")->text(), std::to_string(j));
      // Just the slot that the next pick will fill is highlighted, which is the first one after
      // opening.
      EXPECT_EQ(s->getChild<MovieClip>("highlightMc")->currentLabel(), j == 1 ? "show" : "idle");
    }
    EXPECT_EQ(clip("sealMc")->currentFrame(), level);
    EXPECT_EQ(clip("sealMc.sealBtnMc.btnMc")->currentFrame(), Mission_134_NM::CHECK_INACTIVE);
    EXPECT_FALSE(panel->getChildByName("hintMc")->visible());
    EXPECT_EQ(text("history_1.greenNotice.txt"), "0");
  }
}

TEST_F(KekkaiPuzzleTest, PickingFillsTheSlotsUpToThePatternsLengthAndClearingEmptiesThem) {
  open(2);
  puzzle->pickRune(4);
  EXPECT_EQ(slot(1)->currentFrame(), 5) << "rune k shows on frame k + 1";
  EXPECT_EQ(slot(1)->getChild<TextField>("txt")->text(), "");
  EXPECT_EQ(slot(2)->getChild<MovieClip>("highlightMc")->currentLabel(), "show");
  EXPECT_EQ(slot(1)->getChild<MovieClip>("highlightMc")->currentLabel(), "idle");
  puzzle->clearGuess();
  EXPECT_TRUE(puzzle->selectedPattern.empty());
  // curPos counts from 1, so an emptied guess stands at 1 and not at 0.
  EXPECT_EQ(puzzle->curPos, 1);
  EXPECT_EQ(slot(1)->currentFrame(), 1);
  EXPECT_EQ(slot(1)->getChild<TextField>("txt")->text(), "1");
  EXPECT_EQ(slot(2)->getChild<MovieClip>("highlightMc")->currentLabel(), "show")
      << "the highlight waits for the next pick";

  // The rune buttons of the panel pick, and a full guess ignores further picks until it is cleared or checked.
  for (int k : { 2, 2, 6, 1 })
    ASSERT_TRUE(dw::test::clickOnStage(*panel->getChildByName("runeBtn_" + std::to_string(k))));
  // Four clicks on three slots: the last one, rune 1, is dropped. The double 2 stays, since a
  // guess may repeat a rune although a pattern never does.
  EXPECT_EQ(puzzle->selectedPattern, (std::vector<int> { 2, 2, 6 }));
  EXPECT_EQ(clip("sealMc.sealBtnMc.btnMc")->currentFrame(), Mission_134_NM::CHECK_ACTIVE);
  ASSERT_TRUE(dw::test::clickOnStage(*panel->getChildByName("clearBtn")));
  EXPECT_TRUE(puzzle->selectedPattern.empty());
  EXPECT_EQ(clip("sealMc.sealBtnMc.btnMc")->currentFrame(), Mission_134_NM::CHECK_INACTIVE);
  // The check button listens only while the guess is full.
  ASSERT_TRUE(dw::test::clickOnStage(*panel->getChildByPath("sealMc.sealBtnMc.btnMc")));
  // The click itself lands on the button, yet no row is added to the history, so an empty guess
  // cannot use up one of the ten tries.
  EXPECT_TRUE(puzzle->patternHistory.empty());
}

TEST_F(KekkaiPuzzleTest, TheTenthWrongGuessFailsTheStageAfterTheExaminersLine) {
  open(1);
  for (int n = 1; n <= Mission_134_NM::MAX_GUESSES; ++n) {
    SCOPED_TRACE(n);
    // Runs through 1 to 6 and starts again: guess 7 uses rune 1, guess 10 uses rune 4. Every rune
    // is tried, so guesses with and without a green both occur whatever the pattern is.
    const int rune = (n - 1) % 6 + 1;
    for (int r : wrong(rune)) puzzle->pickRune(r);
    ASSERT_TRUE(dw::test::clickOnStage(*panel->getChildByPath("sealMc.sealBtnMc.btnMc")));
    ASSERT_EQ(puzzle->patternHistory.size(), static_cast<size_t>(n));
    // With the same rune in both slots, a rune of the pattern matches in exactly one place. That
    // gives one green, and no yellow because its single occurrence is already used.
    const bool inPattern = std::count(puzzle->generatedPattern.begin(), puzzle->generatedPattern.end(), rune) > 0;
    const std::string row = "history_" + std::to_string(n);
    EXPECT_EQ(text(row + ".greenNotice.txt"), inPattern ? "1" : "0");
    EXPECT_EQ(text(row + ".yellowNotice.txt"), "0");
    EXPECT_EQ(clip(row + ".rune_1")->currentFrame(), rune + 1);
    EXPECT_EQ(clip("sealMc.sealBtnMc")->currentLabel(), "fail");
    // The pause takes no input: no second check of the same guess, no new picks.
    puzzle->check();
    puzzle->pickRune(6);
    EXPECT_EQ(puzzle->patternHistory.size(), static_cast<size_t>(n));
    if (n < Mission_134_NM::MAX_GUESSES) {
      EXPECT_FALSE(shell->dialogue && shell->dialogue->parent());
      // The pause empties the guess and resets the seal. Without it the next round's picks would
      // be ignored.
      runtime.advance(Mission_134_NM::PAUSE_MS);
      EXPECT_TRUE(puzzle->selectedPattern.empty());
      EXPECT_EQ(clip("sealMc.sealBtnMc")->currentFrame(), 1);
    }
  }
  // The dialogue is already open after the tenth check, with no time advanced in between.
  ASSERT_TRUE(shell->dialogue && shell->dialogue->parent());
  EXPECT_EQ(shell->dialogue_texts, std::vector<std::string> { "line 5" });
  // Several pauses pass to show that no timer still running empties the guess and lets input in
  // again behind the dialogue.
  runtime.advance(5 * Mission_134_NM::PAUSE_MS);
  EXPECT_EQ(puzzle->patternHistory.size(), 10u) << "no eleventh row";
  EXPECT_FALSE(puzzle->takesInput());
  EXPECT_EQ(owner->destroyed, 0) << "the stage ends only once the line is read";
  shell->nextDialog();
  EXPECT_EQ(owner->destroyed, 1);
  EXPECT_EQ(owner->seals, 0);
  // A failure ends the stage through its owner and does not take the spot's exit, which belongs to
  // a solved puzzle.
  EXPECT_EQ(spot->exits, 0);
}

TEST_F(KekkaiPuzzleTest, ASolvedPatternAddsOneSealAndClosesTheHeldPanelASecondLater) {
  open(3);
  // A wrong guess first, so that the solving one lands in the second history row and the later
  // reset has two rows to wipe.
  guess(wrong(ITEM_OF(puzzle->generatedPattern, 0)));
  runtime.advance(Mission_134_NM::PAUSE_MS);
  const std::vector<int> pattern = puzzle->generatedPattern;
  guess(pattern);
  EXPECT_EQ(owner->seals, 1);
  EXPECT_TRUE(puzzle->completed);
  EXPECT_EQ(clip("sealMc.sealBtnMc")->currentLabel(), "unlock");
  for (size_t i = 0; i < pattern.size(); ++i)
    EXPECT_EQ(clip("sealMc.rune_" + std::to_string(i + 1))->currentFrame(), pattern[i] + 1);
  // Level 3 has four slots, so a solved pattern scores four greens.
  EXPECT_EQ(text("history_2.greenNotice.txt"), "4");
  // A second check in the pause adds no seal.
  puzzle->check();
  ASSERT_TRUE(dw::test::clickOnStage(*panel->getChildByPath("sealMc.sealBtnMc.btnMc")));
  EXPECT_EQ(owner->seals, 1);
  EXPECT_EQ(puzzle->patternHistory.size(), 2u);
  // Stopping 25 ms short and then adding the rest pins the closing to the end of the pause,
  // neither earlier nor later.
  runtime.advance(Mission_134_NM::PAUSE_MS - 25);
  EXPECT_TRUE(panel->visible()) << "the panel stays on unlock for the pause";
  EXPECT_EQ(spot->exits, 0);
  runtime.advance(25);
  EXPECT_FALSE(panel->visible());
  EXPECT_EQ(spot->exits, 1);

  // The next opening starts afresh with the same listeners, not doubled.
  panel->setVisible(true);
  open(4);
  EXPECT_FALSE(puzzle->completed);
  // Both the recorded guesses and the rows drawn from them must be reset; the second row still
  // showed the solved pattern until this opening.
  EXPECT_TRUE(puzzle->patternHistory.empty());
  EXPECT_EQ(text("history_1.greenNotice.txt"), "0");
  EXPECT_EQ(clip("history_2.rune_1")->currentFrame(), 1);
  ASSERT_TRUE(dw::test::clickOnStage(*panel->getChildByName("runeBtn_3")));
  // Listeners added a second time would turn this click into two picks, 3 and 3. Level 4 has five
  // slots, so the extra pick would fit and be seen.
  EXPECT_EQ(puzzle->selectedPattern, std::vector<int> { 3 });
}

}  // namespace
}  // namespace dw::test
