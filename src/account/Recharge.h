#pragma once
// The token top-up screen ("Panels.Recharge"), opened by name wherever the player lacks tokens or asks for more, and
// the membership status popup ("Panels.TrialEmblem"), opened by name from menu links. Tokens and membership are
// bought on the game's web site: every pack button opens the top-up page in the system browser (GF::openTopUp) and
// passes nothing; neither screen talks to the game server.
//
// Art (fixtures/art/AccountShops.cpp):
//   Panels.Recharge     the packs `emblem`, `tokens_500`, `tokens_2500`, `tokens_5000`, `tokens_25000`,
//                       `tokens_50000` (each labelled with its store product id in metaData.packageId),
//                       `btn_RedeemTicket` (the redeem ticket screen above), `btn_BonusRecharge`, `btn_close`
//   Panels.TrialEmblem  `txt_totalDay`, `btn_renew`, `btn_close`
#include <array>
#include <string>
#include <string_view>

#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class Recharge : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.Recharge";
  static constexpr std::array<std::string_view, 6> PACKS = { "emblem",      "tokens_500",   "tokens_2500",
                                                             "tokens_5000", "tokens_25000", "tokens_50000" };
  static constexpr std::string_view COMING_SOON = "Coming Soon!";

  Recharge(main& shell, const platform::Value& argument = nullptr);
  // "id.tolvenhart." and the pack's name with its first "_" turned into ".".
  static std::string packageId(std::string_view pack);
};

class TrialEmblem : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.TrialEmblem";
  static constexpr std::string_view RENEW_PACKAGE = "id.tolvenhart.trial.emblem";

  TrialEmblem(main& shell, const platform::Value& argument = nullptr);
  // What the popup reads for an account type and the days left (-1: a membership without end).
  static std::string statusText(int accountType, int days);
  static bool renewable(int accountType, int days);
};

}  // namespace dw
