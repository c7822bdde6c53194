// The village as the player meets it: its input script (fixtures/scripts/village.txt) played headless against the
// local server through the application object, with a picture of each step (snapshots/village/).
#include <gtest/gtest.h>

#include <filesystem>

#include "../road/RoadScript.h"
#include "app/RealStart.h"
#include "platform/render/Png.h"
#include "shell/main.h"
#include "village/Village.h"

namespace dw::test {
namespace {

TEST(ScriptedVillage, TheVillageOpensALockedBuildingShowsItsNoticeAndTheBattleScrollLeadsToTheBoard) {
  RealStart start;
  ASSERT_TRUE(start.serverUp()) << start.serverError();
  const std::string pictures = std::string(DW_BINARY_DIR) + "/snapshots/village";
  std::filesystem::remove_all(pictures);
  {
    app::Application app(start.options(std::string(DW_SOURCE_DIR) + "/fixtures/scripts/village.txt", pictures));
    PictureTexts texts;
    texts.watch(app);
    ASSERT_EQ(app.run(), 0) << app.script()->error();
    expectReadablePictures(texts);
  }
  for (const char* picture :
       { "village.png", "village-locked.png", "village-again.png", "scroll-battle.png", "scroll-to-missions.png" }) {
    auto read = platform::readPng(pictures + "/" + picture);
    ASSERT_TRUE(read) << picture;
    EXPECT_EQ(read->width(), 1920) << picture;
  }
}

}  // namespace
}  // namespace dw::test
