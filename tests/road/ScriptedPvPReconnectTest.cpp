// The PvP lobby across a drop of the local server (fixtures/scripts/pvp-reconnect.txt in the client program,
// headless): the server stops once the lobby's first picture is saved and comes back on the same port once the
// disconnected notice is saved; the lobby connects again, the server sends the card's record again, and the card
// keeps its body (the script waits for it). Pictures in snapshots/pvp-reconnect/.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/render/Png.h"
#include "support/ClientProcess.h"
#include "support/DevServer.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

namespace fs = std::filesystem;

TEST(ScriptedPvPReconnect, TheLobbyComesBackWithTheCardsBodyAfterTheServerDrops) {
  DevServer::Options options;
  options.content = std::string(DW_BINARY_DIR) + "/content";
  options.gameData = std::string(DW_BINARY_DIR) + "/gamedata/small";
  std::optional<DevServer> server(std::in_place, options);
  ASSERT_TRUE(server->ok()) << server->error();
  const fs::path pictures = fs::path(DW_BINARY_DIR) / "snapshots/pvp-reconnect";
  fs::remove_all(pictures);
  TempFolder store("dw_pvp_reconnect");
  ClientProcess::Options o;
  o.args = { "--headless",
             "--server",
             server->httpUrl(),
             "--script",
             std::string(DW_SOURCE_DIR) + "/fixtures/scripts/pvp-reconnect.txt",
             "--snapshot-dir",
             pictures.string() };
  o.env = { { "DUSKWARDEN_STORAGE_DIR", store.path().string() } };
  o.checked = true;
  ClientProcess client(o);
  ASSERT_TRUE(client.waitForLog("pvp-before-drop.png", 120000)) << client.log();
  server->stop();
  ASSERT_TRUE(client.waitForLog("pvp-disconnected.png", 90000)) << client.log();
  options.port = server->port();
  server.emplace(options);
  ASSERT_TRUE(server->ok()) << server->error();
  EXPECT_EQ(client.wait(90000), 0) << client.log();
  // The pictures, checked as a road's are.
  for (const std::string& fault : client.pictureFaults()) ADD_FAILURE() << fault;
  for (const char* picture : { "pvp-before-drop.png", "pvp-disconnected.png", "pvp-after-reconnect.png" }) {
    auto read = platform::readPng((pictures / picture).string());
    ASSERT_TRUE(read) << picture;
    EXPECT_EQ(read->width(), 1920) << picture;
  }
}

}  // namespace
}  // namespace dw::test
