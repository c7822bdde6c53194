#pragma once
// The training chain of a boss-event menu: the skill offers of the event (`training`: id, name, [free, emblem]
// price, from the record or a reply) and their purchase. An offer is bought after the menu's question, asked over
// the menu (Screen::confirm: closed by its No, by Escape and with the menu): the event's purchase call, sent once
// however often it is confirmed while it waits. Once the server has sold it the skill is granted with its reward
// popup, the price confirmed comes off the tokens, the weaker form the bought one replaces is taken away, and the
// menu draws its training again through `bought`.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/Value.h"
#include "shell/ScreenView.h"

namespace dw::bossevent {

// A training offer of an event.
struct TrainingOffer {
  std::string id, name;
  std::array<int64_t, 2> price { 0, 0 };  // a free account's, any other's
};

class TrainingChain : public Screen::View {
 public:
  // Which skill an offer bought takes away, for an offer after the first.
  enum class Replaces {
    Previous,  // offer k takes offer k - 1's skill away
    First,  // any later offer takes the first one's skill away
    None,  // every offer is a skill of its own
  };
  struct Row {
    std::string service;  // the event's service ("HanamiEvent2026")
    std::string theme;  // the reward popup's theme
    Replaces replaces { Replaces::Previous };
    std::string method { "buySkill" };  // the purchase call
    bool sendsOffer { true };  // the call carries the offer's index (else the server picks the row)
    // The reply names the skill sold (`skill`) and may bring the balance after it (`tokens`): those are taken in
    // place of the offer's skill and the price confirmed; a reply without its skill changes nothing and says so.
    bool readsReply { false };
  };

  TrainingChain(Screen& host, Row row, std::function<void()> bought);

  // The offers of the record's `training` list, their figures read with their ranges (a missing one is 0).
  static std::vector<TrainingOffer> readOffers(const platform::Value& training);
  // The price the player's account pays for the offer.
  static int64_t accountPrice(const TrainingOffer& offer);
  // "Confirm buying <name> for <price> tokens?"
  static std::string question(const TrainingOffer& offer, int64_t price);

  void setOffers(std::vector<TrainingOffer> offers) { m_offers = std::move(offers); }
  const std::vector<TrainingOffer>& offers() const { return m_offers; }
  // Asks the menu's question (question(offer, price) when none is given) over the menu and buys on its Yes; nothing
  // for an offer the list lacks.
  void ask(int offer, int64_t price, std::string_view text = {});
  // The same at the price the player's account pays.
  void ask(int offer);
  // The highest of the first `rows` offers the player owns; -1 for none.
  int highestOwned(int rows) const;
  // A row of the menu's training page below `base` for the offer: its prices (price_0 a free account's, price_1 any
  // other's), the buy button of the player's account (btn_buy_0 beside the emblem button btn_emblem, which opens the
  // top-up page, or btn_buy_1), shown only where `buyable` and asking the offer's question, and "Owned" on its prize
  // slot iconMC for a skill the player has (the slot itself is the menu's to draw first).
  void drawRow(const std::string& base, int offer, bool buyable);
  // The purchase of the offer at the price the player confirmed; nothing for an offer the list lacks.
  void buy(int offer, int64_t price);

 protected:
  void teardown() override { m_offers.clear(); }

 private:
  void onBought(int offer, int64_t price, const Reply& reply);

  Row m_row;
  std::function<void()> m_bought;
  std::vector<TrainingOffer> m_offers;
};

}  // namespace dw::bossevent
