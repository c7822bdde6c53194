#pragma once
// The chunin exam board: the external screen "ChuninExam" (art swfpanels/ChuninExam, fixtures/art/ExamBoards.cpp),
// opened from the HUD's "btn_ChuninExam", from which a genin takes the five stages of the chunin exam and, once all
// five are passed, claims the promotion to chunin. The board and the server number the stages alike, 1 to 5; a
// start the server accepts goes to the shell's loadStage. The stages report themselves with
// "ChuninExam.finishStage"; the board reads the result the next time it opens. The parts and the rules it shares
// with the other rank exam boards are in ExamBoard.h.
#include <memory>
#include <string_view>

#include "missions/ExamBoard.h"

namespace dw {

class ChuninExam : public ExamBoard {
 public:
  static constexpr std::string_view NAME = "ChuninExam";
  static const Exam& exam();

  ChuninExam(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);

 protected:
  void openStage(const std::string& stageName) override;
  void promote(const platform::Value& rewards) override;
};

}  // namespace dw
