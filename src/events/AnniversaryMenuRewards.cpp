// The anniversary hub's wishing tree and spending rewards: two overlays over the hub's art, closed with it.
#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "amf/Reply.h"
#include "events/AnniversaryMenu.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

using anniversary::numbered;
using anniversary::p;
using platform::Value;
using platform::display::TextField;

namespace {
constexpr size_t MOST_ENTRIES = 100;
}

// --- the wishing tree ------------------------------------------------------------------------------------------

void AnniversaryMenu::openWishingTree() {
  part(p("menuMC"))->setVisible(false);
  part(p("wishingTreeMC"))->setVisible(true);
  part(p("wishingTreeMC.rewardMC"))->setVisible(false);
  part(p("wishingTreeMC.rewardListMC"))->setVisible(false);
  wire(p("wishingTreeMC.btn_close"), [this] { closeWishingTree(); });
  wire(p("wishingTreeMC.btn_claim"), [this] { wish(); });
  wire(p("wishingTreeMC.btn_rewardList"), [this] { openWishList(); });
}

void AnniversaryMenu::closeWishingTree() {
  part(p("wishingTreeMC"))->setVisible(false);
  part(p("menuMC"))->setVisible(true);
}

void AnniversaryMenu::wish() {
  overlay(true);
  shell().amf_manager->service(std::string(SERVICE) + ".wish",
                               Value::array({ Character::char_id, Character::sessionkey }),
                               guard([this](const Value& reply) { onWish(reply); }));
}

void AnniversaryMenu::onWish(const Value& raw) {
  overlay(false);
  const Reply reply(raw);
  if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
  const std::string prize = reply.text("reward");
  if (prize.empty() || reply["reward"].is_object() || reply["reward"].is_array())
    return shell().showMessage("The server's reply named no prize. Nothing was changed.");
  Character::addRewards(Value::array({ prize }));
  refreshHud();
  part(p("wishingTreeMC.rewardMC"))->setVisible(true);
  wire(p("wishingTreeMC.rewardMC.btn_confirm"), [this] { closePrize(); });
  // Added already: a prize the inventory now lists reads "Owned".
  bossevent::drawPrize(shell(), events(), part(p("wishingTreeMC.rewardMC.IconMc")), { prize, "", true },
                       [this](const std::string& id) { preview(id); });
}

void AnniversaryMenu::closePrize() {
  part(p("wishingTreeMC.rewardMC"))->setVisible(false);
  bossevent::emptyPrize(part(p("wishingTreeMC.rewardMC.IconMc")));
}

void AnniversaryMenu::openWishList() {
  part(p("wishingTreeMC.rewardListMC"))->setVisible(true);
  wire(p("wishingTreeMC.rewardListMC.btn_close"), [this] { closeWishList(); });
  for (int k = 0; k < WISH_ICONS; ++k) {
    auto slot = part(numbered("wishingTreeMC.rewardListMC.IconMc_", k));
    const bool shown = static_cast<size_t>(k) < m_wishIds.size();
    slot->setVisible(shown);
    if (shown)
      bossevent::drawPrize(shell(), events(), slot, { m_wishIds[static_cast<size_t>(k)], "", true },
                           [this](const std::string& id) { preview(id); });
  }
}

void AnniversaryMenu::closeWishList() {
  part(p("wishingTreeMC.rewardListMC"))->setVisible(false);
  for (int k = 0; k < WISH_ICONS; ++k) bossevent::emptyPrize(part(numbered("wishingTreeMC.rewardListMC.IconMc_", k)));
}

// --- the spending rewards --------------------------------------------------------------------------------------

void AnniversaryMenu::openSpending() {
  overlay(true);
  shell().amf_manager->service(std::string(SERVICE) + ".getSpendingRewards",
                               Value::array({ Character::char_id, Character::sessionkey }),
                               guard([this](const Value& reply) { onSpending(reply); }));
}

void AnniversaryMenu::onSpending(const Value& raw) {
  overlay(false);
  const Reply reply(raw);
  if (!reply.ok()) {
    shell().showMessage(bossevent::refusalText(reply));
    return closeSpending();
  }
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
  m_spending->claimed.resize(SPENDING_TIERS, false);
  wire(p("spendingMC.btnClose"), [this] { closeSpending(); });
  drawSpending();
}

void AnniversaryMenu::drawSpending() {
  part(p("spendingMC"))->setVisible(true);
  part(p("menuMC"))->setVisible(false);
  part<TextField>(p("spendingMC.tokenTxt"))->setText(std::to_string(m_spending->spent));
  for (int i = 0; i < SPENDING_TIERS; ++i) {
    const std::string tier = "spendingMC.IconMc_" + std::to_string(i);
    const bool shown = static_cast<size_t>(i) < m_spendingRows.size();
    part(p(tier))->setVisible(shown);
    if (!shown) continue;
    const Row& row = m_spendingRows[static_cast<size_t>(i)];
    const bool claimed = m_spending->claimed[static_cast<size_t>(i)];
    const bool claimable = m_spending->spent >= row.requirement && !claimed;
    part<TextField>(p(tier + ".tokenTxt"))->setText(std::to_string(row.requirement));
    auto button = part(p(tier + ".claimBtn"));
    if (claimable)
      wireButton(
          button, [this, i] { claimTier(i); }, "Claim");
    else
      shell().initButtonDisable(button, {}, "Claim");
    part(p(tier + ".IconMc.lockMC"))->setVisible(!claimable && !claimed);
    part(p(tier + ".IconMc.tickMC"))->setVisible(claimed);
    bossevent::drawPrize(shell(), events(), part(p(tier + ".IconMc")),
                         { row.id, row.quantity > 1 ? "x" + std::to_string(row.quantity) : "", true },
                         [this](const std::string& id) { preview(id); });
  }
}

void AnniversaryMenu::claimTier(int index) {
  if (m_claiming || !m_spending || m_spending->claimed[static_cast<size_t>(index)]) return;
  m_claiming = true;
  // The tier is named by its requirement.
  shell().amf_manager->service(std::string(SERVICE) + ".claimSpendingRewards",
                               Value::array({ Character::char_id, Character::sessionkey,
                                              m_spendingRows[static_cast<size_t>(index)].requirement }),
                               guard([this, index](const Value& reply) { onTierClaimed(index, reply); }));
}

void AnniversaryMenu::onTierClaimed(int index, const Value& raw) {
  m_claiming = false;
  const Reply reply(raw);
  if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
  if (!m_spending) return;
  // The reply brings no reward: the tier's own is granted.
  const Row& row = m_spendingRows[static_cast<size_t>(index)];
  const Value reward = Value::array({ row.id + ":" + std::to_string(row.quantity) });
  Character::addRewards(reward);
  shell().giveReward(1, reward, "anniversary");
  m_spending->claimed[static_cast<size_t>(index)] = true;
  drawSpending();
}

void AnniversaryMenu::closeSpending() {
  part(p("spendingMC"))->setVisible(false);
  part(p("menuMC"))->setVisible(true);
  for (int i = 0; i < SPENDING_TIERS; ++i) bossevent::emptyPrize(part(numbered("spendingMC.IconMc_", i, "IconMc")));
  m_spending.reset();
}

}  // namespace dw
