// The PvP room against the local server, with a second player on a socket of its own: a custom room made from the
// create panel on a stage of page 2 and joined by id and password, both fighters shown, chatting, ready and started
// into the battle; the lobby as a guest, kicked and back in the lobby; the matchmaking countdown on the virtual
// clock; the tournament line and its leave; the create and join panels' refusals and the room gear merge.
#include <gtest/gtest.h>

#include <cmath>

#include "Storage/PetInfo.h"
#include "gear/PetInventory.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "platform/input/StageInput.h"
#include "pvp/BattleRoom.h"
#include "pvp/InvitePopup.h"
#include "pvp/PvPWardrobe.h"
#include "pvp/RoomPanels.h"
#include "pvp/SkillSelection.h"
#include "pvp/StageBackground.h"
#include "pvp/TournamentPanel.h"
#include "pvp/battle/Battle.h"
#include "support/ListReads.h"
#include "support/PvPFixture.h"

namespace dw::test {
namespace {

using platform::SocketIoEvent;
using platform::Value;
using platform::display::KeyboardEvent;
using platform::display::TextField;

// Hoshiro (70101) as "CharacterService.getInfo" gives him to a PvP room.
Value hoshiroInfo() {
  // The three elements cover the card's cases: the first is 0 and shows frame 6, the second is 3
  // and is shown, the third is 0 and is hidden. The one skill is what later makes
  // "skills/skill_1.dwm" a file to fetch. Each call builds a new record, so a test may change its
  // copy into another player.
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

// Adds to the PvP fixture an answer for character info, a clipboard in memory and helpers that
// drive the room's art by path. Opponents come in two ways: a real second socket through the local
// server, or events handed to the client with receive(). The second way gives rooms the server
// knows nothing of, so no server reply can be expected for them.
class PvPRoomTest : public PvPTest {
 protected:
  // The canned answer does not look at the id asked for: each info request gets Hoshiro's record.
  // A test that needs a late or different reply replaces this answer in its own body.
  void SetUp() override {
    PvPTest::SetUp();
    gateway.answerWith("CharacterService.getInfo", hoshiroInfo());
    platform::Clipboard::setCurrent(clipboard);
  }
  // The current clipboard is static state, so it is cleared here and does not carry over into the
  // next test.
  void TearDown() override {
    platform::Clipboard::setCurrent(nullptr);
    PvPTest::TearDown();
  }
  // Sets the field's text directly, without key events. The path must name an existing text field,
  // as the result is not checked for null.
  void type(const std::string& path, const std::string& text) { at<TextField>(path)->setText(text); }
  // Sends a key-up with code 13, the Enter key, to the part itself, without moving the stage's
  // focus.
  void enter(const std::string& path) {
    KeyboardEvent e(std::string(KeyboardEvent::KEY_UP), 13, 13);
    at(path)->dispatchEvent(e);
  }
  // A custom room of the lobby's player (1001, the run's first) on the first stage, and Hoshiro in it when asked.
  std::unique_ptr<OtherPlayer> customRoom(bool withGuest) {
    // Uses EXPECT and not ASSERT because gtest's ASSERT macros return without a value and so do
    // not compile in a function that returns one. A failed step therefore does not stop the
    // helper.
    EXPECT_TRUE(waitFor([&] { return lobby->getMissionIDs().size() == 8 && lobby->character; }));
    click("btn_create");
    click("createRoomMC.stageMC.bg_0");
    click("createRoomMC.btn_create_room");
    EXPECT_TRUE(waitFor([&] { return shown("roomMC") && text("roomMC.roomInfoMC.roomId") == "1001"; }));
    auto hoshiro = other();
    if (withGuest) {
      // The guest counts as in only when its name stands on the card, which is after the join has
      // gone round the server and the info reply has come back.
      hoshiro->emit("Room.join", Value { { "id", "1001" } });
      EXPECT_TRUE(waitFor([&] { return text("roomMC.teamB_0.userInfoMc.char_name") == "Hoshiro"; }));
    }
    return hoshiro;
  }
  // A casual room without a password made by another player; its id, "" when the server made none.
  std::string casualRoomOf(OtherPlayer& host) {
    // An empty id stands for failure, so the calling test can stop with its own assertion; last()
    // is dereferenced only after the wait has succeeded.
    host.emit("Room.create",
              Value { { "settings", { { "stage", "mission_1055" }, { "mode", "casual" } } }, { "password", "" } });
    if (!waitFor([&] { return host.last("Room.created"); })) return "";
    return (*host.last("Room.created"))["room_id"];
  }
  void clickOn(const platform::display::DisplayObjectPtr& target) { EXPECT_TRUE(dw::test::clickOnStage(target)); }
  // A press and release at the middle of where the part is drawn, heard by what the stage's hit test finds there.
  void clickWhere(const std::string& path) {
    // Unlike clickOn(), this does not require the part to be the one hit, or even visible: it aims
    // at the middle of the part's bounds and lets the stage decide who hears it. With x = 100 and
    // width = 40 the click lands at x = 120. That is what lets a test press where a hidden button
    // used to be.
    auto target = at(path);
    ASSERT_TRUE(target) << path;
    const auto box = target->getBounds(stage.get());
    platform::StageInput input { *stage };
    for (auto kind : { platform::InputEvent::Kind::MouseMove, platform::InputEvent::Kind::MouseDown,
                       platform::InputEvent::Kind::MouseUp }) {
      platform::InputEvent e;
      e.kind = kind;
      e.x = box.x + box.width / 2;
      e.y = box.y + box.height / 2;
      input.handle(e);
    }
  }
  std::shared_ptr<multiplayer::Battle> battle() const {
    return std::dynamic_pointer_cast<multiplayer::Battle>(lobby->battleUI);
  }
  std::shared_ptr<platform::MemoryClipboard> clipboard = std::make_shared<platform::MemoryClipboard>();
};

// Follows one custom room from its settings to the battle, so later checks depend on earlier
// choices: the stage picked on page 2 must be the battle's background, and the password typed must
// be the one the join is held to.
TEST_F(PvPRoomTest, ACustomRoomOnAStageOfPageTwoIsJoinedByIdAndPasswordAndStartsIntoTheBattle) {
  open();
  ASSERT_TRUE(waitFor([&] { return lobby->getMissionIDs().size() == 8 && lobby->character; }));

  click("btn_create");
  ASSERT_TRUE(shown("createRoomMC"));
  EXPECT_EQ(text("createRoomMC.stageMC.txt_page_bg"), "1/2");
  // Every part of the panel stands inside its frame (the panel's second drawing, over the dimmed screen).
  {
    auto panel = at<platform::display::DisplayObjectContainer>("createRoomMC");
    // Child 1 is the frame and the loop starts at child 2, so a panel with two children or fewer
    // would pass without comparing anything.
    ASSERT_TRUE(panel && panel->numChildren() > 2);
    const auto frame = panel->getChildAt(1)->getBounds(panel.get());
    for (int i = 2; i < panel->numChildren(); ++i) {
      const auto child = panel->getChildAt(i);
      // A hidden part may lie anywhere, so it is left out of the comparison.
      if (!child->visible()) continue;
      const auto place = child->getBounds(panel.get());
      EXPECT_TRUE(place.x >= frame.x && place.right() <= frame.right() && place.y >= frame.y &&
                  place.bottom() <= frame.bottom())
          << (child->name().empty() ? "a part" : child->name()) << " " << place.x << "," << place.y << " "
          << place.width << "x" << place.height << " leaves the panel";
    }
  }
  // Pressed with no stage chosen: the panel must refuse with a message and stay open, or the steps
  // that follow would have nothing to act on.
  click("createRoomMC.btn_create_room");
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(LAST_OF(messages()), CreateRoom::NO_STAGE);
  click("createRoomMC.stageMC.btn_next_bg");
  EXPECT_EQ(text("createRoomMC.stageMC.txt_page_bg"), "2/2");
  EXPECT_TRUE(shown("createRoomMC.stageMC.bg_1"));
  EXPECT_FALSE(shown("createRoomMC.stageMC.bg_2")) << "eight stages: two on page 2";
  click("createRoomMC.stageMC.bg_1");
  // The clip names count from the start of the page, not of the list. With six stages to a page,
  // bg_1 on page 2 is index 6 + 1 = 7, the last of the eight.
  EXPECT_EQ(lobby->createPanel().selectedMission(), "mission_1020");
  // One press turns spectating off; the room's "No" for spectators below comes from it, while
  // scrolls keep their "Yes" untouched.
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
  // Pressing the room id copies it, which is read back from the clipboard set up by the fixture.
  click("roomMC.roomInfoMC.roomId");
  EXPECT_EQ(clipboard->text(), "1001");

  // The other player joins by id and password: a wrong password is refused first.
  auto hoshiro = other();
  hoshiro->emit("Room.join", Value { { "id", "1001" }, { "password", "lion" } });
  // The refusal is awaited before the second attempt, so the join that fills the slot can be only
  // the one with the right password.
  ASSERT_TRUE(waitFor([&] { return hoshiro->last("Notification.popUp"); }));
  hoshiro->emit("Room.join", Value { { "id", "1001" }, { "password", "tiger" } });
  ASSERT_TRUE(waitFor([&] { return text("roomMC.teamB_0.userInfoMc.char_name") == "Hoshiro"; }));
  ASSERT_TRUE(hoshiro->last("Room.joinedAsEnemy"));
  // Each side's enemy_id names the other fighter, so the guest is told the host's id.
  EXPECT_EQ((*hoshiro->last("Room.joinedAsEnemy"))["enemy_id"], 70001);
  EXPECT_TRUE(shown("roomMC.teamB_0"));
  EXPECT_EQ(text("roomMC.teamB_0.readyTxt"), BattleRoom::NOT_READY);
  EXPECT_EQ(frameOf("roomMC.teamB_0.userInfoMc.element_1"), 6) << "no first element shows frame 6";
  EXPECT_TRUE(shown("roomMC.teamB_0.userInfoMc.element_2"));
  EXPECT_FALSE(shown("roomMC.teamB_0.userInfoMc.element_3"));
  EXPECT_TRUE(shown("roomMC.teamB_0.userInfoMc.btn_kick"));
  EXPECT_FALSE(lobby->room().canInvite()) << "full";
  // Relies on the opponent's info request being the latest gateway call. Its arguments are the
  // asking player's id, the session, the id asked about and the "PVP" tag, in that order.
  const Value args = gateway.last()->parametersValue().at(0);
  EXPECT_EQ(args, (Value::array({ 70001, "session-1", 70101, "PVP" })));

  // Chat both ways, as typed.
  type("roomMC.roomInfoMC.chatBoxMc.chatInputMc", "good <b>luck</b>");
  enter("roomMC.roomInfoMC.chatBoxMc.chatInputMc");
  // The two lines travel on two connections: the answer is sent once the first is back from the server.
  ASSERT_TRUE(waitFor([&] { return lobby->room().messages().size() == 1; }));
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
  // Leaving the battle must bring back the lobby, although the room the battle came from was
  // closed when it started.
  battle()->leave();
  EXPECT_TRUE(lobby->inLobby());
}

// The same room seen from the other side. Team A is the host's slot and team B the guest's on both
// clients, so here the lobby's own player stands in team B and has neither a kick nor a start
// button.
TEST_F(PvPRoomTest, TheLobbyJoinsAsGuestIsReadyAndIsKickedBackToTheLobby) {
  open();
  auto hoshiro = other();
  const std::string id = casualRoomOf(*hoshiro);
  ASSERT_FALSE(id.empty());

  click("btn_join");
  // With the id field empty the panel refuses by itself with a message; the room is entered only
  // once an id is typed.
  click("joinRoomMC.btn_join_room");
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(LAST_OF(messages()), JoinRoom::NO_ID);
  type("joinRoomMC.roomId", id);
  click("joinRoomMC.btn_join_room");
  ASSERT_TRUE(waitFor([&] { return text("roomMC.teamA_0.userInfoMc.char_name") == "Hoshiro"; }));
  EXPECT_EQ(text("roomMC.teamB_0.userInfoMc.char_name"), "Kaito");
  // A room without a password shows a dash in place of an empty field.
  EXPECT_EQ(text("roomMC.roomInfoMC.roomPassword"), "-");
  EXPECT_EQ(text("roomMC.roomInfoMC.battle_mode"), "Casual");
  EXPECT_TRUE(shown("roomMC.roomInfoMC.btn_ready"));
  EXPECT_FALSE(shown("roomMC.teamA_0.userInfoMc.btn_kick"));

  click("roomMC.roomInfoMC.btn_ready");
  ASSERT_TRUE(waitFor([&] { return text("roomMC.teamB_0.readyTxt") == BattleRoom::ALL_READY; }));
  EXPECT_FALSE(shown("roomMC.roomInfoMC.btn_ready"));
  EXPECT_FALSE(shown("roomMC.roomInfoMC.btn_start")) << "the guest never starts";

  // This kick names the lobby's own player. The closed room is awaited first, and the message is
  // read after it as the reason given to the player.
  hoshiro->emit("Room.kick", Value { { "roomId", id }, { "charId", 70001 } });
  ASSERT_TRUE(waitFor([&] { return !shown("roomMC"); }));
  EXPECT_TRUE(lobby->inLobby());
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(LAST_OF(messages()), BattleRoom::KICKED);
}

// The guest has a choice open in the picker when the host starts. The picker sends on its close
// button, so being ended by the battle must not count as a close and must leave the room's record
// empty.
TEST_F(PvPRoomTest, TheHostsStartEndsTheGuestsOpenSkillPickerUnsent) {
  open();
  auto hoshiro = other();
  const std::string id = casualRoomOf(*hoshiro);
  ASSERT_FALSE(id.empty());
  click("btn_join");
  type("joinRoomMC.roomId", id);
  click("joinRoomMC.btn_join_room");
  ASSERT_TRUE(waitFor([&] { return text("roomMC.teamA_0.userInfoMc.char_name") == "Hoshiro"; }));
  click("roomMC.roomInfoMC.btn_ready");
  // The guest's side listens to the room only once the host's info is in, so the list of the opening is missed and
  // the first press asks for it.
  click("roomMC.btn_skill");
  EXPECT_EQ(LAST_OF(messages()), BattleRoom::LOADING_SKILLS);
  ASSERT_TRUE(waitFor([&] { return !lobby->room().customSkills.empty(); }));
  click("roomMC.btn_skill");
  auto picker = lobby->room().skillSelection;
  ASSERT_TRUE(picker);
  // The item's button can be pressed only after the picker has finished loading.
  ASSERT_TRUE(waitFor([&] { return !picker->isLoading(); }));
  clickOn(picker->art()->getChildByPath("item_0.btn_equip_skill"));

  hoshiro->emit("Battle.start", Value(id));
  ASSERT_TRUE(waitFor([&] { return battle() && battle()->ready(); }));
  EXPECT_TRUE(picker->destroyed()) << "the battle's start ends the picker";
  EXPECT_TRUE(lobby->room().equippedSkills.empty()) << "its choice was never sent";
  // Looks at the names of the events that came in from the client, which shows that nothing was
  // sent, beyond the local record being empty.
  const auto names = received();
  EXPECT_EQ(std::count(names.begin(), names.end(), "Room.skills.set"), 0);
}

// Works on two clocks: waitFor() lets real socket traffic arrive, while the countdown moves only
// with runtime.advance(). That is why the exact millisecond of the start can be checked.
TEST_F(PvPRoomTest, AMatchmakingCountdownOfFiveGivesTheHostsStartFiveSecondsLater) {
  open();
  click("btn_quick");
  click("matchSelectMC.btn_casual");
  // Waiting for the queue text puts the lobby's player in the queue before the other one asks, and
  // so makes that player the host of the pair.
  ASSERT_TRUE(waitFor([&] { return text("matchMakingMC.txt_queue") != ""; }));
  auto hoshiro = other();
  hoshiro->emit("Battle.startMatchMaking", Value { { "mode", "casual" } });
  ASSERT_TRUE(waitFor([&] { return shown("roomMC") && hoshiro->last("Room.countdown.start"); })) << "paired";
  EXPECT_EQ(*hoshiro->last("Room.countdown.start"), 5) << "the server's countdown, to both";
  EXPECT_TRUE(lobby->room().host());
  EXPECT_FALSE(shown("roomMC.btn_close"));
  EXPECT_FALSE(shown("roomMC.roomInfoMC.btn_ready"));
  // The opponent's info has to be in before the count is given again, because its arrival resets
  // the count.
  ASSERT_TRUE(waitFor([&] { return text("roomMC.teamB_0.userInfoMc.char_name") == "Hoshiro"; }));
  // The opponent's info zeroed the running count (it would end at its next tick); the server's count of 5, here
  // given again, starts it over.
  ASSERT_TRUE(waitFor([&] { return !lobby->room().customSkills.empty(); }));
  PvPSocket::getInstance()->receive("Room.countdown.start", 5);
  EXPECT_EQ(text("roomMC.roomInfoMC.startCountdown"), "Starting match in 5");
  // The loading overlay stays over a matchmaking room until the battle loads: the skill button under it opens no
  // picker.
  EXPECT_TRUE(shell->loadingShown());
  // The helper is true when the click does not land on the button, which is what the overlay must
  // bring about. The picker staying null confirms it from the room's side.
  EXPECT_TRUE(dw::test::clickOnStageMissing(*at("roomMC.btn_skill")));
  EXPECT_FALSE(lobby->room().skillSelection);
  runtime.advance(1000);
  EXPECT_EQ(text("roomMC.roomInfoMC.startCountdown"), "Starting match in 4");
  // Together with the second before, this makes 4999 ms, one short of five seconds, so neither
  // side may have a battle yet. The single millisecond after it reaches 5000 and the host's client
  // sends the start.
  runtime.advance(3999);
  EXPECT_FALSE(hoshiro->last("Battle.started"));
  EXPECT_FALSE(lobby->battleUI);
  runtime.advance(1);
  ASSERT_TRUE(waitFor([&] { return battle() != nullptr; }));
  ASSERT_TRUE(waitFor([&] { return hoshiro->last("Battle.started"); }));
  EXPECT_FALSE(lobby->isMatchMaking());
}

// The room comes from an event alone, so timers and buttons are tested without a tournament on the
// server. The countdown here is for show: reaching zero starts nothing and leaves the room open.
TEST_F(PvPRoomTest, TheTournamentLineCountsToZeroAndStaysAndXMustBePressedTwice) {
  open();
  ASSERT_TRUE(waitFor([&] { return lobby->character != nullptr; }));
  PvPSocket::getInstance()->receive("Room.created",
                                    Value { { "host", true },
                                            { "room_id", "t-1" },
                                            { "custom", true },
                                            { "tournament", { { "seconds", 30 }, { "best_of", 3 }, { "game", 2 } } } });
  ASSERT_TRUE(shown("roomMC"));
  // best_of 3 gives "Bo3" in both mode fields, and game 2 of best_of 3 gives "Game 2/3" ahead of
  // the seconds.
  EXPECT_EQ(text("roomMC.roomInfoMC.battle_mode"), "Bo3");
  EXPECT_EQ(text("roomMC.roomSettingMC.txt_battle_mode"), "Bo3");
  EXPECT_EQ(text("roomMC.roomInfoMC.startCountdown"), "Game 2/3 - 30s");
  runtime.advance(1000);
  EXPECT_EQ(text("roomMC.roomInfoMC.startCountdown"), "Game 2/3 - 29s");
  // 1000 + 29000 ms use up the 30 seconds exactly. The further 5000 ms must leave the line at 0s
  // and not count below it.
  runtime.advance(29000);
  EXPECT_EQ(text("roomMC.roomInfoMC.startCountdown"), "Game 2/3 - 0s");
  runtime.advance(5000);
  EXPECT_EQ(text("roomMC.roomInfoMC.startCountdown"), "Game 2/3 - 0s");

  // Ready sends the empty record and marks the own slot; Start never shows in a tournament room.
  click("roomMC.roomInfoMC.btn_ready");
  EXPECT_EQ(frameOf("roomMC.teamA_0.readyMC"), 2);
  // Both sides are now ready, which in an ordinary custom room would show the host's Start. The
  // half second lets anything delayed come out before the check that it stays hidden.
  lobby->room().enemyReady();
  runtime.advance(500);
  EXPECT_FALSE(shown("roomMC.roomInfoMC.btn_start"));
  EXPECT_FALSE(shown("roomMC.roomInfoMC.btn_ready"));

  click("roomMC.btn_close");
  EXPECT_TRUE(shown("roomMC"));
  ASSERT_FALSE(notices().empty());
  EXPECT_EQ(LAST_OF(notices()), BattleRoom::LEAVE_CONFIRM);
  // The warning takes the clicks while it is up, so it has to be closed before the second press
  // can reach the X. That second press leaves without asking again.
  EXPECT_TRUE(closeNotices(*stage)) << "the warning covers the room";
  click("roomMC.btn_close");
  EXPECT_FALSE(shown("roomMC"));
  EXPECT_TRUE(lobby->inLobby());
}

TEST_F(PvPRoomTest, TheOpponentsReadyMarkTurnsInATournamentRoomAfterItsInfoCame) {
  open();
  ASSERT_TRUE(waitFor([&] { return lobby->character != nullptr; }));
  const Value tournament { { "seconds", 30 }, { "best_of", 3 }, { "game", 1 } };
  // The opponent stands in the slot that is not one's own: team A when this client is the guest,
  // team B when it is the host. The ready event names no slot, so the room has to work that out
  // from its host flag.
  struct Side {
    const char* event;
    Value room;
    const char* opponent;  // the opponent's slot
  } sides[] = {
    // The guest asks the host's info as the room opens; the host asks the guest's when the guest comes in.
    { "Room.joinedAsEnemy",
      Value { { "host", false },
              { "room_id", "t-2" },
              { "custom", true },
              { "enemy_id", 70101 },
              { "tournament", tournament } },
      "roomMC.teamA_0" },
    { "Room.created",
      Value { { "host", true }, { "room_id", "t-3" }, { "custom", true }, { "tournament", tournament } },
      "roomMC.teamB_0" },
  };
  for (const Side& side : sides) {
    SCOPED_TRACE(side.opponent);
    PvPSocket::getInstance()->receive(side.event, side.room);
    ASSERT_TRUE(shown("roomMC"));
    // The host learns of its opponent from this separate event, while the guest's room record
    // already carries the enemy_id.
    if (side.room["host"] == true)
      PvPSocket::getInstance()->receive("Room.newPlayerJoined", Value { { "enemy_id", 70101 } });
    const std::string name = std::string(side.opponent) + ".userInfoMc.char_name";
    ASSERT_TRUE(waitFor([&] { return text(name) == "Hoshiro"; }));
    // Frame 1 is the mark before ready and frame 2 after it. Checking 1 first shows that the event
    // turned the mark and the info reply did not.
    EXPECT_EQ(frameOf(std::string(side.opponent) + ".readyMC"), 1);
    PvPSocket::getInstance()->receive("Tournament.opponentReady", Value::object());
    EXPECT_EQ(frameOf(std::string(side.opponent) + ".readyMC"), 2) << "the opponent's mark turned ready";
    EXPECT_NE(text(std::string(side.opponent) + ".readyTxt"), BattleRoom::NOT_READY) << "and its words with it";
    // Leaves the room fully, with one press for the warning and one to go, so the next side starts
    // in the lobby.
    click("roomMC.btn_close");
    EXPECT_TRUE(closeNotices(*stage)) << "the warning covers the room";
    click("roomMC.btn_close");
    ASSERT_TRUE(lobby->inLobby());
  }
  // The host's opponent ready before its info comes: the info keeps the words with the mark.
  PvPSocket::getInstance()->receive(
      "Room.created",
      Value { { "host", true }, { "room_id", "t-4" }, { "custom", true }, { "tournament", tournament } });
  ASSERT_TRUE(shown("roomMC"));
  // Sent ahead of the player's arrival on purpose. When the info fills the card afterwards it must
  // not put the slot back to its not-ready words.
  PvPSocket::getInstance()->receive("Tournament.opponentReady", Value::object());
  PvPSocket::getInstance()->receive("Room.newPlayerJoined", Value { { "enemy_id", 70101 } });
  ASSERT_TRUE(waitFor([&] { return text("roomMC.teamB_0.userInfoMc.char_name") == "Hoshiro"; }));
  EXPECT_EQ(frameOf("roomMC.teamB_0.readyMC"), 2);
  EXPECT_EQ(text("roomMC.teamB_0.readyTxt"), BattleRoom::READY);
}

TEST_F(PvPRoomTest, TheLobbysHistoryLiveAndTournamentButtonsAreGoneWhileARoomIsOpen) {
  open();
  auto hoshiro = customRoom(false);
  // Waits for the tournament panel's art, since a panel that had not loaded would stay hidden
  // whatever the click did and the check would prove nothing.
  ASSERT_TRUE(waitFor([&] { return lobby->tournament().artReady(); }));
  for (const char* button : { "btn_battleHistory", "btn_live", "btn_tournament" }) {
    SCOPED_TRACE(button);
    EXPECT_FALSE(shown(button));
    // Two separate proofs: first a click at the button's old place opens no panel, then the helper
    // reports that the button itself cannot be hit.
    clickWhere(button);
    EXPECT_FALSE(dw::test::clickOnStage(at(button))) << "the room lies where the button was";
  }
  EXPECT_FALSE(shown("battleHistoryMC"));
  EXPECT_FALSE(shown("liveMatchesMC"));
  EXPECT_FALSE(lobby->tournament().shown());
  EXPECT_TRUE(shown("roomMC"));

  click("roomMC.btn_close");
  ASSERT_TRUE(lobby->inLobby());
  for (const char* button : { "btn_battleHistory", "btn_live", "btn_tournament" }) EXPECT_TRUE(shown(button)) << button;
  // Uses the same helper as the failed clicks above, so their silence came from the open room and
  // not from a badly aimed click.
  clickWhere("btn_battleHistory");
  EXPECT_TRUE(shown("battleHistoryMC")) << "back in the lobby the button works";
}

TEST_F(PvPRoomTest, AKickNamingAnotherPlayerTakesTheGuestBackToTheLobby) {
  open();
  ASSERT_TRUE(waitFor([&] { return lobby->character != nullptr; }));
  PvPSocket::getInstance()->receive("Room.joinedAsEnemy",
                                    Value { { "host", false }, { "room_id", "g-1" }, { "enemy_id", 70101 } });
  ASSERT_TRUE(waitFor([&] { return text("roomMC.teamA_0.userInfoMc.char_name") == "Hoshiro"; }));
  // The kick carries an id that belongs to neither player in the room, and the guest must still
  // leave: a guest's client does not compare the id with its own.
  PvPSocket::getInstance()->receive("Room.kicked", Value { { "charId", 555 } });
  EXPECT_FALSE(shown("roomMC"));
  EXPECT_TRUE(lobby->inLobby());

  // A guest's record without the host's id leaves no overlay up.
  PvPSocket::getInstance()->receive("Room.joinedAsEnemy", Value { { "host", false }, { "room_id", "g-2" } });
  EXPECT_TRUE(shown("roomMC"));
  EXPECT_FALSE(shell->loadingShown());
}

// Two rooms opened one after the other each ask for their host, and the replies are given by hand
// in the order that could mix them up. A reply may fill the card only of the room that asked for
// it.
TEST_F(PvPRoomTest, ALateInfoReplyForARoomLeftDoesNotFillTheCardOfTheNextRoom) {
  open();
  ASSERT_TRUE(waitFor([&] { return lobby->character != nullptr; }));
  // An answer of nullopt leaves the call pending, and asked() then finds it among the unanswered
  // ones so that the test can choose when to reply.
  gateway.answer("CharacterService.getInfo", [](const platform::amf::ScriptedGateway::Call&) { return std::nullopt; });
  auto asked = [&] {
    std::vector<std::shared_ptr<platform::amf::ScriptedGateway::Call>> out;
    for (const auto& call : gateway.unanswered())
      if (call->command == "CharacterService.getInfo") out.push_back(call);
    return out;
  };
  auto pvp = PvPSocket::getInstance();
  pvp->receive("Room.joinedAsEnemy", Value { { "host", false }, { "room_id", "g-1" }, { "enemy_id", 70101 } });
  ASSERT_TRUE(waitFor([&] { return asked().size() == 1; }));
  const auto first = FIRST_OF(asked());
  // The second room arrives without the first being closed, and its request joins the list behind
  // the older one, which is why the two are read as first and last.
  pvp->receive("Room.joinedAsEnemy", Value { { "host", false }, { "room_id", "g-2" }, { "enemy_id", 70102 } });
  ASSERT_TRUE(waitFor([&] { return asked().size() == 2; }));
  const auto second = LAST_OF(asked());

  // The first room's host answers only now: the second room's card waits for its own host.
  ASSERT_TRUE(gateway.reply(*first, hoshiroInfo()));
  // Gives the stale reply time to be handled, so the check after it would see a wrongly filled
  // card.
  runtime.advance(100);
  EXPECT_NE(text("roomMC.teamA_0.userInfoMc.char_name"), "Hoshiro");
  Value other = hoshiroInfo();
  // Both id and name are changed, so the reply agrees with the id the second room asked for and
  // can be told from the fixture's usual record.
  other["character_data"]["character_id"] = 70102;
  other["character_data"]["character_name"] = "Ren";
  ASSERT_TRUE(gateway.reply(*second, other));
  EXPECT_TRUE(waitFor([&] { return text("roomMC.teamA_0.userInfoMc.char_name") == "Ren"; }));
}

TEST(PvPRoomFiles, TheStageThenEachFightersSkillsAndSageSkillsInOrder) {
  // The first fighter's list holds what must be dropped: ":3" is cut from "skill_1:3", "sen_2"
  // stays, and "wpn_1", the empty entry and the path-like "skill_../x" give no file. From the sage
  // skills "sen_5:1" becomes sen_5 and the number 7 is skipped. The second fighter's skills come
  // as an array, so both forms must be read.
  const std::vector<Value> sets = {
    Value { { "skills", "skill_1:3,sen_2,wpn_1,,skill_../x" }, { "senjutsu_skills", Value::array({ "sen_5:1", 7 }) } },
    Value { { "skills", Value::array({ "skill_9", "skill_1" }) } },
  };
  // skill_1 appears twice because both fighters have it: this list keeps repeats and order.
  const std::vector<std::string> all = { "mission/mission_1011.dwm", "skills/skill_1.dwm", "skills/sen_2.dwm",
                                         "skills/sen_5.dwm",         "skills/skill_9.dwm", "skills/skill_1.dwm" };
  EXPECT_EQ(pvp::battleFiles("mission_1011", sets), all);
  // A stage that names no file drops just the first entry; the fighters' skills follow unchanged.
  // The last of these would lead out of the mission folder and is treated like an empty name.
  for (const char* noStage : { "", "null", "undefined", "../mission_1" })
    EXPECT_EQ(pvp::battleFiles(noStage, sets), std::vector<std::string>(all.begin() + 1, all.end())) << noStage;
}

// The files asked for are remembered by the room object, which outlives a single room, so entering
// a second room with the same stage and opponent must add none.
TEST_F(PvPRoomTest, TheRoomShowsItsStageAndFetchesTheBattlesFilesOnceForTheLobbysLife) {
  open();
  auto hoshiro = customRoom(true);
  const std::string stage = FIRST_OF(lobby->getMissionIDs());
  // True once the holder has exactly one child, that child contains the clip named after the
  // stage, and its width is within half a pixel of 1920 plus STAGE_WIDEN. The single child also
  // shows that a later background replaces the earlier one and does not lie on top of it.
  auto stageShown = [&] {
    auto holder = at<platform::display::DisplayObjectContainer>("roomMC.bgHolder");
    if (!holder || holder->numChildren() != 1) return false;
    auto clip = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(holder->getChildAt(0));
    return clip && clip->getChildByName(stage) && std::abs(clip->width() - (1920 + pvp::STAGE_WIDEN)) < 0.5;
  };
  ASSERT_TRUE(waitFor(stageShown)) << "the room's stage " << stage << " is its background";
  // A reference to the room's own set, which could grow later, so the size is copied into a number
  // before the second room is opened.
  const auto& asked = lobby->room().prefetched();
  EXPECT_TRUE(asked.count("mission/" + stage + ".dwm"));
  EXPECT_TRUE(asked.count("skills/skill_1.dwm")) << "the opponent's skill";
  const size_t count = asked.size();

  // Out of the room and into another: the background comes again, the files are not asked again.
  click("roomMC.btn_close");
  ASSERT_TRUE(lobby->inLobby());
  // Leaving empties the holder, so the background seen in the next room has to be a new one.
  EXPECT_EQ(at<platform::display::DisplayObjectContainer>("roomMC.bgHolder")->numChildren(), 0u);
  PvPSocket::getInstance()->receive("Room.joinedAsEnemy",
                                    Value { { "host", false }, { "room_id", "g-5" }, { "enemy_id", 70101 } });
  ASSERT_TRUE(waitFor([&] { return text("roomMC.teamA_0.userInfoMc.char_name") == "Hoshiro"; }));
  EXPECT_TRUE(waitFor(stageShown)) << "a room without a stage shows the lobby's first";
  EXPECT_EQ(lobby->room().prefetched().size(), count);
}

TEST(PvPRoomGear, OnlyTheSixKeysWithAValueAreMergedAsText) {
  Value gear { { "weapon", "wpn_1" }, { "hair", "hair_1" }, { "pet_swf", "pet_a" } };
  // One key for each rule: the empty weapon and the null hair keep what was there, set is added,
  // pet 7 is stored as the text "7", and other is dropped as an unknown key. pet_swf is not in the
  // update and stays.
  BattleRoom::mergeGear(
      gear, Value { { "weapon", "" }, { "set", "set_2" }, { "pet", 7 }, { "other", "x" }, { "hair", nullptr } });
  EXPECT_EQ(
      gear,
      (Value {
          { "weapon", "wpn_1" }, { "hair", "hair_1" }, { "pet_swf", "pet_a" }, { "set", "set_2" }, { "pet", "7" } }));
}

// Covers what the two panels send. The mode comes from the wording shown on the panel, while the
// room id for spectating is passed on exactly as typed, blanks included.
TEST_F(PvPRoomTest, TheBattleModeTextGivesTheModeAndJoinAndSpectateSendTheFieldsAsTyped) {
  open();
  click("btn_create");
  // "Unranked" and "UNRANKED" both contain the word ranked, so looking for that word alone would
  // give the wrong mode. Letter case must not matter either, and a text without any rank wording
  // counts as casual.
  for (auto [shownText, mode] :
       { std::pair { "Ranked", "ranked" }, std::pair { "RANK MATCH", "ranked" }, std::pair { "Unranked", "casual" },
         std::pair { "1 VS 1", "casual" }, std::pair { "UNRANKED", "casual" } }) {
    type("createRoomMC.txt_battle_mode", shownText);
    EXPECT_EQ(lobby->createPanel().roomSettings()["settings"]["mode"], mode) << shownText;
  }
  EXPECT_EQ(lobby->createPanel().roomSettings()["settings"]["allowPets"], false);
  EXPECT_EQ(lobby->createPanel().roomSettings()["password"], "");

  // The creation panel lies over the lobby's buttons: the player closes it first.
  click("createRoomMC.btn_close");
  click("btn_join");
  // Two blanks are not stopped by the panel: the request goes out, the overlay goes up, and it is
  // the server that refuses.
  type("joinRoomMC.roomId", "  ");
  click("joinRoomMC.btn_spectate_room");
  EXPECT_TRUE(shell->loadingShown());
  ASSERT_TRUE(waitFor([&] { return !shell->loadingShown(); })) << "the server's refusal ends the wait";
  ASSERT_FALSE(notices().empty());
  EXPECT_EQ(LAST_OF(notices()), "There is no live match in that room");
}

// A paused server makes the silence certain. The wait has to end by itself, a late answer still
// has to be told to the player, and a request answered in time must leave no timer behind.
TEST_F(PvPRoomTest, ASpectateRequestThatIsNotAnsweredLiftsTheOverlayAndSaysSo) {
  open();
  click("btn_join");
  type("joinRoomMC.roomId", "no-such-room");
  server->pause();
  click("joinRoomMC.btn_spectate_room");
  EXPECT_TRUE(shell->loadingShown());
  // One millisecond short of the limit the overlay must still be up; the next one lifts it and
  // raises the notice.
  runtime.advance(PvP::SPECTATE_TIMEOUT_MS - 1);
  EXPECT_TRUE(shell->loadingShown());
  runtime.advance(1);
  EXPECT_FALSE(shell->loadingShown());
  ASSERT_FALSE(notices().empty());
  EXPECT_EQ(LAST_OF(notices()), PvP::NO_ANSWER);
  EXPECT_TRUE(closeNotices(*stage));
  // The answer that comes late still says why, and the panel asks again.
  server->resume();
  // The wait looks at the notice's text and not just at whether one is up, so it cannot end on the
  // earlier no-answer notice.
  ASSERT_TRUE(
      waitFor([&] { return !notices().empty() && LAST_OF(notices()) == "There is no live match in that room"; }));
  EXPECT_FALSE(shell->loadingShown());
  EXPECT_TRUE(closeNotices(*stage));
  click("joinRoomMC.btn_spectate_room");
  EXPECT_TRUE(shell->loadingShown());
  ASSERT_TRUE(waitFor([&] { return !shell->loadingShown(); }));
  // Runs the whole limit again after the answer. Had the timer not been stopped, the no-answer
  // notice would now be the latest one.
  runtime.advance(PvP::SPECTATE_TIMEOUT_MS);
  ASSERT_FALSE(notices().empty());
  EXPECT_EQ(LAST_OF(notices()), "There is no live match in that room") << "an answered request raises no late notice";
}

// The host exists only in the events given here, so no start can come. While the battle may still
// arrive the X stays hidden; after the wait limit the player must get a way out.
TEST_F(PvPRoomTest, AMatchmakingRoomWhoseBattleNeverStartsLetsThePlayerLeave) {
  open();
  click("btn_quick");
  click("matchSelectMC.btn_casual");
  ASSERT_TRUE(waitFor([&] { return text("matchMakingMC.txt_queue") != ""; }));
  // Paired as the guest of a host that never starts the battle.
  PvPSocket::getInstance()->receive("Room.joinedAsEnemy",
                                    Value { { "host", false }, { "room_id", "m-1" }, { "enemy_id", 70101 } });
  ASSERT_TRUE(shown("roomMC"));
  ASSERT_TRUE(waitFor([&] { return text("roomMC.teamA_0.userInfoMc.char_name") == "Hoshiro"; }));
  PvPSocket::getInstance()->receive("Room.countdown.start", 1);
  EXPECT_FALSE(shown("roomMC.btn_close"));
  // The count of 1 ends after this second, and from here BATTLE_WAIT_MS begins to run. The text
  // turns into waiting for the host, because a guest cannot start the battle itself.
  runtime.advance(1000);
  EXPECT_EQ(text("roomMC.roomInfoMC.startCountdown"), BattleRoom::WAITING_MASTER);
  EXPECT_FALSE(dw::test::clickOnStage(at("roomMC.btn_close")))
      << "no X under the overlay while the battle may still come";
  EXPECT_TRUE(shown("roomMC"));
  // Last millisecond of the wait: X hidden, overlay up. The next one turns both round and gives
  // the notice, which must be closed before the X can be clicked.
  runtime.advance(BattleRoom::BATTLE_WAIT_MS - 1);
  EXPECT_FALSE(shown("roomMC.btn_close"));
  EXPECT_TRUE(shell->loadingShown());
  runtime.advance(1);
  EXPECT_FALSE(shell->loadingShown());
  ASSERT_FALSE(notices().empty());
  EXPECT_EQ(LAST_OF(notices()), BattleRoom::NO_BATTLE);
  EXPECT_TRUE(closeNotices(*stage));
  ASSERT_TRUE(shown("roomMC.btn_close"));
  click("roomMC.btn_close");
  EXPECT_FALSE(shown("roomMC"));
  EXPECT_TRUE(lobby->inLobby());
  EXPECT_FALSE(lobby->isMatchMaking());
}

// Follows gear from the wardrobe into the room's record, over the server to the opponent, and back
// onto the fighter's body. Then the opposite direction is checked with the guest's weapon.
TEST_F(PvPRoomTest, AWeaponAndAPetWithItsThirdSkillOffReachTheOpponentFromTheWardrobe) {
  // Set before open(), so the character already owns both weapons and wears the first. Equipping
  // wpn_02 and pet 9001 later are then real changes.
  Character::character_weapons = "wpn_01:1,wpn_02:1";
  Character::character_weapon = "wpn_01";
  Character::character_pet_id = 9003;
  Character::character_pet = "pet_3";
  gateway.answerWith("PetService.executeService",
                     Value { { "status", 1 },
                             { "pets", Value::array({ Value { { "pet_id", 9001 },
                                                              { "pet_name", "Ember Fox" },
                                                              { "pet_level", 30 },
                                                              { "pet_xp", 12000 },
                                                              { "pet_swf", "pet_1" },
                                                              { "pet_skills", "1,1,1,0,0,0" } },
                                                      Value { { "pet_id", 9003 },
                                                              { "pet_name", "Stone Boar" },
                                                              { "pet_level", 45 },
                                                              { "pet_xp", 30000 },
                                                              { "pet_swf", "pet_3" },
                                                              { "pet_skills", "1,1,1,1,0,0" } } }) } });
  // The pets' skills as the catalogue has them: six, reached at the levels 1, 2, 4, 8, 40 and 60.
  Value attacks = Value::array();
  // The third skill is reached at level 4 and the pet chosen below is level 30 with its third
  // skill learnt, so that skill can be switched. The ones at 40 and 60 are out of its reach.
  for (int level : { 1, 2, 4, 8, 40, 60 })
    attacks.push_back(
        { { "name", "Skill at " + std::to_string(level) }, { "level", level }, { "description", "Hits." } });
  // The pet catalogue is static, so it is reset before it is filled and again near the end of the
  // test to keep its contents from other tests.
  PetInfo::reset();
  PetInfo::constructData(
      Value::array({ Value { { "id", "pet_1" }, { "name", "Spirit 1" }, { "level", 1 }, { "attacks", attacks } } }));
  open();
  auto hoshiro = customRoom(true);
  click("roomMC.btn_gear");
  auto wardrobe = lobby->room().wardrobe();
  ASSERT_TRUE(wardrobe);
  // Waits for both conditions, since the wardrobe may have finished its own loading while clips
  // for its cells are still on their way. Each click in the wardrobe is followed by this wait.
  auto settled = [&] { return waitFor([&] { return !wardrobe->isLoading && wardrobe->pendingLoads() == 0; }); };
  ASSERT_TRUE(settled());
  clickOn(wardrobe->part("mcWeapon"));
  ASSERT_TRUE(settled());
  ASSERT_EQ(wardrobe->cellId(1), "wpn_02");
  clickOn(wardrobe->art()->getChildByPath("item_1.btn_equip"));
  ASSERT_TRUE(settled());
  EXPECT_EQ(platform::getString(*lobby->room().equippedGear(), "weapon"), "wpn_02") << "the room's own record";

  // The pet tab: another pet, its third skill switched off for the room.
  clickOn(wardrobe->part("mcPet"));
  ASSERT_TRUE(waitFor([&] { return wardrobe->petInventory() != nullptr; }));
  auto page = std::dynamic_pointer_cast<PetInventory>(wardrobe->petInventory());
  ASSERT_TRUE(page);
  // Slot 0 is the first pet of the answer, 9001, and not the worn 9003, so the equip press really
  // changes the pet.
  ASSERT_TRUE(waitFor([&] { return page->pets.size() == 2 && page->selectedSlot == 0; }));
  clickOn(page->art()->getChildByPath("btn_equip"));
  // Before the pet is equipped its skill may offer another action, so the press on the skill waits
  // until that action is the switch.
  ASSERT_TRUE(waitFor([&] { return page->skillAction(3) == PetInventory::Action::Switch; }));
  clickOn(page->art()->getChildByPath("skill_3"));
  // Here a 1 means switched off: the third place is the pressed skill, and the zeros leave the
  // others alone.
  EXPECT_EQ(platform::getString(*lobby->room().equippedGear(), "pet_skills_off"), "0,0,1,0,0,0");

  // The pet page covers the wardrobe's close button: the player closes the page first.
  clickOn(page->art()->getChildByPath("btn_close"));
  clickOn(wardrobe->part("btn_close"));
  EXPECT_TRUE(wardrobe->destroyed());
  EXPECT_FALSE(lobby->room().wardrobe() && !lobby->room().wardrobe()->destroyed());
  ASSERT_TRUE(waitFor([&] { return hoshiro->last("Room.opponent.gear"); }));
  const Value gear = (*hoshiro->last("Room.opponent.gear"))["gear"];
  EXPECT_EQ(platform::getString(gear, "weapon"), "wpn_02");
  // Read through toString() so that the check holds whether the id travels as a number or as text.
  EXPECT_EQ(platform::toString(gear["pet"]), "9001");
  EXPECT_EQ(platform::getString(gear, "pet_swf"), "pet_1");
  EXPECT_EQ(platform::getString(gear, "pet_skills_off"), "0,0,1,0,0,0") << "as the server took it";
  // The host's own fighter is drawn again from the record.
  auto weapon = at<platform::display::DisplayObjectContainer>("roomMC.teamA_0.char_mc.weapon");
  ASSERT_TRUE(weapon);
  ASSERT_TRUE(waitFor([&] { return weapon->numChildren() > 0; }));
  PetInfo::reset();

  // The other way: the guest's gear dresses the guest's body on the host's side.
  hoshiro->emit("Room.gear.set", Value { { "weapon", "wpn_05" }, { "pet", 9002 } });
  // The null check comes first because there is no opponent gear until the server has passed on
  // the guest's record.
  ASSERT_TRUE(waitFor([&] {
    return lobby->room().opponentGear() && platform::getString(*lobby->room().opponentGear(), "weapon") == "wpn_05";
  }));
  auto guestWeapon = at<platform::display::DisplayObjectContainer>("roomMC.teamB_0.char_mc.weapon");
  ASSERT_TRUE(guestWeapon);
  EXPECT_TRUE(waitFor([&] { return guestWeapon->numChildren() > 0; }));
}

TEST_F(PvPRoomTest, TheInvitePopupListsThePlayersInPvPAndItsInvitationReachesTheOther) {
  open();
  auto hoshiro = customRoom(false);
  ASSERT_TRUE(shown("roomMC.roomInfoMC.btn_invite"));
  EXPECT_TRUE(at("roomMC.roomInfoMC.btn_invite")->colorTransform().isIdentity());
  click("roomMC.roomInfoMC.btn_invite");
  // A plain pointer to the room's own popup. It is used here only while the room is open.
  InvitePopup* popup = lobby->room().invitePopup();
  ASSERT_TRUE(popup);
  ASSERT_TRUE(shown("inviteFriendMC"));
  // Two rows because the server has two players in PvP, the inviting one included.
  ASSERT_TRUE(waitFor([&] { return popup->listRows().size() == 2; }));
  EXPECT_EQ(text("inviteFriendMC.txt_page"), "1/1");
  // Both players online; Kaito's own row has no invite button.
  for (int r = 0; r < 2; ++r) {
    const std::string row = "inviteFriendMC.friend_" + std::to_string(r);
    // The order of the rows is not fixed, so the player's own row is found by id.
    const bool mine = popup->listRows()[static_cast<size_t>(r)].id == 70001;
    EXPECT_EQ(frameOf(row + ".statusMC"), 1);
    EXPECT_EQ(shown(row + ".btn_invite"), !mine) << row;
    // rfind with start 0 finds the text only at the very beginning, so this is a test for the
    // prefix.
    EXPECT_EQ(text(row + ".txt_lvl").rfind("Lv. ", 0), 0u);
    EXPECT_TRUE(at<platform::display::DisplayObjectContainer>(row + ".holder")->getChildByName(InvitePopup::HEAD_NAME));
  }
  EXPECT_FALSE(shown("inviteFriendMC.friend_2"));

  // A search: trimmed, cut to thirty; an empty one sends nothing; one that finds nobody says so.
  type("inviteFriendMC.txt_search", "   ");
  click("inviteFriendMC.btn_search");
  EXPECT_EQ(LAST_OF(messages()), InvitePopup::EMPTY_SEARCH);
  type("inviteFriendMC.txt_search", "  hosh  ");
  click("inviteFriendMC.btn_search");
  // The query is trimmed to "hosh" with its lower case kept, and it still finds "Hoshiro", so the
  // search does not depend on letter case.
  EXPECT_EQ(popup->searchQuery(), "hosh");
  ASSERT_TRUE(waitFor([&] { return popup->listRows().size() == 1; }));
  EXPECT_EQ(ITEM_OF(popup->listRows(), 0).name, "Hoshiro");
  type("inviteFriendMC.txt_search", "zzz");
  click("inviteFriendMC.btn_search");
  ASSERT_TRUE(waitFor([&] { return popup->listRows().empty(); }));
  EXPECT_EQ(LAST_OF(messages()), InvitePopup::NOBODY);
  EXPECT_FALSE(shown("inviteFriendMC.friend_0"));
  // Clearing the search asks for the full list again, which brings both rows back and gives the
  // invite below a row to press.
  click("inviteFriendMC.btn_clearSearch");
  ASSERT_TRUE(waitFor([&] { return popup->listRows().size() == 2; }));

  // The invitation reaches Hoshiro with the room and its host.
  const int hoshiroRow = ITEM_OF(popup->listRows(), 0).id == 70101 ? 0 : 1;
  click("inviteFriendMC.friend_" + std::to_string(hoshiroRow) + ".btn_invite");
  ASSERT_TRUE(waitFor([&] { return hoshiro->last("Room.invited"); }));
  EXPECT_EQ((*hoshiro->last("Room.invited"))["room_id"], "1001");
  EXPECT_EQ((*hoshiro->last("Room.invited"))["host"]["name"], "Kaito");

  // Hoshiro joins: the popup closes and Invite is darkened and takes no clicks while the room is full.
  hoshiro->emit("Room.join", Value { { "id", "1001" } });
  ASSERT_TRUE(waitFor([&] { return text("roomMC.teamB_0.userInfoMc.char_name") == "Hoshiro"; }));
  // A guest coming in closes the popup even though the host did not touch it, since the room has
  // no free slot left to invite for.
  EXPECT_FALSE(shown("inviteFriendMC"));
  EXPECT_EQ(at("roomMC.roomInfoMC.btn_invite")->colorTransform().redOffset, -100);
  click("roomMC.roomInfoMC.btn_invite");
  EXPECT_FALSE(shown("inviteFriendMC"));
  hoshiro->emit("Room.exit", Value::object());
  // Holds once canInvite() is true again, which is when the guest's exit has come through the
  // server.
  ASSERT_TRUE(waitFor([&] { return !lobby->room().canInvite() == false; }));
  EXPECT_TRUE(at("roomMC.roomInfoMC.btn_invite")->colorTransform().isIdentity());
}

TEST_F(PvPRoomTest, TheInvitePopupShowsOnlyTheLastQuerysAnswerAndEachRowsPresence) {
  open();
  auto hoshiro = customRoom(false);
  click("roomMC.roomInfoMC.btn_invite");
  InvitePopup* popup = lobby->room().invitePopup();
  ASSERT_TRUE(popup);
  // The server's own first list must be in before made-up answers are fed, or it could arrive
  // later and replace them.
  ASSERT_TRUE(waitFor([&] { return popup->listRows().size() == 2; }));
  auto& socket = *PvPSocket::getInstance();
  auto player = [](int64_t id, const char* status) {
    return Value { { "id", id }, { "name", "P" + std::to_string(id) }, { "status", status } };
  };
  // Presence by row: the mark's frame (0 hidden) and the invite button.
  struct Case {
    int64_t id;
    const char* status;
    int mark;
    bool invite;
  } cases[] = {
    { 5, "online", 1, true }, { 6, "in_battle", 2, false }, { 7, "away", 0, false }, { 70001, "online", 1, false }
  };
  Value players = Value::array();
  for (const Case& c : cases) players.push_back(player(c.id, c.status));
  players.push_back(Value { { "name", "no id" } });  // skipped
  players.push_back(player(5, "online"));  // the same id twice: asked for once
  socket.receive("Room.lobby.list", Value { { "query", "" }, { "players", players } });
  // Six players were sent: the four cases, one without an id and one repeat of id 5. The one
  // without an id is skipped and the repeat keeps a row of its own, so 4 + 1 = 5.
  ASSERT_EQ(popup->listRows().size(), 5u);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string row = "inviteFriendMC.friend_" + std::to_string(i);
    EXPECT_EQ(shown(row + ".statusMC"), cases[i].mark > 0) << cases[i].status;
    if (cases[i].mark > 0) { EXPECT_EQ(frameOf(row + ".statusMC"), cases[i].mark) << cases[i].status; }
    EXPECT_EQ(shown(row + ".btn_invite"), cases[i].invite) << cases[i].id;
  }
  EXPECT_FALSE(shown("inviteFriendMC.friend_0.txt_lvl")) << "no level in the answer";
  // A presence answer updates the rows on show.
  socket.receive("Room.presence",
                 Value { { "presence", Value::array({ Value { { "id", 6 }, { "status", "online" } } }) } });
  // Row 1 is id 6, which was in a battle and had no invite button; the presence answer alone
  // brings it, without a new list.
  EXPECT_TRUE(shown("inviteFriendMC.friend_1.btn_invite"));

  // A search while the full list is still on its way: only the search's answer counts, whichever comes first.
  type("inviteFriendMC.txt_search", "P5");
  click("inviteFriendMC.btn_search");
  // The answers carry the query they belong to. The one for "P5" is taken, and the late full list
  // for "" no longer matches the last query, so the single row stays.
  socket.receive("Room.lobby.list", Value { { "query", "P5" }, { "players", Value::array({ player(5, "online") }) } });
  socket.receive("Room.lobby.list", Value { { "query", "" }, { "players", players } });
  EXPECT_EQ(popup->listRows().size(), 1u);
  // A figure that does not stand changes nothing and says why.
  socket.receive("Room.lobby.list",
                 Value { { "query", "P5" }, { "players", Value::array({ Value { { "id", -4 }, { "name", "x" } } }) } });
  // The query matches this time, but the id of -4 makes the whole answer unusable. The rows
  // already on show are kept, and the message names the field at fault.
  EXPECT_EQ(popup->listRows().size(), 1u);
  EXPECT_NE(LAST_OF(messages()).find("id"), std::string::npos) << LAST_OF(messages());

  // Eleven rows make two pages; the next page asks for its own players' presence.
  Value many = Value::array();
  // Ids 100 to 110 are eleven players. With ten rows to a page the second page holds one, so only
  // its first row is shown.
  for (int64_t id = 100; id < 111; ++id) many.push_back(player(id, "online"));
  type("inviteFriendMC.txt_search", "P1");
  click("inviteFriendMC.btn_search");
  socket.receive("Room.lobby.list", Value { { "query", "P1" }, { "players", many } });
  EXPECT_EQ(text("inviteFriendMC.txt_page"), "1/2");
  click("inviteFriendMC.btn_next");
  EXPECT_EQ(text("inviteFriendMC.txt_page"), "2/2");
  EXPECT_TRUE(shown("inviteFriendMC.friend_0"));
  EXPECT_FALSE(shown("inviteFriendMC.friend_1"));
  const auto sent = received();
  // The stale list and the refused one must add no presence request, otherwise the count would be
  // higher than five.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "Room.presence"), 5)
      << "the opening, the full list, two searches and page 2";
  click("inviteFriendMC.btn_close");
  EXPECT_FALSE(shown("inviteFriendMC"));
}

// Separates three states of the choice: what is picked in the open picker, what was sent when it
// closed, and what the next picker starts from. Only the close moves the first into the second.
TEST_F(PvPRoomTest, TheSkillButtonWaitsForTheRoomListAndTheRoomKeepsWhatThePickerSent) {
  // Begins with no skills saved on the character, so what the first picker shows as equipped comes
  // from the clicks in this test.
  Character::character_skill_set = "";
  open();
  auto hoshiro = customRoom(false);
  ASSERT_TRUE(waitFor([&] { return lobby->room().customSkills.size() == 15; }));
  // Emptied by hand to bring back the moment before the list has arrived. A press then must open
  // no picker but show the loading message and ask the server again.
  lobby->room().customSkills = Value::array();
  click("roomMC.btn_skill");
  EXPECT_EQ(LAST_OF(messages()), BattleRoom::LOADING_SKILLS);
  EXPECT_FALSE(lobby->room().skillSelection);
  ASSERT_TRUE(waitFor([&] { return lobby->room().customSkills.size() == 15; })) << "asked for again";

  click("roomMC.btn_skill");
  auto picker = lobby->room().skillSelection;
  ASSERT_TRUE(picker);
  ASSERT_TRUE(shell->loader()->contains(picker.get()));
  ASSERT_TRUE(waitFor([&] { return !picker->isLoading(); }));
  EXPECT_FALSE(picker->part("timerMc")->visible());
  clickOn(picker->art()->getChildByPath("item_0.btn_equip_skill"));
  ASSERT_EQ(picker->equippedSkill(), std::vector<std::string> { "skill_1" });
  // The open picker lies over the room's skill button; a choice changed in it never shows as equipped.
  EXPECT_TRUE(dw::test::clickOnStageMissing(*at("roomMC.btn_skill")));
  EXPECT_FALSE(picker->destroyed());
  // Equips skill_1, then clears it, then takes skill_2, so the record after the close shows that
  // the final choice counts and not the steps towards it.
  clickOn(picker->art()->getChildByPath("btn_clear"));
  EXPECT_TRUE(picker->equippedSkill().empty());
  EXPECT_TRUE(lobby->room().equippedSkills.empty()) << "nothing is sent before the close";
  clickOn(picker->art()->getChildByPath("item_1.btn_equip_skill"));
  clickOn(picker->art()->getChildByPath("btn_close"));
  EXPECT_TRUE(picker->destroyed());
  EXPECT_EQ(lobby->room().equippedSkills, Value::array({ "skill_2" })) << "what was sent";
  // The next picker starts from what was sent.
  click("roomMC.btn_skill");
  picker = lobby->room().skillSelection;
  ASSERT_TRUE(picker);
  ASSERT_TRUE(waitFor([&] { return !picker->isLoading(); }));
  EXPECT_EQ(picker->equippedSkill(), std::vector<std::string> { "skill_2" });
  const auto names = received();
  // Three changes were made in the first picker and a second one was opened, yet the server got
  // one set of skills, because it is sent at the close.
  EXPECT_EQ(std::count(names.begin(), names.end(), "Room.skills.set"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Room.countdown.start"), 2) << "one for each picker opened";
  EXPECT_EQ(lobby->room().equippedSkills, Value::array({ "skill_2" })) << "and what the server answered";
}

}  // namespace
}  // namespace dw::test
