#pragma once
// The door to the player market ("Popups.MarketPopup", opened by name through the link openers): three buttons to
// the sell screen, the listings and the trade history. For an account that has not unlocked the market it first
// asks the server ("getData"): a status-2 answer is the unlock offer, shown in the shared confirmation; accepting it
// sends "unlockMarket", whose price arrives as `extraData.reduceTokens` and leaves the token balance.
//
// Art (fixtures/art/Market.cpp): `bg` (a click closes), btn_TradeItem, btn_Listings, btn_History, btn_close.
#include <string_view>

#include "shops/Market.h"

namespace dw {

class MarketPopup : public MarketScreen {
 public:
  static constexpr std::string_view NAME = "Popups.MarketPopup";

  MarketPopup(main& shell, const platform::Value& argument = nullptr);
  bool shown() const { return m_shown; }

 private:
  void check(std::string_view sub);
  void onReply(const market::MarketReply& reply);
  void onOffer(const platform::Value& raw);
  void showButtons();
  void go(std::string_view screen);

  bool m_shown { false };
};

}  // namespace dw
