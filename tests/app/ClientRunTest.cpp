// The real client program against the local game server: it boots through the splash into the login screen.
// The two snapshots stay in the build folder (snapshots/splash.png, snapshots/login.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/render/Png.h"
#include "support/DevServer.h"

namespace dw::test {
namespace {

std::string snapshotPath(const std::string& name) {
  std::error_code ignored;  // another test may make it at the same moment
  std::filesystem::create_directories(std::string(DW_BINARY_DIR) + "/snapshots", ignored);
  return std::string(DW_BINARY_DIR) + "/snapshots/" + name;
}

// Runs the client headless for some frames and reads the stage it saved.
std::optional<platform::display::BitmapData> runClient(const DevServer& server, int frames, const std::string& png) {
  std::filesystem::remove(png);
  // The client's storage goes to the build folder, not the user's.
  std::string storage = std::string(DW_BINARY_DIR) + "/client-run-storage";
  std::string command = "DUSKWARDEN_STORAGE_DIR=" + storage + " " + std::string(DW_BINARY_DIR) +
                        "/src/app/duskwarden --headless --server " + server.httpUrl() + " --frames " +
                        std::to_string(frames) + " --snapshot " + png + " 2>/dev/null";
  if (std::system(command.c_str()) != 0) return std::nullopt;
  return platform::readPng(png);
}

uint32_t rgb(const platform::display::BitmapData& picture, int x, int y) { return picture.getPixel32(x, y) & 0xFFFFFF; }

TEST(ClientRun, BootsThroughTheSplashIntoTheLoginScreen) {
  DevServer::Options options;
  options.content = std::string(DW_BINARY_DIR) + "/content";
  options.gameData = std::string(DW_BINARY_DIR) + "/gamedata/small";
  DevServer server(options);
  ASSERT_TRUE(server.ok()) << server.error();

  auto splash = runClient(server, 2, snapshotPath("splash.png"));
  ASSERT_TRUE(splash);
  // Early in the start-up: the left end of the splash's bar is lit, the login button not there yet.
  EXPECT_EQ(rgb(*splash, 480, 824), 0xd9622bu);
  EXPECT_NE(rgb(*splash, 960, 470), 0x8a3b1fu);

  // Through initialisation, the version check and the whole game-data load into the login screen.
  auto login = runClient(server, 200, snapshotPath("login.png"));
  ASSERT_TRUE(login);
  // The first view's login button.
  EXPECT_EQ(rgb(*login, 960, 470), 0x8a3b1fu);
  EXPECT_NE(rgb(*login, 960, 824), 0xd9622bu) << "the splash is gone";
}

}  // namespace
}  // namespace dw::test
