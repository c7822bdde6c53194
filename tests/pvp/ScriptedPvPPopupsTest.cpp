// Two clients in one custom PvP room through the local server, each the client program playing its input script
// headless (fixtures/scripts/pvp-popups-host.txt and pvp-popups-guest.txt): the host invites the guest from the
// room's invite popup, the guest accepts the lobby notice and comes in; the host's wardrobe equips a weapon and a pet
// with its third skill off, and the guest sees the host's fighter drawn again; the host's skill picker sends a debuff
// skill. A picture of each popup and of both sides (snapshots/pvp-popups/).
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

TEST(ScriptedPvPPopups, AnInvitationBringsTheGuestAndTheWardrobesGearDressesTheHostOnTheGuestsSide) {
  DevServer::Options options;
  options.content = binary("content");
  options.gameData = binary("gamedata/small");
  DevServer server(options);
  ASSERT_TRUE(server.ok()) << server.error();
  const fs::path pictures = binary("snapshots/pvp-popups");
  fs::remove_all(pictures);
  TempFolder hostStore("dw_pvp_popups_host"), guestStore("dw_pvp_popups_guest");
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
  auto host = run("pvp-popups-host.txt", hostStore);
  ASSERT_TRUE(host->waitForLog("pvp-popups-room.png", 120000)) << host->log();
  auto guest = run("pvp-popups-guest.txt", guestStore);
  EXPECT_EQ(guest->wait(180000), 0) << guest->log();
  EXPECT_EQ(host->wait(60000), 0) << host->log();
  // Each side's pictures, checked as a road's are.
  for (const ClientProcess* side : { host.get(), guest.get() })
    for (const std::string& fault : side->pictureFaults()) ADD_FAILURE() << fault;
  for (const char* picture :
       { "pvp-popups-room.png", "pvp-invite-popup.png", "pvp-wardrobe.png", "pvp-wardrobe-pet.png",
         "pvp-popups-host-dressed.png", "pvp-skill-picker.png", "pvp-invite-notice.png", "pvp-opponent-dressed.png" }) {
    auto read = platform::readPng((pictures / picture).string());
    ASSERT_TRUE(read) << picture;
    EXPECT_EQ(read->width(), 1920) << picture;
  }
}

}  // namespace
}  // namespace dw::test
