// The anniversary hub's wishing tree and spending rewards: two overlays over the hub's art, closed with it.
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "events/AnniversaryMenu.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

using anniversary::numbered;

namespace {
// Limit for the claim flags read in onSpending(), which then fits the list to the number of tiers.
constexpr size_t MOST_ENTRIES = 100;
}

// --- the wishing tree ------------------------------------------------------------------------------------------

void AnniversaryMenu::openWishingTree() {
  // Needs no server call, since the wish list comes from the record. The prize window and the list
  // are hidden here because closeWishingTree() leaves them as they are, and a reopened tree must
  // start without them.
  part("menuMC")->setVisible(false);
  part("wishingTreeMC")->setVisible(true);
  part("wishingTreeMC.rewardMC")->setVisible(false);
  part("wishingTreeMC.rewardListMC")->setVisible(false);
  wire("wishingTreeMC.btn_close", [this] { closeWishingTree(); });
  wire("wishingTreeMC.btn_claim", [this] { wish(); });
  wire("wishingTreeMC.btn_rewardList", [this] { openWishList(); });
}

void AnniversaryMenu::closeWishingTree() {
  part("wishingTreeMC")->setVisible(false);
  part("menuMC")->setVisible(true);
}

// Changes nothing locally. The prize is added in onWish(), after the server has named it.
void AnniversaryMenu::wish() {
  call(
      std::string(SERVICE) + ".wish", Value::array(), [this](const Reply& reply) { onWish(reply); },
      bossevent::toldShort(shell()));
}

// Accepts a single prize id only; an object or array under "reward" is refused even if it yields
// some text.
void AnniversaryMenu::onWish(const Reply& reply) {
  const std::string prize = reply.text("reward");
  if (prize.empty() || reply["reward"].is_object() || reply["reward"].is_array())
    return shell().showMessage("The server's reply named no prize. Nothing was changed.");
  // addRewards() returns the reason for a refusal, and an empty string means the prize was added.
  // The prize window opens only in that case.
  if (const std::string refused = Character::addRewards(Value::array({ prize })); !refused.empty())
    return shell().showMessage(refused);
  bossevent::refreshHud(shell());
  part("wishingTreeMC.rewardMC")->setVisible(true);
  wire("wishingTreeMC.rewardMC.btn_confirm", [this] { closePrize(); });
  // Added already: a prize the inventory now lists reads "Owned".
  bossevent::drawPrize(shell(), events(), part("wishingTreeMC.rewardMC.IconMc"), { prize, "", true },
                       [this](const std::string& id) { preview(id); });
}

// Returns to the tree, which stayed open beneath the prize window, so another wish can follow.
void AnniversaryMenu::closePrize() {
  part("wishingTreeMC.rewardMC")->setVisible(false);
  bossevent::emptyPrize(part("wishingTreeMC.rewardMC.IconMc"));
}

// Lies over the open tree, so closing it needs no change to the hub. The ids were prepared in
// readRecord(), and slots past the last one are hidden.
void AnniversaryMenu::openWishList() {
  part("wishingTreeMC.rewardListMC")->setVisible(true);
  wire("wishingTreeMC.rewardListMC.btn_close", [this] { closeWishList(); });
  drawPrizes("wishingTreeMC.rewardListMC.IconMc_", m_wishIds, WISH_ICONS);
}

void AnniversaryMenu::closeWishList() {
  part("wishingTreeMC.rewardListMC")->setVisible(false);
  emptyIcons("wishingTreeMC.rewardListMC.IconMc_", WISH_ICONS);
}

// --- the spending rewards --------------------------------------------------------------------------------------

void AnniversaryMenu::openSpending() {
  // A refusal closes the track.
  call(std::string(SERVICE) + ".getSpendingRewards", Value::array(), [this](const Reply& reply) { onSpending(reply); },
       { .refused = [this](const Reply& reply) {
         // The page is not yet visible when this runs. closeSpending() copes with that: it hides
         // the page, shows the hub and drops any state.
         shell().showMessage(bossevent::refusalText(reply));
         closeSpending();
       } });
}

// The page is shown only after the reply has been read in full; a reply that cannot be read takes
// the same way out as a refusal. A flag of 1 means claimed, and another number means unclaimed.
void AnniversaryMenu::onSpending(const Reply& reply) {
  const auto state = reply.read([](Figures& f) {
    Spending s { f.get("spent", range::amount), {} };
    for (const Value& entry : f.list("rewards", MOST_ENTRIES))
      s.claimed.push_back(f.of(entry, "claim flag", range::count) == 1);
    return s;
  });
  if (!state) {
    shell().showMessage(state.refusal());
    return closeSpending();
  }
  m_spending = *state;
  // Fits the flags to exactly 13 entries: a shorter list is padded with unclaimed tiers, a longer
  // one is cut. drawSpending() and claimTier() index it by tier without a check of their own.
  m_spending->claimed.resize(SPENDING_TIERS, false);
  wire("spendingMC.btnClose", [this] { closeSpending(); });
  drawSpending();
}

// Needs m_spending to be set. It runs after a reply and again after each claim, drawing the whole
// page from local state.
void AnniversaryMenu::drawSpending() {
  part("spendingMC")->setVisible(true);
  part("menuMC")->setVisible(false);
  part<TextField>("spendingMC.tokenTxt")->setText(std::to_string(m_spending->spent));
  for (int i = 0; i < SPENDING_TIERS; ++i) {
    const std::string tier = "spendingMC.IconMc_" + std::to_string(i);
    const bool shown = static_cast<size_t>(i) < m_spendingRows.size();
    part(tier)->setVisible(shown);
    if (!shown) continue;
    const Row& row = m_spendingRows[static_cast<size_t>(i)];
    const bool claimed = m_spending->claimed[static_cast<size_t>(i)];
    // With 500 spent, an unclaimed tier of 300 gets an active button and one of 800 a disabled
    // button and a lock. A claimed tier has a disabled button and a tick.
    const bool claimable = m_spending->spent >= row.requirement && !claimed;
    part<TextField>(tier + ".tokenTxt")->setText(std::to_string(row.requirement));
    auto button = part(tier + ".claimBtn");
    if (claimable)
      wireButton(
          button, [this, i] { claimTier(i); }, "Claim");
    else
      shell().initButtonDisable(button, {}, "Claim");
    part(tier + ".IconMc.lockMC")->setVisible(!claimable && !claimed);
    part(tier + ".IconMc.tickMC")->setVisible(claimed);
    bossevent::drawPrize(shell(), events(), part(tier + ".IconMc"),
                         { row.id, row.quantity > 1 ? "x" + std::to_string(row.quantity) : "", true },
                         [this](const std::string& id) { preview(id); });
  }
}

void AnniversaryMenu::claimTier(int index) {
  // Ignores the click while another claim is pending, milestone claims included, when the page has
  // no state, or when the tier is already claimed.
  if (m_claiming || !m_spending || m_spending->claimed[static_cast<size_t>(index)]) return;
  m_claiming = true;
  // The tier is named by its requirement.
  call(
      std::string(SERVICE) + ".claimSpendingRewards",
      Value::array({ m_spendingRows[static_cast<size_t>(index)].requirement }),
      [this, index](const Reply&) { onTierClaimed(index); },
      bossevent::toldShort(shell(), { .cover = false, .first = [this] { m_claiming = false; } }));
}

void AnniversaryMenu::onTierClaimed(int index) {
  // The page may have been closed while the claim was on its way; closeSpending() then emptied the
  // state that the lines below write to.
  if (!m_spending) return;
  // The reply brings no reward: the tier's own is granted.
  const Row& row = m_spendingRows[static_cast<size_t>(index)];
  // The reward text joins id and quantity with a colon, so three of a prize become its id followed
  // by ":3". A quantity of 1 is written out too.
  const Value reward = Value::array({ row.id + ":" + std::to_string(row.quantity) });
  Character::addRewards(reward);
  shell().giveReward(1, reward, "anniversary");
  // Marked locally instead of asking the server again, so the redraw shows the tick at once.
  m_spending->claimed[static_cast<size_t>(index)] = true;
  drawSpending();
}

// Drops the state last, so the next opening depends on a new reply. Prizes are emptied in all
// thirteen tiers, whether or not the record filled them.
void AnniversaryMenu::closeSpending() {
  part("spendingMC")->setVisible(false);
  part("menuMC")->setVisible(true);
  for (int i = 0; i < SPENDING_TIERS; ++i) bossevent::emptyPrize(part(numbered("spendingMC.IconMc_", i, "IconMc")));
  m_spending.reset();
}

}  // namespace dw
