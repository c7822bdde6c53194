/*
 * Starts the scripted battles of the special jounin chapters and returns each won one to its
 * chapter. A starter hands start() one row of data; start() files the row's after-battle step in
 * the shell's battleChains and then opens the battle. The step finds the chapter again through
 * exam_stage and, in chapters of several battles, reads from Character::mission_id which one was
 * won. So the ids in the starters must agree with the prefixes and counts in the continue steps.
 */
#include "missions/ExamFlowSpecialJounin.h"

#include <string>
#include <string_view>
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
// Chapters with a single battle share FINISH; the others have a step of their own, which tells
// their battles apart.
constexpr AfterBattle FINISH { "finishSpecialJouninExam", finishSpecialJouninExam };
constexpr AfterBattle CONTINUE_S1C2 { "continueSpecialJouninExamS1C2", continueSpecialJouninExamS1C2 };
constexpr AfterBattle CONTINUE_S2C2 { "continueSpecialJouninExamS2C2", continueSpecialJouninExamS2C2 };
constexpr AfterBattle CONTINUE_S3C2 { "continueSpecialJouninExamS3C2", continueSpecialJouninExamS3C2 };

// Filled by position in the starters below. Four neighbouring fields are all const char*, so two
// swapped values still compile.
struct ChapterBattle {
  AfterBattle after;
  // Names the chapter's flag without a shell in hand; start() resolves it with shell.*row.flag.
  bool main::*flag;
  const char* mission_id;
  const char* battle_code;
  const char* movie;
  const char* part;
  std::vector<std::string> enemies;
  bool hideMap;
};

// The row is a temporary of the starter, so the stored step copies only the function pointer and
// the shell's address. Battles of one chapter share a step name, each start replacing the entry.
// The level is not set, so ExamBattle's own initial value applies.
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

// The digit ending the mission id is what wonBattle() later reads: "special_jounin_s1c2_1" comes
// back as battle 1.
void startSpecialJouninS1C2Battle1(main& shell) {
  start(shell, { CONTINUE_S1C2,
                 &main::is_special_jounin_exam_s1c2,
                 "special_jounin_s1c2_1",
                 "jounin_s1c2_1",
                 "mission_205",
                 "BattleBG",
                 { "ene_145" },
                 true });
}

void startSpecialJouninS1C2Battle2(main& shell) {
  start(shell, { CONTINUE_S1C2,
                 &main::is_special_jounin_exam_s1c2,
                 "special_jounin_s1c2_2",
                 "jounin_s1c2_2",
                 "mission_205",
                 "BattleBG2",
                 { "ene_144", "ene_145" },
                 true });
}

void startSpecialJouninS1C2Battle3(main& shell) {
  start(shell, { CONTINUE_S1C2,
                 &main::is_special_jounin_exam_s1c2,
                 "special_jounin_s1c2_3",
                 "jounin_s1c2_3",
                 "mission_205",
                 "BattleBG3",
                 { "ene_184", "ene_186", "ene_187" },
                 true });
}

void startSpecialJouninS2C2Battle1(main& shell) {
  start(shell, { CONTINUE_S2C2,
                 &main::is_special_jounin_exam_s2c2,
                 "special_jounin_s2c2_1",
                 "jounin_s2c2_1",
                 "mission_206",
                 "BattleBG",
                 { "ene_145", "ene_144" },
                 true });
}

void startSpecialJouninS2C2Battle2(main& shell) {
  start(shell, { CONTINUE_S2C2,
                 &main::is_special_jounin_exam_s2c2,
                 "special_jounin_s2c2_2",
                 "jounin_s2c2_2",
                 "mission_206",
                 "BattleBG",
                 { "ene_144", "ene_145" },
                 true });
}

void startSpecialJouninS2C2Battle3(main& shell) {
  start(shell, { CONTINUE_S2C2,
                 &main::is_special_jounin_exam_s2c2,
                 "special_jounin_s2c2_3",
                 "jounin_s2c2_3",
                 "mission_206",
                 "BattleBG",
                 { "ene_183", "ene_144", "ene_145" },
                 true });
}

// This chapter has two battles, the count continueSpecialJouninExamS3C2() passes on; with a third,
// that count has to rise too, or its win is taken for no battle.
void startSpecialJouninS3C2Battle1(main& shell) {
  start(shell, { CONTINUE_S3C2,
                 &main::is_special_jounin_exam_s3c2,
                 "special_jounin_s3c2_1",
                 "jounin_s3c2_1",
                 "mission_207",
                 "BattleBG",
                 { "ene_144", "ene_145" },
                 true });
}

void startSpecialJouninS3C2Battle2(main& shell) {
  start(shell, { CONTINUE_S3C2,
                 &main::is_special_jounin_exam_s3c2,
                 "special_jounin_s3c2_2",
                 "jounin_s3c2_2",
                 "mission_207",
                 "BattleBG2",
                 { "ene_185" },
                 true });
}

// The chapter's only battle, so FINISH suffices and the digit in the id is not read back.
void startSpecialJouninS4C2Battle1(main& shell) {
  start(shell, { FINISH,
                 &main::is_special_jounin_exam_s4c2,
                 "special_jounin_s4c2_1",
                 "jounin_s4c2_1",
                 "mission_208",
                 "BattleBG",
                 { "ene_181" },
                 false });
}

void startSpecialJouninS5C2Battle1(main& shell) {
  start(shell, { FINISH,
                 &main::is_special_jounin_exam_s5c2,
                 "special_jounin_s5c2_1",
                 "jounin_s5c2_1",
                 "mission_209",
                 "BattleBG",
                 { "ene_182" },
                 false });
}

void startSpecialJouninS6C1Battle1(main& shell) {
  start(shell, { FINISH,
                 &main::is_special_jounin_exam_s6c1,
                 "special_jounin_s6c1_1",
                 "jounin_s6c1_1",
                 "mission_210",
                 "BattleBG",
                 { "ene_180" },
                 true });
}

void startSpecialJouninS6C2Battle1(main& shell) {
  start(shell, { FINISH,
                 &main::is_special_jounin_exam_s6c2,
                 "special_jounin_s6c2_1",
                 "jounin_s6c2_1",
                 "mission_211",
                 "BattleBG",
                 { "ene_188" },
                 true });
}

void startSpecialJouninS6C3Battle1(main& shell) {
  start(shell, { FINISH,
                 &main::is_special_jounin_exam_s6c3,
                 "special_jounin_s6c3_1",
                 "jounin_s6c3_1",
                 "mission_212",
                 "BattleBG",
                 { "ene_189" },
                 true });
}

void finishSpecialJouninExam(main& shell) {
  showExamMap(shell, true);
  // Held across the close: the chapter may end (and be replaced) inside its closing chain.
  auto chapter = std::dynamic_pointer_cast<SpecialJouninChapter>(shell.exam_stage);
  closeExamBattle(shell);
  if (chapter) chapter->showFinalDialog();
}

namespace {

// The battle n of the chapter whose mission ids are the prefix followed by n, 0 for another mission id.
int wonBattle(std::string_view prefix, int battles) {
  const std::string& id = Character::mission_id;
  // Exactly one character may follow the prefix: "special_jounin_s1c2_" has 20, so an id of 21
  // ending in 2 gives 2, while an ending 4 with 3 battles gives 0. The length test also keeps
  // back() off an empty id.
  if (id.size() != prefix.size() + 1 || id.compare(0, prefix.size(), prefix) != 0) return 0;
  const int n = id.back() - '0';
  return n >= 1 && n <= battles ? n : 0;
}

// The part of the shown map's picture, if the map has it.
platform::display::DisplayObjectPtr mapPart(const SpecialJouninChapter& chapter, const std::string& name) {
  return chapter.map() ? chapter.map()->map_mc()->getChildByName(name) : nullptr;
}

void emptyMapPart(const SpecialJouninChapter& chapter, const std::string& name) {
  // Null when the part is missing or cannot hold children, so removeAllChild() has to accept null.
  auto part = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(mapPart(chapter, name));
  GF::removeAllChild(part.get());
}

// The step after a won battle n of a chapter of several battles: the map shown, the kill flag of map n set and the
// chapter's own marks made, the battle closed; after the last battle the map's closing chain. The chapter is held
// across the close: it may end (and be replaced) inside its closing chain.
template <class Marks>
void continueChapter(main& shell, std::string_view prefix, int battles, Marks marks) {
  showExamMap(shell, true);
  auto chapter = std::dynamic_pointer_cast<SpecialJouninChapter>(shell.exam_stage);
  // Read before the close, so that the answer does not depend on what closing does to the record.
  const int battle = wonBattle(prefix, battles);
  if (chapter && battle) {
    // Battle 2 picks killed[1], the flag of map 2. There are three flags, so battles must not
    // exceed 3.
    bool* const killed[] = { &chapter->map1_enemy_killed, &chapter->map2_enemy_killed, &chapter->map3_enemy_killed };
    *killed[battle - 1] = true;
    marks(*chapter, battle);
  }
  closeExamBattle(shell);
  // An unknown mission id gives 0, which never equals battles (2 or 3 here), so the battle closes
  // without flag, marks or dialog.
  if (chapter && battle == battles) chapter->showFinalDialog();
}

}  // namespace

// The lambda runs before continueChapter() returns, so it can hold the shell by reference. Only
// win 2 reveals char_mc, while the enemy figure is emptied after each recognised win.
void continueSpecialJouninExamS1C2(main& shell) {
  continueChapter(shell, "special_jounin_s1c2_", 3, [&shell](SpecialJouninChapter& chapter, int battle) {
    if (auto figure = mapPart(chapter, "char_mc"); figure && battle == 2) figure->setVisible(true);
    // The enemy figure last loaded (by the map of the battle just won) goes.
    GF::removeAllChild(dynamic_cast<platform::display::DisplayObjectContainer*>(shell.exam_enemy_mc.get()));
  });
}

void continueSpecialJouninExamS2C2(main& shell) {
  // The enemy parts count from 0: win 1 empties enemy_mc0, win 2 empties enemy_mc1 and shows
  // npcMc. Win 3 adds no mark; its kill flag and the final dialog come from continueChapter().
  continueChapter(shell, "special_jounin_s2c2_", 3, [](SpecialJouninChapter& chapter, int battle) {
    if (battle == 1) emptyMapPart(chapter, "enemy_mc0");
    if (battle != 2) return;
    emptyMapPart(chapter, "enemy_mc1");
    if (auto npc = mapPart(chapter, "npcMc")) npc->setVisible(true);
  });
}

// No marks on the map here: win 1 sets its kill flag, win 2 also leads to the final dialog.
void continueSpecialJouninExamS3C2(main& shell) {
  continueChapter(shell, "special_jounin_s3c2_", 2, [](SpecialJouninChapter&, int) {});
}

}  // namespace dw
