// The special jounin exam board over the local server, as hotaru (level 62, rank 5, the exam finished up to stage 4
// chapter 1): the HUD's button opens the board's movie from the content host, the board shows the chapters as the
// server keeps them (a locked stage takes no click), and stage 4's second chapter, picked by its tab and started, is
// accepted and opened by the stage loader. The chapter is played to its report and the player is back in the
// village, where the board, opened again, shows the chapter finished and the next stage open.

#include "Combat/Battle.h"
#include "com/amf/Reply.h"
#include "missions/SpecialJouninExam.h"
#include "missions/SpecialJouninOneBattle.h"
#include "road/BattleDataRoad.h"
#include "shell/Confirmation.h"
#include "shell/Dialogue.h"
#include "shell/Screen.h"

namespace dw::test {
namespace {

using platform::Value;

constexpr const char* PANEL = "panel.rightPanel.tabMc.";

class SpecialJouninExamRoad : public BattleDataRoadTest {
 protected:
  SpecialJouninExamRoad() : BattleDataRoadTest("dw_special_jounin_board_road") {}
  std::shared_ptr<SpecialJouninExam> board() {
    if (!shell->extClassLoaded) return nullptr;
    return std::dynamic_pointer_cast<SpecialJouninExam>(std::static_pointer_cast<Destroyable>(shell->extClassLoaded));
  }
  // Opens the board from the HUD and plays its opening until the stage buttons have their states.
  std::shared_ptr<SpecialJouninExam> openBoard() {
    auto hud = std::dynamic_pointer_cast<Screen>(shell->HUD);
    EXPECT_TRUE(hud);
    if (!hud) return nullptr;
    auto button = hud->part("btn_SpecialJouninExam");
    EXPECT_TRUE(button && button->visible()) << "the HUD shows the button at level 60 and rank 5";
    click(button);
    EXPECT_TRUE(until([&] {
      runtime.advance(25);
      return board() && board()->statesSet();
    }));
    return board();
  }
  void clickAt(SpecialJouninExam& exam, const std::string& path) {
    auto target = exam.objectAt(path);
    ASSERT_TRUE(target) << path;
    click(target);
  }
  int status(int index) {
    Value data = send("SpecialJouninExam.getData", Value::array({ Character::sessionkey, Character::char_id }));
    return Reply(data).ok() ? platform::toInt(data["data"][static_cast<size_t>(index)]["status"]) : -1;
  }
  static bool tickShown(const SpecialJouninExam& exam, int stage) {
    auto tick = exam.objectAt("panel.stageMc.stage" + std::to_string(stage) + ".tickMC");
    return tick && tick->visible();
  }
  static std::string label(const SpecialJouninExam& exam, const std::string& path) {
    auto clip = exam.clipAt(path);
    return clip ? clip->currentLabel() : "<missing " + path + ">";
  }
  static std::string text(const SpecialJouninExam& exam, const std::string& path) {
    auto field = exam.textAt(path);
    return field ? field->text() : "<missing " + path + ">";
  }
  bool dialogueOpen() { return shell->dialogue && shell->dialogue->parent(); }
};

TEST_F(SpecialJouninExamRoad, FromTheHudThroughTheBoardToStageFourChapterTwoAndBackToTheVillage) {
  enter("hotaru", "swordpath");
  // On the stage, so that the displayed frames play the board, walk the figure and play the battle.
  stage->addChild(shell);
  auto exam = openBoard();
  ASSERT_TRUE(exam);
  auto village = shell->keptScreen("Panels.Village");
  ASSERT_TRUE(village);
  EXPECT_FALSE(village->visible()) << "the board hides the village";
  for (int s = 1; s <= 4; ++s) EXPECT_EQ(tickShown(*exam, s), s < 4) << s;
  EXPECT_EQ(label(*exam, "panel.stageMc.stage4"), "enable");
  EXPECT_EQ(label(*exam, "panel.stageMc.stage5"), "locked");

  // Stage 6 is locked: its button takes no click and no panel opens.
  clickAt(*exam, "panel.stageMc.stage6");
  EXPECT_FALSE(exam->objectAt("panel.rightPanel")->visible());

  // Stage 4: chapter 1 finished, chapter 2 open.
  clickAt(*exam, "panel.stageMc.stage4");
  EXPECT_EQ(text(*exam, std::string(PANEL) + "stageMC.txt"), "Finish Chapter 1");
  clickAt(*exam, std::string(PANEL) + "tab2");
  EXPECT_EQ(text(*exam, std::string(PANEL) + "titleTxt"), "Swords vs Ninjutsu");
  clickAt(*exam, std::string(PANEL) + "btnClaim");
  ASSERT_TRUE(until([&] { return std::dynamic_pointer_cast<Mission_208>(shell->exam_stage) != nullptr; }));
  EXPECT_TRUE(exam->destroyed());
  EXPECT_FALSE(shell->extContent) << "the board's art left the screen host";
  exam.reset();
  auto chapter = std::dynamic_pointer_cast<Mission_208>(shell->exam_stage);
  ASSERT_TRUE(chapter);

  // The chapter: the opening line, the walk to the examiner, the battle, the closing line and the report.
  ASSERT_TRUE(until([&] { return dialogueOpen(); }));
  shell->nextDialog();
  ExamWalkMap* map = chapter->map();
  ASSERT_TRUE(map);
  const auto box = map->map_mc()->getChildByName("npcMc")->getBounds(map->map_mc().get());
  map->onGotoPos({ box.x + box.width / 2, box.y + box.height / 2 });
  for (int i = 0; i < 2000 && map->walking(); ++i) runtime.advance(25);
  ASSERT_TRUE(dialogueOpen()) << "the examiner's challenge";
  shell->nextDialog();
  auto battle = std::dynamic_pointer_cast<Battle>(shell->combat);
  ASSERT_TRUE(battle);
  for (int i = 0; i < 20000 && shell->combat && !dialogueOpen(); ++i) stepWithFirstJutsu(*battle);
  ASSERT_FALSE(shell->combat) << "the battle was won and closed";
  ASSERT_TRUE(dialogueOpen()) << "the closing line";
  shell->nextDialog();
  ASSERT_TRUE(until([&] { return shell->keptScreen("Panels.Village") && !overlayUp(); }));
  // The chapter's end builds the village afresh.
  village = shell->keptScreen("Panels.Village");
  EXPECT_EQ(village->parent(), shell->loader().get());
  EXPECT_TRUE(village->visible());
  EXPECT_EQ(status(7), 2);
  EXPECT_EQ(status(8), 1);

  // The board opened again shows the chapter finished and stage 5 open.
  auto again = openBoard();
  ASSERT_TRUE(again);
  EXPECT_TRUE(tickShown(*again, 4));
  EXPECT_EQ(label(*again, "panel.stageMc.stage5"), "enable");
  clickAt(*again, "panel.btnClose");
  ASSERT_TRUE(until([&] {
    runtime.advance(25);
    return again->destroyed();
  }));
  EXPECT_TRUE(village->visible());
  ASSERT_TRUE(shell->HUD);
  EXPECT_TRUE(shell->HUD->visible());
}

// The promotion over the local server: refused before the last chapter is finished; once the remaining chapters are
// started and reported as their controllers report them, the board opened from the HUD plays the exam-passed scroll,
// the class chosen and confirmed, the reward closed, and the server's promotion makes the character a special jounin
// of that class. A second promotion grants nothing more.
TEST_F(SpecialJouninExamRoad, TheLastChapterFinishedTheBoardPromotesTheCharacterToTheChosenClass) {
  enter("hotaru", "swordpath");
  stage->addChild(shell);
  auto promote = [&](const char* classSkill) {
    return send("SpecialJouninExam.promoteToSpecialJounin",
                Value::array({ Character::sessionkey, Character::char_id, classSkill }));
  };
  EXPECT_TRUE(Reply(promote("skill_4001")).is(2)) << "no promotion before the last chapter";
  EXPECT_EQ(Reply(promote("skill_9999")).status().value_or(-1), 0) << "only the five class skills";
  for (int number = 18; number <= 23; ++number) {
    const Value args = Value::array({ Character::sessionkey, Character::char_id, number });
    ASSERT_TRUE(Reply(send("SpecialJouninExam.startStage", args)).ok()) << number;
    ASSERT_TRUE(Reply(send("SpecialJouninExam.finishStage",
                           Value::array({ Character::sessionkey, Character::char_id, number, Value::array() })))
                    .ok())
        << number;
  }

  auto exam = openBoard();
  ASSERT_TRUE(exam);
  auto step = [&](const std::function<bool()>& done) {
    return until([&] {
      runtime.advance(25);
      return done();
    });
  };
  ASSERT_TRUE(step([&] { return exam->classTooltip() != nullptr; })) << "the scroll reached the class choice";
  const std::string choice = "panel.finishAni.classSelectionMC.panelMC.";
  ASSERT_TRUE(step([&] { return exam->clipAt(choice + "select_perceive") != nullptr; }));
  clickAt(*exam, choice + "select_perceive");
  clickAt(*exam, choice + "btnComfirm");
  ASSERT_TRUE(exam->confirmationPopup());
  click(exam->confirmationPopup()->btn_confirm());
  ASSERT_TRUE(step([&] { return exam->clipAt("panel.finishAni")->currentFrame() == 245; }));
  clickAt(*exam, "panel.finishAni.btnGo");
  ASSERT_TRUE(step([&] { return exam->clipAt("panel.rewardAni")->currentFrame() == 8; }));
  clickAt(*exam, "panel.rewardAni.panelMC.btnGo");
  ASSERT_TRUE(step([&] { return Character::character_rank == "7"; })) << "the promotion's reply";
  EXPECT_EQ(Character::character_class, std::optional<std::string>("skill_4001"));
  EXPECT_EQ(Character::character_skills.rfind("skill_345", 0), 0u) << Character::character_skills;
  EXPECT_NE(Character::character_sets.find("set_588_1"), std::string::npos) << Character::character_sets;
  EXPECT_FALSE(exam->destroyed()) << "the board stays until its close";
  const Value again = promote("skill_4000");
  EXPECT_TRUE(Reply(again).ok());
  EXPECT_TRUE(again["rewards"].is_array() && again["rewards"].empty()) << "nothing more the second time";
}

}  // namespace
}  // namespace dw::test
