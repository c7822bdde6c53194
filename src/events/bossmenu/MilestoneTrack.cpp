/*
 * Draws the tiers of a battle-milestone page, shows a claim on those the player has reached and
 * sends the claims. open() draws from m_tiers at once and fetches the state, onState() then sets
 * each tier's claim and lock, and claim() leads back to open() unless the row sets its own claimed
 * callback. setTiers() has to come before open(), since draw() and onState() both take their count
 * from m_tiers. Rows named reward_i and art with numbered parts share this flow because tier()
 * builds the path for either.
 */
#include "events/bossmenu/MilestoneTrack.h"

#include <algorithm>
#include <utility>

#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "events/PanelParts.h"
#include "events/bossmenu/BossEventMenu.h"
#include "shell/main.h"

namespace dw::bossevent {

namespace {

// A numbered part's path: the pattern with the tier in place of its "%".
std::string numberedAt(std::string pattern, int index) {
  // Only the first "%" is replaced: "btn_claim_%" with index 3 gives "btn_claim_3". A pattern
  // without the mark comes back unchanged and would name the same part for every tier.
  if (const size_t mark = pattern.find('%'); mark != std::string::npos) pattern.replace(mark, 1, std::to_string(index));
  return pattern;
}

}  // namespace

MilestoneTrack::MilestoneTrack(BossEventMenu& host, Row row, DrawSlot draw)
    : MilestoneTrack(static_cast<Screen&>(host), std::move(row), std::move(draw)) {
  // Set by this constructor alone. While it is null, showPage() switches the page and the row's
  // hub part itself.
  m_hub = &host;
}

MilestoneTrack::MilestoneTrack(Screen& host, Row row, DrawSlot draw)
    : View(host), m_menu(host), m_row(std::move(row)), m_draw(std::move(draw)) {}

PartsTable MilestoneTrack::parts(int tiers, std::string_view lock) {
  return PartsTable { { "btn_close" }, { "txt_draws", Screen::Text } }.rows(
      "reward_", tiers, eventparts::milestoneTier(lock), Screen::Object);
}

PartsTable MilestoneTrack::parts(const Row& row) {
  if (!row.numbered) return parts(row.tiers, row.lock);
  PartsTable t { { row.close }, { "txt_draws", Screen::Text } };
  for (int i = 0; i < row.tiers; ++i) {
    t.add(eventparts::prize(numberedAt(row.numbered->prize, i), eventparts::SLOT));
    t.add({ { numberedAt(row.numbered->claim, i), Screen::Object },
            { numberedAt(row.numbered->requirement, i), Screen::Text } });
  }
  return t;
}

std::string MilestoneTrack::holder() const {
  return m_row.content.empty() ? m_row.page : m_row.page + "." + m_row.content;
}

std::string MilestoneTrack::at(std::string_view part) const { return holder() + "." + std::string(part); }

std::string MilestoneTrack::tier(int index, Of what) const {
  const std::string i = std::to_string(index);
  if (m_row.numbered) {
    const Row::Numbered& n = *m_row.numbered;
    return at(numberedAt(what == Of::Claim ? n.claim : what == Of::Requirement ? n.requirement : n.prize, index));
  }
  // For tier 2 on the default page a claim is milestoneMC.reward_2.btn_claim and a prize
  // milestoneMC.reward_2.iconMc. A requirement gives the row itself, because requirement() looks
  // up txt_requiredBattle below it.
  return at("reward_" + i + (what == Of::Claim ? ".btn_claim" : what == Of::Requirement ? "" : ".iconMc"));
}

void MilestoneTrack::showPage(bool shown) {
  if (m_hub && shown) return m_hub->openPage(m_row.page);
  if (m_hub) return m_hub->closePage(m_row.page);
  m_menu.part(m_row.page)->setVisible(shown);
  if (!m_row.hub.empty()) m_menu.part(m_row.hub)->setVisible(!shown);
}

void MilestoneTrack::open() {
  showPage(true);
  wire(m_menu.part(at(m_row.close)), [this] { close(); });
  call(
      m_row.service + "." + m_row.fetch, m_row.args, [this](const Reply& reply) { onState(reply); },
      toldShort(shell()));
  // draw() hides the claims, so the flow relies on the reply reaching onState() after this line;
  // the other way round, the claims just shown would vanish.
  draw();
}

void MilestoneTrack::draw() {
  const int shown = std::min(m_row.tiers, static_cast<int>(m_tiers.size()));
  for (int i = 0; i < shown; ++i) {
    const Milestone& ms = m_tiers[static_cast<size_t>(i)];
    // No claim until the state says which tiers are open.
    Screen::show(m_menu.part(tier(i, Of::Claim)), false);
    if (!m_row.lock.empty()) Screen::show(m_menu.part(at("reward_" + std::to_string(i) + "." + m_row.lock)), true);
    requirement(i, std::to_string(ms.requirement) + m_row.unit);
    // An amount is written only above one: quantity 3 gives "x3", quantity 1 an empty text.
    m_draw(tier(i, Of::Prize), ms.id, ms.quantity > 1 ? "x" + std::to_string(ms.quantity) : "");
  }
  // A row of the art past the track's tiers shows nothing.
  for (int i = shown; i < m_row.tiers; ++i) {
    Screen::show(m_menu.part(tier(i, Of::Claim)), false);
    requirement(i, "");
    const auto slot = m_menu.part(tier(i, Of::Prize));
    emptyPrize(slot);
    Screen::text(slot, "amountTxt", "");
    Screen::show(slot, "ownedTxt", false);
  }
}

void MilestoneTrack::requirement(int index, std::string_view text) {
  if (m_row.numbered)
    Screen::text(m_menu.part(holder()), numberedAt(m_row.numbered->requirement, index), text);
  else
    Screen::text(m_menu.part(tier(index, Of::Requirement)), "txt_requiredBattle", text);
}

void MilestoneTrack::onState(const Reply& reply) {
  const int shown = std::min(m_row.tiers, static_cast<int>(m_tiers.size()));
  // The second argument is how many claimed flags the state must bring: one for each tier shown,
  // or none when the row lets absent flags count as unclaimed.
  const auto state = battleMilestones(reply, m_row.absentUnclaimed ? 0 : static_cast<size_t>(shown));
  if (!state) return shell().showMessage(state.refusal());
  Screen::text(m_menu.part(holder()), "txt_draws", m_row.battles(state->battles));
  for (int i = 0; i < shown; ++i) {
    // The size check keeps a short list in bounds: with one flag and three tiers, tiers 1 and 2
    // read as unclaimed.
    const bool claimed = static_cast<size_t>(i) < state->claimed.size() && state->claimed[static_cast<size_t>(i)];
    // Reaching the requirement exactly is enough: 10 battles open a tier that needs 10, 9 do not.
    // A claimed tier shows neither claim nor lock.
    const bool claimable = !claimed && state->battles >= m_tiers[static_cast<size_t>(i)].requirement;
    const auto button = m_menu.part(tier(i, Of::Claim));
    Screen::show(button, claimable);
    if (claimable) wire(button, [this, i] { claim(i); });
    if (!m_row.lock.empty())
      Screen::show(m_menu.part(at("reward_" + std::to_string(i) + "." + m_row.lock)), !claimable && !claimed);
  }
}

void MilestoneTrack::claim(int index) {
  Value args = m_row.args;
  // The tier goes last, after whatever the row's args hold: args ["a"] and tier 2 send ["a", 2].
  args.push_back(index);
  call(
      m_row.service + "." + m_row.claim, std::move(args),
      [this](const Reply& reply) {
        const auto rewards = claimedRewards(shell(), reply);
        if (!rewards) return;
        refreshHud(shell());
        shell().giveReward(1, *rewards, m_row.theme);
        if (m_row.claimed) return m_row.claimed();
        // Opening again fetches the new flags, which take the claim off the tier just claimed.
        open();
      },
      toldShort(shell(), { .cover = m_row.claimCovered, .single = true }));
}

void MilestoneTrack::close() {
  showPage(false);
  // Counts the rows of the art rather than m_tiers, so slots are emptied even if setTiers() has
  // shortened the list since the drawing.
  for (int i = 0; i < m_row.tiers; ++i) emptyPrize(m_menu.part(tier(i, Of::Prize)));
}

}  // namespace dw::bossevent
