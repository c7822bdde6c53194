// The sage scroll on its placeholder movie against a scripted gateway: the order of the seals, the tries, and what
// each answer to the report does (the rewards taken, a refusal into the village, a fault that leaves the last seal to
// press again).
#include <gtest/gtest.h>

#include <algorithm>

#include "Storage/Character.h"
#include "missions/GatewayShellTest.h"
#include "missions/SageScroll.h"
#include "platform/movie/Movie.h"
#include "shell/MissionReward.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::amf::ScriptedGateway;
using platform::display::MovieClip;

constexpr const char* SCROLL_FINISH = "BattleSystem.finishSageScrollMiniGame";

// Puts a scroll on the shell's stage and presses its seals by real stage clicks, then reads the
// outcome from the seal frames, the recorded messages, the gateway calls and the panels made.
class SageScrollTest : public GatewayShellTest {
 protected:
  void SetUp() override {
    GatewayShellTest::SetUp();
    // The scroll reports this code when the last seal is lit; it is the third argument of the
    // finish call.
    Character::battle_code = "scroll-1";
    Character::character_xp = "1000";
    Character::character_lvl = "80";
  }
  // Builds the scroll from the movie file by its class name and adds it to the loader, since a
  // stage click only reaches what is displayed. Returns null if the movie does not load, so
  // callers assert on the result.
  std::shared_ptr<SageScroll> make() {
    auto movie = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/mission/mission_290.dwm");
    EXPECT_TRUE(movie) << movie.error;
    if (!movie) return nullptr;
    auto space = platform::movie::ClassSpace::childOf(platform::movie::ClassSpace::applicationSpace());
    space->addMovie(movie.movie);
    auto art = std::dynamic_pointer_cast<MovieClip>(space->make(SageScroll::NAME));
    EXPECT_TRUE(art);
    auto scroll = SageScroll::make(*shell, art);
    shell->loader()->addChild(scroll);
    return scroll;
  }
  void press(SageScroll& scroll, int seal) {
    auto part = scroll.part("scrollMc.seal_" + std::to_string(seal));
    ASSERT_TRUE(part);
    ASSERT_TRUE(dw::test::clickOnStage(*part));
    runtime.advance(50);
  }
  int frameOf(SageScroll& scroll, int seal) { return frameIn(scroll.part("scrollMc.seal_" + std::to_string(seal))); }
  // The journal lists panels made during the whole test, so this stays true once the village has
  // opened. The test that runs several cases therefore looks at the scroll itself.
  bool inVillage() {
    const auto& made = journal->made;
    return std::find(made.begin(), made.end(), "Panels.Village") != made.end();
  }
};

TEST_F(SageScrollTest, ASealOutOfItsOrderSpendsATryAndTheLastTryClosesTheScrollWithoutAReport) {
  auto scroll = make();
  ASSERT_TRUE(scroll);
  EXPECT_EQ(textIn(scroll->part("triesTxt")), "3 tries left");
  press(*scroll, 1);
  press(*scroll, 2);
  EXPECT_EQ(frameOf(*scroll, 2), SageScroll::LIT);
  press(*scroll, 1);
  EXPECT_EQ(scroll->triesLeft(), 3) << "a lit seal pressed again changes nothing";
  // Seal 3 was due, so pressing 4 costs a try and darkens seals 1 and 2 as well; the order starts
  // over from 1.
  press(*scroll, 4);
  EXPECT_EQ(scroll->triesLeft(), 2);
  EXPECT_EQ(scroll->nextSeal(), 1);
  for (int k = 1; k <= SageScroll::SEALS; ++k) EXPECT_EQ(frameOf(*scroll, k), SageScroll::DARK) << "seal " << k;
  EXPECT_EQ(textIn(scroll->part("triesTxt")), "2 tries left");
  // After the reset only seal 1 is right, so 3 and then 5 use up the two tries left.
  press(*scroll, 3);
  EXPECT_EQ(textIn(scroll->part("triesTxt")), "1 try left");
  press(*scroll, 5);
  EXPECT_TRUE(inVillage());
  EXPECT_EQ(recording->messages, std::vector<std::string> { std::string(SageScroll::CLOSED) });
  EXPECT_EQ(callsOf(SCROLL_FINISH), 0u);
}

// The fifth seal sends the code once; the answer decides what follows.
TEST_F(SageScrollTest, TheReportsAnswerPaysRefusesOrLeavesTheLastSealToPressAgain) {
  ScriptedGateway::Answer fault;
  fault.kind = ScriptedGateway::Answer::Kind::Fault;
  fault.body = { { "faultString", "gateway down" } };
  const auto result = [](Value v) { return ScriptedGateway::Answer { ScriptedGateway::Answer::Kind::Result, v, {} }; };
  struct Case {
    const char* name;
    ScriptedGateway::Answer answer;
    // The first flag expects the result popup, the second expects the scroll destroyed and off the
    // display. A fault sets neither, as the scroll stays open for another press.
    bool rewards, village;
    std::string xp;
    std::vector<std::string> messages;
  } cases[] = {
    { "paid",
      result({ { "status", 1 },
               { "xp", 1050 },
               { "level", 80 },
               { "result", Value::array({ "50", "40", Value::array() }) } }),
      true,
      false,
      "1050",
      {} },
    { "refused",
      result({ { "status", 2 }, { "result", "The scroll was read already." } }),
      false,
      true,
      "1000",
      { "The scroll was read already." } },
    { "a figure out of range",
      result({ { "status", 1 }, { "xp", "lots" }, { "result", Value::array({ "50", "40" }) } }),
      false,
      true,
      "1000",
      {} },
    { "a fault", fault, false, false, "1000", {} },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Messages, xp and the call count carry over between cases: the paid one leaves xp at 1050.
    // The first two are reset and the count is compared with its earlier value.
    recording->messages.clear();
    Character::character_xp = "1000";
    // The handler answers each finish call of this pass, so the second press after a fault meets
    // the same fault again. Its reference to c holds because the array outlives the loop.
    gateway.answer(SCROLL_FINISH, [&c](const ScriptedGateway::Call&) { return std::optional(c.answer); });
    const size_t before = callsOf(SCROLL_FINISH);
    auto scroll = make();
    ASSERT_TRUE(scroll);
    for (int k = 1; k <= SageScroll::SEALS; ++k) press(*scroll, k);
    runtime.advance(200);
    ASSERT_EQ(callsOf(SCROLL_FINISH), before + 1);
    EXPECT_EQ(lastCall(SCROLL_FINISH)->parametersValue(),
              Value::array({ Value::array({ 70001, "session-1", "scroll-1" }) }));
    bool popup = false;
    for (const auto& child : shell->loader()->children())
      popup = popup || std::dynamic_pointer_cast<MissionReward>(child);
    EXPECT_EQ(popup, c.rewards) << "the result popup";
    EXPECT_EQ(scroll->destroyed() && !scroll->parent(), c.village) << "the scroll gone, back to the village";
    // The reply's xp is the new total, not a gain: 1050 replaces 1000. When it is not a number,
    // nothing is written and 1000 stays.
    EXPECT_EQ(Character::character_xp, c.xp);
    // An empty list with the village expected means that one message must appear, whatever its
    // wording. For the paid case and the fault, messages are not checked.
    if (c.messages.empty() && c.village) {
      EXPECT_EQ(recording->messages.size(), 1u) << "the refusal of the figure is told";
    } else if (!c.messages.empty()) {
      EXPECT_EQ(recording->messages, c.messages);
    }
    if (c.answer.kind == ScriptedGateway::Answer::Kind::Fault) {
      // Only the last seal goes dark after a fault. The four before it keep their place in the
      // order, so a single press is enough to report again.
      EXPECT_EQ(frameOf(*scroll, SageScroll::SEALS), SageScroll::DARK);
      EXPECT_FALSE(scroll->sent());
      press(*scroll, SageScroll::SEALS);
      runtime.advance(200);
      EXPECT_EQ(callsOf(SCROLL_FINISH), before + 2) << "the last seal reports again";
    }
    if (!scroll->destroyed()) scroll->destroy();
    // Removes the result popup too; left in place, it would be found by the search in the next
    // case.
    shell->loader()->removeChildren();
  }
}

}  // namespace
}  // namespace dw::test
