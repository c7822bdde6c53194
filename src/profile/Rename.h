#pragma once
// The rename popup ("Popups.Rename", from the profile): a new name for the character, paid with rename badges (3 for
// a free account, 1 for any other), and a purchase panel for badges at 200 tokens each.
//
// Art (fixtures/art/AccountPopups.cpp): buttons `btn_close`, `btn_rename`, `btn_getBadge`; the head holder
// `charHolder`; the entry `new_charname`; the count `txt_badges`; the purchase panel `buyItemMC` with `btnClose`,
// `btnNext`, `btnPrev`, `buyBtn`, the amount `numTxt` and the cost `tokenCost.txt_token`.
#include <memory>
#include <string>
#include <string_view>

#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class Rename : public Screen {
 public:
  static constexpr std::string_view NAME = "Popups.Rename";
  static constexpr std::string_view MATERIAL_RENAME = "essential_01";
  static constexpr std::string_view BUY_CALL = "CharacterService.buyRenameBadge";
  static constexpr std::string_view RENAME_CALL = "CharacterService.rename";
  static constexpr int PRICE = 200;

  Rename(main& shell, const platform::Value& argument = nullptr);

  // Badges one rename takes from this account.
  static int badgesNeeded();

  void openPurchase();
  void closePurchase();
  void changeAmount(int delta);
  void buyBadges();
  void onBadgesBought(const platform::Value& reply, int amount, int cost);
  void askRename();
  void onRenamed(const platform::Value& reply, const std::string& name);

  int amount() const { return m_amount; }
  int cost() const { return m_cost; }

 private:
  void showAmount();
  void showBadges();
  void sendRename();
  void teardown() override;

  int m_amount { 1 };
  int m_price { PRICE };
  int m_cost { 0 };
  bool m_purchaseWired { false };
};

}  // namespace dw
