/*
 * Plays a fixed conversation, starts one team battle and sends the report after a closing line.
 * begin leads into the battle through the chain's final callback. Control returns when
 * showFinalDialogue is called, whose own callback runs finish.
 */
#include "missions/Mission_58.h"

#include "missions/ExamFlowChunin.h"
#include "missions/ExamManager.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_EXAM_STAGE(Mission_58::NAME, Mission_58);

std::shared_ptr<Mission_58> Mission_58::make(main& shell, const std::shared_ptr<platform::display::MovieClip>&) {
  std::shared_ptr<Mission_58> stage(new Mission_58(shell));
  stage->begin();
  return stage;
}

Mission_58::Mission_58(main& shell) : ChuninBattleStage(shell, NAME) {}

void Mission_58::begin() {
  chain(langFile.textArr,
        { { 0, 2, "ken" },
          { 3, 3, "kojima" },
          { 4, 4, "yudai" },
          { 5, 6, "kojima" },
          { 7, 9, "aniki" },
          { 10, 10, "ken" },
          { 11, 11, "kojima" },
          { 12, 12, "yudai" },
          { 13, 13, "kara" },
          { 14, 14, "shin" },
          { 15, 15, "genzu" } },
        [this] { ChuninExamFlow::startStage4Battle(shell()); });
}

void Mission_58::showFinalDialogue() {
  chain(langFile.textArr, { { 17, 17, "yudai" } }, [this] { finish(); });
}

void Mission_58::finish() {
  platform::Value list = platform::Value::array();
  // Read from the shell when the report is made, not kept from the start of the stage.
  for (const std::string& id : shell().stage4_enemies) list.push_back(id);
  report(SERVER_STAGE, { std::move(list) });
}

}  // namespace dw
