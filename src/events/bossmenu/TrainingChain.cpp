/*
 * Keeps the skills an event sells and carries one of them through question, purchase call and
 * grant. An offer is known by its index in m_offers, which passes from ask() through buy() to
 * onBought(), so setOffers() must run first and the order of the list matters. The list can be
 * replaced or cleared between those steps, so each of them checks the index again. The confirmed
 * price travels with the index and is not read anew.
 */
#include "events/bossmenu/TrainingChain.h"

#include <optional>
#include <utility>

#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "events/BossEvent.h"
#include "shell/main.h"

namespace dw::bossevent {

TrainingChain::TrainingChain(Screen& host, Row row, std::function<void()> bought)
    : View(host), m_row(std::move(row)), m_bought(std::move(bought)) {}

std::vector<TrainingOffer> TrainingChain::readOffers(const Value& training) {
  std::vector<TrainingOffer> offers;
  if (!training.is_array()) return offers;
  // No row is skipped, even one without an id, so an offer's index stays its row number in the
  // list, which is what buy() sends where `sendsOffer` is set.
  for (const Value& row : training) {
    TrainingOffer offer { recordText(row, "id"), recordText(row, "name") };
    const Value& price = platform::at(row, "price");
    // Each price is read by itself: [120] gives { 120, 0 }, and a value that is no array gives {
    // 0, 0 }.
    for (size_t k = 0; k < 2; ++k) offer.price[k] = price.is_array() && price.size() > k ? recordWhole(price[k]) : 0;
    offers.push_back(std::move(offer));
  }
  return offers;
}

int64_t TrainingChain::accountPrice(const TrainingOffer& offer) {
  return offer.price[Character::priceIndex() == 0 ? 0 : 1];
}

std::string TrainingChain::question(const TrainingOffer& offer, int64_t price) {
  return "Confirm buying " + offer.name + " for " + std::to_string(price) + " tokens?";
}

void TrainingChain::ask(int offer, int64_t price, std::string_view text) {
  if (offer < 0 || static_cast<size_t>(offer) >= m_offers.size()) return;
  // A text given by the caller changes only the wording; the purchase still goes ahead at `price`.
  const std::string asked = text.empty() ? question(m_offers[static_cast<size_t>(offer)], price) : std::string(text);
  confirm(asked, [this, offer, price] { buy(offer, price); });
}

void TrainingChain::ask(int offer) {
  if (offer < 0 || static_cast<size_t>(offer) >= m_offers.size()) return;
  ask(offer, accountPrice(m_offers[static_cast<size_t>(offer)]));
}

int TrainingChain::highestOwned(int rows) const {
  int highest = -1;
  // Runs on past offers the player lacks, so owning offers 0 and 2 gives 2. A `rows` larger than
  // the list stops at its end.
  for (int row = 0; row < rows && static_cast<size_t>(row) < m_offers.size(); ++row)
    if (Character::hasSkill(m_offers[static_cast<size_t>(row)].id) > 0) highest = row;
  return highest;
}

void TrainingChain::drawRow(const std::string& base, int offer, bool buyable) {
  Screen* menu = host();
  if (!menu || offer < 0 || static_cast<size_t>(offer) >= m_offers.size()) return;
  const TrainingOffer& s = m_offers[static_cast<size_t>(offer)];
  const auto row = menu->part(base);
  Screen::text(row, "price_0", std::to_string(s.price[0]));
  Screen::text(row, "price_1", std::to_string(s.price[1]));
  wire(menu->part(base + ".btn_emblem"), [this] { shell().loadPanel("Panels.Recharge"); });
  // The handlers hold the index and not `s`, a reference into m_offers that would dangle once the
  // list is replaced.
  wire(menu->part(base + ".btn_buy_0"), [this, offer] { ask(offer); });
  wire(menu->part(base + ".btn_buy_1"), [this, offer] { ask(offer); });
  const bool free = Character::account_type == 0;
  Screen::show(row, "btn_buy_0", buyable && free);
  Screen::show(row, "btn_emblem", buyable && free);
  Screen::show(row, "btn_buy_1", buyable && !free);
  const bool owned = Character::hasSkill(s.id) > 0;
  Screen::text(row, "iconMC.ownedTxt", owned ? "Owned" : "");
  // Shown only when owned; otherwise the text is blanked and the field's visibility left as it
  // was.
  if (owned) Screen::show(row, "iconMC.ownedTxt", true);
}

void TrainingChain::buy(int offer, int64_t price) {
  if (offer < 0 || static_cast<size_t>(offer) >= m_offers.size()) return;
  call(
      m_row.service + "." + m_row.method, m_row.sendsOffer ? Value::array({ offer }) : Value::array(),
      [this, offer, price](const Reply& reply) { onBought(offer, price, reply); },
      toldShort(shell(), { .single = true }));
}

void TrainingChain::onBought(int offer, int64_t price, const Reply& reply) {
  // The list may have changed while the call was out; a negative index was already ruled out by
  // buy().
  if (static_cast<size_t>(offer) >= m_offers.size()) return;
  std::string skill = m_offers[static_cast<size_t>(offer)].id;
  if (m_row.readsReply) {
    const bool hasTokens = reply.has("tokens");
    const std::string sold = recordText(reply.raw(), "skill");
    // The balance is optional, so it is read only when the reply has it, while a missing skill
    // refuses the whole reply before anything is granted.
    const auto got = reply.read([&](Figures& f) {
      std::optional<int64_t> tokens;
      if (hasTokens) tokens = f.get("tokens", range::tokens);
      if (sold.empty()) f.refuse("a purchase without its skill");
      return tokens;
    });
    if (!got) return shell().showMessage(got.refusal());
    skill = sold;
    // `got` tells whether the reply was accepted and `*got` whether it held a balance; without one
    // the tokens stay as they are.
    if (*got) Character::account_tokens = static_cast<int32_t>(**got);
  } else {
    Character::account_tokens = static_cast<int32_t>(Character::account_tokens.get() - price);
  }
  shell().giveReward(1, Value::array({ skill }), m_row.theme);
  Character::updateSkills(skill, true);
  // The later offer is the earlier one's stronger form: it takes that one's place.
  if (offer > 0 && m_row.replaces != Replaces::None)
    Character::updateSkills(m_offers[static_cast<size_t>(m_row.replaces == Replaces::Previous ? offer - 1 : 0)].id,
                            false);
  // Runs after the skills and tokens are updated, so a redraw from here already finds the new
  // state.
  if (m_bought) m_bought();
  refreshHud(shell());
}

}  // namespace dw::bossevent
