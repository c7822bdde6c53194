#pragma once
// The co-op screens against the local server after a real login (kaito, level 42): the co-op address pointed at
// the server's co-op channel (plain ws), the shell on the stage, stand-ins for the village, the HUD and the clan
// village (what the lobby's close leaves and loads), and a peer on the channel to ask what the server heard.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "account/CharacterSelect.h"
#include "account/LoginManager.h"
#include "com/net/DeploymentCoop.h"
#include "coop/PVE_Menu.h"
#include "coop/PVE_RoomList.h"
#include "coop/PveNetwork.h"
#include "support/CloseNotices.h"
#include "support/CoopPeer.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"
#include "support/LoginFixture.h"
#include "support/ShellFixture.h"

namespace dw::test {

class CoopTest : public LoginRoadTest {
 protected:
  void SetUp() override {
    LoginRoadTest::SetUp();
    toCharacterSelect<LoginManager, CharacterSelect>("kaito", "shadowleaf");
    Character::character_lvl = "42";
    Character::character_name = "Kaito";
    Character::pveHost = "127.0.0.1";
    Character::pvePort = std::to_string(server.port());
    DeploymentCoop::set("ws", "");
    for (const char* name : { "Panels.Village", "Panels.HUD", "Panels.ClanVillage" })
      shell->setScreenClass(name, [this, name](main& m, const platform::Value& arg) {
        return std::make_shared<TestScreen>(m, name, journal, arg);
      });
    stage->addChild(shell);
  }
  void TearDown() override {
    peers.clear();
    DeploymentCoop::set("", "");
    LoginRoadTest::TearDown();
  }

  // Waits on the real sockets while the virtual clock moves on slowly (10 ms a turn).
  bool waitFor(const std::function<bool()>& pred, int64_t realTimeoutMs = 30000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(realTimeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      if (runtime.runUntil(pred, 20)) return true;
      runtime.advance(10);
    }
    return pred();
  }
  std::function<bool(const std::function<bool()>&)> waiter() {
    return [this](const std::function<bool()>& pred) { return waitFor(pred); };
  }

  // The lobby as the village opens it, kept and on the stage; its connection open and its data in.
  std::shared_ptr<PVE_Menu> openLobby(bool waitForData = true) {
    shell->pveMenu = shell->loadPanel(std::string(PVE_Menu::NAME), true);
    auto lobby = std::dynamic_pointer_cast<PVE_Menu>(shell->pveMenu);
    EXPECT_TRUE(lobby);
    if (!lobby || !waitForData) return lobby;
    EXPECT_TRUE(
        waitFor([&] { return lobby->network() && lobby->network()->connected() && lobby->data().is_object(); }));
    return lobby;
  }
  // A second player on the channel; with a name it announces a character.
  CoopPeer& peer(int64_t characterId = 0, const std::string& name = "") {
    peers.push_back(std::make_unique<CoopPeer>(runtime, server.wsUrl("/")));
    EXPECT_TRUE(LAST_OF(peers)->connect(waiter(), characterId, name));
    return *LAST_OF(peers);
  }
  // Every frame the server has heard so far.
  platform::Value received() {
    if (peers.empty()) peer();
    return FIRST_OF(peers)->received(waiter());
  }
  // The notices shown, in order.
  std::vector<std::string> notices() const {
    std::vector<std::string> out;
    feedback_test::collectNotices(*shell, out);
    return out;
  }
  template <class T>
  std::vector<std::shared_ptr<T>> all() const {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& child : shell->loader()->children())
      if (auto s = std::dynamic_pointer_cast<T>(child); s && !s->destroyed()) out.push_back(s);
    return out;
  }

  std::shared_ptr<ScreenJournal> journal = std::make_shared<ScreenJournal>();
  std::vector<std::unique_ptr<CoopPeer>> peers;
};

}  // namespace dw::test
