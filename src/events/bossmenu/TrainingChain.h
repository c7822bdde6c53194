#pragma once
// The training chain of a boss-event menu: the skill offers of the event's record (`training`: id, name, [free,
// emblem] price) and their purchase. An offer is bought after the menu's question: the event's buySkill with the
// offer's index, sent once however often it is confirmed while it waits; once the server has sold it the skill is
// granted with its reward popup, the price confirmed comes off the tokens, the offer before it (or the first, in a
// menu whose chain does not go back one by one: the weaker form the bought one replaces) is taken away, and the menu draws its training again through `bought`.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/Value.h"
#include "shell/ScreenView.h"

namespace dw::bossevent {

// A training offer of an event's record.
struct TrainingOffer {
  std::string id, name;
  std::array<int64_t, 2> price { 0, 0 };  // a free account's, any other's
};

class TrainingChain : public Screen::View {
 public:
  struct Row {
    std::string service;  // the event's service ("HanamiEvent2026")
    std::string theme;  // the reward popup's theme
    bool chainBack { true };  // buying offer k takes offer k - 1 away, else offer 0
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
  // The purchase of the offer at the price the player confirmed; nothing for an offer the list lacks.
  void buy(int offer, int64_t price);

 protected:
  void teardown() override { m_offers.clear(); }

 private:
  void onBought(int offer, int64_t price);

  Row m_row;
  std::function<void()> m_bought;
  std::vector<TrainingOffer> m_offers;
};

}  // namespace dw::bossevent
