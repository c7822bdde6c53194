// The gacha machines on their generated movies against a scripted gateway: each member's draws as the server
// receives them and what they deduct, the machine's 89th and 96th frames with skip off and on, the queued reveals,
// the daily draw's call at the 89th frame (and when its machine is stopped first), the milestones, the prize list's
// and the history's pages, and the previews; the compact dragon gacha: its draws of one, two and six, its own reward
// popup, its three paged tiers, its global history and its refused opening.
#include <gtest/gtest.h>

#include <numeric>

#include "EventScreenFixture.h"
#include "events/GachaMachine.h"
#include "shell/GetReward.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using Member = GachaMachine::Member;

// The ids count from 1 while the slots that show them count from 0, so slot 0 holds prefix1. With
// n = 3 and "material_" the list is material_1, material_2, material_3; n = 0 gives an empty tier,
// which the dragon's paging test uses.
Value tierIds(const char* prefix, int n) {
  Value list = Value::array();
  for (int i = 1; i <= n; ++i) list.push_back(std::string(prefix) + std::to_string(i));
  return list;
}
// Builds one event's record with its tiers under "gacha"; the tier sizes are parameters so that
// paging tests can cross a page border. Milestone 1 has a "%s" in its id, and the milestone test
// finds it owned once the character holds hair_1_0. Only milestone 0 has a quantity above 1, so
// one record covers both a shown and a hidden amount.
Value record(int mid = 9, int common = 5) {
  Value milestone = Value::array();
  // The milestone tests depend on these values: with 3 draws the first two are reached, the second
  // by exact equality, and with 0 draws none is.
  const int requirements[] = { 1, 3, 5, 10, 20, 30, 50, 100 };
  for (int i = 0; i < 8; ++i)
    milestone.push_back({ { "id", i == 1 ? "hair_1_%s" : "material_" + std::to_string(i + 1) },
                          { "requirement", requirements[i] },
                          { "quantity", i == 0 ? 5 : 1 } });
  return { { "gacha",
             { { "top", Value::array({ "skill_9", "wpn_3" }) },
               { "mid", tierIds("material_", mid) },
               { "common", tierIds("gold_", common) },
               { "milestone", milestone } } } };
}
// A history reply of n rows. Ids run from 80001 and names from P1, so a row's text tells its place
// in the list. The currency alternates, starting with 2 in row 0 and then 1 in row 1, which gives
// the first page both a coin row and a token row as soon as n is 2 or more.
Value history(int n) {
  Value rows = Value::array();
  for (int i = 0; i < n; ++i)
    rows.push_back({ { "id", 80001 + i },
                     { "name", "P" + std::to_string(i + 1) },
                     { "level", 40 },
                     { "obtained_at", "01-01 10:00" },
                     { "spin", 3 },
                     { "currency", i % 2 ? 1 : 2 },
                     { "reward", "skill_9" } });
  return { { "status", 1 }, { "histories", rows } };
}
// An accepted draw's reply. The coins are the balance left after the draw, not the price. The
// reply has no token balance, so the token amounts that the tests expect come from the machine's
// own deduction.
Value drawn(const Value& rewards, int coins) { return { { "status", 1 }, { "rewards", rewards }, { "coin", coins } }; }

// Holds one open machine and the path helpers that let the same test body run on the event
// machines and on the daily one, whose buttons and prize list lie inside further panels. A test
// calls build() first; the helpers that read the stage count on its screen being open.
class GachaTest : public EventScreenFixture {
 protected:
  void SetUp() override {
    EventScreenFixture::SetUp();
    GameData::constructData(Value::array(
        { { { "id", "christmas2025" }, { "data", record() } }, { { "id", "anniv2026" }, { "data", record() } } }));
    addScreen("Panels.Recharge");
  }
  // The machine goes before the base fixture is torn down, so it is destroyed while the fixture it
  // was opened in is still up.
  void TearDown() override {
    if (machine) machine->destroy();
    EventScreenFixture::TearDown();
  }
  // Replaces any machine left from the case before, then answers the opening call with 10 coins,
  // the balance that the later checks start from. The daily member opens with another call name
  // than the rest. A failed ASSERT here ends only this helper, not the test that called it.
  void build(const Member& member) {
    if (machine) machine->destroy();
    machine = open<GachaMachine>(std::string(member.name), member);
    const std::string data = std::string(member.service) + (member.daily ? ".getData" : ".getGachaData");
    ASSERT_TRUE(answerPending(data, Value { { "status", 1 }, { "coin", 10 } }));
  }
  std::string buttons(const Member& m) const { return m.daily ? "btnPanelMc." : ""; }
  std::string list(const Member& m) const { return m.daily ? "popupPrizeListMC.panelMC." : "popupPrizeListMC."; }
  std::string machineLabel() { return std::dynamic_pointer_cast<MovieClip>(at("machineMC"))->currentLabel(); }
  // Counts the reward popups that are direct children of the shell's loader. Each draw has its own
  // popup, however many prizes it won, so the result is a number of draws shown and not of prizes.
  size_t popups() {
    size_t n = 0;
    for (const auto& child : shell->loader()->children()) n += std::dynamic_pointer_cast<GetReward>(child) != nullptr;
    return n;
  }
  // Runs the clock until the machine shows the frame (1-based); false when it never does.
  bool untilFrame(int target) {
    // The frame is tested before each advance, so a clip already on the target returns true
    // without moving the clock. The steps are of 1 so that a frame isn't jumped over, and the
    // limit of 20000 steps ends the wait when the clip has stopped elsewhere.
    auto clip = std::dynamic_pointer_cast<MovieClip>(at("machineMC"));
    for (int i = 0; i < 20000 && clip->currentFrame() != target; ++i) runtime.advance(1);
    return clip->currentFrame() == target;
  }
  // Returns the indices from 0 to n - 1 whose clip is visible. Comparing the whole list catches a
  // slot that is wrongly shown as well as one that is missing: {1} for eight claim buttons also
  // says that the other seven are hidden.
  std::vector<int> shown(const std::string& prefix, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
      if (visible(prefix + std::to_string(i))) out.push_back(i);
    return out;
  }

  // Owned by the fixture: build() and TearDown() destroy what it points to. A test that opens a
  // screen into a local variable has to destroy that one itself.
  std::shared_ptr<GachaMachine> machine;
};

TEST_F(GachaTest, EveryDrawAsTheServerReceivesItAndWhatItDeducts) {
  struct Case {
    const Member* member;
    const char* button;
    Value args;  // after char_id and sessionkey (their order is the member's)
    int tokens, coins;
  };
  // Each case starts from 500 tokens and 10 coins and draws with one of the two. Token draws of 1,
  // 3 and 6 cost 20, 50 and 100 on the Christmas machine and 50, 100 and 250 on the daily one. The
  // button's suffix is not always the count: tokenBtn_2 sends 6.
  const Case cases[] = {
    { &GachaMachine::CHRISTMAS, "ticketBtn_1", Value::array({ "coins", 1 }), 500, 9 },
    { &GachaMachine::CHRISTMAS, "ticketBtn_3", Value::array({ "coins", 3 }), 500, 7 },
    { &GachaMachine::CHRISTMAS, "tokenBtn_1", Value::array({ "tokens", 1 }), 480, 10 },
    { &GachaMachine::CHRISTMAS, "tokenBtn_3", Value::array({ "tokens", 3 }), 450, 10 },
    { &GachaMachine::CHRISTMAS, "tokenBtn_2", Value::array({ "tokens", 6 }), 400, 10 },
    { &GachaMachine::DAILY, "ticketBtn_3", Value::array({ "coins", 3 }), 500, 7 },
    { &GachaMachine::DAILY, "tokenBtn_1", Value::array({ "tokens", 1 }), 450, 10 },
    { &GachaMachine::DAILY, "tokenBtn_3", Value::array({ "tokens", 3 }), 400, 10 },
    { &GachaMachine::DAILY, "tokenBtn_2", Value::array({ "tokens", 6 }), 250, 10 },
  };
  for (const Case& c : cases) {
    const Member& m = *c.member;
    SCOPED_TRACE(std::string(m.name) + " " + c.button);
    // The character's balances are static and outlive a case, so both are set again here. The
    // coins are emptied before 10 are added, otherwise the rest of the last draw would be counted
    // in, and 10 matches what build() reports from the server.
    Character::account_tokens = 500;
    Character::removeMaterials(m.coin, Character::getMaterialAmount(m.coin));
    Character::addRewards(Value::array({ std::string(m.coin) + ":10" }));
    build(m);
    press("btnSkip");  // the call at the click for every member
    const std::string call = std::string(m.service) + ".getGachaRewards";
    // The count of calls runs on through the cases, and several cases share a service, so only the
    // difference from this value says anything about the present draw.
    const size_t before = callsOf(call);
    press(buttons(m) + c.button);
    ASSERT_TRUE(pending(call));
    // The daily service takes the session key first and the character id second; the event service
    // takes them the other way round. The count and currency follow in the same order for both.
    Value expected = m.daily ? Value::array({ "session-1", 70401 }) : Value::array({ 70401, "session-1" });
    for (const Value& a : c.args) expected.push_back(a);
    EXPECT_EQ(lastArgs(call), expected);
    // A second click while the reply is outstanding: were it accepted, the count would be before +
    // 2 and the player would pay twice.
    press(buttons(m) + "tokenBtn_1");
    EXPECT_EQ(callsOf(call), before + 1) << "the draw buttons answer no click until the reply";
    ASSERT_TRUE(answerPending(call, drawn(Value::array({ "material_6:2" }), c.coins)));
    EXPECT_EQ(Character::account_tokens.get(), c.tokens);
    EXPECT_EQ(Character::getMaterialAmount(m.coin), c.coins);
    EXPECT_EQ(text("IconTxt"), std::to_string(c.coins));
    EXPECT_EQ(text("tokenTxt"), std::to_string(c.tokens));
    EXPECT_FALSE(machine->drawing());
  }
}

TEST_F(GachaTest, ARefusedOrUnreadableDrawDeductsNothingAndFreesTheButtons) {
  // The second reply has status 1 but a number where a reward id belongs. It has to count as a
  // failure as a whole: its coin value of 3 must not reach the screen, which stays at 10.
  const Value replies[] = { { { "status", 2 }, { "result", "You do not have enough tokens." } },
                            drawn(Value::array({ 42 }), 3) };
  for (const Value& reply : replies) {
    SCOPED_TRACE(reply.dump());
    build(GachaMachine::CHRISTMAS);
    press("tokenBtn_2");
    ASSERT_TRUE(answerPending("ChristmasEvent2025.getGachaRewards", reply));
    EXPECT_EQ(Character::account_tokens.get(), 500);
    EXPECT_EQ(text("IconTxt"), "10");
    EXPECT_EQ(popups(), 0u);
    EXPECT_EQ(machineLabel(), "idle");
    // Only a call that is pending again shows that the lock set by the first click was lifted.
    press("tokenBtn_1");
    EXPECT_TRUE(pending("ChristmasEvent2025.getGachaRewards")) << "the buttons answer again";
  }
}

TEST_F(GachaTest, TheEventMachineRevealsAtItsEightyNinthFrameOrAtOnceWithSkip) {
  build(GachaMachine::CHRISTMAS);
  EXPECT_EQ(machineLabel(), "idle");
  // Skip is off on a newly built machine, so this draw runs the animation and its reveal waits for
  // the clip.
  press("tokenBtn_1");
  ASSERT_TRUE(answerPending("ChristmasEvent2025.getGachaRewards", drawn(Value::array({ "material_6" }), 10)));
  EXPECT_EQ(machineLabel(), "draw");
  // untilFrame() counts frames from 1 and the constant from 0, so the same number names the frame
  // just before the reveal. Checking there and again at + 1 pins the popup to exactly one frame.
  ASSERT_TRUE(untilFrame(GachaMachine::REVEAL_FRAME));  // the 88th
  EXPECT_EQ(popups(), 0u);
  ASSERT_TRUE(untilFrame(GachaMachine::REVEAL_FRAME + 1));
  EXPECT_EQ(popups(), 1u) << "the popup at the 89th frame";
  // The same pair of checks for the return to idle: at this frame the label is still "draw", and
  // the next frame reached is the first one, labelled "idle".
  ASSERT_TRUE(untilFrame(GachaMachine::IDLE_FRAME));
  EXPECT_EQ(machineLabel(), "draw");
  ASSERT_TRUE(untilFrame(1));
  EXPECT_EQ(machineLabel(), "idle") << "idle again at the 96th";
  // Time goes on after the return; a clip that merely passed through its first frame would have
  // moved away by now.
  step(500);
  EXPECT_EQ(frame("machineMC"), 1) << "and stopped there";
  closeReward();
  EXPECT_EQ(popups(), 0u);

  // With skip on, the popup must be there right after the reply without the clock being advanced,
  // and the machine's clip keeps its idle label throughout.
  press("btnSkip");
  EXPECT_TRUE(machine->skip());
  press("tokenBtn_1");
  ASSERT_TRUE(answerPending("ChristmasEvent2025.getGachaRewards", drawn(Value::array({ "material_6" }), 10)));
  EXPECT_EQ(popups(), 1u) << "with skip on, at once";
  EXPECT_EQ(machineLabel(), "idle");
}

// A reply frees the buttons while the machine is still turning, so a second draw can start before
// the first was revealed. The first draw's prizes then wait in the queue, and the restarted run
// reveals both.
TEST_F(GachaTest, EveryAcceptedDrawIsShownAlsoWhenASecondDrawRestartsTheMachine) {
  build(GachaMachine::CHRISTMAS);
  press("tokenBtn_1");
  ASSERT_TRUE(answerPending("ChristmasEvent2025.getGachaRewards", drawn(Value::array({ "material_5" }), 10)));
  // Frame 20 is well before the reveal, so the first draw is accepted but still unseen when the
  // second click comes.
  ASSERT_TRUE(untilFrame(20));
  press("tokenBtn_3");
  ASSERT_TRUE(answerPending("ChristmasEvent2025.getGachaRewards",
                            drawn(Value::array({ "material_6", "material_4", "material_3" }), 10)));
  // The second reply sends the machine back to its start, and neither draw is shown until that run
  // reaches the reveal frame.
  EXPECT_EQ(popups(), 0u);
  ASSERT_TRUE(untilFrame(GachaMachine::REVEAL_FRAME + 1));
  // Four prizes were won, one and then three, but they come as two popups, one for each draw.
  EXPECT_EQ(popups(), 2u) << "the first draw's popup as well as the second's";
  EXPECT_EQ(Character::getMaterialAmount("material_5"), 1);
  EXPECT_EQ(Character::getMaterialAmount("material_6"), 1);
}

// On the daily machine the animation comes first and the call second, the reverse of the event
// machines: the click starts the clip, the 89th frame sends the request, and the popup waits for
// the reply alone. With skip off the clip can therefore be idle again while the draw is still
// unanswered.
TEST_F(GachaTest, TheDailyDrawSendsItsCallAtTheEightyNinthFrame) {
  build(GachaMachine::DAILY);
  EXPECT_EQ(text("titleTxt"), "Daily Lucky Draw");
  EXPECT_EQ(text("btnPanelMc.tokenBtn_2.txt"), "250");
  press("btnPanelMc.tokenBtn_1");
  EXPECT_EQ(callsOf("ChristmasEvent2021.getGachaRewards"), 0u) << "not before the 89th frame";
  EXPECT_EQ(machineLabel(), "draw");
  ASSERT_TRUE(untilFrame(GachaMachine::REVEAL_FRAME));
  EXPECT_EQ(callsOf("ChristmasEvent2021.getGachaRewards"), 0u);
  ASSERT_TRUE(untilFrame(GachaMachine::REVEAL_FRAME + 1));
  EXPECT_EQ(callsOf("ChristmasEvent2021.getGachaRewards"), 1u);
  ASSERT_TRUE(untilFrame(1));
  EXPECT_EQ(machineLabel(), "idle") << "idle at the 96th whether or not the reply came";
  EXPECT_EQ(popups(), 0u);
  ASSERT_TRUE(answerPending("ChristmasEvent2021.getGachaRewards", drawn(Value::array({ "material_6" }), 10)));
  EXPECT_EQ(popups(), 1u) << "the popup at the reply";
  // 500 less the 50 of a single daily draw. Neither the click nor the sent call has a check on the
  // balance; it is read after the accepted reply.
  EXPECT_EQ(Character::account_tokens.get(), 450);
  closeReward();

  // A machine stopped before its 89th frame (a screen opened over it stops it) still sends the call.
  press("btnPanelMc.tokenBtn_1");
  // Stopping the clip by hand means its 89th frame never comes. The call must then leave once
  // CALL_FALLBACK_MS has passed, or the draw would stay open with its buttons locked.
  std::dynamic_pointer_cast<MovieClip>(at("machineMC"))->stop();
  step(GachaMachine::CALL_FALLBACK_MS);
  EXPECT_EQ(callsOf("ChristmasEvent2021.getGachaRewards"), 2u);
  ASSERT_TRUE(answerPending("ChristmasEvent2021.getGachaRewards", Value { { "status", 2 }, { "result", "No." } }));
  // Repeats the stopped draw after a refusal. A third call can only be sent if the refusal
  // released the buttons.
  press("btnPanelMc.tokenBtn_1");
  std::dynamic_pointer_cast<MovieClip>(at("machineMC"))->stop();
  step(GachaMachine::CALL_FALLBACK_MS);
  EXPECT_EQ(callsOf("ChristmasEvent2021.getGachaRewards"), 3u) << "the buttons came back after the refusal";
}

TEST_F(GachaTest, TheEventMilestones) {
  build(GachaMachine::CHRISTMAS);
  press("historyBtn");
  EXPECT_EQ(lastArgs("ChristmasEvent2025.getBonusGachaRewards"), Value::array({ 70401, "session-1", "" }));
  Value data = Value::array();
  // Only milestone 0 is claimed. With 3 draws against the requirements 1, 3, 5 and up, milestone 0
  // is reached but already claimed, milestone 1 is reached exactly, and milestone 2 needs 5. That
  // leaves one claim button, number 1.
  for (int i = 0; i < 8; ++i) data.push_back({ { "claimed", i == 0 } });
  ASSERT_TRUE(answerPending("ChristmasEvent2025.getBonusGachaRewards",
                            Value { { "status", 1 }, { "total_spins", 3 }, { "data", data } }));
  EXPECT_EQ(text("bonusMC.txt_draws"), "You've drawn 3 times !");
  EXPECT_EQ(text("bonusMC.txt_draw_1"), "3 Draws");
  EXPECT_EQ(shown("bonusMC.btn_claim_", 8), std::vector<int> { 1 }) << "claimed: none; requirement equal: yes";
  EXPECT_EQ(text("bonusMC.iconMc0.amountTxt"), "x5");
  EXPECT_FALSE(visible("bonusMC.iconMc1.amountTxt"));
  press("bonusMC.btn_claim_1");
  // The claim names the milestone by its index counted from 0, the same number that the button's
  // name ends in.
  EXPECT_EQ(lastArgs("ChristmasEvent2025.claimBonusGachaRewards"), Value::array({ 70401, "session-1", 1 }));
  ASSERT_TRUE(answerPending("ChristmasEvent2025.claimBonusGachaRewards",
                            Value { { "status", 1 }, { "reward", Value::array({ "hair_1_0" }) } }));
  EXPECT_TRUE(Character::isItemOwned("hair_1_0"));
  EXPECT_EQ(popups(), 1u);
  EXPECT_EQ(callsOf("ChristmasEvent2025.getBonusGachaRewards"), 2u) << "the milestones are asked for again";
  // The claim makes the machine ask for the milestones again, so the second reply has to report
  // the new state. The button goes by this flag, while the "Owned" text below belongs to the hair
  // style that the claim just gave.
  ITEM_OF(data, 1)["claimed"] = true;
  ASSERT_TRUE(answerPending("ChristmasEvent2025.getBonusGachaRewards",
                            Value { { "status", 1 }, { "total_spins", 3 }, { "data", data } }));
  closeReward();
  EXPECT_EQ(shown("bonusMC.btn_claim_", 8), std::vector<int> {});
  EXPECT_EQ(text("bonusMC.iconMc1.ownedTxt"), "Owned");

  // A player who never drew.
  press("bonusMC.btn_close");
  press("historyBtn");
  // Every claimed flag is cleared, so that missing buttons can only come from the draw count: 0 is
  // below the lowest requirement, 1.
  for (auto& d : data) d["claimed"] = false;
  ASSERT_TRUE(answerPending("ChristmasEvent2025.getBonusGachaRewards",
                            Value { { "status", 1 }, { "total_spins", 0 }, { "data", data } }));
  EXPECT_EQ(text("bonusMC.txt_draws"), "You've drawn 0 times !");
  EXPECT_EQ(shown("bonusMC.btn_claim_", 8), std::vector<int> {});
}

// The daily machine takes its milestones from the reply and not from the game record. The record
// set up by the fixture has eight, the reply three, and three icons are shown. A claim closes the
// panel, where the event machine stays open and loads the list once more.
TEST_F(GachaTest, TheDailyMilestonesComeFromTheServerAndAClaimClosesThem) {
  build(GachaMachine::DAILY);
  press("btnPanelMc.historyBtn");
  EXPECT_EQ(lastArgs("ChristmasEvent2021.getBonusRewards"), Value::array({ "session-1", 70401, "" }));
  // An amount can follow the id after a colon: "material_1:5" shows x5, and "item_1:1" shows none.
  // With 2 draws the first entry is already claimed, the second is met exactly, and the third
  // needs 5, so only button 1 appears.
  const Value data = Value::array({ { { "id", "material_1:5" }, { "req", 1 }, { "claimed", true } },
                                    { { "id", "gold_5000" }, { "req", 2 }, { "claimed", false } },
                                    { { "id", "item_1:1" }, { "req", 5 }, { "claimed", false } } });
  ASSERT_TRUE(answerPending("ChristmasEvent2021.getBonusRewards",
                            Value { { "status", 1 }, { "total_spins", 2 }, { "data", data } }));
  EXPECT_EQ(shown("bonusMC.iconMc", 8), (std::vector<int> { 0, 1, 2 }));
  EXPECT_EQ(text("bonusMC.iconMc0.ownedTxt"), "Claimed");
  EXPECT_EQ(text("bonusMC.iconMc0.amountTxt"), "x5");
  EXPECT_FALSE(visible("bonusMC.iconMc2.amountTxt")) << "a count of 1 shows no amount";
  EXPECT_EQ(shown("bonusMC.btn_claim_", 8), std::vector<int> { 1 });
  press("bonusMC.btn_claim_1");
  EXPECT_EQ(lastArgs("ChristmasEvent2021.claimBonusGachaRewards"), Value::array({ "session-1", 70401, 1 }));
  ASSERT_TRUE(answerPending("ChristmasEvent2021.claimBonusGachaRewards",
                            Value { { "status", 1 }, { "reward", Value::array({ "gold_5000" }) } }));
  EXPECT_FALSE(visible("bonusMC")) << "closed, not asked for again";
  EXPECT_EQ(callsOf("ChristmasEvent2021.getBonusRewards"), 1u);
}

// A page holds 8 slots on the Christmas machine and 10 on the daily one. Nine prizes make a full
// page and a page of one, eleven do the same for the daily machine, and five fit on one page
// without arrows.
TEST_F(GachaTest, PrizeListPaging) {
  struct Case {
    const Member* member;
    int mid;
    std::vector<std::vector<int>> slotsByPage;
  };
  const Case cases[] = {
    { &GachaMachine::CHRISTMAS, 9, { { 0, 1, 2, 3, 4, 5, 6, 7 }, { 0 } } },
    { &GachaMachine::CHRISTMAS, 5, { { 0, 1, 2, 3, 4 } } },
    { &GachaMachine::DAILY, 11, { { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }, { 0 } } },
  };
  for (const Case& c : cases) {
    const Member& m = *c.member;
    SCOPED_TRACE(std::string(m.name) + " " + std::to_string(c.mid));
    // Only the event machine reads its tiers from this record. The daily one gets the same number
    // of middle prizes from the reply below, so c.mid decides the pages for both.
    GameData::constructData(Value::array({ { { "id", "christmas2025" }, { "data", record(c.mid) } } }));
    build(m);
    // The list is opened twice on the same machine: the second round starts with the page 1 checks
    // and fails if the page reached in the first round was kept. The daily list is also requested
    // anew at each opening.
    for (int opening = 0; opening < 2; ++opening) {
      press(buttons(m) + "prizelistBtn");
      if (m.daily) {
        ASSERT_TRUE(answerPending("ChristmasEvent2021.getRewardList", Value { { "status", 1 },
                                                                              { "top", Value::array({ "wpn_3" }) },
                                                                              { "mid", tierIds("material_", c.mid) },
                                                                              { "common", tierIds("gold_", 3) } }));
      }
      EXPECT_EQ(text(list(m) + "titleTxt"), "Reward List");
      const size_t pages = c.slotsByPage.size();
      for (size_t page = 0; page < pages; ++page) {
        SCOPED_TRACE(page + 1);
        EXPECT_EQ(shown(list(m) + "IconMc1_", m.tierPage), c.slotsByPage[page]);
        // The arrows follow the position: no "previous" on the first page, no "next" on the last,
        // and neither when there is only one.
        EXPECT_EQ(visible(list(m) + "prevBtn_1"), page > 0);
        EXPECT_EQ(visible(list(m) + "nextBtn_1"), page + 1 < pages);
        if (page + 1 < pages) press(list(m) + "nextBtn_1");
      }
      press(list(m) + "btnClose");
      EXPECT_EQ(machine->middlePage(), 1) << "closing goes back to page 1";
    }
  }
}

TEST_F(GachaTest, HistoryPaging) {
  struct Case {
    const Member* member;
    int entries;
    std::string pages;
    std::vector<int> lastPageRows;
    std::string lastRank;
  };
  // The entry counts leave one row on the last page: 13 is 6 + 6 + 1 for Christmas, 15 is 7 + 7 +
  // 1 for the anniversary and 21 is 10 + 10 + 1 for the daily machine. An empty history still
  // counts as one page, "1/1", without rows.
  const Case cases[] = {
    { &GachaMachine::CHRISTMAS, 13, "3", { 0 }, "13" },
    { &GachaMachine::CHRISTMAS, 0, "1", {}, "" },
    { &GachaMachine::ANNIVERSARY, 15, "3", { 0 }, "15" },
    { &GachaMachine::DAILY, 21, "3", { 0 }, "21" },
  };
  for (const Case& c : cases) {
    const Member& m = *c.member;
    SCOPED_TRACE(std::string(m.name) + " " + std::to_string(c.entries));
    build(m);
    press(buttons(m) + "personalBtn");
    EXPECT_EQ(text("historyMC.titleTxt"), "Personal Prize History");
    // Here the character id comes first for the daily service too, unlike in its draw and
    // milestone calls, so one expected value serves the three members.
    EXPECT_EQ(lastArgs(std::string(m.service) + ".getPersonalGachaHistory"), Value::array({ 70401, "session-1" }));
    ASSERT_TRUE(answerPending(std::string(m.service) + ".getPersonalGachaHistory", history(c.entries)));
    EXPECT_EQ(text("historyMC.pageTxt"), "1/" + c.pages);
    if (c.entries > 0) {
      EXPECT_EQ(text("historyMC.history_0.nameTxt"), "[80001] P1");
      EXPECT_EQ(text("historyMC.history_0.detailTxt"), "01-01 10:00 | Draw 3x");
      // history() gives row 0 currency 2, shown with the coin, and row 1 currency 1, shown with
      // the token.
      EXPECT_TRUE(visible("historyMC.history_0.coinIcon"));
      EXPECT_TRUE(visible("historyMC.history_1.tokenIcon"));
    }
    for (int p = 1; p < std::stoi(c.pages); ++p) press("historyMC.btn_next");
    // One press more than there are pages: on the last page the button must leave the page where
    // it is.
    press("historyMC.btn_next");
    EXPECT_EQ(text("historyMC.pageTxt"), c.pages + "/" + c.pages);
    EXPECT_EQ(shown("historyMC.history_", m.historyRows), c.lastPageRows);
    // Ranks run on over the pages and do not restart: the single row on page 3 of 13 entries is
    // rank 13. The empty history has no row to read, hence the guard.
    if (!c.lastRank.empty()) { EXPECT_EQ(text("historyMC.history_0.rankTxt"), c.lastRank); }
    press("historyMC.btnClose");
    EXPECT_EQ(machine->historyPage(), 1);
  }
}

// Both machines' middle tier starts with a material, a skill, a back item and an accessory.
void previewableMiddleTier() {
  // The order is fixed by the tests that use it: slot 1 is the skill and slot 2 the back item. The
  // record leaves out the other tiers and the milestones.
  const Value data { { "gacha", { { "mid", Value::array({ "material_1", "skill_9", "back_1", "accessory_1" }) } } } };
  GameData::constructData(
      Value::array({ { { "id", "christmas2025" }, { "data", data } }, { { "id", "anniv2026" }, { "data", data } } }));
}

TEST_F(GachaTest, PreviewButtonsFollowTheMembersRule) {
  struct Case {
    const Member* member;
    std::vector<bool> middle;  // the preview buttons of the middle tier's first slots: material_1, ...
  };
  previewableMiddleTier();
  // Both machines preview the skill; the back item has a preview button only on the anniversary
  // machine, and neither offers one for the material or the accessory.
  const Case cases[] = {
    { &GachaMachine::CHRISTMAS, { false, true, false, false } },
    { &GachaMachine::ANNIVERSARY, { false, true, true, false } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member->name);
    build(*c.member);
    press("prizelistBtn");
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(visible("popupPrizeListMC.IconMc1_" + std::to_string(k) + ".btn_preview"),
                c.middle[static_cast<size_t>(k)])
          << k;
  }
  // This uses the machine left open by the loop, the anniversary one, which has a preview button
  // on slot 2. With the cases in another order there would be no such button to press.
  press("popupPrizeListMC.IconMc1_2.btn_preview");
  EXPECT_TRUE(visible("previewItemMC")) << "the back item on the player's figure";
  press("previewItemMC.btn_close");
  EXPECT_FALSE(visible("previewItemMC"));
}

using GachaPreviewTest = ServedSkillMovies<GachaTest>;

// A skill prize's preview on this build's art and skill movies: the figure, enlarged as the machine enlarges it,
// plays inside the preview's frame on every frame.
TEST_F(GachaPreviewTest, ASkillPrizePlaysInsideThePreviewsFrame) {
  previewableMiddleTier();
  for (const Member* member : { &GachaMachine::CHRISTMAS, &GachaMachine::ANNIVERSARY }) {
    SCOPED_TRACE(member->name);
    build(*member);
    press("prizelistBtn");
    press("popupPrizeListMC.IconMc1_1.btn_preview");
    auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(at("previewMC.skillMc"));
    ASSERT_TRUE(holder);
    // The skill movie is loaded after the click, so the holder is empty at first. The first child
    // is read only after this wait has succeeded.
    ASSERT_TRUE(runtime.runUntil([&] { return !holder->children().empty(); }, 10000)) << "the skill movie came";
    EXPECT_DOUBLE_EQ(holder->scaleX(), member->skillScale);
    auto clip = std::dynamic_pointer_cast<MovieClip>(FIRST_OF(holder->children()));
    ASSERT_TRUE(clip);
    // The overlay's frame, above its full-screen backdrop.
    expectPlaysInside(
        *clip, std::dynamic_pointer_cast<DisplayObjectContainer>(at("previewMC"))->getChildAt(1)->getBounds(nullptr));
  }
}

// --- the compact kind: the dragon gacha ------------------------------------------------------------------------

const std::string D = "panelMC.";  // its parts lie one level deeper

// Unlike the event record, the tiers lie at the top level without a "gacha" object, and there are
// no milestones. Each tier has its own size because each is paged separately.
Value dragonRecord(int top, int mid, int common) {
  return { { "top", tierIds("wpn_", top) },
           { "mid", tierIds("material_", mid) },
           { "common", tierIds("gold_", common) } };
}

// Opens the dragon machine in the fixture's own machine pointer, so the inherited TearDown()
// destroys it and the inherited path helpers still work. The build() of the base is not used: the
// dragon needs its own record, set before the screen opens.
class DragonGachaTest : public GachaTest {
 protected:
  void buildDragon(int top = 13, int mid = 3, int common = 12) {
    GameData::constructData(Value::array({ { { "id", "dragon_gacha" }, { "data", dragonRecord(top, mid, common) } } }));
    if (machine) machine->destroy();
    machine = open<GachaMachine>("DragonGacha", GachaMachine::DRAGON);
    ASSERT_TRUE(answerPending("DragonHuntEvent.getGachaData", Value { { "status", 1 }, { "coin", 10 } }));
  }
  // The popup's panel is a clip whose current label names its arrangement: "one" for a single
  // prize and "six" for two or more, so a draw of two uses the large layout with only two slots
  // filled.
  std::string layout() {
    return std::dynamic_pointer_cast<MovieClip>(at(D + "popUpGetReward.panelMC"))->currentLabel();
  }
  // The popup's prize slots shown.
  std::vector<int> popupSlots() { return shown(D + "popUpGetReward.panelMC.IconMC", GachaMachine::POPUP_SLOTS); }
};

TEST_F(DragonGachaTest, ItsDrawsAsTheServerReceivesThemWhatTheyDeductAndTheRewardPopup) {
  struct Case {
    const char* button;
    const char* label;
    Value args;  // after char_id and sessionkey
    Value rewards;
    int tokens, coins;
    const char* layout;
  };
  // A draw costs 25 tokens each with no reduction for more: 1, 2 and 6 draws take 500 to 475, 450
  // and 250. The button's label shows the price for token draws and the count for coin draws.
  const Case cases[] = {
    { "ticket_1Btn", "1", Value::array({ "coins", 1 }), Value::array({ "material_1" }), 500, 9, "one" },
    { "ticket_2Btn", "2", Value::array({ "coins", 2 }), Value::array({ "material_1", "gold_1" }), 500, 8, "six" },
    { "token_1Btn", "25", Value::array({ "tokens", 1 }), Value::array({ "material_2" }), 475, 10, "one" },
    { "token_2Btn", "50", Value::array({ "tokens", 2 }), Value::array({ "material_2", "material_3" }), 450, 10, "six" },
    { "token_6Btn", "250", Value::array({ "tokens", 6 }),
      Value::array({ "material_1", "material_2", "material_3", "gold_1", "gold_2", "wpn_1" }), 250, 10, "six" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Character::account_tokens = 500;
    Character::removeMaterials("material_773", Character::getMaterialAmount("material_773"));
    Character::addRewards(Value::array({ "material_773:10" }));
    buildDragon();
    EXPECT_EQ(text(D + "titleTxt"), "Dragon Gacha Draw");
    EXPECT_EQ(text(D + "dateTxt"), "Permanent Feature");
    EXPECT_EQ(text(D + std::string(c.button) + ".txt"), c.label);
    const std::string first = ITEM_OF(c.rewards, 0).get<std::string>();
    // Prizes from earlier cases stay with the character, since only the tokens and the coin
    // material are reset: material_1 is won in three of the five cases. The check therefore
    // compares with the amount held before the draw and not with 1.
    const int64_t held = Character::getMaterialAmount(first);
    const size_t before = callsOf("DragonHuntEvent.getGachaRewards");
    press(D + c.button);
    ASSERT_TRUE(pending("DragonHuntEvent.getGachaRewards")) << "no machine: the call leaves at the click";
    Value expected = Value::array({ 70401, "session-1" });
    for (const Value& a : c.args) expected.push_back(a);
    EXPECT_EQ(lastArgs("DragonHuntEvent.getGachaRewards"), expected);
    press(D + "token_1Btn");
    EXPECT_EQ(callsOf("DragonHuntEvent.getGachaRewards"), before + 1)
        << "the draw buttons answer no click until the reply";
    ASSERT_TRUE(answerPending("DragonHuntEvent.getGachaRewards", drawn(c.rewards, c.coins)));
    EXPECT_EQ(Character::account_tokens.get(), c.tokens);
    EXPECT_EQ(Character::getMaterialAmount("material_773"), c.coins);
    EXPECT_EQ(text(D + "IconTxt"), std::to_string(c.coins));
    EXPECT_EQ(text(D + "tokenTxt"), std::to_string(c.tokens));
    EXPECT_EQ(Character::getMaterialAmount(first), held + 1) << "the prizes are added";
    EXPECT_EQ(popups(), 0u) << "not the shell's reward popup";
    EXPECT_TRUE(visible(D + "popUpGetReward"));
    EXPECT_EQ(text(D + "popUpGetReward.panelMC.titleTxt"), "Congratulations");
    EXPECT_EQ(layout(), c.layout);
    // Builds 0 to n - 1, the slots that must be visible, with none beyond them. Two prizes give
    // {0, 1} although the layout has room for six.
    std::vector<int> slots(c.rewards.size());
    std::iota(slots.begin(), slots.end(), 0);
    EXPECT_EQ(popupSlots(), slots) << "a slot for every prize of the draw";
    step(2000);
    EXPECT_EQ(frame(D + "popUpGetReward"), GachaMachine::POPUP_STOP_FRAME + 1) << "stopped at its 14th frame";
    // The popup can be closed by its backdrop or by its button; the cases with several prizes take
    // the first way and the single ones the second.
    if (c.rewards.size() > 1)
      pressBackdrop(D + "popUpGetReward.bg");
    else
      press(D + "popUpGetReward.panelMC.btnOk");
    EXPECT_FALSE(visible(D + "popUpGetReward"));
    // Closing also rewinds the popup, so the next draw plays its opening from the first frame.
    EXPECT_EQ(frame(D + "popUpGetReward"), 1);
    press(D + "token_1Btn");
    EXPECT_EQ(callsOf("DragonHuntEvent.getGachaRewards"), before + 2) << "the buttons answer again";
    // The extra draw is refused, so it gives no prize and no call is left open for the next case.
    ASSERT_TRUE(answerPending("DragonHuntEvent.getGachaRewards", Value { { "status", 2 }, { "result", "No." } }));
  }
}

TEST_F(DragonGachaTest, ARefusedDrawDeductsNothingAndFreesTheButtons) {
  struct Case {
    Value reply;
    std::string told;
  };
  // In order: a refusal with a reason, which is shown as it came; one without, which falls back to
  // a general text; and an accepted status with an unreadable reward. For the last, the check asks
  // only that some message appears and leaves its wording open.
  const Case cases[] = {
    { { { "status", 2 }, { "result", "You do not have enough tokens." } }, "You do not have enough tokens." },
    { { { "status", 2 } }, "Unknown Error" },
    { drawn(Value::array({ 42 }), 3), "" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    buildDragon();
    toasts();
    press(D + "token_6Btn");
    ASSERT_TRUE(answerPending("DragonHuntEvent.getGachaRewards", c.reply));
    EXPECT_EQ(Character::account_tokens.get(), 500);
    EXPECT_EQ(text(D + "IconTxt"), "10");
    EXPECT_FALSE(visible(D + "popUpGetReward"));
    const auto told = toasts();
    // Stops the test here when no message came, because back() on an empty list is undefined.
    ASSERT_FALSE(told.empty());
    if (!c.told.empty()) { EXPECT_EQ(told.back(), c.told); }
    press(D + "token_1Btn");
    // The closing draw is answered with a refusal so that the balance stays at 500. The next case
    // expects that amount and does not set it again.
    EXPECT_TRUE(answerPending("DragonHuntEvent.getGachaRewards", Value { { "status", 2 }, { "result", "No." } }))
        << "the buttons answer again";
  }
}

TEST_F(DragonGachaTest, ThePrizeListPagesEachTierByTwelve) {
  struct Case {
    int top, mid, common;
    // Counted from 0, as in the slot names, while the arrows are named from 1: tier 1 has the
    // slots IconMc1_ and the arrows rank2PrevBtn and rank2NextBtn.
    size_t tier;  // the tier paged
    std::vector<std::vector<int>> slotsByPage;  // its shown slots, page by page
  };
  const std::vector<int> twelve = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };
  // 13 prizes give 12 + 1 and 25 give 12 + 12 + 1. Exactly 12 stay on one page, where a wrong
  // rounding would add an empty second one, and an empty tier has one page without slots or
  // arrows.
  const Case cases[] = {
    { 13, 3, 12, 0, { twelve, { 0 } } },
    { 1, 25, 12, 1, { twelve, twelve, { 0 } } },
    { 1, 3, 12, 2, { twelve } },
    { 2, 0, 5, 1, { {} } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.top) + "/" + std::to_string(c.mid) + "/" + std::to_string(c.common));
    buildDragon(c.top, c.mid, c.common);
    const std::string list = D + "popupPrizeListMC.panelMC.";
    const std::string n = std::to_string(c.tier), rank = std::to_string(c.tier + 1);
    for (int opening = 0; opening < 2; ++opening) {
      // The two openings go through different buttons, List_1 and List_2. Both lead to the same
      // list with all its tiers, whichever tier is being paged.
      press(D + "List_" + std::to_string(opening + 1) + ".btn_change_icon" + std::to_string(opening + 1));
      EXPECT_EQ(callsOf("DragonHuntEvent.getRewardList"), 0u) << "no call";
      ASSERT_TRUE(visible(D + "popupPrizeListMC"));
      EXPECT_EQ(text(list + "titleTxt"), "Reward List");
      const size_t pages = c.slotsByPage.size();
      for (size_t page = 0; page < pages; ++page) {
        SCOPED_TRACE(page + 1);
        EXPECT_EQ(shown(list + "IconMc" + n + "_", 12), c.slotsByPage[page]);
        EXPECT_EQ(visible(list + "rank" + rank + "PrevBtn"), page > 0);
        EXPECT_EQ(visible(list + "rank" + rank + "NextBtn"), page + 1 < pages);
        if (page + 1 < pages) press(list + "rank" + rank + "NextBtn");
      }
      press(list + "btnClose");
      EXPECT_FALSE(visible(D + "popupPrizeListMC"));
      EXPECT_EQ(machine->tierPage(c.tier), 1) << "closing goes back to page 1";
    }
  }
}

TEST_F(DragonGachaTest, APrizeTheCharacterOwnsIsMarkedOwnedWithoutAnAmount) {
  // The weapon is given before the list is opened. wpn_2 is the second id of the top tier, so it
  // lies in slot 1, and slot 0 with wpn_1 serves as the unowned counterpart.
  Character::addRewards(Value::array({ "wpn_2" }));
  buildDragon(3, 1, 1);
  press(D + "List_0.btn_change_icon0");
  const std::string list = D + "popupPrizeListMC.panelMC.";
  EXPECT_FALSE(visible(list + "IconMc0_0.ownedTxt"));
  EXPECT_EQ(text(list + "IconMc0_1.ownedTxt"), "Owned");
  EXPECT_TRUE(visible(list + "IconMc0_1.ownedTxt"));
  EXPECT_FALSE(visible(list + "IconMc0_1.amountTxt"));
}

TEST_F(DragonGachaTest, TheGlobalHistorySevenRowsAPage) {
  struct Case {
    int entries;
    std::string pages;
    std::vector<int> lastPageRows;
    std::string lastRank;
  };
  // 15 entries are 7 + 7 + 1, so page 3 begins with rank 15. Exactly 7 fill a single page, whose
  // first row is rank 1, and none still reads "1/1".
  const Case cases[] = {
    { 15, "3", { 0 }, "15" },
    { 7, "1", { 0, 1, 2, 3, 4, 5, 6 }, "1" },
    { 0, "1", {}, "" },
  };
  const std::string h = D + "popupWorldHistoryMC.panelMC.";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    buildDragon();
    EXPECT_EQ(text(D + "historyBtn.txt"), "Global History");
    press(D + "historyBtn");
    EXPECT_EQ(lastArgs("DragonHuntEvent.getGlobalGachaHistory"), Value::array({ 70401, "session-1" }));
    ASSERT_TRUE(answerPending("DragonHuntEvent.getGlobalGachaHistory", history(c.entries)));
    ASSERT_TRUE(visible(D + "popupWorldHistoryMC"));
    EXPECT_EQ(text(h + "titleTxt"), "Global Prize History");
    EXPECT_EQ(text(h + "pageTxt"), "1/" + c.pages);
    if (c.entries > 0) {
      EXPECT_EQ(text(h + "item_0.nameTxt"), "[80001] P1");
      EXPECT_EQ(text(h + "item_0.levelTxt"), "40");
      EXPECT_EQ(text(h + "item_0.detailTxt"), "01-01 10:00 | Draw 3x");
    }
    for (int p = 1; p < std::stoi(c.pages); ++p) press(h + "btn_next");
    // Pressed once more on the last page, which must stay the last.
    press(h + "btn_next");
    EXPECT_EQ(text(h + "pageTxt"), c.pages + "/" + c.pages);
    EXPECT_EQ(shown(h + "item_", 7), c.lastPageRows);
    if (!c.lastRank.empty()) { EXPECT_EQ(text(h + "item_0.rankTxt"), c.lastRank); }
    press(h + "btnClose");
    EXPECT_FALSE(visible(D + "popupWorldHistoryMC"));
    EXPECT_EQ(machine->historyPage(), 1);
  }

  // A failed request opens nothing and names nothing.
  buildDragon();
  press(D + "historyBtn");
  ASSERT_TRUE(answerPending("DragonHuntEvent.getGlobalGachaHistory", Value { { "status", 2 } }));
  EXPECT_FALSE(visible(D + "popupWorldHistoryMC"));
  EXPECT_EQ(text(h + "titleTxt"), "");
  EXPECT_EQ(LAST_OF(toasts()), "Unknown Error");
}

TEST_F(DragonGachaTest, ARefusedOpeningClosesTheScreenAndALateReplyChangesNothing) {
  struct Case {
    Value reply;
    bool closes;
    std::string told;
  };
  // The first two refusals close the screen and leave a message, the server's own or the general
  // one. Status 0 with an error is a failed call and not a refusal, and the machine leaves its
  // screen in place.
  const Case cases[] = {
    { { { "status", 2 }, { "result", "The dragon sleeps." } }, true, "The dragon sleeps." },
    { { { "status", 3 } }, true, "Unknown Error" },
    { { { "status", 0 }, { "error", "Invalid session" } }, false, "" },
  };
  GameData::constructData(Value::array({ { { "id", "dragon_gacha" }, { "data", dragonRecord(1, 1, 1) } } }));
  // A draw under way when the screen closes.
  auto drawing = open<GachaMachine>("DragonGacha", GachaMachine::DRAGON);
  ASSERT_TRUE(answerPending("DragonHuntEvent.getGachaData", Value { { "status", 1 }, { "coin", 10 } }));
  press(D + "token_1Btn");
  // The screen closes with the draw still unanswered. The call stays pending and its reply is
  // delivered all the same, so the handler has to notice the close: the 25 tokens are not taken
  // and material_1 is not added.
  drawing->destroy();
  ASSERT_TRUE(answerPending("DragonHuntEvent.getGachaRewards", drawn(Value::array({ "material_1" }), 3)));
  EXPECT_EQ(Character::account_tokens.get(), 500) << "a draw answered after the close changes nothing";
  EXPECT_EQ(Character::getMaterialAmount("material_1"), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    auto dragon = open<GachaMachine>("DragonGacha", GachaMachine::DRAGON);
    toasts();
    ASSERT_TRUE(answerPending("DragonHuntEvent.getGachaData", c.reply));
    EXPECT_EQ(dragon->destroyed(), c.closes);
    if (!c.told.empty()) { EXPECT_EQ(LAST_OF(toasts()), c.told); }
    // The error screen that a failed call brings lies over the screen; the player can only go back to the login.
    if (!c.closes) { EXPECT_EQ(text(D + "IconTxt"), "") << "the coin text as the art shows it"; }
    // These screens are held in a local variable, which TearDown() doesn't know. The one that
    // stayed open after status 0 is closed here; for the two that closed themselves this is a
    // repeated destroy().
    dragon->destroy();
  }
}

}  // namespace
}  // namespace dw::test
