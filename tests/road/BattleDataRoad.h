#pragma once
// Road tests that fight battles on the local server's game data: every catalogue built as the start-up builds it
// (the battles need them all) before the road, and emptied after it.
#include "road/RoadGameData.h"
#include "road/VillageRoad.h"
#include "Storage/GameDataCatalogues.h"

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
};

}  // namespace dw::test
