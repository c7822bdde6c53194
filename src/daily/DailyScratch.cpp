/*
 * Lets the player spend scratch tickets on cards and hands over the prize the server names.
 * `onData` stores the ticket count and `checkScratch` opens the cards when any are left. `scratch`
 * closes them and asks the server, `onScratch` plays the chosen card, its frame script calls
 * `onRevealed`, and `confirmPrize` spends the ticket and returns to `checkScratch`. `m_selected`,
 * `m_obtained` and `m_prizeAdded` carry the prize through these steps. A prize must enter the
 * player record once: at the reveal, in `teardown` if the screen closes before it, or from the
 * reply if the screen was already closed.
 */
#include "daily/DailyScratch.h"

#include <algorithm>

#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/PartsTable.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(DailyScratch::NAME, DailyScratch);

namespace {

constexpr Screen::Part CARD[] = { { "iconMC", Screen::Holder } };
// `rows` adds the card clips `scratch_0` up to `CARDS` - 1, each with the `iconMC` holder named in
// `CARD`.
const PartsTable PARTS = PartsTable { { "btn_close" },
                                      { "btn_reward" },
                                      { "iconMC", Screen::Holder },
                                      { "loginView", Screen::Clip },
                                      { "ticketMc", Screen::Clip },
                                      { "ticketMc.remainScratch_Txt", Screen::Text },
                                      { "ticketMc.plusIcon" },
                                      { "ticketMc.scratch" },
                                      { "ticketMc.spcScratchNum", Screen::Text } }
                             .rows("scratch_", DailyScratch::CARDS, CARD, Screen::Clip)
                             .add({ { "popupRewardMC", Screen::Holder },
                                    { "popupRewardMC.iconMC", Screen::Holder },
                                    { "popupRewardMC.btn_confirm" },
                                    { "rewardMc", Screen::Holder },
                                    { "rewardMc.btn_close" } });
DW_REGISTER_PARTS(DailyScratch::NAME, PARTS);

constexpr Range TICKETS { "number of scratches", 0, 1000000 };
constexpr Range STREAK { "streak", 0, 100000 };

// Anything but an array gives an empty list. With `gendered`, the first "%s" of an id is replaced
// by the character's gender number: with gender 1, "hat_%s" becomes "hat_1".
std::vector<std::string> ids(const Value& list, bool gendered) {
  std::vector<std::string> out;
  if (!list.is_array()) return out;
  for (const Value& v : list) {
    std::string id = platform::toString(v);
    if (const size_t at = id.find("%s"); gendered && at != std::string::npos)
      id.replace(at, 2, std::to_string(Character::character_gender));
    out.push_back(std::move(id));
  }
  return out;
}

std::string card(int k) { return "scratch_" + std::to_string(k); }

// A `level` or `xp` of -1 means that the reply did not send it, and the record keeps its own
// value.
struct Prize {
  std::string reward;
  int64_t level { -1 }, xp { -1 };
};
// Fills in the figures only; the callers read the prize's name from the reply themselves and must
// check that it is not empty.
Typed<Prize> prizeOf(const Reply& reply) {
  return reply.read([](Figures& f) {
    return Prize { "", f.get("level", range::level, -1), f.get("xp_curr", range::xp, -1) };
  });
}

}  // namespace

DailyScratch::DailyScratch(main& shell, const Value&) : Screen(shell, NAME, PARTS) {
  // Without this record both lists stay empty: no grand prize is drawn and the prize list opens
  // without icons, but scratching still works.
  if (auto record = GameData::get("scratch")) {
    m_grandPrize = ids(platform::at(*record, "grand_prize"), false);
    m_rewards = ids(platform::at(*record, "rewards"), true);
  }
  wire("btn_close", [this] { destroy(); });
  wire("btn_reward", [this] { openPrizeList(); });
  wire("rewardMc.btn_close", [this] { closePrizeList(); });
  part("popupRewardMC")->setVisible(false);
  part("rewardMc")->setVisible(false);
  part<MovieClip>("loginView")->gotoAndStop(1);
  part<MovieClip>("ticketMc")->gotoAndStop(1);
  // Each card gets its own `k` by value. Frame scripts count from 0, hence `REVEAL_FRAME - 1`.
  for (int k = 0; k < CARDS; ++k) {
    auto c = part<MovieClip>(card(k));
    c->stop();
    c->addFrameScript(REVEAL_FRAME - 1, guard([this, k] { onRevealed(k); }));
    wire(c, [this, k] { scratch(k); });
  }
  // The cards stay closed until the server has told the number of tickets.
  setCards(false);
  if (!m_grandPrize.empty()) drawPrize(part("iconMC"), m_grandPrize.front());
  call(
      "DailyScratch.getData", nullptr, [this](const Reply& reply) { onData(reply); },
      Call { .refused = [this](const Reply& reply) { refused(reply); } });
}

// A refusal with a status above 1 says why ("Unknown Error" without a reason); any other goes to the error screen.
void DailyScratch::refused(const Reply& reply) {
  if (reply.status().value_or(0) <= 1) return shell().getError(reply.error());
  const std::string told = reply.message();
  shell().showMessage(told.empty() ? "Unknown Error" : told);
}

// --- prize slots ------------------------------------------------------------------------------------------------

void DailyScratch::drawPrize(const DisplayObjectPtr& slot, const std::string& id) {
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(slot);
  if (!holder) return;
  // These texts of the slot are not filled in here, so they are hidden and only the icon shows.
  for (const char* text : { "amtTxt", "ownedTxt" })
    if (auto t = holder->getChildByName(text)) t->setVisible(false);
  if (!id.empty()) Tolvenhart::loadItemIcon(holder, id);
}

void DailyScratch::emptyPrize(const DisplayObjectPtr& slot) {
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(slot);
  if (!holder) return;
  // An icon may sit under either holder, so both are tried and a missing one is skipped. Only the
  // children of `iconHolder` go; the slot itself stays usable for the next prize.
  for (const char* inner : { "rewardIcon", "skillIcon" })
    if (auto part = std::dynamic_pointer_cast<DisplayObjectContainer>(holder->getChildByName(inner)))
      if (auto icon = std::dynamic_pointer_cast<DisplayObjectContainer>(part->getChildByName("iconHolder")))
        icon->removeChildren();
}

// --- the tickets ------------------------------------------------------------------------------------------------

DailyScratch::Tickets DailyScratch::ticketsOf(int64_t t) {
  // Above `BONUS_SCRATCH` tickets, one of them counts as the bonus: it is shown by the badges and
  // left out of the label.
  const bool bonus = t > BONUS_SCRATCH;
  const int64_t normal = bonus ? t - 1 : t;
  // The label is held between 1 and `MOST_LABEL` while the text gives the true count: with 0
  // tickets the label is "left_1" and the text says "You have 0 FREE SCRATCH now".
  return { "left_" + std::to_string(std::clamp<int64_t>(normal, 1, MOST_LABEL)), bonus,
           "You have " + std::to_string(t) + " FREE SCRATCH now" };
}

void DailyScratch::onData(const Reply& reply) {
  struct Day {
    int64_t ticket, streak;
  };
  // The ticket count is required, the streak is not. If either is out of range, nothing is stored
  // and the cards stay closed.
  const auto day = reply.read([](Figures& f) {
    return Day { f.get("ticket", TICKETS), f.get("consecutive", STREAK, 0) };
  });
  if (!day) {
    shell().showMessage(day.refusal());
    return;
  }
  m_haveData = true;
  m_ticket = day->ticket;
  // The streak is the frame number; 0 leaves the clip on frame 1, where the constructor put it.
  if (day->streak > 0) part<MovieClip>("loginView")->gotoAndStop(static_cast<int>(day->streak));
  checkScratch();
}

// Redraws all that depends on `m_ticket`, so call it after each change of the count.
void DailyScratch::checkScratch() {
  const Tickets t = ticketsOf(m_ticket);
  part<TextField>("ticketMc.remainScratch_Txt")->setText(t.text);
  part<MovieClip>("ticketMc")->gotoAndStop(t.label);
  // The view's own count reads at least 1: it is not shown when none is left.
  if (auto count = childAt("ticketMc.leftTxt")) count->setVisible(m_ticket > 0);
  for (const char* badge : { "ticketMc.plusIcon", "ticketMc.scratch", "ticketMc.spcScratchNum" })
    part(badge)->setVisible(t.bonus);
  part<TextField>("ticketMc.spcScratchNum")->setText("x" + std::to_string(BONUS_SCRATCH));
  if (m_ticket <= 0) shell().showMessage("You can scratch again tomorrow");
  setCards(m_ticket > 0);
}

// Also sends every card back to "idle", so calling it clears a revealed card. `m_cardsOpen` is
// what `scratch` checks; the mouse setting only keeps clicks from arriving.
void DailyScratch::setCards(bool open) {
  m_cardsOpen = open;
  for (int k = 0; k < CARDS; ++k) {
    auto c = part<MovieClip>(card(k));
    c->gotoAndStop("idle");
    c->setMouseEnabled(open);
  }
}

// --- scratching -------------------------------------------------------------------------------------------------

void DailyScratch::scratch(int k) {
  if (!m_cardsOpen || k < 0 || k >= CARDS) return;
  // Closed before the request goes out, so a second click cannot send another scratch while the
  // reply is pending.
  setCards(false);
  // `onScratch` finds the card to play through this, so it has to be set before the call.
  m_selected = k;
  // The prize's level and XP hold also when the screen has closed meanwhile, and so does the prize itself then; an
  // open screen adds the prize when its card is revealed.
  call(
      "DailyScratch.scratch", nullptr, [this](const Reply& reply) { onScratch(reply); },
      Call { .cover = false,
             .refused =
                 [this](const Reply& reply) {
                   // Without a reason the player may try again; with one, the cards stay closed until the screen
                   // opens again.
                   if (reply.status().value_or(0) > 1 && reply.message().empty()) setCards(true);
                   refused(reply);
                   m_selected = -1;
                 },
             .record =
                 [](const Reply& reply, bool open) {
                   // Reads the reply by itself, with the same tests as `onScratch`, because it may
                   // run when the screen is gone; it therefore captures no `this`.
                   const auto prize = prizeOf(reply);
                   const std::string reward = reply.text("reward");
                   if (!prize || reward.empty()) return;
                   if (prize->level >= 0) Character::character_lvl = std::to_string(prize->level);
                   if (prize->xp >= 0) Character::character_xp = std::to_string(prize->xp);
                   // With the screen open, the prize is left to `onRevealed` or `teardown`; adding
                   // it here as well would give it twice.
                   if (!open) Character::addRewards(Value(reward));
                 } });
}

void DailyScratch::onScratch(const Reply& reply) {
  const auto prize = prizeOf(reply);
  const std::string reward = reply.text("reward");
  // Two cases share this branch: figures out of range, told with their own refusal, and good
  // figures without a prize name. Either way the cards open again and `m_ticket` is not lowered.
  if (!prize || reward.empty()) {
    shell().showMessage(prize ? std::string("The server's reply named no prize. Nothing was changed.")
                              : prize.refusal());
    m_selected = -1;
    setCards(true);
    return;
  }
  // A prize out of range is told at once, and no card shows it.
  if (const std::string refused = Character::rewardsRefusal(Value(reward)); !refused.empty()) {
    shell().showMessage(refused);
    m_selected = -1;
    setCards(true);
    return;
  }
  // Must be set before the card plays, because `onRevealed` ignores a card while no prize is held.
  m_obtained = reward;
  m_prizeAdded = false;
  auto c = part<MovieClip>(card(m_selected));
  c->gotoAndPlay("select");
  drawPrize(part(card(m_selected) + ".iconMC"), reward);
}

void DailyScratch::onRevealed(int k) {
  // The script sits on every card, so this lets through only the chosen one, only with a prize in
  // hand, and only once for that prize.
  if (k != m_selected || m_obtained.empty() || m_prizeAdded) return;
  part<MovieClip>(card(k))->stop();
  drawPrize(part("popupRewardMC.iconMC"), m_obtained);
  Character::addRewards(Value(m_obtained));
  // Set right after the prize is added, which keeps `teardown` from adding it again if the screen
  // closes with the popup open.
  m_prizeAdded = true;
  part("popupRewardMC")->setVisible(true);
  // The confirm button is wired anew for each prize under the name "prize", and `confirmPrize`
  // drops that wiring again.
  m_wirings.fresh("prize").wire(part("popupRewardMC.btn_confirm"), [this] { confirmPrize(); });
}

void DailyScratch::confirmPrize() {
  if (!m_prizeAdded) return;
  // The count is lowered here without asking the server again. From 1 it falls to 0, and
  // `checkScratch` then says so and keeps the cards closed.
  m_ticket = std::max<int64_t>(0, m_ticket - 1);
  part("popupRewardMC")->setVisible(false);
  m_wirings.drop("prize");
  emptyPrize(part("popupRewardMC.iconMC"));
  // The prize's state is cleared before `checkScratch` may open the cards, so the next scratch
  // starts without the old one.
  m_selected = -1;
  m_obtained.clear();
  m_prizeAdded = false;
  checkScratch();
}

// --- the prize list ---------------------------------------------------------------------------------------------

void DailyScratch::openPrizeList() {
  auto list = std::dynamic_pointer_cast<DisplayObjectContainer>(part("rewardMc"));
  list->setVisible(true);
  for (size_t i = 0; i < m_rewards.size(); ++i) {
    // Slots are numbered without gaps and the first missing one ends the list: with 12 rewards and
    // slots 0 to 9, the last two are not drawn.
    auto slot = list->getChildByName("iconMC" + std::to_string(i));
    if (!slot) break;
    drawPrize(slot, m_rewards[i]);
  }
}

void DailyScratch::closePrizeList() {
  auto list = std::dynamic_pointer_cast<DisplayObjectContainer>(part("rewardMc"));
  list->setVisible(false);
  // Runs over the slots rather than `m_rewards`, so every slot up to the first missing number is
  // emptied, filled or not.
  for (size_t i = 0;; ++i) {
    auto slot = list->getChildByName("iconMC" + std::to_string(i));
    if (!slot) break;
    emptyPrize(slot);
  }
}

void DailyScratch::teardown() {
  // A prize granted but not yet revealed is the player's all the same.
  if (!m_obtained.empty() && !m_prizeAdded) Character::addRewards(Value(m_obtained));
  // Cleared only after the check above, which still needs the name to add an unrevealed prize.
  m_obtained.clear();
  m_selected = -1;
  // The icons are taken out of their slots while the parts are still attached; `removeChildren`
  // comes last.
  closePrizeList();
  emptyPrize(part("popupRewardMC.iconMC"));
  removeChildren();
}

}  // namespace dw
