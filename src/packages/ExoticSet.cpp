/*
 * Runs a costume set screen from its data call to the finished purchase. Whichever constructor is
 * used, the private one stores the package key and sends the data call; onData turns the reply
 * into m_entry, and showSet fills the panel from it. m_entry and m_buying gate the buying path,
 * which goes from confirmBuy through the confirmation to buy and, on a good reply, to onBought.
 * Without m_entry no purchase is sent, and teardown empties it again.
 */
#include "packages/ExoticSet.h"

#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/RecordLists.h"
#include "components/PrizeSlot.h"
#include "platform/display/TextField.h"
#include "shell/PartsTable.h"
#include "shell/RewardReplies.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(ExoticSet::NAME, ExoticSet);
DW_REGISTER_FEATURE_MEMBERS(ExoticSet, ExoticSet::MEMBERS);

namespace {

// The parts below panelMC.panelMC, the same for the generic screen and every member.
const PartsTable PARTS = PartsTable {
  { "btnClose" },
  { "goldMC" },
  { "tokenMC", Screen::Holder },
  { "tokenMC.tokenTxt", Screen::Text },
  { "tokenMC.tokenBuy" },
  { "tokenTxt", Screen::Text },
  { "goldTxt", Screen::Text },
  { "titleTxt", Screen::Text },
  { "getMoreBtn" },
  { "getMoreBtn1" }
}.rows("icon_", ExoticSet::SLOTS);
constexpr std::string_view ROOT = "panelMC.panelMC";
// The table is registered for the generic name and for each member while the statics are set up.
// PARTS has to stay above this line, since the statics of one source file are built in the order
// they are written.
[[maybe_unused]] const bool PARTS_REGISTERED = [] {
  PartsTables::add(ExoticSet::NAME, PARTS, ROOT);
  for (const ExoticSet::Member& member : ExoticSet::MEMBERS) PartsTables::add(member.name, PARTS, ROOT);
  return true;
}();

// A price the token balance, held in 32 bits, can pay.
constexpr Range PRICE { "price", 0, 2147483647 };
// More items than any set holds; the art shows the first six.
constexpr size_t MOST_ITEMS = 100;
// Null, records and lists become empty text, so an entry without a name still reads and gets an
// empty title.
std::string shown(const Value& v) { return v.is_null() || v.is_object() || v.is_array() ? "" : platform::toString(v); }
std::string slot(int i) { return "icon_" + std::to_string(i); }

}  // namespace

// --- the package entry ------------------------------------------------------------------------------------------

Typed<std::optional<ExoticSet::Entry>> ExoticSet::readEntry(const Value& reply, std::string_view key) {
  return Reply(reply).read([&](Figures& f) -> std::optional<Entry> {
    const Value& packages = platform::at(reply, "packages");
    // A reply without a packages record is treated like a key that has no entry: both return
    // nothing without a refusal, which onData reports as not configured.
    if (!packages.is_object()) return std::nullopt;
    const Value& raw = platform::at(packages, key);
    if (raw.is_null()) return std::nullopt;
    if (!raw.is_object()) {
      f.refuse("its package " + std::string(key) + " is no record");
      return std::nullopt;
    }
    Figures in = f.in(raw);
    Entry entry;
    entry.name = shown(platform::at(raw, "name"));
    entry.price = in.get("price", PRICE);
    entry.items = recordlists::ids(in, "items", MOST_ITEMS, "an item of its package " + std::string(key) + " is no id");
    return entry;
  });
}

std::string ExoticSet::confirmText(const Entry& entry) {
  // An entry named "Monolith" at 500 reads "Confirm buying Monolith for 500 Token(s) ?".
  return "Confirm buying " + entry.name + " for " + std::to_string(entry.price) + " Token(s)" + " ?";
}

// --- opening ----------------------------------------------------------------------------------------------------

ExoticSet::ExoticSet(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : ExoticSet(shell, movie, NAME, std::exchange(nextKey, std::string())) {}

ExoticSet::ExoticSet(main& shell, const std::shared_ptr<DisplayObject>& movie, const Member& member)
    : ExoticSet(shell, movie, member.name, std::string(member.key)) {}

ExoticSet::ExoticSet(main& shell, const std::shared_ptr<DisplayObject>& movie, std::string_view name, std::string key)
    : Screen(shell, name, Options { .parts = PARTS, .movie = movie, .root = ROOT, .external = true }),
      m_key(std::move(key)) {
  // The close button works once the data reply (or its fault) has come.
  call(
      std::string(GET), nullptr, [this](const Reply& reply) { onData(reply); },
      Call { .refused =
                 [this](const Reply& reply) {
                   // A status of 2 with a result shows the reply's message; a status of 0, a
                   // missing status or a reply without a result goes to the error screen.
                   if (reply.status().value_or(0) > 1 && reply.has("result"))
                     return this->shell().showMessage(reply.message());
                   this->shell().getError(reply.error());
                 },
             .first = [this] { wire("btnClose", [this] { destroy(); }); },
             .faulted = [this](const Value&) { this->shell().showMessage(LOAD_FAILED); } });
}

ExoticSet::~ExoticSet() = default;

void ExoticSet::onData(const Reply& reply) {
  const auto read = readEntry(reply.raw(), m_key);
  // The outer test catches an entry that could not be read, the inner one a key without an entry.
  // Both return before m_entry is set, so the buy button is never wired.
  if (!read) return shell().showMessage(read.refusal());
  if (!*read) return shell().showMessage(NOT_CONFIGURED);
  m_entry = **read;
  showSet();
}

void ExoticSet::showSet() {
  show("goldMC", false);
  show("tokenMC", true);
  text("tokenMC.tokenTxt", std::to_string(m_entry->price));
  wire("tokenMC.tokenBuy", [this] { confirmBuy(); });
  // An entry of eight items fills icon_0 to icon_5 and leaves two without an icon; one of two
  // items leaves the last four slots untouched.
  const size_t shownItems = std::min(m_entry->items.size(), static_cast<size_t>(SLOTS));
  for (size_t i = 0; i < shownItems; ++i)
    Tolvenhart::loadItemIcon(part<DisplayObjectContainer>(slot(static_cast<int>(i))), m_entry->items[i]);
  showBalances();
  text("titleTxt", m_entry->name);
  wire("getMoreBtn", [this] { shell().loadPanel("Panels.Recharge"); });
  wire("getMoreBtn1", [this] { shell().loadPanel("Panels.Recharge"); });
}

void ExoticSet::showBalances() {
  text("tokenTxt", std::to_string(Character::account_tokens.get()));
  text("goldTxt", Character::character_gold.get());
}

// --- buying -----------------------------------------------------------------------------------------------------

void ExoticSet::confirmBuy() {
  if (!m_entry || m_buying) return;
  confirm(confirmText(*m_entry), [this] { buy(); });
}

void ExoticSet::buy() {
  // Tested again because the confirmation is answered later: the screen may have dropped its
  // entry, or another confirmation may have started a purchase, since confirmBuy looked.
  if (!m_entry || m_buying) return;
  m_buying = true;
  // The purchase never opens the error screen: a refusal without a text shows its error code.
  call(
      std::string(BUY), Value::array({ m_key }), [this](const Reply& reply) { onBought(reply); },
      Call { .refused =
                 [this](const Reply& reply) {
                   if (reply.status().value_or(0) > 1 && reply.has("result"))
                     return shell().showMessage(reply.message());
                   shell().showMessage(reply.has("error") ? shown(reply.error()) : std::string(UNKNOWN_ERROR));
                 },
             .first = [this] { m_buying = false; },
             .faulted = [this](const Value&) { shell().showMessage(BUY_FAILED); } });
}

void ExoticSet::onBought(const Reply& reply) {
  // The rewards are read and added to the record before the balance is touched, so a refusal at
  // either step returns with the tokens unchanged.
  const auto rewards = rewards::readRewards(reply.raw());
  if (!rewards) return shell().showMessage(rewards.refusal());
  if (const std::string refused = Character::addRewards(*rewards); !refused.empty())
    return shell().showMessage(refused);
  shell().giveReward(1, *rewards, THEME);
  // Subtracted in 64 bits and then narrowed. PRICE keeps the price within 0 to 2147483647, so a
  // balance of zero or more cannot leave the 32-bit range: 500 tokens less a price of 180 leaves
  // 320.
  Character::account_tokens =
      static_cast<int32_t>(static_cast<int64_t>(Character::account_tokens.get()) - m_entry->price);
  showBalances();
  show("goldMC", false);
}

// --- closing ----------------------------------------------------------------------------------------------------

void ExoticSet::teardown() {
  // Runs over all slots, filled or not, so it does not depend on how many items the entry had.
  for (int i = 0; i < SLOTS; ++i) prize::emptyPrize(part(slot(i)));
  m_entry.reset();
}

}  // namespace dw
