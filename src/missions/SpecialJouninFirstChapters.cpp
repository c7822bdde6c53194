/*
 * Supplies the data for five short chapters that the one-battle controller plays: a SCRIPT with
 * the story steps and a BATTLE row for each. A touch of the opponent runs the script's touch steps
 * and then startBattle, which hands the row to startSpecialJouninFirstChapterBattle. That function
 * copies the row into an ExamBattle, registers the step that leads back from the battle, and only
 * then opens it.
 */
#include "missions/SpecialJouninFirstChapters.h"

#include "missions/ExamBattle.h"
#include "missions/ExamFlowSpecialJounin.h"
#include "missions/ExamManager.h"
#include "shell/main.h"

namespace dw {

namespace {

using Step = SpecialJouninChapter::Step;

Step line(size_t index, const char* portrait) { return { { index, portrait }, {} }; }

// Script::battle is a plain function pointer that takes only the shell, so each chapter gets its
// own instance with its row built in. BATTLE is read when the battle starts, which is why a SCRIPT
// can name this function above its BATTLE.
template <class Chapter>
void startBattle(main& shell) {
  startSpecialJouninFirstChapterBattle(shell, Chapter::BATTLE);
}

}  // namespace

void startSpecialJouninFirstChapterBattle(main& shell, const FirstChapterBattle& row) {
  ExamBattle battle;
  battle.mission_id = row.mission_id;
  battle.battle_code = row.battle_code;
  battle.background = row.movie;
  battle.enemies = { row.enemy };
  main* m = &shell;
  // The step lives in the shell's table, which the shell owns: it outlives no shell.
  shell.battleChains["finishSpecialJouninExam"] = [m](int) { finishSpecialJouninExam(*m); };
  // row.flag is a pointer to member: for Mission_200 the expression picks
  // is_special_jounin_exam_s1c1 of this shell.
  startExamBattle(shell, shell.*row.flag, battle);
}

const OneBattleChapter::Script Mission_200::SCRIPT {
  { NAME, 11, { "Map_1" }, {}, { 4, "darkninja" } },
  { line(0, "yudai"), line(1, "blackops") },
  { line(2, "darkninja") },
  startBattle<Mission_200>,
  { line(3, "yudai") },
};
// Four of the five fields are strings filled by position, so two swapped ones still compile:
// mission id, battle code, movie, enemy.
const FirstChapterBattle Mission_200::BATTLE { &main::is_special_jounin_exam_s1c1, "special_jounin_s1c1_1",
                                               "jounin_s1c1_1", "mission_200", "ene_195" };

const OneBattleChapter::Script Mission_202::SCRIPT {
  { NAME, 13, { "Map_1" }, {}, { 3, "yudai" } },
  { line(0, "yudai") },
  { line(1, "akazosu") },
  startBattle<Mission_202>,
  { line(2, "yudai") },
};
const FirstChapterBattle Mission_202::BATTLE { &main::is_special_jounin_exam_s2c1, "special_jounin_s2c1_1",
                                               "jounin_s2c1_1", "mission_202", "ene_196" };

const OneBattleChapter::Script Mission_203::SCRIPT {
  { NAME, 15, { "Map_1" }, {}, { 4, "perceive" } },
  { line(0, "perceive"), line(1, "perceive") },
  { line(2, "darkninja") },
  startBattle<Mission_203>,
  { line(3, "perceive") },
};
const FirstChapterBattle Mission_203::BATTLE { &main::is_special_jounin_exam_s3c1, "special_jounin_s3c1_1",
                                               "jounin_s3c1_1", "mission_203", "ene_197" };

const OneBattleChapter::Script Mission_204::SCRIPT {
  { NAME, 17, { "Map_1" }, {}, { 3, "attack" } },
  { line(0, "attack") },
  { line(1, "kuken") },
  startBattle<Mission_204>,
  { line(2, "attack") },
};
const FirstChapterBattle Mission_204::BATTLE { &main::is_special_jounin_exam_s4c1, "special_jounin_s4c1_1",
                                               "jounin_s4c1_1", "mission_204", "ene_198" };

// Movie numbers do not follow the stages: Mission_201 is stage 5, so its report is 9 + 2 * 5 = 19
// and its flag s5c1.
const OneBattleChapter::Script Mission_201::SCRIPT {
  { NAME, 19, { "Map_1" }, {}, { 4, "health" } },
  { line(0, "health"), line(1, "health") },
  { line(2, "mudo") },
  startBattle<Mission_201>,
  { line(3, "health") },
};
const FirstChapterBattle Mission_201::BATTLE { &main::is_special_jounin_exam_s5c1, "special_jounin_s5c1_1",
                                               "jounin_s5c1_1", "mission_201", "ene_199" };

DW_REGISTER_EXAM_STAGE(Mission_200::NAME, Mission_200);
DW_REGISTER_EXAM_STAGE(Mission_202::NAME, Mission_202);
DW_REGISTER_EXAM_STAGE(Mission_203::NAME, Mission_203);
DW_REGISTER_EXAM_STAGE(Mission_204::NAME, Mission_204);
DW_REGISTER_EXAM_STAGE(Mission_201::NAME, Mission_201);

}  // namespace dw
