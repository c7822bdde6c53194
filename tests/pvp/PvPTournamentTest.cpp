// Player-run tournaments: the rules the tournament panel draws by (bracket geometry, the fitted texts, the rules line,
// the create form's steppers, the slot grid, what a typed field sends, the bracket's sides), the state record's
// reading, and the panel in the PvP lobby against the local server: creating, joining by code, inviting and
// kicking, the ready check, the match popup's game list, the bracket view and the redraw throttle.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

#include "Managers/PvPBattleManager.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/display/Stage.h"
#include "platform/display/TextMeasurer.h"
#include "platform/render/Png.h"
#include "platform/render/Renderer.h"
#include "pvp/BattleResult.h"
#include "pvp/InvitePopup.h"
#include "pvp/TournamentPanel.h"
#include "pvp/TournamentRecord.h"
#include "pvp/battle/CharacterManager.h"
#include "support/ClientProcess.h"
#include "support/ListReads.h"
#include "support/PvPFixture.h"
#include "support/Snapshot.h"
#include "support/StageClick.h"
#include "support/TempFolder.h"
#include "support/TournamentFixture.h"

namespace dw::test {
namespace {

using platform::Value;
namespace tn = pvp::tournament;
namespace fx = tournament;

// --- rules ---------------------------------------------------------------------------------------------------------

TEST(TournamentRules, TheBracketGeometryFollowsTheBracketSize) {
  struct Row {
    int64_t max, cols;
    double pitchX;
    int64_t W;
    double inset, pitch;
    int64_t H, font;
  };
  // Doubling the players halves the vertical pitch, so the first round of a side keeps its height:
  // 2 x 176.5, 4 x 88.25, 8 x 44.125 and 16 x 22.0625 are each 353.
  const Row rows[] = {
    { 8, 2, 220, 200, 136, 176.5, 34, 22 },
    { 16, 3, 220, 200, 26, 88.25, 34, 22 },
    { 32, 4, 178, 158, 0, 44.125, 34, 22 },
    { 64, 5, 142.4, 122, 0, 22.0625, 19, 15 },
  };
  for (const Row& r : rows) {
    int64_t rounds = 0;
    // Halves the field until one player is left: 8, 4, 2, 1 gives three rounds. The expected
    // columns are one fewer than the rounds, since the final stands apart from them.
    for (int64_t n = r.max; n > 1; n /= 2) ++rounds;
    const tn::BracketGeometry g = tn::bracketGeometry(r.max, rounds);
    EXPECT_EQ(g.cols, r.cols) << r.max;
    EXPECT_DOUBLE_EQ(g.pitchX, r.pitchX) << r.max;
    EXPECT_EQ(g.W, r.W) << r.max;
    EXPECT_DOUBLE_EQ(g.inset, r.inset) << r.max;
    EXPECT_DOUBLE_EQ(g.pitch, r.pitch) << r.max;
    EXPECT_EQ(g.H, r.H) << r.max;
    EXPECT_EQ(g.font, r.font) << r.max;
    EXPECT_DOUBLE_EQ(g.finalY, 549) << r.max << ": the final's line of a full bracket";
  }
  // A round is named by the players still in it. In a bracket of 64, round 3 starts after two
  // halvings, with 16 players, and round 4 with 8, the quarter-finals.
  EXPECT_EQ(tn::roundName(64, 1), "Round of 64");
  EXPECT_EQ(tn::roundName(64, 3), "Round of 16");
  EXPECT_EQ(tn::roundName(64, 4), "Quarter-Finals");
  EXPECT_EQ(tn::roundName(8, 2), "Semi-Finals");
  EXPECT_EQ(tn::roundName(8, 3), "Final");
}

// On the deterministic measure a bold character is 0.66 x size wide: at size 10, 6.6 px.
TEST(TournamentRules, FitCutsThreeCharactersFirstThenOneAtATime) {
  // The deterministic measure, also where a picture of another test installed the font layer's.
  const std::shared_ptr<const platform::display::TextMeasurer> installed(&platform::display::TextMeasurer::current(),
                                                                         [](const platform::display::TextMeasurer*) {});
  // Clears the installed measurer for this test. The pointer kept above has a deleter that does
  // nothing, because it refers to an object it does not own.
  platform::display::TextMeasurer::setDefault(nullptr);
  struct Row {
    const char* text;
    double width;
    const char* fitted;
  };
  // Two dots count as two characters. At 85.8 px there is room for 13, so 14 letters become 11 and
  // the dots; at 66 px there is room for 10, so 8 letters remain.
  const Row rows[] = {
    { "Kaito", 33, "Kaito" },  // 5 characters, 33 px: fits whole
    { "ABCDEFGHIJKLMN", 92.4, "ABCDEFGHIJKLMN" },  // exactly its width
    { "ABCDEFGHIJKLMN", 85.8, "ABCDEFGHIJK.." },  // one cut: three characters less and ".."
    { "ABCDEFGHIJKLMN", 66, "ABCDEFGH.." },  // three more cuts, one character each
    { "AB", 1, "AB" },  // two characters are never cut
    { "ABC", 1, ".." },  // the first cut leaves only the dots, and stops
  };
  for (const Row& r : rows) EXPECT_EQ(tn::fit(r.text, 10, r.width), r.fitted) << r.text << " in " << r.width;
  // Put back for later tests in the same process. The loop uses EXPECT, so a failed row does not
  // skip this line.
  platform::display::TextMeasurer::setDefault(installed);
}

TEST(TournamentRules, TheRulesLineNamesTheSeriesTheLongerOnesAndTheThirdPlace) {
  struct Row {
    tn::Rules rules;
    const char* text;
  };
  // The figures are the usual series, the longer series, the round it starts from and the
  // third-place series. A 0 turns the longer series or the third-place match off.
  const Row rows[] = {
    { { 3, 0, "sf", 3 }, "1v1  |  Bo3  |  3rd Bo3" },
    { { 1, 5, "qf", 0 }, "1v1  |  Bo1, Bo5 from Quarter-Finals  |  no 3rd place" },
    { { 3, 5, "sf", 5 }, "1v1  |  Bo3, Bo5 from Semis  |  3rd Bo5" },
    { { 3, 7, "final", 0 }, "1v1  |  Bo3, Bo7 from the Final  |  no 3rd place" },
    { { 5, 5, "final", 3 }, "1v1  |  Bo5  |  3rd Bo3" },  // a longer series as long as the others is not named
  };
  for (const Row& r : rows) EXPECT_EQ(tn::rulesText(r.rules), r.text);
}

TEST(TournamentRules, TheCreateFormStartsTomorrowAtOneAndItsSteppersKeepTheirDate) {
  // Late in the evening on purpose: the default start is tomorrow at 13:00, whatever the time of
  // day is now.
  const int64_t now = *tn::parseServerNow("2027-01-02 22:47");
  tn::Form form = tn::Form::made(now);
  EXPECT_EQ(tn::dateLabel(form.start), "Sun 03 Jan 2027");
  EXPECT_EQ(tn::timeLabel(form.start), "13:00");
  EXPECT_EQ(form.payload()["starts_at"], "2027-01-03 13:00");
  EXPECT_EQ(form.payload()["longer_from"], "sf") << "sent also while the longer series is off";

  struct Step {
    bool date;
    int direction;
    bool accepted;
    const char* starts;
  };
  // The steps run on one form, each from the date the last one left. Today at 13:00 is accepted
  // although the server's time is 22:47, because the date stepper compares dates and not times.
  const Step steps[] = {
    { true, -1, true, "2027-01-02 13:00" },  // back to today
    { true, -1, false, "2027-01-02 13:00" },  // before today: refused, the label stays
    { true, 1, true, "2027-01-03 13:00" },
    { false, 1, true, "2027-01-03 13:30" },
  };
  for (const Step& s : steps) {
    if (s.date) {
      EXPECT_EQ(form.stepDate(s.direction), s.accepted) << s.starts;
    } else {
      // The time stepper has no result to compare; its effect shows in the start text alone.
      form.stepTime(s.direction);
    }
    EXPECT_EQ(tn::startsAtText(form.start), s.starts);
  }
  // Around midnight the time wraps within its date.
  form.start = *tn::parseServerNow("2027-01-05 00:00");
  // Half an hour back from 00:00 gives 23:30 of the same date, not of the day before, so the time
  // stepper cannot carry a start into the past by a day.
  form.stepTime(-1);
  EXPECT_EQ(tn::startsAtText(form.start), "2027-01-05 23:30");
  form.stepTime(1);
  EXPECT_EQ(tn::startsAtText(form.start), "2027-01-05 00:00");
  // The form is fixed: two digits for the hour, a month within the year, a blank between date and
  // time, and digits throughout.
  for (const char* bad :
       { "", "2027-01-02", "2027-01-02 2:47", "2027-13-02 10:00", "2027-01-02T10:00", "abcd-ef-gh ij:kl" })
    EXPECT_FALSE(tn::parseServerNow(bad)) << bad;
  // 2024 is a leap year, so 29 February must be read and given its right weekday.
  EXPECT_EQ(tn::dateLabel(*tn::parseServerNow("2024-02-29 00:00")), "Thu 29 Feb 2024");
}

TEST(TournamentRules, TheSlotGridHasFourColumnsOfTallOrShortRows) {
  struct Row {
    int64_t max, index;
    double x, y, height;
    int perColumn;
  };
  // Slots fill a column downwards before the next begins. With 16 players a column holds 4, so
  // index 5 is column 1, row 1: x = 489 + 242 = 731 and y = 385 + 60 = 445. The short rows of 64
  // are 31 apart: index 15 is at 385 + 15 x 31 = 850.
  const Row rows[] = {
    { 8, 0, 489, 385, 56, 2 },    { 8, 1, 489, 445, 56, 2 },    { 8, 7, 1215, 445, 56, 2 },
    { 16, 5, 731, 445, 56, 4 },   { 32, 7, 489, 805, 56, 8 },   { 32, 8, 731, 385, 56, 8 },
    { 64, 15, 489, 850, 27, 16 }, { 64, 16, 731, 385, 27, 16 }, { 64, 63, 1215, 850, 27, 16 },
  };
  for (const Row& r : rows) {
    const tn::SlotPlace p = tn::slotPlace(r.index, r.max);
    EXPECT_DOUBLE_EQ(p.x, r.x) << r.max << "/" << r.index;
    EXPECT_DOUBLE_EQ(p.y, r.y) << r.max << "/" << r.index;
    EXPECT_DOUBLE_EQ(p.height, r.height) << r.max;
    EXPECT_EQ(p.perColumn, r.perColumn) << r.max;
    EXPECT_EQ(p.tall, r.height == 56) << r.max;
  }
}

TEST(TournamentRules, TypedFieldsBecomeWhatIsSent) {
  // Blanks are dropped inside the code as well as around it, and letters become capitals, so a
  // code pasted with gaps still matches.
  EXPECT_EQ(tn::joinCode(" k7q 2xm\t"), "K7Q2XM");
  EXPECT_EQ(tn::joinCode("   "), "");
  struct Name {
    const char* typed;
    bool accepted;
  };
  // Blanks do not count towards the least length of three. "a b" has three characters but two
  // letters and is refused, while "a b c" has three letters and passes.
  for (const Name& n : { Name { "ab", false }, Name { "  a b  ", false }, Name { "a b c", true }, Name { "Cup", true },
                         Name { "", false } })
    EXPECT_EQ(tn::nameAccepted(n.typed), n.accepted) << "'" << n.typed << "'";
  struct Invite {
    const char* typed;
    Value sent;
  };
  // Digits alone, once trimmed, are sent as a character id, kept as text so that the leading 0 of
  // "0701" survives. Other text, even digits with a blank between them, is a name search, and
  // blanks alone give a null value.
  const Invite invites[] = {
    { "  0701  ", Value { { "character_id", "0701" } } },
    { "70 101", Value { { "query", "70 101" } } },
    { " Hoshiro ", Value { { "query", "Hoshiro" } } },
    { "   ", Value() },
  };
  for (const Invite& i : invites) EXPECT_EQ(tn::invitePayload(i.typed), i.sent) << i.typed;
  EXPECT_EQ(tn::toastWidth("Code copied"), 360) << "a short text gets the least width";
  // Fourteen pixels a character and 60 of margin make 480 here. The 11 characters above would come
  // to 214, below the least width of 360.
  EXPECT_EQ(tn::toastWidth(std::string(30, 'x')), 14 * 30 + 60);
}

TEST(TournamentRules, BracketSidesAndScores) {
  tn::Match m;
  // Both sides have wins throughout, so a row that expects an empty score shows that the status
  // hides it.
  m.a = 1, m.b = 2, m.aWins = 2, m.bWins = 1;
  struct Row {
    const char* status;
    int64_t winner;
    tn::SideState a, b;
    const char* scoreA;
    const char* scoreB;
  };
  using S = tn::SideState;
  const Row rows[] = {
    { "live", 0, S::Live, S::Live, "LIVE", "LIVE" },
    { "done", 1, S::Win, S::Lose, "2", "1" },
    { "bye", 1, S::Win, S::Lose, "", "" },
    { "ready", 0, S::None, S::None, "", "" },  // between games the bracket shows no score
    { "waiting", 0, S::None, S::None, "", "" },
  };
  for (const Row& r : rows) {
    m.status = r.status;
    m.winner = r.winner;
    EXPECT_EQ(tn::stateOf(m, m.a), r.a) << r.status;
    EXPECT_EQ(tn::stateOf(m, m.b), r.b) << r.status;
    EXPECT_EQ(tn::scoreOf(m, true), r.scoreA) << r.status;
    EXPECT_EQ(tn::scoreOf(m, false), r.scoreB) << r.status;
  }
  // The last row left the winner at 0, the same value as the missing side. Comparing ids alone
  // would call the empty side the winner, so a side of 0 has to be ruled out first.
  m.b = 0;
  m.status = "done";
  EXPECT_EQ(tn::stateOf(m, 0), S::None) << "a side without a player";
  EXPECT_EQ(tn::scoreOf(m, false), "");
}

TEST(TournamentRules, ARecordThatDoesNotStandIsRefusedWholeAndMissingListsAreEmpty) {
  struct Bad {
    const char* field;
    Value value;
  };
  const Bad bads[] = {
    { "max", 12 },          { "max", 128 },
    { "rounds", 4 },  // 8 players play 3 rounds
    { "startsIn", "soon" }, { "players", "everyone" },
  };
  for (const Bad& b : bads) {
    // A new valid record for each row, with one field replaced, so the refusal can come from that
    // field alone.
    Value r = fx::record(8, 3);
    r[b.field] = b.value;
    EXPECT_FALSE(tn::readState(r)) << b.field;
  }
  Value r = fx::record(8, 3, "running");
  // A fault inside a single match also refuses the whole record, not just that match.
  ITEM_OF(r["matches"], 0)["readyLeft"] = -5;
  EXPECT_FALSE(tn::readState(r)) << "a ready time below 0";
  // Has no rounds field either: they are worked out from max, where 16 players give 4 rounds.
  Value bare { { "status", "open" }, { "you", Value { { "isCreator", false }, { "isPlayer", true } } }, { "max", 16 } };
  const auto got = tn::readState(bare);
  ASSERT_TRUE(got) << got.refusal();
  EXPECT_TRUE(got->players.empty() && got->matches.empty() && got->prizes.empty());
  EXPECT_EQ(got->rounds, 4);
  // canCreate is the number 1 here, which must not pass for true, while disabled is a real true
  // and is taken over.
  const auto none = tn::readState(Value { { "none", true }, { "canCreate", 1 }, { "disabled", true } });
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->canCreate) << "only exactly true allows creating";
  EXPECT_TRUE(none->disabled);
}

TEST(TournamentRules, TheDueMatchIsTheFirstReadyCheckAndTheRejoinMatchAnOpenRoomOfARunningTournament) {
  Value r = fx::record(8, 8, "running");
  // The second match, with id 2, is in its ready check and has no game yet.
  ITEM_OF(r["matches"], 1)["status"] = "ready";
  ITEM_OF(r["matches"], 1)["readyCheck"] = true;
  // The fourth match, with id 4, is ready without a ready check and already has a game, so its
  // room can be entered again but no Ready press is due.
  ITEM_OF(r["matches"], 3)["status"] = "ready";
  ITEM_OF(r["matches"], 3)["games"] = Value::array({ Value { { "n", 1 }, { "winner", 80006 } } });
  const auto s = tn::readState(r);
  ASSERT_TRUE(s) << s.refusal();
  EXPECT_EQ(tn::myDueMatch(*s, 80003)->id, 2);
  EXPECT_EQ(tn::myDueMatch(*s, 80006), nullptr);
  EXPECT_EQ(tn::myRejoinMatch(*s, 80003), nullptr) << "no game and not both ready";
  EXPECT_EQ(tn::myRejoinMatch(*s, 80007)->id, 4);
  // A copy that differs in its status alone, so the null result below comes from the tournament
  // being over and not from the match.
  tn::State finished = *s;
  finished.status = "finished";
  EXPECT_EQ(tn::myRejoinMatch(finished, 80007), nullptr);
  EXPECT_EQ(tn::myDueMatch(*s, 0), nullptr) << "no own fighter yet";
}

// --- the panel in the lobby ----------------------------------------------------------------------------------------

class PvPTournamentTest : public PvPTest {
 protected:
  // The panel belongs to the lobby, so this is valid only after open() has made one.
  TournamentPanel& panel() { return lobby->tournament(); }
  // Opens the lobby and returns once the images and the server's first state are in. Without the
  // second wait, that answer could arrive later and replace a record the test has given to the
  // panel.
  std::shared_ptr<PvP> openWithPanel() {
    auto opened = open();
    EXPECT_TRUE(waitFor([&] { return lobby->character && panel().artReady(); })) << "the images load";
    // The server's answer to the panel's first ask, before a test gives records of its own.
    EXPECT_TRUE(waitFor([&] { return panel().state().has_value(); }));
    return opened;
  }
  ::testing::AssertionResult click(const std::string& name) { return fx::click(panel(), name); }
  // These helpers look a part up by name on every call, so they read what the latest redraw put on
  // the screen.
  std::string text(const std::string& name) { return fx::textOf(panel(), name); }
  bool has(const std::string& name) { return fx::find(panel(), name) != nullptr; }
  // Renders the whole stage, not just the panel, and compares it with the stored picture of that
  // name.
  void picture(const char* name) {
    platform::Renderer renderer;
    expectMatchesSnapshot(renderer.renderStage(*stage), std::string("tests/pvp/snapshots/") + name + ".png");
  }
};

TEST_F(PvPTournamentTest, ACreatorMakesATournamentAPlayerJoinsByCodeAnotherIsInvitedAndKicked) {
  openWithPanel();
  EXPECT_TRUE(panel().state()->none) << "the panel asked for its state on connecting";
  EXPECT_FALSE(panel().shown());
  // With no tournament the lobby's button leads to the join view; with one it leads to the
  // players.
  ASSERT_TRUE(fx::click(*lobby->art(), "btn_tournament"));
  EXPECT_EQ(panel().view(), "join");
  EXPECT_TRUE(panel().shown());
  // Nothing has been typed, so the panel answers with a toast of its own.
  ASSERT_TRUE(click("tn_join"));
  EXPECT_EQ(panel().toastText(), TournamentPanel::NO_CODE);
  picture("tournament-join");

  ASSERT_TRUE(click("tn_create"));
  EXPECT_EQ(panel().view(), "create");
  ASSERT_TRUE(panel().form());
  EXPECT_EQ(text("tn_time"), "13:00");
  // Two letters between blanks are too few for a name, so the form stays open with a toast.
  fx::type(panel(), "tn_name", " a b ");
  ASSERT_TRUE(click("tn_submit"));
  EXPECT_EQ(panel().toastText(), TournamentPanel::NO_NAME);
  fx::type(panel(), "tn_name", "Lantern Cup");
  ASSERT_TRUE(click("tn_opt_size_16"));
  ASSERT_TRUE(click("tn_opt_longBo_5"));
  // This format is shown but cannot be chosen: the click gives a toast and leaves the size and
  // name as they were.
  ASSERT_TRUE(click("tn_opt_format_2v2"));
  EXPECT_EQ(panel().toastText(), "2v2 tournaments are coming soon");
  EXPECT_EQ(panel().form()->size, 16);
  EXPECT_EQ(panel().form()->name, "Lantern Cup") << "the name stays through the form's redraws";
  picture("tournament-create");
  ASSERT_TRUE(click("tn_submit"));
  // The view changes when the server's state record arrives, not on the click, hence the wait.
  ASSERT_TRUE(waitFor([&] { return panel().view() == "players"; }));
  EXPECT_EQ(panel().popup(), TournamentPanel::Popup::Created);
  EXPECT_FALSE(panel().form()) << "the form record is dropped";
  const std::string code = panel().state()->code;
  ASSERT_EQ(code.size(), 6u);
  EXPECT_EQ(text("tn_popupCode"), code);
  // The popup's own code box: the popup stands over the view's.
  auto overlay = fx::find(panel(), "overlay");
  ASSERT_TRUE(overlay);
  // Searched inside the overlay because the players view behind it has a code box of the same
  // name, which the popup covers.
  ASSERT_TRUE(fx::click(*overlay, "tn_codeBox"));
  EXPECT_EQ(platform::Clipboard::current().text(), code);
  EXPECT_EQ(panel().toastText(), TournamentPanel::COPIED);
  ASSERT_TRUE(click("tn_ok"));
  EXPECT_EQ(panel().popup(), TournamentPanel::Popup::None);
  // The third-place series was not touched in the form, so its Bo3 is the form's default, as is
  // the Bo3 of the usual matches.
  EXPECT_EQ(text("tn_rules"), "Starts " + *panel().state()->startsAt + "  |  1v1  |  Bo3, Bo5 from Semis  |  3rd Bo3");

  auto joiner = other(70101);
  joiner->emit("Tournament.join", Value { { "code", code } });
  ASSERT_TRUE(waitFor([&] { return panel().state()->players.size() == 1; }));
  // The state changes on arrival but the drawing is held back to one redraw a second, so the text
  // needs a wait of its own after the state's.
  ASSERT_TRUE(waitFor([&] { return text("tn_count") == "1 / 16 Players"; }, 5000)) << "drawn within the throttle";
  const Value* theirs = joiner->last("Tournament.state");
  ASSERT_TRUE(theirs);
  EXPECT_EQ((*theirs)["you"]["isPlayer"], true);

  auto invited = other(70102);
  fx::type(panel(), "tn_invite", "   ");
  ASSERT_TRUE(click("tn_inviteSend"));
  EXPECT_EQ(panel().toastText(), InvitePopup::EMPTY_SEARCH);
  // Trimmed, this is digits alone, so it goes out as a character id and needs no choice from a
  // search.
  fx::type(panel(), "tn_invite", " 70102 ");
  ASSERT_TRUE(click("tn_inviteSend"));
  ASSERT_TRUE(waitFor([&] { return invited->last("Tournament.added") != nullptr; }));
  EXPECT_EQ((*invited->last("Tournament.added"))["name"], "Lantern Cup");
  ASSERT_TRUE(waitFor([&] { return panel().state()->players.size() == 2; }));
  // The button appears with a redraw after the record. Its number is the row, counted from 0: the
  // joiner is row 0 and the invited player row 1.
  ASSERT_TRUE(waitFor([&] { return has("tn_kick_1"); }, 5000));
  EXPECT_EQ(text("tn_invite"), "") << "the field is emptied after sending";
  ASSERT_TRUE(click("tn_kick_1"));
  // The kicked player learns of it from a state record that carries the tournament's name under
  // "removed".
  ASSERT_TRUE(waitFor([&] {
    const Value* last = invited->last("Tournament.state");
    return last && platform::at(*last, "removed") == "Lantern Cup";
  }));
  ASSERT_TRUE(waitFor([&] { return panel().state()->players.size() == 1; }));

  // The pairs are drawn when the tournament starts, so until then the tab gives a toast and the
  // view does not change.
  ASSERT_TRUE(click("tn_tab_bracket"));
  EXPECT_EQ(panel().toastText(), TournamentPanel::NOT_DRAWN);
  EXPECT_EQ(panel().view(), "players") << "the bracket is not drawn while open";
  ASSERT_TRUE(click("tn_tab_prize"));
  EXPECT_EQ(panel().view(), "prize");
  EXPECT_TRUE(has("tn_prize_3"));
  EXPECT_FALSE(has("tn_prize_4")) << "four prize rows of five";

  // Cancelling ends it for every member.
  ASSERT_TRUE(click("tn_bottom_1"));
  EXPECT_EQ(panel().popup(), TournamentPanel::Popup::ConfirmCancel);
  ASSERT_TRUE(click("tn_yes"));
  ASSERT_TRUE(waitFor([&] { return panel().state()->none; }));
  EXPECT_EQ(panel().view(), "") << "a no-tournament record closes the tournament view";
  EXPECT_EQ(panel().toastText(), "\"Lantern Cup\" was cancelled - cancelled by its creator");
  // The other members are told in the same kind of record, with the name under "cancelled".
  ASSERT_TRUE(waitFor([&] {
    const Value* last = joiner->last("Tournament.state");
    return last && platform::at(*last, "cancelled") == "Lantern Cup";
  }));
}

TEST_F(PvPTournamentTest, TheCreatorWatchesTwoPlayersLiveGameFromTheBracketAndPlaysItsReplayAfterwards) {
  openWithPanel();
  auto socket = PvPSocket::getInstance();
  // Sent straight over the socket, as the form has its own test. One game a match with no longer
  // series and no third place keeps the tournament to a single battle.
  socket->emit("Tournament.create", Value::array({ Value { { "name", "Night Cup" },
                                                           { "size", 8 },
                                                           { "starts_at", "2030-01-01 13:00" },
                                                           { "match_bo", 1 },
                                                           { "longer_bo", 0 },
                                                           { "longer_from", "sf" },
                                                           { "third_bo", 0 } } }));
  ASSERT_TRUE(waitFor([&] { return !panel().state()->none; }));
  EXPECT_EQ(panel().view(), "") << "a creator who does not play: the panel does not open by itself";
  auto a = other(70101), b = other(70102);
  for (const char* id : { "70101", "70102" })
    socket->emit("Tournament.invite", Value::array({ Value { { "character_id", id } } }));
  ASSERT_TRUE(waitFor([&] { return panel().state()->players.size() == 2; }));
  // The start date lies far ahead, so the tournament has to be started by hand.
  socket->emit("Tournament.startNow");
  ASSERT_TRUE(waitFor([&] { return panel().state()->status == "running"; }));
  EXPECT_EQ(panel().toastText(), "") << "no start toast for a creator who does not play";
  // With two players this is the one match to be played; once it is done the tournament finishes,
  // as checked further down.
  const int64_t matchId = FIRST_OF(panel().state()->mainRound(1))->id;
  // Each stage waits for the server's answer before the next: ready in the check, then in the
  // room, then in the battle, whose id is known only from "Battle.started".
  for (auto* p : { a.get(), b.get() }) p->emit("Tournament.ready", Value { { "match_id", matchId } });
  ASSERT_TRUE(waitFor([&] { return a->last("Room.created") && b->last("Room.joinedAsEnemy"); }));
  EXPECT_EQ((*a->last("Room.created"))["tournament"]["best_of"], 1);
  for (auto* p : { a.get(), b.get() }) p->emit("Room.ready", Value::object());
  ASSERT_TRUE(waitFor([&] { return a->last("Battle.started") && b->last("Battle.started"); }));
  const Value battleId = (*a->last("Battle.started"))["battleId"];
  for (auto* p : { a.get(), b.get() })
    p->emit("Battle.readyToFight", Value { { "battle_id", battleId }, { "team", "player" }, { "num", 0 } });
  // The game counts as live once both fighters have reported ready to fight; the Watch button
  // below depends on it.
  ASSERT_TRUE(waitFor([&] { return panel().state()->match(matchId)->status == "live"; }));
  panel().openHome();
  ASSERT_TRUE(click("tn_tab_bracket"));
  ASSERT_TRUE(click("tn_match_" + std::to_string(matchId)));
  EXPECT_EQ(text("tn_popupStrip"), "Bo1  |  Game 1 live");
  ASSERT_TRUE(click("tn_watch"));
  EXPECT_FALSE(panel().shown()) << "watching closes the panel";
  ASSERT_TRUE(waitFor([&] { return lobby->spectatorMode && lobby->battleUI; })) << "the game is watched";
  ASSERT_TRUE(waitFor([&] { return panel().state()->match(matchId)->status == "done"; }, 20000));
  EXPECT_EQ(panel().state()->match(matchId)->winner, 70101) << "the local server's host wins";

  // Its replay, from the finished tournament's bracket.
  ASSERT_TRUE(waitFor(
      [&] {
        // The handler and its result may both be missing while the battle is still shown, so each
        // is checked before the next is used.
        auto handler = PvPBattleManager::BATTLE_HANDLER;
        return handler && handler->result();
      },
      20000))
      << "the watched game's result";
  auto result = std::dynamic_pointer_cast<BattleResult>(PvPBattleManager::BATTLE_HANDLER->result());
  ASSERT_TRUE(result);
  // The result screen's art has more than one face, so the close button is looked up under the one
  // that is showing.
  ASSERT_TRUE(dw::test::clickOnStage(result->art()->getChildByPath(std::string(result->face()) + ".btn_close")));
  ASSERT_TRUE(waitFor([&] { return lobby->inLobby() && !lobby->battleUI; }));
  // The match being done does not yet mean that the finished tournament's record has arrived.
  ASSERT_TRUE(waitFor([&] { return panel().state()->status == "finished"; }));
  panel().openHome();
  ASSERT_TRUE(click("tn_tab_bracket"));
  ASSERT_TRUE(click("tn_match_" + std::to_string(matchId)));
  ASSERT_TRUE(click("tn_replay_1")) << "the game has a replay";
  EXPECT_EQ(panel().toastText(), TournamentPanel::LOADING_REPLAY);
  // The replay is fetched first, which is why the loading toast shows before the battle opens; on
  // a failure the toast says why.
  ASSERT_TRUE(waitFor([&] { return lobby->battleUI != nullptr; }))
      << "the replay plays as a watched battle: " << panel().toastText();
  EXPECT_TRUE(lobby->spectatorMode);
  EXPECT_EQ(panel().view(), "") << "a started replay closes the panel";
}

TEST_F(PvPTournamentTest, PushesWithinASecondFoldIntoOneLaterRedrawAndANewerToastKeepsItsFullTime) {
  openWithPanel();
  panel().receive(fx::record(8, 2));
  panel().openHome();
  ASSERT_EQ(panel().view(), "players");
  // The counter also includes the redraws made while opening, so the checks compare with this
  // number.
  const int before = panel().redraws();
  // Takes the panel past the waiting second, so that the next record is drawn on arrival.
  runtime.advance(1000);
  panel().receive(fx::record(8, 3));
  EXPECT_EQ(panel().redraws(), before + 1) << "a second after the last redraw: at once";
  runtime.advance(300);
  panel().receive(fx::record(8, 4));
  runtime.advance(300);
  panel().receive(fx::record(8, 5));
  EXPECT_EQ(panel().redraws(), before + 1) << "pushes within the second wait";
  // 300 + 300 + 399 is 999 ms since the last redraw, one short of the second; the next millisecond
  // brings the single redraw for both pushes.
  runtime.advance(399);
  EXPECT_EQ(panel().redraws(), before + 1);
  runtime.advance(1);
  EXPECT_EQ(panel().redraws(), before + 2) << "one redraw a second after the previous one";
  EXPECT_EQ(text("tn_count"), "5 / 8 Players") << "showing the latest record";

  // The first toast would end at 2600 ms. The second starts at 2000, so at 4000 it must still
  // show, and it ends at 4600. A timer left over from the first would have cleared it early.
  panel().flash("first");
  runtime.advance(2000);
  panel().flash("second");
  runtime.advance(2000);
  EXPECT_EQ(panel().toastText(), "second") << "the newer toast keeps its own 2600 ms";
  runtime.advance(600);
  EXPECT_EQ(panel().toastText(), "");

  // Both notices of a no-tournament record: the removal's toast is the one left.
  panel().receive(Value { { "none", true }, { "cancelled", "Old Cup" }, { "removed", "Lantern Cup" } });
  EXPECT_EQ(panel().toastText(), "You were removed from \"Lantern Cup\"");
  EXPECT_EQ(panel().view(), "");
}

TEST_F(PvPTournamentTest, TheReadyPopupComesByItselfStaysDismissedAndReturnsWithGoToMatch) {
  openWithPanel();
  Value r = fx::record(8, 8, "running", false);
  // The second player becomes the lobby's own character, so that the first match is the player's
  // own and the panel treats its ready check as due.
  ITEM_OF(r["players"], 1)["id"] = 70001;
  ITEM_OF(r["players"], 1)["name"] = "Kaito";
  ITEM_OF(r["matches"], 0)["a"] = 80000;
  ITEM_OF(r["matches"], 0)["b"] = 70001;
  ITEM_OF(r["matches"], 0)["status"] = "waiting";
  ITEM_OF(r["matches"], 0)["readyCheck"] = true;
  ITEM_OF(r["matches"], 0)["readyLeft"] = 75;
  ITEM_OF(r["matches"], 0)["label"] = "Quarter-Final";
  // The first record after connecting opens the panel as the lobby button does; the player closes it.
  Value quiet = r;
  // The same record without a running check, to use up the automatic opening before the popup is
  // tested.
  ITEM_OF(quiet["matches"], 0)["readyCheck"] = false;
  panel().receive(quiet);
  EXPECT_EQ(panel().view(), "players");
  ASSERT_TRUE(click("tn_close"));
  EXPECT_FALSE(panel().shown());
  panel().receive(r);
  EXPECT_EQ(panel().popup(), TournamentPanel::Popup::Ready) << "over the lobby, with the panel closed";
  EXPECT_EQ(panel().view(), "");
  EXPECT_EQ(text("tn_readyLine"), "Your Quarter-Final match vs Player 1 is ready");
  EXPECT_EQ(text("tn_readyNote"), "Press Ready before the timer ends, or Player 1 can win by walkover.");
  EXPECT_EQ(text("tn_readyCountdown"), "1:15");
  // 75 less 16 seconds leaves 59. The panel counts down from the record by itself, and tick()
  // writes the new figure.
  runtime.advance(16'000);
  panel().tick();
  EXPECT_EQ(text("tn_readyCountdown"), "0:59");
  ASSERT_TRUE(click("tn_popupClose"));
  EXPECT_EQ(panel().toastText(), TournamentPanel::DISMISSED);
  // The dismissal is kept by match id, so a later match would still bring up its popup.
  EXPECT_TRUE(panel().dismissedReady().count(1));
  panel().receive(r);
  EXPECT_EQ(panel().popup(), TournamentPanel::Popup::None) << "a dismissed match does not pop up again";
  panel().openHome();
  EXPECT_EQ(panel().popup(), TournamentPanel::Popup::Ready) << "the lobby button goes to the match";
  // The player is side b, so this is the player's own Ready; the note now waits for the other
  // side.
  ITEM_OF(r["matches"], 0)["readyB"] = true;
  panel().receive(r);
  EXPECT_EQ(text("tn_readyNote"), "Waiting for Player 1...");
  // An expired check shows 0:00 even though the record still gives 75 seconds left.
  ITEM_OF(r["matches"], 0)["expired"] = true;
  panel().receive(r);
  EXPECT_EQ(text("tn_readyNote"), "Time is up: rolling for the winner.");
  EXPECT_EQ(text("tn_readyCountdown"), "0:00");
  ITEM_OF(r["matches"], 0)["readyCheck"] = false;
  panel().receive(r);
  EXPECT_EQ(panel().popup(), TournamentPanel::Popup::None) << "no due match: the popup closes";
}

TEST_F(PvPTournamentTest, AMatchPopupScrollsItsGamesByWholeRowsAndADraggedReplayDoesNotLoad) {
  openWithPanel();
  Value r = fx::record(8, 8, "running");
  Value games = Value::array();
  // Battle ids run from 41 to 46 by game number, except game 2, whose id of 0 means there is no
  // battle to play back.
  for (int n = 1; n <= 6; ++n)
    games.push_back(Value { { "n", n }, { "winner", 80002 }, { "battleId", n == 2 ? 0 : 40 + n } });
  // Game 3 is a walkover but has battle id 43, so its button shows that the id decides and not the
  // reason.
  ITEM_OF(games, 2)["reason"] = "walkover";
  ITEM_OF(r["matches"], 1)["games"] = games;
  ITEM_OF(r["matches"], 1)["bestOf"] = 11;
  ITEM_OF(r["matches"], 1)["status"] = "ready";
  panel().receive(r);
  panel().openHome();
  ASSERT_TRUE(click("tn_tab_bracket"));
  ASSERT_EQ(panel().view(), "bracket");
  ASSERT_TRUE(click("tn_match_2"));
  ASSERT_EQ(panel().popup(), TournamentPanel::Popup::Match);
  EXPECT_EQ(text("tn_popupTitle"), "Match 2") << "a match before the final is numbered";
  EXPECT_FALSE(has("tn_replay_2")) << "no replay of battle 0";
  EXPECT_TRUE(has("tn_replay_3"));
  auto list = fx::find(panel(), "tn_games");
  ASSERT_TRUE(list);
  // Reads the scroll rectangle afresh on each call; a list without one gives an empty rectangle,
  // which fails the height check.
  auto window = [&] { return list->scrollRect().value_or(platform::display::Rectangle {}); };
  // Four rows of 58 less the gap of 4 after the last: 228 px.
  EXPECT_DOUBLE_EQ(window().height, 58 * 4 - 4);
  platform::display::MouseEvent wheel { std::string(platform::display::MouseEvent::MOUSE_WHEEL) };
  // A negative delta moves the list down by one whole row of 58.
  wheel.delta = -1;
  list->dispatchEvent(wheel);
  EXPECT_DOUBLE_EQ(window().y, 58);
  for (int i = 0; i < 5; ++i) list->dispatchEvent(wheel);
  EXPECT_DOUBLE_EQ(window().y, 58 * 2) << "held to content - window: 6 x 58 - 4 - 228";
  panel().receive(r);
  // The record changes nothing but makes the panel redraw after the throttle. The list is then
  // found by name again, because a redraw may have replaced the sprite held in list.
  runtime.advance(1000);
  EXPECT_DOUBLE_EQ(std::dynamic_pointer_cast<platform::display::Sprite>(fx::find(panel(), "tn_games"))->scrollRect()->y,
                   116)
      << "the offset stays while the same match is redrawn";
  // A press that drags the list more than 8 px: the Replay under the release does nothing, and the list snaps to a
  // whole row.
  auto replay = fx::find(panel(), "tn_replay_3");
  ASSERT_TRUE(replay);
  // Taken in stage coordinates, since the mouse calls below are made on the stage and not on the
  // button.
  const auto bounds = replay->getBounds(stage.get());
  const double x = bounds.x + bounds.width / 2, y = bounds.y + bounds.height / 2;
  stage->handleMouseDown(x, y);
  stage->handleMouseMove(x, y + 30);
  stage->handleMouseUp(x, y + 30);  // the release is the player's click: the stage sends it where it lands
  EXPECT_NE(panel().toastText(), TournamentPanel::LOADING_REPLAY);
  // The drag leaves the list at 86, which is 1.48 rows of 58, so the nearest whole row is the
  // first.
  EXPECT_DOUBLE_EQ(std::dynamic_pointer_cast<platform::display::Sprite>(fx::find(panel(), "tn_games"))->scrollRect()->y,
                   58)
      << "116 less 30 snaps to 58";
  runtime.advance(10);
  ASSERT_TRUE(click("tn_replay_3"));
  EXPECT_EQ(panel().toastText(), TournamentPanel::LOADING_REPLAY) << "a press without a drag loads it";
  // The loading toast comes on the click; this one replaces it when the server has answered.
  EXPECT_TRUE(waitFor([&] { return panel().toastText() == TournamentPanel::NO_REPLAY; }))
      << "the local server has no battle 43";

  ASSERT_TRUE(click("tn_popupClose"));
  EXPECT_TRUE(has("tn_match_1"));
  EXPECT_FALSE(has("tn_match_5")) << "a match whose sides are both undecided has no click area";
}

TEST_F(PvPTournamentTest, EachHeadOfThePlayersGridStaysInsideItsRow) {
  openWithPanel();
  // Eight players get the tall rows with the head holder; 64 the short rows.
  for (int size : { 8, 64 }) {
    SCOPED_TRACE(size);
    // As many players as slots, so that each row has a head to check.
    panel().receive(fx::record(size, size));
    panel().openHome();
    runtime.advance(1000);
    ASSERT_EQ(panel().view(), "players");
    std::vector<platform::display::Rectangle> rows;
    for (int i = 0; i < size; ++i) {
      auto plate = fx::find(panel(), "tn_slot_" + std::to_string(i));
      ASSERT_TRUE(plate) << i;
      rows.push_back(plate->getBounds(stage.get()));
    }
    // The heads: the clips that hold a face and a hair.
    std::vector<std::shared_ptr<platform::display::DisplayObjectContainer>> heads;
    // Goes down through the panel's containers and stops at a head, so a clip inside a head is not
    // taken for another one. It is a std::function because a lambda cannot call itself by name.
    std::function<void(const platform::display::DisplayObjectContainer&)> walk =
        [&](const platform::display::DisplayObjectContainer& c) {
          for (const auto& child : c.children()) {
            auto box = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(child);
            if (!box) continue;
            if (box->getChildByName("face") && box->getChildByName("hair"))
              heads.push_back(box);
            else
              walk(*box);
          }
        };
    walk(panel());
    // Without this count a search that found no heads would pass the loop below unchecked.
    ASSERT_EQ(heads.size(), static_cast<size_t>(size));
    for (const auto& head : heads) {
      auto b = head->getBounds(stage.get());
      // The bounds cover a head's whole drawing, including what its mask hides. They are cut to
      // the part shared with the mask, which is what the player sees.
      if (head->mask()) {
        const auto m = head->mask()->getBounds(stage.get());
        const double x0 = std::max(b.x, m.x), y0 = std::max(b.y, m.y);
        b = { x0, y0, std::min(b.x + b.width, m.x + m.width) - x0, std::min(b.y + b.height, m.y + m.height) - y0 };
      }
      // A head needs to fit into one of the rows, with a pixel of tolerance on each side for
      // rounding.
      const bool inside = std::any_of(rows.begin(), rows.end(), [&](const platform::display::Rectangle& r) {
        return b.x >= r.x - 1 && b.y >= r.y - 1 && b.x + b.width <= r.x + r.width + 1 &&
               b.y + b.height <= r.y + r.height + 1;
      });
      EXPECT_TRUE(inside) << "a head at " << b.x << "," << b.y << " of " << b.width << "x" << b.height;
    }
  }
}

TEST_F(PvPTournamentTest, PicturesOfA64PlayerTournamentsPlayersAndItsBracket) {
  openWithPanel();
  panel().receive(fx::record(64, 61));
  panel().openHome();
  ASSERT_EQ(panel().view(), "players");
  EXPECT_EQ(text("tn_count"), "61 / 64 Players");
  // Rows count from 0, so the 61st player's button is number 60.
  EXPECT_TRUE(has("tn_kick_60"));
  picture("tournament-players-64");
  Value running = fx::record(64, 64, "running");
  running["champion"] = nullptr;
  panel().receive(running);
  // Lets the running record be drawn before the bracket tab is clicked.
  runtime.advance(1000);
  ASSERT_TRUE(click("tn_tab_bracket"));
  ASSERT_EQ(panel().view(), "bracket");
  EXPECT_EQ(text("tn_championName"), "?") << "no champion yet";
  picture("tournament-bracket-64");
  // A record without a final keeps its columns and an empty final.
  Value partial = fx::record(8, 8, "running");
  // Removes the last match, which is the final. The columns follow from the size of the
  // tournament, so the bracket must still be drawn.
  partial["matches"].erase(partial["matches"].size() - 1);
  panel().receive(partial);
  runtime.advance(1000);
  EXPECT_EQ(panel().view(), "bracket");
  EXPECT_TRUE(has("tn_match_1"));
  ASSERT_TRUE(click("tn_back"));
  EXPECT_EQ(panel().view(), "players");
}

}  // namespace
}  // namespace dw::test

// --- eight players to the champion ---------------------------------------------------------------------------------

namespace dw::test {
namespace {

// A scripted player of the tournament: ready when its match's check runs (unless it never is), ready in each game's
// room, ready to fight in each battle.
struct TournamentBot {
  std::unique_ptr<OtherPlayer> player;
  int64_t id;
  bool presses;
  // The position in heard up to which messages have been handled. It is kept between calls of
  // pump, so a message is answered once.
  size_t seen { 0 };
  // Battles fought, without those the player merely watches.
  int battles { 0 };

  // Answers the messages that have arrived since the last call. It does not wait, so it has to be
  // called again and again while the tournament runs.
  void pump() {
    for (; seen < player->heard.size(); ++seen) {
      const auto& [event, payload] = player->heard[seen];
      if (event == "Tournament.state" && presses) {
        for (const Value& m : platform::at(payload, "matches")) {
          if (m["readyCheck"] != true) continue;
          // The state is sent again on changes, so Ready goes out only while the player's own side
          // is not yet marked as ready.
          if ((m["a"] == id && m["readyA"] != true) || (m["b"] == id && m["readyB"] != true))
            player->emit("Tournament.ready", Value { { "match_id", m["id"] } });
        }
      } else if ((event == "Room.created" || event == "Room.joinedAsEnemy") && payload.contains("tournament")) {
        player->emit("Room.ready", Value::object());
      } else if (event == "Battle.started" && platform::at(payload, "spectator") != true) {
        ++battles;
        player->emit(
            "Battle.readyToFight",
            Value { { "battle_id", payload["battleId"] }, { "char_id", id }, { "team", "player" }, { "num", 0 } });
      }
    }
  }
};

TEST(ScriptedPvPTournament, EightPlayersPlayToTheChampionThroughAReadyPopupAWalkoverAndTheClosingToast) {
  DevServer::Options options;
  options.content = std::string(DW_BINARY_DIR) + "/content";
  options.gameData = std::string(DW_BINARY_DIR) + "/gamedata/small";
  DevServer server(options);
  ASSERT_TRUE(server.ok()) << server.error();
  Deployment::setPvpHost(server.httpUrl());
  auto clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime runtime(clock);
  // The bots' sockets run on this runtime, inside the test's process; the game client is a process
  // of its own with its own clock.
  runtime.makeCurrent();
  const std::filesystem::path pictures = std::string(DW_BINARY_DIR) + "/snapshots/pvp-tournament";
  // Removes pictures of an earlier run, which could otherwise stand in for one that this run
  // failed to write.
  std::filesystem::remove_all(pictures);
  std::vector<TournamentBot> bots;
  // Seven bots and the client make eight players. 70102 has presses set to false, so its first
  // match ends as a walkover once the check runs out.
  for (int64_t id : { 70101, 70102, 70103, 70104, 70105, 70106, 70107 })
    bots.push_back(TournamentBot { std::make_unique<OtherPlayer>(runtime, id), id, id != 70102 });
  // The client starts after the bots are connected, so its script finds the players online.
  ASSERT_TRUE(waitOnSockets(runtime, [&] {
    return std::all_of(bots.begin(), bots.end(), [](const TournamentBot& b) { return b.player->socket->connected(); });
  }));
  // A storage folder of its own keeps the client away from saved settings, which could change what
  // the script meets.
  TempFolder store("dw_pvp_tournament");
  ClientProcess::Options o;
  o.args = { "--headless",
             "--server",
             server.httpUrl(),
             "--script",
             std::string(DW_SOURCE_DIR) + "/fixtures/scripts/pvp-tournament.txt",
             "--snapshot-dir",
             pictures.string() };
  o.env = { { "DUSKWARDEN_STORAGE_DIR", store.path().string() } };
  o.checked = true;
  ClientProcess client(o);
  int code = ClientProcess::STILL_RUNNING;
  // Measured on the real clock, because the client is a separate process that the virtual clock
  // does not move.
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(4);
  while (code == ClientProcess::STILL_RUNNING && std::chrono::steady_clock::now() < end) {
    waitOnSockets(
        runtime,
        [&] {
          for (auto& b : bots) b.pump();
          // Returning false makes the wait use up its 100 ms, with the bots answering meanwhile;
          // the client is then asked, without blocking, whether it has ended.
          return false;
        },
        100);
    code = client.wait(0);
  }
  ASSERT_EQ(code, 0) << client.log();
  // Each picture, checked as a road's are.
  for (const std::string& fault : client.pictureFaults()) ADD_FAILURE() << fault;
  // Handles what arrived between the last round and the client's exit, so the battle counts below
  // are complete.
  for (auto& b : bots) b.pump();
  // The last record every member holds: finished, Hoshiro the champion, the walkover in the first quarter-final.
  const Value* last = FIRST_OF(bots).player->last("Tournament.state");
  ASSERT_TRUE(last);
  EXPECT_EQ((*last)["status"], "finished");
  EXPECT_EQ((*last)["champion"], 70101);
  const Value& first = ITEM_OF((*last)["matches"], 0);
  EXPECT_EQ(ITEM_OF(first["games"], 0)["reason"], "walkover");
  EXPECT_EQ(first["winner"], 70101);
  EXPECT_EQ(ITEM_OF(bots, 1).battles, 0) << "the player who never pressed Ready played no game";
  // The walkover in the quarter-final started no battle, which leaves two of the three rounds.
  EXPECT_EQ(FIRST_OF(bots).battles, 2) << "the champion's semi-final and final";
  for (const char* picture : { "pvp-tournament-join.png", "pvp-tournament-create.png", "pvp-tournament-created.png",
                               "pvp-tournament-players.png", "pvp-tournament-ready.png", "pvp-tournament-room-host.png",
                               "pvp-tournament-over.png", "pvp-tournament-bracket.png" }) {
    // Reading the file proves that the script reached that screen and wrote a valid picture; the
    // width is that of the full stage.
    auto read = platform::readPng((pictures / picture).string());
    ASSERT_TRUE(read) << picture;
    EXPECT_EQ(read->width(), 1920) << picture;
  }
  // The host is static and the server ends with this test, so a later test must not find its
  // address.
  Deployment::setPvpHost("");
}

}  // namespace
}  // namespace dw::test
