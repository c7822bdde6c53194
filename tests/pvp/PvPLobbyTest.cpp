// The PvP lobby against the local server's "/pvp" channel: the statistics and their refusals, the connection's
// states and the reconnect button on the virtual clock, matchmaking, invitations, the bug report, the rules and the
// close that gives the village back and ends the connection.
#include <gtest/gtest.h>

#include <optional>

#include "Storage/GameData.h"
#include "platform/display/TextField.h"
#include "pvp/InviteNotices.h"
#include "pvp/PvPEvents.h"
#include "shell/Messages.h"
#include "support/ClosedPort.h"
#include "support/HostileMarkup.h"
#include "support/ListReads.h"
#include "support/PvPFixture.h"

namespace dw::test {
namespace {

using platform::Value;

TEST_F(PvPTest, StatisticsShowAsTheServerCountsThemAndABadReplyChangesNothing) {
  struct Case {
    const char* name;
    Value data;
    std::string matches, rate, trophies, disconnects;
    bool disconnectsShown;
    int leagueFrame;
  } cases[] = {
    { "two of three",
      Value { { "played", 3 },
              { "won", 2 },
              { "lost", 1 },
              { "pvp_points", 120 },
              { "disconnected", 1 },
              { "trophy", 35 },
              { "league", 2 },
              { "league_name", "Silver League" } },
      "3", "66.7%", "35", "1", true, 3 },
    { "none yet", Value { { "played", 0 }, { "won", 0 }, { "lost", 0 }, { "disconnected", 0 } }, "0", "0.0%", "0", "0",
      false, 1 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answerStatistics(c.data);
    open(false);
    ASSERT_TRUE(waitFor([&] { return text("totalMatchesTxt") == c.matches; }));
    EXPECT_EQ(text("winRateTxt"), c.rate);
    EXPECT_EQ(text("trophiesTxt"), c.trophies);
    EXPECT_EQ(text("disconnectTxt"), c.disconnects);
    EXPECT_EQ(shown("disconnectTxt"), c.disconnectsShown);
    EXPECT_EQ(frameOf("leagueMC"), c.leagueFrame);
    lobby->destroy();
    lobby.reset();
    shell->loader()->removeChildren();
  }

  // The poll every 15 s: a reply whose league is none of the six is refused whole, and the figures stay.
  answerStatistics(Value { { "played", 3 }, { "won", 2 } });
  open();
  ASSERT_EQ(text("winRateTxt"), "66.7%");
  answerStatistics(Value { { "played", 9 }, { "won", 9 }, { "league", 17 } });
  const size_t asked = callsOf("PvPService.getCharacterStats");
  runtime.advance(PvP::STATS_MS);
  ASSERT_TRUE(waitFor([&] { return !messages().empty(); }));
  EXPECT_EQ(callsOf("PvPService.getCharacterStats"), asked + 1);
  EXPECT_EQ(text("totalMatchesTxt"), "3");
  EXPECT_EQ(text("winRateTxt"), "66.7%");
  EXPECT_NE(LAST_OF(messages()).find("its league 17 is not between 0 and 5"), std::string::npos) << LAST_OF(messages());
  EXPECT_NE(LAST_OF(messages()).find("Nothing was changed"), std::string::npos);

  // No poll while matchmaking.
  click("btn_quick");
  click("matchSelectMC.btn_casual");
  ASSERT_TRUE(lobby->isMatchMaking());
  runtime.advance(PvP::STATS_MS);  // (the heartbeat, real time, allows no more on the virtual clock)
  EXPECT_EQ(callsOf("PvPService.getCharacterStats"), asked + 1);
}

TEST_F(PvPTest, TheFirstStatisticsRefusedShowTheServersMessage) {
  gateway.answerWith("PvPService.getCharacterStats", Value { { "status", 2 }, { "result", "PvP is closed today" } });
  open();
  ASSERT_TRUE(waitFor([&] { return !messages().empty(); }));
  EXPECT_EQ(LAST_OF(messages()), "PvP is closed today");
  EXPECT_EQ(text("totalMatchesTxt"), "");
}

TEST_F(PvPTest, DisconnectShowsTheServersReasonAndReconnectGivesUpAfterTenSeconds) {
  open();
  EXPECT_EQ(frameOf("connectionStatus"), 2);
  EXPECT_FALSE(shown("noticeMC"));
  EXPECT_TRUE(shown("char_mc"));

  // The server's last word before the disconnect is the notice's text; quick match does nothing until the next connect.
  lobby->getMain().runtime();
  PvPSocket::getInstance()->receive(pvp::event::DISCONNECT_REASON, "Server restarting");
  const int port = server->port();
  server->stop();
  std::optional<dw::test::ClosedPort> held(port);
  ASSERT_TRUE(held->ok()) << "the stopped server's port is held closed";
  ASSERT_TRUE(waitFor([&] { return text("connectionStatusTxt") == PvP::DISCONNECTED; }));
  EXPECT_EQ(frameOf("connectionStatus"), 1);
  EXPECT_TRUE(shown("noticeMC"));
  EXPECT_EQ(text("noticeMC.desc_txt"), "Server restarting");
  EXPECT_TRUE(shown("noticeMC.btn_reconnect"));
  EXPECT_TRUE(shown("noticeMC.btn_village"));
  EXPECT_FALSE(shown("char_mc"));
  // The notice lies over the lobby: a click on quick match reaches the notice, and no mode choice opens.
  EXPECT_FALSE(dw::test::clickOnStage(at("btn_quick")));
  EXPECT_FALSE(shown("matchSelectMC"));

  // Reconnect with nobody listening: after 10 s the failure, with the reconnect button only.
  click("noticeMC.btn_reconnect");
  EXPECT_EQ(text("noticeMC.desc_txt"), PvP::RECONNECTING);
  EXPECT_FALSE(shown("noticeMC.btn_reconnect"));
  runtime.advance(PvP::RECONNECT_MS - 1);
  EXPECT_EQ(text("noticeMC.desc_txt"), PvP::RECONNECTING);
  runtime.advance(1);
  EXPECT_EQ(text("noticeMC.desc_txt"), PvP::RECONNECT_FAILED);
  EXPECT_TRUE(shown("noticeMC.btn_reconnect"));
  EXPECT_FALSE(shown("noticeMC.btn_village"));

  // The server is back: reconnect connects, closes the notice and wires quick match again.
  held.reset();
  DevServer::Options again;
  again.port = port;
  server.emplace(again);
  ASSERT_TRUE(server->ok()) << server->error();
  click("noticeMC.btn_reconnect");
  ASSERT_TRUE(waitFor([&] { return text("connectionStatusTxt") == PvP::CONNECTED; }));
  EXPECT_FALSE(shown("noticeMC"));
  runtime.advance(PvP::RECONNECT_MS);
  EXPECT_FALSE(shown("noticeMC")) << "the reconnect timer stopped";
  click("btn_quick");
  EXPECT_TRUE(shown("matchSelectMC"));
}

TEST_F(PvPTest, MatchmakingQueuesWithTheServerUntilCancelledAndADisconnectEndsIt) {
  open();
  click("btn_quick");
  ASSERT_TRUE(shown("matchSelectMC"));
  click("matchSelectMC.btn_ranked");
  EXPECT_FALSE(shown("matchSelectMC"));
  EXPECT_TRUE(shown("matchMakingMC"));
  EXPECT_EQ(text("matchMakingMC.matchTypeTxt"), PvP::RANKED_MODE);
  EXPECT_TRUE(lobby->isMatchMaking());
  EXPECT_EQ(lobby->matchMode(), "ranked");
  ASSERT_TRUE(waitFor([&] { return text("matchMakingMC.txt_queue").find("ranked queue") != std::string::npos; }));

  click("matchMakingMC.btnCancel");
  EXPECT_FALSE(shown("matchMakingMC"));
  EXPECT_FALSE(lobby->isMatchMaking());

  // The mode choice closes on its background; casual is the other mode.
  click("btn_quick");
  clickBackdrop("matchSelectMC.bg");
  EXPECT_FALSE(shown("matchSelectMC"));
  click("btn_quick");
  click("matchSelectMC.btn_casual");
  EXPECT_EQ(text("matchMakingMC.matchTypeTxt"), PvP::CASUAL_MODE);
  server->stop();
  ASSERT_TRUE(waitFor([&] { return text("connectionStatusTxt") == PvP::DISCONNECTED; }));
  EXPECT_FALSE(lobby->isMatchMaking());
  EXPECT_FALSE(shown("matchMakingMC"));
  EXPECT_EQ(text("noticeMC.desc_txt"), PvP::DISCONNECTED_NOTICE);
}

TEST_F(PvPTest, InvitationsShowOnlyInTheLobbyViewAndAcceptingAsksToJoin) {
  open();
  auto pvp = PvPSocket::getInstance();
  struct Case {
    const char* name;
    Value payload;
    std::string notice;  // "" when none shows
  } cases[] = {
    { "host with level", Value { { "room_id", "r1" }, { "host", { { "name", "Rin" }, { "level", 30 } } } },
      "Rin (Lv 30) invites you to a PvP Room\nJoin?" },
    { "no host", Value { { "room_id", "r2" } }, "A player invites you to a PvP Room\nJoin?" },
    { "no room", Value { { "host", { { "name", "Rin" } } } }, "" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lobby->inviteNotices().hideAll();
    pvp->receive(pvp::event::ROOM_INVITED, c.payload);
    if (c.notice.empty()) {
      EXPECT_TRUE(lobby->inviteNotices().stack().empty());
      continue;
    }
    ASSERT_EQ(lobby->inviteNotices().stack().size(), 1u);
    EXPECT_EQ(text("invite_0.txt"), c.notice);
  }

  // Ignored while matchmaking.
  lobby->inviteNotices().hideAll();
  click("btn_quick");
  click("matchSelectMC.btn_casual");
  pvp->receive(pvp::event::ROOM_INVITED, ITEM_OF(cases, 0).payload);
  EXPECT_TRUE(lobby->inviteNotices().stack().empty());
  click("matchMakingMC.btnCancel");

  // Accepting hides every notice and asks the server for the room, which this one does not know.
  pvp->receive(pvp::event::ROOM_INVITED, ITEM_OF(cases, 0).payload);
  pvp->receive(pvp::event::ROOM_INVITED, ITEM_OF(cases, 1).payload);
  ASSERT_EQ(lobby->inviteNotices().stack().size(), 2u);
  click("invite_1.btn_accept");
  EXPECT_TRUE(lobby->inviteNotices().stack().empty());
  ASSERT_TRUE(waitFor([&] { return !notices().empty(); }));
  EXPECT_EQ(LAST_OF(notices()), "Room r2 does not exist");
}

TEST_F(PvPTest, TheBugReportRefusesPlaceholdersAndSendsBothTexts) {
  open();
  click("btn_reportBug");
  EXPECT_TRUE(shown("reportBugMC"));
  EXPECT_EQ(text("reportBugMC.title_txt"), PvP::REPORT_TITLE);
  click("reportBugMC.btn_submit");
  EXPECT_EQ(text("noticeMC.desc_txt"), PvP::REPORT_EMPTY);
  EXPECT_EQ(callsOf("PvPService.reportBug"), 0u);
  // The notice lies over the panel: the player closes it to go on.
  click("noticeMC.btn_close");
  EXPECT_FALSE(shown("noticeMC"));

  // A click on a field empties its placeholder; the other keeps its own.
  click("reportBugMC.title_txt");
  EXPECT_EQ(text("reportBugMC.title_txt"), "");
  at<platform::display::TextField>("reportBugMC.title_txt")->setText("Frozen timer");
  click("reportBugMC.btn_submit");
  EXPECT_EQ(callsOf("PvPService.reportBug"), 0u) << "the description is still the placeholder";
  ASSERT_TRUE(shown("noticeMC"));
  click("noticeMC.btn_close");
  click("reportBugMC.desc_txt");
  EXPECT_EQ(text("reportBugMC.desc_txt"), "");
  EXPECT_EQ(text("reportBugMC.title_txt"), "Frozen timer");
  at<platform::display::TextField>("reportBugMC.desc_txt")->setText("The turn timer stops at 3.");

  gateway.answerWith("PvPService.reportBug", Value { { "status", 1 } });
  click("reportBugMC.btn_submit");
  ASSERT_TRUE(waitFor([&] { return text("noticeMC.desc_txt") == PvP::REPORT_SENT; }));
  ASSERT_EQ(callsOf("PvPService.reportBug"), 1u);
  const Value args = gateway.last()->parametersValue();
  EXPECT_EQ(args.at(0), (Value::array({ 70001, "session-1", "Frozen timer", "The turn timer stops at 3." })));
  EXPECT_TRUE(shown("reportBugMC")) << "the panel stays open";
}

TEST_F(PvPTest, LockedButtonsShowTheirMessageAndTheRulesOpenInTheTextPane) {
  answerStatistics(Value { { "played", 1 },
                           { "won", 1 },
                           { "season", "Season 4" },
                           { "locked", { { "pvp_shop", "Opens next season" }, { "milestones", "" } } } });
  open();
  ASSERT_TRUE(waitFor([&] { return lobby->statistics().has_value(); }));
  click("btn_PvpShop");
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(LAST_OF(messages()), "Opens next season");

  GameData::constructData(
      Value::parse(R"([{"id":"pvp_rules","data":{"title":"Rules","rules":"Fight <b>fair</b>."}}])"));
  click("btn_rules");
  EXPECT_TRUE(shown("rulesMC"));
  EXPECT_EQ(text("rulesMC.title_txt"), "Rules Season 4");
  auto holder = at<platform::display::DisplayObjectContainer>("rulesMC.scrollPaneHolder");
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->numChildren(), 1u);
  click("rulesMC.btn_close");
  EXPECT_FALSE(shown("rulesMC"));
  GameData::reset();
}

TEST_F(PvPTest, ClosingGivesTheVillageBackAndEndsTheConnection) {
  auto village = std::dynamic_pointer_cast<platform::display::DisplayObject>(shell->loadPanel("Panels.Village", true));
  ASSERT_TRUE(village);
  open();
  EXPECT_FALSE(village->visible());
  auto before = PvPSocket::getInstance();
  click("btn_close");
  EXPECT_TRUE(lobby->destroyed());
  EXPECT_TRUE(village->visible());
  EXPECT_FALSE(before->socket());
  EXPECT_NE(PvPSocket::getInstance(), before) << "the next visit makes a new connection";
}

// The lobby's news as a hostile server writes it: every one of its tags shows as text.
TEST_F(PvPTest, TheNewsShowsTheServersTagsAsText) {
  std::string news;
  for (const hostile::Markup& m : hostile::markup()) news += std::string(m.sent) + "<br>";
  answerStatistics(Value { { "played", 3 }, { "won", 2 }, { "lost", 1 }, { "pvp_news", news } });
  ASSERT_TRUE(open());
  auto field = at<platform::display::TextField>("announcementMC.txt");
  ASSERT_TRUE(field);
  ASSERT_TRUE(waitFor([&] { return field->text().find("word") != std::string::npos; })) << field->text();
  hostile::expectShownAsText(*field);
}

// News of 200,000 opening tags and 200,000 closing tags of a name never opened (1.4 MB): the lobby opens with the
// news's words in its field, the strays gone (bench/markup_filter.cpp times the filter and the field).
TEST_F(PvPTest, NewsOfAHugeRunOfStrayClosingTagsShowsItsWords) {
  std::string news;
  for (int n = 0; n < 200000; ++n) news += "<b>";
  news += "Season 9 begins";
  for (int n = 0; n < 200000; ++n) news += "</i>";
  answerStatistics(Value { { "played", 3 }, { "won", 2 }, { "lost", 1 }, { "pvp_news", news } });
  ASSERT_TRUE(open());
  auto field = at<platform::display::TextField>("announcementMC.txt");
  ASSERT_TRUE(field);
  ASSERT_TRUE(waitFor([&] { return !field->text().empty(); }));
  EXPECT_EQ(field->text(), "Season 9 begins");
  EXPECT_TRUE(field->getTextFormat().bold.value_or(false)) << "its opening tags stand";
}

// A flash of 1,000,000 letters shows a toast of a bounded text: its first MOST_TEXT_BYTES and "...", on a few lines
// that stand on the stage.
TEST_F(PvPTest, AFlashOfAMillionLettersShowsABoundedToastOnTheStage) {
  ASSERT_TRUE(open());
  PvPSocket::getInstance()->receive(pvp::event::FLASH, Value(std::string(1000000, 'a')));
  std::shared_ptr<Messages> toast;
  for (const auto& child : shell->loader()->children())
    if (auto t = std::dynamic_pointer_cast<Messages>(child)) toast = t;
  ASSERT_TRUE(toast);
  runtime.advance(int64_t { Messages::HOLD_FRAME } * 25);
  auto field = toast->art()->getChild<platform::display::TextField>("msgTxt");
  ASSERT_TRUE(field);
  EXPECT_EQ(field->text(), std::string(Messages::MOST_TEXT_BYTES, 'a') + "...");
  EXPECT_LE(field->numLines(), 5);
  const auto bounds = toast->getBounds(stage.get());
  EXPECT_GE(bounds.y, 0);
  EXPECT_LE(bounds.y + bounds.height, 1080) << "the toast stands on the stage";
}

}  // namespace
}  // namespace dw::test
