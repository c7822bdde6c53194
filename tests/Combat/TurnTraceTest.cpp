// The battle trace: silent while off, its ring and line format, the stall alarm on the virtual clock, the overlay
// over the shell, and the loopback feed that replays the ring to a client that connects late.
#include <algorithm>
#include <sstream>

#include "Combat/TurnTrace.h"
#include "platform/net/tcp/LineServer.h"
#include "support/BattleFixture.h"
#include "support/LinePeer.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// TurnTrace keeps its lines and switches in statics, so the fixture resets them on both sides of a
// test and turns the trace on after the reset. The battle is started with the fixture's shell,
// which is where the overlay is looked up later.
class TurnTraceTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    TurnTrace::reset();
    TurnTrace::ENABLED = true;
    BattleManager::init(nullptr, shell.get(), "", "");
  }
  void TearDown() override {
    TurnTrace::reset();
    TurnTrace::ENABLED = false;
    TurnTrace::TCP_ENABLED = false;
    // The feed test overwrites the port and both switches; putting them back keeps its choice from
    // reaching the next test.
    TurnTrace::TCP_PORT = 7777;
    BattleTest::TearDown();
  }
  // Splits the dump at its newlines. An empty dump gives an empty list, while a blank line inside
  // the dump is kept as "", which the alarm test relies on.
  static std::vector<std::string> lines() {
    std::vector<std::string> out;
    std::string all = TurnTrace::dump(), line;
    std::istringstream in(all);
    while (std::getline(in, line)) out.push_back(line);
    return out;
  }
};

TEST_F(TurnTraceTest, OffItKeepsNothingAndDrawsNothing) {
  TurnTrace::ENABLED = false;
  TurnTrace::begin();
  TurnTrace::mark("TURN", "x");
  TurnTrace::actor("player", 0);
  TurnTrace::fail("LOAD", "movie", "gone");
  EXPECT_EQ(TurnTrace::dump(), "");
  EXPECT_EQ(TurnTrace::overlayText(), "");
  EXPECT_FALSE(shell->getChildByName("turnTrace"));
}

TEST_F(TurnTraceTest, LinesCarryTheTimeSinceBeginAndTheRingKeepsTheLastSixty) {
  BattleVars::MATCH_RUNNING = false;  // no alarm here
  // Time passes before begin, so the [0.000] below proves that stamps count from begin and not
  // from the start of the clock.
  runtime.advance(5000);
  TurnTrace::begin();
  EXPECT_EQ(TurnTrace::dump(), "[0.000] BATTLE: begin  sink=off");
  runtime.advance(12045);
  BattleVars::AUTO_BATTLE = false;
  // The flag is up just while the actor line is written, because that line prints it. No virtual
  // time passes in between, so the alarm has no chance to fire.
  BattleVars::MATCH_RUNNING = true;
  TurnTrace::actor("enemy", 2);
  BattleVars::MATCH_RUNNING = false;
  // An empty reason is printed as "?".
  TurnTrace::fail("LOAD", "skill_7", "");
  EXPECT_EQ(ITEM_OF(lines(), 1), "[12.045] TURN: actor=enemy#2 autoBattle=false match=true");
  EXPECT_EQ(ITEM_OF(lines(), 2), "[12.045] LOAD: !! skill_7 -> ?");
  for (int i = 4; i <= 60; ++i) TurnTrace::mark("CAST", std::to_string(i));  // line i
  ASSERT_EQ(lines().size(), 60u);
  TurnTrace::mark("CAST", "61");
  ASSERT_EQ(lines().size(), 60u);
  EXPECT_EQ(FIRST_OF(lines()), "[12.045] TURN: actor=enemy#2 autoBattle=false match=true") << "the first line went";
  EXPECT_EQ(LAST_OF(lines()), "[12.045] CAST: 61");
  // The overlay over the shell shows the last fourteen, each on its own line.
  std::string shown = TurnTrace::overlayText();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 14);
  // With 61 as the newest line, fourteen lines reach back to 61 - 14 + 1 = 48. Searching with
  // rfind from position 0 matches at the very start of the text or not at all.
  EXPECT_EQ(shown.rfind("[12.045] CAST: 48\n", 0), 0u) << shown;
  ASSERT_TRUE(shell->getChildByName("turnTrace"));
  EXPECT_EQ(shell->getChildAt(shell->numChildren() - 1)->name(), "turnTrace") << "on top of the shell";
  TurnTrace::end();
  EXPECT_FALSE(shell->getChildByName("turnTrace"));
}

TEST_F(TurnTraceTest, AQuietRunningMatchRaisesOneAlarmUntilTheNextMark) {
  BattleVars::MATCH_RUNNING = true;
  TurnTrace::begin();
  // 11.5 s of silence is still short of the 12 s that the alarm text names.
  runtime.advance(11500);
  EXPECT_FALSE(TurnTrace::stalled());
  // The silence now lasts 31.5 s, long enough for a repeating alarm to show itself as extra lines.
  // The four expected are begin, a blank and the two starred ones.
  runtime.advance(20000);
  EXPECT_TRUE(TurnTrace::stalled());
  auto all = lines();
  ASSERT_EQ(all.size(), 4u) << "one alarm of three lines, not one a second";
  EXPECT_EQ(all[1], "");
  EXPECT_EQ(all[2], "*** NO TURN PROGRESS FOR 12s ***");
  EXPECT_EQ(all[3], "*** last event above is where it died ***");
  TurnTrace::mark("TURN", "again");
  EXPECT_FALSE(TurnTrace::stalled());
  // A match that is not running never stalls.
  BattleVars::MATCH_RUNNING = false;
  runtime.advance(60000);
  EXPECT_FALSE(TurnTrace::stalled());
  // The four lines from before plus the "again" mark; a minute without a running match added
  // nothing.
  EXPECT_EQ(lines().size(), 5u);
}

TEST_F(TurnTraceTest, TheFeedTakesTheFirstFreePortAndReplaysTheRingToALateClient) {
  // Find two neighbouring free ports, and hold the first so the trace passes over it.
  std::unique_ptr<platform::LineServer> held;
  uint16_t first = 0;
  for (int tries = 0; tries < 20 && !held; ++tries) {
    // Port 0 asks the system for a free port.
    auto probe = platform::LineServer::listen(runtime, 0);
    ASSERT_TRUE(probe);
    first = probe->port();
    // The probe has to let go of the port before it can be bound again by number.
    probe.reset();
    // Keeps room above the held port for the trace's further tries, well short of the 65535 limit.
    if (first >= 65000) continue;
    held = platform::LineServer::listen(runtime, first);
  }
  ASSERT_TRUE(held);
  TurnTrace::TCP_ENABLED = true;
  TurnTrace::TCP_PORT = first;
  // Without the staff tools the switch opens no socket.
  Character::DEBUG_TOOLS = false;
  TurnTrace::begin();
  EXPECT_EQ(TurnTrace::boundPort(), -1);
  EXPECT_EQ(ITEM_OF(lines(), 0), "[0.000] BATTLE: begin  sink=off");
  TurnTrace::end();
  Character::DEBUG_TOOLS = true;
  TurnTrace::begin();
  // The first port is taken by the held server, so the trace must land strictly above it and
  // within its number of tries.
  ASSERT_GT(TurnTrace::boundPort(), first);
  ASSERT_LT(TurnTrace::boundPort(), first + TurnTrace::TCP_PORT_TRIES);
  EXPECT_EQ(ITEM_OF(lines(), 0), "[0.000] BATTLE: begin  sink=tcp:" + std::to_string(TurnTrace::boundPort()));
  // Begin plus 19 marks make the 20 events that the replay header announces.
  for (int i = 1; i <= 19; ++i) TurnTrace::mark("TURN", std::to_string(i));

  // The client connects after the marks, so what it reads before "--- live ---" can come from the
  // ring alone.
  LinePeer client(static_cast<uint16_t>(TurnTrace::boundPort()));
  EXPECT_EQ(client.line(runtime), "--- TurnTrace attached, replaying 20 events ---");
  for (const std::string& kept : lines()) EXPECT_EQ(client.line(runtime), kept);
  EXPECT_EQ(client.line(runtime), "--- live ---");
  TurnTrace::mark("CAST", "live one");
  EXPECT_EQ(client.line(runtime), "[0.000] CAST: live one");
  TurnTrace::end();
  EXPECT_EQ(client.line(runtime), "--- battle end ---");
}

}  // namespace
}  // namespace dw::test
