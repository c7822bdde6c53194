/*
 * Shows the market's listings as rows with owner, price and time left, and lets the player buy one
 * after a confirmation. It fits into the grid by keeping records beside the grid's ids: source()
 * sorts a copy of the category's listings, and kept() reduces it to those the search left.
 * Position n therefore means the same listing in currItems and in m_shown. Opening, refreshing and
 * buying all end in onData(), which rebuilds the grid from the new reply. Every rebuild also
 * replaces the rows' countdowns.
 */
#include "shops/MarketListings.h"

#include <algorithm>

#include "Managers/NLHelper.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "platform/display/TextField.h"
#include "shell/CooldownManager.h"
#include "shell/PartsTable.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(MarketListings::NAME, MarketListings);

namespace {

const PartsTable PARTS = PartsTable {}
                             .add(MARKET_GRID_PARTS)
                             .add({ { "btnSort", Screen::Clip },
                                    { "btn_refresh" },
                                    { "txt_market_coins", Screen::Text },
                                    { "btn_Recharge", Screen::Object, Screen::OPTIONAL } });
DW_REGISTER_PARTS(MarketListings::NAME, PARTS);

}  // namespace

// Sorts by time left or price, and equal keys keep their order because the sort is stable and both
// comparisons are strict. "oldest" puts the least time left first: 50, 20, 90 seconds become 20,
// 50, 90. Any method not named here gives the reverse, most time left first.
void MarketListings::sortListings(std::vector<market::Listing>& listings, std::string_view sortMethod) {
  const auto by = [&](auto key, bool ascending) {
    std::stable_sort(listings.begin(), listings.end(), [&](const market::Listing& a, const market::Listing& b) {
      return ascending ? key(a) < key(b) : key(a) > key(b);
    });
  };
  const auto seconds = [](const market::Listing& l) { return l.secondsLeft; };
  const auto price = [](const market::Listing& l) { return l.itemPrice; };
  if (sortMethod == "oldest")
    by(seconds, true);
  else if (sortMethod == "cheapest")
    by(price, true);
  else if (sortMethod == "expensive")
    by(price, false);
  else
    by(seconds, false);
}

MarketListings::MarketListings(main& shell, const Value&) : MarketGrid(shell, NAME, PARTS, ROWS) {
  // Which categories have listings can change with each reply, so the buttons are enabled or
  // disabled anew every time.
  m_setUpEveryReply = true;
  part<MovieClip>("btnSort")->gotoAndStop(1);
  // The shell offers no top-up of market coins here.
  if (auto recharge = part("btn_Recharge")) recharge->setVisible(false);
  setUpGrid();
  for (int i = 0; i < ROWS; ++i)
    if (auto button = art()->getChildByPath(row(i) + ".btn_claim")) wire(button, [this, i] { claim(i); });
  wire("btn_refresh", [this] { refresh(); });
  wire("btnSort", [this] { nextSort(); });
  refresh();
}

// Stops any countdown still running. After release() the list is already empty and this does
// nothing.
MarketListings::~MarketListings() { stopCountdowns(); }

void MarketListings::refresh() {
  send("getData", { Value(false), Value(true) }, [this](const market::MarketReply& reply) { onData(reply); });
}

void MarketListings::onData(const market::MarketReply& reply) {
  tell(reply);
  firstReply(reply);
}

// Reads the stored reply without a test, so it may be called only after firstReply() has set it.
bool MarketListings::available(const market::MarketCategory& c) const { return !m_data->listings(c.listKey).empty(); }

// Works on a copy, so the reply keeps the server's order and another sort method can be applied
// later without asking again. The ids are taken after sorting, which keeps them index for index
// with m_source.
std::vector<std::string> MarketListings::source(const market::MarketCategory& c) {
  m_source = m_data->listings(c.listKey);
  sortListings(m_source, m_sortMethod);
  std::vector<std::string> ids;
  for (const market::Listing& l : m_source) ids.push_back(l.itemId);
  return ids;
}

// If the search keeps 0 and 2, m_shown holds m_source[0] and m_source[2], matching entries 0 and 1
// of currItems.
void MarketListings::kept(const std::vector<size_t>& indexes) {
  m_shown.clear();
  for (size_t i : indexes) m_shown.push_back(m_source[i]);
}

void MarketListings::stopCountdowns() {
  for (auto& c : m_cooldownManagers) c->stopCooldown();
  m_cooldownManagers.clear();
}

// Runs at the start of every fill, which makes it the place to end the old rows' countdowns before
// new ones are made. The balance is rewritten here too, so it is current after each reply.
void MarketListings::hideSlots() {
  stopCountdowns();
  for (int i = 0; i < ROWS; ++i)
    if (auto r = art()->getChildByName(row(i))) r->setVisible(false);
  part<TextField>("txt_market_coins")->setText(std::to_string(Character::account_market_coins));
}

void MarketListings::showSlot(int i, size_t index) {
  auto r = std::dynamic_pointer_cast<DisplayObjectContainer>(art()->getChildByName(row(i)));
  if (!r || index >= m_shown.size()) return;
  const market::Listing& l = m_shown[index];
  r->setVisible(true);
  // A balance equal to the price is enough. With less, the button is hidden, and so the row cannot
  // be claimed by a click.
  if (auto claim = r->getChildByName("btn_claim")) claim->setVisible(Character::account_market_coins >= l.itemPrice);
  text(r, "txt_owner", l.ownerName);
  text(r, "txt_mc", std::to_string(l.itemPrice));
  text(r, "hoursTxt", "");
  text(r, "minutesTxt", "");
  // The reply's time is 64 bits wide, so it is limited to the 32-bit maximum before the cast; a
  // longer time would otherwise wrap.
  const int32_t seconds = static_cast<int32_t>(std::min<int64_t>(l.secondsLeft, 2147483647));
  m_cooldownManagers.push_back(std::make_unique<CooldownManager>(r, seconds, std::vector<std::string> { "H", "M" }));
  loadIcon(i, l.itemId);
}

// Steps to the next method and wraps from the last to the first; an unknown method starts at the
// first. Frames count from 1, so index 2 shows frame 3. fill() sorts the stored listings again,
// with no new request.
void MarketListings::nextSort() {
  const auto it = std::find(SORTS.begin(), SORTS.end(), m_sortMethod);
  const size_t next = it == SORTS.end() ? 0 : (static_cast<size_t>(it - SORTS.begin()) + 1) % SORTS.size();
  m_sortMethod = std::string(SORTS[next]);
  part<MovieClip>("btnSort")->gotoAndStop(static_cast<int>(next) + 1);
  fill();
}

// The row is turned into a listing at the time of the click, because its content changes with
// page, search and sort. The transaction id is stored before the question is shown, and the
// confirmed purchase sends that stored id, not the row number.
void MarketListings::claim(int i) {
  const std::optional<size_t> index = shownIndex(i);
  if (!index || *index >= m_shown.size()) return;
  NLHelper::product_id = m_shown[*index].transId;
  shell().showConfirmation(CONFIRM, guard([this] {
                             send("tradeItem", { Value(NLHelper::product_id) },
                                  [this](const market::MarketReply& reply) { onData(reply); });
                           }));
}

// The base version still has to run, since it hides the tooltip.
void MarketListings::release() {
  stopCountdowns();
  MarketGrid::release();
}

}  // namespace dw
