/*
 * Fetches two lists of item ids from the server, shows one of them at a time through a pager, and
 * buys a single item after a confirmation. The constructor wires the parts and asks for the lists;
 * onData stores them, and drawPage has the pager redraw the slots through drawSlot. A press on a
 * price button leads through confirmBuy and buy to onBought, which share m_item, m_price and
 * m_buying. Only the message of a purchase reply is read, so the new item and balance are worked
 * out from what confirmBuy stored.
 */
#include "shops/ContestShop.h"

#include <cmath>
#include <tuple>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/Library.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/PartsTable.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

namespace {

// Dotted names are paths inside one slot; drawSlot joins them to the slot's name, as in
// item_0.tokenMC.tokenTxt. A slot holds both a token and a gold block, and drawSlot shows one of
// them.
constexpr Screen::Part SLOT[] = {
  { "itemName", Screen::Text },
  { "ownedTxt", Screen::Text },
  { "tokenMC", Screen::Holder },
  { "tokenMC.tokenTxt", Screen::Text },
  { "tokenMC.tokenBuy" },
  { "goldMC", Screen::Holder },
  { "goldMC.goldTxt", Screen::Text },
  { "goldMC.goldBuy" },
  { "rewardIcon.colorType", Screen::Clip },
  { "rewardIcon.iconHolder", Screen::Holder },
};
// The parts below panelMC.
const PartsTable PARTS = PartsTable {
  { "mcWeapon", Screen::Clip },
  { "mcBackItem", Screen::Clip },
  { "btn_prev" },
  { "btn_next" },
  { "txt_page", Screen::Text },
  { "tokenTxt", Screen::Text },
  { "goldTxt", Screen::Text },
  { "getMoreBtn" },
  { "getMoreBtn1" },
  { "closeBtn" }
}.rows("item_", ContestShop::SLOTS, SLOT);
constexpr std::string_view ROOT = "panelMC";

DW_REGISTER_FEATURE(ContestShop::NAME, ContestShop);
DW_REGISTER_PARTS_UNDER(ContestShop::NAME, ROOT, PARTS);

constexpr int SELECTED_FRAME = 3, HOVER_FRAME = 2;
constexpr size_t MOST_ITEMS = 1000;
std::string slot(int s) { return "item_" + std::to_string(s); }
// NaN and infinity become 0, because converting them to an integer is undefined in C++. A finite
// figure loses its fraction: 12.9 gives 12.
int64_t whole(double n) { return std::isfinite(n) ? static_cast<int64_t>(n) : 0; }
std::vector<std::string> idsOf(const Value& list) {
  std::vector<std::string> ids;
  // A list longer than MOST_ITEMS is dropped whole, not cut short. Entries that are not strings
  // are skipped, so the result can be shorter than the list sent.
  if (!list.is_array() || list.size() > MOST_ITEMS) return ids;
  for (const Value& v : list)
    if (v.is_string()) ids.push_back(v.get<std::string>());
  return ids;
}
// The catalogue's name of an item, its id when the catalogue has none.
std::string nameOf(std::string_view id) {
  const auto row = Library::getItemInfo(id);
  const std::string name = row && row->item_name.present() ? row->item_name.toString() : "";
  return name.empty() || name == "null" ? std::string(id) : name;
}

}  // namespace

// Gold wins when both prices are set: gold 200 and tokens 5 give 200 gold, gold 0 and tokens 5
// give 5 tokens. The test comes after whole has truncated, so a gold price of 0.5 also falls
// through to tokens. An id without a catalogue row gives 0 tokens.
ContestShop::Price ContestShop::priceOf(std::string_view id) {
  const auto row = Library::getItemInfo(id);
  if (!row) return {};
  const int64_t gold = whole(row->item_price_gold.number());
  if (gold > 0) return { gold, true };
  return { whole(row->item_price_tokens.number()), false };
}

// Weapons come first, back items second. onData unpacks the pair in that order, and as both halves
// have the same type the compiler would not notice a swap.
std::pair<std::vector<std::string>, std::vector<std::string>> ContestShop::readLists(const Value& reply) {
  return { idsOf(platform::at(reply, "wpn_items")), idsOf(platform::at(reply, "back_items")) };
}

std::string ContestShop::confirmText(std::string_view name, const Price& price) {
  return "Are you sure that you want to buy " + std::string(name) + " for " + std::to_string(price.amount) +
         (price.gold ? " Gold" : " Token");
}

// --- opening ----------------------------------------------------------------------------------------------------

ContestShop::ContestShop(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME,
             Options { .parts = PARTS, .movie = movie, .root = ROOT, .hidesVillage = true, .external = true }) {
  // Agrees with m_weapons, which starts true, so the lit tab matches the list that selected
  // returns before any press.
  part<MovieClip>("mcWeapon")->gotoAndStop(SELECTED_FRAME);
  part<MovieClip>("mcBackItem")->gotoAndStop(1);
  // The handlers run long after this loop has ended, so each copies its tab and flag instead of
  // referring to the loop's bindings.
  for (const auto& [tab, weapons] : { std::pair { "mcWeapon", true }, std::pair { "mcBackItem", false } }) {
    wire(tab, [this, weapons = weapons] { selectTab(weapons); });
    wire(
        tab, [this, tab = tab] { hover(tab, true); }, MouseEvent::MOUSE_OVER);
    wire(
        tab, [this, tab = tab] { hover(tab, false); }, MouseEvent::MOUSE_OUT);
  }
  // Attached before the list is requested, since each outcome of that call ends in drawPage, which
  // needs the pager's callbacks. The drawn callback rewrites both balances, so a redraw after a
  // purchase also shows what is left.
  m_pager.attach(*this, { .label = part<TextField>("txt_page"),
                          .previous = part("btn_prev"),
                          .next = part("btn_next"),
                          .drawSlot = [this](int s, std::optional<size_t> index) { drawSlot(s, index); },
                          .drawn =
                              [this] {
                                text("tokenTxt", std::to_string(Character::account_tokens.get()));
                                text("goldTxt", Character::character_gold.get());
                              } });
  wire("getMoreBtn", [this] { this->shell().loadPanel("Panels.Recharge"); });
  wire("getMoreBtn1", [this] { this->shell().loadExternalSwfPanel("Headquarter", "Headquarter"); });
  wire("closeBtn", [this] { destroy(); });
  // Whatever the answer, the page is drawn: a refused or failed list leaves both lists empty.
  call(
      std::string(GET), nullptr, [this](const Reply& reply) { onData(reply); },
      Call { .cover = false,
             .refused = [this](const Reply&) { drawPage(); },
             .faulted = [this](const Value&) { drawPage(); } });
}

ContestShop::~ContestShop() = default;

void ContestShop::onData(const Reply& reply) {
  std::tie(m_weaponIds, m_backIds) = readLists(reply.raw());
  drawPage();
}

void ContestShop::selectTab(bool weapons) {
  // Both tabs go back to frame 1 first, so the one left behind loses its selected frame without
  // the code having to know which it was.
  part<MovieClip>("mcWeapon")->gotoAndStop(1);
  part<MovieClip>("mcBackItem")->gotoAndStop(1);
  part<MovieClip>(weapons ? "mcWeapon" : "mcBackItem")->gotoAndStop(SELECTED_FRAME);
  m_weapons = weapons;
  m_pager.show(selected().size());
}

void ContestShop::hover(std::string_view tab, bool over) {
  auto clip = part<MovieClip>(tab);
  // The clip's frame doubles as the record of selection. Without this return, moving the pointer
  // off the selected tab would put it back to frame 1.
  if (clip->currentFrame() == SELECTED_FRAME) return;
  clip->gotoAndStop(over ? HOVER_FRAME : 1);
}

// The page on show again, with the balances: after the list came (or did not) and after a purchase.
void ContestShop::drawPage() { m_pager.recount(selected().size()); }

void ContestShop::drawSlot(int s, std::optional<size_t> index) {
  const std::string item = slot(s);
  part(item)->setVisible(index.has_value());
  auto icon = part<DisplayObjectContainer>(item + ".rewardIcon.iconHolder");
  // Slots are reused from page to page, so the old icon goes before the early return; an unused
  // slot then keeps no icon either.
  GF::removeAllChild(icon.get());
  if (!index) return;
  const std::string& id = selected()[*index];
  const Price price = priceOf(id);
  // Hidden on each draw and shown again further down only for an owned item, or the mark of the
  // slot's previous item would remain.
  part(item + ".ownedTxt")->setVisible(false);
  part(item + ".tokenMC")->setVisible(!price.gold);
  part(item + ".goldMC")->setVisible(price.gold);
  text(item + (price.gold ? ".goldMC.goldTxt" : ".tokenMC.tokenTxt"), std::to_string(price.amount));
  auto active = part(item + (price.gold ? ".goldMC.goldBuy" : ".tokenMC.tokenBuy"));
  auto idle = part(item + (price.gold ? ".tokenMC.tokenBuy" : ".goldMC.goldBuy"));
  shell().initButtonDisable(idle, {}, "Buy");
  // The handler keeps the slot number, not the item id; confirmBuy asks the pager which row that
  // slot holds at the time of the press.
  shell().initButtonOn(
      events(), active, [this, s](platform::display::Event&) { confirmBuy(s); }, "Buy");
  if (Character::isItemOwned(id)) {
    text(item + ".ownedTxt", "Owned");
    part(item + ".ownedTxt")->setVisible(true);
  }
  text(item + ".itemName", nameOf(id));
  part<MovieClip>(item + ".rewardIcon.colorType")->gotoAndStop("special");
  Tolvenhart::loadItemIcon(icon, id, "icon");
}

// --- buying -----------------------------------------------------------------------------------------------------

void ContestShop::confirmBuy(int s) {
  const std::optional<size_t> index = m_pager.row(s);
  if (m_buying || !index) return;
  // Item and price are copied here, so the purchase uses what the question named even if the tab
  // or page changes before the answer.
  m_item = selected()[*index];
  m_price = priceOf(m_item);
  confirm(confirmText(nameOf(m_item), m_price), [this] { buy(); });
}

void ContestShop::buy() {
  // Checked again because the confirmation is answered later than confirmBuy's own test.
  if (m_buying || m_item.empty()) return;
  m_buying = true;
  call(
      std::string(BUY), Value::array({ m_item }), [this](const Reply& reply) { onBought(reply); },
      Call { .cover = false,
             .first = [this] { m_buying = false; },
             .faulted = [this](const Value&) { shell().showMessage(BUY_FAILED); } });
}

void ContestShop::onBought(const Reply& reply) {
  shell().showMessage(reply.message());
  // The text before the first underscore picks the store: wpn_12 gives wpn. An id without an
  // underscore is taken whole, and a kind that is neither wpn nor back is added to neither.
  const std::string kind = m_item.substr(0, m_item.find('_'));
  if (kind == "wpn")
    Character::addWeapon(m_item);
  else if (kind == "back")
    Character::addBack(m_item);
  if (m_price.gold) {
    // Gold is held as text, so it is parsed, reduced and written back: 500 less a price of 120
    // becomes the text 380.
    Character::character_gold =
        std::to_string(whole(platform::parseNumber(Character::character_gold.get())) - m_price.amount);
  } else {
    Character::account_tokens =
        static_cast<int32_t>(static_cast<int64_t>(Character::account_tokens.get()) - m_price.amount);
  }
  shell().giveReward(1, Value::array({ m_item }));
  // Comes after the item and the balance have changed, so the page picks up the owned mark and the
  // new figures.
  drawPage();
}

// --- closing ----------------------------------------------------------------------------------------------------

void ContestShop::teardown() {
  // Takes the loaded icons out of all five slots, numbered 0 to 4, whichever page was showing.
  for (int s = 0; s < SLOTS; ++s)
    GF::removeAllChild(part<DisplayObjectContainer>(slot(s) + ".rewardIcon.iconHolder").get());
  m_weaponIds.clear();
  m_backIds.clear();
}

}  // namespace dw
