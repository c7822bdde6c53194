#include "missions/ChuninBattleStage.h"

#include "Storage/Character.h"
#include "missions/ExamFinish.h"
#include "shell/main.h"

namespace dw {

ChuninBattleStage::ChuninBattleStage(main& shell) : m_main(std::static_pointer_cast<main>(shell.shared_from_this())) {}

void ChuninBattleStage::chain(const std::vector<std::string>& story, std::vector<Box> boxes, Step then) {
  auto m = shell();
  if (!m || m_ended) return;
  if (boxes.empty()) {
    if (then) then(*this);
    return;
  }
  const Box box = boxes.front();
  boxes.erase(boxes.begin());
  std::vector<std::string> lines;
  for (size_t i = box.first; i <= box.last && i < story.size(); ++i) lines.push_back(story[i]);
  std::weak_ptr<ChuninBattleStage> self = std::static_pointer_cast<ChuninBattleStage>(shared_from_this());
  // The story outlives no stage: the text list belongs to the stage that the weak pointer guards.
  const std::vector<std::string>* text = &story;
  m->showDialogue(
      std::move(lines),
      [self, text, rest = std::move(boxes), then = std::move(then)]() mutable {
        if (auto stage = self.lock(); stage && !stage->m_ended) stage->chain(*text, std::move(rest), std::move(then));
      },
      box.portrait);
}

void ChuninBattleStage::report(int serverStage, std::vector<platform::Value> rest) {
  auto m = shell();
  if (!m || m_ended || m_sent) return;
  m_sent = true;
  platform::Value args = platform::Value::array({ Character::sessionkey, Character::char_id, serverStage });
  for (platform::Value& value : rest) args.push_back(std::move(value));
  std::weak_ptr<ChuninBattleStage> self = std::static_pointer_cast<ChuninBattleStage>(shared_from_this());
  reportExamStage(
      *m, FINISH_CALL, std::move(args),
      [self] {
        auto stage = self.lock();
        return stage && !stage->m_ended;
      },
      [self] {
        if (auto stage = self.lock()) stage->onPassed();
      });
}

void ChuninBattleStage::onPassed() {
  if (m_ended) return;
  m_ended = true;
  auto m = shell();
  if (!m) return;
  m->removeAllChildsFromLoader();
  m->loadPanel("Panels.Village");
  m->loadPanel("Panels.HUD");
}

}  // namespace dw
