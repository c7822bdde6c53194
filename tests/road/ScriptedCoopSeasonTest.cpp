// The co-op lobby's season popups and a one-body boss's room as the player meets them
// (fixtures/scripts/coop-season.txt through the application object against the local server): the rewards popup
// stands in the middle of the stage over the ranking, and the boss of room 502 stands inside its preview box.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "FigureOnRoad.h"
#include "RoadScript.h"
#include "app/ScriptPlayer.h"

namespace dw::test {
namespace {

using platform::display::DisplayObjectContainer;
using platform::display::Rectangle;

// What the first drawing of a screen's part (its frame) covers on the stage.
std::optional<Rectangle> frameOf(const platform::display::DisplayObject* part) {
  const auto* container = dynamic_cast<const DisplayObjectContainer*>(part);
  if (!container || container->numChildren() == 0) return std::nullopt;
  return drawnOnStage(container->getChildAt(0).get());
}

TEST(ScriptedCoopSeason, TheRewardsPopupStandsMidStageAndTheBossInItsBox) {
  std::optional<Rectangle> rewards, box, boss;
  auto run = playRoad("coop-season.txt",
                      { "coop-ranking.png", "coop-ranking-2.png", "coop-rewards.png", "coop-rewards-preview.png",
                        "coop-room-boss.png" },
                      [&](const std::string& picture, RoadRun& run) {
                        auto& stage = run.app->stage();
                        if (picture == "coop-rewards.png")  // the popup's art holds its preview buttons
                          if (auto button = app::ScriptPlayer::findPart(stage, "btn_preview0"))
                            rewards = frameOf(button->parent());
                        if (picture == "coop-room-boss.png") {
                          box = frameOf(app::ScriptPlayer::findPart(stage, "teamB").get());
                          boss = drawnOnStage(app::ScriptPlayer::findPart(stage, "teamB.enemy_mc_000").get());
                        }
                      });
  ASSERT_TRUE(run);

  ASSERT_TRUE(rewards) << "the rewards popup draws its frame";
  EXPECT_NEAR(rewards->x + rewards->width / 2, 960, 2) << "the rewards popup is centred across the stage";
  EXPECT_NEAR(rewards->y + rewards->height / 2, 540, 2) << "the rewards popup is centred down the stage";

  ASSERT_TRUE(box && boss) << "the room shows its preview box and the boss";
  EXPECT_GE(boss->x, box->x) << "the boss stands inside its box";
  EXPECT_GE(boss->y, box->y) << "the boss stands inside its box";
  EXPECT_LE(boss->x + boss->width, box->x + box->width) << "the boss stands inside its box";
  EXPECT_LE(boss->y + boss->height, box->y + box->height) << "the boss stands inside its box";
}

}  // namespace
}  // namespace dw::test
