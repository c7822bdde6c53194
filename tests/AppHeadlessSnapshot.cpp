// The client program, headless, against the local game server in a storage folder of its own: after its start it
// shows the login screen, and the stage it saves matches the stored picture of that screen
// (tests/snapshots/login.png). With DW_UPDATE_SNAPSHOTS=1 a missing or differing picture is written instead (look at
// it, then commit it). The picture of the run stays in the build folder (app_headless_snapshot.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/render/Png.h"
#include "support/ClientProcess.h"
#include "support/DevServer.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

// Frames of the game before the picture: the splash, the start-up tasks and the login screen's own entrance.
constexpr int FRAMES = 400;

TEST(AppHeadlessSnapshot, TheClientStartsIntoTheLoginScreenAsStored) {
  DevServer::Options options;
  options.content = std::string(DW_BINARY_DIR) + "/content";
  options.gameData = std::string(DW_BINARY_DIR) + "/gamedata/small";
  DevServer server(options);
  ASSERT_TRUE(server.ok()) << server.error();
  TempFolder storage("dw_snapshot_storage");
  const std::string png = std::string(DW_BINARY_DIR) + "/app_headless_snapshot.png";
  std::filesystem::remove(png);
  ClientProcess::Options run;
  run.args = { "--headless", "--server", server.httpUrl(), "--frames", std::to_string(FRAMES), "--snapshot", png };
  run.env = { { "DUSKWARDEN_STORAGE_DIR", storage.path().string() } };
  ClientProcess client(run);
  ASSERT_EQ(client.wait(120000), 0) << client.log();
  auto picture = platform::readPng(png);
  ASSERT_TRUE(picture) << "no picture saved";
  EXPECT_TRUE(std::filesystem::is_empty(storage.path()) == false) << "the client's storage went to the folder given";

  const std::string stored = std::string(DW_SOURCE_DIR) + "/tests/snapshots/login.png";
  auto expected = platform::readPng(stored);
  const char* update = std::getenv("DW_UPDATE_SNAPSHOTS");
  const bool updating = update && std::string(update) == "1";
  if (updating && (!expected || platform::compareImages(*picture, *expected, 40).pixelsOver > 0)) {
    std::filesystem::create_directories(std::filesystem::path(stored).parent_path());
    std::filesystem::copy_file(png, stored, std::filesystem::copy_options::overwrite_existing);
    GTEST_SKIP() << "wrote " << stored;
  }
  ASSERT_TRUE(expected) << "no stored picture " << stored << " (run with DW_UPDATE_SNAPSHOTS=1 to write it)";
  platform::ImageDifference d = platform::compareImages(*picture, *expected, 40);
  ASSERT_TRUE(d.sameSize);
  // A text caret may blink; nothing else may differ.
  EXPECT_LT(d.pixelsOver, 200u) << "max channel difference " << d.maxChannel << "; the run's picture is " << png;
}

}  // namespace
}  // namespace dw::test
