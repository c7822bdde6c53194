#pragma once
// The scripted battles of the exam stages, as the shell's starters open them: any open battle screen destroyed, the
// stage's walk map hidden where the stage asks, the stage's battle flag set, then the record's mission id, level
// and battle code, the battle screen opened (kept) and set up in the mode "EXAM" with its background, the player's
// character on the player's side and the stage's enemies on the other. No exam battle asks the server for
// anything: its battle code is a fixed text of the stage, and its result is never reported.
//
// A lost exam battle is handed to the running stage (ExamStage::showFailDialog) by the battle end's step
// "showFailDialog", which startExamBattle registers.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

class main;

struct ExamBattle {
  std::string mission_id;
  std::optional<int> level;  // the record's mission level; left as it is when empty
  std::string battle_code;
  std::string background;  // a movie of mission/
  std::string part { "BattleBG" };
  std::vector<std::string> enemies;
  bool hideMap { true };
  bool teammatesControllable { false };
};

// The background movie named by the mission record (its `msn_bg`); empty when the game data has no such mission.
std::string examMissionBackground(std::string_view missionId);
// Opens the battle; flag is the stage's battle flag on the shell.
void startExamBattle(main& shell, bool& flag, const ExamBattle& battle);
// The walk map of the running stage shown (or hidden).
void showExamMap(main& shell, bool visible);
// The battle screen taken off the screen host, destroyed and forgotten.
void closeExamBattle(main& shell);

}  // namespace dw
