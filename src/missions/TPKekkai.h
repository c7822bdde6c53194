#pragma once
// The rune seal of mission "msn_109": a row of runes to find in ten tries, judged by the server. The mission board
// starts it ("TPKekkai.start") and hands the start reply over; the screen shows the kekkai of the jounin exam's movie
// mission/mission_134 alone, collects a guess, sends it ("TPKekkai.guess" with the seal's code and the runes joined
// by ","), writes the server's green and yellow counts into a history of ten rows, and ends with the reward or the
// failure dialogue, back in the village. A miss shows the failed seal for a second, then an empty row.
//
// A start reply whose row or runes do not fit the art (1 to 5 slots, 1 to 6 rune buttons) is refused with a message
// and the screen leaves; a fault on a guess frees the press area again, so the same row can be sent once more.
//
// Parts (panelMC.Kekkai; art: fixtures/art/Mission_134.cpp): hintMc, sealMc (frame 4; sealBtnMc with frame 1,
// "unlock" and "fail", its press area btnMc of two frames and rune_1..rune_5), history_1..history_10 (rune_1..rune_5,
// greenNotice.txt, yellowNotice.txt), the slots rune0..rune4 (txt, highlightMc "show"/"idle"), selectedPatternHolder,
// runeBtn_1..runeBtn_6, clearBtn; beside Kekkai the maps Map_1, Map_3, Map_5, Map_7, Map_9, hidden.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "missions/MissionPuzzle.h"
#include "platform/display/MovieClip.h"
#include "platform/value/Value.h"
#include "shell/ScreenView.h"

namespace dw {

class TPKekkai : public MissionPuzzle {
 public:
  static constexpr std::string_view NAME = "TPKekkai";
  static constexpr std::string_view MISSION_ID = "msn_109";
  static constexpr std::string_view MOVIE = "mission/mission_134";
  static constexpr int SEAL_LEVEL = 4;
  static constexpr int HISTORY_ROWS = 10, MOST_RUNES = 5, MOST_COLOURS = 6;
  static constexpr int64_t SHOW_MS = 1000;
  static constexpr std::string_view LOAD_FAILED = "Failed to load the kekkai. Please try again.";
  static constexpr std::string_view BAD_START = "This kekkai cannot be shown. Please try again.";

  // The start reply's seal, when it fits the art.
  struct Seal {
    std::string code;
    int runes { 0 }, colours { 0 };
  };
  static std::optional<Seal> sealOf(const platform::Value& start);

  // Builds the screen from the mission board's start reply and loads its movie; a reply that does not fit is told
  // and the village comes back.
  static std::shared_ptr<TPKekkai> open(main& shell, const platform::Value& start);
  TPKekkai(main& shell, Seal seal);
  ~TPKekkai() override;

  void chooseRune(int rune);
  void clearRow();
  void sendGuess();

  const std::vector<int>& selected() const { return m_selected; }
  int guessCount() const { return m_guessCount; }
  bool busy() const { return m_busy; }
  const std::shared_ptr<platform::display::MovieClip>& kekkai() const { return m_mc; }

 private:
  void onLoaded(const std::shared_ptr<platform::display::MovieClip>& root);
  platform::display::DisplayObjectPtr in(std::string_view path) const;
  void resetRow();
  void armPress(bool ready);
  void onGuess(const platform::Value& raw);
  void release() override;

  Seal m_seal;
  std::shared_ptr<platform::display::MovieClip> m_root, m_mc;
  std::vector<std::shared_ptr<platform::display::MovieClip>> m_slots;
  std::vector<int> m_selected;
  int m_guessCount { 0 };
  bool m_busy { false };
  bool m_pressArmed { false };
  // The seal's press while it is armed.
  Wirings m_wirings { *this };
};

}  // namespace dw
