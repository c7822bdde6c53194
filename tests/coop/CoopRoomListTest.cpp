// The co-op room list against the local server's standing rooms (devserver/fixtures/coop_rooms.json: nine rooms,
// two private, two full): the pages, the slots as drawn, a full room refused before any request, a public room
// joined at once, a private one through its password prompt (cancel, an empty password, the right one), and a list
// whose figures do not stand.
#include "CoopFixture.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::MovieClip;
using platform::display::TextField;

// These tests open the list from the lobby, page through it and click its slots, then compare what
// is drawn with what was sent. openList returns only after the rooms have arrived, so the tests
// can read slots at once. A click on a slot ends in a local refusal, a join request or the
// password prompt, and joins() shows which requests really reached the server. The last test skips
// the server and hands lists straight to displayRooms.
class CoopRoomListTest : public CoopTest {
 protected:
  std::shared_ptr<PVE_RoomList> openList(const std::shared_ptr<PVE_Menu>& lobby) {
    LoginRoadTest::click(lobby->part("btn_room_list"));
    // The click has to open the list at once; its rooms come later with the server's answer, which
    // is what the wait below is for.
    const auto lists = all<PVE_RoomList>();
    if (lists.empty()) {
      ADD_FAILURE() << "no room list opened";
      return nullptr;
    }
    auto list = LAST_OF(lists);
    EXPECT_TRUE(waitFor([&] { return list->rooms().size() == 9; }));
    return list;
  }
  static std::string text(const std::shared_ptr<PVE_RoomList>& list, const std::string& path) {
    return list->part<TextField>(path)->text();
  }
  std::vector<Value> joins() { return framesOf(received(), "pveManager", "joinRoom"); }
};

TEST_F(CoopRoomListTest, NineRoomsMakeTwoPagesDrawnAsTheServerListsThem) {
  auto lobby = openLobby();
  auto list = openList(lobby);
  ASSERT_TRUE(list);
  // A page has eight slots, so nine rooms need two pages, the second with one room.
  EXPECT_EQ(text(list, "pageTxt.pageTxt"), "1/2");
  EXPECT_TRUE(list->part("mcRoomSlot0")->visible());
  EXPECT_EQ(text(list, "mcRoomSlot0.lbl_room_name"), "Room ID: 501");
  EXPECT_FALSE(list->part("mcRoomSlot0.lockMc")->visible());
  EXPECT_TRUE(list->part("mcRoomSlot1.lockMc")->visible()) << "room 502 is private";
  // Frames count from 1 and bosses from 0, so boss 8 stands on frame 9.
  EXPECT_EQ(list->part<MovieClip>("mcRoomSlot2.bossMc")->currentFrame(), 9) << "Gedo Mazo, boss 8";
  EXPECT_EQ(list->part<MovieClip>("mcRoomSlot2.fightModeMc")->currentLabel(), "hard");
  EXPECT_TRUE(list->part("mcRoomSlot2.display_right_2")->visible());
  EXPECT_FALSE(list->part("mcRoomSlot0.display_right_1")->visible());
  EXPECT_EQ(text(list, "mcRoomSlot0.display_right_0.nameTxt"), "Raiden");
  EXPECT_EQ(text(list, "mcRoomSlot0.display_right_0.levelTxt"), "55");

  // On the first page "previous" does nothing, and "next" on the last page likewise: the page
  // stays within 1 and 2.
  LoginRoadTest::click(list->part("btn_prev"));
  EXPECT_EQ(list->currentPage(), 1);
  LoginRoadTest::click(list->part("btn_next"));
  EXPECT_EQ(text(list, "pageTxt.pageTxt"), "2/2");
  EXPECT_TRUE(list->part("mcRoomSlot0")->visible());
  // Slot 0 of page 2 is the ninth room, 501 + 8 = 509; the other seven slots have no room and are
  // hidden.
  EXPECT_EQ(text(list, "mcRoomSlot0.lbl_room_name"), "Room ID: 509");
  for (int s = 1; s < 8; ++s) EXPECT_FALSE(list->part("mcRoomSlot" + std::to_string(s))->visible()) << s;
  LoginRoadTest::click(list->part("btn_next"));
  EXPECT_EQ(list->currentPage(), 2);

  // A refresh keeps the page on view; an empty list shows no slot and "1/1".
  LoginRoadTest::click(list->part("btn_refresh"));
  // Opening the list sent the first getRooms, the refresh the second. The page is read only once
  // the overlay is down, when the answer has been dealt with.
  EXPECT_TRUE(waitFor([&] { return framesOf(received(), "pveManager", "getRooms").size() == 2; }));
  EXPECT_TRUE(waitFor([&] { return !overlayUp(); }));
  EXPECT_EQ(list->currentPage(), 2);
  list->displayRooms(Value::array());
  EXPECT_EQ(text(list, "pageTxt.pageTxt"), "1/1");
  for (int s = 0; s < 8; ++s) EXPECT_FALSE(list->part("mcRoomSlot" + std::to_string(s))->visible()) << s;
}

TEST_F(CoopRoomListTest, AFullRoomIsRefusedHereAndAPublicOneJoinedAtOnce) {
  auto lobby = openLobby();
  auto list = openList(lobby);
  ASSERT_TRUE(list);
  // Room 503 (slot 2) holds three players, public; room 507 (slot 6) three too.
  for (const char* slot : { "mcRoomSlot2", "mcRoomSlot6" }) {
    LoginRoadTest::click(list->part(slot));
    EXPECT_EQ(LAST_OF(shell->messages), PVE_RoomList::ROOM_FULL);
    EXPECT_FALSE(list->destroyed());
  }
  // Checked after both clicks: the refusals came from the list itself, with no joinRoom sent.
  EXPECT_TRUE(joins().empty());

  LoginRoadTest::click(list->part("mcRoomSlot0"));
  EXPECT_TRUE(list->destroyed()) << "the list closes without waiting for the answer";
  EXPECT_EQ(lobby->pveRoomList(), nullptr);
  EXPECT_TRUE(waitFor([&] { return joins().size() == 1; }));
  // The whole frame is compared, so an added or missing key fails too. The room id goes out as a
  // string, and a public room sends an empty password.
  EXPECT_EQ(
      ITEM_OF(joins(), 0),
      (Value { { "action", "pveManager" }, { "function", "joinRoom" }, { "roomId", "501" }, { "password", "" } }));
}

TEST_F(CoopRoomListTest, APrivateRoomAsksForItsPassword) {
  auto lobby = openLobby();
  auto list = openList(lobby);
  ASSERT_TRUE(list);
  // After a turn to page 2 and back, slot 1 must stand for room 502 again, the private one.
  LoginRoadTest::click(list->part("btn_next"));
  LoginRoadTest::click(list->part("btn_prev"));
  LoginRoadTest::click(list->part("mcRoomSlot1"));
  auto prompt = list->passwordPrompt();
  ASSERT_TRUE(prompt);
  auto input = std::dynamic_pointer_cast<TextField>(prompt->getChildByPath("passwordInput"));
  ASSERT_TRUE(input);
  EXPECT_EQ(stage->focus(), input) << "the input takes the keyboard";
  // Typed and then cancelled: this text must not turn up in the next prompt, whose join is
  // expected to carry an empty password.
  input->setText("guess");
  LoginRoadTest::click(prompt->getChildByPath("btn_cancel"));
  EXPECT_FALSE(list->passwordPrompt());
  EXPECT_FALSE(list->destroyed());
  EXPECT_EQ(list->currentPage(), 1);

  // An empty password goes out empty, and the server refuses it.
  LoginRoadTest::click(list->part("mcRoomSlot1"));
  LoginRoadTest::click(list->passwordPrompt()->getChildByPath("btn_join"));
  // The list closes on sending, whatever the answer will be, so the refusal is shown over the
  // lobby.
  EXPECT_TRUE(list->destroyed());
  EXPECT_TRUE(waitFor([&] { return !notices().empty(); }));
  EXPECT_EQ(LAST_OF(notices()), "Wrong password.");
  // One join in all, which also proves that the cancelled prompt sent nothing.
  ASSERT_EQ(joins().size(), 1u);
  EXPECT_EQ(ITEM_OF(joins(), 0)["password"], "");
  EXPECT_TRUE(closeNotices(*stage)) << "the refusal covers the lobby";

  // The right one joins; the room screen's answer is the lobby's.
  list = openList(lobby);
  ASSERT_TRUE(list);
  LoginRoadTest::click(list->part("mcRoomSlot1"));
  std::dynamic_pointer_cast<TextField>(list->passwordPrompt()->getChildByPath("passwordInput"))->setText("lotus2");
  LoginRoadTest::click(list->passwordPrompt()->getChildByPath("btn_join"));
  EXPECT_TRUE(waitFor([&] { return joins().size() == 2; }));
  EXPECT_EQ(
      ITEM_OF(joins(), 1),
      (Value {
          { "action", "pveManager" }, { "function", "joinRoom" }, { "roomId", "502" }, { "password", "lotus2" } }));
}

TEST_F(CoopRoomListTest, AListWhoseFiguresDoNotStandKeepsWhatWasShown) {
  auto lobby = openLobby();
  auto list = openList(lobby);
  ASSERT_TRUE(list);
  const Value good = list->rooms();
  // A room that would be accepted as it stands. Each case replaces one key, so the refusal can
  // only come from that value.
  Value room = {
    { "roomId", "9" }, { "publicRoom", true }, { "bossId", 0 }, { "fightMode", "easy" }, { "players", Value::array() }
  };
  // In order: a boss past the table, a boss that is no number, an unknown mode, a level of 0, and
  // four players where a room holds three.
  struct Case {
    const char* key;
    Value value;
  } cases[] = {
    { "bossId", 10 },
    { "bossId", "two" },
    { "fightMode", "nightmare" },
    { "players", Value::array({ { { "characterLevel", 0 } } }) },
    { "players", Value::array({ Value::object(), Value::object(), Value::object(), Value::object() }) },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.dump());
    // Emptied for each case, so the message found below cannot be left over from the one before.
    shell->messages.clear();
    Value bad = room;
    bad[c.key] = c.value;
    // The good room stands first: a single bad entry refuses the whole list, and the good one is
    // not shown by itself. The page text would then read "1/1" instead of "1/2".
    list->displayRooms(Value::array({ room, bad }));
    ASSERT_FALSE(shell->messages.empty());
    EXPECT_NE(shell->messages.back().find("Nothing was changed"), std::string::npos) << shell->messages.back();
    EXPECT_EQ(list->rooms(), good);
    EXPECT_EQ(text(list, "pageTxt.pageTxt"), "1/2");
  }
}

}  // namespace
}  // namespace dw::test
