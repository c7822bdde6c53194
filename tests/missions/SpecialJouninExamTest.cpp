// The special jounin exam board on its placeholder movie against a scripted gateway: the stage buttons drawn from
// the chapter records, the chapter panel with its tabs, locks and marks, the start of a chapter and its refusal, the
// failed data call and the close; the exam-passed scroll, the class choice and its previews, the reward and the
// promotion with its replies.
#include <gtest/gtest.h>

#include "Storage/Character.h"
#include "Storage/SkillLibrary.h"
#include "missions/GatewayShellTest.h"
#include "missions/SpecialJouninExam.h"
#include "platform/movie/Movie.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "shell/Confirmation.h"
#include "shell/ErrorManager.h"
#include "support/ListReads.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::amf::ScriptedGateway;
using platform::display::MouseEvent;

// Ends in a dot so that the name of a part can be appended directly. The label of tabMc itself
// tells the chapter shown: chapter index 3 stands on "stage4".
constexpr const char* PANEL = "panel.rightPanel.tabMc.";

// One record for each chapter, in the order of the stages: indexes 0 and 1 belong to stage 1, 2
// and 3 to stage 2, and so on to 8 and 9 for stage 5; stage 6 has the three from 10 to 12. Status
// 0 is locked, 1 open and 2 finished. currentChapter() counts by the same indexes.
Value records(const std::vector<int>& statuses) {
  Value list = Value::array();
  for (int s : statuses) list.push_back({ { "status", s } });
  return list;
}

// Puts the board on its real movie into the test shell while the gateway gives the scripted
// replies. A test sets the answer first, then builds the board, then advances the clock: replies
// and animations need frames to pass before their effects can be checked. The helpers find parts
// of the movie by dotted paths from the board.
class SpecialJouninExamTest : public GatewayShellTest {
 protected:
  void SetUp() override {
    GatewayShellTest::SetUp();
    Character::character_rank = "5";
    Character::character_lvl = "60";
    // The village and the HUD as the board finds them: kept screens of the host.
    for (const char* name : { "Panels.Village", "Panels.HUD" }) ASSERT_TRUE(shell->loadPanel(name, true)) << name;
  }
  // Both screens count: the board hides the village and the HUD together and has to bring both
  // back when it goes.
  bool villageShown() const {
    return shell->keptScreen("Panels.Village")->visible() && shell->keptScreen("Panels.HUD")->visible();
  }

  // The board built on its movie; the data call is answered as the gateway was told.
  std::shared_ptr<SpecialJouninExam> build() {
    // Read from the build's content folder, so the dw_content target has to be built before these
    // tests can open a board.
    auto movie =
        platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/swfpanels/SpecialJouninExam.dwm");
    EXPECT_TRUE(movie) << movie.error;
    if (!movie) return nullptr;
    // The board gets the movie's root as its art and is then put in the shell's loader; tests that
    // check for a closed board look for the loss of that parent.
    auto board = std::make_shared<SpecialJouninExam>(*shell, movie.movie->makeRoot());
    shell->loader()->addChild(board);
    return board;
  }
  // The board with these records, its opening played until the stage buttons have their states.
  std::shared_ptr<SpecialJouninExam> openWith(const Value& data) {
    // The answer has to be in place before build(), because the board asks for its data without
    // any further step from the test.
    gateway.answerWith("SpecialJouninExam.getData", { { "status", 1 }, { "data", data } });
    auto board = build();
    // Waits at most 200 frames of 25 ms, five seconds of the test's clock, and stops as soon as
    // the states are set. A board that gets no usable records would run to the limit, which is why
    // the failed data call test uses build() instead.
    for (int i = 0; board && i < 200 && !board->statesSet(); ++i) frames(1);
    EXPECT_TRUE(board && board->statesSet());
    return board;
  }
  std::shared_ptr<SpecialJouninExam> open(const std::vector<int>& statuses) { return openWith(records(statuses)); }
  // Each frame moves the test's clock by 25 ms, so frames(40) is one second.
  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime.advance(25);
  }
  // A missing target fails the test, but the assertion returns from this helper alone; the calling
  // test goes on to its next line.
  static void click(const platform::display::DisplayObjectPtr& target) {
    ASSERT_TRUE(target);
    feedback_test::click(*target);
  }
  // A missing clip gives a text with its path instead of a label, so that the failed comparison
  // itself says which part was not found.
  static std::string label(const SpecialJouninExam& board, const std::string& path) {
    auto clip = board.clipAt(path);
    return clip ? clip->currentLabel() : "<missing " + path + ">";
  }
  // An object is shown when it and its parents up to the board are visible; the board's own
  // visibility is not looked at. A path that leads nowhere counts as not shown, so a mistyped path
  // would also satisfy an EXPECT_FALSE.
  static bool shown(const SpecialJouninExam& board, const std::string& path) {
    auto object = board.objectAt(path);
    if (!object) return false;
    for (const platform::display::DisplayObject* o = object.get(); o && o != &board; o = o->parent())
      if (!o->visible()) return false;
    return true;
  }
  // Tries the path as a field first and then a field named txt inside it, so a button such as
  // btnClaim can be asked for its caption by its own name.
  static std::string text(const SpecialJouninExam& board, const std::string& path) {
    auto field = board.textAt(path);
    if (!field) field = board.textAt(path + ".txt");
    return field ? field->text() : "<missing " + path + ">";
  }
  static std::string button(int stage) { return "panel.stageMc.stage" + std::to_string(stage); }
  // Tabs 1 and 2 serve the two chapters of stages 1 to 5; stage 6 has tabs 3, 4 and 5 for its
  // chapters 1, 2 and 3.
  static std::string tab(int n) { return std::string(PANEL) + "tab" + std::to_string(n); }
  // The error display is recognised by its type in the shell's loaderMC. It stays there between
  // rounds, so tests that loop over failures clear that pointer themselves.
  bool errorShown() const { return std::dynamic_pointer_cast<ErrorManager>(shell->loaderMC) != nullptr; }
};

// A stage is enabled when at least one of its chapters is open or finished, and ticked when all of
// them are finished. In the mixed case stage 3 has the statuses 2 and 1: it is enabled but has no
// tick.
TEST_F(SpecialJouninExamTest, StageButtonsFollowTheChapterRecords) {
  struct Case {
    const char* name;
    Value data;
    std::array<const char*, 6> labels;
    std::array<bool, 6> ticks;
  };
  const Case cases[] = {
    { "nothing open",
      records(std::vector<int>(13, 0)),
      { "locked", "locked", "locked", "locked", "locked", "locked" },
      {} },
    // Stage 1 open by its second chapter only; stage 2 finished; stage 6 with two of its three chapters finished.
    { "mixed",
      records({ 0, 1, 2, 2, 2, 1, 0, 0, 0, 0, 2, 2, 1 }),
      { "enable", "enable", "enable", "locked", "locked", "enable" },
      { false, true, false, false, false, false } },
    // The records as texts count like numbers; stage 6 is finished only with all three.
    { "texts, all finished",
      Value::parse(R"([{"status":"2"},{"status":"2"},{"status":"2"},{"status":"2"},
        {"status":"2"},{"status":"2"},{"status":"2"},{"status":"2"},{"status":"2"},{"status":"2"},
        {"status":"2"},{"status":"2"},{"status":"2"}])"),
      { "enable", "enable", "enable", "enable", "enable", "enable" },
      { true, true, true, true, true, true } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto board = openWith(c.data);
    ASSERT_TRUE(board);
    // The call carries one parameter, itself an array of the session and the character's id, hence
    // the two nested arrays.
    EXPECT_EQ(lastCall("SpecialJouninExam.getData")->parametersValue(),
              Value::array({ Value::array({ "session-1", 70001 }) }));
    for (int s = 1; s <= 6; ++s) {
      EXPECT_EQ(label(*board, button(s)), c.labels[s - 1]) << s;
      EXPECT_EQ(shown(*board, button(s) + ".tickMC"), c.ticks[s - 1]) << s;
      EXPECT_EQ(text(*board, button(s) + ".descTxt"), "Stage " + std::to_string(s));
      // The picture behind the button follows its lock: a locked stage shows "idle", an enabled
      // one its own picture, such as "stage3".
      EXPECT_EQ(label(*board, button(s) + ".bgMC"),
                std::string(c.labels[s - 1]) == "locked" ? "idle" : "stage" + std::to_string(s));
    }
    EXPECT_EQ(text(*board, button(6) + ".comeTxt"), "Vadar, The Finale");
    EXPECT_EQ(label(*board, "panel.stageMc.titleMC"), "hard1");
    EXPECT_FALSE(shown(*board, "panel.rightPanel"));
    // A locked button takes neither the pointer nor a click.
    for (int s = 1; s <= 6; ++s) {
      // Enabled buttons are skipped because a click on one would open the right panel and spoil
      // the check for the locked buttons after it.
      if (std::string(c.labels[s - 1]) != "locked") continue;
      auto locked = board->clipAt(button(s));
      locked->dispatchEvent(MouseEvent::MOUSE_OVER);
      click(locked);
      EXPECT_EQ(label(*board, button(s)), "locked") << s;
      EXPECT_FALSE(shown(*board, "panel.rightPanel")) << s;
    }
    // Closes this round's board before the next is built, so that two boards do not share the
    // loader and the hidden village.
    board->destroy();
  }
}

TEST_F(SpecialJouninExamTest, ThePointerAndClicksOnStageButtons) {
  // Stage 1 has both chapters finished and stage 2 has its first one open, so both buttons are
  // enabled and can be clicked.
  auto board = open({ 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 });
  ASSERT_TRUE(board);
  auto stage1 = board->clipAt(button(1));
  stage1->dispatchEvent(MouseEvent::MOUSE_OVER);
  EXPECT_EQ(label(*board, button(1)), "mover");
  stage1->dispatchEvent(MouseEvent::MOUSE_OUT);
  EXPECT_EQ(label(*board, button(1)), "enable");
  click(stage1);
  EXPECT_EQ(label(*board, button(1)), "selected");
  stage1->dispatchEvent(MouseEvent::MOUSE_OVER);
  EXPECT_EQ(label(*board, button(1)), "selected") << "the pointer leaves a selected button as it is";
  click(board->clipAt(button(2)));
  EXPECT_EQ(label(*board, button(2)), "selected");
  EXPECT_EQ(label(*board, button(1)), "selected") << "a stage clicked before keeps its label";
  // Two buttons now carry the label "selected", so the label does not tell which stage is shown;
  // currentStage() does.
  EXPECT_EQ(board->currentStage(), 2);
}

TEST_F(SpecialJouninExamTest, TheChapterPanelShowsTheChapterItsTabsLocksAndMarks) {
  // Stage 1: chapter 1 locked, chapter 2 open. Stage 2: both finished. Stage 6: chapter 2 locked, chapter 3 open.
  auto board = open({ 0, 1, 2, 2, 0, 0, 0, 0, 0, 0, 1, 0, 1 });
  ASSERT_TRUE(board);

  click(board->clipAt(button(1)));
  EXPECT_TRUE(shown(*board, "panel.rightPanel"));
  // A stage opens on its first chapter even when that one is locked: stage 1 has the statuses 0
  // and 1, and the panel still shows index 0.
  EXPECT_EQ(board->currentChapter(), 0);
  EXPECT_EQ(label(*board, "panel.rightPanel.tabMc"), "stage1");
  EXPECT_EQ(text(*board, std::string(PANEL) + "titleTxt"), "The Force Of Yami");
  EXPECT_EQ(text(*board, std::string(PANEL) + "lvMC.txt"), "60");
  EXPECT_EQ(text(*board, std::string(PANEL) + "btnClaim"), "Start");
  EXPECT_FALSE(shown(*board, tab(1) + ".lockMC")) << "a chapter 1 tab is never locked";
  EXPECT_FALSE(shown(*board, tab(2) + ".lockMC"));
  for (int t : { 3, 4, 5 }) EXPECT_FALSE(shown(*board, tab(t))) << t;
  EXPECT_EQ(label(*board, tab(1)), "select");
  EXPECT_EQ(label(*board, tab(2)), "unselect");
  EXPECT_EQ(text(*board, tab(2) + ".chapTxt"), "Chapter 2");
  EXPECT_FALSE(shown(*board, std::string(PANEL) + "completeMC"));

  // Stage 2, chapter 2 finished: its finish text and tick, both tabs ticked, Start still offered.
  click(board->clipAt(button(2)));
  click(board->clipAt(tab(2)));
  // Stage 2 begins at index 2, so its second tab leads to index 3 and to the label "stage4", one
  // more than the index.
  EXPECT_EQ(board->currentChapter(), 3);
  EXPECT_EQ(label(*board, "panel.rightPanel.tabMc"), "stage4");
  EXPECT_EQ(text(*board, std::string(PANEL) + "stageMC"), "Finish Chapter 2");
  for (const char* p : { "stageMC", "stageTick", "completeMC", "btnClaim" })
    EXPECT_TRUE(shown(*board, std::string(PANEL) + p)) << p;
  EXPECT_TRUE(shown(*board, tab(1) + ".tickMC"));
  EXPECT_TRUE(shown(*board, tab(2) + ".tickMC"));
  EXPECT_EQ(label(*board, tab(2)), "select");
  click(board->clipAt(tab(1)));
  // Tab 1 means index 0 under stage 1 and index 2 under stage 2. A tab still tied to the first
  // stage clicked would lead to 0 here.
  EXPECT_EQ(board->currentChapter(), 2) << "the tabs follow the stage shown, not the one shown before";
  EXPECT_EQ(text(*board, std::string(PANEL) + "stageMC"), "Finish Chapter 1");

  // Stage 6 with its chapter 2 locked: the chapter 2 and 3 tabs are locked and take no clicks.
  click(board->clipAt(button(6)));
  EXPECT_EQ(board->currentChapter(), 10);
  for (int t : { 1, 2 }) EXPECT_FALSE(shown(*board, tab(t))) << t;
  EXPECT_EQ(text(*board, tab(5) + ".chapTxt"), "Chapter 3");
  EXPECT_FALSE(shown(*board, tab(3) + ".lockMC"));
  // Chapter 3 has status 1 in the records, yet its tab is locked too, because chapter 2 before it
  // has status 0. The clicks must leave the panel on index 10.
  for (int t : { 4, 5 }) {
    EXPECT_TRUE(shown(*board, tab(t) + ".lockMC")) << t;
    click(board->clipAt(tab(t)));
    EXPECT_EQ(board->currentChapter(), 10) << t;
  }
}

TEST_F(SpecialJouninExamTest, StageSixTabsMoveBetweenItsThreeChapters) {
  // Everything is finished except the last chapter, index 12, so stage 6 has its three tabs free
  // and one chapter without the completed mark.
  auto board = open({ 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1 });
  ASSERT_TRUE(board);
  click(board->clipAt(button(6)));
  click(board->clipAt(tab(5)));
  EXPECT_EQ(board->currentChapter(), 12);
  EXPECT_EQ(label(*board, "panel.rightPanel.tabMc"), "stage13");
  EXPECT_EQ(text(*board, std::string(PANEL) + "titleTxt"), "Beyond Kage's Power");
  EXPECT_FALSE(shown(*board, std::string(PANEL) + "completeMC"));
  // By now tab 5 is the selected tab; a second click must neither move the panel nor fall back to
  // another chapter.
  click(board->clipAt(tab(5)));
  EXPECT_EQ(board->currentChapter(), 12) << "the tab of the chapter shown changes nothing";
  click(board->clipAt(tab(3)));
  EXPECT_EQ(board->currentChapter(), 10);
  click(board->clipAt(tab(4)));
  EXPECT_EQ(board->currentChapter(), 11);
  EXPECT_EQ(text(*board, std::string(PANEL) + "stageMC"), "Finish Chapter 2");
  EXPECT_EQ(label(*board, tab(4)), "select");
  EXPECT_EQ(label(*board, tab(3)), "unselect");
}

TEST_F(SpecialJouninExamTest, StartSendsTheExamStageNumberAndTheBoardClosesOnceTheServerAccepts) {
  // Index 5, the second chapter of stage 3, and index 7, the second of stage 4, are both open; the
  // test starts them in turn. Index 6 is locked, so stage 4 is enabled by its second chapter
  // alone.
  auto board = open({ 2, 2, 2, 2, 2, 1, 0, 1, 0, 0, 0, 0, 0 });
  ASSERT_TRUE(board);
  click(board->clipAt(button(3)));
  click(board->clipAt(tab(2)));
  // Refused: the server's text, the same chapter shown, the overlay down.
  gateway.answerWith("SpecialJouninExam.startStage", { { "status", 2 }, { "result", "Not yet." } });
  click(board->objectAt(std::string(PANEL) + "btnClaim"));
  frames(4);
  // The number sent is the chapter's index plus 11: stage 3 with tab 2 is index 5 and goes out as
  // 16; stage 4 with tab 2 is index 7 and goes out as 18.
  EXPECT_EQ(lastCall("SpecialJouninExam.startStage")->parametersValue(),
            Value::array({ Value::array({ "session-1", 70001, 16 }) }));
  EXPECT_EQ(LAST_OF(recording->messages), "Not yet.");
  // A refusal has to leave the player where they were, so the board, its chapter and the start
  // button stay usable; the next two starts in this test rely on it.
  EXPECT_FALSE(board->destroyed());
  EXPECT_EQ(board->currentChapter(), 5);
  EXPECT_FALSE(overlayUp());
  EXPECT_FALSE(errorShown());

  // Without an equipped skill nothing goes to the server.
  Character::character_skill_set = "";
  // The refused start has already made one call, so the test compares with the count taken here
  // and not with zero.
  const size_t sent = callsOf("SpecialJouninExam.startStage");
  click(board->objectAt(std::string(PANEL) + "btnClaim"));
  frames(4);
  EXPECT_EQ(callsOf("SpecialJouninExam.startStage"), sent);
  EXPECT_EQ(LAST_OF(recording->messages), main::NO_SKILL_EQUIPPED);
  EXPECT_FALSE(board->destroyed());

  // Stage 4 chapter 2: accepted; the shell opens its chapter and the board is gone.
  Character::character_skill_set = "skill_1";
  click(board->clipAt(button(4)));
  click(board->clipAt(tab(2)));
  gateway.answerWith("SpecialJouninExam.startStage", { { "status", 1 }, { "result", "ok" } });
  click(board->objectAt(std::string(PANEL) + "btnClaim"));
  frames(4);
  EXPECT_EQ(lastCall("SpecialJouninExam.startStage")->parametersValue(),
            Value::array({ Value::array({ "session-1", 70001, 18 }) }));
  // Acceptance both destroys the board and takes it off the stage. The shell's exam_msn names the
  // chapter movie that is opened next, mission_208 for stage 4, chapter 2.
  EXPECT_TRUE(board->destroyed());
  EXPECT_FALSE(board->parent());
  EXPECT_EQ(shell->exam_msn, "mission/mission_208");
  EXPECT_TRUE(villageShown());
}

TEST_F(SpecialJouninExamTest, AFaultInsteadOfTheStartReplyTakesTheOverlayDownAndLeavesTheBoard) {
  auto board = open({ 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 });
  ASSERT_TRUE(board);
  click(board->clipAt(button(1)));
  // A fault is not a reply with a bad status: it comes back by the call's failure path, so it
  // needs an Answer of its own kind instead of answerWith.
  gateway.answer("SpecialJouninExam.startStage", [](const ScriptedGateway::Call&) {
    ScriptedGateway::Answer a;
    a.kind = ScriptedGateway::Answer::Kind::Fault;
    a.body = { { "faultString", "gateway down" } };
    return std::optional<ScriptedGateway::Answer>(a);
  });
  click(board->objectAt(std::string(PANEL) + "btnClaim"));
  frames(8);
  EXPECT_FALSE(overlayUp());
  EXPECT_TRUE(errorShown());
  // A fault is no verdict on the chapter, so the board stays open on it, unlike after an accepted
  // start.
  EXPECT_FALSE(board->destroyed());
  EXPECT_EQ(board->currentChapter(), 0);
}

TEST_F(SpecialJouninExamTest, AFailedDataCall) {
  struct Case {
    const char* name;
    Value reply;
    // What each reply should lead to: the server's text as a message, the error display, and the
    // board closing by itself.
    bool message, error, closed;
  };
  // A refusal that brings a text is told to the player and closes the board. A reply without a
  // text to show, or without a status, raises the error display and leaves the board standing.
  const Case cases[] = {
    { "refused with a text", { { "status", 2 }, { "result", "Come back later." } }, true, false, true },
    { "status 3 without a text", { { "status", 3 } }, false, true, false },
    { "no status", { { "error", "E7" } }, false, true, false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recording->messages.clear();
    // Takes away the error of the round before; otherwise errorShown() would still find it and a
    // round could pass on an old error.
    if (auto error = std::dynamic_pointer_cast<ErrorManager>(shell->loaderMC)) error->removeFromParent();
    shell->loaderMC = nullptr;
    gateway.answerWith("SpecialJouninExam.getData", c.reply);
    // build() is used because the stage states are not set after a failed call, and openWith would
    // report that as a failure.
    auto board = build();
    ASSERT_TRUE(board);
    frames(60);
    EXPECT_FALSE(overlayUp());
    // The list is tested for being empty first, since LAST_OF needs an entry to read; two of the
    // three cases leave no message.
    EXPECT_EQ(!recording->messages.empty() && LAST_OF(recording->messages) == "Come back later.", c.message);
    EXPECT_EQ(errorShown(), c.error);
    EXPECT_EQ(board->destroyed(), c.closed);
    if (c.closed) {
      EXPECT_TRUE(villageShown());
      continue;
    }
    // The board stays stopped on its first frame: nothing set up, the close button not there.
    EXPECT_EQ(board->art()->getChild<platform::display::MovieClip>("panelMC")->currentFrame(), 1);
    EXPECT_FALSE(board->statesSet());
    // The village stays hidden as long as the failed board stands; it is destroy() that brings it
    // back, as the check after it shows.
    EXPECT_FALSE(shell->keptScreen("Panels.Village")->visible());
    board->destroy();
    EXPECT_TRUE(villageShown());
  }
}

TEST_F(SpecialJouninExamTest, TheCloseButtonPlaysTheExitAndBringsTheVillageBack) {
  auto board = open({ 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 });
  ASSERT_TRUE(board);
  EXPECT_FALSE(shell->keptScreen("Panels.Village")->visible());
  EXPECT_FALSE(shell->keptScreen("Panels.HUD")->visible());
  click(board->objectAt("panel.btnClose"));
  EXPECT_FALSE(board->destroyed()) << "the exit plays first";
  // One second of frames lets the exit animation reach its end, where the board destroys itself.
  // Checking straight after the click would find it still there.
  frames(40);
  EXPECT_TRUE(board->destroyed());
  EXPECT_FALSE(board->parent());
  EXPECT_TRUE(villageShown());
}

// SCROLL has no dot at its end because it is also used as the path of the scroll itself; CHOICE
// ends in one and serves as a prefix.
constexpr const char* SCROLL = "panel.finishAni";
constexpr const char* CHOICE = "panel.finishAni.classSelectionMC.panelMC.";
constexpr const char* PROMOTE = "SpecialJouninExam.promoteToSpecialJounin";

// Goes on from the board to the road after the last chapter: the scroll plays and waits for a
// class, the confirmation lets it play on, its button opens the reward, and closing the reward
// sends the promotion. The helpers play this road in parts, and each part expects the one before
// it to be finished.
class SpecialJouninPromotionTest : public SpecialJouninExamTest {
 protected:
  void SetUp() override {
    SpecialJouninExamTest::SetUp();
    // The class skills' rows, as the full game data has them.
    SkillLibrary::mergeData(Value::parse(R"([
      {"id":"skill_4000","name":"Healing Wave","type":"10","description":"Heals [valamount] HP of the team, [valamount] once."},
      {"id":"skill_4004","name":"Piercing Truth Strike","type":"10","description":"Deals [valamount] damage."},
      {"id":"skill_4001","name":"Sensing","type":"10","description":"Reveals the enemy."},
      {"id":"skill_4003","name":"Crushing Blow","type":"10","description":""}
    ])"));
    // The name is the one the scroll is expected to show in its nameField.
    Character::character_gender = 1;
    Character::character_name = "Hotaru";
    resetRecord();
  }
  // The record is static and a granted promotion changes it, so tests with several rounds put it
  // back before each one.
  static void resetRecord() {
    Character::character_rank = "5";
    Character::character_skills = "skill_1,skill_2";
    Character::character_sets = "set_01_1:1";
    Character::character_class = std::nullopt;
  }
  // The board of a finished exam, played until the class buttons take clicks.
  std::shared_ptr<SpecialJouninExam> openChoice() {
    // With all thirteen chapters finished, the board goes on to the scroll by itself.
    auto board = open(std::vector<int>(13, 2));
    if (!board) return nullptr;
    // The tooltip's existence is the sign that the class buttons have been set up. The wait is
    // limited to 400 frames, ten seconds, and the 30 frames after it let the scroll settle where
    // it waits for the choice.
    for (int i = 0; i < 400 && !board->classTooltip(); ++i) frames(1);
    frames(30);
    EXPECT_TRUE(board->classTooltip()) << "the class buttons were never wired";
    return board;
  }
  static std::string classButton(int n) {
    // Classes are numbered from 1 in these tests and on the screen, while CLASSES counts from 0:
    // class 3 is entry 2.
    return std::string(CHOICE) + std::string(SpecialJouninExam::CLASSES[static_cast<size_t>(n - 1)].button);
  }
  // The clip is read without a check, so the scroll has to exist; call this after openChoice(). It
  // waits on frame 230 for the class and on 245 for its own button.
  int scrollFrame(const SpecialJouninExam& board) { return board.clipAt(SCROLL)->currentFrame(); }
  // Chooses the class, confirms it and plays the scroll and the reward to the reward's Confirm.
  void chooseAndConfirm(SpecialJouninExam& board, int n) {
    // The class has to be clicked first, since the confirm button does nothing until one is
    // chosen. The assertions end this helper alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop as well.
    click(board.clipAt(classButton(n)));
    click(board.objectAt(std::string(CHOICE) + "btnComfirm"));
    ASSERT_TRUE(board.confirmationPopup());
    click(board.confirmationPopup()->btn_confirm());
    frames(30);
    ASSERT_EQ(scrollFrame(board), 245);
    click(board.objectAt(std::string(SCROLL) + ".btnGo"));
    frames(20);
  }
  // The reward's Confirm, played to its end, where the promotion goes out.
  void closeReward(SpecialJouninExam& board) {
    click(board.objectAt("panel.rewardAni.panelMC.btnGo"));
    // The promotion goes out when the reward's closing animation ends, not at the click, so the
    // frames belong to the step.
    frames(50);
  }
};

TEST_F(SpecialJouninPromotionTest, TheScrollWaitsForAClassAndConfirmIsDimmedUntilOneIsChosen) {
  auto board = openChoice();
  ASSERT_TRUE(board);
  EXPECT_TRUE(shown(*board, SCROLL));
  EXPECT_EQ(text(*board, std::string(SCROLL) + ".nameField"), "Hotaru");
  EXPECT_EQ(text(*board, std::string(SCROLL) + ".rankTxt"), "Rank:");
  EXPECT_EQ(label(*board, std::string(SCROLL) + ".badgeMC"), "genius");
  EXPECT_EQ(scrollFrame(*board), 230);
  EXPECT_EQ(text(*board, classButton(3) + ".classTitle"), "Sensor Class");
  EXPECT_EQ(text(*board, std::string(CHOICE) + "btnComfirm"), "Confirm");
  click(board->objectAt(std::string(CHOICE) + "btnComfirm"));
  EXPECT_FALSE(board->confirmationPopup()) << "dimmed until a class is chosen";

  click(board->clipAt(classButton(3)));
  EXPECT_EQ(board->selectedClass(), 3);
  EXPECT_TRUE(shown(*board, classButton(3) + ".highlightMC"));
  // A second click on the chosen class keeps it chosen; it does not work as a switch.
  click(board->clipAt(classButton(3)));
  EXPECT_EQ(board->selectedClass(), 3);
  click(board->clipAt(classButton(5)));
  EXPECT_EQ(board->selectedClass(), 5);
  EXPECT_TRUE(shown(*board, classButton(5) + ".highlightMC"));
  // Only one class can be lit: choosing class 5 has to put out the highlight of class 3.
  EXPECT_FALSE(shown(*board, classButton(3) + ".highlightMC"));

  // The confirmation's close keeps the scroll waiting on the choice; its confirm plays the scroll on.
  click(board->objectAt(std::string(CHOICE) + "btnComfirm"));
  ASSERT_TRUE(board->confirmationPopup());
  EXPECT_EQ(board->confirmationPopup()->txt()->text(), "Are you sure to become a member of Medical Class ?");
  click(board->confirmationPopup()->btn_close());
  EXPECT_FALSE(board->confirmationPopup());
  frames(10);
  // Closing the popup must not let the scroll run on: after ten more frames it still stands on 230
  // with the class buttons shown, and the choice of class 5 holds for the next try.
  EXPECT_EQ(scrollFrame(*board), 230);
  EXPECT_TRUE(shown(*board, classButton(5)));
  click(board->objectAt(std::string(CHOICE) + "btnComfirm"));
  ASSERT_TRUE(board->confirmationPopup());
  click(board->confirmationPopup()->btn_confirm());
  EXPECT_FALSE(board->confirmationPopup());
  EXPECT_FALSE(shown(*board, "panel.finishAni.classSelectionMC"));
  EXPECT_EQ(label(*board, std::string(SCROLL) + ".iconMC"), "class5");
  // The 30 frames carry the scroll from 230 to its next stop at 245.
  frames(30);
  EXPECT_EQ(scrollFrame(*board), 245);
  EXPECT_EQ(callsOf(PROMOTE), 0u) << "nothing is sent before the reward is closed";
}

// Classes 5 and 2 have an amount that grows with the level, green for healing and red for damage;
// the others show "-" in white. The amount replaces the first [valamount] of a description and
// leaves a second one as it is. Class 1 has no row among the skills set up here, so its name is
// not checked.
TEST_F(SpecialJouninPromotionTest, ThePreviewOfEachClassAtLevels60And70) {
  struct Case {
    const char* level;
    int n;
    const char* value;
    uint32_t color;
    const char* description;
    const char* name;
  } const cases[] = {
    { "60", 5, "1000", 0x00FF00, "Heals 1000 HP of the team, [valamount] once.", "Healing Wave" },
    { "60", 2, "700", 0xFF0000, "Deals 700 damage.", "Piercing Truth Strike" },
    { "70", 5, "1700", 0x00FF00, "Heals 1700 HP of the team, [valamount] once.", "Healing Wave" },
    { "70", 2, "1340", 0xFF0000, "Deals 1340 damage.", "Piercing Truth Strike" },
    { "70", 1, "-", 0xFFFFFF, "", nullptr },  // no record: the game data's defaults
    { "70", 3, "-", 0xFFFFFF, "Reveals the enemy.", "Sensing" },
    { "70", 4, "-", 0xFFFFFF, "", "Crushing Blow" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.level) + " class " + std::to_string(c.n));
    // The level is set before the board is built, and each round opens a board of its own, so the
    // amounts belong to the level of the case.
    Character::character_lvl = c.level;
    auto board = openChoice();
    ASSERT_TRUE(board);
    auto button = board->clipAt(classButton(c.n));
    button->dispatchEvent(MouseEvent::MOUSE_OVER);
    EXPECT_EQ(button->currentFrame(), 2);
    auto tip = board->classTooltip();
    // Each button has its own holder for the one shared tooltip, so hovering over class 3 must put
    // the tooltip in tooltipHolder3.
    EXPECT_EQ(tip->parent(), board->objectAt(std::string(CHOICE) + "tooltipHolder" + std::to_string(c.n)).get());
    auto heal = std::dynamic_pointer_cast<platform::display::TextField>(tip->getChildByName("healTxt"));
    ASSERT_TRUE(heal);
    EXPECT_EQ(heal->text(), c.value);
    EXPECT_EQ(heal->textColor(), c.color);
    EXPECT_EQ(std::dynamic_pointer_cast<platform::display::TextField>(tip->getChildByName("currskillTxt"))->text(),
              c.description);
    if (c.name) {
      EXPECT_EQ(std::dynamic_pointer_cast<platform::display::TextField>(tip->getChildByName("skillNameTxt"))->text(),
                c.name);
    }
    // The class picture stands one frame further than the class number: class 5 shows frame 6.
    EXPECT_EQ(std::dynamic_pointer_cast<platform::display::MovieClip>(tip->getChildByName("classMC"))->currentFrame(),
              c.n + 1);
    EXPECT_EQ(tip->getChildByName("damageIcon")->visible(), c.n != 5);
    EXPECT_EQ(tip->getChildByName("healIcon")->visible(), c.n == 5);
    button->dispatchEvent(MouseEvent::MOUSE_OUT);
    EXPECT_EQ(button->currentFrame(), 1);
    // The test's pointer keeps the tooltip alive, so its lost parent shows that it was taken off
    // the stage and not merely hidden.
    EXPECT_FALSE(tip->parent());
    board->destroy();
  }
}

TEST_F(SpecialJouninPromotionTest, TheRewardShowsTheClassAndOutfitAndClosingItTwiceSendsThePromotionOnce) {
  auto board = openChoice();
  ASSERT_TRUE(board);
  ASSERT_NO_FATAL_FAILURE(chooseAndConfirm(*board, 3));
  EXPECT_FALSE(shown(*board, SCROLL));
  EXPECT_TRUE(shown(*board, "panel.rewardAni"));
  EXPECT_EQ(board->clipAt("panel.rewardAni.panelMC.iconMC1")->currentFrame(), 3);
  EXPECT_EQ(label(*board, "panel.rewardAni.panelMC.iconMC3"), "1");
  // The second click comes three frames after the first, while the reward is still closing; it
  // must not start another closing or another call.
  click(board->objectAt("panel.rewardAni.panelMC.btnGo"));
  frames(3);
  click(board->objectAt("panel.rewardAni.panelMC.btnGo"));
  frames(50);
  EXPECT_FALSE(shown(*board, "panel.rewardAni"));
  ASSERT_EQ(callsOf(PROMOTE), 1u);
  // The promotion names the class by its skill and not by its number: class 3 is sent as
  // skill_4001.
  EXPECT_EQ(lastCall(PROMOTE)->parametersValue(), Value::array({ Value::array({ "session-1", 70001, "skill_4001" }) }));
  EXPECT_TRUE(board->rewardSent());
  // The reward has gone: a click where its Confirm stood reaches the board beneath and sends nothing more.
  EXPECT_TRUE(clickOnStageMissing(*board->objectAt("panel.rewardAni.panelMC.btnGo")));
  frames(50);
  EXPECT_EQ(callsOf(PROMOTE), 1u);
}

TEST_F(SpecialJouninPromotionTest, ThePromotionReply) {
  struct Case {
    const char* name;
    Value reply;
    bool promoted;
    const char* message;  // "" for none
    bool error;
  };
  // The record is changed by a status of 1 together with a list that holds rewards; an empty or
  // absent list leaves rank, class, skills and sets as they were, without a message or an error.
  const Case cases[] = {
    { "granted", { { "status", 1 }, { "rewards", Value::array({ "skill_345", "set_588_1" }) } }, true, "", false },
    { "granted without rewards", { { "status", 1 }, { "rewards", Value::array() } }, false, "", false },
    { "granted with no reward list", { { "status", 1 } }, false, "", false },
    { "refused",
      { { "status", 2 }, { "result", "Finish every chapter first." } },
      false,
      "Finish every chapter first.",
      false },
    { "failed", { { "status", 0 }, { "error", "E5" } }, false, "", true },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetRecord();
    recording->messages.clear();
    auto board = openChoice();
    ASSERT_TRUE(board);
    // The answer has to be in place before closeReward(), which is where the call goes out.
    gateway.answerWith(PROMOTE, c.reply);
    ASSERT_NO_FATAL_FAILURE(chooseAndConfirm(*board, 3));
    closeReward(*board);
    EXPECT_EQ(Character::character_rank, c.promoted ? "7" : "5");
    EXPECT_EQ(Character::character_class, c.promoted ? std::optional<std::string>("skill_4001") : std::nullopt);
    // New rewards go to the front of the lists, and a set is stored with ":1" after its id:
    // set_588_1 becomes "set_588_1:1,set_01_1:1".
    EXPECT_EQ(Character::character_skills, c.promoted ? "skill_345,skill_1,skill_2" : "skill_1,skill_2");
    EXPECT_EQ(Character::character_sets, c.promoted ? "set_588_1:1,set_01_1:1" : "set_01_1:1");
    EXPECT_EQ(recording->messages.empty() ? "" : LAST_OF(recording->messages), std::string(c.message));
    EXPECT_EQ(errorShown(), c.error);
    // The expectation is read from the case's name, so a new case whose status is 1 has to have a
    // name that begins with "granted".
    EXPECT_EQ(board->rewardSent(), std::string(c.name).starts_with("granted"))
        << "a failed promotion may be asked again";
    board->destroy();
    // A failed round leaves its error display in the shell; it is removed here so that the next
    // round's errorShown() speaks for that round alone.
    if (auto error = std::dynamic_pointer_cast<ErrorManager>(shell->loaderMC)) error->removeFromParent();
    shell->loaderMC = nullptr;
  }
}

// No answer is set for the promotion here, so the call stays open until the test replies to it
// after destroying the board. A grant still has to reach the record, because the server has
// already given it; the messages and errors have no board left to belong to.
TEST_F(SpecialJouninPromotionTest, AReplyAfterTheBoardClosedChangesTheRecordButShowsNothing) {
  struct Case {
    Value reply;
    bool promoted;
  };
  for (const Case& c : { Case { { { "status", 1 }, { "rewards", Value::array({ "skill_345" }) } }, true },
                         Case { { { "status", 2 }, { "result", "Not now." } }, false },
                         Case { { { "status", 0 }, { "error", "E5" } }, false } }) {
    resetRecord();
    recording->messages.clear();
    auto board = openChoice();
    ASSERT_TRUE(board);
    ASSERT_NO_FATAL_FAILURE(chooseAndConfirm(*board, 2));
    closeReward(*board);
    // The call is taken before the board goes, since the late reply has to be given to exactly
    // this call.
    auto call = lastCall(PROMOTE);
    ASSERT_TRUE(call);
    board->destroy();
    ASSERT_TRUE(gateway.reply(*call, c.reply));
    frames(4);
    EXPECT_EQ(Character::character_rank, c.promoted ? "7" : "5");
    // Class 2 was chosen, so the record gets skill_4004; a refused or failed promotion leaves the
    // class unset.
    EXPECT_EQ(Character::character_class, c.promoted ? std::optional<std::string>("skill_4004") : std::nullopt);
    EXPECT_TRUE(recording->messages.empty());
    EXPECT_FALSE(errorShown());
  }
}

}  // namespace
}  // namespace dw::test
