#pragma once
// Jounin stage 4, the temple of the elements: a briefing, then one battle of the player's team against three
// temple spirits (the battle engine changes the temple's element and the spirits' modes while
// Character::is_jounin_stage_4 is set, and the fall of any member of the team loses it). A won battle is reported
// ("JouninExam.finishStage" with the server's stage 9) and the player goes back to the village; a lost one goes back
// without a report, and the board offers the stage again.
//
// The stage has no movie: it is made with the shell alone, and its battle's background is mission/mission_135.
#include <memory>

#include "missions/ExamStage.h"
#include "missions/ExamStoryTexts.h"
#include "platform/value/Value.h"

namespace dw {

class main;

// The report of a passed team stage (the server's stage 9 or 10): the session key, the character id, the stage and
// the shell's stage5_enemies.
platform::Value teamStageReport(const main& shell, int serverStage);

class Mission_135 : public ExamStage {
 public:
  static constexpr const char* NAME = "Mission_135";
  static constexpr int SERVER_STAGE = 9;
  // The pages of the story, and the one portrait that speaks them.
  static constexpr size_t BRIEFING_LINES = 4, SUCCESS_LINE = 4, FAIL_LINE = 5;
  static constexpr const char* SPEAKER = "chiyo";

  // The root is ignored: the stage has no movie.
  static std::shared_ptr<Mission_135> make(main& shell, const std::shared_ptr<platform::display::MovieClip>& root);

  // After the won battle (the shell's finishStage4Jounin): the success page, then the report.
  void showSuccessDialog();
  // The report of the passed stage.
  void sendAmf();
  // After the lost battle: the failure page, then the village.
  void showFailDialog() override;

  const Mission_135_Language& langFile() const { return m_langFile; }

 private:
  explicit Mission_135(main& shell);
  // The screen host emptied, the village and the HUD opened.
  void leave();

  Mission_135_Language m_langFile;
  bool m_sent { false };
};

}  // namespace dw
