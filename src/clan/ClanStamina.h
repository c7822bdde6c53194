#pragma once
// The clan stamina popup and the onigiri shop, children of the clan village (or of the popup that opened them).
//
// ClanStamina offers a restore of RESTORE stamina, paid with one onigiri when the player holds any, else with the
// clan's refill price in tokens when the player has that many (no offer otherwise), and a raise of the maximum by
// MAX_STEP for MAX_PRICE tokens while the maximum is below MAX_LIMIT. The request does not say how to pay: the
// server chooses, and its reply says what it spent (`rolls`, the onigiri left, or the text "ok" for tokens). After
// either the clan data is fetched again, stored in the player record and the village, and the popup closes.
//
// OnigiriPackages sells the three packages of PACKAGES; a purchase adds the reply's `qty` and takes the reply's
// `price` from the tokens, and the shop stays open. Its close calls the opener's callback (the stamina popup's
// onigiri count is redrawn; its restore offer is not worked out again).
//
// Art: "Panels.ClanStamina" and "Panels.OnigiriPackages" (fixtures/art/Clan.cpp); confirmations are the shell's
// "Confirmation", inside the popup.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "clan/ClanPopup.h"
#include "net/ClanData.h"
#include "shell/Screen.h"

namespace dw {

class ClanVillage;
class Confirmation;

class ClanStamina : public ClanPopup {
 public:
  static constexpr std::string_view NAME = "Panels.ClanStamina";
  static constexpr int RESTORE = 50, MAX_STEP = 50, MAX_PRICE = 500, MAX_LIMIT = 200, DEFAULT_REFILL_PRICE = 20;

  ClanStamina(main& shell, ClanVillage& village);

  // The token price of a refill: the clan record's refill_token_cost, else DEFAULT_REFILL_PRICE.
  static int refillPrice(const platform::Value& clan);
  // The confirmation texts.
  static std::string restoreQuestion(bool withOnigiri, int price);

  void refreshRolls();
  void closePopup();

 protected:
  void teardown() override;

 private:
  void updateDisplay();
  void onRestore(const service::Result& result);
  void onUpgrade(const service::Result& result);
  void refreshClanData();
  void onClanData(const service::Result& result);
  Serve unanswered();

  bool m_onigiriForm { false };
};

class OnigiriPackages : public ClanPopup {
 public:
  static constexpr std::string_view NAME = "Panels.OnigiriPackages";
  static constexpr std::string_view CHOOSE_FIRST = "Please choose the onigiri package first";
  struct Package {
    int onigiri;
    int price;
  };
  static constexpr Package PACKAGES[3] = { { 100, 975 }, { 200, 1900 }, { 500, 4625 } };

  OnigiriPackages(main& shell, std::function<void()> onClose = {});

  // The package chosen (0 to 2, the number sent), -1 before a choice.
  int selected() const { return m_selected; }
  void close();

 protected:
  void teardown() override;

 private:
  void showBalances();
  void choose(int package);
  void buy();
  void onBought(const service::Result& result);

  std::function<void()> m_onClose;
  int m_selected { -1 };
};

}  // namespace dw
