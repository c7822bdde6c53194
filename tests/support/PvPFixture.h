#pragma once
// The PvP lobby on its own art: the document object on the game harness, the lobby's "/pvp" connection to the local
// server (its channel answers what the client sends), and its remote calls to a scripted gateway so that each test
// gives the statistics it needs. Waits on the real socket move the virtual clock on (support/SocketWait.h).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "Managers/AmfManager.h"
#include "amf/amfConnect.h"
#include "com/net/Deployment.h"
#include "platform/display/Event.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "pvp/PvP.h"
#include "pvp/PvPSocket.h"
#include "pvp/battle/Battle.h"
#include "shell/AppManager.h"
#include "support/CloseNotices.h"
#include "support/DevServer.h"
#include "support/FeedbackFixture.h"
#include "support/ShellFixture.h"
#include "support/SocketWait.h"
#include "support/StageClick.h"
#include "support/StraightClicks.h"

namespace dw::test {

// The other player: a socket of its own on the local server's channel, authenticated as Hoshiro (or as the
// character given).
struct OtherPlayer {
  using Value = platform::Value;
  using SocketIoEvent = platform::SocketIoEvent;

  std::shared_ptr<platform::SocketIoSocket> socket;
  std::vector<std::pair<std::string, Value>> heard;

  explicit OtherPlayer(platform::Runtime& runtime, int64_t characterId = 70101) {
    platform::SocketIoOptions options = PvPSocket::options();
    options.multiplex = false;
    socket = platform::SocketIo::socket(runtime, PvPSocket::address(), options);
    for (const char* event : { "Room.created",
                               "Room.joinedAsEnemy",
                               "Room.newPlayerJoined",
                               "Room.allReady",
                               "Room.kicked",
                               "Battle.started",
                               "Conversation.room.newMessage",
                               "Room.countdown.start",
                               "Notification.popUp",
                               "Conversation.lobby.newMessage",
                               "Battle.ended",
                               "Battle.rematch.invited",
                               "Battle.rematch.closed",
                               "Battle.updateInfo",
                               "Battle.spectator.count",
                               "Battle.spectator.join.error",
                               "System.listLiveMatches",
                               "Room.opponent.gear",
                               "Room.invited",
                               "Room.lobby.list",
                               "Room.presence",
                               "Tournament.state",
                               "Tournament.added",
                               "Tournament.opponentReady" })
      socket->on(event, [this](const SocketIoEvent& e) { heard.emplace_back(e.name, e.arg(0)); });
    socket->onConnect = [this, characterId] {
      socket->emit(
          "System.auth",
          Value::array({ Value { { "character_id", characterId }, { "session_key", "other" }, { "ver", "Beta" } } }));
    };
    socket->connect();
  }
  ~OtherPlayer() { socket->disconnect(); }
  const Value* last(const std::string& event) const {
    for (auto it = heard.rbegin(); it != heard.rend(); ++it)
      if (it->first == event) return &it->second;
    return nullptr;
  }
  void emit(const std::string& event, Value payload) { socket->emit(event, Value::array({ std::move(payload) })); }
  size_t count(const std::string& event) const {
    size_t n = 0;
    for (const auto& [name, payload] : heard) n += name == event;
    return n;
  }
};

// Stands in for a replay on the PvP connection so that a test reads what the client would send of its battle events:
// every "Battle." emit goes here instead of to the server, with its payload.
struct BattleEmits : PvPSocket::Replay {
  std::vector<std::pair<std::string, platform::Value>> sent;
  void onEmit(const std::string& event, const platform::Value& payload) override { sent.emplace_back(event, payload); }
  void stop() override {}
  std::vector<platform::Value> of(const std::string& event) const {
    std::vector<platform::Value> out;
    for (const auto& [name, payload] : sent)
      if (name == event) out.push_back(payload);
    return out;
  }
};

class PvPTest : public ShellTest {
 protected:
  using Value = platform::Value;

  // The battle screen the lobby opened, and a text of it ("<no PATH>" while there is none).
  std::shared_ptr<multiplayer::Battle> battle() const {
    return std::dynamic_pointer_cast<multiplayer::Battle>(lobby->battleUI);
  }
  std::string battleText(const std::string& path) const {
    auto b = battle();
    auto field = b ? b->part<platform::display::TextField>(path) : nullptr;
    return field ? field->text() : "<no " + path + ">";
  }

  void SetUp() override {
    // The rooms' bodies, the wardrobe's items and the skill picker's icons come from this build's content.
    contentHost = std::string(DW_BINARY_DIR) + "/content/";
    ShellTest::SetUp();
    AssetLoaders::use(assets.get());
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    server.emplace();
    ASSERT_TRUE(server->ok()) << server->error();
    Deployment::setPvpHost(server->httpUrl());
    amfConnect::useGateway([this] { return gateway.connect(); });
    shell->amf_manager = std::make_shared<AmfManager>();
    Character::char_id = 70001;
    Character::sessionkey = "session-1";
    Character::build_num = "Beta";
    stage->addChild(shell);
    shell->loader()->removeChildren();
    if (!AppManager::exists()) app = std::make_unique<AppManager>(*shell, *stage);
    answerStatistics(Value { { "played", 3 }, { "won", 2 }, { "lost", 1 } });
  }
  void TearDown() override {
    if (lobby) lobby->destroy();
    lobby.reset();
    PvPSocket::getInstance()->destroy();
    app.reset();
    amfConnect::useGateway({});
    amfConnect::resetAll();
    Deployment::setPvpHost("");
    ShellTest::TearDown();
  }

  void answerStatistics(Value data) {
    gateway.answerWith("PvPService.getCharacterStats", Value { { "status", 1 }, { "data", std::move(data) } });
  }
  // Opens the lobby as the village's PvP button does, and waits until it is connected and authenticated.
  std::shared_ptr<PvP> open(bool waitConnected = true) {
    lobby = std::dynamic_pointer_cast<PvP>(shell->loadPanel(std::string(PvP::NAME), true));
    EXPECT_TRUE(lobby);
    if (lobby && waitConnected) {
      EXPECT_TRUE(
          waitFor([&] { return text("connectionStatusTxt") == PvP::CONNECTED && text("activePlayerTxt") != ""; }));
    }
    return lobby;
  }

  bool waitFor(const std::function<bool()>& pred, int64_t realTimeoutMs = 30000) {
    return waitOnSockets(runtime, pred, realTimeoutMs);
  }

  template <class T = platform::display::DisplayObject>
  std::shared_ptr<T> at(const std::string& path) const {
    return std::dynamic_pointer_cast<T>(lobby->art()->getChildByPath(path));
  }
  std::string text(const std::string& path) const {
    auto field = at<platform::display::TextField>(path);
    return field ? field->text() : "<no " + path + ">";
  }
  bool shown(const std::string& path) const {
    auto object = at(path);
    return object && object->visible();
  }
  void click(const std::string& path) {
    auto target = at(path);
    ASSERT_TRUE(target) << path;
    EXPECT_TRUE(dw::test::clickPart(target)) << path;
  }
  // A click on a backdrop where its panel leaves it bare.
  void clickBackdrop(const std::string& path) {
    auto target = at(path);
    ASSERT_TRUE(target) << path;
    EXPECT_TRUE(dw::test::clickBackdrop(*target)) << path;
  }
  int frameOf(const std::string& path) const {
    auto clip = at<platform::display::MovieClip>(path);
    return clip ? clip->currentFrame() : -1;
  }
  std::vector<std::string> notices() {
    std::vector<std::string> out;
    feedback_test::collectNotices(*shell, out);
    return out;
  }
  std::vector<std::string> messages() { return feedback_test::toastTexts(*shell->loader()); }
  size_t callsOf(const std::string& command) const {
    size_t n = 0;
    for (const auto& call : gateway.calls()) n += call->command == command;
    return n;
  }

  // The events this client's socket sent the server, by name.
  std::vector<std::string> received() {
    std::optional<std::vector<std::string>> names;
    auto pvp = PvPSocket::getInstance();
    const auto id = pvp->on("DevServer.received", [&](const platform::SocketIoEvent& e) {
      names.emplace();
      for (const Value& n : e.arg(0)) names->push_back(n.get<std::string>());
    });
    pvp->emit("DevServer.received");
    EXPECT_TRUE(waitFor([&] { return names.has_value(); }));
    pvp->off(id);
    return names.value_or(std::vector<std::string> {});
  }

  // The other player, connected and authenticated.
  std::unique_ptr<OtherPlayer> other(int64_t characterId = 70101) {
    auto player = std::make_unique<OtherPlayer>(runtime, characterId);
    EXPECT_TRUE(waitFor([&] { return player->socket->connected(); }));
    return player;
  }

  std::optional<DevServer> server;
  platform::amf::ScriptedGateway gateway { runtime };
  std::unique_ptr<AppManager> app;
  std::shared_ptr<PvP> lobby;
};

}  // namespace dw::test
