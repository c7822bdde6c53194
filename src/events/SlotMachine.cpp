/*
 * Turns five fixed symbol strips into moving columns, stops them on a given board and works out
 * which lines of that board pay. Both halves use one convention: a board holds, per reel, the
 * strip index that rests on PAY_ROW, and smaller indexes lie above it. The static table functions
 * need no machine, so a board can be read before or during its spin. In motion, spin() starts a
 * frame listener per reel, showResult() arms each with a landing and a delay, and the reels report
 * back one by one until the countdown calls the host. A reel goes from Idle to Spinning to
 * Stopping and back, and a call made in the wrong state is ignored.
 */
#include "events/SlotMachine.h"

#include <algorithm>
#include <cmath>

#include "com/utils/LabelText.h"
#include "platform/render/Renderer.h"

namespace dw {

using namespace platform::display;

namespace {

// The remainder of a negative number is negative in C++, so -1 gives -1 and is lifted to 14, the
// last cell of the strip.
int wrapStrip(int i) {
  const int m = i % SlotMachine::STRIP_SIZE;
  return m < 0 ? m + SlotMachine::STRIP_SIZE : m;
}

double wrapLength(double v, double length) {
  double m = std::fmod(v, length);
  if (m < 0) m += length;
  return m;
}

bool validSymbol(int symbol) { return symbol >= 0 && symbol < SlotMachine::SYMBOLS; }

}  // namespace

// --- the reel --------------------------------------------------------------------------------------------------------

double SlotReel::landingScroll(int stripIndex, int row) {
  // Solves place() for the scroll. Cell 0 on row 1 gives (0 - 1 - 1) * 201 = -402, wrapped to
  // 2613; place() then puts cell 0 at wrap(-2613) - 201 = 201, the top of row 1. A change to one
  // formula needs the same change in the other.
  return wrapLength((stripIndex - row - 1) * CELL_H, STRIP_LENGTH);
}

SlotReel::SlotReel(std::span<const int> strip, std::shared_ptr<const BitmapData> sheet, int cols, int rows)
    : m_strip(strip.begin(), strip.end()),
      m_cells(std::make_shared<Sprite>()),
      m_windowMask(std::make_shared<Shape>()) {
  setMouseChildren(false);
  setMouseEnabled(false);
  // Without a sheet both sizes stay 0 and the cells are left undrawn, but they are still created,
  // so scrolling and cellOnRow() work the same.
  const double w = sheet ? static_cast<double>(sheet->width()) / cols : 0;
  const double h = sheet ? static_cast<double>(sheet->height()) / rows : 0;
  for (int s : m_strip) {
    auto cell = std::make_shared<Shape>();
    if (sheet && w > 0 && h > 0) {
      // The sheet's grid cell of the symbol, scaled onto one cell of the reel.
      const double sx = CELL_W / w, sy = CELL_H / h;
      // The offset shifts the wanted symbol to the cell's origin. Symbol 7 in 4 columns is column
      // 3, row 1, so the sheet moves by -786 and -201 after scaling.
      const Matrix fit { sx, 0, 0, sy, -(s % cols) * w * sx, -(s / cols) * h * sy };
      cell->graphics().beginBitmapFill(sheet, fit, false, true);
      cell->graphics().drawRect(0, 0, CELL_W, CELL_H);
      cell->graphics().endFill();
    }
    m_cellShapes.push_back(cell);
    m_cells->addChild(cell);
  }
  addChild(m_cells);
  m_windowMask->graphics().beginFill(0xFFFFFF);
  m_windowMask->graphics().drawRect(0, 0, CELL_W, CELL_H * VISIBLE);
  m_windowMask->graphics().endFill();
  m_windowMask->setMouseEnabled(false);
  addChild(m_windowMask);
  m_cells->setMask(m_windowMask);
  setScroll(0);
}

SlotReel::~SlotReel() { stopTicking(); }

void SlotReel::setScroll(double v) {
  m_scroll = v;
  place();
}

// Cells lie between -CELL_H and one strip length less a cell. The spare cell above the window lets
// a symbol slide out fully at the top before it jumps to the bottom end, out of sight behind the
// mask.
void SlotReel::place() {
  for (size_t i = 0; i < m_cellShapes.size(); ++i)
    m_cellShapes[i]->setY(wrapLength(static_cast<double>(i) * CELL_H - m_scroll, STRIP_LENGTH) - CELL_H);
}

// The half pixel of tolerance absorbs rounding in the wrapped positions; between two rests no cell
// matches and the result is -1.
int SlotReel::cellOnRow(int row) const {
  for (size_t i = 0; i < m_cellShapes.size(); ++i)
    if (std::abs(m_cellShapes[i]->y() - row * CELL_H) < 0.5) return static_cast<int>(i);
  return -1;
}

void SlotReel::spin() {
  if (m_state != State::Idle) return;
  m_state = State::Spinning;
  m_armed = m_resolved = false;
  m_delay = 0;
  if (!m_tick)
    if (auto* runtime = platform::Runtime::current()) {
      // The listener holds the reel weakly, so a running spin doesn't keep a dropped reel alive.
      // Without a current runtime nothing is registered and tick() has to be called by hand.
      std::weak_ptr<DisplayObject> self = weak_from_this();
      m_tick = runtime->addFrameListener([self] {
        if (auto reel = std::static_pointer_cast<SlotReel>(self.lock())) reel->tick();
      });
    }
}

// Only records the wish. The target is worked out in tick() once the delay has run out, because it
// depends on how far the reel has scrolled by then.
void SlotReel::stopAt(int stripIndex, int row, int delayFrames, StopCallback onStop) {
  if (m_state != State::Spinning) return;
  m_onStop = std::move(onStop);
  m_delay = delayFrames;
  m_wantIndex = stripIndex;
  m_wantRow = row;
  m_armed = true;
  m_resolved = false;
}

void SlotReel::tick() {
  if (m_state == State::Spinning) {
    setScroll(m_scroll + SPIN_SPEED);
    if (m_delay > 0) {
      --m_delay;
      return;
    }
    if (!m_armed) return;
    if (!m_resolved) {
      const double want = landingScroll(m_wantIndex, m_wantRow);
      // Starts from the strip turn the reel is in and adds whole turns until the target is at
      // least the ease distance (about 681 pixels) plus 200 ahead. The reel thus runs on at full
      // speed for a few frames and never has to move backwards to land.
      m_target = std::floor(m_scroll / STRIP_LENGTH) * STRIP_LENGTH + want;
      while (m_target < m_scroll + easeDistance() + 200) m_target += STRIP_LENGTH;
      m_resolved = true;
    }
    if (m_target - m_scroll <= easeDistance()) {
      m_state = State::Stopping;
      m_easeStart = m_scroll;
      // Uses the distance really left, which may be up to one frame's step shorter than
      // easeDistance(), so that the ease ends on the target.
      m_easeDistance = m_target - m_scroll;
      m_easeFrame = 0;
    }
    return;
  }
  if (m_state != State::Stopping) return;
  ++m_easeFrame;
  if (m_easeFrame >= STOP_FRAMES) {
    // Sets the target itself instead of the last eased value, so the cells rest on their rows
    // without rounding drift.
    setScroll(m_target);
    return finish();
  }
  const double t = static_cast<double>(m_easeFrame) / STOP_FRAMES, u = t - 1;
  // A back ease: it runs past the target and returns. It gives 0 at t = 0 and 1 at t = 1, and its
  // starting slope is OVERSHOOT + 3, the value EASE_SLOPE must keep matching.
  setScroll(m_easeStart + m_easeDistance * (1 + u * u * ((OVERSHOOT + 1) * u + OVERSHOOT)));
}

// The reel is idle and its callback slot empty before the callback runs, so the callback may start
// the next spin or arm a new stop.
void SlotReel::finish() {
  stopTicking();
  m_state = State::Idle;
  m_armed = m_resolved = false;
  StopCallback done = std::move(m_onStop);
  m_onStop = nullptr;
  if (done) done(*this);
}

void SlotReel::stopTicking() {
  if (!m_tick) return;
  if (auto* runtime = platform::Runtime::current()) runtime->removeFrameListener(m_tick);
  m_tick = 0;
}

// Drops the stop callback without calling it, so a reel destroyed in mid-spin never reports a
// stop.
void SlotReel::destroy() {
  stopTicking();
  m_state = State::Idle;
  m_onStop = nullptr;
  m_cells->setMask(nullptr);
  removeChildren();
  m_cells->removeChildren();
  m_cellShapes.clear();
}

// --- the tables ------------------------------------------------------------------------------------------------------

int SlotMachine::minRunFor(int symbol) {
  return std::find(FULL_ROW_ONLY.begin(), FULL_ROW_ONLY.end(), symbol) != FULL_ROW_ONLY.end() ? REELS : MIN_RUN;
}

// Runs under 3 pay nothing and runs over 5 pay as 5. Symbol 7 with a run of 4 gives 100.
int64_t SlotMachine::payout(int symbol, int run) {
  if (!validSymbol(symbol)) return 0;
  const Payout& p = PAYOUTS[symbol];
  if (run >= 5) return p.p5;
  if (run == 4) return p.p4;
  if (run == 3) return p.p3;
  return 0;
}

std::string SlotMachine::commas(double n) {
  std::string digits = std::to_string(static_cast<int64_t>(std::floor(n)));
  // A minus sign is kept out of the grouping: "-100000" becomes "-100,000", not "-,100,000".
  const size_t sign = !digits.empty() && digits[0] == '-' ? 1 : 0;
  // g++ 12 warns that the copy inside this insert may overlap itself (-Wrestrict), on a path where the string is
  // longer than any string can be: a false warning of its inlined std::string code, silenced here only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
  for (size_t at = digits.size(); at > sign + 3;) {
    // Works from the right, so an inserted comma doesn't shift the places still to come: "1234567"
    // becomes "1234,567", then "1,234,567".
    at -= 3;
    digits.insert(at, ",");
  }
#pragma GCC diagnostic pop
  return digits;
}

std::string SlotMachine::rewardText(int symbol, int run) {
  if (!validSymbol(symbol)) return "";
  const Payout& p = PAYOUTS[symbol];
  const int64_t n = payout(symbol, run);
  const std::string kind = p.kind;
  // The item and XP branches come before the zero check, so they give a text whatever the run; the
  // other kinds give an empty one when nothing is paid. Gold with a run of 4 reads "25,000 Gold".
  if (kind == "item") return n > 1 ? std::to_string(n) + "x Random " + p.label : std::string("Random ") + p.label;
  if (kind == "xp_pct") return "+" + std::to_string(n) + "% " + p.label;
  if (n <= 0) return "";
  return commas(static_cast<double>(n)) + " " + p.label;
}

// Gives the label, such as "Back Item", and not the table's kind field.
std::string SlotMachine::rewardKind(int symbol) { return validSymbol(symbol) ? PAYOUTS[symbol].label : ""; }

int SlotMachine::symbolAt(int reel, int stripIndex) { return STRIPS[reel][wrapStrip(stripIndex)]; }

// The inverse view of a stop: with index 0 on the pay row, row 0 shows index -1, wrapped to 14.
// The reel number isn't checked.
int SlotMachine::symbolAtRow(int reel, int stripIndex, int row) {
  return STRIPS[reel][wrapStrip(stripIndex + row - PAY_ROW)];
}

// Finds the board index that brings the symbol's first place on the strip to the row. Symbol 4 on
// reel 0 is at 3, so row 0 needs index 4; -1 means the strip lacks the symbol.
int SlotMachine::landingFor(int reel, int symbol, int row) {
  const auto& strip = STRIPS[reel];
  const auto at = std::find(strip.begin(), strip.end(), symbol);
  if (at == strip.end()) return -1;
  return wrapStrip(static_cast<int>(at - strip.begin()) - row + PAY_ROW);
}

std::vector<SlotMachine::Win> SlotMachine::evaluate(std::span<const int> result) {
  std::vector<Win> wins;
  const int reels = std::min<int>(static_cast<int>(result.size()), REELS);
  if (reels == 0) return wins;
  for (int line = 0; line < static_cast<int>(PAYLINES.size()); ++line) {
    const auto& rows = PAYLINES[line];
    const int first = symbolAtRow(0, result[0], rows[0]);
    if (first == SYM_DUMMY) continue;
    int run = 1;
    while (run < reels && symbolAtRow(run, result[run], rows[run]) == first) ++run;
    if (run >= minRunFor(first)) wins.push_back({ line, first, run });
  }
  return wins;
}

// Looks at the pay row alone and counts SYM_DUMMY like the other symbols.
bool SlotMachine::teases(std::span<const int> result) {
  if (result.size() < 4) return false;
  const int first = symbolAt(0, result[0]);
  for (int i = 1; i <= 3; ++i)
    if (symbolAt(i, result[i]) != first) return false;
  return true;
}

// Gives 0, 14, 28, 42 and 56 frames, the last raised to 116 on a tease.
std::array<int, SlotMachine::REELS> SlotMachine::stopDelays(std::span<const int> result) {
  std::array<int, REELS> delays {};
  for (int i = 0; i < REELS; ++i) delays[i] = i * STOP_STAGGER;
  if (teases(result)) delays[REELS - 1] += ANTICIPATION;
  return delays;
}

// --- the machine -----------------------------------------------------------------------------------------------------

SlotMachine::SlotMachine(Screen& host) : View(host) {}

SlotMachine::~SlotMachine() {
  for (auto& reel : m_reels) reel->destroy();
}

std::shared_ptr<SlotMachine> SlotMachine::create(Screen& host, const std::shared_ptr<DisplayObjectContainer>& panel,
                                                 bool drawChrome, std::string& error) {
  if (!panel || !panel->getChildByName("sheetMC")) {
    error = NO_SHEET;
    return nullptr;
  }
  // Building is a separate step because build() calls shared_from_this(), which needs an owning
  // pointer and so can't run in the constructor.
  auto machine = std::make_shared<SlotMachine>(host);
  machine->build(panel, drawChrome);
  return machine;
}

void SlotMachine::build(const std::shared_ptr<DisplayObjectContainer>& panel, bool withChrome) {
  m_panel = panel;
  // The symbol art, rendered once from its own bounds' corner, then hidden: every cell shows part of this bitmap.
  const DisplayObjectPtr sheetArt = panel->getChildByName("sheetMC");
  const Rectangle bounds = sheetArt->getBounds(sheetArt.get());
  const int w = std::max(1, static_cast<int>(std::ceil(bounds.width)));
  const int h = std::max(1, static_cast<int>(std::ceil(bounds.height)));
  m_sheet = std::make_shared<BitmapData>(w, h, true, 0x00000000);
  // The translation brings the art's top left corner to the bitmap's origin, wherever its
  // registration point lies. The art is hidden only after it has been drawn.
  platform::drawIntoBitmap(*m_sheet, *sheetArt, Matrix::translation(-bounds.x, -bounds.y), {}, true);
  sheetArt->setVisible(false);

  for (int i = 0; i < REELS; ++i) {
    auto reel = std::make_shared<SlotReel>(STRIPS[i], m_sheet, SHEET_COLS, SHEET_ROWS);
    reel->setX(REEL_X[i] - SlotReel::CELL_W / 2);
    reel->setY(WINDOW_Y);
    m_reels.push_back(reel);
    addChild(reel);
  }
  // Added after the reels so that the lines show above the symbols.
  m_winLines = std::make_shared<Shape>();
  m_winLines->setMouseEnabled(false);
  addChild(m_winLines);
  if (withChrome) drawChrome();
  panel->addChild(shared_from_this());
}

void SlotMachine::drawChrome() {
  m_spinButton = std::make_shared<Sprite>();
  Graphics& g = m_spinButton->graphics();
  g.lineStyle(5, 0xF5C542);
  g.beginFill(0xC0392B);
  g.drawRoundRect(0, 0, 300, 86, 22);
  g.endFill();
  m_spinButton->setX(810);
  m_spinButton->setY(966);
  m_spinButton->setButtonMode(true);
  m_spinButton->setUseHandCursor(true);
  m_spinButton->setMouseChildren(false);

  m_spinLabel = labelText({ .font = "Arial", .size = 38, .color = 0xFFF3C4, .bold = true, .align = TextAlign::Center });
  m_spinLabel->setWidth(300);
  m_spinLabel->setHeight(50);
  m_spinLabel->setY((86 - 50) / 2.0);
  m_spinLabel->setText("SPIN");
  m_spinButton->addChild(m_spinLabel);
  addChild(m_spinButton);

  // The machine's own button, silent as it is drawn: its presses reach the machine while the view lives.
  m_spinButton->addEventListener(MouseEvent::MOUSE_DOWN, guard([this](Event&) { m_spinButton->setScale(0.96); }));
  m_spinButton->addEventListener(MouseEvent::MOUSE_UP, guard([this](Event&) { m_spinButton->setScale(1); }));
  // A press dragged off the button gets no MOUSE_UP here, so leaving it restores the size too.
  m_spinButton->addEventListener(MouseEvent::ROLL_OUT, guard([this](Event&) { m_spinButton->setScale(1); }));
  m_spinButton->addEventListener(MouseEvent::CLICK, guard([this](Event&) {
                                   if (busy() || !onSpinRequest) return;
                                   // Calls a copy, since the request may tear the machine down and
                                   // clear onSpinRequest while it is still running.
                                   auto request = onSpinRequest;
                                   request();
                                 }));

  m_status = labelText({ .font = "Arial", .size = 26, .color = 0xFFE9A8, .bold = true }, {}, TextField::AutoSize::Left);
  m_status->setX(140);
  m_status->setY(976);
  addChild(m_status);
}

void SlotMachine::spin() {
  if (destroyed() || busy()) return;
  clearWinLines();
  for (auto& reel : m_reels) reel->spin();
}

// Call it once per spin, after spin(): idle reels ignore stopAt() and would never count down. All
// checks come before the first change, so a refused board leaves the reels turning.
bool SlotMachine::showResult(std::span<const int> result, std::function<void()> onSettled) {
  if (destroyed() || result.size() != REELS) return false;
  for (int index : result)
    if (index < 0 || index >= STRIP_SIZE) return false;
  m_onSettled = std::move(onSettled);
  m_toStop = REELS;
  const auto delays = stopDelays(result);
  for (int i = 0; i < REELS; ++i)
    m_reels[i]->stopAt(result[i], PAY_ROW, delays[i], guard([this](SlotReel&) { reelStopped(); }));
  return true;
}

// Counts stops instead of waiting for the last reel, because the way to a landing differs by up to
// a strip length and a later reel can finish first. All reels are idle when `settled` runs, so it
// may spin again.
void SlotMachine::reelStopped() {
  if (m_toStop <= 0 || --m_toStop > 0) return;
  auto settled = std::move(m_onSettled);
  m_onSettled = nullptr;
  if (settled) settled();
}

bool SlotMachine::busy() const {
  return std::any_of(m_reels.begin(), m_reels.end(), [](const auto& reel) { return reel->spinning(); });
}

// Adds to what is already drawn, so several wins can show together. Points are cell centres: row 2
// lies at 231 + 402 + 100.5 = 733.5.
void SlotMachine::drawWinLine(int line, int run, uint32_t colour) {
  if (!m_winLines || line < 0 || line >= static_cast<int>(PAYLINES.size()) || run < 2) return;
  Graphics& g = m_winLines->graphics();
  g.lineStyle(7, colour, 0.95);
  const int points = std::min(run, REELS);
  for (int i = 0; i < points; ++i) {
    const double x = REEL_X[i], y = WINDOW_Y + PAYLINES[line][i] * SlotReel::CELL_H + SlotReel::CELL_H / 2;
    if (i == 0)
      g.moveTo(x, y);
    else
      g.lineTo(x, y);
  }
}

void SlotMachine::clearWinLines() {
  if (m_winLines) m_winLines->graphics().clear();
}

// Does nothing on a machine built without chrome, which has no status text.
void SlotMachine::setStatus(std::string_view msg) {
  if (m_status) m_status->setText(msg);
}

void SlotMachine::teardown() {
  // Each reel is destroyed before the list is emptied, which ends its frame listener even if a
  // caller still holds the reel.
  for (auto& reel : m_reels) reel->destroy();
  m_reels.clear();
  if (m_spinButton) m_spinButton->removeAllEventListeners();
  onSpinRequest = nullptr;
  m_onSettled = nullptr;
  m_sheet.reset();
  removeChildren();
  if (auto* holder = parent()) holder->removeChild(this);
}

}  // namespace dw
