#pragma once
// Grade-S stage 3, the ambush run: the player's figure runs in place over a scrolling background while a marker
// with the player's head crosses a bar 650 pixels long. At random, and at the latest at points the run's minimum
// spreads over the bar, an ambush stops the run: its notice plays and the shell starts the engagement's battle;
// after a won battle the shell resumes the run. When the marker reaches the end, the last engagement's battle screen
// is ended as won, which sends the mission's finish.
//
// Art: the movie swfpanels/Ambush, its `panelMC` with `ambushMc` (labels "idle" and "play"; its 29th frame ends the
// notice), `runBar` (the bar; the marker `closeup` is put in it), `bg` (played while running) and `charMc` (the
// figure's holder); fixtures/art/ExamStages.cpp.
#include <array>
#include <memory>

#include "missions/ExamStage.h"

namespace dw {

class CharacterModel;
class main;

class Ambush : public ExamStage {
 public:
  static constexpr const char* NAME = "Ambush";
  static constexpr double TIME = 30, DISTANCE = 650;
  static constexpr double ENEMY_DEFAULT_HIT_CHANCE = 0.0001, ENEMY_HIT_CHANCE_INC = 0.0001;
  static constexpr double FORCED_AFTER_X = 200;
  // The notice's frame (1-based) whose script starts the battle.
  static constexpr int NOTICE_END_FRAME = 29;
  static constexpr size_t ROLLS = 100;

  // Made with the shell and the movie's root; the player's figure comes from the shell.
  static std::shared_ptr<Ambush> make(main& shell, const std::shared_ptr<platform::display::MovieClip>& root);

  // Shows the run again and restarts it (after a won engagement).
  void resume() override;
  void pause();
  // One frame of the run.
  void step();
  // The notice's end: the engagement's battle.
  void onAmbushFinish();
  void onGoal();

  bool running() const { return m_running; }
  double markerX() const;

  std::array<double, ROLLS> randomNumberArr {};
  size_t randomNumberFlag { 0 };
  double enemyHitChance { ENEMY_DEFAULT_HIT_CHANCE };
  int engagedNum { 0 }, minEngageNum { 3 }, maxEngageNum { 5 };
  std::shared_ptr<platform::display::MovieClip> panelMC;
  std::shared_ptr<CharacterModel> characterMC;

 private:
  Ambush(main& shell, const std::shared_ptr<platform::display::MovieClip>& root,
         std::shared_ptr<CharacterModel> figure);
  void start();
  std::shared_ptr<platform::display::MovieClip> clipOf(const char* name) const;

  bool m_running { false };
};

}  // namespace dw
