// The shell's side of jounin stages 4 and 5: their battle starters, the continue step of stage 5's interrupted
// first battle, and the finish steps that hand a won battle back to the stage. Operations of the document object,
// defined beside the stage controllers and the battle they start, so that the shell need not reach up into either.
#include "Storage/Character.h"
#include "missions/ExamBattle.h"
#include "missions/Mission_135.h"
#include "missions/Mission_136.h"
#include "shell/main.h"

namespace dw {

namespace {

constexpr int EXAM_MISSION_LEVEL = 20;
constexpr const char* STAGE_5_MISSION = "jounin_stage5";

// The battle end hands over to these steps by name.
void registerChains(main& shell) {
  main* m = &shell;
  shell.battleChains["finishStage4Jounin"] = [m](int) { m->finishStage4Jounin(); };
  shell.battleChains["finishStage5Jounin"] = [m](int) { m->finishStage5Jounin(); };
  shell.battleChains["continueStage5Jounin"] = [m](int) { m->continueStage5Jounin(); };
}

// Both battles of stage 5: the snake (and in the second the two rivals) on the background of the stage's mission.
void startStage5Battle(main& shell, std::vector<std::string> enemies) {
  startExamBattle(shell, shell.is_jounin_exam_stage5,
                  { .mission_id = STAGE_5_MISSION,
                    .level = EXAM_MISSION_LEVEL,
                    .battle_code = "stage5",
                    .background = examMissionBackground(STAGE_5_MISSION),
                    .enemies = std::move(enemies),
                    .hideMap = true,
                    .teammatesControllable = true });
}

}  // namespace

void main::startJouninStage4() {
  registerChains(*this);
  Character::is_jounin_stage_4 = true;
  startExamBattle(*this, is_jounin_exam_stage4,
                  { .mission_id = "jounin_stage4",
                    .level = EXAM_MISSION_LEVEL,
                    .battle_code = "stage4",
                    .background = "mission_135",
                    .enemies = { "ene_98", "ene_98", "ene_98" },
                    .hideMap = false,
                    .teammatesControllable = true });
}

void main::startJouninStage5(int step, std::string_view enemy) {
  registerChains(*this);
  if (step == 1) Character::is_jounin_stage_5_1 = true;
  if (!enemy.empty()) exam_enemy = std::string(enemy);
  startStage5Battle(*this, { "ene_101" });
}

void main::continueStage5Jounin(int step) {
  if (step == 0) {
    if (auto stage = std::dynamic_pointer_cast<Mission_136>(exam_stage)) stage->dialogAfterBattle1();
    return;
  }
  registerChains(*this);
  Character::is_jounin_stage_5_1 = false;
  Character::is_jounin_stage_5_2 = true;
  Character::is_jounin_stage_5_2_set = true;
  startStage5Battle(*this, { "ene_101", "ene_99", "ene_100" });
}

void main::finishStage4Jounin() {
  resetExamBooleans();
  if (auto stage = std::dynamic_pointer_cast<Mission_135>(exam_stage)) stage->showSuccessDialog();
}

void main::finishStage5Jounin() {
  showExamMap(*this, true);
  resetExamBooleans();
  if (auto stage = std::dynamic_pointer_cast<Mission_136>(exam_stage)) stage->finishExam();
}

}  // namespace dw
