// The chores the screen kit does for every screen: parts named below a root, the village hidden while the screen
// lives, an external screen's art released, the loading cover, calls with the session's arguments and one way of
// telling a refusal or a fault, one confirmation at a time, the screen's own timers, children's texts, sub-views that
// go with their host, parts tables composed of fragments and member-table registrations.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "shell/Confirmation.h"
#include "shell/ErrorManager.h"
#include "shell/EscapeKeyManager.h"
#include "shell/PartsTable.h"
#include "shell/ScreenView.h"
#include "support/GatewayScreenFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// An external screen's movie: panelMC with a button (its label gives it a place to click), a text and a row holder
// with a text inside.
constexpr std::string_view CHORES_MOVIE = R"({"format":"dwmovie","version":1,"root":0,"symbols":[
  {"type":"clip","frames":[{"children":[{"symbol":1,"name":"panelMC"}]}]},
  {"type":"clip","frames":[{"children":[
    {"symbol":2,"name":"btn_ok","x":0,"y":100},{"symbol":3,"name":"txt_title"},{"symbol":4,"name":"row_0"},{"symbol":4,"name":"row_1"}]}]},
  {"type":"clip","frames":[{"children":[{"symbol":3,"name":"label"}]},{"children":[{"symbol":3,"name":"label"}]}]},
  {"type":"text","width":100,"height":20,"text":"Title"},
  {"type":"clip","frames":[{"children":[{"symbol":3,"name":"nameTxt"}]}]}]})";

constexpr Screen::Part ROW[] = { { "nameTxt", Screen::Text } };
// Six entries in all: the two listed here, then row_0, row_0.nameTxt, row_1 and row_1.nameTxt. The
// names are relative to the root, so none of them starts with panelMC.
const PartsTable CHORES_PARTS =
    PartsTable { { "btn_ok", Screen::Clip }, { "txt_title", Screen::Text } }.rows("row_", 2, ROW);

// Opens the kit's members to the tests through the using declarations and counts its teardowns, so
// a test can show that closing twice tears down once.
class ChoresScreen : public Screen {
 public:
  // The two flags choose which chores of the close apply. Tests that are not about the village or
  // the external art pass false for both.
  ChoresScreen(main& shell, const platform::display::DisplayObjectPtr& movie, bool hides = true, bool external = true)
      : Screen(shell, "Test.Chores",
               Options { .parts = CHORES_PARTS,
                         .movie = movie,
                         .root = "panelMC",
                         .hidesVillage = hides,
                         .external = external }) {}
  using Screen::after;
  using Screen::call;
  using Screen::childAt;
  using Screen::closeConfirmation;
  using Screen::confirm;
  using Screen::cover;
  using Screen::every;
  using Screen::guard;
  using Screen::serve;
  using Screen::show;
  using Screen::stopTimer;
  using Screen::text;
  void teardown() override { ++teardowns; }
  int teardowns { 0 };
};

// The same for a view: it is made on a host screen, and its using declarations let a test drive
// the calls, covers and wirings that otherwise only the view itself would start.
class ChoresView : public Screen::View {
 public:
  explicit ChoresView(Screen& host) : View(host) {}
  using View::after;
  using View::call;
  using View::cover;
  using View::covered;
  using View::guard;
  using View::serve;
  using View::wire;
  void teardown() override { ++teardowns; }
  int teardowns { 0 };
};

class ScreenChores : public GatewayScreenTest {
 protected:
  // The session is set after the base's SetUp, so nothing done there can replace it. "7" and "key"
  // are the two values the tests expect in front of a call's arguments.
  void SetUp() override {
    GatewayScreenTest::SetUp();
    Character::char_id = "7";
    Character::sessionkey = "key";
  }
  // Loads the movie anew on each call, because closing an external screen empties its art and a
  // shared one would reach the next test without its parts.
  platform::display::DisplayObjectPtr movie() {
    auto loaded = platform::movie::Movie::load(CHORES_MOVIE);
    EXPECT_TRUE(loaded) << loaded.error;
    return loaded ? loaded.movie->makeRoot() : nullptr;
  }
  // Puts the screen into the shell's loader, as it must have a parent to be closed from. Tests of
  // calls and timers use open(false, false), which leaves the village and the external slot out of
  // play.
  std::shared_ptr<ChoresScreen> open(bool hides = true, bool external = true) {
    auto s = std::make_shared<ChoresScreen>(*shell, movie(), hides, external);
    shell->loader()->addChild(s);
    return s;
  }
  // Looks only at the shell's direct children, so an error screen counts when it lies on the shell
  // itself, not inside the loader.
  size_t errorScreens() const {
    size_t n = 0;
    for (const auto& child : shell->children()) n += std::dynamic_pointer_cast<ErrorManager>(child) != nullptr;
    return n;
  }
  bool says(const std::string& text) const { return feedback_test::showsMessage(*shell->loader(), *shell, text); }
};

TEST_F(ScreenChores, PartsAreNamedBelowTheRootAndTheVillageStaysHiddenWhileTheScreenLives) {
  auto village = shell->loadPanel("Panels.Village", true);
  ASSERT_TRUE(village);
  auto s = open();
  EXPECT_TRUE(s->missingParts().empty());
  // The same child by two ways: part takes a name below the root, getChildByPath starts at the art
  // and so has to name panelMC first.
  EXPECT_EQ(s->part("btn_ok"), s->art()->getChildByPath("panelMC.btn_ok"));
  EXPECT_EQ(s->part("row_1.nameTxt"), s->art()->getChildByPath("panelMC.row_1.nameTxt"));
  EXPECT_FALSE(village->visible());

  s->text("row_0.nameTxt", "Kaito");
  s->show("txt_title", false);
  // A path that leads nowhere is passed over, so a screen may write to a text that its art does
  // not have.
  s->text("no_such.child", "nothing happens");
  EXPECT_EQ(s->part<TextField>("row_0.nameTxt")->text(), "Kaito");
  EXPECT_FALSE(s->part("txt_title")->visible());

  // The slot is filled by hand, as the test makes its movie itself; the close is then expected to
  // empty it.
  shell->extContent = s->art();
  s->destroy();
  // A second destroy must do nothing: the teardown count below stays at 1.
  s->destroy();
  EXPECT_EQ(s->teardowns, 1);
  EXPECT_TRUE(village->visible()) << "the village comes back with the screen's close";
  EXPECT_EQ(shell->extContent, nullptr) << "the external screen's art left the shell's slot";
  EXPECT_EQ(std::dynamic_pointer_cast<DisplayObjectContainer>(s->art()->getChildByName("panelMC"))->numChildren(), 0);
}

TEST_F(ScreenChores, AnExternalScreenWithoutARootReleasesItsWholeArt) {
  // Gives neither a root nor parts, so the kit has to fall back on the art as a whole, both for
  // finding children and for releasing them.
  class Rootless : public Screen {
   public:
    Rootless(main& shell, const platform::display::DisplayObjectPtr& movie)
        : Screen(shell, "Test.Rootless", Options { .movie = movie, .external = true }) {}
    using Screen::childAt;
  };
  auto art = movie();
  ASSERT_TRUE(art);
  // A child without a name, placed first: a search of the art for the name "" could find this one
  // in place of the art itself. Its own child shows afterwards whether it was emptied by mistake.
  auto unnamed = std::make_shared<platform::display::Sprite>();
  unnamed->addChild(std::make_shared<platform::display::Sprite>());
  std::dynamic_pointer_cast<DisplayObjectContainer>(art)->addChildAt(unnamed, 0);
  auto s = std::make_shared<Rootless>(*shell, art);
  EXPECT_EQ(s->childAt(""), s->art()) << "without a root the art is the root, not an unnamed child";
  shell->extContent = s->art();
  s->destroy();
  EXPECT_EQ(s->art()->numChildren(), 0) << "the whole art is emptied";
  EXPECT_EQ(unnamed->numChildren(), 1) << "an unnamed child is released with the art, not emptied in its place";
  EXPECT_EQ(shell->extContent, nullptr);
}

TEST_F(ScreenChores, ACallPutsTheSessionFirstUnderTheCoverAndOnlyASuccessReachesTheScreen) {
  struct Case {
    const char* name;
    Screen::Session session;
    Value args, sent;
  };
  // First puts the id and key in front of the arguments. InCommand keeps the command's name in its
  // place and packs the rest into one nested list behind the session, so { "getList", 3 } becomes
  // { "getList", { "7", "key", 3 } }. None sends the arguments as they are.
  const Case cases[] = {
    { "first", Screen::Session::First, Value::array({ 3, "x" }), Value::array({ "7", "key", 3, "x" }) },
    { "in the command", Screen::Session::InCommand, Value::array({ "getList", 3 }),
      Value::array({ "getList", Value::array({ "7", "key", 3 }) }) },
    { "none", Screen::Session::None, Value::array({ 3 }), Value::array({ 3 }) },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = open(false, false);
    int ok = 0;
    // The answer is laid down before the call is made, so the gateway can reply as soon as the
    // runtime runs.
    answer("Test.call", Value { { "status", 1 }, { "n", 5 } });
    s->call(
        "Test.call", c.args, [&](const Reply& r) { ok += r.integer("n"); }, Screen::Call { .session = c.session });
    // Checked before the runtime has run at all: the cover is up as soon as call returns, which
    // leaves no moment for a second click.
    EXPECT_TRUE(s->covered());
    EXPECT_TRUE(overlayUp());
    ASSERT_TRUE(runtime.runUntil([&] { return ok > 0; }, 2000));
    // The handler adds n instead of setting it, so exactly 5 also shows that it ran once; a second
    // run would give 10.
    EXPECT_EQ(ok, 5);
    EXPECT_FALSE(s->covered());
    EXPECT_FALSE(overlayUp());
    // The first entry of the sent parameters is the whole argument list, session included.
    EXPECT_EQ(ITEM_OF(LAST_OF(gateway.calls())->parametersValue(), 0), c.sent);
    s->destroy();
  }
}

// Walks through the ways a call can fail. A status of 2 with a result shows that text, a status of
// 3 without one shows the general text, a status of 0 with an error code brings the error screen,
// and a fault shows its faultString. The one flag reached is shared by all these calls and must
// still be false at the end.
TEST_F(ScreenChores, ARefusalIsToldOneWayAndAFaultWithTheCallLayersText) {
  auto s = open(false, false);
  bool reached = false;
  answer("Test.refused", Value { { "status", 2 }, { "result", "Not enough tokens." } });
  s->call("Test.refused", nullptr, [&](const Reply&) { reached = true; });
  ASSERT_TRUE(runtime.runUntil([&] { return says("Not enough tokens."); }, 2000));
  EXPECT_FALSE(reached);
  EXPECT_FALSE(overlayUp());

  answer("Test.silent", Value { { "status", 3 } });
  s->call("Test.silent", nullptr, [&](const Reply&) { reached = true; });
  ASSERT_TRUE(runtime.runUntil([&] { return says(std::string(Screen::UNKNOWN_ERROR)); }, 2000));

  answer("Test.broken", Value { { "status", 0 }, { "error", "42" } });
  s->call("Test.broken", nullptr, [&](const Reply&) { reached = true; });
  ASSERT_TRUE(runtime.runUntil([&] { return errorScreens() == 1; }, 2000)) << "no status of its own: the error screen";

  std::string ownRefusal;
  answer("Test.own", Value { { "status", 2 }, { "result", "kept" } });
  // With a refused handler the reply goes to the screen's own code, which reads the service's text
  // through message().
  s->call(
      "Test.own", nullptr, [&](const Reply&) { reached = true; },
      Screen::Call { .refused = [&](const Reply& r) { ownRefusal = r.message(); } });
  ASSERT_TRUE(runtime.runUntil([&] { return !ownRefusal.empty(); }, 2000));
  EXPECT_EQ(ownRefusal, "kept");

  // No answer was laid down for this service, so the call stays among the unanswered ones until
  // the test faults it by hand.
  s->call("Test.fault", nullptr, [&](const Reply&) { reached = true; });
  ASSERT_TRUE(runtime.runUntil([&] { return !gateway.unanswered().empty(); }, 2000));
  gateway.fault(*FIRST_OF(gateway.unanswered()), Value { { "faultString", "Gateway down" } });
  ASSERT_TRUE(runtime.runUntil([&] { return says("Gateway down"); }, 2000));
  EXPECT_FALSE(overlayUp());
  EXPECT_FALSE(reached);
}

TEST_F(ScreenChores, ACallThatTakesItsFaultItselfIsToldNothingOfTheCallLayer) {
  auto s = open(false, false);
  bool reached = false;
  int firsts = 0;
  std::string ownFault;
  // The order on a fault is fixed: the cover comes down, first runs, then faulted. A handler may
  // therefore put up a cover or a question of its own without the call taking it away again.
  s->call(
      "Test.ownFault", nullptr, [&](const Reply&) { reached = true; },
      Screen::Call { .first = [&] { ++firsts; },
                     .faulted =
                         [&](const Value& f) {
                           EXPECT_FALSE(s->covered()) << "the cover is down before the screen's own handling";
                           ownFault = platform::getString(f, "faultString");
                         } });
  ASSERT_TRUE(runtime.runUntil([&] { return !gateway.unanswered().empty(); }, 2000));
  gateway.fault(*FIRST_OF(gateway.unanswered()), Value { { "faultString", "Gateway down" } });
  ASSERT_TRUE(runtime.runUntil([&] { return !ownFault.empty(); }, 2000));
  EXPECT_EQ(ownFault, "Gateway down");
  EXPECT_EQ(firsts, 1) << "first runs before the screen's own handling";
  EXPECT_FALSE(overlayUp());
  EXPECT_FALSE(says("Gateway down")) << "the screen's own handling replaces the call layer's text";
  EXPECT_FALSE(reached);

  // After the close, a fault reaches nothing of the screen's.
  bool late = false;
  // The flag starts false and the fault is sent only after destroy. The 500 ms that follow give a
  // late delivery time to show itself.
  s->call("Test.lateFault", nullptr, {}, Screen::Call { .faulted = [&](const Value&) { late = true; } });
  ASSERT_TRUE(runtime.runUntil([&] { return !gateway.unanswered().empty(); }, 2000));
  s->destroy();
  gateway.fault(*FIRST_OF(gateway.unanswered()), Value { { "faultString", "Late" } });
  runtime.advance(500);
  EXPECT_FALSE(late);
}

// A single call is sent once however often it is asked while it waits, from the screen or its views; its answer
// (a reply, a refusal or a fault) frees it, and other services go their own way meanwhile.
TEST_F(ScreenChores, ASingleCallIsSentOnceUntilItsAnswerComes) {
  auto s = open(false, false);
  auto view = std::make_unique<ChoresView>(*s);
  // Counts what was sent to one service, since the gateway also records the calls to the others.
  const auto sentOf = [&](const std::string& service) { return callsOf(service); };
  int ok = 0;
  const Screen::Call single { .single = true };
  for (const char* answer : { "reply", "refusal", "fault" }) {
    SCOPED_TRACE(answer);
    // The gateway keeps its record over all three rounds, so each round is measured from where it
    // began: two claims go out per round, which makes before 0, 2 and 4.
    const size_t before = sentOf("Test.claim");
    s->call(
        "Test.claim", nullptr, [&](const Reply&) { ++ok; }, single);
    s->call(
        "Test.claim", nullptr, [&](const Reply&) { ++ok; }, single);
    view->call(
        "Test.claim", nullptr, [&](const Reply&) { ++ok; }, single);
    // Single as well, but for another service: the wait on Test.claim must not hold it back.
    s->call("Test.other", nullptr, {}, single);
    ASSERT_TRUE(runtime.runUntil([&] { return gateway.unanswered().size() >= 2; }, 2000));
    // Two unanswered calls are already enough to end the wait above, so the extra time lets a
    // wrongly sent third one arrive before the count is checked.
    runtime.advance(200);
    EXPECT_EQ(sentOf("Test.claim"), before + 1) << "the second and third click send nothing";
    for (const auto& pending : gateway.unanswered()) {
      if (pending->command != "Test.claim") {
        gateway.reply(*pending, Value { { "status", 1 } });
      } else if (std::string(answer) == "fault") {
        gateway.fault(*pending, Value { { "faultString", "Gateway down" } });
      } else {
        gateway.reply(*pending, Value { { "status", std::string(answer) == "reply" ? 1 : 2 } });
      }
    }
    ASSERT_TRUE(runtime.runUntil([&] { return gateway.unanswered().empty(); }, 2000));
    runtime.advance(200);
    // Has no handler for success and is answered with a refusal below, so it shows that the
    // service is free again without changing ok.
    s->call("Test.claim", nullptr, {}, single);
    ASSERT_TRUE(runtime.runUntil([&] { return sentOf("Test.claim") == before + 2; }, 2000)) << "the answer frees it";
    gateway.reply(*FIRST_OF(gateway.unanswered()), Value { { "status", 2 } });
    ASSERT_TRUE(runtime.runUntil([&] { return gateway.unanswered().empty(); }, 2000));
    runtime.advance(200);
  }
  // Only the first round ends in a success, and there only the call that was sent gets the reply.
  // The handlers of the two dropped calls are not run with it, otherwise ok would be 3.
  EXPECT_EQ(ok, 1) << "only the one reply of status 1 reached the screen";
  s->call("Test.plain", nullptr, {});
  s->call("Test.plain", nullptr, {});
  ASSERT_TRUE(runtime.runUntil([&] { return sentOf("Test.plain") == 2; }, 2000)) << "a call not single goes each time";
  view->destroy();
  s->destroy();
}

// The close comes between the call and its answer. The cover must fall at the close, not at the
// answer, because the answer no longer has a screen to come back to.
TEST_F(ScreenChores, AReplyAfterTheCloseReachesNothingAndTheCoverGoesWithTheScreen) {
  auto s = open(false, false);
  bool reached = false;
  s->call("Test.slow", nullptr, [&](const Reply&) { reached = true; });
  EXPECT_TRUE(overlayUp());
  ASSERT_TRUE(runtime.runUntil([&] { return !gateway.unanswered().empty(); }, 2000));
  s->destroy();
  EXPECT_FALSE(overlayUp()) << "the cover goes with the screen";
  gateway.reply(*FIRST_OF(gateway.unanswered()), Value { { "status", 1 } });
  runtime.advance(500);
  EXPECT_FALSE(reached);
}

TEST_F(ScreenChores, ACoverThatWaitsForTheAnswerOutlivesTheScreen) {
  for (const bool fault : { false, true }) {
    SCOPED_TRACE(fault ? "a fault" : "a reply");
    auto s = open(false, false);
    bool reached = false;
    // Both handlers set the same flag, so whichever way the answer comes, it is noticed if it
    // still reaches the closed screen.
    s->call(
        "Test.waited", nullptr, [&](const Reply&) { reached = true; },
        Screen::Call { .faulted = [&](const Value&) { reached = true; }, .coverUntilAnswered = true });
    EXPECT_TRUE(overlayUp());
    // The overlay is up although the screen reports no cover of its own, and that is what lets it
    // survive the close: the screen takes down only what it holds itself.
    EXPECT_FALSE(s->covered()) << "the shell's overlay, not the screen's cover";
    ASSERT_TRUE(runtime.runUntil([&] { return !gateway.unanswered().empty(); }, 2000));
    s->destroy();
    EXPECT_TRUE(overlayUp()) << "the close leaves it up";
    if (fault)
      gateway.fault(*FIRST_OF(gateway.unanswered()), Value { { "faultString", "Gone" } });
    else
      gateway.reply(*FIRST_OF(gateway.unanswered()), Value { { "status", 1 } });
    // The answer is still needed after the close, as nothing else would take the overlay down; a
    // reply and a fault both have to do it.
    ASSERT_TRUE(runtime.runUntil([&] { return !overlayUp(); }, 2000)) << "the answer takes it down";
    runtime.advance(200);
    EXPECT_FALSE(reached) << "and reaches nothing of the closed screen";
  }
}

TEST_F(ScreenChores, WhatAReplyWritesIntoTheRecordLandsAlsoAfterTheClose) {
  auto s = open(false, false);
  std::vector<std::string> steps;
  // The second argument tells whether the screen is still open when the reply comes, so a record
  // handler can write its data and leave the display alone after a close.
  const auto record = [&](const Reply& r, bool open) {
    steps.push_back("record " + std::to_string(r.integer("n")) + (open ? " open" : " closed"));
  };
  answer("Test.record", Value { { "status", 1 }, { "n", 3 } });
  s->call(
      "Test.record", nullptr, [&](const Reply& r) { steps.push_back("shown " + std::to_string(r.integer("n"))); },
      Screen::Call { .record = record });
  ASSERT_TRUE(runtime.runUntil([&] { return steps.size() == 2; }, 2000));
  // The record is written before the screen's handler runs, so that handler can already read the
  // new data.
  EXPECT_EQ(steps, (std::vector<std::string> { "record 3 open", "shown 3" }));

  steps.clear();
  answer("Test.recordRefused", Value { { "status", 2 }, { "n", 4 } });
  s->call(
      "Test.recordRefused", nullptr, [&](const Reply&) { steps.push_back("shown"); },
      Screen::Call { .refused = [&](const Reply&) { steps.push_back("refused"); }, .record = record });
  ASSERT_TRUE(runtime.runUntil([&] { return !steps.empty(); }, 2000));
  EXPECT_EQ(steps, (std::vector<std::string> { "refused" })) << "a refusal writes nothing";

  steps.clear();
  s->call(
      "Test.recordSlow", nullptr, [&](const Reply&) { steps.push_back("shown"); }, Screen::Call { .record = record });
  ASSERT_TRUE(runtime.runUntil([&] { return !gateway.unanswered().empty(); }, 2000));
  // Once the screen is closed, record still runs, with false for open, and the success handler
  // does not.
  s->destroy();
  gateway.reply(*FIRST_OF(gateway.unanswered()), Value { { "status", 1 }, { "n", 5 } });
  ASSERT_TRUE(runtime.runUntil([&] { return !steps.empty(); }, 2000));
  runtime.advance(200);
  EXPECT_EQ(steps, (std::vector<std::string> { "record 5 closed" })) << "the record holds, the screen sees nothing";
}

// A request to a web service (the clan's, the crew's) ends in one of four ways: the reply it was for reaches the
// screen; a refusal is a notice of the service's text (its status code when it gives no text); a fault and a reply
// without the field the request needs are the error screen, whose button leads on. Each is told after the cover is
// down, and a request the screen takes care of itself (or a quiet one) is told nothing of the kit's.
TEST_F(ScreenChores, ARequestToAWebServiceEndsInItsReplyOrIsToldOneWay) {
  // One row is one ending: what the service hands back, how the request was made, and the three
  // things that may follow from it, namely the reply reaching the screen, a notice, or the error
  // screen.
  struct Case {
    const char* name;
    service::Result reply;
    service::Error error;
    Screen::Serve how;
    bool reached;
    std::string notice;  // "" for none
    bool errorScreen;
  };
  // The reply that satisfies needs = "members". The row "another reply" has no such field and so
  // ends on the error screen, although no error came with it.
  const Value members { { "members", Value::array({ 1, 2 }) } };
  const Case cases[] = {
    { "the reply", members, {}, { .needs = "members" }, true, "", false },
    { "any reply when none is needed", Value("ok"), {}, {}, true, "", false },
    { "a refusal",
      Value { { "errorMessage", "Too many requests" }, { "code", 429 } },
      {},
      { .prefix = "Error: " },
      false,
      "Error: Too many requests",
      false },
    { "a refusal by its status code",
      Value { { "statusCode", 403 } },
      {},
      { .needs = "members" },
      false,
      "Error Code: 403",
      false },
    { "a fault", std::nullopt, "timed out", { .needs = "members" }, false, "", true },
    { "another reply", Value { { "clans", Value::array() } }, {}, { .needs = "members" }, false, "", true },
    { "a quiet refusal", Value { { "errorMessage", "Not now." } }, {}, { .quiet = true }, false, "", false },
    { "a quiet fault", std::nullopt, "timed out", { .quiet = true }, false, "", false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = open(false, false);
    HttpCallback pending;
    bool reached = false;
    // The sender only keeps the callback, so the test decides when the answer comes and can look
    // at the cover before it does.
    s->serve([&](HttpCallback done) { pending = std::move(done); },
             [&](const service::Result& r) {
               EXPECT_FALSE(s->covered()) << "the cover is down before the reply is read";
               reached = r.has_value();
             },
             c.how);
    // serve has to run the sender at once, within the call; otherwise the callback would still be
    // empty here.
    ASSERT_TRUE(pending);
    EXPECT_EQ(overlayUp(), !c.how.quiet) << "under the cover while it waits, unless quiet";
    pending(c.reply, c.error);
    EXPECT_FALSE(overlayUp());
    EXPECT_EQ(reached, c.reached);
    if (!c.notice.empty()) { EXPECT_TRUE(says(c.notice)) << c.notice; }
    // For a row without a notice whose reply is nevertheless a refusal, the service's text must
    // not show up anywhere. That is the quiet refusal with "Not now.".
    if (const std::string refusal = service::refusal(c.reply); c.notice.empty() && !refusal.empty()) {
      EXPECT_FALSE(says(refusal)) << "told nothing";
    }
    EXPECT_EQ(errorScreens(), c.errorScreen ? 1u : 0u);
    // Loops over a copy of the child list, because destroying an error screen can take it out of
    // the shell while the loop is still running.
    for (const auto& child : std::vector<platform::display::DisplayObjectPtr>(shell->children()))
      if (auto error = std::dynamic_pointer_cast<ErrorManager>(child)) {
        EXPECT_EQ(error->errorCode()->text(), "Error Code: " + std::string(Screen::SERVICE_FAULT));
        error->destroy();
      }
    s->destroy();
    // Clears the notices from the loader, so the next case does not find the text of this one.
    shell->removeAllChildsFromLoader();
  }

  // The screen's own handling of a refusal and of a fault replaces the telling: a fault with the failure's text,
  // another reply with none.
  auto s = open(false, false);
  HttpCallback pending;
  std::vector<std::string> own;
  const Screen::Serve how { .needs = "members",
                            .refused = [&](const service::Result& r) { own.push_back(service::refusal(r)); },
                            .faulted = [&](const service::Error& e) { own.push_back(e.value_or("none")); },
                            .first = [&] { own.push_back("first"); } };
  // Three answers in turn: a refusal, a fault with a text, and an empty object that lacks
  // "members". The last is a fault without a text, so value_or gives "none".
  for (const auto& [reply, error] : std::vector<std::pair<service::Result, service::Error>> {
           { Value { { "errorMessage", "Full." } }, {} }, { std::nullopt, "timed out" }, { Value::object(), {} } }) {
    s->serve([&](HttpCallback done) { pending = std::move(done); },
             [&](const service::Result&) { own.push_back("ok"); }, how);
    pending(reply, error);
  }
  // first runs ahead of either handler each time, and "ok" never appears.
  EXPECT_EQ(own, (std::vector<std::string> { "first", "Full.", "first", "timed out", "first", "none" }));
  EXPECT_EQ(errorScreens(), 0u);
  EXPECT_FALSE(says("Full."));
  s->destroy();
}

// A single request is sent once however often it is asked while it waits, from the screen or its views, and its
// answer frees it; after the screen's close an answer reaches nothing and the cover is down.
TEST_F(ScreenChores, ASingleRequestIsSentOnceUntilItsAnswerAndNothingOfItOutlivesTheScreen) {
  auto s = open(false, false);
  auto view = std::make_unique<ChoresView>(*s);
  std::vector<HttpCallback> sent;
  int ok = 0;
  // Keeps every callback, so the size of the list is the number of requests that went out and each
  // can be answered in any order.
  const auto send = [&](HttpCallback done) { sent.push_back(std::move(done)); };
  const auto reached = [&](const service::Result&) { ++ok; };
  for (const char* answer : { "reply", "refusal", "fault" }) {
    SCOPED_TRACE(answer);
    sent.clear();
    s->serve(send, reached, { .single = true });
    s->serve(send, reached, { .single = true });
    view->serve(send, reached, { .single = true });
    ASSERT_EQ(sent.size(), 1u) << "the second and third click send nothing";
    s->serve(send, reached);
    ASSERT_EQ(sent.size(), 2u) << "a request that is not single goes its own way";
    // The plain request is answered first, while the single one is still waiting.
    sent[1](Value("ok"), std::nullopt);
    if (std::string(answer) == "reply")
      sent[0](Value("ok"), std::nullopt);
    else if (std::string(answer) == "refusal")
      sent[0](Value { { "errorMessage", "No." } }, std::nullopt);
    else
      sent[0](std::nullopt, "timed out");
    // Sent from the view although the screen made the first one: the hold is shared by a screen
    // and its views, and so is its release.
    view->serve(send, reached, { .single = true });
    ASSERT_EQ(sent.size(), 3u) << "the answer frees it";
    sent[2](Value("ok"), std::nullopt);
    shell->removeAllChildsFromLoader();
  }
  // The first round counts three (the plain request, the single one and the one after it), the
  // other two rounds count two each, as their single request fails: 3 + 2 + 2 = 7.
  EXPECT_EQ(ok, 7);

  // A view's request is the view's: nothing of it reaches the view once it is destroyed, and its cover goes with it.
  sent.clear();
  view->serve(send, reached);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(view->covered());
  view->destroy();
  EXPECT_FALSE(overlayUp());
  // The callback itself outlives the view and may still be called; it must then do nothing, so the
  // count stays at 7.
  sent[0](Value("ok"), std::nullopt);
  EXPECT_EQ(ok, 7);

  sent.clear();
  // The refused handler would raise the count as well, so an unchanged 7 covers both ways into the
  // closed screen, and the missing notice covers the kit's own telling.
  s->serve(send, reached, { .refused = [&](const service::Result&) { ++ok; } });
  ASSERT_EQ(sent.size(), 1u);
  s->destroy();
  EXPECT_FALSE(overlayUp()) << "the cover goes with the screen";
  sent[0](Value { { "errorMessage", "Late." } }, std::nullopt);
  sent.clear();
  EXPECT_EQ(ok, 7);
  EXPECT_FALSE(says("Late."));
}

// A page a frame brings has its parts resolved when it is made, its own wiring, and its missing parts named.
TEST_F(ScreenChores, APageResolvesItsPartsBelowItselfAndItsWiringGoesWithIt) {
  // The shell goes on the stage because this test clicks.
  stage->addChild(shell);
  auto s = open(false, false);
  // One name that is missing everywhere is marked optional, so it gives a null part but is not
  // listed among the missing ones.
  constexpr Screen::Part PAGE[] = { { "btn_ok", Screen::Clip },
                                    { "row_0.nameTxt", Screen::Text },
                                    { "no_such", Screen::Clip, Screen::OPTIONAL } };
  int clicks = 0;
  auto page = std::make_unique<Page>(*s, s->childAt(""), PAGE, "Test page");
  EXPECT_TRUE(page->missingParts().empty());
  EXPECT_EQ(page->part("btn_ok"), s->part("btn_ok"));
  EXPECT_EQ(page->part<TextField>("row_0.nameTxt"), s->part<TextField>("row_0.nameTxt"));
  EXPECT_EQ(page->part("no_such"), nullptr);
  page->wire(page->part("btn_ok"), [&] { ++clicks; });
  feedback_test::click(*s->part("btn_ok"));
  // The new page is made before the assignment frees the old one, so for a moment both exist.
  // Below row_1 there is only nameTxt, so btn_ok and row_0.nameTxt are missing as seen from here.
  page = std::make_unique<Page>(*s, s->part("row_1"), PAGE, "Test page");
  EXPECT_EQ(page->missingParts(), (std::vector<std::string> { "btn_ok", "row_0.nameTxt" }));
  // A required part that is missing still gives a clip rather than null, so code that uses it need
  // not check; missingParts is where the gap is reported.
  EXPECT_TRUE(page->part<platform::display::MovieClip>("btn_ok")) << "a missing required part stands in";
  feedback_test::click(*s->part("btn_ok"));
  EXPECT_EQ(clicks, 1) << "the page made again hears nothing of the one before";
  s->destroy();
}

TEST_F(ScreenChores, OneQuestionAtATimeClosedByItsNoEscapeOrTheClose) {
  stage->addChild(shell);
  auto s = open(false, false);
  int yes = 0;
  s->confirm("First?", [&] { ++yes; });
  // Adds 10 where the first question adds 1, so the total tells which of the two handlers ran: 10
  // means only the second.
  s->confirm("Second?", [&] { yes += 10; });
  ASSERT_TRUE(s->confirmation());
  EXPECT_EQ(s->confirmation()->txt()->text(), "Second?") << "a second question replaces the first";
  EXPECT_EQ(s->confirmation()->parent(), s->part("btn_ok")->parent()) << "the question lies under the root";
  feedback_test::click(*s->confirmation()->btn_confirm());
  EXPECT_EQ(yes, 10);
  EXPECT_FALSE(s->confirmation());

  s->confirm("No?", [&] { ++yes; });
  feedback_test::click(*s->confirmation()->btn_close());
  EXPECT_FALSE(s->confirmation());
  EXPECT_EQ(yes, 10);

  s->confirm("Escape?", [&] { ++yes; });
  // Sent through the stage like a real key press, so the question has to be listening for Escape
  // without being clicked first.
  stage->handleKeyDown(EscapeKeyManager::ESCAPE);
  EXPECT_FALSE(s->confirmation()) << "Escape closes the question";

  s->confirm("Left open?", [&] { ++yes; });
  auto left = s->confirmation();
  // The question is still open here, and closing the screen must take it away without counting as
  // a Yes.
  s->destroy();
  EXPECT_FALSE(left->parent()) << "the close takes the question away";
  EXPECT_EQ(yes, 10);
}

// With StaysOpen a Yes runs its handler and leaves the question up, so the same button can be
// pressed again when the service refuses. The screen ends it with closeConfirmation; Escape and
// the screen's close end it too.
TEST_F(ScreenChores, AQuestionThatStaysOpenUntilItsAnswerIsDone) {
  stage->addChild(shell);
  auto s = open(false, false);
  int yes = 0;
  s->confirm(
      "Again?", [&] { ++yes; }, Screen::OnYes::StaysOpen);
  auto asked = s->confirmation();
  ASSERT_TRUE(asked);
  feedback_test::click(*asked->btn_confirm());
  EXPECT_EQ(yes, 1);
  // The very same question as before, not a new one with the same text.
  EXPECT_EQ(s->confirmation(), asked) << "a refused answer may be confirmed again";
  feedback_test::click(*asked->btn_confirm());
  EXPECT_EQ(yes, 2);
  s->closeConfirmation();
  EXPECT_FALSE(s->confirmation());
  EXPECT_FALSE(asked->parent());

  s->confirm(
      "Escape?", [&] { ++yes; }, Screen::OnYes::StaysOpen);
  stage->handleKeyDown(EscapeKeyManager::ESCAPE);
  EXPECT_FALSE(s->confirmation()) << "Escape closes it all the same";

  // A Yes that asks the next question leaves that one open.
  s->confirm(
      "First?", [&] { s->confirm("Next?", [&] { yes += 10; }); }, Screen::OnYes::StaysOpen);
  // The handler replaces the question while its own Yes is being handled. Whatever is done after
  // the handler must not touch the question that is open by then.
  feedback_test::click(*s->confirmation()->btn_confirm());
  ASSERT_TRUE(s->confirmation());
  EXPECT_EQ(s->confirmation()->txt()->text(), "Next?");
  feedback_test::click(*s->confirmation()->btn_confirm());
  // Two presses on the first question gave 2, and the Yes of "Next?" adds 10.
  EXPECT_EQ(yes, 12);
  EXPECT_FALSE(s->confirmation());

  s->confirm(
      "Left open?", [&] { ++yes; }, Screen::OnYes::StaysOpen);
  auto left = s->confirmation();
  s->destroy();
  EXPECT_FALSE(left->parent()) << "the close takes the question away";
}

TEST_F(ScreenChores, TheScreensTimersEndWithIt) {
  auto s = open(false, false);
  int once = 0, ticks = 0, stopped = 0;
  // After 120 ms the timer of 100 ms has run once and the one of 50 ms twice, at 50 and 100.
  s->after(100, [&] { ++once; });
  s->every(50, [&] { ++ticks; });
  uint64_t early = s->after(100, [&] { ++stopped; });
  // stopTimer also sets the caller's id to 0, so an id kept by a screen cannot later stop some
  // other timer.
  s->stopTimer(early);
  EXPECT_EQ(early, 0u);
  runtime.advance(120);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(stopped, 0);
  // Taken while the repeating timer is still set. One more is added next, which makes before + 1,
  // and the close has to bring the number below that.
  const size_t before = runtime.timerCount();
  s->after(100, [&] { ++once; });
  s->destroy();
  EXPECT_LT(runtime.timerCount(), before + 1) << "destroy clears what is still set";
  // Long enough for the pending timer to run once and the repeating one ten times, had either been
  // left.
  runtime.advance(500);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(ticks, 2);
}

TEST_F(ScreenChores, ASubViewGoesOnceAndAtTheLatestWithItsHost) {
  stage->addChild(shell);
  auto s = open(false, false);
  auto view = std::make_unique<ChoresView>(*s);
  int clicks = 0, later = 0, guarded = 0;
  view->wire(s->part("btn_ok"), [&] { ++clicks; });
  view->after(100, [&] { ++later; });
  // guard wraps a callback so that it runs only while the view lives. This suits callbacks handed
  // to code that may call them at any later time.
  auto callback = view->guard([&] { ++guarded; });
  feedback_test::click(*s->part("btn_ok"));
  callback();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(guarded, 1);

  view->destroy();
  view->destroy();
  EXPECT_EQ(view->teardowns, 1);
  // The button belongs to the screen and is still there to be clicked; only the view's listener
  // has gone from it.
  feedback_test::click(*s->part("btn_ok"));
  callback();
  // Passes the 100 ms of the view's timer, which must have been cleared by the destroy.
  runtime.advance(200);
  EXPECT_EQ(clicks, 1) << "a destroyed view hears nothing";
  EXPECT_EQ(guarded, 1);
  EXPECT_EQ(later, 0);

  auto second = std::make_unique<ChoresView>(*s);
  auto secondCallback = second->guard([&] { ++guarded; });
  // Nobody destroyed the second view, so the host does it on its own close, teardown included. The
  // view object itself still belongs to the test.
  s->destroy();
  EXPECT_TRUE(second->destroyed()) << "the host's close destroys its views";
  EXPECT_EQ(second->teardowns, 1);
  secondCallback();
  EXPECT_EQ(guarded, 1);
}

TEST_F(ScreenChores, AViewCallsThroughItsHostUnderItsOwnCoverAndHearsNothingOnceDestroyed) {
  auto s = open(false, false);
  auto view = std::make_unique<ChoresView>(*s);
  int ok = 0;
  answer("Test.viewCall", Value { { "status", 1 }, { "n", 4 } });
  // No session is named, so the default applies: the id and key go in front of "week", just as for
  // a call from the screen.
  view->call("Test.viewCall", Value::array({ "week" }), [&](const Reply& r) { ok += r.integer("n"); });
  EXPECT_TRUE(view->covered());
  EXPECT_FALSE(s->covered()) << "the cover is the view's";
  EXPECT_TRUE(overlayUp());
  ASSERT_TRUE(runtime.runUntil([&] { return ok > 0; }, 2000));
  EXPECT_EQ(ok, 4);
  EXPECT_FALSE(view->covered());
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(ITEM_OF(LAST_OF(gateway.calls())->parametersValue(), 0), Value::array({ "7", "key", "week" }));

  answer("Test.viewRefused", Value { { "status", 2 }, { "result", "Not this week." } });
  view->call("Test.viewRefused", nullptr, [&](const Reply&) { ++ok; });
  ASSERT_TRUE(runtime.runUntil([&] { return says("Not this week."); }, 2000)) << "told the host's one way";
  EXPECT_EQ(ok, 4);

  // A cover of the view's own goes with it, and so does what its pending call would have done.
  view->cover(true);
  // All three handlers raise the same count, so no answer of any kind can reach the view
  // unnoticed.
  view->call(
      "Test.viewSlow", nullptr, [&](const Reply&) { ++ok; },
      Screen::Call { .refused = [&](const Reply&) { ++ok; }, .faulted = [&](const Value&) { ++ok; } });
  ASSERT_TRUE(runtime.runUntil([&] { return !gateway.unanswered().empty(); }, 2000));
  view->destroy();
  EXPECT_FALSE(overlayUp()) << "the view's cover goes with the view";
  gateway.reply(*FIRST_OF(gateway.unanswered()), Value { { "status", 1 } });
  runtime.advance(500);
  EXPECT_EQ(ok, 4);
  // A destroyed view must neither send a call nor put up a cover; a cover put up now would have no
  // owner left to take it down.
  const size_t sent = gateway.calls().size();
  view->call("Test.afterDestroy", nullptr, [&](const Reply&) { ++ok; });
  runtime.advance(500);
  EXPECT_FALSE(overlayUp()) << "a destroyed view calls nothing";
  EXPECT_EQ(gateway.calls().size(), sent);
  s->destroy();
}

TEST_F(ScreenChores, AWiringMadeAgainDropsWhatTheOneBeforeHeard) {
  stage->addChild(shell);
  auto s = open(false, false);
  int first = 0, second = 0;
  auto wiring = std::make_unique<Wiring>(*s);
  wiring->wire(s->part("btn_ok"), [&] { ++first; });
  feedback_test::click(*s->part("btn_ok"));
  // Replacing the object drops the old listeners: the new wiring is made first, and then the
  // assignment frees the one before. A click afterwards counts once, for the second handler only.
  wiring = std::make_unique<Wiring>(*s);
  wiring->wire(s->part("btn_ok"), [&] { ++second; });
  feedback_test::click(*s->part("btn_ok"));
  EXPECT_EQ(first, 1) << "the page drawn anew hears nothing of the one before";
  EXPECT_EQ(second, 1);
  s->destroy();
  // The closed screen is off the stage where no player can click it: the click goes to the part itself, to show
  // that no listener of the wiring is left on it.
  feedback_test::mouse(*s->part("btn_ok"), platform::display::MouseEvent::CLICK);
  EXPECT_EQ(second, 1) << "the screen's close takes the wiring with it";
}

// Named wirings: one made again under its name drops what the one before heard and leaves the others' alone, also
// when it is made again from its own button's handler (a popup that redraws itself); a dropped name hears nothing,
// and a screen that has gone wires nothing more.
TEST_F(ScreenChores, NamedWiringsGoOneByOneAndWithTheScreen) {
  stage->addChild(shell);
  auto s = open(false, false);
  auto button = s->part("btn_ok"), row = s->part("row_0");
  std::vector<std::string> heard;
  Wirings wirings(*s);
  // The handler draws its own button anew and so replaces the wiring it was called from. n is
  // captured by value because the call that held it is over by the time of the click; the rest
  // lives until the test ends and is captured by reference.
  std::function<void(int)> drawButton = [&](int n) {
    wirings.fresh("button").wire(button, [&, n] {
      heard.push_back("button " + std::to_string(n));
      drawButton(n + 1);
    });
  };
  drawButton(1);
  wirings.fresh("row").wire(row, [&] { heard.push_back("row"); });
  feedback_test::click(*button);
  feedback_test::click(*button);
  feedback_test::mouse(*row, platform::display::MouseEvent::CLICK);
  // Each click was heard once and by the latest drawing. Had the first wiring stayed, the second
  // click would have added another "button 1".
  EXPECT_EQ(heard, (std::vector<std::string> { "button 1", "button 2", "row" }));
  EXPECT_NE(wirings.find("row"), nullptr);
  wirings.drop("row");
  EXPECT_EQ(wirings.find("row"), nullptr);
  feedback_test::mouse(*row, platform::display::MouseEvent::CLICK);
  EXPECT_EQ(heard.size(), 3U) << "a dropped wiring hears nothing";
  s->destroy();
  // fresh still gives back something to wire on after the close, so the caller needs no check, but
  // the wiring takes no effect.
  wirings.fresh("row").wire(row, [&] { heard.push_back("after"); });
  feedback_test::mouse(*row, platform::display::MouseEvent::CLICK);
  feedback_test::mouse(*button, platform::display::MouseEvent::CLICK);
  EXPECT_EQ(heard.size(), 3U) << "the closed screen's wirings hear nothing, and a new one wires nothing";
}

// A view that owns a view of the same host (a room and its invite popup) ends it in its teardown: the host's close
// goes on without touching the freed view (a use after free that the sanitized run reports).
TEST_F(ScreenChores, AViewsTeardownMayFreeTheViewsItOwns) {
  // Counts its own teardown first, then closes and frees the view it owns, so that view disappears
  // while the host is still going through its views.
  class Owner : public ChoresView {
   public:
    explicit Owner(Screen& host) : ChoresView(host) {}
    std::unique_ptr<ChoresView> owned;
    void teardown() override {
      ChoresView::teardown();
      if (owned) owned->destroy();
      owned.reset();
    }
  };
  auto s = open(false, false);
  auto owner = std::make_unique<Owner>(*s);
  int ownedTeardowns = 0;
  // Counts in a variable outside itself, since the object is already freed when the count is
  // checked.
  class Counted : public ChoresView {
   public:
    Counted(Screen& host, int& count) : ChoresView(host), m_count(count) {}
    void teardown() override { ++m_count; }

   private:
    int& m_count;
  };
  // The views are made in the order owner, owned, after, so the one that will be freed lies
  // between the two others.
  owner->owned = std::make_unique<Counted>(*s, ownedTeardowns);
  auto after = std::make_unique<ChoresView>(*s);
  s->destroy();
  EXPECT_EQ(owner->teardowns, 1);
  EXPECT_FALSE(owner->owned);
  EXPECT_EQ(ownedTeardowns, 1);
  EXPECT_TRUE(after->destroyed()) << "the views after the freed one still go";
  EXPECT_EQ(after->teardowns, 1);
}

TEST_F(ScreenChores, APartsTableComposesFragmentsAndKeepsItsNamesWhenCopied) {
  constexpr Screen::Part SLOT[] = { { "iconHolder", Screen::Holder }, { "amountTxt", Screen::Text, Screen::OPTIONAL } };
  PartsTable table = PartsTable { { "btnClose" } }.rows("reward_", 2, SLOT).add(SLOT, "bonusMC");
  const PartsTable copy = table;
  // The original is emptied while the copy is still in use. Names such as "reward_0.iconHolder"
  // are put together by the table, so the copy has to hold them itself and may not point into the
  // original.
  table = PartsTable {};
  std::vector<std::string> names;
  for (const Screen::Part& p : copy.parts()) names.push_back(std::string(p.name) + (p.required ? "" : "?"));
  // rows lists each row's clip and then the parts below it, while add with a prefix lists only the
  // parts: there is no entry for bonusMC alone. A "?" marks an optional part.
  EXPECT_EQ(names, (std::vector<std::string> { "btnClose", "reward_0", "reward_0.iconHolder", "reward_0.amountTxt?",
                                               "reward_1", "reward_1.iconHolder", "reward_1.amountTxt?",
                                               "bonusMC.iconHolder", "bonusMC.amountTxt?" }));
}

TEST_F(ScreenChores, NumberedPartsTakeTheirKindAndTheirFirstNumber) {
  // The arguments after the prefix are the count, the kind and the first number: 2 from 1 gives
  // tab_1 and tab_2, 1 from 0 gives txt_0.
  const PartsTable table = PartsTable { { "btnClose" } }
                               .numbered("tab_", 2, Screen::Clip, 1)
                               .numbered("txt_", 1, Screen::Text, 0, Screen::OPTIONAL);
  std::vector<std::string> names;
  for (const Screen::Part& p : table.parts())
    names.push_back(std::string(p.name) + ":" + std::to_string(p.kind) + (p.required ? "" : "?"));
  // The digit is the kind's number, 0 for a part given without a kind, so a change in the order of
  // the kinds also shows up here.
  EXPECT_EQ(names, (std::vector<std::string> { "btnClose:0", "tab_1:2", "tab_2:2", "txt_0:3?" }));
}

struct ChoresMember {
  std::string_view name;
  int figure;
};
constexpr ChoresMember CHORES_MEMBERS[] = { { "Test.MemberA", 1 }, { "Test.MemberB", 2 } };

// Takes the shell, the movie and its row of the table. It keeps only the figure, by which the test
// can tell the row it was made from.
class MemberScreen : public Destroyable {
 public:
  MemberScreen(main&, const platform::display::DisplayObjectPtr&, const ChoresMember& member) : figure(member.figure) {}
  void destroy() override {}
  int figure;
};
// Stands at namespace scope, so no test has to register the members itself.
DW_REGISTER_FEATURE_MEMBERS(MemberScreen, CHORES_MEMBERS);

TEST_F(ScreenChores, AMemberTableRegistersOneScreenUnderEachMembersName) {
  for (const ChoresMember& m : CHORES_MEMBERS) {
    // The registry knows a screen by its feature class name, so the member's name is converted
    // before it is looked up. The movie may be null here because MemberScreen never uses it.
    auto made = std::dynamic_pointer_cast<MemberScreen>(
        FeatureRegistry::instance().make(featureClassName(m.name), *shell, nullptr));
    ASSERT_TRUE(made) << m.name;
    // One class stands behind both names, so only the figure shows that each name brought its own
    // row: 1 for the first, 2 for the second.
    EXPECT_EQ(made->figure, m.figure);
  }
}

}  // namespace
}  // namespace dw::test
