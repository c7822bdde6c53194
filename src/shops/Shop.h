#pragma once
// The five item shops, each the class of its panel's art and built by name with the shell alone
// (main.loadPanel("Panels.Shop")): a shop key, a page size and the tabs it hides; everything else is BaseShop's.
//
//   class            shop key  tiles  tabs hidden                                  gaps closed
//   Shop             normal    15     skills, hairstyles, sets                     yes
//   ClanShop         clan      15     skills, sets, hairstyles, accessories        no (and btn_ClanItemUpgrade)
//   CrewShop         crew      10     skills                                       no
//   PvpShop          pvp       15     consumables                                  no
//   CooperativeShop  coop      10     skills                                       no
#include <string_view>

#include "shops/BaseShop.h"

namespace dw {

class Shop : public BaseShop {
 public:
  static constexpr std::string_view NAME = "Panels.Shop";
  Shop(main& shell, const platform::Value& = nullptr);
  void hideClips();
};

class ClanShop : public BaseShop {
 public:
  static constexpr std::string_view NAME = "Panels.ClanShop";
  ClanShop(main& shell, const platform::Value& = nullptr);
  void hideClips();
};

class CrewShop : public BaseShop {
 public:
  static constexpr std::string_view NAME = "Panels.CrewShop";
  CrewShop(main& shell, const platform::Value& = nullptr);
  void hideClips();
};

class PvpShop : public BaseShop {
 public:
  static constexpr std::string_view NAME = "Panels.PvpShop";
  PvpShop(main& shell, const platform::Value& = nullptr);
  void hideClips();
};

class CooperativeShop : public BaseShop {
 public:
  static constexpr std::string_view NAME = "Panels.CooperativeShop";
  CooperativeShop(main& shell, const platform::Value& = nullptr);
  void hideClips();
};

}  // namespace dw
