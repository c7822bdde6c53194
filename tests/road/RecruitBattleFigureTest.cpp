// A recruited teammate in a mission battle, with the NPC catalogue of the local server's small data set and the
// placeholder NPC movie: its figure stands wholly on the battle screen beside our character.
#include <gtest/gtest.h>

#include "RoadGameData.h"
#include "support/UnitsBattleFixture.h"

namespace dw::test {
namespace {

class RecruitBattleFigure : public UnitsBattleTest {};

TEST_F(RecruitBattleFigure, TheRecruitsFigureIsDrawnWhollyOnTheScreen) {
  constructSmallGameData("npc");  // in place of the fixture's own NPC row
  ASSERT_FALSE(HasFatalFailure());
  records = { { OWN_ID, record(OWN_ID, 10) } };
  auto screen = openBattle("MISSION", { "char_70001", "npc_1" }, { "ene_1" });
  ASSERT_TRUE(screen);
  BattleManager::startBattle();
  ASSERT_TRUE(waitFor([&] { return screen->getUnit("player", 1) && screen->getUnit("enemy", 0); }));
  auto npc = std::dynamic_pointer_cast<NpcModel>(screen->getUnit("player", 1));
  ASSERT_TRUE(npc && npc->object_mc);
  ASSERT_TRUE(npc->object_mc->stage()) << "the figure is on the screen";
  const auto body = npc->object_mc->getBounds(stage.get());
  EXPECT_GT(body.width, 0);
  EXPECT_GT(body.height, 0);
  // Wholly on the screen, not a shape that covers it.
  EXPECT_GE(body.left(), 0);
  EXPECT_GE(body.top(), 0);
  EXPECT_LE(body.right(), stage->stageWidth());
  EXPECT_LE(body.bottom(), stage->stageHeight());
}

}  // namespace
}  // namespace dw::test
