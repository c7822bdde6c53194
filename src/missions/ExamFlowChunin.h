#pragma once
// The shell's side of chunin stages 2 to 5: the starters of their scripted battles and the steps that hand a won
// battle back to the running stage. The battle end reaches the steps by name ("continueStage2" with which scroll,
// "continueStage3", "continueStage4", "continueStage5"), registered by every starter.
//
// Stage 2 (the scroll war) fights three copies of the exam enemy on each of its two scroll maps, the map hidden
// under the battle, with the recruited team mates; its battle end is recognised by the exam enemy ("ene_31" map 9,
// "ene_36" map 5), since opening the battle screen clears its flag. Stage 3 (the arena) fights its three opponents
// one by one and alone; main.stage3_battle counts the wins between them. Stage 4 (the team battle) fights three
// exam guards with the team; stage 5 (the finale) fights two with the story allies "npc_1" and "npc_2", and its
// win empties the player's recruited team mates. No battle is reported to the server.
#include <string_view>

namespace dw {

class main;

class ChuninExamFlow {
 public:
  static constexpr int MISSION_LEVEL = 20;

  static void startStage2Battle1(main& shell);
  static void startStage2Battle2(main& shell);
  // Opponent i (0 to 2) of main.stage3_enemies; any other i starts nothing.
  static void startStage3Battle(main& shell, int i);
  static void startStage4Battle(main& shell);
  static void startStage5Battle(main& shell);

  // which 1: the scroll of map 9; otherwise the scroll of map 5.
  static void continueStage2(main& shell, int which);
  static void continueStage3(main& shell);
  static void continueStage4(main& shell);
  static void continueStage5(main& shell);
};

}  // namespace dw
