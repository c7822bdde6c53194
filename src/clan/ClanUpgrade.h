#pragma once
// Two popups of the clan village.
//
// ClanUpgrade shows one building's level and the next with their effects and the price of the step, and raises the
// building by one level (the server checks the rights and the treasury). After any answer but a refusal the clan
// data is fetched again; a fresh record redraws the village and closes the popup. At the highest level (3) it shows
// the current effect alone, with no price and no upgrade button.
//
// ClanPrestigeBooster slides in and buys a prestige boost with each press of its button. The reply's `tokens` is the
// new balance and its `prestige_boost` the village's boost time, whose countdown starts again. The reply is kept
// also when it comes after the popup closed: the tokens were spent, so the balance and the boost are shown.
//
// Art: "Panels.ClanUpgrade" (one frame per building) and "Panels.ClanPrestigeBooster" (fixtures/art/Clan.cpp).
#include <memory>
#include <string>
#include <string_view>

#include "clan/ClanPopup.h"
#include "net/ClanData.h"
#include "platform/tween/Tweener.h"
#include "shell/Screen.h"

namespace dw {

class ClanVillage;

class ClanUpgrade : public ClanPopup {
 public:
  static constexpr std::string_view NAME = "Panels.ClanUpgrade";
  static constexpr int TOP_LEVEL = 3;
  // The price of reaching a level, by that level (the first is never shown), and its kind: gold up to level 2,
  // tokens for level 3.
  static constexpr int64_t PRICES[4] = { 1000000, 1000000, 1000000, 4000 };
  static const std::string_view EFFECTS[4][4];

  ClanUpgrade(main& shell, ClanVillage& village);

  // Fills the popup for the building (0 to 3) at the level.
  void showInfo(int building, int level);
  void onClose();

  std::string upgrading_name;

 protected:
  void teardown() override;

 private:
  void upgrade();
  void onUpgraded();
  void onClanData(const service::Result& result);
};

class ClanPrestigeBooster : public ClanPopup {
 public:
  static constexpr std::string_view NAME = "Panels.ClanPrestigeBooster";
  static constexpr double SLIDE_SECONDS = 0.5;
  static constexpr std::string_view CONFIRM_BOOST = "Buy a prestige boost? The tokens are spent at once.";

  ClanPrestigeBooster(main& shell, ClanVillage& village);

  void close();
  bool sliding() const { return m_slide != 0; }

  // What a boost reply that is no refusal does, whether or not the popup is still open.
  static void onBoost(main& shell, const std::weak_ptr<ClanVillage>& village, const service::Result& result);

 protected:
  void teardown() override;

 private:
  void boost();
  void sendBoost();

  // A boost request is under way: one at a time, also across popups, since its answer outlives the popup.
  static inline bool s_boosting = false;
  platform::TweenId m_slide { 0 };
};

}  // namespace dw
