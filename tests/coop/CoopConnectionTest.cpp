// The co-op connection headless against the local server on the virtual clock: the announcement and the keep-alive
// as the server hears them, the one silent new attempt and the message after it, a second lobby closing the first
// connection, sends while not connected, the scheme as a deployment setting, and the dispatch: an unknown action, a
// frame that is no JSON, a handler that throws, battle messages while no battle exists, frames over the reader's
// bounds; and the reader's bounds as a table.
#include <algorithm>

#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "CoopFixture.h"
#include "Storage/Library.h"
#include "Storage/SkillBuffs.h"
#include "Storage/SkillLibrary.h"
#include "coop/PveNetworkMessage.h"
#include "platform/log/Log.h"
#include "support/ClosedPort.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

class CoopConnectionTest : public CoopTest {
 protected:
  // The frames the server sends back to the lobby's connection, as if it had sent them itself.
  void relay(const std::shared_ptr<PVE_Menu>& lobby, const Value& message) {
    lobby->network()->send({ { "action", "relay" }, { "message", message } });
  }
  size_t pings() { return framesOf(received(), "ping").size(); }
};

TEST_F(CoopConnectionTest, TheConnectionAnnouncesTheCharacterLoadsTheDataAndKeepsAlive) {
  Character::character_weapon = "wpn_01";
  Character::character_back_item = "back_01";
  Character::character_set = "set_01_0";
  Character::character_hair = "hair_01_0";
  Character::character_color_hair = "0|0";
  Character::character_color_skin = "null|null";
  Character::character_face = "face_01_0";
  auto lobby = openLobby();
  ASSERT_TRUE(lobby);
  EXPECT_EQ(PveNetwork::getSelf(), lobby->network());
  EXPECT_EQ(PveNetwork::address(), "ws://127.0.0.1:" + std::to_string(server.port()) + "/");
  EXPECT_EQ(lobby->part<platform::display::TextField>("txt_stamina")->text(), "80/100");
  EXPECT_EQ(lobby->part<platform::display::TextField>("title_txt")->text(), PVE_Menu::TITLE);
  EXPECT_DOUBLE_EQ(lobby->part("bar_stamina")->scaleX(), 0.8);
  EXPECT_TRUE(waitFor(
      [&] { return lobby->part<platform::display::TextField>("active_players_txt")->text() == "Active Players: 1"; }));

  const Value heard = received();
  const auto announced = framesOf(heard, "setCharacterInfo");
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0], (Value { { "action", "setCharacterInfo" },
                                   { "characterId", 70001 },
                                   { "characterName", "Kaito" },
                                   { "characterLevel", 42 },
                                   { "weapon", "wpn_01" },
                                   { "backItem", "back_01" },
                                   { "clothing", "set_01_0" },
                                   { "hairstyle", "hair_01_0" },
                                   { "hairColor", "0|0" },
                                   { "skinColor", "null|null" },
                                   { "face", "face_01_0" },
                                   { "sessionkey", Character::sessionkey } }));
  const auto first = framesOf(heard, "ping");
  ASSERT_EQ(first.size(), 1u) << "one ping on open, before the announcement";
  EXPECT_EQ(first[0]["ping"], PveNetwork::FIRST_PING);
  EXPECT_EQ(platform::getString(ITEM_OF(heard, 0), "action"), "ping");
  EXPECT_TRUE(waitFor([&] { return lobby->network()->ping() != PveNetwork::FIRST_PING; }))
      << "the pong measures the round trip";

  // The keep-alive runs on the runtime's clock: one ping every 10 000 ms.
  runtime.advance(PveNetwork::PING_INTERVAL_MS - 500);
  EXPECT_EQ(pings(), 1u);
  runtime.advance(600);
  EXPECT_TRUE(waitFor([&] { return pings() == 2; }));
  runtime.advance(PveNetwork::PING_INTERVAL_MS);
  EXPECT_TRUE(waitFor([&] { return pings() == 3; }));
}

TEST_F(CoopConnectionTest, AFailedConnectionIsTriedOnceMoreThenTheMessageShows) {
  ClosedPort closed;
  const std::string url = closed.httpUrl();
  Character::pvePort = url.substr(url.rfind(':') + 1);
  auto lobby = openLobby(false);
  ASSERT_TRUE(lobby && lobby->network());
  EXPECT_TRUE(waitFor([&] { return !notices().empty(); }));
  EXPECT_TRUE(lobby->triedReconnect) << "the second attempt was the lobby's one";
  EXPECT_EQ(notices(), (std::vector<std::string> { std::string(PveNetwork::CONNECT_FAILED) }));
  EXPECT_FALSE(lobby->network()->connected());
  EXPECT_TRUE(lobby->isActive) << "the lobby stays open without data";

  // A send while not connected does nothing and says nothing.
  lobby->network()->send({ { "action", "globalMessage" }, { "message", "lost" } });
  runtime.advance(100);
  EXPECT_EQ(notices().size(), 1u);
}

TEST_F(CoopConnectionTest, ASecondLobbyClosesTheFirstConnection) {
  auto first = openLobby();
  ASSERT_TRUE(first);
  auto firstNetwork = first->network();
  first->onClose(false);
  auto second = openLobby();
  ASSERT_TRUE(second);
  EXPECT_FALSE(firstNetwork->connected());
  EXPECT_NE(second->network(), firstNetwork);
  EXPECT_EQ(PveNetwork::getSelf(), second->network());
  EXPECT_FALSE(second->triedReconnect) << "each lobby has its own new attempt";
  EXPECT_TRUE(waitFor([&] { return framesOf(received(), "setCharacterInfo").size() == 2; }));
}

TEST_F(CoopConnectionTest, TheSchemeIsASettingAndSecureUnlessADeploymentSaysOtherwise) {
  struct Case {
    const char* setting;
    const char* scheme;
  } cases[] = { { "", "wss" }, { "ws", "ws" }, { "wss", "wss" }, { "http", "wss" }, { "WS", "wss" } };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    DeploymentCoop::set(c.setting, "");
    EXPECT_EQ(PveNetwork::address(), std::string(c.scheme) + "://127.0.0.1:" + Character::pvePort + "/");
  }
}

TEST_F(CoopConnectionTest, TheDispatchDropsWhatItCannotHandleAndTheConnectionStays) {
  auto lobby = openLobby();
  ASSERT_TRUE(lobby);
  auto network = lobby->network();
  BattleVars::ENEMY_TARGET = 0;
  ASSERT_FALSE(BattleManager::getBattle());

  // An unknown action, a frame that is no JSON, a handler that throws: each is dropped, the next frame is handled.
  int thrown = 0;
  network->handle("displayRooms", [&](const Value&) {
    ++thrown;
    throw std::runtime_error("broken list");
  });
  relay(lobby, { { "action", "noSuchAction" }, { "x", 1 } });
  network->send({ { "action", "relay" }, { "text", "{not json" } });
  relay(lobby, { { "action", "displayRooms" }, { "rooms", Value::array() } });
  relay(lobby, { { "action", "active_players" }, { "active_players", 7 } });
  ASSERT_TRUE(waitFor(
      [&] { return lobby->part<platform::display::TextField>("active_players_txt")->text() == "Active Players: 7"; }));
  EXPECT_EQ(thrown, 1);
  EXPECT_TRUE(network->connected());

  // A start refused with no text of its own.
  relay(lobby, { { "action", "startBattleError" }, { "message", "" } });
  EXPECT_TRUE(waitFor([&] { return !notices().empty(); }));
  EXPECT_EQ(LAST_OF(notices()), PveNetwork::START_FAILED);

  // Battle messages with no battle screen change nothing; a battle end with no raid is dropped too, without a word
  // to the server, and the connection stays.
  relay(lobby, { { "action", "changeTarget" }, { "target", 2 } });
  relay(lobby, { { "action", "setAttackResults" }, { "attackResults", { { "snapshot", Value::array() } } } });
  relay(lobby, { { "action", "executeAction" }, { "actorTeam", "player" }, { "actorSlot", 1 } });
  relay(lobby, { { "action", "afterAttackChecksPve" } });
  relay(lobby, { { "action", "battleMessage" }, { "message", "boss enraged" } });
  relay(lobby, { { "action", "battleEnd" }, { "data", { { "won", true } } } });
  relay(lobby, { { "action", "active_players" }, { "active_players", 8 } });
  ASSERT_TRUE(waitFor(
      [&] { return lobby->part<platform::display::TextField>("active_players_txt")->text() == "Active Players: 8"; }));
  EXPECT_TRUE(framesOf(received(), "disconnect").empty());
  EXPECT_TRUE(network->connected());
  EXPECT_EQ(BattleVars::ENEMY_TARGET, 0);
  EXPECT_TRUE(std::find(shell->messages.begin(), shell->messages.end(), "boss enraged") == shell->messages.end());
}

// A frame of the given length in bytes: an object whose one text fills it out.
std::string frameOfBytes(size_t bytes) {
  const std::string head = R"({"action":"active_players","active_players":9,"pad":")", tail = R"("})";
  return head + std::string(bytes - head.size() - tail.size(), 'x') + tail;
}

// An object holding an array of n zeros: n + 4 values (the object, the action's text, the count, the array).
std::string frameOfValues(size_t n) {
  std::string list;
  for (size_t i = 0; i < n; ++i) list += i ? ",0" : "0";
  return R"({"action":"active_players","active_players":9,"pad":[)" + list + "]}";
}

std::string frameOfDepth(size_t depth) {
  return R"({"action":"active_players","pad":)" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
}

TEST(CoopMessageBounds, FramesAtTheBoundsAreReadAndOneStepOverIsRefusedWithItsReason) {
  using M = PveNetworkMessage;
  struct Case {
    const char* what;
    std::string frame;
    const char* refusal;  // empty: read
  };
  const Case cases[] = {
    { "bytes at the bound", frameOfBytes(M::MAX_BYTES), "" },
    { "one byte over", frameOfBytes(M::MAX_BYTES + 1), "bytes (at most 262144)" },
    { "values at the bound", frameOfValues(M::MAX_NODES - 4), "" },
    { "one value over", frameOfValues(M::MAX_NODES - 3), "more than 20000 values" },
    { "depth at the bound", frameOfDepth(M::MAX_DEPTH), "" },
    { "one level over", frameOfDepth(M::MAX_DEPTH + 1), "nesting deeper than 32" },
    { "no JSON", "{\"action\":", "parse error" },
    { "an array", "[{\"action\":\"pong\"}]", "not a JSON object" },
    { "a text", "\"pong\"", "not a JSON object" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string refusal;
    const Value message = M::read(c.frame, &refusal);
    if (*c.refusal == 0) {
      EXPECT_TRUE(message.is_object());
      EXPECT_EQ(refusal, "");
      EXPECT_EQ(platform::getString(message, "action"), "active_players");
    } else {
      EXPECT_TRUE(message.is_discarded());
      EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
    }
  }
}

TEST_F(CoopConnectionTest, AFrameOverTheBoundsIsRefusedLoggedAndChangesNothing) {
  std::vector<std::string> log;
  platform::Log::setSink([&log](platform::Log::Level, std::string_view line) { log.emplace_back(line); });
  auto lobby = openLobby();
  ASSERT_TRUE(lobby);
  auto network = lobby->network();
  auto players = lobby->part<platform::display::TextField>("active_players_txt");
  ASSERT_TRUE(waitFor([&] { return players->text() != "Active Players: 0"; }));
  const std::string before = players->text();

  // Each would set the count to 9 were it read; the chat line after them is read.
  network->send({ { "action", "relay" }, { "text", frameOfBytes(PveNetworkMessage::MAX_BYTES + 1) } });
  network->send({ { "action", "relay" }, { "text", frameOfValues(PveNetworkMessage::MAX_NODES) } });
  network->send(
      { { "action", "relay" }, { "message", { { "action", "globalMessage" }, { "message", "after the two" } } } });
  ASSERT_TRUE(waitFor([&] { return !lobby->chatLines().empty(); }));
  EXPECT_EQ(LAST_OF(lobby->chatLines()), "after the two");
  EXPECT_EQ(players->text(), before);
  platform::Log::setSink(nullptr);
  size_t refused = 0;
  for (const std::string& line : log)
    refused += line.starts_with(std::string(PveNetwork::LOG_ERROR)) &&
               (line.find("at most 262144") != std::string::npos || line.find("more than 20000") != std::string::npos);
  EXPECT_EQ(refused, 2u);
  EXPECT_TRUE(network->connected());
}

}  // namespace
}  // namespace dw::test

namespace dw::test {
namespace {

// A guest's raid across a lost connection: the guest's battle starts from the server's room, its connection closes
// (the host is told), and the next lobby's connection is offered the raid, which asks for the raid's data and starts
// on the server's answer (the host is told it is back). Then the server's other raid messages in that battle: the teammate
// notices update the room record and leave the host flag as the start set it; the enemies' aim, a battle message,
// and the way back to the village.
TEST_F(CoopConnectionTest, AGuestsRaidIsOfferedAgainOnItsNextConnectionAndTheServersMessagesReachIt) {
  Character::char_id = "70001";
  // A battle opens on the game data; empty catalogues do here.
  Library::constructData(Value::parse("[]"));
  SkillLibrary::constructData(Value::parse("[]"));
  SkillBuffs::constructData(Value::parse("[]"));
  struct Catalogues {
    ~Catalogues() {
      Library::reset();
      SkillLibrary::reset();
      SkillBuffs::reset();
    }
  } catalogues;
  auto manager = [](std::string_view function, Value extra = Value::object()) {
    extra["action"] = "pveManager";
    extra["function"] = std::string(function);
    return extra;
  };
  CoopPeer& host = peer(70101, "Hoshiro");
  host.send(manager("createRoom", { { "bossId", 0 }, { "fightMode", "easy" }, { "publicRoom", true } }));
  ASSERT_TRUE(waitFor([&] { return host.find("createRoomResponse") != nullptr; }));
  const std::string roomId = platform::getString(platform::at(*host.find("createRoomResponse"), "room"), "roomId");
  auto lobby = openLobby();
  ASSERT_TRUE(lobby);
  lobby->network()->send(manager("joinRoom", { { "roomId", roomId } }));
  ASSERT_TRUE(waitFor([&] { return host.find("updateRoom") != nullptr; }));
  lobby->network()->send(manager("setReady"));
  const size_t ready = host.heard.size();
  ASSERT_TRUE(waitFor([&] { return host.find("updateRoom", ready) != nullptr; }));
  host.send(manager("startBattle"));
  ASSERT_TRUE(waitFor([&] { return BattleManager::getBattle() != nullptr; }))
      << ::testing::PrintToString(shell->messages);
  auto first = BattleManager::getBattle();
  EXPECT_FALSE(BattleVars::IS_ONLINE_HOST);
  EXPECT_EQ(BattleVars::IS_ONLINE_SLOT, 1);

  const size_t closed = host.heard.size();
  lobby->network()->closeConnection();
  ASSERT_TRUE(waitFor([&] { return host.find("teamMateDisconnected", closed) != nullptr; }));
  EXPECT_EQ((*host.find("teamMateDisconnected", closed))["message"], "Kaito has disconnected.");

  // The player opens the lobby again.
  const size_t back = host.heard.size();
  lobby->onClose(false);
  auto again = openLobby(false);
  ASSERT_TRUE(again);
  auto network = again->network();
  ASSERT_TRUE(waitFor([&] { return BattleManager::getBattle() && BattleManager::getBattle() != first; }, 30000));
  EXPECT_TRUE(std::find(shell->messages.begin(), shell->messages.end(), PveNetwork::RECONNECT_OFFER) !=
              shell->messages.end());
  EXPECT_EQ(network->battleRoomReconnect()["roomId"], roomId);
  EXPECT_EQ(network->battleRoomReconnect()["disconnectedCharacterIds"], Value::array({ 70001 }));
  EXPECT_FALSE(BattleVars::IS_ONLINE_HOST);
  EXPECT_EQ(BattleVars::IS_ONLINE_SLOT, 1);
  EXPECT_TRUE(waitFor([&] { return !framesOf(received(), "pveManager", "getDisconnectedBattleData").empty(); }));
  ASSERT_TRUE(waitFor([&] { return host.find("teamMateReconnected", back) != nullptr; }));
  EXPECT_EQ((*host.find("teamMateReconnected", back))["message"], "Kaito has reconnected.");

  // The server's other messages, relayed into a battle of this client's character alone (its teammates' records
  // are their own sessions' to ask for, and the test's host has none).
  const Value alone { { "roomId", roomId },
                      { "hostCharacterId", 70101 },
                      { "hostResourceId", "host-1" },
                      { "players", Value::array({ { { "characterId", 70001 }, { "resourceId", "guest-1" } } }) },
                      { "bossId", 0 },
                      { "battleStage", "mission_275" },
                      { "disconnectedCharacterIds", Value::array() } };
  auto second = BattleManager::getBattle();
  relay(again, { { "action", "setBattleRoom" }, { "battleRoom", alone } });
  ASSERT_TRUE(waitFor([&] { return BattleManager::getBattle() && BattleManager::getBattle() != second; }));
  // The host's connection closed and came back: the record follows, this client stays a guest.
  relay(again, { { "action", "teamMateDisconnected" },
                 { "disconnectedCharacterIds", Value::array({ 70101 }) },
                 { "hostCharacterId", 70101 },
                 { "hostResourceId", "host-2" },
                 { "message", "Hoshiro has disconnected." } });
  ASSERT_TRUE(
      waitFor([&] { return !shell->messages.empty() && LAST_OF(shell->messages) == "Hoshiro has disconnected."; }));
  EXPECT_EQ(network->battleRoom()["disconnectedCharacterIds"], Value::array({ 70101 }));
  EXPECT_EQ(network->battleRoom()["hostResourceId"], "host-2");
  relay(again, { { "action", "teamMateReconnected" },
                 { "reconnectedResourceId", "host-3" },
                 { "hostCharacterId", 70101 },
                 { "disconnectedCharacterIds", Value::array() },
                 { "message", "Hoshiro has reconnected." } });
  ASSERT_TRUE(
      waitFor([&] { return !shell->messages.empty() && LAST_OF(shell->messages) == "Hoshiro has reconnected."; }));
  EXPECT_EQ(network->reconnectedResourceId(), "host-3");
  EXPECT_EQ(network->battleRoom()["disconnectedCharacterIds"], Value::array());
  EXPECT_FALSE(BattleVars::IS_ONLINE_HOST) << "the notices do not make this client the host";

  relay(again, { { "action", "changeTarget" }, { "target", 1 } });
  ASSERT_TRUE(waitFor([&] { return BattleVars::ENEMY_TARGET == 1; }));
  relay(again, { { "action", "changeTarget" }, { "target", 7 } });
  relay(again, { { "action", "battleMessage" }, { "message", "boss enraged" } });
  ASSERT_TRUE(waitFor([&] { return !shell->messages.empty() && LAST_OF(shell->messages) == "boss enraged"; }));
  EXPECT_EQ(BattleVars::ENEMY_TARGET, 1) << "a slot past the team changes nothing";

  journal->made.clear();
  relay(again, { { "action", "backToVillage" }, { "message", "The host has left the raid." } });
  ASSERT_TRUE(
      waitFor([&] { return !shell->messages.empty() && LAST_OF(shell->messages) == "The host has left the raid."; }));
  const auto& made = journal->made;
  EXPECT_TRUE(std::find(made.begin(), made.end(), "Panels.Village") != made.end())
      << "the battle leaves for the village";
}

// Offers of raids the server does not have: one that names other players only is told and asks for nothing; one that
// names this character but that the server never confirms opens no raid, and after its wait the overlay goes and the
// player is told; a confirmed one opens its raid.
TEST_F(CoopConnectionTest, AnOfferOfARaidTheServerDoesNotHaveOpensNothing) {
  Character::char_id = "70001";
  auto lobby = openLobby();
  ASSERT_TRUE(lobby);
  auto network = lobby->network();
  const auto room = [](int64_t player) {
    return Value { { "roomId", "9999" },
                   { "hostCharacterId", 70101 },
                   { "hostResourceId", "host-1" },
                   { "players", Value::array({ { { "characterId", 70101 } }, { { "characterId", player } } }) },
                   { "bossId", 0 },
                   { "battleStage", "mission_275" } };
  };
  const auto asked = [&] { return framesOf(received(), "pveManager", "getDisconnectedBattleData").size(); };

  relay(lobby, { { "action", "reconnectAvailable" }, { "battleRoom", room(70777) } });
  ASSERT_TRUE(waitFor([&] { return !shell->messages.empty(); }));
  EXPECT_EQ(LAST_OF(shell->messages),
            "The server's reply could not be used (this character is not one of its players). Nothing was changed.");
  EXPECT_EQ(asked(), 0u);
  EXPECT_FALSE(overlayUp());

  relay(lobby, { { "action", "reconnectAvailable" }, { "battleRoom", room(70001) } });
  ASSERT_TRUE(waitFor([&] { return network->resumePending(); }));
  EXPECT_EQ(LAST_OF(shell->messages), PveNetwork::RECONNECT_OFFER);
  EXPECT_TRUE(overlayUp());
  EXPECT_TRUE(waitFor([&] { return asked() == 1; }));
  runtime.advance(PveNetwork::REQUEST_TIMEOUT_MS);
  EXPECT_FALSE(network->resumePending());
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(notices(), (std::vector<std::string> { std::string(PveNetwork::RESUME_FAILED) }));
  EXPECT_FALSE(BattleManager::getBattle()) << "no raid opened";
  relay(lobby, { { "action", "reconnectData" } });
  // The frames come in order: once the one after it is handled, so is the late answer.
  relay(lobby, { { "action", "active_players" }, { "active_players", 9 } });
  ASSERT_TRUE(waitFor(
      [&] { return lobby->part<platform::display::TextField>("active_players_txt")->text() == "Active Players: 9"; }));
  EXPECT_FALSE(BattleManager::getBattle()) << "a late answer opens nothing";
}

// The local server's side: a guest whose connection closes mid-raid is away (the host is told and the enemies aim
// elsewhere, its turns are passed by), the same character connecting again is offered the raid and is back once
// it asks for the raid's data; the host's connection closing sends the others to the village.
TEST_F(CoopConnectionTest, TheServerPassesAnAwayGuestByAndTakesItBackIntoTheRaid) {
  CoopPeer& host = peer(70101, "Hoshiro");
  CoopPeer& guest = peer(70201, "Gamarei");
  auto heard = [&](CoopPeer& p, std::string_view action, size_t from = 0) {
    return waitFor([&] { return p.find(action, from) != nullptr; });
  };
  auto manager = [](std::string_view function, Value extra = Value::object()) {
    extra["action"] = "pveManager";
    extra["function"] = std::string(function);
    return extra;
  };
  host.send(manager("createRoom", { { "bossId", 0 }, { "fightMode", "easy" }, { "publicRoom", true } }));
  ASSERT_TRUE(heard(host, "createRoomResponse"));
  const std::string roomId = platform::getString(platform::at(*host.find("createRoomResponse"), "room"), "roomId");
  guest.send(manager("joinRoom", { { "roomId", roomId } }));
  ASSERT_TRUE(heard(guest, "joinRoomResponse"));
  guest.send(manager("setReady"));
  ASSERT_TRUE(waitFor([&] {
    const Value* update = host.find("updateRoom");
    if (!update) return false;
    const Value& players = platform::at(platform::at(*update, "room"), "players");
    return players.size() > 1 && platform::getString(ITEM_OF(players, 1), "characterId") == "70201";
  }));
  host.send(manager("startBattle"));
  ASSERT_TRUE(heard(guest, "setBattleRoom"));

  const size_t mark = host.heard.size();
  guest.close();
  ASSERT_TRUE(heard(host, "teamMateDisconnected", mark));
  const Value gone = *host.find("teamMateDisconnected", mark);
  EXPECT_EQ(gone["disconnectedCharacterIds"], Value::array({ 70201 }));
  EXPECT_EQ(gone["hostCharacterId"], 70101);
  EXPECT_EQ(gone["message"], "Gamarei has disconnected.");
  ASSERT_TRUE(heard(host, "changeTarget", mark));
  EXPECT_EQ((*host.find("changeTarget", mark))["target"], 0) << "the enemies aim at the one who is there";

  // The turns go round the host and the enemies only.
  for (int turn = 0; turn < 4; ++turn) {
    const size_t before = host.heard.size();
    host.send(manager("runReady", { { "playerTeamDeadCharacterIds", Value::array() },
                                    { "enemyTeamDeadCharacterIds", Value::array() } }));
    ASSERT_TRUE(heard(host, "startTurn", before));
    const Value& start = *host.find("startTurn", before);
    EXPECT_FALSE(start["actorTeam"] == "player" && start["actorSlot"] == 1) << "the away guest's turn is passed by";
  }

  CoopPeer& back = peer(70201, "Gamarei");
  ASSERT_TRUE(heard(back, "reconnectAvailable"));
  const Value offer = platform::at(*back.find("reconnectAvailable"), "battleRoom");
  EXPECT_EQ(offer["roomId"], roomId);
  EXPECT_EQ(offer["disconnectedCharacterIds"], Value::array({ 70201 }));
  const size_t beforeBack = host.heard.size();
  back.send(manager("getDisconnectedBattleData"));
  ASSERT_TRUE(heard(back, "reconnectData"));
  ASSERT_TRUE(heard(host, "teamMateReconnected", beforeBack));
  const Value again = *host.find("teamMateReconnected", beforeBack);
  EXPECT_EQ(again["disconnectedCharacterIds"], Value::array());
  EXPECT_EQ(again["message"], "Gamarei has reconnected.");
  EXPECT_FALSE(platform::getString(again, "reconnectedResourceId").empty());

  // Back in the raid: its word counts for the next turn again.
  const size_t ready = host.heard.size();
  host.send(manager("runReady", { { "playerTeamDeadCharacterIds", Value::array() },
                                  { "enemyTeamDeadCharacterIds", Value::array() } }));
  waitFor([] { return false; }, 300);
  EXPECT_EQ(host.find("startTurn", ready), nullptr) << "the turn waits for the returned guest";
  back.send(manager("runReady"));
  ASSERT_TRUE(heard(host, "startTurn", ready));

  host.close();
  ASSERT_TRUE(heard(back, "backToVillage"));
  EXPECT_EQ((*back.find("backToVillage"))["message"], "The host has left the raid.");
}

}  // namespace
}  // namespace dw::test
