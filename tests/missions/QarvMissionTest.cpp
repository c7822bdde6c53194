// Community missions on small mission movies of their own, against a scripted gateway: the launch and its failures,
// the script's chains (dialogue lines, waiting chains, the step counter), the reward claim before the last lines,
// a refused claim, a run without reward, the set-up failures, and the end of the run from any point.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MissionRunnerFixture.h"
#include "brisquell/Central.h"
#include "missions/qarv/QarvMission.h"
#include "shell/Dialogue.h"
#include "shell/MissionReward.h"
#include "shell/Notices.h"
#include "support/ListReads.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::amf::ScriptedGateway;

// The npc key is left out when no speaker is given; the dialogue then shows the portrait "shin".
Value line(const std::string& text, const std::string& npc = "") {
  Value e = { { "type", "text" }, { "text", text } };
  if (!npc.empty()) e["npc"] = npc;
  return e;
}
const Value FINISH = { { "type", "finish" } };

class QarvMissionTest : public MissionRunnerTest {
 protected:
  void SetUp() override {
    MissionRunnerTest::SetUp();
    assets->setBaseUrl(content.path().string());
    std::filesystem::create_directories(content.path() / "mission");
    Character::character_name = "Kaito";
    // The reply is read when the claim arrives, so a test can change claimReply after SetUp. The
    // arguments of each claim are kept for the checks.
    gateway.answer("CustomMission.finishQarv", [this](const ScriptedGateway::Call& call) {
      claims.push_back(argsOf(call));
      return ScriptedGateway::Answer { ScriptedGateway::Answer::Kind::Result, claimReply };
    });
  }
  // A mission movie holding only its script, exported under the class the runner looks for.
  void movie(const std::string& id, const Value& script, const std::string& className = "") {
    // A string is written as it stands and anything else as JSON. That lets a test put an
    // unreadable script into a movie that is itself well formed.
    Value text = { { "type", "text" },
                   { "class", className.empty() ? "Mission_" + id : className },
                   { "text", script.is_string() ? script.get<std::string>() : script.dump() } };
    Value doc = { { "format", "dwmovie" }, { "version", 1 }, { "symbols", Value::array({ text }) } };
    std::ofstream(content.path() / "mission" / ("qarv_" + id + ".dwm")) << doc.dump();
  }
  void steps(const std::string& id, Value list) {
    // Wraps a list of steps in the smallest script the runner accepts, with an id derived from the
    // movie's.
    movie(id, { { "id", "msn_" + id }, { "mapType", 0 }, { "steps", std::move(list) } });
  }
  void settle() {
    // Waits for the gateway's answers and the end of the run. A run held up by an open line or
    // reward screen does not end, so the wait stops at its limit, and the frames after it let the
    // screens catch up.
    runtime.runUntil([&] { return gateway.unanswered().empty() && !shell->qarvMission; }, 300);
    for (int i = 0; i < 10; ++i) runtime.advance(25);
  }
  std::shared_ptr<QarvMission> run(const std::string& id, const std::string& reward = "") {
    shell->startQarv2016Mission(id, reward);
    // Kept in a pointer of its own, since the shell lets go of a run that ends, and the tests
    // still look at it afterwards. It is null when the launch was refused.
    auto started = shell->qarvMission;
    runtime.runUntil([&] { return !started || started->destroyed() || started->missionObject(); }, 2000);
    for (int i = 0; i < 5; ++i) runtime.advance(25);
    return started;
  }
  // Empty text means that no line is open; next() and readAll() rely on this, so a script line in
  // these tests must not be empty.
  std::string openLine() {
    return shell->dialogue && shell->dialogue->parent() && !shell->dialogue_texts.empty()
               ? FIRST_OF(shell->dialogue_texts)
               : "";
  }
  std::string openPortrait() { return shell->dialogue && shell->dialogue->parent() ? shell->dialogue->portrait() : ""; }
  // Closes the open line; returns it.
  std::string next() {
    // The text is read before the box is told to go on, because that call moves the dialogue past
    // it. The frames after it give the chain time to open its next line.
    const std::string shown = openLine();
    if (!shown.empty()) shell->nextDialog();
    for (int i = 0; i < 3; ++i) runtime.advance(25);
    return shown;
  }
  std::vector<std::string> readAll() {
    std::vector<std::string> seen;
    // Stops at the first moment without an open line, so lines behind a reward screen are not read
    // until that screen is closed.
    for (std::string l = next(); !l.empty(); l = next()) seen.push_back(l);
    return seen;
  }
  std::shared_ptr<MissionReward> rewardScreen() {
    for (const auto& child : shell->loader()->children())
      if (auto popup = std::dynamic_pointer_cast<MissionReward>(child)) return popup;
    return nullptr;
  }
  bool villageShown() {
    // Being kept by the shell is not enough: the village must also be in the loader and visible.
    auto village = shell->keptScreen("Panels.Village");
    return village && village->parent() == shell->loader().get() && village->visible();
  }

  TempFolder content { "dw_qarv_missions" };
  std::vector<Value> claims;
  // A claim that succeeds, used unless a test sets another reply.
  Value claimReply = { { "status", 1 }, { "xp", 40 },        { "gold", 25 },  { "tp", 2 },
                       { "ss", 0 },     { "xp_curr", 1234 }, { "level", 12 }, { "level_up", false } };
};

TEST_F(QarvMissionTest, TheFirstChainIsAskedAtStepZeroAndShowsOneBoxPerLine) {
  // Three entries between the second and the last line, a null, a hide and an mc, show no box and
  // must not hold the chain up.
  steps("7", Value::array({ { { "step", 0 },
                              { "events", Value::array({ line("(name), (name)!", "yudai"),
                                                         line("[playername] and on"),
                                                         nullptr,
                                                         { { "type", "hide" } },
                                                         { { "type", "mc" } },
                                                         line("last") }) } } }));
  auto mission = run("7");
  ASSERT_TRUE(mission && mission->missionObject());
  EXPECT_EQ(shell->qarvMission, mission);
  // The chain was asked at step 0, and taking it raised the counter to 1 at once, before its lines
  // are read.
  EXPECT_EQ(mission->step(), 1u) << "the counter counts the chain being run";
  EXPECT_EQ(mission->curMissionID(), "msn_7");
  // The cast must name the exact type stored, here a weak pointer, or any_cast throws.
  EXPECT_TRUE(std::any_cast<std::weak_ptr<QarvMission>>(brisquell::Central::mission).lock() == mission);
  EXPECT_TRUE(brisquell::Central::main.has_value() && brisquell::Central::battle.has_value());
  EXPECT_EQ(openLine(), "Kaito, Kaito!");
  EXPECT_EQ(openPortrait(), "yudai");
  next();
  EXPECT_EQ(openLine(), "Kaito and on") << "the dialogue puts the name for [playername]";
  EXPECT_EQ(openPortrait(), "shin");
  next();
  // One closing is enough to get from the second line to this one, which shows that the entries
  // between them were skipped.
  EXPECT_EQ(next(), "last");
  EXPECT_FALSE(mission->dialogueOpen());
  EXPECT_EQ(mission->step(), 1u) << "nothing answered the end of the chain";
  EXPECT_FALSE(mission->destroyed());
}

TEST_F(QarvMissionTest, AFinishingChainClaimsBeforeItsLinesAndEndsAfterThemWithoutASecondClaim) {
  steps("8", Value::array(
                 { { { "step", 0 }, { "events", Value::array({ line("well done"), line("farewell"), FINISH }) } } }));
  // Read before the run, so that the check is on the 25 gained and not on a fixed total.
  const int gold = platform::parseInt(Character::character_gold.get());
  auto mission = run("8", "cm_8");
  settle();
  ASSERT_EQ(claims.size(), 1u);
  // The reward id given at the launch goes out as the last argument.
  EXPECT_EQ(claims[0], Value::array({ 70001, "session-1", "cm_8" }));
  EXPECT_TRUE(openLine().empty()) << "the reward screen comes before the lines";
  auto reward = rewardScreen();
  ASSERT_TRUE(reward);
  // Experience and level are taken from xp_curr and level in the reply; the 40 in xp is not added
  // to the 1234.
  EXPECT_EQ(Character::character_xp, "1234");
  EXPECT_EQ(Character::character_lvl, "12");
  EXPECT_EQ(Character::character_tp, "12");
  EXPECT_EQ(Character::character_ss, 4) << "an ss of 0 adds nothing";
  EXPECT_EQ(platform::parseInt(Character::character_gold.get()), gold + 25) << "the reward screen adds the gold, once";
  // The lines wait behind the reward screen, so it has to be closed before they can be read.
  reward->closePop();
  for (int i = 0; i < 3; ++i) runtime.advance(25);
  EXPECT_EQ(readAll(), (std::vector<std::string> { "well done", "farewell" }));
  EXPECT_TRUE(mission->destroyed());
  EXPECT_FALSE(shell->qarvMission);
  // The finish entry is reached only after the lines, when the reward has long been claimed; it
  // ends the run and sends nothing more.
  EXPECT_EQ(claims.size(), 1u);
  EXPECT_TRUE(villageShown());
}

TEST_F(QarvMissionTest, ARefusedClaimShowsWhyAndTheChainStillRunsToTheVillage) {
  struct Case {
    Value reply;
    std::string shown;
  };
  // The server's own text is shown when the reply has one, otherwise the runner's standard
  // message.
  for (const Case& c : { Case { { { "status", 2 }, { "result", "Already claimed today." } }, "Already claimed today." },
                         { { { "status", 0 } }, std::string(QarvMission::CLAIM_FAILED) } }) {
    claims.clear();
    recording->messages.clear();
    claimReply = c.reply;
    // Each round writes the same movie file again, so the cases differ only in the reply.
    steps("9", Value::array({ { { "step", 0 }, { "events", Value::array({ line("the end"), FINISH }) } } }));
    auto mission = run("9", "cm_9");
    settle();
    ASSERT_EQ(recording->messages, std::vector<std::string> { c.shown });
    EXPECT_EQ(readAll(), std::vector<std::string> { "the end" });
    EXPECT_TRUE(mission->destroyed());
    EXPECT_EQ(claims.size(), 1u);
    // A refusal leaves out the reward screen, and the lines open without waiting for one.
    EXPECT_FALSE(rewardScreen());
  }
}

TEST_F(QarvMissionTest, ARunWithoutRewardSaysSoAndAFailSaysFailed) {
  struct Case {
    Value last;
    std::string_view shown;
  };
  // The launch has no reward id here, so a finish sends no claim and shows its own message
  // instead.
  for (const Case& c :
       { Case { FINISH, QarvMission::DEBUG_COMPLETE }, { { { "type", "fail" } }, QarvMission::FAILED } }) {
    recording->messages.clear();
    // The ending entry comes first, so the line after it would show if the chain went on past its
    // end.
    steps("10", Value::array({ { { "step", 0 }, { "events", Value::array({ c.last, line("never shown") }) } } }));
    auto mission = run("10");
    settle();
    EXPECT_EQ(recording->messages, std::vector<std::string> { std::string(c.shown) });
    EXPECT_TRUE(mission->destroyed());
    EXPECT_TRUE(openLine().empty());
    EXPECT_TRUE(claims.empty());
    EXPECT_TRUE(villageShown());
  }
}

TEST_F(QarvMissionTest, ChainsArrivingDuringALineWaitOneAtATime) {
  steps("11", Value::array({ { { "step", 0 }, { "events", Value::array({ line("first"), line("second") }) } } }));
  auto mission = run("11");
  ASSERT_EQ(openLine(), "first");
  // Without the second argument a chain that arrives during an open line is thrown away; with 1 it
  // waits for its turn.
  mission->setEventData(Value::array({ line("dropped") }));
  mission->setEventData(Value::array({ line("waiting") }), 1);
  // 1 from the opening chain plus one for each of the two calls.
  EXPECT_EQ(mission->step(), 3u) << "each chain counts, even the dropped one";
  // The waiting chain starts only after "second", the last line of the chain that was running.
  EXPECT_EQ(readAll(), (std::vector<std::string> { "first", "second", "waiting" }));
  // No chain is running any more, and still the empty one raises the counter from 3 to 4;
  // prevMissionStep() takes that one back.
  mission->setEventData(Value::array());
  EXPECT_EQ(mission->step(), 4u) << "an empty chain advances and runs nothing";
  mission->prevMissionStep();
  EXPECT_EQ(mission->step(), 3u);
  // The script has an entry for step 0 and the empty event only, and false tells the caller that
  // nothing was started.
  EXPECT_FALSE(mission->dispatchGameEvent("EnterMap")) << "no entry for that event";
}

TEST_F(QarvMissionTest, DestroyDuringALineTakesTheBoxAwayAndTheScriptCanChangeNothingAfterwards) {
  steps("12", Value::array({ { { "step", 0 }, { "events", Value::array({ line("open"), line("never") }) } } }));
  auto mission = run("12");
  ASSERT_EQ(openLine(), "open");
  // The shell drops its pointer when the run ends, so the box is kept here to see that it left the
  // screen.
  auto box = shell->dialogue;
  mission->destroy();
  EXPECT_FALSE(box->parent());
  EXPECT_FALSE(shell->dialogue);
  // A callback left behind could carry the ended chain on to its next line.
  EXPECT_FALSE(shell->dialogue_callback);
  EXPECT_FALSE(mission->holder()->parent());
  EXPECT_FALSE(shell->qarvMission);
  EXPECT_TRUE(villageShown());
  const uint32_t step = mission->step();
  // From here on each call comes too late: none may move the counter, open a line, show a message
  // or send a claim, and a second destroy() changes nothing either.
  mission->setEventData(Value::array({ line("late") }));
  EXPECT_FALSE(mission->dispatchGameEvent(""));
  mission->completeMission();
  mission->destroy();
  EXPECT_EQ(mission->step(), step);
  EXPECT_TRUE(openLine().empty());
  EXPECT_TRUE(recording->messages.empty());
  EXPECT_TRUE(claims.empty());
}

TEST_F(QarvMissionTest, SetUpFailuresEndTheRunWithTheReason) {
  struct Case {
    const char* id;
    std::function<void()> make;
    std::string shownStartsWith;
  };
  // Each case prepares its movie in another broken state; the last one writes no file, so that the
  // loading itself fails.
  const Case cases[] = {
    { "20",
      [this] {
        // The script sits under the class of another id, so the lookup for Mission_20 finds
        // nothing.
        movie("20", Value { { "steps", Value::array() } }, "Mission_21");
      },
      "QARV mission failed: the mission movie has no class Mission_20" },
    { "22", [this] { movie("22", Value("{ not a script")); }, "QARV mission failed: the script is not readable" },
    { "23",
      [this] {
        // Readable JSON, but without the steps list.
        movie("23", Value { { "id", "x" } });
      },
      "QARV mission failed: the script has no steps" },
    { "24", [] {}, "QARV mission failed: the mission movie mission/qarv_24 could not be loaded" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    recording->messages.clear();
    c.make();
    auto mission = run(c.id);
    settle();
    ASSERT_EQ(recording->messages.size(), 1u);
    // Finding the text at position 0 is a test for the beginning only; the message may go on with
    // further detail.
    EXPECT_EQ(recording->messages[0].rfind(c.shownStartsWith, 0), 0u) << recording->messages[0];
    EXPECT_TRUE(mission->destroyed());
    EXPECT_FALSE(shell->qarvMission);
    EXPECT_TRUE(villageShown());
  }
}

TEST_F(QarvMissionTest, AnIdThatIsNotDigitsNeverNamesAMovieAndANewRunDestroysTheOpenOne) {
  steps("30", Value::array({ { { "step", 0 }, { "events", Value::array({ line("first run") }) } } }));
  auto first = run("30");
  ASSERT_EQ(openLine(), "first run");
  // A path upwards, a path downwards, an empty id and a digit followed by a letter: only digits
  // may become part of a movie's file name.
  for (const char* id : { "../30", "30/x", "", "3a" }) {
    shell->startQarv2016Mission(id, "cm_1");
    // The first of these launches already ends the open run, and none of the four may leave a new
    // one registered.
    EXPECT_FALSE(shell->qarvMission) << id;
  }
  EXPECT_TRUE(first->destroyed()) << "the open run ended before the new one";
  EXPECT_TRUE(villageShown());
  std::string notice;
  // The loader may hold several notices after four refusals; the loop keeps the text of the last.
  for (const auto& child : shell->loader()->children())
    if (auto n = std::dynamic_pointer_cast<GetNotice>(child)) notice = n->txt_msg()->text();
  EXPECT_EQ(notice, std::string(main::QARV_LAUNCH_FAILED) + "the mission id is not a number");
}

}  // namespace
}  // namespace dw::test
