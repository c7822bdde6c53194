#pragma once
// Chunin stage 3, the arena: three bouts fought alone against the opponents of main.stage3_enemies, the proctor's
// lines before, between and after them (portrait "notshin1"), then the stage's report. The shell counts the wins
// (main.stage3_battle) and calls showDialogue2, showDialogue3 and showDialogue4 after the first, second and third.
// The stage has no movie.
#include <memory>

#include "missions/ChuninBattleStage.h"
#include "missions/ChuninStoryTexts.h"

namespace dw {

class Mission_57 : public ChuninBattleStage {
 public:
  static constexpr const char* NAME = "Mission_57";
  static constexpr int SERVER_STAGE = 3;
  static constexpr const char* SPEAKER = "notshin1";

  // The root is ignored: the stage has no movie. The first box opens at once.
  static std::shared_ptr<Mission_57> make(main& shell, const std::shared_ptr<platform::display::MovieClip>& root);

  void showDialogue2();
  void showDialogue3();
  void showDialogue4();
  // The report: the stage's own opponents and current_battle, which no bout changes.
  void finish();

  Mission_57_Language langFile;
  std::vector<std::string> enemies { "ene_65", "ene_63", "ene_64" };
  int current_battle { 0 };

 private:
  explicit Mission_57(main& shell);
  void begin();
  // Lines first..last, then bout i.
  void boxThenBout(size_t first, size_t last, int bout);
};

}  // namespace dw
