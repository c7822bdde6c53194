// The rune seal of mission msn_109 on the jounin exam's movie (from a content folder of its own) against a scripted
// gateway: the start replies that fit the art and those refused, the row of runes and its buttons, a guess as the
// server receives it, a refused and a faulted guess, a miss, an eleventh guess on the last history row, the win's
// balances and the failure, each ending in the village.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "missions/GatewayShellTest.h"
#include "missions/TPKekkai.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/Dialogue.h"
#include "support/DialogueSteps.h"
#include "support/ListReads.h"
#include "support/StageClick.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::MovieClip;

// The tests hand a start reply straight to the screen, read its opening words, then press runes
// and the seal like a player and answer each guess by hand. A row must be full before a guess goes
// out, and until the answer has come and its result has been shown the screen ignores further
// presses. The tests therefore follow a fixed round: choose, press, answer, then advance the clock
// by SHOW_MS. When the game is over the closing words come up, and reading them leads back to the
// village.
Value kekkaiStart(int runes = 4, int colours = 6) {
  return { { "status", 1 }, { "code", "seal-7" }, { "runes", runes }, { "colours", colours } };
}

class TPKekkaiTest : public GatewayShellTest {
 protected:
  void SetUp() override {
    GatewayShellTest::SetUp();
    serveMovie(content, "mission/mission_134.dwm");
  }
  void TearDown() override {
    if (kekkai && !kekkai->destroyed()) kekkai->destroy();
    GatewayShellTest::TearDown();
  }
  // False covers two cases: the start was refused and there is no screen at all, or the screen
  // exists but left because its movie did not load. Only in the second can a test go on to ask the
  // screen anything.
  bool openKekkai(const Value& start) {
    kekkai = TPKekkai::open(*shell, start);
    if (!kekkai) return false;
    EXPECT_TRUE(runtime.runUntil([&] { return kekkai->kekkai() != nullptr || kekkai->left(); }, 5000));
    return kekkai->kekkai() != nullptr;
  }
  platform::display::DisplayObjectPtr part(const std::string& path) const {
    return kekkai->kekkai()->getChildByPath(path);
  }
  int frameOf(const std::string& path) const { return frameIn(part(path)); }
  std::string textOf(const std::string& path) const { return textIn(part(path)); }
  void press(const std::string& path) {
    auto target = part(path);
    ASSERT_TRUE(target) << path;
    ASSERT_TRUE(dw::test::clickOnStage(*target));
    runtime.advance(20);
  }
  void choose(std::initializer_list<int> runes) {
    for (int r : runes) press("runeBtn_" + std::to_string(r));
  }
  // Returns false when no guess is waiting, so a press that sent nothing fails the test here and
  // does not answer an old call again.
  bool answer(const Value& reply) {
    auto call = lastCall("TPKekkai.guess");
    if (!call || call->answered) return false;
    gateway.reply(*call, reply);
    runtime.advance(60);
    return true;
  }
  bool villageBack() const { return shell->keptScreen("Panels.Village") && shell->keptScreen("Panels.HUD"); }

  TempFolder content { "tp_kekkai" };
  std::shared_ptr<TPKekkai> kekkai;
};

TEST_F(TPKekkaiTest, StartRepliesThatDoNotFitTheArtAreRefused) {
  // A row holds 1 to 5 runes and there are at most 6 colours; 0 or 6 runes and 7 colours are
  // refused. A missing code is refused as well, and so is a count given as a word.
  struct Case {
    Value start;
    bool fits;
  } cases[] = {
    { kekkaiStart(1, 1), true },
    { kekkaiStart(5, 6), true },
    { kekkaiStart(0, 6), false },
    { kekkaiStart(6, 6), false },
    { kekkaiStart(4, 7), false },
    { { { "status", 1 }, { "runes", 4 }, { "colours", 6 } }, false },
    { { { "status", 1 }, { "code", "c" }, { "runes", "four" }, { "colours", 6 } }, false },
  };
  for (const Case& c : cases) EXPECT_EQ(TPKekkai::sealOf(c.start).has_value(), c.fits) << c.start.dump();
  EXPECT_FALSE(openKekkai(kekkaiStart(6, 6)));
  EXPECT_EQ(LAST_OF(recording->messages), TPKekkai::BAD_START);
  EXPECT_TRUE(villageBack());
}

TEST_F(TPKekkaiTest, TheRowItsButtonsAndAGuessAsTheServerReceivesIt) {
  ASSERT_TRUE(openKekkai(kekkaiStart(3, 4)));
  ASSERT_TRUE(dialogueOpen(*shell));
  EXPECT_NE(FIRST_OF(shell->dialogue_texts).find("Find the 3 runes"), std::string::npos);
  shell->nextDialog();
  EXPECT_EQ(frameOf("sealMc"), TPKekkai::SEAL_LEVEL);
  // Only the buttons of the four colours in play are shown; 5 and 6 are hidden.
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(part("runeBtn_" + std::to_string(n))->visible(), n <= 4) << n;
  // The places of the row are numbered from 0 and stand 110 apart, 120, 230 and 340, while their
  // labels count from 1, so rune1 reads "2". The history rows below number their runes from 1.
  EXPECT_DOUBLE_EQ(part("selectedPatternHolder.rune0")->x(), 120);
  EXPECT_DOUBLE_EQ(part("selectedPatternHolder.rune2")->x(), 340);
  EXPECT_FALSE(part("selectedPatternHolder.rune3")->visible());
  EXPECT_EQ(textOf("selectedPatternHolder.rune1.txt"), "2");

  press("sealMc.sealBtnMc.btnMc");  // not full: nothing
  choose({ 3, 1 });
  press("sealMc.sealBtnMc.btnMc");
  EXPECT_EQ(callsOf("TPKekkai.guess"), 0u);
  // The press area stays on frame 1 until the row is full and goes to frame 2 with the third rune.
  EXPECT_EQ(frameOf("sealMc.sealBtnMc.btnMc"), 1);
  choose({ 4, 2 });  // the fourth is beyond the row
  EXPECT_EQ(kekkai->selected(), (std::vector<int> { 3, 1, 4 }));
  // A rune's frame is its number plus one, since frame 1 is the empty place: rune 3 shows on frame
  // 4.
  EXPECT_EQ(frameOf("selectedPatternHolder.rune0"), 4);
  EXPECT_EQ(frameOf("sealMc.sealBtnMc.btnMc"), 2);
  press("clearBtn");
  EXPECT_TRUE(kekkai->selected().empty());
  choose({ 3, 1, 4 });
  press("sealMc.sealBtnMc.btnMc");
  ASSERT_EQ(callsOf("TPKekkai.guess"), 1u);
  EXPECT_EQ(lastCall("TPKekkai.guess")->parametersValue(),
            Value::array({ Value::array({ 70001, "session-1", "seal-7", "3,1,4" }) }));
  // No loading cover comes up during a guess, so the presses below do reach the buttons, and it is
  // the screen that ignores them.
  EXPECT_FALSE(overlayUp());
  press("clearBtn");  // while the guess is out: nothing
  press("sealMc.sealBtnMc.btnMc");
  EXPECT_EQ(kekkai->selected().size(), 3u);
  EXPECT_EQ(callsOf("TPKekkai.guess"), 1u);

  // A refusal keeps the row and the press area ready; the same row goes again.
  ASSERT_TRUE(answer({ { "status", 2 }, { "result", "The seal is resting." } }));
  EXPECT_EQ(LAST_OF(recording->messages), "The seal is resting.");
  // A refused guess is not counted, so it uses up no history row.
  EXPECT_EQ(kekkai->guessCount(), 0);
  // Nothing is chosen again before this press; it works only because the refusal left the row
  // full.
  press("sealMc.sealBtnMc.btnMc");
  EXPECT_EQ(callsOf("TPKekkai.guess"), 2u);
  // A fault does the same.
  gateway.fault(*lastCall("TPKekkai.guess"), Value { { "faultCode", "Server.Processing" }, { "faultString", "down" } });
  runtime.advance(100);
  EXPECT_FALSE(kekkai->busy());
  press("sealMc.sealBtnMc.btnMc");
  EXPECT_EQ(callsOf("TPKekkai.guess"), 3u);

  // A miss: its counts in the first history row, the failed seal for a second, then an empty row.
  ASSERT_TRUE(answer({ { "status", 1 }, { "result", "miss" }, { "green", 1 }, { "yellow", 2 } }));
  EXPECT_EQ(textOf("history_1.greenNotice.txt"), "1");
  EXPECT_EQ(textOf("history_1.yellowNotice.txt"), "2");
  EXPECT_EQ(frameOf("history_1.rune_1"), 4);
  EXPECT_EQ(frameOf("history_1.rune_4"), 1) << "only the row's three runes";
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(part("sealMc.sealBtnMc"))->currentLabel(), "fail");
  press("clearBtn");
  choose({ 1 });
  EXPECT_EQ(kekkai->selected().size(), 3u) << "busy while the failed seal shows";
  // The result has to be shown for its whole time before the row is emptied and the screen takes
  // presses again.
  runtime.advance(TPKekkai::SHOW_MS);
  EXPECT_FALSE(kekkai->busy());
  EXPECT_TRUE(kekkai->selected().empty());
  // The highlight marks the place the next rune goes to, the first one in an empty row.
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(part("selectedPatternHolder.rune0.highlightMc"))->currentLabel(),
            "show");
}

TEST_F(TPKekkaiTest, AnEleventhGuessTakesTheLastRowAndAWinWritesTheBalances) {
  ASSERT_TRUE(openKekkai(kekkaiStart(2, 6)));
  shell->nextDialog();
  // The screen does not end the seal by itself after ten misses; it goes on for as long as the
  // server answers "miss".
  for (int guess = 1; guess <= 11; ++guess) {
    choose({ guess % 6 + 1, 1 });
    press("sealMc.sealBtnMc.btnMc");
    ASSERT_TRUE(answer({ { "status", 1 }, { "result", "miss" }, { "green", 0 }, { "yellow", guess % 3 } }));
    runtime.advance(TPKekkai::SHOW_MS);
  }
  EXPECT_EQ(kekkai->guessCount(), 11);
  // The yellow count is guess % 3, so the tenth guess wrote 1 and the eleventh 2. The first rune
  // of the eleventh is 11 % 6 + 1 = 6, shown on frame 7.
  EXPECT_EQ(textOf("history_10.yellowNotice.txt"), "2") << "the eleventh overwrote the tenth";
  EXPECT_EQ(frameOf("history_10.rune_1"), 11 % 6 + 2);

  // With 5 in the record, a balance of 35 that was added and not written would show as 40.
  Character::character_tp = "5";
  choose({ 6, 6 });
  press("sealMc.sealBtnMc.btnMc");
  ASSERT_TRUE(answer({ { "status", 1 },
                       { "result", "win" },
                       { "green", 2 },
                       { "yellow", 0 },
                       { "tp_gain", 30 },
                       { "tp", 35 },
                       { "xp", 1200 },
                       { "gold", 9000 },
                       { "ss", 4 },
                       { "level", 41 } }));
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(part("sealMc.sealBtnMc"))->currentLabel(), "unlock");
  EXPECT_EQ(Character::character_tp, "35") << "the reply's balance, not added";
  EXPECT_EQ(Character::character_xp, "1200");
  EXPECT_EQ(Character::character_gold.get(), "9000");
  EXPECT_EQ(Character::character_ss, 4);
  EXPECT_EQ(Character::character_lvl, "41");
  // The balances were already in the record above; only the closing words wait for the unlocked
  // seal to be shown.
  runtime.advance(TPKekkai::SHOW_MS);
  ASSERT_TRUE(dialogueOpen(*shell));
  EXPECT_EQ(shell->dialogue_texts, std::vector<std::string> { "The kekkai is unsealed! You earned 30 TP." });
  shell->nextDialog();
  EXPECT_TRUE(kekkai->left());
  EXPECT_TRUE(villageBack());
}

// A win whose figures do not stand keeps the record as it was, tells the player in the examiner's words and leaves.
TEST_F(TPKekkaiTest, AWinWithAFigureThatDoesNotStandKeepsTheRecord) {
  // One bad figure at a time in an otherwise good win: text in place of a number, a null, a level
  // of 0, a negative balance, and a gain that is no number although it is only used in the closing
  // words.
  const std::vector<std::pair<const char*, Value>> bad {
    { "gold", "null" }, { "gold", nullptr }, { "xp", "NaN" }, { "level", 0 }, { "tp", -5 }, { "tp_gain", "lots" },
  };
  for (const auto& [key, value] : bad) {
    SCOPED_TRACE(key);
    // The cases share one fixture, so the screen of the previous case is taken down before the
    // next one opens.
    if (kekkai && !kekkai->destroyed()) kekkai->destroy();
    Character::character_gold = "100000";
    Character::character_xp = "500";
    Character::character_tp = "5";
    Character::character_lvl = "40";
    ASSERT_TRUE(openKekkai(kekkaiStart(1, 2)));
    shell->nextDialog();
    choose({ 2 });
    press("sealMc.sealBtnMc.btnMc");
    Value win { { "status", 1 },   { "result", "win" }, { "green", 1 }, { "yellow", 0 },
                { "tp_gain", 30 }, { "tp", 35 },        { "xp", 1200 }, { "gold", 9000 } };
    // The level is not in the reply above, so that case adds a key, while the others replace one.
    win[key] = value;
    ASSERT_TRUE(answer(win));
    // The record is read straight after the answer, before the result has been shown, so a figure
    // written early would be caught. The other figures of the reply are good and differ from the
    // record, so any of them being written would show too.
    EXPECT_EQ(Character::character_gold.get(), "100000");
    EXPECT_EQ(Character::character_xp, "500");
    EXPECT_EQ(Character::character_tp, "5");
    EXPECT_EQ(Character::character_lvl, "40");
    runtime.advance(TPKekkai::SHOW_MS);
    ASSERT_TRUE(dialogueOpen(*shell));
    ASSERT_EQ(shell->dialogue_texts.size(), 1u);
    EXPECT_NE(shell->dialogue_texts[0].find("could not be used"), std::string::npos) << shell->dialogue_texts[0];
    shell->nextDialog();
    EXPECT_TRUE(kekkai->left());
    EXPECT_TRUE(villageBack());
  }
}

// A win whose reply leaves a figure out keeps the others: each one it carries is written, the one it lacks stays as
// the record had it, and the seal is told broken.
TEST_F(TPKekkaiTest, AWinThatLeavesAFigureOutKeepsTheOthers) {
  // Each key to leave out, with the value the record must still hold afterwards. These match the
  // values set at the top of the loop.
  const std::vector<std::pair<const char*, const char*>> left {
    { "tp", "5" }, { "xp", "500" }, { "gold", "100000" }, { "ss", "2" }, { "level", "40" }
  };
  for (const auto& [key, kept] : left) {
    SCOPED_TRACE(key);
    if (kekkai && !kekkai->destroyed()) kekkai->destroy();
    Character::character_gold = "100000";
    Character::character_xp = "500";
    Character::character_tp = "5";
    Character::character_ss = 2;
    Character::character_lvl = "40";
    ASSERT_TRUE(openKekkai(kekkaiStart(1, 2)));
    shell->nextDialog();
    choose({ 2 });
    press("sealMc.sealBtnMc.btnMc");
    Value win { { "status", 1 }, { "result", "win" }, { "green", 1 },   { "yellow", 0 }, { "tp_gain", 30 },
                { "tp", 35 },    { "xp", 1200 },      { "gold", 9000 }, { "ss", 4 },     { "level", 41 } };
    // The key is gone altogether, unlike the null in the test before, which spoils the whole win.
    win.erase(key);
    ASSERT_TRUE(answer(win));
    const std::string ss = std::to_string(Character::character_ss);
    const std::map<std::string, std::string> shown { { "tp", Character::character_tp },
                                                     { "xp", Character::character_xp.get() },
                                                     { "gold", Character::character_gold.get() },
                                                     { "ss", ss },
                                                     { "level", Character::character_lvl.get() } };
    const std::map<std::string, std::string> carried {
      { "tp", "35" }, { "xp", "1200" }, { "gold", "9000" }, { "ss", "4" }, { "level", "41" }
    };
    // With "gold" left out, gold must still read 100000 while tp is 35, xp 1200, ss 4 and level
    // 41.
    for (const auto& [figure, value] : shown)
      EXPECT_EQ(value, figure == key ? std::string(kept) : carried.at(figure)) << figure;
    runtime.advance(TPKekkai::SHOW_MS);
    ASSERT_TRUE(dialogueOpen(*shell));
    EXPECT_EQ(shell->dialogue_texts, std::vector<std::string> { "The kekkai is unsealed! You earned 30 TP." });
    shell->nextDialog();
    EXPECT_TRUE(kekkai->left());
  }
}

TEST_F(TPKekkaiTest, AFailEndsInTheVillage) {
  ASSERT_TRUE(openKekkai(kekkaiStart(1, 2)));
  shell->nextDialog();
  choose({ 2 });
  press("sealMc.sealBtnMc.btnMc");
  // This is the very first guess: the server's word "fail" ends the seal, not a number of misses
  // counted by the screen.
  ASSERT_TRUE(answer({ { "status", 1 }, { "result", "fail" }, { "green", 0 }, { "yellow", 0 } }));
  runtime.advance(TPKekkai::SHOW_MS);
  ASSERT_TRUE(dialogueOpen(*shell));
  EXPECT_EQ(shell->dialogue_texts,
            std::vector<std::string> { "The kekkai held. Rest and try again - a new seal awaits." });
  shell->nextDialog();
  EXPECT_TRUE(kekkai->left());
  EXPECT_TRUE(villageBack());
}

TEST_F(TPKekkaiTest, AMovieThatDoesNotLoadLeavesAtOnce) {
  // The start reply fits, so the missing movie is the only reason to leave. The screen object
  // still exists afterwards and can be asked whether it has left.
  std::filesystem::remove(content.path() / "mission/mission_134.dwm");
  EXPECT_FALSE(openKekkai(kekkaiStart()));
  EXPECT_TRUE(kekkai->left());
  EXPECT_EQ(LAST_OF(recording->messages), TPKekkai::LOAD_FAILED);
  EXPECT_FALSE(overlayUp());
  EXPECT_TRUE(villageBack());
}

}  // namespace
}  // namespace dw::test
