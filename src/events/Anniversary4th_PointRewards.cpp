/*
 * Draws a track of point thresholds and offers a claim button on each reached, unclaimed one.
 * setUp hides all the buttons and sends the first request; its reply and a claim's reply both go
 * through getPointRewardsDataResponse, which fills the members and the points label and then calls
 * fillRewards. That order matters, as fillRewards takes the points back from the label's text and
 * the rewards and claim marks from the members.
 */
#include "events/Anniversary4th_PointRewards.h"

#include "Managers/SWFLoader.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "events/AnniversaryParts.h"
#include "platform/display/TextField.h"
#include "shell/PartsTable.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(Anniversary4th_PointRewards::NAME, Anniversary4th_PointRewards);

namespace {

constexpr Screen::Part TIER[] = { { "iconMc0", Screen::Holder }, { "tokenTxt", Screen::Text }, { "btn_confirm" } };
const PartsTable PARTS =
    PartsTable { { "txt_points", Screen::Text }, { "btn_close" } }.rows("IconMc_", 18, TIER, Screen::Holder);
DW_REGISTER_PARTS(Anniversary4th_PointRewards::NAME, PARTS);

constexpr size_t MOST_REWARDS = 100;

std::string slot(int i, std::string_view child = "") {
  return "IconMc_" + std::to_string(i) + (child.empty() ? "" : "." + std::string(child));
}

}  // namespace

Anniversary4th_PointRewards::Anniversary4th_PointRewards(main& host, const Value&)
    : Anniversary4thScreen(host, NAME, PARTS) {}

void Anniversary4th_PointRewards::setUp() {
  // The draw loop only reaches slots that have a reward, so a slot past the end of a shorter list
  // keeps its button hidden from here.
  for (int i = 0; i < SLOTS; ++i) part(slot(i, "btn_confirm"))->setVisible(false);
  wire("btn_close", [this] { closeTo(); });
  getData();
}

void Anniversary4th_PointRewards::getData() {
  command("getPointRewardsData", Value::array(), [this](const Reply& reply) { getPointRewardsDataResponse(reply); });
}

void Anniversary4th_PointRewards::getPointRewardsDataResponse(const Reply& reply) {
  struct Track {
    std::vector<std::string> rewards, claims, reward;
    int64_t points { 0 };
  };
  // Everything is read into a local Track first, so a refused reply shows its message and leaves
  // the members and labels as they were.
  const auto track = reply.read([&reply](Figures& f) {
    Track t;
    t.rewards = anniversary::texts(f.list("rewards", MOST_REWARDS));
    t.claims = anniv4th::split(reply.text("claim_status"));
    t.points = f.get("points", range::amount);
    t.reward = anniversary::texts(f.list("reward", MOST_REWARDS));
    return t;
  });
  if (!track) {
    shell().showMessage(track.refusal());
    return;
  }
  if (reply.has("reward")) grant(reply["reward"]);
  m_rewards = track->rewards;
  m_claimStatus = track->claims;
  part<TextField>("txt_points")->setText(std::to_string(track->points));
  fillRewards();
}

void Anniversary4th_PointRewards::fillRewards() {
  // The points as the track shows them.
  const int64_t points = anniversary::whole(Value(part<TextField>("txt_points")->text()));
  for (int i = 0; i < SLOTS && static_cast<size_t>(i) < m_rewards.size(); ++i) {
    if (!m_iconsLoaded) SWFLoader::loadItems(m_rewards[i], part<DisplayObjectContainer>(slot(i)), "iconMc");
    part<TextField>(slot(i, "tokenTxt"))->setText(std::to_string(tokens_requirement[i]));
    auto button = part(slot(i, "btn_confirm"));
    // With 600 points, slots 0 to 4 (50 to 500) pass and slot 5 (750) does not; a passed slot
    // still needs the mark "0", and one without a mark stays closed.
    const bool open =
        points >= tokens_requirement[i] && static_cast<size_t>(i) < m_claimStatus.size() && m_claimStatus[i] == "0";
    button->setVisible(open);
    if (open)
      wire(button, [this, button] {
        // The slot number is cut from the holder's name after the 7 characters of "IconMc_", so
        // "IconMc_12" claims index 12.
        onClaimRequest(static_cast<int>(anniversary::whole(Value(button->parent()->name().substr(7)))));
      });
  }
  m_iconsLoaded = true;
}

void Anniversary4th_PointRewards::onClaimRequest(int index) {
  command("claimPointReward", Value::array({ index }),
          [this](const Reply& reply) { getPointRewardsDataResponse(reply); });
}

}  // namespace dw
