/*
 * Loads the deals as soon as the screen is constructed, shows them on pages of cards and sells
 * them for tokens. The first reply goes through readDeals into m_deals; build then makes the panes
 * and starts the pager, which fills cards through drawCard. A purchase runs from confirmBuy over
 * buy to onBought, which changes the record and the token balance. Deals are passed along as
 * indexes into m_deals, so that list has to stay as loaded until teardown.
 */
#include "packages/SpecialDeals.h"

#include <algorithm>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/RecordLists.h"
#include "components/RewardScrollPane.h"
#include "platform/display/TextField.h"
#include "platform/widgets/ScrollPane.h"
#include "shell/PartsTable.h"
#include "shell/RewardReplies.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(SpecialDeals::NAME, SpecialDeals);

namespace {

// Names here are relative to one card. The rows call puts them under the item_ prefix and card()
// builds the same prefix at run time, so card(2) + ".buyBtn" is item_2.buyBtn; the two must change
// together.
constexpr Screen::Part CARD[] = {
  { "nameTxt", Screen::Text },
  { "endTxt", Screen::Text },
  { "buyBtn" },
  { "scrollPaneHolder", Screen::Holder },
};
// The parts below panelMC.
const PartsTable PARTS = PartsTable {
  { "closeBtn" },
  { "btnNextPage" },
  { "btnPrevPage" },
  { "pageTxt", Screen::Text },
  { "tokenMc.tokenTxt", Screen::Text },
  { "tokenMc.plusTokens" }
}.rows("item_", SpecialDeals::CARDS, CARD);
constexpr std::string_view ROOT = "panelMC";
DW_REGISTER_PARTS_UNDER(SpecialDeals::NAME, ROOT, PARTS);

// A price the token balance, held in 32 bits, can pay.
constexpr Range PRICE { "price", 0, 2147483647 };
constexpr size_t MOST_DEALS = 1000, MOST_ITEMS = 100;
// Null, an object or an array becomes empty text, so an odd name or end leaves a blank field
// instead of refusing the deal.
std::string shown(const Value& v) { return v.is_null() || v.is_object() || v.is_array() ? "" : platform::toString(v); }
std::string card(int c) { return "item_" + std::to_string(c); }
std::string failure(const Reply& r) {
  return r.has("result") && !r.message().empty() ? r.message() : std::string(Screen::UNKNOWN_ERROR);
}

}  // namespace

Typed<std::vector<SpecialDeals::Deal>> SpecialDeals::readDeals(const Value& reply) {
  return Reply(reply).read([&](Figures& f) {
    return recordlists::records<Deal>(f, "deals", MOST_DEALS, "a deal is no record", [](Figures& in, const Value& raw) {
      Deal deal;
      // Kept as a Value because buy sends it back in the type it came in, string or number.
      deal.id = platform::at(raw, "id");
      if (!deal.id.is_string() && !deal.id.is_number()) in.refuse("a deal has no id");
      deal.name = shown(platform::at(raw, "name"));
      deal.end = shown(platform::at(raw, "end"));
      deal.price = in.get("price", PRICE);
      deal.items = recordlists::ids(in, "items", MOST_ITEMS, "an item of a deal is no id");
      return deal;
    });
  });
}

std::string SpecialDeals::confirmText(const Deal& deal) {
  return "Are you sure that you want to buy " + deal.name + " for " + std::to_string(deal.price) + " tokens?";
}

// --- opening ----------------------------------------------------------------------------------------------------

SpecialDeals::SpecialDeals(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = movie, .root = ROOT, .external = true }) {
  // Nothing is wired or hidden until this reply arrives. A refusal can carry the server's own
  // message; a fault has no reply to read, so its text is fixed.
  call(
      std::string(GET), nullptr, [this](const Reply& reply) { onDeals(reply); },
      Call { .refused = [this](const Reply& reply) { fail(failure(reply)); },
             .faulted = [this](const Value&) { fail(LOAD_FAILED); } });
}

SpecialDeals::~SpecialDeals() = default;

// Null for a negative or too large card, and for every card before build or after teardown, when
// the list is empty.
const RewardScrollPane* SpecialDeals::pane(int c) const {
  return c >= 0 && static_cast<size_t>(c) < rewardPaneList.size() ? rewardPaneList[static_cast<size_t>(c)].get()
                                                                  : nullptr;
}

void SpecialDeals::onDeals(const Reply& reply) {
  const auto read = readDeals(reply.raw());
  if (!read) return fail(read.refusal());
  m_deals = *read;
  build();
}

// Reached only before build has run, so teardown finds m_built false and leaves the village and
// HUD alone.
void SpecialDeals::fail(std::string_view message) {
  shell().showMessage(message);
  destroy();
}

// The village and the HUD hide once the screen is built, not while it loads.
void SpecialDeals::build() {
  m_built = true;
  shell().handleVillageHUDVisibility(false);
  for (int c = 0; c < CARDS; ++c) {
    // Pushed in card order, because drawCard uses the card number as the index into this list.
    rewardPaneList.push_back(std::make_unique<RewardScrollPane>(*this));
    part<DisplayObjectContainer>(card(c) + ".scrollPaneHolder")->addChild(rewardPaneList.back()->getRewardPane());
  }
  showTokens();
  wire("closeBtn", [this] { destroy(); });
  m_pager.attach(*this, { .label = part<TextField>("pageTxt"),
                          .previous = part("btnPrevPage"),
                          .next = part("btnNextPage"),
                          .drawSlot = [this](int c, std::optional<size_t> index) { drawCard(c, index); } });
  wire("tokenMc.plusTokens", [this] { shell().loadPanel("Panels.Recharge"); });
  // Comes last: drawing needs the panes and the attached pager.
  m_pager.show(m_deals.size());
}

// The index is empty for a card with no deal on this page. With 6 deals, the second page shows
// deals 4 and 5 on cards 0 and 1 and hides cards 2 and 3.
void SpecialDeals::drawCard(int c, std::optional<size_t> index) {
  show(card(c), index.has_value());
  if (!index) return;
  const Deal& deal = m_deals[*index];
  text(card(c) + ".nameTxt", deal.name);
  text(card(c) + ".endTxt", deal.end);
  // The card's button buys the deal the card shows at the time of the click.
  wireButton(
      part(card(c) + ".buyBtn"),
      [this, c] {
        if (const std::optional<size_t> shown = m_pager.row(c)) confirmBuy(*shown);
      },
      std::to_string(deal.price));
  RewardScrollPane::Settings settings;
  settings.rewards = deal.items;
  settings.item_per_line = 2;
  settings.width = 365;
  settings.x = 125;
  settings.y = 140;
  settings.scroll_direction = "horizontal";
  settings.scroll_visible = false;
  rewardPaneList[static_cast<size_t>(c)]->updateRewardPane(settings);
}

void SpecialDeals::showTokens() { text("tokenMc.tokenTxt", std::to_string(Character::account_tokens.get())); }

// --- buying -----------------------------------------------------------------------------------------------------

void SpecialDeals::confirmBuy(size_t deal) {
  // The index is checked before the deal is read, and it is the index that the confirmation
  // carries on to buy.
  if (deal >= m_deals.size()) return;
  confirm(confirmText(m_deals[deal]), [this, deal] { buy(deal); });
}

void SpecialDeals::buy(size_t deal) {
  m_buying = true;
  call(
      std::string(BUY), Value::array({ m_deals[deal].id }), [this, deal](const Reply& reply) { onBought(deal, reply); },
      Call { .cover = false,
             .refused = [this](const Reply& reply) { shell().showMessage(failure(reply)); },
             .first = [this] { m_buying = false; },
             .faulted = [this](const Value&) { shell().showMessage(BUY_FAILED); } });
}

void SpecialDeals::onBought(size_t deal, const Reply& reply) {
  // The rewards must be readable and accepted by the record before success is announced and the
  // price comes off.
  const auto rewards = rewards::readRewards(reply.raw());
  if (!rewards) return shell().showMessage(rewards.refusal());
  if (const std::string refused = Character::addRewards(*rewards); !refused.empty())
    return shell().showMessage(refused);
  shell().showMessage(BOUGHT);
  shell().giveReward(1, *rewards, THEME);
  // Subtracted in 64 bits, then narrowed. A balance of 500 and a price of 120 leave 380; for a
  // balance of 0 or more, the PRICE limit keeps the result within 32 bits.
  Character::account_tokens =
      static_cast<int32_t>(static_cast<int64_t>(Character::account_tokens.get()) - m_deals[deal].price);
  showTokens();
}

// --- closing ----------------------------------------------------------------------------------------------------

void SpecialDeals::teardown() {
  // The screen can close before build, and then there is nothing to bring back.
  if (m_built) shell().handleVillageHUDVisibility(true);
  for (const auto& pane : rewardPaneList) pane->destroy();
  rewardPaneList.clear();
  m_deals.clear();
}

}  // namespace dw
