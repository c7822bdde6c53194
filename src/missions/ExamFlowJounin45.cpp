// The shell's side of jounin stages 4 and 5: their battle starters, the continue step of stage 5's interrupted
// first battle, and the finish steps that hand a won battle back to the stage. Operations of the document object,
// defined beside the stage controllers and the battle they start, so that the shell need not reach up into either.
#include "Combat/BattleVars.h"
#include "Storage/Character.h"
#include "Storage/MissionLibrary.h"
#include "amf/Reply.h"
#include "missions/ExamBattles.h"
#include "missions/ExamStage.h"
#include "missions/JouninTeamStages.h"
#include "missions/Mission_135.h"
#include "missions/Mission_136.h"
#include "shell/main.h"

namespace dw {

namespace {

constexpr int EXAM_MISSION_LEVEL = 20;

// The battle end hands over to these steps by name.
void registerChains(main& shell) {
  main* m = &shell;
  shell.battleChains["finishStage4Jounin"] = [m](int) { m->finishStage4Jounin(); };
  shell.battleChains["finishStage5Jounin"] = [m](int) { m->finishStage5Jounin(); };
  shell.battleChains["continueStage5Jounin"] = [m](int) { m->continueStage5Jounin(); };
}

void showStageMap(main& shell, bool shown) {
  if (auto* stage = dynamic_cast<ExamStage*>(shell.exam_stage.get()))
    if (auto map = stage->mapClip()) map->setVisible(shown);
}

// Both battles of stage 5: the snake (and in the second the two rivals) on the background of the stage's mission.
void startStage5Battle(main& shell, const std::vector<std::string>& enemies) {
  showStageMap(shell, false);
  Character::mission_id = "jounin_stage5";
  Character::mission_level = EXAM_MISSION_LEVEL;
  Character::battle_code = "stage5";
  std::string background;
  if (auto mission = MissionLibrary::getMissionInfo(Character::mission_id); mission && mission->msn_bg.present())
    background = mission->msn_bg.toString();
  startBattleAgainst(shell, BattleVars::EXAM_MATCH, background, "BattleBG", enemies);
}

}  // namespace

void sendJouninTeamStageFinish(main& shell, int serverStage, std::function<void()> passed) {
  shell.loading(true);
  platform::Value enemies = platform::Value::array();
  for (const std::string& id : shell.stage5_enemies) enemies.push_back(id);
  std::weak_ptr<main> weak = std::static_pointer_cast<main>(shell.shared_from_this());
  shell.amf()->service("JouninExam.finishStage",
                       platform::Value::array({ Character::sessionkey, Character::char_id, serverStage, enemies }),
                       [weak, passed = std::move(passed)](const platform::Value& raw) {
                         auto m = weak.lock();
                         if (!m) return;
                         m->loading(false);
                         Reply reply(raw);
                         if (reply.status().value_or(0) > 0) passed();
                         else m->getError(reply.error());
                       });
}

void main::startJouninStage4() {
  registerChains(*this);
  destroyBattleScreen(*this);
  is_jounin_exam_stage4 = true;
  Character::is_jounin_stage_4 = true;
  Character::mission_id = "jounin_stage4";
  Character::mission_level = EXAM_MISSION_LEVEL;
  Character::battle_code = "stage4";
  // Opening the battle screen makes the team mates the player's to command (the stage's flag is set).
  startBattleAgainst(*this, BattleVars::EXAM_MATCH, "mission_135", "BattleBG", { "ene_98", "ene_98", "ene_98" });
}

void main::startJouninStage5(int step, std::string_view enemy) {
  registerChains(*this);
  destroyBattleScreen(*this);
  is_jounin_exam_stage5 = true;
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
  destroyBattleScreen(*this);
  is_jounin_exam_stage5 = true;
  Character::is_jounin_stage_5_1 = false;
  Character::is_jounin_stage_5_2 = true;
  Character::is_jounin_stage_5_2_set = true;
  startStage5Battle(*this, { "ene_101", "ene_99", "ene_100" });
}

void main::finishStage5Jounin() {
  showStageMap(*this, true);
  resetExamBooleans();
  if (auto stage = std::dynamic_pointer_cast<Mission_136>(exam_stage)) stage->finishExam();
}

void main::finishStage4Jounin() {
  resetExamBooleans();
  if (auto stage = std::dynamic_pointer_cast<Mission_135>(exam_stage)) stage->showSuccessDialog();
}

}  // namespace dw
