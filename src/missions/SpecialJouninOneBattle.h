#pragma once
// The one-battle chapters of the special jounin exam: chapter 2 of stages 4 and 5 and the three chapters of stage 6
// (and chapter 1 of stages 1 to 5, SpecialJouninFirstChapters.h).
// Each plays on the single walk map `Map_1` (the figure's holder `char_mc` and the character `npcMc`, no exit, no
// enemy): the opening lines over the map, a walk to the character, whose touch hides it and runs a line of talk or
// a story clip into the chapter's battle; after the won battle the shell calls showFinalDialog, whose chain of lines
// (and, in the last chapter, a story clip) ends in the chapter's report.
//
// Art: the movies mission/mission_208 .. mission_212 (fixtures/art/SpecialJouninChapters.cpp), each with `panelMC`
// holding `Map_1` and the battle background `BattleBG`; mission_211 has the story clip `storyMC` (253 frames),
// mission_212 `storyMC1` (121) and `storyMC2` (490) beside `panelMC`.
#include <memory>
#include <vector>

#include "missions/ExamStoryTexts.h"
#include "missions/SpecialJouninChapter.h"

namespace dw {

class OneBattleChapter : public SpecialJouninChapter {
 public:
  // The chapter's script, by the steps of its story.
  struct Script {
    Info info;
    std::vector<Step> opening;  // over the map
    std::vector<Step> touch;  // after the character is touched, before the battle
    void (*battle)(main&);
    std::vector<Step> closing;  // after the won battle, before the report
  };

  const Script& script() const { return m_script; }
  // The character's touch: hidden, the walk stopped, the touch chain, the battle.
  void touchNpc(ExamWalkMap& on);
  void showFinalDialog() override;

 protected:
  OneBattleChapter(main& shell, const std::shared_ptr<platform::display::MovieClip>& root, const Script& script);
  void wireMaps() override;
  void openingDialogue() override;

 private:
  const Script& m_script;
};

// Builds a chapter of the table: its controller class names the story text and the script.
template <class Language>
class OneBattleChapterOf : public OneBattleChapter {
 public:
  Language langFile;
  const std::vector<std::string>& lines() const override { return langFile.textArr; }

 protected:
  using OneBattleChapter::OneBattleChapter;
};

#define DW_ONE_BATTLE_CHAPTER(Class)                                                                             \
  class Class : public OneBattleChapterOf<Class##_Language> {                                                    \
   public:                                                                                                       \
    static constexpr const char* NAME = #Class;                                                                  \
    static const Script SCRIPT;                                                                                  \
    static std::shared_ptr<Class> make(main& shell, const std::shared_ptr<platform::display::MovieClip>& root) { \
      std::shared_ptr<Class> chapter(new Class(shell, root));                                                    \
      chapter->begin();                                                                                          \
      return chapter;                                                                                            \
    }                                                                                                            \
                                                                                                                 \
   private:                                                                                                      \
    Class(main& shell, const std::shared_ptr<platform::display::MovieClip>& root)                                \
        : OneBattleChapterOf<Class##_Language>(shell, root, SCRIPT) {}                                           \
  }

DW_ONE_BATTLE_CHAPTER(Mission_208);
DW_ONE_BATTLE_CHAPTER(Mission_209);
DW_ONE_BATTLE_CHAPTER(Mission_210);
DW_ONE_BATTLE_CHAPTER(Mission_211);
DW_ONE_BATTLE_CHAPTER(Mission_212);

#undef DW_ONE_BATTLE_CHAPTER

}  // namespace dw
