#pragma once
// Opening the battle of an exam or grade-S stage from the shell's starters (missions/ExamStageLoaders.cpp): the
// open battle screen destroyed and forgotten, a new one opened and kept in main.combat, set up in the mode on the
// background movie's part, the player's character on the player side and the enemies in order, and started.
#include <string>
#include <string_view>
#include <vector>

namespace dw {

class main;

void destroyBattleScreen(main& shell);
void startBattleAgainst(main& shell, std::string_view mode, const std::string& background, const std::string& part,
                        const std::vector<std::string>& enemies);

}  // namespace dw
