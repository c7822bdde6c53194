// The seasonal event screens as the player meets them: their input scripts (fixtures/scripts/halloween.txt,
// halloween-lost.txt, yinyang.txt, summer-2025.txt, independence.txt, confronting-death.txt and
// confronting-death-lost.txt) played headless against the local server through the application object, with a picture of
// each step (snapshots/<script>/); what the server received of the event's calls and of the battle finish.
#include <gtest/gtest.h>

#include "EventPayOnRoad.h"
#include "RewardSlotsOnRoad.h"
#include "RoadScript.h"
#include "Storage/Character.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

// Picks the entries whose `call` equals the full name, service prefix included, and copies them in
// log order into a new array. A name that was not called gives an empty array and not null, so the
// tests can compare its size with 0 or index it after checking the size.
Value seasonalCallsNamed(const Value& calls, const std::string& name) {
  Value out = Value::array();
  for (const Value& c : calls)
    if (c["call"] == name) out.push_back(c);
  return out;
}

// The road is checked from three sides: what the result popup showed while the script was still
// playing, what the record holds afterwards, and what the server logged of the start and the
// finish. The battle code from the start's answer ties the two calls together.
TEST(ScriptedSeasonalEvents, AHalloweenBattleWonIsFinishedWithItsDigestAndEndsInTheVillage) {
  // Declared before the run because the picture callback fills it by reference while the script
  // plays. The checks read it only after playRoad has returned.
  VictoryShown won;
  PayOnRoad pay(eventPay("halloween.txt"));
  auto run =
      playRoad("halloween.txt",
               { "halloween.png", "halloween-boss-1.png", "halloween-boss-2.png", "halloween-boss-locked.png",
                 "halloween-refill.png", "halloween-rules.png", "halloween-milestones.png", "halloween-rewards.png",
                 "halloween-training.png", "halloween-gacha.png", "halloween-gacha-prizes.png", "halloween-battle.png",
                 "halloween-won.png", "halloween-village.png" },
               [&](const std::string& picture, RoadRun& at) {
                 // The popup has to be read at this picture: the script goes on to the village, so
                 // the stage no longer shows the victory once the run is over.
                 if (picture == "halloween-won.png") won = victoryShown(at.app->stage());
                 pay.at(picture, at);
               });
  ASSERT_TRUE(run);
  // This comes after the ASSERT because it dereferences the run, which is empty when the road
  // failed.
  pay.expectPaid(*run);
  // The popup shows what the boss page promised: the row's 2400 XP and 4000 gold at level 80, and its drop.
  EXPECT_EQ(won.status, "Victory !");
  EXPECT_EQ(won.xp, "2400");
  EXPECT_EQ(won.gold, "4000");
  EXPECT_EQ(won.itemSlots, std::vector<std::string> { "item0" });
  EXPECT_FALSE(Character::is_halloween_event) << "the result popup cleared the event's flags";
  EXPECT_EQ(Character::battle_code, "");
  // The balance before the refill is therefore 1000; a refill charged twice would leave 900.
  EXPECT_EQ(Character::account_tokens.get(), 950) << "the refill's 50 tokens, taken once";

  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  const Value starts = seasonalCallsNamed((*calls)["result"], "HalloweenEvent2025.startBattle");
  // An ASSERT and not an EXPECT, since the lines below index the first entry. Exactly one also
  // rules out a start sent twice.
  ASSERT_EQ(starts.size(), 1u);
  const Value& args = starts[0]["args"];
  EXPECT_EQ(ITEM_OF(args, 0), 71201);
  EXPECT_EQ(ITEM_OF(args, 1), "ene_9301");
  // Position 4 holds the client's digest. It is compared with the one the server logged for the
  // same call, so the test needs no digest of its own.
  EXPECT_EQ(ITEM_OF(args, 4), starts[0]["expectedHash"]) << "the server joins the digest's values as the client did";
  // The finish checks below take the battle code from this answer, so a refused start ends the
  // test here.
  ASSERT_EQ(starts[0]["answer"]["status"], 1);

  // Finishes are read from a log of their own, where the values are found by name under `named`;
  // the start's were read by position in `args`.
  const auto finishes = replyTo(*run, "DevServer.finishCalls", nullptr);
  ASSERT_TRUE(finishes);
  const Value ours = seasonalCallsNamed((*finishes)["result"], "HalloweenEvent2025.finishBattle");
  ASSERT_EQ(ours.size(), 1u);
  const Value& finish = ours[0];
  EXPECT_EQ(finish["named"]["bossId"], "ene_9301");
  EXPECT_EQ(finish["named"]["code"], starts[0]["answer"]["code"]) << "the finish names the started battle";
  // Taken from the call itself, so the check does not depend on how much damage the fight dealt.
  // It is turned into text because the digest joins text.
  const std::string damage = platform::toString(finish["named"]["damage"]);
  // The parts are joined with no separator, and their order matters: 71201, boss, code, damage,
  // payload. With a code of "abc", a damage of 900 and a payload of "p" the text would be
  // "71201ene_9301abc900p".
  EXPECT_EQ(finish["digestInput"], "71201ene_9301" + starts[0]["answer"]["code"].get<std::string>() + damage +
                                       finish["named"]["payload"].get<std::string>());
  EXPECT_TRUE(finish["digestOk"].get<bool>());
  EXPECT_EQ(finish["answer"]["status"], 1);
  // The XP and gold are strings here, the same figures the popup showed, and the drops are a
  // nested list. The comparison is exact, so a number 2400 or a second drop would fail it.
  EXPECT_EQ(finish["answer"]["result"], Value::array({ "2400", "4000", Value::array({ "wpn_1" }) }))
      << "the boss's row at level 80: level * 30 XP, level * 50 gold and its first drop";
  const Value states = seasonalCallsNamed((*calls)["result"], "HalloweenEvent2025.getBattleData");
  EXPECT_EQ(states.size(), 1u) << "the menu is not opened again after the battle";
}

TEST(ScriptedSeasonalEvents, AHalloweenBattleLostSendsNoFinishAndEndsInTheVillage) {
  auto run = playRoad("halloween-lost.txt", { "halloween-lost.png", "halloween-lost-village.png" });
  ASSERT_TRUE(run);
  EXPECT_FALSE(Character::is_halloween_event);
  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  // Counting the start gives the zero below its meaning: a battle was begun and lost, not skipped.
  EXPECT_EQ(seasonalCallsNamed((*calls)["result"], "HalloweenEvent2025.startBattle").size(), 1u);
  const auto finishes = replyTo(*run, "DevServer.finishCalls", nullptr);
  ASSERT_TRUE(finishes);
  EXPECT_EQ(seasonalCallsNamed((*finishes)["result"], "HalloweenEvent2025.finishBattle").size(), 0u)
      << "a loss sends nothing";
}

TEST(ScriptedSeasonalEvents, TheYinYangTracksAreAskedByTheirTypesAndAYinMilestoneIsClaimed) {
  PayOnRoad pay(eventPay("yinyang.txt"));
  auto run = playRoad("yinyang.txt",
                      { "yinyang.png", "yinyang-boss.png", "yinyang-yin.png", "yinyang-yang.png",
                        "yinyang-training.png", "yinyang-won.png", "yinyang-claimed.png" },
                      [&](const std::string& picture, RoadRun& at) { pay.at(picture, at); });
  ASSERT_TRUE(run);
  pay.expectPaid(*run);
  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  const Value& list = (*calls)["result"];
  // The three requests are Yin, Yang and Yin again. Each entry keeps the answer given at that
  // moment, so the third can show a milestone count of 1 after the battle.
  const Value tracks = seasonalCallsNamed(list, "YinYangEvent.getBonusRewards");
  ASSERT_EQ(tracks.size(), 3u);
  EXPECT_EQ(ITEM_OF(tracks[0]["args"], 2), 0) << "Yin";
  EXPECT_EQ(ITEM_OF(tracks[1]["args"], 2), 1) << "Yang";
  EXPECT_EQ(ITEM_OF(tracks[2]["args"], 2), 0);
  EXPECT_EQ(tracks[2]["answer"]["milestone"], 1) << "the battle counted";
  const Value claims = seasonalCallsNamed(list, "YinYangEvent.claimBonusRewards");
  ASSERT_EQ(claims.size(), 1u);
  // The claim names its track at the same position and with the same value as the requests above,
  // 0 for Yin.
  EXPECT_EQ(ITEM_OF(claims[0]["args"], 2), 0);
  EXPECT_EQ(ITEM_OF(claims[0]["args"], 3), 0);
  EXPECT_EQ(claims[0]["answer"]["reward"], Value::array({ "tokens_20" }));
  const Value starts = seasonalCallsNamed(list, "YinYangEvent.startBattle");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(ITEM_OF(starts[0]["args"], 4), starts[0]["expectedHash"]);
  const auto finishes = replyTo(*run, "DevServer.finishCalls", nullptr);
  ASSERT_TRUE(finishes);
  const Value ours = seasonalCallsNamed((*finishes)["result"], "YinYangEvent.finishBattle");
  ASSERT_EQ(ours.size(), 1u);
  EXPECT_TRUE(ours[0]["digestOk"].get<bool>());
}

TEST(ScriptedSeasonalEvents, TheSummerMenuItsPanelsAndTheScreensOverIt) {
  auto run = playRoad("summer-2025.txt", { "summer.png", "summer-help.png", "summer-battle.png",
                                           "summer-battle-locked.png", "summer-milestones.png", "summer-rewards.png",
                                           "summer-training.png", "summer-gacha.png", "summer-village.png" });
  ASSERT_TRUE(run);
  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  const Value states = seasonalCallsNamed((*calls)["result"], "SummerEvent2025.getBattleData");
  ASSERT_EQ(states.size(), 1u);
  // The whole object is compared, so another boss listed beside the first would fail this even if
  // it were marked false.
  EXPECT_EQ(states[0]["answer"]["bosses"], (Value { { "ene_9309", true } })) << "only the first boss is open";
  EXPECT_EQ(seasonalCallsNamed((*calls)["result"], "SummerEvent2025.getBonusRewards").size(), 1u);
}

TEST(ScriptedSeasonalEvents, TheIndependenceHubItsSpendingTrackAndItsGlobalMilestones) {
  auto run = playRoad("independence.txt",
                      { "independence.png", "independence-battle.png", "independence-boss.png",
                        "independence-spending.png", "independence-spending-claimed.png", "independence-global.png",
                        "independence-milestones.png", "independence-rewards.png", "independence-gacha.png",
                        "independence-leaderboard.png", "independence-village.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(Character::account_tokens.get(), 950) << "the refill's 50 tokens, taken once";
  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  const Value& list = (*calls)["result"];
  const Value states = seasonalCallsNamed(list, "IndependenceEvent2025.getBattleData");
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0]["answer"]["boss_unlocked"], false) << "the fifth boss was shown locked";
  const Value spending = seasonalCallsNamed(list, "IndependenceEvent2025.getSpendingRewards");
  ASSERT_EQ(spending.size(), 1u);
  // The 50 tokens that brought the balance to 950 are the same 50 counted here, just enough for
  // the tier claimed below, whose requirement is 50.
  EXPECT_EQ(spending[0]["answer"]["spent"], 50) << "the refill counts as spent";
  const Value claims = seasonalCallsNamed(list, "IndependenceEvent2025.claimSpendingRewards");
  ASSERT_EQ(claims.size(), 1u);
  EXPECT_EQ(ITEM_OF(claims[0]["args"], 2), 50) << "the tier named by its requirement";
  EXPECT_EQ(claims[0]["answer"]["status"], 1);
  // The total of 4 holds only when both claims were credited to the record and it held none of
  // this material before.
  EXPECT_EQ(Character::getMaterialAmount("material_1"), 3 + 1) << "the tier's three, and the global tier's one";
  const Value global = seasonalCallsNamed(list, "IndependenceEvent2025.claimGlobalBonusRewards");
  ASSERT_EQ(global.size(), 1u);
  EXPECT_EQ(global[0]["answer"]["reward"], Value::array({ "material_1" }));
  EXPECT_EQ(seasonalCallsNamed(list, "IndependenceEvent2025.getGlobalBonusRewards").size(), 2u) << "opened again";
  // No battle is started on this road, although its battle and boss pages are opened.
  EXPECT_TRUE(seasonalCallsNamed(list, "IndependenceEvent2025.startBattle").empty());
}

// The events' calls of a run, in the order the server received them.
std::vector<std::string> confrontingDeathCalls(const Value& list) {
  std::vector<std::string> out;
  for (const Value& c : list) {
    const std::string call = c["call"].get<std::string>();
    // `rfind` with position 0 tests only the start of the name. The prefix is 26 characters long
    // with its dot, so "ConfrontingDeathEvent2025.startBattle" becomes "startBattle"; the prefix
    // and the 26 must change together.
    if (call.rfind("ConfrontingDeathEvent2025.", 0) == 0) out.push_back(call.substr(26));
  }
  return out;
}

TEST(ScriptedSeasonalEvents, AConfrontingDeathRunIsTwoBattlesAndOneFinishBetweenThreeScenes) {
  PayOnRoad pay(eventPay("confronting-death.txt"));
  auto run = playRoad("confronting-death.txt",
                      { "confronting-death.png", "confronting-death-training.png", "confronting-death-milestones.png",
                        "confronting-death-boss.png", "confronting-death-scene-1.png", "confronting-death-battle-1.png",
                        "confronting-death-scene-2.png", "confronting-death-battle-2.png",
                        "confronting-death-scene-3.png", "confronting-death-won.png", "confronting-death-village.png" },
                      [&](const std::string& picture, RoadRun& at) { pay.at(picture, at); });
  ASSERT_TRUE(run);
  pay.expectPaid(*run);
  // The shell counts two battles while the server's log below has a single start, so the second
  // battle runs under the first one's code.
  EXPECT_EQ(run->app->document()->confronting_death_battle_counter, 2) << "two battles launched by the shell";
  EXPECT_EQ(run->app->document()->confronting_death_scene, "scene_3");
  EXPECT_FALSE(Character::is_confronting_death_event) << "the result popup cleared the event's flags";
  EXPECT_EQ(Character::battle_code, "");
  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  const Value& list = (*calls)["result"];
  // The exact list is compared, so an extra call or another order fails. This event's finish
  // appears in the event log as well as in the finish log read below.
  EXPECT_EQ(confrontingDeathCalls(list),
            (std::vector<std::string> { "getBattleData", "getBonusRewards", "startBattle", "finishBattle" }))
      << "nothing is sent between the battles";
  const Value starts = seasonalCallsNamed(list, "ConfrontingDeathEvent2025.startBattle");
  ASSERT_EQ(starts.size(), 1u);
  // The start goes out before the first battle but already names an enemy of the second; the
  // finish must carry the same id.
  EXPECT_EQ(ITEM_OF(starts[0]["args"], 1), "ene_9318") << "the first enemy of the second battle";
  EXPECT_EQ(ITEM_OF(starts[0]["args"], 4), starts[0]["expectedHash"]);
  const auto finishes = replyTo(*run, "DevServer.finishCalls", nullptr);
  ASSERT_TRUE(finishes);
  const Value ours = seasonalCallsNamed((*finishes)["result"], "ConfrontingDeathEvent2025.finishBattle");
  ASSERT_EQ(ours.size(), 1u);
  EXPECT_EQ(ours[0]["named"]["bossId"], "ene_9318");
  EXPECT_EQ(ours[0]["named"]["code"], starts[0]["answer"]["code"]) << "the run's one battle code";
  EXPECT_TRUE(ours[0]["digestOk"].get<bool>());
  EXPECT_EQ(ours[0]["answer"]["status"], 1);
}

TEST(ScriptedSeasonalEvents, AConfrontingDeathRunLostInItsSecondBattleSendsNothing) {
  auto run =
      playRoad("confronting-death-lost.txt", { "confronting-death-lost.png", "confronting-death-lost-village.png" });
  ASSERT_TRUE(run);
  // A count of 2 shows that the first battle was won and the loss came in the second.
  EXPECT_EQ(run->app->document()->confronting_death_battle_counter, 2);
  EXPECT_FALSE(Character::is_confronting_death_event);
  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  // The list ends with the start: no finish in the event log, and the finish log is checked for
  // one too.
  EXPECT_EQ(confrontingDeathCalls((*calls)["result"]), (std::vector<std::string> { "getBattleData", "startBattle" }));
  const auto finishes = replyTo(*run, "DevServer.finishCalls", nullptr);
  ASSERT_TRUE(finishes);
  EXPECT_TRUE(seasonalCallsNamed((*finishes)["result"], "ConfrontingDeathEvent2025.finishBattle").empty());
}

}  // namespace
}  // namespace dw::test
