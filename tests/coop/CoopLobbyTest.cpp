// The co-op lobby against the local server: the chat's limits and its lines as the server relays them (through the
// markup allow-list), the energy popup's figures before and after the data, the room list buttons, the close that
// keeps the village, the HUD and the clan village, and a data reply that is refused or cannot be read.
#include <algorithm>

#include "CoopFixture.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::KeyboardEvent;
using platform::display::TextField;

class CoopLobbyTest : public CoopTest {
 protected:
  void say(const std::shared_ptr<PVE_Menu>& lobby, const std::string& text) {
    auto input = lobby->part<TextField>("pvp_chat_input");
    input->setText(text);
    KeyboardEvent enter(std::string(KeyboardEvent::KEY_DOWN), 13, PVE_Menu::ENTER);
    input->dispatchEvent(enter);
  }
  std::vector<std::string> chatSent() {
    std::vector<std::string> out;
    for (const Value& m : framesOf(received(), "globalMessage")) out.push_back(platform::getString(m, "message"));
    return out;
  }
  void hostile(const Value& rules) { send("DevServer.hostile", Value::array({ rules })); }
  void click(const std::shared_ptr<PVE_Menu>& lobby, const char* button) { LoginRoadTest::click(lobby->part(button)); }
};

TEST_F(CoopLobbyTest, TheChatSendsAtMostFiftyCharactersEveryThreeSeconds) {
  auto lobby = openLobby();
  ASSERT_TRUE(lobby);
  const std::string fifty(50, 'a'), fiftyOne(51, 'b');
  say(lobby, fiftyOne);
  EXPECT_EQ(LAST_OF(shell->messages), PVE_Menu::TOO_LONG);
  EXPECT_EQ(lobby->part<TextField>("pvp_chat_input")->text(), fiftyOne) << "a refused text stays in the input";
  say(lobby, fifty);
  EXPECT_EQ(lobby->part<TextField>("pvp_chat_input")->text(), "");
  runtime.advance(PVE_Menu::CHAT_GAP_MS - 1);
  say(lobby, "too soon");
  EXPECT_EQ(LAST_OF(shell->messages), PVE_Menu::TOO_SOON);
  runtime.advance(1);
  say(lobby, "just in time");
  say(lobby, "");  // an empty input sends nothing and says nothing
  // Fifty characters of several bytes each are still fifty.
  runtime.advance(PVE_Menu::CHAT_GAP_MS);
  std::string wide;
  for (int i = 0; i < 50; ++i) wide += "\xe5\xbf\x8d";
  say(lobby, wide);
  EXPECT_TRUE(waitFor([&] { return chatSent().size() == 3; }));
  EXPECT_EQ(chatSent(), (std::vector<std::string> { fifty, "just in time", wide }));
}

TEST_F(CoopLobbyTest, IncomingLinesKeepOnlyTheSimpleMarkup) {
  auto lobby = openLobby();
  ASSERT_TRUE(lobby);
  CoopPeer& other = peer(80002, "<b>Hana</b>");
  other.send({ { "action", "globalMessage" },
               { "message", "<a href='x'>click</a> <font color=\"#ff0000\">red</font><img src=\"y.png\">" } });
  ASSERT_TRUE(waitFor([&] { return !lobby->chatLines().empty(); }));
  EXPECT_EQ(LAST_OF(lobby->chatLines()),
            "<b>Hana</b>: &lt;a href=&apos;x&apos;&gt;click&lt;/a&gt; <font color=\"#ff0000\">red</font>"
            "&lt;img src=&quot;y.png&quot;&gt;");
}

// A flood of 100,000 lines handed over by the connection within one frame, in the lobby chat and in a room's chat:
// nothing is drawn before the frame, the frame draws each chat once and formats only the last CHAT_LINES, which the
// chat keeps below its title (the room's has none), the newest at the end in its format and scrolled to
// (bench/coop_chat_flood.cpp times the frame).
TEST_F(CoopLobbyTest, AFloodOfLinesInOneFrameIsDrawnOnceWithTheLastOnes) {
  auto lobby = openLobby();
  ASSERT_TRUE(lobby);
  lobby->network()->send({ { "action", "pveManager" },
                           { "function", "createRoom" },
                           { "bossId", 0 },
                           { "fightMode", "easy" },
                           { "publicRoom", true } });
  ASSERT_TRUE(waitFor([&] { return lobby->pveRoomInfo() != nullptr && !overlayUp(); }));
  auto* room = dynamic_cast<Screen*>(lobby->pveRoomInfo());
  ASSERT_TRUE(room);
  struct Chat {
    const char* action;
    const ChatLog& log;
    std::shared_ptr<TextField> output;
    std::string title;
  };
  const Chat chats[] = {
    { "globalMessage", lobby->chat(), lobby->part<TextField>("pvp_chat_outputMC"), std::string(PVE_Menu::CHAT_TITLE) },
    { "roomMessage", lobby->roomChat(), room->part<TextField>("detailBox.pvp_room_chat_outputMC"), "" },
  };
  constexpr size_t FLOOD = 100000;
  for (const Chat& chat : chats) {
    SCOPED_TRACE(chat.action);
    ASSERT_TRUE(chat.output);
    runtime.advance(25);  // what came before has been drawn
    const uint64_t draws = chat.log.draws(), formatted = chat.log.formatted();
    const std::string before = chat.output->text();
    for (size_t n = 0; n < FLOOD; ++n)
      lobby->network()->onMessage(
          Value { { "action", chat.action }, { "message", "<b>P</b>: line " + std::to_string(n) } }.dump());
    EXPECT_EQ(chat.output->text(), before) << "nothing is drawn before the frame";
    EXPECT_EQ(chat.log.waiting(), PVE_Menu::CHAT_LINES) << "the lines it does not keep are dropped as they come";
    runtime.advance(25);
    EXPECT_EQ(chat.log.draws(), draws + 1) << "one draw for the frame";
    EXPECT_EQ(chat.log.formatted(), formatted + PVE_Menu::CHAT_LINES) << "only the kept lines are formatted";
    const auto& lines = chat.log.lines();
    ASSERT_EQ(lines.size(), PVE_Menu::CHAT_LINES);
    EXPECT_EQ(FIRST_OF(lines), "<b>P</b>: line " + std::to_string(FLOOD - PVE_Menu::CHAT_LINES));
    EXPECT_EQ(LAST_OF(lines), "<b>P</b>: line " + std::to_string(FLOOD - 1));
    const std::string& text = chat.output->text();
    const std::string first = "P: line " + std::to_string(FLOOD - PVE_Menu::CHAT_LINES) + "\n";
    EXPECT_TRUE(text.starts_with(chat.title.empty() ? first : chat.title + "\n" + first)) << text.substr(0, 80);
    EXPECT_TRUE(text.ends_with("\nP: line " + std::to_string(FLOOD - 1)));
    EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')),
              PVE_Menu::CHAT_LINES - (chat.title.empty() ? 1 : 0));
    // The newest line keeps its own format: its name bold, its words not.
    const size_t name = text.rfind("P: line");
    EXPECT_TRUE(chat.output->getTextFormat(static_cast<long>(name), static_cast<long>(name + 1)).bold.value_or(false));
    EXPECT_FALSE(
        chat.output->getTextFormat(static_cast<long>(name + 3), static_cast<long>(name + 4)).bold.value_or(true));
    EXPECT_EQ(chat.output->scrollV(), chat.output->maxScrollV()) << "scrolled to the newest";
    runtime.advance(100);
    EXPECT_EQ(chat.log.draws(), draws + 1) << "later frames draw nothing new";
  }
}

TEST_F(CoopLobbyTest, TheEnergyPopupGetsTheDataOrZeroAndAHundred) {
  Value given;
  shell->setScreenClass(std::string(PVE_Menu::RECOVER_ENERGY), [&](main& m, const Value& arg) {
    given = arg;
    return std::make_shared<TestScreen>(m, std::string(PVE_Menu::RECOVER_ENERGY), journal, arg);
  });
  // While the data is awaited the loading overlay covers the lobby: its restore button takes no click.
  hostile(Value::array({ { { "target", "PveService.executeService" }, { "kind", "never" } } }));
  auto early = openLobby(false);
  ASSERT_TRUE(waitFor([&] { return early->network() && early->network()->connected(); }));
  EXPECT_TRUE(overlayUp());
  EXPECT_TRUE(dw::test::clickOnStageMissing(*early->part("btn_restore")));
  EXPECT_TRUE(given.is_null());
  early->onClose(false);

  // A data reply that cannot be read leaves the lobby without its data: the popup gets zero and a hundred.
  shell->messages.clear();
  hostile(Value::array(
      { { { "target", "PveService.executeService" },
          { "kind", "reply" },
          { "reply", { { "status", 1 }, { "data", { { "energy", "lots" }, { "max_energy", 100 } } } } } } }));
  auto unread = openLobby(false);
  ASSERT_TRUE(waitFor([&] { return !shell->messages.empty() && !overlayUp(); }));
  click(unread, "btn_restore");
  EXPECT_EQ(given, (Value { { "competition", "pve" }, { "energy", 0 }, { "max_energy", 100 } }));
  unread->onClose(false);

  hostile(Value::array());
  auto lobby = openLobby();
  ASSERT_TRUE(lobby);
  click(lobby, "btn_restore");
  EXPECT_EQ(given, (Value { { "competition", "pve" }, { "energy", 80 }, { "max_energy", 100 } }));
}

TEST_F(CoopLobbyTest, JoinOpensOneRoomListAndRoomListOneEachTime) {
  auto lobby = openLobby();
  ASSERT_TRUE(lobby);
  // No list open: the server's rooms change nothing.
  lobby->displayRooms({ { "action", "displayRooms" }, { "rooms", Value::array() } });
  EXPECT_TRUE(all<PVE_RoomList>().empty());
  // An open list lies over the lobby's buttons, so it is closed before either opens another.
  const auto closeList = [&] {
    auto list = screen<PVE_RoomList>();
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitFor([&] { return !overlayUp(); }));
    for (const char* name : { "btn_join_room", "btn_room_list" })
      EXPECT_TRUE(dw::test::clickOnStageMissing(*lobby->part(name))) << name;
    EXPECT_EQ(all<PVE_RoomList>().size(), 1u) << "none opens under the list";
    LoginRoadTest::click(list->part("btn_close"));
    EXPECT_TRUE(all<PVE_RoomList>().empty());
  };
  click(lobby, "btn_join_room");
  EXPECT_EQ(all<PVE_RoomList>().size(), 1u);
  closeList();
  click(lobby, "btn_room_list");
  EXPECT_EQ(all<PVE_RoomList>().size(), 1u);
  closeList();
  click(lobby, "btn_join_room");
  EXPECT_EQ(all<PVE_RoomList>().size(), 1u) << "the lobby forgot the list that closed";
  EXPECT_TRUE(waitFor([&] { return framesOf(received(), "pveManager", "getRooms").size() == 3; }));
}

TEST_F(CoopLobbyTest, TheBlacksmithThisClientLacksIsSaidSoAndTheLobbyStays) {
  auto village = shell->loadPanel("Panels.Village");
  ASSERT_TRUE(village);
  auto lobby = openLobby();
  ASSERT_TRUE(lobby);
  shell->messages.clear();
  click(lobby, "btn_blacksmith");
  EXPECT_EQ(shell->messages,
            (std::vector<std::string> { std::string("This screen is not available in this client.") }));
  EXPECT_FALSE(lobby->destroyed());
  EXPECT_TRUE(village->parent()) << "the screen under the lobby is not torn down for a screen that is not there";
}

TEST_F(CoopLobbyTest, ClosingKeepsTheVillageTheHudAndTheClanVillageAndSaysDisconnect) {
  for (const char* name : { "Panels.Village", "Panels.HUD", "Panels.ClanVillage", "Popups.Stray" }) {
    auto kept = std::make_shared<TestScreen>(*shell, name, journal, nullptr);
    kept->setName(name);
    shell->loader()->addChild(kept);
  }
  auto lobby = openLobby();
  ASSERT_TRUE(lobby);
  click(lobby, "btn_room_list");
  ASSERT_EQ(all<PVE_RoomList>().size(), 1u);
  auto network = lobby->network();
  // The list's close lies over the lobby's: once its rooms are in, the first click there closes the list, the
  // second the lobby.
  auto list = screen<PVE_RoomList>();
  ASSERT_TRUE(list);
  ASSERT_TRUE(waitFor([&] { return !overlayUp(); }));
  EXPECT_TRUE(dw::test::clickOnStageMissing(*lobby->part("btn_close")));
  EXPECT_TRUE(list->destroyed());
  EXPECT_FALSE(lobby->destroyed());
  click(lobby, "btn_close");
  EXPECT_TRUE(lobby->destroyed());
  EXPECT_FALSE(lobby->isActive);
  EXPECT_FALSE(shell->pveMenu);
  EXPECT_TRUE(all<PVE_RoomList>().empty());
  std::vector<std::string> names;
  for (const auto& child : shell->loader()->children()) names.push_back(child->name());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string> { "Panels.ClanVillage", "Panels.HUD", "Panels.HUD", "Panels.Village",
                                               "Panels.Village" }))
      << "the kept three stay and the village and the HUD are loaded";
  EXPECT_TRUE(waitFor([&] { return !framesOf(received(), "disconnect").empty(); }));
  EXPECT_EQ(PveNetwork::getSelf(), network) << "the connection outlives the lobby";
}

TEST_F(CoopLobbyTest, ADataReplyThatIsRefusedClosesTheLobbyAndOneThatCannotBeReadChangesNothing) {
  struct Case {
    Value reply;
    bool closes;
    std::string shown;
  } cases[] = {
    { { { "status", 0 }, { "result", "Co-op is resting today." } }, true, "Co-op is resting today." },
    { { { "status", 2 } }, true, std::string(PVE_Menu::DATA_FAILED) },
    { { { "status", 1 }, { "data", { { "energy", "lots" }, { "max_energy", 100 } } } }, false, "" },
    { { { "status", 1 }, { "data", { { "energy", 5 }, { "max_energy", 0 } } } }, false, "" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    shell->messages.clear();
    hostile(Value::array({ { { "target", "PveService.executeService" }, { "kind", "reply" }, { "reply", c.reply } } }));
    auto lobby = openLobby(false);
    ASSERT_TRUE(waitFor([&] { return lobby->destroyed() || !shell->messages.empty(); }));
    EXPECT_EQ(lobby->destroyed(), c.closes);
    if (c.closes) {
      EXPECT_EQ(LAST_OF(notices()), c.shown);
    } else {
      EXPECT_NE(LAST_OF(shell->messages).find("Nothing was changed"), std::string::npos) << LAST_OF(shell->messages);
      EXPECT_EQ(lobby->part<TextField>("txt_stamina")->text(), "0/0");
      EXPECT_FALSE(lobby->data().is_object());
      lobby->onClose(false);
    }
  }
  EXPECT_TRUE(framesOf(received(), "disconnect").empty())
      << "a lobby that closes on its data says nothing to the server";
}

}  // namespace
}  // namespace dw::test
