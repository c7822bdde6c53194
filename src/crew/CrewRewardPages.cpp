/*
 * Moves the detail clip between its idle, ranking and phase frames and fills the page reached.
 * Both pages take their rows and icons from the values handed over at construction; the ranking
 * page also asks the service for the gathered pool and rewrites one line when the reply comes.
 * Each page entered gets a fresh wiring for its buttons, and these lead to the other page or
 * close. The visit counter, raised on entering either page and on closing, ties a reply to the
 * visit that asked for it.
 */
#include "crew/CrewRewardPages.h"

#include <cmath>

#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Util.h"
#include "net/Crew.h"
#include "net/CrewData.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

namespace {

constexpr const char* RANKING = "damageRank";
constexpr const char* PHASES = "damageBonus";
constexpr const char* IDLE = "idle";

// A value that gives no finite number is shown as 0, so a missing entry reads "0% of token pool"
// rather than NaN.
std::string figure(const Value& v) {
  const double n = platform::toNumber(v);
  return platform::numberToString(std::isfinite(n) ? n : 0);
}

// Anything but an array counts as empty, so the loops over reward ids need no check of their own.
size_t rewardCount(const Value& list) { return list.is_array() ? list.size() : 0; }

}  // namespace

CrewRewardPages::CrewRewardPages(Screen& host, std::shared_ptr<MovieClip> detail, Value tokenPool, Value rewards)
    : View(host), m_detail(std::move(detail)), m_tokenPool(std::move(tokenPool)), m_rewards(std::move(rewards)) {}

std::string CrewRewardPages::shareText(const Value& row) {
  return figure(platform::at(row, "token")) + "% of token pool";
}

std::string CrewRewardPages::meritText(const Value& row) {
  const double merit = platform::toNumber(platform::at(row, "merit"));
  return Util::formatNumberWithDot(std::isfinite(merit) ? merit : 0) + " Merit";
}

std::string CrewRewardPages::poolText(const Value& gathered, const Value& base) {
  return "Total Token Pool: " + figure(gathered) + " + " + figure(base);
}

// Without a clip, or on a frame without a label, the page counts as idle.
std::string CrewRewardPages::page() const {
  if (!m_detail) return IDLE;
  const std::string label = m_detail->currentLabel();
  return label.empty() ? IDLE : label;
}

std::shared_ptr<DisplayObjectContainer> CrewRewardPages::panel() const {
  return m_detail ? m_detail->getChild<DisplayObjectContainer>("panelMC") : nullptr;
}

// With the host gone or the view destroyed no wiring is made, and wirePageButton then does
// nothing.
void CrewRewardPages::newPage() {
  m_pageWiring.reset();
  if (host() && !destroyed()) m_pageWiring = std::make_unique<Wiring>(*host());
}

// A page's button does what the page shown asks of it.
void CrewRewardPages::wirePageButton(const char* name, std::function<void()> handler) {
  auto p = panel();
  auto button = p ? p->getChildByName(name) : nullptr;
  if (button && m_pageWiring) m_pageWiring->wire(button, std::move(handler));
}

// The slots are emptied before the frame changes, because emptySlots works only while the clip
// still stands on the phase page.
void CrewRewardPages::showRewardDamageRank() {
  if (!m_detail) return;
  emptySlots();
  m_detail->gotoAndStop(RANKING);
  auto p = panel();
  if (!p) return;
  for (const Rank& rank : RANKS) {
    const Value& row = platform::at(m_tokenPool, rank.key);
    Screen::text(p, rank.tokenPart, shareText(row));
    Screen::text(p, rank.meritPart, meritText(row));
  }
  // A copy, since the reply handler needs the base again later. With a base of 500 the line first
  // reads "0 + 500", and after a reply of 1200 "1200 + 500".
  const Value base = platform::at(m_tokenPool, "base");
  Screen::text(p, "lbl_date", poolText(0, base));
  newPage();
  wirePageButton("closeBtn", [this] { closeRewards(); });
  wirePageButton("nextBtn", [this] { showRewardDamageBonus(); });
  // Asked at visit 3, left for the phase page (4) and entered again (5), the reply for 3 is
  // dropped although the ranking page is showing.
  const int visit = ++m_visit;
  // The pool is a figure of the page: a lost answer leaves the base shown.
  serve(Crew::request(&Crew::getTokenPool),
        [this, visit, base](const service::Result& r) {
          if (m_visit != visit || page() != RANKING || !service::has(r, "t")) return;
          const Typed<int64_t> gathered = Reply(*r).read([](Figures& f) { return f.get("t", dw::range::balance); });
          if (!gathered) return shell().showMessage(gathered.refusal());
          Screen::text(panel(), "lbl_date", poolText(*gathered, base));
        },
        { .refused =
              [this, visit](const service::Result& r) {
                if (m_visit == visit && page() == RANKING) Screen::tellRefusal(shell(), r);
              },
          .quiet = true });
}

void CrewRewardPages::showRewardDamageBonus() {
  if (!m_detail) return;
  ++m_visit;
  m_detail->gotoAndStop(PHASES);
  auto p = panel();
  if (!p) return;
  struct Phase {
    const char* key;
    const char* slot;
  };
  // Ids map to slots by index from 0: the second id of phase_1 goes to IconMc0_1, that of phase_2
  // to IconMc_1. An id without a slot on the panel is skipped.
  for (const Phase& phase : { Phase { "phase_1", "IconMc0_" }, Phase { "phase_2", "IconMc_" } }) {
    const Value& ids = platform::at(m_rewards, phase.key);
    for (size_t i = 0; i < rewardCount(ids); ++i) {
      auto slot = p->getChild<DisplayObjectContainer>(phase.slot + std::to_string(i));
      if (slot) Tolvenhart::loadItemIcon(slot, platform::toString(ids[i]));
    }
  }
  newPage();
  wirePageButton("closeBtn", [this] { closeRewards(); });
  wirePageButton("prevBtn", [this] { showRewardDamageRank(); });
}

void CrewRewardPages::emptySlots() {
  if (page() != PHASES) return;
  auto p = panel();
  if (!p) return;
  for (const auto& [key, slot] : { std::pair { "phase_1", "IconMc0_" }, std::pair { "phase_2", "IconMc_" } }) {
    const Value& ids = platform::at(m_rewards, key);
    for (size_t i = 0; i < rewardCount(ids); ++i) {
      auto holder = p->getChild<DisplayObjectContainer>(slot + std::to_string(i));
      if (!holder) continue;
      // Icons may sit under either inner clip, so both holders are cleared.
      for (const char* inner : { "rewardIcon", "skillIcon" })
        if (auto icon = holder->getChild<DisplayObjectContainer>(inner))
          if (auto iconHolder = icon->getChild<DisplayObjectContainer>("iconHolder"))
            GF::removeAllChild(iconHolder.get());
    }
  }
}

// Raising the visit makes a pool reply still under way void; the icons go while the phase frame is
// still current.
void CrewRewardPages::closeRewards() {
  if (!m_detail) return;
  ++m_visit;
  emptySlots();
  m_pageWiring.reset();
  m_detail->gotoAndStop(IDLE);
}

}  // namespace dw
