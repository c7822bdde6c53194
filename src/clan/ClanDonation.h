#pragma once
// Three small popups of the clan hall, its children: the gold and token donations, which any member opens from the
// general tab, and the member slots, which the master opens from the management box. The server checks every
// balance and limit; the popups send what the player asks for.
//
// A donation takes the typed amount as a whole number (letters give 0, a fraction is cut off) and sends nothing
// below 1. A refusal (errorMessage, or a bare statusCode shown as "Error Code: ") keeps the popup and deducts
// nothing; a transport failure shows the error screen and keeps it; any other answer is success: the amount leaves
// the player's balance, the hall fetches the clan data again and the popup closes.
//
// The member slots popup offers the step to min(max_members + 10, 45) for (that maximum) x the clan's slot price
// (slot_cost, 10 without one) and at 45 or more shows "Max" with no button. A purchase answered with the new
// max_members takes the price from the hall's copy of the clan tokens and offers the next step at once; the hall's
// own maximum changes when it next fetches the clan data.
//
// Art: "Panels.ClanDonateGolds", "Panels.ClanDonateTokens" and "Panels.ClanIncreaseMembers"
// (fixtures/art/ClanHall.cpp).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "clan/ClanPopup.h"

namespace dw {

class ClanHall;

class ClanDonation : public ClanPopup {
 public:
  static constexpr std::string_view TOO_LITTLE = "Amount need to be more than 0";
  // What tells the two donations apart.
  struct Kind {
    std::string_view name;
    std::string_view clanField;  // the clan record's balance shown
    std::string_view clanPart, playerPart;
    std::string_view currency;  // the path's last segment
    std::string_view donated;  // the notice on success
  };
  static const Kind GOLDS, TOKENS;

  // The typed amount as the donation sends it: the whole number before any fraction, 0 for what is no number.
  static int64_t amountOf(std::string_view typed);

  void donate();
  void close();

 protected:
  ClanDonation(main& shell, ClanVillage* village, ClanHall& hall, const Kind& kind);
  void teardown() override;

 private:
  void showBalances();
  void onDonated(int64_t amount);

  const Kind& m_kind;
  std::weak_ptr<ClanHall> m_hall;
};

class ClanDonateGolds : public ClanDonation {
 public:
  static constexpr std::string_view NAME = "Panels.ClanDonateGolds";
  ClanDonateGolds(main& shell, ClanVillage* village, ClanHall& hall) : ClanDonation(shell, village, hall, GOLDS) {}
};

class ClanDonateTokens : public ClanDonation {
 public:
  static constexpr std::string_view NAME = "Panels.ClanDonateTokens";
  ClanDonateTokens(main& shell, ClanVillage* village, ClanHall& hall) : ClanDonation(shell, village, hall, TOKENS) {}
};

class ClanIncreaseMembers : public ClanPopup {
 public:
  static constexpr std::string_view NAME = "Panels.ClanIncreaseMembers";
  static constexpr int64_t MOST_MEMBERS = 45, STEP = 10, DEFAULT_SLOT_COST = 10;
  static constexpr std::string_view UPGRADED = "You've successfuly upgrade max member to ";

  struct Offer {
    int64_t next { 0 }, price { 0 };
    bool atMost { false };
    bool operator==(const Offer&) const = default;
  };
  // The offer for a clan of `maximum` slots at `slotCost` tokens a slot.
  static Offer offerFor(int64_t maximum, int64_t slotCost);

  ClanIncreaseMembers(main& shell, ClanVillage* village, ClanHall& hall);

  int64_t maximum() const { return m_maximum; }
  void close();

 protected:
  void teardown() override;

 private:
  void showOffer();
  void increase();
  void onIncreased(const service::Result& result);

  std::weak_ptr<ClanHall> m_hall;
  int64_t m_maximum { 0 };
  Offer m_offer;
};

}  // namespace dw
