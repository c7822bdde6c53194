// The local server's game data for road tests whose battles need every catalogue: each file of the small data set
// built into the catalogues as the start-up builds them (GameDataCatalogues::resetAll in TearDown undoes it).
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Storage/GameDataCatalogues.h"
#include "Storage/data/DataTape.h"
#include "platform/zlib/Zlib.h"

namespace dw::test {

// One file of the small data set built into its catalogue.
inline void constructSmallGameData(const std::string& name) {
  std::ifstream in(std::string(DW_BINARY_DIR) + "/gamedata/small/" + name + ".bin", std::ios::binary);
  const std::string packed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto inflated = platform::zlib::inflate(platform::ByteView(packed));
  ASSERT_TRUE(inflated) << name << ": build the dw_gamedata target";
  auto parsed = DataTape::parse(platform::toText(*inflated));
  ASSERT_TRUE(parsed.error.empty()) << name << ": " << parsed.error;
  ASSERT_TRUE(GameDataCatalogues::construct(name, TapeView(parsed.tape.get(), 0))) << name;
}

inline void constructSmallGameData() {
  for (const std::string& name : GameDataCatalogues::fileNames()) {
    constructSmallGameData(name);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace dw::test
