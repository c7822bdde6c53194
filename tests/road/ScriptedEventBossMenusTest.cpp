// The event boss menus as the player meets them: fixtures/scripts/shadow-circus.txt, world-master-games.txt and
// world-cup.txt played
// headless against the local server through the application object, with a picture of each page (snapshots/<script>/);
// what the server received of the refill, the signed start and the engine's finish of the won battle, and what that
// battle paid against its boss card and its Victory.
#include <gtest/gtest.h>

#include "EventPayOnRoad.h"
#include "Managers/REVAD.h"
#include "RoadScript.h"
#include "Storage/Character.h"
#include "platform/crypto/Digest.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

// Filters a server call log by exact method name, keeping the order in which the calls were
// recorded. Matching entries are copied into a new array, so the result stands apart from the
// reply it came from. No match gives an empty array, not null, so callers can check for exactly
// one call or for none. The three event tests use it on both the event log and the finish log.
Value circusCallsNamed(const Value& calls, const std::string& name) {
  Value out = Value::array();
  for (const Value& c : calls)
    if (c["call"] == name) out.push_back(c);
  return out;
}

TEST(ScriptedEventBossMenus, TheShadowCircusPagesARefillAndABattleWonAndFinished) {
  // Built before the run because the picture callback feeds it by reference while the script
  // plays; the comparison can only come once the run is over.
  PayOnRoad pay(eventPay("shadow-circus.txt"));
  auto run = playRoad("shadow-circus.txt",
                      { "circus.png", "circus-rewards.png", "circus-training.png", "circus-milestones.png",
                        "circus-boss-2.png", "circus-refill.png", "circus-after-escape.png", "circus-boss-1.png",
                        "circus-battle.png", "circus-won.png", "circus-village.png" },
                      [&](const std::string& picture, RoadRun& at) { pay.at(picture, at); });
  // Fatal on purpose: everything below dereferences the run.
  ASSERT_TRUE(run);
  pay.expectPaid(*run);
  EXPECT_FALSE(Character::is_circus_event) << "the result popup cleared the event's flags";
  // The balance also tells how often the refill was charged: 950 + 50 gives a start of 1000, and a
  // second charge would leave 900.
  EXPECT_EQ(Character::account_tokens.get(), 950) << "the refill's 50 tokens, taken once";

  // Asked after the script has ended, so the log covers the whole run and the counts below are
  // totals, not a state midway.
  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  const Value refills = circusCallsNamed((*calls)["result"], "ShadowCircusEvent2026.refillEnergy");
  // An assertion, not an expectation, because the next line indexes the first entry.
  ASSERT_EQ(refills.size(), 1u) << "the question closed with Escape sent nothing";
  EXPECT_EQ(refills[0]["answer"]["status"], 1);
  const Value starts = circusCallsNamed((*calls)["result"], "ShadowCircusEvent2026.startBattle");
  ASSERT_EQ(starts.size(), 1u);
  const Value& args = starts[0]["args"];
  // The count guards the reads by position below: 0 is the character id, 1 the boss, 2 the
  // agility, 3 the stats text and 4 the digest.
  ASSERT_EQ(args.size(), 6u);
  EXPECT_EQ(args[1], "ene_9321") << "the first boss, picked again";
  const std::string stats = platform::toString(args[3]);
  // Searching backwards from position 0 can only match at the very start, so a result of 0 means
  // the text begins with this prefix. The hit points after it are left open.
  EXPECT_EQ(stats.rfind("id:ene_9321|hp:", 0), 0u) << stats;
  // Char id, boss, stats text and agility joined with nothing between them, signed with the kit's battle hash.
  const std::string input = platform::toString(args[0]) + "ene_9321" + stats + platform::toString(args[2]);
  // The stats text (position 3) goes before the agility (position 2), so the joined order differs
  // from the argument order. Swapping them here would give another digest.
  EXPECT_EQ(args[4], Value(REVAD::battleHash(input)));
  EXPECT_EQ(args[4], starts[0]["expectedHash"]) << "the server joins the digest's values as the client did";
  // Fatal because the finish is matched below against the code in this answer.
  ASSERT_EQ(starts[0]["answer"]["status"], 1);

  // Finishes are kept in a log of their own, whose entries are read by field name instead of by
  // argument position.
  const auto finishes = replyTo(*run, "DevServer.finishCalls", nullptr);
  ASSERT_TRUE(finishes);
  const Value ours = circusCallsNamed((*finishes)["result"], "ShadowCircusEvent2026.finishBattle");
  ASSERT_EQ(ours.size(), 1u);
  EXPECT_EQ(ours[0]["named"]["bossId"], "ene_9321");
  EXPECT_EQ(ours[0]["named"]["code"], starts[0]["answer"]["code"]) << "the finish names the started battle";
  // The server's own verdict on the finish's digest; the test does not recompute it as it does for
  // the start.
  EXPECT_TRUE(ours[0]["digestOk"].get<bool>());
  EXPECT_EQ(ours[0]["answer"]["status"], 1);
  const Value milestones = circusCallsNamed((*calls)["result"], "ShadowCircusEvent2026.getBonusRewards");
  // One fetch in the whole run: opening the milestones a second time with another request would
  // fail here.
  ASSERT_EQ(milestones.size(), 1u);
  EXPECT_EQ(milestones[0]["answer"]["milestone"], 0);
}

TEST(ScriptedEventBossMenus, TheWorldMasterGamesPagesARefillAtItsPriceAndABattleWonAndFinished) {
  // Same order as in the circus test: the pay record first, then the run that fills it, then the
  // comparison.
  PayOnRoad pay(eventPay("world-master-games.txt"));
  auto run = playRoad("world-master-games.txt",
                      { "games.png", "games-rewards.png", "games-milestones.png", "games-refill.png",
                        "games-bosses.png", "games-battle.png", "games-won.png", "games-village.png" },
                      [&](const std::string& picture, RoadRun& at) { pay.at(picture, at); });
  ASSERT_TRUE(run);
  pay.expectPaid(*run);
  EXPECT_FALSE(Character::is_world_master_games_event) << "the result popup cleared the event's flags";
  // 1000 less 30; a refill charged at the circus price of 50 would leave 950.
  EXPECT_EQ(Character::account_tokens.get(), 970) << "the refill's 30 tokens, taken once";

  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  // Only the number of refills matters here, so nothing is indexed and a plain expectation is
  // enough.
  EXPECT_EQ(circusCallsNamed((*calls)["result"], "WorldMasterGames2025.refillEnergy").size(), 1u);
  const Value starts = circusCallsNamed((*calls)["result"], "WorldMasterGames2025.startBattle");
  ASSERT_EQ(starts.size(), 1u);
  const Value& args = starts[0]["args"];
  ASSERT_EQ(args.size(), 6u);
  EXPECT_EQ(args[1], "ene_9323");
  // Here the digest is held only against the server's expected value; the joined text is not
  // rebuilt as in the other two tests.
  EXPECT_EQ(args[4], starts[0]["expectedHash"]) << "the server joins the digest's values as the client did";
  ASSERT_EQ(starts[0]["answer"]["status"], 1);

  const auto finishes = replyTo(*run, "DevServer.finishCalls", nullptr);
  ASSERT_TRUE(finishes);
  const Value ours = circusCallsNamed((*finishes)["result"], "WorldMasterGames2025.finishBattle");
  ASSERT_EQ(ours.size(), 1u);
  EXPECT_EQ(ours[0]["named"]["bossId"], "ene_9323");
  EXPECT_EQ(ours[0]["named"]["code"], starts[0]["answer"]["code"]);
  EXPECT_TRUE(ours[0]["digestOk"].get<bool>());
  EXPECT_EQ(ours[0]["answer"]["status"], 1);
}

TEST(ScriptedEventBossMenus, TheWorldCupPagesARefillABattleWonAndFinishedThePredictionsAndAPenaltyGame) {
  PayOnRoad pay(eventPay("world-cup.txt"));
  auto run =
      playRoad("world-cup.txt",
               { "worldcup.png", "worldcup-rewards.png", "worldcup-training.png", "worldcup-milestones.png",
                 "worldcup-boss-2.png", "worldcup-refill.png", "worldcup-after-escape.png", "worldcup-boss-1.png",
                 "worldcup-battle.png", "worldcup-won.png", "worldcup-village.png", "worldcup-countries.png",
                 "worldcup-champion.png", "worldcup-matches.png", "worldcup-periods.png", "worldcup-prizes.png",
                 "worldcup-penalty-cover.png", "worldcup-penalty.png", "worldcup-closed.png" },
               [&](const std::string& picture, RoadRun& at) { pay.at(picture, at); });
  ASSERT_TRUE(run);
  pay.expectPaid(*run);
  EXPECT_FALSE(Character::is_worldcup_event) << "the finish cleared the event's flag";
  // 1000 - 50 - 100 - 50 = 800, so any of the three charged twice or left out shows in the
  // balance.
  EXPECT_EQ(Character::account_tokens.get(), 800) << "the refill's 50, the champion prediction's 100, the match's 50";

  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  const Value refills = circusCallsNamed((*calls)["result"], "WorldCupEvent2026.refillEnergy");
  ASSERT_EQ(refills.size(), 1u) << "the question closed with Escape sent nothing";
  EXPECT_EQ(refills[0]["answer"]["energy"], 10);
  const Value starts = circusCallsNamed((*calls)["result"], "WorldCupEvent2026.startBattle");
  ASSERT_EQ(starts.size(), 1u);
  const Value& args = starts[0]["args"];
  ASSERT_EQ(args.size(), 6u);
  EXPECT_EQ(args[1], "ene_9325") << "the first boss, picked again";
  const std::string stats = platform::toString(args[3]);
  EXPECT_EQ(stats.rfind("id:ene_9325|hp:", 0), 0u) << stats;
  // Char id, boss, stats text and agility joined with nothing between them, in lower-case hexadecimal SHA-256.
  const std::string input = platform::toString(args[0]) + "ene_9325" + stats + platform::toString(args[2]);
  // Plain SHA-256 is used for this event, where the circus start goes through the kit's battle
  // hash; the two are not interchangeable.
  EXPECT_EQ(args[4], Value(platform::crypto::sha256Hex(input)));
  EXPECT_EQ(args[4], starts[0]["expectedHash"]) << "the server joins the digest's values as the client did";
  ASSERT_EQ(starts[0]["answer"]["status"], 1);

  const auto finishes = replyTo(*run, "DevServer.finishCalls", nullptr);
  ASSERT_TRUE(finishes);
  const Value ours = circusCallsNamed((*finishes)["result"], "WorldCupEvent2026.finishBattle");
  ASSERT_EQ(ours.size(), 1u);
  EXPECT_EQ(ours[0]["named"]["bossId"], "ene_9325");
  EXPECT_EQ(ours[0]["named"]["code"], starts[0]["answer"]["code"]) << "the finish names the started battle";
  EXPECT_TRUE(ours[0]["digestOk"].get<bool>());
  EXPECT_EQ(ours[0]["answer"]["status"], 1);
  const Value milestones = circusCallsNamed((*calls)["result"], "WorldCupEvent2026.getMilestones");
  ASSERT_EQ(milestones.size(), 1u);
  EXPECT_EQ(milestones[0]["answer"]["milestone"], 0);
  // The predictions: the eliminated country refused by the client, so the picks sent are Brazil and France.
  const Value champion = circusCallsNamed((*calls)["result"], "WorldCupEvent2026.betChampion");
  ASSERT_EQ(champion.size(), 1u);
  // The first two arguments must equal positions 0 and 5 of the battle start, which ties the
  // prediction to the same character and run. The order of the two picks counts as well.
  EXPECT_EQ(champion[0]["args"], Value::array({ args[0], args[5], "Brazil", "France" }));
  EXPECT_EQ(champion[0]["answer"]["status"], 1);
  const Value match = circusCallsNamed((*calls)["result"], "WorldCupEvent2026.betMatch");
  ASSERT_EQ(match.size(), 1u);
  // Positions 0 and 1 are not checked for the match prediction; 2 and 3 hold which match and which
  // side was picked.
  EXPECT_EQ(ITEM_OF(match[0]["args"], 2), 102);
  EXPECT_EQ(ITEM_OF(match[0]["args"], 3), "France");
  // The balance in this answer equals the client's final one above, so client and server agree
  // once all three payments are made.
  EXPECT_EQ(match[0]["answer"]["account_tokens"], 800);
  // The penalty game started, and closed with the screen before its end: no finish.
  const Value games = circusCallsNamed((*calls)["result"], "WorldCupEvent2026.startMinigame");
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0]["answer"]["status"], 1);
  // The code kept by the client is the penalty game's, not that of the boss battle won earlier,
  // and closing the screen leaves it in place.
  EXPECT_EQ(Character::battle_code, games[0]["answer"]["battle_code"].get<std::string>());
  EXPECT_TRUE(circusCallsNamed((*calls)["result"], "WorldCupEvent2026.finishMiniGame").empty());
}

}  // namespace
}  // namespace dw::test
