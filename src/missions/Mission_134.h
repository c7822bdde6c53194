#pragma once
// Jounin stage 3, the kekkai forest: a main map with four exits and four side maps, each side map holding a kekkai.
// Touching a kekkai opens the rune-pattern puzzle (Mission_134_NM) at that map's level; each solved puzzle adds a
// seal, and each seal opens the next side map. With four seals the examiner's word closes the stage, which reports
// itself to the server ("JouninExam.finishStage" with the seal count) and returns to the village. A failed puzzle
// fails the stage without a server call. The stage has no battle.
//
// A kekkai spot shows only while the seal count equals the number of seals its map needs, so each kekkai is
// unsealed once, in the order of the main map's exits.
//
// Art: the movie mission/mission_134, its `panelMC` (fixtures/art/Mission_134.cpp): the map pictures `Map_1` (the
// main map: `char_mc`, `scrollTxt`, `linkAreaMc` with the exits `link_1`..`link_4`) and `Map_3`, `Map_5`, `Map_7`,
// `Map_9` (`char_mc`, `scrollTxt`, `linkAreaMc` the way back, `npcMc` the kekkai spot), and the puzzle panel
// `Kekkai` (Mission_134_NM.h lists its parts).
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "missions/ExamWalkMap.h"
#include "missions/Mission_134_Language.h"
#include "missions/Mission_134_NM.h"
#include "platform/value/Value.h"

namespace dw {

class Mission_134 : public WalkMapStage, public KekkaiStage {
 public:
  static constexpr const char* NAME = "Mission_134";
  static constexpr int SERVER_STAGE = 8, SEALS = 4;
  static constexpr ExamWalkMap::Walk MAIN_WALK { 10, 10 }, SIDE_WALK { 15, 15, true };
  static constexpr size_t INTRO_LINES = 4, PASS_LINE = 4;
  static constexpr std::string_view MAP_LOCKED = "Map locked.";

  // A side map: its picture's number, the main map's exit to it, the seal count that opens that exit (and shows
  // the map's kekkai) and the puzzle's level. In the order the main map tests its exits.
  struct Side {
    int map;
    const char* link;
    int seals;
    int level;
  };
  static constexpr std::array<Side, 4> SIDES {
    { { 3, "link_4", 0, 1 }, { 5, "link_3", 1, 2 }, { 9, "link_1", 3, 4 }, { 7, "link_2", 2, 3 } }
  };

  static std::shared_ptr<Mission_134> make(main& shell, const std::shared_ptr<platform::display::MovieClip>& root);

  // The map object of picture Map_n (1, 3, 5, 7, 9), null for another number.
  std::shared_ptr<ExamWalkMap> classMap(int n) const;
  ExamWalkMap* map() const { return m_map; }
  // Writes the seal count into the label of the map now shown.
  void updateSeals();
  using ExamStage::ended;

  // KekkaiStage
  void incrementSeal() override;
  std::string storyLine(size_t line) const override;
  // Ends the stage: the village and the HUD.
  void endStage() override { backToVillage(); }

  // ExamStage, WalkMapStage
  std::shared_ptr<platform::display::DisplayObject> mapClip() const override;
  std::shared_ptr<CharacterModel> playerFigure() const override { return player_mc; }
  // Hides the puzzle panel and the five map pictures.
  void hideMaps() override;
  void setCurrentMap(ExamWalkMap* walkMap) override { m_map = walkMap; }

  std::shared_ptr<platform::display::MovieClip> panelMC, kekkaiMC;
  std::shared_ptr<CharacterModel> player_mc;
  std::shared_ptr<Mission_134_NM> kekkaiGame;
  Mission_134_Language langFile;
  int total_seals { 0 };

 private:
  class Spot;
  Mission_134(main& shell, const std::shared_ptr<platform::display::MovieClip>& root);
  void begin();
  // The walks stopped, the stage's pictures emptied.
  void teardown() override;
  void intro(size_t line);
  void wireMainMap();
  void wireSideMap(size_t side);
  void showSpot(size_t side);
  void openKekkai(size_t side);
  void finish();

  std::shared_ptr<ExamWalkMap> classMap1;
  std::array<std::shared_ptr<ExamWalkMap>, 4> m_sideMaps {};
  std::array<std::shared_ptr<Spot>, 4> m_spots {};
  ExamWalkMap* m_map { nullptr };
};

}  // namespace dw
