/*
 * Exercises the version check that decides whether start-up may go on, against scripted replies
 * and once against a local server. The fixture stands in for the shell with three callbacks that
 * record update requests, notices and version labels, while start builds a new splash and task and
 * counts their events. Replies are then driven by advancing the virtual clock, and the results are
 * read from the splash text, the counters and the static Character fields. The gateway factory,
 * the call layer and Character are shared state, so they are reset around each test.
 */
#include <gtest/gtest.h>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "account/SplashScreen.h"
#include "amf/amfConnect.h"
#include "com/net/Deployment.h"
#include "com/net/Network.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "platform/runtime/Runtime.h"
#include "support/DevServer.h"
#include "support/FakeShell.h"
#include "support/ListReads.h"
#include "support/StageClick.h"
#include "tasks/core/VersionCheckTask.h"

using namespace dw;
using platform::Value;

namespace {

class VersionCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime.makeCurrent();
    Network::use(&http);
    amfConnect::resetAll();
    Character::reset();
    // The callbacks only record, so a test can tell which route an answer took.
    shell.getUpdate = [this] { ++updates; };
    shell.getNotice = [this](std::string_view text) { notices.emplace_back(text); };
    shell.updateVersionLabel = [this](std::string text) { labels.push_back(std::move(text)); };
  }
  void TearDown() override {
    // The task was created with the fixture's shell and call manager, so it is dropped first,
    // before the layers it uses are reset.
    task.reset();
    amfConnect::resetAll();
    // The factories set by the tests capture a local gateway by reference. It is gone by now, so
    // the factory must be replaced.
    amfConnect::useGateway({});
    Network::use(nullptr);
    Character::reset();
  }
  // Can be called several times in one test: the splash and task are new, but the counters keep
  // adding up.
  void start() {
    splash = SplashScreen::create(test::makeSplashArt());
    task = VersionCheckTask::create(shell, &amf);
    task->addEventListener(std::string(TaskEvent::COMPLETE), [this](platform::display::Event&) { ++completes; });
    task->addEventListener(std::string(TaskEvent::ERROR), [this](platform::display::Event&) { ++errors; });
    task->start(splash);
  }
  std::string status() const {
    auto field = std::dynamic_pointer_cast<platform::display::TextField>(splash->part("progressBar.titleTxt"));
    return field ? field->text() : "";
  }

  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  // Declared between the clock it takes and the HTTP client that takes it; the order of these
  // members is the order of their construction.
  platform::Runtime runtime { clock };
  platform::HttpClient http { runtime };
  AmfManager amf;
  VersionCheckTask::Shell shell;
  std::shared_ptr<SplashScreen> splash;
  std::shared_ptr<VersionCheckTask> task;
  int completes = 0, errors = 0, updates = 0;
  std::vector<std::string> notices, labels;
};

// Faults that repeat end, as a call whose retries ran out does, on the call layer's reconnect notice; nothing more is
// sent until its button is pressed, which starts the check over, and a good answer then completes the start.
TEST_F(VersionCheckTest, RepeatedFaultsEndOnTheReconnectNoticeWhoseButtonChecksAgain) {
  test::FakeShell fake(&runtime);
  fake.install();
  platform::amf::ScriptedGateway gateway(runtime);
  amfConnect::useGateway([&] { return gateway.connect(); });
  // Captured by reference in the answer below, so changing it later turns the same gateway from
  // faults to success.
  bool failing = true;
  gateway.answer("SystemLogin.checkVersion", [&failing](const auto&) {
    platform::amf::ScriptedGateway::Answer answer;
    if (failing) {
      answer.kind = platform::amf::ScriptedGateway::Answer::Kind::Fault;
      answer.body = { { "code", "AMF.Fault" }, { "description", "boom" } };
    } else {
      answer.kind = platform::amf::ScriptedGateway::Answer::Kind::Result;
      answer.body = { { "status", 1 }, { "_", 7 }, { "__", "k" }, { "cdn", "c/" } };
    }
    return std::optional(answer);
  });
  start();
  // The first 100 ms cover the first call. The remaining faults need one delay fewer than
  // MAX_FAULTS, so this leaves a delay to spare.
  runtime.advance(100 + VersionCheckTask::MAX_FAULTS * VersionCheckTask::RETRY_DELAY_MS);
  EXPECT_EQ(task->errorCount(), VersionCheckTask::MAX_FAULTS);
  EXPECT_EQ(status(), "Unable to connect to the server. boom");
  ASSERT_TRUE(amfConnect::noticeShown());
  runtime.advance(10 * VersionCheckTask::RETRY_DELAY_MS);
  EXPECT_EQ(gateway.callCount(), size_t(VersionCheckTask::MAX_FAULTS)) << "nothing is sent behind the notice";
  EXPECT_EQ(completes, 0);

  std::shared_ptr<platform::display::DisplayObjectContainer> notice;
  // The notice is recognised by the button it contains, not by its type or position.
  for (const auto& child : fake.loader()->children())
    if (auto c = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(child))
      if (c->getChildByName("btn_reconnect")) notice = c;
  ASSERT_TRUE(notice);
  // Must change before the click, since the button sends the check again and would otherwise get
  // another fault.
  failing = false;
  EXPECT_TRUE(dw::test::clickOnStage(notice->getChildByName("btn_reconnect")));
  EXPECT_FALSE(amfConnect::noticeShown());
  runtime.advance(100);
  // Exactly one more call: the button starts a single new check.
  EXPECT_EQ(gateway.callCount(), size_t(VersionCheckTask::MAX_FAULTS) + 1);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(Character::cdn, "c/");
}

}  // namespace

TEST_F(VersionCheckTest, TheLocalServerLetsTheBuildPlayAndHandsOverWhatLoginNeeds) {
  test::DevServer server;
  ASSERT_TRUE(server.ok()) << server.error();
  Deployment::setWebHost(server.httpUrl());
  // Differs from the version the server reports, so the later comparison proves that the reply
  // replaced it.
  Character::client_version = "0.0.1";
  start();
  EXPECT_EQ(status(), "Checking version...");
  ASSERT_TRUE(runtime.runUntil([&] { return completes > 0; }, 10000)) << status();
  EXPECT_EQ(status(), "Already latest version");
  EXPECT_EQ(Character::login_cipher_key.size(), 16u);
  EXPECT_GE(Character::login_cipher_iv, 1e9);
  EXPECT_EQ(Character::cdn, server.httpUrl("/"));
  EXPECT_FALSE(Character::storage_delete);
  EXPECT_EQ(Character::client_version, "1.0.22");
  EXPECT_EQ(labels, (std::vector<std::string> { "1.0.22" }));
  EXPECT_EQ(errors, 0);
}

TEST_F(VersionCheckTest, AnyOtherAnswerStopsTheStartOnAFullBarWithItsMessage) {
  struct Case {
    Value reply;
    std::string status;
    int updates;
    size_t notices;
  };
  // Status 2 asks for an update and 3 shows a notice; other codes are named in the message. A
  // numeric string counts as its number, so "2" behaves like 2, while "abc", an empty string or a
  // missing status leaves the code out.
  const Case cases[] = {
    { { { "status", 2 } }, "Please update your game.", 1, 0 },
    { { { "status", 3 } }, "Game is under maintenance.", 0, 1 },
    { { { "status", 5 } }, "Failed to start the game. Error Code: 5", 0, 0 },
    { { { "status", "7" } }, "Failed to start the game. Error Code: 7", 0, 0 },
    { { { "status", "2" } }, "Please update your game.", 1, 0 },
    // No status at all: no code to show.
    { { { "status", "abc" } }, "Failed to start the game.", 0, 0 },
    { { { "status", "" } }, "Failed to start the game.", 0, 0 },
    { { { "result", "x" } }, "Failed to start the game.", 0, 0 },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // A new gateway for each case lets the call count start from zero.
    platform::amf::ScriptedGateway gateway(runtime);
    amfConnect::useGateway([&] { return gateway.connect(); });
    gateway.answerWith("SystemLogin.checkVersion", c.reply);
    updates = 0;
    notices.clear();
    Character::build_num = "Build-7";
    start();
    runtime.advance(100);
    ASSERT_EQ(gateway.callCount(), 1u);
    // The build number is wrapped twice: the call has one argument, which is itself an array.
    EXPECT_EQ(gateway.last()->parametersValue(), Value::array({ Value::array({ "Build-7" }) }));
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(splash->shown(), 1);
    EXPECT_EQ(updates, c.updates);
    EXPECT_EQ(notices.size(), c.notices);
    if (c.notices) { EXPECT_EQ(ITEM_OF(notices, 0), "The game is under active maintenance, please check back later!"); }
    EXPECT_EQ(completes + errors, 0) << "the start stops on the splash";
    // The task and the call layer let go of this case's gateway before it is destroyed at the end
    // of the loop body.
    task.reset();
    amfConnect::resetAll();
  }
}

// The delay between attempts starts after a fault: one fault at 100 ms, then a second call after
// one RETRY_DELAY_MS. The status shows the running count until the limit replaces it with the
// fault's description.
TEST_F(VersionCheckTest, AFaultCountsAndReallySendsTheCheckAgainUntilTheTenth) {
  platform::amf::ScriptedGateway gateway(runtime);
  amfConnect::useGateway([&] { return gateway.connect(); });
  gateway.answer("SystemLogin.checkVersion", [](const auto&) {
    platform::amf::ScriptedGateway::Answer fault;
    fault.kind = platform::amf::ScriptedGateway::Answer::Kind::Fault;
    fault.body = { { "code", "Server.Error" }, { "description", "database down" } };
    return std::optional(fault);
  });
  start();
  runtime.advance(100);
  EXPECT_EQ(task->errorCount(), 1);
  EXPECT_EQ(status(), "Disconnected from the server. Re-trying to connect (1)");
  runtime.advance(VersionCheckTask::RETRY_DELAY_MS);
  EXPECT_EQ(gateway.callCount(), 2u) << "the check was sent again";
  EXPECT_EQ(status(), "Disconnected from the server. Re-trying to connect (2)");
  // Far more time than the remaining attempts need, so a count that stays at the limit shows that
  // the sending has stopped.
  runtime.advance(20 * VersionCheckTask::RETRY_DELAY_MS);
  EXPECT_EQ(task->errorCount(), VersionCheckTask::MAX_FAULTS);
  EXPECT_EQ(gateway.callCount(), size_t(VersionCheckTask::MAX_FAULTS));
  EXPECT_EQ(status(), "Unable to connect to the server. database down");

  // A fault answer that comes good: the next check's success completes the task.
  task.reset();
  // Replaces the fault answer for the same command, so the new task gets a success on its first
  // call.
  gateway.answerWith("SystemLogin.checkVersion", Value { { "status", 1 }, { "_", 7 }, { "__", "k" }, { "cdn", "c/" } });
  start();
  runtime.advance(100);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(Character::cdn, "c/");
  EXPECT_TRUE(labels.empty()) << "no client_version in the reply leaves the label alone";

  // A success without a key keeps none, not the text "null" that a later login reply without one would match.
  task.reset();
  gateway.answerWith("SystemLogin.checkVersion", Value { { "status", 1 }, { "_", 7 }, { "cdn", "c/" } });
  start();
  runtime.advance(100);
  // The second completion of this test, as the counter was not reset after the first.
  EXPECT_EQ(completes, 2);
  // Character is not reset between the two runs, so this also shows that the key of the earlier
  // success does not linger.
  EXPECT_EQ(Character::login_cipher_key, "");
}
