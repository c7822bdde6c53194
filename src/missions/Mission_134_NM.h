#pragma once
// The rune-pattern seal puzzle of jounin stage 3 (Mission_134): a hidden pattern of level + 1 distinct runes out of
// six, deduced from at most ten guesses, each scored by two counts: green, the slots holding the pattern's rune,
// and yellow, the runes of the guess that the pattern holds elsewhere. A solved pattern adds a seal to the stage
// and closes the puzzle a second later; the tenth wrong guess fails the stage after the examiner's line. The stage
// makes one puzzle and opens it again for every kekkai; nothing is sent to the server.
//
// While the second after a check runs, the puzzle takes no input: a solved pattern adds one seal only, and no
// guess is written past the tenth history row.
//
// Parts of the panel (the stage movie's "Kekkai", fixtures/art/Mission_134.cpp):
//   hintMc                             hidden at every opening
//   sealMc                             the seal picture, frame `level`; may hold sockets rune_1..rune_5 that show a
//                                      solved pattern
//   sealMc.sealBtnMc                   the seal button: frame 1 idle, "unlock" after a solved guess, "fail" after a
//                                      wrong one; its sockets rune_1..rune_5 shown blank for the pattern's length
//   sealMc.sealBtnMc.btnMc             the check button: frame 1 inactive, 2 active
//   rune0 .. rune4                     the guess's slots (a rune clip: frame 1 blank, frame k + 1 rune k; the slot
//                                      number in `txt`; `highlightMc` "show" while it is the next slot, else "idle")
//   selectedPatternHolder              the row holding the slots in use, slot 1 first
//   runeBtn_1 .. runeBtn_6             the rune buttons
//   clearBtn                           empties the guess
//   history_1 .. history_10            a row per guess: rune clips rune_1..rune_5, greenNotice.txt, yellowNotice.txt
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "com/utils/EventHandler.h"
#include "platform/display/MovieClip.h"
#include "platform/runtime/Runtime.h"
#include "shell/ScreenView.h"

namespace dw {

class main;

// What the puzzle needs of its stage and of the map that opened it.
class KekkaiStage {
 public:
  virtual ~KekkaiStage() = default;
  // Once per solved pattern.
  virtual void incrementSeal() = 0;
  // A line of the stage's story.
  virtual std::string storyLine(size_t line) const = 0;
  // Ends the stage (after the failure dialogue).
  virtual void endStage() = 0;
};
class KekkaiSpot {
 public:
  virtual ~KekkaiSpot() = default;
  // The puzzle closed after a solved pattern.
  virtual void onExit() = 0;
};

// The puzzle is a view of the stage that holds its panel: what it listens to and waits for goes with the stage at the
// latest.
class Mission_134_NM : public Screen::View {
 public:
  static constexpr std::array<int, 6> ALL_COLOR { 1, 2, 3, 4, 5, 6 };
  static constexpr int MAX_LEVEL = 4, MAX_GUESSES = 10;
  static constexpr int64_t PAUSE_MS = 1000;
  static constexpr size_t FAIL_LINE = 5;
  static constexpr int CHECK_INACTIVE = 1, CHECK_ACTIVE = 2;

  struct Score {
    int green { 0 };
    int yellow { 0 };
    bool operator==(const Score&) const = default;
  };
  // The two counts of a guess against a pattern of distinct runes: a rune guessed twice counts once, and a rune that
  // is green in some slot adds no yellow.
  static Score score(const std::vector<int>& pattern, const std::vector<int>& guess);
  // The whole numbers min to max in a random order; throws std::invalid_argument("Max value should be greater than
  // Min value!") when min is above max.
  static std::vector<int> getRandomSequence(int min, int max);

  static std::shared_ptr<Mission_134_NM> make(Screen& host);
  ~Mission_134_NM() override;

  // Opens the puzzle on the panel for a kekkai of that level (1 to 4); the stage shows the panel afterwards.
  void init(main& shell, std::shared_ptr<platform::display::MovieClip> panel, std::weak_ptr<KekkaiStage> stage,
            int level, std::weak_ptr<KekkaiSpot> map);

  // The player's side: a rune button (1 to 6), the clear button, the active check button.
  void pickRune(int rune);
  void clearGuess();
  void check();
  // Whether the panel takes input now (not during the pause after a check, nor once the puzzle ended).
  bool takesInput() const { return m_open && !m_paused; }

  int level { 1 };
  int choose { 6 };
  int curPos { 1 };
  bool completed { false };
  std::vector<int> generatedPattern;
  std::vector<int> selectedPattern;
  std::vector<std::vector<int>> patternHistory;
  std::shared_ptr<platform::display::MovieClip> panelMC;

 private:
  explicit Mission_134_NM(Screen& host) : View(host) {}
  int length() const { return level + 1; }
  void resetGuess();
  void refreshHighlight();
  void showHistory(size_t row, const std::vector<int>& guess, Score counts);
  void solved();
  void failed(size_t guesses);
  void close();
  std::shared_ptr<platform::display::MovieClip> clip(const std::string& path) const;
  std::shared_ptr<platform::display::MovieClip> slot(int j) const;
  void setText(const std::string& path, const std::string& text) const;
  // f after the pause that follows a check, unless the puzzle is opened again first.
  void afterPause(std::function<void()> f);

  std::weak_ptr<main> m_main;
  std::weak_ptr<KekkaiStage> m_stage;
  std::weak_ptr<KekkaiSpot> m_map;
  std::array<std::shared_ptr<platform::display::MovieClip>, 5> m_slots {};
  uint64_t m_pause { 0 };
  bool m_open { false }, m_paused { false };
};

}  // namespace dw
