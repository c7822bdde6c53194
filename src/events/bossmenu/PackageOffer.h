#pragma once
// The package offer page of an event menu (packageMC): the event record's `paket` (its name, its price pair [free,
// emblem] and its rewards), drawn as prize slots iconMC_<i>, with the account's buy button and both prices, and
// bought once at the account's price. Two looks of the price buttons: a row (priceMC.btn_buy_0 for a free account,
// btn_buy_1 for any other, btn_emblem to the top-up, `tick` once bought, price_0 and price_1) and two columns
// (priceMC.freeMC.btn_buy and txt_price, priceMC.emblemMC.btn_emblem, btn_buy and txt_price). Optional: the package
// on two figures of gender digits 0 and 1 (char_mc0, char_mc1) and the balance in tokenTxt.
//
// - Opening fetches the offer (the member's call) and draws the page on its answer. Whether the package is bought
//   comes from the menu (setBought, from its opening reply) or, for a menu whose fetch says so, from the fetch's
//   `bought`: such a fetch goes without the cover, any reply opens the page (a refused one drawn as not bought), and
//   it is fetched again after a purchase. A second click while a fetch is on its way sends nothing.
// - A buy button asks "Confirm buying <name> for <price> tokens?" at the account's price (Character::priceIndex) over
//   the menu (or in the member's way of asking); Yes sends the purchase, one at a time. On success the rewards ("%s" replaced by the character's gender
//   digit) are given with the member's theme and the balance is the server's (its account_tokens, read with its
//   range) or, where the reply names none, the old balance less the price; a refusal, a fault or an unreadable
//   balance is told and changes nothing.
// - Its close (and the member's Escape, where it gives one) hides the page, empties the slots and undresses the
//   figures.
//
//   m_package = std::make_unique<bossevent::PackageOffer>(*this, bossevent::PackageOffer::Row { .service = SERVICE, ... });
//   m_package->setPackage(bossevent::PackageOffer::read(record()));
//   wire("menuMC.btn_package", [this] { m_package->open(); });
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/Value.h"
#include "shell/PartsTable.h"
#include "shell/ScreenView.h"

namespace dw {
class OutfitManager;
}

namespace dw::bossevent {

class PackageOffer : public Screen::View {
 public:
  static constexpr std::string_view PAGE = "packageMC";
  struct Package {
    std::string name;
    std::array<int64_t, 2> price { 0, 0 };  // a free account's, any other's
    std::vector<std::string> rewards;  // as the record holds them ("%s" kept): hair, set, back, weapon, ...
  };
  // What the art holds below the page.
  struct Look {
    enum class Prices { Row, Columns } prices { Prices::Row };
    int icons { 6 };
    bool figures { false };  // char_mc0 and char_mc1 wear the package
    bool tokenText { false };  // tokenTxt shows the balance
  };
  struct Row {
    std::string service;  // the event's service
    std::string fetch { "getPackage" }, buy { "buyPackage" };  // its calls
    std::string theme;  // of the reward popup
    Look look {};
    // The fetch names whether the package is bought (see above); otherwise the menu does.
    bool fetchSaysBought { false };
    // The purchase reply holds the server's balance; otherwise the price is taken off.
    bool balanceFromReply { true };
    std::function<void()> show;  // lays the menu out beneath the page as it opens
    std::function<void()> closed;  // after the page is closed
    std::function<void(const std::string& slot, const std::string& id)> draw;  // a prize slot
    // A menu with a way of asking of its own (null: the kit's question over the menu).
    std::function<void(const std::string& question, std::function<void()> yes)> ask;
  };

  PackageOffer(Screen& host, Row row);
  ~PackageOffer() override;

  // The page's parts below the menu's root.
  static PartsTable parts(const Look& look);
  // The record's package (its `paket`); an empty one without it.
  static Package read(const platform::Value& record);
  // An id with every "%s" replaced by the digit.
  static std::string withDigit(std::string id, int digit);
  // The outfit a figure of the gender digit wears: weapon, back item, set and hair; empty ids when the package holds
  // fewer than four.
  static std::array<std::string, 4> figureOutfit(const Package& package, int digit);
  // "Confirm buying <name> for <price> tokens?"
  static std::string question(const Package& package, int64_t price);

  void setPackage(Package package) { m_package = std::move(package); }
  const Package& package() const { return m_package; }
  void setBought(bool bought) { m_bought = bought; }
  bool bought() const { return m_bought; }
  bool isOpen() const;
  const std::vector<std::shared_ptr<OutfitManager>>& figures() const { return m_figures; }

  void open();
  void close();

 private:
  void draw();
  void drawPrices();
  void ask();
  void buy(int64_t price);
  void onBought(const Reply& reply, int64_t price);
  void releaseFigures();
  void teardown() override;
  std::string below(std::string_view path) const;

  Row m_row;
  Package m_package;
  bool m_bought { false }, m_buying { false };
  std::vector<std::shared_ptr<OutfitManager>> m_figures;
};

}  // namespace dw::bossevent
