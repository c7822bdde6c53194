// Jounin stage 3, the kekkai forest, opened by the stage loader from a content folder of its own against a scripted
// gateway: the opening lines, the main map's exits by seal count, the side maps' kekkai spots and their puzzles,
// the pass with four seals and its finish call, a refused finish and a failed kekkai.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "missions/ForestWalker.h"
#include "missions/GatewayShellTest.h"
#include "missions/Mission_134.h"
#include "platform/display/TextField.h"
#include "shell/Dialogue.h"
#include "shell/ErrorManager.h"
#include "support/DialogueSteps.h"
#include "support/ListReads.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

using platform::Value;

class KekkaiForestTest : public GatewayShellTest {
 protected:
  void SetUp() override {
    GatewayShellTest::SetUp();
    assets->setBaseUrl(content.path().string());
    std::filesystem::create_directories(content.path() / "mission");
    std::filesystem::copy_file(std::string(DW_BINARY_DIR) + "/content/mission/mission_134.dwm",
                               content.path() / "mission/mission_134.dwm");
    ASSERT_TRUE(shell->loadJouninStage("stage3"));
    ASSERT_TRUE(runtime.runUntil([&] { return shell->exam_stage != nullptr; }, 5000));
    forest = std::dynamic_pointer_cast<Mission_134>(shell->exam_stage);
    ASSERT_TRUE(forest);
  }
  bool dialogueOpen() const { return test::dialogueOpen(*shell); }
  void readIntro() {
    for (size_t line = 0; line < Mission_134::INTRO_LINES; ++line) {
      ASSERT_TRUE(dialogueOpen());
      EXPECT_EQ(shell->dialogue_texts, std::vector<std::string> { forest->langFile.textArr[line] });
      shell->nextDialog();
    }
    EXPECT_FALSE(dialogueOpen());
  }
  int shownMap() { return walker().shownMap(); }
  void walkTo(const std::string& part, platform::display::Point at = {}) { walker().walkTo(part, at); }
  void takeExit(const char* link) { walker().takeExit(link); }
  void backToMainMap() { walker().backToMainMap(); }
  void solve() { walker().solve(); }
  ForestWalker walker() { return ForestWalker { runtime, forest }; }
  std::string label() const {
    auto field = forest->map()->map_mc()->getChild<platform::display::TextField>("scrollTxt");
    return field ? field->text() : "<none>";
  }
  bool spotShown() const { return forest->map()->map_mc()->getChildByName("npcMc")->visible(); }
  size_t finishCalls() { return callsOf("JouninExam.finishStage"); }
  std::shared_ptr<platform::amf::ScriptedGateway::Call> finishCall() { return lastCall("JouninExam.finishStage"); }
  bool villageShown() {
    for (const std::string& name : hostNames())
      if (name == "Panels.Village") return true;
    return false;
  }

  TempFolder content { "dw_kekkai_forest" };
  std::shared_ptr<Mission_134> forest;
};

TEST_F(KekkaiForestTest, TheForestOpensOnTheMainMapWhoseExitsOpenOneSealAtATime) {
  EXPECT_EQ(shownMap(), 1);
  EXPECT_TRUE(forest->map()->map_mc()->visible());
  EXPECT_FALSE(forest->kekkaiMC->visible());
  for (int n : { 3, 5, 7, 9 }) EXPECT_FALSE(forest->classMap(n)->map_mc()->visible()) << n;
  readIntro();
  EXPECT_EQ(label(), "Seals 0 / 4");

  struct Case {
    int seals;
    const char* link;
    int to;  // 0: locked
  };
  const Case cases[] = {
    { 0, "link_3", 0 }, { 0, "link_2", 0 }, { 0, "link_1", 0 }, { 0, "link_4", 3 },
    { 2, "link_1", 0 }, { 2, "link_2", 7 }, { 2, "link_3", 5 }, { 3, "link_1", 9 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.link) + " at " + std::to_string(c.seals) + " seals");
    forest->total_seals = c.seals;
    const size_t messages = recording->messages.size();
    takeExit(c.link);
    if (c.to == 0) {
      EXPECT_EQ(shownMap(), 1);
      ASSERT_EQ(recording->messages.size(), messages + 1);
      EXPECT_EQ(LAST_OF(recording->messages), Mission_134::MAP_LOCKED);
      continue;
    }
    EXPECT_EQ(shownMap(), c.to);
    EXPECT_FALSE(forest->classMap(1)->map_mc()->visible());
    EXPECT_EQ(label(), "Seals " + std::to_string(c.seals) + " / 4");
    backToMainMap();
  }
}

TEST_F(KekkaiForestTest, ASideMapShowsItsKekkaiOnlyAtItsSealCountAndItsSpotOpensThePuzzle) {
  readIntro();
  // Map_5 at two seals: the spot is hidden and walked over without effect; the side map snaps to the point.
  forest->total_seals = 2;
  takeExit("link_3");
  ASSERT_EQ(shownMap(), 5);
  EXPECT_FALSE(spotShown());
  const auto spot = forest->map()->map_mc()->getChildByName("npcMc");
  walkTo("", { spot->x(), spot->y() });
  EXPECT_FALSE(forest->kekkaiMC->visible());
  EXPECT_DOUBLE_EQ(forest->map()->char_mc()->x(), spot->x());
  EXPECT_DOUBLE_EQ(forest->map()->char_mc()->y(), spot->y());
  // A click on the figure's own point: the one step goes right and the figure is put back on the point.
  forest->map()->onGotoPos({ spot->x(), spot->y() });
  runtime.advance(25);
  EXPECT_FALSE(forest->map()->walking());
  EXPECT_DOUBLE_EQ(forest->map()->char_mc()->x(), spot->x());
  walkTo("", { 800, 600 });
  backToMainMap();

  // At one seal the same spot shows, and touching it opens a puzzle of three runes.
  forest->total_seals = 1;
  takeExit("link_3");
  ASSERT_EQ(shownMap(), 5);
  EXPECT_TRUE(spotShown());
  walkTo("npcMc");
  EXPECT_FALSE(spotShown());
  EXPECT_TRUE(forest->kekkaiMC->visible());
  EXPECT_EQ(forest->kekkaiGame->level, 2);
  EXPECT_EQ(forest->kekkaiGame->generatedPattern.size(), 3u);

  // Solved: the seal label counts it, and once the puzzle closes the spot stays hidden.
  solve();
  EXPECT_EQ(forest->total_seals, 2);
  EXPECT_EQ(label(), "Seals 2 / 4");
  runtime.advance(Mission_134_NM::PAUSE_MS);
  EXPECT_FALSE(forest->kekkaiMC->visible());
  EXPECT_FALSE(spotShown());
}

TEST_F(KekkaiForestTest, FourSealsPassTheStageAndTheFinishGoesOutOnceTheExaminerHasSpoken) {
  readIntro();
  gateway.answerWith("JouninExam.finishStage", { { "status", 1 } });
  struct Kekkai {
    const char* link;
    int map;
  };
  for (const Kekkai& k : { Kekkai { "link_4", 3 }, { "link_3", 5 }, { "link_2", 7 }, { "link_1", 9 } }) {
    SCOPED_TRACE(k.map);
    takeExit(k.link);
    ASSERT_EQ(shownMap(), k.map);
    walkTo("npcMc");
    ASSERT_TRUE(forest->kekkaiMC->visible());
    solve();
    if (k.map != 9) {
      runtime.advance(Mission_134_NM::PAUSE_MS);
      backToMainMap();
    }
  }
  EXPECT_EQ(forest->total_seals, 4);
  ASSERT_TRUE(dialogueOpen());
  EXPECT_EQ(shell->dialogue_texts, std::vector<std::string> { forest->langFile.textArr[Mission_134::PASS_LINE] });
  EXPECT_EQ(
      std::dynamic_pointer_cast<platform::display::MovieClip>(forest->kekkaiMC->getChildByPath("sealMc.sealBtnMc"))
          ->currentLabel(),
      "unlock");
  runtime.advance(Mission_134_NM::PAUSE_MS);
  EXPECT_EQ(finishCalls(), 0u) << "the finish waits for the dialogue";

  shell->nextDialog();
  ASSERT_TRUE(runtime.runUntil([&] { return forest->ended(); }, 5000));
  EXPECT_EQ(finishCalls(), 1u);
  EXPECT_EQ(finishCall()->parametersValue(), Value::array({ Value::array({ "session-1", 70001, 8, 4 }) }));
  EXPECT_TRUE(villageShown());
  EXPECT_FALSE(shell->feedback && shell->feedback->loadingOverlay());
}

// A refused report and a fault instead of a reply: the error screen over the stage, which stays as it was.
class KekkaiForestRefusal : public KekkaiForestTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KekkaiForestRefusal, ARefusedFinishShowsTheErrorScreenAndLeavesTheStage) {
  readIntro();
  if (GetParam()) {
    gateway.answer("JouninExam.finishStage", [](const platform::amf::ScriptedGateway::Call&) {
      platform::amf::ScriptedGateway::Answer a;
      a.kind = platform::amf::ScriptedGateway::Answer::Kind::Fault;
      a.body = { { "faultString", "gateway down" } };
      return std::optional<platform::amf::ScriptedGateway::Answer>(a);
    });
  } else {
    gateway.answerWith("JouninExam.finishStage", { { "status", 0 }, { "error", "E9" } });
  }
  forest->total_seals = 3;
  takeExit("link_1");
  ASSERT_EQ(shownMap(), 9);
  walkTo("npcMc");
  EXPECT_EQ(forest->kekkaiGame->level, 4);
  solve();
  ASSERT_TRUE(dialogueOpen());
  shell->nextDialog();
  ASSERT_TRUE(
      runtime.runUntil([&] { return std::dynamic_pointer_cast<ErrorManager>(shell->loaderMC) != nullptr; }, 5000));
  EXPECT_EQ(finishCalls(), 1u);
  EXPECT_FALSE(forest->ended());
  EXPECT_FALSE(villageShown());
  EXPECT_FALSE(shell->feedback && shell->feedback->loadingOverlay());
}
INSTANTIATE_TEST_SUITE_P(ReplyAndFault, KekkaiForestRefusal, ::testing::Bool());

TEST_F(KekkaiForestTest, AFailedKekkaiEndsTheStageWithoutAServerCall) {
  readIntro();
  takeExit("link_4");
  walkTo("npcMc");
  auto puzzle = forest->kekkaiGame;
  ASSERT_TRUE(puzzle && puzzle->takesInput());
  for (int n = 1; n <= Mission_134_NM::MAX_GUESSES; ++n) {
    // One rune in both slots never matches a pattern of two different runes.
    puzzle->pickRune(1);
    puzzle->pickRune(1);
    puzzle->check();
    runtime.advance(Mission_134_NM::PAUSE_MS);
  }
  ASSERT_TRUE(dialogueOpen());
  EXPECT_EQ(shell->dialogue_texts, std::vector<std::string> { forest->langFile.textArr[Mission_134_NM::FAIL_LINE] });
  shell->nextDialog();
  EXPECT_TRUE(forest->ended());
  EXPECT_TRUE(villageShown());
  EXPECT_EQ(finishCalls(), 0u);
}

}  // namespace
}  // namespace dw::test
