/*
 * Gives the shared exam board its chunin part: the texts of the five stages, the server names and
 * the two shell calls that open a stage and carry out the promotion. The board's own logic stays
 * in the base class, which calls back through the two overrides.
 */
#include "missions/ChuninExam.h"

#include "com/utils/DisplayNames.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(ChuninExam::NAME, ChuninExam);
DW_REGISTER_PARTS_UNDER(ChuninExam::NAME, "panelMC", ExamBoard::parts());

const ExamBoard::Exam& ChuninExam::exam() {
  // Built on the first call and shared by reference afterwards.
  static const Exam chunin {
    "ChuninExam",
    "promoteToChunin",
    0,
    { {
        { "Stage I - Written Test",
          "To be promoted to Chunin, you need to pass a series of tests and exams. The first round is a written "
          "test." },
        { "Stage II - Scroll War", "Don't forget to recruit your teammates before you start your next exam." },
        { "Stage III - Arena",
          "The third exam is to finish a 1vs1 battle you will fight with other ninja candidates. Note: No teammates "
          "can go inside the Tower with you!" },
        { "Stage IV - Team Battle", "Team cooperation is very important. The final exam is to test your teamwork." },
        { "Stage V - Finale",
          "Help Shin and Genzu to defeat Kojima and save Ken. Note: No teammates can go inside with you!" },
    } },
  };
  return chunin;
}

// A movie that is not a container reaches the base as null, since the cast is a dynamic one.
ChuninExam::ChuninExam(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : ExamBoard(shell, NAME, std::dynamic_pointer_cast<DisplayObjectContainer>(movie), exam()) {
  requestData();
}

void ChuninExam::openStage(const std::string& stageName) { shell().loadStage(stageName); }

void ChuninExam::promote(const platform::Value& rewards) { shell().makeChunin(rewards); }

}  // namespace dw
