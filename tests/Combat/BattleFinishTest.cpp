// The end of a PvE battle: the finish request of each mode and event with its arguments and digest input, the
// payload, the reading of the reply's rewards, and on the battle screen the delay, the single end, the reply's
// result popup and its failures, the loss, the per-battle reset and the teardown that cancels everything.
#include <gtest/gtest.h>

#include "Combat/BattleFinish.h"
#include "Combat/BattleTimer.h"
#include "FinishRecord.h"
#include "Managers/AmfManager.h"
#include "amf/amfConnect.h"
#include "clan/ClanBattleResults.h"
#include "com/net/Deployment.h"
#include "missions/Ambush.h"
#include "missions/GradeSRun.h"
#include "platform/crypto/Digest.h"
#include "platform/crypto/Encoding.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "shell/BattleClips.h"
#include "shell/ErrorManager.h"
#include "shell/MissionReward.h"
#include "support/BattleFixture.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::amf::ScriptedGateway;

std::string sha(const std::string& text) { return platform::crypto::sha256Hex(text); }

// Searches the display tree depth first: the root itself, then its children by index. A match is
// searched too, so nested matches are found, and a null root gives an empty list. A later sibling
// comes later in the result, which popup() relies on to pick the newest one.
template <class T>
std::vector<std::shared_ptr<T>> findAll(const platform::display::DisplayObjectPtr& root) {
  std::vector<std::shared_ptr<T>> out;
  if (!root) return out;
  if (auto t = std::dynamic_pointer_cast<T>(root)) out.push_back(t);
  if (auto container = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(root))
    for (int i = 0; i < container->numChildren(); ++i) {
      auto inner = findAll<T>(container->getChildAt(i));
      out.insert(out.end(), inner.begin(), inner.end());
    }
  return out;
}

// The requests are built from static state alone, with no battle screen open. Both ends of a test
// reset that state, and the record is filled after the resets because they would wipe it.
class FinishRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    Character::reset();
    BattleVars::resetAll();
    Deployment::setResultDigest("", "");
    fillFinishRecord();
  }
  void TearDown() override {
    Character::reset();
    BattleVars::resetAll();
  }
};

TEST_F(FinishRequests, ThePayloadCarriesTheElementPointsAndEveryGearSlot) {
  // The payload is base64 over JSON text. Comparing the parsed values instead of the text keeps
  // the test free of spacing in the JSON.
  auto bytes = platform::crypto::base64Decode(BattleFinish::payload());
  ASSERT_TRUE(bytes);
  const Value record = platform::parseJson(std::string(bytes->begin(), bytes->end()));
  EXPECT_EQ(record["status"],
            (Value { { "wind", 5 }, { "fire", 0 }, { "lightning", 0 }, { "water", 0 }, { "earth", 0 } }));
  EXPECT_EQ(
      record["items"],
      (Value { { "weapon", "wpn_01" }, { "set", "set_01_0" }, { "back_item", "" }, { "accessory", "accessory_01" } }));
}

// Two ways to join the digest input. heldJoin adds numbers for as long as no text has come, then
// appends: 3 and 70001 make 70004, and "abc" follows. textJoin turns each input into text first,
// which gives 370001abc. In the third row 250 stands behind a text, so both ways append it and
// agree.
TEST_F(FinishRequests, HeldInputsAddLeadingNumbersAndTextInputsAreJoined) {
  struct Case {
    std::vector<Value> inputs;
    std::string held, text;
  } cases[] = {
    { { 3, 70001, "abc" }, "70004abc", "370001abc" },
    { { 3, "70001", "abc" }, "370001abc", "370001abc" },
    { { 70001, "abc", 250, "p" }, "70001abc250p", "70001abc250p" },
    { { 2.5, 1 }, "3.5", "2.51" },
    { { "x", 1, 2 }, "x12", "x12" },
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BattleFinish::heldJoin(c.inputs), c.held) << c.held;
    EXPECT_EQ(BattleFinish::textJoin(c.inputs), c.text) << c.text;
  }
}

// Expected digests are not written out. Each row gives the joined input, and the loop puts its
// SHA-256 in place of the "#" mark, so a wrong order of inputs shows up as a readable text
// difference before the digest itself differs.
TEST_F(FinishRequests, EachModeSendsItsCallWithItsArgumentsAndDigest) {
  const std::string p = BattleFinish::payload();
  struct Case {
    const char* name;
    std::function<FinishRequest()> make;
    std::string call;
    Value args;  // "#" stands for the digest
    std::string joined;
  } cases[] = {
    { "mission", [&] { return BattleFinish::missionRequest(p, 250); }, "BattleSystem.finishMission",
      Value::array({ 70001, "msn_18", "abc1234567", "#", 250, "sk", p, 0 }), "msn_1870001abc1234567250" },
    { "friendly", [&] { return BattleFinish::friendlyRequest(p); }, "FriendService.endBerantem",
      Value::array({ 70001, "abc1234567", "#", "sk", p }), "70001abc1234567sk" },
    { "shadow war lost", [&] { return BattleFinish::shadowWarRequest(p, 12.5, false); }, "ShadowWar.executeService",
      Value::array({ "finishBattle", Value::array({ 70001, "sk", "abc1234567", 12.5, p, "#", false }) }),
      "70001abc123456712.5" + p },
    { "dragon hunt",
      [&] {
        // Set inside the maker, so the other rows run without these values. In the joined input
        // they stand behind a text and are therefore appended as "2" and "40", giving 240 and not
        // 42.
        BattleVars::DH_MODE = 2;
        BattleVars::CAPTURED_AT = 40;
        return BattleFinish::dragonHuntRequest(p, 9);
      },
      "DragonHuntEvent.finishBattle", Value::array({ 70001, "ene_7", "abc1234567", "#", 9, "sk", p, 2, 40 }),
      "70001ene_7abc12345679" + p + "240" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FinishRequest request = c.make();
    EXPECT_EQ(request.call, c.call);
    EXPECT_EQ(request.digestInput, c.joined);
    Value expected = c.args;
    // A reference into expected, so the mark is replaced in place. The shadow war list sits one
    // level deeper, at item 1 behind the method name.
    Value& list = c.call == "ShadowWar.executeService" ? ITEM_OF(expected, 1) : expected;
    for (Value& v : list)
      if (v == "#") v = sha(c.joined);
    EXPECT_EQ(request.args, expected);
  }
}

// Each row sets its flags on a fresh record and asks for one request. The first two rows show that
// the type of char_id changes the digest: as a number it is added to the 3 in front, giving 70004;
// as a text it is appended, giving 370001.
TEST_F(FinishRequests, TheFirstEventRowThatHoldsIsTheOnlyOneAndClearsWhatItNames) {
  const std::string p = BattleFinish::payload();
  struct Case {
    const char* name;
    std::function<void()> set;
    std::string call;  // "" : no request
    std::string joined;
    std::function<bool()> after;
  } cases[] = {
    { "tower, id as a number", [] { Character::is_kojima_tower = true; }, "KojimaTower.finishBattle", "70004abc1234567",
      [] { return Character::is_kojima_tower_return; } },
    { "tower, id as a text",
      [] {
        Character::is_kojima_tower = true;
        Character::char_id = "70001";
      },
      "KojimaTower.finishBattle", "370001abc1234567", [] { return true; } },
    { "hanami before summer",
      [] {
        // Both flags hold, yet one request comes back, and the hanami flag alone is cleared. The
        // summer flag must survive, since its row was not the one used.
        Character::is_hanami_event = true;
        Character::is_summer_event = true;
      },
      "HanamiEvent2026.finishBattle", "70001ene_7abc1234567250" + p,
      [] { return !Character::is_hanami_event && Character::is_summer_event; } },
    { "valentine special as texts", [] { Character::is_valentine_special_event = true; },
      "ValentineEvent2024.finishSpecialBattle", "ene_770001abc1234567250", [] { return true; } },
    { "salus by boss number", [] { Character::is_salus_event = true; }, "SalusEvent2023.finishBattle",
      "370001abc1234567250", [] { return true; } },
    { "a named service", [] { Character::ext_event_service = "KageEvent"; }, "KageEvent.finishBattle",
      "70001ene_7abc1234567250" + p, [] { return true; } },
    { "a named service before the world cup",
      [] {
        // The named service wins over the world cup flag, and that flag is left standing, because
        // a row clears just what it names itself.
        Character::ext_event_service = "KageEvent";
        Character::is_worldcup_event = true;
      },
      "KageEvent.finishBattle", "70001ene_7abc1234567250" + p, [] { return Character::is_worldcup_event; } },
    { "an unknown service", [] { Character::ext_event_service = "SystemLogin"; }, "", "", [] { return true; } },
    { "no row", [] {}, "", "", [] { return true; } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows leave flags behind on purpose, such as the summer flag after the hanami row. Without a
    // fresh record here they would decide the next row's request.
    Character::reset();
    fillFinishRecord();
    c.set();
    // An empty optional is a normal outcome: it comes back both when no row holds and when
    // ext_event_service holds a name that is not accepted, such as the one in the second last row.
    const auto request = BattleFinish::eventRequest(p, 250);
    ASSERT_EQ(request.has_value(), !c.call.empty());
    if (request) {
      EXPECT_EQ(request->call, c.call);
      EXPECT_EQ(request->digestInput, c.joined);
    }
    EXPECT_TRUE(c.after());
  }
}

// The two events differ in more than their names. Valentine sends id and damage as the texts
// "70001" and "250", while delivery sends the damage as the number 250 and adds a second hash of
// its own among its eight arguments.
TEST_F(FinishRequests, TheValentineSpecialSendsIdAndDamageAsTextsAndDeliveryItsCheckValue) {
  const std::string p = BattleFinish::payload();
  Character::is_valentine_special_event = true;
  auto valentine = BattleFinish::eventRequest(p, 250);
  ASSERT_TRUE(valentine);
  EXPECT_EQ(ITEM_OF(valentine->args, 0), "70001");
  EXPECT_EQ(ITEM_OF(valentine->args, 4), "250");
  // Cleared by hand so that the second request can come from no row but the delivery one.
  Character::is_valentine_special_event = false;
  Character::is_delivery_event = true;
  auto delivery = BattleFinish::eventRequest(p, 250);
  ASSERT_TRUE(delivery);
  EXPECT_EQ(delivery->args.size(), 8u);
  EXPECT_EQ(ITEM_OF(delivery->args, 3), 250);
  // This check value is a plain SHA-256 over the code and the payload, built apart from the digest
  // that the request also has.
  EXPECT_EQ(ITEM_OF(delivery->args, 6), sha("abc1234567" + p));
}

// Setting a key changes the digest's algorithm but not its input: the HMAC is taken over the same
// digestInput that the request reports. In the mission call the digest is argument 3.
TEST_F(FinishRequests, TheDigestIsTheDeploymentsHmacOnceAKeyIsSet) {
  Deployment::setResultDigest("", "deployment-key");
  const FinishRequest request = BattleFinish::missionRequest(BattleFinish::payload(), 250);
  EXPECT_EQ(ITEM_OF(request.args, 3), platform::crypto::hmacSha256Hex("deployment-key", request.digestInput));
  // Deployment is static and TearDown does not touch it, so the key has to be taken back here or
  // the digests of later tests would change.
  Deployment::setResultDigest("", "");
}

// The result comes in several shapes. Length alone cannot tell them apart: ["50","20"] is XP and
// gold, while ["wpn_1","material_2"], just as long, is two items with both figures "0". Items may
// be nested in a third entry or follow the figures directly. Anything that is not a list, even the
// text "50", gives zero figures and no items.
TEST_F(FinishRequests, TheRewardsAreReadFromEveryShapeOfTheResult) {
  const Value items = Value::array({ "wpn_1", "material_2" });
  struct Case {
    Value result;
    Value xp, gold, items;
  } cases[] = {
    { Value::array({ "50", "20", items }), "50", "20", items },
    { Value::array({ "50", "20", "wpn_1", "material_2" }), "50", "20", items },
    { Value::array({ "50", "20" }), "50", "20", Value::array() },
    { Value::array({ "wpn_1", "material_2" }), "0", "0", items },
    { Value::array({ "wpn_1" }), "0", "0", Value::array({ "wpn_1" }) },
    { "50", "0", "0", Value::array() },
    { Value { { "xp", 1 } }, "0", "0", Value::array() },
    { nullptr, "0", "0", Value::array() },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result.dump());
    const auto rewards = BattleFinish::normalizeBattleRewardResult(Value { { "status", 1 }, { "result", c.result } });
    EXPECT_EQ(rewards.xp, c.xp);
    EXPECT_EQ(rewards.gold, c.gold);
    EXPECT_EQ(rewards.items, c.items);
  }
}

// --- on the battle screen -----------------------------------------------------------------------------------------

class BattleEnd : public BattleTest {
 protected:
  // The base goes first because it makes the shell and the stage used below. Replies come from a
  // scripted gateway, so a test decides each answer and can count the calls that were made.
  void SetUp() override {
    BattleTest::SetUp();
    Deployment::setResultDigest("", "");
    amfConnect::useGateway([this] { return gateway.connect(); });
    shell->amf_manager = std::make_shared<AmfManager>();
    stage->addChild(shell);
    // Plain named sprites take the place of the village and the HUD, so a battle that leaves for
    // the village can do so without building those screens.
    for (const char* name : { "Panels.Village", "Panels.HUD" })
      shell->setScreenClass(name, [name](main&, const Value&) {
        auto screen = std::make_shared<platform::display::Sprite>();
        screen->setName(name);
        return screen;
      });
    fillFinishRecord();
    // The starting figures that the later sums rest on: level 10, 100 XP and 1000 gold. A reply
    // that must change nothing has to leave exactly these texts.
    Character::character_lvl = "10";
    Character::character_xp = "100";
    Character::character_gold = "1000";
  }
  // The gateway hook captures this fixture, so it is taken out before the fixture goes away.
  void TearDown() override {
    amfConnect::useGateway({});
    amfConnect::resetAll();
    BattleTest::TearDown();
  }

  // Opens a battle of one player against one enemy and runs 3000 ms, by which time the start
  // banner has gone. Tests that need per-battle flags mostly set them after this call and before
  // endBattle, which is when they count.
  std::shared_ptr<Battle> mission(const std::string& mode = "MISSION") {
    auto b = openBattle(mode, { "char_70001" }, { "ene_1" });
    BattleManager::startBattle();
    runtime.advance(3000);
    return b;
  }
  // Gives the recorded calls of one command in the order they were made. The record keeps growing
  // through a test, so tests that loop over cases compare with a count taken before the case.
  std::vector<std::shared_ptr<ScriptedGateway::Call>> callsOf(std::string_view command) const {
    std::vector<std::shared_ptr<ScriptedGateway::Call>> out;
    for (const auto& call : gateway.calls())
      if (call->command == command) out.push_back(call);
    return out;
  }
  // The last match in the tree is the one added latest among siblings. It is null when no reward
  // screen is open, so tests that read its fields check it first.
  std::shared_ptr<MissionReward> popup() const {
    auto all = findAll<MissionReward>(shell);
    return all.empty() ? nullptr : LAST_OF(all);
  }
  bool errorScreen() const { return !findAll<ErrorManager>(shell).empty(); }

  ScriptedGateway gateway { runtime };
};

// The reply's xp is the new total, 340, while the popup shows the gain, 240. Gold has no total in
// the reply, so the 150 is added to the 1000 held, giving 1150. Ending the battle twice must not
// send or pay twice.
TEST_F(BattleEnd, AWonMissionIsReported1200msLaterOnceAndItsRewardsShown) {
  auto b = mission();
  Character::atrrib_free = 4;
  gateway.answerWith("BattleSystem.finishMission",
                     Value { { "status", 1 },
                             { "xp", "340" },
                             { "level", "10" },
                             { "level_up", false },
                             { "result", Value::array({ "240", "150", Value::array({ "material_01" }) }) } });
  b->endBattle(true);
  b->endBattle(true);
  EXPECT_FALSE(BattleVars::MATCH_RUNNING);
  // One millisecond short of the delay. The next single millisecond sends the call, and the
  // further 10 ms let the scripted reply arrive and be handled.
  runtime.advance(1199);
  EXPECT_TRUE(callsOf("BattleSystem.finishMission").empty()) << "not before the delay";
  runtime.advance(1);
  runtime.advance(10);
  ASSERT_EQ(callsOf("BattleSystem.finishMission").size(), 1u) << "a battle ends once";
  // The call's parameters hold one entry, the argument list itself, hence the two steps down.
  // Argument 7 is 0 here and becomes the stage number in a grade-S run.
  const Value args = ITEM_OF(ITEM_OF(callsOf("BattleSystem.finishMission"), 0)->parametersValue(), 0);
  EXPECT_EQ(ITEM_OF(args, 1), "msn_18");
  EXPECT_EQ(ITEM_OF(args, 7), 0);
  auto shown = popup();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->part<platform::display::TextField>("txt_xp")->text(), "240");
  EXPECT_EQ(Character::character_xp, "340");
  EXPECT_EQ(Character::character_gold, "1150");
  EXPECT_EQ(Character::atrrib_free, 4) << "unspent points stay without a level-up";
}

// One free point is given for each level gained: from level 10 to 12 is two levels, so the 4
// unspent points become 6. The reply has numbers here and texts in the test before; both are
// accepted, and the level is kept as a text.
TEST_F(BattleEnd, ALevelUpAddsItsLevelsToTheFreePoints) {
  auto b = mission();
  Character::atrrib_free = 4;
  gateway.answerWith(
      "BattleSystem.finishMission",
      Value { { "status", 1 }, { "xp", 900 }, { "level", 12 }, { "level_up", true }, { "result", Value::array() } });
  b->endBattle(true);
  runtime.advance(1300);
  EXPECT_EQ(Character::atrrib_free, 6);
  EXPECT_EQ(Character::character_lvl, "12");
}

// Two kinds of failure part ways here. A refusal with status 2 closes the battle without the error
// screen. Status 0, or no reply at all, opens the error screen and leaves the battle standing
// behind it.
TEST_F(BattleEnd, AFailedFinishShowsNoRewardPopup) {
  struct Case {
    const char* name;
    Value reply;
    bool toError, leaves;
  } cases[] = {
    { "refused with status 2", Value { { "status", 2 }, { "result", "Battle expired" } }, false, true },
    { "status 0 with its code", Value { { "status", 0 }, { "error", "110" } }, true, false },
    { "no reply", nullptr, true, false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = mission();
    gateway.answerWith("BattleSystem.finishMission", c.reply);
    b->endBattle(true);
    runtime.advance(1300);
    EXPECT_FALSE(popup());
    EXPECT_EQ(errorScreen(), c.toError);
    EXPECT_EQ(b->destroyed(), c.leaves) << "a refusal leaves the finished battle";
    // The error screen is looked for in the whole shell, so one left over from this case would
    // make the next case pass or fail wrongly. The battle is destroyed in either case, which must
    // also work when the refusal has already done so.
    for (auto& e : findAll<ErrorManager>(shell)) e->removeFromParent();
    b->destroy();
    shell->loader()->removeChildren();
  }
}

// A finish reply whose figures the client cannot use keeps nothing of it: the record stays as it was, no reward popup
// opens, the player is told why and goes back to the village.
TEST_F(BattleEnd, AFinishReplyWithAFigureOutOfRangeChangesNothingAndSaysSo) {
  // A sound result shared by the rows that test another figure, so that the message can come from
  // nothing but that figure.
  const Value goodResult = Value::array({ "240", "150", Value::array() });
  struct Case {
    const char* name;
    Value reply;
    const char* says;
  } cases[] = {
    { "no xp", Value { { "status", 1 }, { "level", 10 }, { "result", goodResult } }, "it has no XP (xp)" },
    { "xp NaN", Value { { "status", 1 }, { "xp", "NaN" }, { "result", goodResult } }, "is not a figure" },
    { "level 1e9", Value { { "status", 1 }, { "xp", 340 }, { "level", 1e9 }, { "result", goodResult } },
      "level 1000000000 is not between 1 and 1000" },
    { "level [1]", Value { { "status", 1 }, { "xp", 340 }, { "level", Value::array({ 1 }) }, { "result", goodResult } },
      "level [1] is not a figure" },
    { "reward -1e308",
      Value { { "status", 1 }, { "xp", 340 }, { "result", Value::array({ -1e308, -1e308, Value::array() }) } },
      "XP reward -1e+308 is not between" },
    { "gold reward x42",
      Value { { "status", 1 }, { "xp", 340 }, { "result", Value::array({ "1", "x42", Value::array() }) } },
      "gold reward \"x42\" is not a figure" },
  };
  // One bad figure is enough to drop the whole reply. In the last row the XP total 340 and the XP
  // reward 1 are fine and only the gold reward is not, yet the XP stays 100. The figures are
  // therefore checked before any of them is stored.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Character::atrrib_free = 4;
    auto b = mission();
    gateway.answerWith("BattleSystem.finishMission", c.reply);
    b->endBattle(true);
    runtime.advance(1300);
    EXPECT_FALSE(popup());
    EXPECT_EQ(Character::character_xp, "100");
    EXPECT_EQ(Character::character_lvl, "10");
    EXPECT_EQ(Character::character_gold.get(), "1000");
    EXPECT_EQ(Character::atrrib_free, 4);
    EXPECT_TRUE(b->destroyed()) << "the way on is the village";
    // The last message must name the bad figure. Reading the texts after the battle has gone shows
    // that the message lives on the shell's screen host and outlasts the battle screen.
    const std::vector<std::string> told = feedback_test::toastTexts(*shell->loader());
    ASSERT_FALSE(told.empty());
    EXPECT_NE(told.back().find(c.says), std::string::npos) << told.back();
    // Clears the messages too. Otherwise one from this case could stand in for a message that the
    // next case failed to show.
    shell->loader()->removeChildren();
  }
}

// A grade-S run's won battle: the chained ones hand over to the next step with the team's status carried; the last
// one empties the carried status and reports the run with its stage as the finish call's last argument.
TEST_F(BattleEnd, AGradeSRunsLastBattleReportsItsStageAndTheChainedOnesCarryTheTeam) {
  std::vector<std::string> steps;
  // Recorders take the place of the run's real next steps, so a chained win notes its name here
  // and opens no further battle.
  for (const char* name :
       { "startGradeSBattle", "continueAmbushBattle", "continueStage4GradeS", "continueStage5GradeS" })
    shell->battleChains[name] = [&steps, name](int) { steps.push_back(name); };
  // Which battle is the last depends on the stage. Stage 2 still chains at counter 0 and finishes
  // at 2, stage 4 chains at 6 and finishes at 7, stage 5 chains at 3 and finishes at 4. Stage 3
  // ignores the counter in these rows: both have 0, and the ambush flag alone decides.
  struct Case {
    int stage, counter;
    bool ambush;
    const char* step;  // nullptr: the finish call
  } cases[] = {
    { 2, 0, false, "startGradeSBattle" },    { 2, 2, false, nullptr },
    { 3, 0, true, "continueAmbushBattle" },  { 3, 0, false, nullptr },
    { 4, 6, false, "continueStage4GradeS" }, { 4, 7, false, nullptr },
    { 5, 3, false, "continueStage5GradeS" }, { 5, 4, false, nullptr },
  };
  gateway.answerWith("BattleSystem.finishMission", Value { { "status", 1 },
                                                           { "xp", "100" },
                                                           { "level", "10" },
                                                           { "level_up", false },
                                                           { "result", Value::array({ "0", "0", Value::array() }) } });
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stage) + "/" + std::to_string(c.counter) + (c.ambush ? " ambush" : ""));
    steps.clear();
    // Calls pile up over the rows, so each row is judged by the difference: none more for a
    // chained battle, one more for a finish.
    const size_t sent = callsOf("BattleSystem.finishMission").size();
    Character::stage_grade_s_mission = c.stage;
    auto b = mission();
    shell->grade_s_battle_counter = c.counter;
    shell->is_ambush_battle = c.ambush;
    // Starts with one entry, so that an empty list after a finish proves it was emptied and was
    // not merely empty all along.
    shell->remainingStatus = { Value { { "remaining_hp", 1 } } };
    b->endBattle(true);
    runtime.advance(1300);
    const auto calls = callsOf("BattleSystem.finishMission");
    if (c.step) {
      EXPECT_EQ(steps, std::vector<std::string> { c.step });
      EXPECT_EQ(calls.size(), sent) << "a chained battle reports nothing";
      // The carried list is checked for stages 2 and 3 alone; the rows of stages 4 and 5 make no
      // statement about it.
      if (c.stage <= 3) {
        ASSERT_EQ(shell->remainingStatus.size(), 1u) << "the team's status is carried";
        EXPECT_TRUE(shell->remainingStatus[0].contains("remaining_hp"));
      }
    } else {
      EXPECT_TRUE(steps.empty());
      ASSERT_EQ(calls.size(), sent + 1);
      EXPECT_EQ(ITEM_OF(ITEM_OF(LAST_OF(calls)->parametersValue(), 0), 7), c.stage);
      EXPECT_TRUE(shell->remainingStatus.empty()) << "the next battle starts at full health";
    }
    b->destroy();
    shell->loader()->removeChildren();
  }
  Character::stage_grade_s_mission = 0;
  shell->is_ambush_battle = false;
}

// An empty slot of the team keeps its place in the carried status.
TEST_F(BattleEnd, TheCarriedStatusKeepsAnEmptySlotsPlace) {
  auto b = openBattle("MISSION", { "char_70001", "char_2", "char_3" }, { "ene_1" });
  BattleManager::startBattle();
  runtime.advance(3000);
  ASSERT_EQ(b->character_team_players.size(), 3u);
  // Empties the middle slot. The list must come back as status, null, status: were the gap
  // skipped, the third member's status would move to index 1 and be given to the wrong member of
  // the team.
  b->character_team_players[1] = nullptr;
  const auto list = b->carryOverList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_TRUE(list[0].contains("remaining_hp"));
  EXPECT_TRUE(list[1].is_null());
  EXPECT_TRUE(list[2].contains("remaining_hp"));
}

// The same delay applies to a loss, but what follows it is local: the reward screen opens with its
// loss text and the server is not called.
TEST_F(BattleEnd, ALostMissionSendsNothingAndShowsTheLoss) {
  auto b = mission();
  b->endBattle(false);
  runtime.advance(1300);
  EXPECT_TRUE(callsOf("BattleSystem.finishMission").empty());
  auto shown = popup();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->part<platform::display::TextField>("battleStatus")->text(), "You've died !");
}

// A Confronting Death run: a won first battle hands on to the second scene and sends nothing; the second battle's
// win is the run's one finish, under the run's boss, and its accepted reply shows the reward and hands on to the
// third scene; a loss in either battle sends nothing and shows the loss.
TEST_F(BattleEnd, AConfrontingDeathRunFinishesOnlyItsSecondBattle) {
  std::vector<int> steps;
  shell->battleChains["loadConfrontingDeathDialogue"] = [&steps](int step) { steps.push_back(step); };
  gateway.answerWith("ConfrontingDeathEvent2025.finishBattle",
                     Value { { "status", 1 },
                             { "xp", "100" },
                             { "level", "10" },
                             { "level_up", false },
                             { "result", Value::array({ "0", "0", Value::array() }) } });
  // The step handed on is the counter plus one: a win at counter 1 asks for step 2 with nothing
  // sent, a win at counter 2 sends the finish and asks for step 3. A loss gives an empty step list
  // at either counter.
  struct Case {
    int counter;
    bool won;
    std::vector<int> steps;
    size_t sent;
  } cases[] = { { 1, true, { 2 }, 0 }, { 2, true, { 3 }, 1 }, { 1, false, {}, 0 }, { 2, false, {}, 0 } };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.counter) + (c.won ? " won" : " lost"));
    steps.clear();
    const size_t sent = callsOf("ConfrontingDeathEvent2025.finishBattle").size();
    auto b = mission("EVENT");
    // Set anew in each round and after the battle is open, because the end of a battle clears its
    // event flags.
    Character::is_confronting_death_event = true;
    Character::christmas_boss_id = "ene_9318";
    shell->confronting_death_battle_counter = c.counter;
    b->endBattle(c.won);
    runtime.advance(1300);
    EXPECT_EQ(steps, c.steps);
    const auto calls = callsOf("ConfrontingDeathEvent2025.finishBattle");
    ASSERT_EQ(calls.size(), sent + c.sent);
    // Argument 1 is the enemy's id. It must be the run's boss and not ene_1, the enemy that the
    // battle was opened with.
    if (c.sent) { EXPECT_EQ(ITEM_OF(ITEM_OF(LAST_OF(calls)->parametersValue(), 0), 1), "ene_9318"); }
    if (!c.won) {
      auto shown = popup();
      ASSERT_TRUE(shown);
      EXPECT_EQ(shown->part<platform::display::TextField>("battleStatus")->text(), "You've died !");
    }
    b->destroy();
    shell->loader()->removeChildren();
  }
  Character::is_confronting_death_event = false;
  shell->confronting_death_battle_counter = 0;
}

// On stage 3 the ambush flag turns a win into a hand-over to the run. If a loss left it set, the
// win of the next battle would go to a run that is over instead of being reported, so the loss has
// to clear it.
TEST_F(BattleEnd, ALostAmbushBattleEndsTheRunSoTheNextBattleIsAnOrdinaryOne) {
  Character::stage_grade_s_mission = 3;
  shell->is_ambush_battle = true;
  auto b = mission();
  b->endBattle(false);
  runtime.advance(1300);
  EXPECT_TRUE(callsOf("BattleSystem.finishMission").empty());
  ASSERT_TRUE(popup()) << "the loss is shown";
  EXPECT_FALSE(shell->is_ambush_battle);
  // The next battle empties the screen host instead of hiding what it holds under the battle.
  auto left = std::make_shared<platform::display::Sprite>();
  shell->loader()->addChild(left);
  mission();
  EXPECT_FALSE(left->parent());
}

// Grade-S stage 3 to its end: the last ambush's won battle goes back to the run and sends nothing; the run's goal ends
// that same battle screen as won once more, which sends the mission's one finish, with the stage.
TEST_F(BattleEnd, TheAmbushRunsGoalEndsItsLastBattleWithTheFinishOfStageThree) {
  gateway.answerWith("BattleSystem.finishMission", Value { { "status", 1 },
                                                           { "xp", "100" },
                                                           { "level", "10" },
                                                           { "level_up", false },
                                                           { "result", Value::array({ "0", "0", Value::array() }) } });
  Character::stage_grade_s_mission = 3;
  ASSERT_TRUE(shell->loadAmbushBattle());
  // The run's stage is loaded asynchronously, so the runtime is pumped until the shell holds it,
  // for up to 5000 ms.
  ASSERT_TRUE(runtime.runUntil([&] { return shell->exam_stage != nullptr; }, 5000));
  auto run = std::dynamic_pointer_cast<Ambush>(shell->exam_stage);
  ASSERT_TRUE(run);
  // Paused first, so that running() further down proves that the won battle resumed the run.
  run->pause();
  shell->is_ambush_battle = true;
  auto b = mission();
  b->endBattle(true);
  runtime.advance(1300);
  EXPECT_TRUE(callsOf("BattleSystem.finishMission").empty()) << "a won ambush goes back to the run";
  EXPECT_TRUE(run->running());
  EXPECT_EQ(shell->combat, b) << "the run keeps the battle screen";

  // The goal ends the very battle that was already ended as won. Elsewhere a second end is
  // ignored, so the hand-over to the run must leave this battle able to end once more. The ambush
  // flag is cleared at once, which makes this second end a finish and not another hand-over.
  run->onGoal();
  EXPECT_FALSE(shell->is_ambush_battle);
  runtime.advance(1300);
  const auto calls = callsOf("BattleSystem.finishMission");
  ASSERT_EQ(calls.size(), 1u) << "the goal finishes the run once";
  EXPECT_EQ(ITEM_OF(ITEM_OF(calls[0]->parametersValue(), 0), 7), 3);
  Character::stage_grade_s_mission = 0;
}

// Stage 2 of a grade-S run is three battles under one battle code: the first two hand on to the next battle, the
// third sends the run's one finish request, with the stage number.
TEST_F(BattleEnd, GradeSStageTwoEndsAfterItsThirdBattleWithOneFinish) {
  Character::stage_grade_s_mission = 2;
  shell->grade_s_battle_counter = 0;
  // Nine enemies for three battles, taken three at a time: battle 0 starts with ene_1, battle 1
  // with ene_4 and battle 2 with ene_7, which is 3 * battle + 1.
  shell->grade_s_battle_enemies = { "ene_1", "ene_2", "ene_3", "ene_4", "ene_5", "ene_6", "ene_7", "ene_8", "ene_9" };
  gateway.answerWith(
      "BattleSystem.finishMission",
      Value { { "status", 1 }, { "xp", 100 }, { "level", 10 }, { "level_up", false }, { "result", Value::array() } });
  GradeSRun::startGradeSBattle(*shell, 0);
  for (int battle = 0; battle < 3; ++battle) {
    SCOPED_TRACE("battle " + std::to_string(battle));
    runtime.advance(3000);
    // Read from the shell in every round, because the hand-over at the end of one battle opens the
    // next. No recorder is set in this test, so it is the real chain that runs.
    auto b = std::dynamic_pointer_cast<Battle>(shell->combat);
    ASSERT_TRUE(b);
    EXPECT_EQ(shell->grade_s_battle_counter, battle);
    const std::string first = "ene_" + std::to_string(3 * battle + 1);
    ASSERT_FALSE(BattleManager::getEnemyTeam().empty());
    EXPECT_EQ(FIRST_OF(BattleManager::getEnemyTeam()), first);
    // Checked in each round before the battle ends, so a finish sent by the first or second battle
    // is caught in the round after it.
    EXPECT_TRUE(callsOf("BattleSystem.finishMission").empty()) << "nothing is sent before the last battle ends";
    b->endBattle(true);
    runtime.advance(1300);
  }
  const auto finishes = callsOf("BattleSystem.finishMission");
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_EQ(ITEM_OF(ITEM_OF(finishes[0]->parametersValue(), 0), 7), 2);
  EXPECT_TRUE(shell->remainingStatus.empty()) << "nothing is carried past the run's last battle";
  EXPECT_TRUE(popup());
}

// The chunin stages' rows of a won exam battle's hand-over: the finale, the team battle and the arena by their flags
// (in that order), the scroll war by the exam enemy, which is forgotten; nothing else resumes anything. A lost
// chunin battle shows the loss and hands nothing to the stage.
TEST_F(BattleEnd, AChuninExamBattleHandsItsWinToItsStageStepAndItsLossToTheLossScreen) {
  std::vector<std::string> steps;
  // Each recorder notes the step's name with its counter behind it, so "continueStage50" is
  // continueStage5 with 0 and "continueStage21" is continueStage2 with 1. showFailDialog is
  // recorded as well, so that a loss which called it would show up in the list.
  for (const char* name : { "continueStage2", "continueStage3", "continueStage4", "continueStage5", "showFailDialog" })
    shell->battleChains[name] = [&steps, name](int counter) { steps.push_back(name + std::to_string(counter)); };
  struct Case {
    bool stage3, stage4, stage5;
    const char* enemy;
    bool won;
    std::vector<std::string> steps;
    const char* enemyAfter;
  };
  // The rows fix the order of choice. With all three flags set, stage 5 wins, then 4, then 3.
  // Without flags the exam enemy decides: ene_31 gives counter 1 and ene_36 counter 2, and both
  // are then forgotten. With the stage 3 flag ene_31 is kept, as the flag made the choice, and
  // ene_65 resumes nothing and is kept too.
  const Case cases[] = {
    { true, true, true, "", true, { "continueStage50" }, "" },
    { true, true, false, "", true, { "continueStage40" }, "" },
    { true, false, false, "ene_31", true, { "continueStage30" }, "ene_31" },
    { false, false, false, "ene_31", true, { "continueStage21" }, "" },
    { false, false, false, "ene_36", true, { "continueStage22" }, "" },
    { false, false, false, "ene_65", true, {}, "ene_65" },
    { false, true, false, "", false, {}, "" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stage3 << c.stage4 << c.stage5 << " " << c.enemy << " won " << c.won);
    steps.clear();
    auto b = mission("EXAM");
    shell->is_exam_stage3 = c.stage3;
    shell->is_exam_stage4 = c.stage4;
    shell->is_exam_stage5 = c.stage5;
    shell->exam_enemy = c.enemy;
    b->endBattle(c.won);
    runtime.advance(1300);
    EXPECT_EQ(steps, c.steps);
    if (c.won)
      EXPECT_EQ(platform::toString(shell->exam_enemy), c.enemyAfter);
    else
      EXPECT_EQ(popup()->part<platform::display::TextField>("battleStatus")->text(), "You've died !");
    // Holds for the rows without a hand-over as well: the flags are cleared by the end itself, won
    // or lost, and not by the stage's next step.
    EXPECT_FALSE(shell->is_exam_stage3 || shell->is_exam_stage4 || shell->is_exam_stage5)
        << "the flags end with the battle";
    EXPECT_TRUE(callsOf("BattleSystem.finishMission").empty()) << "an exam battle is never reported";
    b->destroy();
  }
}

// A clan battle's result, shown or refused, plays the transition clip on the screen host from its first frame; the
// battle holds it until it has taken itself away at its frame 18, and forgets it at its teardown, when the clip still
// plays to its end.
TEST_F(BattleEnd, AClanResultPlaysTheTransitionClipWhetherItIsShownOrRefused) {
  const Value won { { "gain", 40 },
                    { "reputation", 12880 },
                    { "opponent_name", "Iron Bark" },
                    { "opponent_reputation", 9760 },
                    { "prestige", 15 } };
  struct Case {
    const char* name;
    Value reply;
    bool results, toError, tornDown;
  } cases[] = {
    { "won", won, true, false, false },
    { "refused", Value { { "errorMessage", "Maintenance." } }, false, true, false },
    { "won, the battle closed while it plays", won, true, false, true },
  };
  // Looks at the direct children of the screen host alone, which is where the transition clip is
  // placed. The start banner would be found here as well, hence the check in each round that it
  // has gone before the result comes in.
  auto transitions = [&] {
    std::vector<std::shared_ptr<Animation>> out;
    for (const auto& child : shell->loader()->children())
      if (auto clip = std::dynamic_pointer_cast<Animation>(child)) out.push_back(clip);
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = mission("CLAN");
    ASSERT_TRUE(transitions().empty()) << "the start banner has gone";
    // Hands the reply straight to the battle, without endBattle or its delay, so the clip can be
    // caught on its first frame.
    b->finishClanBattleRes(c.reply);
    EXPECT_EQ(findAll<ClanBattleResults>(b).size(), c.results ? 1u : 0u) << "the result popup over the battle";
    EXPECT_EQ(errorScreen(), c.toError);
    const auto shown = transitions();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->currentFrame(), 1);
    EXPECT_TRUE(shown[0]->isPlaying());
    // Children are drawn in index order, so the last index is the topmost place.
    EXPECT_EQ(shell->loader()->getChildIndex(shown[0].get()), static_cast<int>(shell->loader()->numChildren()) - 1)
        << "over everything on the screen host";
    EXPECT_EQ(b->animation, shown[0]);
    // The teardown drops the battle's hold on the clip but must not stop it. The clip belongs to
    // the screen host and still takes itself away after its last frame, which the wait below
    // confirms for this row too.
    if (c.tornDown) {
      b->destroy();
      EXPECT_EQ(b->animation, nullptr);
    }
    runtime.advance(2000);
    EXPECT_TRUE(transitions().empty()) << "gone after its 18 frames";
    EXPECT_EQ(b->animation, nullptr);
    for (auto& e : findAll<ErrorManager>(shell)) e->removeFromParent();
    b->destroy();
    shell->loader()->removeChildren();
  }
}

// The end has been asked for but its 1200 ms have not run when the screen goes. The pending
// timeout must go with the screen: 5000 ms later there is still no call and no popup, and nothing
// has run on a destroyed battle.
TEST_F(BattleEnd, TearingTheScreenDownBeforeTheDelaySendsNothingAndLeavesNoTimer) {
  auto b = mission();
  b->endBattle(true);
  b->destroy();
  EXPECT_TRUE(b->pendingTimeouts.empty());
  EXPECT_FALSE(BattleTimer::isTurnTimerRunning());
  runtime.advance(5000);
  EXPECT_TRUE(callsOf("BattleSystem.finishMission").empty());
  EXPECT_FALSE(popup());
}

TEST_F(BattleEnd, EveryEndClearsThePerBattleFlags) {
  auto b = mission();
  shell->is_exam_stage3 = true;
  Character::is_halloween_event = true;
  Character::is_kojima_tower = true;
  // Recruits parked for the battle come back at its end: char_5 moves to the active list and the
  // parked list is emptied, so that a second end could not bring it back twice.
  Character::parked_recruit_ids = { "char_5" };
  Character::character_recruit_ids = {};
  b->endBattle(false);
  runtime.advance(1300);
  EXPECT_FALSE(shell->is_exam_stage3);
  EXPECT_FALSE(Character::is_halloween_event);
  EXPECT_FALSE(Character::is_kojima_tower);
  EXPECT_EQ(Character::character_recruit_ids, std::vector<std::string> { "char_5" });
  EXPECT_TRUE(Character::parked_recruit_ids.empty());
}

// The stage's next step may tear down the battle in the middle of its own end. From then on
// BattleManager::getMain() is null, so any clearing that follows and asked the facade for the
// shell would miss. The flags must be gone from the shell that the battle was opened on.
TEST_F(BattleEnd, AContinuationThatClosesTheBattleStillLeavesItsFlagsClearedOnTheBattlesShell) {
  auto b = mission("EXAM");
  shell->is_jounin_exam_stage4 = true;
  Character::is_jounin_stage_4 = true;
  // The stage's next step closes the battle and its facade, and clears no flag of its own.
  bool continued = false;
  shell->battleChains["finishStage4Jounin"] = [&continued](int) {
    continued = true;
    if (auto open = BattleManager::getBattle()) open->destroy();
    BattleManager::destroyCombat();
  };
  b->endBattle(true);
  runtime.advance(1300);
  // Without this check the remaining ones could pass although the step that closes the battle was
  // never reached.
  ASSERT_TRUE(continued);
  EXPECT_TRUE(b->destroyed());
  EXPECT_FALSE(BattleManager::getMain()) << "the facade no longer holds the shell";
  EXPECT_FALSE(shell->is_jounin_exam_stage4);
  EXPECT_FALSE(Character::is_jounin_stage_4);
}

TEST_F(BattleEnd, TheTutorialMissionSendsNothingAndClosesWithItsDialogue) {
  Character::mission_id = "msn0";
  Character::is_new_char = true;
  auto b = mission();
  // Set after the battle is open and before its end, which is when it decides that the win opens
  // the closing dialogue instead of sending the mission's finish.
  BattleVars::IS_TUTORIAL = true;
  b->endBattle(true);
  runtime.advance(1300);
  EXPECT_TRUE(callsOf("BattleSystem.finishMission").empty());
  EXPECT_FALSE(BattleVars::IS_TUTORIAL);
  ASSERT_TRUE(shell->dialogue);
  // Three clicks take the dialogue to its end. That is what sends Tutorial.complete, clears
  // is_new_char and closes the battle.
  for (int click = 0; click < 3; ++click) shell->nextDialog();
  runtime.advance(10);
  EXPECT_EQ(callsOf("Tutorial.complete").size(), 1u);
  EXPECT_FALSE(Character::is_new_char);
  EXPECT_TRUE(b->destroyed());
}

TEST_F(BattleEnd, TheGuidedStepsEndTheTutorialAsWonWhateverTheEnemysHealth) {
  auto b = mission();
  BattleVars::IS_TUTORIAL = true;
  b->_tutorialStep = 1;
  // Only the action that a step waits for moves it on. From step 1, "charge" changes nothing and
  // "skill" leads to 2; a second "skill" is ignored there, and "weapon" leads to 3, "skill" to 4
  // and "charge" to 5.
  struct Step {
    const char* action;
    int step;
  } steps[] = { { "charge", 1 }, { "skill", 2 }, { "skill", 2 }, { "weapon", 3 }, { "skill", 4 }, { "charge", 5 } };
  for (const Step& s : steps) {
    b->advanceTutorialStep(s.action);
    EXPECT_EQ(b->_tutorialStep, s.step) << s.action;
  }
  EXPECT_FALSE(b->_tutorialTooltip);
  // After the last step the battle ends by itself 1500 ms later: still open at 1499, ended with
  // the next one. The enemy's health is not touched here, so the win cannot come from it.
  runtime.advance(1499);
  EXPECT_FALSE(b->ended());
  runtime.advance(1);
  EXPECT_TRUE(b->ended());
}

TEST_F(BattleEnd, EachTutorialStepShowsItsHintAndEnablesItsButton) {
  auto b = mission();
  BattleVars::IS_TUTORIAL = true;
  // The steps with a button of their own in this test: the jutsu at 1, the attack at 2 and the
  // charge at 4.
  struct Case {
    int step;
    const char* button;
  } cases[] = { { 1, "skill_0" }, { 2, "btnAttack" }, { 4, "btnCharge" } };
  auto bar = b->part<platform::display::DisplayObjectContainer>("actionBar");
  ASSERT_TRUE(bar);
  for (const Case& c : cases) {
    b->_tutorialStep = c.step;
    b->setActionsAvailable("player", 0);
    ASSERT_TRUE(b->_tutorialTooltip) << c.step;
    // The one button of the step takes the pointer; the bar's first jutsu slot is the guided jutsu.
    for (const char* name : { "skill_0", "btnAttack", "btnCharge" })
      EXPECT_EQ(bar->getChildByName(name)->mouseEnabled(), std::string(name) == c.button) << c.step << " " << name;
    // The bubble's arrow points at its button: its tip (the bubble's lowest point, its leftmost or its rightmost)
    // just off the middle of the button's top edge, or off a side beside the button's middle.
    const auto place = bar->getChildByName(c.button)->getBounds(b.get());
    // Both boxes are taken in the battle's coordinates, since the bubble and the button hang under
    // different parents. For a button at x 100, y 200 and 40 wide, a bubble above it must end near
    // y 196 with its middle near x 120; one beside it must end near x 96 or begin near x 144. The
    // tolerance is 1.5.
    const auto bubble = b->_tutorialTooltip->getBounds(b.get());
    const bool above = std::abs(bubble.bottom() - (place.y - 4)) < 1.5 &&
                       std::abs(bubble.x + bubble.width / 2 - (place.x + place.width / 2)) < 1.5;
    const bool middle = bubble.y < place.y + place.height / 2 && bubble.bottom() > place.y + place.height / 2;
    const bool beside =
        middle && (std::abs(bubble.right() - (place.x - 4)) < 1.5 || std::abs(bubble.x - (place.right() + 4)) < 1.5);
    EXPECT_TRUE(above || beside) << c.button << ": the bubble " << bubble.x << "," << bubble.y << " " << bubble.width
                                 << "x" << bubble.height << ", the button " << place.x << "," << place.y << " "
                                 << place.width << "x" << place.height;
    // Its words stand clear of the bar's own.
    for (const char* label : { "btnAttack", "btnCharge", "btnDodge" }) {
      // One side is a std::string, so the texts are compared and not the two pointers.
      if (label == std::string(c.button)) continue;
      const auto other = bar->getChildByName(label)->getBounds(b.get());
      const auto words = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(b->_tutorialTooltip);
      ASSERT_TRUE(words);
      const auto box = words->getChildByName("txt")->getBounds(b.get());
      EXPECT_FALSE(box.intersects(other)) << c.button << " over " << label;
    }
  }
  // Three steps were shown one after the other, so a count of one proves that each new bubble
  // replaced the one before it.
  size_t bubbles = 0;
  for (const auto& sprite : findAll<platform::display::Sprite>(b))
    bubbles += sprite->name() == Battle::TUTORIAL_TOOLTIP_NAME;
  EXPECT_EQ(bubbles, 1u) << "one bubble at a time";
}

TEST_F(BattleEnd, ThePlayersTurnCountsDownTwentySecondsThenPasses) {
  auto b = mission();
  auto field = b->part<platform::display::TextField>("atk_turnTimerTxt.txt");
  ASSERT_TRUE(field);
  // Opening the player's actions starts the countdown. It shows 20 at once and drops by one each
  // second: 19 after the first, 1 after nineteen. The twentieth stops the timer and hides both the
  // figure and the action bar.
  b->setActionsAvailable("player", 0);
  EXPECT_EQ(field->text(), "20");
  EXPECT_TRUE(b->part("atk_turnTimerTxt")->visible());
  runtime.advance(1000);
  EXPECT_EQ(field->text(), "19");
  const size_t turnsBefore = linesStarting("turn").size();
  runtime.advance(18000);
  EXPECT_EQ(field->text(), "1");
  runtime.advance(1000);
  EXPECT_FALSE(BattleTimer::isTurnTimerRunning());
  EXPECT_FALSE(b->part("atk_turnTimerTxt")->visible());
  EXPECT_FALSE(b->part("actionBar")->visible());
  // The pass does not show in the log at the instant of expiry, so time is given for the next turn
  // to begin before the count is compared.
  runtime.advance(2000);
  EXPECT_GT(linesStarting("turn").size(), turnsBefore) << "the turn passed";
}

TEST_F(BattleEnd, ARestartedCountdownStartsAgainAndAnExpiryAfterTheEndPassesNothing) {
  auto b = mission();
  auto field = b->part<platform::display::TextField>("atk_turnTimerTxt.txt");
  b->setActionsAvailable("player", 0);
  runtime.advance(5000);
  // Five seconds have gone, so the old count stood at 15. A restart begins at 20 again and does
  // not go on from there.
  BattleTimer::startTurnTimer();
  EXPECT_EQ(field->text(), "20");
  // Marks the match as over while the countdown still runs. 21 seconds cover the full 20, so the
  // expiry does happen and hides the bar, but it must start no turn after the end.
  BattleVars::MATCH_RUNNING = false;
  const size_t turnsBefore = linesStarting("turn").size();
  runtime.advance(21000);
  EXPECT_FALSE(b->part("actionBar")->visible());
  EXPECT_EQ(linesStarting("turn").size(), turnsBefore);
}

}  // namespace
}  // namespace dw::test

namespace dw::test {
namespace {

TEST_F(BattleEnd, TheLogoHidesTheOverlayAndShowsItAgainWithoutAnEnemysRankBadge) {
  auto b = mission();
  auto child = [&](const char* holder, const char* name) {
    return std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(b->part(holder))->getChildByName(name);
  };
  // Everything is made visible first, so each later check sees a real change. This includes the
  // enemy's rank badge, which would otherwise be hidden from the start for all the test could
  // tell.
  for (auto shown : { b->part("char_hpcp"), b->part("atbBar"), child("charMc_0", "hpBar"), child("enemyMc_0", "hpBar"),
                      child("enemyMc_0", "rankMC") })
    shown->setVisible(true);
  // hideUI is a toggle in spite of its name: the first call hides the overlay and the second
  // brings it back. The way back is not a plain undo, since the badge was visible before and stays
  // hidden for this enemy.
  b->hideUI();
  EXPECT_FALSE(b->showGUI);
  EXPECT_FALSE(b->part("char_hpcp")->visible());
  EXPECT_FALSE(b->part("atbBar")->visible());
  EXPECT_FALSE(child("charMc_0", "hpBar")->visible());
  EXPECT_FALSE(child("enemyMc_0", "rankMC")->visible());
  b->hideUI();
  EXPECT_TRUE(b->showGUI);
  EXPECT_TRUE(b->part("char_hpcp")->visible());
  EXPECT_TRUE(b->part("atbBar")->visible());
  EXPECT_TRUE(child("charMc_0", "hpBar")->visible());
  EXPECT_TRUE(child("enemyMc_0", "hpBar")->visible());
  EXPECT_FALSE(child("enemyMc_0", "rankMC")->visible()) << "an enemy that is no character shows no rank";
}

}  // namespace
}  // namespace dw::test

namespace dw::test {
namespace {

TEST_F(BattleEnd, ATutorialBattleThatCannotLoadLeavesTheNewCharacterInTheVillage) {
  Character::is_new_char = true;
  // The enemy's script is made never to arrive, so the battle can get no further than loading and
  // has to give up by its timeout.
  scripts["ene_9001"].arrives = false;
  shell->startTutorialBattle();
  ASSERT_TRUE(BattleVars::IS_TUTORIAL);
  auto b = std::dynamic_pointer_cast<Battle>(shell->combat);
  ASSERT_TRUE(b);
  // One second past the loader's limit for a unit. The tutorial then ends in the village without
  // its opening dialogue, because starting it again at once would run into the same failure.
  // is_new_char stays set, so the tutorial is still owed.
  runtime.advance(BattleLoader::UNIT_LOAD_TIMEOUT_MS + 1000);
  EXPECT_TRUE(b->destroyed());
  EXPECT_FALSE(BattleVars::IS_TUTORIAL);
  EXPECT_FALSE(shell->dialogue) << "not the tutorial's opening again";
  EXPECT_TRUE(Character::is_new_char) << "the tutorial stays due";
  EXPECT_EQ(Character::mission_id, "msn0");
}

// The co-op server ends a raid: a win is settled by the raid's own finish call, whose score goes on the reward screen
// as the season score and its gain; a run and a loss open the reward screen at once; a second end changes nothing.
TEST_F(BattleEnd, ARaidsEndFromTheServerSettlesAWinAndShowsARunOrALoss) {
  const Value won {
    { "won", true }, { "bossId", 3 }, { "fightMode", "hard" }, { "isHost", true }, { "turnCount", 12 }
  };
  const Value result = Value::array({ "240", "150", Value::array({ "material_01" }) });
  struct Case {
    const char* name;
    Value data;
    // Also steers the loop: for a null reply no answer is scripted and the expected number of new
    // calls is 0.
    Value reply;  // null: no finish call expected
    const char* status;
    const char* score;  // "" when no score line shows
  } cases[] = {
    { "won with a score", won,
      Value { { "status", 1 },
              { "xp", "340" },
              { "level", "10" },
              { "result", result },
              { "score_total", "1200" },
              { "score",
                { { "final_score", 150 },
                  { "base_score", 100 },
                  { "turn_bonus", 30 },
                  { "party_bonus", 20 },
                  { "party_pct", 10 },
                  { "party_size", 3 } } } },
      "", "1200 (+150)" },
    { "won with no gain", won,
      Value { { "status", 1 },
              { "xp", "340" },
              { "result", result },
              { "score_total", 80 },
              { "score", { { "final_score", 0 } } } },
      "", "80 (+0)" },
    { "won without a score", won, Value { { "status", 1 }, { "xp", "340" }, { "result", result } }, "", "" },
    { "ran away", Value { { "won", false }, { "reason", "run" } }, nullptr, "You ran away !", "" },
    { "lost", Value { { "won", false }, { "reason", "dead" } }, nullptr, "You've died !", "" },
  };
  // The score line joins score_total with final_score, so 1200 and 150 give "1200 (+150)". A gain
  // of 0 is still shown, as "80 (+0)", while a reply without any score hides the line. Zero and
  // absent must therefore be kept apart.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = callsOf("PveService.finishPveBattle").size();
    auto b = mission();
    BattleVars::IS_ONLINE_PVE = true;
    if (!c.reply.is_null()) gateway.answerWith("PveService.finishPveBattle", c.reply);
    b->onlinePveBattleEnd(c.data);
    // The server's end may arrive twice. The second one must neither send another finish nor open
    // another screen.
    b->onlinePveBattleEnd(c.data);
    EXPECT_FALSE(BattleVars::MATCH_RUNNING);
    runtime.advance(100);
    ASSERT_EQ(callsOf("PveService.finishPveBattle").size() - before, c.reply.is_null() ? 0u : 1u)
        << "once, and only for a win";
    if (!c.reply.is_null()) {
      // The battle's own details follow the id and the session: boss, mode, whether this player
      // hosts, and the number of turns, all taken from the server's end message.
      EXPECT_EQ(ITEM_OF(LAST_OF(callsOf("PveService.finishPveBattle"))->parametersValue(), 0),
                Value::array({ 70001, "sk", 3, "hard", true, 12 }));
    }
    auto shown = popup();
    ASSERT_TRUE(shown);
    // An empty status marks a win, which is recognised by its XP figure instead, as a won screen
    // has no loss or run text to compare.
    if (*c.status)
      EXPECT_EQ(shown->part<platform::display::TextField>("battleStatus")->text(), c.status);
    else
      EXPECT_EQ(shown->part<platform::display::TextField>("txt_xp")->text(), "240");
    auto trophy = shown->part<platform::display::TextField>("txt_trophy");
    EXPECT_EQ(trophy->visible(), *c.score != 0);
    if (*c.score) { EXPECT_EQ(trophy->text(), c.score); }
    shell->loader()->removeChildren();
    BattleVars::IS_ONLINE_PVE = false;
  }
}

// A raid whose finish call has no result opens an empty reward screen without a message; a score the client cannot
// read keeps the record as it was and says so on the way to the village.
TEST_F(BattleEnd, ARaidsFinishWithoutAResultOrWithABadScore) {
  // Leaves out the mode, the host flag and the turn count, so the request must fill them in with
  // "normal", false and 0. The boss id 0 is a real value and is sent as it is.
  const Value won { { "won", true }, { "bossId", 0 } };
  {
    auto b = mission();
    BattleVars::IS_ONLINE_PVE = true;
    // Status 0 would open the error screen for a mission's finish. A raid's end differs: the
    // reward screen opens with 0 XP, with no message and no error screen.
    gateway.answerWith("PveService.finishPveBattle", Value { { "status", 0 }, { "result", "No raid" } });
    b->onlinePveBattleEnd(won);
    runtime.advance(100);
    ASSERT_EQ(callsOf("PveService.finishPveBattle").size(), 1u);
    EXPECT_EQ(ITEM_OF(ITEM_OF(callsOf("PveService.finishPveBattle"), 0)->parametersValue(), 0),
              Value::array({ 70001, "sk", 0, "normal", false, 0 }));
    auto shown = popup();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->part<platform::display::TextField>("txt_xp")->text(), "0");
    EXPECT_TRUE(feedback_test::toastTexts(*shell->loader()).empty());
    EXPECT_FALSE(errorScreen());
    shell->loader()->removeChildren();
  }
  auto b = mission();
  BattleVars::IS_ONLINE_PVE = true;
  // Everything but score_total is sound here. The XP must still stay at 100 and not become 340, so
  // the score is checked before any part of the reply is stored.
  gateway.answerWith("PveService.finishPveBattle", Value { { "status", 1 },
                                                           { "xp", "340" },
                                                           { "result", Value::array({ "240", "150", Value::array() }) },
                                                           { "score_total", "lots" },
                                                           { "score", { { "final_score", 5 } } } });
  b->onlinePveBattleEnd(won);
  runtime.advance(100);
  EXPECT_FALSE(popup());
  EXPECT_EQ(Character::character_xp, "100");
  EXPECT_TRUE(b->destroyed()) << "the way on is the village";
  const std::vector<std::string> told = feedback_test::toastTexts(*shell->loader());
  ASSERT_FALSE(told.empty());
  EXPECT_NE(told.back().find("season score"), std::string::npos) << told.back();
  BattleVars::IS_ONLINE_PVE = false;
}

}  // namespace
}  // namespace dw::test
