#pragma once
// The market's two conversion popups, twins that differ only in their direction: "Popups.MarketConversionTokenMcoin"
// turns tokens into market coins ("convertTokens", at the reply's `tokenConvertRate`), "Popups.MarketConversion"
// market coins into tokens ("convertMarketCoins", at `convertRate`). The sell screen opens the first; each one's swap
// button opens the other. The amount typed is held between 0 and the balance it spends, the result is the whole part
// of amount x rate; an amount below 1, a rate not yet known or a result of nothing is refused before anything is
// sent. Every successful reply is handed to the sell screen beneath, which redraws its balance.
//
// Art (fixtures/art/Market.cpp): btn_convert, btn_close, btn_swap (may be missing), btn_Recharge_1, btn_Recharge_2 and
// text fields among input_tokens, input_market_coins, output_market_coins, output_tokens, bt_market_coins,
// bt_tokens, txt_market_coins, txt_tokens (each role takes the first of its names that the art has).
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/TextField.h"
#include "shops/Market.h"

namespace dw {

class MarketMain;

class ConversionPopup : public MarketScreen {
 public:
  struct Direction {
    std::string_view name, rateField, sub, belowOne, other;
    bool tokensIn;  // tokens are what the player gives
  };
  static constexpr std::string_view RATE_NOT_LOADED = "Conversion rate not loaded yet, please reopen this panel.";
  static constexpr std::string_view CONVERTS_TO_NOTHING = "That amount converts to nothing.";

  double rate() const { return m_rate; }
  int64_t lastAmount() const { return m_lastAmount; }
  // The amount as typed, held to 0 .. cap and cut to a whole number.
  static int64_t heldAmount(std::string_view typed, int64_t cap);
  void convert();
  void swap();

 protected:
  ConversionPopup(main& shell, const Direction& direction);

 private:
  std::shared_ptr<platform::display::TextField> field(std::initializer_list<std::string_view> names) const;
  void onData(const market::MarketReply& reply);
  void onTyped();
  void drawBalances();
  int64_t cap() const;
  void release() override;

  const Direction& m_direction;
  std::weak_ptr<MarketMain> m_marketMain;
  double m_rate { 0 };
  int64_t m_lastAmount { 0 };
  std::shared_ptr<platform::display::TextField> m_in, m_out, m_coins, m_tokens;
};

class MarketConversionTokenMcoin : public ConversionPopup {
 public:
  static constexpr std::string_view NAME = "Popups.MarketConversionTokenMcoin";
  static const Direction DIRECTION;
  MarketConversionTokenMcoin(main& shell, const platform::Value& argument = nullptr);
};

class MarketConversion : public ConversionPopup {
 public:
  static constexpr std::string_view NAME = "Popups.MarketConversion";
  static const Direction DIRECTION;
  MarketConversion(main& shell, const platform::Value& argument = nullptr);
};

}  // namespace dw
