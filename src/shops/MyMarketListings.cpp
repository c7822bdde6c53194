#include "shops/MyMarketListings.h"

#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
#include "platform/display/TextField.h"
#include "shell/CooldownManager.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::TextField;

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

std::shared_ptr<DisplayObjectContainer> rowOf(const Screen& s, int i) {
  return s.art()
             ? std::dynamic_pointer_cast<DisplayObjectContainer>(s.art()->getChildByName("list" + std::to_string(i)))
             : nullptr;
}
void icon(const std::shared_ptr<DisplayObjectContainer>& row, const std::string& id) {
  auto slot = row ? std::dynamic_pointer_cast<DisplayObjectContainer>(row->getChildByName("iconMc0")) : nullptr;
  if (slot) Tolvenhart::loadItemIcon(slot, id);
}

}  // namespace

// --- the own listings ------------------------------------------------------------------------------------------------

MyMarketListings::MyMarketListings(main& shell, const Value&) : MarketScreen(shell, NAME, OWN_PARTS) {
  part("btn_upgrade_1")->setVisible(Character::account_type == 0);
  if (auto second = part("btn_upgrade_2")) second->setVisible(false);
  wire("btn_upgrade_1", [this] { this->shell().loadPanel("Popups.EmblemUpgrade"); });
  wire("btn_close", [this] { destroy(); });
  for (int i = 0; i < maxLists; ++i)
    if (auto row = rowOf(*this, i)) row->setVisible(false);
  send("getData", {}, [this](const market::MarketReply& reply) { onData(reply); });
}

MyMarketListings::~MyMarketListings() { release(); }

void MyMarketListings::onData(const market::MarketReply& reply) {
  part<TextField>("txt_listings")
      ->setText("My Listings: " + std::to_string(reply.totalListings.value_or(0)) + "/" +
                std::to_string(reply.maxListings.value_or(0)));
  tell(reply);
  release();
  for (int i = 0; i < maxLists; ++i) {
    auto row = rowOf(*this, i);
    if (!row) continue;
    row->setVisible(false);
    if (static_cast<size_t>(i) >= reply.tradesData.size()) continue;
    const market::Listing& l = reply.tradesData[static_cast<size_t>(i)];
    row->setVisible(true);
    if (auto claim = row->getChildByName("btn_claim")) claim->setVisible(false);
    text(row, "txt_owner", l.ownerName);
    text(row, "txt_mc", std::to_string(l.itemPrice));
    const int32_t seconds = static_cast<int32_t>(std::min<int64_t>(l.secondsLeft, 2147483647));
    m_cooldownManagers.push_back(
        std::make_unique<CooldownManager>(row, seconds, std::vector<std::string> { "H", "M" }));
    icon(row, l.itemId);
  }
}

void MyMarketListings::release() {
  for (auto& c : m_cooldownManagers) c->stopCooldown();
  m_cooldownManagers.clear();
}

// --- the trade history -----------------------------------------------------------------------------------------------

MarketHistory::MarketHistory(main& shell, const Value&) : MarketScreen(shell, NAME, HISTORY_PARTS) {
  for (int i = 0; i < maxLists; ++i)
    if (auto row = rowOf(*this, i)) row->setVisible(false);
  wire("btn_prev", [this] { changePage(false); });
  wire("btn_next", [this] { changePage(true); });
  wire("btn_close", [this] { destroy(); });
  send("getData", { Value(true) }, [this](const market::MarketReply& reply) {
    m_history = reply.marketHistory;
    draw();
  });
}

void MarketHistory::changePage(bool next) {
  if (next && m_totalPages > m_currPage)
    ++m_currPage;
  else if (!next && m_currPage > 1)
    --m_currPage;
  else
    return;
  draw();
}

void MarketHistory::draw() {
  for (int i = 0; i < maxLists; ++i) {
    auto row = rowOf(*this, i);
    if (!row) continue;
    row->setVisible(false);
    const size_t index = static_cast<size_t>(i + (m_currPage - 1) * maxLists);
    if (index >= m_history.size()) continue;
    const market::HistoryEntry& e = m_history[index];
    row->setVisible(true);
    text(row, "txt_owner", e.ownerName);
    text(row, "txt_mc", e.itemPrice);
    text(row, "txt_transaction_id", "Transaction ID: " + e.transactionId);
    text(row, "txt_transaction_date", "Transaction Date: " + e.transactionDate);
    icon(row, e.itemId);
  }
  m_totalPages = static_cast<int>((m_history.size() + maxLists - 1) / maxLists);
  part<TextField>("txt_page")->setText(std::to_string(m_currPage) + "/" + std::to_string(m_totalPages));
}

}  // namespace dw
