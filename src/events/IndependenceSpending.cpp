#include "events/IndependenceSpending.h"

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "amf/Reply.h"
#include "events/BossEvent.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::TextField;

DW_REGISTER_FEATURE(IndependenceSpending::NAME, IndependenceSpending);

namespace {

// clang-format off
#define DW_TIER(N)                                                                  \
  { "panelMC.IconMc_" #N, Screen::Holder, Screen::REQUIRED },                       \
  { "panelMC.IconMc_" #N ".tokenTxt", Screen::Text, Screen::REQUIRED },             \
  { "panelMC.IconMc_" #N ".claimBtn", Screen::Clip, Screen::REQUIRED },             \
  { "panelMC.IconMc_" #N ".claimBtn.txt", Screen::Text, Screen::REQUIRED },         \
  { "panelMC.IconMc_" #N ".IconMc", Screen::Holder, Screen::REQUIRED },             \
  { "panelMC.IconMc_" #N ".IconMc.lockMC", Screen::Object, Screen::REQUIRED },      \
  { "panelMC.IconMc_" #N ".IconMc.tickMC", Screen::Object, Screen::REQUIRED },      \
  { "panelMC.IconMc_" #N ".IconMc.amountTxt", Screen::Text, Screen::REQUIRED },     \
  { "panelMC.IconMc_" #N ".IconMc.ownedTxt", Screen::Text, Screen::REQUIRED },      \
  { "panelMC.arrowMc_" #N, Screen::Object, Screen::REQUIRED }
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.btnClose", Screen::Object, Screen::REQUIRED },
  { "panelMC.tokenTxt", Screen::Text, Screen::REQUIRED },
  DW_TIER(0), DW_TIER(1), DW_TIER(2), DW_TIER(3), DW_TIER(4), DW_TIER(5), DW_TIER(6),
  DW_TIER(7), DW_TIER(8), DW_TIER(9), DW_TIER(10), DW_TIER(11), DW_TIER(12),
};
#undef DW_TIER
// clang-format on
DW_REGISTER_PARTS(IndependenceSpending::NAME, PARTS);

// More entries than a reply's list can sensibly hold.
constexpr size_t MOST_ENTRIES = 100;

Screen::Art artOf(const std::shared_ptr<DisplayObject>& movie) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
}
std::string tierPart(int i, std::string_view part = "") {
  return "panelMC.IconMc_" + std::to_string(i) + (part.empty() ? "" : "." + std::string(part));
}

}  // namespace

std::string IndependenceSpending::Tier::reward() const {
  return quantity > 1 ? rewardId + ":" + std::to_string(quantity) : rewardId;
}

IndependenceSpending::IndependenceSpending(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(&shell, NAME, artOf(movie), PARTS) {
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
  wire("panelMC.btnClose", [this] { destroy(); });
  overlay(true);
  shell.amf_manager->service(std::string(SERVICE) + ".getSpendingRewards",
                             Value::array({ Character::char_id, Character::sessionkey }),
                             guard([this](const Value& reply) { onState(reply); }));
}

IndependenceSpending::~IndependenceSpending() = default;

void IndependenceSpending::overlay(bool show) {
  if (m_overlay == show) return;
  m_overlay = show;
  shell().loading(show);
}

void IndependenceSpending::onState(const Value& raw) {
  overlay(false);
  const Reply reply(raw);
  const size_t tiers = m_tiers.size();
  const auto got = reply.read([tiers](Figures& f) {
    State s { f.get("spent", range::amount), {} };
    for (const Value& flag : f.list("rewards", MOST_ENTRIES)) s.claimed.push_back(platform::toBoolean(flag));
    if (s.claimed.size() < tiers) f.refuse("fewer spending tiers than the event shows");
    return s;
  });
  if (!reply.ok() || !got) {
    // The hub beneath stays as it was; the track closes.
    shell().showMessage(!reply.ok() ? bossevent::refusalText(reply) : got.refusal());
    destroy();
    return;
  }
  m_state = *got;
  draw();
}

void IndependenceSpending::draw() {
  wire("panelMC.btnClose", [this] { destroy(); });
  part<TextField>("panelMC.tokenTxt")->setText(std::to_string(m_state->spent));
  for (int i = 0; i < TIERS; ++i) {
    part("panelMC.arrowMc_" + std::to_string(i))->setVisible(false);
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
  // The claim shows no loading overlay; the tier is named by its requirement.
  overlay(false);
  shell().amf_manager->service(
      std::string(SERVICE) + ".claimSpendingRewards",
      Value::array({ Character::char_id, Character::sessionkey, m_tiers[static_cast<size_t>(index)].requirement }),
      guard([this, index](const Value& reply) { onClaimed(index, reply); }));
}

void IndependenceSpending::onClaimed(int index, const Value& raw) {
  const Reply reply(raw);
  if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
  if (!m_state) return;
  // The reward as the tier shows it: its quantity too.
  const std::string reward = m_tiers[static_cast<size_t>(index)].reward();
  Character::addRewards(Value::array({ reward }));
  shell().giveReward(1, Value::array({ reward }), THEME);
  m_state->claimed[static_cast<size_t>(index)] = true;
  draw();
}

void IndependenceSpending::teardown() {
  auto keepAlive = shared_from_this();
  overlay(false);
  // The track's own listeners and buttons went with the kit's registry; its movie leaves the shell, the hub stays.
  bossevent::releaseArt(shell(), art());
  m_state.reset();
  m_tiers.clear();
}

}  // namespace dw
