// The shell's side of chunin stages 2 to 5 (see ExamFlowChunin.h), beside the stage controllers it hands back to.
#include "missions/ExamFlowChunin.h"

#include "Storage/Character.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "missions/ExamBattle.h"
#include "missions/Mission_56.h"
#include "missions/Mission_57.h"
#include "missions/Mission_58.h"
#include "missions/Mission_59.h"
#include "shell/main.h"

namespace dw {

namespace {

// The battle end hands over to these steps by name.
void registerChains(main& shell) {
  // The steps are stored in the shell itself, so the plain pointer they hold need not outlive it.
  // Setting a name again replaces its step, so registering at every start piles nothing up.
  main* m = &shell;
  shell.battleChains["continueStage2"] = [m](int which) { ChuninExamFlow::continueStage2(*m, which); };
  shell.battleChains["continueStage3"] = [m](int) { ChuninExamFlow::continueStage3(*m); };
  shell.battleChains["continueStage4"] = [m](int) { ChuninExamFlow::continueStage4(*m); };
  shell.battleChains["continueStage5"] = [m](int) { ChuninExamFlow::continueStage5(*m); };
}

// The steps are registered before the battle opens, so that its end finds them. flag is a member
// of the shell, passed by reference on to startExamBattle().
void startBattle(main& shell, bool& flag, const char* missionId, const char* battleCode,
                 std::vector<std::string> enemies, bool hideMap) {
  registerChains(shell);
  startExamBattle(shell, flag,
                  { .mission_id = missionId,
                    .level = ChuninExamFlow::MISSION_LEVEL,
                    .battle_code = battleCode,
                    .background = examMissionBackground(missionId),
                    .enemies = std::move(enemies),
                    .hideMap = hideMap });
}

// exam_enemy must hold the enemy's id before this runs; with "ene_31" the battle gets ene_31 three
// times.
void startScrollBattle(main& shell, const char* missionId) {
  const std::string enemy = platform::toString(shell.exam_enemy);
  startBattle(shell, shell.is_exam_stage2, missionId, "stage2", { enemy, enemy, enemy }, true);
}

// Null when no stage, or one of another type, is running. The steps below then skip the stage's
// part but still close the battle.
template <class Stage>
std::shared_ptr<Stage> running(main& shell) {
  return std::dynamic_pointer_cast<Stage>(shell.exam_stage);
}

}  // namespace

void ChuninExamFlow::startStage2Battle1(main& shell) { startScrollBattle(shell, "stage2_1"); }

void ChuninExamFlow::startStage2Battle2(main& shell) { startScrollBattle(shell, "stage2_2"); }

void ChuninExamFlow::startStage3Battle(main& shell, int i) {
  if (i < 0 || static_cast<size_t>(i) >= shell.stage3_enemies.size()) {
    Log::warning("startStage3Battle", "the arena has no bout " + std::to_string(i));
    return;
  }
  const std::string enemy = shell.stage3_enemies[static_cast<size_t>(i)];
  shell.exam_enemy = enemy;
  startBattle(shell, shell.is_exam_stage3, "stage3", "stage_3", { enemy }, false);
}

void ChuninExamFlow::startStage4Battle(main& shell) {
  startBattle(shell, shell.is_exam_stage4, "stage4", "stage4", { "ene_68", "ene_67", "ene_66" }, false);
}

void ChuninExamFlow::startStage5Battle(main& shell) {
  startBattle(shell, shell.is_exam_stage5, "stage5", "stage5", { "ene_45", "ene_59" }, false);
}

void ChuninExamFlow::continueStage2(main& shell, int which) {
  showExamMap(shell, true);
  // With which 1 the flag of map 9 is set and a total of 0 becomes 1, raised before
  // updateScrolls() so that it works with the new count. Every call adds a scroll, so this has to
  // run once per win.
  if (auto stage = running<Mission_56>(shell)) {
    (which == 1 ? stage->map9_enemy_killed : stage->map5_enemy_killed) = true;
    ++stage->total_scrolls;
    stage->updateScrolls();
  }
  if (auto* holder = dynamic_cast<platform::display::DisplayObjectContainer*>(shell.exam_enemy_mc.get()))
    GF::removeAllChild(holder);
  closeExamBattle(shell);
}

// A stage3_battle of 0 becomes 1 and leads to dialogue 2; 1 becomes 2 and leads to dialogue 3; at
// 2 the count stays, dialogue 4 follows and the arena's flag is cleared. The count moves on even
// without a running Mission_57.
void ChuninExamFlow::continueStage3(main& shell) {
  auto stage = running<Mission_57>(shell);
  if (shell.stage3_battle < 2) {
    const int won = shell.stage3_battle++;
    if (stage) won == 0 ? stage->showDialogue2() : stage->showDialogue3();
  } else {
    if (stage) stage->showDialogue4();
    shell.is_exam_stage3 = false;
  }
  closeExamBattle(shell);
}

void ChuninExamFlow::continueStage4(main& shell) {
  if (auto stage = running<Mission_58>(shell)) stage->showFinalDialogue();
  shell.is_exam_stage4 = false;
  closeExamBattle(shell);
}

void ChuninExamFlow::continueStage5(main& shell) {
  if (auto stage = running<Mission_59>(shell)) stage->showDialogueAfterBattle();
  // Done outside the check above, so the recruits go even when no Mission_59 is running.
  Character::character_recruit_ids.clear();
  shell.is_exam_stage5 = false;
  closeExamBattle(shell);
}

}  // namespace dw
