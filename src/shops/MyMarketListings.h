#pragma once
// Two read-only market screens: the player's own open listings ("Popups.MyMarketListings", from the sell screen: the
// first four of `tradesData`, each with its time left counting down, and "My Listings: " with the count the server
// reports) and the trade history ("Panels.MarketHistory", from the entry popup or the sell screen: twelve
// transactions a page with their ids and dates as the server sends them).
//
// Art (fixtures/art/Market.cpp): own listings btn_close, btn_upgrade_1, btn_upgrade_2, txt_listings, rows list0 ..
// list3 (txt_owner, txt_mc, btn_claim, iconMc0, hoursTxt, minutesTxt); history btn_close, btn_prev, btn_next,
// txt_page, rows list0 .. list11 (txt_owner, txt_mc, txt_transaction_id, txt_transaction_date, iconMc0).
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "components/Pager.h"
#include "shops/Market.h"

namespace dw {

class CooldownManager;

class MyMarketListings : public MarketScreen {
 public:
  static constexpr std::string_view NAME = "Popups.MyMarketListings";
  static constexpr int maxLists = 4;

  MyMarketListings(main& shell, const platform::Value& argument = nullptr);
  ~MyMarketListings() override;
  size_t countdowns() const { return m_cooldownManagers.size(); }

 private:
  void onData(const market::MarketReply& reply);
  void release() override;

  std::vector<std::unique_ptr<CooldownManager>> m_cooldownManagers;
};

class MarketHistory : public MarketScreen {
 public:
  static constexpr std::string_view NAME = "Panels.MarketHistory";
  static constexpr int maxLists = 12;

  MarketHistory(main& shell, const platform::Value& argument = nullptr);
  int currPage() const { return m_pager.page(); }
  int totalPages() const { return m_pager.pages(); }
  void changePage(bool next);

 private:
  void drawRow(int row, std::optional<size_t> entry);

  std::vector<market::HistoryEntry> m_history;
  // An empty history has no pages: the label reads "1/0".
  Pager m_pager { Pager::Options { .slots = maxLists, .emptyHasPage = false } };
};

}  // namespace dw
