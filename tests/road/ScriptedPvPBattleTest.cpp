// A PvP battle of several turns fought by two clients through the local server, each the client program playing its
// input script headless (fixtures/scripts/pvp-battle-host.txt and pvp-battle-guest.txt): Kaito makes a custom room,
// Hayate joins it ready, and the battle's turns go round: Kaito opens with a jutsu, Hayate answers with his weapon,
// and so on until Hayate's HP is gone; each side sees its result. Each script waits for both fighters' HP after every
// act as the server's rules make it. A picture of the bar, a jutsu played, the damage and the results
// (snapshots/pvp-battle/).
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

TEST(ScriptedPvPBattle, TwoClientsFightTheTurnsOfABattleToItsResult) {
  DevServer::Options options;
  options.content = binary("content");
  options.gameData = binary("gamedata/small");
  DevServer server(options);
  ASSERT_TRUE(server.ok()) << server.error();
  const fs::path pictures = binary("snapshots/pvp-battle");
  fs::remove_all(pictures);
  TempFolder hostStore("dw_pvp_battle_host"), guestStore("dw_pvp_battle_guest");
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
  auto host = run("pvp-battle-host.txt", hostStore);
  ASSERT_TRUE(host->waitForLog("pvp-battle-room.png", 120000)) << host->log();
  auto guest = run("pvp-battle-guest.txt", guestStore);
  EXPECT_EQ(guest->wait(240000), 0) << guest->log();
  EXPECT_EQ(host->wait(60000), 0) << host->log();
  for (const ClientProcess* side : { host.get(), guest.get() })
    for (const std::string& fault : side->pictureFaults()) ADD_FAILURE() << fault;
  for (const char* picture :
       { "pvp-battle-room.png", "pvp-battle-bar.png", "pvp-battle-skill.png", "pvp-battle-damage.png",
         "pvp-battle-guest-turn.png", "pvp-battle-won.png", "pvp-battle-lost.png" }) {
    auto read = platform::readPng((pictures / picture).string());
    ASSERT_TRUE(read) << picture;
    EXPECT_EQ(read->width(), 1920) << picture;
  }
}

}  // namespace
}  // namespace dw::test
