/*
 * Fetches, draws and sells one package on a page laid over an event menu. open() sends the fetch,
 * whose answer leads to draw(); a buy button leads through ask() and buy() to onBought(), which
 * grants the rewards and redraws. The package is not taken from the fetch's reply: setPackage()
 * has to supply it first, or the page shows hidden slots and zero prices. m_bought decides which
 * price parts are visible and stops a new question, while m_buying covers the time a purchase call
 * is under way. The paths looked up here must match what parts() declares for the same Look.
 */
#include "events/bossmenu/PackageOffer.h"

#include <utility>

#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "events/BossEvent.h"
#include "events/PanelParts.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw::bossevent {

using Prices = PackageOffer::Look::Prices;

namespace {

// The price buttons and texts below priceMC: the free account's buy, the other's, the top-up, and the two prices.
struct PriceParts {
  std::string_view freeBuy, emblemBuy, emblem, freePrice, emblemPrice;
};
// Both layouts fill the same five roles in the order of PriceParts, so the drawing and wiring code
// picks a layout once and needs no further branches. The paths are relative to priceMC; a dot in a
// column path steps into that column's holder.
constexpr PriceParts ROW_PRICES { "btn_buy_0", "btn_buy_1", "btn_emblem", "price_0", "price_1" };
constexpr PriceParts COLUMN_PRICES { "freeMC.btn_buy", "emblemMC.btn_buy", "emblemMC.btn_emblem", "freeMC.txt_price",
                                     "emblemMC.txt_price" };
constexpr std::string_view TICK = "tick";  // the row's mark of a bought package

const PriceParts& priceParts(Prices prices) { return prices == Prices::Row ? ROW_PRICES : COLUMN_PRICES; }

std::string price(std::string_view part) { return "priceMC." + std::string(part); }

void writeText(Screen& menu, const std::string& path, const std::string& text) {
  if (auto field = menu.part<platform::display::TextField>(path)) field->setText(text);
}

}  // namespace

PackageOffer::PackageOffer(Screen& host, Row row) : View(host), m_row(std::move(row)) {
  wire(host.part(below("btn_close")), [this] { close(); });
  // Read from m_row, since `row` has already been moved from. Both buy buttons lead to the same
  // ask(), because the price depends on the account and not on the button pressed.
  const PriceParts& p = priceParts(m_row.look.prices);
  wire(host.part(below(price(p.emblem))), [this] { shell().loadPanel("Panels.Recharge"); });
  wire(host.part(below(price(p.freeBuy))), [this] { ask(); });
  wire(host.part(below(price(p.emblemBuy))), [this] { ask(); });
}

PackageOffer::~PackageOffer() = default;

PartsTable PackageOffer::parts(const Look& look) {
  const std::string page(PAGE);
  PartsTable t { { PAGE, Screen::Holder }, { page + ".btn_close" } };
  t.rows(page + ".iconMC_", look.icons, eventparts::PRIZE);
  // Optional parts are declared only where the look has them, so the Look given here has to be the
  // one in the Row that later draws the page.
  if (look.figures) t.rows(page + ".char_mc", 2, eventparts::NONE, Screen::Holder);
  if (look.tokenText) t.add({ { page + ".tokenTxt", Screen::Text } });
  const PriceParts& p = priceParts(look.prices);
  t.add(
      { { p.freeBuy }, { p.emblemBuy }, { p.emblem }, { p.freePrice, Screen::Text }, { p.emblemPrice, Screen::Text } },
      page + ".priceMC");
  if (look.prices == Prices::Row) t.add({ { TICK } }, page + ".priceMC");
  return t;
}

PackageOffer::Package PackageOffer::read(const Value& record) {
  const Value& paket = platform::at(record, "paket");
  Package package;
  package.name = recordText(paket, "name");
  // The pair is taken whole or not at all: [120, 90] gives both prices, [120] alone leaves { 0, 0
  // }, and entries after the second are ignored.
  if (const Value& price = platform::at(paket, "price"); price.is_array() && price.size() >= 2)
    package.price = { recordWhole(price[0]), recordWhole(price[1]) };
  package.rewards = recordTexts(platform::at(paket, "rewards"));
  return package;
}

std::string PackageOffer::withDigit(std::string id, int digit) {
  const std::string d = std::to_string(digit);
  // The search resumes behind the inserted digit, so replaced text is not scanned again. With
  // digit 1, "set_05_%s" becomes "set_05_1"; an id without the mark comes back unchanged.
  for (size_t at = id.find("%s"); at != std::string::npos; at = id.find("%s", at + d.size())) id.replace(at, 2, d);
  return id;
}

std::array<std::string, 4> PackageOffer::figureOutfit(const Package& package, int digit) {
  const auto& r = package.rewards;
  if (r.size() < 4) return {};
  // The record's order is turned round here: index 3 (weapon) comes first and index 0 (hair) last,
  // the order in which draw() hands the ids to fillOutfit(). Rewards after the fourth are not
  // worn.
  return { withDigit(r[3], digit), withDigit(r[2], digit), withDigit(r[1], digit), withDigit(r[0], digit) };
}

std::string PackageOffer::question(const Package& package, int64_t price) {
  return "Confirm buying " + package.name + " for " + std::to_string(price) + " tokens?";
}

std::string PackageOffer::below(std::string_view path) const { return std::string(PAGE) + "." + std::string(path); }

bool PackageOffer::isOpen() const {
  // The page's visibility is itself the open state, with no flag beside it to keep in step;
  // without a host the answer is false.
  auto page = host() ? host()->part(PAGE) : nullptr;
  return page && page->visible();
}

void PackageOffer::open() {
  const std::string call = m_row.service + "." + m_row.fetch;
  // This reply is not read for the bought state: m_bought stays as setBought() or the last
  // purchase left it.
  if (!m_row.fetchSaysBought)
    return View::call(
        call, Value::array(), [this](const Reply&) { draw(); }, toldShort(shell(), { .single = true }));
  View::call(call, Value::array(),
             [this](const Reply& reply) {
               // Set before draw(), as drawPrices() chooses the buttons and the tick by it.
               m_bought = reply.flag("bought");
               draw();
             },
             { .cover = false,
               .refused =
                   [this](const Reply&) {
                     m_bought = false;
                     draw();
                   },
               .single = true });
}

// Can run again on a page already open: each slot is emptied before it is filled, and the old
// figures are released before new ones are made.
void PackageOffer::draw() {
  Screen* menu = host();
  if (!menu) return;
  if (m_row.show) m_row.show();
  menu->part(PAGE)->setVisible(true);
  if (m_row.look.tokenText) writeText(*menu, below("tokenTxt"), std::to_string(Character::account_tokens.get()));
  const int gender = Character::character_gender;
  for (int i = 0; i < m_row.look.icons; ++i) {
    const std::string slot = below("iconMC_" + std::to_string(i));
    emptyPrize(menu->part(slot));
    // With six icons and four rewards, slots 0 to 3 are drawn and 4 and 5 hidden. Rewards beyond
    // the icon count have no slot here, yet onBought() still grants them.
    if (static_cast<size_t>(i) < m_package.rewards.size()) {
      menu->part(slot)->setVisible(true);
      if (m_row.draw) m_row.draw(slot, withDigit(m_package.rewards[static_cast<size_t>(i)], gender));
    } else {
      menu->part(slot)->setVisible(false);
    }
  }
  // The package on one figure of each gender digit: its weapon, back item, set and hair, the face of that digit and
  // the character's own colours.
  releaseFigures();
  if (m_row.look.figures && m_package.rewards.size() >= 4)
    for (int g = 0; g < 2; ++g) {
      const auto ids = figureOutfit(m_package, g);
      auto outfit = OutfitManager::create(false);
      outfit->fillOutfit(menu->part<DisplayObjectContainer>(below("char_mc" + std::to_string(g))), ids[0], ids[1],
                         ids[2], ids[3], "face_01_" + std::to_string(g), Character::character_color_hair,
                         Character::character_color_skin);
      // Kept so that releaseFigures() can destroy it on the next draw, on close or at teardown.
      m_figures.push_back(std::move(outfit));
    }
  drawPrices();
}

// Apart from draw() so that a purchase can change the buttons without rebuilding slots and
// figures. A free account sees its buy button and the top-up, and keeps the top-up once the
// package is bought; any other account sees just its own buy button until then.
void PackageOffer::drawPrices() {
  Screen* menu = host();
  if (!menu) return;
  const PriceParts& p = priceParts(m_row.look.prices);
  // The buttons follow the price the account pays.
  const bool free = Character::priceIndex() == 0;
  menu->part(below(price(p.freeBuy)))->setVisible(free && !m_bought);
  menu->part(below(price(p.emblemBuy)))->setVisible(!free && !m_bought);
  menu->part(below(price(p.emblem)))->setVisible(free);
  // Guarded by the look because parts() declares the tick for the row layout alone.
  if (m_row.look.prices == Prices::Row) menu->part(below(price(TICK)))->setVisible(m_bought);
  writeText(*menu, below(price(p.freePrice)), std::to_string(m_package.price[0]));
  writeText(*menu, below(price(p.emblemPrice)), std::to_string(m_package.price[1]));
}

void PackageOffer::ask() {
  if (m_bought || m_buying) return;
  // Fixed before the question and carried through to onBought(), so the sum the player agreed to
  // is the one deducted when the reply is not read for a balance. With prices { 120, 90 }, price
  // index 0 pays 120 and any other pays 90.
  const int64_t price = m_package.price[Character::priceIndex() == 0 ? 0 : 1];
  auto yes = [this, price] { buy(price); };
  if (m_row.ask) return m_row.ask(question(m_package, price), guard(yes));
  confirm(question(m_package, price), yes);
}

void PackageOffer::buy(int64_t price) {
  // Checked again although ask() did so: the Yes comes later, when another purchase may already be
  // under way.
  if (m_buying) return;
  // Raised before the call goes out and lowered by its `first` hook; if it stayed up, ask() and
  // buy() would refuse any later purchase.
  m_buying = true;
  call(
      m_row.service + "." + m_row.buy, Value::array(), [this, price](const Reply& reply) { onBought(reply, price); },
      toldShort(shell(), { .first = [this] { m_buying = false; }, .single = true }));
}

void PackageOffer::onBought(const Reply& reply, int64_t price) {
  // Used as it stands when balanceFromReply is off: 500 tokens less a price of 120 leaves 380.
  int64_t balance = Character::account_tokens.get() - price;
  if (m_row.balanceFromReply) {
    const auto tokens = reply.read([](Figures& f) { return f.get("account_tokens", range::count); });
    // Must stay ahead of the grants below, so that an unreadable balance returns before rewards,
    // tokens or m_bought are touched.
    if (!tokens) return shell().showMessage(tokens.refusal());
    balance = *tokens;
  }
  // The contents as the character gets them.
  const int gender = Character::character_gender;
  Value rewards = Value::array();
  for (const std::string& id : m_package.rewards) rewards.push_back(withDigit(id, gender));
  shell().giveReward(1, rewards, m_row.theme);
  Character::addRewards(rewards);
  m_bought = true;
  Character::account_tokens = static_cast<int32_t>(balance);
  // A menu whose fetch tells the bought state asks the server again, and that answer overwrites
  // m_bought. Otherwise the slots and figures are still right and only the price parts change.
  if (m_row.fetchSaysBought)
    open();
  else
    drawPrices();
  refreshHud(shell());
}

void PackageOffer::releaseFigures() {
  if (m_figures.empty()) return;
  // Destroyed one by one because the pointers are shared: clearing the list alone need not end an
  // outfit.
  for (auto& outfit : m_figures) outfit->destroy();
  m_figures.clear();
  OutfitManager::clearStaticMc();
}

// The package and m_bought are kept, so the page can be opened again without being set up anew.
void PackageOffer::close() {
  Screen* menu = host();
  if (!menu) return;
  menu->part(PAGE)->setVisible(false);
  for (int i = 0; i < m_row.look.icons; ++i) emptyPrize(menu->part(below("iconMC_" + std::to_string(i))));
  releaseFigures();
  if (m_row.closed) m_row.closed();
}

// Unlike close(), this leaves the page's parts alone and does not run the `closed` hook.
void PackageOffer::teardown() {
  releaseFigures();
  m_package = {};
}

}  // namespace dw::bossevent
