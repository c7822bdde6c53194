#pragma once
// Chakra Flow, the pipe puzzle of mission "msn_110": a board of 9 by 9 channel tiles, straights and elbows, each at a
// rotation. A click turns one tile a quarter turn clockwise and uses one chance; once the channels lead from the
// source, which enters tile 0 from the left, to the release seal on the right of tile 80, the turns go to the server
// ("SteamMachine.finish" with the board's code and the turned tiles joined by ","), which judges them and pays SS.
// When the chances run out first, the lose screen offers the way out. There is no timer.
//
// The mission board closes itself and opens the puzzle; the puzzle asks for its board ("SteamMachine.start") once the
// examiner's opening words are read. Its art is the panel class `mission_panel_13` of the ninja tutor's movie
// mission/mission_251 (fixtures/art/SteamMachine.cpp): `Holder_0`..`Holder_80` (frame = tile kind, `item` frame 1
// empty, 2 filled), `startMC`, `endMC`, `chanceTxt`, `stageLT`, the exam's extras, and the labels "count",
// "complete" and "lose". The panel's frames call the hooks below by their dispatch actions, each an event of the
// hook's name that reaches the panel (the lose screen's `onLoseInit` comes from the lose clip itself, bubbling).
//
// A start whose board does not fit the art (not 81 kinds and rotations, a kind the tiles have no frame for, a
// rotation outside 0-3) is refused with a message and the puzzle leaves; a board with no chances shows the lose
// screen at once; a fault on either call lifts the overlay and says so (a faulted start leaves, a faulted finish
// shows the lose screen, as a refused one does).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/amf/Reply.h"
#include "missions/MissionPuzzle.h"
#include "platform/display/MovieClip.h"
#include "platform/value/Value.h"

namespace dw {

class SteamMachine : public MissionPuzzle {
 public:
  static constexpr std::string_view NAME = "SteamMachine";
  static constexpr std::string_view MISSION_ID = "msn_110";
  static constexpr std::string_view MOVIE = "mission/mission_251";
  static constexpr std::string_view PANEL_CLASS = "mission_panel_13";
  static constexpr int N = 9, TILES = N * N;
  static constexpr double BOARD_X = 165.1, BOARD_Y = 198.95, CELL = 600.0 / 9;
  static constexpr double START_Y = 148.4, END_Y = 675.8;
  static constexpr double PANEL_SCALE_X = 1.9985, PANEL_SCALE_Y = 1.3818;
  static constexpr double TOP_STRIP_X = 330, TOP_STRIP_Y = 140;
  static constexpr int64_t COMPLETE_DELAY_MS = 600;
  // Directions, and their opening bits.
  enum Direction { LEFT = 0, UP = 1, RIGHT = 2, DOWN = 3 };
  static constexpr int STRAIGHT = 1;

  static constexpr std::string_view TITLE = "Chakra Flow";
  static constexpr std::string_view INTRO =
      "Your chakra is blocked! Turn the channels so it flows from the source to the release seal. Each turn uses one "
      "chance - there is no time limit.";
  static constexpr std::string_view LOAD_FAILED = "Failed to load Chakra Flow. Please try again.";
  static constexpr std::string_view BAD_BOARD = "This board cannot be shown. Please try again.";
  static constexpr std::string_view LOSE_TITLE = "Failed";
  static constexpr std::string_view LOSE_DETAIL = "Out of chances. This did not use your daily entry - try again!";
  static constexpr std::string_view CHANCES_SUFFIX = " Chances Left ";

  // The opening bits of a tile of the kind at the rotation (quarter turns clockwise): bit d for direction d.
  static int opens(int type, int rotation);
  // The neighbour of tile i in the direction, or -1 at the board's edge.
  static int step(int i, int direction);
  // Every tile connected to the source, in the order first seen, when the channels reach the seal; none otherwise.
  static std::optional<std::vector<int>> reached(const std::vector<int>& types, const std::vector<int>& rots);

  // The board of a start reply, when it fits tiles of `kinds` frames.
  struct Board {
    std::string code;
    std::vector<int> types, rots;
    int chances { 0 };
  };
  static Typed<Board> boardOf(const platform::Value& start, int kinds);

  // Loads the movie and runs the puzzle to its end.
  static std::shared_ptr<SteamMachine> open(main& shell);
  explicit SteamMachine(main& shell);
  ~SteamMachine() override;

  // The hooks of the panel's frames.
  void onIntro(platform::display::MovieClip* clip);
  void onReady(platform::display::MovieClip* clip);
  void onCount(platform::display::MovieClip* clip);
  void onExam(platform::display::MovieClip* clip);
  void checkWinOrLose() {}
  void onWinInit(platform::display::MovieClip*) {}
  void onCheckResult(platform::display::MovieClip* clip);
  void gotoCount();
  void onBombEffectEnd(platform::display::MovieClip*) {}
  void onLoseInit(platform::display::MovieClip* clip);

  // A click on tile i.
  void turn(int i);

  const std::shared_ptr<platform::display::MovieClip>& panel() const { return m_panel; }
  const std::vector<int>& rots() const { return m_board.rots; }
  const std::vector<int>& clicks() const { return m_clicks; }
  int chancesLeft() const { return m_board.chances; }
  bool playing() const { return m_playing; }
  bool judging() const { return m_judging; }
  int64_t ssGain() const { return m_ssGain; }

 private:
  void onLoaded(const std::shared_ptr<platform::display::MovieClip>& panel);
  void wireHooks();
  void hideExtras();
  void requestBoard();
  void onStart(const platform::Value& raw);
  void showChances();
  void sendFinish();
  void onFinish(const platform::Value& raw);
  void lose();
  platform::display::DisplayObjectPtr in(std::string_view path) const;
  void release() override;

  std::shared_ptr<platform::display::MovieClip> m_panel;
  Board m_board;
  std::vector<int> m_clicks;
  bool m_boardIn { false };
  bool m_playing { false };
  bool m_judging { false };
  int64_t m_ssGain { -1 };
};

}  // namespace dw
