// The gacha machines on their generated movies against a scripted gateway: each member's draws as the server
// receives them and what they deduct, the machine's 89th and 96th frames with skip off and on, the queued reveals,
// the daily draw's call at the 89th frame (and when its machine is stopped first), the milestones, the prize list's
// and the history's pages, and the previews.
#include <gtest/gtest.h>

#include "EventScreenFixture.h"
#include "events/GachaMachine.h"
#include "shell/GetReward.h"

namespace dw::test {
namespace {

using Member = GachaMachine::Member;

Value tierIds(const char* prefix, int n) {
  Value list = Value::array();
  for (int i = 1; i <= n; ++i) list.push_back(std::string(prefix) + std::to_string(i));
  return list;
}
Value record(int mid = 9, int common = 5) {
  Value milestone = Value::array();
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
Value history(int n) {
  Value rows = Value::array();
  for (int i = 0; i < n; ++i)
    rows.push_back({ { "id", 80001 + i }, { "name", "P" + std::to_string(i + 1) }, { "level", 40 },
                     { "obtained_at", "01-01 10:00" }, { "spin", 3 }, { "currency", i % 2 ? 1 : 2 }, { "reward", "skill_9" } });
  return { { "status", 1 }, { "histories", rows } };
}
Value drawn(const Value& rewards, int coins) { return { { "status", 1 }, { "rewards", rewards }, { "coin", coins } }; }

class GachaTest : public EventScreenFixture {
 protected:
  void SetUp() override {
    EventScreenFixture::SetUp();
    GameData::constructData(Value::array({ { { "id", "christmas2025" }, { "data", record() } },
                                           { { "id", "anniv2026" }, { "data", record() } } }));
    addScreen("Panels.Recharge");
  }
  void TearDown() override {
    if (machine) machine->destroy();
    EventScreenFixture::TearDown();
  }
  void build(const Member& member) {
    if (machine) machine->destroy();
    machine = open<GachaMachine>(std::string(member.name), member);
    const std::string data = std::string(member.service) + (member.daily ? ".getData" : ".getGachaData");
    ASSERT_TRUE(answerPending(data, Value { { "status", 1 }, { "coin", 10 } }));
  }
  std::string buttons(const Member& m) const { return m.daily ? "btnPanelMc." : ""; }
  std::string list(const Member& m) const { return m.daily ? "popupPrizeListMC.panelMC." : "popupPrizeListMC."; }
  std::string machineLabel() { return std::dynamic_pointer_cast<MovieClip>(at("machineMC"))->currentLabel(); }
  size_t popups() {
    size_t n = 0;
    for (const auto& child : shell->loader()->children()) n += std::dynamic_pointer_cast<GetReward>(child) != nullptr;
    return n;
  }
  // Runs the clock until the machine shows the frame (1-based); false when it never does.
  bool untilFrame(int target) {
    auto clip = std::dynamic_pointer_cast<MovieClip>(at("machineMC"));
    for (int i = 0; i < 20000 && clip->currentFrame() != target; ++i) runtime.advance(1);
    return clip->currentFrame() == target;
  }
  std::vector<int> shown(const std::string& prefix, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
      if (visible(prefix + std::to_string(i))) out.push_back(i);
    return out;
  }

  std::shared_ptr<GachaMachine> machine;
};

TEST_F(GachaTest, EveryDrawAsTheServerReceivesItAndWhatItDeducts) {
  struct Case {
    const Member* member;
    const char* button;
    Value args;  // after char_id and sessionkey (their order is the member's)
    int tokens, coins;
  };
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
    Character::account_tokens = 500;
    Character::removeMaterials(m.coin, Character::getMaterialAmount(m.coin));
    Character::addRewards(Value::array({ std::string(m.coin) + ":10" }));
    build(m);
    press("btnSkip");  // the call at the click for every member
    const std::string call = std::string(m.service) + ".getGachaRewards";
    const size_t before = callsOf(call);
    press(buttons(m) + c.button);
    ASSERT_TRUE(pending(call));
    Value expected = m.daily ? Value::array({ "session-1", 70401 }) : Value::array({ 70401, "session-1" });
    for (const Value& a : c.args) expected.push_back(a);
    EXPECT_EQ(lastArgs(call), expected);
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
    press("tokenBtn_1");
    EXPECT_TRUE(pending("ChristmasEvent2025.getGachaRewards")) << "the buttons answer again";
  }
}

TEST_F(GachaTest, TheEventMachineRevealsAtItsEightyNinthFrameOrAtOnceWithSkip) {
  build(GachaMachine::CHRISTMAS);
  EXPECT_EQ(machineLabel(), "idle");
  press("tokenBtn_1");
  ASSERT_TRUE(answerPending("ChristmasEvent2025.getGachaRewards", drawn(Value::array({ "material_6" }), 10)));
  EXPECT_EQ(machineLabel(), "draw");
  ASSERT_TRUE(untilFrame(GachaMachine::REVEAL_FRAME));  // the 88th
  EXPECT_EQ(popups(), 0u);
  ASSERT_TRUE(untilFrame(GachaMachine::REVEAL_FRAME + 1));
  EXPECT_EQ(popups(), 1u) << "the popup at the 89th frame";
  ASSERT_TRUE(untilFrame(GachaMachine::IDLE_FRAME));
  EXPECT_EQ(machineLabel(), "draw");
  ASSERT_TRUE(untilFrame(1));
  EXPECT_EQ(machineLabel(), "idle") << "idle again at the 96th";
  step(500);
  EXPECT_EQ(frame("machineMC"), 1) << "and stopped there";

  press("btnSkip");
  EXPECT_TRUE(machine->skip());
  press("tokenBtn_1");
  ASSERT_TRUE(answerPending("ChristmasEvent2025.getGachaRewards", drawn(Value::array({ "material_6" }), 10)));
  EXPECT_EQ(popups(), 2u) << "with skip on, at once";
  EXPECT_EQ(machineLabel(), "idle");
}

TEST_F(GachaTest, EveryAcceptedDrawIsShownAlsoWhenASecondDrawRestartsTheMachine) {
  build(GachaMachine::CHRISTMAS);
  press("tokenBtn_1");
  ASSERT_TRUE(answerPending("ChristmasEvent2025.getGachaRewards", drawn(Value::array({ "material_5" }), 10)));
  ASSERT_TRUE(untilFrame(20));
  press("tokenBtn_3");
  ASSERT_TRUE(answerPending("ChristmasEvent2025.getGachaRewards",
                            drawn(Value::array({ "material_6", "material_4", "material_3" }), 10)));
  EXPECT_EQ(popups(), 0u);
  ASSERT_TRUE(untilFrame(GachaMachine::REVEAL_FRAME + 1));
  EXPECT_EQ(popups(), 2u) << "the first draw's popup as well as the second's";
  EXPECT_EQ(Character::getMaterialAmount("material_5"), 1);
  EXPECT_EQ(Character::getMaterialAmount("material_6"), 1);
}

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
  EXPECT_EQ(Character::account_tokens.get(), 450);

  // A machine stopped before its 89th frame (a screen opened over it stops it) still sends the call.
  press("btnPanelMc.tokenBtn_1");
  std::dynamic_pointer_cast<MovieClip>(at("machineMC"))->stop();
  step(GachaMachine::CALL_FALLBACK_MS);
  EXPECT_EQ(callsOf("ChristmasEvent2021.getGachaRewards"), 2u);
  ASSERT_TRUE(answerPending("ChristmasEvent2021.getGachaRewards", Value { { "status", 2 }, { "result", "No." } }));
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
  for (int i = 0; i < 8; ++i) data.push_back({ { "claimed", i == 0 } });
  ASSERT_TRUE(answerPending("ChristmasEvent2025.getBonusGachaRewards", Value { { "status", 1 }, { "total_spins", 3 }, { "data", data } }));
  EXPECT_EQ(text("bonusMC.txt_draws"), "You've drawn 3 times !");
  EXPECT_EQ(text("bonusMC.txt_draw_1"), "3 Draws");
  EXPECT_EQ(shown("bonusMC.btn_claim_", 8), std::vector<int> { 1 }) << "claimed: none; requirement equal: yes";
  EXPECT_EQ(text("bonusMC.iconMc0.amountTxt"), "x5");
  EXPECT_FALSE(visible("bonusMC.iconMc1.amountTxt"));
  press("bonusMC.btn_claim_1");
  EXPECT_EQ(lastArgs("ChristmasEvent2025.claimBonusGachaRewards"), Value::array({ 70401, "session-1", 1 }));
  ASSERT_TRUE(answerPending("ChristmasEvent2025.claimBonusGachaRewards", Value { { "status", 1 }, { "reward", Value::array({ "hair_1_0" }) } }));
  EXPECT_TRUE(Character::isItemOwned("hair_1_0"));
  EXPECT_EQ(popups(), 1u);
  EXPECT_EQ(callsOf("ChristmasEvent2025.getBonusGachaRewards"), 2u) << "the milestones are asked for again";
  data[1]["claimed"] = true;
  ASSERT_TRUE(answerPending("ChristmasEvent2025.getBonusGachaRewards", Value { { "status", 1 }, { "total_spins", 3 }, { "data", data } }));
  EXPECT_EQ(shown("bonusMC.btn_claim_", 8), std::vector<int> {});
  EXPECT_EQ(text("bonusMC.iconMc1.ownedTxt"), "Owned");

  // A player who never drew.
  press("bonusMC.btn_close");
  press("historyBtn");
  for (auto& d : data) d["claimed"] = false;
  ASSERT_TRUE(answerPending("ChristmasEvent2025.getBonusGachaRewards", Value { { "status", 1 }, { "total_spins", 0 }, { "data", data } }));
  EXPECT_EQ(text("bonusMC.txt_draws"), "You've drawn 0 times !");
  EXPECT_EQ(shown("bonusMC.btn_claim_", 8), std::vector<int> {});
}

TEST_F(GachaTest, TheDailyMilestonesComeFromTheServerAndAClaimClosesThem) {
  build(GachaMachine::DAILY);
  press("btnPanelMc.historyBtn");
  EXPECT_EQ(lastArgs("ChristmasEvent2021.getBonusRewards"), Value::array({ "session-1", 70401, "" }));
  const Value data = Value::array({ { { "id", "material_1:5" }, { "req", 1 }, { "claimed", true } },
                                    { { "id", "gold_5000" }, { "req", 2 }, { "claimed", false } },
                                    { { "id", "item_1:1" }, { "req", 5 }, { "claimed", false } } });
  ASSERT_TRUE(answerPending("ChristmasEvent2021.getBonusRewards", Value { { "status", 1 }, { "total_spins", 2 }, { "data", data } }));
  EXPECT_EQ(shown("bonusMC.iconMc", 8), (std::vector<int> { 0, 1, 2 }));
  EXPECT_EQ(text("bonusMC.iconMc0.ownedTxt"), "Claimed");
  EXPECT_EQ(text("bonusMC.iconMc0.amountTxt"), "x5");
  EXPECT_FALSE(visible("bonusMC.iconMc2.amountTxt")) << "a count of 1 shows no amount";
  EXPECT_EQ(shown("bonusMC.btn_claim_", 8), std::vector<int> { 1 });
  press("bonusMC.btn_claim_1");
  EXPECT_EQ(lastArgs("ChristmasEvent2021.claimBonusGachaRewards"), Value::array({ "session-1", 70401, 1 }));
  ASSERT_TRUE(answerPending("ChristmasEvent2021.claimBonusGachaRewards", Value { { "status", 1 }, { "reward", Value::array({ "gold_5000" }) } }));
  EXPECT_FALSE(visible("bonusMC")) << "closed, not asked for again";
  EXPECT_EQ(callsOf("ChristmasEvent2021.getBonusRewards"), 1u);
}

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
    GameData::constructData(Value::array({ { { "id", "christmas2025" }, { "data", record(c.mid) } } }));
    build(m);
    for (int opening = 0; opening < 2; ++opening) {
      press(buttons(m) + "prizelistBtn");
      if (m.daily) {
        ASSERT_TRUE(answerPending("ChristmasEvent2021.getRewardList",
                                  Value { { "status", 1 }, { "top", Value::array({ "wpn_3" }) },
                                          { "mid", tierIds("material_", c.mid) }, { "common", tierIds("gold_", 3) } }));
      }
      EXPECT_EQ(text(list(m) + "titleTxt"), "Reward List");
      const size_t pages = c.slotsByPage.size();
      for (size_t page = 0; page < pages; ++page) {
        SCOPED_TRACE(page + 1);
        EXPECT_EQ(shown(list(m) + "IconMc1_", m.tierPage), c.slotsByPage[page]);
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
    EXPECT_EQ(lastArgs(std::string(m.service) + ".getPersonalGachaHistory"), Value::array({ 70401, "session-1" }));
    ASSERT_TRUE(answerPending(std::string(m.service) + ".getPersonalGachaHistory", history(c.entries)));
    EXPECT_EQ(text("historyMC.pageTxt"), "1/" + c.pages);
    if (c.entries > 0) {
      EXPECT_EQ(text("historyMC.history_0.nameTxt"), "[80001] P1");
      EXPECT_EQ(text("historyMC.history_0.detailTxt"), "01-01 10:00 | Draw 3x");
      EXPECT_TRUE(visible("historyMC.history_0.coinIcon"));
      EXPECT_TRUE(visible("historyMC.history_1.tokenIcon"));
    }
    for (int p = 1; p < std::stoi(c.pages); ++p) press("historyMC.btn_next");
    press("historyMC.btn_next");
    EXPECT_EQ(text("historyMC.pageTxt"), c.pages + "/" + c.pages);
    EXPECT_EQ(shown("historyMC.history_", m.historyRows), c.lastPageRows);
    if (!c.lastRank.empty()) {
      EXPECT_EQ(text("historyMC.history_0.rankTxt"), c.lastRank);
    }
    press("historyMC.btnClose");
    EXPECT_EQ(machine->historyPage(), 1);
  }
}

TEST_F(GachaTest, PreviewButtonsFollowTheMembersRule) {
  struct Case {
    const Member* member;
    std::vector<bool> middle;  // the preview buttons of the middle tier's first slots: material_1, ...
  };
  GameData::constructData(Value::array(
      { { { "id", "christmas2025" }, { "data", { { "gacha", { { "mid", Value::array({ "material_1", "skill_9", "back_1", "accessory_1" }) } } } } } },
        { { "id", "anniv2026" }, { "data", { { "gacha", { { "mid", Value::array({ "material_1", "skill_9", "back_1", "accessory_1" }) } } } } } } }));
  const Case cases[] = {
    { &GachaMachine::CHRISTMAS, { false, true, false, false } },
    { &GachaMachine::ANNIVERSARY, { false, true, true, false } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member->name);
    build(*c.member);
    press("prizelistBtn");
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(visible("popupPrizeListMC.IconMc1_" + std::to_string(k) + ".btn_preview"), c.middle[static_cast<size_t>(k)]) << k;
  }
  press("popupPrizeListMC.IconMc1_2.btn_preview");
  EXPECT_TRUE(visible("previewItemMC")) << "the back item on the player's figure";
  press("previewItemMC.btn_close");
  EXPECT_FALSE(visible("previewItemMC"));
}

}  // namespace
}  // namespace dw::test
