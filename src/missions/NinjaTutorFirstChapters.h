#pragma once
// Chapter 1 of ninja tutor stages 1 to 5: a short episode each, played by the ninja tutor chapter controller on the
// single walk map `Map_1` of its movie: the opening chain over the map, a walk into the enemy whose figure stands
// in `enemy_mc`, its battle, the closing line after the won battle and the chapter's report
// ("NinjaTutorExam.finishStage" with 24, 26, 28, 30 or 32). A lost battle runs the fail line and reports nothing.
//
// The stage loader finds these controllers by the class their movie exports (Mission_250 of mission_250 ...); that
// class's clip is the chapter's art, holding `panelMC` with `Map_1` and the portraits, and is shown inside the
// controller. The movies: stage 1 mission_250, stage 2 mission_249, stage 3 mission_248, stage 4 mission_247,
// stage 5 mission_251 (fixtures/art/ExamFirstChapters.cpp); each also exports its battle background `BattleBG`.
#include <memory>

#include "missions/NinjaTutorChapter.h"

namespace dw {

#define DW_TUTOR_FIRST_CHAPTER(Class)                                                                          \
  class Class final : public NinjaTutorChapter {                                                               \
   public:                                                                                                     \
    static const ChapterScript SCRIPT;                                                                         \
    static std::shared_ptr<Class> make(main& shell, const std::shared_ptr<platform::display::MovieClip>& art); \
    using NinjaTutorChapter::NinjaTutorChapter;                                                                \
  }

DW_TUTOR_FIRST_CHAPTER(Mission_250);  // stage 1
DW_TUTOR_FIRST_CHAPTER(Mission_249);  // stage 2
DW_TUTOR_FIRST_CHAPTER(Mission_248);  // stage 3
DW_TUTOR_FIRST_CHAPTER(Mission_247);  // stage 4
DW_TUTOR_FIRST_CHAPTER(Mission_251);  // stage 5

#undef DW_TUTOR_FIRST_CHAPTER

}  // namespace dw
