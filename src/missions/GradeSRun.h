#pragma once
// The chain of stage 2 of a grade-S run: three battles under the one battle code of the board's start, fought one
// after the other with the player's team carrying its health from battle to battle. The battle end routes a won
// battle of a run by the stage on the player record (Combat/BattleFinish.cpp); the chain's step is registered with
// the shell under "startGradeSBattle".
//
// The shell's grade_s_battle_enemies holds the three teams one after the other, three ids each: battle i fights
// the entries 3i to 3i + 2.
#include <string>
#include <vector>

namespace dw {

class main;

namespace GradeSRun {

constexpr int BATTLES = 3, TEAM = 3;
constexpr const char* BACKGROUND = "mission_275";

// The team of battle i (0 to 2) as the shell holds it; empty for another index.
std::vector<std::string> team(const main& shell, int index);
// Registers the chain's step with the shell, then starts battle i: the battle screen of an earlier battle is
// destroyed first.
void startGradeSBattle(main& shell, int index);

}  // namespace GradeSRun
}  // namespace dw
