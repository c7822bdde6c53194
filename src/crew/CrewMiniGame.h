#pragma once
// The crew's memory-steps minigame (swfpanels/CrewMiniGame), opened from the minigame
// popup of the crew village and of the crew war board. Each attempt is granted and judged by the crew service: the
// board shows a sequence of cells one after the other, the player clicks the same cells in the same order before the
// stage's countdown runs out. Three stages (9 cells and 3 steps in 45 s, 16 and 4 in 30 s, 25 and 6 in 20 s) share
// three hearts; a wrong click costs one. Tokens buy 10 more seconds or a heart back (the service charges and answers
// with the balance). Clearing the third stage finishes the attempt with result 1, running out of hearts or time
// with 0; the finish carries the MD5 of c|t|r|n.
//
// The answering phase ends when a stage is cleared: clicks on the cleared board cost nothing, and both purchases are
// refused outside the answering phase, so no countdown runs between stages. Leaving has the opener redraw its
// status and its minigame count. Art: fixtures/art/CrewMiniGame.cpp.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "com/utils/PM_PRNG.h"
#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"
#include "shell/ScreenView.h"

namespace dw {

// The stage countdown: a one-second timer of as many repeats as the seconds it was started with, which writes the
// seconds left into the holder's text `timer` by its pattern ("[time]" stands for them).
class EnergyRefillSystem {
 public:
  using Callback = std::function<void()>;
  explicit EnergyRefillSystem(platform::Runtime& runtime) : m_runtime(runtime) {}
  ~EnergyRefillSystem() { stopTimer(); }

  // With 0 seconds the completion runs at once. A running timer keeps its own repeats; only the seconds and the
  // callbacks change.
  void startTimer(const std::shared_ptr<platform::display::DisplayObjectContainer>& holder, int64_t seconds,
                  Callback complete, Callback tick, std::string pattern, bool updateSlot = true);
  void stopTimer();
  bool running() const { return m_timer != 0; }
  int64_t seconds() const { return m_seconds; }

 private:
  void onTick();
  void write();

  platform::Runtime& m_runtime;
  std::weak_ptr<platform::display::DisplayObjectContainer> m_holder;
  int64_t m_seconds { 0 };
  int64_t m_repeats { 0 };
  Callback m_complete, m_tick;
  std::string m_pattern;
  bool m_updateSlot { true };
  platform::TimerId m_timer { 0 };
};

class CrewMiniGame : public Screen {
 public:
  static constexpr std::string_view NAME = "CrewMiniGame";
  struct Level {
    int level, time, size, step;
  };
  static constexpr Level levelData[3] = { { 1, 45, 9, 3 }, { 2, 30, 16, 4 }, { 3, 20, 25, 6 } };
  static constexpr int totalLevel = 3;
  static constexpr int TimeFree = 5, HeartFree = 10;
  static constexpr int TIME_BOUGHT = 10, HEARTS = 3;
  static constexpr std::string_view START_FAILED = "Unable to start the game";
  static constexpr std::string_view WAIT_START = "Please wait the game start";
  static constexpr std::string_view HEART_FULL = "Heart is full";

  // What the opener does when the game is left: redraw its status and its minigame count.
  using Opener = std::function<void()>;
  CrewMiniGame(main& shell, const platform::display::DisplayObjectPtr& root, Opener opener);
  ~CrewMiniGame() override;
  // Makes the game over the loaded movie, adds it to the screen host and starts it.
  static std::shared_ptr<CrewMiniGame> open(main& shell, const platform::display::DisplayObjectPtr& root,
                                            Opener opener);

  void startGame();
  void backToCrewWar() { destroy(); }

  // --- rules ---
  // `step` distinct cells of a board of `size`, in the order drawn.
  static std::vector<int> drawSequence(int size, int step, PM_PRNG& random);

  // --- state, for the tests ---
  int currStage() const { return m_currStage; }
  const std::vector<int>& correctStep() const { return m_correctStep; }
  int clickedStep() const { return m_clickedStep; }
  bool isPlayed() const { return m_isPlayed; }
  int heartRemain() const { return m_heartRemain; }
  int64_t energyRefillRemainTime() const { return m_energyRefillRemainTime; }
  const EnergyRefillSystem& countdown() const { return *m_countdown; }
  PM_PRNG& random() { return m_random; }

 protected:
  void teardown() override;

 private:
  std::shared_ptr<platform::display::MovieClip> panelMC() const;
  std::shared_ptr<platform::display::DisplayObjectContainer> panelMc() const;
  std::shared_ptr<platform::display::MovieClip> clip(std::string_view name) const;
  std::shared_ptr<platform::display::DisplayObjectContainer> board() const;
  std::shared_ptr<platform::display::MovieClip> cell(int number) const;
  const Level& stage() const { return levelData[std::max(0, m_currStage - 1)]; }

  void loadPanelContent(bool keepClicked = false);
  void onStart(const std::optional<platform::Value>& reply);
  void changeStage();
  void onStage();
  void showNextStep();
  void startCountdown(int64_t seconds);
  void onCell(int number);
  void updateHeart();
  void nextStage();
  void finishGame(int result = 0);
  void showLose();
  // A result popup: played from "show", and at its frame 4 its title, its line, the logo at frame 22 and its one
  // button, which does onButton.
  struct ResultPopup {
    const char* clip;
    std::string_view title;
    const char* line;
    std::string_view lineText;
    const char* button;
    std::string_view caption;
  };
  void showResult(const ResultPopup& popup, std::function<void()> onButton);
  void buyTime();
  void buyHeart();
  // What the service sells in the game: more time, a heart.
  static constexpr int BUY_TIME = 1, BUY_HEART = 2;
  void buy(int what);

  Opener m_opener;
  std::unique_ptr<EnergyRefillSystem> m_countdown;
  platform::Value m_c, m_ts;
  std::vector<int> m_correctStep;
  int m_currStage { 0 }, m_currStep { 0 }, m_clickedStep { 0 }, m_calledFinishTime { 0 };
  int m_heartRemain { HEARTS };
  int64_t m_energyRefillRemainTime { 0 };
  bool m_isPlayed { false }, m_finished { false };
  PM_PRNG m_random;
  // The board's buttons and cells, wired anew with each stage, and the buttons of the win and lose popups.
  Wirings m_wirings { *this };
};

}  // namespace dw
