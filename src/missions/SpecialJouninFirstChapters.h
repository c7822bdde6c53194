#pragma once
// Chapter 1 of special jounin stages 1 to 5: a short episode each, played by the one-battle chapter controller on
// the single walk map `Map_1` of its movie: the opening lines over the map, a walk to the division's opponent
// (`npcMc`), whose touch hides it and runs its challenge into the chapter's battle, the closing line after the won
// battle and the chapter's report ("SpecialJouninExam.finishStage" with 11, 13, 15, 17 or 19). A lost battle ends
// with the fail line and no report.
//
// The stage loader finds these controllers by the class their movie exports (Mission_200 of mission_200 ...); that
// class's clip is the chapter's art, holding `panelMC` with `Map_1`, and is shown inside the controller. The movies:
// stage 1 mission_200, stage 2 mission_202, stage 3 mission_203, stage 4 mission_204, stage 5 mission_201
// (fixtures/art/SpecialJouninFirstChapters.cpp); each also exports its battle background `BattleBG`.
#include <memory>

#include "missions/ExamStoryTexts.h"
#include "missions/SpecialJouninOneBattle.h"

namespace dw {

// The battle of a chapter 1: its flag, mission id and code, its movie as background, its one enemy.
struct FirstChapterBattle {
  bool main::*flag;
  const char* mission_id;
  const char* battle_code;
  const char* movie;
  const char* enemy;
};

// Opens the battle; after a won one the shell hands the chapter back through "finishSpecialJouninExam".
void startSpecialJouninFirstChapterBattle(main& shell, const FirstChapterBattle& battle);

#define DW_FIRST_CHAPTER(Class)                                                                                 \
  class Class : public OneBattleChapterOf<Class##_Language> {                                                   \
   public:                                                                                                      \
    static constexpr const char* NAME = #Class;                                                                 \
    static const Script SCRIPT;                                                                                 \
    static const FirstChapterBattle BATTLE;                                                                     \
    static std::shared_ptr<Class> make(main& shell, const std::shared_ptr<platform::display::MovieClip>& art) { \
      std::shared_ptr<Class> chapter(new Class(shell, art));                                                    \
      chapter->begin();                                                                                         \
      return chapter;                                                                                           \
    }                                                                                                           \
                                                                                                                \
   private:                                                                                                     \
    Class(main& shell, const std::shared_ptr<platform::display::MovieClip>& art)                                \
        : OneBattleChapterOf<Class##_Language>(shell, art, SCRIPT) {}                                           \
  }

DW_FIRST_CHAPTER(Mission_200);  // stage 1
DW_FIRST_CHAPTER(Mission_202);  // stage 2
DW_FIRST_CHAPTER(Mission_203);  // stage 3
DW_FIRST_CHAPTER(Mission_204);  // stage 4
DW_FIRST_CHAPTER(Mission_201);  // stage 5

#undef DW_FIRST_CHAPTER

}  // namespace dw
