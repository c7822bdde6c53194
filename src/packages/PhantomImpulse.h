#pragma once
// "Panels.PhantomImpulse": two skill packages for tokens, each a skill with a hairstyle and a clothing set: the
// basic package (skill_316, 1999 tokens) and the advanced one, which replaces skill_316 by its upgrade skill_317
// (999 tokens). Drawn at twice its shown size, the screen halves its scale. Art: fixtures/art/Resets.cpp.
#include <array>
#include <string>
#include <string_view>

#include "shell/Screen.h"

namespace dw {

class PhantomImpulse : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.PhantomImpulse";
  static constexpr int PRICES[2] = { 1999, 999 };
  static constexpr std::string_view NO_TOKENS = "You don't have enough tokens to buy this package !";

  PhantomImpulse(main& shell, const platform::Value& argument);

  // The six icons, in order: the basic skill, hair and set, then the advanced ones (the gender digit applied).
  static std::array<std::string, 6> rewardIds(int gender);
  static std::string confirmText(int package);
  // The package a buy button stands for: the last digit of its name, less 1.
  static int packageOf(std::string_view button);

  int package() const { return m_package; }
  void buy(int package);
  void confirm();
  void closePopup();

 private:
  void getData();
  void onData(const Reply& reply);
  void onBought(int package);
  void refreshHud();

  std::array<std::string, 6> m_rewards;
  int m_package { -1 };
};

}  // namespace dw
