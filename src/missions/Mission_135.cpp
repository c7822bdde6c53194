/*
 * Wraps a battle run by the shell in dialogue. Construction queues the briefing, whose end starts
 * the battle, and the outcome comes back through showSuccessDialog or showFailDialog. A win passes
 * through sendAmf before leave, while a loss goes to leave directly.
 */
#include "missions/Mission_135.h"

#include "Storage/Character.h"

#include "missions/ExamFinish.h"
#include "missions/ExamManager.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_EXAM_STAGE(Mission_135::NAME, Mission_135);

// The array order is fixed: session key, character id, stage, then the enemy ids as a nested
// array, empty when there are none.
platform::Value teamStageReport(const main& shell, int serverStage) {
  platform::Value enemies = platform::Value::array();
  for (const std::string& id : shell.stage5_enemies) enemies.push_back(id);
  return platform::Value::array({ Character::sessionkey, Character::char_id, serverStage, enemies });
}

std::shared_ptr<Mission_135> Mission_135::make(main& shell, const std::shared_ptr<platform::display::MovieClip>&) {
  return std::shared_ptr<Mission_135>(new Mission_135(shell));
}

Mission_135::Mission_135(main& shell) : ExamStage(shell, NAME, nullptr) {
  chain(m_langFile.textArr, { { 0, BRIEFING_LINES - 1, SPEAKER } }, [this] { this->shell().startJouninStage4(); });
}

void Mission_135::showSuccessDialog() {
  if (ended()) return;
  chain(m_langFile.textArr, { { SUCCESS_LINE, SUCCESS_LINE, SPEAKER } }, [this] { sendAmf(); });
}

void Mission_135::sendAmf() {
  if (ended() || m_sent) return;
  // Set before the request goes out, so a second call while the reply is pending sends nothing.
  m_sent = true;
  report("JouninExam.finishStage", teamStageReport(shell(), SERVER_STAGE), guard([this] { leave(); }));
}

void Mission_135::showFailDialog() {
  if (ended()) return;
  chain(m_langFile.textArr, { { FAIL_LINE, FAIL_LINE, SPEAKER } }, [this] { leave(); });
}

void Mission_135::leave() {
  shell().removeAllChildsFromLoader();
  backToVillage();
}

}  // namespace dw
