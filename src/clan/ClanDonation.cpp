/*
 * Builds the donation and member slot popups on top of the clan hall that opens them. A donation
 * runs from donate through serve to onDonated, which lowers the player's balance, asks the hall
 * for fresh records and closes. The slots popup loops instead: showOffer works out the offer,
 * increase buys it, and onIncreased books the price and shows the next one. Both hold the hall
 * weakly and go through alive before touching it, and both bring it back to its general tab in
 * teardown.
 */
#include "clan/ClanDonation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Storage/Character.h"
#include "clan/ClanHall.h"
#include "com/utils/DisplayNames.h"
#include "net/Clan.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

namespace {

// clang-format off
constexpr Screen::Part GOLD_PARTS[] = {
  { "amountTxt", Screen::Text, Screen::REQUIRED },
  { "clan_golds", Screen::Text, Screen::REQUIRED },
  { "char_golds", Screen::Text, Screen::REQUIRED },
  { "btn_donate", Screen::Object, Screen::REQUIRED },
  { "btn_close", Screen::Object, Screen::REQUIRED },
};
constexpr Screen::Part TOKEN_PARTS[] = {
  { "amountTxt", Screen::Text, Screen::REQUIRED },
  { "clan_tokens", Screen::Text, Screen::REQUIRED },
  { "char_tokens", Screen::Text, Screen::REQUIRED },
  { "btn_donate", Screen::Object, Screen::REQUIRED },
  { "btn_close", Screen::Object, Screen::REQUIRED },
};
constexpr Screen::Part SLOT_PARTS[] = {
  { "panel", Screen::Holder, Screen::REQUIRED },
  { "panel.clan_tokens", Screen::Text, Screen::REQUIRED },
  { "panel.txt_member", Screen::Text, Screen::REQUIRED },
  { "panel.txt_required", Screen::Text, Screen::REQUIRED },
  { "panel.btn_increase", Screen::Object, Screen::REQUIRED },
  { "panel.btn_close", Screen::Object, Screen::REQUIRED },
};
// clang-format on
DW_REGISTER_PARTS(ClanDonateGolds::NAME, GOLD_PARTS);
DW_REGISTER_PARTS(ClanDonateTokens::NAME, TOKEN_PARTS);
DW_REGISTER_PARTS(ClanIncreaseMembers::NAME, SLOT_PARTS);

// The base class needs the part list while the popup is still being constructed, so it is chosen
// from the kind passed in and not from m_kind. Any currency other than "golds" gets the token
// list.
std::span<const Screen::Part> partsOf(const ClanDonation::Kind& kind) {
  if (kind.currency == "golds") return GOLD_PARTS;
  return TOKEN_PARTS;
}

// Balances are shown without a fraction: 12.9 reads "12", and a value that gives no finite number
// reads "0".
std::string whole(const Value& v) {
  const double n = platform::toNumber(v);
  return platform::numberToString(std::isfinite(n) ? std::trunc(n) : 0);
}

// The player's gold is kept as text, so it has to become a number before an amount can be taken
// from it.
int64_t goldOf(const std::string& text) {
  const double n = platform::toNumber(Value(text));
  return std::isfinite(n) ? static_cast<int64_t>(std::trunc(n)) : 0;
}

// Token balances are 32-bit, so the 64-bit result is clamped before the cast: 50 - 80 gives 0, not
// -30.
int32_t asTokens(int64_t n) {
  return static_cast<int32_t>(std::clamp<int64_t>(n, 0, std::numeric_limits<int32_t>::max()));
}

// shared_from_this needs a hall that a shared_ptr already owns, so these popups cannot be built
// from the hall's own constructor.
std::shared_ptr<ClanHall> hallOf(ClanHall& hall) {
  return std::dynamic_pointer_cast<ClanHall>(hall.shared_from_this());
}

// A destroyed hall can still be locked while something else holds it, hence the second test.
std::shared_ptr<ClanHall> alive(const std::weak_ptr<ClanHall>& hall) {
  auto h = hall.lock();
  return h && !h->destroyed() ? h : nullptr;
}

}  // namespace

// --- donations -----------------------------------------------------------------------------------------------------

const ClanDonation::Kind ClanDonation::GOLDS { ClanDonateGolds::NAME, "golds", "clan_golds",
                                               "char_golds",          "golds", "Golds has been donated!" };
const ClanDonation::Kind ClanDonation::TOKENS { ClanDonateTokens::NAME, "tokens", "clan_tokens",
                                                "char_tokens",          "tokens", "Tokens has been donated!" };

// "12.7" gives 12 and "-3.9" gives -3, which donate then refuses as below 1. The clamp comes
// before the cast because converting a double outside the int64_t range is undefined.
int64_t ClanDonation::amountOf(std::string_view typed) {
  const double n = platform::toNumber(Value(std::string(typed)));
  if (!std::isfinite(n)) return 0;
  // A figure beyond any balance is sent as typed, never wrapped round into a small one: the server refuses it.
  constexpr double LIMIT = 1e15;
  return static_cast<int64_t>(std::clamp(std::trunc(n), -LIMIT, LIMIT));
}

// m_kind stays a reference, and later code compares its address with GOLDS. A new popup must
// therefore pass one of the two static kinds; a copy of GOLDS would be handled as tokens.
ClanDonation::ClanDonation(main& shell, ClanVillage* village, ClanHall& hall, const Kind& kind)
    : ClanPopup(shell, kind.name, partsOf(kind), village), m_kind(kind), m_hall(hallOf(hall)) {
  showBalances();
  wire("btn_donate", [this] { donate(); });
  wire("btn_close", [this] { close(); });
}

void ClanDonation::showBalances() {
  const auto hall = alive(m_hall);
  part<TextField>(m_kind.clanPart)->setText(hall ? whole(platform::at(hall->clan_data, m_kind.clanField)) : "0");
  part<TextField>(m_kind.playerPart)
      ->setText(&m_kind == &GOLDS ? Character::character_gold.get() : std::to_string(Character::account_tokens.get()));
}

// The amount is read once and captured, so the sum deducted on success is the sum sent, even if
// the field is edited while the answer is awaited.
void ClanDonation::donate() {
  const int64_t amount = amountOf(part<TextField>("amountTxt")->text());
  if (amount < 1) return shell().getNotice(TOO_LITTLE);
  // A refusal, with its text or only its status code, deducts nothing.
  serve(Clan::request(&m_kind == &GOLDS ? &Clan::donateGolds : &Clan::donateTokens, Value(amount)),
        [this, amount](const service::Result&) { onDonated(amount); }, { .single = true });
}

// With 500 gold and a donation of 120 the stored text becomes "380". The refresh is asked for
// before close, since teardown lets go of the hall.
void ClanDonation::onDonated(int64_t amount) {
  auto hall = alive(m_hall);
  if (!hall) return;
  if (&m_kind == &GOLDS)
    Character::character_gold = std::to_string(goldOf(Character::character_gold.get()) - amount);
  else
    Character::account_tokens = asTokens(static_cast<int64_t>(Character::account_tokens.get()) - amount);
  shell().getNotice(m_kind.donated);
  hall->refreshData();
  close();
}

void ClanDonation::close() { destroy(); }

// The hall must be reached before m_hall is reset. displayTab("general") redraws the tab from the
// records the hall holds at that moment.
void ClanDonation::teardown() {
  if (auto hall = alive(m_hall)) hall->displayTab("general");
  m_hall.reset();
  ClanPopup::teardown();
}

// --- member slots --------------------------------------------------------------------------------------------------

ClanIncreaseMembers::Offer ClanIncreaseMembers::offerFor(int64_t maximum, int64_t slotCost) {
  Offer offer;
  if (maximum >= MOST_MEMBERS) {
    offer.atMost = true;
    return offer;
  }
  // The step shrinks near the limit: 20 slots lead to 30, while 38 lead to 45. The price covers
  // the whole new maximum and not just the added slots, so at 10 tokens a slot these cost 300 and
  // 450.
  offer.next = maximum + std::min(STEP, std::max<int64_t>(0, MOST_MEMBERS - maximum));
  offer.price = offer.next * slotCost;
  return offer;
}

ClanIncreaseMembers::ClanIncreaseMembers(main& shell, ClanVillage* village, ClanHall& hall)
    : ClanPopup(shell, NAME, SLOT_PARTS, village), m_hall(hallOf(hall)) {
  // m_maximum has to be set before showOffer, which derives the offer from it.
  m_maximum = static_cast<int64_t>(clan::number(hall.clan_data, "max_members"));
  wire("panel.btn_increase", [this] { increase(); });
  wire("panel.btn_close", [this] { close(); });
  showOffer();
}

// Recomputes m_offer and every text from m_maximum and the clan record, so it must run after
// either changes. Without a live hall the record in Character is used.
void ClanIncreaseMembers::showOffer() {
  const auto hall = alive(m_hall);
  const Value clanRecord = hall ? hall->clan_data : Character::clan_data;
  const int64_t slotCost = platform::has(clanRecord, "slot_cost")
                               ? static_cast<int64_t>(clan::number(clanRecord, "slot_cost"))
                               : DEFAULT_SLOT_COST;
  m_offer = offerFor(m_maximum, slotCost);
  part<TextField>("panel.clan_tokens")->setText(whole(platform::at(clanRecord, "tokens")));
  part("panel.btn_increase")->setVisible(!m_offer.atMost);
  part<TextField>("panel.txt_member")->setText(m_offer.atMost ? "Max" : std::to_string(m_offer.next));
  part<TextField>("panel.txt_required")->setText(m_offer.atMost ? "0" : std::to_string(m_offer.price));
}

void ClanIncreaseMembers::increase() {
  serve(Clan::request(&Clan::increaseMaxMembers), [this](const service::Result& r) { onIncreased(r); },
        { .single = true });
}

void ClanIncreaseMembers::onIncreased(const service::Result& result) {
  if (!service::has(result, "max_members")) return;
  const Typed<int64_t> most = Reply(*result).read([](Figures& f) { return f.get("max_members", range::count); });
  if (!most) return shell().showMessage(most.refusal());
  // The purchase is booked at the offer on screen, before showOffer replaces it. From 20 slots at
  // 10 each with 1000 clan tokens, an answer of 30 leaves 700 and the next offer is 40 for 400.
  // The tokens are lowered first because showOffer displays them.
  const Offer bought = m_offer;
  m_maximum = *most;
  if (auto hall = alive(m_hall))
    hall->clan_data["tokens"] = static_cast<int64_t>(clan::number(hall->clan_data, "tokens")) - bought.price;
  shell().giveMessage(std::string(UPGRADED) + std::to_string(bought.next));
  showOffer();
}

void ClanIncreaseMembers::close() { destroy(); }

void ClanIncreaseMembers::teardown() {
  if (auto hall = alive(m_hall)) hall->displayTab("general");
  m_hall.reset();
  ClanPopup::teardown();
}

}  // namespace dw
