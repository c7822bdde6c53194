/*
 * Alternates dialogue and arena bouts until the stage can be reported. make opens the first lines,
 * and each dialogue ends by starting the next bout or, after the last one, by calling finish.
 * Nothing here waits for a bout's result: the stage goes on when the next showDialogue method is
 * called from outside.
 */
#include "missions/Mission_57.h"

#include "missions/ExamFlowChunin.h"
#include "missions/ExamManager.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_EXAM_STAGE(Mission_57::NAME, Mission_57);

std::shared_ptr<Mission_57> Mission_57::make(main& shell, const std::shared_ptr<platform::display::MovieClip>&) {
  std::shared_ptr<Mission_57> stage(new Mission_57(shell));
  stage->begin();
  return stage;
}

Mission_57::Mission_57(main& shell) : ChuninBattleStage(shell, NAME) {}

void Mission_57::begin() { boxThenBout(0, 4, 0); }

// Both ends are included: 0 to 4 shows five lines and then starts bout 0.
void Mission_57::boxThenBout(size_t first, size_t last, int bout) {
  chain(langFile.textArr, { { first, last, SPEAKER } },
        [this, bout] { ChuninExamFlow::startStage3Battle(shell(), bout); });
}

void Mission_57::showDialogue2() { boxThenBout(5, 5, 1); }

void Mission_57::showDialogue3() { boxThenBout(6, 7, 2); }

void Mission_57::showDialogue4() {
  chain(langFile.textArr, { { 8, 10, SPEAKER } }, [this] { finish(); });
}

void Mission_57::finish() {
  platform::Value list = platform::Value::array();
  for (const std::string& id : enemies) list.push_back(id);
  report(SERVER_STAGE, { current_battle, std::move(list) });
}

}  // namespace dw
