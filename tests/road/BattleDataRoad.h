#pragma once
// Road tests that fight battles on the local server's game data: every catalogue built as the start-up builds it
// (the battles need them all) before the road, and emptied after it.
#include <fstream>
#include <iterator>

#include "road/VillageRoad.h"
#include "Storage/GameDataCatalogues.h"
#include "Storage/data/DataTape.h"
#include "platform/zlib/Zlib.h"

namespace dw::test {

class BattleDataRoadTest : public VillageRoadTest {
 protected:
  using VillageRoadTest::VillageRoadTest;
  void SetUp() override {
    VillageRoadTest::SetUp();
    if (HasFatalFailure()) return;
    for (const std::string& name : GameDataCatalogues::fileNames()) {
      std::ifstream in(std::string(DW_BINARY_DIR) + "/gamedata/small/" + name + ".bin", std::ios::binary);
      const std::string packed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      auto inflated = platform::zlib::inflate(platform::ByteView(packed));
      ASSERT_TRUE(inflated) << name << ": build the dw_gamedata target";
      auto parsed = DataTape::parse(platform::toText(*inflated));
      ASSERT_TRUE(parsed.error.empty()) << name << ": " << parsed.error;
      ASSERT_TRUE(GameDataCatalogues::construct(name, TapeView(parsed.tape.get(), 0))) << name;
    }
  }
  void TearDown() override {
    GameDataCatalogues::resetAll();
    VillageRoadTest::TearDown();
  }
};

}  // namespace dw::test
