// The seasonal events' actions played from the village to their effect (the input scripts named by each test,
// against the local server through the application object, a picture of each step in snapshots/<script>/): what
// the server took and gave, what the record, the HUD and the screens show after it, and no text covering another.
#include <gtest/gtest.h>

#include <map>

#include "EventPayOnRoad.h"
#include "HudOnRoad.h"
#include "RewardSlotsOnRoad.h"
#include "RoadScript.h"
#include "Storage/Character.h"
#include "app/ScriptPlayer.h"
#include "platform/display/TextField.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

Value eventCallsNamed(RoadRun& run, const std::string& name) {
  Value out = Value::array();
  const auto calls = replyTo(run, "DevServer.eventCalls", nullptr);
  EXPECT_TRUE(calls) << "DevServer.eventCalls";
  if (calls)
    for (const Value& c : (*calls)["result"])
      if (c["call"] == name) out.push_back(c);
  return out;
}

// Plays the script, its pictures named prefix + each of `pictures`; `shown` gets the reward popup's cells with an icon
// drawn at the picture prefix + `popupAt`.
std::unique_ptr<RoadRun> playReadingPopup(const char* script, const std::string& prefix,
                                          const std::vector<std::string>& pictures, const std::string& popupAt,
                                          std::vector<std::string>& shown) {
  std::vector<std::string> files;
  files.reserve(pictures.size());
  for (const std::string& p : pictures) files.push_back(prefix + p);
  return playRoad(script, files, [&](const std::string& picture, RoadRun& at) {
    if (picture == prefix + popupAt) shown = slotsWithIcons(at.app->stage(), slotRow("rewardMC.iconMC", 6, ".icon"));
  });
}

TEST(ScriptedEventRoads, ASkillBoughtInTheSummerTrainingTakesThePlaceOfTheOneBeforeAndIsPaidOnce) {
  auto run = playRoad("summer-2025-training-buy.txt",
                      { "summer-buy-offer.png", "summer-buy-confirm.png", "summer-buy-bought.png",
                        "summer-buy-owned.png", "summer-buy-village.png" });
  ASSERT_TRUE(run);
  const Value buys = eventCallsNamed(*run, "SummerEvent2025.buySkill");
  ASSERT_EQ(buys.size(), 1u);
  EXPECT_EQ(ITEM_OF(buys[0]["args"], 2), 1) << "the second offer";
  EXPECT_EQ(buys[0]["answer"]["status"], 1);
  EXPECT_TRUE(Character::hasSkill("skill_6")) << "Tide Palm: Surge";
  EXPECT_FALSE(Character::hasSkill("skill_1")) << "the stronger form takes Tide Palm's place";
  EXPECT_EQ(Character::account_tokens.get(), 1000 - 700) << "the free price, taken once";
  expectHudFollowsRecord(*run);
}

// A draw of three on an event's lucky draw: the machine's first three prizes (its common tier's gold_1000, tokens_5 and
// material_1:2) for 50 tokens, in the reward popup, in the record, on the HUD and on the server.
struct DrawRoad {
  const char* script;
  const char* service;
  const char* pictures;  // the pictures' prefix
};
void PrintTo(const DrawRoad& road, std::ostream* out) { *out << road.script; }

class ScriptedEventDraws : public ::testing::TestWithParam<DrawRoad> {};

TEST_P(ScriptedEventDraws, ThreePrizesDrawnForTokensAreGivenAndShown) {
  const DrawRoad& road = GetParam();
  std::vector<std::string> shownPrizes;
  auto run = playReadingPopup(road.script, road.pictures,
                              { "-draw-machine.png", "-draw-prizes.png", "-draw-after.png", "-draw-village.png" },
                              "-draw-prizes.png", shownPrizes);
  ASSERT_TRUE(run);
  const Value draws = eventCallsNamed(*run, std::string(road.service) + ".getGachaRewards");
  ASSERT_EQ(draws.size(), 1u) << "one call for the one press";
  EXPECT_EQ(draws[0]["answer"]["rewards"], Value::array({ "gold_1000", "tokens_5", "material_1:2" }));
  EXPECT_EQ(shownPrizes.size(), 3u) << "each prize drawn in the popup";
  EXPECT_EQ(Character::account_tokens.get(), 1000 - 50 + 5);
  EXPECT_EQ(Character::character_gold.get(), "151000");
  EXPECT_EQ(Character::getMaterialAmount("material_1"), 2);
  expectHudFollowsRecord(*run);
}

INSTANTIATE_TEST_SUITE_P(Gachas, ScriptedEventDraws,
                         ::testing::Values(DrawRoad { "halloween-draw.txt", "HalloweenEvent2025", "halloween" },
                                           DrawRoad { "summer-2025-draw.txt", "SummerEvent2025", "summer-2025" },
                                           DrawRoad { "independence-draw.txt", "IndependenceEvent2025",
                                                      "independence" }),
                         [](const auto& info) { return std::string(info.param.service); });

// A boss battle of an event won from the village: its finish pays the boss's row at Kazan's level 80 as the boss page
// shows it (the 2025 summer and Independence pages show the gold figure as the XP, whatever the row's xp), the
// Victory shows those figures and the drop, and the record, the HUD and the server hold them (what the card promised
// against the pay: EventPayOnRoad.h, as on every event road that wins a battle).
struct BattleRoad {
  const char* script;
  const char* finish;  // the finish call
  const char* pictures;  // the pictures' prefix
  const char* xp;
  const char* gold;
  const char* drop;
};
void PrintTo(const BattleRoad& road, std::ostream* out) { *out << road.script; }

class ScriptedEventBattles : public ::testing::TestWithParam<BattleRoad> {};

TEST_P(ScriptedEventBattles, ABossBattleWonShowsAndPaysTheBossRow) {
  const BattleRoad& road = GetParam();
  const std::string prefix = road.pictures;
  VictoryShown won;
  PayOnRoad pay(eventPay(road.script));
  auto run = playRoad(road.script,
                      { prefix + "-boss.png", prefix + "-battle.png", prefix + "-won.png", prefix + "-claimed.png" },
                      [&](const std::string& picture, RoadRun& at) {
                        if (picture == prefix + "-won.png") won = victoryShown(at.app->stage());
                        pay.at(picture, at);
                      });
  ASSERT_TRUE(run);
  pay.expectPaid(*run);
  EXPECT_EQ(won.status, "Victory !");
  EXPECT_EQ(won.xp, road.xp);
  EXPECT_EQ(won.gold, road.gold);
  EXPECT_EQ(won.itemSlots, std::vector<std::string> { "item0" }) << "the drop drawn";

  const auto finishes = replyTo(*run, "DevServer.finishCalls", nullptr);
  ASSERT_TRUE(finishes);
  Value ours = Value::array();
  for (const Value& c : (*finishes)["result"])
    if (c["call"] == road.finish) ours.push_back(c);
  ASSERT_EQ(ours.size(), 1u);
  EXPECT_TRUE(ours[0]["digestOk"].get<bool>());
  EXPECT_EQ(ours[0]["answer"]["result"], Value::array({ road.xp, road.gold, Value::array({ road.drop }) }));
  EXPECT_EQ(Character::character_gold.get(), std::to_string(150000 + std::stoi(road.gold)));
  expectHudFollowsRecord(*run);
}

INSTANTIATE_TEST_SUITE_P(Events, ScriptedEventBattles,
                         ::testing::Values(BattleRoad { "summer-2025-battle-won.txt", "SummerEvent2025.finishBattle",
                                                        "summer-2025", "3200", "3200", "wpn_1" },
                                           BattleRoad { "independence-battle-won.txt",
                                                        "IndependenceEvent2025.finishBattle", "independence", "4800",
                                                        "4800", "wpn_1" },
                                           BattleRoad { "summer-2026-battle-won.txt", "SummerEvent2026.finishBattle",
                                                        "summer-2026", "6400", "6400", "wpn_2" },
                                           BattleRoad { "easter-battle-won.txt", "EasterEvent2026.finishBattle",
                                                        "easter", "4800", "4800", "wpn_2" }),
                         [](const auto& info) {
                           return std::string(info.param.finish).substr(0, std::string(info.param.finish).find('.'));
                         });

// How many of a material the server holds for the character, from its record.
int serverMaterial(RoadRun& run, const std::string& id) {
  auto record = replyTo(run, "CharacterService.getInfo",
                        Value::array({ Character::char_id, Character::sessionkey, Character::char_id, "MISSION" }));
  if (!record) return -1;
  const std::string list =
      platform::toString(platform::at(platform::at(*record, "character_inventory"), "char_materials"));
  for (size_t at = 0; at < list.size();) {
    const size_t end = std::min(list.find(',', at), list.size());
    const std::string entry = list.substr(at, end - at);
    const size_t colon = entry.find(':');
    if (entry.substr(0, colon) == id) return colon == std::string::npos ? 1 : std::stoi(entry.substr(colon + 1));
    at = end + 1;
  }
  return 0;
}

// The first battle milestone of an event claimed after a battle won: one claim for the press, its reward in the
// popup, in the record and on the server.
struct MilestoneRoad {
  const char* script;
  const char* claim;  // the claim call
  const char* pictures;  // the pictures' prefix
  const char* reward;  // the tier's reward as the server names it
  const char* material;
  int holds;  // how many of the material the character holds after the claim
};
void PrintTo(const MilestoneRoad& road, std::ostream* out) { *out << road.script; }

class ScriptedEventMilestones : public ::testing::TestWithParam<MilestoneRoad> {};

TEST_P(ScriptedEventMilestones, TheFirstBattleMilestoneIsClaimedOnceAndGiven) {
  const MilestoneRoad& road = GetParam();
  std::vector<std::string> shownPrizes;
  auto run = playReadingPopup(
      road.script, road.pictures,
      { "-milestones.png", "-milestone-claimed.png", "-milestones-after.png", "-milestone-village.png" },
      "-milestone-claimed.png", shownPrizes);
  ASSERT_TRUE(run);
  const Value claims = eventCallsNamed(*run, road.claim);
  ASSERT_EQ(claims.size(), 1u) << "one call for the one press";
  EXPECT_EQ(ITEM_OF(claims[0]["args"], 2), 0) << "the first tier";
  EXPECT_EQ(claims[0]["answer"]["reward"], Value::array({ road.reward }));
  EXPECT_EQ(shownPrizes.size(), 1u) << "the reward drawn in the popup";
  EXPECT_EQ(Character::getMaterialAmount(road.material), road.holds);
  EXPECT_EQ(serverMaterial(*run, road.material), road.holds) << "the server holds the reward too";
  expectHudFollowsRecord(*run);
}

INSTANTIATE_TEST_SUITE_P(
    Events, ScriptedEventMilestones,
    ::testing::Values(MilestoneRoad { "summer-2025-milestone.txt", "SummerEvent2025.claimBonusRewards", "summer-2025",
                                      "material_3:2", "material_3", 2 },
                      MilestoneRoad { "independence-milestone.txt", "IndependenceEvent2025.claimBonusRewards",
                                      "independence", "material_2:3", "material_2", 2 + 3 },
                      MilestoneRoad { "summer-2026-milestone.txt", "SummerEvent2026.claimBonusRewards", "summer-2026",
                                      "material_3:3", "material_3", 3 },
                      MilestoneRoad { "easter-milestone.txt", "EasterEvent2026.claimMilestone", "easter",
                                      "material_3:2", "material_3", 2 },
                      MilestoneRoad { "confronting-death-milestone.txt", "ConfrontingDeathEvent2025.claimBonusRewards",
                                      "cd", "material_3:2", "material_3", 2 }),
    [](const auto& info) { return std::string(info.param.claim).substr(0, std::string(info.param.claim).find('.')); });

TEST(ScriptedEventRoads, TheLanternGamePlayedToItsEndShowsItsResultAndGivesItsPrizes) {
  std::map<std::string, std::string> figures;
  std::vector<std::string> prizeSlots;
  auto run =
      playRoad("summer-2026-lanterns.txt",
               { "lanterns-cover.png", "lanterns-playing.png", "lanterns-result.png", "lanterns-cover-after.png",
                 "lanterns-village.png" },
               [&](const std::string& picture, RoadRun& at) {
                 if (picture != "lanterns-result.png") return;
                 for (const char* f : { "lanternCaughtMC", "lanternScoreMC", "lanternComboMC" }) {
                   auto field = std::dynamic_pointer_cast<platform::display::TextField>(
                       app::ScriptPlayer::findPart(at.app->stage(), std::string("resultMC.") + f + ".txt_value"));
                   figures[f] = field ? field->text() : "<none>";
                 }
                 for (int i = 0; i < 8; ++i)
                   if (app::ScriptPlayer::findPart(at.app->stage(), "resultMC.iconMc_" + std::to_string(i)))
                     prizeSlots.push_back("iconMc_" + std::to_string(i));
               });
  ASSERT_TRUE(run);
  const Value finishes = eventCallsNamed(*run, "SummerEvent2026.finishMinigame");
  ASSERT_EQ(finishes.size(), 1u);
  const Value& args = finishes[0]["args"];
  ASSERT_EQ(finishes[0]["answer"]["status"], 1) << "the digest and the code were accepted";
  // The panel shows the figures the finish sent: the lanterns caught, the score and the best combo.
  EXPECT_EQ(figures["lanternScoreMC"], platform::toString(ITEM_OF(args, 2)));
  EXPECT_EQ(figures["lanternCaughtMC"], platform::toString(ITEM_OF(args, 3)));
  EXPECT_EQ(figures["lanternComboMC"], platform::toString(ITEM_OF(args, 4)));
  EXPECT_EQ(finishes[0]["answer"]["rewards"], Value::array({ "material_1:2", "gold_500", "skill_9", "hair_1_0" }));
  EXPECT_EQ(prizeSlots.size(), 4u) << "a slot for each prize";
  EXPECT_EQ(Character::getMaterialAmount("material_1"), 2);
  EXPECT_TRUE(Character::hasSkill("skill_9"));
  EXPECT_EQ(Character::character_gold.get(), "150500");
  EXPECT_EQ(serverMaterial(*run, "material_1"), 2) << "the server holds the prizes too";
  expectHudFollowsRecord(*run);
}

TEST(ScriptedEventRoads, APetFrenzyPlayedToItsEndShowsItsScoreAndGivesItsPrizes) {
  std::string score;
  std::vector<std::string> prizeSlots;
  auto run = playRoad(
      "winter-pet-frenzy.txt",
      { "frenzy-cover.png", "frenzy-playing.png", "frenzy-result.png", "frenzy-cover-after.png", "frenzy-village.png" },
      [&](const std::string& picture, RoadRun& at) {
        if (picture != "frenzy-result.png") return;
        auto field = std::dynamic_pointer_cast<platform::display::TextField>(
            app::ScriptPlayer::findPart(at.app->stage(), "winPopupMC.scoreTxt"));
        score = field ? field->text() : "<none>";
        for (int i = 0; i < 5; ++i)
          if (app::ScriptPlayer::findPart(at.app->stage(), "winPopupMC.iconMc" + std::to_string(i)))
            prizeSlots.push_back("iconMc" + std::to_string(i));
      });
  ASSERT_TRUE(run);
  const Value finishes = eventCallsNamed(*run, "ChristmasEvent2025.finishMinigame");
  ASSERT_EQ(finishes.size(), 1u) << "one finish when the time runs out";
  ASSERT_EQ(finishes[0]["answer"]["status"], 1) << "the digest and the code were accepted";
  EXPECT_EQ(score, platform::toString(ITEM_OF(finishes[0]["args"], 2))) << "the popup shows the score sent";
  EXPECT_EQ(finishes[0]["answer"]["rewards"], Value::array({ "material_1:3", "skill_9" }));
  EXPECT_EQ(prizeSlots.size(), 2u) << "a slot for each prize";
  EXPECT_EQ(Character::getMaterialAmount("material_1"), 3);
  EXPECT_TRUE(Character::hasSkill("skill_9"));
  EXPECT_EQ(serverMaterial(*run, "material_1"), 3) << "the server holds the prizes too";
  expectHudFollowsRecord(*run);
}

}  // namespace
}  // namespace dw::test
