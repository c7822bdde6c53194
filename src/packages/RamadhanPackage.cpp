/*
 * Sells a single package that has one price for free accounts and one for premium accounts. The
 * definition is read from the game data before the screen is built, and a failed read makes the
 * screen leave again. Otherwise the server is asked whether the package is bought, and its reply
 * unlocks buying and draws the state through setUp, which also redraws after a purchase. Buying
 * runs from confirmBuy through buy to onBought, all sharing the price fixed at the confirmation.
 */
#include "packages/RamadhanPackage.h"

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/RecordLists.h"
#include "components/PrizeSlot.h"
#include "components/SkillPreviewPane.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Runtime.h"
#include "shell/PartsTable.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(RamadhanPackage::NAME, RamadhanPackage);

namespace {

constexpr Screen::Part SLOT[] = {
  { "amountTxt", Screen::Text },
  { "ownedTxt", Screen::Text },
  { "btn_preview" },
};
// The parts below panelMC.
const PartsTable PARTS = PartsTable {
  { "btn_close" },
  { "getMoreBtn" },
  { "tokenTxt", Screen::Text },
  { "priceMC.btn_buy_0" },
  { "priceMC.btn_buy_1" },
  { "priceMC.btn_emblem" },
  { "priceMC.tick" },
  { "priceMC.price_0", Screen::Text },
  { "priceMC.price_1", Screen::Text },
  { "previewMC", Screen::Holder },
  { "previewMC.skillMc", Screen::Holder },
  { "previewMC.btn_close" },
  { "previewMC.btn_replay" },
  { "previewItemMC" }
}.rows("iconMC_", RamadhanPackage::SLOTS, SLOT);
constexpr std::string_view ROOT = "panelMC";
DW_REGISTER_PARTS_UNDER(RamadhanPackage::NAME, ROOT, PARTS);

// A price the token balance, held in 32 bits, can pay.
constexpr Range PRICE { "price", 0, 2147483647 };
constexpr size_t MOST_REWARDS = 100;
// Null, objects and arrays become empty text, so a malformed name shows as nothing.
std::string shown(const Value& v) { return v.is_null() || v.is_object() || v.is_array() ? "" : platform::toString(v); }
std::string slot(size_t i) { return "iconMC_" + std::to_string(i); }
std::string gendered(std::string id) {
  // The search resumes one character after the replaced spot, just past a one-digit gender. With
  // gender 1, "set_%s" becomes "set_1"; an id without "%s" stays as it is.
  for (size_t at = id.find("%s"); at != std::string::npos; at = id.find("%s", at + 1))
    id.replace(at, 2, std::to_string(Character::character_gender));
  return id;
}
// Both the slots and the granted rewards take their ids from here, so what is shown and what is
// booked carry the same gender.
std::vector<std::string> contents(const RamadhanPackage::Package& package) {
  std::vector<std::string> out;
  for (const std::string& id : package.rewards) out.push_back(gendered(id));
  return out;
}
Value listOf(const std::vector<std::string>& ids) {
  Value list = Value::array();
  for (const std::string& id : ids) list.push_back(id);
  return list;
}
// The server's own message is used only if the reply has a "result" and the message is not empty;
// otherwise the general text stands in.
std::string failure(const Reply& r) {
  return r.has("result") && !r.message().empty() ? r.message() : std::string(Screen::UNKNOWN_ERROR);
}

}  // namespace

// A refusal makes the whole result fail, so the partly filled package returned with it is not used
// by the constructor.
Typed<RamadhanPackage::Package> RamadhanPackage::readPackage(const Value& entry) {
  return Reply(entry).read([&](Figures& f) {
    Package out;
    const Value& paket = platform::at(entry, "paket");
    if (!paket.is_object()) {
      f.refuse("the package has no definition");
      return out;
    }
    Figures in = f.in(paket);
    out.name = shown(platform::at(paket, "name"));
    const Value& prices = in.list("price", 2);
    // Exactly two prices are needed, since both are indexed below: first the free account's, then
    // the premium one's.
    if (prices.size() != 2) {
      f.refuse("its price is no pair");
      return out;
    }
    out.price[0] = in.of(prices[0], "free price", PRICE);
    out.price[1] = in.of(prices[1], "premium price", PRICE);
    out.rewards = recordlists::ids(in, "rewards", MOST_REWARDS, "a reward of the package is no id");
    return out;
  });
}

std::string RamadhanPackage::confirmText(const Package& package, int64_t price) {
  return "Confirm buying " + package.name + " for " + std::to_string(price) + " tokens?";
}

// --- opening ----------------------------------------------------------------------------------------------------

RamadhanPackage::RamadhanPackage(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : RamadhanPackage(shell, movie, readPackage(*GameData::get(GAME_DATA))) {}

// The village and the HUD hide only for a screen that opens.
RamadhanPackage::RamadhanPackage(main& shell, const std::shared_ptr<DisplayObject>& movie, const Typed<Package>& read)
    : Screen(shell, NAME,
             Options { .parts = PARTS, .movie = movie, .root = ROOT, .hidesVillage = bool(read), .external = true }) {
  if (!read) {
    // Not opened: nothing shows, and the screen leaves the host as soon as the host has placed it.
    art()->setVisible(false);
    after(0, [this] { destroy(); });
    // m_package and m_preview stay empty on this path, and no server call is made; teardown copes
    // with that.
    return;
  }
  m_package = *read;
  m_preview = std::make_unique<SkillPreviewPane>(shell, events(), part<DisplayObjectContainer>("previewMC"),
                                                 "btn_close", "btn_replay");
  show("previewMC", false);
  // The item preview stays hidden: only skills have a preview button.
  show("previewItemMC", false);
  wire("btn_close", [this] { destroy(); });
  // Until the reply arrives only the close button is wired here. A refused or faulted call shows a
  // message and leaves m_ready false, so nothing can be bought.
  call(
      std::string(GET), nullptr, [this](const Reply& reply) { onData(reply); },
      Call { .refused = [this](const Reply& reply) { this->shell().showMessage(failure(reply)); },
             .faulted = [this](const Value&) { this->shell().showMessage(LOAD_FAILED); } });
}

RamadhanPackage::~RamadhanPackage() = default;

void RamadhanPackage::onData(const Reply& reply) {
  m_bought = reply.flag("package_bought");
  m_ready = true;
  setUp();
}

// Runs again after a purchase, so it has to reset whatever an earlier run drew before filling it
// anew.
void RamadhanPackage::setUp() {
  show("previewMC", false);
  text("tokenTxt", std::to_string(Character::account_tokens.get()));
  wire("getMoreBtn", [this] { shell().loadPanel("Panels.Recharge"); });
  const std::vector<std::string> ids = contents(*m_package);
  for (size_t i = 0; i < static_cast<size_t>(SLOTS); ++i) {
    auto holder = part<DisplayObjectContainer>(slot(i));
    // With 4 rewards, the slots from iconMC_4 on are hidden. They are still cleared below, because
    // the skip comes after the clearing.
    holder->setVisible(i < ids.size());
    text(slot(i) + ".amountTxt", "");
    text(slot(i) + ".ownedTxt", "");
    prize::emptyPrize(holder);
    if (i >= ids.size()) continue;
    const std::string& id = ids[i];
    auto preview = part(slot(i) + ".btn_preview");
    preview->setVisible(id.find("skill_") != std::string::npos);
    // The handler keeps its own copy of the id, as the list it comes from ends with this method.
    if (preview->visible()) wire(preview, [this, id] { m_preview->play(id); });
    Tolvenhart::loadItemIcon(holder, id);
    if (Character::hasSkill(id) > 0 || Character::isItemOwned(id)) text(slot(i) + ".ownedTxt", "Owned");
  }
  // Until the purchase exactly one of the two buy buttons shows, picked by account type;
  // afterwards the tick replaces both. The emblem button depends on the account type alone and
  // stays for free accounts.
  const bool free = Character::account_type == 0;
  show("priceMC.btn_buy_0", free && !m_bought);
  show("priceMC.btn_buy_1", !free && !m_bought);
  show("priceMC.btn_emblem", free);
  show("priceMC.tick", m_bought);
  text("priceMC.price_0", std::to_string(m_package->price[0]));
  text("priceMC.price_1", std::to_string(m_package->price[1]));
  wire("priceMC.btn_emblem", [this] { shell().loadPanel("Panels.Recharge"); });
  wire("priceMC.btn_buy_0", [this] { confirmBuy(); });
  wire("priceMC.btn_buy_1", [this] { confirmBuy(); });
}

// --- buying -----------------------------------------------------------------------------------------------------

void RamadhanPackage::confirmBuy() {
  if (!m_ready || m_bought || m_buying) return;
  // The price is stored so that the amount the player confirms is the amount onBought deducts. For
  // prices 2000 and 1500, index 0 gives 2000 and any other index 1500.
  m_confirmedPrice = m_package->price[Character::priceIndex() == 0 ? 0 : 1];
  confirm(confirmText(*m_package, m_confirmedPrice), [this] { buy(); });
}

void RamadhanPackage::buy() {
  // Checked again because the state may have changed between opening the confirmation and
  // answering it.
  if (!m_ready || m_bought || m_buying) return;
  // Blocks a second purchase while this call is open; the call's `first` handler clears it.
  m_buying = true;
  call(
      std::string(BUY), nullptr, [this](const Reply&) { onBought(); },
      Call { .refused = [this](const Reply& reply) { shell().showMessage(failure(reply)); },
             .first = [this] { m_buying = false; },
             .faulted = [this](const Value&) { shell().showMessage(BUY_FAILED); } });
}

void RamadhanPackage::onBought() {
  // One list serves both the reward display and the character's data.
  const Value rewards = listOf(contents(*m_package));
  shell().giveReward(1, rewards, THEME);
  Character::addRewards(rewards);
  // Set before setUp, which reads it to swap the buy button for the tick. The rewards are added
  // earlier for the same reason: the "Owned" labels look them up.
  m_bought = true;
  // The subtraction is done in 64 bits and then narrowed. The price range keeps the result of a
  // balance of 0 or more within 32 bits: 5000 less 1999 leaves 3001.
  Character::account_tokens =
      static_cast<int32_t>(static_cast<int64_t>(Character::account_tokens.get()) - m_confirmedPrice);
  setUp();
}

// --- closing ----------------------------------------------------------------------------------------------------

void RamadhanPackage::teardown() {
  // The preview is missing if the package could not be read. If one is still loading, the loading
  // overlay has to be taken down here before the pane is closed.
  if (m_preview) {
    if (m_preview->waiting()) shell().loading(false);
    m_preview->close();
    m_preview.reset();
  }
  for (size_t i = 0; i < static_cast<size_t>(SLOTS); ++i) prize::emptyPrize(part(slot(i)));
  // setUp and the buying steps dereference the package, so none of them may run after this.
  m_package.reset();
}

}  // namespace dw
