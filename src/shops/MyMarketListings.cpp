/*
 * Two market screens ask the server for data as soon as they are built and write the reply into
 * art rows named "list0", "list1" and so on. Rows stay hidden until the reply comes. The listings
 * screen fills its rows straight from the reply and gives the filled ones a running countdown,
 * which must be stopped before the rows are filled again or the screen goes. The history screen
 * keeps its own copy of the entries, and a pager then calls back to draw the page on show.
 */
#include "shops/MyMarketListings.h"

#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "platform/display/TextField.h"
#include "shell/CooldownManager.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(MyMarketListings::NAME, MyMarketListings);
DW_REGISTER_SCREEN(MarketHistory::NAME, MarketHistory);

namespace {

constexpr Screen::Part OWN_PARTS[] = {
  { "btn_close", Screen::Object, Screen::REQUIRED },
  { "btn_upgrade_1", Screen::Object, Screen::REQUIRED },
  { "btn_upgrade_2", Screen::Object, Screen::OPTIONAL },
  { "txt_listings", Screen::Text, Screen::REQUIRED },
};
DW_REGISTER_PARTS(MyMarketListings::NAME, OWN_PARTS);

constexpr Screen::Part HISTORY_PARTS[] = {
  { "btn_close", Screen::Object, Screen::REQUIRED },
  { "btn_prev", Screen::Object, Screen::REQUIRED },
  { "btn_next", Screen::Object, Screen::REQUIRED },
  { "txt_page", Screen::Text, Screen::REQUIRED },
};
DW_REGISTER_PARTS(MarketHistory::NAME, HISTORY_PARTS);

// Null when the screen has no art, no child of that name, or a child that is not a container, so
// callers test the result before using it.
std::shared_ptr<DisplayObjectContainer> rowOf(const Screen& s, int i) {
  return s.art()
             ? std::dynamic_pointer_cast<DisplayObjectContainer>(s.art()->getChildByName("list" + std::to_string(i)))
             : nullptr;
}
// A null row or a row without an "iconMc0" container is skipped, and the rest of the row still
// gets its texts.
void icon(const std::shared_ptr<DisplayObjectContainer>& row, const std::string& id) {
  auto slot = row ? std::dynamic_pointer_cast<DisplayObjectContainer>(row->getChildByName("iconMc0")) : nullptr;
  if (slot) Tolvenhart::loadItemIcon(slot, id);
}

}  // namespace

// --- the own listings ------------------------------------------------------------------------------------------------

MyMarketListings::MyMarketListings(main& shell, const Value&) : MarketScreen(shell, NAME, OWN_PARTS) {
  // This button is a required part and is used without a test; the second one is optional and may
  // be null. Only account type 0 sees the first, and nobody sees the second.
  part("btn_upgrade_1")->setVisible(Character::account_type == 0);
  if (auto second = part("btn_upgrade_2")) second->setVisible(false);
  wire("btn_upgrade_1", [this] { this->shell().loadPanel("Popups.EmblemUpgrade"); });
  wire("btn_close", [this] { destroy(); });
  for (int i = 0; i < maxLists; ++i)
    if (auto row = rowOf(*this, i)) row->setVisible(false);
  send("getData", {}, [this](const market::MarketReply& reply) { onData(reply); });
}

// Defined here rather than in the header because destroying the managers needs the full
// CooldownManager type, which the header only declares.
MyMarketListings::~MyMarketListings() { release(); }

// Counts that are absent from the reply are written as 0, so a reply with neither reads "My
// Listings: 0/0".
void MyMarketListings::onData(const market::MarketReply& reply) {
  part<TextField>("txt_listings")
      ->setText("My Listings: " + std::to_string(reply.totalListings.value_or(0)) + "/" +
                std::to_string(reply.maxListings.value_or(0)));
  tell(reply);
  // Countdowns of an earlier reply still hold these rows, so they end before the loop below starts
  // new ones on them.
  release();
  for (int i = 0; i < maxLists; ++i) {
    auto row = rowOf(*this, i);
    if (!row) continue;
    // Hiding comes first so that a row past the end of the trades stays hidden: with two trades,
    // rows 2 and 3 go no further.
    row->setVisible(false);
    if (static_cast<size_t>(i) >= reply.tradesData.size()) continue;
    const market::Listing& l = reply.tradesData[static_cast<size_t>(i)];
    row->setVisible(true);
    if (auto claim = row->getChildByName("btn_claim")) claim->setVisible(false);
    text(row, "txt_owner", l.ownerName);
    text(row, "txt_mc", std::to_string(l.itemPrice));
    // Capped before the narrowing cast, so a very long time cannot wrap to a negative one:
    // 3000000000 seconds becomes 2147483647.
    const int32_t seconds = static_cast<int32_t>(std::min<int64_t>(l.secondsLeft, 2147483647));
    m_cooldownManagers.push_back(
        std::make_unique<CooldownManager>(row, seconds, std::vector<std::string> { "H", "M" }));
    icon(row, l.itemId);
  }
}

// Leaves the vector empty, so a second call, such as the destructor's, finds nothing to stop.
void MyMarketListings::release() {
  for (auto& c : m_cooldownManagers) c->stopCooldown();
  m_cooldownManagers.clear();
}

// --- the trade history -----------------------------------------------------------------------------------------------

MarketHistory::MarketHistory(main& shell, const Value&) : MarketScreen(shell, NAME, HISTORY_PARTS) {
  for (int i = 0; i < maxLists; ++i)
    if (auto row = rowOf(*this, i)) row->setVisible(false);
  m_pager.attach(*this, { .label = part<TextField>("txt_page"),
                          .previous = part("btn_prev"),
                          .next = part("btn_next"),
                          .drawSlot = [this](int i, std::optional<size_t> index) { drawRow(i, index); } });
  wire("btn_close", [this] { destroy(); });
  // The pager is attached before this request, so the reply can show its first page at once.
  send("getData", { Value(true) }, [this](const market::MarketReply& reply) {
    // Copied out of the reply because later page turns draw from it long after this callback has
    // returned.
    m_history = reply.marketHistory;
    m_pager.show(m_history.size());
  });
}

void MarketHistory::changePage(bool next) { m_pager.step(next); }

// The row number i is a place on the page, while index counts through the whole history. No index
// means the page has no entry for this row, which is then hidden with its old texts left in it.
void MarketHistory::drawRow(int i, std::optional<size_t> index) {
  auto row = rowOf(*this, i);
  if (!row) return;
  row->setVisible(index.has_value());
  if (!index) return;
  const market::HistoryEntry& e = m_history[*index];
  text(row, "txt_owner", e.ownerName);
  text(row, "txt_mc", e.itemPrice);
  text(row, "txt_transaction_id", "Transaction ID: " + e.transactionId);
  text(row, "txt_transaction_date", "Transaction Date: " + e.transactionDate);
  icon(row, e.itemId);
}

}  // namespace dw
