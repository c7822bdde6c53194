// The fourth anniversary as the player meets it (fixtures/scripts/anniversary4th.txt through the application object
// against the local server): the HUD's button opens the hub, whose call reached the server in the event's shape; a
// boss battle started, won and finished under its code and naming its boss, its Victory with the boss row's XP, gold
// and drop, its kill counted and claimed, the energy restored, the global screen's track, the point rewards' first
// claim, the ranking and its prizes, every prize slot drawn.
#include <gtest/gtest.h>

#include <map>

#include "EventPayOnRoad.h"
#include "RewardSlotsOnRoad.h"
#include "RoadScript.h"
#include "Storage/Character.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

platform::Value anniversary4thCalls(const platform::Value& calls, const std::string& name) {
  platform::Value out = platform::Value::array();
  for (const platform::Value& c : calls)
    if (c["call"] == name) out.push_back(c);
  return out;
}

TEST(ScriptedAnniversary4th, TheHubABossBattleWonItsKillClaimedAndTheGlobalTrack) {
  VictoryShown won;
  PayOnRoad pay(eventPay("anniversary4th.txt"));
  auto run = playRoad(
      "anniversary4th.txt",
      { "anniversary4th-hub.png", "anniversary4th-bosses.png", "anniversary4th-track.png", "anniversary4th-battle.png",
        "anniversary4th-won.png", "anniversary4th-claimed.png", "anniversary4th-restored.png",
        "anniversary4th-global.png", "anniversary4th-points.png", "anniversary4th-points-claimed.png",
        "anniversary4th-village.png", "anniversary4th-ranking.png", "anniversary4th-prizes.png" },
      [&](const std::string& picture, RoadRun& at) {
        if (picture == "anniversary4th-won.png") won = victoryShown(at.app->stage());
        pay.at(picture, at);
        // Every prize slot of the kill tracks, the point rewards and the ranking prizes is drawn, the counted
        // materials ("material_2:3") among them.
        const std::map<std::string, std::vector<std::string>> prizeSlots {
          { "anniversary4th-track.png", slotRow("progressMC.iconMc", 8) },
          { "anniversary4th-global.png", slotRow("progressMC.iconMc", 8) },
          { "anniversary4th-points.png", slotRow("IconMc_", 18, ".iconMc0") },
          { "anniversary4th-prizes.png", slotRow("iconMc", 17) },
        };
        if (auto slots = prizeSlots.find(picture); slots != prizeSlots.end()) {
          EXPECT_EQ(slotsWithIcons(at.app->stage(), slots->second), slots->second) << picture;
        }
      });
  ASSERT_TRUE(run);
  pay.expectPaid(*run);
  // The first boss's row at Matsuri's level 80: level * 60 XP, level * 100 gold and its drop.
  EXPECT_EQ(won.status, "Victory !");
  EXPECT_EQ(won.xp, "4800");
  EXPECT_EQ(won.gold, "8000");
  EXPECT_EQ(won.itemSlots, std::vector<std::string> { "item0" }) << "the drop is drawn in the first slot";
  EXPECT_FALSE(Character::is_anniversary_event) << "the result popup cleared the event's flag";
  EXPECT_EQ(Character::account_tokens.get(), 19950) << "the restore's 50 tokens";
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
  EXPECT_EQ(ITEM_OF(finishes[0]["args"], 1), "ene_9401");
  EXPECT_EQ(ITEM_OF(finishes[0]["args"], 2), starts[0]["answer"]["battle_code"]);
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
  EXPECT_EQ(restores[0]["answer"]["account_tokens"], 19950);
  const platform::Value tracks = anniversary4thCalls(list, "AnniversaryService.getBattleProgress");
  ASSERT_EQ(tracks.size(), 3u);
  EXPECT_EQ(ITEM_OF(tracks[2]["args"], 2), 5) << "the global track";
  // The point rewards: 1000 and the won battle's 100; the first threshold claimed.
  const platform::Value points = anniversary4thCalls(list, "AnniversaryService.claimPointReward");
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(ITEM_OF(points[0]["args"], 2), 0);
  EXPECT_EQ(points[0]["answer"]["points"], 1100);
  EXPECT_EQ(points[0]["answer"]["claim_status"], "1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  // The ranking and its prizes, on the default service.
  const platform::Value ranking = anniversary4thCalls(list, "AnniversaryService.getRanking");
  ASSERT_EQ(ranking.size(), 1u);
  EXPECT_EQ(ranking[0]["answer"]["rank"], 13) << "Matsuri's 1100 points among the fixture's players";
  EXPECT_EQ(anniversary4thCalls(list, "AnniversaryService.getRankingRewards").size(), 1u);
}

TEST(ScriptedAnniversary4th, TheShopsAPackageTheSentoTheTrainingsTiersAndAPetPack) {
  auto run =
      playRoad("anniversary4th-shops.txt",
               { "anniversary4th-package.png", "anniversary4th-package-bought.png", "anniversary4th-package1.png",
                 "anniversary4th-sento-ninja.png", "anniversary4th-sento-pets.png", "anniversary4th-sento-pet.png",
                 "anniversary4th-training.png", "anniversary4th-training-done.png", "anniversary4th-pet.png",
                 "anniversary4th-packs.png", "anniversary4th-packs-owned.png", "anniversary4th-packs-bought.png",
                 "anniversary4th-packs-refused.png" });
  ASSERT_TRUE(run);
  // 20000 less the package (599), the ninja's token bath (60), the four tiers (1000, 1500, 2000, 2999) and the pack
  // (6999); the pet's bath was free.
  EXPECT_EQ(Character::account_tokens.get(), 20000 - 599 - 60 - 7499 - 6999);
  EXPECT_GT(Character::hasSkill("skill_11"), 0) << "the last tier";
  EXPECT_EQ(Character::hasSkill("skill_10"), 0) << "replaced by the last tier";
  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  const platform::Value& list = (*calls)["result"];
  const platform::Value packages = anniversary4thCalls(list, "AnniversaryService.buyPackage");
  ASSERT_EQ(packages.size(), 1u);
  EXPECT_EQ(packages[0]["args"], platform::Value::array({ 74101, Character::sessionkey, 2, 0 }));
  EXPECT_EQ(packages[0]["answer"]["tokens_cost"], 599);
  const platform::Value baths = anniversary4thCalls(list, "AnniversaryService.startPetSento");
  ASSERT_EQ(baths.size(), 1u);
  EXPECT_EQ(ITEM_OF(baths[0]["args"], 2), "btn_free");
  EXPECT_EQ(baths[0]["answer"]["status"], 1);
  const platform::Value tiers = anniversary4thCalls(list, "AnniversaryService.buySkillFromTraining");
  ASSERT_EQ(tiers.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(ITEM_OF(tiers[i]["args"], 3), static_cast<int>(i)) << "in order";
    EXPECT_EQ(tiers[i]["answer"]["status"], 1);
  }
  const platform::Value packs = anniversary4thCalls(list, "TailedBeasts.buyPack");
  ASSERT_EQ(packs.size(), 2u);
  EXPECT_EQ(ITEM_OF(packs[0]["args"], 2), 0);
  EXPECT_EQ(packs[0]["answer"]["status"], 1);
  EXPECT_EQ(ITEM_OF(packs[1]["args"], 2), 1);
  EXPECT_EQ(packs[1]["answer"]["status"], 2) << "the second pack's price is beyond what is left";
}

}  // namespace
}  // namespace dw::test
