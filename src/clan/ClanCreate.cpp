/*
 * Shows the rewards and the fee of founding a clan, and founds one in a chain of steps: a
 * confirmation, a name check, the creation request and then a request for the new clan's data.
 * Each step begins only when the one before it has succeeded. The fee comes off the local token
 * count between the two requests, so it is counted even if the clan data can't be read afterwards.
 */
#include "clan/ClanCreate.h"

#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "net/Clan.h"
#include "platform/display/TextField.h"
#include "shell/Confirmation.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(ClanCreate::NAME, ClanCreate);

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "feeTxt", Screen::Text, Screen::OPTIONAL },
  { "clan_name", Screen::Text, Screen::REQUIRED },
  { "iconMc0", Screen::Holder, Screen::REQUIRED },
  { "iconMc1", Screen::Holder, Screen::REQUIRED },
  { "iconMc2", Screen::Holder, Screen::REQUIRED },
  { "iconMc3", Screen::Holder, Screen::REQUIRED },
  { "iconMc4", Screen::Holder, Screen::REQUIRED },
  { "btn_create", Screen::Object, Screen::REQUIRED },
  { "btn_clan_list", Screen::Object, Screen::REQUIRED },
  { "btn_ClanShop", Screen::Object, Screen::REQUIRED },
  { "btn_close", Screen::Object, Screen::REQUIRED },
};
// clang-format on
DW_REGISTER_PARTS(ClanCreate::NAME, PARTS);

// Must give the names listed in PARTS: 3 gives "iconMc3".
std::string holderName(int i) { return "iconMc" + std::to_string(i); }

}  // namespace

// The order matters: showRewards loads the first four as items and the last as a skill. Only the
// hair and the set depend on gender, so 1 gives "hair_78_1" and "set_300_1".
std::array<std::string, 5> ClanCreate::rewards(int gender) {
  const std::string digit = std::to_string(gender);
  return { "wpn_400", "back_100", "hair_78_" + digit, "set_300_" + digit, "skill_01" };
}

std::string ClanCreate::feeText(int fee) { return "Fee:  " + std::to_string(fee) + " Tokens"; }

ClanCreate::ClanCreate(main& host, const Value&) : ClanPopup(host, NAME, PARTS, nullptr) {
  wire("btn_create", [this] { askToCreate(); });
  wire("btn_clan_list", [this] {
    shell().loadPanel("Panels.ClanRequest");
    destroy();
  });
  // Unlike the clan list button, this leaves the founding screen open.
  wire("btn_ClanShop", [this] { shell().loadPanel("Panels.ClanShop"); });
  wire("btn_close", [this] { destroy(); });
  showRewards();
  showFee();
}

void ClanCreate::showRewards() {
  const auto ids = rewards(Character::character_gender);
  for (int i = 0; i < 5; ++i)
    Tolvenhart::loadIconSWF(i < 4 ? "items" : "skills", ids[static_cast<size_t>(i)],
                            part<DisplayObjectContainer>(holderName(i)));
}

void ClanCreate::showFee() {
  if (auto fee = part<TextField>("feeTxt")) fee->setText(feeText(Character::clan_create_cost));
}

void ClanCreate::askToCreate() {
  confirm(QUESTION, [this] { create(); });
}

void ClanCreate::create() {
  // Read after the confirmation, so the text in the field at that moment counts. An empty name
  // sends nothing and keeps the screen open.
  const std::string name = part<TextField>("clan_name")->text();
  if (name.empty()) return shell().getNotice(EMPTY_NAME);
  serve(Clan::request(&Clan::createClan, name), [this](const service::Result& r) { onCreateClanRes(r); },
        { .single = true });
}

void ClanCreate::onCreateClanRes(const service::Result& result) {
  // Without an "ok" no tokens are taken and the screen stays.
  if (!service::isText(result, "ok")) return;
  // Subtracted in 64 bits and held at zero, so a local count below the fee can't go negative: 300
  // tokens less a fee of 500 leaves 0.
  const int64_t left = static_cast<int64_t>(Character::account_tokens.get()) - Character::clan_create_cost;
  Character::account_tokens = static_cast<int32_t>(left > 0 ? left : 0);
  // The clan stands: unless its records are refused, the founding screen has nothing left to found.
  serve(Clan::request(&Clan::getClanData), [this](const service::Result& r) { onGetClanData(r); },
        { .cover = false, .faulted = [this](const service::Error&) {
           tellFault(shell());
           destroy();
         } });
}

void ClanCreate::onGetClanData(const service::Result& result) {
  const Typed<clan::Records> records = clan::readClanData(result);
  if (records) {
    keepRecords(*records);
    // Keeps this screen alive while the village loads, since destroy is still called on it
    // afterwards.
    auto self = shared_from_this();
    shell().loadPanel("Panels.ClanVillage");
    destroy();
    return;
  }
  // A refusal without text closes the screen silently.
  if (!records.refusal().empty()) shell().showMessage(records.refusal());
  destroy();
}

void ClanCreate::teardown() {
  ClanPopup::teardown();
  // The holders are used unchecked because PARTS requires all five; they must still be reachable
  // after the base teardown.
  for (int i = 0; i < 5; ++i) part<DisplayObjectContainer>(holderName(i))->removeChildren();
  removeChildren();
}

}  // namespace dw
