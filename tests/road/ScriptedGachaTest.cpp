// The gacha machines as the player meets them: their input script (fixtures/scripts/gacha.txt) played headless
// against the local server through the application object, with a picture of each step (snapshots/gacha/), and the
// draws as the server received them.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

// Checks the draws from two sides: the token balance kept in Character after the road, and the
// calls the local server recorded.
TEST(ScriptedGacha, TheDailyLuckyDrawAndTheWinterMachineFromTheEventMenu) {
  auto run = playRoad("gacha.txt", { "daily-draw.png", "daily-draw-machine.png", "daily-draw-prize.png",
                                     "daily-draw-prize-list.png", "daily-draw-milestones.png", "winter-draw-six.png",
                                     "winter-prize-list.png", "winter-prize-list-2.png", "winter-history.png" });
  ASSERT_TRUE(run);
  // The figures imply a start of 1000 tokens: 1000 - 50 - 100 + 5 = 855.
  EXPECT_EQ(Character::account_tokens.get(), 855)
      << "50 for the daily draw of one, 100 for the winter draw of six, whose prizes held 5 tokens";
  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  std::vector<Value> draws;
  // The two machines call different services, so the filter matches the method name after the dot
  // and keeps the recorded order: the daily draw, then the winter one.
  for (const Value& c : (*calls)["result"])
    if (c["call"].get<std::string>().find(".getGachaRewards") != std::string::npos) draws.push_back(c);
  // An ASSERT, because the lines below index draws[0] and draws[1] and a shorter list would be
  // read past its end.
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0]["call"], "ChristmasEvent2021.getGachaRewards");
  EXPECT_EQ(ITEM_OF(draws[0]["args"], 1), 71201) << "the session key first";
  EXPECT_EQ(ITEM_OF(draws[0]["args"], 2), "tokens");
  EXPECT_EQ(ITEM_OF(draws[0]["args"], 3), 1);
  EXPECT_EQ(draws[0]["answer"]["rewards"].size(), 1u);
  EXPECT_EQ(draws[1]["call"], "ChristmasEvent2025.getGachaRewards");
  // The winter call carries the session key at index 0, where the daily call has it at index 1;
  // the number of draws sits at index 3 in both.
  EXPECT_EQ(ITEM_OF(draws[1]["args"], 0), 71201);
  EXPECT_EQ(ITEM_OF(draws[1]["args"], 3), 6);
  EXPECT_EQ(draws[1]["answer"]["rewards"].size(), 6u);
}

TEST(ScriptedGacha, TheDragonGachaFromTheEventMenu) {
  auto run = playRoad("dragon-gacha.txt",
                      { "dragon-gacha.png", "dragon-gacha-six.png", "dragon-gacha-two.png", "dragon-prize-list.png",
                        "dragon-prize-list-2.png", "dragon-history.png", "dragon-gacha-closed.png" });
  ASSERT_TRUE(run);
  // Only the draw of six touches this balance: 1000 - 250 + 5 = 755. The later draw of two is paid
  // in coins.
  EXPECT_EQ(Character::account_tokens.get(), 755) << "250 for the draw of six, whose prizes held 5 tokens";
  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  std::vector<Value> draws;
  // Both draws go to one service, so the full call name is compared; they differ in currency and
  // count.
  for (const Value& c : (*calls)["result"])
    if (c["call"] == "DragonHuntEvent.getGachaRewards") draws.push_back(c);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(ITEM_OF(draws[0]["args"], 0), 71201);
  EXPECT_EQ(ITEM_OF(draws[0]["args"], 2), "tokens");
  EXPECT_EQ(ITEM_OF(draws[0]["args"], 3), 6);
  EXPECT_EQ(draws[0]["answer"]["rewards"].size(), 6u);
  EXPECT_EQ(ITEM_OF(draws[1]["args"], 2), "coins");
  EXPECT_EQ(ITEM_OF(draws[1]["args"], 3), 2);
  // The number of rewards must equal the count sent at index 3, here 2 and above 6.
  EXPECT_EQ(draws[1]["answer"]["rewards"].size(), 2u);
  EXPECT_EQ(draws[1]["answer"]["coin"], 8);
}

}  // namespace
}  // namespace dw::test
