/*
 * Shows a ranked board of players and fills it from one server call. The constructor wires the
 * parts and asks with a null category; onData checks the reply, stores the entries and rewards,
 * then draws tabs, podium and paged list from them. Picking a tab asks again, which replaces the
 * entries while the tabs stay as first received. m_rowEntry ties a drawn row to its place in
 * m_entries, and a click on the row looks the player up there. The reward overlay is filled from
 * m_rewards when it opens and emptied when it closes.
 */
#include "events/Leaderboard.h"

#include <algorithm>
#include <charconv>

#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "components/PodiumHead.h"
#include "events/BossEvent.h"
#include "events/PanelParts.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "profile/UI_Friend_Profile.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(Leaderboard::NAME, Leaderboard);

namespace {

constexpr Screen::Part TAB[] = { { "txt", Screen::Text } };
constexpr Screen::Part ROW[] = { { "nameTxt", Screen::Text },
                                 { "killTxt", Screen::Text },
                                 { "rankTxt", Screen::Text },
                                 { "charRankMc", Screen::Clip },
                                 { "headHolder", Screen::Holder } };
// A reward row: its label and four prize slots (events/BossEvent.h) without a preview button.
PartsTable rewardRows() {
  // Paths are relative here and gain the "rewardMC" prefix when PARTS adds the table. Row 1 gives
  // "lbl_name_1" and the slots "iconMc1_0" to "iconMc1_3", the same names that icon() builds.
  PartsTable t;
  for (int r = 0; r < Leaderboard::REWARD_ROWS; ++r)
    t.add({ { "lbl_name_" + std::to_string(r), Screen::Text } })
        .rows("iconMc" + std::to_string(r) + "_", Leaderboard::REWARD_PLACES, eventparts::SLOT);
  return t;
}
const PartsTable PARTS = PartsTable { { "titleTxt", Screen::Text },
                                      { "playerKillTxt", Screen::Text },
                                      { "timerMC.txt", Screen::Text },
                                      { "btn_help" },
                                      { "btnClose" },
                                      { "btnReward" },
                                      { "btnPrev" },
                                      { "btnNext" },
                                      { "pageTxt", Screen::Text } }
                             .rows("tab", Leaderboard::TABS, TAB, Screen::Clip)
                             .rows("rankInfoMc", Leaderboard::ROWS, ROW)
                             .add({ { "rewardMC", Screen::Holder } })
                             .add(rewardRows(), "rewardMC");
DW_REGISTER_PARTS_UNDER(Leaderboard::NAME, "panelMC", PARTS);

// More entries than a board sends; a reply with more is refused.
constexpr size_t MOST_ENTRIES = 10000;
// Caps how many categories a reply may list; onData still keeps no more than TABS of them.
constexpr size_t MOST_CATEGORIES = 100;
// A character's rank, the frame of its badge.
constexpr Range RANK { "rank", 0, 100 };

// row(3, "nameTxt") gives "rankInfoMc3.nameTxt"; without a part it names the row's own clip.
std::string row(int r, std::string_view part = "") {
  return "rankInfoMc" + std::to_string(r) + (part.empty() ? "" : "." + std::string(part));
}
std::string icon(int r, int place) { return "rewardMC.iconMc" + std::to_string(r) + "_" + std::to_string(place); }
// Anything that is not a MovieClip, a null pointer included, is left alone.
void toFrame(const DisplayObjectPtr& clip, int frame) {
  if (auto* c = dynamic_cast<MovieClip*>(clip.get())) c->gotoAndStop(frame);
}
// Null, objects and arrays become empty text, so a malformed field leaves a blank label instead of
// raw data on the board.
std::string shown(const Value& v) { return v.is_null() || v.is_object() || v.is_array() ? "" : platform::toString(v); }
// The number a reward key starts with: a rank ("4"), or the low end of a range ("4-10").
long leadingNumber(const std::string& key) {
  // n stays 0 when no number can be read or it overflows a long, so such keys sort first. For
  // "4-10" the head is "4" and the result 4; "25" has no dash and is read whole.
  long n = 0;
  const auto end = key.find('-');
  const std::string_view head(key.data(), end == std::string::npos ? key.size() : end);
  std::from_chars(head.data(), head.data() + head.size(), n);
  return n;
}

}  // namespace

Leaderboard::Leaderboard(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = movie, .root = "panelMC", .external = true }) {
  // The overlay starts hidden, and a click anywhere on it closes it again.
  part("rewardMC")->setVisible(false);
  wire("btnClose", [this] { destroy(); });
  wire("btnReward", [this] { openRewards(); });
  wire("rewardMC", [this] { closeRewards(); });
  Tolvenhart::showDynamicTooltip(part("btn_help"), HELP);
  std::vector<DisplayObjectPtr> tabs;
  for (int t = 0; t < TABS; ++t) {
    tabs.push_back(part("tab" + std::to_string(t)));
    // Tabs stay hidden until a reply names them; drawTabs then shows as many as there are labels.
    tabs.back()->setVisible(false);
  }
  m_tabStrip = std::make_unique<TabStrip>(*this, std::move(tabs), [this](size_t t) { selectTab(static_cast<int>(t)); });
  for (int r = 0; r < ROWS; ++r) {
    part(row(r))->setVisible(false);
    // Wired once: a row opens whichever player the page shown puts in it.
    wire(row(r), [this, r] { openProfile(r); });
  }
  // The pager calls drawSlot with an index into m_entries, or with nothing for a slot past the
  // last entry.
  m_pager.attach(*this, { .label = part<TextField>("pageTxt"),
                          .previous = part("btnPrev"),
                          .next = part("btnNext"),
                          .drawSlot = [this](int slot, std::optional<size_t> i) { drawListed(slot, i); } });
  // A null category leaves the choice of board to the server.
  ask(nullptr);
}

Leaderboard::~Leaderboard() = default;

int Leaderboard::pagesOf(size_t entries) {
  // A throwaway pager with the same PAGING counts the pages, so the figure cannot drift from what
  // the screen shows. With 17 entries, 14 remain after the podium and fill two pages; an 18th
  // opens a third.
  Pager pager(PAGING);
  pager.show(entries);
  return pager.pages();
}

std::vector<std::string> Leaderboard::rewardOrder(const Value& rewards) {
  std::vector<std::string> keys;
  if (rewards.is_object())
    for (auto it = rewards.begin(); it != rewards.end(); ++it) keys.push_back(it.key());
  // Compares numbers, because as text "11-50" would come before "4-10". The keys "11-50", "1",
  // "4-10" come out as "1", "4-10", "11-50"; keys with equal numbers keep their order.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const std::string& a, const std::string& b) { return leadingNumber(a) < leadingNumber(b); });
  return keys;
}

void Leaderboard::ask(const Value& category) {
  // A refusal is told, and the board closes.
  call("LeaderboardService.getData", Value::array({ category }), [this](const Reply& reply) { onData(reply); },
       { .refused = [this](const Reply& reply) {
         tell(reply);
         destroy();
       } });
}

void Leaderboard::onData(const Reply& reply) {
  struct Board {
    std::vector<Entry> entries;
    std::vector<std::pair<Value, std::string>> tabs;
  };
  // Everything is read into a local Board first, so a refused reply leaves the entries, tabs and
  // rewards on screen untouched.
  const auto board = reply.read([](Figures& f) {
    Board b;
    for (const Value& e : f.list("data", MOST_ENTRIES)) {
      Figures one = f.in(e);
      // Called only for its check: the id is stored below in the form it was sent, since the
      // colouring and the profile take it from there.
      one.get("char_id", range::id);
      b.entries.push_back({ platform::at(e, "char_id"), shown(platform::at(e, "name")), shown(platform::at(e, "kill")),
                            static_cast<int>(one.get("rank", RANK, 0)), platform::at(e, "sets") });
    }
    for (const Value& c : f.list("categories", MOST_CATEGORIES)) {
      if (!c.is_array() || c.size() < 2)
        f.refuse("a tab that is no pair of id and label");
      else
        b.tabs.emplace_back(c[0], shown(c[1]));
    }
    return b;
  });
  if (!board) return shell().showMessage(board.refusal());
  m_entries = board->entries;
  // Anything but an object is replaced by an empty one, so the overlay opens with blank rows.
  m_rewards = reply["rewards"].is_object() ? reply["rewards"] : Value::object();
  // Only the first reply that brings categories sets the tabs; later ones must not, or the chosen
  // m_target could point at another tab. The last kept tab counts as the chosen one: of 8
  // categories 5 are kept and m_target becomes 4.
  if (m_tabs.empty() && !board->tabs.empty()) {
    m_tabs = board->tabs;
    if (m_tabs.size() > TABS) m_tabs.resize(TABS);
    m_target = static_cast<int>(m_tabs.size()) - 1;
  }
  part<TextField>("titleTxt")->setText(reply.text("title"));
  part<TextField>("playerKillTxt")->setText(reply.text("kill_text"));
  part<TextField>("timerMC.txt")->setText(reply.text("freeze"));
  drawTabs();
  // The podium and the pager both draw from m_entries, so they come after the assignment above.
  drawPodium();
  m_pager.show(m_entries.size());
}

void Leaderboard::drawTabs() {
  m_tabStrip->mark(static_cast<size_t>(m_target));
  for (int t = 0; t < TABS; ++t) {
    auto tab = part("tab" + std::to_string(t));
    const bool shownTab = static_cast<size_t>(t) < m_tabs.size();
    tab->setVisible(shownTab);
    if (shownTab) part<TextField>("tab" + std::to_string(t) + ".txt")->setText(m_tabs[static_cast<size_t>(t)].second);
  }
}

void Leaderboard::selectTab(int index) {
  // The cast turns a negative index into a huge one, so this single test refuses both ends.
  if (static_cast<size_t>(index) >= m_tabs.size()) return;
  m_target = index;
  // The new tab is marked at once; the rows keep the former board until the reply arrives.
  drawTabs();
  ask(m_tabs[static_cast<size_t>(index)].first);
}

void Leaderboard::drawRow(int r, size_t index) {
  const Entry& e = m_entries[index];
  // Records which entry the row now holds, for openProfile to find on a click.
  m_rowEntry[static_cast<size_t>(r)] = static_cast<long>(index);
  part(row(r))->setVisible(true);
  // The colouring escapes the name: another player's name is text, never markup.
  part<TextField>(row(r, "nameTxt"))
      ->setHtmlText(Character::colorifyText(e.charId, e.name, part<TextField>(row(r, "nameTxt"))));
  part<TextField>(row(r, "killTxt"))->setText(e.kill);
  // The number shown is the place in the list, index 0 being "1". e.rank is the character's own
  // rank and only picks the badge.
  part<TextField>(row(r, "rankTxt"))->setText(std::to_string(index + 1));
  // Frames count from 1, so a missing rank, read as 0, falls back to the first badge.
  toFrame(part(row(r, "charRankMc")), std::max(1, e.rank));
}

void Leaderboard::drawPodium() {
  // The heads of the former board go first; otherwise a second reply would stack new figures on
  // old ones.
  emptyHeads();
  for (int k = 0; k < PODIUM; ++k) {
    // With -1 a hidden podium row opens no profile; drawRow overwrites it when there is an entry.
    m_rowEntry[static_cast<size_t>(k)] = -1;
    if (static_cast<size_t>(k) >= m_entries.size()) {
      part(row(k))->setVisible(false);
      continue;
    }
    drawRow(k, static_cast<size_t>(k));
    auto outfit = addPodiumHead(shell(), m_entries[static_cast<size_t>(k)].sets,
                                part<DisplayObjectContainer>(row(k, "headHolder")));
    // Kept so that emptyHeads can destroy the outfit later.
    if (outfit) m_heads.push_back(std::move(outfit));
  }
}

// A row below the podium: slot 0 of the page is the board's row PODIUM.
void Leaderboard::drawListed(int pageSlot, std::optional<size_t> i) {
  // Slot 0 is row 3 and slot 6 is row 9, the last one.
  const int s = PODIUM + pageSlot;
  m_rowEntry[static_cast<size_t>(s)] = -1;
  if (i)
    drawRow(s, *i);
  else
    part(row(s))->setVisible(false);
}

void Leaderboard::openProfile(int r) {
  const long index = m_rowEntry[static_cast<size_t>(r)];
  // Covers a row without an entry (-1) and an index beyond a list that has since shrunk or been
  // cleared.
  if (index < 0 || static_cast<size_t>(index) >= m_entries.size()) return;
  auto profile =
      std::make_shared<UI_Friend_Profile>(shell(), shown(m_entries[static_cast<size_t>(index)].charId), true);
  shell().loader()->addChild(profile);
}

void Leaderboard::openRewards() {
  part("rewardMC")->setVisible(true);
  // Sorted anew at every opening, because each accepted reply may replace m_rewards.
  const std::vector<std::string> keys = rewardOrder(m_rewards);
  for (int r = 0; r < REWARD_ROWS; ++r) {
    // A row past the keys stays empty.
    const bool drawn = static_cast<size_t>(r) < keys.size();
    const std::string key = drawn ? keys[static_cast<size_t>(r)] : std::string();
    part<TextField>("rewardMC.lbl_name_" + std::to_string(r))->setText(drawn ? "Rewards Rank " + key : "");
    const Value& list = drawn ? platform::at(m_rewards, key) : Value::array();
    for (int j = 0; j < REWARD_PLACES; ++j) {
      auto slot = part(icon(r, j));
      // Hidden first, so a place without a usable id shows nothing, even if the row held a prize
      // before.
      slot->setVisible(false);
      part(icon(r, j) + ".amountTxt")->setVisible(false);
      if (!list.is_array() || static_cast<size_t>(j) >= list.size() || !list[static_cast<size_t>(j)].is_string())
        continue;
      // The icon and the ownership test must use the same gendered id, or "Owned" could speak of
      // another item.
      const std::string id = bossevent::gendered(list[static_cast<size_t>(j)].get<std::string>());
      Tolvenhart::loadItemIcon(std::dynamic_pointer_cast<DisplayObjectContainer>(slot), id);
      slot->setVisible(true);
      auto ownedText = part<TextField>(icon(r, j) + ".ownedTxt");
      const bool has = bossevent::owned(id);
      ownedText->setText(has ? "Owned" : "");
      ownedText->setVisible(has);
    }
  }
}

// Also runs from teardown, so it has to work on an overlay that was never opened.
void Leaderboard::closeRewards() {
  part("rewardMC")->setVisible(false);
  for (int r = 0; r < REWARD_ROWS; ++r)
    for (int j = 0; j < REWARD_PLACES; ++j) bossevent::emptyPrize(part(icon(r, j)));
}

void Leaderboard::emptyHeads() {
  // Outfits are destroyed before the list drops them and before their holders are cleared.
  for (auto& outfit : m_heads) outfit->destroy();
  m_heads.clear();
  for (int r = 0; r < ROWS; ++r) GF::removeAllChild(part(row(r, "headHolder")).get());
}

void Leaderboard::teardown() {
  // The overlay and the heads are emptied before the data they were drawn from is dropped.
  closeRewards();
  emptyHeads();
  m_entries.clear();
  m_tabs.clear();
  m_rewards = nullptr;
}

}  // namespace dw
