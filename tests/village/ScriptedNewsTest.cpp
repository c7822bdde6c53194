// The news board as the player meets it: its input script (fixtures/scripts/news-board.txt) played headless
// against the local server through the application object, with a picture of each step (snapshots/news/).
#include <gtest/gtest.h>

#include <filesystem>

#include "../road/RoadScript.h"
#include "app/RealStart.h"
#include "platform/render/Png.h"

namespace dw::test {
namespace {

TEST(ScriptedNews, TheBoardShowsItsSlidesAndTabsPaysAClaimAndClosesOnTheVillage) {
  RealStart start;
  ASSERT_TRUE(start.serverUp()) << start.serverError();
  const std::string pictures = std::string(DW_BINARY_DIR) + "/snapshots/news";
  std::filesystem::remove_all(pictures);
  {
    app::Application app(start.options(std::string(DW_SOURCE_DIR) + "/fixtures/scripts/news-board.txt", pictures));
    PictureTexts texts;
    texts.watch(app);
    ASSERT_EQ(app.run(), 0) << app.script()->error();
    expectReadablePictures(texts);
  }
  for (const char* picture :
       { "news-board.png", "news-all.png", "news-events.png", "news-claimed.png", "news-closed.png" }) {
    auto read = platform::readPng(pictures + "/" + picture);
    ASSERT_TRUE(read) << picture;
    EXPECT_EQ(read->width(), 1920) << picture;
  }
}

}  // namespace
}  // namespace dw::test
