/*
 * Runs two small shop panels, one offering the token packs and the other showing the player's
 * membership state. Both attach a package id to their buy buttons as metaData, yet a press just
 * opens the top-up page through GF::openTopUp and passes no id along. The membership panel takes
 * its text and the visibility of its renew button from the same two Character fields, read once in
 * the constructor.
 */
#include "account/Recharge.h"

#include "Storage/Character.h"
#include "com/utils/GF.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(Recharge::NAME, Recharge);
DW_REGISTER_SCREEN(TrialEmblem::NAME, TrialEmblem);

namespace {

// The pack names here must match Recharge::PACKS, because the constructor looks up a part for each
// entry of that list.
constexpr Screen::Part PARTS[] = {
  { "emblem", Screen::Object, Screen::REQUIRED },           { "tokens_500", Screen::Object, Screen::REQUIRED },
  { "tokens_2500", Screen::Object, Screen::REQUIRED },      { "tokens_5000", Screen::Object, Screen::REQUIRED },
  { "tokens_25000", Screen::Object, Screen::REQUIRED },     { "tokens_50000", Screen::Object, Screen::REQUIRED },
  { "btn_RedeemTicket", Screen::Object, Screen::REQUIRED }, { "btn_BonusRecharge", Screen::Object, Screen::REQUIRED },
  { "btn_close", Screen::Object, Screen::REQUIRED },
};
DW_REGISTER_PARTS(Recharge::NAME, PARTS);

constexpr Screen::Part EMBLEM_PARTS[] = {
  { "txt_totalDay", Screen::Text, Screen::REQUIRED },
  { "btn_renew", Screen::Object, Screen::REQUIRED },
  { "btn_close", Screen::Object, Screen::REQUIRED },
};
DW_REGISTER_PARTS(TrialEmblem::NAME, EMBLEM_PARTS);

void label(const platform::display::DisplayObjectPtr& button, std::string_view packageId) {
  if (button) button->setProperty("metaData", platform::Value { { "packageId", std::string(packageId) } });
}

}  // namespace

// For example "tokens_2500" becomes "id.tolvenhart.tokens.2500", while "emblem" has no underscore
// and becomes "id.tolvenhart.emblem".
std::string Recharge::packageId(std::string_view pack) {
  std::string id(pack);
  if (const size_t bar = id.find('_'); bar != std::string::npos) id[bar] = '.';
  return "id.tolvenhart." + id;
}

Recharge::Recharge(main& shell, const platform::Value&) : Screen(shell, NAME, PARTS) {
  for (std::string_view pack : PACKS) {
    auto button = part(pack);
    label(button, packageId(pack));
    shell.initButtonOn(events(), button, [](platform::display::Event&) { GF::openTopUp(); });
  }
  // The redeem ticket screen opens above; this screen stays beneath it.
  wire("btn_RedeemTicket", [this] { this->shell().loadExternalSwfPanel("RedeemTicket", "RedeemTicket"); });
  wire("btn_BonusRecharge", [this] { this->shell().showMessage(COMING_SOON); });
  wire("btn_close", [this] { destroy(); });
}

std::string TrialEmblem::statusText(int accountType, int days) {
  // Type 0 is tested first, so a free account reads "Free User" whatever its day count, even at
  // -1.
  if (accountType == 0) return "Free User";
  // A membership without end reads "Premium" for every paying or staff account, never "-1 Days Remaining".
  if (days == -1) return "Premium";
  return std::to_string(days) + " Days Remaining";
}

// False just for a non-free account with -1 days: type 0 with -1 gives true, type 1 with -1 gives
// false, type 1 with 30 gives true.
bool TrialEmblem::renewable(int accountType, int days) { return accountType == 0 || days != -1; }

TrialEmblem::TrialEmblem(main& shell, const platform::Value&) : Screen(shell, NAME, EMBLEM_PARTS) {
  part<platform::display::TextField>("txt_totalDay")
      ->setText(statusText(Character::account_type, Character::emblem_duration));
  auto renew = part("btn_renew");
  label(renew, RENEW_PACKAGE);
  renew->setVisible(renewable(Character::account_type, Character::emblem_duration));
  wire("btn_renew", [] { GF::openTopUp(); });
  wire("btn_close", [this] { destroy(); });
}

}  // namespace dw
