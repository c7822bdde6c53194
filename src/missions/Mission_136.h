#pragma once
// Jounin stage 5, the snake hunt, and the jounin certificate. The player walks the stage's one map to the hunter
// (`NpcMc`), which starts the first battle against the snake; once the snake is down to 40 % of its health, two
// rival ninja interrupt (a dialogue over the stopped battle) and the second battle against the snake and the rivals
// follows. Winning it leads to the closing scene with the village leaders and to the certificate animation, whose
// click reports the stage ("JouninExam.finishStage" with the server's stage 10) and returns to the village. A loss
// in either battle ends the stage with the failure lines and no report.
//
// Art: the movie mission/mission_136 (fixtures/art/ExamStages.cpp lists the parts): `panelMC`, the certificate
// animation (`nameTxt`, `rankTxt`, `headHolder`; filled at frame 80, clickable from frame 103); `Map_1`, the map
// picture with the figure's holder `char_mc` and the hunter `NpcMc`; `BattleBG`, hidden.
#include <memory>

#include "missions/ExamCertificate.h"
#include "missions/ExamStoryTexts.h"
#include "missions/ExamWalkMap.h"

namespace dw {

class Mission_136 : public WalkMapStage {
 public:
  static constexpr const char* NAME = "Mission_136";
  static constexpr int SERVER_STAGE = 10;
  static constexpr ExamWalkMap::Walk WALK { 12, 15 };
  static constexpr ExamCertificate::Look CERTIFICATE { "Name: ", "Rank: Tensai Jounin", false };

  static std::shared_ptr<Mission_136> make(main& shell, const std::shared_ptr<platform::display::MovieClip>& root);

  void hideMaps() override;
  // Builds the map, opens its briefing and enters it.
  void initMap();
  // In the middle of the first battle (the shell's continueStage5Jounin): the rivals' lines, then startStage.
  void dialogAfterBattle1();
  // The second battle, through the shell.
  void startStage();
  // After the second battle is won (the shell's finishStage5Jounin): the closing scene, then showDone.
  void finishExam();
  // The certificate.
  void showDone();
  // The report of the passed stage, from the certificate's click.
  void sendAmfFinish();
  // After a lost battle: the two failure lines, then the village.
  void showFailDialog() override;
  void showFailDialog2();

  // ExamStage, WalkMapStage
  std::shared_ptr<platform::display::DisplayObject> mapClip() const override;
  std::shared_ptr<CharacterModel> playerFigure() const override { return player_mc; }
  void setCurrentMap(ExamWalkMap* current) override { map = current; }

  std::shared_ptr<platform::display::MovieClip> cert_mc, map_1;
  // One click anywhere on it once it stops sends the stage's report.
  std::shared_ptr<ExamCertificate> cert;
  std::shared_ptr<CharacterModel> player_mc;
  std::shared_ptr<ExamWalkMap> classMap1;
  ExamWalkMap* map { nullptr };
  Mission_136_Language langFile;

 private:
  Mission_136(main& shell, std::shared_ptr<platform::display::MovieClip> root);
  // The screen host emptied, the village and the HUD opened.
  void leave();
  // The figure and the certificate emptied.
  void teardown() override;

  bool m_sent { false };
};

}  // namespace dw
