#pragma once
// Chunin stage 4, the team battle: eleven boxes of the team, the proctors and the exam's guards, one battle of the
// player's team against the three guards, the proctor's word after it (showFinalDialogue, called by the shell),
// then the stage's report with the shell's stage4_enemies. The stage has no movie.
#include <memory>

#include "missions/ChuninBattleStage.h"
#include "missions/ChuninStoryTexts.h"

namespace dw {

class Mission_58 : public ChuninBattleStage {
 public:
  static constexpr const char* NAME = "Mission_58";
  static constexpr int SERVER_STAGE = 4;

  static std::shared_ptr<Mission_58> make(main& shell, const std::shared_ptr<platform::display::MovieClip>& root);

  void showFinalDialogue();
  void finish();

  Mission_58_Language langFile;

 private:
  explicit Mission_58(main& shell);
  void begin();
};

}  // namespace dw
