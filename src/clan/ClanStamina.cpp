/*
 * Sells stamina refills, raises of the maximum and onigiri packages, each behind a confirmation.
 * In the stamina popup a yes sends the request while the question stays open; a good reply adjusts
 * the player's local onigiri or tokens, then refreshClanData fetches the records, and its outcome
 * closes the popup. The shop is a child popup that applies its reply to the same Character
 * balances and stays open. The two meet again only through the shop's close callback, which
 * redraws the onigiri count.
 */
#include "clan/ClanStamina.h"

#include "Storage/Character.h"
#include "clan/ClanVillage.h"
#include "com/utils/DisplayNames.h"
#include "net/Clan.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/log/Log.h"
#include "shell/Confirmation.h"
#include "shell/main.h"

namespace dw {

namespace {

// clang-format off
constexpr Screen::Part STAMINA_PARTS[] = {
  { "txt_stamina", Screen::Text, Screen::REQUIRED },
  { "stamBar", Screen::Object, Screen::REQUIRED },
  { "txt_rolls", Screen::Text, Screen::REQUIRED },
  { "curr_stamina", Screen::Text, Screen::REQUIRED },
  { "new_stamina", Screen::Text, Screen::REQUIRED },
  { "restoreType", Screen::Clip, Screen::REQUIRED },
  { "btn_restore", Screen::Object, Screen::REQUIRED },
  { "btn_upgrade", Screen::Object, Screen::REQUIRED },
  { "btn_BuyOnigiri", Screen::Object, Screen::REQUIRED },
  { "btn_close", Screen::Object, Screen::REQUIRED },
};
constexpr Screen::Part SHOP_PARTS[] = {
  { "p1", Screen::Holder, Screen::REQUIRED },
  { "p2", Screen::Holder, Screen::REQUIRED },
  { "p3", Screen::Holder, Screen::REQUIRED },
  { "p1.highlight", Screen::Clip, Screen::REQUIRED },
  { "p2.highlight", Screen::Clip, Screen::REQUIRED },
  { "p3.highlight", Screen::Clip, Screen::REQUIRED },
  { "convertBtn", Screen::Object, Screen::REQUIRED },
  { "btnClose", Screen::Object, Screen::REQUIRED },
  { "info_mc.tokenTxt", Screen::Text, Screen::REQUIRED },
  { "info_mc.onigiriTxt", Screen::Text, Screen::REQUIRED },
};
// clang-format on
DW_REGISTER_PARTS(ClanStamina::NAME, STAMINA_PARTS);
DW_REGISTER_PARTS(OnigiriPackages::NAME, SHOP_PARTS);

constexpr int FRAME_ONIGIRI = 1, FRAME_TOKENS = 2;

std::string whole(double n) { return platform::numberToString(n); }

// Takes a spent amount off the local balance, stopping at zero: 300 tokens less 500 gives 0, not
// -200. The subtraction is done in 64 bits, so it cannot wrap before the result is narrowed.
void lowerTokens(int64_t by) {
  const int64_t left = static_cast<int64_t>(Character::account_tokens.get()) - by;
  Character::account_tokens = static_cast<int32_t>(left > 0 ? left : 0);
}

}  // namespace

// --- the stamina popup ---------------------------------------------------------------------------------------------

int ClanStamina::refillPrice(const Value& clan) {
  // Only a missing key gives the default; a cost of 0 in the record is returned as 0.
  if (!platform::has(clan, "refill_token_cost")) return DEFAULT_REFILL_PRICE;
  return static_cast<int>(clan::number(clan, "refill_token_cost"));
}

std::string ClanStamina::restoreQuestion(bool withOnigiri, int price) {
  return "Are you sure that you want to restore 50 Stamina with " +
         (withOnigiri ? std::string(" 1 Roll?") : " " + std::to_string(price) + " Tokens?");
}

ClanStamina::ClanStamina(main& shell, ClanVillage& village) : ClanPopup(shell, NAME, STAMINA_PARTS, &village) {
  updateDisplay();
}

// Draws the popup from the member record, the clan record and the player's balances, and wires its
// buttons. The constructor is its only caller, so the offers stay as worked out when the popup
// opened.
void ClanStamina::updateDisplay() {
  wire("btn_close", [this] { closePopup(); });
  wire("btn_BuyOnigiri",
       [this] { addChild(std::make_shared<OnigiriPackages>(shell(), guard([this] { refreshRolls(); }))); });
  // Both offers start hidden, and each is shown only when its condition below holds.
  part("btn_restore")->setVisible(false);
  part("btn_upgrade")->setVisible(false);
  const Value member = memberRecord();
  const double stamina = clan::number(member, "stamina"), most = clan::number(member, "max_stamina");
  const int rolls = Character::getMaterialAmount(ClanVillage::ONIGIRI);
  part<TextField>("txt_rolls")->setText(std::to_string(rolls));
  part<TextField>("txt_stamina")->setText(whole(stamina) + " / " + whole(most));
  part<TextField>("curr_stamina")->setText(whole(most));
  part<TextField>("new_stamina")->setText("");
  // The bar is scaled by the share left, so 75 of 150 gives 0.5; a maximum of zero gives an empty
  // bar instead of a division by zero.
  part("stamBar")->setScaleX(most > 0 ? stamina / most : 0);
  part<MovieClip>("restoreType")->gotoAndStop(FRAME_TOKENS);

  const int price = refillPrice(clanRecord());
  // Onigiri come before tokens: one roll is enough for the offer, however many tokens there are.
  // With no rolls and a price of 20, 20 tokens show the button and 19 leave it hidden.
  if (rolls >= 1) {
    m_onigiriForm = true;
    part<MovieClip>("restoreType")->gotoAndStop(FRAME_ONIGIRI);
    part("btn_restore")->setVisible(true);
  } else if (Character::account_tokens.get() >= price) {
    part("btn_restore")->setVisible(true);
  }
  // The form and the price affect only the wording of the question; the request is the same for
  // both ways of paying. StaysOpen leaves the question up until a reply handler closes it.
  wire("btn_restore", [this, price] {
    confirm(
        restoreQuestion(m_onigiriForm, price),
        [this] {
          serve(
              Clan::request(&Clan::restoreStamina), [this](const service::Result& r) { onRestore(r); }, unanswered());
        },
        OnYes::StaysOpen);
  });

  // A maximum of 150 offers 200; at 200 the new figure stays blank and the button hidden.
  if (most < MAX_LIMIT) {
    part<TextField>("new_stamina")->setText(whole(most + MAX_STEP));
    part("btn_upgrade")->setVisible(true);
  }
  wire("btn_upgrade", [this] {
    confirm(
        "Are you sure that you want to increase your max stamina for 50 with 500 Tokens?",
        [this] {
          serve(
              Clan::request(&Clan::upgradeMaxStamina), [this](const service::Result& r) { onUpgrade(r); },
              unanswered());
        },
        OnYes::StaysOpen);
  });
}

// Runs as the shop's close callback, when this popup may already be destroyed, so that is checked
// before a part is touched.
void ClanStamina::refreshRolls() {
  if (destroyed()) return;
  part<TextField>("txt_rolls")->setText(std::to_string(Character::getMaterialAmount(ClanVillage::ONIGIRI)));
}

// A refill or raise refused or lost closes the question, as one answered without what it buys does.
Screen::Serve ClanStamina::unanswered() {
  return { .refused =
               [this](const service::Result& r) {
                 closeConfirmation();
                 tellRefusal(shell(), r);
               },
           .faulted =
               [this](const service::Error&) {
                 closeConfirmation();
                 tellFault(shell());
               },
           .single = true };
}

// The reply's shape tells how the refill was paid. A `rolls` figure is the number left, so it
// replaces the local count and is not subtracted from it. The text "ok" means tokens, lowered here
// by the clan's refill price. Any other reply changes no balance: the question closes and the
// popup stays.
void ClanStamina::onRestore(const service::Result& result) {
  if (service::has(result, "rolls")) {
    const Typed<int64_t> rolls = Reply(*result).read([](Figures& f) { return f.get("rolls", range::count); });
    if (!rolls) {
      closeConfirmation();
      return shell().showMessage(rolls.refusal());
    }
    Character::replaceMaterials(ClanVillage::ONIGIRI, static_cast<int32_t>(*rolls));
    return refreshClanData();
  }
  if (service::isText(result, "ok")) {
    lowerTokens(refillPrice(clanRecord()));
    return refreshClanData();
  }
  closeConfirmation();
}

// Only "ok" takes the 500 tokens and fetches the records; any other reply just closes the
// question.
void ClanStamina::onUpgrade(const service::Result& result) {
  if (service::isText(result, "ok")) {
    lowerTokens(MAX_PRICE);
    return refreshClanData();
  }
  closeConfirmation();
}

// Whatever the records' answer, the popup closes.
void ClanStamina::refreshClanData() {
  serve(Clan::request(&Clan::getClanData), [this](const service::Result& r) { onClanData(r); },
        { .refused =
              [this](const service::Result& r) {
                tellRefusal(shell(), r);
                closeConfirmation();
                closePopup();
              },
          .faulted =
              [this](const service::Error&) {
                auto self = shared_from_this();  // the village may let go of the popup on the way
                // A fault also removes the village panel, whereas a refusal leaves it in place.
                shell().removeLoadedPanel(ClanVillage::NAME);
                tellFault(shell());
                closePopup();
              } });
}

void ClanStamina::onClanData(const service::Result& result) {
  const Typed<clan::Records> records = clan::readClanData(result);
  if (records) {
    auto self = shared_from_this();  // the village may let go of the popup on the way
    // The records are stored before anything closes, while the popup still stands.
    keepRecords(*records);
    closeConfirmation();
    return closePopup();
  }
  if (!records.refusal().empty()) shell().showMessage(records.refusal());
  closeConfirmation();
  closePopup();
}

void ClanStamina::closePopup() { destroy(); }

void ClanStamina::teardown() { ClanPopup::teardown(); }

// --- the onigiri shop ----------------------------------------------------------------------------------------------

OnigiriPackages::OnigiriPackages(main& shell, std::function<void()> onClose)
    : ClanPopup(shell, NAME, SHOP_PARTS, nullptr), m_onClose(std::move(onClose)) {
  showBalances();
  for (int p = 0; p < 3; ++p) {
    const std::string clip = "p" + std::to_string(p + 1);
    part<MovieClip>(clip + ".highlight")->gotoAndStop(1);
    wire(clip, [this, p] { choose(p); });
  }
  // The button stays disabled until choose() enables it; buy() still checks for a choice, because
  // its index into PACKAGES must be 0 to 2.
  shell.disableButton(*part("convertBtn"));
  wire("convertBtn", [this] { buy(); });
  wire("btnClose", [this] { close(); });
}

void OnigiriPackages::showBalances() {
  part<TextField>("info_mc.tokenTxt")->setText(std::to_string(Character::account_tokens.get()));
  part<TextField>("info_mc.onigiriTxt")->setText(std::to_string(Character::getMaterialAmount(ClanVillage::ONIGIRI)));
}

// All three highlights are reset first, so only the latest choice is marked. Packages count from 0
// and clips from 1: package 2 lights "p3".
void OnigiriPackages::choose(int package) {
  for (int p = 0; p < 3; ++p) part<MovieClip>("p" + std::to_string(p + 1) + ".highlight")->gotoAndStop(1);
  m_selected = package;
  part<MovieClip>("p" + std::to_string(package + 1) + ".highlight")->gotoAndStop("show");
  shell().enableButton(*part("convertBtn"));
}

void OnigiriPackages::buy() {
  if (m_selected < 0) return shell().getNotice(CHOOSE_FIRST);
  const Package& p = PACKAGES[m_selected];
  // The number is copied when the question opens, so the request matches the package named in it
  // even if m_selected changes meanwhile.
  const int number = m_selected;
  confirm("Are you sure that you want to buy " + std::to_string(p.onigiri) + " Onigiri For " + std::to_string(p.price) +
              " Token",
          [this, number] {
            serve(Clan::request(&Clan::buyOnigiriPackage, number), [this](const service::Result& r) { onBought(r); },
                  { .needs = "qty", .single = true });
          });
}

void OnigiriPackages::onBought(const service::Result& result) {
  struct Bought {
    int64_t qty, price;
  };
  // Both figures are read before either is applied, so a refused reply leaves tokens and onigiri
  // as they were. A reply with qty 200 and price 1900 turns 2500 tokens into 600 and adds 200
  // onigiri.
  const Typed<Bought> bought = Reply(*result).read([](Figures& f) {
    return Bought { f.get("qty", range::count), f.get("price", range::amount) };
  });
  if (!bought) return shell().showMessage(bought.refusal());
  lowerTokens(bought->price);
  Character::addMaterials(ClanVillage::ONIGIRI, static_cast<int32_t>(bought->qty));
  shell().showMessage("You have bought " + std::to_string(bought->qty) + " Onigiri");
  showBalances();
}

void OnigiriPackages::close() {
  // The callback is moved to a local first, so it can still be called after destroy() has torn the
  // shop down; an empty one is skipped.
  auto done = std::move(m_onClose);
  destroy();
  if (done) done();
}

void OnigiriPackages::teardown() {
  ClanPopup::teardown();
  removeChildren();
}

}  // namespace dw
