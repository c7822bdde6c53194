#include "missions/ExamFlowSpecialJounin.h"

#include <string>
#include <vector>

#include "missions/ExamBattle.h"
#include "missions/SpecialJouninChapter.h"
#include "shell/main.h"

namespace dw {

namespace {

struct ChapterBattle {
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
  shell.battleChains["finishSpecialJouninExam"] = [m](int) { finishSpecialJouninExam(*m); };
  startExamBattle(shell, shell.*row.flag, battle);
}

}  // namespace

void startSpecialJouninS4C2Battle1(main& shell) {
  start(shell, { &main::is_special_jounin_exam_s4c2, "special_jounin_s4c2_1", "jounin_s4c2_1", "mission_208",
                 "BattleBG", { "ene_181" }, false });
}

void startSpecialJouninS5C2Battle1(main& shell) {
  start(shell, { &main::is_special_jounin_exam_s5c2, "special_jounin_s5c2_1", "jounin_s5c2_1", "mission_209",
                 "BattleBG", { "ene_182" }, false });
}

void startSpecialJouninS6C1Battle1(main& shell) {
  start(shell, { &main::is_special_jounin_exam_s6c1, "special_jounin_s6c1_1", "jounin_s6c1_1", "mission_210",
                 "BattleBG", { "ene_180" }, true });
}

void startSpecialJouninS6C2Battle1(main& shell) {
  start(shell, { &main::is_special_jounin_exam_s6c2, "special_jounin_s6c2_1", "jounin_s6c2_1", "mission_211",
                 "BattleBG", { "ene_188" }, true });
}

void startSpecialJouninS6C3Battle1(main& shell) {
  start(shell, { &main::is_special_jounin_exam_s6c3, "special_jounin_s6c3_1", "jounin_s6c3_1", "mission_212",
                 "BattleBG", { "ene_189" }, true });
}

void finishSpecialJouninExam(main& shell) {
  showExamMap(shell, true);
  // Held across the close: the chapter may end (and be replaced) inside its closing chain.
  auto chapter = std::dynamic_pointer_cast<SpecialJouninChapter>(shell.exam_stage);
  closeExamBattle(shell);
  if (chapter) chapter->showFinalDialog();
}

}  // namespace dw
