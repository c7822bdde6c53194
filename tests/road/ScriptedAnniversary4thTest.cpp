// The fourth anniversary as the player meets it (fixtures/scripts/anniversary4th.txt through the application object
// against the local server): the HUD's button opens the hub, whose call reached the server in the event's shape; a
// boss battle started, won and finished under its code and naming its boss, its kill counted and claimed, the energy
// restored, the global screen's track.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

platform::Value anniversary4thCalls(const platform::Value& calls, const std::string& name) {
  platform::Value out = platform::Value::array();
  for (const platform::Value& c : calls)
    if (c["call"] == name) out.push_back(c);
  return out;
}

TEST(ScriptedAnniversary4th, TheHubABossBattleWonItsKillClaimedAndTheGlobalTrack) {
  auto run = playRoad("anniversary4th.txt",
                      { "anniversary4th-hub.png", "anniversary4th-bosses.png", "anniversary4th-track.png",
                        "anniversary4th-battle.png", "anniversary4th-won.png", "anniversary4th-claimed.png",
                        "anniversary4th-restored.png", "anniversary4th-global.png", "anniversary4th-village.png" });
  ASSERT_TRUE(run);
  EXPECT_FALSE(Character::is_anniversary_event) << "the result popup cleared the event's flag";
  EXPECT_EQ(Character::account_tokens.get(), 950) << "the restore's 50 tokens";
  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  const platform::Value& list = (*calls)["result"];
  // The hub, the boss screen twice and the global screen, each asking for the record; the hubs left for a screen
  // that takes their place, and the hub opened by the close of a screen, ask again.
  const platform::Value data = anniversary4thCalls(list, "AnniversaryService.getData");
  ASSERT_GE(data.size(), 4u);
  EXPECT_EQ(data[0]["args"], platform::Value::array({ 74101, Character::sessionkey }));
  EXPECT_EQ(data[0]["answer"]["data"]["energy"], 100);
  const platform::Value starts = anniversary4thCalls(list, "AnniversaryService.startBattleCapture");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0]["args"], platform::Value::array({ 74101, Character::sessionkey, 0 }));
  EXPECT_EQ(starts[0]["answer"]["enemy_id"], "ene_9401");
  // The engine's finish: the boss named, the started code, answered, and the kill counted.
  const platform::Value finishes = anniversary4thCalls(list, "AnniversaryEvent2026.finishBattle");
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_EQ(finishes[0]["args"][1], "ene_9401");
  EXPECT_EQ(finishes[0]["args"][2], starts[0]["answer"]["battle_code"]);
  EXPECT_EQ(finishes[0]["answer"]["status"], 1);
  const auto finishCalls = replyTo(*run, "DevServer.finishCalls", nullptr);
  ASSERT_TRUE(finishCalls);
  bool digestChecked = false;
  for (const platform::Value& f : (*finishCalls)["result"])
    if (f["call"] == "AnniversaryEvent2026.finishBattle") {
      digestChecked = true;
      EXPECT_EQ(f["digestOk"], true);
      EXPECT_EQ(f["named"]["bossId"], "ene_9401");
      const std::string input = f["digestInput"].get<std::string>();
      EXPECT_EQ(input.rfind("74101ene_9401" + starts[0]["answer"]["battle_code"].get<std::string>(), 0), 0u)
          << "the digest's input: char_id, boss, code, ...: " << input;
    }
  EXPECT_TRUE(digestChecked);
  const platform::Value claims = anniversary4thCalls(list, "AnniversaryService.claimProgressReward");
  ASSERT_EQ(claims.size(), 1u);
  EXPECT_EQ(claims[0]["args"], platform::Value::array({ 74101, Character::sessionkey, 0, 0 }));
  EXPECT_EQ(claims[0]["answer"]["totalKills"], 1);
  EXPECT_EQ(claims[0]["answer"]["reward_got"], "material_2:3");
  const platform::Value restores = anniversary4thCalls(list, "AnniversaryService.restoreEnergy");
  ASSERT_EQ(restores.size(), 1u);
  EXPECT_EQ(restores[0]["answer"]["account_tokens"], 950);
  const platform::Value tracks = anniversary4thCalls(list, "AnniversaryService.getBattleProgress");
  ASSERT_EQ(tracks.size(), 3u);
  EXPECT_EQ(tracks[2]["args"][2], 5) << "the global track";
}

}  // namespace
}  // namespace dw::test
