#include "events/GiveawayCenter.h"

#include <algorithm>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "com/utils/GF.h"
#include "events/BossEvent.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "profile/UI_Friend_Profile.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MouseEvent;
using platform::display::MovieClip;
using platform::display::TextField;

namespace {

// clang-format off
#define DW_TAB(N) { "panelMC.tab" #N, Screen::Clip, Screen::REQUIRED }, { "panelMC.tab" #N ".txt", Screen::Text, Screen::REQUIRED }
#define DW_TASK(N) { "panelMC.task_" #N, Screen::Holder, Screen::REQUIRED }, \
  { "panelMC.task_" #N ".taskName", Screen::Text, Screen::REQUIRED }, \
  { "panelMC.task_" #N ".taskRequirement", Screen::Text, Screen::REQUIRED }, \
  { "panelMC.task_" #N ".tick", Screen::Object, Screen::REQUIRED }
#define DW_WINNER(N) { "panelMC.winnerMC.winner" #N, Screen::Holder, Screen::REQUIRED }, \
  { "panelMC.winnerMC.winner" #N ".txt", Screen::Text, Screen::REQUIRED }
#define DW_PAST(N) { "panelMC.historyMC.history" #N, Screen::Holder, Screen::REQUIRED }, \
  { "panelMC.historyMC.history" #N ".titleTxt", Screen::Text, Screen::REQUIRED }, \
  { "panelMC.historyMC.history" #N ".descTxt", Screen::Text, Screen::REQUIRED }, \
  { "panelMC.historyMC.history" #N ".dateTxt", Screen::Text, Screen::REQUIRED }, \
  { "panelMC.historyMC.history" #N ".iconMc0_0", Screen::Holder, Screen::REQUIRED }, \
  { "panelMC.historyMC.history" #N ".iconMc0_1", Screen::Holder, Screen::REQUIRED }, \
  { "panelMC.historyMC.history" #N ".iconMc0_2", Screen::Holder, Screen::REQUIRED }, \
  { "panelMC.historyMC.history" #N ".iconMc0_3", Screen::Holder, Screen::REQUIRED }, \
  { "panelMC.historyMC.history" #N ".iconMc0_4", Screen::Holder, Screen::REQUIRED }
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "panelMC.btn_refresh", Screen::Object, Screen::REQUIRED },
  { "panelMC.btn_history", Screen::Object, Screen::REQUIRED },
  { "panelMC.btn_join", Screen::Object, Screen::REQUIRED },
  DW_TAB(0), DW_TAB(1), DW_TAB(2),
  { "panelMC.btnPrev", Screen::Object, Screen::REQUIRED },
  { "panelMC.btnNext", Screen::Object, Screen::REQUIRED },
  { "panelMC.rewardMC", Screen::Clip, Screen::REQUIRED },
  { "panelMC.giveawayTitleTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.giveawayDescriptionTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.participantsTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.timestamp", Screen::Holder, Screen::REQUIRED },
  { "panelMC.timestamp.dayTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.timestamp.hourTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.timestamp.minTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.remainingTimeTxt", Screen::Object, Screen::REQUIRED },
  { "panelMC.endedTxt", Screen::Object, Screen::REQUIRED },
  { "panelMC.requirementTxt", Screen::Object, Screen::REQUIRED },
  { "panelMC.prizeTxt", Screen::Object, Screen::REQUIRED },
  { "panelMC.joinedTxt", Screen::Object, Screen::REQUIRED },
  DW_TASK(0), DW_TASK(1), DW_TASK(2), DW_TASK(3),
  { "panelMC.winnerMC", Screen::Holder, Screen::REQUIRED },
  DW_WINNER(0), DW_WINNER(1), DW_WINNER(2), DW_WINNER(3), DW_WINNER(4),
  DW_WINNER(5), DW_WINNER(6), DW_WINNER(7), DW_WINNER(8), DW_WINNER(9),
  { "panelMC.winnerMC.btnPrev", Screen::Object, Screen::REQUIRED },
  { "panelMC.winnerMC.btnNext", Screen::Object, Screen::REQUIRED },
  { "panelMC.historyMC", Screen::Holder, Screen::REQUIRED },
  DW_PAST(0), DW_PAST(1), DW_PAST(2), DW_PAST(3),
  { "panelMC.historyMC.btnPrev", Screen::Object, Screen::REQUIRED },
  { "panelMC.historyMC.btnNext", Screen::Object, Screen::REQUIRED },
  { "panelMC.historyMC.btnClose", Screen::Object, Screen::REQUIRED },
  { "panelMC.historyMC.pageTxt", Screen::Text, Screen::REQUIRED },
};
#undef DW_TAB
#undef DW_TASK
#undef DW_WINNER
#undef DW_PAST
// clang-format on

DW_REGISTER_FEATURE(GiveawayCenter::NAME, GiveawayCenter);
DW_REGISTER_PARTS(GiveawayCenter::NAME, PARTS);

constexpr size_t MOST_ENTRIES = 1000;
// Seconds to a draw: ten years is far more than any giveaway runs.
constexpr Range SECONDS { "seconds left", 0, 3660.0 * 86400 };
constexpr std::string_view FAILED = "The giveaways could not be loaded. Please try again.";
constexpr int SELECTED = 3, HOVERED = 2;

Screen::Art artOf(const std::shared_ptr<DisplayObject>& movie) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
}
std::string shown(const Value& v) { return v.is_null() || v.is_object() || v.is_array() ? "" : platform::toString(v); }
int pagesOf(size_t n, int size) {
  return std::max(1, static_cast<int>((n + static_cast<size_t>(size) - 1) / static_cast<size_t>(size)));
}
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
  const auto colon = entry.find(':');
  bossevent::emptyPrize(slot);
  bossevent::drawPrize(
      shell, events, slot,
      { entry.substr(0, colon), colon == std::string::npos ? "" : "x" + entry.substr(colon + 1), true }, nullptr);
}

}  // namespace

// --- the replies ------------------------------------------------------------------------------------------------

Typed<std::vector<GiveawayCenter::Giveaway>> GiveawayCenter::readList(const Value& reply) {
  return Reply(reply).read([](Figures& f) {
    std::vector<Giveaway> list;
    for (const Value& raw : f.list("giveaways", MOST_ENTRIES)) {
      if (!raw.is_object()) {
        f.refuse("a giveaway that is no record");
        break;
      }
      Figures in = f.in(raw);
      Giveaway g;
      g.id = in.get("id", range::id);
      g.title = shown(platform::at(raw, "title"));
      g.desc = shown(platform::at(raw, "desc"));
      g.prizes = prizesOf(f, platform::at(raw, "prizes"));
      if (!platform::at(raw, "participants").is_null()) g.participants = in.get("participants", range::count);
      if (!platform::at(raw, "timestamp").is_null()) g.secondsLeft = in.get("timestamp", SECONDS);
      for (const Value& w : in.list("winners", MOST_ENTRIES))
        g.winners.push_back({ f.in(w).get("id", range::id), shown(platform::at(w, "name")) });
      g.joined = platform::getBool(raw, "joined");
      for (const Value& t : in.list("requirements", MOST_ENTRIES)) {
        Figures task = f.in(t);
        g.tasks.push_back(
            { shown(platform::at(t, "name")), task.get("progress", range::count), task.get("total", range::count) });
      }
      list.push_back(std::move(g));
    }
    return list;
  });
}

Typed<std::vector<GiveawayCenter::Past>> GiveawayCenter::readHistory(const Value& reply) {
  return Reply(reply).read([](Figures& f) {
    std::vector<Past> list;
    for (const Value& raw : f.list("giveaway", MOST_ENTRIES)) {
      if (!raw.is_object()) {
        f.refuse("a past giveaway that is no record");
        break;
      }
      list.push_back({ shown(platform::at(raw, "title")), shown(platform::at(raw, "description")),
                       shown(platform::at(raw, "ended_at")), prizesOf(f, platform::at(raw, "prizes")) });
    }
    return list;
  });
}

std::array<int64_t, 3> GiveawayCenter::split(int64_t seconds) {
  const int64_t days = seconds / 86400, hours = (seconds - days * 86400) / 3600;
  return { days, hours, (seconds - days * 86400 - hours * 3600) / 60 };
}

// --- opening ----------------------------------------------------------------------------------------------------

GiveawayCenter::GiveawayCenter(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(&shell, NAME, artOf(movie), PARTS) {
  wire(p("btn_close"), [this] { destroy(); });
  load();
}

GiveawayCenter::~GiveawayCenter() = default;

std::string GiveawayCenter::p(std::string_view path) const { return "panelMC." + std::string(path); }
void GiveawayCenter::setText(std::string_view path, std::string_view text) const {
  part<TextField>(p(path))->setText(text);
}
void GiveawayCenter::show(std::string_view path, bool on) const { part(p(path))->setVisible(on); }

void GiveawayCenter::overlay(bool on) {
  if (on == m_overlay) return;
  m_overlay = on;
  shell().loading(on);
}

void GiveawayCenter::refuse(const Value& raw, bool close) {
  shell().showMessage(bossevent::refusalText(Reply(raw)));
  if (close) destroy();
}

void GiveawayCenter::load() {
  overlay(true);
  shell().amf_manager->service(std::string(SERVICE) + ".get",
                               Value::array({ Character::char_id, Character::sessionkey }),
                               guard([this](const Value& reply) { onList(reply); }), false, guard([this](const Value&) {
                                 overlay(false);
                                 shell().showMessage(FAILED);
                                 destroy();
                               }));
}

void GiveawayCenter::onList(const Value& raw) {
  overlay(false);
  if (!Reply(raw).ok()) return refuse(raw, true);
  const auto list = readList(raw);
  if (!list) {
    shell().showMessage(list.refusal());
    return destroy();
  }
  m_giveaways = *list;
  // Each giveaway's draw on the runtime's clock, from this receipt.
  const int64_t now = shell().runtime().now();
  m_deadlines.clear();
  for (const Giveaway& g : m_giveaways)
    m_deadlines.push_back(g.secondsLeft ? std::optional<int64_t>(now + *g.secondsLeft * 1000) : std::nullopt);
  build();
}

void GiveawayCenter::build() {
  if (m_tick) shell().runtime().clearTimer(std::exchange(m_tick, 0));
  show("historyMC", false);
  show("winnerMC", false);
  part<MovieClip>(p("rewardMC"))->gotoAndStop(1);
  if (!m_wired) {
    m_wired = true;
    wire(p("btn_refresh"), [this] { load(); });
    wire(p("btn_history"), [this] { openHistory(); });
    wire(p("btn_join"), [this] { join(); });
    wire(p("btnPrev"), [this] { pageTabs(-1); });
    wire(p("btnNext"), [this] { pageTabs(1); });
    for (int k = 0; k < TABS; ++k) {
      const std::string tab = p("tab" + std::to_string(k));
      wire(tab, [this, k] {
        const size_t index = static_cast<size_t>((m_tabPage - 1) * TABS + k);
        if (index >= m_giveaways.size()) return;
        for (int t = 0; t < TABS; ++t) tabFrame(t, 1);
        tabFrame(k, SELECTED);
        select(index);
      });
      wire(
          tab, [this, k] { hoverTab(k, true); }, MouseEvent::MOUSE_OVER);
      wire(
          tab, [this, k] { hoverTab(k, false); }, MouseEvent::MOUSE_OUT);
    }
    wire(p("winnerMC.btnPrev"), [this] { pageWinners(-1); });
    wire(p("winnerMC.btnNext"), [this] { pageWinners(1); });
    for (int r = 0; r < WINNERS; ++r) wire(p("winnerMC.winner" + std::to_string(r)), [this, r] { openWinner(r); });
    wire(p("historyMC.btnPrev"), [this] { pageHistory(-1); });
    wire(p("historyMC.btnNext"), [this] { pageHistory(1); });
    wire(p("historyMC.btnClose"), [this] { show("historyMC", false); });
  }
  m_selected = -1;
  m_tabPage = 1;
  m_tabPages = pagesOf(m_giveaways.size(), TABS);
  const bool any = !m_giveaways.empty();
  for (const char* part : { "rewardMC", "giveawayTitleTxt", "giveawayDescriptionTxt", "prizeTxt" }) show(part, any);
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
  tabFrame(0, SELECTED);
}

void GiveawayCenter::drawTabs() {
  for (int k = 0; k < TABS; ++k) {
    const std::string tab = "tab" + std::to_string(k);
    const size_t index = static_cast<size_t>((m_tabPage - 1) * TABS + k);
    const bool has = index < m_giveaways.size();
    show(tab, has);
    if (has) tabFrame(k, static_cast<int>(index) == m_selected ? SELECTED : 1);
  }
}

void GiveawayCenter::tabFrame(int k, int frame) {
  const std::string tab = "tab" + std::to_string(k);
  auto clip = part<MovieClip>(p(tab));
  clip->gotoAndStop(frame);
  // Each frame of a tab has a label of its own, found after the frame is entered.
  const size_t index = static_cast<size_t>((m_tabPage - 1) * TABS + k);
  if (auto label = std::dynamic_pointer_cast<TextField>(clip->getChildByName("txt"));
      label && index < m_giveaways.size())
    label->setText("Giveaway #" + std::to_string(m_giveaways[index].id));
}

void GiveawayCenter::hoverTab(int tab, bool over) {
  if (part<MovieClip>(p("tab" + std::to_string(tab)))->currentFrame() == SELECTED) return;
  tabFrame(tab, over ? HOVERED : 1);
}

void GiveawayCenter::setPageButtons(std::string_view prev, std::string_view next, int page, int pages) const {
  show(prev, pages > 1 && page > 1);
  show(next, pages > 1 && page < pages);
}

void GiveawayCenter::pageTabs(int by) {
  m_tabPage = std::clamp(m_tabPage + by, 1, m_tabPages);
  drawTabs();
  setPageButtons("btnPrev", "btnNext", m_tabPage, m_tabPages);
}

void GiveawayCenter::select(size_t index) {
  m_selected = static_cast<int>(index);
  const Giveaway& g = m_giveaways[index];
  drawPrizes(g.prizes, "rewardMC", std::min(static_cast<int>(g.prizes.size()), MOST_PRIZES));
  setText("giveawayTitleTxt", g.title);
  setText("giveawayDescriptionTxt", g.desc);
  show("participantsTxt", g.participants.has_value());
  if (g.participants) setText("participantsTxt", "Participants: " + std::to_string(*g.participants));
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
      setText(row + ".taskName", t.name);
      setText(row + ".taskRequirement", std::to_string(t.progress) + "/" + std::to_string(t.total));
      show(row + ".tick", t.progress >= t.total);
    }
  }
  if (m_tick) shell().runtime().clearTimer(std::exchange(m_tick, 0));
  tick();
}

void GiveawayCenter::drawPrizes(const std::vector<std::string>& prizes, const std::string& strip, int slots) {
  auto clip = part<MovieClip>(p(strip));
  clip->gotoAndStop(std::max(1, slots));
  // A giveaway without prizes leaves the first frame's slot empty.
  if (auto first = clip->getChildByName("iconMC0")) first->setVisible(slots > 0);
  for (int k = 0; k < slots; ++k)
    drawSlot(shell(), events(), clip->getChildByName("iconMC" + std::to_string(k)), prizes[static_cast<size_t>(k)]);
}

// --- winners ----------------------------------------------------------------------------------------------------

void GiveawayCenter::drawWinners() {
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
    part<TextField>(p(row + ".txt"))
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
  return std::max<int64_t>(0, (left + 999) / 1000);
}

void GiveawayCenter::tick() {
  m_tick = 0;
  if (!secondsLeft()) return;
  drawCountdown();
  m_tick = shell().runtime().setTimeout(TICK_MS, guard([this] { tick(); }));
}

void GiveawayCenter::drawCountdown() {
  const auto [days, hours, minutes] = split(*secondsLeft());
  setText("timestamp.dayTxt", std::to_string(days));
  setText("timestamp.hourTxt", std::to_string(hours));
  setText("timestamp.minTxt", std::to_string(minutes));
}

// --- history ----------------------------------------------------------------------------------------------------

void GiveawayCenter::openHistory() {
  overlay(true);
  shell().amf_manager->service(
      std::string(SERVICE) + ".history", Value::array({ Character::char_id, Character::sessionkey }),
      guard([this](const Value& reply) { onHistory(reply); }), false, guard([this](const Value&) {
        overlay(false);
        shell().showMessage(std::string(bossevent::UNKNOWN_ERROR));
      }));
}

void GiveawayCenter::onHistory(const Value& raw) {
  overlay(false);
  if (!Reply(raw).ok()) return refuse(raw, false);
  const auto list = readHistory(raw);
  if (!list) return shell().showMessage(list.refusal());
  m_history = *list;
  m_historyPage = 1;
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
    setText(row + ".titleTxt", e.title);
    setText(row + ".descTxt", e.description);
    setText(row + ".dateTxt", e.endedAt);
    for (int j = 0; j < HISTORY_PRIZES; ++j) {
      const std::string slot = row + ".iconMc0_" + std::to_string(j);
      const bool prize = static_cast<size_t>(j) < e.prizes.size();
      show(slot, prize);
      if (prize) drawSlot(shell(), events(), part(p(slot)), e.prizes[static_cast<size_t>(j)]);
    }
  }
  setText("historyMC.pageTxt", std::to_string(m_historyPage) + "/" + std::to_string(m_historyPages));
}

void GiveawayCenter::pageHistory(int by) {
  m_historyPage = std::clamp(m_historyPage + by, 1, m_historyPages);
  drawHistory();
}

// --- joining ----------------------------------------------------------------------------------------------------

void GiveawayCenter::join() {
  if (m_selected < 0 || m_overlay) return;
  const size_t index = static_cast<size_t>(m_selected);
  overlay(true);
  shell().amf_manager->service(std::string(SERVICE) + ".participate",
                               Value::array({ Character::char_id, Character::sessionkey, m_giveaways[index].id }),
                               guard([this, index](const Value& reply) { onJoined(reply, index); }), false,
                               guard([this](const Value&) {
                                 overlay(false);
                                 shell().showMessage(std::string(bossevent::UNKNOWN_ERROR));
                               }));
}

void GiveawayCenter::onJoined(const Value& raw, size_t index) {
  overlay(false);
  if (!Reply(raw).ok()) return refuse(raw, false);
  if (index < m_giveaways.size()) m_giveaways[index].joined = true;
  show("btn_join", false);
}

// --- closing ----------------------------------------------------------------------------------------------------

void GiveawayCenter::teardown() {
  auto keepAlive = shared_from_this();
  if (m_tick) shell().runtime().clearTimer(std::exchange(m_tick, 0));
  overlay(false);
  bossevent::releaseArt(shell(), art(), part("panelMC"));
  m_giveaways.clear();
  m_history.clear();
}

}  // namespace dw
