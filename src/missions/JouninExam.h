#pragma once
// The jounin exam board: the external screen "JouninExam" (art swfpanels/JouninExam, fixtures/art/ExamBoards.cpp),
// opened from the HUD's "btn_JouninExam", from which a chunin takes the five stages of the jounin exam and, once all
// five are passed, claims the promotion to jounin. The board numbers its stages 1 to 5, the server 6 to 10; a
// start the server accepts goes to the shell's loadJouninStage. The stages report themselves with
// "JouninExam.finishStage"; the board reads the result the next time it opens. The parts and the rules it shares
// with the other rank exam boards are in ExamBoard.h.
#include <memory>
#include <string_view>

#include "missions/ExamBoard.h"

namespace dw {

class JouninExam : public ExamBoard {
 public:
  static constexpr std::string_view NAME = "JouninExam";
  static constexpr int SERVER_STAGE_OFFSET = 5;
  static const Exam& exam();

  JouninExam(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);

 protected:
  void openStage(const std::string& stageName) override;
  void promote(const platform::Value& rewards) override;
};

}  // namespace dw
