#include "missions/ExamFlowSpecialJounin.h"

#include <string>
#include <vector>

#include "Storage/Character.h"
#include "com/utils/GF.h"
#include "missions/ExamBattle.h"
#include "missions/SpecialJouninChapter.h"
#include "shell/main.h"

namespace dw {

namespace {

// The step that brings the chapter back after a won battle, under its name in the shell's table.
struct AfterBattle {
  const char* name;
  void (*run)(main&);
};
constexpr AfterBattle FINISH { "finishSpecialJouninExam", finishSpecialJouninExam };
constexpr AfterBattle CONTINUE_S3C2 { "continueSpecialJouninExamS3C2", continueSpecialJouninExamS3C2 };

struct ChapterBattle {
  AfterBattle after;
  bool main::*flag;
  const char* mission_id;
  const char* battle_code;
  const char* movie;
  const char* part;
  std::vector<std::string> enemies;
  bool hideMap;
};

void start(main& shell, const ChapterBattle& row) {
  ExamBattle battle;
  battle.mission_id = row.mission_id;
  battle.battle_code = row.battle_code;
  battle.background = row.movie;
  battle.part = row.part;
  battle.enemies = row.enemies;
  battle.hideMap = row.hideMap;
  main* m = &shell;
  // The step lives in the shell's table, which the shell owns: it outlives no shell.
  shell.battleChains[row.after.name] = [m, run = row.after.run](int) { run(*m); };
  startExamBattle(shell, shell.*row.flag, battle);
}

}  // namespace

void startSpecialJouninS3C2Battle1(main& shell) {
  start(shell, { CONTINUE_S3C2, &main::is_special_jounin_exam_s3c2, "special_jounin_s3c2_1", "jounin_s3c2_1",
                 "mission_207", "BattleBG", { "ene_144", "ene_145" }, true });
}

void startSpecialJouninS3C2Battle2(main& shell) {
  start(shell, { CONTINUE_S3C2, &main::is_special_jounin_exam_s3c2, "special_jounin_s3c2_2", "jounin_s3c2_2",
                 "mission_207", "BattleBG2", { "ene_185" }, true });
}

void startSpecialJouninS4C2Battle1(main& shell) {
  start(shell, { FINISH, &main::is_special_jounin_exam_s4c2, "special_jounin_s4c2_1", "jounin_s4c2_1", "mission_208",
                 "BattleBG", { "ene_181" }, false });
}

void startSpecialJouninS5C2Battle1(main& shell) {
  start(shell, { FINISH, &main::is_special_jounin_exam_s5c2, "special_jounin_s5c2_1", "jounin_s5c2_1", "mission_209",
                 "BattleBG", { "ene_182" }, false });
}

void startSpecialJouninS6C1Battle1(main& shell) {
  start(shell, { FINISH, &main::is_special_jounin_exam_s6c1, "special_jounin_s6c1_1", "jounin_s6c1_1", "mission_210",
                 "BattleBG", { "ene_180" }, true });
}

void startSpecialJouninS6C2Battle1(main& shell) {
  start(shell, { FINISH, &main::is_special_jounin_exam_s6c2, "special_jounin_s6c2_1", "jounin_s6c2_1", "mission_211",
                 "BattleBG", { "ene_188" }, true });
}

void startSpecialJouninS6C3Battle1(main& shell) {
  start(shell, { FINISH, &main::is_special_jounin_exam_s6c3, "special_jounin_s6c3_1", "jounin_s6c3_1", "mission_212",
                 "BattleBG", { "ene_189" }, true });
}

void finishSpecialJouninExam(main& shell) {
  showExamMap(shell, true);
  // Held across the close: the chapter may end (and be replaced) inside its closing chain.
  auto chapter = std::dynamic_pointer_cast<SpecialJouninChapter>(shell.exam_stage);
  closeExamBattle(shell);
  if (chapter) chapter->showFinalDialog();
}

namespace {

// The running chapter of several battles, held across the close: it may end (and be replaced) inside its closing
// chain.
std::shared_ptr<SpecialJouninChapter> runningChapter(main& shell) {
  return std::dynamic_pointer_cast<SpecialJouninChapter>(shell.exam_stage);
}

}  // namespace

void continueSpecialJouninExamS3C2(main& shell) {
  showExamMap(shell, true);
  auto chapter = runningChapter(shell);
  const std::string& battle = Character::mission_id;
  const bool last = battle == "special_jounin_s3c2_2";
  if (chapter && battle == "special_jounin_s3c2_1") chapter->map1_enemy_killed = true;
  if (chapter && last) chapter->map2_enemy_killed = true;
  closeExamBattle(shell);
  if (chapter && last) chapter->showFinalDialog();
}

}  // namespace dw
