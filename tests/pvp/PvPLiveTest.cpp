// The lobby's live matches: the battles the local server runs now, four to a page; a public match watched at once by
// a third client while two others fight it, and a room with a password asking for it in the join panel before the
// match can be watched. Watching pays nothing.
#include <gtest/gtest.h>

#include "Managers/PvPBattleManager.h"
#include "Storage/Character.h"
#include "pvp/BattleResult.h"
#include "pvp/LiveMatches.h"
#include "pvp/PvP.h"
#include "pvp/battle/Battle.h"
#include "pvp/battle/CharacterManager.h"
#include "support/CloseNotices.h"
#include "support/ListReads.h"
#include "support/PvPFixture.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using multiplayer::Battle;
using platform::Value;

class PvPLiveTest : public PvPTest {
 protected:
  LiveMatches& live() { return *lobby->liveMatches(); }
  std::shared_ptr<BattleResult> shownResult() const {
    auto handler = PvPBattleManager::BATTLE_HANDLER;
    return handler ? std::dynamic_pointer_cast<BattleResult>(handler->result()) : nullptr;
  }
  int rowsShown() {
    int n = 0;
    for (int s = 0; s < LiveMatches::PAGE; ++s) n += shown("liveMatchesMC.matchMC" + std::to_string(s));
    return n;
  }
  static Value match(const std::string& id, Value spectators, const char* mode = "Casual") {
    Value m { { "id", id },
              { "mode", mode },
              { "players", Value::array({ Value { { "id", 1 }, { "name", "A" } },
                                          Value { { "id", 2 }, { "name", "B" }, { "trophy", 9 } } }) } };
    if (!spectators.is_null()) m["spectators"] = std::move(spectators);
    return m;
  }
  void typeInto(const std::string& path, const std::string& typed) {
    auto field = at<platform::display::TextField>(path);
    ASSERT_TRUE(field) << path;
    field->setText(typed);
  }
  // A spectated battle's end: its panel, then its close back to the lobby.
  void watchToTheEnd(const char* face) {
    ASSERT_TRUE(waitFor([&] { return battle() && battle()->ready(); }));
    ASSERT_TRUE(waitFor([&] { return shownResult() != nullptr; }, 20000));
    auto result = shownResult();
    EXPECT_EQ(result->face(), face) << "the viewpoint is the host's";
    EXPECT_FALSE(result->rematchOpen());
    ASSERT_TRUE(dw::test::clickOnStage(result->art()->getChildByPath(std::string(face) + ".btn_close")));
    EXPECT_FALSE(lobby->battleUI);
    EXPECT_TRUE(lobby->inLobby());
    EXPECT_EQ(lobby->character->getID(), 70001) << "the player's own id is back";
  }
};

TEST_F(PvPLiveTest, AThirdClientWatchesAPublicMatchAtOnceAndAProtectedOneAfterItsPassword) {
  open();
  ASSERT_TRUE(waitFor([&] { return lobby->character != nullptr; }));
  Character::character_gold = "1000";
  Character::character_pvp_point = 7;
  // Hoshiro hosts a public room that may be watched; the other fighter joins, and the battle starts. The fighters
  // hold back their ready, so the battle waits for the watcher.
  auto hoshiro = other(70101);
  auto rival = other(70301);
  hoshiro->emit(
      "Room.create",
      Value { { "settings", Value { { "stage", "mission_1048" }, { "mode", "casual" }, { "allowSpectators", true } } },
              { "password", "" } });
  ASSERT_TRUE(waitFor([&] { return hoshiro->last("Room.created"); }));
  const std::string room = platform::getString(*hoshiro->last("Room.created"), "room_id");
  rival->emit("Room.join", Value { { "id", room }, { "password", "" } });
  ASSERT_TRUE(waitFor([&] { return rival->last("Room.joinedAsEnemy"); }));
  rival->emit("Room.ready", Value::object());
  ASSERT_TRUE(waitFor([&] { return hoshiro->last("Room.allReady"); }));
  hoshiro->emit("Battle.start", room);
  ASSERT_TRUE(waitFor([&] { return hoshiro->last("Battle.started") && rival->last("Battle.started"); }));

  // The list: the server's own protected match of room 2001, then Hoshiro's.
  click("btn_live");
  EXPECT_TRUE(shown("liveMatchesMC"));
  ASSERT_TRUE(waitFor([&] { return live().matches().size() == 2; }));
  EXPECT_EQ(rowsShown(), 2);
  EXPECT_EQ(text("liveMatchesMC.pageTxt"), "1/1");
  EXPECT_EQ(text("liveMatchesMC.matchMC1.matchTypeTxt"), "Casual");
  EXPECT_EQ(text("liveMatchesMC.matchMC1.txt"), "0/10");
  EXPECT_NE(text("liveMatchesMC.matchMC1.playerNameTxt").find("Hoshiro"), std::string::npos);

  // The public match is watched at once, with no password.
  click("liveMatchesMC.matchMC1.btn_watch");
  ASSERT_TRUE(waitFor([&] { return battle() != nullptr; }));
  EXPECT_TRUE(lobby->spectatorMode);
  ASSERT_TRUE(waitFor([&] { return battle()->ready(); }));
  EXPECT_EQ(battle()->idOf(Battle::Player), 70101) << "the host on the player's side";
  ASSERT_TRUE(waitFor([&] { return hoshiro->last("Battle.spectator.count"); }));
  EXPECT_EQ(platform::toInt(*hoshiro->last("Battle.spectator.count")), 1) << "the fighters see their watcher";
  const std::string battleId = platform::getString(*hoshiro->last("Battle.started"), "battleId");
  for (auto* fighter : { hoshiro.get(), rival.get() })
    fighter->emit("Battle.readyToFight", Value { { "battle_id", battleId } });
  watchToTheEnd("victoryMC");
  ASSERT_TRUE(waitFor([&] { return hoshiro->last("Battle.ended"); }));
  EXPECT_EQ(platform::toInt((*hoshiro->last("Battle.ended"))["id"]), 70101);

  // The protected match asks for its password in the join panel, which opens prefilled for watching.
  click("btn_live");
  ASSERT_TRUE(waitFor([&] { return live().matches().size() == 1; })) << "Hoshiro's match is over";
  const auto before = received();
  const size_t watchesBefore = static_cast<size_t>(std::count(before.begin(), before.end(), "Battle.spectator.join"));
  click("liveMatchesMC.matchMC0.btn_watch");
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(LAST_OF(messages()), LiveMatches::NEEDS_PASSWORD);
  EXPECT_TRUE(shown("joinRoomMC"));
  EXPECT_EQ(text("joinRoomMC.roomId"), "2001");
  EXPECT_FALSE(shown("joinRoomMC.btn_join_room"));
  EXPECT_TRUE(shown("joinRoomMC.btn_spectate_room"));
  EXPECT_TRUE(shown("liveMatchesMC")) << "the list stays open beneath";
  const auto sent = received();
  EXPECT_EQ(static_cast<size_t>(std::count(sent.begin(), sent.end(), "Battle.spectator.join")), watchesBefore)
      << "nothing is asked before the password";

  // A wrong password is the server's refusal; the right one lets the player watch.
  typeInto("joinRoomMC.password", "sun");
  click("joinRoomMC.btn_spectate_room");
  ASSERT_TRUE(waitFor([&] { return !notices().empty(); }));
  EXPECT_NE(LAST_OF(notices()).find("Wrong room password"), std::string::npos) << LAST_OF(notices());
  EXPECT_FALSE(lobby->battleUI);
  EXPECT_TRUE(closeNotices(*stage)) << "the refusal covers the panel";
  typeInto("joinRoomMC.password", "moon");
  click("joinRoomMC.btn_spectate_room");
  ASSERT_TRUE(waitFor([&] { return battle() != nullptr; }));
  EXPECT_EQ(battle()->start().background, "mission_1050");
  // The server plays that match's turns itself: Gamarei, the stronger and faster, beats the host.
  watchToTheEnd("defeatMC");

  EXPECT_EQ(Character::character_gold.get(), "1000") << "watching pays nothing";
  EXPECT_EQ(Character::character_pvp_point, 7);
}

// A spectator join that the server leaves unanswered takes its overlay down after its time-out on the virtual clock
// and says so; the same button then watches once the server answers again.
TEST_F(PvPLiveTest, AnUnansweredSpectatorJoinSaysSoAndTheButtonTriesAgain) {
  open();
  PvPSocket::getInstance()->emit("Test.mute", Value { { "events", Value::array({ "Battle.spectator.join" }) } });
  click("btn_live");
  ASSERT_TRUE(waitFor([&] { return live().matches().size() == 1; }));
  click("liveMatchesMC.matchMC0.btn_watch");
  typeInto("joinRoomMC.password", "moon");
  const size_t noticesBefore = notices().size();
  click("joinRoomMC.btn_spectate_room");
  EXPECT_TRUE(shell->loadingShown());
  ASSERT_TRUE(waitFor([&] {
    const auto sent = received();
    return std::count(sent.begin(), sent.end(), "Battle.spectator.join") == 1;
  }));
  runtime.advance(PvP::SPECTATE_TIMEOUT_MS - 100);
  EXPECT_TRUE(shell->loadingShown()) << "still within its time";
  runtime.advance(200);
  EXPECT_FALSE(shell->loadingShown());
  ASSERT_EQ(notices().size(), noticesBefore + 1);
  EXPECT_EQ(LAST_OF(notices()), PvP::NO_ANSWER);
  EXPECT_FALSE(lobby->battleUI);
  EXPECT_TRUE(closeNotices(*stage)) << "the notice covers the lobby";

  PvPSocket::getInstance()->emit("Test.mute", Value { { "events", Value::array() } });
  ASSERT_TRUE(shown("joinRoomMC")) << "the join panel stays open over the list";
  typeInto("joinRoomMC.password", "moon");
  click("joinRoomMC.btn_spectate_room");
  ASSERT_TRUE(waitFor([&] { return battle() != nullptr; }));
  runtime.advance(PvP::SPECTATE_TIMEOUT_MS);
  EXPECT_EQ(notices().size(), noticesBefore) << "an answered join says nothing later";
}

// A spectator join answered by a battle start that cannot be read (a start naming no battle, and one whose fighters'
// ids are no ids) takes its overlay down at once and tells why, opening no battle; the join panel stays for the next
// try, and the time-out says nothing later.
TEST_F(PvPLiveTest, ASpectatorJoinAnsweredByAnUnreadableStartSaysSoAndTheButtonTriesAgain) {
  open();
  PvPSocket::getInstance()->emit("Test.mute", Value { { "events", Value::array({ "Battle.spectator.join" }) } });
  click("btn_live");
  ASSERT_TRUE(waitFor([&] { return live().matches().size() == 1; }));
  click("liveMatchesMC.matchMC0.btn_watch");
  const Value starts[] = {
    Value { { "battleId", "" }, { "hostId", 70101 }, { "enemyId", 70301 }, { "spectator", true } },
    Value { { "battleId", "b-1" }, { "hostId", "x42" }, { "enemyId", -1e308 }, { "spectator", true } },
  };
  for (const Value& start : starts) {
    SCOPED_TRACE(start.dump());
    typeInto("joinRoomMC.password", "moon");
    const size_t noticesBefore = notices().size();
    click("joinRoomMC.btn_spectate_room");
    ASSERT_TRUE(shell->loadingShown());
    PvPSocket::getInstance()->receive("Battle.started", start);
    EXPECT_FALSE(shell->loadingShown()) << "the overlay goes at once";
    ASSERT_EQ(notices().size(), noticesBefore + 1);
    EXPECT_TRUE(LAST_OF(notices()).starts_with("The server's reply could not be used")) << LAST_OF(notices());
    EXPECT_FALSE(lobby->battleUI);
    EXPECT_TRUE(closeNotices(*stage)) << "the notice covers the lobby";
    EXPECT_TRUE(shown("joinRoomMC")) << "the join panel stays open over the list";
    runtime.advance(PvP::SPECTATE_TIMEOUT_MS);
    EXPECT_EQ(notices().size(), noticesBefore) << "the time-out says nothing more";
  }
  PvPSocket::getInstance()->emit("Test.mute", Value { { "events", Value::array() } });
  typeInto("joinRoomMC.password", "moon");
  click("joinRoomMC.btn_spectate_room");
  ASSERT_TRUE(waitFor([&] { return battle() != nullptr; }));
}

// A live battle whose connection closes says so on its status and in a notice; its leave button leads back to the
// lobby, which shows its own disconnect notice with the reconnect and village buttons.
TEST_F(PvPLiveTest, ABattleWhoseConnectionClosesSaysSoAndLeavesToTheLobbysReconnect) {
  open();
  click("btn_live");
  ASSERT_TRUE(waitFor([&] { return live().matches().size() == 1; }));
  click("liveMatchesMC.matchMC0.btn_watch");
  typeInto("joinRoomMC.password", "moon");
  click("joinRoomMC.btn_spectate_room");
  ASSERT_TRUE(waitFor([&] { return battle() && battle()->ready(); }));
  auto watched = battle();
  const size_t noticesBefore = notices().size();
  server->stop();
  ASSERT_TRUE(waitFor([&] { return notices().size() == noticesBefore + 1; }));
  EXPECT_EQ(LAST_OF(notices()), PvP::DISCONNECTED_NOTICE);
  EXPECT_EQ(watched->part<platform::display::TextField>("statusTxt")->text(), PvP::DISCONNECTED_NOTICE);
  EXPECT_FALSE(shell->loadingShown());
  ASSERT_TRUE(dw::test::closeNotices(*stage));  // the notice read, the player closes it
  ASSERT_TRUE(dw::test::clickOnStage(watched->part("btn_leave")));
  ASSERT_TRUE(waitFor([&] { return !lobby->battleUI; }));
  EXPECT_TRUE(lobby->visible());
  EXPECT_EQ(text("connectionStatusTxt"), PvP::DISCONNECTED);
  EXPECT_TRUE(shown("noticeMC.btn_reconnect"));
}

TEST_F(PvPLiveTest, TheListPagesFourARowAndAShorterListShowsItsLastPage) {
  open();
  click("btn_live");
  ASSERT_TRUE(waitFor([&] { return live().matches().size() == 1; })) << "the server's own match";
  auto deliver = [&](const Value& payload) {
    PvPSocket::getInstance()->receive(pvp::event::LIST_LIVE_MATCHES, payload);
  };
  Value nine = Value::array();
  for (int i = 0; i < 9; ++i) nine.push_back(match("r" + std::to_string(i), i == 8 ? Value() : Value(i)));
  ITEM_OF(nine, 1).erase("mode");
  ITEM_OF(nine, 1)["matchType"] = "Ranked";
  struct Step {
    const char* what;
    std::optional<Value> list;  // delivered, or none for a click
    const char* button;
    std::string page;
    int rows;
  } steps[] = {
    { "nine matches", nine, nullptr, "1/3", 4 },
    { "next", std::nullopt, "btn_next", "2/3", 4 },
    { "next", std::nullopt, "btn_next", "3/3", 1 },
    { "next at the end", std::nullopt, "btn_next", "3/3", 1 },
    { "a null list changes nothing", Value(), nullptr, "3/3", 1 },
    { "a shorter list: its last page",
      Value::array({ match("a", 1), match("b", 2), match("c", 3), match("d", 4), match("e", 5) }), nullptr, "2/2", 1 },
    { "a figure that does not stand changes nothing", Value::array({ match("x", -1) }), nullptr, "2/2", 1 },
    { "not a list: empty", Value { { "matches", 3 } }, nullptr, "1/1", 0 },
    { "an empty list", Value::array(), nullptr, "1/1", 0 },
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.list) deliver(*s.list);
    if (s.button) click(std::string("liveMatchesMC.") + s.button);
    EXPECT_EQ(text("liveMatchesMC.pageTxt"), s.page);
    EXPECT_EQ(rowsShown(), s.rows);
    if (std::string(s.what) == "nine matches") {
      EXPECT_EQ(text("liveMatchesMC.matchMC1.matchTypeTxt"), "Ranked");
      EXPECT_EQ(text("liveMatchesMC.matchMC3.txt"), "3/10");
      EXPECT_EQ(text("liveMatchesMC.matchMC0.enemyTrophyTxt"), "9");
      EXPECT_EQ(text("liveMatchesMC.matchMC0.playerTrophyTxt"), "0");
    }
  }
  deliver(nine);
  click("liveMatchesMC.btn_next");
  click("liveMatchesMC.btn_next");
  EXPECT_EQ(text("liveMatchesMC.matchMC0.txt"), "0/10") << "no spectator count reads 0";

  // Opening twice registers the list once; closing stops listening and a later list fills nothing.
  click("btn_live");
  click("btn_live");
  EXPECT_TRUE(live().listening());
  click("liveMatchesMC.btn_close");
  EXPECT_FALSE(live().listening());
  EXPECT_FALSE(shown("liveMatchesMC"));
  deliver(nine);
  EXPECT_TRUE(live().matches().empty());
}

}  // namespace
}  // namespace dw::test
