// The staff QARV mission test panel, the tutorial dialogue test and the skill position lab: who may open them, what
// their buttons start and what they leave behind.
#include <gtest/gtest.h>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Storage/Character.h"
#include "missions/ExamManager.h"
#include "missions/qarv/QarvMission.h"
#include "shell/Dialogue.h"
#include "staff/PositionLab.h"
#include "staff/QarvMissionTest.h"
#include "staff/StaffTools.h"
#include "staff/TutorialDialogueTest.h"
#include "support/CloseNotices.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"
#include "support/ShellFixture.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MouseEvent;
using staff::QarvMissionTest;
using staff::TutorialDebugPanel;

// The first object of that name under the root, depth first.
std::shared_ptr<DisplayObject> find(const DisplayObjectContainer& root, std::string_view name) {
  // Each child is compared before its own children are searched, so a name used twice yields the
  // earlier one in that order. The root itself is not compared. Tests that want a button of one
  // particular panel pass that panel as the root.
  for (const auto& child : root.children()) {
    if (child->name() == name) return child;
    if (auto* inner = dynamic_cast<DisplayObjectContainer*>(child.get()))
      if (auto found = find(*inner, name)) return found;
  }
  return nullptr;
}

// The assertions end only this helper, not the test that calls it. A missing button is therefore
// reported as a failure here while the caller's later expectations still run and may fail as a
// consequence.
void click(const std::shared_ptr<DisplayObject>& button) {
  ASSERT_TRUE(button);
  ASSERT_TRUE(dw::test::clickOnStage(*button));
}

// Puts the shell on a stage and sets the static Character fields so that the staff tools open.
// Tests that check a refusal overwrite these fields themselves, and the next test's SetUp sets
// them again.
class StaffPanelsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // A fatal failure here makes googletest skip the test body, though TearDown still runs.
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    buildGameData();
    // Clicks and notices are both looked up through the stage, so the shell has to hang on it
    // before a test starts.
    stage->addChild(shell);
    Character::DEBUG_TOOLS = true;
    Character::account_type = 99;
    // With this flag false, access rests on account type 99 alone. The position lab test sets the
    // flag to show that it is a second way in.
    Character::is_staff = false;
    // The stage loader refuses to load without an equipped skill, so one is set for all tests and
    // emptied only where that refusal is the subject.
    Character::character_skill_set = "skill_1";
  }
  void TearDown() override {
    // Combat state is static and is ended before the base class takes its own fixture down.
    BattleManager::destroyCombat();
    ShellTest::TearDown();
  }
  // Gathers the notices anew at each call, the latest last. Tests after a single new notice either
  // read the last entry or note the size before acting and look from that position on.
  std::vector<std::string> notices() {
    std::vector<std::string> out;
    feedback_test::collectNotices(*stage, out);
    return out;
  }
};

TEST_F(StaffPanelsTest, TheQarvPanelOpensForStaffWithTheSwitchOnAndTogglesOnItsKey) {
  auto test = QarvMissionTest::of(*shell);
  struct Case {
    bool debugTools;
    int accountType;
    bool opens;
  } cases[] = { { false, 99, false }, { true, 1, false }, { true, 99, true } };
  // The rows share one panel and their order matters. Showing is a toggle, so the two refused rows
  // must leave the panel closed for the third to open it; a row that opened it wrongly would also
  // upset the one after it.
  for (const Case& c : cases) {
    Character::DEBUG_TOOLS = c.debugTools;
    Character::account_type = c.accountType;
    test->showDebugQarvMissions();
    EXPECT_EQ(test->open(), c.opens) << c.debugTools << " " << c.accountType;
  }
  ASSERT_TRUE(test->open());
  EXPECT_EQ(test->debugQarvOverlay->parent(), shell.get()) << "above the screen host";
  // Directly above the loader: with the loader at child index 2, the overlay has to be at 3.
  EXPECT_EQ(shell->getChildIndex(test->debugQarvOverlay.get()), shell->getChildIndex(shell->loader().get()) + 1);
  test->showDebugQarvMissions();
  EXPECT_FALSE(test->open()) << "a second press closes it";
  // The search runs from the shell, so an overlay that was marked closed but left in the display
  // tree would still be found.
  EXPECT_FALSE(find(*shell, "debugQarvOverlay"));
  test->showDebugQarvMissions();
  click(find(*test->debugQarvOverlay, "CLOSE"));
  EXPECT_FALSE(test->open());
}

// The first chapters of stages 1 to 5 are named by their movies' classes; the test gives each a plain controller, so
// that the loader goes as far as the movie it asks for.
class QarvStageRowsTest : public StaffPanelsTest {
 protected:
  // The base SetUp comes first, as the registrations follow on the game data and art it provides.
  void SetUp() override {
    StaffPanelsTest::SetUp();
    for (const auto* row : { &QarvMissionTest::SPECIAL_JOUNIN_ROW, &QarvMissionTest::NINJA_TUTOR_ROW })
      for (const auto& button : *row) {
        // A copy, so the label in the shared row keeps its own first letter. The class name
        // differs from the label only in that letter: a label mission_200 would give Mission_200.
        std::string name = button.label;
        ITEM_OF(name, 0) = 'M';
        // A name that already has a controller keeps it; only the others get the plain one.
        if (!ExamManager::getStageClass(name).compiled())
          ExamManager::registerStage(name, [](main&, const std::shared_ptr<platform::display::MovieClip>& root) {
            // Hands back the movie it was given, or an empty clip when there was none, so the
            // loader gets an object in either case.
            return root ? root : std::make_shared<platform::display::MovieClip>();
          });
      }
  }
};

TEST_F(QarvStageRowsTest, EachStageButtonClosesThePanelAndLoadsItsExamsStage) {
  auto test = QarvMissionTest::of(*shell);
  struct Case {
    const char* caption;
    const char* movie;  // what the stage loader asked for
    bool examPool;  // special jounin stage 3 fights with the exam's skill pool
  } cases[] = {
    { "QARV mission_200", "mission/mission_200", false }, { "QARV mission_202", "mission/mission_202", false },
    { "QARV mission_203", "mission/mission_203", true },  { "QARV mission_204", "mission/mission_204", false },
    { "QARV mission_201", "mission/mission_201", false }, { "QARV mission_250", "mission/mission_250", false },
    { "QARV mission_249", "mission/mission_249", false }, { "QARV mission_248", "mission/mission_248", false },
    { "QARV mission_247", "mission/mission_247", false }, { "QARV mission_251", "mission/mission_251", false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // Both fields live on the shell and outlast a row. Without the reset, the skill pool flag set
    // by mission_203 could still be true when mission_204 is checked, and a button that loaded
    // nothing would leave the former movie's name standing.
    shell->exam_msn.clear();
    shell->use_exam_skill_pool = false;
    test->showDebugQarvMissions();
    ASSERT_TRUE(test->open());
    click(find(*test->debugQarvOverlay, c.caption));
    EXPECT_FALSE(test->open());
    EXPECT_EQ(shell->exam_msn, c.movie);
    EXPECT_EQ(shell->use_exam_skill_pool, c.examPool);
    const auto shown = notices();
    ASSERT_FALSE(shown.empty());
    // Dropping the first five characters removes the leading "QARV " from the caption: "QARV
    // mission_200" becomes "mission_200", and the expected notice is "Loading QARV mission_200
    // ...".
    EXPECT_EQ(shown.back(), "Loading QARV " + std::string(c.caption).substr(5) + " ...");
  }
}

TEST_F(QarvStageRowsTest, AStageButtonWithoutAnEquippedSkillLoadsNothing) {
  // Overrides the skill from SetUp and has to come before the click, because the check happens
  // when the stage is loaded.
  Character::character_skill_set = "";
  shell->exam_msn.clear();
  auto test = QarvMissionTest::of(*shell);
  test->showDebugQarvMissions();
  click(find(*test->debugQarvOverlay, "QARV mission_250"));
  // The panel closes even though the load is refused, so the player sees the loader's message and
  // not the panel over it.
  EXPECT_FALSE(test->open());
  EXPECT_TRUE(shell->exam_msn.empty()) << "the stage loader's own refusal stands";
  EXPECT_TRUE(feedback_test::showsMessage(*shell->loader(), *stage, std::string(main::NO_SKILL_EQUIPPED)));
}

TEST_F(StaffPanelsTest, TheCommunityMissionButtonsAndTheTypedIdStartThatMission) {
  auto test = QarvMissionTest::of(*shell);
  // The first four rows leave "6" in the input to show that a preset button ignores it: "2016 46"
  // starts mission 46, not 6. Only LOAD ANY ID reads the input.
  struct Case {
    const char* caption;
    const char* typed;  // the id input's text before the click
    const char* notice;  // the last notice after it
    const char* started;  // the open community mission's id, "" for none
  } cases[] = {
    { "2016 46", "6", "Loading 2016 mission_46 (battle) ...", "46" },
    { "2016 104", "6", "Loading 2016 mission_104 (1 map) ...", "104" },
    { "2016 252", "6", "Loading 2016 mission_252 (3 maps) ...", "252" },
    { "2016 133", "6", "Loading 2016 mission_133 (5 maps) ...", "133" },
    { "LOAD ANY ID", "56", "", "56" },
    { "LOAD ANY ID", "", "Enter a mission id first.", "" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.caption) + " / " + c.typed);
    // Cleared so that the mission found after the click can only be the one this row started.
    shell->qarvMission = nullptr;
    test->showDebugQarvMissions();
    ASSERT_TRUE(test->open());
    EXPECT_EQ(test->debugQarvIdInput->text(), "6") << "each panel starts at 6";
    test->debugQarvIdInput->setText(c.typed);
    // Starting a mission may raise further notices of its own, so the row checks the first one
    // added after this count and not the last one shown.
    const size_t before = notices().size();
    click(find(*test->debugQarvOverlay, c.caption));
    const auto shown = notices();
    // An empty expected notice means the row leaves notices unchecked, as for the typed id 56.
    if (*c.notice) {
      ASSERT_GT(shown.size(), before);
      EXPECT_EQ(shown[before], c.notice);
    }
    if (!*c.started) {
      EXPECT_TRUE(test->open()) << "an empty id keeps the panel open";
      EXPECT_FALSE(shell->qarvMission);
      // The panel is still open here, and showing it again would toggle it shut, so it has to be
      // closed by hand before another row could use it.
      test->closeDebugQarvMissions();
      continue;
    }
    EXPECT_FALSE(test->open());
    ASSERT_TRUE(shell->qarvMission);
    EXPECT_EQ(shell->qarvMission->missionId(), c.started);
    EXPECT_EQ(shell->qarvMission->rewardMissionId(), "") << "a test run claims no reward";
  }
  // The last mission is dropped before the fixture is torn down.
  shell->qarvMission = nullptr;
}

TEST_F(StaffPanelsTest, DestroyOpenMissionEndsTheOpenCommunityMissionAndClosesThePanel) {
  auto test = QarvMissionTest::of(*shell);
  test->showDebugQarvMissions();
  // Pressed first with no mission open: the panel still closes, and a notice is the only other
  // effect checked.
  click(find(*test->debugQarvOverlay, "DESTROY OPEN MISSION"));
  EXPECT_FALSE(test->open());
  EXPECT_EQ(LAST_OF(notices()), "No native mission is open.");

  shell->startQarv2016Mission("46");
  auto open = shell->qarvMission;
  ASSERT_TRUE(open);
  // The panel closed itself after the first press, so this call opens it again.
  test->showDebugQarvMissions();
  click(find(*test->debugQarvOverlay, "DESTROY OPEN MISSION"));
  EXPECT_FALSE(test->open());
  EXPECT_FALSE(shell->qarvMission) << "forgotten";
  EXPECT_EQ(LAST_OF(hostNames()), "Panels.HUD") << "the ended run opens the village and the HUD";
}

TEST_F(StaffPanelsTest, TheTutorialPanelStepsThroughThePortraitsAndWrapsAtBothEnds) {
  auto panel = staff::openTutorialDebug(*shell);
  EXPECT_EQ(panel->parent(), shell.get());
  EXPECT_EQ(panel->x(), 50);
  EXPECT_EQ(panel->y(), 80);
  EXPECT_EQ(panel->npcLabel()->text(), "shin");
  // The portrait list runs in a circle. From "shin", the first entry, one step back lands on
  // "empty", the last; two steps forward then pass "shin" again and reach "notshin1".
  click(find(*panel, "\u25C0"));
  EXPECT_EQ(panel->npcLabel()->text(), "empty");
  click(find(*panel, "\u25B6"));
  click(find(*panel, "\u25B6"));
  EXPECT_EQ(panel->npcLabel()->text(), "notshin1");
  // Unlike the QARV panel this one is no toggle. Each instance keeps its own portrait position,
  // and closing the second leaves the first in place.
  auto second = staff::openTutorialDebug(*shell);
  EXPECT_NE(second, panel) << "each call opens one more";
  EXPECT_EQ(second->npcLabel()->text(), "shin");
  click(find(*second, "X"));
  EXPECT_FALSE(second->parent());
  EXPECT_EQ(panel->parent(), shell.get());
}

TEST_F(StaffPanelsTest, TheTutorialPanelFollowsAPressAnywhereOnItUntilTheButtonComesUp) {
  auto panel = staff::openTutorialDebug(*shell);
  // Points are relative to the panel. A drag has to start from the button and the input field as
  // well as from bare background.
  struct Case {
    double pressX, pressY;  // in the panel
    const char* what;
  } cases[] = { { 200, 20, "the title" }, { 282, 60, "the \u25B6 button" }, { 100, 180, "the input" } };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Read anew for each row, as the former row has moved the panel. It opens at 50, 80, so the
    // title is pressed at 250, 100; moving to 280, 140 puts the panel at 80, 120, where the second
    // row begins.
    const double x = panel->x(), y = panel->y();
    stage->handleMouseMove(x + c.pressX, y + c.pressY);
    stage->handleMouseDown(x + c.pressX, y + c.pressY);
    stage->handleMouseMove(x + c.pressX + 30, y + c.pressY + 40);
    EXPECT_DOUBLE_EQ(panel->x(), x + 30);
    EXPECT_DOUBLE_EQ(panel->y(), y + 40);
    stage->handleMouseUp(x + c.pressX + 30, y + c.pressY + 40);
    // A far larger move with the button up, so a drag that had not ended would show clearly.
    stage->handleMouseMove(x + c.pressX + 300, y + c.pressY + 300);
    EXPECT_DOUBLE_EQ(panel->x(), x + 30) << "released: the panel stays";
  }
}

TEST_F(StaffPanelsTest, TheTutorialPanelShowsItsLinesInTheDialogueBox) {
  Character::character_name = "Kaito";
  // A box already open when the panel is called up: the panel comes over it.
  shell->showDialogue({ "an open box" });
  auto earlier = shell->dialogue;
  auto panel = staff::openTutorialDebug(*shell);
  // Consists of line breaks only, in both the "\n" and "\r\n" forms, so no line remains once empty
  // ones are dropped.
  panel->input()->setText("\n\r\n\n");
  click(find(*panel, "Show Dialogue"));
  EXPECT_EQ(panel->parent(), shell.get()) << "only empty lines: nothing happens";
  EXPECT_EQ(shell->dialogue, earlier);

  click(find(*panel, "\u25B6"));
  click(find(*panel, "\u25B6"));  // yudai
  // Covers three rules at once: [playername] becomes the character's name, the empty line between
  // the breaks is dropped, and "\r\n" leaves no stray "\r" on "Second line". Three lines remain.
  panel->input()->setText("Hello [playername]!\n\nSecond line\r\nThird");
  click(find(*panel, "Show Dialogue"));
  EXPECT_FALSE(panel->parent()) << "showing closes the panel";
  ASSERT_TRUE(shell->dialogue);
  EXPECT_NE(shell->dialogue, earlier);
  EXPECT_EQ(earlier->parent(), shell.get()) << "an open box is not closed first";
  // The last child index is the topmost, so the new box lies above the one that is still open.
  EXPECT_EQ(shell->getChildIndex(shell->dialogue.get()), static_cast<int>(shell->numChildren()) - 1);
  EXPECT_EQ(shell->dialogue->portrait(), "yudai");
  EXPECT_EQ(shell->dialogue_texts, (std::vector<std::string> { "Hello Kaito!", "Second line", "Third" }));
  EXPECT_EQ(shell->dialogue->line(), "Hello Kaito!");
  shell->nextDialog();
  EXPECT_EQ(shell->dialogue->line(), "Second line");
}

TEST_F(StaffPanelsTest, ThePositionLabNeedsAStaffAccountAndABattle) {
  // An ordinary account is turned away without a word, while staff by either the flag or account
  // type 99 get as far as the battle check and are told what is lacking.
  struct Case {
    int accountType;
    bool isStaff;
    std::vector<std::string> notices;
  } cases[] = {
    { 1, false, {} },
    { 1, true, { "[PosLab] Enter a battle first (Encyclopedia \u2192 Enemy \u2192 Battle)" } },
    { 99, false, { "[PosLab] Enter a battle first (Encyclopedia \u2192 Enemy \u2192 Battle)" } },
  };
  for (const Case& c : cases) {
    Character::account_type = c.accountType;
    Character::is_staff = c.isStaff;
    const size_t before = notices().size();
    staff::toggleSkillPositionLab(*shell);
    const auto shown = notices();
    // Notices of earlier rows are still in the list, so only the part added since the count is
    // compared; an empty part means silence.
    EXPECT_EQ(std::vector<std::string>(shown.begin() + static_cast<long>(before), shown.end()), c.notices)
        << c.accountType;
    EXPECT_FALSE(staff::skillPositionLab(*shell)) << "nothing opens outside a battle";
  }
}

TEST_F(StaffPanelsTest, ThePositionLabOpensOverABattleAndGivesTheEffectPillsBackWhenClosed) {
  auto battle = std::make_shared<Battle>(*shell);
  // Set by hand, which is enough to pass the lab's battle check without starting a fight.
  BattleManager::BATTLE = battle;
  // Starts false so that both changes are visible: opening turns it on, closing has to give false
  // back.
  BattleVars::DEBUG_BUFF_DEBUFF_DISPLAY = false;
  staff::toggleSkillPositionLab(*shell);
  auto lab = staff::skillPositionLab(*shell);
  ASSERT_TRUE(lab);
  EXPECT_TRUE(BattleVars::DEBUG_BUFF_DEBUFF_DISPLAY);
  EXPECT_EQ(lab->overlay()->parent(), shell->loader().get());
  EXPECT_EQ(LAST_OF(notices()), "[PosLab] open \u2014 type a skill id, REPLAY, then tune the X offset");
  // The opening notice is cleared away before CLOSE is pressed, so the notice read at the end
  // comes from the closing.
  ASSERT_TRUE(dw::test::closeNotices(*stage));
  click(find(*lab->overlay(), "CLOSE"));
  EXPECT_FALSE(staff::skillPositionLab(*shell));
  EXPECT_FALSE(lab->overlay());
  EXPECT_FALSE(BattleVars::DEBUG_BUFF_DEBUFF_DISPLAY);
  EXPECT_EQ(LAST_OF(notices()), "[PosLab] closed");
  // The pointer is static, so the hand-made battle is released here and TearDown finds none.
  BattleManager::BATTLE.reset();
}

}  // namespace
}  // namespace dw::test
