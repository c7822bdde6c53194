#include "missions/Mission_135.h"

#include "Storage/Character.h"

#include "missions/ExamFinish.h"
#include "missions/ExamManager.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_EXAM_STAGE(Mission_135::NAME, Mission_135);

platform::Value teamStageReport(const main& shell, int serverStage) {
  platform::Value enemies = platform::Value::array();
  for (const std::string& id : shell.stage5_enemies) enemies.push_back(id);
  return platform::Value::array({ Character::sessionkey, Character::char_id, serverStage, enemies });
}

std::shared_ptr<Mission_135> Mission_135::make(main& shell, const std::shared_ptr<platform::display::MovieClip>&) {
  std::shared_ptr<Mission_135> stage(new Mission_135(shell));
  stage->begin();
  return stage;
}

Mission_135::Mission_135(main& shell) : m_main(std::static_pointer_cast<main>(shell.shared_from_this())) {
  setName(NAME);
}

void Mission_135::begin() {
  auto shell = m_main.lock();
  if (!shell) return;
  std::weak_ptr<Mission_135> self = std::static_pointer_cast<Mission_135>(shared_from_this());
  std::vector<std::string> briefing(m_langFile.textArr.begin(), m_langFile.textArr.begin() + BRIEFING_LINES);
  shell->showDialogue(
      std::move(briefing),
      [self] {
        auto stage = self.lock();
        if (!stage || stage->m_ended) return;
        if (auto m = stage->m_main.lock()) m->startJouninStage4();
      },
      SPEAKER);
}

void Mission_135::showSuccessDialog() {
  auto shell = m_main.lock();
  if (!shell || m_ended) return;
  std::weak_ptr<Mission_135> self = std::static_pointer_cast<Mission_135>(shared_from_this());
  shell->showDialogue(
      { m_langFile.textArr[SUCCESS_LINE] },
      [self] {
        if (auto stage = self.lock(); stage && !stage->m_ended) stage->sendAmf();
      },
      SPEAKER);
}

void Mission_135::sendAmf() {
  auto shell = m_main.lock();
  if (!shell || m_ended || m_sent) return;
  m_sent = true;
  std::weak_ptr<Mission_135> self = std::static_pointer_cast<Mission_135>(shared_from_this());
  reportExamStage(
      *shell, "JouninExam.finishStage", teamStageReport(*shell, SERVER_STAGE),
      [self] {
        auto stage = self.lock();
        return stage && !stage->m_ended;
      },
      [self] {
        if (auto stage = self.lock()) stage->destroy();
      });
}

void Mission_135::showFailDialog() {
  auto shell = m_main.lock();
  if (!shell || m_ended) return;
  std::weak_ptr<Mission_135> self = std::static_pointer_cast<Mission_135>(shared_from_this());
  shell->showDialogue(
      { m_langFile.textArr[FAIL_LINE] },
      [self] {
        if (auto stage = self.lock(); stage && !stage->m_ended) stage->destroy();
      },
      SPEAKER);
}

void Mission_135::destroy() {
  if (m_ended) return;
  m_ended = true;
  auto shell = m_main.lock();
  if (!shell) return;
  shell->removeAllChildsFromLoader();
  shell->loadPanel("Panels.Village");
  shell->loadPanel("Panels.HUD");
}

}  // namespace dw
