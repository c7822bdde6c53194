#pragma once
// The fourth anniversary's token shops, all of the hub's overlay list (they close by tearing themselves down):
//
// - "Panels.Anniversary4th_Package1" sells one package and "Panels.Anniversary4th_Package2" two, each bought once:
//   "getPackageData" (read without a status test) shows the rewards and a buy button for each package not bought;
//   a buy button asks the screen's fixed question, whose confirm button sends "buyPackage"; a purchase hides that
//   package's button, lowers the tokens by the reply's tokens_cost and grants the rewards.
// - "Panels.Anniversary4th_SkillTraining" sells one skill in four tiers bought in order, each replacing the one
//   before: a free account pays the full price, any other the premium price (full / 2 - 1, its whole part); a
//   purchase lowers the tokens by the reply's tokens_cost, removes the skill it replaces (oldSkillId), grants the
//   rewards and asks for the tiers again.
//
// onBuy serves the buy buttons and the question's confirm button alike, told apart by the name "btn_confirm".
//
// Art: fixtures/art/Anniversary4th.cpp.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "events/Anniversary4th.h"

namespace dw {

class Anniversary4thPackageScreen : public Anniversary4thScreen {
 public:
  static constexpr std::string_view CONFIRM = "btn_confirm";

  int buyingIndex() const { return m_buyingIndex; }
  const platform::Value& data() const { return m_data; }

 protected:
  Anniversary4thPackageScreen(main& shell, std::string_view name, std::span<const Part> parts, int number, int packages,
                              std::string question);

 private:
  void setUp() override;
  void getPackageDataResponse(const platform::Value& reply);
  void onBuy(const std::string& button);
  void buyPackageResponse(const Reply& reply);

  int m_number, m_packages;
  std::string m_question;
  platform::Value m_data;
  int m_buyingIndex { 0 };
};

class Anniversary4th_Package1 : public Anniversary4thPackageScreen {
 public:
  static constexpr std::string_view NAME = "Panels.Anniversary4th_Package1";
  static constexpr std::string_view QUESTION = "Are you sure you want to use 999 to buy this package?";
  Anniversary4th_Package1(main& shell, const platform::Value& argument);
};

class Anniversary4th_Package2 : public Anniversary4thPackageScreen {
 public:
  static constexpr std::string_view NAME = "Panels.Anniversary4th_Package2";
  static constexpr std::string_view QUESTION = "Are you sure you want to use 599 to buy this package?";
  Anniversary4th_Package2(main& shell, const platform::Value& argument);
};

class Anniversary4th_SkillTraining : public Anniversary4thScreen {
 public:
  static constexpr std::string_view NAME = "Panels.Anniversary4th_SkillTraining";
  static constexpr int TIERS = 4;

  Anniversary4th_SkillTraining(main& shell, const platform::Value& argument);

  // The premium price of a full price: full / 2 - 1 (an odd full price gives a half).
  static double premiumPrice(int64_t full);
  // The question of a tier: tier 0 buys, the others upgrade.
  static std::string question(int tier, int64_t price, const std::string& skillName);

  const std::array<int64_t, TIERS>& buyingPrices() const { return m_buyingPrices; }
  int buyingIndex() const { return m_buyingIndex; }

 private:
  void setUp() override;
  void getData();
  void getSkillTrainingDataResponse(const platform::Value& reply);
  void onBuy(const std::string& button);
  void buySkillFromTrainingResponse(const Reply& reply);

  platform::Value m_data;
  std::vector<std::string> m_skills;
  std::array<int64_t, TIERS> m_buyingPrices {};
  int m_buyingIndex { 0 };
};

}  // namespace dw
