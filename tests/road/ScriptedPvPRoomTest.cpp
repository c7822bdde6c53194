// Two clients in one custom PvP room through the local server, each the client program playing its input script
// headless (fixtures/scripts/pvp-room-host.txt and pvp-room-guest.txt): the host creates the room on a stage of
// page 2, the guest joins by id and password once the room stands, both are dressed, chat, get ready and start into
// the battle screen; the local server ends it on both sides, the host's rematch is accepted from the guest's notice
// and the next battle starts in place of the result panel; both close its result back into the lobby. A picture of
// each screen on each side (snapshots/pvp-room/).
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/render/Png.h"
#include "support/ClientProcess.h"
#include "support/DevServer.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

namespace fs = std::filesystem;

std::string binary(const std::string& rel) { return std::string(DW_BINARY_DIR) + "/" + rel; }

TEST(ScriptedPvPRoom, TwoClientsMeetInACustomRoomChatGetReadyAndStartTheBattle) {
  DevServer::Options options;
  options.content = binary("content");
  options.gameData = binary("gamedata/small");
  DevServer server(options);
  ASSERT_TRUE(server.ok()) << server.error();
  const fs::path pictures = binary("snapshots/pvp-room");
  fs::remove_all(pictures);
  TempFolder hostStore("dw_pvp_host"), guestStore("dw_pvp_guest");
  auto run = [&](const char* script, const TempFolder& store) {
    ClientProcess::Options o;
    o.args = { "--headless",
               "--server",
               server.httpUrl(),
               "--script",
               std::string(DW_SOURCE_DIR) + "/fixtures/scripts/" + script,
               "--snapshot-dir",
               pictures.string() };
    o.env = { { "DUSKWARDEN_STORAGE_DIR", store.path().string() } };
    o.checked = true;
    return std::make_unique<ClientProcess>(o);
  };
  auto host = run("pvp-room-host.txt", hostStore);
  ASSERT_TRUE(host->waitForLog("pvp-room-created.png", 120000)) << host->log();
  auto guest = run("pvp-room-guest.txt", guestStore);
  EXPECT_EQ(guest->wait(180000), 0) << guest->log();
  EXPECT_EQ(host->wait(60000), 0) << host->log();
  // Each side's pictures, checked as a road's are.
  for (const ClientProcess* side : { host.get(), guest.get() })
    for (const std::string& fault : side->pictureFaults()) ADD_FAILURE() << fault;
  for (const char* picture :
       { "pvp-create-room.png", "pvp-room-created.png", "pvp-room-host-ready.png", "pvp-battle-host.png",
         "pvp-result-host.png", "pvp-result-host-rematch.png", "pvp-lobby-after-battle.png", "pvp-join-room.png",
         "pvp-room-guest.png", "pvp-room-guest-ready.png", "pvp-battle-guest.png", "pvp-rematch-invite.png",
         "pvp-result-guest.png" }) {
    auto read = platform::readPng((pictures / picture).string());
    ASSERT_TRUE(read) << picture;
    EXPECT_EQ(read->width(), 1920) << picture;
  }
}

}  // namespace
}  // namespace dw::test
