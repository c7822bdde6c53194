#pragma once
// Jounin stage 2, the tower: five floors, each a walk map. The ground floor holds the examiner's briefing, the stairs
// up and the tower's door (which only stops the figure); floors 2, 3 and 4 each hold one enemy, whose defeat opens
// the floor's stairs; the top floor holds a double of the player. Touching an enemy starts its battle through the
// shell (startJouninStage2), which the player fights alone; after a won battle the shell sets the floor's kill flag
// (continueJouninExamStage2). The fourth win ends the stage with the examiner's closing words and the report to the
// server ("JouninExam.finishStage" with the four kill flags); a lost battle ends it with the failure line, without
// a call. Either end goes back to the village.
//
// Art: the movie mission/mission_133, its `panelMC` holding the floors `Map_1`..`Map_5` (fixtures/art/ExamStages.cpp
// lists their parts) and the battle backgrounds `BattleBG` and `BattleBG1`.
#include <array>
#include <memory>
#include <string>

#include "missions/ExamStoryTexts.h"
#include "missions/ExamWalkMap.h"
#include "platform/value/Value.h"

namespace dw {

class Mission_133 : public WalkMapStage {
 public:
  static constexpr const char* NAME = "Mission_133";
  static constexpr int SERVER_STAGE = 7;
  static constexpr int FLOORS = 5;
  static constexpr ExamWalkMap::Walk WALK { 15, 15 };
  static constexpr const char* PORTRAIT = "genzu";
  // The enemies of floors 2 to 4; the top floor's is the player's own character.
  static constexpr std::array<const char*, 3> FLOOR_ENEMIES { "ene_95", "ene_96", "ene_97" };

  static std::shared_ptr<Mission_133> make(main& shell, const std::shared_ptr<platform::display::MovieClip>& root);

  std::shared_ptr<platform::display::MovieClip> panelMC;
  std::shared_ptr<CharacterModel> player_mc;
  // The double of the top floor: a second figure of the player, mirrored.
  std::shared_ptr<CharacterModel> double_mc;
  Mission_133_Language langFile;
  bool map2_enemy_killed { false }, map3_enemy_killed { false }, map4_enemy_killed { false },
      map5_enemy_killed { false };

  // The floor object of floor n (1 to 5), null outside; the one now shown; its number (0 before the first).
  std::shared_ptr<ExamWalkMap> classMap(int n) const;
  ExamWalkMap* map() const { return m_map; }
  int floor() const;
  // The kill flag of floor n (2 to 5).
  bool enemyKilled(int floor) const;

  // The floors' enemies, put into the holder: floors 2 to 4 through the shell's exam enemy, the top floor's double
  // as a new figure of the player facing the other way.
  void getMap2Enemies(const std::shared_ptr<platform::display::DisplayObjectContainer>& holder);
  void getMap3Enemies(const std::shared_ptr<platform::display::DisplayObjectContainer>& holder);
  void getMap4Enemies(const std::shared_ptr<platform::display::DisplayObjectContainer>& holder);
  void getMap5Enemies(const std::shared_ptr<platform::display::DisplayObjectContainer>& holder);

  // Ground floor: the briefing (no continuation).
  void showDialogue();
  // Top floor: the closing words, then the report.
  void showFinalDialog();
  void finishStage2();
  void onFinishStageRes(const platform::Value& reply);

  // ExamStage, WalkMapStage
  std::shared_ptr<platform::display::DisplayObject> mapClip() const override;
  // Battle n (1 to 4) was won: the kill flag of floor n + 1.
  void setEnemyKilled(int battle) override;
  void showFailDialog() override;
  std::shared_ptr<CharacterModel> playerFigure() const override { return player_mc; }
  void hideMaps() override;
  void setCurrentMap(ExamWalkMap* map) override { m_map = map; }

 private:
  Mission_133(main& shell, const std::shared_ptr<platform::display::MovieClip>& root);
  void begin();
  // Back to the village: a lost battle's screen, still open under the failure line, goes with the stage.
  void leave();
  // The figures and the floors emptied.
  void teardown() override;
  void wireFloor(int n);
  void touchEnemy(ExamWalkMap& on, int floor);
  bool* killFlag(int floor);

  std::array<std::shared_ptr<platform::display::MovieClip>, FLOORS> m_pictures;
  std::array<std::shared_ptr<ExamWalkMap>, FLOORS> m_floors;
  ExamWalkMap* m_map { nullptr };
};

}  // namespace dw
