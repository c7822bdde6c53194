// The lobby's card and chat: the fighter card from the server's record (and from the list form of elements and
// talents, in stick-figure mode), the chat line's form, and two players chatting through the local server's lobby,
// a line's markup shown as typed, the 60 lines kept and the lines that arrive while the lobby view is left.
#include <gtest/gtest.h>

#include <deque>

#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "pvp/PvPLobby.h"
#include "pvp/battle/CharacterManager.h"
#include "shell/Confirmation.h"
#include "support/ListReads.h"
#include "support/PvPFixture.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using platform::SocketIoEvent;
using platform::Value;
using platform::display::KeyboardEvent;
using platform::display::TextField;

TEST(PvPChatLine, NameIdAndMessageWithQuestionMarksForWhatIsMissing) {
  struct Case {
    Value record;
    std::string line;
  } cases[] = {
    { Value { { "character", { { "name", "Rin" }, { "id", 7 } } }, { "message", "hi" } }, "Rin [7]: hi" },
    { Value { { "message", "hi" } }, "? [?]: hi" },
    { Value { { "character", { { "name", "Rin" }, { "id", 0 } } } }, "Rin [0]: " },
    { Value { { "character", { { "name", "" }, { "id", "12" } } }, { "message", "<b>x</b>" } }, "? [12]: <b>x</b>" },
    { Value("not a record"), "" },
  };
  for (const Case& c : cases) EXPECT_EQ(PvPLobby::formatLobbyMessage(c.record), c.line) << c.record.dump();
}

TEST_F(PvPTest, TheCardShowsTheServersFighterRecordAndItsListFormAlike) {
  open();
  ASSERT_TRUE(waitFor([&] { return text("nameTxt") == "Kaito"; }));
  EXPECT_EQ(text("txt_lvl"), "42");
  EXPECT_EQ(frameOf("rankMC"), 3);
  EXPECT_EQ(frameOf("element_1"), 3) << "element 2 shows frame 3";
  EXPECT_EQ(frameOf("element_2"), 1);
  EXPECT_EQ(text("txt_hp"), "1740/1740");
  EXPECT_EQ(text("txt_cp"), "1310/1310");
  EXPECT_EQ(text("energyTxt"), "100/100");
  EXPECT_FALSE(shown("emblemMC"));
  EXPECT_EQ(at<platform::display::MovieClip>("titleMC")->currentFrameLabel(), "beta");
  ASSERT_TRUE(lobby->character);
  EXPECT_EQ(lobby->character->getID(), 70001);
  EXPECT_EQ(lobby->character->getName(), "Kaito");
  EXPECT_EQ(lobby->outfits.size(), 1u);
  EXPECT_EQ(at<platform::display::DisplayObjectContainer>("headMc.headHolder")->numChildren(), 1u);

  // A second record in the list form, in stick-figure mode: the first record and its outfits go first; no head
  // and no dressed body, the rest as before. A talent "null" leaves its slot as the art has it.
  auto first = lobby->character;
  Character::is_stickman = true;
  at<platform::display::DisplayObjectContainer>("headMc.headHolder")->removeChildren();
  PvPSocket::getInstance()->receive(pvp::event::CHARACTER_INFO,
                                    Value { { "character",
                                              { { "id", 70101 },
                                                { "name", "Hoshiro" },
                                                { "level", 65 },
                                                { "rank", 5 },
                                                { "elements", { 4, 1, 0 } },
                                                { "talents", { "null", "", "" } },
                                                { "special_class", "null" },
                                                { "stat", { { "maxHp", 2660 }, { "maxCp", 2000 } } } } } });
  Character::is_stickman = false;
  EXPECT_EQ(text("nameTxt"), "Hoshiro");
  EXPECT_EQ(frameOf("element_1"), 5);
  EXPECT_EQ(frameOf("element_2"), 2);
  EXPECT_EQ(frameOf("element_3"), 1);
  EXPECT_EQ(frameOf("talent_1"), 1);
  EXPECT_EQ(frameOf("classMC"), 1);
  EXPECT_EQ(text("txt_hp"), "2660/2660");
  EXPECT_TRUE(lobby->outfits.empty()) << "the first record's outfits went, and stick figures get none";
  EXPECT_EQ(at<platform::display::DisplayObjectContainer>("headMc.headHolder")->numChildren(), 0u);
  EXPECT_NE(lobby->character, first);
  auto body = at("char_mc");
  ASSERT_TRUE(body) << "the second record left the card without its body";
  EXPECT_EQ(lobby->character->model(), body);

  // A record whose level is no level changes nothing and says so; one without `character` is ignored.
  PvPSocket::getInstance()->receive(pvp::event::CHARACTER_INFO,
                                    Value { { "character", { { "id", 5 }, { "name", "Bad" }, { "level", 0 } } } });
  PvPSocket::getInstance()->receive(pvp::event::CHARACTER_INFO, Value { { "nothing", 1 } });
  EXPECT_EQ(text("nameTxt"), "Hoshiro");
  ASSERT_FALSE(messages().empty());
  EXPECT_NE(LAST_OF(messages()).find("level"), std::string::npos) << LAST_OF(messages());
}

TEST_F(PvPTest, TwoPlayersChatInTheLobbyAndMarkupShowsAsTyped) {
  open();
  ASSERT_TRUE(waitFor([&] { return lobby->lobbyPart().lines().size() == 1; })) << "the server's history";
  EXPECT_EQ(ITEM_OF(lobby->lobbyPart().lines(), 0), "Hoshiro [70101]: Anyone up for a match?");

  auto other = this->other();
  auto heard = [&] {
    std::vector<std::string> lines;
    for (const auto& [event, payload] : other->heard)
      if (event == pvp::event::LOBBY_MESSAGE) lines.push_back(pvp::formatLobbyMessage(payload));
    return lines;
  };

  // The lobby's player opens the chat and sends a line with Enter; other keys and an empty input send nothing. The
  // click lands where the player clicks, on the placeholder that lies on the chat's hit area.
  ASSERT_TRUE(dw::test::clickOnStage(at("chatBoxMc.clickmask")));
  EXPECT_TRUE(shown("chatBoxMc.chatBoxTxt"));
  EXPECT_FALSE(shown("chatBoxMc.placeholderTxt"));
  auto input = at<TextField>("chatBoxMc.chatInputTxt");
  auto press = [&](uint32_t code) {
    KeyboardEvent e(std::string(KeyboardEvent::KEY_UP), code, code);
    input->dispatchEvent(e);
  };
  press(PvPLobby::ENTER);
  input->setText(" ready <b>now</b> ");
  press('a');
  EXPECT_EQ(input->text(), " ready <b>now</b> ");
  press(PvPLobby::ENTER);
  EXPECT_EQ(input->text(), "");
  ASSERT_TRUE(waitFor([&] { return heard().size() == 1; }));
  EXPECT_EQ(ITEM_OF(heard(), 0), "Kaito [70001]:  ready <b>now</b> ") << "sent as typed, untrimmed";

  other->emit(pvp::event::LOBBY_SEND, "gg & <i>see you</i>");
  ASSERT_TRUE(waitFor([&] { return lobby->lobbyPart().lines().size() == 3; }));
  EXPECT_EQ(
      text("chatBoxMc.chatBoxTxt"),
      "Hoshiro [70101]: Anyone up for a match?\nKaito [70001]:  ready <b>now</b> \nHoshiro [70101]: gg & <i>see you</i>");

  // Lines keep arriving while the lobby view is left, and show when the chat opens again.
  lobby->hideLobbyUI();
  other->emit(pvp::event::LOBBY_SEND, "still there?");
  ASSERT_TRUE(waitFor([&] { return lobby->lobbyPart().lines().size() == 4; }));
  lobby->goToLobby();
  click("chatBoxMc.clickmask");
  EXPECT_NE(text("chatBoxMc.chatBoxTxt").find("still there?"), std::string::npos);
  click("chatBoxMc.bg_close");
  EXPECT_FALSE(shown("chatBoxMc.chatBoxTxt"));
  EXPECT_TRUE(shown("chatBoxMc.placeholderTxt"));
  EXPECT_EQ(lobby->lobbyPart().lines().size(), 4u) << "closing keeps the lines";
}

TEST_F(PvPTest, SixtyLinesAreKeptAndAHistoryReplacesThem) {
  open();
  // The server's own history comes after the connection shows, and would replace the lines below if it came later.
  ASSERT_TRUE(waitFor([&] { return lobby->lobbyPart().lines().size() == 1; })) << "the server's history";
  auto pvp = PvPSocket::getInstance();
  const auto nextFrame = [&] { runtime.advance(25); };
  for (int i = 1; i <= 61; ++i)
    pvp->receive(pvp::event::LOBBY_MESSAGE,
                 Value { { "character", { { "name", "N" }, { "id", i } } }, { "message", std::to_string(i) } });
  nextFrame();
  const auto& lines = lobby->lobbyPart().lines();
  ASSERT_EQ(lines.size(), PvPLobby::LINES);
  EXPECT_EQ(FIRST_OF(lines), "N [2]: 2");
  EXPECT_EQ(LAST_OF(lines), "N [61]: 61");
  pvp->receive(pvp::event::LOBBY_HISTORY,
               Value::array({ Value { { "character", { { "name", "A" }, { "id", 1 } } }, { "message", "x" } } }));
  nextFrame();
  EXPECT_EQ(lines, (std::deque<std::string> { "A [1]: x" }));
  // A history longer than the limit keeps its last sixty lines.
  Value history = Value::array();
  for (int i = 1; i <= 65; ++i)
    history.push_back(Value { { "character", { { "name", "H" }, { "id", i } } }, { "message", std::to_string(i) } });
  pvp->receive(pvp::event::LOBBY_HISTORY, history);
  nextFrame();
  ASSERT_EQ(lines.size(), PvPLobby::LINES);
  EXPECT_EQ(FIRST_OF(lines), "H [6]: 6");
  EXPECT_EQ(LAST_OF(lines), "H [65]: 65");
  pvp->receive(pvp::event::LOBBY_HISTORY, Value("no list"));
  EXPECT_TRUE(lines.empty()) << "an empty history empties the chat at once";
}

// 100,000 lobby lines within one frame, into the open chat: nothing is drawn before the frame, which draws the chat
// once with its last LINES lines (bench/coop_chat_flood.cpp times such a frame).
TEST_F(PvPTest, AFloodOfLinesInOneFrameIsDrawnOnceWithTheLastOnes) {
  open();
  // The server's own history, which would replace the flood if it came after it.
  ASSERT_TRUE(waitFor([&] { return lobby->lobbyPart().lines().size() == 1; })) << "the server's history";
  ASSERT_TRUE(dw::test::clickOnStage(at("chatBoxMc.clickmask")));
  auto field = at<TextField>("chatBoxMc.chatBoxTxt");
  ASSERT_TRUE(field);
  runtime.advance(25);
  const ChatLog& chat = lobby->lobbyPart().chat();
  const uint64_t draws = chat.draws();
  const std::string before = field->text();
  constexpr int FLOOD = 100000;
  auto pvp = PvPSocket::getInstance();
  for (int i = 1; i <= FLOOD; ++i)
    pvp->receive(pvp::event::LOBBY_MESSAGE,
                 Value { { "character", { { "name", "N" }, { "id", i } } }, { "message", std::to_string(i) } });
  EXPECT_EQ(field->text(), before) << "nothing is drawn before the frame";
  EXPECT_EQ(chat.waiting(), PvPLobby::LINES) << "the lines it does not keep are dropped as they come";
  runtime.advance(25);
  EXPECT_EQ(chat.draws(), draws + 1) << "one draw for the frame";
  const auto& lines = chat.lines();
  ASSERT_EQ(lines.size(), PvPLobby::LINES);
  EXPECT_EQ(FIRST_OF(lines), "N [99941]: 99941");
  EXPECT_EQ(LAST_OF(lines), "N [100000]: 100000");
  EXPECT_TRUE(field->text().starts_with("N [99941]: 99941\n")) << field->text().substr(0, 40);
  EXPECT_TRUE(field->text().ends_with("\nN [100000]: 100000"));
  EXPECT_EQ(field->scrollV(), field->maxScrollV()) << "scrolled to the newest";
}

TEST_F(PvPTest, TheRefillAsksAndThenSaysItIsNotAvailable) {
  open();
  click("btn_refill");
  auto popup = std::dynamic_pointer_cast<Confirmation>(shell->confirmation);
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->txt()->text(), PvPLobby::REFILL_QUESTION);
  ASSERT_TRUE(dw::test::clickOnStage(popup->btn_confirm()));
  EXPECT_FALSE(popup->parent()) << "the question closed";
  EXPECT_EQ(text("noticeMC.desc_txt"), PvPLobby::REFILL_UNAVAILABLE);
  EXPECT_TRUE(shown("noticeMC"));
}

}  // namespace
}  // namespace dw::test
