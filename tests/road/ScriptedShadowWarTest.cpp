// The Shadow War as the player meets it (fixtures/scripts/shadow-war.txt) against the local server: from the
// village's arena scroll into the home, its season card, the squad panel and a player's profile, the enemy popup
// with a refill and a paid refresh, a fight the player runs away from, the reward popup and the home again, the
// statistics card, the season rewards, the leaderboard, the league table and the live board; a picture of each step
// (snapshots/shadow-war/). Then what the server received: the calls in their order, the finish and its arguments,
// and one season request for the whole road.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

using platform::Value;

std::vector<std::string> callNames(const Value& calls) {
  std::vector<std::string> out;
  for (const Value& c : calls)
    if (platform::getString(c, "call").rfind("ShadowWar.", 0) == 0) out.push_back(platform::getString(c, "call"));
  return out;
}
const Value* first(const Value& calls, const std::string& name) {
  for (const Value& c : calls)
    if (c["call"] == name) return &c;
  return nullptr;
}

TEST(ScriptedShadowWar, HomeBattleRewardPopupAndHomeAgain) {
  auto run = playRoad("shadow-war.txt", { "shadow-card.png",
                                          "shadow-home.png",
                                          "shadow-squad-kage.png",
                                          "shadow-squad-assault.png",
                                          "shadow-squad-assault-2.png",
                                          "shadow-squad-profile.png",
                                          "shadow-enemy.png",
                                          "shadow-enemy-2.png",
                                          "shadow-refill.png",
                                          "shadow-enemy-refreshed.png",
                                          "shadow-battle.png",
                                          "shadow-battle-over.png",
                                          "shadow-home-again.png",
                                          "shadow-statistics.png",
                                          "shadow-statistics-season.png",
                                          "shadow-statistics-overall.png",
                                          "shadow-rewards.png",
                                          "shadow-rewards-league.png",
                                          "shadow-leaderboard.png",
                                          "shadow-leaderboard-2.png",
                                          "shadow-league.png",
                                          "shadow-live-board.png",
                                          "shadow-live-board-kage.png",
                                          "shadow-home-last.png" });
  ASSERT_TRUE(run);
  EXPECT_FALSE(Character::is_squad_war) << "the reward popup cleared the flag on its way back";
  EXPECT_EQ(Character::account_tokens.get(), 180)
      << "250 and the login gift's 20, less the refill's 50 and the refresh's 40";

  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  const Value& list = (*calls)["result"];
  const std::vector<std::string> names = callNames(list);
  auto count = [&](const std::string& name) { return std::count(names.begin(), names.end(), name); };
  EXPECT_EQ(count("ShadowWar.getSeason"), 1) << "the home after the battle does not ask for the season again";
  EXPECT_EQ(count("ShadowWar.getStatus"), 2) << "each home asks for the status afresh";
  EXPECT_EQ(count("ShadowWar.getEnemies"), 2) << "the battle button and the refresh";
  EXPECT_EQ(count("ShadowWar.getEnemyInfo"), 2) << "one record for each of the two fighters";
  EXPECT_EQ(count("ShadowWar.getProfile"), 1);
  EXPECT_EQ(count("ShadowWar.globalLeaderboard"), 2) << "the leaderboard and the live board's first tab, once each";

  const Value* start = first(list, "ShadowWar.startBattle");
  ASSERT_TRUE(start);
  EXPECT_EQ(start->at("args"), Value::array({ 70001, 80006 })) << "the first opponent of the refreshed list";
  const Value* finish = first(list, "ShadowWar.finishBattle");
  ASSERT_TRUE(finish);
  const Value& args = finish->at("args");  // the session key left out
  ASSERT_EQ(args.size(), 6u);
  EXPECT_EQ(args[0], 70001);
  EXPECT_EQ(args[1], start->at("answer")["id"]) << "the finish names the granted battle";
  EXPECT_EQ(args[5], false) << "running away is a defeat";
  EXPECT_EQ(finish->at("answer")["status"], 1);
  EXPECT_EQ(finish->at("answer")["trophy"], 1230) << "the server's loss took ten trophies";

  const auto finishes = replyTo(*run, "DevServer.finishCalls", nullptr);
  ASSERT_TRUE(finishes);
  bool digestChecked = false;
  for (const Value& f : (*finishes)["result"])
    if (f["call"] == "ShadowWar.executeService") digestChecked = f["digestOk"] == true;
  EXPECT_TRUE(digestChecked) << "the finish's digest is the one the server computes";

  // The second status is the one after the battle: the energy the start spent, the trophies the loss took.
  std::vector<const Value*> statuses;
  for (const Value& c : list)
    if (c["call"] == "ShadowWar.getStatus") statuses.push_back(&c);
  ASSERT_EQ(statuses.size(), 2u);
  EXPECT_EQ(statuses[0]->at("answer")["energy"], 60);
  EXPECT_EQ(statuses[1]->at("answer")["energy"], 90);
  EXPECT_EQ(statuses[1]->at("answer")["trophy"], 1230);
  EXPECT_EQ(statuses[1]->at("answer")["show_profile"], false);
}

}  // namespace
}  // namespace dw::test
