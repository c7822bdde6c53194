/*
 * Drives a screen with two baths, one for the ninja and one for a pet, each in its own popup with
 * its own claim. The constructor asks the server for their state, and either reply leads to open,
 * which wires the main buttons. m_baths holds what is known of the claims and the time left, and
 * feeds a countdown that reschedules itself. The pet bath adds a paged list: openList fills
 * m_pets, choose sets m_chosen, and claimPet sends that pet's id. Replies that cannot be read show
 * a message and leave the held state as it was.
 */
#include "events/AnniversarySento.h"

#include <algorithm>
#include <utility>

#include "Managers/StatManager.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/TextField.h"
#include "shell/PartsTable.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(AnniversarySento::NAME, AnniversarySento);

namespace {

// Both popups carry these three parts, so the table adds them once under each popup's panel.
constexpr Screen::Part BATH_FOOT[] = { { "btnClose" }, { "tokenTxt", Screen::Text }, { "getMoreBtn" } };
constexpr Screen::Part PET_SLOT[] = {
  { "pet_name", Screen::Text },
  { "current_lvl", Screen::Text },
  { "xpTxt", Screen::Text },
  { "iconMc_0.rewardIcon.iconHolder", Screen::Holder },
  { "thistxt" },
};
const PartsTable PARTS =
    PartsTable { { "btnClose" },
                 { "manBtn" },
                 { "petBtn" },
                 { "getMoreBtn" },
                 { "tokenTxt", Screen::Text },
                 { "popupRewardList", Screen::Holder },
                 { "popupRewardList.panel.titleTxt", Screen::Text },
                 { "popupRewardList.panel.combine_btn_mc" },
                 { "popupRewardList.panel.timeTxt", Screen::Text },
                 { "patpat", Screen::Holder },
                 { "patpat.panel.combine_btn_mc" },
                 { "patpat.panel.iconMc_0" },
                 { "patpat.panel.iconMc_0.petIcon.iconHolder", Screen::Holder },
                 { "patpat.panel.petcar" },
                 { "patpat.panel.xpTxt", Screen::Text },
                 { "patpat.panel.popupSelectPet", Screen::Holder } }
        .add(BATH_FOOT, "popupRewardList.panel")
        .add(BATH_FOOT, "patpat.panel")
        .add(PartsTable {}
                 .rows("pet_selectInnerFrame", AnniversarySento::PETS_A_PAGE, PET_SLOT, Screen::Object)
                 .add({ { "btnPrevPage" },
                        { "btnNextPage" },
                        { "pageTxt", Screen::Text },
                        { "btnClose" },
                        { "btnConfirm" } }),
             "patpat.panel.popupSelectPet.panel");
DW_REGISTER_PARTS_UNDER(AnniversarySento::NAME, "panelMC", PARTS);

constexpr size_t MOST_PETS = 1000;

// Builds the full path of a list slot, numbered from 0: slot(2, "xpTxt") ends in
// "pet_selectInnerFrame2.xpTxt".
std::string slot(int k, std::string_view child = "") {
  return "patpat.panel.popupSelectPet.panel.pet_selectInnerFrame" + std::to_string(k) +
         (child.empty() ? "" : "." + std::string(child));
}
std::string list(std::string_view child) { return "patpat.panel.popupSelectPet.panel." + std::string(child); }

}  // namespace

AnniversarySento::AnniversarySento(main& host, const std::shared_ptr<DisplayObject>& movie)
    : Screen(host, NAME, Options { .parts = PARTS, .movie = movie, .root = "panelMC", .external = true }) {
  // The popups are hidden before the request goes out, so they do not show while the reply is
  // awaited. The buttons are wired later, in open.
  show("popupRewardList", false);
  show("patpat", false);
  show("patpat.panel.popupSelectPet", false);
  call(std::string(SERVICE).append(".getSento"), Value::array(), [this](const Reply& reply) { holdBaths(reply); },
       { .refused = [this](const Reply& reply) {
         tell(reply);
         open();
       } });
}

void AnniversarySento::holdBaths(const Reply& reply) {
  // A missing or empty timestamp means there is no countdown, which differs from a countdown that
  // has reached 0. secondsLeft then stays empty and updateTimeLeft returns without drawing.
  const bool timed = !reply["timestamp"].is_null() && reply.text("timestamp") != "";
  const auto baths = reply.read([timed](Figures& f) {
    // A bath counts as claimed only when its figure is exactly 1; the fallback of 0 makes an
    // absent figure unclaimed.
    Baths b { f.get("ninja", range::count, 0) == 1, f.get("pet", range::count, 0) == 1, {} };
    if (timed) b.secondsLeft = f.get("timestamp", range::amount);
    return b;
  });
  if (baths)
    m_baths = *baths;
  else
    shell().showMessage(baths.refusal());
  // Reached after an unreadable reply as well. m_baths is then still empty, and the popups treat
  // that as nothing claimed.
  open();
}

void AnniversarySento::open() {
  // Whatever the reply, the screen works: the baths open and the close is there.
  restartCountdown();
  wire("btnClose", [this] { destroy(); });
  wire("manBtn", [this] { openNinja(); });
  wire("petBtn", [this] { openPet(); });
  for (const char* more : { "getMoreBtn", "popupRewardList.panel.getMoreBtn", "patpat.panel.getMoreBtn" })
    wire(more, [this] { shell().loadPanel("Panels.Recharge"); });
  text("tokenTxt", std::to_string(Character::account_tokens.get()));
}

AnniversarySento::~AnniversarySento() = default;

// Gives days:hours:minutes without leading zeros and drops the seconds: 93784 is 1 day, 2 hours, 3
// minutes and 4 seconds, so "1:2:3". Negative input gives "0:0:0".
std::string AnniversarySento::timeText(int64_t seconds) {
  const int64_t t = std::max<int64_t>(0, seconds);
  const int64_t days = t / 86400, hours = (t - days * 86400) / 3600, minutes = (t - days * 86400 - hours * 3600) / 60;
  return std::to_string(days) + ":" + std::to_string(hours) + ":" + std::to_string(minutes);
}

// Asks a temporary Pager, so the count follows the same paging rule as the list and the pager on
// screen is not disturbed.
int AnniversarySento::pageCount(size_t pets) {
  Pager pager(PETS_A_PAGE);
  pager.show(pets);
  return pager.pages();
}

// --- the countdown ---------------------------------------------------------------------------------------------

void AnniversarySento::restartCountdown() {
  // At most one tick is pending.
  stopTimer(m_tick);
  // Draws at once, so a new time from the server shows without waiting for the next tick.
  updateTimeLeft();
}

void AnniversarySento::updateTimeLeft() {
  // This test also ends the countdown on closing: teardown empties m_baths, and a tick that still
  // arrives stops here without setting another.
  if (!m_baths || !m_baths->secondsLeft) return;
  part<TextField>("popupRewardList.panel.timeTxt")->setText(timeText(*m_baths->secondsLeft));
  // The id is cleared before the next round because this timer has fired, and updateTimeLeft then
  // stores the id of its successor.
  m_tick = after(TICK_MS, [this] {
    m_tick = 0;
    updateTimeLeft();
  });
  // Lowered after drawing, so the first text shows the full time received. The value stops at 0
  // while the ticks go on, which leaves "0:0:0" on display.
  m_baths->secondsLeft = std::max<int64_t>(0, *m_baths->secondsLeft - TICK_SECONDS);
}

// --- the ninja bath --------------------------------------------------------------------------------------------

void AnniversarySento::openNinja() {
  part("popupRewardList")->setVisible(true);
  part<TextField>("popupRewardList.panel.tokenTxt")->setText(std::to_string(Character::account_tokens.get()));
  part<TextField>("popupRewardList.panel.titleTxt")->setText("Ninja Sento");
  // The claim button is hidden only when the ninja bath is known to be claimed. With no state
  // received it stays available.
  part("popupRewardList.panel.combine_btn_mc")->setVisible(!(m_baths && m_baths->ninja));
  wire("popupRewardList.panel.combine_btn_mc", [this] { claimNinja(); });
  wire("popupRewardList.panel.btnClose", [this] { part("popupRewardList")->setVisible(false); });
}

void AnniversarySento::claimNinja() {
  call(std::string(SERVICE).append(".claimNinjaSento"), Value::array(), [this](const Reply& reply) {
    // The claim is recorded only once the remaining time has been read. If it cannot be, the
    // message is shown and both the button and the countdown stay as they were.
    const auto remaining = reply.read([](Figures& f) { return f.get("remaining", range::amount); });
    if (!remaining) return shell().showMessage(remaining.refusal());
    shell().showMessage("Double XP & Gold Claimed for 1 Hour");
    // m_baths is empty when the first request was refused or unreadable, so a record is made here
    // to hold the claim. Its pet flag then starts as unclaimed.
    if (!m_baths) m_baths = Baths {};
    m_baths->ninja = true;
    m_baths->secondsLeft = *remaining;
    show("popupRewardList.panel.combine_btn_mc", false);
    // A tick from the earlier time may be pending. Going through restartCountdown stops it;
    // calling updateTimeLeft directly would leave two chains counting down together.
    restartCountdown();
  });
}

// --- the pet bath ----------------------------------------------------------------------------------------------

void AnniversarySento::openPet() {
  part("patpat")->setVisible(true);
  part<TextField>("patpat.panel.tokenTxt")->setText(std::to_string(Character::account_tokens.get()));
  part<TextField>("patpat.panel.xpTxt")->setText("");
  part("patpat.panel.combine_btn_mc")->setVisible(!(m_baths && m_baths->pet));
  // The handlers on the pet slot and on petcar both test this flag, so the list opens from either
  // while the popup is open. closePet clears it.
  m_slotOpensList = true;
  wire("patpat.panel.iconMc_0", [this] {
    if (m_slotOpensList) openList();
  });
  wire("patpat.panel.petcar", [this] {
    if (m_slotOpensList) openList();
  });
  wire("patpat.panel.combine_btn_mc", [this] { claimPet(); });
  wire("patpat.panel.btnClose", [this] { closePet(); });
}

void AnniversarySento::closePet() {
  part("patpat")->setVisible(false);
  // Undoes what choose drew: petcar is shown again and the pet's icon is taken out of its holder
  // further down.
  part("patpat.panel.petcar")->setVisible(true);
  m_slotOpensList = false;
  auto petSlot = part("patpat.panel.iconMc_0");
  Tolvenhart::clearDynamicTooltip(petSlot);
  if (art()) Tolvenhart::clearEventListener(*art());
  GF::removeAllChild(part<DisplayObjectContainer>("patpat.panel.iconMc_0.petIcon.iconHolder").get());
}

void AnniversarySento::claimPet() {
  if (!m_chosen) return shell().getNotice("Please select pet first.");
  // A copy is taken because the reply comes later, and by then the list may have changed or
  // cleared m_chosen. The message thus names the pet whose id was sent.
  const Pet pet = *m_chosen;
  call(std::string(SERVICE).append(".claimPetSento"), Value::array({ pet.id }), [this, pet](const Reply& reply) {
    const auto gained = reply.read([](Figures& f) { return f.get("gained_xp", range::xp); });
    if (!gained) return shell().showMessage(gained.refusal());
    shell().showMessage(std::to_string(*gained) + " " + pet.name + " Pet XP Claimed");
    // The gained amount is written as a reward id: 250 XP becomes "xp_250".
    shell().giveReward(1, Value::array({ "xp_" + std::to_string(*gained) }));
    show("patpat.panel.petcar", false);
  });
}

// --- the pet list ----------------------------------------------------------------------------------------------

void AnniversarySento::openList() {
  part("patpat.panel.popupSelectPet")->setVisible(true);
  // Every page drawn forgets the choice made on the page before.
  m_pager.attach(*this, { .label = part<TextField>(list("pageTxt")),
                          .previous = part(list("btnPrevPage")),
                          .next = part(list("btnNextPage")),
                          .drawSlot = [this](int k, std::optional<size_t> at) { drawPet(k, at); },
                          .drawn = [this] { m_chosen.reset(); } });
  // Close and confirm do the same thing. The choice is already made when a slot is clicked, so
  // confirming has nothing left to store.
  wire(list("btnClose"), [this] { closeList(); });
  wire(list("btnConfirm"), [this] { closeList(); });
  for (int k = 0; k < PETS_A_PAGE; ++k) wire(slot(k), [this, k] { choose(k); });
  call("PetService.executeService", Value::array({ "getPets" }),
       [this](const Reply& reply) {
         // The whole list is built in a local vector and handed over only if the read succeeds, so
         // m_pets is never half filled.
         const auto pets = reply.read([](Figures& f) {
           std::vector<Pet> out;
           for (const Value& entry : f.list("pets", MOST_PETS)) {
             Figures pet = f.in(entry);
             out.push_back({ pet.get("pet_id", range::id), platform::getString(entry, "pet_name"),
                             platform::getString(entry, "pet_swf"), pet.get("pet_level", range::level),
                             pet.get("pet_xp", range::xp) });
           }
           return out;
         });
         // A list that cannot be used changes nothing: the one received before stays.
         if (!pets)
           shell().showMessage(pets.refusal());
         else
           m_pets = *pets;
         // Each opening of the list starts on its first page.
         m_pager.show(m_pets ? m_pets->size() : 0);
       },
       { .session = Session::InCommand, .refused = [this](const Reply& reply) {
          // A refusal still draws the list, from the pets received earlier or with 0 rows, so the
          // slots do not keep whatever they showed before.
          tell(reply);
          m_pager.show(m_pets ? m_pets->size() : 0);
        } });
}

void AnniversarySento::drawPet(int k, std::optional<size_t> at) {
  // The marker and the old icon are cleared before the test for a row. Otherwise a short last page
  // would keep icons in its empty slots.
  part(slot(k, "thistxt"))->setVisible(false);
  part(slot(k))->setVisible(at.has_value());
  auto holder = part<DisplayObjectContainer>(slot(k, "iconMc_0.rewardIcon.iconHolder"));
  GF::removeAllChild(holder.get());
  if (!at) return;
  // Reading m_pets unchecked relies on openList showing 0 rows when there is no list: a slot gets
  // a row only when m_pets holds one.
  const Pet& pet = (*m_pets)[*at];
  part<TextField>(slot(k, "pet_name"))->setText(pet.name);
  part<TextField>(slot(k, "current_lvl"))->setText(std::to_string(pet.level));
  // Shows the pet's XP against the figure calculate_pet_xp gives for its present level.
  part<TextField>(slot(k, "xpTxt"))
      ->setText(std::to_string(pet.xp) + "/" +
                std::to_string(StatManager::calculate_pet_xp(static_cast<int32_t>(pet.level))));
  Tolvenhart::loadItemIcon(holder, pet.swf, "icon");
}

void AnniversarySento::choose(int k) {
  if (!m_pets) return;
  // Turns the slot on the page into an index into the whole list. Slots are wired even when empty,
  // so a click on one without a row ends here and keeps the present choice.
  const std::optional<size_t> at = m_pager.row(k);
  if (!at) return;
  // Shows the marker on the clicked slot and hides it on the others, so one choice at most is
  // marked.
  for (int s = 0; s < PETS_A_PAGE; ++s) part(slot(s, "thistxt"))->setVisible(s == k);
  m_chosen = (*m_pets)[*at];
  auto holder = part<DisplayObjectContainer>("patpat.panel.iconMc_0.petIcon.iconHolder");
  Tolvenhart::loadItemIcon(holder, m_chosen->swf, "icon");
  // The pet's icon now stands for the choice, so petcar is hidden until closePet shows it again.
  part("patpat.panel.petcar")->setVisible(false);
}

void AnniversarySento::closeList() {
  // Only the display is cleared. m_chosen stays, because claimPet reads it after the list is
  // closed.
  part("patpat.panel.popupSelectPet")->setVisible(false);
  for (int k = 0; k < PETS_A_PAGE; ++k)
    GF::removeAllChild(part<DisplayObjectContainer>(slot(k, "iconMc_0.rewardIcon.iconHolder")).get());
}

// --- closing ---------------------------------------------------------------------------------------------------

void AnniversarySento::teardown() {
  // Emptying these makes late events harmless to the held state: updateTimeLeft and choose return
  // early, and claimPet finds no pet to send.
  m_baths.reset();
  m_pets.reset();
  m_chosen.reset();
}

}  // namespace dw
