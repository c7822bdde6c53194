// The PvP room against the local server, with a second player on a socket of its own: a custom room made from the
// create panel on a stage of page 2 and joined by id and password, both fighters shown, chatting, ready and started
// into the battle; the lobby as a guest, kicked and back in the lobby; the matchmaking countdown on the virtual
// clock; the tournament line and its leave; the create and join panels' refusals and the room gear merge.
#include <gtest/gtest.h>

#include "multiplayer/battle/Battle.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "pvp/BattleRoom.h"
#include "pvp/RoomPanels.h"
#include "support/PvPFixture.h"

namespace dw::test {
namespace {

using platform::SocketIoEvent;
using platform::Value;
using platform::display::KeyboardEvent;
using platform::display::TextField;

// Hoshiro (70101) as "CharacterService.getInfo" gives him to a PvP room.
Value hoshiroInfo() {
  return Value { { "status", 1 },
                 { "character_data",
                   { { "character_id", 70101 },
                     { "character_name", "Hoshiro" },
                     { "character_level", 65 },
                     { "character_rank", 5 },
                     { "character_element_1", 0 },
                     { "character_element_2", 3 },
                     { "character_element_3", 0 },
                     { "character_gender", 1 } } },
                 { "character_sets",
                   { { "weapon", "wpn_02" },
                     { "back_item", "back_00" },
                     { "clothing", "set_01_%s" },
                     { "hairstyle", "hair_01_%s" },
                     { "face", "face_01_%s" },
                     { "hair_color", "0|0" },
                     { "skin_color", "0|0" },
                     { "skills", "skill_1" } } } };
}

class PvPRoomTest : public PvPTest {
 protected:
  void SetUp() override {
    PvPTest::SetUp();
    gateway.answerWith("CharacterService.getInfo", hoshiroInfo());
    platform::Clipboard::setCurrent(clipboard);
  }
  void TearDown() override {
    platform::Clipboard::setCurrent(nullptr);
    PvPTest::TearDown();
  }
  void type(const std::string& path, const std::string& text) { at<TextField>(path)->setText(text); }
  void enter(const std::string& path) {
    KeyboardEvent e(std::string(KeyboardEvent::KEY_UP), 13, 13);
    at(path)->dispatchEvent(e);
  }
  std::shared_ptr<multiplayer::Battle> battle() const {
    return std::dynamic_pointer_cast<multiplayer::Battle>(lobby->battleUI);
  }
  std::shared_ptr<platform::MemoryClipboard> clipboard = std::make_shared<platform::MemoryClipboard>();
};

TEST_F(PvPRoomTest, ACustomRoomOnAStageOfPageTwoIsJoinedByIdAndPasswordAndStartsIntoTheBattle) {
  open();
  ASSERT_TRUE(waitFor([&] { return lobby->getMissionIDs().size() == 8 && lobby->character; }));

  click("btn_create");
  ASSERT_TRUE(shown("createRoomMC"));
  EXPECT_EQ(text("createRoomMC.stageMC.txt_page_bg"), "1/2");
  click("createRoomMC.btn_create_room");
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(messages().back(), CreateRoom::NO_STAGE);
  click("createRoomMC.stageMC.btn_next_bg");
  EXPECT_EQ(text("createRoomMC.stageMC.txt_page_bg"), "2/2");
  EXPECT_TRUE(shown("createRoomMC.stageMC.bg_1"));
  EXPECT_FALSE(shown("createRoomMC.stageMC.bg_2")) << "eight stages: two on page 2";
  click("createRoomMC.stageMC.bg_1");
  EXPECT_EQ(lobby->createPanel().selectedMission(), "mission_1020");
  click("createRoomMC.btn_prev_spectate");
  type("createRoomMC.password", "tiger");
  click("createRoomMC.btn_create_room");
  ASSERT_TRUE(waitFor([&] { return shown("roomMC"); }));
  EXPECT_FALSE(shown("createRoomMC"));
  EXPECT_EQ(text("roomMC.roomInfoMC.roomId"), "1001");
  EXPECT_EQ(text("roomMC.roomInfoMC.roomPassword"), "tiger");
  EXPECT_EQ(text("roomMC.roomInfoMC.allow_spectators"), "No");
  EXPECT_EQ(text("roomMC.roomInfoMC.allow_scrolls"), "Yes");
  EXPECT_EQ(text("roomMC.teamA_0.userInfoMc.char_name"), "Kaito");
  EXPECT_FALSE(shown("roomMC.teamB_0")) << "the guest's slot waits for a guest";
  EXPECT_TRUE(lobby->room().canInvite());
  click("roomMC.roomInfoMC.roomId");
  EXPECT_EQ(clipboard->text(), "1001");

  // The other player joins by id and password: a wrong password is refused first.
  auto hoshiro = other();
  hoshiro->emit("Room.join", Value { { "id", "1001" }, { "password", "lion" } });
  ASSERT_TRUE(waitFor([&] { return hoshiro->last("Notification.popUp"); }));
  hoshiro->emit("Room.join", Value { { "id", "1001" }, { "password", "tiger" } });
  ASSERT_TRUE(waitFor([&] { return text("roomMC.teamB_0.userInfoMc.char_name") == "Hoshiro"; }));
  ASSERT_TRUE(hoshiro->last("Room.joinedAsEnemy"));
  EXPECT_EQ((*hoshiro->last("Room.joinedAsEnemy"))["enemy_id"], 70001);
  EXPECT_TRUE(shown("roomMC.teamB_0"));
  EXPECT_EQ(text("roomMC.teamB_0.readyTxt"), BattleRoom::NOT_READY);
  EXPECT_EQ(frameOf("roomMC.teamB_0.userInfoMc.element_1"), 6) << "no first element shows frame 6";
  EXPECT_TRUE(shown("roomMC.teamB_0.userInfoMc.element_2"));
  EXPECT_FALSE(shown("roomMC.teamB_0.userInfoMc.element_3"));
  EXPECT_TRUE(shown("roomMC.teamB_0.userInfoMc.btn_kick"));
  EXPECT_FALSE(lobby->room().canInvite()) << "full";
  const Value args = gateway.last()->parametersValue().at(0);
  EXPECT_EQ(args, (Value::array({ 70001, "session-1", 70101, "PVP" })));

  // Chat both ways, as typed.
  type("roomMC.roomInfoMC.chatBoxMc.chatInputMc", "good <b>luck</b>");
  enter("roomMC.roomInfoMC.chatBoxMc.chatInputMc");
  hoshiro->emit("Conversation.room.sendMessage", Value { { "roomId", "1001" }, { "message", "you too" } });
  ASSERT_TRUE(waitFor([&] { return lobby->room().messages().size() == 2; }));
  EXPECT_EQ(text("roomMC.roomInfoMC.chatBoxMc.pvp_room_chat_outputMC.txt"),
            "Room Chat:\nKaito [70001]: good <b>luck</b>\nHoshiro [70101]: you too");

  // The guest is ready, the host starts: both get the battle.
  EXPECT_FALSE(shown("roomMC.roomInfoMC.btn_start"));
  hoshiro->emit("Room.ready", Value { { "roomId", "1001" }, { "charId", 70101 } });
  ASSERT_TRUE(waitFor([&] { return shown("roomMC.roomInfoMC.btn_start"); }));
  EXPECT_EQ(text("roomMC.teamB_0.readyTxt"), BattleRoom::ALL_READY);
  click("roomMC.roomInfoMC.btn_start");
  ASSERT_TRUE(waitFor([&] { return battle() && battle()->ready(); }));
  EXPECT_FALSE(shown("roomMC")) << "the room closed with the battle's start";
  EXPECT_EQ(battle()->start().background, "mission_1020");
  EXPECT_TRUE(hoshiro->last("Battle.started"));
  battle()->leave();
  EXPECT_TRUE(lobby->inLobby());
}

TEST_F(PvPRoomTest, TheLobbyJoinsAsGuestIsReadyAndIsKickedBackToTheLobby) {
  open();
  auto hoshiro = other();
  hoshiro->emit("Room.create",
                Value { { "settings", { { "stage", "mission_1055" }, { "mode", "casual" } } }, { "password", "" } });
  ASSERT_TRUE(waitFor([&] { return hoshiro->last("Room.created"); }));
  const std::string id = (*hoshiro->last("Room.created"))["room_id"];

  click("btn_join");
  click("joinRoomMC.btn_join_room");
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(messages().back(), JoinRoom::NO_ID);
  type("joinRoomMC.roomId", id);
  click("joinRoomMC.btn_join_room");
  ASSERT_TRUE(waitFor([&] { return text("roomMC.teamA_0.userInfoMc.char_name") == "Hoshiro"; }));
  EXPECT_EQ(text("roomMC.teamB_0.userInfoMc.char_name"), "Kaito");
  EXPECT_EQ(text("roomMC.roomInfoMC.roomPassword"), "-");
  EXPECT_EQ(text("roomMC.roomInfoMC.battle_mode"), "Casual");
  EXPECT_TRUE(shown("roomMC.roomInfoMC.btn_ready"));
  EXPECT_FALSE(shown("roomMC.teamA_0.userInfoMc.btn_kick"));

  click("roomMC.roomInfoMC.btn_ready");
  ASSERT_TRUE(waitFor([&] { return text("roomMC.teamB_0.readyTxt") == BattleRoom::ALL_READY; }));
  EXPECT_FALSE(shown("roomMC.roomInfoMC.btn_ready"));
  EXPECT_FALSE(shown("roomMC.roomInfoMC.btn_start")) << "the guest never starts";

  hoshiro->emit("Room.kick", Value { { "roomId", id }, { "charId", 70001 } });
  ASSERT_TRUE(waitFor([&] { return !shown("roomMC"); }));
  EXPECT_TRUE(lobby->inLobby());
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(messages().back(), BattleRoom::KICKED);
}

TEST_F(PvPRoomTest, AMatchmakingCountdownOfFiveGivesTheHostsStartFiveSecondsLater) {
  open();
  click("btn_quick");
  click("matchSelectMC.btn_casual");
  ASSERT_TRUE(waitFor([&] { return text("matchMakingMC.txt_queue") != ""; }));
  auto hoshiro = other();
  hoshiro->emit("Battle.startMatchMaking", Value { { "mode", "casual" } });
  ASSERT_TRUE(waitFor([&] { return shown("roomMC") && hoshiro->last("Room.countdown.start"); })) << "paired";
  EXPECT_EQ(*hoshiro->last("Room.countdown.start"), 5) << "the server's countdown, to both";
  EXPECT_TRUE(lobby->room().host());
  EXPECT_FALSE(shown("roomMC.btn_close"));
  EXPECT_FALSE(shown("roomMC.roomInfoMC.btn_ready"));
  ASSERT_TRUE(waitFor([&] { return text("roomMC.teamB_0.userInfoMc.char_name") == "Hoshiro"; }));
  // The opponent's info zeroed the running count (it would end at its next tick); the server's count of 5, here
  // given again, starts it over.
  PvPSocket::getInstance()->receive("Room.countdown.start", 5);
  EXPECT_EQ(text("roomMC.roomInfoMC.startCountdown"), "Starting match in 5");
  runtime.advance(1000);
  EXPECT_EQ(text("roomMC.roomInfoMC.startCountdown"), "Starting match in 4");
  runtime.advance(3999);
  EXPECT_FALSE(hoshiro->last("Battle.started"));
  EXPECT_FALSE(lobby->battleUI);
  runtime.advance(1);
  ASSERT_TRUE(waitFor([&] { return battle() != nullptr; }));
  ASSERT_TRUE(waitFor([&] { return hoshiro->last("Battle.started"); }));
  EXPECT_FALSE(lobby->isMatchMaking());
}

TEST_F(PvPRoomTest, TheTournamentLineCountsToZeroAndStaysAndXMustBePressedTwice) {
  open();
  ASSERT_TRUE(waitFor([&] { return lobby->character != nullptr; }));
  PvPSocket::getInstance()->receive("Room.created",
                                    Value { { "host", true },
                                            { "room_id", "t-1" },
                                            { "custom", true },
                                            { "tournament", { { "seconds", 30 }, { "best_of", 3 }, { "game", 2 } } } });
  ASSERT_TRUE(shown("roomMC"));
  EXPECT_EQ(text("roomMC.roomInfoMC.battle_mode"), "Bo3");
  EXPECT_EQ(text("roomMC.roomSettingMC.txt_battle_mode"), "Bo3");
  EXPECT_EQ(text("roomMC.roomInfoMC.startCountdown"), "Game 2/3 - 30s");
  runtime.advance(1000);
  EXPECT_EQ(text("roomMC.roomInfoMC.startCountdown"), "Game 2/3 - 29s");
  runtime.advance(29000);
  EXPECT_EQ(text("roomMC.roomInfoMC.startCountdown"), "Game 2/3 - 0s");
  runtime.advance(5000);
  EXPECT_EQ(text("roomMC.roomInfoMC.startCountdown"), "Game 2/3 - 0s");

  // Ready sends the empty record and marks the own slot; Start never shows in a tournament room.
  click("roomMC.roomInfoMC.btn_ready");
  EXPECT_EQ(frameOf("roomMC.teamA_0.readyMC"), 2);
  lobby->room().enemyReady();
  runtime.advance(500);
  EXPECT_FALSE(shown("roomMC.roomInfoMC.btn_start"));
  EXPECT_FALSE(shown("roomMC.roomInfoMC.btn_ready"));

  click("roomMC.btn_close");
  EXPECT_TRUE(shown("roomMC"));
  ASSERT_FALSE(notices().empty());
  EXPECT_EQ(notices().back(), BattleRoom::LEAVE_CONFIRM);
  click("roomMC.btn_close");
  EXPECT_FALSE(shown("roomMC"));
  EXPECT_TRUE(lobby->inLobby());
}

TEST_F(PvPRoomTest, AKickNamingAnotherPlayerTakesTheGuestBackToTheLobby) {
  open();
  ASSERT_TRUE(waitFor([&] { return lobby->character != nullptr; }));
  PvPSocket::getInstance()->receive("Room.joinedAsEnemy",
                                    Value { { "host", false }, { "room_id", "g-1" }, { "enemy_id", 70101 } });
  ASSERT_TRUE(waitFor([&] { return text("roomMC.teamA_0.userInfoMc.char_name") == "Hoshiro"; }));
  PvPSocket::getInstance()->receive("Room.kicked", Value { { "charId", 555 } });
  EXPECT_FALSE(shown("roomMC"));
  EXPECT_TRUE(lobby->inLobby());

  // A guest's record without the host's id leaves no overlay up.
  PvPSocket::getInstance()->receive("Room.joinedAsEnemy", Value { { "host", false }, { "room_id", "g-2" } });
  EXPECT_TRUE(shown("roomMC"));
  EXPECT_FALSE(shell->loadingShown());
}

TEST(PvPRoomGear, OnlyTheSixKeysWithAValueAreMergedAsText) {
  Value gear { { "weapon", "wpn_1" }, { "hair", "hair_1" }, { "pet_swf", "pet_a" } };
  BattleRoom::mergeGear(
      gear, Value { { "weapon", "" }, { "set", "set_2" }, { "pet", 7 }, { "other", "x" }, { "hair", nullptr } });
  EXPECT_EQ(
      gear,
      (Value {
          { "weapon", "wpn_1" }, { "hair", "hair_1" }, { "pet_swf", "pet_a" }, { "set", "set_2" }, { "pet", "7" } }));
}

TEST_F(PvPRoomTest, TheBattleModeTextGivesTheModeAndJoinAndSpectateSendTheFieldsAsTyped) {
  open();
  click("btn_create");
  for (auto [shownText, mode] : { std::pair { "Ranked", "ranked" }, std::pair { "RANK MATCH", "ranked" },
                                  std::pair { "Unranked", "ranked" }, std::pair { "1 VS 1", "casual" } }) {
    type("createRoomMC.txt_battle_mode", shownText);
    EXPECT_EQ(lobby->createPanel().roomSettings()["settings"]["mode"], mode) << shownText;
  }
  EXPECT_EQ(lobby->createPanel().roomSettings()["settings"]["allowPets"], false);
  EXPECT_EQ(lobby->createPanel().roomSettings()["password"], "");

  click("btn_join");
  type("joinRoomMC.roomId", "  ");
  click("joinRoomMC.btn_spectate_room");
  EXPECT_TRUE(shell->loadingShown());
  ASSERT_TRUE(waitFor([&] { return !shell->loadingShown(); })) << "the server's refusal ends the wait";
  ASSERT_FALSE(notices().empty());
  EXPECT_EQ(notices().back(), "There is no live match in that room");
}

}  // namespace
}  // namespace dw::test
