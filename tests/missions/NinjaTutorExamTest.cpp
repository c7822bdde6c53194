// The ninja tutor exam board on its placeholder movie against a scripted gateway: the tiles drawn from the chapter
// records, the sheets and their tabs, the start of a chapter and its refusal, the passed scroll and the promotion.
#include <gtest/gtest.h>

#include "Storage/Character.h"
#include "missions/GatewayShellTest.h"
#include "missions/NinjaTutorExam.h"
#include "platform/movie/Movie.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "shell/GetReward.h"
#include "support/ListReads.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::amf::ScriptedGateway;

// Ids run on by one from here, so the chapter at position 1 of a list is 302.
constexpr int FIRST_ID = 301;

// Builds the records the gateway sends, one for each status. Two neighbouring positions make a
// stage: stage 3 is positions 4 and 5. In these tests 0 stands for a locked chapter, 1 for an open
// one and 2 for a finished one.
Value chapters(const std::vector<int>& statuses) {
  Value list = Value::array();
  for (size_t i = 0; i < statuses.size(); ++i)
    list.push_back({ { "id", FIRST_ID + static_cast<int>(i) }, { "status", statuses[i] } });
  return list;
}

class NinjaTutorExamTest : public GatewayShellTest {
 protected:
  void SetUp() override {
    GatewayShellTest::SetUp();
    // The rank before promotion. A successful promotion is recognised by its change to 9, so each
    // test has to begin from another value.
    Character::character_rank = "7";
  }

  std::shared_ptr<NinjaTutorExam> open(const std::vector<int>& statuses) {
    // The answer is scripted before the board exists, so it is ready whenever the board asks for
    // its data.
    gateway.answerWith("NinjaTutorExam.getData", { { "status", 1 }, { "data", chapters(statuses) } });
    auto movie = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/swfpanels/NinjaTutorExam.dwm");
    EXPECT_TRUE(movie) << movie.error;
    // The missing movie has been reported by then, but the check above doesn't stop the function;
    // returning null keeps it from being used. Callers assert the board for this reason.
    if (!movie) return nullptr;
    auto board = std::make_shared<NinjaTutorExam>(*shell, movie.movie->makeRoot());
    shell->loader()->addChild(board);
    // Gives the board time to receive its records and wire its tiles. Tests confirm that with
    // tilesWired() before they click.
    frames(60);
    return board;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime.advance(25);
  }
  static void click(const std::shared_ptr<platform::display::DisplayObject>& target) {
    ASSERT_TRUE(target);
    ASSERT_TRUE(dw::test::clickOnStage(*target));
  }
  std::string label(NinjaTutorExam& board, const std::string& path) {
    auto clip = board.clipAt(path);
    // A missing clip gives a text that names its path, so the failed comparison says what wasn't
    // found instead of crashing on null.
    return clip ? clip->currentLabel() : "<missing " + path + ">";
  }
  bool shown(NinjaTutorExam& board, const std::string& path) {
    auto clip = board.objectAt(path);
    if (!clip) return false;
    // An object counts as shown only if it and each parent below the board are visible; the
    // board's own visibility isn't looked at. A missing object gives false as well.
    for (const platform::display::DisplayObject* o = clip.get(); o && o != &board; o = o->parent())
      if (!o->visible()) return false;
    return true;
  }
  std::string text(NinjaTutorExam& board, const std::string& path) {
    auto field = board.textAt(path);
    // Some texts are a field at the path itself, others a clip that holds a field named txt. Both
    // are tried, so callers needn't know which.
    if (!field) field = board.textAt(path + ".txt");
    return field ? field->text() : "<missing " + path + ">";
  }
  int rewardPopups() {
    int popups = 0;
    // Looks only at direct children of the loader, the layer on which the board is also placed.
    for (const auto& child : shell->loader()->children()) popups += std::dynamic_pointer_cast<GetReward>(child) ? 1 : 0;
    return popups;
  }
};

// Ends in a dot so that a part's name can be appended directly.
constexpr const char* SHEET = "panel.rightPanel.tabMc.";

TEST_F(NinjaTutorExamTest, TilesFollowTheChapterRecordsAndLockedTilesIgnoreThePointer) {
  // Stages 1 and 2 done, 3 half done with its second chapter locked, 4 open only in its second chapter, 5 and 6
  // locked.
  auto board = open({ 2, 2, 2, 2, 2, 0, 0, 1, 0, 0, 0, 0 });
  ASSERT_TRUE(board);
  ASSERT_TRUE(board->tilesWired());
  EXPECT_EQ(lastCall("NinjaTutorExam.getData")->parametersValue(),
            Value::array({ Value::array({ 70001, "session-1" }) }));
  struct Tile {
    int stage;
    const char* label;
    bool ticked;
  };
  // A tile is open when either chapter of its stage is, and ticked only when both are finished.
  // Stage 3 has statuses 2 and 0 and stage 4 has 0 and 1: both are open and neither is ticked.
  for (const Tile& t : { Tile { 1, "enable", true },
                         { 2, "enable", true },
                         { 3, "enable", false },
                         { 4, "enable", false },
                         { 5, "locked", false },
                         { 6, "locked", false } }) {
    const std::string tile = "panel.stageMc.stage" + std::to_string(t.stage);
    EXPECT_EQ(label(*board, tile), t.label) << t.stage;
    EXPECT_EQ(shown(*board, tile + ".tickMC"), t.ticked) << t.stage;
    EXPECT_EQ(text(*board, tile + ".descTxt"), "Stage " + std::to_string(t.stage));
  }
  EXPECT_EQ(text(*board, "panel.stageMc.stage4.comeTxt"), "Look Up");
  // A locked tile takes neither the pointer nor a click.
  auto locked = board->clipAt("panel.stageMc.stage5");
  locked->dispatchEvent(platform::display::MouseEvent::MOUSE_OVER);
  click(locked);
  EXPECT_EQ(label(*board, "panel.stageMc.stage5"), "locked");
  EXPECT_FALSE(shown(*board, "panel.rightPanel"));

  // Stage 3: chapter 1 finished, chapter 2 locked behind its tab.
  click(board->clipAt("panel.stageMc.stage3"));
  EXPECT_EQ(label(*board, "panel.stageMc.stage3"), "selected");
  // The sheet's label counts chapters from 1 while currentChapter() counts from 0. Chapter 1 of
  // stage 3 is index 4 and so label stage5; chapter 2 of stage 4 is index 7 and label stage8.
  EXPECT_EQ(label(*board, "panel.rightPanel.tabMc"), "stage5");
  EXPECT_EQ(text(*board, std::string(SHEET) + "titleTxt"), "New Hope");
  EXPECT_EQ(text(*board, std::string(SHEET) + "stageMC"), "Finish Chapter 1");
  EXPECT_TRUE(shown(*board, std::string(SHEET) + "completeMC"));
  EXPECT_TRUE(shown(*board, std::string(SHEET) + "tab2.lockMC"));
  click(board->clipAt(std::string(SHEET) + "tab2"));
  EXPECT_EQ(board->currentChapter(), 4) << "the locked chapter's tab ignores clicks";
  // Pointing at the selected tile keeps it selected.
  board->clipAt("panel.stageMc.stage3")->dispatchEvent(platform::display::MouseEvent::MOUSE_OVER);
  EXPECT_EQ(label(*board, "panel.stageMc.stage3"), "selected");

  // Stage 4: its first chapter locked, its second open: the tile is open and the second sheet shows through tab 2.
  click(board->clipAt("panel.stageMc.stage4"));
  // Choosing another tile returns the former one to its open state, so only one stays selected.
  EXPECT_EQ(label(*board, "panel.stageMc.stage3"), "enable");
  click(board->clipAt(std::string(SHEET) + "tab2"));
  EXPECT_EQ(board->currentChapter(), 7);
  EXPECT_EQ(label(*board, "panel.rightPanel.tabMc"), "stage8");
  EXPECT_EQ(text(*board, std::string(SHEET) + "titleTxt"), "Soul Snatcher");
  EXPECT_EQ(label(*board, std::string(SHEET) + "tab2"), "select");
  // Index 6 has status 0, yet the first tab does lead back to it; the tab that ignored its click
  // above was a second one.
  click(board->clipAt(std::string(SHEET) + "tab1"));
  EXPECT_EQ(board->currentChapter(), 6);
}

TEST_F(NinjaTutorExamTest, StartChecksTheSkillsThenSendsTheShownChapterAndTheBoardClosesOnceTheServerAccepts) {
  auto board = open({ 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 });
  ASSERT_TRUE(board && board->tilesWired());
  click(board->clipAt("panel.stageMc.stage1"));
  click(board->clipAt(std::string(SHEET) + "tab2"));
  // Refused: the server's text, and the same sheet stays.
  gateway.answerWith("NinjaTutorExam.startStage", { { "status", 2 }, { "result", "Not today." } });
  click(board->clipAt(std::string(SHEET) + "btnClaim"));
  frames(4);
  // The last parameter is the record's id and not the index: the second tab of stage 1 shows index
  // 1, which is sent as 302.
  EXPECT_EQ(lastCall("NinjaTutorExam.startStage")->parametersValue(),
            Value::array({ Value::array({ 70001, "session-1", FIRST_ID + 1 }) }));
  EXPECT_EQ(LAST_OF(recording->messages), "Not today.");
  EXPECT_FALSE(board->destroyed());
  EXPECT_EQ(board->currentChapter(), 1);
  // Without an equipped skill nothing goes to the server (the attempt is not spent) and the sheet stays.
  Character::character_skill_set = "";
  gateway.answerWith("NinjaTutorExam.startStage", { { "status", 1 }, { "result", "ok" } });
  // An accepting answer is waiting, so a request that slipped out would both raise this count and
  // close the board.
  const size_t sent = gateway.callCount();
  click(board->clipAt(std::string(SHEET) + "btnClaim"));
  frames(4);
  EXPECT_EQ(gateway.callCount(), sent);
  EXPECT_EQ(LAST_OF(recording->messages), main::NO_SKILL_EQUIPPED);
  EXPECT_FALSE(board->destroyed());
  EXPECT_FALSE(shell->feedback && shell->feedback->loadingOverlay());
  // With one equipped: accepted, and the board closes.
  Character::character_skill_set = "skill_1";
  click(board->clipAt(std::string(SHEET) + "btnClaim"));
  frames(4);
  // Exactly one more call, which also rules out that the click refused earlier was kept and sent
  // later.
  EXPECT_EQ(gateway.callCount(), sent + 1);
  EXPECT_TRUE(board->destroyed());
  EXPECT_FALSE(board->parent());
  EXPECT_FALSE(shell->feedback && shell->feedback->loadingOverlay());
}

TEST_F(NinjaTutorExamTest, AFaultInsteadOfAReplyTakesTheOverlayDownAndLeavesTheSheet) {
  auto board = open({ 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 });
  ASSERT_TRUE(board && board->tilesWired());
  click(board->clipAt("panel.stageMc.stage1"));
  // The answer is a fault and carries no status, so it can't take the path of the refusal tested
  // above. The overlay must come down here too, or it would go on covering a board that is still
  // in use.
  gateway.answer("NinjaTutorExam.startStage",
                 [](const ScriptedGateway::Call&) -> std::optional<ScriptedGateway::Answer> {
                   ScriptedGateway::Answer a;
                   a.kind = ScriptedGateway::Answer::Kind::Fault;
                   a.body = { { "faultString", "gateway down" } };
                   return a;
                 });
  click(board->clipAt(std::string(SHEET) + "btnClaim"));
  frames(8);
  EXPECT_FALSE(shell->feedback && shell->feedback->loadingOverlay());
  EXPECT_FALSE(board->destroyed());
}

TEST_F(NinjaTutorExamTest, ThePassedScrollPromotesOncePerConfirm) {
  Character::character_gender = 1;
  Character::character_name = "Kaito";
  // With all twelve chapters finished the board shows the scroll without any click.
  auto board = open(std::vector<int>(12, 2));
  ASSERT_TRUE(board && board->tilesWired());
  EXPECT_TRUE(shown(*board, "panel.finishAni"));
  // The scroll is an animation; its texts and button are used only after it has had 250 steps to
  // play.
  frames(250);
  EXPECT_EQ(text(*board, "panel.finishAni.titleTxt"), "Senior Ninja Tutor Exam");
  EXPECT_EQ(text(*board, "panel.finishAni.nameField"), "Kaito");
  EXPECT_EQ(label(*board, "panel.finishAni.badgeMC"), "genius");
  // The rewards come as one comma-separated string. The set's id ends in the character's gender, 1
  // here; the test below uses gender 0 and looks for set_942_0.
  gateway.answerWith("NinjaTutorExam.promoteToNinjaTutor",
                     { { "status", 1 }, { "result", "Promoted!" }, { "rewards", "wpn_988,set_942_1,back_430" } });
  click(board->clipAt("panel.finishAni.btnGo"));
  frames(4);
  EXPECT_FALSE(shown(*board, "panel.finishAni"));
  EXPECT_EQ(LAST_OF(recording->messages), "Promoted!");
  EXPECT_EQ(Character::character_rank, "9");
  for (const char* id : { "wpn_988" }) EXPECT_NE(Character::character_weapons.find(id), std::string::npos) << id;
  EXPECT_NE(Character::character_sets.find("set_942_1"), std::string::npos);
  EXPECT_NE(Character::character_back_items.find("back_430"), std::string::npos);
  // One popup for the whole list, although it names three items.
  EXPECT_EQ(rewardPopups(), 1);
}

TEST_F(NinjaTutorExamTest, APromotionWithoutRewardsStillGivesTheItemsAndARefusalGivesNothing) {
  Character::character_gender = 0;
  struct Case {
    Value reply;
    int popups;
    const char* rank;
    const char* message;
  };
  // The first reply has an empty array where the rewards string would be: rank and set are still
  // granted, only the popup is left out. The second is a refusal with a status above 1, which
  // changes neither rank nor set.
  for (const Case& c :
       { Case { { { "status", 1 }, { "result", "Promoted!" }, { "rewards", Value::array() } }, 0, "9", "Promoted!" },
         { { { "status", 2 }, { "result", "Complete every chapter first." } },
           0,
           "7",
           "Complete every chapter first." } }) {
    SCOPED_TRACE(c.message);
    // These are static and outlive the round. Without the reset the refusal would start with the
    // rank and the set granted by the first case, and its checks would fail.
    Character::character_rank = "7";
    Character::character_sets = "";
    auto board = open(std::vector<int>(12, 2));
    ASSERT_TRUE(board && board->tilesWired());
    frames(250);
    gateway.answerWith("NinjaTutorExam.promoteToNinjaTutor", c.reply);
    click(board->clipAt("panel.finishAni.btnGo"));
    frames(4);
    EXPECT_EQ(LAST_OF(recording->messages), c.message);
    EXPECT_EQ(Character::character_rank, c.rank);
    // Holds both ways: the set must be present when the rank rose to 9 and absent when it stayed
    // at 7.
    EXPECT_EQ(Character::character_sets.find("set_942_0") != std::string::npos, std::string(c.rank) == "9");
    EXPECT_EQ(rewardPopups(), c.popups);
    // The first case's board is taken down and given a few steps to go, so that the next round's
    // board doesn't open beside it on the loader.
    board->close();
    frames(15);
  }
}

}  // namespace
}  // namespace dw::test
