// The Summer 2026 machine of the gacha core on its generated movie against a scripted gateway: the draw sent at the
// press and the machine played only on an accepted reply, the prizes at the machine's 89th frame (at the reply with
// skip on), a second draw over the first keeping both popups, the prize list's eight a page and the history's five,
// a preview button on every prize slot of an item or a skill opening the shell's preview popup, the milestones in
// their own clips, and Escape closing the whole screen.
#include <gtest/gtest.h>

#include "EventScreenFixture.h"
#include "events/GachaMachine.h"
#include "shell/EscapeKeyManager.h"
#include "shell/GetReward.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

constexpr std::string_view SUMMER_GACHA = "SummerEvent2026";

std::string summerGachaCall(const char* method) { return std::string(SUMMER_GACHA) + "." + method; }

// The names count from 1, so ("gold_", 3) gives gold_1, gold_2 and gold_3. With n at 0 the list is
// empty, which the prize list test uses for a middle tier without prizes.
Value summerGachaPool(const char* prefix, int n) {
  Value list = Value::array();
  for (int i = 1; i <= n; ++i) list.push_back(std::string(prefix) + std::to_string(i));
  return list;
}

// The milestones ask for 3, 6, 9 and so on up to 24 draws. Index 2 is the only skill among them,
// so at nine draws it is both the last one reached and the one with a preview button. The top tier
// pairs a skill with a material, which lets one row show both preview cases.
Value summerGachaRecord(const Value& mid) {
  Value milestone = Value::array();
  for (int i = 0; i < 8; ++i)
    milestone.push_back({ { "id", i == 2 ? "skill_8" : "material_" + std::to_string(i + 1) },
                          { "requirement", (i + 1) * 3 },
                          { "quantity", 1 } });
  return { { "gacha",
             { { "top", Value::array({ "skill_9", "material_9" }) },
               { "mid", mid },
               { "common", summerGachaPool("gold_", 3) },
               { "milestone", milestone } } } };
}

// Each test calls build() itself, because some change the game data first or open several machines
// in a row. The helpers read the machine's state from the clips on the stage and from the shell's
// loader, as a player would see it.
class SummerGachaTest : public EventScreenFixture {
 protected:
  void SetUp() override {
    EventScreenFixture::SetUp();
    useMiddle(summerGachaPool("material_", 9));
    // The preview test later reads the two Popups names back from journal->made.
    for (const char* name : { "Panels.Recharge", "Popups.PreviewSkill", "Popups.PreviewItem" }) addScreen(name);
  }
  void TearDown() override {
    // A test can end before build() has run, so the pointer may still be null here.
    if (machine) machine->destroy();
    EventScreenFixture::TearDown();
  }
  // Call this before build(). The prize list test swaps the pool and then opens a fresh machine
  // for each pool size.
  void useMiddle(const Value& mid) {
    GameData::constructData(Value::array({ { { "id", "summer2026" }, { "data", summerGachaRecord(mid) } } }));
  }
  // Destroys the previous machine first, so a test can call this once per case. The machine is
  // ready only after getGachaData is answered, and the overlay covers it until then. The ASSERT
  // leaves only this helper when it fails; the calling test runs on.
  void build() {
    if (machine) machine->destroy();
    machine = open<GachaMachine>("SummerGacha", GachaMachine::SUMMER_2026);
    EXPECT_TRUE(overlayUp()) << "the overlay while the data loads";
    ASSERT_TRUE(answerPending(summerGachaCall("getGachaData"), Value { { "status", 1 }, { "coin", 10 } }));
    EXPECT_FALSE(overlayUp());
  }
  int machineFrame() const { return std::dynamic_pointer_cast<MovieClip>(at("machineMC"))->currentFrame(); }
  // Advances the clock by 1 at a time so that it halts on the first sight of the target, which
  // lets a test look at two neighbouring frames separately. It returns at once if the machine is
  // already there, and returns false after 20000 steps without reaching it.
  bool untilFrame(int target) {
    for (int i = 0; i < 20000 && machineFrame() != target; ++i) runtime.advance(1);
    return machineFrame() == target;
  }
  // The prize names of each reward popup shown, bottom to top.
  std::vector<std::vector<std::string>> popups() {
    std::vector<std::vector<std::string>> out;
    for (const auto& child : shell->loader()->children())
      if (auto popup = std::dynamic_pointer_cast<GetReward>(child)) {
        std::vector<std::string> names;
        // Only the cells in use are read, and one without a nameTxt field is passed over.
        for (size_t i = 0; i < popup->shownCells(); ++i)
          if (auto name = std::dynamic_pointer_cast<TextField>(popup->cell(i)->getChildByName("nameTxt")))
            names.push_back(name->text());
        out.push_back(names);
      }
    return out;
  }
  // The coin figure is always 9, against the 10 that build() answers with. A draw paid in tokens
  // therefore shows 9 only if the screen takes the number from this reply.
  bool answerDraw(const Value& rewards) {
    return answerPending(summerGachaCall("getGachaRewards"),
                         Value { { "status", 1 }, { "rewards", rewards }, { "coin", 9 } });
  }
  // The key goes to the stage and not to the machine, so it takes the same path as a real key
  // press.
  void escape() {
    platform::display::KeyboardEvent key(std::string(platform::display::KeyboardEvent::KEY_DOWN),
                                         EscapeKeyManager::ESCAPE);
    shell->stage()->dispatchEvent(key);
    step(20);
  }

  std::shared_ptr<GachaMachine> machine;
};

TEST_F(SummerGachaTest, TheDrawGoesAtThePressAndOnlyAnAcceptedOnePlaysTheMachineToItsPopup) {
  build();
  EXPECT_TRUE(machine->missingParts().empty());
  press("tokenBtn_3");
  EXPECT_EQ(lastArgs(summerGachaCall("getGachaRewards")), Value::array({ 70401, "session-1", "tokens", 3 }))
      << "sent at once";
  EXPECT_TRUE(machine->drawing());
  // Status 2 stands for a refusal here: its result text becomes the toast, and no prize, cost or
  // animation may follow.
  ASSERT_TRUE(answerPending(summerGachaCall("getGachaRewards"), Value { { "status", 2 }, { "result", "No tokens." } }));
  EXPECT_EQ(toasts(), std::vector<std::string> { "No tokens." });
  EXPECT_EQ(machineFrame(), 1) << "a refused draw leaves the machine idle";
  // A long wait, so that a machine started late or a popup on a timer would also be caught.
  step(3000);
  EXPECT_EQ(machineFrame(), 1);
  EXPECT_TRUE(popups().empty());
  EXPECT_EQ(Character::account_tokens.get(), 500);
  EXPECT_FALSE(machine->drawing()) << "the buttons are back";
  press("tokenBtn_1");
  ASSERT_TRUE(answerDraw(Value::array({ "wpn_2" })));
  // The buttons return with the reply and not at the end of the animation, which is what makes a
  // second draw over the first possible.
  EXPECT_FALSE(machine->drawing()) << "back while the machine still plays";
  // One draw costs 20 tokens: 500 before, 480 after. The refused draw above left the 500
  // untouched.
  EXPECT_EQ(Character::account_tokens.get(), 480);
  // The prize is already owned at the reply; the popup later only shows it.
  EXPECT_TRUE(Character::isItemOwned("wpn_2"));
  EXPECT_EQ(text("IconTxt"), "9");
  EXPECT_GT(machineFrame(), 1) << "the machine plays on the accepted reply";
  // The reveal is pinned between two neighbouring frames: no popup while currentFrame() is
  // REVEAL_FRAME, and the popup on the next one.
  ASSERT_TRUE(untilFrame(GachaMachine::REVEAL_FRAME));
  EXPECT_TRUE(popups().empty()) << "not before the 89th frame";
  ASSERT_TRUE(untilFrame(GachaMachine::REVEAL_FRAME + 1));
  EXPECT_EQ(popups(), (std::vector<std::vector<std::string>> { { "wpn_2" } }));
  step(2000);
  EXPECT_EQ(machineFrame(), 1) << "idle after its 96th frame";
  // This popup has to go before the skip part, whose list of popups expects material_5 alone.
  closeReward();
  // With skip on, the popup comes with the reply and the machine stays idle.
  press("btnSkip");
  // The ticket button sends "coins" as its currency, where the token button sends "tokens".
  press("ticketBtn_1");
  EXPECT_EQ(lastArgs(summerGachaCall("getGachaRewards")), Value::array({ 70401, "session-1", "coins", 1 }));
  ASSERT_TRUE(answerDraw(Value::array({ "material_5" })));
  EXPECT_EQ(popups(), (std::vector<std::vector<std::string>> { { "material_5" } }));
  EXPECT_EQ(machineFrame(), 1);
}

// Both cases end at the second draw's reveal and differ in when the second press comes. Pressed at
// frame 40, the restart must not lose the first prize, so two popups are expected. Pressed after
// the first reveal, the first popup has been closed and only the second is left.
TEST_F(SummerGachaTest, ASecondDrawOverTheFirstRestartsTheMachineAndHidesNeitherPopup) {
  // After the 89th frame the first draw's popup lies over the draw buttons: the player closes it to draw again.
  struct Case {
    const char* name;
    bool firstShownBefore;  // the first draw's popup is up (and closed) before the second draw
    std::vector<std::vector<std::string>> popups;
  } cases[] = { { "second before the first's 89th frame", false, { { "wpn_1" }, { "back_2" } } },
                { "second after it", true, { { "back_2" } } } };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case leaves its two popups open, and they would count in the second case. They are
    // gathered first and destroyed afterwards, so none is destroyed during the walk over the
    // children.
    std::vector<std::shared_ptr<GetReward>> open;
    for (const auto& child : shell->loader()->children())
      if (auto popup = std::dynamic_pointer_cast<GetReward>(child)) open.push_back(popup);
    for (const auto& popup : open) popup->destroy();
    build();
    press("tokenBtn_1");
    ASSERT_TRUE(answerDraw(Value::array({ "wpn_1" })));
    if (c.firstShownBefore) {
      ASSERT_TRUE(untilFrame(GachaMachine::REVEAL_FRAME + 1));
      closeReward();
    } else
      ASSERT_TRUE(untilFrame(40));
    press("tokenBtn_1");
    ASSERT_TRUE(answerDraw(Value::array({ "back_2" })));
    // A machine that simply played on would stand at frame 40 or later, so a lower number proves
    // the restart.
    EXPECT_LT(machineFrame(), 40) << "restarted from \"draw\"";
    ASSERT_TRUE(untilFrame(GachaMachine::REVEAL_FRAME + 1));
    EXPECT_EQ(popups(), c.popups) << "each draw's own popup, the later above";
  }
}

// The sizes sit on the edges of a page of eight: none still makes one page, eight fill it exactly,
// and nine open a second.
TEST_F(SummerGachaTest, ThePrizeListPagesEightAndEveryItemOrSkillSlotPreviewsInTheShellsPopup) {
  struct Case {
    int mid;
    int pages;
  } cases[] = { { 0, 1 }, { 8, 1 }, { 9, 2 } };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mid);
    useMiddle(summerGachaPool("wpn_", c.mid));
    build();
    press("prizelistBtn");
    EXPECT_TRUE(visible("popupPrizeListMC"));
    // With no prizes in the middle tier no slot is shown, and with nine the first page stops at
    // eight.
    EXPECT_EQ(shown("popupPrizeListMC.IconMc1_", 8).size(), static_cast<size_t>(std::min(c.mid, 8)));
    EXPECT_FALSE(visible("popupPrizeListMC.prevBtn_1"));
    EXPECT_EQ(visible("popupPrizeListMC.nextBtn_1"), c.pages > 1);
    if (c.pages > 1) {
      press("popupPrizeListMC.nextBtn_1");
      // shown() gives the indexes of the visible slots, so the ninth prize takes slot 0 and the
      // other seven are hidden.
      EXPECT_EQ(shown("popupPrizeListMC.IconMc1_", 8), (std::vector<int> { 0 })) << "the ninth alone";
      EXPECT_TRUE(visible("popupPrizeListMC.prevBtn_1"));
    }
    press("popupPrizeListMC.btnClose");
  }
  // The machine of the last case is still open, with nine weapons in its middle tier. IconMc0
  // holds the top tier, IconMc1 the middle and IconMc2 the common one.
  press("prizelistBtn");
  // Skills, hair, sets, back items and weapons have a preview; materials and currencies none.
  EXPECT_TRUE(visible("popupPrizeListMC.IconMc0_0.btn_preview")) << "skill_9";
  EXPECT_FALSE(visible("popupPrizeListMC.IconMc0_1.btn_preview")) << "material_9";
  EXPECT_TRUE(visible("popupPrizeListMC.IconMc1_0.btn_preview")) << "wpn_1";
  EXPECT_FALSE(visible("popupPrizeListMC.IconMc2_0.btn_preview")) << "gold_1";
  press("popupPrizeListMC.IconMc0_0.btn_preview");
  EXPECT_EQ(LAST_OF(journal->made), "Popups.PreviewSkill");
  press("popupPrizeListMC.IconMc1_0.btn_preview");
  EXPECT_EQ(LAST_OF(journal->made), "Popups.PreviewItem");
  EXPECT_FALSE(machine->destroyed()) << "the previews open over the machine";
}

// No entries still read as page 1/1, five fill one page, and the sixth makes it 1/2 with five rows
// showing.
TEST_F(SummerGachaTest, TheHistoryPagesFiveWithOwnershipAndPreviews) {
  Character::account_tokens = 500;
  struct Case {
    int entries;
    const char* page;
    size_t rows;
  } cases[] = { { 0, "1/1", 0 }, { 5, "1/1", 5 }, { 6, "1/2", 5 } };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    build();
    Value rows = Value::array();
    // Only the first entry is a hair and the rest are materials, so rows 0 and 1 show a slot with
    // a preview and one without.
    for (int i = 0; i < c.entries; ++i)
      rows.push_back({ { "id", 80000 + i },
                       { "name", "Hana" },
                       { "level", 60 },
                       { "spin", 1 },
                       { "currency", 1 },
                       { "obtained_at", "2027-01-01" },
                       { "reward", i == 0 ? "hair_1_0" : "material_1" } });
    press("personalBtn");
    ASSERT_TRUE(
        answerPending(summerGachaCall("getPersonalGachaHistory"), Value { { "status", 1 }, { "histories", rows } }));
    EXPECT_EQ(text("historyMC.pageTxt"), c.page);
    EXPECT_EQ(shown("historyMC.history_", 5).size(), c.rows);
  }
  EXPECT_TRUE(visible("historyMC.history_0.iconMC.btn_preview")) << "a hair";
  EXPECT_FALSE(visible("historyMC.history_1.iconMC.btn_preview")) << "a material";
  EXPECT_FALSE(visible("historyMC.history_0.iconMC.ownedTxt"));
  EXPECT_FALSE(visible("historyMC.history_0.iconMC.amountTxt"));
  // The machine of the last case holds six entries, so the second page has a single row, in slot
  // 0.
  press("historyMC.btn_next");
  EXPECT_EQ(text("historyMC.pageTxt"), "2/2");
  EXPECT_EQ(shown("historyMC.history_", 5), (std::vector<int> { 0 }));
}

TEST_F(SummerGachaTest, EachMilestoneLiesInItsOwnClipAndAClaimAsksAgain) {
  build();
  press("historyBtn");
  Value data = Value::array();
  // Only the first milestone is claimed. Its 3 draws are reached as well, so its hidden button can
  // only come from the claim.
  for (int i = 0; i < 8; ++i) data.push_back({ { "claimed", i == 0 } });
  ASSERT_TRUE(answerPending(summerGachaCall("getBonusGachaRewards"),
                            Value { { "status", 1 }, { "total_spins", 9 }, { "data", data } }));
  EXPECT_EQ(text("bonusMC.txt_draws"), "You've drawn 9 times !");
  EXPECT_EQ(text("bonusMC.reward_1.txt_draw"), "6 Draws");
  EXPECT_FALSE(visible("bonusMC.reward_0.btn_claim")) << "claimed";
  EXPECT_EQ(shown("bonusMC.reward_", 8).size(), 8u);
  // The requirement counts as reached when it is equalled: index 2 needs 9 and has 9, while index
  // 3 needs 12.
  EXPECT_TRUE(visible("bonusMC.reward_2.btn_claim")) << "nine draws reach nine";
  EXPECT_FALSE(visible("bonusMC.reward_3.btn_claim"));
  EXPECT_TRUE(visible("bonusMC.reward_2.iconMc.btn_preview")) << "a skill";
  EXPECT_FALSE(visible("bonusMC.reward_1.iconMc.btn_preview")) << "a material";
  press("bonusMC.reward_2.btn_claim");
  // The claim sends the milestone's index counted from 0, not its requirement.
  EXPECT_EQ(lastArgs(summerGachaCall("claimBonusGachaRewards")), Value::array({ 70401, "session-1", 2 }));
  ASSERT_TRUE(answerPending(summerGachaCall("claimBonusGachaRewards"),
                            Value { { "status", 1 }, { "reward", Value::array({ "skill_8" }) } }));
  EXPECT_GT(Character::hasSkill("skill_8"), 0);
  EXPECT_EQ(popups().size(), 1u);
  // The first call came from opening the panel and the second from the accepted claim.
  EXPECT_EQ(callsOf(summerGachaCall("getBonusGachaRewards")), 2u) << "the milestones asked for again";
}

TEST_F(SummerGachaTest, EscapeClosesTheWholeScreenWhateverOfItIsOpen) {
  for (const char* open : { "", "prizelistBtn" }) {
    SCOPED_TRACE(open);
    build();
    ASSERT_TRUE(machine->escapeKeys());
    EXPECT_EQ(machine->escapeKeys()->listenerCount(), 1u);
    if (*open) press(open);
    // Counted after the press, so that the difference covers only what Escape itself removes.
    const size_t managers = EscapeKeyManager::managerCount();
    escape();
    // The test's own shared pointer keeps the object alive, so it can still be asked about its
    // state after closing.
    EXPECT_TRUE(machine->destroyed());
    EXPECT_EQ(EscapeKeyManager::managerCount(), managers - 1) << "its manager goes with it";
    EXPECT_EQ(machine->escapeKeys(), nullptr);
  }
}

}  // namespace
}  // namespace dw::test
