// Quitting the client program while a PvP result panel is up (fixtures/scripts/pvp-quit-with-result.txt): the
// program, played headless against the local server, ends with code 0 after saving its picture of the panel, which
// passes the road tests' picture checks (the checked client). The battle's handler, which holds the panel, goes with
// the shell, before the program's statics (the PvP connection among them) are torn down; a crash on the way out ends
// the program by a signal.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/render/Png.h"
#include "support/ClientProcess.h"
#include "support/DevServer.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

namespace fs = std::filesystem;

std::string inBuild(const std::string& rel) { return std::string(DW_BINARY_DIR) + "/" + rel; }

TEST(ScriptedPvPQuit, QuittingWithTheResultPanelUpEndsTheProgramCleanly) {
  DevServer::Options options;
  options.content = inBuild("content");
  options.gameData = inBuild("gamedata/small");
  DevServer server(options);
  ASSERT_TRUE(server.ok()) << server.error();
  const fs::path pictures = inBuild("snapshots/pvp-quit-with-result");
  fs::remove_all(pictures);
  TempFolder store("dw_pvp_quit");
  ClientProcess::Options o;
  o.args = { "--headless",
             "--server",
             server.httpUrl(),
             "--script",
             std::string(DW_SOURCE_DIR) + "/fixtures/scripts/pvp-quit-with-result.txt",
             "--snapshot-dir",
             pictures.string() };
  o.env = { { "DUSKWARDEN_STORAGE_DIR", store.path().string() } };
  o.checked = true;
  ClientProcess client(o);
  EXPECT_EQ(client.wait(180000), 0) << client.log();
  EXPECT_NE(client.log().find("script: done"), std::string::npos) << client.log();
  // The picture, checked as a road's are.
  for (const std::string& fault : client.pictureFaults()) ADD_FAILURE() << fault;
  auto read = platform::readPng((pictures / "pvp-quit-result-up.png").string());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->width(), 1920);
}

}  // namespace
}  // namespace dw::test
