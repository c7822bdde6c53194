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
    auto self = weakSelf<Chapter>();
    map->addTrigger([self, step](ExamWalkMap& on) {
      auto chapter = self.lock();
      if (chapter && !chapter->ended() && on.walking()) ((*chapter).*step)(on);
    });
  }
  // The move to the map of that picture: the walk stopped, the maps hidden, the next map entered.
  void goTo(ExamWalkMap& from, const std::string& picture);
  // The part of the map picture emptied (every child removed).
  static void empty(ExamWalkMap& on, const std::string& part);
  static void hide(ExamWalkMap& on, const std::string& part);

 private:
  const Script& m_script;
};

// Stage 3 chapter 2, the sensor trial: `Map_1` with the drawn enemy `enemy_mc` and the exit `linkAreaMc.link_1`
// to `Map_2`, where the character `npcMc` starts the last battle at its touch, beside the drawn enemy `enemy_mc`.
class Mission_207 : public MultiBattleChapter {
 public:
  static constexpr const char* NAME = "Mission_207";
  static const Script SCRIPT;
  static std::shared_ptr<Mission_207> make(main& shell, const std::shared_ptr<platform::display::MovieClip>& root);

  Mission_207_Language langFile;
  const std::vector<std::string>& lines() const override { return langFile.textArr; }

 private:
  Mission_207(main& shell, const std::shared_ptr<platform::display::MovieClip>& root);
  void wireMaps() override;
  void map1Step(ExamWalkMap& on);
  void map2Step(ExamWalkMap& on);
};

}  // namespace dw
