#pragma once
// Compares a drawn picture with the one stored in the repository. A missing picture is written when
// DW_UPDATE_SNAPSHOTS=1 is set (look at it, then commit it); without that variable the test fails. Anti-aliasing and
// font versions move edge pixels a little, so a few pixels may differ; shapes and colours must stay. A picture that
// differs is written beside the build as <name>.actual.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/display/BitmapData.h"
#include "platform/render/Png.h"

namespace dw::test {

// storedPath is relative to the source tree ("tests/shell/snapshots/price_graph.png").
inline void expectMatchesSnapshot(const platform::display::BitmapData& picture, const std::string& storedPath) {
  const std::filesystem::path stored = std::filesystem::path(DW_SOURCE_DIR) / storedPath;
  const std::filesystem::path actual = std::filesystem::path(DW_BINARY_DIR) / (stored.stem().string() + ".actual.png");
  if (!std::filesystem::exists(stored)) {
    const char* update = std::getenv("DW_UPDATE_SNAPSHOTS");
    if (update && std::string(update) == "1") {
      std::filesystem::create_directories(stored.parent_path());
      ASSERT_TRUE(platform::writePng(picture, stored.string()));
      GTEST_SKIP() << "wrote " << stored;
    }
    platform::writePng(picture, actual.string());
    FAIL() << "no stored picture " << stored << " (run with DW_UPDATE_SNAPSHOTS=1 to write it)";
  }
  std::string error;
  auto expected = platform::readPng(stored.string(), &error);
  ASSERT_TRUE(expected) << error;
  platform::ImageDifference d = platform::compareImages(picture, *expected, 40);
  ASSERT_TRUE(d.sameSize) << storedPath;
  const size_t pixels = static_cast<size_t>(picture.width()) * static_cast<size_t>(picture.height());
  if (d.pixelsOver > pixels / 200 || d.meanChannel > 2.0) platform::writePng(picture, actual.string());
  EXPECT_LE(d.pixelsOver, pixels / 200) << storedPath;
  EXPECT_LE(d.meanChannel, 2.0) << storedPath;
}

}  // namespace dw::test
