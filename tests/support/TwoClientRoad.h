#pragma once
// Two client programs on one fresh local server, each playing its own input script of fixtures/scripts/ headless with
// the road's picture checks (ClientProcess, checked): the host first, the guest once the host's log names the picture
// it waits for (the host's room stands then). Both must end cleanly, neither may show a picture fault, and every
// picture named must have been saved at stage width in snapshots/<folder>/.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Png.h"
#include "support/ClientProcess.h"
#include "support/DevServer.h"
#include "support/TempFolder.h"

namespace dw::test {

struct TwoClientRoad {
  std::string folder;  // under snapshots/
  std::string hostScript, guestScript;
  std::string guestAfter;  // the host's picture the guest starts at
  std::vector<std::string> pictures;
  int guestMs { 180000 };
};

inline void playTwoClientRoad(const TwoClientRoad& road) {
  auto binary = [](const std::string& rel) { return std::string(DW_BINARY_DIR) + "/" + rel; };
  DevServer::Options options;
  options.content = binary("content");
  options.gameData = binary("gamedata/small");
  DevServer server(options);
  ASSERT_TRUE(server.ok()) << server.error();
  const std::filesystem::path pictures = binary("snapshots/" + road.folder);
  std::filesystem::remove_all(pictures);
  TempFolder hostStore("dw_" + road.folder + "_host"), guestStore("dw_" + road.folder + "_guest");
  auto run = [&](const std::string& script, const TempFolder& store) {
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
  auto host = run(road.hostScript, hostStore);
  ASSERT_TRUE(host->waitForLog(road.guestAfter, 120000)) << host->log();
  auto guest = run(road.guestScript, guestStore);
  EXPECT_EQ(guest->wait(road.guestMs), 0) << guest->log();
  EXPECT_EQ(host->wait(60000), 0) << host->log();
  // Each side's pictures, checked as a road's are.
  for (const ClientProcess* side : { host.get(), guest.get() })
    for (const std::string& fault : side->pictureFaults()) ADD_FAILURE() << fault;
  for (const std::string& picture : road.pictures) {
    auto read = platform::readPng((pictures / picture).string());
    ASSERT_TRUE(read) << picture;
    EXPECT_EQ(read->width(), 1920) << picture;
  }
}

}  // namespace dw::test
