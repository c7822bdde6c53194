// The talent tree's popups: the TP costs and the max walk, the figures rule, the level-up's texts and answers, the
// TP packages and the skill card.
#include "TalentFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// Normal mode goes up one level whatever the balance. Max mode adds levels while the total is
// within the balance, but takes at least one and stops at 10. From 0 the first three raises cost
// 5, 10 and 25, so 40 TP reaches level 3 and 39 TP stops at level 2 for 15.
TEST(TalentLevelUp, TheTargetWalksAsFarAsTheBalancePays) {
  struct Case {
    int current, balance;
    bool maxMode;
    int level, cost;
  } cases[] = {
    { 0, 40, true, 3, 40 },   { 0, 39, true, 2, 15 },   { 0, 2540, true, 10, 2540 }, { 0, 99999, true, 10, 2540 },
    { 0, 4, true, 1, 5 },     { 0, 0, false, 1, 5 },    { 9, 0, false, 10, 800 },    { 9, 5000, true, 10, 800 },
    { 4, 299, true, 5, 100 }, { 4, 300, true, 6, 300 }, { 2, 40, false, 3, 25 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("from " + std::to_string(c.current) + " with " + std::to_string(c.balance) +
                 (c.maxMode ? " max" : ""));
    auto t = TalentLvlUP::target(c.current, c.balance, c.maxMode);
    EXPECT_EQ(t.level, c.level);
    EXPECT_EQ(t.cost, c.cost);
  }
}

// The product is rounded to a whole number with halves going up: 1.25 at level 2 is 2.5 and shows
// 3, while 0.4 shows 0. A number sent as text counts too, "2.5" at level 3 being 7.5 and so 8, and
// a null value gives 0.
TEST(TalentLevelUp, FiguresAreTheRowsValueTimesTheCharacterLevelHalvesUp) {
  struct Case {
    Value perLevel;
    int level;
    const char* shown;
  } cases[] = { { 1.25, 2, "3" },  { 0.4, 1, "0" },     { 0.5, 1, "1" },
                { "2.5", 3, "8" }, { nullptr, 5, "0" }, { 7, 0, "0" } };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.perLevel.dump() + " at " + std::to_string(c.level));
    EXPECT_EQ(TalentLvlUP::figure(c.perLevel, c.level), c.shown);
  }
}

// Each test starts with an open panel whose tree has skill 1 at the top level and skill 2 at 4,
// since the popups belong to the panel and ask through its confirmation box.
class TalentPopupsTest : public TalentFixture {
 protected:
  void SetUp() override {
    TalentFixture::SetUp();
    panel = openPanel(Value::array({ entry("skill_1001", 10), entry("skill_1002", 4) }));
  }
  // Opens the popup directly, so a test can pick a skill and level the server's list does not
  // hold. The description key is made from the skill's last digit, skill_1002 giving
  // talent_eye_skill_2, which fits eye's six skills only.
  std::shared_ptr<TalentLvlUP> levelUp(const std::string& skill, int level) {
    auto popup = panel->levelUpPopup();
    popup->setVisible(true);
    popup->init(*panel);
    popup->setInfo(skill, "talent_eye_skill_" + skill.substr(skill.size() - 1), level, "BloodlineMC");
    return popup;
  }
  std::string shown(const Screen& popup, const char* part) { return text(*popup.art(), part); }
  std::shared_ptr<TalentPanel> panel;
};

// At level 0 there is no current row, so those figures are 0 and the text is empty. The next ones
// come from the level-1 row at character level 2: damage 1.25 x 2 = 2.5, shown as 3, and CP 1 x 2
// = 2. The cooldown is not multiplied, and its 0 brings up the passive label.
TEST_F(TalentPopupsTest, RaisingFromZeroShowsNothingLearnedAndTheFirstLevelsRow) {
  auto popup = levelUp("skill_1003", 0);
  const std::pair<const char*, const char*> expected[] = {
    { "skillNameTxt", "Eye 3" },
    { "skillDescTxt", "Eye skill 3" },
    { "bpTxt", "40TP" },
    { "bpPrice", "5TP" },
    { "currSkillLv", "Current Level: 0" },
    { "nextSkillLv", "Next Level: 1" },
    { "currDamageTxt", "0" },
    { "currCPTxt", "0" },
    { "currCooldownTxt", "0" },
    { "currskillTxt", "" },
    { "nextDamageTxt", "3" },
    { "nextCPTxt", "2" },
    { "nextCooldownTxt", "0" },
    { "nextskillTxt", "level 1 text" },
    { "lbl_PassiveTxt", "(Passive Skill)" },
  };
  for (auto [part, value] : expected) EXPECT_EQ(shown(*popup, part), value) << part;
}

TEST_F(TalentPopupsTest, MaxModeTogglesTheWalkAndTheLabel) {
  auto popup = levelUp("skill_1002", 4);
  EXPECT_EQ(shown(*popup, "btnTrainMax.txt"), "Upgrade Max");
  EXPECT_EQ(shown(*popup, "currSkillLv"), "Current Level: 4");
  EXPECT_EQ(shown(*popup, "currDamageTxt"), "10");
  EXPECT_EQ(shown(*popup, "lbl_PassiveTxt"), "");
  // Set after the popup opened, so the click must read the balance again. 400 TP pays 100 for
  // level 5 and 200 more for level 6, and does not reach level 7.
  Character::character_tp = "400";
  click(popup->part("btnTrainMax"));
  EXPECT_TRUE(popup->maxMode());
  EXPECT_EQ(shown(*popup, "btnTrainMax.txt"), "Normal");
  EXPECT_EQ(shown(*popup, "nextSkillLv"), "Next Level: 6");
  EXPECT_EQ(shown(*popup, "bpPrice"), "300TP");
  click(popup->part("btnTrainMax"));
  EXPECT_EQ(shown(*popup, "btnTrainMax.txt"), "Upgrade Max");
  EXPECT_EQ(shown(*popup, "nextSkillLv"), "Next Level: 5");
  EXPECT_EQ(shown(*popup, "bpPrice"), "100TP");
  // Every opening starts in normal mode.
  click(popup->part("btnTrainMax"));
  // Opened again while still in max mode, which is what makes the check for normal mode mean
  // something.
  popup = levelUp("skill_1002", 4);
  EXPECT_FALSE(popup->maxMode());
  EXPECT_EQ(shown(*popup, "btnTrainMax.txt"), "Upgrade Max");
}

TEST_F(TalentPopupsTest, UpgradeAsksWithTheCostAndTargetAndSendsTheMaxFlag) {
  auto popup = levelUp("skill_1002", 4);
  // With 40 TP the walk can't pay even the first 100, so max mode still offers the one level up to
  // 5.
  click(popup->part("btnTrainMax"));
  Character::character_tp = "40";  // the client does not hold the cost against the balance
  click(popup->part("btnTrain"));
  EXPECT_EQ(text(*panel->confirmBox(), "displayTxt"), "Are you sure want to use 100 TP to Upgrade Eye 2 to level 5");
  click(panel->confirmBox()->getChildByName("yesBtn"));
  EXPECT_TRUE(overlayUp());
  // The call carries the skill and the max flag, 1 here, but neither the target level nor the cost
  // shown in the question.
  EXPECT_EQ(lastArgs("TalentService.upgradeSkill"), Value::array({ 70101, "session-1", "skill_1002", 1 }));
}

// The three answers part ways: status 2 shows its text in a notice, a fault shows nothing, and an
// error opens the error screen. The error case must stay last, because nothing in the loop clears
// loaderMC again.
TEST_F(TalentPopupsTest, ARefusedOrFailedUpgradeLeavesThePopupAsItWas) {
  struct Case {
    Value reply;
    bool fault, notice, error;
  } cases[] = {
    { { { "status", 2 }, { "result", "Not enough TP!" } }, false, true, false },
    // A remoting fault takes the overlay away and changes nothing else.
    { { { "code", "Server.Error" } }, true, false, false },
    { { { "status", 0 }, { "error", "ERR_TALENT" } }, false, false, true },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    auto popup = levelUp("skill_1002", 4);
    // Counted before the click, as notices from earlier cases are still in the list.
    const size_t before = notices().size();
    gateway.answer("TalentService.upgradeSkill", [c](const ScriptedGateway::Call&) {
      return std::optional(ScriptedGateway::Answer {
          c.fault ? ScriptedGateway::Answer::Kind::Fault : ScriptedGateway::Answer::Kind::Result, c.reply, {} });
    });
    click(popup->part("btnTrain"));
    click(panel->confirmBox()->getChildByName("yesBtn"));
    runtime.advance(50);
    EXPECT_FALSE(overlayUp());
    EXPECT_TRUE(popup->visible());
    EXPECT_EQ(shown(*popup, "nextSkillLv"), "Next Level: 5");
    EXPECT_EQ(Character::character_tp, "40");
    EXPECT_EQ(notices().size() - before, c.notice ? 1u : 0u);
    if (c.notice) { EXPECT_EQ(LAST_OF(notices()), "Not enough TP!"); }
    EXPECT_EQ(shell->loaderMC != nullptr, c.error);
    // A notice lies over the panel: the player closes it before the next try.
    for (const auto& child : std::vector(shell->loader()->children()))
      if (auto notice = std::dynamic_pointer_cast<GetNotice>(child)) click(notice->part("btn_close"));
  }
  // The one call is the panel's opening; a failed upgrade must not fetch the list again.
  EXPECT_EQ(callsOf("TalentService.getTalentSkills"), 1u);
}

TEST_F(TalentPopupsTest, APackageMustBeChosenAndASuccessKeepsTheChoice) {
  click(panel->part("btnConvertBP"));
  auto boost = panel->boostPopup();
  EXPECT_EQ(shown(*boost, "p3.bpTxt"), "200 + 50 TP");
  EXPECT_EQ(shown(*boost, "p4.tokenTxt"), "400 Token");
  EXPECT_EQ(shown(*boost, "info_mc.tokenTxt"), "500");
  click(boost->part("convertBtn"));
  EXPECT_NE(panel->confirmBox()->currentLabel(), "show") << "no package chosen";
  click(boost->part("p2"));
  click(boost->part("p3"));
  // The choice is an index from 0, so p3 is 2, and that index is also what the server is sent.
  EXPECT_EQ(boost->selected(), 2);
  EXPECT_EQ(boost->part<MovieClip>("p2")->getChild<MovieClip>("highlight")->currentFrame(), 1);
  EXPECT_EQ(boost->part<MovieClip>("p3")->getChild<MovieClip>("highlight")->currentLabel(), "show");
  click(boost->part("convertBtn"));
  EXPECT_EQ(text(*panel->confirmBox(), "displayTxt"), "Are you sure that you want to boost 250TP For 200Token");
  // Price and amount differ from the package's 200 tokens and 250 TP on purpose. The reply's
  // figures must win: 500 - 180 = 320 tokens and 40 + 260 = 300 TP.
  answer("TalentService.buyPackageTP", Value { { "status", 1 }, { "price", 180 }, { "add", 260 } });
  click(panel->confirmBox()->getChildByName("yesBtn"));
  EXPECT_EQ(lastArgs("TalentService.buyPackageTP"), Value::array({ 70101, "session-1", 2 }));
  runtime.advance(50);
  EXPECT_EQ(Character::account_tokens.get(), 320);
  EXPECT_EQ(Character::character_tp, "300");
  EXPECT_EQ(shown(*boost, "info_mc.bpTxt"), "300");
  EXPECT_EQ(toasts(), (std::vector<std::string> { "You have boosted 260TP" }));
  EXPECT_EQ(boost->selected(), 2);
  EXPECT_EQ(text(*panel->art(), "yourBPTxt"), "40") << "the screen's figure follows on closing";
  click(boost->part("btnClose"));
  EXPECT_FALSE(boost->visible());
  EXPECT_EQ(text(*panel->art(), "yourBPTxt"), "300");
  // Opening again clears the choice.
  click(panel->part("btnConvertBP"));
  EXPECT_EQ(boost->selected(), -1);
}

// A refused boost shows its text as a toast, where a refused upgrade uses a notice that has to be
// closed.
TEST_F(TalentPopupsTest, ARefusedBoostShowsTheServersText) {
  click(panel->part("btnConvertBP"));
  auto boost = panel->boostPopup();
  click(boost->part("p1"));
  click(boost->part("convertBtn"));
  answer("TalentService.buyPackageTP", Value { { "status", 2 }, { "result", "You Don't Have Enough Token" } });
  click(panel->confirmBox()->getChildByName("yesBtn"));
  runtime.advance(50);
  EXPECT_EQ(toasts(), (std::vector<std::string> { "You Don't Have Enough Token" }));
  EXPECT_EQ(Character::account_tokens.get(), 500);
  EXPECT_EQ(Character::character_tp, "40");
}

// The card reads the level-10 row at character level 2: damage 12.5 x 2 = 25 and CP 10 x 2 = 20.
// The cooldown of 3 stays as it is and, not being 0, leaves the passive label empty.
TEST_F(TalentPopupsTest, TheSkillCardShowsTheTopLevel) {
  auto tree = panel->part<MovieClip>("BloodlineMC");
  click(tree->getChildByPath("btnUpgrade_1.detailBtn"));
  auto card = panel->skillCard();
  ASSERT_TRUE(card->visible());
  const std::pair<const char*, const char*> expected[] = {
    { "skillNameTxt", "Eye 1" }, { "nextDamageTxt", "25" },       { "nextCPTxt", "20" },
    { "nextCDTxt", "3" },        { "lvMaxTxt", "level 10 text" }, { "lbl_PassiveTxt", "" },
  };
  for (auto [part, value] : expected) EXPECT_EQ(shown(*card, part), value) << part;
  click(card->part("btnClose"));
  EXPECT_FALSE(card->visible());
}

}  // namespace
}  // namespace dw::test
