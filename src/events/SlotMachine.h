#pragma once
// A five-reel, three-row slot machine drawn over a host screen's panel (a 1920 by 1080 space). It owns the fixed
// strips, the payout table and the rule that reads a board into winning lines, and it animates a spin; the outcome
// and its price are the host's (the server's): the host hands over one strip index per reel, gets a callback once
// every reel has stopped and then draws the wins.
//
// A host's order: create() on its panel; on a player's spin get the board; spin(); showResult(board, settled) while
// the reels turn; in `settled` clearWinLines() and drawWinLine() once a win. The machine is a sub-view of its host
// screen (shell/ScreenView.h): its callbacks are the view's, and it goes at the latest with the host's destroy().
//
// The panel must hold `sheetMC`: the twelve symbols in a grid of SHEET_COLS columns and 3 rows, in symbol order. It is
// rendered once into one bitmap that every cell shows a clipped, scaled part of, and then hidden.
//
// All timings count display frames (the reels move on the runtime's frame tick), not milliseconds.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Geometry.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Runtime.h"
#include "shell/ScreenView.h"

namespace dw {

// One column: its strip of 15 cells behind a window of VISIBLE rows, scrolled upward by `scroll` pixels, and its
// eased stop. Cells of a growing scroll enter from below.
class SlotReel : public platform::display::Sprite {
 public:
  static constexpr double CELL_W = 262;
  static constexpr double CELL_H = 201;
  static constexpr int VISIBLE = 3;
  static constexpr double SPIN_SPEED = 100;
  static constexpr int STOP_FRAMES = 32;
  static constexpr double OVERSHOOT = 1.70158;
  static constexpr double EASE_SLOPE = OVERSHOOT + 3;  // the ease's slope at its start
  static constexpr int CELLS = 15;
  static constexpr double STRIP_LENGTH = CELLS * CELL_H;

  enum class State { Idle, Spinning, Stopping };
  using StopCallback = std::function<void(SlotReel&)>;

  // The distance the stop's ease covers: its starting speed is then exactly SPIN_SPEED, so the stop is seamless.
  static constexpr double easeDistance() { return SPIN_SPEED * STOP_FRAMES / EASE_SLOPE; }
  // The scroll within one strip's length that puts strip position stripIndex on the row.
  static double landingScroll(int stripIndex, int row);

  SlotReel(std::span<const int> strip, std::shared_ptr<const platform::display::BitmapData> sheet, int cols, int rows);
  ~SlotReel() override;

  bool spinning() const { return m_state != State::Idle; }
  State state() const { return m_state; }
  double scroll() const { return m_scroll; }
  void setScroll(double v);

  // From idle only.
  void spin();
  // While spinning only (else ignored): stop with stripIndex on the row after delayFrames frames.
  void stopAt(int stripIndex, int row, int delayFrames, StopCallback onStop = nullptr);
  // One frame of motion; the frame tick calls it while the reel moves.
  void tick();

  static platform::display::Rectangle rowRect(int row) { return { 0, row * CELL_H, CELL_W, CELL_H }; }
  // The strip position whose cell shows on the row at the present scroll (-1 when none lies wholly on it).
  int cellOnRow(int row) const;

  void destroy();

 private:
  void place();
  void finish();
  void stopTicking();

  std::vector<int> m_strip;
  std::shared_ptr<platform::display::Sprite> m_cells;
  std::shared_ptr<platform::display::Shape> m_windowMask;
  std::vector<std::shared_ptr<platform::display::Shape>> m_cellShapes;
  double m_scroll { 0 };
  State m_state { State::Idle };
  double m_target { 0 };
  bool m_armed { false };
  bool m_resolved { false };
  int m_wantIndex { 0 };
  int m_wantRow { 1 };
  int m_delay { 0 };
  double m_easeStart { 0 };
  double m_easeDistance { 0 };
  int m_easeFrame { 0 };
  StopCallback m_onStop;
  platform::ListenerId m_tick { 0 };
};

class SlotMachine : public platform::display::Sprite, public Screen::View {
 public:
  enum Symbol {
    SYM_ACCESSORY = 0,
    SYM_BACKITEM,
    SYM_CHIP,
    SYM_DUMMY,
    SYM_GOLD,
    SYM_JUTSU,
    SYM_SET,
    SYM_TOKEN,
    SYM_TP,
    SYM_XP,
    SYM_SS,
    SYM_WEAPON,
  };
  static constexpr int SYMBOLS = 12;
  static constexpr int REELS = 5;
  static constexpr int STRIP_SIZE = SlotReel::CELLS;

  struct Payout {
    const char* kind;
    int64_t p3, p4, p5;
    const char* label;
  };
  static constexpr std::array<Payout, SYMBOLS> PAYOUTS { {
      { "item", 0, 0, 1, "Accessory" },
      { "item", 0, 0, 1, "Back Item" },
      { "chips", 3, 10, 25, "Fortune Token" },
      { "none", 0, 0, 0, "-" },
      { "gold", 5000, 25000, 100000, "Gold" },
      { "item", 0, 0, 1, "Jutsu" },
      { "item", 0, 0, 1, "Set" },
      { "tokens", 50, 100, 1200, "Tokens" },
      { "tp", 20, 50, 250, "TP" },
      { "xp_pct", 10, 30, 100, "XP" },
      { "ss", 20, 50, 250, "SS" },
      { "item", 0, 0, 1, "Weapon" },
  } };
  static constexpr std::array<int, 5> ITEM_SYMS { SYM_ACCESSORY, SYM_BACKITEM, SYM_JUTSU, SYM_SET, SYM_WEAPON };
  static constexpr std::array<int, 5> FULL_ROW_ONLY = ITEM_SYMS;
  static constexpr std::array<int, 6> CURRENCY_SYMS { SYM_GOLD, SYM_TOKEN, SYM_TP, SYM_XP, SYM_SS, SYM_CHIP };
  static constexpr std::array<std::array<int, STRIP_SIZE>, REELS> STRIPS { {
      { 3, 1, 11, 4, 3, 10, 9, 5, 3, 8, 0, 7, 3, 2, 6 },
      { 3, 2, 6, 5, 3, 8, 11, 7, 3, 10, 1, 0, 3, 4, 9 },
      { 3, 8, 9, 2, 3, 11, 5, 7, 3, 6, 4, 1, 3, 10, 0 },
      { 3, 6, 5, 7, 3, 9, 1, 10, 3, 8, 2, 11, 3, 4, 0 },
      { 3, 11, 8, 7, 3, 6, 5, 0, 3, 10, 4, 1, 3, 2, 9 },
  } };
  // The row on each reel, reel 0 first: the middle, top and bottom rows, and the V.
  static constexpr std::array<std::array<int, REELS>, 4> PAYLINES { {
      { 1, 1, 1, 1, 1 },
      { 0, 0, 0, 0, 0 },
      { 2, 2, 2, 2, 2 },
      { 0, 1, 2, 1, 0 },
  } };
  static constexpr std::array<double, REELS> REEL_X { 357.5, 658.5, 961.5, 1266.5, 1564 };
  static constexpr double WINDOW_Y = 231;
  static constexpr int PAY_ROW = 1;
  static constexpr int STOP_STAGGER = 14;
  static constexpr int ANTICIPATION = 60;
  static constexpr int MIN_RUN = 3;
  static constexpr int SPIN_COST_TOKENS = 10;
  static constexpr int SHEET_COLS = 4;
  static constexpr int SHEET_ROWS = (SYMBOLS + SHEET_COLS - 1) / SHEET_COLS;
  static constexpr uint32_t WIN_COLOUR = 0xFFD24A;
  static constexpr const char* NO_SHEET = "SlotMachine: panel is missing sheetMC";

  // A board: the strip index that stops on the pay row, one per reel, reel 0 first.
  using Board = std::vector<int>;
  struct Win {
    int line;
    int symbol;
    int run;
    bool operator==(const Win&) const = default;
  };

  // --- the tables (no state) -------------------------------------------------------------------------------------
  static int minRunFor(int symbol);
  static int64_t payout(int symbol, int run);
  static std::string rewardText(int symbol, int run);
  static std::string rewardKind(int symbol);
  static std::string commas(double n);
  static int symbolAt(int reel, int stripIndex);
  static int symbolAtRow(int reel, int stripIndex, int row);
  static int landingFor(int reel, int symbol, int row);
  static std::vector<Win> evaluate(std::span<const int> result);
  // Whether the first four reels show one symbol on the pay row: the last reel then waits ANTICIPATION more frames.
  static bool teases(std::span<const int> result);
  // The frames each reel waits before it looks for its landing.
  static std::array<int, REELS> stopDelays(std::span<const int> result);

  // Builds the machine of the host screen on the panel (its topmost child), or gives null and says why in `error`.
  static std::shared_ptr<SlotMachine> create(Screen& host,
                                             const std::shared_ptr<platform::display::DisplayObjectContainer>& panel,
                                             bool drawChrome, std::string& error);
  ~SlotMachine() override;

  // Called by the machine's own spin button (with chrome) when not busy; the machine never spins by itself.
  std::function<void()> onSpinRequest;

  void spin();
  // Stops the reels on the board; `onSettled` comes once, after the last reel has stopped. A board that is not one
  // strip index of 0 to 14 per reel stops nothing (false).
  bool showResult(std::span<const int> result, std::function<void()> onSettled = nullptr);
  bool busy() const;
  void drawWinLine(int line, int run, uint32_t colour = WIN_COLOUR);
  void clearWinLines();
  void setStatus(std::string_view msg);

  SlotReel* reel(int i) const { return i >= 0 && i < static_cast<int>(m_reels.size()) ? m_reels[i].get() : nullptr; }
  const std::shared_ptr<platform::display::Shape>& winLines() const { return m_winLines; }
  const std::shared_ptr<platform::display::Sprite>& spinButton() const { return m_spinButton; }
  const std::shared_ptr<platform::display::TextField>& statusText() const { return m_status; }
  explicit SlotMachine(Screen& host);

 protected:
  // The reels stopped, the spin button's and the callbacks dropped, the machine off its panel.
  void teardown() override;

 private:
  void build(const std::shared_ptr<platform::display::DisplayObjectContainer>& panel, bool drawChrome);
  void drawChrome();
  void reelStopped();

  std::weak_ptr<platform::display::DisplayObjectContainer> m_panel;
  std::shared_ptr<platform::display::BitmapData> m_sheet;
  std::vector<std::shared_ptr<SlotReel>> m_reels;
  std::shared_ptr<platform::display::Shape> m_winLines;
  std::shared_ptr<platform::display::Sprite> m_spinButton;
  std::shared_ptr<platform::display::TextField> m_spinLabel;
  std::shared_ptr<platform::display::TextField> m_status;
  int m_toStop { 0 };
  std::function<void()> m_onSettled;
};

}  // namespace dw
