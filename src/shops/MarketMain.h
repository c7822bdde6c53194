#pragma once
// The market's sell screen ("Panels.MarketMain", opened by the market's entry popup): the player picks one of his
// tradable items in the item selection popup, sees its details, the allowed price range, its service fee and the
// transaction fee of the typed price, and publishes the listing ("createListing"). It shows the market-coin balance
// and the open listings out of the allowed number, and its tool buttons open the market's other screens. The price
// chart popup ("Popups.MarketCharts") shows the selected item's recent prices on a PriceGraph.
//
// Art (fixtures/art/Market.cpp): the buttons btn_MarketSelectItem, btn_MarketTradableItems, btn_MyMarketListings,
// btn_MarketHistory, btn_MarketConversion, btn_MarketCharts, btn_publish_listing, btn_upgrade_1, btn_upgrade_2,
// btn_Recharge, btn_close; the icon slot iconMc0; txt_name, txt_description, txt_listings, txt_market_coins and the
// input txt_price_mc; infoMC (txt_level, txt_dmg), skillInfoMC (txt_cp, txt_cd), mcMarketItemPrices
// (txt_minimum_price, txt_maximum_price, txt_service_fee, txt_transaction_fee). The chart: btn_close, iconMc0, mc0,
// mc1, mc2, txt_min_price, txt_mid_price, txt_max_price.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shops/Market.h"

namespace dw {

class PriceGraph;

class MarketMain : public MarketScreen {
 public:
  static constexpr std::string_view NAME = "Panels.MarketMain";
  static constexpr std::string_view NOT_VERIFIED = "Please verify your email to use the Market.";
  static constexpr double DEFAULT_FEE_PERCENT = 10;

  MarketMain(main& shell, const platform::Value& argument = nullptr);
  // The sell screen on top of the screen host, if one is open.
  static std::shared_ptr<MarketMain> current(main& shell);

  // The price check of a typed price: the whole price (a fraction cut, a text that is no number 0), the fee rounded
  // up and whether the price lies in the range, both ends included.
  struct PriceCheck {
    int64_t price { 0 }, fee { 0 };
    bool allowed { false };
  };
  static PriceCheck checkPrice(std::string_view typed, const market::MarketPriceRule& rule, double feePercent);

  void selectItem(const std::string& ref);
  void updateData(const market::MarketReply& reply);
  void updateDisplay();
  void createListing(int extra = 0);
  void getData();

  const std::optional<market::MarketReply>& data() const { return m_data; }
  const std::string& selectedItemId() const { return m_selectedItemId; }
  int64_t petId() const { return m_petId; }
  double transactionFeePercent() const { return m_transactionFeePercent; }

 private:
  void onData(const market::MarketReply& reply);
  void onPriceChange();
  void open(std::string_view screen, const platform::Value& argument = nullptr);

  std::optional<market::MarketReply> m_data;
  int64_t m_totalListings { 0 }, m_maxListings { 1 };
  double m_transactionFeePercent { DEFAULT_FEE_PERCENT };
  std::string m_selectedItemId;
  int64_t m_petId { 0 };
};

class MarketCharts : public MarketScreen {
 public:
  static constexpr std::string_view NAME = "Popups.MarketCharts";
  static constexpr double GRAPH_W = 730, GRAPH_H = 280, GRAPH_X = 120, GRAPH_Y = 205;
  static constexpr int GRID_ROWS = 6, GRID_COLUMNS = 10;

  MarketCharts(main& shell, const platform::Value& itemId = nullptr);
  const std::shared_ptr<PriceGraph>& graph() const { return m_graph; }

 private:
  void onChart(const market::MarketReply& reply);
  void showIcon();

  std::string m_itemId;
  std::shared_ptr<PriceGraph> m_graph;
};

}  // namespace dw
