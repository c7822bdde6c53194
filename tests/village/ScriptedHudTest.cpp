// The HUD and the world chat as the player meets them: their input script (fixtures/scripts/hud.txt) played
// headless against the local server through the application object, with a picture of each step (snapshots/hud/).
#include <gtest/gtest.h>

#include <filesystem>

#include "../road/RoadScript.h"
#include "app/RealStart.h"
#include "platform/render/Png.h"

namespace dw::test {
namespace {

TEST(ScriptedHud, TheHudShowsTheRecordRefusesALockedScreenAndTheChatCarriesALine) {
  RealStart start;
  ASSERT_TRUE(start.serverUp()) << start.serverError();
  const std::string pictures = std::string(DW_BINARY_DIR) + "/snapshots/hud";
  std::filesystem::remove_all(pictures);
  {
    app::Application app(start.options(std::string(DW_SOURCE_DIR) + "/fixtures/scripts/hud.txt", pictures));
    PictureTexts texts;
    texts.watch(app);
    ASSERT_EQ(app.run(), 0) << app.script()->error();
    expectReadablePictures(texts);
  }
  for (const char* picture : { "hud.png", "hud-refused.png", "hud-chat.png", "hud-after-chat.png" }) {
    auto read = platform::readPng(pictures + "/" + picture);
    ASSERT_TRUE(read) << picture;
    EXPECT_EQ(read->width(), 1920) << picture;
  }
}

}  // namespace
}  // namespace dw::test
