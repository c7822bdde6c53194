/*
 * Runs the stamina popup through the callbacks in Ways, which supply the view, the crew member
 * record, the question box and the service calls. Refill and raise follow one path: ask the
 * player, send the request on consent, book the new balance in Character, then call refresh.
 * Refresh fetches the member record again, stores it, redraws and closes the question. Until that
 * reply arrives the stamina figures drawn are those of the record kept before.
 */
#include "crew/CrewStamina.h"

#include <algorithm>
#include <cmath>

#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "crew/CrewVillage.h"
#include "net/Crew.h"
#include "platform/display/DisplayObject.h"
#include "shell/Screen.h"
#include "shell/main.h"

namespace dw {

namespace {

// The popup's bar is drawn longer than the status panel's.
constexpr double POPUP_BAR_SCALE = 1.63;

// Cuts the fraction toward zero and turns a non-finite figure into 0, so 12.9 gives 12.
double number(const Value& record, std::string_view key) {
  const double n = platform::toNumber(platform::at(record, key));
  return std::isfinite(n) ? std::trunc(n) : 0;
}

std::string whole(double n) { return platform::numberToString(std::isfinite(n) ? std::trunc(n) : 0); }

// A reply counts as done only when its status reads "ok"; one without a status does not.
bool tookIt(const service::Result& r) {
  return service::has(r, "status") && platform::toString(service::field(r, "status")) == "ok";
}

}  // namespace

CrewStamina::CrewStamina(main& shell, Ways ways) : m_shell(shell), m_ways(std::move(ways)) {}

CrewStamina::~CrewStamina() = default;

// The popup is shown before its view is asked for, and without a view nothing is wired or drawn.
// Parts missing from the panel are passed over.
void CrewStamina::open() {
  m_ways.show(true);
  auto panel = m_ways.view();
  if (!panel) return;
  if (auto close = panel->getChildByName("closeBtn")) m_ways.wire(close, [this] { m_ways.show(false); });
  if (auto button = panel->getChildByName("btn_restore")) m_ways.wire(button, [this] { refill(); });
  if (auto button = panel->getChildByName("btn_upgrade")) m_ways.wire(button, [this] { raise(); });
  draw();
}

void CrewStamina::draw() {
  if (auto panel = m_ways.view()) draw(panel, m_ways.member(), m_ways.refillAlways);
}

// Works from its arguments and the balances in Character alone, so those must be up to date before
// it is called.
void CrewStamina::draw(const View& panel, const Value& member, bool refillAlways) {
  const int rolls = Character::getMaterialAmount(CrewVillage::GOLDEN_ONIGIRI);
  const double stamina = number(member, "stamina"), most = number(member, "max_stamina");
  const CrewVillage::StaminaOffer offer = CrewVillage::staminaOffer(most, rolls, Character::account_tokens.get());
  Screen::text(panel, "roll_num", std::to_string(rolls));
  Screen::text(panel, "txt_stamina_cur", whole(stamina) + "/" + whole(most));
  // With 50 of 200 stamina the scale is 0.25 * 1.63 = 0.4075. A maximum of 0 gives an empty bar
  // instead of a division by zero.
  if (auto bar = panel->getChildByName("staminaBar")) bar->setScaleX(most > 0 ? stamina / most * POPUP_BAR_SCALE : 0);
  Screen::text(panel, "txt_upgrade_maxsta_cost", std::to_string(CrewVillage::UPGRADE_PRICE_TOKEN));
  Screen::text(panel, "txt_maxsta_cur", whole(most));
  Screen::text(panel, "txt_maxsta_upgradeto", std::to_string(offer.upgradeTo));
  Screen::show(panel, "btn_upgrade", offer.canUpgrade);
  // The roll price and the token price share one flag, so exactly one of the two pairs of icon and
  // cost is shown.
  Screen::show(panel, "RollIcon", offer.rollPrice);
  Screen::show(panel, "txt_restore_sta_cost_roll", offer.rollPrice);
  Screen::show(panel, "icon_Token", !offer.rollPrice);
  Screen::show(panel, "txt_restore_sta_cost", !offer.rollPrice);
  Screen::text(panel, "txt_restore_sta_cost_roll", std::to_string(CrewVillage::REFILL_PRICE_GOLDEN_ONIGIRI));
  Screen::text(panel, "txt_restore_sta_cost", std::to_string(CrewVillage::REFILL_PRICE_TOKEN));
  // refillAlways keeps the button up even when the offer says no refill is possible.
  Screen::show(panel, "btn_restore", refillAlways || offer.canRefill);
}

// All four figures are read before anything is written, so a refused figure leaves the balances as
// they were. The balance is replaced by what the service says remains, not reduced here.
Typed<std::string> CrewStamina::applyRefill(const Value& data) {
  struct Refill {
    int64_t type, remaining, restored, used;
  };
  const Typed<Refill> got = Reply(data).read([](Figures& f) {
    return Refill { f.get("currency_type", dw::range::count, 0), f.get("currency_remaining", dw::range::tokens, 0),
                    f.get("restored_stamina", crew::range::stamina, 0), f.get("currency_used", dw::range::count, 0) };
  });
  if (!got) return Typed<std::string>::refused(got.refusal());
  const std::string gained =
      "+" + std::to_string(got->restored) + " stamina refilled using " + std::to_string(got->used);
  // Type 2 was paid in rolls: with 4 remaining, 50 restored and 1 used, the material count becomes
  // 4 and the text is "+50 stamina refilled using 1 Golden Stamina Roll".
  if (got->type == 2) {
    Character::replaceMaterials(std::string(CrewVillage::GOLDEN_ONIGIRI), static_cast<int32_t>(got->remaining));
    return Typed<std::string>(gained + " Golden Stamina Roll");
  }
  if (got->type == 1) {
    Character::account_tokens = static_cast<int32_t>(got->remaining);
    return Typed<std::string>(gained + " tokens");
  }
  // Any other type changes no balance and is reported as full stamina.
  return Typed<std::string>(std::string("Stamina is full"));
}

void CrewStamina::refill() {
  // Holding a roll only picks the wording of the question. The request names no currency; the one
  // charged is learned from the reply.
  const bool withRoll = Character::getMaterialAmount(CrewVillage::GOLDEN_ONIGIRI) >= 1;
  m_ways.ask(CrewVillage::refillQuestion(withRoll), [this] {
    // Lost, or answered with what cannot be read (a broken server's page): nothing changes, and the player is told
    // as for a failure, with the question still open to try again.
    Screen::Serve how { .cover = false,
                        .needs = "data",
                        .faulted = alive([this](const service::Error&) { m_ways.refillLost(); }),
                        .single = true };
    // Set only when the owner supplied a handler, as the wrapper would otherwise call an empty
    // one.
    if (m_ways.refillRefused) how.refused = alive([this](const service::Result& r) { m_ways.refillRefused(r); });
    m_ways.serve(Crew::request(&Crew::restoreStamina), alive([this](const service::Result& r) {
                   if (!tookIt(r)) return m_ways.refillLost();
                   const Typed<std::string> toast = applyRefill(service::field(r, "data"));
                   // An unreadable refill ends here, without a redraw or a refresh, so the
                   // question is not closed.
                   if (!toast) return m_shell.showMessage(toast.refusal());
                   m_shell.showMessage(*toast);
                   // Shows the new roll or token count at once; the stamina itself follows with
                   // the refresh.
                   draw();
                   refresh();
                 }),
                 std::move(how));
  });
}

// Only the status of the reply is used. The token balance is worked out here from the fixed price,
// and the new maximum comes with the refresh.
void CrewStamina::raise() {
  m_ways.ask("Are you sure that you want to increase your max stamina for " +
                 std::to_string(CrewVillage::UPGRADE_STAMINA_AMOUNT) + " with " +
                 std::to_string(CrewVillage::UPGRADE_PRICE_TOKEN) + " tokens?",
             [this] {
               m_ways.serve(
                   Crew::request(&Crew::upgradeMaxStamina), alive([this](const service::Result& r) {
                     if (!tookIt(r)) return m_ways.raiseLost();
                     // Subtracted in 64 bits and held at 0, so a local balance below the price
                     // does not turn negative.
                     Character::account_tokens = static_cast<int32_t>(std::max<int64_t>(
                         0, static_cast<int64_t>(Character::account_tokens.get()) - CrewVillage::UPGRADE_PRICE_TOKEN));
                     refresh();
                     if (m_ways.raised) m_ways.raised();
                   }),
                   { .faulted = alive([this](const service::Error&) { m_ways.raiseLost(); }), .single = true });
             });
}

void CrewStamina::refresh() {
  m_ways.serve(Crew::request(&Crew::getStamina), alive([this](const service::Result& r) {
                 const Typed<Value> member = crew::readMember(service::field(r, "char"));
                 // An unreadable record is reported and the question closed, while the member kept
                 // before stays in use.
                 if (!member) {
                   m_shell.showMessage(member.refusal());
                   return m_ways.closeQuestion();
                 }
                 // Both copies are replaced before the redraw, because draw takes the member from
                 // m_ways.
                 Character::crew_char_data = *member;
                 m_ways.keep(*member);
                 draw();
                 m_ways.closeQuestion();
               }),
               { .cover = false,
                 .needs = "char",
                 .refused = alive([this](const service::Result& r) {
                   Screen::tellRefusal(m_shell, r);
                   if (m_ways.refreshOther) m_ways.refreshOther();
                 }),
                 .faulted = alive([this](const service::Error& error) {
                   // A set error goes to refreshLost; an empty one ends like a refusal, but
                   // without a message.
                   if (error) return m_ways.refreshLost();
                   if (m_ways.refreshOther) m_ways.refreshOther();
                 }) });
}

}  // namespace dw
