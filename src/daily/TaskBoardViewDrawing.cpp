// The task board as the player meets it: tabs, fetches, claims, swaps, routes, countdowns and the info overlay (its
// texts are in TaskBoardView.cpp).
#include <algorithm>
#include <cmath>

#include "Storage/Character.h"
#include "amf/amfConnect.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/LabelText.h"
#include "components/LinkMenu.h"
#include "daily/TaskBoardView.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Event.h"
#include "platform/display/Filters.h"
#include "platform/display/Shape.h"
#include "platform/runtime/Clock.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using platform::display::Bitmap;
using platform::display::ColorMatrixFilter;
using platform::display::GlowFilter;
using platform::display::Shape;

namespace {

constexpr uint32_t DARK = 0x140A05, GREEN = 0x3FBF2A, GREY_TEXT = 0x9A8A78, TAB_TEXT = 0xD8C8B0;
// Rows and the bonus strip run from x 200 to 812. render() passes that right edge to the reset
// countdown as a plain 812, so a change here has to be carried over there.
constexpr double ROW_X = 200, ROW_W = 612;
constexpr Range TIME { "time", 0, range::EXACT, false };

// Greyscale with the weights 0.3, 0.59 and 0.11, optionally darkened.
ColorMatrixFilter greyscale(double darken = 0) {
  ColorMatrixFilter f;
  // Each row of five makes one output channel from red, green, blue, alpha and a constant on the 0
  // to 255 scale. Three equal rows give grey, and since the weights add up to 1, white darkened by
  // 40 comes out as 215. The last row leaves alpha as it is.
  f.matrix = { 0.3, 0.59, 0.11, 0, -darken, 0.3, 0.59, 0.11, 0, -darken, 0.3, 0.59, 0.11, 0, -darken, 0, 0, 0, 1, 0 };
  return f;
}
ColorMatrixFilter green() {
  ColorMatrixFilter f;
  // Green takes the whole brightness plus 30 while red and blue keep about a third, so the shared
  // button picture turns green with its shading kept: white becomes about (89, 255, 89) and black
  // (0, 30, 0).
  f.matrix = { 0.1, 0.2, 0.05, 0, 0, 0.25, 0.6, 0.15, 0, 30, 0.1, 0.2, 0.05, 0, 0, 0, 0, 0, 1, 0 };
  return f;
}
// Mixes every pixel with the colour: `amount` of the colour plus the rest of the pixel. For
// 0x3A7BD5 at 0.35 the red part adds 58 * 0.35 = 20.3, so a white pixel's red becomes 0.65 * 255 +
// 20.3, about 186. At 0 nothing changes, at 1 only the flat colour is left.
ColorMatrixFilter tint(uint32_t color, double amount) {
  const double r = ((color >> 16) & 0xFF) * amount, g = ((color >> 8) & 0xFF) * amount, b = (color & 0xFF) * amount;
  const double keep = 1 - amount;
  ColorMatrixFilter f;
  f.matrix = { keep, 0, 0, 0, r, 0, keep, 0, 0, g, 0, 0, keep, 0, b, 0, 0, 0, 1, 0 };
  return f;
}
ColorMatrixFilter periodTint(std::string_view tab) {
  return tab == "Weekly" ? tint(0x3A7BD5, 0.35) : tab == "Monthly" ? tint(0xB040C0, 0.35) : greyscale();
}

// The field sizes itself to its text, so callers can read width() and height() straight away to
// centre it or align it to the right.
std::shared_ptr<TextField> text(const std::string& s, double size, uint32_t color, bool glow = true) {
  auto t = labelText({ .font = std::string(TaskBoardView::FONT), .size = size, .color = color, .bold = true }, s,
                     TextField::AutoSize::Left);
  if (glow) t->setFilters({ GlowFilter { 0x000000, 0.9, 2, 2, 3, 1 } });
  return t;
}
// The order matters: the field must stop sizing itself and have its fixed width before the text is
// set again, because textHeight() is read from the wrapped lines. The 6 units on top leave room
// below the last line.
std::shared_ptr<TextField> wrapped(const std::string& s, double size, uint32_t color, double width) {
  auto t = text(s, size, color);
  t->setAutoSize(TextField::AutoSize::None);
  t->setWordWrap(true);
  t->setMultiline(true);
  t->setWidth(width);
  t->setText(s);
  t->setHeight(t->textHeight() + 6);
  return t;
}
// A negative `line` means no outline, which is why it is a signed number and callers cast their
// colour to int. The mouse is switched off so that the backing never becomes a click target
// itself.
std::shared_ptr<Shape> box(double w, double h, uint32_t fill, double alpha, double radius = 8, int line = -1) {
  auto s = std::make_shared<Shape>();
  if (line >= 0) s->graphics().lineStyle(2, static_cast<uint32_t>(line));
  s->graphics().beginFill(fill, alpha);
  s->graphics().drawRoundRect(0, 0, w, h, radius);
  s->graphics().endFill();
  s->setMouseEnabled(false);
  return s;
}
// A dark track with its fill inset by 2, the fill's width (w - 4) times the fraction, drawn only when wider than 4.
std::shared_ptr<Shape> bar(double w, double h, double fraction, uint32_t color) {
  auto s = std::make_shared<Shape>();
  s->graphics().beginFill(DARK, 0.86);
  s->graphics().drawRoundRect(0, 0, w, h, h);
  s->graphics().endFill();
  // A fraction that is no finite number counts as 0 before the clamp, since clamping NaN would
  // give NaN back. On a bar 100 wide, 3 of 10 fills 96 * 0.3 = 28.8 units, and progress beyond the
  // target stays at 96.
  const double fill = (w - 4) * std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0);
  if (fill > 4) {
    s->graphics().beginFill(color);
    s->graphics().drawRoundRect(2, 2, fill, h - 4, h - 4);
    s->graphics().endFill();
  }
  s->setMouseEnabled(false);
  return s;
}
void place(const DisplayObjectPtr& o, double x, double y) {
  o->setX(x);
  o->setY(y);
}
// Rounds down, so 2.9 counts as 2 and a task is never shown or treated as finished early. Anything
// that does not read as a finite number counts as 0.
int64_t whole(const Value& v) {
  const double n = platform::toNumber(v);
  return std::isfinite(n) ? static_cast<int64_t>(std::floor(n)) : 0;
}
// Anything that is not a list gives no entries, so callers can pass a missing reward field without
// checking it first.
std::vector<std::string> entries(const Value& list) {
  std::vector<std::string> out;
  if (list.is_array())
    for (const Value& v : list) out.push_back(platform::toString(v));
  return out;
}

// The figures of a board record that the board uses must stand, or the record is refused whole.
std::string refusal(const Value& record) {
  // Walks the figures the board draws from and returns an empty text when they stand, or the
  // reason when one was refused. A figure that drawing code starts to rely on should be added here
  // too, because store() accepts a record on this answer alone.
  const auto read = Reply(record).read([&record](Figures& f) {
    f.real("server_time", TIME, 0);
    f.real("starts_at", TIME, 0);
    f.real("resets_at", TIME, 0);
    const Value& tasks = f.list("tasks", TaskBoardView::MOST_TASKS);
    if (tasks.is_array()) {
      for (const Value& row : tasks) {
        Figures r = f.in(row);
        r.get("slot", range::id);
        r.get("amount", range::amount, 0);
        r.get("total", range::amount, 0);
        r.list("rewards", TaskBoardView::MOST_REWARDS);
      }
    }
    const Value& bonus = platform::at(record, "bonus");
    Figures b = f.in(bonus);
    b.get("cleared", range::count, 0);
    b.get("total", range::count, 0);
    b.list("rewards", TaskBoardView::MOST_REWARDS);
    // The number itself is not used; what counts is whether the read as a whole succeeded.
    return 0;
  });
  return read ? std::string() : read.refusal();
}

}  // namespace

TaskBoardView::TaskBoardView(Screen& host, BitmapPtr buttonPicture, BitmapPtr book, bool dailyClaimable,
                             Callbacks callbacks)
    : View(host),
      m_button(std::move(buttonPicture)),
      m_book(std::move(book)),
      m_dailyClaimable(dailyClaimable),
      m_callbacks(std::move(callbacks)) {
  // The wall clock is read once, together with the runtime clock. Later times add just the runtime
  // clock's progress to this start, so setting the computer's clock while the board is open does
  // not move the countdowns.
  m_epochAtStart = platform::epochMs();
  m_clockAtStart = shell().runtime().now();
  m_body = std::make_shared<Sprite>();
  m_tabs = std::make_shared<Sprite>();
  m_overlay = std::make_shared<Sprite>();
  // The order of adding is the stacking order: the info overlay lies above the tabs and the tabs
  // above the body. The layers stay for the life of the view and only their contents are replaced.
  addChild(m_body);
  addChild(m_tabs);
  addChild(m_overlay);
  every(1000, [this] { onTick(); });
  drawTabs();
  fetch("Weekly", false);
  fetch("Monthly", false);
}

// Has to happen in this destructor: once it has finished, a virtual call from the base would no
// longer reach this class's teardown(), and the members it empties would be gone.
TaskBoardView::~TaskBoardView() { destroy(); }

void TaskBoardView::teardown() {
  m_countdowns.clear();
  m_drawn.removeAllEventListeners();
  m_tabbed.removeAllEventListeners();
  m_informs.removeAllEventListeners();
  m_body->removeChildren();
  m_overlay->removeChildren();
  removeFromParent();
}

// `reply` is handed over twice, for an accepted and for a refused answer, so it must be copied and
// not moved; callers tell the two apart with ok(). A fault does not reach `reply`: the caller's
// time-out keeps running and then decides, by another try for a fetch or by verifyClaim() for a
// claim.
void TaskBoardView::send(std::string service, Value args, std::function<void(const Reply&)> reply) {
  call(std::move(service), std::move(args), reply,
       Screen::Call { .cover = false, .refused = reply, .faulted = [this](const Value& f) {
                       cover(false);
                       shell().showMessage(amfConnect::faultText(f));
                     } });
}

// Gives a null value for a tab whose board has not come yet, and for "Daily", which never has one.
// The reference points into m_boards, so the next store() for that tab changes what it shows; keep
// a copy of anything needed after a reply.
const Value& TaskBoardView::board(std::string_view tab) const {
  auto at = m_boards.find(std::string(tab));
  return at == m_boards.end() ? platform::nullValue() : at->second;
}

// Every name but "Monthly" gives "week", so callers must keep "Daily" out first, as fetch() and
// claim() do.
std::string TaskBoardView::periodOf(const std::string& tab) const { return tab == "Monthly" ? "month" : "week"; }

double TaskBoardView::localSeconds() const {
  return static_cast<double>(m_epochAtStart + (shell().runtime().now() - m_clockAtStart)) / 1000.0;
}
double TaskBoardView::serverNow() const { return localSeconds() + m_offset; }

// --- fetching ------------------------------------------------------------------------------------------------------

void TaskBoardView::fetch(const std::string& tab, bool showErrors, int attempt) {
  if (destroyed() || (tab != "Weekly" && tab != "Monthly")) return;
  const int seq = ++m_fetchSeq[tab];
  uint64_t& timer = m_fetchTimer[tab];
  stopTimer(timer);
  timer = after(REPLY_TIMEOUT_MS, [this, tab, showErrors, attempt, seq] {
    if (seq != m_fetchSeq[tab]) return;
    m_fetchTimer[tab] = 0;
    // Attempts count from 0: tries go out at 0, 10 and 20 seconds, and the failure is told at 30
    // seconds if it is to be told at all.
    if (attempt + 1 < FETCH_TRIES)
      fetch(tab, showErrors, attempt + 1);
    else if (showErrors)
      shell().getError(Value(std::string(LOAD_FAILED)));
    // The third try keeps its number: its reply is still taken if it comes.
  });
  send("TaskBoard.getBoard", Value::array({ periodOf(tab) }), [this, tab, showErrors, seq](const Reply& r) {
    if (seq != m_fetchSeq[tab]) return;
    // Moving the number on marks this try as answered, so neither its time-out nor a second reply
    // can act on it afterwards.
    ++m_fetchSeq[tab];
    stopTimer(m_fetchTimer[tab]);
    if (r.raw().is_null() || !r.ok()) {
      const std::string error = platform::toString(r.error());
      if (showErrors) shell().getError(Value(error.empty() ? std::string("Could not load the board.") : error));
      return;
    }
    if (!store(tab, r.raw())) return;
    // A silent fetch for a tab that is not open needs just the tab strip redrawn, for its "!"
    // mark. Redrawing the body as well would rebuild the open tab for nothing.
    if (showErrors || tab == m_tab)
      render();
    else
      drawTabs();
  });
}

// Keeps a board whose figures stand; a refused one changes nothing and is told.
bool TaskBoardView::store(const std::string& tab, const Value& record) {
  if (const std::string why = refusal(record); !why.empty()) {
    shell().showMessage(why);
    return false;
  }
  m_boards[tab] = record;
  // One offset serves both boards and the latest record wins. With a server time of 1000 and a
  // local time of 940 it is +60, and serverNow() then adds 60 to each local reading. A record
  // without the field leaves the earlier offset standing.
  if (platform::has(record, "server_time")) m_offset = platform::toNumber(record["server_time"]) - localSeconds();
  return true;
}

// --- tabs and drawing ----------------------------------------------------------------------------------------------

bool TaskBoardView::claimable(std::string_view tab) const {
  if (tab == "Daily") return m_dailyClaimable;
  const Value& b = board(tab);
  if (b.is_null() || platform::getBool(b, "locked")) return false;
  // A board without a task list is walked as an empty one, so the bonus below is still looked at.
  for (const Value& row : platform::at(b, "tasks").is_array() ? platform::at(b, "tasks") : Value::array())
    if (!platform::getBool(row, "claimed") && whole(row["amount"]) >= whole(row["total"])) return true;
  const Value& bonus = platform::at(b, "bonus");
  return platform::getBool(bonus, "emblem") && !platform::getBool(bonus, "claimed") &&
         whole(bonus["cleared"]) >= whole(bonus["total"]);
}

void TaskBoardView::select(std::string_view tab) {
  if (destroyed()) return;
  // From here on m_tab is read and not the argument: a tab's click passes a string held by its own
  // listener, and render() drops those listeners when it redraws the tabs.
  m_tab = std::string(tab);
  // Comes before render(), which leaves the host's daily parts hidden for as long as the info
  // overlay counts as open.
  closeInfo();
  render();
  // A silent fetch for this tab may still be under way. The new one takes over its sequence
  // number, so from now on a failure is told to the player who is waiting for the board.
  if (m_tab != "Daily" && board(m_tab).is_null()) fetch(m_tab, true);
}

void TaskBoardView::dailyClaimed() {
  m_dailyClaimable = false;
  drawTabs();
}

void TaskBoardView::syncDaily() {
  if (m_callbacks.showDaily) m_callbacks.showDaily(m_tab == "Daily" && !m_infoOpen);
}

void TaskBoardView::drawTabs() {
  // The old listeners go first, so that none is left for a tab that has been taken off the strip.
  m_tabbed.removeAllEventListeners();
  m_tabs->removeChildren();
  for (size_t i = 0; i < TABS.size(); ++i) {
    const std::string name(TABS[i]);
    const bool current = name == m_tab;
    auto tab = std::make_shared<Sprite>();
    tab->setName("tab_" + name);
    auto picture = std::make_shared<Bitmap>(m_button, true);
    if (m_button && m_button->width() > 0) {
      picture->setScaleX(132.0 / m_button->width());
      picture->setScaleY(36.0 / m_button->height());
    }
    if (!current) picture->setFilters({ greyscale(40) });
    tab->addChild(picture);
    if (current) {
      auto frame = std::make_shared<Shape>();
      frame->graphics().lineStyle(3, GOLD);
      frame->graphics().drawRoundRect(0, 0, 132, 36, 10);
      tab->addChild(frame);
    }
    auto label = text(name, 16, current ? 0xFFFFFF : TAB_TEXT);
    place(label, (132 - label->width()) / 2, (36 - label->height()) / 2);
    tab->addChild(label);
    if (claimable(name)) {
      auto dot = std::make_shared<Shape>();
      dot->graphics().lineStyle(2, 0xFFFFFF);
      dot->graphics().beginFill(0xFF2A2A);
      dot->graphics().drawCircle(0, 0, 10);
      dot->graphics().endFill();
      // The dot is drawn around its own centre, so it is placed by that centre on the tab's upper
      // right corner. The "!" is centred on the same point by half its width and height.
      place(dot, 128, 2);
      tab->addChild(dot);
      auto mark = text("!", 13, 0xFFFFFF, false);
      place(mark, 128 - mark->width() / 2, 2 - mark->height() / 2);
      tab->addChild(mark);
    }
    // The tabs stand at x 280, 422 and 564. Each is 132 wide, which leaves a gap of 10.
    place(tab, 280 + 142.0 * static_cast<double>(i), 50);
    m_tabs->addChild(tab);
    m_tabbed.addListener(tab, EventHandler::CLICK, guard([this, name](Event&) { select(name); }));
    hover(tab, m_tabbed);
  }
}

// Rebuilds the whole body from the stored board and changes no board itself. Whatever alters a
// board calls store() first and then this. With no board yet the body stays empty until the
// fetch's reply draws it.
void TaskBoardView::render() {
  if (destroyed()) return;
  drawTabs();
  m_drawn.removeAllEventListeners();
  m_body->removeChildren();
  // The entries hold text fields of the drawing just removed; left in, the next tick would go on
  // updating fields nobody sees.
  m_countdowns.clear();
  // Comes before the early returns, so the host's daily parts are hidden even while the period's
  // board is still loading.
  if (m_callbacks.showDaily) m_callbacks.showDaily(m_tab == "Daily" && !m_infoOpen);
  if (m_tab == "Daily") return;
  const Value& b = board(m_tab);
  if (b.is_null()) return;
  if (m_callbacks.npc)
    m_callbacks.npc(m_tab == "Weekly" ? "Three new tasks every Monday. Emblem users get extra rewards!"
                                      : "Monthly tasks reset on the 1st. Bigger goals, bigger rewards!");
  const bool locked = platform::getBool(b, "locked");
  // A locked board counts down to its start instead, and drawLock() adds that one.
  if (!locked) addCountdown("Resets in ", platform::toNumber(b["resets_at"]), 812, 92, 12, 0xFFFFFF, true);
  const Value& tasks = platform::at(b, "tasks");
  const size_t n = tasks.is_array() ? tasks.size() : 0;
  // Five or more tasks get lower rows and start higher. Three rows of 66 from 128 put the bonus
  // strip at 340 and its end at 392; five rows of 46 from 114 put it at 370 and its end at 422.
  const double h = n >= 5 ? 46 : 66, top = n >= 5 ? 114 : 128;
  double y = top;
  for (size_t i = 0; i < n; ++i) {
    drawRow(tasks[i], y, h, locked);
    y += h + 6;
  }
  // After the loop y stands one gap of 6 below the last row. That gap is taken back and 2 units
  // are left between the rows and the strip.
  drawBonus(b, y - 6 + 2, locked);
  // Must follow the rows and the bonus, because drawLock() moves everything the body holds at that
  // moment under its grey filter. The 52 is the height of the bonus strip.
  if (locked) drawLock(b, top, y - 6 + 2 + 52);
  // The countdown fields hold just their prefix so far and have no x. This call fills and places
  // them at once instead of leaving them wrong for up to a second.
  onTick();
}

void TaskBoardView::drawRow(const Value& row, double y, double h, bool locked) {
  const int64_t amount = whole(row["amount"]), total = whole(row["total"]);
  const bool claimed = platform::getBool(row, "claimed"), done = amount >= total;
  const bool ready = done && !claimed && !locked;
  auto r = std::make_shared<Sprite>();
  r->setName("row_" + platform::toString(row["slot"]));
  r->addChild(ready ? box(ROW_W, h, 0x5A3C00, 0.68, 8, static_cast<int>(GOLD)) : box(ROW_W, h, 0x281206, 0.59));
  if (m_book) {
    auto book = std::make_shared<Bitmap>(m_book, true);
    book->setScale(32.0 / std::max(1, m_book->width()));
    book->setFilters({ periodTint(m_tab) });
    place(book, 8, (h - m_book->height() * book->scaleY()) / 2);
    r->addChild(book);
  }
  auto title = text(platform::toString(row["title"]), 14, 0xFFFFFF);
  auto desc = text(platform::toString(row["desc"]), 11, TAB_TEXT);
  place(title, 48, h / 2 - 20);
  place(desc, 48, h / 2 + 1);
  r->addChild(title);
  r->addChild(desc);
  // A total of 0 would divide by zero, so at least 1 is used. Such a task counts as done, since 0
  // >= 0, yet its bar stays empty.
  auto progress = bar(100, 14, static_cast<double>(amount) / static_cast<double>(std::max<int64_t>(1, total)), GREEN);
  place(progress, 272, h / 2 - 12);
  auto count = text(fmt(static_cast<double>(amount)) + " / " + fmt(static_cast<double>(total)), 11, 0xFFFFFF);
  // 322 is the middle of the bar, which starts at 272 and is 100 wide.
  place(count, 322 - count->width() / 2, h / 2 + 3);
  r->addChild(progress);
  r->addChild(count);
  const int slot = static_cast<int>(whole(row["slot"]));
  const Value& b = board(m_tab);
  // A finished or claimed task cannot be swapped even when the server marks it as swappable, so a
  // swap never costs the player a reward that is ready.
  const bool swappable = platform::getBool(row, "can_swap") && !claimed && !done && !locked;
  // The reward takes the room up to the row's buttons: a longer list wraps, and shrinks when the row is too low.
  constexpr double REWARD_X = 384;
  // The 86 is the action button, the 8 its margin and the 34 the swap button with its gap. That
  // leaves 612 - 86 - 8 - 6 - 384 = 128 units for the reward, or 94 when the swap button is there.
  const double room = (swappable ? ROW_W - 86 - 8 - 34 : ROW_W - 86 - 8) - 6 - REWARD_X;
  auto rewardTitle = text("Reward", 11, GOLD);
  place(rewardTitle, REWARD_X, h / 2 - 18);
  r->addChild(rewardTitle);
  std::shared_ptr<TextField> rewards = text(label(row["rewards"]), 11, 0xFFFFFF);
  if (rewards->width() > room) rewards = wrapped(label(row["rewards"]), 11, 0xFFFFFF, room);
  const double top = h / 2 - 18 + rewardTitle->height() - 2, below = h - 2 - top;
  // Scales the text in both directions, so it gets narrower as well and still fits `room`.
  if (rewards->height() > below) rewards->setScale(below / rewards->height());
  place(rewards, REWARD_X, top);
  r->addChild(rewards);
  if (swappable) {
    // When the swap is not available the button is greyed but still answers a click, with a notice
    // about the perk. claim() and swap() send whatever slot they are given, so this check is what
    // holds back a swap without the perk.
    const bool on = platform::getBool(b, "emblem") && !platform::getBool(b, "swap_used");
    auto swapButton = std::make_shared<Sprite>();
    swapButton->setName("btn_swap");
    auto& g = swapButton->graphics();
    g.lineStyle(2, on ? GOLD : 0x808080);
    g.beginFill(on ? 0x5A3C00 : 0x404040);
    g.drawCircle(13, 13, 13);
    g.endFill();
    g.lineStyle(2, 0xFFFFFF);
    g.moveTo(7, 11);
    g.curveTo(13, 4, 19, 11);
    g.lineTo(16, 10);
    g.moveTo(19, 15);
    g.curveTo(13, 22, 7, 15);
    g.lineTo(10, 16);
    place(swapButton, ROW_W - 86 - 8 - 34, (h - 26) / 2);
    r->addChild(swapButton);
    m_drawn.addListener(swapButton, EventHandler::CLICK, guard([this, on, slot](Event&) {
                          if (!on)
                            shell().getNotice("Emblem perk: swap one weekly task each week.");
                          else
                            swap(slot);
                        }));
    hover(swapButton, m_drawn);
  }
  const std::string key = platform::toString(row["task"]);
  std::shared_ptr<Sprite> action;
  if (claimed) {
    action = button(
        "Claimed", 86, 32, Look::Claimed, [this] { shell().getNotice("Already claimed."); }, m_drawn);
  } else if (ready) {
    action = button(
        "Claim", 86, 32, Look::Plain, [this, slot] { claim(slot); }, m_drawn);
  } else {
    action = button(
        "Go", 86, 32, Look::Go,
        [this, key] {
          // This task is worked off on the board's own "Daily" tab, so it switches tabs and does
          // not go through route(), which would open another screen and close the host.
          if (key == "devotion_m")
            select("Daily");
          else
            go(key);
        },
        m_drawn);
  }
  action->setName("btn_action");
  place(action, ROW_W - 86 - 8, (h - 32) / 2);
  r->addChild(action);
  place(r, ROW_X, y);
  m_body->addChild(r);
}

void TaskBoardView::drawBonus(const Value& b, double y, bool locked) {
  const Value& bonus = platform::at(b, "bonus");
  // A locked period shows no progress, whatever the record says was cleared.
  const int64_t n = whole(bonus["total"]), c = locked ? 0 : whole(bonus["cleared"]);
  const bool claimed = platform::getBool(bonus, "claimed"), emblem = platform::getBool(bonus, "emblem");
  const bool ready = emblem && !claimed && c >= n && !locked;
  const std::string rewards = label(bonus["rewards"]);
  auto strip = std::make_shared<Sprite>();
  strip->setName("bonus");
  strip->addChild(ready ? box(ROW_W, 52, 0x5A3C00, 0.68, 8, static_cast<int>(GOLD)) : box(ROW_W, 52, 0x000000, 0.47));
  auto title = text("Emblem " + m_tab + " Bonus", 14, GOLD);
  place(title, 12, 4);
  strip->addChild(title);
  auto state =
      text(claimed ? std::string("Claimed!")
                   : "Clear all " + std::to_string(n) + " tasks: " + std::to_string(c) + " / " + std::to_string(n),
           11, 0xFFFFFF);
  place(state, 12, 28);
  strip->addChild(state);
  auto progress = bar(260, 14, static_cast<double>(c) / static_cast<double>(std::max<int64_t>(1, n)), 0xFFB820);
  // Cuts the bar into one section per task with dark marks 2 wide. For three tasks they stand at
  // 85.7 and 172.3 of 260; with one task or none there are no marks.
  for (int64_t i = 1; i < n; ++i) {
    progress->graphics().beginFill(0x000000);
    progress->graphics().drawRect(260.0 * static_cast<double>(i) / static_cast<double>(n) - 1, 2, 2, 10);
    progress->graphics().endFill();
  }
  // Right of the longest title ("Emblem Monthly Bonus").
  constexpr double BAR_X = 214;
  place(progress, BAR_X, 8);
  strip->addChild(progress);
  auto reward = text((emblem ? "Bonus: " : "Emblem only: ") + rewards, 11, emblem ? GOLD : GREY_TEXT);
  place(reward, BAR_X, 28);
  strip->addChild(reward);
  // Without the emblem art a gold disc of radius 23 takes its place, 46 wide like the scaled art.
  // Art that is a container has its "txt" field emptied, so no caption shows.
  DisplayObjectPtr picture = shell().makeArt("emblem");
  if (!picture) {
    auto drawn = std::make_shared<Shape>();
    drawn->graphics().beginFill(GOLD);
    drawn->graphics().drawCircle(0, 0, 23);
    drawn->graphics().endFill();
    picture = drawn;
  } else if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(picture)) {
    if (auto t = std::dynamic_pointer_cast<TextField>(holder->getChildByName("txt"))) t->setText("");
  }
  auto emblemButton = std::make_shared<Sprite>();
  emblemButton->setName("btn_emblem");
  const auto bounds = picture->getBounds(picture.get());
  const double scale = bounds.width > 0 ? 46 / bounds.width : 1;
  picture->setScale(scale);
  // Puts the middle of the picture on the button's origin, whatever corner the art was drawn from.
  // The pulse below scales the button around that origin, so the emblem swells in place and does
  // not drift.
  place(picture, -(bounds.x + bounds.width / 2) * scale, -(bounds.y + bounds.height / 2) * scale);
  emblemButton->addChild(picture);
  if (claimed) emblemButton->setAlpha(0.55);
  if (!ready)
    emblemButton->setFilters({ tint(0x6A4020, 0.6) });
  else
    emblemButton->setFilters({ GlowFilter { GOLD, 1, 10, 10, 2, 1 } });
  place(emblemButton, ROW_W - 30, 26);
  strip->addChild(emblemButton);
  if (ready) {
    const int64_t start = shell().runtime().now();
    // The listener keeps a weak pointer: a shared one, held by a listener on that same sprite,
    // could keep the sprite alive after its drawing is gone.
    std::weak_ptr<Sprite> weak = emblemButton;
    m_drawn.addListener(
        emblemButton, Event::ENTER_FRAME, guard([this, weak, start](Event&) {
          // Swings between 0.93 and 1.07 times the size, once in about 0.94 seconds (150 ms * 2
          // pi). It is worked out from the elapsed time, so the pace does not depend on the frame
          // rate.
          if (auto e = weak.lock())
            e->setScale(1 + 0.07 * std::sin(static_cast<double>(shell().runtime().now() - start) / 150));
        }));
  }
  // The order of the checks picks the notice: a claimed bonus says so even to a player without the
  // emblem, and the emblem is asked for before the unfinished tasks. Slot 0 stands for the bonus
  // in claim().
  m_drawn.addListener(emblemButton, EventHandler::CLICK, guard([this, claimed, emblem, ready, rewards](Event&) {
                        if (claimed)
                          shell().getNotice("Already claimed.");
                        else if (!emblem)
                          shell().getNotice("Emblem perk: clear every task for " + rewards + ".");
                        else if (!ready)
                          shell().getNotice("Bonus: " + rewards + ". Clear every task first.");
                        else
                          claim(0);
                      }));
  place(strip, ROW_X, y);
  m_body->addChild(strip);
}

void TaskBoardView::drawLock(const Value& b, double top, double bottom) {
  auto greyed = std::make_shared<Sprite>();
  greyed->setName("lock_rows");
  // Goes over a copy of the list, because adding a child to `greyed` takes it out of the body and
  // would change the list under the loop.
  for (const auto& child : std::vector(m_body->children())) greyed->addChild(child);
  greyed->setFilters({ greyscale(20) });
  greyed->setAlpha(0.4);
  greyed->setMouseEnabled(false);
  // Switches off the whole subtree, so the row buttons seen through the veil cannot be clicked
  // while the period is locked.
  greyed->setMouseChildren(false);
  m_body->addChild(greyed);
  auto lock = std::make_shared<Sprite>();
  lock->setName("lock");
  lock->addChild(box(ROW_W + 8, bottom - top, DARK, 0.72, 10, static_cast<int>(GREY_TEXT)));
  auto padlock = std::make_shared<Shape>();
  padlock->graphics().lineStyle(5, GOLD);
  padlock->graphics().drawRoundRect(-14, -30, 28, 34, 14);
  padlock->graphics().lineStyle(-1);
  padlock->graphics().beginFill(GOLD);
  padlock->graphics().drawRoundRect(-22, -10, 44, 34, 6);
  padlock->graphics().endFill();
  const double middle = (bottom - top) / 2;
  place(padlock, (ROW_W + 8) / 2, middle - 40);
  lock->addChild(padlock);
  auto under = text(m_tab == "Weekly" ? "A new set of tasks every Monday" : "Tasks reset on the 1st of every month", 14,
                    0xFFFFFF);
  place(under, (ROW_W + 8 - under->width()) / 2, middle + 40);
  lock->addChild(under);
  place(lock, ROW_X - 4, top);
  m_body->addChild(lock);
  // The countdown stands on a plate of its own, so that the rows the veil lets show do not read through it.
  const auto widest = text("Unlocks in 00d 00h 00m", 24, GOLD, false);
  const double plateW = widest->width() + 24, plateH = widest->height() + 4;
  auto plate = box(plateW, plateH, DARK, 1, 10, static_cast<int>(GOLD));
  place(plate, ROW_X + ROW_W / 2 - plateW / 2, top + middle);
  m_body->addChild(plate);
  // Added last, after the greyed layer and the plate, so the text lies on top and keeps its
  // colour.
  addCountdown("Unlocks in ", platform::toNumber(b["starts_at"]), ROW_X + ROW_W / 2, top + middle + 2, 24, GOLD, false);
}

// Sets no x: where the text goes depends on its width, which changes with the time shown, so
// onTick() places it on each pass. With `right` the x is the right edge, otherwise the middle.
void TaskBoardView::addCountdown(const std::string& prefix, double target, double x, double y, double size,
                                 uint32_t color, bool right) {
  auto t = text(prefix, size, color);
  t->setName(prefix == "Resets in " ? "txt_resets" : "txt_unlocks");
  t->setY(y);
  m_body->addChild(t);
  m_countdowns.push_back({ t, target, prefix, x, right });
}

std::vector<std::string> TaskBoardView::countdownTexts() const {
  std::vector<std::string> out;
  for (const Countdown& c : m_countdowns) out.push_back(c.text->text());
  return out;
}

// Runs every second and at the end of each render(). A fetch made here leads to another render()
// and so back here; the note of tab and target in m_fetchedFor is what stops an expired board from
// being fetched round and round.
void TaskBoardView::onTick() {
  if (destroyed()) return;
  const double now = serverNow();
  for (const Countdown& c : m_countdowns) {
    if (c.target - now > 0) continue;
    // Fetched once for this time: a board whose time still lies in the past waits for its next reset.
    if (!m_fetchedFor.insert({ m_tab, c.target }).second) continue;
    // Ends the loop's own list, so `c` must not be touched afterwards and the return has to
    // follow. The last text stays on screen until the new board is drawn.
    m_countdowns.clear();
    fetch(m_tab, false);
    return;
  }
  for (Countdown& c : m_countdowns) {
    c.text->setText(c.prefix + span(c.target - now));
    // For x 812 and a text 120 wide a right-aligned countdown starts at 692 and a centred one at
    // 752.
    c.text->setX(c.right ? c.x - c.text->width() : c.x - c.text->width() / 2);
  }
}

// --- claims and swaps ----------------------------------------------------------------------------------------------

void TaskBoardView::claim(int slot) {
  if (m_busy || destroyed() || m_tab == "Daily") return;
  m_busy = true;
  // A copy, so the reply is applied to the tab the claim was made on, whatever m_tab says by then.
  const std::string tab = m_tab;
  const Value& b = board(tab);
  bool existed = false, wasClaimed = false;
  Value rewards = Value::array();
  if (slot == 0) {
    const Value& bonus = platform::at(b, "bonus");
    existed = bonus.is_object();
    wasClaimed = platform::getBool(bonus, "claimed");
    rewards = bonus["rewards"];
  } else if (platform::at(b, "tasks").is_array()) {
    for (const Value& row : b["tasks"]) {
      if (whole(row["slot"]) != slot) continue;
      existed = true;
      wasClaimed = platform::getBool(row, "claimed");
      rewards = row["rewards"];
    }
  }
  const int seq = ++m_actionSeq;
  cover(true);
  stopTimer(m_actionTimer);
  m_actionTimer = after(REPLY_TIMEOUT_MS, [=, this] {
    if (seq != m_actionSeq) return;
    m_actionTimer = 0;
    ++m_actionSeq;  // a claim reply arriving later is ignored
    // m_busy stays set and the cover stays up during the check, so no second claim can start while
    // the first is undecided. In the worst case the player waits 20 seconds, 10 for the claim and
    // 10 for the check.
    verifyClaim(tab, slot, existed, wasClaimed, rewards);
  });
  send("TaskBoard.claim", Value::array({ periodOf(tab), slot }), [this, seq, tab](const Reply& r) {
    if (seq != m_actionSeq) return;
    endAction();
    if (r.raw().is_null()) return;
    if (r.ok()) {
      // The granted rewards are checked before they are shown. If they are refused, the claim may
      // still have counted on the server, so the board is fetched again to show where it stands.
      const auto granted = r.read([](Figures& f) { return f.list("rewards", MOST_REWARDS); });
      if (!granted) {
        shell().showMessage(granted.refusal());
        fetch(tab, true);
        return;
      }
      // The new board is stored before the claim screen opens, because the way back goes through
      // select(), which draws what is stored and does not fetch a board it already has.
      if (r.has("board") && !store(tab, r["board"])) return;
      showClaimed(r["rewards"], tab);
      return;
    }
    // The server's message is preferred, then its error and last a fixed text. The fetch after it
    // brings the rows back in line with the server, for instance when the claim was refused
    // because the board was out of date.
    std::string told = r.message();
    if (told.empty()) told = platform::toString(r.error());
    shell().getNotice(told.empty() ? std::string("Could not claim.") : told);
    fetch(tab, true);
  });
}

// Runs after a claim that got no reply, and asks for the board without claiming again. It takes
// its own number from the sequence of actions, so the lost claim's reply can no longer interfere.
// `rewards` is passed by value because store() replaces the board it came from.
void TaskBoardView::verifyClaim(const std::string& tab, int slot, bool existed, bool wasClaimed, Value rewards) {
  const int seq = ++m_actionSeq;
  m_actionTimer = after(REPLY_TIMEOUT_MS, [this, seq] {
    if (seq != m_actionSeq) return;
    m_actionTimer = 0;
    endAction();
    shell().getError(Value(std::string(CLAIM_LOST)));
  });
  send("TaskBoard.getBoard", Value::array({ periodOf(tab) }), [=, this](const Reply& r) {
    if (seq != m_actionSeq) return;
    endAction();
    const Value& reply = r.raw();
    if (reply.is_null() || !r.ok()) {
      shell().getError(Value(std::string(CLAIM_LOST)));
      return;
    }
    if (!store(tab, reply)) return;
    bool nowClaimed = false;
    if (slot == 0)
      nowClaimed = platform::getBool(platform::at(reply, "bonus"), "claimed");
    else if (platform::at(reply, "tasks").is_array())
      for (const Value& row : reply["tasks"])
        if (whole(row["slot"]) == slot) nowClaimed = platform::getBool(row, "claimed");
    // Unclaimed before and claimed now means the claim went through and just its reply was lost,
    // so the rewards the old board promised are shown. A row that was already claimed, or was not
    // on the old board, proves nothing about this claim.
    if (nowClaimed && existed && !wasClaimed) {
      showClaimed(rewards, tab);
      return;
    }
    render();
    shell().getNotice(NOT_THROUGH);
  });
}

// Ends the running claim, verification or swap: a reply or time-out of it that comes later does nothing, the pending
// time-out goes, the board takes actions again and the cover comes down.
void TaskBoardView::endAction() {
  ++m_actionSeq;
  stopTimer(m_actionTimer);
  m_busy = false;
  cover(false);
}

// The view is hidden while the host's claim screen is up. The way back is guarded, so it does
// nothing once the view is gone; otherwise it shows the view again and redraws the tab the claim
// came from.
void TaskBoardView::showClaimed(const Value& rewards, const std::string& tab) {
  setVisible(false);
  if (!m_callbacks.claimScreen) return;
  m_callbacks.claimScreen(rewards, guard([this, tab] {
                            setVisible(true);
                            select(tab);
                          }));
}

void TaskBoardView::swap(int slot) {
  if (m_busy || destroyed()) return;
  m_busy = true;
  const int seq = ++m_actionSeq;
  cover(true);
  stopTimer(m_actionTimer);
  m_actionTimer = after(REPLY_TIMEOUT_MS, [this, seq] {
    if (seq != m_actionSeq) return;
    m_actionTimer = 0;
    endAction();
    // The swap is not sent again, since it may have gone through. The fresh board shows which task
    // stands in the slot now.
    fetch("Weekly", true);
  });
  send("TaskBoard.swap", Value::array({ slot }), [this, seq](const Reply& r) {
    if (seq != m_actionSeq) return;
    endAction();
    if (r.ok() && r.has("board")) {
      // Swaps exist for weekly tasks alone, so the board in the reply belongs to "Weekly"
      // whichever tab is open.
      if (!store("Weekly", r["board"])) return;
      render();
      shell().getNotice("Task swapped.");
      return;
    }
    const std::string error = platform::toString(r.error());
    shell().getNotice(error.empty() ? std::string("Could not swap.") : error);
  });
}

// --- routes --------------------------------------------------------------------------------------------------------

void TaskBoardView::go(std::string_view key) {
  // Level and rank are stored as text and are read afresh at each click, so a level gained while
  // the board was open counts.
  const Route to =
      route(key, platform::parseInt(Character::character_lvl), platform::parseInt(Character::character_rank));
  if (!to.notice.empty()) {
    shell().getNotice(to.notice);
    return;
  }
  if (to.screen.empty()) {
    shell().getNotice("Play to complete this task - progress is shared by all characters on your account.");
    return;
  }
  if (to.screen == LinkMenu::ClanWar)
    LinkMenu::open(LinkMenu::ClanWar);
  else
    shell().loadExternalSwfPanel(to.screen, to.screen);
  // Stays the last step: closing the host can take this view down with it, so no member may be
  // used after the call.
  if (m_callbacks.closeHost) m_callbacks.closeHost();
}

// --- the info overlay ----------------------------------------------------------------------------------------------

void TaskBoardView::closeInfo() {
  if (!m_infoOpen) return;
  m_infoOpen = false;
  m_informs.removeAllEventListeners();
  m_overlay->removeChildren();
  m_body->setVisible(true);
  m_tabs->setVisible(true);
}

void TaskBoardView::showInfo(std::string_view infoText) {
  if (destroyed()) return;
  // Clearing first lets showInfo() be called while the overlay is already open: it is then rebuilt
  // with the new text and not stacked on the old one.
  m_informs.removeAllEventListeners();
  m_overlay->removeChildren();
  m_infoOpen = true;
  m_body->setVisible(false);
  m_tabs->setVisible(false);
  if (m_callbacks.showDaily) m_callbacks.showDaily(false);
  // The panel ends above the host's dialogue strip, so that the NPC line below it stays readable.
  constexpr double W = 640, H = 392, CARD_W = 196, CARD_H = 200, LINE = 17, SMALL_LINE = 16, CHIP = 14;
  auto panel = std::make_shared<Sprite>();
  panel->setName("info");
  panel->addChild(box(W, H, DARK, 0.92, 12, static_cast<int>(GOLD)));
  auto title = text("How the Task Board works", 22, GOLD);
  place(title, (W - title->width()) / 2, 8);
  panel->addChild(title);
  // A text of the holder at (x, y); gives its right edge.
  auto write = [](Sprite& holder, const std::string& s, double x, double y, double size, uint32_t color) {
    auto t = text(s, size, color);
    place(t, x, y);
    holder.addChild(t);
    return x + t->width();
  };
  // Entries as their icons with their amounts, on the line of a text at y.
  auto chips = [this](Sprite& holder, const std::vector<std::string>& list, const std::string& name, double x, double y,
                      double fontSize) {
    auto row = chipRow(list, CHIP, fontSize);
    row->setName(name);
    place(row, x, y + 1);
    holder.addChild(row);
  };
  // Gives the entry at k and the one after it, or a single entry at the end of the list. k must
  // not lie beyond the end, which the callers' loops see to.
  auto pairs = [](const std::vector<std::string>& list, size_t k) {
    return std::vector<std::string>(list.begin() + static_cast<long>(k),
                                    list.begin() + static_cast<long>(std::min(list.size(), k + 2)));
  };
  for (size_t i = 0; i < TABS.size(); ++i) {
    const std::string tab(TABS[i]);
    auto card = std::make_shared<Sprite>();
    card->setName("card_" + tab);
    card->addChild(tab == "Weekly" ? box(CARD_W, CARD_H, 0x281206, 0.8, 8, static_cast<int>(GOLD))
                                   : box(CARD_W, CARD_H, 0x281206, 0.8));
    if (m_book) {
      auto book = std::make_shared<Bitmap>(m_book, true);
      book->setScale(28.0 / std::max(1, m_book->width()));
      book->setFilters({ periodTint(tab) });
      place(book, 8, 6);
      card->addChild(book);
    }
    write(*card, tab, 44, 8, 16, GOLD);
    double y = 36;
    if (tab == "Daily") {
      write(*card, "1 task a day", 12, y, 11, 0xFFFFFF);
      y += LINE;
      // Lines with a ":" are days and their rewards; all must read, else the raw text is shown.
      std::string raw(infoText);
      // Drops carriage returns, so that text with Windows line ends leaves no stray character at
      // the end of a line's last reward.
      raw.erase(std::remove(raw.begin(), raw.end(), '\r'), raw.end());
      std::vector<std::pair<std::string, std::vector<std::string>>> days;
      bool readable = true;
      size_t start = 0;
      while (start <= raw.size()) {
        const size_t end = raw.find('\n', start);
        const std::string line = raw.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Lines without a ":" are passed over and do not count as unreadable, so a heading does no
        // harm as long as the day lines read.
        if (const size_t colon = line.find(':'); colon != std::string::npos) {
          std::string day = line.substr(0, colon);
          std::vector<std::string> names;
          for (size_t s = 0, slash; s <= day.size(); s = slash + 1) {
            slash = day.find('/', s);
            names.push_back(day.substr(s, slash == std::string::npos ? std::string::npos : slash - s));
            if (slash == std::string::npos) break;
          }
          // Three or more days are shortened to first and last, so "Mon/Tue/Wed" becomes
          // "Mon-Wed", while "Sat/Sun" stays as it is. The days in between are not checked for
          // being in a row.
          if (names.size() > 2) day = names.front() + "-" + names.back();
          auto parsed = parseRewardText(line.substr(colon + 1));
          if (!parsed)
            readable = false;
          else
            days.emplace_back(day, *parsed);
        }
        if (end == std::string::npos) break;
        start = end + 1;
      }
      if (!readable || days.empty()) {
        auto whole = wrapped(raw, 11, 0xFFFFFF, 156);
        place(whole, 20, y);
        card->addChild(whole);
      } else {
        std::vector<std::string> common;
        // An entry is common when every day lists it with the same amount. If one day pays
        // "tokens:200" and the others "tokens:100", neither is common and both appear under their
        // own days.
        for (const std::string& e : days.front().second)
          if (std::all_of(days.begin(), days.end(), [&](const auto& d) {
                return std::find(d.second.begin(), d.second.end(), e) != d.second.end();
              }))
            common.push_back(e);
        // The inner write() draws the words and gives back their right edge, so the icons start 8
        // units after them.
        chips(*card, common, "every_day", write(*card, "Every day", 12, y, 11, 0xFFFFFF) + 8, y, 11);
        y += LINE;
        write(*card, "Weekday bonus", 12, y, 11, GOLD);
        y += LINE;
        for (const auto& [day, list] : days) {
          std::vector<std::string> extra;
          for (const std::string& e : list)
            if (std::find(common.begin(), common.end(), e) == common.end()) extra.push_back(e);
          // The icons start at 70 at the earliest, so they line up under each other; a longer day
          // name pushes just its own line to the right.
          const double x = std::max(70.0, write(*card, day, 12, y, 11, TAB_TEXT) + 6);
          // Two entries fit on a line. With three extras, y moves down once between the two lines
          // here and once more after the loop, for the next day.
          for (size_t k = 0; k < extra.size(); k += 2) {
            chips(*card, pairs(extra, k), "day_" + day + (k == 0 ? "" : "_" + std::to_string(k / 2)), x, y, 11);
            if (k + 2 < extra.size()) y += LINE;
          }
          y += LINE;
        }
      }
    } else {
      const Value& b = board(tab);
      const Value& tasks = platform::at(b, "tasks");
      // Before the board has come, the usual three weekly or five monthly tasks are named.
      const size_t n = tasks.is_array() ? tasks.size() : (tab == "Weekly" ? 3 : 5);
      write(*card, std::to_string(n) + (tab == "Weekly" ? " tasks every Monday" : " tasks every month"), 12, y, 11,
            0xFFFFFF);
      y += LINE;
      write(*card, tab == "Weekly" ? "Each pays a different reward" : "Resets on the 1st", 12, y, 11, 0xFFFFFF);
      y += LINE;
      if (tasks.is_array()) {
        std::vector<std::string> all;
        for (const Value& row : tasks)
          for (const std::string& e : entries(row["rewards"])) all.push_back(e);
        std::vector<std::string> sums = sumSpecs(all);
        // Keeps two lines of two, so the card does not overflow. sumSpecs() puts the currencies
        // first, so they are the ones that stay.
        if (sums.size() > 4) sums.resize(4);
        write(*card, "All tasks together pay", 12, y, 11, GOLD);
        y += LINE;
        for (size_t k = 0; k < sums.size(); k += 2) {
          chips(*card, pairs(sums, k), "sums_" + std::to_string(k / 2), 20, y, 11);
          y += LINE;
        }
      }
      write(*card, "Clear all " + std::to_string(n) + ": Emblem bonus", 12, y, 11, 0xFFFFFF);
    }
    // The cards start at 14, 220 and 426, and the last ends at 622 inside the panel's 640.
    place(card, 14 + (CARD_W + 10) * static_cast<double>(i), 40);
    panel->addChild(card);
  }
  // What counts on the left, the emblem perks on the right, the account rule under both.
  double y = 40 + CARD_H + 10;
  write(*panel, "What counts", 14, y, 13, GOLD);
  write(*panel, "Emblem perks", 330, y, 13, GOLD);
  double left = y + 20;
  for (const char* line :
       { "Missions and XP from any battle", "Hunting House and Eudemon wins", "Manual Clan War wins and reputation",
         "Unseal the Kekkai and Chakra Flow", "Daily tasks you complete (Monthly)" }) {
    write(*panel, std::string("- ") + line, 14, left, 10, 0xFFFFFF);
    left += SMALL_LINE;
  }
  double right = y + 20;
  for (const char* tab : { "Weekly", "Monthly" }) {
    const Value& b = board(tab);
    // One side must be a std::string: comparing two char pointers would compare addresses and not
    // the words.
    const std::string lower = tab == std::string("Weekly") ? "weekly" : "monthly";
    if (!b.is_null() && platform::at(b, "bonus").is_object()) {
      const double end = write(*panel, "- All " + std::to_string(platform::at(b, "tasks").size()) + " " + lower, 330,
                               right, 10, 0xFFFFFF);
      chips(*panel, entries(b["bonus"]["rewards"]), std::string("perks_") + tab, end + 8, right - 1, 10);
    } else {
      write(*panel, "- Bonus for clearing every " + lower + " task", 330, right, 10, 0xFFFFFF);
    }
    right += SMALL_LINE;
  }
  write(*panel, "- Swap one weekly task a week", 330, right, 10, 0xFFFFFF);
  // Starts below the longer of the two columns. Here the left ends at 270 + 5 * 16 = 350 and the
  // right at 318, so the line stands at 352.
  const double shared = std::max(left, right + SMALL_LINE) + 2;
  write(*panel, "Progress is shared by all characters on your account.", 14, shared, 10, TAB_TEXT);
  write(*panel, "Each reward is claimed once per account per day / week / month.", 14, shared + SMALL_LINE, 10,
        TAB_TEXT);
  auto gotIt = button(
      "Got it", 120, 30, Look::Claimed,
      [this] {
        closeInfo();
        render();
      },
      m_informs);
  gotIt->setName("btn_gotit");
  place(gotIt, W - 134, H - 38);
  panel->addChild(gotIt);
  place(panel, 186, 46);
  m_overlay->addChild(panel);
  if (m_callbacks.npc)
    m_callbacks.npc("Every battle you win moves your tasks forward, " + Character::character_name + "!");
}

// --- the claim layer, icons and controls ---------------------------------------------------------------------------

DisplayObjectPtr TaskBoardView::claimLayer(const Value& rewards, std::function<void()> done) {
  auto layer = std::make_shared<Sprite>();
  layer->setName("claim_layer");
  auto title = text(label(rewards), 22, GOLD);
  title->setName("lbl_rewards");
  place(title, 500 - title->width() / 2, 232 - title->height() / 2);
  layer->addChild(title);
  const std::vector<std::string> list = entries(rewards);
  const double n = static_cast<double>(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    auto cell = chip(list[i], 46, 15);
    // Each reward has a cell 130 wide and the row of cells is centred on x 500. One reward has its
    // icon at 445, two have theirs at 380 and 510. The 23 is half the icon's 46.
    place(cell, 500 - 65 * n + 130 * static_cast<double>(i) + 33 - 23, 319 - 23);
    layer->addChild(cell);
  }
  auto claimButton = button("Claim", 150, 48, Look::Claimed, std::move(done), events());
  claimButton->setName("btn_claim");
  place(claimButton, 425, 362);
  layer->addChild(claimButton);
  return layer;
}

// Reads both spellings of an entry. "tokens_100" gives the kind "tokens" and the amount 100, while
// "material_874:5" gives 5 and keeps the whole "material_874" as its id, since "material" is no
// currency. Without an amount it shows "x0".
std::shared_ptr<Sprite> TaskBoardView::chip(std::string_view entry, double size, double fontSize) {
  const std::string id(entry.substr(0, entry.find(':')));
  const std::string kind = id.substr(0, id.find('_'));
  double amount = 0;
  if (entry.find(':') != std::string_view::npos)
    amount = platform::parseNumber(entry.substr(entry.find(':') + 1));
  else if (id.find('_') != std::string::npos)
    amount = platform::parseNumber(std::string_view(id).substr(id.find('_') + 1));
  auto out = std::make_shared<Sprite>();
  out->addChild(icon(currencyName(kind).empty() ? id : kind, size));
  auto count = text("x" + fmt(std::isfinite(amount) ? amount : 0), fontSize, 0xFFFFFF);
  place(count, size + 4, (size - count->height()) / 2);
  out->addChild(count);
  return out;
}

std::shared_ptr<Sprite> TaskBoardView::chipRow(const std::vector<std::string>& list, double iconSize, double fontSize) {
  auto row = std::make_shared<Sprite>();
  double x = 0;
  for (const std::string& entry : list) {
    const auto [kind, amount] = splitSpec(entry);
    auto picture = icon(kind, iconSize);
    place(picture, x, 0);
    row->addChild(picture);
    const std::string shown =
        fontSize < 12 && amount >= 10000 ? platform::numberToString(amount / 1000) + "k" : fmt(amount);
    auto t = text(shown, fontSize, 0xFFFFFF);
    place(t, x + iconSize + 2, (iconSize - t->height()) / 2);
    row->addChild(t);
    x += iconSize + 2 + t->width() + (fontSize < 12 ? 6 : 10);
  }
  return row;
}

std::shared_ptr<Sprite> TaskBoardView::icon(const std::string& id, double size) {
  auto out = std::make_shared<Sprite>();
  if (!currencyName(id).empty()) {
    if (auto art = shell().makeArt(id)) {
      if (auto t = std::dynamic_pointer_cast<TextField>(art->getChildByName("txt"))) t->setText("");
      // The bounds are taken in the art's own coordinates. Taking off b.x and b.y sets right art
      // whose origin is not its upper left corner, and the rest centres it in the square. A
      // currency without art goes on to the loaded icon below.
      const auto b = art->getBounds(art.get());
      const double scale = std::max(b.width, b.height) > 0 ? size / std::max(b.width, b.height) : 1;
      art->setScale(scale);
      place(art, (size - b.width * scale) / 2 - b.x * scale, (size - b.height * scale) / 2 - b.y * scale);
      out->addChild(art);
      return out;
    }
  }
  // The icon movie, shown once it has drawn something (looked for on each frame, for at most 400 frames).
  auto holder = std::make_shared<Sprite>();
  // Hidden until it has been scaled, so an icon never flashes up at its own size. If nothing is
  // drawn within the limit it stays hidden and its space empty.
  holder->setVisible(false);
  out->addChild(holder);
  Tolvenhart::loadIconSWF(id.rfind("material", 0) == 0 ? "materials" : "items", id, holder);
  // The count is shared, so it goes on from frame to frame even if the listener function is
  // copied.
  auto frames = std::make_shared<int>(0);
  std::weak_ptr<Sprite> weak = holder;
  events().addListener(holder, Event::ENTER_FRAME, guard([this, weak, frames, size](Event&) {
                         auto h = weak.lock();
                         if (!h) return;
                         const bool drawn = h->numChildren() > 0;
                         if (drawn || ++*frames >= 400) {
                           events().removeListener(h.get(), Event::ENTER_FRAME);
                           if (!drawn) return;
                           const auto b = h->getBounds(h.get());
                           const double scale =
                               std::max(b.width, b.height) > 0 ? size / std::max(b.width, b.height) : 1;
                           h->setScale(scale);
                           h->setVisible(true);
                         }
                       }));
  return out;
}

std::shared_ptr<Sprite> TaskBoardView::button(const std::string& label, double w, double h, Look look,
                                              std::function<void()> onClick, EventHandler& registry) {
  auto b = std::make_shared<Sprite>();
  auto picture = std::make_shared<Bitmap>(m_button, true);
  if (m_button && m_button->width() > 0) {
    // Stretches the one button picture to the wanted size. The width is checked first because the
    // scale divides by it; without a picture just the label shows.
    picture->setScaleX(w / m_button->width());
    picture->setScaleY(h / m_button->height());
  }
  if (look == Look::Go)
    picture->setFilters({ greyscale() });
  else if (look == Look::Claimed)
    picture->setFilters({ green() });
  b->addChild(picture);
  auto t = text(label, h < 34 ? 13 : 16, 0xFFFFFF);
  place(t, (w - t->width()) / 2, (h - t->height()) / 2);
  b->addChild(t);
  registry.addListener(b, EventHandler::CLICK, guard([onClick = std::move(onClick)](Event&) {
                         if (onClick) onClick();
                       }));
  hover(b, registry);
  return b;
}

// Hovering brightens a control, pressing darkens it and lowers it by 2 units, releasing gives back the hover look.
void TaskBoardView::hover(const std::shared_ptr<Sprite>& control, EventHandler& registry) {
  std::weak_ptr<Sprite> weak = control;
  auto lit = [weak](double multiplier, double offset, double dy) {
    if (auto c = weak.lock()) {
      platform::display::ColorTransform t;
      t.redMultiplier = t.greenMultiplier = t.blueMultiplier = multiplier;
      t.redOffset = t.greenOffset = t.blueOffset = offset;
      c->setColorTransform(t);
      // The shift is relative to where the control stands, because callers place a control after
      // its hover listeners were added. Every 2 down must therefore be matched by exactly one 2
      // up.
      c->setY(c->y() + dy);
    }
  };
  // Shared by the listeners below to keep the shift balanced. Without it, releasing over the
  // control a press that began elsewhere would lift it by 2 each time.
  auto pressed = std::make_shared<bool>(false);
  registry.addListener(control, MouseEvent::ROLL_OVER, guard([lit](Event&) { lit(1, 36, 0); }));
  registry.addListener(control, MouseEvent::ROLL_OUT, guard([lit, pressed](Event&) {
                         // Leaving while pressed undoes the shift here and clears the flag, so a
                         // release that follows does not lift the control a second time.
                         lit(1, 0, *pressed ? -2 : 0);
                         *pressed = false;
                       }));
  registry.addListener(control, MouseEvent::MOUSE_DOWN, guard([lit, pressed](Event&) {
                         if (*pressed) return;
                         *pressed = true;
                         lit(0.85, 0, 2);
                       }));
  registry.addListener(control, MouseEvent::MOUSE_UP, guard([lit, pressed](Event&) {
                         if (!*pressed) return;
                         *pressed = false;
                         lit(1, 36, -2);
                       }));
}

}  // namespace dw
