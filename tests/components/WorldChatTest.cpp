// The chat panel: two clients talking through the local server's chat channel, and the panel's own rules (rows and
// their limit, colours, the online list, the send lock, closing, reconnecting) with the server's events given to
// the panel's socket.
#include <gtest/gtest.h>

#include <chrono>

#include "com/net/Deployment.h"
#include "components/WorldChat.h"
#include "platform/display/TextField.h"
#include "platform/widgets/ScrollPane.h"
#include "shell/Messages.h"
#include "support/ClosedPort.h"
#include "support/DevServer.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"
#include "support/ShellFixture.h"
#include "support/SocketWait.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using platform::SocketIo;
using platform::SocketIoEvent;
using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::KeyboardEvent;
using platform::display::TextField;

// Panels are opened through openChat() or offlineChat(), which keep them in a list for TearDown to
// destroy. Two clocks are in play: the slide, the lock and the retries run on the virtual one,
// while the sockets need real time.
class WorldChatTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    // The identity the panel speaks under. The server's answers carry this id back, and that is
    // how a line is known as one's own.
    Character::char_id = 70001;
    Character::sessionkey = "session-1";
    stage->addChild(shell);
    // Clears what the start-up left in the loader, because takeMessages() reads its toasts from
    // there.
    shell->loader()->removeChildren();
  }
  void TearDown() override {
    // Panels hold on to the shell they were made with, so they go before the base class takes it
    // down. Some tests have destroyed theirs already, so destroy() has to bear a second call.
    for (auto& panel : panels) panel->destroy();
    Deployment::setChatHost("");
    ShellTest::TearDown();
  }
  std::shared_ptr<WorldChat> openChat(const std::string& host, Value type = "global", bool kept = false) {
    // The chat host is one static setting shared by all panels, so it has to be in place before
    // this panel works out its address.
    Deployment::setChatHost(host);
    auto panel = std::make_shared<WorldChat>(*shell, type);
    // manualClose() makes the panel a kept one: closing only takes it off the display, and a lost
    // connection is tried again.
    if (kept) panel->manualClose();
    shell->loader()->addChild(panel);
    panels.push_back(panel);
    return panel;
  }
  // A panel whose socket could not connect (nothing listens): the server's events are given to it directly.
  std::shared_ptr<WorldChat> offlineChat() {
    auto panel = openChat(closed.httpUrl());
    // The socket is made only after the slide-in, so the clock has to pass that point before there
    // is one to look at.
    runtime.advance(WorldChat::SLIDE_SECONDS * 1000 + 100);
    EXPECT_TRUE(panel->socket());
    // The refusal comes first, and its message with it.
    std::vector<std::string> shown;
    EXPECT_TRUE(waitFor([&] {
      // takeMessages() removes the toasts it reads, so the texts are gathered across the polls.
      // Using up the error here also means that tests start with no message waiting.
      for (const std::string& text : takeMessages()) shown.push_back(text);
      return !shown.empty();
    }));
    EXPECT_EQ(shown, (std::vector<std::string> { std::string(RealtimeChat::ERROR_TEXT) }));
    return panel;
  }
  static void deliver(const std::shared_ptr<WorldChat>& panel, const std::string& event, Value arg) {
    // The event goes straight to the socket's handlers with one argument and without the network,
    // so its effect can be checked on the next line.
    panel->socket()->receive(event, Value::array({ std::move(arg) }));
  }
  // A chat line in the shape the server sends it. The level, rank and premium values are fixed
  // because the tests using this compare only ids, names and texts.
  static Value record(int id, const std::string& name, const std::string& text) {
    return Value { { "character",
                     { { "id", id }, { "name", name }, { "level", 42 }, { "rank", 3 }, { "premium", 1 } } },
                   { "message", text } };
  }
  template <class T = platform::display::DisplayObject>
  static std::shared_ptr<T> at(const std::shared_ptr<WorldChat>& panel, const std::string& path) {
    // Null when the path leads nowhere and also when the part found there is of another type.
    return std::dynamic_pointer_cast<T>(panel->art()->getChildByPath(path));
  }
  template <class T = platform::display::DisplayObject>
  static std::shared_ptr<T> rowPart(const std::shared_ptr<DisplayObjectContainer>& row, const std::string& name) {
    return std::dynamic_pointer_cast<T>(row->getChildByPath(name));
  }
  std::shared_ptr<TextField> input(const std::shared_ptr<WorldChat>& panel) {
    return at<TextField>(panel, "chatBoxMc.chatInputDesktop.chatInputMc");
  }
  void key(const std::shared_ptr<WorldChat>& panel, uint32_t charCode) {
    // Only the character code is filled in and the other code stays 0, so the panel has to
    // recognise Enter by character 13.
    KeyboardEvent e(std::string(KeyboardEvent::KEY_DOWN), 0, charCode);
    input(panel)->dispatchEvent(e);
  }
  // The toasts shown since the last call, their texts in order (the call layer's own about the shell's start-up
  // calls, which find no server here, left out).
  std::vector<std::string> takeMessages() {
    std::vector<std::string> out;
    // Goes through a copy of the child list, since removing a toast changes the list being walked.
    for (const auto& child : std::vector(shell->loader()->children()))
      if (auto toast = std::dynamic_pointer_cast<Messages>(child)) {
        // The text is read from the toast's own field, so the toast is made to show itself first
        // instead of waiting for its turn.
        toast->showMessageNow();
        const std::string text = toast->art()->getChild<TextField>("msgTxt")->text();
        if (text != "Reconnecting...") out.push_back(text);
        toast->removeFromParent();
      }
    return out;
  }
  // Waits on the real sockets while the virtual clock moves on (the slide-in and the reconnect delay run).
  bool waitFor(const std::function<bool()>& pred, int64_t realTimeoutMs = 10000) {
    return waitOnSockets(runtime, pred, realTimeoutMs);
  }

  ClosedPort closed;
  std::vector<std::shared_ptr<WorldChat>> panels;
};

TEST_F(WorldChatTest, TwoClientsTalkThroughTheLocalServer) {
  DevServer server;
  ASSERT_TRUE(server.ok()) << server.error();
  auto panel = openChat(server.httpUrl());
  EXPECT_FALSE(panel->socket()) << "the connection waits for the slide-in";
  ASSERT_TRUE(waitFor([&] { return panel->connected(); }, 10000));
  EXPECT_EQ(panel->socket()->nsp(), "/global-chat");
  // The colours must be in before the other client speaks, because a row takes its colour when it
  // is made and is not repainted later.
  ASSERT_TRUE(waitFor([&] { return panel->nicknameColors().size() == 2; }, 10000));

  // The other client: another character on the same channel.
  platform::SocketIoOptions eio3;
  // Sets this client to revision 3 of the Engine.IO protocol.
  eio3.engineVersion = 3;
  auto other = SocketIo::socket(runtime, server.httpUrl("/global-chat"), eio3);
  std::vector<Value> heard;
  other->on("message", [&](const SocketIoEvent& e) { heard.push_back(e.arg(0)); });
  // Set before connect() so that the connection can't be missed. The client gives its identity
  // first and opens the chat box after that.
  other->onConnect = [&] {
    other->emit("auth", { { { "character_id", 70002 }, { "session_key", "session-2" } } });
    other->emit("open-chatbox");
  };
  other->connect();
  auto onlineTxt = at<TextField>(panel, "chatBoxMc.onlineMc.onlineTxt");
  // A count of two shows that the other client has joined, so it will hear the line sent next.
  ASSERT_TRUE(waitFor([&] { return onlineTxt->text() == "2 Players Online"; }, 10000));

  // The panel sends a line: it goes out as typed, the field empties and locks; the line shows when it comes back.
  input(panel)->setText("Hello from Kaito");
  key(panel, 13);
  EXPECT_EQ(input(panel)->text(), "");
  EXPECT_TRUE(panel->sendLocked());
  // The panel doesn't add its own line while sending. The row comes from the server's message, the
  // same one the other client hears.
  EXPECT_EQ(panel->rowCount(), 0u);
  ASSERT_TRUE(waitFor([&] { return panel->rowCount() == 1 && heard.size() == 1; }, 10000));
  EXPECT_EQ(platform::getString(heard[0], "message"), "Hello from Kaito");
  EXPECT_EQ(platform::getInt(platform::at(heard[0], "character"), "id"), 70001);
  auto own = FIRST_OF(panel->rows());
  EXPECT_EQ(rowPart<TextField>(own, "txt_name")->text(), "[ID 70001] Kaito");
  EXPECT_FALSE(rowPart(own, "btn_AddFriend")->visible()) << "no profile button on one's own line";

  // The other client's line: its name in its colour, its text as plain text, a profile button.
  other->emit("sendMessage", { "<b>hi</b> &amp; welcome" });
  ASSERT_TRUE(waitFor([&] { return panel->rowCount() == 2; }, 10000));
  auto row = LAST_OF(panel->rows());
  EXPECT_EQ(rowPart<TextField>(row, "txt_name")->text(), "[ID 70002] Suzume");
  // Either case of the hex digits will do, as the field may write its HTML back in capitals.
  EXPECT_EQ(rowPart<TextField>(row, "txt_name")->htmlText().find("#1F6F8B") != std::string::npos ||
                rowPart<TextField>(row, "txt_name")->htmlText().find("#1f6f8b") != std::string::npos,
            true);
  // Neither the tags nor the entity is interpreted: the reader sees exactly the characters that
  // were typed.
  EXPECT_EQ(rowPart<TextField>(row, "chatContents")->text(), "<b>hi</b> &amp; welcome");
  EXPECT_EQ(rowPart<TextField>(row, "txt_lvl")->text(), "Lv. 18");
  EXPECT_TRUE(rowPart(row, "btn_AddFriend")->visible());
  // Rows are stacked from 0, so the second one begins one row height down.
  EXPECT_DOUBLE_EQ(row->y(), RealtimeChat::MESSAGE_ROW_HEIGHT);

  // The other client leaves: the count follows.
  other->disconnect();
  // The one still counted is the panel's own character.
  ASSERT_TRUE(waitFor([&] { return onlineTxt->text() == "1 Players Online"; }, 10000));
}

TEST_F(WorldChatTest, TheChatTypePicksTheChannel) {
  struct Case {
    Value type;
    // A missing type falls back to the global channel, while an unknown one such as "guild" gets
    // the bare root address.
    const char* address;
  } cases[] = { { "global", "/global-chat" }, { "clan", "/clan-chat" }, { nullptr, "/global-chat" }, { "guild", "/" } };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type.dump());
    // The clock isn't moved, so the slide-in doesn't end and no connection to this host is
    // attempted.
    auto panel = openChat("https://chat.example", c.type);
    EXPECT_EQ(panel->getSocketAddress(), std::string("https://chat.example") + c.address);
  }
}

TEST_F(WorldChatTest, LiveMessagesKeepAtMostTheLimitAndTheReadersPlace) {
  auto panel = offlineChat();
  Value history = Value::array();
  for (int i = 0; i < 250; ++i) history.push_back(record(i, "n" + std::to_string(i), "line " + std::to_string(i)));
  deliver(panel, "history", history);
  // A history keeps what the pane keeps, its newest rows: a flood of history cannot grow the pane.
  ASSERT_EQ(panel->rowCount(), RealtimeChat::maxMessages);
  EXPECT_EQ(rowPart<TextField>(FIRST_OF(panel->rows()), "chatContents")->text(), "line 50");
  EXPECT_EQ(rowPart<TextField>(LAST_OF(panel->rows()), "chatContents")->text(), "line 249");
  EXPECT_TRUE(panel->userAtBottom());
  EXPECT_DOUBLE_EQ(panel->pane()->verticalScrollPosition(), panel->pane()->maxVerticalScrollPosition());

  deliver(panel, "message", record(900, "late", "newest"));
  ASSERT_EQ(panel->rowCount(), 200u);
  EXPECT_EQ(rowPart<TextField>(FIRST_OF(panel->rows()), "chatContents")->text(), "line 51");
  EXPECT_DOUBLE_EQ(FIRST_OF(panel->rows())->y(), 0);
  EXPECT_DOUBLE_EQ(LAST_OF(panel->rows())->y(), 199 * RealtimeChat::MESSAGE_ROW_HEIGHT);
  EXPECT_DOUBLE_EQ(panel->pane()->verticalScrollPosition(), panel->pane()->maxVerticalScrollPosition())
      << "a reader at the bottom follows the new row";

  // A reader scrolled up keeps the same lines in view while the oldest go.
  const double readerAt = 1000;
  panel->pane()->setVerticalScrollPosition(readerAt);
  deliver(panel, "message", record(901, "later", "newer"));
  EXPECT_EQ(panel->rowCount(), 200u);
  // Dropping the top row moves all the others up by one row height. The scroll position goes down
  // by the same amount, or the text would jump under the reader.
  EXPECT_DOUBLE_EQ(panel->pane()->verticalScrollPosition(), readerAt - RealtimeChat::MESSAGE_ROW_HEIGHT);

  // A new history replaces the rows.
  deliver(panel, "history", Value::array({ record(1, "a", "x") }));
  EXPECT_EQ(panel->rowCount(), 1u);
}

TEST_F(WorldChatTest, NamesAndColoursFromTheServerStayText) {
  auto panel = offlineChat();
  // Shown before any colour is known, so that it can be checked later for having kept its look.
  deliver(panel, "message", record(5, "Five", "before"));
  deliver(panel, "nickname-colors",
          Value { { "5", "#00ff00" },
                  { "6", "red" },
                  { "7", "#12345" },
                  { "8", "#12345g" },
                  { "9", "#abcdef\" onclick=\"x" },
                  { "10", 3 } });
  // A colour is taken only as "#" and exactly six hex digits, and is stored without the "#". The
  // others fail in turn on a colour word, five digits, a letter outside hex, text after the sixth
  // digit, and a number where a string is needed.
  EXPECT_EQ(panel->nicknameColors(), (std::map<std::string, std::string> { { "5", "00ff00" } }));
  deliver(panel, "nickname-colors", Value { { "6", "#0000ff" } });
  EXPECT_EQ(panel->nicknameColors().size(), 2u) << "entries the record does not name stay";

  const std::string markup = "<font color=\"#ffffff\" size=\"90\">Boss</font>";
  deliver(panel, "message", record(5, markup, "<a href=\"event:x\">click</a>"));
  auto first = FIRST_OF(panel->rows()), row = LAST_OF(panel->rows());
  EXPECT_EQ(rowPart<TextField>(first, "txt_name")->htmlText().find("00FF00"), std::string::npos)
      << "rows shown before keep their colour";
  EXPECT_EQ(rowPart<TextField>(row, "txt_name")->text(), "[ID 5] " + markup);
  EXPECT_EQ(rowPart<TextField>(row, "chatContents")->text(), "<a href=\"event:x\">click</a>");

  // The name is escaped before it is put inside the font tag, so "<" becomes "&lt;". A colour that
  // isn't six hex digits is replaced with black and doesn't reach the tag.
  EXPECT_EQ(RealtimeChat::colorText("a<b", "12ab34"), "<font color=\"#12ab34\">a&lt;b</font>");
  EXPECT_EQ(RealtimeChat::colorText("x", "\"><b"), "<font color=\"#000000\">x</font>");

  // Announcements: an empty one shows nothing.
  deliver(panel, "announcement", "");
  EXPECT_TRUE(takeMessages().empty());
  deliver(panel, "announcement", "Maintenance at noon");
  EXPECT_EQ(takeMessages(), (std::vector<std::string> { "Maintenance at noon" }));
}

TEST_F(WorldChatTest, TheOnlineCountFollowsEveryReportAndTheListAtMostEveryFourSeconds) {
  auto panel = offlineChat();
  // Lets a full interval go by first, so that the first report below may redraw the list at once.
  runtime.advance(RealtimeChat::onlineUpdateDelay);
  auto count = at<TextField>(panel, "chatBoxMc.onlineMc.onlineTxt");
  auto list = at<TextField>(panel, "chatBoxMc.listOnlineUsers");
  deliver(panel, "nickname-colors", Value { { "2", "#aa0000" } });
  deliver(panel, "online-users",
          Value { { "total", 1 }, { "users", Value::array({ { { "id", 1 }, { "name", "A" } } }) } });
  EXPECT_EQ(count->text(), "1 Players Online");
  EXPECT_EQ(list->text(), "[1] A");
  runtime.advance(1000);
  deliver(panel, "online-users",
          Value { { "total", 2 },
                  { "users",
                    Value::array({ { { "id", 1 }, { "name", "A" } }, { { "id", 2 }, { "name", "<i>B</i>" } } }) } });
  // The second report comes 1000 ms after the list was drawn: the count follows straight away, but
  // the list has to wait for its interval.
  EXPECT_EQ(count->text(), "2 Players Online");
  EXPECT_EQ(list->text(), "[1] A");
  // 1000 + 2999 = 3999 ms since the last drawing, one short of the four seconds.
  runtime.advance(2999);
  EXPECT_EQ(list->text(), "[1] A");
  runtime.advance(1);
  // The waiting report is drawn when the interval ends, without another one having to arrive.
  // Markup in a name is listed as plain characters.
  EXPECT_EQ(list->text(), "[1] A\n[2] <i>B</i>");
}

TEST_F(WorldChatTest, TheSendLockHoldsForThreeSeconds) {
  auto panel = offlineChat();
  auto field = input(panel);
  key(panel, 13);
  EXPECT_FALSE(panel->sendLocked()) << "Enter with an empty field sends nothing";
  field->setText("typing");
  // Any key other than Enter leaves the text alone and sends nothing while the lock is off.
  key(panel, 'a');
  EXPECT_FALSE(panel->sendLocked());
  EXPECT_EQ(field->text(), "typing");

  // Sent while disconnected: nothing goes out, the field empties and the lock starts all the same.
  EXPECT_TRUE(dw::test::clickOnStage(*at(panel, "chatBoxMc.chatInputDesktop.send_msg")));
  EXPECT_TRUE(panel->sendLocked());
  EXPECT_EQ(field->text(), "");
  key(panel, 'b');
  // A key pressed during the lock puts the waiting text in the field, and the Dynamic type keeps
  // the player from typing into it.
  EXPECT_EQ(field->text(), RealtimeChat::COOLDOWN_TEXT);
  EXPECT_EQ(field->type(), TextField::Type::Dynamic);
  // One millisecond short of the limit, so the two checks pin down the exact moment the lock ends.
  runtime.advance(RealtimeChat::SEND_LOCK_MS - 1);
  EXPECT_TRUE(panel->sendLocked());
  runtime.advance(1);
  EXPECT_FALSE(panel->sendLocked());
  // The waiting text must go together with the lock, or the player's next Enter would send it.
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(field->type(), TextField::Type::Input);
}

TEST_F(WorldChatTest, AFreePanelGoesWhenClosedAndAKeptOneStays) {
  auto panel = offlineChat();
  EXPECT_TRUE(dw::test::clickOnStage(*at(panel, "closeChat")));
  // The panel stays alive until the slide has run its full time, and only then is it destroyed and
  // taken off the display.
  EXPECT_FALSE(panel->destroyed()) << "the slide-out comes first";
  runtime.advance(WorldChat::SLIDE_SECONDS * 1000);
  EXPECT_TRUE(panel->destroyed());
  EXPECT_EQ(panel->parent(), nullptr);

  auto kept = offlineChat();
  kept->manualClose();
  // Given before the panel closes, so that the row count at the end shows its contents survived
  // being off the display.
  deliver(kept, "message", record(3, "c", "kept line"));
  EXPECT_TRUE(dw::test::clickOnStage(*at(kept, "btn_back")));
  runtime.advance(WorldChat::SLIDE_SECONDS * 1000);
  EXPECT_FALSE(kept->destroyed());
  EXPECT_EQ(kept->parent(), nullptr);
  // Puts the same panel back in the loader and slides it in again, to rest at x = 0.
  kept->show();
  runtime.advance(WorldChat::SLIDE_SECONDS * 1000);
  EXPECT_EQ(kept->parent(), shell->loader().get());
  EXPECT_DOUBLE_EQ(kept->x(), 0);
  EXPECT_EQ(kept->rowCount(), 1u);

  // Destroyed within the slide-in, a panel never connects.
  auto early = openChat(closed.httpUrl());
  early->destroy();
  // Goes past the moment at which the connection would have been made. Destroying the panel has to
  // cancel that pending step too.
  runtime.advance(WorldChat::SLIDE_SECONDS * 1000 + 100);
  EXPECT_FALSE(early->socket());
}

TEST_F(WorldChatTest, LostConnectionsEndAFreePanelAndAKeptPanelTriesAgain) {
  // A free panel: a lost connection and an error each say so; no retry follows.
  auto panel = offlineChat();
  // Tells the panel's socket of a drop directly, since this one never had a connection to lose.
  panel->socket()->onDisconnect("transport close");
  EXPECT_EQ(takeMessages(), (std::vector<std::string> { std::string(RealtimeChat::DISCONNECTED_TEXT) }));
  EXPECT_TRUE(at(panel, "chatBoxMc.onlineMc.offlineIcon")->visible());
  auto socket = panel->socket();
  runtime.advance(RealtimeChat::RECONNECT_DELAY_MS * 2);
  // A retry would have made a new socket, so finding the same one after two delays shows that none
  // took place.
  EXPECT_EQ(panel->socket(), socket);

  // A kept panel on a host that refuses: it tries again every 1.5 s, up to ten times in a row, then says so.
  auto kept = openChat(closed.httpUrl(), "clan", true);
  runtime.advance(WorldChat::SLIDE_SECONDS * 1000 + 100);
  std::vector<std::string> shown;
  const auto collect = [&] {
    for (const std::string& text : takeMessages()) shown.push_back(text);
    return !shown.empty();
  };
  // Refusals arrive in real time and retries start in virtual time, so each round allows the
  // sockets up to 50 ms and then moves the clock on by one delay. A slow refusal only costs
  // another round, and 200 rounds leave plenty of room for the ten tries.
  for (int i = 0; i < 200 && !collect(); ++i) {
    runtime.runUntil(collect, 50);  // the refusal arrives
    if (!shown.empty()) break;
    runtime.advance(RealtimeChat::RECONNECT_DELAY_MS);
  }
  EXPECT_EQ(kept->reconnectTries(), RealtimeChat::maxReconnect);
  // A single message for the whole series: the failed tries before the last one are silent.
  EXPECT_EQ(shown, (std::vector<std::string> { std::string(RealtimeChat::ERROR_TEXT) }));
  auto last = kept->socket();
  runtime.advance(RealtimeChat::RECONNECT_DELAY_MS * 3);
  EXPECT_EQ(kept->socket(), last) << "no further attempt";

  // Against the local server it connects, and a drop is healed without a word.
  DevServer server;
  ASSERT_TRUE(server.ok()) << server.error();
  auto clan = openChat(server.httpUrl(), "clan", true);
  ASSERT_TRUE(waitFor([&] { return clan->connected(); }, 10000));
  // Two rows the server knows nothing of, so that the history it sends after the reconnection
  // makes a visible difference.
  deliver(clan, "history", Value::array({ record(1, "a", "x"), record(2, "b", "y") }));
  EXPECT_EQ(clan->rowCount(), 2u);
  clan->socket()->disconnect();
  // The try is counted as soon as the connection drops, before the delay has run. A successful
  // connection sets the count back to 0, so the limit applies to failures in a row.
  EXPECT_EQ(clan->reconnectTries(), 1);
  ASSERT_TRUE(waitFor([&] { return clan->connected(); }, 10000));
  EXPECT_EQ(clan->reconnectTries(), 0);
  // Nobody has spoken on this new server, so its history is empty and clears the two rows.
  ASSERT_TRUE(waitFor([&] { return clan->rowCount() == 0; }, 10000)) << "the new history replaces the rows";
  EXPECT_TRUE(takeMessages().empty());
}

}  // namespace
}  // namespace dw::test
