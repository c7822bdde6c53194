/*
 * Shows the giveaways sent by the server and lets the player join one, page through the winners
 * and look up past giveaways. Each list reply is parsed into typed records, paired with deadlines
 * on the runtime's clock and handed to build(), which resets the paging and selects the first
 * giveaway. From then on the tabs set m_selected, an index into m_giveaways and m_deadlines alike,
 * and the detail area, the countdown, the winner pages and the join call all work from it. Lists
 * are shown a page at a time: a row's entry is (page - 1) * rows + row, with pages counted from 1
 * and rows from 0. A refresh runs the same path again from load().
 */
#include "events/GiveawayCenter.h"

#include <algorithm>

#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/RecordLists.h"
#include "events/BossEvent.h"
#include "events/PanelParts.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "profile/UI_Friend_Profile.h"
#include "shell/main.h"

namespace dw {

namespace {

using eventparts::NONE;

constexpr Screen::Part TAB[] = { { "txt", Screen::Text } };
constexpr Screen::Part TASK[] = { { "taskName", Screen::Text }, { "taskRequirement", Screen::Text }, { "tick" } };
constexpr Screen::Part WINNER[] = { { "txt", Screen::Text } };
constexpr Screen::Part PAST[] = { { "titleTxt", Screen::Text },
                                  { "descTxt", Screen::Text },
                                  { "dateTxt", Screen::Text } };
constexpr Screen::Part PAGING[] = { { "btnPrev" }, { "btnNext" } };
// The row counts here (3 tabs, 4 tasks, 10 winners, 4 history rows of 5 prizes) repeat TABS,
// TASKS, WINNERS, HISTORY_ROWS and HISTORY_PRIZES. The drawing code builds part names from those
// constants, such as "winnerMC.winner9", so a count has to change in both places.
const PartsTable PARTS =
    PartsTable { { "btn_close" },
                 { "btn_refresh" },
                 { "btn_history" },
                 { "btn_join" },
                 { "btnPrev" },
                 { "btnNext" },
                 { "rewardMC", Screen::Clip },
                 { "giveawayTitleTxt", Screen::Text },
                 { "giveawayDescriptionTxt", Screen::Text },
                 { "participantsTxt", Screen::Text },
                 { "timestamp", Screen::Holder },
                 { "timestamp.dayTxt", Screen::Text },
                 { "timestamp.hourTxt", Screen::Text },
                 { "timestamp.minTxt", Screen::Text },
                 { "remainingTimeTxt" },
                 { "endedTxt" },
                 { "requirementTxt" },
                 { "prizeTxt" },
                 { "joinedTxt" } }
        .rows("tab", 3, TAB, Screen::Clip)
        .rows("task_", 4, TASK)
        .add({ { "winnerMC", Screen::Holder } })
        .rows("winnerMC.winner", 10, WINNER)
        .add(PAGING, "winnerMC")
        .add({ { "historyMC", Screen::Holder }, { "historyMC.btnClose" }, { "historyMC.pageTxt", Screen::Text } })
        .add(PAGING, "historyMC")
        .rows("historyMC.history", 4, PartsTable {}.add(PAST).rows("iconMc0_", 5, NONE, Screen::Holder));

DW_REGISTER_FEATURE(GiveawayCenter::NAME, GiveawayCenter);
DW_REGISTER_PARTS_UNDER(GiveawayCenter::NAME, "panelMC", PARTS);

// The cap applies to each list on its own: the giveaways, the past giveaways, and the prizes,
// winners and requirements within one record.
constexpr size_t MOST_ENTRIES = 1000;
// Seconds to a draw: ten years is far more than any giveaway runs.
constexpr Range SECONDS { "seconds left", 0, 3660.0 * 86400 };
constexpr std::string_view FAILED = "The giveaways could not be loaded. Please try again.";
constexpr int SELECTED = 3, HOVERED = 2;

// Text for a field that is only displayed: a number or boolean is turned into text, while null, an
// object or an array gives an empty string instead of a refusal.
std::string shown(const Value& v) { return v.is_null() || v.is_object() || v.is_array() ? "" : platform::toString(v); }
// Rounds up, and gives at least one page so that clamping to 1..pages stays valid for an empty
// list. With 3 a page, 7 entries give (7 + 2) / 3 = 3 pages; 0 entries give 2 / 3 = 0, raised to
// 1.
int pagesOf(size_t n, int size) {
  return std::max(1, static_cast<int>((n + static_cast<size_t>(size) - 1) / static_cast<size_t>(size)));
}
// A null list counts as no prizes. Anything else that is not an array, or is too long, is refused
// through f, as is an entry that is no string; the caller still gets back what was collected up to
// then.
std::vector<std::string> prizesOf(Figures& f, const Value& list) {
  std::vector<std::string> prizes;
  if (list.is_null()) return prizes;
  if (!list.is_array() || list.size() > MOST_ENTRIES) {
    f.refuse("its prizes are no list");
    return prizes;
  }
  for (const Value& v : list) {
    if (!v.is_string())
      f.refuse("a prize that is no reward id");
    else
      prizes.push_back(v.get<std::string>());
  }
  return prizes;
}
// A prize slot: "x" and the count after ":", "Owned" when the player has it, the icon.
void drawSlot(main& shell, EventHandler& events, const std::shared_ptr<DisplayObject>& slot, const std::string& entry) {
  // An entry "abc:5" is split into the id "abc" and the text "x5". Without a colon, find() gives
  // npos, so substr(0, npos) takes the whole entry as the id and the count stays empty.
  const auto colon = entry.find(':');
  // Slots are reused as the player changes tab or history page, so the former prize is cleared
  // before the new one is drawn.
  bossevent::emptyPrize(slot);
  bossevent::drawPrize(
      shell, events, slot,
      { entry.substr(0, colon), colon == std::string::npos ? "" : "x" + entry.substr(colon + 1), true }, nullptr);
}

}  // namespace

// --- the replies ------------------------------------------------------------------------------------------------

Typed<std::vector<GiveawayCenter::Giveaway>> GiveawayCenter::readList(const Value& reply) {
  return Reply(reply).read([](Figures& f) {
    return recordlists::records<Giveaway>(
        f, "giveaways", MOST_ENTRIES, "a giveaway that is no record", [](Figures& in, const Value& raw) {
          Giveaway g;
          g.id = in.get("id", range::id);
          g.title = shown(platform::at(raw, "title"));
          g.desc = shown(platform::at(raw, "desc"));
          g.prizes = prizesOf(in, platform::at(raw, "prizes"));
          // Null leaves the optional empty, which differs from zero: select() hides the
          // participants line without a count but shows "Participants: 0" for a zero. In the same
          // way a null timestamp means no deadline, not one already reached.
          if (!platform::at(raw, "participants").is_null()) g.participants = in.get("participants", range::count);
          if (!platform::at(raw, "timestamp").is_null()) g.secondsLeft = in.get("timestamp", SECONDS);
          for (const Value& w : in.list("winners", MOST_ENTRIES))
            g.winners.push_back({ in.in(w).get("id", range::id), shown(platform::at(w, "name")) });
          g.joined = platform::getBool(raw, "joined");
          for (const Value& t : in.list("requirements", MOST_ENTRIES)) {
            Figures task = in.in(t);
            g.tasks.push_back({ shown(platform::at(t, "name")), task.get("progress", range::count),
                                task.get("total", range::count) });
          }
          return g;
        });
  });
}

Typed<std::vector<GiveawayCenter::Past>> GiveawayCenter::readHistory(const Value& reply) {
  return Reply(reply).read([](Figures& f) {
    // The history reply keeps its records under "giveaway", the list reply under "giveaways". The
    // end date is kept as the server's text and is never calculated with.
    return recordlists::records<Past>(
        f, "giveaway", MOST_ENTRIES, "a past giveaway that is no record", [](Figures& in, const Value& raw) {
          return Past { shown(platform::at(raw, "title")), shown(platform::at(raw, "description")),
                        shown(platform::at(raw, "ended_at")), prizesOf(in, platform::at(raw, "prizes")) };
        });
  });
}

// Takes off the whole days, then the whole hours, and drops the seconds left over. 93784 seconds
// give 1 day (7384 left), 2 hours (184 left) and 3 minutes, with 4 seconds dropped.
std::array<int64_t, 3> GiveawayCenter::split(int64_t seconds) {
  const int64_t days = seconds / 86400, hours = (seconds - days * 86400) / 3600;
  return { days, hours, (seconds - days * 86400 - hours * 3600) / 60 };
}

// --- opening ----------------------------------------------------------------------------------------------------

GiveawayCenter::GiveawayCenter(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = movie, .root = "panelMC", .external = true }) {
  // Only the close button is wired before the list arrives, so the player can leave while the call
  // is out. The other handlers work on the loaded list and are wired by build().
  wire("btn_close", [this] { destroy(); });
  load();
}

GiveawayCenter::~GiveawayCenter() = default;

// Serves both the opening and the refresh button, so a refresh that is refused or fails closes the
// screen as well.
void GiveawayCenter::load() {
  // A refused or failed list closes the screen.
  call(std::string(SERVICE) + ".get", Value::array(), [this](const Reply& reply) { onList(reply); },
       { .refused =
             [this](const Reply& reply) {
               shell().showMessage(bossevent::refusalText(reply));
               destroy();
             },
         .faulted =
             [this](const Value&) {
               shell().showMessage(FAILED);
               destroy();
             } });
}

void GiveawayCenter::onList(const Reply& reply) {
  const auto list = readList(reply.raw());
  if (!list) {
    shell().showMessage(list.refusal());
    return destroy();
  }
  m_giveaways = *list;
  // Each giveaway's draw on the runtime's clock, from this receipt.
  const int64_t now = shell().runtime().now();
  // m_deadlines is rebuilt in the order of m_giveaways, since both are read with the same index.
  // With the clock at 50000 ms and 120 seconds left, the deadline is 170000; a giveaway without a
  // time still takes a place, as nullopt.
  m_deadlines.clear();
  for (const Giveaway& g : m_giveaways)
    m_deadlines.push_back(g.secondsLeft ? std::optional<int64_t>(now + *g.secondsLeft * 1000) : std::nullopt);
  build();
}

void GiveawayCenter::build() {
  // The countdown belongs to the former list, so it is stopped before anything is redrawn;
  // select(0) starts a new one if the first giveaway has a deadline.
  stopTimer(m_tick);
  show("historyMC", false);
  show("winnerMC", false);
  part<MovieClip>("rewardMC")->gotoAndStop(1);
  // build() runs again after each refresh, but the parts stay the same, so their handlers are
  // attached only once. They look up the page and the list when pressed and hold no giveaway from
  // the time of wiring.
  if (!m_wired) {
    m_wired = true;
    wire("btn_refresh", [this] { load(); });
    wire("btn_history", [this] { openHistory(); });
    wire("btn_join", [this] { join(); });
    wire("btnPrev", [this] { pageTabs(-1); });
    wire("btnNext", [this] { pageTabs(1); });
    for (int k = 0; k < TABS; ++k) {
      const std::string tab = "tab" + std::to_string(k);
      wire(tab, [this, k] {
        // The tab's place on the current page becomes an index into the whole list: tab 1 on page
        // 2 is (2 - 1) * 3 + 1 = 4, the fifth giveaway.
        const size_t index = static_cast<size_t>((m_tabPage - 1) * TABS + k);
        if (index >= m_giveaways.size()) return;
        // All tabs go back to normal before the pressed one is marked, because hoverTab()
        // recognises the selected tab by its frame alone.
        for (int t = 0; t < TABS; ++t) tabFrame(t, 1);
        tabFrame(k, SELECTED);
        select(index);
      });
      wire(
          tab, [this, k] { hoverTab(k, true); }, MouseEvent::MOUSE_OVER);
      wire(
          tab, [this, k] { hoverTab(k, false); }, MouseEvent::MOUSE_OUT);
    }
    wire("winnerMC.btnPrev", [this] { pageWinners(-1); });
    wire("winnerMC.btnNext", [this] { pageWinners(1); });
    for (int r = 0; r < WINNERS; ++r) wire("winnerMC.winner" + std::to_string(r), [this, r] { openWinner(r); });
    wire("historyMC.btnPrev", [this] { pageHistory(-1); });
    wire("historyMC.btnNext", [this] { pageHistory(1); });
    wire("historyMC.btnClose", [this] { show("historyMC", false); });
  }
  // The former selection is dropped before drawTabs(), or a refresh could mark a tab by an index
  // that belongs to the old list.
  m_selected = -1;
  m_tabPage = 1;
  m_tabPages = pagesOf(m_giveaways.size(), TABS);
  const bool any = !m_giveaways.empty();
  for (const char* part : { "rewardMC", "giveawayTitleTxt", "giveawayDescriptionTxt", "prizeTxt" }) show(part, any);
  // With no giveaways the method ends before select(), so m_selected stays -1. join(),
  // pageWinners(), openWinner() and secondsLeft() test for that before they touch the list.
  if (!any) {
    for (int k = 0; k < TABS; ++k) show("tab" + std::to_string(k), false);
    for (int k = 0; k < TASKS; ++k) show("task_" + std::to_string(k), false);
    for (const char* part : { "btnPrev", "btnNext", "timestamp", "btn_join", "participantsTxt", "requirementTxt",
                              "remainingTimeTxt", "endedTxt", "joinedTxt" })
      show(part, false);
    return;
  }
  drawTabs();
  select(0);
  setPageButtons("btnPrev", "btnNext", m_tabPage, m_tabPages);
  // drawTabs() ran while m_selected was still -1 and drew the first tab as normal, so it is marked
  // here once select(0) is done.
  tabFrame(0, SELECTED);
}

void GiveawayCenter::drawTabs() {
  for (int k = 0; k < TABS; ++k) {
    const std::string tab = "tab" + std::to_string(k);
    const size_t index = static_cast<size_t>((m_tabPage - 1) * TABS + k);
    const bool has = index < m_giveaways.size();
    show(tab, has);
    // m_selected is an index into the whole list, not a tab number, so paging away and back marks
    // the right tab again, and a page without the selected giveaway shows no marked tab.
    if (has) tabFrame(k, static_cast<int>(index) == m_selected ? SELECTED : 1);
  }
}

void GiveawayCenter::tabFrame(int k, int frame) {
  const std::string tab = "tab" + std::to_string(k);
  auto clip = part<MovieClip>(tab);
  clip->gotoAndStop(frame);
  // Each frame of a tab has a label of its own, found after the frame is entered.
  const size_t index = static_cast<size_t>((m_tabPage - 1) * TABS + k);
  // The bound check lets the click handler reset all three tabs on a last page that fills fewer of
  // them; a tab without a giveaway changes its frame but not its label.
  if (auto label = std::dynamic_pointer_cast<TextField>(clip->getChildByName("txt"));
      label && index < m_giveaways.size())
    label->setText("Giveaway #" + std::to_string(m_giveaways[index].id));
}

void GiveawayCenter::hoverTab(int tab, bool over) {
  // The selected tab ignores the mouse. Otherwise moving off it would put it back to frame 1 and
  // lose the mark.
  if (part<MovieClip>("tab" + std::to_string(tab))->currentFrame() == SELECTED) return;
  tabFrame(tab, over ? HOVERED : 1);
}

void GiveawayCenter::setPageButtons(std::string_view prev, std::string_view next, int page, int pages) const {
  show(prev, pages > 1 && page > 1);
  show(next, pages > 1 && page < pages);
}

// Paging changes only the tabs; the selected giveaway and its details stay as they are until a tab
// is pressed.
void GiveawayCenter::pageTabs(int by) {
  m_tabPage = std::clamp(m_tabPage + by, 1, m_tabPages);
  drawTabs();
  setPageButtons("btnPrev", "btnNext", m_tabPage, m_tabPages);
}

void GiveawayCenter::select(size_t index) {
  // Set before the rest, since drawWinners() and the countdown read the giveaway through
  // m_selected and not through the argument.
  m_selected = static_cast<int>(index);
  const Giveaway& g = m_giveaways[index];
  // The strip has at most MOST_PRIZES slots: a giveaway with 4 prizes shows 4, one with 9 shows
  // the first 6.
  drawPrizes(g.prizes, "rewardMC", std::min(static_cast<int>(g.prizes.size()), MOST_PRIZES));
  text("giveawayTitleTxt", g.title);
  text("giveawayDescriptionTxt", g.desc);
  show("participantsTxt", g.participants.has_value());
  if (g.participants) text("participantsTxt", "Participants: " + std::to_string(*g.participants));
  // Having winners is what makes a giveaway count as ended here, not its deadline. One whose time
  // has run out without winners still shows its tasks, the time at zero and, unless already
  // joined, the join button.
  if (!g.winners.empty()) {
    m_winnerPage = 1;
    m_winnerPages = pagesOf(g.winners.size(), WINNERS);
    drawWinners();
  } else {
    show("winnerMC", false);
    show("endedTxt", false);
    for (const char* part : { "requirementTxt", "remainingTimeTxt", "timestamp" }) show(part, true);
    show("btn_join", !g.joined);
    show("joinedTxt", g.joined);
    for (int k = 0; k < TASKS; ++k) {
      const std::string row = "task_" + std::to_string(k);
      const bool has = static_cast<size_t>(k) < g.tasks.size();
      show(row, has);
      if (!has) continue;
      const Task& t = g.tasks[static_cast<size_t>(k)];
      text(row + ".taskName", t.name);
      text(row + ".taskRequirement", std::to_string(t.progress) + "/" + std::to_string(t.total));
      show(row + ".tick", t.progress >= t.total);
    }
  }
  // The pending redraw is cancelled before tick() sets its own timer. Without this each change of
  // tab would leave one more chain of timers running, and m_tick would hold only the newest.
  if (m_tick) shell().runtime().clearTimer(std::exchange(m_tick, 0));
  tick();
}

// The strip's frame is chosen before its slots are looked up, as the frame decides which slots
// exist. The caller keeps slots within prizes.size(), because the loop indexes the prizes without
// a check.
void GiveawayCenter::drawPrizes(const std::vector<std::string>& prizes, const std::string& strip, int slots) {
  auto clip = part<MovieClip>(strip);
  clip->gotoAndStop(std::max(1, slots));
  // A giveaway without prizes leaves the first frame's slot empty.
  if (auto first = clip->getChildByName("iconMC0")) first->setVisible(slots > 0);
  for (int k = 0; k < slots; ++k)
    drawSlot(shell(), events(), clip->getChildByName("iconMC" + std::to_string(k)), prizes[static_cast<size_t>(k)]);
}

// --- winners ----------------------------------------------------------------------------------------------------

void GiveawayCenter::drawWinners() {
  // Needs a valid m_selected, and m_winnerPage and m_winnerPages set for that giveaway. It also
  // switches the detail area to its ended state, hiding the tasks, the time and the join button.
  const Giveaway& g = m_giveaways[static_cast<size_t>(m_selected)];
  show("winnerMC", true);
  for (const char* part : { "requirementTxt", "btn_join", "remainingTimeTxt", "timestamp" }) show(part, false);
  show("endedTxt", true);
  show("joinedTxt", g.joined);
  for (int k = 0; k < TASKS; ++k) show("task_" + std::to_string(k), false);
  for (int r = 0; r < WINNERS; ++r) {
    const std::string row = "winnerMC.winner" + std::to_string(r);
    const size_t index = static_cast<size_t>((m_winnerPage - 1) * WINNERS + r);
    const bool has = index < g.winners.size();
    show(row, has);
    if (!has) continue;
    const Winner& w = g.winners[index];
    // The name goes in escaped.
    part<TextField>(row + ".txt")
        ->setHtmlText("[" + std::to_string(w.id) + "] " + Character::colorifyText(w.id, w.name));
  }
  setPageButtons("winnerMC.btnPrev", "winnerMC.btnNext", m_winnerPage, m_winnerPages);
}

void GiveawayCenter::pageWinners(int by) {
  if (m_selected < 0) return;
  m_winnerPage = std::clamp(m_winnerPage + by, 1, m_winnerPages);
  drawWinners();
}

void GiveawayCenter::openWinner(int row) {
  if (m_selected < 0) return;
  const Giveaway& g = m_giveaways[static_cast<size_t>(m_selected)];
  // Has to match the index used in drawWinners(), or a row would open another player's profile:
  // row 3 on page 2 is entry 13.
  const size_t index = static_cast<size_t>((m_winnerPage - 1) * WINNERS + row);
  if (index >= g.winners.size()) return;
  shell().loader()->addChild(std::make_shared<UI_Friend_Profile>(shell(), std::to_string(g.winners[index].id), true));
}

// --- the countdown ----------------------------------------------------------------------------------------------

std::optional<int64_t> GiveawayCenter::secondsLeft() const {
  if (m_selected < 0 || static_cast<size_t>(m_selected) >= m_deadlines.size() ||
      !m_deadlines[static_cast<size_t>(m_selected)])
    return std::nullopt;
  // The seconds not yet fully gone.
  const int64_t left = *m_deadlines[static_cast<size_t>(m_selected)] - shell().runtime().now();
  // Rounds up to whole seconds, so 1500 ms left count as 2 and zero is reached only at the
  // deadline itself. Past the deadline the difference is negative and is raised to 0.
  return std::max<int64_t>(0, (left + 999) / 1000);
}

// Draws at once and then sets itself to run again after TICK_MS, so a newly selected giveaway does
// not wait 10 seconds for its first figures. The handle is cleared first because its timer has
// already fired. For a giveaway without a deadline the chain ends here, and the next select()
// starts it again.
void GiveawayCenter::tick() {
  m_tick = 0;
  if (!secondsLeft()) return;
  drawCountdown();
  m_tick = after(TICK_MS, [this] { tick(); });
}

void GiveawayCenter::drawCountdown() {
  // secondsLeft() is dereferenced without a test, so a deadline must exist; tick() makes sure of
  // it before the call.
  const auto [days, hours, minutes] = split(*secondsLeft());
  text("timestamp.dayTxt", std::to_string(days));
  text("timestamp.hourTxt", std::to_string(hours));
  text("timestamp.minTxt", std::to_string(minutes));
}

// --- history ----------------------------------------------------------------------------------------------------

void GiveawayCenter::openHistory() {
  // The popup is not opened here but in onHistory(), so nothing is shown until a readable reply is
  // there. Each press asks the server again.
  call(
      std::string(SERVICE) + ".history", Value::array(), [this](const Reply& reply) { onHistory(reply); },
      bossevent::toldShort(shell(), { .faulted = [this](const Value&) {
                             shell().showMessage(std::string(bossevent::UNKNOWN_ERROR));
                           } }));
}

void GiveawayCenter::onHistory(const Reply& reply) {
  const auto list = readHistory(reply.raw());
  if (!list) return shell().showMessage(list.refusal());
  m_history = *list;
  m_historyPage = 1;
  // The page count has to be set before drawHistory(), which prints it. An empty history still
  // opens and reads "1/1".
  m_historyPages = pagesOf(m_history.size(), HISTORY_ROWS);
  show("historyMC", true);
  drawHistory();
}

void GiveawayCenter::drawHistory() {
  for (int r = 0; r < HISTORY_ROWS; ++r) {
    const std::string row = "historyMC.history" + std::to_string(r);
    const size_t index = static_cast<size_t>((m_historyPage - 1) * HISTORY_ROWS + r);
    const bool has = index < m_history.size();
    show(row, has);
    if (!has) continue;
    const Past& e = m_history[index];
    text(row + ".titleTxt", e.title);
    text(row + ".descTxt", e.description);
    text(row + ".dateTxt", e.endedAt);
    // Only the first HISTORY_PRIZES prizes of a past giveaway are drawn. Slots without a prize are
    // hidden, since the row may have shown a longer list on another page.
    for (int j = 0; j < HISTORY_PRIZES; ++j) {
      const std::string slot = row + ".iconMc0_" + std::to_string(j);
      const bool prize = static_cast<size_t>(j) < e.prizes.size();
      show(slot, prize);
      if (prize) drawSlot(shell(), events(), part(slot), e.prizes[static_cast<size_t>(j)]);
    }
  }
  text("historyMC.pageTxt", std::to_string(m_historyPage) + "/" + std::to_string(m_historyPages));
}

void GiveawayCenter::pageHistory(int by) {
  // Unlike those of the tabs and winners, the history's page buttons are not hidden at the ends;
  // the clamp makes a press there redraw the same page.
  m_historyPage = std::clamp(m_historyPage + by, 1, m_historyPages);
  drawHistory();
}

// --- joining ----------------------------------------------------------------------------------------------------

void GiveawayCenter::join() {
  if (m_selected < 0 || covered()) return;
  // The index is fixed when the button is pressed and goes along with the call, so choosing
  // another tab before the reply does not mark that other giveaway as joined.
  const size_t index = static_cast<size_t>(m_selected);
  call(
      std::string(SERVICE) + ".participate", Value::array({ m_giveaways[index].id }),
      [this, index](const Reply&) { onJoined(index); },
      bossevent::toldShort(shell(), { .faulted = [this](const Value&) {
                             shell().showMessage(std::string(bossevent::UNKNOWN_ERROR));
                           } }));
}

void GiveawayCenter::onJoined(size_t index) {
  // The mark is kept in the loaded list, so select() hides the join button and shows the joined
  // text when the tab is chosen again, without a new list from the server.
  if (index < m_giveaways.size()) m_giveaways[index].joined = true;
  show("btn_join", false);
}

// --- closing ----------------------------------------------------------------------------------------------------

void GiveawayCenter::teardown() {
  m_giveaways.clear();
  m_history.clear();
}

}  // namespace dw
