// The fourth anniversary's three draws as the player meets them: fixtures/scripts/anniversary4th-draws.txt played
// headless against the local server through the application object, from the HUD's anniversary button and the hub's
// buildings, with a picture of each step (snapshots/anniversary4th-draws/); what the server received of the draws'
// calls, and what the record holds after them.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

Value drawCallsNamed(const Value& calls, const std::string& name) {
  Value out = Value::array();
  for (const Value& c : calls)
    if (c["call"] == name) out.push_back(c);
  return out;
}

TEST(ScriptedAnniversary4thDraws, TheGachaTheLuckyChoiceAndTheIceCreamFromTheHub) {
  auto run =
      playRoad("anniversary4th-draws.txt",
               { "anniversary4th-gacha.png", "anniversary4th-gacha-opening.png", "anniversary4th-gacha-boxes.png",
                 "anniversary4th-gacha-coins.png", "anniversary4th-gacha-prizes.png",
                 "anniversary4th-gacha-winners.png", "anniversary4th-lucky-rolling.png",
                 "anniversary4th-lucky-pick.png", "anniversary4th-lucky-shown.png", "anniversary4th-icecream-scoop.png",
                 "anniversary4th-icecream-prizes.png", "anniversary4th-icecream-tomorrow.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(Character::account_tokens.get(), 900) << "the nine-box draw's 100 tokens; the lucky choice took a coin";
  EXPECT_EQ(Character::getEssentialAmount("essential_121"), 1) << "the second card's silver coin";
  EXPECT_EQ(Character::getMaterialAmount("material_260"), 5) << "no coin draw";
  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  const Value& list = (*calls)["result"];
  const Value draws = drawCallsNamed(list, "AnniversaryService.startGacha");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(ITEM_OF(draws[0]["args"], 2), "tokens");
  EXPECT_EQ(ITEM_OF(draws[0]["args"], 3), 100) << "the price, not the box count";
  EXPECT_EQ(drawCallsNamed(list, "AnniversaryService.selectGachaBox").size(), 3u) << "one call a box";
  EXPECT_EQ(drawCallsNamed(list, "AnniversaryService.startLuckyChoice").size(), 1u);
  const Value picks = drawCallsNamed(list, "AnniversaryService.chooseLuckyBall");
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(ITEM_OF(picks[0]["args"], 2), "leftBall");
  const Value claims = drawCallsNamed(list, "AnniversaryService.getIceCreamRewards");
  ASSERT_EQ(claims.size(), 1u) << "the second click found no claim left";
  EXPECT_EQ(ITEM_OF(claims[0]["args"], 2), "claimBtn2");
  // Each screen closed back onto a new hub, which asked for its data again.
  EXPECT_EQ(drawCallsNamed(list, "AnniversaryService.getData").size(), 4u);
}

}  // namespace
}  // namespace dw::test
