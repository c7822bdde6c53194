// The battle client as far as it goes before the turns: a replay downloaded from the local server, decoded and played
// into the battle screen as a spectated battle whose emits never reach the server, played on to its end when the
// connection closes, left back to the lobby; a battle the server starts, both fighters fetched and told ready; the
// replay file's and address's rules.
#include <gtest/gtest.h>

#include "Combat/EffectsTooltipButton.h"
#include "Managers/PvPBattleManager.h"
#include "com/net/Deployment.h"
#include "net/Zlib.h"
#include "pvp/PvP.h"
#include "pvp/PvPReplayPlayer.h"
#include "pvp/battle/Battle.h"
#include "pvp/battle/CharacterManager.h"
#include "support/ListReads.h"
#include "support/PvPFixture.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using multiplayer::Battle;
using platform::SocketIoEvent;
using platform::Value;

class PvPBattleTest : public PvPTest {
 protected:
  // The battle's background is the stage's: the fixture backgrounds hold a child named by their stage.
  bool stageShown(const std::string& stage) const {
    auto b = battle();
    auto holder = b ? b->part<platform::display::DisplayObjectContainer>("bgHolder") : nullptr;
    if (!holder || holder->numChildren() != 1) return false;
    auto clip = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(holder->getChildAt(0));
    return clip && clip->getChildByName(stage) && clip->width() > 1920;
  }
  std::optional<PvPReplayPlayer::Record> downloaded(const std::string& battleId) {
    const auto url = PvPReplayPlayer::replayUrl(*lobby->replayBaseUrl(), battleId);
    EXPECT_TRUE(url);
    std::optional<platform::Bytes> bytes;
    bool failed = false;
    PvPReplayPlayer::download(
        *url, [&](platform::Bytes b) { bytes = std::move(b); }, [&] { failed = true; });
    EXPECT_TRUE(waitFor([&] { return bytes || failed; }));
    if (!bytes) return std::nullopt;
    auto record = PvPReplayPlayer::decode(std::move(*bytes));
    EXPECT_TRUE(record) << record.refusal();
    if (!record) return std::nullopt;
    return *record;
  }
};

TEST_F(PvPBattleTest, AReplayPlaysIntoTheBattleAndLeavesBackToTheLobbyItsEmitsKeptLocal) {
  open();
  ASSERT_TRUE(waitFor([&] { return lobby->replayBaseUrl().has_value() && lobby->character; }));
  auto record = downloaded("replay_7");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->events.size(), 4u);

  lobby->startReplay(*record);
  ASSERT_TRUE(battle());
  EXPECT_TRUE(lobby->spectatorMode);
  EXPECT_FALSE(lobby->visible());
  EXPECT_EQ(PvPBattleManager::getBattle(), lobby->battleUI);
  EXPECT_EQ(lobby->character->getID(), 70001) << "the viewpoint is the host's";
  ASSERT_TRUE(waitFor([&] { return battle()->ready(); })) << "the replay answered both fighter asks";
  EXPECT_EQ(battleText("player.nameTxt"), "Kaito");
  EXPECT_EQ(battleText("enemy.nameTxt"), "Hoshiro");
  EXPECT_TRUE(waitFor([&] { return stageShown("mission_1055"); })) << "the replay's stage is the background";
  EXPECT_EQ(battleText("statusTxt"), Battle::WATCHING);

  // The recorded events arrive at their times: the spectators, an update of Kaito's HP, the end.
  ASSERT_TRUE(waitFor([&] { return battleText("spectatorTxt") == "Spectators: 3"; }));
  ASSERT_TRUE(waitFor([&] { return battleText("player.hpTxt") == "HP 1700/1740"; }));
  EXPECT_EQ(battle()->effects(Battle::Player)->tooltipData().hp, 1700);
  ASSERT_TRUE(waitFor([&] { return battleText("statusTxt") == "Hoshiro wins"; }));
  EXPECT_FALSE(lobby->spectatorMode);

  auto b = battle();
  ASSERT_TRUE(dw::test::clickOnStage(b->part("btn_leave")));
  EXPECT_TRUE(b->destroyed());
  EXPECT_FALSE(lobby->battleUI);
  EXPECT_FALSE(PvPBattleManager::getBattle());
  EXPECT_TRUE(lobby->visible());
  EXPECT_TRUE(lobby->inLobby());
  EXPECT_FALSE(PvPSocket::getInstance()->replay()) << "replay routing ends with the return to the lobby";

  for (const std::string& name : received()) EXPECT_NE(name.rfind("Battle.", 0), 0u) << name << " reached the server";
}

TEST_F(PvPBattleTest, LeavingAReplayMidwayStopsItAndTheNextBattleReachesTheServer) {
  open();
  ASSERT_TRUE(waitFor([&] { return lobby->replayBaseUrl().has_value(); }));
  auto record = downloaded("replay_7");
  ASSERT_TRUE(record);
  lobby->startReplay(*record);
  auto player = std::dynamic_pointer_cast<PvPReplayPlayer>(PvPSocket::getInstance()->replay());
  ASSERT_TRUE(player);
  ASSERT_TRUE(waitFor([&] { return battle()->ready(); }));
  battle()->leave();
  EXPECT_TRUE(player->stopped());
  EXPECT_LT(player->delivered(), record->events.size());
  EXPECT_FALSE(lobby->spectatorMode);
  EXPECT_FALSE(lobby->battleUI);

  // A battle the server starts (its old field names, no background): the host's client fetches both fighters from
  // the server and tells it both are ready.
  PvPSocket::getInstance()->receive(
      pvp::event::BATTLE_STARTED,
      Value { { "battleId", "b-9" }, { "host_char_id", 70001 }, { "enemy_char_id", 70101 } });
  ASSERT_TRUE(battle());
  EXPECT_TRUE(waitFor([&] { return stageShown(std::string(pvp::BattleStart::DEFAULT_BACKGROUND)); }));
  ASSERT_TRUE(waitFor([&] { return battle()->ready(); }));
  EXPECT_EQ(battleText("player.nameTxt"), "Kaito");
  EXPECT_EQ(battleText("enemy.nameTxt"), "Hoshiro");
  EXPECT_EQ(battleText("statusTxt"), Battle::READY);

  // A second start while the first screen is held: the old one goes first.
  auto first = battle();
  PvPSocket::getInstance()->receive(pvp::event::BATTLE_STARTED,
                                    Value { { "battleId", "b-10" }, { "hostId", 70101 }, { "enemyId", 70001 } });
  EXPECT_TRUE(first->destroyed());
  ASSERT_TRUE(waitFor([&] { return battle()->ready(); }));
  EXPECT_EQ(battleText("player.nameTxt"), "Kaito") << "the guest puts its own id on the player side";

  // Running from it tells the server and returns to the lobby.
  battle()->leave();
  EXPECT_TRUE(lobby->inLobby());
  std::vector<std::string> sent = received();
  auto count = [&](const std::string& name) { return std::count(sent.begin(), sent.end(), name); };
  EXPECT_EQ(count("Battle.getPlayerInfo"), 4);
  EXPECT_EQ(count("Battle.readyToFight"), 4);
  EXPECT_EQ(count("Battle.action.run"), 1);
  EXPECT_EQ(count("Battle.spectator.leave"), 0) << "the replay's leave went to the replay";
}

// The replay plays from its file: a connection that closes while it plays leaves it watching, says nothing of it in
// the battle and lets it play on to its end. (Starting one needs the connection: the next test.)
TEST_F(PvPBattleTest, AReplayWhoseConnectionClosesWhileItPlaysPlaysOnToItsEnd) {
  open();
  ASSERT_TRUE(waitFor([&] { return lobby->replayBaseUrl().has_value() && lobby->character; }));
  auto record = downloaded("replay_7");
  ASSERT_TRUE(record);
  lobby->startReplay(*record);
  ASSERT_TRUE(battle());
  ASSERT_TRUE(waitFor([&] { return battle()->ready(); }));
  ASSERT_EQ(battleText("statusTxt"), Battle::WATCHING);
  server->stop();
  ASSERT_TRUE(waitFor([&] { return text("connectionStatusTxt") == PvP::DISCONNECTED; })) << "the lobby heard it";
  EXPECT_EQ(battleText("statusTxt"), Battle::WATCHING);
  for (const std::string& notice : notices()) EXPECT_NE(notice, PvP::DISCONNECTED_NOTICE);
  ASSERT_TRUE(waitFor([&] { return battleText("statusTxt") == "Hoshiro wins"; })) << battleText("statusTxt");
  for (const std::string& notice : notices()) EXPECT_NE(notice, PvP::DISCONNECTED_NOTICE);
}

TEST_F(PvPBattleTest, AReplayNeedsALiveConnectionAndABadStartChangesNothing) {
  open();
  PvPReplayPlayer::Record record;
  record.battleId = "r";
  record.hostId = 70001;
  record.enemyId = 70101;
  server->stop();
  ASSERT_TRUE(waitFor([&] { return text("connectionStatusTxt") == PvP::DISCONNECTED; }));
  lobby->startReplay(record);
  EXPECT_EQ(text("noticeMC.desc_txt"), PvP::REPLAY_OFFLINE);
  EXPECT_TRUE(shown("noticeMC.btn_reconnect"));
  EXPECT_FALSE(lobby->battleUI);
  EXPECT_FALSE(PvPSocket::getInstance()->replay());

  lobby->battleStarted(Value { { "battleId", "b" }, { "hostId", "x" }, { "enemyId", 2 } });
  EXPECT_FALSE(lobby->battleUI);
  ASSERT_FALSE(messages().empty());
  EXPECT_NE(LAST_OF(messages()).find("hostId"), std::string::npos) << LAST_OF(messages());
}

TEST(PvPReplayFile, OnlyAVersionOneRecordWithBothFightersAndNamedEventsIsRead) {
  const std::string players = R"("players":{"1":{"id":1},"2":{"id":2}})";
  struct Case {
    std::string json;
    std::string refusal;  // "" when it reads
  } cases[] = {
    { R"({"v":1,"hostId":1,"enemyId":2,)" + players + R"(,"events":[[0,"Battle.ended",{}]]})", "" },
    { R"({"v":2,"hostId":1,"enemyId":2,)" + players + R"(,"events":[]})", std::string(PvPReplayPlayer::NEWER_VERSION) },
    { R"({"v":"1","hostId":1,"enemyId":2,)" + players + R"(,"events":[]})", std::string(PvPReplayPlayer::UNREADABLE) },
    { R"({"v":1,"hostId":1,"enemyId":3,)" + players + R"(,"events":[]})", std::string(PvPReplayPlayer::UNREADABLE) },
    { R"({"v":1,"hostId":1,"enemyId":2,)" + players + R"(,"events":[[0,7]]})",
      std::string(PvPReplayPlayer::UNREADABLE) },
    { R"({"v":1,"hostId":1,"enemyId":2,)" + players + R"(,"events":{}})", std::string(PvPReplayPlayer::UNREADABLE) },
    { "not json", std::string(PvPReplayPlayer::UNREADABLE) },
  };
  for (const Case& c : cases) {
    auto read = PvPReplayPlayer::decode(Zlib::compress(c.json));
    EXPECT_EQ(read ? "" : read.refusal(), c.refusal) << c.json;
  }
  EXPECT_EQ(PvPReplayPlayer::decode(platform::Bytes { 1, 2, 3 }).refusal(), PvPReplayPlayer::UNREADABLE);
  // A stream that inflates past the bound is refused, not inflated.
  const std::string big = R"({"v":1,"pad":")" + std::string(100000, 'a') + R"("})";
  EXPECT_EQ(PvPReplayPlayer::decode(Zlib::compress(big), 50000).refusal(), PvPReplayPlayer::UNREADABLE);
}

// Replays come only from the deployment's PvP host or web host, whatever host the PvP server names.
TEST(PvPReplayFile, TheAddressIsOnTheDeploymentsHostsWithTheBattleIdEncoded) {
  const std::string pvpHost = Deployment::pvpHost(), webHost = Deployment::webHost();
  Deployment::setPvpHost("https://pvp.example:3000");
  Deployment::setWebHost("http://h");
  struct Case {
    std::string base, id;
    std::optional<std::string> url;
  } cases[] = {
    { "https://pvp.example:3000/r/", "b-7_x", "https://pvp.example:3000/r/b-7_x.bin" },
    { "http://PVP.example:3000/replays/", "b", "http://PVP.example:3000/replays/b.bin" },
    { "http://h/", "a b/../c?d", "http://h/a%20b%2F..%2Fc%3Fd.bin" },
    { "https://replays.example/r/", "b-7_x", std::nullopt },
    { "https://pvp.example/r/", "b", std::nullopt },
    { "https://pvp.example:3000.evil/r/", "b", std::nullopt },
    { "http://127.0.0.1:9/", "b", std::nullopt },
    { "file:///etc/", "passwd", std::nullopt },
    { "javascript:", "x", std::nullopt },
    { "https://h/", "", std::nullopt },
  };
  for (const Case& c : cases) EXPECT_EQ(PvPReplayPlayer::replayUrl(c.base, c.id), c.url) << c.base << c.id;
  Deployment::setPvpHost(pvpHost);
  Deployment::setWebHost(webHost);
}

TEST_F(PvPBattleTest, ADownloadThatIsNoZlibStreamFails) {
  open();
  ASSERT_TRUE(waitFor([&] { return lobby->replayBaseUrl().has_value(); }));
  for (const std::string& url : { server->httpUrl() + "/replays/missing.bin", server->httpUrl() + "/library.dwm" }) {
    SCOPED_TRACE(url);
    int bytes = 0, failed = 0;
    PvPReplayPlayer::download(
        url, [&](platform::Bytes) { ++bytes; }, [&] { ++failed; });
    ASSERT_TRUE(waitFor([&] { return bytes + failed > 0; }));
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(bytes, 0);
  }
}

}  // namespace
}  // namespace dw::test
