#pragma once
// The token top-up screen ("Panels.Recharge"), opened by name wherever the player lacks tokens or asks for more.
// Tokens are bought on the game's web site: each pack button opens the top-up page in the system browser
// (GF::openTopUp). Nothing is handed back to the opener.
//
// Art (fixtures/art/AccountShops.cpp): the pack buttons `btn_pack_1`..`btn_pack_4` and `btn_close`.
#include <string_view>

#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class Recharge : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.Recharge";
  static constexpr int PACKS = 4;

  Recharge(main& shell, const platform::Value& argument = nullptr);
};

}  // namespace dw
