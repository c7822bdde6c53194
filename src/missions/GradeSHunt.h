#pragma once
// Grade-S stages 4 and 5, the walk-map hunts: the player walks the maps of the stage's movie, touches the enemies
// drawn on them to fight them, and takes the exits that open once the enemies in the way are defeated. Stage 4
// (Mission_277) has eight maps and seven battles, stage 5 (Mission_278) two maps and four battles; the last battle
// ends the mission through the battle's own finish. The shell starts each battle (startStage4GradeSBattle) and
// brings the map back after a won one (continueStage4GradeS), which sets the battle's kill flag here.
//
// Art: the movie mission/mission_277 or mission_278, its `panelMC` holding the map pictures `Map_1`..`Map_8`
// (fixtures/art/ExamStages.cpp lists the parts of each map).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "missions/ExamWalkMap.h"

namespace dw {

class GradeSHunt : public WalkMapStage {
 public:
  static constexpr ExamWalkMap::Walk WALK { 10, 10 };

  // An enemy drawn on a map: its holder, its number n (battle n), and the kill flag that must also be set for it
  // to show (0: none).
  struct EnemyPlace {
    const char* holder;
    int enemy;
    int after;
  };
  // An exit: the part under `linkAreaMc`, the map it leads to, and the kill flags that must all be set.
  struct Exit {
    const char* link;
    int to;
    std::vector<int> gates;
  };
  struct MapRow {
    int map;
    std::vector<EnemyPlace> enemies;
    std::vector<Exit> exits;
  };
  struct Layout {
    int stage;
    std::vector<const char*> pictures;  // the picture id of enemy n at n - 1
    std::vector<MapRow> maps;  // the first is where the stage starts
  };
  static const Layout& stage4();
  static const Layout& stage5();

  int stageNumber() const { return m_layout->stage; }
  int battles() const { return static_cast<int>(m_layout->pictures.size()); }
  bool enemyKilled(int n) const { return n >= 1 && n <= battles() && m_killed[static_cast<size_t>(n)]; }
  // The map object of picture Map_n (null when the stage has none).
  std::shared_ptr<ExamWalkMap> classMap(int n) const;
  ExamWalkMap* map() const { return m_map; }

  // Puts enemy n's picture into the holder (the shell's exam enemy figure).
  void getMapEnemies(const std::shared_ptr<platform::display::DisplayObjectContainer>& holder, int n);
  // Leaves the stage for the village: the exam reset, the stage destroyed.
  void leave();

  // ExamStage, WalkMapStage
  std::shared_ptr<platform::display::DisplayObject> mapClip() const override;
  void setEnemyKilled(int n) override;
  std::shared_ptr<CharacterModel> playerFigure() const override { return player_mc; }
  void hideMaps() override;
  void setCurrentMap(ExamWalkMap* map) override { m_map = map; }

  std::shared_ptr<platform::display::MovieClip> panelMC;
  std::shared_ptr<CharacterModel> player_mc;

 protected:
  GradeSHunt(main& shell, const std::shared_ptr<platform::display::MovieClip>& root, const Layout& layout);
  // Builds the map objects and enters the first map.
  void initMap();
  // The figure and the pictures emptied.
  void teardown() override;

 private:
  void wireMap(ExamWalkMap& walkMap, const MapRow& row);
  void touchEnemy(ExamWalkMap& walkMap, const EnemyPlace& place);

  const Layout* m_layout;
  std::array<bool, 8> m_killed {};
  std::vector<std::pair<int, std::shared_ptr<ExamWalkMap>>> m_maps;
  ExamWalkMap* m_map { nullptr };
};

class Mission_277 : public GradeSHunt {
 public:
  static constexpr const char* NAME = "Mission_277";
  static std::shared_ptr<Mission_277> make(main& shell, const std::shared_ptr<platform::display::MovieClip>& root);

 private:
  using GradeSHunt::GradeSHunt;
};

class Mission_278 : public GradeSHunt {
 public:
  static constexpr const char* NAME = "Mission_278";
  static std::shared_ptr<Mission_278> make(main& shell, const std::shared_ptr<platform::display::MovieClip>& root);

 private:
  using GradeSHunt::GradeSHunt;
};

}  // namespace dw
