// The grade-S reward spinner on its placeholder movie against a scripted gateway: the slowing schedule of the
// light, the slots it fills, a spin run to its end, and the prizes that reach the player record however the light
// ends.
#include <gtest/gtest.h>

#include "GradeSScreenFixture.h"
#include "missions/SpinMission.h"
#include "shell/GetReward.h"
#include "support/ListReads.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::MovieClip;

TEST(SpinSchedule, TheLightSlowsDownToRestOnTheTargetAfterTenPasses) {
  // With every draw a stop, the light stops at the first chance: the eleventh time it reaches the target.
  auto always = [] { return 0.0; };
  const std::vector<int> tail = { 99, 111, 125, 142, 166, 200, 250, 333, 500, 1000 };
  for (int target = 0; target < SpinMission::SLOTS; ++target) {
    SCOPED_TRACE(target);
    const std::vector<int> delays = SpinMission::schedule(target, always);
    ASSERT_EQ(delays.size(), static_cast<size_t>(target + 62));
    EXPECT_EQ(std::vector<int>(delays.end() - 10, delays.end()), tail);
    EXPECT_EQ(FIRST_OF(delays), static_cast<int>(1000.0 / static_cast<double>(delays.size())));
    // The light lights slot k on the (k + 1)-th delay: the last delay lights the target.
    EXPECT_EQ((delays.size() - 2) % SpinMission::SLOTS, static_cast<size_t>(target));
  }
  // A draw above one in ten passes the target once more: a whole round longer.
  std::vector<double> draws = { 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.05 };
  size_t next = 0;
  EXPECT_EQ(SpinMission::schedule(2, [&] { return draws[next++]; }).size(), 2u + 62 + 6);
  EXPECT_TRUE(SpinMission::schedule(6, always).empty()) << "no slot beyond the sixth";
}

class SpinMissionTest : public GradeSScreenTest {
 protected:
  void SetUp() override {
    GradeSScreenTest::SetUp();
    parts = "panelMC.panel.";
    Character::character_gold = "1000";
    Character::account_tokens = 10;
    SpinMission::random = [] { return 0.0; };
  }
  void TearDown() override {
    SpinMission::random = nullptr;
    GradeSScreenTest::TearDown();
  }
  void open(Value rewards) {
    gateway.answerWith(
        "DailyReward.getMissionGradeSSpin",
        Value { { "status", 1 }, { "rewards", std::move(rewards) }, { "spin", { { "chance", 3 }, { "max", 3 } } } });
    spinner = openOn<SpinMission>("SpinMission");
    ASSERT_TRUE(spinner);
  }
  // The slot lit now, -1 for none.
  int lit() {
    int found = -1;
    for (int i = 0; i < SpinMission::SLOTS; ++i) {
      auto slot = std::dynamic_pointer_cast<MovieClip>(at("iconMc2_" + std::to_string(i)));
      if (slot && slot->currentFrame() == 2) found = i;
    }
    return found;
  }
  void spin(const std::string& prize, bool answered = true) {
    gateway.answerWith("DailyReward.getRewardMissionGradeS", Value { { "status", 1 }, { "reward", prize } });
    ASSERT_TRUE(dw::test::clickOnStage(*at("btnSpin")));
    if (answered) step(40);
  }
  int rewardPopups() {
    int popups = 0;
    for (const auto& child : shell->loader()->children()) popups += std::dynamic_pointer_cast<GetReward>(child) ? 1 : 0;
    return popups;
  }
  static Value sixRewards() {
    Value list = Value::array();
    for (const char* id : { "material_01", "gold_20000", "tokens_30", "item_01", "tp_5", "material_02" })
      list.push_back({ { "id", id }, { "qty", std::string(id) == "material_01" ? 5 : 1 } });
    return list;
  }

  std::shared_ptr<SpinMission> spinner;
};

TEST_F(SpinMissionTest, TheSlotsShowTheRewardsWithQuantitiesOnlyForItems) {
  open(sixRewards());
  EXPECT_EQ(text("titleTxt"), SpinMission::TITLE);
  EXPECT_EQ(text("chanceTxt"), "Chance: 3/3");
  const char* amounts[] = { "x5", "", "", "x1", "", "x1" };
  for (int i = 0; i < SpinMission::SLOTS; ++i)
    EXPECT_EQ(text("iconMc2_" + std::to_string(i) + ".amountTxt"), amounts[i]) << i;
}

TEST_F(SpinMissionTest, ASpinLightsEverySlotInTurnAndShowsThePrizeOnceTheLightRestsOnIt) {
  // Three rewards: the light still runs over all six slots.
  Value three = Value::array();
  for (const char* id : { "material_01", "gold_20000", "item_01" }) three.push_back({ { "id", id }, { "qty", 2 } });
  open(three);
  spin("gold_20000:1", false);
  std::vector<int> seen;
  // Small steps of the clock, so that no delay of the light passes unseen.
  for (int i = 0; i < 20000 && spinner->spinning(); ++i) {
    runtime.advance(5);
    if (lit() >= 0 && (seen.empty() || LAST_OF(seen) != lit())) seen.push_back(lit());
    if (lit() >= 0) { EXPECT_EQ(Character::character_gold.get(), "1000") << "the prize waits for the light"; }
  }
  ASSERT_FALSE(spinner->spinning());
  const size_t steps = spinner->timeArray().size();
  EXPECT_EQ(steps, 1u + 62);
  ASSERT_EQ(seen.size(), steps - 1);
  for (size_t k = 0; k < seen.size(); ++k) ASSERT_EQ(seen[k], static_cast<int>(k % 6)) << k;
  EXPECT_EQ(LAST_OF(seen), 1);
  EXPECT_EQ(lit(), -1) << "the light goes out as the prize shows";
  EXPECT_EQ(rewardPopups(), 1);
  EXPECT_EQ(Character::character_gold.get(), "21000");
  EXPECT_EQ(text("chanceTxt"), "Chance: 2/3");
}

TEST_F(SpinMissionTest, EveryGrantedPrizeReachesTheRecordHoweverTheLightEnds) {
  open(sixRewards());
  // Pressed again while the light runs: no second request.
  spin("tokens_30:1");
  ASSERT_TRUE(spinner->spinning());
  ASSERT_TRUE(dw::test::clickOnStage(*at("btnSpin")));
  step(40);
  EXPECT_EQ(calls("DailyReward.getRewardMissionGradeS"), 1u);
  // Closed while the light runs: the prize is the player's, the popup never shows.
  ASSERT_TRUE(dw::test::clickOnStage(*at("btnClose")));
  step(40);
  EXPECT_TRUE(spinner->destroyed());
  EXPECT_EQ(Character::account_tokens.get(), 40);
  EXPECT_EQ(rewardPopups(), 0);
  step(5000);
  EXPECT_EQ(rewardPopups(), 0);

  // Closed before the server's answer came: the answer's prize reaches the record all the same.
  open(sixRewards());
  gateway.answerWith("DailyReward.getRewardMissionGradeS", Value { { "status", 1 }, { "reward", "tokens_30:1" } });
  // Scripted answers arrive on the next step, after the close.
  ASSERT_TRUE(dw::test::clickOnStage(*at("btnSpin")));
  ASSERT_TRUE(dw::test::clickOnStage(*at("btnClose")));
  step(200);
  EXPECT_EQ(Character::account_tokens.get(), 70);
  EXPECT_EQ(rewardPopups(), 0);

  // A prize the slots do not show: the message, and the prize all the same.
  open(sixRewards());
  spin("gold_777:1");
  EXPECT_EQ(LAST_OF(messages()), SpinMission::NOT_FOUND);
  EXPECT_FALSE(spinner->spinning());
  EXPECT_EQ(Character::character_gold.get(), "1777");
  EXPECT_EQ(text("chanceTxt"), "Chance: 2/3");
  // The server's refusal of a spin at zero is its text; nothing changes.
  gateway.answerWith("DailyReward.getRewardMissionGradeS", Value { { "status", 2 }, { "result", "No spin left" } });
  ASSERT_TRUE(dw::test::clickOnStage(*at("btnSpin")));
  step(40);
  EXPECT_EQ(LAST_OF(messages()), "No spin left");
  EXPECT_FALSE(spinner->spinning());
  EXPECT_EQ(text("chanceTxt"), "Chance: 2/3");
}

}  // namespace
}  // namespace dw::test
