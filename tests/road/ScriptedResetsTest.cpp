// The reset screens and the class change as the player meets them: their input script (fixtures/scripts/resets.txt)
// played headless against the local server through the application object, with a picture of each step
// (snapshots/resets/).
#include <gtest/gtest.h>

#include <filesystem>

#include "RoadScript.h"
#include "app/RealStart.h"
#include "platform/render/Png.h"

namespace dw::test {
namespace {

TEST(ScriptedResets, TalentResetClassChangeAndElementResetFromTheirScreens) {
  RealStart start;
  ASSERT_TRUE(start.serverUp()) << start.serverError();
  const std::string pictures = std::string(DW_BINARY_DIR) + "/snapshots/resets";
  std::filesystem::remove_all(pictures);
  {
    app::Application app(start.options(std::string(DW_SOURCE_DIR) + "/fixtures/scripts/resets.txt", pictures));
    PictureTexts texts;
    texts.watch(app);
    ASSERT_EQ(app.run(), 0) << app.script()->error();
    expectReadablePictures(texts);
  }
  for (const char* picture :
       { "reset-talent.png", "reset-talent-buy.png", "reset-talent-done.png", "class-change.png",
         "class-change-fee.png", "class-change-done.png", "reset-element-pick.png", "reset-character-select.png" }) {
    auto read = platform::readPng(pictures + "/" + picture);
    ASSERT_TRUE(read) << picture;
    EXPECT_EQ(read->width(), 1920) << picture;
  }
}

}  // namespace
}  // namespace dw::test
