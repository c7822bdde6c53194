#pragma once
// Chunin stage 2, the scroll war: five walk maps. From the start map (`Map_1`) the road leads over a crossing
// (`Map_6`) to two maps where an enemy team guards a scroll each (`Map_9`, whose battle starts on touching the
// enemy, and `Map_5`, whose battle starts once in its upper right corner, at most once a run), and on from `Map_5`
// to the examiner's gate (`Map_10`), which reports the stage with both scrolls and refuses the player otherwise. The
// maps' exits and the gate are lines of the map picture's coordinates; each map tests its triggers in its order and
// the first one that holds is the only one that fires on that step. The shell starts the battles and, after a won
// one, marks its map's kill flag, counts the scroll and empties the enemy's holder (ChuninExamFlow::continueStage2).
//
// Art: the movie mission/mission_56 (fixtures/art/ChuninStages.cpp): `panelMC` with the map pictures `Map_1`,
// `Map_5`, `Map_6`, `Map_9`, `Map_10`, each with the figure's holder `char_mc` and the counter `scrollTxt`, `Map_5`
// and `Map_9` also the enemy's holder `enemy_mc`; the battle background `BattleBG`.
#include <memory>

#include "missions/ChuninStoryTexts.h"
#include "missions/ExamWalkMap.h"

namespace dw {

class Mission_56 : public WalkMapStage {
 public:
  static constexpr const char* NAME = "Mission_56";
  static constexpr int SERVER_STAGE = 2, SCROLLS = 2;
  static constexpr ExamWalkMap::Walk WALK { 15, 15, true };
  static constexpr const char* MAP_9_ENEMY = "ene_31";
  static constexpr const char* MAP_5_ENEMY = "ene_36";
  static constexpr const char* PROCTOR = "raiga";

  static std::shared_ptr<Mission_56> make(main& shell, const std::shared_ptr<platform::display::MovieClip>& root);

  void hideMaps() override;
  // Builds the five map objects, opens the opening dialogue and enters Map_1.
  void initMap();
  // The current map's counter: "Scrolls " total_scrolls " / 2".
  void updateScrolls();
  void getMap9Enemies(const std::shared_ptr<platform::display::DisplayObjectContainer>& holder);
  void getMap5Enemies(const std::shared_ptr<platform::display::DisplayObjectContainer>& holder);
  // The report of the passed stage, from the gate.
  void finish();

  // ExamStage, WalkMapStage
  std::shared_ptr<platform::display::DisplayObject> mapClip() const override;
  std::shared_ptr<CharacterModel> playerFigure() const override { return player_mc; }
  void setCurrentMap(ExamWalkMap* current) override { map = current; }

  std::shared_ptr<platform::display::MovieClip> panelMC, map_1, map_5, map_6, map_9, map_10;
  std::shared_ptr<CharacterModel> player_mc;
  std::shared_ptr<ExamWalkMap> classMap1, classMap5, classMap6, classMap9, classMap10;
  ExamWalkMap* map { nullptr };
  Mission_56_Language langFile;
  bool map9_enemy_killed { false }, map5_enemy_killed { false };
  int total_scrolls { 0 };
  // Map_5's own: its battle has been started in this run.
  bool battle_started { false };

 private:
  Mission_56(main& shell, std::shared_ptr<platform::display::MovieClip> root);
  // The walks stopped, the figure and the pictures emptied, every reference dropped.
  void teardown() override;
  void wireMaps();
  // One trigger per map: its tests in order, the first that holds fires.
  void onMap1(ExamWalkMap& on);
  void onMap6(ExamWalkMap& on);
  void onMap9(ExamWalkMap& on);
  void onMap5(ExamWalkMap& on);
  void onMap10(ExamWalkMap& on);
  void say(size_t line, const char* portrait, std::function<void()> then);
  // The village and the HUD opened in place of the stage.
  void leave();

  bool m_sent { false };
};

}  // namespace dw
