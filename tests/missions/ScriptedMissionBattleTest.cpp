// A mission battle to its end, as the player meets it: the won and the lost road scripts
// (fixtures/scripts/mission-battle-won.txt, mission-battle-lost.txt) played headless against the local server through
// the application object, on the real battle screen: the bar on the player's turn and a jutsu cast from it, the
// finish, the result popup and the claim back into the village, with a picture of each step
// (snapshots/mission-battle-won/, snapshots/mission-battle-lost/). The same road against a hostile server
// (fixtures/scripts/mission-hostile-start.txt, mission-hostile-finish-fault.txt; snapshots/mission-hostile-*/): a
// fault, a refusal in the server's words and replies too deep to read in answer to the start, an answer cut short and
// a fault in answer to the finish, each with its message and its way on.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../road/RoadScript.h"
#include "Storage/Character.h"
#include "app/RealStart.h"
#include "platform/display/TextField.h"
#include "platform/render/Png.h"
#include "shell/Messages.h"

namespace dw::test {
namespace {

struct Road {
  const char* script;
  const char* mission;
  std::vector<const char*> pictures;
};

// The gold of the record once the road has ended; the local server answers by the hostile rules given.
int64_t playRoad(const Road& road, const std::string& pictures, const std::string& hostileRules = "") {
  EnvGuard env;
  if (!hostileRules.empty()) env.set("DUSKWARDEN_HOSTILE", hostileRules);
  RealStart start;
  EXPECT_TRUE(start.serverUp()) << start.serverError();
  app::Application app(start.options(std::string(DW_SOURCE_DIR) + "/fixtures/scripts/" + road.script, pictures));
  PictureTexts texts;
  texts.watch(app);
  EXPECT_EQ(app.run(), 0) << app.script()->error();
  expectReadablePictures(texts);
  EXPECT_EQ(Character::mission_id, road.mission);
  return platform::parseInt(Character::character_gold.get());
}

// The local server's kaito (devserver/fixtures/accounts.json) with the login gift's gold claimed on the way in.
constexpr int64_t GOLD_BEFORE_THE_BATTLE = 215000;

void expectPictures(const std::string& folder, const std::vector<const char*>& pictures) {
  for (const char* picture : pictures) {
    auto read = platform::readPng(folder + "/" + picture);
    ASSERT_TRUE(read) << picture;
    EXPECT_EQ(read->width(), 1920) << picture;
  }
}

TEST(ScriptedMissionBattle, AJutsuFromTheBarWinsTheBattleAndItsRewardReachesTheRecord) {
  const std::string pictures = std::string(DW_BINARY_DIR) + "/snapshots/mission-battle-won";
  std::filesystem::remove_all(pictures);
  const Road won { "mission-battle-won.txt",
                   "msn_9101",
                   { "battle-bar.png", "battle-cast.png", "battle-won.png", "village-after-won.png" } };
  // The gold the board promises for the straw dummy (its game-data row), which the local server pays.
  EXPECT_EQ(playRoad(won, pictures), GOLD_BEFORE_THE_BATTLE + 40);
  expectPictures(pictures, won.pictures);
}

TEST(ScriptedMissionBattle, ALostBattleShowsItsPopupRewardsNothingAndReturnsToTheVillage) {
  const std::string pictures = std::string(DW_BINARY_DIR) + "/snapshots/mission-battle-lost";
  std::filesystem::remove_all(pictures);
  const Road lost { "mission-battle-lost.txt", "msn_9102", { "battle-lost.png", "village-after-lost.png" } };
  EXPECT_EQ(playRoad(lost, pictures), GOLD_BEFORE_THE_BATTLE);
  expectPictures(pictures, lost.pictures);
}

TEST(ScriptedMissionBattle, AHostileServersStartAndLostFinishAnswerEachSayWhatHappenedAndTheRewardIsKept) {
  const std::string pictures = std::string(DW_BINARY_DIR) + "/snapshots/mission-hostile-start";
  std::filesystem::remove_all(pictures);
  const Road road { "mission-hostile-start.txt",
                    "msn_9101",
                    { "start-fault.png", "start-refused.png", "notice-over-loading.png", "finish-recovered.png" } };
  const std::string rules = R"([
    { "target": "BattleSystem.startMission", "kind": "fault", "reply": "Hostile fault" },
    { "target": "BattleSystem.startMission", "kind": "reply", "reply": { "status": 2, "result": "The gate is closed today." } },
    { "target": "BattleSystem.startMission", "kind": "deep", "depth": 1000, "times": 4 },
    { "target": "BattleSystem.finishMission", "kind": "unreadable" }
  ])";
  // The finish was carried out once and its kept answer given again: the reward is the won road's, once (the straw dummy row's 40 gold).
  EXPECT_EQ(playRoad(road, pictures, rules), GOLD_BEFORE_THE_BATTLE + 40);
  expectPictures(pictures, road.pictures);
}

TEST(ScriptedMissionBattle, AFaultInAnswerToTheFinishSaysSoAndLeavesForTheVillageWithoutAReward) {
  const std::string pictures = std::string(DW_BINARY_DIR) + "/snapshots/mission-hostile-finish-fault";
  std::filesystem::remove_all(pictures);
  const Road road { "mission-hostile-finish-fault.txt", "msn_9101", { "finish-fault.png" } };
  const std::string rules =
      R"([{ "target": "BattleSystem.finishMission", "kind": "fault", "reply": "Hostile fault" }])";
  EXPECT_EQ(playRoad(road, pictures, rules), GOLD_BEFORE_THE_BATTLE);
  expectPictures(pictures, road.pictures);
}

// A refused finish is told in a toast that a player can still read two seconds after it came: on the stage, not
// faded, its text whole in its field.
TEST(ScriptedMissionBattle, ARefusedFinishIsToldInAToastStillReadableTwoSecondsOn) {
  const std::string pictures = std::string(DW_BINARY_DIR) + "/snapshots/mission-finish-refused";
  std::filesystem::remove_all(pictures);
  EnvGuard env;
  env.set("DUSKWARDEN_HOSTILE", R"([{ "target": "BattleSystem.finishMission", "kind": "reply",
    "reply": { "status": 1, "xp": "NaN", "result": ["240", "150", []] } }])");
  RealStart start;
  ASSERT_TRUE(start.serverUp()) << start.serverError();
  app::Application app(
      start.options(std::string(DW_SOURCE_DIR) + "/fixtures/scripts/mission-finish-refused.txt", pictures));
  PictureTexts texts;
  std::vector<std::string> readable;
  app.setSnapshotObserver([&](const std::string& file) {
    texts.take(app.stage(), std::filesystem::path(file).filename().string());
    std::function<void(const platform::display::DisplayObject&, double)> walk =
        [&](const platform::display::DisplayObject& o, double alpha) {
          if (!o.visible()) return;
          alpha *= o.alpha();
          if (auto* toast = dynamic_cast<const Messages*>(&o)) {
            auto field = toast->art()->getChild<platform::display::TextField>("msgTxt");
            const bool whole = field && field->textWidth() <= field->width() && field->textHeight() <= field->height();
            if (whole && alpha * field->alpha() > 0.5) readable.push_back(field->text());
            return;
          }
          if (auto* c = dynamic_cast<const platform::display::DisplayObjectContainer*>(&o))
            for (const auto& child : c->children()) walk(*child, alpha);
        };
    walk(app.stage(), 1);
  });
  EXPECT_EQ(app.run(), 0) << app.script()->error();
  expectReadablePictures(texts);
  EXPECT_EQ(platform::parseInt(Character::character_gold.get()), GOLD_BEFORE_THE_BATTLE) << "nothing of it is kept";
  ASSERT_EQ(readable.size(), 1u) << "one toast, whole and not faded, on the picture";
  EXPECT_EQ(readable[0],
            "The server's reply could not be used (its XP (xp) \"NaN\" is not a figure). Nothing was changed.");
  expectPictures(pictures, { "finish-refused-2s.png" });
}

}  // namespace
}  // namespace dw::test
