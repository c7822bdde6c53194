/*
 * Reports a passed stage to the server at most once, then on the reply clears the screen host and
 * returns to the village.
 */
#include "missions/ChuninBattleStage.h"

#include "Storage/Character.h"
#include "missions/ExamFinish.h"
#include "shell/main.h"

namespace dw {

ChuninBattleStage::ChuninBattleStage(main& shell, std::string_view name) : ExamStage(shell, name, nullptr) {}

void ChuninBattleStage::report(int serverStage, std::vector<platform::Value> rest) {
  if (m_sent) return;
  // Set before the call goes out, so a second pass reported while the reply is pending sends
  // nothing.
  m_sent = true;
  platform::Value args = platform::Value::array({ Character::sessionkey, Character::char_id, serverStage });
  for (platform::Value& value : rest) args.push_back(std::move(value));
  ExamStage::report(FINISH_CALL, std::move(args), guard([this] { onPassed(); }));
}

void ChuninBattleStage::onPassed() {
  shell().removeAllChildsFromLoader();
  backToVillage();
}

}  // namespace dw
