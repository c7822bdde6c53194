#pragma once
// The client as the program builds it (dw::app::Application), run in this process against a fresh local server
// with the fixture game data and the build's placeholder art, headless, on a client storage of its own. A test
// hands it an input script and reads what the run left: the document object, the start-up manager, the stores.
// What a run leaves in the process beyond its application object (the game-data loader's started flag, which lets
// one loader run a program) goes with the RealStart, so that the next run in the same process starts as a new
// program would.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Application.h"
#include "support/DevServer.h"
#include "support/SecretService.h"
#include "support/TempFolder.h"
#include "tasks/StorageLoader.h"

namespace dw::test {

class RealStart {
 public:
  RealStart() {
    m_env.set("DUSKWARDEN_STORAGE_DIR", m_storage.path().string());
    // The click sound and the other files an installed client carries lie beside the program.
    m_env.set("DUSKWARDEN_APP_DIR", std::string(DW_BINARY_DIR) + "/src/app");
    // The co-op channel is the local server's, plain WebSocket on its port.
    m_env.set("DUSKWARDEN_COOP_SCHEME", "ws");
    m_env.set("DUSKWARDEN_COOP_PORT", std::to_string(m_server.port()));
  }

  ~RealStart() { StorageLoader::resetForTests(); }

  bool serverUp() const { return m_server.ok(); }
  const std::string& serverError() const { return m_server.error(); }
  const TempFolder& storage() const { return m_storage; }
  const DevServer& server() const { return m_server; }

  // The command line of a headless run that plays the script.
  app::Options options(const std::string& scriptPath, const std::string& snapshotDir = "") const {
    app::Options o;
    o.headless = true;
    o.server = m_server.httpUrl();
    o.scriptPath = scriptPath;
    o.snapshotDir = snapshotDir.empty() ? (m_scripts / "snapshots").string() : snapshotDir;
    return o;
  }
  // A script written for this test, as a file.
  std::string script(const std::string& name, const std::string& text) const {
    std::string path = (m_scripts / name).string();
    std::ofstream(path) << text;
    return path;
  }

 private:
  TempFolder m_storage { "dw_real_start_storage" };
  TempFolder m_scripts { "dw_real_start_scripts" };
  EnvGuard m_env;
  DevServer m_server { DevServer::Options { .gameData = std::string(DW_BINARY_DIR) + "/gamedata/small",
                                            .content = std::string(DW_BINARY_DIR) + "/content" } };
};

}  // namespace dw::test
