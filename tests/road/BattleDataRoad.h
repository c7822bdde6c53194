#pragma once
// Road tests that fight battles on the local server's game data: every catalogue built as the start-up builds it
// (the battles need them all) before the road, and emptied after it.
#include <chrono>
#include <thread>

#include "Combat/Battle.h"
#include "Storage/GameDataCatalogues.h"
#include "road/RoadGameData.h"
#include "road/VillageRoad.h"

namespace dw::test {

class BattleDataRoadTest : public VillageRoadTest {
 protected:
  using VillageRoadTest::VillageRoadTest;
  void SetUp() override {
    VillageRoadTest::SetUp();
    if (HasFatalFailure()) return;
    constructSmallGameData();
  }
  void TearDown() override {
    GameDataCatalogues::resetAll();
    VillageRoadTest::TearDown();
  }
  // One step of a battle fought with the player's first jutsu: the jutsu is clicked when the player's turn shows the
  // bar, then the virtual clock plays on; the short real pause lets the local server's replies in.
  void stepWithFirstJutsu(Battle& battle) {
    auto bar = battle.destroyed()
                   ? nullptr
                   : std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(battle.part("actionBar"));
    auto attack = bar ? bar->getChildByName("skill_0") : nullptr;
    if (attack && bar->visible() && attack->visible()) click(attack);
    runtime.advance(40);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The open battle fought with the player's first jutsu until the battle screen is closed.
  void fightWithFirstJutsu() {
    auto battle = std::dynamic_pointer_cast<Battle>(shell->combat);
    ASSERT_TRUE(battle);
    for (int i = 0; i < 20000 && shell->combat; ++i) stepWithFirstJutsu(*battle);
    ASSERT_FALSE(shell->combat) << "the battle was won and closed";
  }
};

}  // namespace dw::test
