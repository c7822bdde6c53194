/*
 * Drives the sell screen and its price chart popup. The sell screen keeps the latest reply in
 * m_data: updateDisplay copies the counters and the fee percent from it, while selectItem and
 * onPriceChange look up the price rule there. selectItem also remembers the chosen id, which the
 * chart button and createListing read later. Typed prices go through checkPrice, so the fee shown
 * and the price sent start from the same whole number. The chart popup sends one request and
 * builds its graph when the reply arrives.
 */
#include "shops/MarketMain.h"

#include <cmath>

#include "Storage/Character.h"
#include "Storage/Library.h"
#include "Storage/PetInfo.h"
#include "Storage/SkillLibrary.h"
#include "com/utils/DisplayNames.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "shell/PriceGraph.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(MarketMain::NAME, MarketMain);
DW_REGISTER_SCREEN(MarketCharts::NAME, MarketCharts);

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "btn_MarketSelectItem", Screen::Object, Screen::REQUIRED }, { "btn_MarketTradableItems", Screen::Object, Screen::REQUIRED },
  { "btn_MyMarketListings", Screen::Object, Screen::REQUIRED }, { "btn_MarketHistory", Screen::Object, Screen::REQUIRED },
  { "btn_MarketConversion", Screen::Object, Screen::REQUIRED }, { "btn_MarketCharts", Screen::Object, Screen::REQUIRED },
  { "btn_publish_listing", Screen::Object, Screen::REQUIRED }, { "btn_upgrade_1", Screen::Object, Screen::REQUIRED },
  { "btn_upgrade_2", Screen::Object, Screen::OPTIONAL }, { "btn_Recharge", Screen::Object, Screen::OPTIONAL },
  { "btn_close", Screen::Object, Screen::REQUIRED },
  { "iconMc0", Screen::Holder, Screen::REQUIRED },
  { "txt_name", Screen::Text, Screen::REQUIRED }, { "txt_description", Screen::Text, Screen::REQUIRED },
  { "txt_listings", Screen::Text, Screen::REQUIRED }, { "txt_market_coins", Screen::Text, Screen::REQUIRED },
  { "txt_price_mc", Screen::Text, Screen::REQUIRED },
  { "infoMC", Screen::Holder, Screen::REQUIRED }, { "infoMC.txt_level", Screen::Text, Screen::REQUIRED },
  { "infoMC.txt_dmg", Screen::Text, Screen::REQUIRED },
  { "skillInfoMC", Screen::Holder, Screen::REQUIRED }, { "skillInfoMC.txt_cp", Screen::Text, Screen::REQUIRED },
  { "skillInfoMC.txt_cd", Screen::Text, Screen::REQUIRED },
  { "mcMarketItemPrices", Screen::Holder, Screen::REQUIRED },
  { "mcMarketItemPrices.txt_minimum_price", Screen::Text, Screen::REQUIRED },
  { "mcMarketItemPrices.txt_maximum_price", Screen::Text, Screen::REQUIRED },
  { "mcMarketItemPrices.txt_service_fee", Screen::Text, Screen::REQUIRED },
  { "mcMarketItemPrices.txt_transaction_fee", Screen::Text, Screen::REQUIRED },
};
constexpr Screen::Part CHART_PARTS[] = {
  { "btn_close", Screen::Object, Screen::REQUIRED }, { "iconMc0", Screen::Holder, Screen::REQUIRED },
  { "mc0", Screen::Object, Screen::OPTIONAL }, { "mc1", Screen::Object, Screen::OPTIONAL },
  { "mc2", Screen::Object, Screen::OPTIONAL },
  { "txt_min_price", Screen::Text, Screen::REQUIRED }, { "txt_mid_price", Screen::Text, Screen::REQUIRED },
  { "txt_max_price", Screen::Text, Screen::REQUIRED },
};
// clang-format on
DW_REGISTER_PARTS(MarketMain::NAME, PARTS);
DW_REGISTER_PARTS(MarketCharts::NAME, CHART_PARTS);

// Cuts the fraction toward zero and turns NaN and infinities into 0, so 12.7 reads "12".
std::string whole(double v) { return platform::numberToString(std::isfinite(v) ? std::trunc(v) : 0); }

}  // namespace

// Keeps overwriting the match while walking the children, so the last one wins, which is the
// topmost in the display list. Null comes back when there is no live sell screen.
std::shared_ptr<MarketMain> MarketMain::current(main& shell) {
  std::shared_ptr<MarketMain> found;
  for (const auto& child : shell.loader()->children())
    if (auto sell = std::dynamic_pointer_cast<MarketMain>(child); sell && !sell->destroyed()) found = sell;
  return found;
}

// The range is tested on the cut price, not on the typed text: with a range of 100 to 500, "105.9"
// becomes 105 and is allowed, while "99.9" becomes 99 and is refused.
MarketMain::PriceCheck MarketMain::checkPrice(std::string_view typed, const market::MarketPriceRule& rule,
                                              double feePercent) {
  PriceCheck c;
  const double v = platform::parseNumber(std::string(typed));
  // The clamp has to come before the cast, because converting a double outside the range of
  // int64_t is undefined behaviour. Up to 1e15 a double still holds whole numbers exactly.
  c.price = std::isfinite(v) ? static_cast<int64_t>(std::trunc(std::clamp(v, -1e15, 1e15))) : 0;
  // Multiplying before dividing matters under ceil: 100 * 7 / 100 is exactly 7, while 100 * 0.07
  // lands slightly above 7 and would round up to 8.
  c.fee = static_cast<int64_t>(std::ceil(static_cast<double>(c.price) * feePercent / 100));
  c.allowed = rule.minimumPrice <= c.price && c.price <= rule.maximumPrice;
  return c;
}

MarketMain::MarketMain(main& shell, const Value&) : MarketScreen(shell, NAME, PARTS) {
  part("btn_upgrade_1")->setVisible(Character::account_type == 0);
  // The tool row closes up over the hidden second upgrade button.
  if (auto second = part("btn_upgrade_2")) {
    second->setVisible(false);
    const char* row[] = { "btn_MarketConversion", "btn_MarketTradableItems", "btn_MarketHistory",
                          "btn_MyMarketListings", "btn_upgrade_2" };
    // Each button takes the x of its right-hand entry in the array before that entry is moved
    // itself. Running the loop backwards would put the four buttons on one spot, the place of
    // btn_upgrade_2.
    for (int i = 0; i < 4; ++i) part(row[i])->setX(part(row[i + 1])->x());
  }
  if (auto recharge = part("btn_Recharge")) recharge->setVisible(false);
  text("txt_listings", "My Listings: 0/1");
  for (const char* t : { "txt_name", "txt_description", "infoMC.txt_level", "infoMC.txt_dmg" }) text(t, "");
  for (const char* p : { "infoMC", "skillInfoMC", "mcMarketItemPrices", "btn_publish_listing", "btn_MarketCharts" })
    part(p)->setVisible(false);
  for (const char* t : { "mcMarketItemPrices.txt_minimum_price", "mcMarketItemPrices.txt_maximum_price",
                         "mcMarketItemPrices.txt_service_fee", "mcMarketItemPrices.txt_transaction_fee" })
    text(t, "0");
  wire("btn_MarketSelectItem", [this] { open("Popups.MarketSelectItem"); });
  wire("btn_MarketTradableItems", [this] { open("Popups.MarketTradableItems"); });
  wire("btn_MyMarketListings", [this] { open("Popups.MyMarketListings"); });
  wire("btn_MarketHistory", [this] { open("Panels.MarketHistory"); });
  wire("btn_MarketConversion", [this] { open("Popups.MarketConversionTokenMcoin"); });
  // The id is read at the click, not when the handler is wired, so the chart opens for the item
  // selected at that moment.
  wire("btn_MarketCharts", [this] { open(MarketCharts::NAME, Value(m_selectedItemId)); });
  wire("btn_publish_listing", [this] { createListing(0); });
  wire("btn_upgrade_1", [this] { open("Popups.EmblemUpgrade"); });
  wire("btn_close", [this] { destroy(); });
  wire(
      "txt_price_mc", [this] { onPriceChange(); }, platform::display::Event::CHANGE);
  getData();
}

void MarketMain::open(std::string_view screen, const Value& argument) {
  if (!destroyed()) shell().loadPanel(std::string(screen), false, argument);
}

void MarketMain::getData() {
  send("getData", {}, [this](const market::MarketReply& reply) { onData(reply); });
}

void MarketMain::onData(const market::MarketReply& reply) {
  m_data = reply;
  if (reply.extra.present) {
    // Only an explicit 0 counts as unverified; a reply without the flag goes on. The early return
    // skips updateDisplay, so the texts stay as they were although m_data already holds this
    // reply.
    if (reply.extra.verified && *reply.extra.verified == 0) return shell().showMessage(NOT_VERIFIED);
    tell(reply);
    if (!reply.extra.removeItem.empty()) market::removeFromRecord(reply.extra.removeItem);
  }
  updateDisplay();
}

// Takes over a reply without acting on its extra block, unlike onData: no message is shown and no
// item leaves the record.
void MarketMain::updateData(const market::MarketReply& reply) {
  m_data = reply;
  updateDisplay();
}

// A field missing from the reply leaves its member at the last value, so a partial reply does not
// reset the counters or the fee percent.
void MarketMain::updateDisplay() {
  if (m_data) {
    if (m_data->maxListings) m_maxListings = *m_data->maxListings;
    if (m_data->totalListings) m_totalListings = *m_data->totalListings;
    if (m_data->transactionFeePercent) m_transactionFeePercent = *m_data->transactionFeePercent;
  }
  text("txt_listings", "My Listings: " + std::to_string(m_totalListings) + "/" + std::to_string(m_maxListings));
  text("txt_market_coins", std::to_string(Character::account_market_coins));
}

// Takes a plain id or, for a pet, the id and the pet's number joined by a bar: "pet_a|42" is split
// into "pet_a" and 42, and createListing joins them again. The number is reset first, so an
// earlier pet's number cannot stay with a new selection.
void MarketMain::selectItem(const std::string& ref) {
  if (destroyed()) return;
  m_selectedItemId = ref;
  m_petId = 0;
  if (ref.rfind("pet_", 0) == 0) {
    const size_t bar = ref.find('|');
    m_selectedItemId = ref.substr(0, bar);
    m_petId = bar == std::string::npos ? 0 : platform::parseInt(ref.substr(bar + 1));
  }
  const std::string& id = m_selectedItemId;
  Tolvenhart::loadItemIcon(part<DisplayObjectContainer>("iconMc0"), id);
  // An earlier selection may have hidden infoMC or shown skillInfoMC, so both return to the item
  // layout before the branches adjust them for a pet or a skill.
  part("infoMC")->setVisible(true);
  part("skillInfoMC")->setVisible(false);
  std::string name, description, level, damage;
  if (id.rfind("pet_", 0) == 0) {
    if (const auto row = PetInfo::getPetStats(id)) {
      name = row->pet_name.toString();
      description = row->description.toString();
    }
    part("infoMC")->setVisible(false);
  } else if (id.rfind("skill_", 0) == 0) {
    const auto row = SkillLibrary::getSkillInfo(id);
    name = row->skill_name.toString();
    description = row->skill_description.toString();
    level = whole(row->skill_level.number());
    damage = whole(row->skill_damage.number());
    part("skillInfoMC")->setVisible(true);
    text("skillInfoMC.txt_cp", row->skill_cp_cost.toString());
    text("skillInfoMC.txt_cd", row->skill_cooldown.toString());
  } else {
    const auto row = Library::getItemInfo(id);
    name = row->item_name.toString();
    description = row->item_description.toString();
    level = whole(row->item_level.number());
    damage = whole(row->item_damage.number());
  }
  text("txt_name", name);
  text("txt_description", description);
  if (part("infoMC")->visible()) {
    text("infoMC.txt_level", level);
    text("infoMC.txt_dmg", damage);
  }
  part("btn_MarketCharts")->setVisible(true);
  part("mcMarketItemPrices")->setVisible(true);
  const market::MarketPriceRule* rule = m_data ? m_data->rule(id) : nullptr;
  // An id without a price rule cannot be priced: it shows no range and cannot be published.
  const market::MarketPriceRule none;
  const market::MarketPriceRule& r = rule ? *rule : none;
  // The field is preset to the minimum and read back for the fee below, so the fee belongs to the
  // price on show: a minimum of 250 at 10 percent gives 25.
  text("txt_price_mc", std::to_string(r.minimumPrice));
  text("mcMarketItemPrices.txt_minimum_price", std::to_string(r.minimumPrice));
  text("mcMarketItemPrices.txt_maximum_price", std::to_string(r.maximumPrice));
  text("mcMarketItemPrices.txt_service_fee", r.serviceFee);
  const PriceCheck c = checkPrice(part<TextField>("txt_price_mc")->text(), r, m_transactionFeePercent);
  text("mcMarketItemPrices.txt_transaction_fee", std::to_string(c.fee));
  // Here having a rule is what counts, as the field holds the preset minimum. After an edit,
  // onPriceChange decides by the range instead.
  part("btn_publish_listing")->setVisible(rule != nullptr);
}

// Without a rule the publish button stays as selectItem left it. With a range of 100 to 500,
// typing 500 keeps the button and 501 hides it; the fee is updated in both cases.
void MarketMain::onPriceChange() {
  const market::MarketPriceRule* rule = m_data ? m_data->rule(m_selectedItemId) : nullptr;
  if (!rule) return;
  const PriceCheck c = checkPrice(part<TextField>("txt_price_mc")->text(), *rule, m_transactionFeePercent);
  text("mcMarketItemPrices.txt_transaction_fee", std::to_string(c.fee));
  part("btn_publish_listing")->setVisible(c.allowed);
}

void MarketMain::createListing(int extra) {
  if (destroyed() || m_selectedItemId.empty()) return;
  std::string ref = m_selectedItemId;
  if (ref.rfind("pet_", 0) == 0) ref += "|" + std::to_string(m_petId);
  // Only the parsed price is used, so the empty rule and the 0 percent have no effect on what is
  // sent.
  const int64_t price = checkPrice(part<TextField>("txt_price_mc")->text(), market::MarketPriceRule {}, 0).price;
  send("createListing", { Value(ref), Value(price), Value(extra) },
       [this](const market::MarketReply& reply) { onData(reply); });
}

// --- the price chart -------------------------------------------------------------------------------------------------

MarketCharts::MarketCharts(main& shell, const Value& itemId)
    : MarketScreen(shell, NAME, CHART_PARTS), m_itemId(itemId.is_null() ? std::string() : platform::toString(itemId)) {
  wire("btn_close", [this] { destroy(); });
  Options options;
  options.rewards = false;
  // A failed request still shows the item's icon; the graph is not built then and graph() stays
  // null.
  options.failed = [this] { showIcon(); };
  send(
      "getMarketPriceChart", { Value(m_itemId) }, [this](const market::MarketReply& reply) { onChart(reply); },
      std::move(options));
}

void MarketCharts::showIcon() {
  if (!m_itemId.empty()) Tolvenhart::loadItemIcon(part<DisplayObjectContainer>("iconMc0"), m_itemId);
}

void MarketCharts::onChart(const market::MarketReply& reply) {
  showIcon();
  const double minPrice = reply.minPrice.value_or(0), maxPrice = reply.maxPrice.value_or(0);
  part<TextField>("txt_min_price")->setText(platform::numberToString(minPrice));
  part<TextField>("txt_mid_price")->setText(platform::numberToString(reply.midPrice.value_or(0)));
  part<TextField>("txt_max_price")->setText(platform::numberToString(maxPrice));
  m_graph = std::make_shared<PriceGraph>(GRAPH_W, GRAPH_H, minPrice, maxPrice);
  m_graph->setX(GRAPH_X);
  m_graph->setY(GRAPH_Y);
  art()->addChild(m_graph);
  // Adding a child again moves it to the top of the display list, so these parts end up above the
  // graph added just before. Done earlier, the graph would cover them.
  for (const char* front : { "mc0", "mc1", "mc2", "txt_min_price", "txt_mid_price", "txt_max_price" })
    if (auto p = part(front)) art()->addChild(p);
  m_graph->setGrid(GRID_ROWS, GRID_COLUMNS);
  m_graph->setData(reply.data, reply.dateValues);
}

}  // namespace dw
