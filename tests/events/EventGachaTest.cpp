// The seasonal event machines of the gacha core (HalloweenGacha, SummerGacha2025, IndependenceGacha) on their
// generated movies against a scripted gateway: where their buttons lie, the draw call at the machine's 89th frame and
// its prices, a machine stopped before that frame, the prize list's pages (an empty tier is one page), and what a
// milestone claim does after it.
#include <gtest/gtest.h>

#include "EventScreenFixture.h"
#include "events/GachaMachine.h"
#include "shell/GetReward.h"

namespace dw::test {
namespace {

using Member = GachaMachine::Member;

// Ids count from 1, so pool("gold_", 2) gives gold_1 and gold_2; an n of 0 gives an empty array, a
// tier with no prizes.
Value pool(const char* prefix, int n) {
  Value list = Value::array();
  for (int i = 1; i <= n; ++i) list.push_back(std::string(prefix) + std::to_string(i));
  return list;
}
// Milestone i asks for i + 1 spins and grants material_(i + 1), so index 1 needs 2 spins and gives
// material_2. The claim test relies on that pairing, with its total_spins of 2 and btn_claim_1.
Value eventGachaRecord(int mid, int common) {
  Value milestone = Value::array();
  for (int i = 0; i < 8; ++i)
    milestone.push_back({ { "id", "material_" + std::to_string(i + 1) }, { "requirement", i + 1 }, { "quantity", 1 } });
  return { { "gacha",
             { { "top", Value::array({ "skill_9", "wpn_3" }) },
               { "mid", pool("material_", mid) },
               { "common", pool("gold_", common) },
               { "milestone", milestone } } } };
}

const Member* const MEMBERS[] = { &GachaMachine::HALLOWEEN, &GachaMachine::SUMMER_2025, &GachaMachine::INDEPENDENCE };

class EventGachaTest : public EventScreenFixture {
 protected:
  void SetUp() override {
    EventScreenFixture::SetUp();
    useTiers(9, 5);
    addScreen("Panels.Recharge");
  }
  void TearDown() override {
    if (machine) machine->destroy();
    EventScreenFixture::TearDown();
  }
  // All three machines get the same record under their own ids, so one table of expectations holds
  // for each of them.
  void useTiers(int mid, int common) {
    Value records = Value::array();
    for (const char* key : { "halloween2025", "summer2025", "independence2025" })
      records.push_back({ { "id", key }, { "data", eventGachaRecord(mid, common) } });
    GameData::constructData(records);
  }
  // Opens one member with its data already answered, ready for a press. The former machine is
  // destroyed first, because tests call this in loops. The coin count of 10 sent here is what
  // IconTxt shows until something changes it.
  void build(const Member& member) {
    if (machine) machine->destroy();
    machine = open<GachaMachine>(std::string(member.name), member);
    ASSERT_TRUE(
        answerPending(std::string(member.service) + ".getGachaData", Value { { "status", 1 }, { "coin", 10 } }));
  }
  std::string buttons(const Member& m) const { return m.buttonPanel ? "btnPanelMc." : ""; }
  // Time moves by 1 per turn so the loop can stop on the exact frame; a larger step could carry
  // the clip past the target. The bound of 20000 turns makes a clip that does not arrive return
  // false instead of hanging the test.
  bool untilFrame(int target) {
    auto clip = std::dynamic_pointer_cast<MovieClip>(at("machineMC"));
    for (int i = 0; i < 20000 && clip->currentFrame() != target; ++i) runtime.advance(1);
    return clip->currentFrame() == target;
  }
  size_t popups() {
    size_t n = 0;
    for (const auto& child : shell->loader()->children()) n += std::dynamic_pointer_cast<GetReward>(child) != nullptr;
    return n;
  }

  std::shared_ptr<GachaMachine> machine;
};

// From 500 tokens, 1 draw leaves 480, 3 leave 450 and 6 leave 400, so the prices are 20, 50 and
// 100; paying with coins leaves the tokens at 500. The number in a button's name is not its draw
// count: tokenBtn_2 asks for 6.
TEST_F(EventGachaTest, EachMemberDrawsAtTheEightyNinthFrameAndPaysItsPrice) {
  struct Case {
    const char* button;
    Value args;
    int tokens;
  } cases[] = {
    { "tokenBtn_1", Value::array({ "tokens", 1 }), 480 },
    { "tokenBtn_3", Value::array({ "tokens", 3 }), 450 },
    { "tokenBtn_2", Value::array({ "tokens", 6 }), 400 },
    { "ticketBtn_3", Value::array({ "coins", 3 }), 500 },
  };
  for (const Member* m : MEMBERS) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(m->name) + " " + c.button);
      // Set afresh for each case, since a draw paid in tokens lowers it and the expected balances
      // are all worked out from 500.
      Character::account_tokens = 500;
      build(*m);
      EXPECT_EQ(text("titleTxt"), "Lucky Draw");
      EXPECT_EQ(text(buttons(*m) + "tokenBtn_2.txt"), "100");
      if (m->buttonPanel) { EXPECT_EQ(text("btnPanelMc.prizelistBtn.txt"), "Prize List"); }
      const std::string call = std::string(m->service) + ".getGachaRewards";
      const size_t before = callsOf(call);
      press(buttons(*m) + c.button);
      EXPECT_EQ(callsOf(call), before) << "not before the 89th frame";
      ASSERT_TRUE(untilFrame(GachaMachine::REVEAL_FRAME + 1));
      ASSERT_EQ(callsOf(call), before + 1);
      // The draw sends the character id and session key first, then the payment kind and the
      // number of draws: tokenBtn_3 gives 70401, session-1, tokens, 3.
      Value expected = Value::array({ 70401, "session-1" });
      for (const Value& a : c.args) expected.push_back(a);
      EXPECT_EQ(lastArgs(call), expected);
      ASSERT_TRUE(
          answerPending(call, Value { { "status", 1 }, { "rewards", Value::array({ "material_6" }) }, { "coin", 7 } }));
      EXPECT_EQ(popups(), 1u) << "the prizes at the reply";
      EXPECT_EQ(Character::account_tokens.get(), c.tokens);
      EXPECT_EQ(text("IconTxt"), "7") << "the server's coin count";
      // A popup left open would be counted by popups() in the next case, which expects exactly
      // one.
      for (auto& child : shell->loader()->children())
        if (auto popup = std::dynamic_pointer_cast<GetReward>(child)) popup->destroy();
    }
  }
}

TEST_F(EventGachaTest, AMachineStoppedBeforeItsEightyNinthFrameStillEndsItsDraw) {
  build(GachaMachine::HALLOWEEN);
  press("tokenBtn_1");
  // With the clip stopped the reveal frame is not reached, so the draw has to go out on the
  // fallback time instead.
  std::dynamic_pointer_cast<MovieClip>(at("machineMC"))->stop();
  step(GachaMachine::CALL_FALLBACK_MS);
  EXPECT_EQ(callsOf("HalloweenEvent2025.getGachaRewards"), 1u) << "the draw goes out";
  ASSERT_TRUE(
      answerPending("HalloweenEvent2025.getGachaRewards", Value { { "status", 2 }, { "result", "No coins." } }));
  EXPECT_EQ(Character::account_tokens.get(), 500);
  press("tokenBtn_1");
  std::dynamic_pointer_cast<MovieClip>(at("machineMC"))->stop();
  step(GachaMachine::CALL_FALLBACK_MS);
  EXPECT_EQ(callsOf("HalloweenEvent2025.getGachaRewards"), 2u) << "its buttons came back";
}

// The seasonal machines open without the loading cover, and at the slowest frame rate a player may choose the draw
// still waits for the machine's 89th frame.
TEST_F(EventGachaTest, TheSeasonalMachinesOpenUncoveredAndDrawAtTheirFrameAtAnyRate) {
  runtime.setFrameRate(24);
  for (const Member* m : MEMBERS) {
    SCOPED_TRACE(m->name);
    if (machine) machine->destroy();
    // Opened directly rather than through build, which answers getGachaData at once; here the
    // cover has to be checked while that call is still waiting.
    machine = open<GachaMachine>(std::string(m->name), *m);
    const std::string data = std::string(m->service) + ".getGachaData";
    ASSERT_TRUE(runtime.runUntil([&] { return callsOf(data) > 0; }, 2000));
    EXPECT_FALSE(overlayUp()) << "the opening call runs without the cover";
    ASSERT_TRUE(answerPending(data, Value { { "status", 1 }, { "coin", 10 } }));
    const std::string call = std::string(m->service) + ".getGachaRewards";
    const size_t before = callsOf(call);
    press(buttons(*m) + "tokenBtn_1");
    auto clip = std::dynamic_pointer_cast<MovieClip>(at("machineMC"));
    // At 24 frames a second the 89th frame comes after about 3.7 seconds, within these 8000 steps
    // of a millisecond. Were the fallback to fire first, the call would go out while the clip
    // stood on an earlier frame and the frame check below would fail.
    for (int i = 0; i < 8000 && callsOf(call) == before; ++i) runtime.advance(1);
    ASSERT_EQ(callsOf(call), before + 1);
    EXPECT_GE(clip->currentFrame(), GachaMachine::REVEAL_FRAME) << "not before the 89th frame";
    ASSERT_TRUE(answerPending(call, Value { { "status", 2 }, { "result", "No coins." } }));
  }
}

TEST_F(EventGachaTest, AnEmptyTierIsOnePageWithNeitherArrow) {
  struct Case {
    int mid, common;
    bool nextMid, nextCommon;
  } cases[] = { { 0, 0, false, false }, { 10, 11, false, true }, { 11, 10, true, false } };
  // A page holds ten prizes: with 10 and 11 the mid tier fits and the common one needs a next
  // arrow, and 11 and 10 turn that round. Suffix 1 in the part names is the mid tier, suffix 2 the
  // common one.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mid) + "/" + std::to_string(c.common));
    useTiers(c.mid, c.common);
    build(GachaMachine::HALLOWEEN);
    press("prizelistBtn");
    const std::string list = "popupPrizeListMC.panelMC.";
    EXPECT_EQ(text(list + "titleTxt"), "Reward List");
    EXPECT_FALSE(visible(list + "prevBtn_1"));
    EXPECT_FALSE(visible(list + "prevBtn_2"));
    EXPECT_EQ(visible(list + "nextBtn_1"), c.nextMid);
    EXPECT_EQ(visible(list + "nextBtn_2"), c.nextCommon);
    EXPECT_EQ(visible(list + "IconMc1_0"), c.mid > 0);
  }
}

TEST_F(EventGachaTest, AClaimAsksAgainOnHalloweenAndClosesTheMilestonesOnTheOthers) {
  Value data = Value::array();
  for (int i = 0; i < 8; ++i) data.push_back({ { "claimed", false } });
  for (const Member* m : MEMBERS) {
    SCOPED_TRACE(m->name);
    build(*m);
    const std::string service(m->service);
    press(buttons(*m) + "historyBtn");
    ASSERT_TRUE(answerPending(service + ".getBonusGachaRewards",
                              Value { { "status", 1 }, { "total_spins", 2 }, { "data", data } }));
    EXPECT_EQ(text("bonusMC.txt_draws"), "You've drawn 2 times !");
    const size_t claims = callsOf(service + ".claimBonusGachaRewards");
    press("bonusMC.btn_claim_1");
    press("bonusMC.btn_claim_1");
    EXPECT_EQ(callsOf(service + ".claimBonusGachaRewards"), claims + 1) << "a double click claims once";
    // Counted before the claim is answered, because Halloween's second request goes out on that
    // reply.
    const size_t asked = callsOf(service + ".getBonusGachaRewards");
    ASSERT_TRUE(answerPending(service + ".claimBonusGachaRewards",
                              Value { { "status", 1 }, { "reward", Value::array({ "material_2" }) } }));
    EXPECT_EQ(Character::getMaterialAmount("material_2") > 0, true);
    const bool closes = m != &GachaMachine::HALLOWEEN;
    EXPECT_EQ(callsOf(service + ".getBonusGachaRewards"), closes ? asked : asked + 1);
    EXPECT_EQ(visible("bonusMC"), !closes);
    EXPECT_EQ(text("IconTxt"), closes ? "10" : std::to_string(Character::getMaterialAmount(m->coin)))
        << "Halloween shows the local coin count";
    // The prize is taken away again so that the next machine's check for more than 0 can pass only
    // through its own claim.
    Character::removeMaterials("material_2", Character::getMaterialAmount("material_2"));
  }
}

}  // namespace
}  // namespace dw::test
