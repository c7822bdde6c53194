#pragma once
// The market's listings of all players ("Panels.MarketListings", from the entry popup) on the category grid
// (shops/MarketGrid.h): ten rows a page, each with the item's icon, the seller's name (plain text), the price,
// the time left counting down in hours and minutes, and a buy button shown only when the player's market coins cover
// the price; four sorts, a refresh that keeps the category, page, sort and search, and buying through a
// confirmation and "tradeItem", whose item arrives as the reply's reward.
//
// Art (fixtures/art/Market.cpp): the grid's parts, btnSort (four frames), btn_refresh, txt_market_coins,
// btn_Recharge (hidden), rows list0 .. list9 with btn_claim, txt_owner, txt_mc, hoursTxt, minutesTxt and iconMc0
// (icon and skillIcon, each with an iconHolder).
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shops/MarketGrid.h"

namespace dw {

class CooldownManager;

class MarketListings : public MarketGrid {
 public:
  static constexpr std::string_view NAME = "Panels.MarketListings";
  static constexpr int ROWS = 10;
  static constexpr std::array<std::string_view, 4> SORTS = { "newest", "oldest", "cheapest", "expensive" };
  static constexpr std::string_view CONFIRM = "Confirm trading this item?\nThis action cannot be undone.";

  MarketListings(main& shell, const platform::Value& argument = nullptr);
  ~MarketListings() override;

  // The listings in the order of a sort (the two keys compare as numbers).
  static void sortListings(std::vector<market::Listing>& listings, std::string_view sortMethod);

  const std::string& sortMethod() const { return m_sortMethod; }
  const std::vector<market::Listing>& currItemsData() const { return m_shown; }
  size_t countdowns() const { return m_cooldownManagers.size(); }
  void nextSort();
  void refresh();
  void claim(int row);

 protected:
  bool available(const market::MarketCategory& category) const override;
  std::vector<std::string> source(const market::MarketCategory& category) override;
  void kept(const std::vector<size_t>& indexes) override;
  void hideSlots() override;
  void showSlot(int slot, size_t index) override;
  std::string hoverTarget(int slot) const override { return row(slot); }
  std::string iconPath(int slot) const override { return row(slot) + ".iconMc0"; }
  void release() override;

 private:
  static std::string row(int i) { return "list" + std::to_string(i); }
  void onData(const market::MarketReply& reply);
  void stopCountdowns();

  std::string m_sortMethod { "newest" };
  std::vector<market::Listing> m_source, m_shown;
  std::vector<std::unique_ptr<CooldownManager>> m_cooldownManagers;
};

}  // namespace dw
