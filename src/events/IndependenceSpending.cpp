#include "events/IndependenceSpending.h"

#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "events/BossEvent.h"
#include "events/PanelParts.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(IndependenceSpending::NAME, IndependenceSpending);

namespace {

// A tier: its requirement, its claim button and its prize slot (without a preview button) with its lock and tick.
constexpr Screen::Part TIER[] = {
  { "tokenTxt", Screen::Text },
  { "claimBtn", Screen::Clip },
  { "claimBtn.txt", Screen::Text },
  { "IconMc", Screen::Holder },
  { "IconMc.lockMC" },
  { "IconMc.tickMC" },
  { "IconMc.amountTxt", Screen::Text },
  { "IconMc.ownedTxt", Screen::Text },
};
const PartsTable PARTS = PartsTable { { "btnClose" }, { "tokenTxt", Screen::Text } }
                             .rows("IconMc_", IndependenceSpending::TIERS, TIER)
                             .rows("arrowMc_", IndependenceSpending::TIERS, eventparts::NONE, Screen::Object);
DW_REGISTER_PARTS_UNDER(IndependenceSpending::NAME, "panelMC", PARTS);

// More entries than a reply's list can sensibly hold.
constexpr size_t MOST_ENTRIES = 100;

std::string tierPart(int i, std::string_view part = "") {
  return "IconMc_" + std::to_string(i) + (part.empty() ? "" : "." + std::string(part));
}

}  // namespace

std::string IndependenceSpending::Tier::reward() const {
  return quantity > 1 ? rewardId + ":" + std::to_string(quantity) : rewardId;
}

IndependenceSpending::IndependenceSpending(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = movie, .root = "panelMC", .external = true }) {
  const auto record = GameData::get(RECORD);
  if (record)
    if (const Value& rows = platform::at(*record, "spending"); rows.is_array())
      for (const Value& row : rows) {
        if (m_tiers.size() == TIERS) break;
        m_tiers.push_back({ bossevent::gendered(bossevent::recordText(row, "id")),
                            bossevent::recordWhole(platform::at(row, "requirement")),
                            bossevent::recordWhole(platform::at(row, "quantity")) });
      }
  // The close is there from the start: a slow reply still leaves the way back to the hub.
  wire("btnClose", [this] { destroy(); });
  // A refusal: the hub beneath stays as it was; the track closes.
  call(std::string(SERVICE) + ".getSpendingRewards", Value::array(), [this](const Reply& reply) { onState(reply); },
       { .refused = [this](const Reply& reply) { closeTelling(bossevent::refusalText(reply)); } });
}

IndependenceSpending::~IndependenceSpending() = default;

void IndependenceSpending::closeTelling(const std::string& why) {
  shell().showMessage(why);
  destroy();
}

void IndependenceSpending::onState(const Reply& reply) {
  const size_t tiers = m_tiers.size();
  const auto got = reply.read([tiers](Figures& f) {
    State s { f.get("spent", range::amount), {} };
    for (const Value& flag : f.list("rewards", MOST_ENTRIES)) s.claimed.push_back(platform::toBoolean(flag));
    if (s.claimed.size() < tiers) f.refuse("fewer spending tiers than the event shows");
    return s;
  });
  if (!got) return closeTelling(got.refusal());
  m_state = *got;
  draw();
}

void IndependenceSpending::draw() {
  wire("btnClose", [this] { destroy(); });
  part<TextField>("tokenTxt")->setText(std::to_string(m_state->spent));
  for (int i = 0; i < TIERS; ++i) {
    part("arrowMc_" + std::to_string(i))->setVisible(false);
    const size_t at = static_cast<size_t>(i);
    // A tier the record lacks is not shown.
    part(tierPart(i))->setVisible(at < m_tiers.size());
    if (at >= m_tiers.size()) continue;
    const Tier& tier = m_tiers[at];
    const bool claimed = m_state->claimed[at];
    part<TextField>(tierPart(i, "tokenTxt"))->setText(std::to_string(tier.requirement));
    auto button = part(tierPart(i, "claimBtn"));
    auto lock = part(tierPart(i, "IconMc.lockMC"));
    if (m_state->spent < tier.requirement || claimed) {
      shell().initButtonDisable(button, {}, "Claim");
      button->setVisible(false);
      lock->setVisible(true);
    } else {
      wireButton(
          button, [this, i] { claim(i); }, "Claim");
      button->setVisible(true);
      lock->setVisible(false);
    }
    part(tierPart(i, "IconMc.tickMC"))->setVisible(claimed);
    if (claimed) lock->setVisible(false);
    bossevent::drawPrize(shell(), events(), part(tierPart(i, "IconMc")),
                         { tier.rewardId, tier.quantity > 1 ? "x" + std::to_string(tier.quantity) : "", true }, {});
  }
}

void IndependenceSpending::claim(int index) {
  // The claim shows no loading cover; the tier is named by its requirement.
  call(
      std::string(SERVICE) + ".claimSpendingRewards", Value::array({ m_tiers[static_cast<size_t>(index)].requirement }),
      [this, index](const Reply&) { onClaimed(index); },
      bossevent::toldShort(shell(), { .cover = false, .single = true }));
}

void IndependenceSpending::onClaimed(int index) {
  if (!m_state) return;
  // The reward as the tier shows it: its quantity too.
  const std::string reward = m_tiers[static_cast<size_t>(index)].reward();
  Character::addRewards(Value::array({ reward }));
  shell().giveReward(1, Value::array({ reward }), THEME);
  m_state->claimed[static_cast<size_t>(index)] = true;
  draw();
}

void IndependenceSpending::teardown() {
  // The track's movie leaves the shell with the kit's chores; the hub stays.
  m_state.reset();
  m_tiers.clear();
}

}  // namespace dw
