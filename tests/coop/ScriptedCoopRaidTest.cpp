// A co-op raid of three clients through the local server, each the client program playing its input script headless
// (fixtures/scripts/coop-raid-host.txt, coop-raid-guest-1.txt, coop-raid-guest-2.txt): the host makes a room, the two
// guests join it one after the other and get ready, the host starts the raid, the co-op channel's turns go round
// until the boss has fallen, and every client settles the win with its own finish call and shows its reward screen.
// Every client has its auto battle saved on, so that the saved setting chooses its player's actions. After each of
// the host's snapshots, every guest that took it holds the same HP, CP, SP and timed effects as the host (their logged
// states); each client took the turns the server gave, in its order, and settled the server's turn count
// (DevServer.coopRaids). The other two ends, played alone (fixtures/scripts/coop-raid-ends.txt): a run away from and a
// raid lost to the boss's deadly strikes, neither settled by a finish call. A picture of each screen on each side
// (snapshots/coop-raid/, a folder for each test).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "amf/amfConnect.h"
#include "com/net/Deployment.h"
#include "platform/render/Png.h"
#include "platform/store/LocalStore.h"
#include "support/ClientProcess.h"
#include "support/DevServer.h"
#include "support/FakeShell.h"
#include "support/GameHarness.h"
#include "support/ListReads.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

namespace fs = std::filesystem;
using platform::Value;

std::string binary(const std::string& rel) { return std::string(DW_BINARY_DIR) + "/" + rel; }

// The turns a client took from the server, in order: "player 0", "enemy 2", ...
std::vector<std::string> turnsTaken(const std::string& log) {
  static constexpr std::string_view MARK = "[PVE_DEBUG] server turn: ";
  std::vector<std::string> out;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);)
    if (const size_t at = line.find(MARK); at != std::string::npos) out.push_back(line.substr(at + MARK.size()));
  return out;
}

// The states a client logged at each snapshot, by the snapshot's number; each unit's effects in id order, so that
// two clients that hold the same effects compare equal whatever order they were added in.
std::map<int64_t, Value> statesAtSnapshots(const std::string& log) {
  static constexpr std::string_view MARK = "[PVE_SYNC] state at snapshot ";
  std::map<int64_t, Value> out;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find(MARK);
    if (at == std::string::npos) continue;
    const size_t colon = line.find(": ", at + MARK.size());
    if (colon == std::string::npos) continue;
    Value units = platform::parseJson(line.substr(colon + 2));
    if (!units.is_array()) continue;
    for (Value& unit : units) {
      unit.erase("cc");
      Value& fx = unit["fx"];
      if (fx.is_array())
        std::sort(fx.begin(), fx.end(), [](const Value& a, const Value& b) { return a.dump() < b.dump(); });
    }
    out[std::stoll(line.substr(at + MARK.size(), colon - at - MARK.size()))] = units;
  }
  return out;
}

class ScriptedCoopRaid : public ::testing::Test, public GameHarness {
 protected:
  void SetUp() override {
    DevServer::Options options;
    options.content = binary("content");
    options.gameData = binary("gamedata/small");
    server = std::make_unique<DevServer>(options);
    ASSERT_TRUE(server->ok()) << server->error();
    pictures =
        binary(std::string("snapshots/coop-raid/") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(pictures);
  }
  void TearDown() override { stop(); }

  // A client of its own storage folder, its auto battle saved on (or not), playing the script.
  std::unique_ptr<ClientProcess> run(const char* script, const TempFolder& store, bool autoBattle = true) {
    if (autoBattle) {
      auto opened = platform::store::LocalStore::open(store.path());
      auto settings = opened.store->named(Character::CLIENT_SETTINGS_STORE);
      settings.set("auto_battle", true);
      EXPECT_TRUE(settings.flush());
    }
    ClientProcess::Options o;
    o.args = { "--headless",
               "--server",
               server->httpUrl(),
               "--script",
               std::string(DW_SOURCE_DIR) + "/fixtures/scripts/" + script,
               "--snapshot-dir",
               pictures.string() };
    // The local server's co-op channel is plain WebSocket on the server's own port.
    o.env = { { "DUSKWARDEN_STORAGE_DIR", store.path().string() },
              { "DUSKWARDEN_COOP_SCHEME", "ws" },
              { "DUSKWARDEN_COOP_PORT", std::to_string(server->port()) } };
    return std::make_unique<ClientProcess>(o);
  }

  // The local server's answer to one of its own calls ("DevServer.finishCalls", "DevServer.coopRaids").
  Value askServer(const char* call) {
    start();
    FakeShell shell { &runtime };
    shell.install();
    amfConnect::resetAll();
    Deployment::setWebHost(server->httpUrl());
    AmfManager manager;
    Value reply;
    bool done = false;
    manager.service(call, nullptr, [&](const Value& v) {
      reply = v;
      done = true;
    });
    EXPECT_TRUE(runtime.runUntil([&] { return done; }, 5000));
    return reply["result"];
  }
  // The local server's record of the battle finish calls.
  Value finishCalls() { return askServer("DevServer.finishCalls"); }

  // The raid finish calls the local server had.
  std::vector<Value> raidFinishes() {
    std::vector<Value> out;
    for (const Value& call : finishCalls())
      if (call["call"] == "PveService.finishPveBattle") out.push_back(call);
    return out;
  }

  std::unique_ptr<DevServer> server;
  fs::path pictures;  // snapshots/coop-raid/<the test's name>
};

TEST_F(ScriptedCoopRaid, ThreeClientsGatherInARoomWinTheRaidInStepAndEachSettlesItsWin) {
  TempFolder hostStore("dw_coop_host"), firstStore("dw_coop_guest_1"), secondStore("dw_coop_guest_2");
  auto host = run("coop-raid-host.txt", hostStore);
  ASSERT_TRUE(host->waitForLog("coop-raid-room-created.png", 120000)) << host->log();
  auto first = run("coop-raid-guest-1.txt", firstStore);
  ASSERT_TRUE(first->waitForLog("coop-raid-room-guest-1.png", 120000)) << first->log();
  auto second = run("coop-raid-guest-2.txt", secondStore);
  EXPECT_EQ(second->wait(300000), 0) << second->log();
  EXPECT_EQ(first->wait(60000), 0) << first->log();
  EXPECT_EQ(host->wait(60000), 0) << host->log();
  ASSERT_FALSE(HasFailure());

  for (const char* picture :
       { "coop-raid-room-created.png", "coop-raid-room.png", "coop-raid-battle-host.png", "coop-raid-reward-host.png",
         "coop-raid-room-guest-1.png", "coop-raid-battle-guest-1.png", "coop-raid-reward-guest-1.png",
         "coop-raid-room-guest-2.png", "coop-raid-battle-guest-2.png", "coop-raid-reward-guest-2.png" }) {
    auto read = platform::readPng((pictures / picture).string());
    ASSERT_TRUE(read) << picture;
    EXPECT_EQ(read->width(), 1920) << picture;
  }

  // The host's state at each of its snapshots, and each guest's after taking it: the same.
  const auto hosts = statesAtSnapshots(host->log());
  ASSERT_GE(hosts.size(), 3u) << "a raid of several actions sends several snapshots";
  for (const auto* guest : { first.get(), second.get() }) {
    const auto taken = statesAtSnapshots(guest->log());
    ASSERT_FALSE(taken.empty());
    for (const auto& [seq, units] : taken) {
      SCOPED_TRACE("snapshot " + std::to_string(seq));
      ASSERT_TRUE(hosts.count(seq)) << "a guest takes only snapshots the host sent";
      EXPECT_EQ(units, hosts.at(seq));
    }
  }
  // The last snapshot shows the boss fallen on every client.
  const Value& last = hosts.rbegin()->second;
  for (const Value& unit : last)
    if (unit["team"] == "enemy") { EXPECT_EQ(unit["hp"], 0) << unit.dump(); }

  // Each client settled the win for its own character, the host as host, with the room's boss and difficulty.
  const std::vector<Value> finishes = raidFinishes();
  ASSERT_EQ(finishes.size(), 3u);
  std::map<int64_t, Value> byCharacter;
  for (const Value& call : finishes) {
    byCharacter[ITEM_OF(call["args"], 0).get<int64_t>()] = call["args"];
    EXPECT_EQ(call["answer"]["status"], 1);
    EXPECT_EQ(call["answer"]["score"]["party_size"], 3);
  }
  ASSERT_EQ(byCharacter.size(), 3u);
  EXPECT_TRUE(ITEM_OF(byCharacter.at(70001), 2).is_string() &&
              !ITEM_OF(byCharacter.at(70001), 2).get<std::string>().empty());
  EXPECT_EQ(ITEM_OF(byCharacter.at(70001), 3), true) << "Kaito hosts";
  EXPECT_EQ(ITEM_OF(byCharacter.at(70101), 3), false);
  EXPECT_EQ(ITEM_OF(byCharacter.at(70201), 3), false);
  for (const auto& [id, args] : byCharacter) {
    EXPECT_EQ(ITEM_OF(args, 1), 0) << "the first world boss";
    EXPECT_EQ(ITEM_OF(args, 2), ITEM_OF(byCharacter.at(70001), 2)) << "one difficulty for the room";
  }

  // The server's own record of the raid: each client took its turns, in its order, and settled its turn count.
  const Value raids = askServer("DevServer.coopRaids");
  ASSERT_EQ(raids.size(), 1u);
  const Value& raid = raids[0];
  EXPECT_EQ(raid["won"], true);
  std::vector<std::string> given;
  for (const Value& turn : raid["turns"])
    given.push_back(turn["team"].get<std::string>() + " " + std::to_string(turn["slot"].get<int64_t>()));
  // The rolls are the battle's own (no seed): lucky hits of a guest may end the raid on the second turn, the host's
  // on the first. Whatever their number, the host's turn comes first.
  ASSERT_FALSE(given.empty());
  EXPECT_EQ(FIRST_OF(given), "player 0");
  EXPECT_EQ(raid["turnCount"], static_cast<int64_t>(given.size()));
  const std::pair<int64_t, const ClientProcess*> clients[] = { { 70001, host.get() },
                                                               { 70101, first.get() },
                                                               { 70201, second.get() } };
  for (const auto& [id, client] : clients) {
    SCOPED_TRACE("character " + std::to_string(id));
    EXPECT_EQ(turnsTaken(client->log()), given) << "the client took the server's turns";
    EXPECT_EQ(ITEM_OF(byCharacter[id], 4), raid["turnCount"]) << "the finish names the server's turn count";
  }
}

TEST_F(ScriptedCoopRaid, ARaidRunAwayFromAndARaidLostEndWithTheirRewardScreensAndNoFinishCall) {
  TempFolder store("dw_coop_ends");
  auto client = run("coop-raid-ends.txt", store, false);
  EXPECT_EQ(client->wait(240000), 0) << client->log();
  ASSERT_FALSE(HasFailure());
  for (const char* picture : { "coop-raid-ran-away.png", "coop-raid-lost.png" }) {
    auto read = platform::readPng((pictures / picture).string());
    ASSERT_TRUE(read) << picture;
    EXPECT_EQ(read->width(), 1920) << picture;
  }
  EXPECT_TRUE(raidFinishes().empty()) << "a raid that was not won is not settled";
}

// A raid of two clients whose guest's client quits in the middle (fixtures/scripts/coop-reconnect-host.txt,
// coop-reconnect-guest.txt) and logs in again (coop-reconnect-return.txt): the host is told of the guest leaving and
// coming back, the guest's new connection is offered the raid and its battle starts at once, and both play the raid
// to its end. The host's "has reconnected" comes only once the guest's new connection asked for the raid's data.
TEST_F(ScriptedCoopRaid, AGuestWhoseClientQuitsMidRaidComesBackIntoItAndBothFinish) {
  TempFolder hostStore("dw_coop_host"), guestStore("dw_coop_guest");
  auto host = run("coop-reconnect-host.txt", hostStore);
  ASSERT_TRUE(host->waitForLog("coop-raid-room-created.png", 120000)) << host->log();
  auto guest = run("coop-reconnect-guest.txt", guestStore);
  EXPECT_EQ(guest->wait(180000), 0) << guest->log();
  ASSERT_TRUE(host->waitForLog("coop-reconnect-host-away.png", 60000)) << host->log();
  auto back = run("coop-reconnect-return.txt", guestStore);
  EXPECT_EQ(back->wait(400000), 0) << back->log();
  EXPECT_EQ(host->wait(120000), 0) << host->log();
  ASSERT_FALSE(HasFailure());

  for (const char* picture :
       { "coop-reconnect-host-battle.png", "coop-reconnect-guest-battle.png", "coop-reconnect-host-away.png",
         "coop-reconnect-guest-back.png", "coop-reconnect-host-back.png", "coop-reconnect-reward-host.png",
         "coop-reconnect-reward-guest.png" }) {
    auto read = platform::readPng((pictures / picture).string());
    ASSERT_TRUE(read) << picture;
    EXPECT_EQ(read->width(), 1920) << picture;
  }
  // The raid ran on for both: each settled the win for its own character.
  std::set<int64_t> settled;
  for (const Value& call : raidFinishes()) settled.insert(ITEM_OF(call["args"], 0).get<int64_t>());
  EXPECT_EQ(settled.size(), 2u);
}

}  // namespace
}  // namespace dw::test
