// The icon hub and the shared tooltip as the player meets them: the reward icons script
// (fixtures/scripts/reward-icons.txt) played headless against the local server, through the application object the
// program builds. Its pictures stay in the build folder (snapshots/icons/).
#include <gtest/gtest.h>

#include <filesystem>

#include "RoadScript.h"
#include "app/RealStart.h"
#include "platform/render/Png.h"
#include "shell/ToolTip.h"

namespace dw::test {
namespace {

TEST(ScriptedIcons, TheLoginGiftShowsItsIconsAndTheirTooltips) {
  RealStart start;
  ASSERT_TRUE(start.serverUp()) << start.serverError();
  const std::string pictures = std::string(DW_BINARY_DIR) + "/snapshots/icons";
  std::filesystem::remove_all(pictures);
  {
    app::Application app(start.options(std::string(DW_SOURCE_DIR) + "/fixtures/scripts/reward-icons.txt", pictures));
    PictureTexts texts;
    texts.watch(app);
    ASSERT_EQ(app.run(), 0) << app.script()->error();
    expectReadablePictures(texts);
  }
  EXPECT_EQ(ToolTip::getInstance()->label(), "(Gold)\n5000 Gold") << "the last icon under the pointer";
  for (const char* picture : { "reward-icons.png", "reward-tooltip-material.png", "reward-tooltip-gold.png" }) {
    auto read = platform::readPng(pictures + "/" + picture);
    ASSERT_TRUE(read) << picture;
    EXPECT_EQ(read->width(), 1920) << picture;
  }
}

}  // namespace
}  // namespace dw::test
