/*
 * Gives the shared exam board its jounin content: the five stages' titles and briefings, the
 * promotion's name and the server's stage offset. The two overrides pass a started stage and a
 * granted promotion on to the shell.
 */
#include "missions/JouninExam.h"

#include "com/utils/DisplayNames.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(JouninExam::NAME, JouninExam);
DW_REGISTER_PARTS_UNDER(JouninExam::NAME, "panelMC", ExamBoard::parts());

const ExamBoard::Exam& JouninExam::exam() {
  // A function-local static, built at the first call and kept to the program's end, so the
  // reference stays valid for each board.
  static const Exam jounin {
    "JouninExam",
    "promoteToJounin",
    SERVER_STAGE_OFFSET,
    { {
        { "Stage I - Hand Seals",
          "To be promoted to Jounin, you need to pass a series of tests and exams. First test: can you learn a jutsu "
          "quickly?" },
        { "Stage II - Shinobi Tower",
          "Reach the top of the Tower. Note: Team mates aren't allowed to go inside of the tower with you." },
        { "Stage III - The Kekkai", "Unseal all the Kekkai in the forest." },
        { "Stage IV - The Elements", "Lead your team and challenge the Shinkigami of Elements!" },
        { "Stage V - The Orochi",
          "Hunt Orochi the Yamata No Orochi. Advice: Make sure you recruit 2 team mates to assist you in this "
          "mission. Mission Complete upon capture of the Giant Snake (only)." },
    } },
  };
  return jounin;
}

JouninExam::JouninExam(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : ExamBoard(shell, NAME, std::dynamic_pointer_cast<DisplayObjectContainer>(movie), exam()) {
  // Called here because openStage and promote cannot be reached by virtual calls while the base is
  // still being constructed.
  requestData();
}

void JouninExam::openStage(const std::string& stageName) { shell().loadJouninStage(stageName); }

void JouninExam::promote(const platform::Value& rewards) { shell().makeJounin(rewards); }

}  // namespace dw
