#include "events/bossmenu/MilestoneTrack.h"

#include <algorithm>
#include <utility>

#include "Storage/Character.h"
#include "amf/Reply.h"
#include "events/PanelParts.h"
#include "events/bossmenu/BossEventMenu.h"
#include "shell/main.h"

namespace dw::bossevent {

using platform::Value;

MilestoneTrack::MilestoneTrack(BossEventMenu& host, Row row, DrawSlot draw)
    : View(host), m_menu(host), m_row(std::move(row)), m_draw(std::move(draw)) {}

PartsTable MilestoneTrack::parts(int tiers, std::string_view lock) {
  return PartsTable { { "btn_close" }, { "txt_draws", Screen::Text } }.rows(
      "reward_", tiers, eventparts::milestoneTier(lock), Screen::Object);
}

void MilestoneTrack::open() {
  m_menu.openPage(m_row.page);
  wire(m_menu.part(m_row.page + ".btn_close"), [this] { close(); });
  call(
      m_row.service + "." + m_row.fetch, Value::array(), [this](const Reply& reply) { onState(reply); },
      toldShort(shell()));
  draw();
}

void MilestoneTrack::draw() {
  const int shown = std::min(m_row.tiers, static_cast<int>(m_tiers.size()));
  for (int i = 0; i < shown; ++i) {
    const Milestone& ms = m_tiers[static_cast<size_t>(i)];
    const std::string base = tier(i);
    // No claim until the state says which tiers are open.
    Screen::show(m_menu.part(base + ".btn_claim"), false);
    if (!m_row.lock.empty()) Screen::show(m_menu.part(base + "." + m_row.lock), true);
    Screen::text(m_menu.part(base), "txt_requiredBattle", std::to_string(ms.requirement) + " Battles");
    m_draw(base + ".iconMc", ms.id, ms.quantity > 1 ? "x" + std::to_string(ms.quantity) : "");
  }
}

void MilestoneTrack::onState(const Reply& reply) {
  const auto state = battleMilestones(reply, static_cast<size_t>(m_row.tiers));
  if (!state) return shell().showMessage(state.refusal());
  Screen::text(m_menu.part(m_row.page), "txt_draws", m_row.battles(state->battles));
  const int shown = std::min(m_row.tiers, static_cast<int>(m_tiers.size()));
  for (int i = 0; i < shown; ++i) {
    const bool claimed = state->claimed[static_cast<size_t>(i)];
    const bool claimable = !claimed && state->battles >= m_tiers[static_cast<size_t>(i)].requirement;
    const auto button = m_menu.part(tier(i) + ".btn_claim");
    Screen::show(button, claimable);
    if (claimable) wire(button, [this, i] { claim(i); });
    if (!m_row.lock.empty()) Screen::show(m_menu.part(tier(i) + "." + m_row.lock), !claimable && !claimed);
  }
}

void MilestoneTrack::claim(int index) {
  call(
      m_row.service + "." + m_row.claim, Value::array({ index }),
      [this](const Reply& reply) {
        const auto rewards = claimedRewards(shell(), reply);
        if (!rewards) return;
        Character::addRewards(*rewards);
        refreshHud(shell());
        shell().giveReward(1, *rewards, m_row.theme);
        open();
      },
      toldShort(shell(), { .cover = false, .single = true }));
}

void MilestoneTrack::close() {
  m_menu.closePage(m_row.page);
  for (int i = 0; i < m_row.tiers; ++i) emptyPrize(m_menu.part(tier(i) + ".iconMc"));
}

}  // namespace dw::bossevent
