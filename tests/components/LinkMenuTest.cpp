// The link router: names to screens (and the names it refuses), the clan and crew steps by their replies, and the
// Shadow War and PvP routes against a scripted gateway.
#include <gtest/gtest.h>

#include "Managers/AmfManager.h"
#include "amf/amfConnect.h"
#include "components/LinkMenu.h"
#include "net/Clan.h"
#include "net/Crew.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "shell/AppManager.h"
#include "shell/ErrorManager.h"
#include "shell/LoadingMC.h"
#include "shell/Messages.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"
#include "support/ShellFixture.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::amf::ScriptedGateway;

// Stands in for the controller of an external screen. It ignores the shell and the art it is given
// and holds nothing, so destroy() has nothing to release.
class ControllerStub : public Destroyable {
 public:
  ControllerStub(main&, const std::shared_ptr<platform::display::DisplayObject>&) {}
  void destroy() override {}
};
// The registration makes this name a known one, so the table below can tell a refusal for an
// unknown name from one for a malformed link to a known name.
DW_REGISTER_FEATURE("LinkTestScreen", ControllerStub);

// Tests either call the reply steps of LinkMenu directly with made-up replies, or open a route and
// let the scripted gateway answer. Both then read the outcome from the shell, the journal and the
// static fields of Character.
class LinkMenuTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    for (const char* name : { "Panels.Pets", "Panels.ClanCreate", "yoq.duskwarden.pvp.PvP" }) addScreen(name);
    // The factory captures the fixture, so TearDown replaces it with an empty one before the
    // gateway member is destroyed.
    amfConnect::useGateway([this] { return gateway.connect(); });
    shell->amf_manager = std::make_shared<AmfManager>();
    // The same id and session key are expected in the parameters of the Shadow War call, which is
    // compared in full.
    Character::char_id = 70001;
    Character::sessionkey = "session-1";
    stage->addChild(shell);
    shell->loader()->removeChildren();
    // An AppManager is made only when none exists, so m_app may stay empty and owns just the one
    // made here.
    if (!AppManager::exists()) m_app = std::make_unique<AppManager>(*shell, *stage);
  }
  void TearDown() override {
    // The manager was built on references to the shell and the stage, so it goes before the base
    // class tears those down.
    m_app.reset();
    // Clan and Crew are reached through static accessors and would outlast the test. The accessor
    // current() can give null, as in a test that never touched them, hence the check.
    if (auto* clan = Clan::current()) clan->destroy();
    if (auto* crew = Crew::current()) crew->destroy();
    amfConnect::useGateway({});
    amfConnect::resetAll();
    ShellTest::TearDown();
  }
  std::vector<std::string> notices() {
    std::vector<std::string> out;
    feedback_test::collectNotices(*shell, out);
    return out;
  }
  // The texts of the toasts in the host.
  std::vector<std::string> messages() { return feedback_test::toastTexts(*shell->loader()); }
  // Gives the code line of the error screen, or an empty text when the slot holds something else
  // or nothing.
  std::string errorCode() {
    auto error = std::dynamic_pointer_cast<ErrorManager>(shell->loaderMC);
    return error ? error->errorCode()->text() : "";
  }
  // Counts over all calls of the test so far. A test that repeats a command must compare with the
  // count taken before.
  size_t callsOf(const std::string& command) const {
    size_t n = 0;
    for (const auto& call : gateway.calls()) n += call->command == command;
    return n;
  }
  // The overlay is looked for in loaderMC, the same slot that errorCode() reads, so the two
  // helpers never both report something.
  bool overlayUp() { return std::dynamic_pointer_cast<LoadingMC>(shell->loaderMC) != nullptr; }
  // Run before each table row so that what one row left on the screen is not read as the result of
  // the next. The fields of Character are not reset here; a test that depends on them does that
  // itself.
  void clearFeedback() {
    shell->loader()->removeChildren();
    shell->loading(false);
    journal->made.clear();
    shell->extSwfPanel.clear();
  }

  ScriptedGateway gateway { runtime };
  std::unique_ptr<AppManager> m_app;
};

TEST_F(LinkMenuTest, NamesOpenKnownScreensOnlyAndRefusalsShowNothing) {
  struct Case {
    const char* name;
    const char* panel;  // the screen made, "" for none
    const char* external;  // the external screen opened, "" for none
  } cases[] = {
    { "Panels.Pets", "Panels.Pets", "" },
    { "LinkTestScreen|LinkTestScreen", "", "LinkTestScreen" },
    // Not routes and not links.
    { "CrewWar", "", "" },
    { "MissionRoom", "", "" },
    { "", "", "" },
    { "|LinkTestScreen", "", "" },
    // Unknown screens are refused, and so are names that would reach another path.
    { "Panels.NoSuchScreen", "", "" },
    { "Panels.../Pets", "", "" },
    { "Unknown|Unknown", "", "" },
    { "LinkTestScreen|../../secret", "", "" },
    { "LinkTestScreen|", "", "" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearFeedback();
    LinkMenu::open(c.name);
    runtime.advance(10);
    // An empty C string has the terminator as its first character, so this asks whether the row
    // expects a screen at all.
    if (*c.panel) {
      EXPECT_EQ(journal->made, (std::vector<std::string> { c.panel }));
    } else {
      EXPECT_TRUE(journal->made.empty());
    }
    // Needs no branch: clearFeedback() emptied the field, so the empty text of a row without an
    // external screen means that nothing was opened.
    EXPECT_EQ(shell->extSwfPanel, c.external);
    EXPECT_TRUE(notices().empty());
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(overlayUp());
  }
}

TEST_F(LinkMenuTest, ClanStepsStoreTheSeasonAndEndInANoticeOrAScreen) {
  using R = LinkMenu::Result;
  using E = LinkMenu::Error;
  // Typed as the optional error itself, so it can be passed to the steps and stored in the tables
  // as it stands.
  const E failed = std::string("connection refused");
  // Season.
  LinkMenu::clanOnGetStatus(R(Value { { "errorMessage", "Season closed" } }), failed);
  // The call carried both a reply and a transport error. The message in the reply is the one
  // shown.
  EXPECT_EQ(notices(), (std::vector<std::string> { "Season closed" }));
  // Three ways to have no usable reply: an error alone, neither reply nor error, and a reply that
  // is a null value. Each must end in the same notice, so the step cannot rely on the error being
  // set.
  const std::pair<R, E> unreachable[] = { { std::nullopt, failed },
                                          { std::nullopt, std::nullopt },
                                          { Value(), std::nullopt } };
  for (const auto& [result, error] : unreachable) {
    clearFeedback();
    LinkMenu::clanOnGetStatus(result, error);
    EXPECT_EQ(notices(), (std::vector<std::string> { std::string(LinkMenu::CLAN_UNREACHABLE) }));
  }
  clearFeedback();
  // The create cost is sent as text and the rename cost as a number. Both must end up as plain
  // integers, 500 and 200.
  LinkMenu::clanOnGetStatus(R(Value { { "timestamp", 1700000000 },
                                      { "create_cost", "500" },
                                      { "rename_cost", 200 },
                                      { "open_ended", true },
                                      { "season", { { "number", 4 } } },
                                      { "rewards", Value::array({ "gold_1" }) } }),
                            E());
  EXPECT_EQ(Character::clan_timestamp, 1700000000);
  EXPECT_EQ(Character::clan_create_cost, 500);
  EXPECT_EQ(Character::clan_rename_cost, 200);
  EXPECT_TRUE(Character::clan_season_open_ended);
  EXPECT_EQ(Character::clan_season, (Value { { "number", 4 } }));
  EXPECT_EQ(Character::clan_season_rewards, Value::array({ "gold_1" }));
  EXPECT_TRUE(overlayUp()) << "the login follows under the overlay";

  // Login.
  struct Login {
    // The rows fix which text wins: errorMessage before error, and error before the general line.
    // The status code is added only to the general line, so 403 with "Forbidden" shows no code
    // while a bare 500 does.
    Value result;
    std::string notice;
  } logins[] = {
    { Value { { "statusCode", 500 } }, "Unable login to Clan Server\nCode: 500" },
    { Value::object(), "Unable login to Clan Server" },
    { Value { { "error", "Forbidden" }, { "statusCode", 403 } }, "Forbidden" },
    { Value { { "errorMessage", "Banned" }, { "error", "Forbidden" } }, "Banned" },
  };
  for (const Login& l : logins) {
    SCOPED_TRACE(l.result.dump());
    clearFeedback();
    // The step is called directly, without the one before it that raises the overlay, so it is
    // raised by hand. Otherwise the check that the step takes it down would hold even if the step
    // did nothing.
    shell->loading(true);
    LinkMenu::clanOnAuth(l.result, E());
    EXPECT_FALSE(overlayUp());
    EXPECT_EQ(notices(), (std::vector<std::string> { l.notice }));
  }
  clearFeedback();
  LinkMenu::clanOnAuth(R(), failed);
  EXPECT_EQ(notices(), (std::vector<std::string> { std::string(LinkMenu::CLAN_LOGIN_FAILED) }));

  // Clan data: both records open the clan village, anything else clan creation.
  clearFeedback();
  LinkMenu::clanOnGetData(R(Value { { "clan", { { "id", 9 } } }, { "char", { { "role", 1 } } } }), E());
  EXPECT_EQ(Character::clan_data, (Value { { "id", 9 } }));
  EXPECT_EQ(Character::clan_char_data, (Value { { "role", 1 } }));
  EXPECT_EQ(journal->made, (std::vector<std::string> { "Panels.ClanVillage" }));
  // Only the service's "not a member" answer opens clan creation: a reply that cannot be read, a failed request or
  // another refusal tells the player so and opens nothing, so that a clan master is never sent to found a clan.
  const std::string dataFailed(LinkMenu::CLAN_DATA_FAILED);
  // Either screen or notice is filled in a row, never both. The 404 reply appears twice: without
  // an error it opens clan creation, but with a transport error beside it the player gets only the
  // failure notice. A clan record without its char record is refused as well.
  struct Data {
    R result;
    E error;
    const char* screen;
    std::string notice;
  } data[] = {
    { R(Value { { "statusCode", 404 }, { "message", "Not a member of any clan" } }), E(), "Panels.ClanCreate", "" },
    { R(Value { { "clan", 1 } }), E(), "", dataFailed },
    { R(Value { { "clan", { { "id", 9 } } } }), E(), "", dataFailed },
    { R(), failed, "", dataFailed },
    { R(Value { { "statusCode", 404 } }), failed, "", dataFailed },
    { R(Value("<html>")), E(), "", dataFailed },
    { R(Value { { "statusCode", 500 } }), E(), "", dataFailed },
    { R(Value { { "errorMessage", "Try later" }, { "statusCode", 503 } }), E(), "", "Try later" },
    // A statusCode sent as a text is no answer of the service's own, nor is a refusal that carries the figure.
    { R(Value { { "statusCode", "404" }, { "message", "Not a member of any clan" } }), E(), "", dataFailed },
    { R(Value { { "errorMessage", "No clan is found" }, { "statusCode", 404 } }), E(), "", "No clan is found" },
  };
  for (const Data& d : data) {
    SCOPED_TRACE(d.result ? d.result->dump() : "no reply");
    clearFeedback();
    shell->loading(true);
    LinkMenu::clanOnGetData(d.result, d.error);
    EXPECT_FALSE(overlayUp());
    // Rows without a screen are compared with an empty list, so they also prove that no screen was
    // made.
    EXPECT_EQ(journal->made, *d.screen ? std::vector<std::string> { d.screen } : std::vector<std::string> {});
    EXPECT_EQ(notices(), d.notice.empty() ? std::vector<std::string> {} : std::vector<std::string> { d.notice });
  }
}

TEST_F(LinkMenuTest, CrewStepsKeepThePhaseAndOpenCreationOnlyForAPlayerInNoCrew) {
  using R = LinkMenu::Result;
  using E = LinkMenu::Error;
  LinkMenu::crewOnGetStatus(R(), std::string("timed out"));
  EXPECT_EQ(notices(), (std::vector<std::string> { std::string(LinkMenu::CREW_UNREACHABLE) }));
  clearFeedback();
  // The phase and the rewards are kept by the Crew object, the other figures by Character. The
  // rewards change their keys on the way: rp1 is stored as phase_1 and rp2 as phase_2. The season
  // is a plain number here, unlike the record the clan status carries.
  LinkMenu::crewOnGetStatus(R(Value { { "timestamp", 5 },
                                      { "create_cost", 300 },
                                      { "rename_cost", 100 },
                                      { "season", 2 },
                                      { "phase", 2 },
                                      { "rp1", "a" },
                                      { "rp2", "b" } }),
                            E());
  EXPECT_EQ(Character::crew_timestamp, 5);
  EXPECT_EQ(Character::crew_create_cost, 300);
  EXPECT_EQ(Character::crew_rename_cost, 100);
  EXPECT_EQ(Character::crew_season, 2);
  EXPECT_EQ(Crew::instance().getPhase(), 2);
  EXPECT_EQ(Crew::instance().getRewardData(), (Value { { "phase_1", "a" }, { "phase_2", "b" } }));

  clearFeedback();
  // Crew replies carry their figure under "code", where the clan ones use "statusCode". The notice
  // is built in the same form.
  LinkMenu::crewOnAuth(R(Value { { "code", 401 } }), E());
  EXPECT_EQ(notices(), (std::vector<std::string> { "Unable login to Crew Server\nCode: 401" }));

  // Records whose figures do not stand (a building level of 7) are refused with the reason and open nothing.
  const Value crew { { "id", 1 }, { "kushi_dango", 2 } }, member { { "stamina", 5 } };
  struct Data {
    Value result;
    const char* external;
    // The number of notices is checked for every row, but their wording only where notice is set.
    // The refused building level has a null there: one notice must appear, whatever it says.
    size_t notices;
    const char* notice;
  } data[] = {
    { Value { { "crew", { { "id", 1 }, { "kushi_dango", 7 } } }, { "char", member } }, "", 1, nullptr },
    { Value { { "crew", crew }, { "char", member } }, "CrewVillage", 0, nullptr },
    // A player in no crew meets crew creation.
    { Value { { "code", 404 } }, "CrewCreate", 0, nullptr },
    { Value { { "code", "404" } }, "", 1, LinkMenu::CREW_DATA_FAILED.data() },
    { Value { { "code", 500 } }, "", 1, LinkMenu::CREW_DATA_FAILED.data() },
  };
  for (const Data& d : data) {
    SCOPED_TRACE(d.result.dump());
    clearFeedback();
    shell->extSwfPanel.clear();
    LinkMenu::crewOnGetData(d.result, E());
    EXPECT_EQ(shell->extSwfPanel, d.external);
    ASSERT_EQ(notices().size(), d.notices);
    // The count asserted just above makes sure that there is a first notice to read.
    if (d.notice) { EXPECT_EQ(FIRST_OF(notices()), d.notice); }
  }
  // Read after the whole table, so this also shows that the later 404 and 500 replies left the
  // accepted records as they were.
  EXPECT_EQ(Character::crew_data, crew);
  EXPECT_EQ(Character::crew_char_data, member);
}

TEST_F(LinkMenuTest, ShadowWarAndPvpRoutesAskTheServerFirst) {
  struct Case {
    const char* route;
    const char* call;
    // The answer decides the outcome. For the Shadow War, status 1 opens the arena or reports no
    // season depending on active, status 2 shows the result text, and status 0 leads to the error
    // screen. For PvP at status 1, a url opens the screen, a result text becomes a toast, and a
    // reply with neither ends in "Unknown Error".
    Value reply;
    const char* external;  // external screen opened
    const char* panel;  // screen made
    std::vector<std::string> notices;
    std::vector<std::string> messages;
    const char* errorCode;  // error screen's code line, "" for none
  } cases[] = {
    { "ShadowWar",
      "ShadowWar.executeService",
      Value { { "status", 1 }, { "active", true } },
      "ArenaVillage",
      "",
      {},
      {},
      "" },
    { "ShadowWar",
      "ShadowWar.executeService",
      Value { { "status", 1 }, { "active", false } },
      "",
      "",
      { "No active season" },
      {},
      "" },
    { "ShadowWar",
      "ShadowWar.executeService",
      Value { { "status", 2 }, { "result", "Arena closed" } },
      "",
      "",
      { "Arena closed" },
      {},
      "" },
    { "ShadowWar",
      "ShadowWar.executeService",
      Value { { "status", 0 }, { "error", 104 } },
      "",
      "",
      {},
      {},
      "Error Code: 104" },
    { "PvP",
      "PvPService.checkAccess",
      Value { { "status", 1 }, { "url", "wss://pvp" } },
      "",
      "yoq.duskwarden.pvp.PvP",
      {},
      {},
      "" },
    { "PvP",
      "PvPService.checkAccess",
      Value { { "status", 1 }, { "result", "Level 20 first" } },
      "",
      "",
      {},
      { "Level 20 first" },
      "" },
    { "PvP", "PvPService.checkAccess", Value { { "status", 1 } }, "", "", {}, {}, "Error Code: Unknown Error" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.route) + " " + c.reply.dump());
    clearFeedback();
    // The helper errorCode() reads this slot, so it is emptied by hand: the row after the one with
    // error 104 expects no code.
    shell->loaderMC = nullptr;
    // Cleared for each row, so the comparison at the end of the loop holds only if this very reply
    // was stored.
    Character::shadow_war_season = nullptr;
    gateway.answerWith(c.call, c.reply);
    // The gateway lives as long as the test and four rows share the Shadow War command, so each
    // row checks for one more call than before instead of a fixed number.
    const size_t before = callsOf(c.call);
    LinkMenu::open(c.route);
    // Checked before the clock moves: the overlay must be up as soon as open() returns, while the
    // answer is still to come.
    EXPECT_TRUE(overlayUp());
    runtime.advance(50);
    ASSERT_EQ(callsOf(c.call), before + 1);
    EXPECT_EQ(shell->extSwfPanel, c.external);
    if (*c.panel) { EXPECT_EQ(journal->made, (std::vector<std::string> { c.panel })); }
    EXPECT_EQ(notices(), c.notices);
    EXPECT_EQ(messages(), c.messages);
    EXPECT_EQ(errorCode(), c.errorCode);
    if (!*c.errorCode) { EXPECT_FALSE(overlayUp()); }
    // The whole reply is kept as the season for every reply of status 1, including the one whose
    // season is not active.
    if (std::string(c.route) == "ShadowWar" && c.reply["status"] == 1) {
      EXPECT_EQ(Character::shadow_war_season, c.reply);
    }
  }
  Value sent;
  // Keeps the parameters of the last matching call. The expected value is nested: an outer list
  // holds one list with the method name followed by its own argument list, here the character id
  // and the session key.
  for (const auto& call : gateway.calls())
    if (call->command == "ShadowWar.executeService") sent = call->parametersValue();
  EXPECT_EQ(sent, Value::array({ Value::array({ "getSeason", Value::array({ 70001, "session-1" }) }) }));
}

TEST_F(LinkMenuTest, TheArenaMenuTakesItsRoutesAndCloses) {
  // The answer is scripted before the click, so that it is ready when the route asks for it.
  gateway.answerWith("ShadowWar.executeService", Value { { "status", 1 }, { "active", true } });
  auto menu = shell->loadPanel("Popups.Scroll_Arena", true);
  ASSERT_TRUE(menu);
  // The button belongs to the art of the panel, so the loaded panel is first taken as a Screen to
  // reach it by name.
  auto button = std::dynamic_pointer_cast<Screen>(menu)->art()->getChildByName("btn_Arena");
  ASSERT_TRUE(button);
  EXPECT_TRUE(dw::test::clickOnStage(*button));
  runtime.advance(50);
  // An exact count works here because the gateway is a member of the fixture and starts each test
  // with no calls.
  EXPECT_EQ(callsOf("ShadowWar.executeService"), 1u);
  EXPECT_EQ(shell->extSwfPanel, "ArenaVillage");
  // The local pointer keeps the menu alive after it has closed, so its parent can still be read;
  // null means it was taken off the display list.
  EXPECT_EQ(menu->parent(), nullptr) << "the menu closed";
}

}  // namespace
}  // namespace dw::test
