#pragma once
// The special jounin chapters of several battles: chapter 2 of stages 1, 2 and 3. The shell sets the chapter's kill
// flags (map1_enemy_killed ..) after each won battle, and the maps read them: an exit opens once its map's enemy
// has fallen, and an enemy already beaten is not loaded again. After the last battle the shell calls
// showFinalDialog: the closing line of the chapter's last map (the one shown then), then the report.
//
// A map's triggers are tested after every step in the order of its table; the first that fires is the only one
// that acts on that step.
//
// Art: the movies mission/mission_205 .. mission_207 (fixtures/art/SpecialJouninMultiBattle.cpp), each with
// `panelMC` holding the chapter's maps and the battle backgrounds its battles name.
#include <memory>
#include <vector>

#include "missions/ExamStoryTexts.h"
#include "missions/SpecialJouninChapter.h"

namespace dw {

class MultiBattleChapter : public SpecialJouninChapter {
 public:
  struct Script {
    Info info;
    std::vector<Step> opening;  // over the first map
    std::vector<Step> closing;  // the last map's, after the last battle, before the report
  };

  const Script& script() const { return m_script; }
  void showFinalDialog() override;

 protected:
  MultiBattleChapter(main& shell, const std::shared_ptr<platform::display::MovieClip>& root, const Script& script);
  void openingDialogue() override;

  // The map of that picture tests its triggers with step after every step of the walk, while the chapter lasts.
  template <class Chapter>
  void wireMap(const std::string& picture, void (Chapter::*step)(ExamWalkMap&)) {
    auto map = classMap(picture);
    if (!map) return;
    map->addTrigger(guard([this, step](ExamWalkMap& on) {
      if (on.walking()) (static_cast<Chapter*>(this)->*step)(on);
    }));
  }
  // The move to the map of that picture: the walk stopped, the maps hidden, the next map entered.
  void goTo(ExamWalkMap& from, const std::string& picture);
  // The part of the map picture emptied (every child removed).
  static void empty(ExamWalkMap& on, const std::string& part);
  static void hide(ExamWalkMap& on, const std::string& part);

 private:
  const Script& m_script;
};

// A chapter of the table: its controller class names its story text and its script (Self::SCRIPT).
template <class Self, class Language>
class MultiBattleChapterOf : public MultiBattleChapter {
 public:
  static std::shared_ptr<Self> make(main& shell, const std::shared_ptr<platform::display::MovieClip>& root) {
    std::shared_ptr<Self> chapter(new Self(shell, root));
    chapter->begin();
    return chapter;
  }

  Language langFile;
  const std::vector<std::string>& lines() const override { return langFile.textArr; }

 protected:
  MultiBattleChapterOf(main& shell, const std::shared_ptr<platform::display::MovieClip>& root)
      : MultiBattleChapter(shell, root, Self::SCRIPT) {}
};

// Stage 1 chapter 2, the intelligence trial, over four maps: `Map_0` leads through its exit `linkAreaMc` to `Map_1`,
// whose enemy (the figure of "ene_145", loaded into `enemy_mc`) must fall before its exit `linkAreaMc` leads to
// `Map_2`; there the enemy "ene_144" (in `enemy_mc`) shuts both exits, `linkAreaMc.link_1` on to `Map_3` and
// `linkAreaMc.link_2` back to `Map_1`. On `Map_3` the character `npcMc` starts the last battle after two lines; its
// exit `linkAreaMc` leads back to `Map_2` until that battle is won. Entering `Map_3` gives the character the trial
// class of the intelligence division.
class Mission_205 : public MultiBattleChapterOf<Mission_205, Mission_205_Language> {
 public:
  static constexpr const char* NAME = "Mission_205";
  static constexpr const char* MAP1_ENEMY = "ene_145";
  static constexpr const char* MAP2_ENEMY = "ene_144";
  static constexpr const char* TRIAL_CLASS = "skill_4002";
  static const Script SCRIPT;
  // The enemies' figures, loaded into the holder through the shell.
  void getMap1Enemies(const std::shared_ptr<platform::display::DisplayObjectContainer>& holder);
  void getMap2Enemies(const std::shared_ptr<platform::display::DisplayObjectContainer>& holder);

 private:
  friend MultiBattleChapterOf;
  Mission_205(main& shell, const std::shared_ptr<platform::display::MovieClip>& root)
      : MultiBattleChapterOf(shell, root) {}
  void wireMaps() override;
  void map0Step(ExamWalkMap& on);
  void map1Step(ExamWalkMap& on);
  void map2Step(ExamWalkMap& on);
  void map3Step(ExamWalkMap& on);
};

// Stage 2 chapter 2, the surprise attack trial, on one map `Map_1`: the two drawn guards `enemy_mc0` and `enemy_mc1`
// can be fought in either order; the character `npcMc`, hidden on entry, is shown once the second guard's battle is
// won, and its touch leads through one line to the last battle.
class Mission_206 : public MultiBattleChapterOf<Mission_206, Mission_206_Language> {
 public:
  static constexpr const char* NAME = "Mission_206";
  static const Script SCRIPT;

 private:
  friend MultiBattleChapterOf;
  Mission_206(main& shell, const std::shared_ptr<platform::display::MovieClip>& root)
      : MultiBattleChapterOf(shell, root) {}
  void wireMaps() override;
  void map1Step(ExamWalkMap& on);
};

// Stage 3 chapter 2, the sensor trial: `Map_1` with the drawn enemy `enemy_mc` and the exit `linkAreaMc.link_1`
// to `Map_2`, where the character `npcMc` starts the last battle at its touch, beside the drawn enemy `enemy_mc`.
class Mission_207 : public MultiBattleChapterOf<Mission_207, Mission_207_Language> {
 public:
  static constexpr const char* NAME = "Mission_207";
  static const Script SCRIPT;

 private:
  friend MultiBattleChapterOf;
  Mission_207(main& shell, const std::shared_ptr<platform::display::MovieClip>& root)
      : MultiBattleChapterOf(shell, root) {}
  void wireMaps() override;
  void map1Step(ExamWalkMap& on);
  void map2Step(ExamWalkMap& on);
};

}  // namespace dw
