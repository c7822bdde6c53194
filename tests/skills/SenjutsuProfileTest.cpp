// The sage-mode profile: the record's skill text from a reply, the equip slots by level, the upgrade walk, the SS
// packages, the tree's prerequisites, the equip view's tabs, cards and slots, and the ways out.
#include "SenjutsuFixture.h"
#include "platform/display/Event.h"
#include "shell/ToolTip.h"
#include "skills/SenjutsuProfile.h"
#include "support/CountingHud.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::display::MouseEvent;
using Target = SenjutsuProfile::Target;

// A HUD that counts its status-frame redraws.
class SenjutsuProfileTest : public SenjutsuFixture {
 protected:
  // Runs before the base teardown resets the level table, so the screen is gone while its data
  // still exists. The call to destroy is made even when a test has already closed the screen
  // itself.
  void TearDown() override {
    if (profile) profile->destroy();
    profile.reset();
    SenjutsuFixture::TearDown();
  }
  // The reply must be in place before the screen asks for its skills. open() sets it before making
  // the controller, and the upgrade test swaps it before it lets the upgrade reply through.
  void answerSkills(Value list) {
    gateway.answerWith("SenjutsuService.getSenjutsuSkills", Value { { "status", 1 }, { "data", std::move(list) } });
  }
  // A test may open the screen several times. The earlier controller is destroyed first and the
  // movie is made afresh, so no frame or label carries over from the last opening. The final step
  // gives the skill reply time to arrive and be drawn.
  void open(Value list, const std::string& type = "equip") {
    answerSkills(std::move(list));
    if (profile) profile->destroy();
    art = movie("SenjutsuProfile");
    profile = make<SenjutsuProfile>(art, type);
    step();
  }
  std::shared_ptr<DisplayObjectContainer> root() const override { return profile ? profile->outer() : nullptr; }
  // The tooltip is one shared object, so its label is read between roll-over and roll-out. Rolling
  // out again keeps one hover from leaking into the next reading.
  std::string tooltipOf(const std::string& path) {
    auto target = at(path);
    if (!target) return "<none>";
    feedback_test::mouse(*target, MouseEvent::ROLL_OVER);
    std::string shown = ToolTip::getInstance()->label();
    feedback_test::mouse(*target, MouseEvent::ROLL_OUT);
    return shown;
  }

  std::shared_ptr<DisplayObjectContainer> art;
  std::shared_ptr<SenjutsuProfile> profile;
};

// The statics need no screen or gateway, so these tests use plain TEST and touch only the global
// character record.
TEST(SenjutsuProfileStatics, SyncSkillsFromReplyWritesTheCompleteListOrNothing) {
  struct Case {
    const char* what;
    Value reply;
    std::string expected;
  } cases[] = {
    { "levels above 0 in reply order, a level given as text read as a number",
      { { "status", 1 },
        { "data", Value::array({ sage("skill_3002", 4),
                                 sage("skill_3500", 0, "other"),
                                 sage("skill_3001", 10),
                                 { { "id", "sen_801601" }, { "level", "3" }, { "type", "monkey" } },
                                 { { "level", 2 } } }) } },
      "skill_3002:4,skill_3001:10,sen_801601:3" },
    { "an empty list empties the text", { { "status", 1 }, { "data", Value::array() } }, "" },
    { "a refusal changes nothing", { { "status", 2 }, { "result", "No." } }, "skill_9:1" },
    { "a list that is no list changes nothing", { { "status", 1 }, { "data", "skill_3001:1" } }, "skill_9:1" },
    { "no reply changes nothing", nullptr, "skill_9:1" },
  };
  // In the first case skill_3002:4 is kept, skill_3500 is dropped for level 0, skill_3001:10
  // follows, the text "3" is read as 3, and the entry without an id is left out. The result keeps
  // the order of the reply, not that of the ids.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written anew for each case because the record is global. No reply contains skill_9, so
    // finding it afterwards proves the text was not touched, while an empty text proves it was
    // overwritten.
    Character::character_senjutsu_skills = "skill_9:1";
    SenjutsuProfile::syncSkillsFromReply(c.reply);
    EXPECT_EQ(Character::character_senjutsu_skills, c.expected);
  }
}

// The two functions differ below level 80: at 79 no skill may be equipped, yet the first disabled
// slot is 5. From 80 on they agree, with one more slot for every ten levels (80 gives 6, 90 gives
// 7). Level 120 gives 10, so the result is not capped at the eight slots the equip view test
// checks.
TEST(SenjutsuProfileStatics, TheSlotFormulaByLevel) {
  struct Case {
    int level, slots, firstDisabled;
  } cases[] = { { 60, 0, 4 }, { 79, 0, 5 }, { 80, 6, 6 },  { 89, 6, 6 },
                { 90, 7, 7 }, { 99, 7, 7 }, { 100, 8, 8 }, { 120, 10, 10 } };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(SenjutsuProfile::checkEquipableSlot(c.level), c.slots);
    EXPECT_EQ(SenjutsuProfile::firstDisabledSlot(c.level), c.firstDisabled);
  }
}

TEST(SenjutsuProfileStatics, TheMaxWalkGoesAsFarAsTheBalancePays) {
  // A target is the level reached and the total price from the current level. Level 10 alone costs
  // 800, so 2540 pays for the whole walk from 0, while 2539 stops at level 9 with 1740 spent.
  struct Case {
    int current, balance;
    bool max;
    Target expected;
  } cases[] = {
    { 3, 200, true, { 5, 150 } },  // 50 + 100
    { 3, 149, true, { 4, 50 } },  // the next 100 does not fit
    { 3, 150, true, { 5, 150 } },  // a total equal to the balance fits
    { 3, 40, true, { 4, 50 } },  // nothing fits: the single level, as without the switch
    { 3, 40, false, { 4, 50 } },     { 3, 5000, false, { 4, 50 } },  // without the switch one level only
    { 0, 2540, true, { 10, 2540 } },  // the whole tree
    { 0, 2539, true, { 9, 1740 } },  { 9, 10000, true, { 10, 800 } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.current) + " with " + std::to_string(c.balance) + (c.max ? " max" : ""));
    // A returned target does not mean that the balance covers it: with 40 at level 3 the result is
    // still level 4 for 50.
    EXPECT_EQ(SenjutsuProfile::upgradeTarget(c.current, c.balance, c.max), c.expected);
  }
}

TEST_F(SenjutsuProfileTest, TheEquipSlotsFollowTheLevel) {
  // Five skills that can be equipped, so that the limit and not the list stops the equipping.
  Value list = Value::array();
  // The list has eight skills, one for each slot and card. The fifth toad skill is left out
  // because it is passive and has no equip button to press.
  for (int n : { 1, 2, 3, 4, 6, 7, 8, 9 }) list.push_back(sage("skill_" + std::to_string(3000 + n), 1));
  struct Case {
    const char* level;
    size_t equipped;
    int enabled;  // slots 0 .. enabled-1 at "enable", the rest at "disable"
  } cases[] = { { "79", 0, 5 }, { "80", 6, 6 }, { "99", 7, 7 }, { "100", 8, 8 } };
  // At level 79 the drawing and the limit part ways: five slots stand at "enable", but none of the
  // eight presses equips anything.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Set before open(), so that the slots are drawn for this case's level.
    Character::character_lvl = c.level;
    open(list);
    for (int p = 0; p < 8; ++p)
      EXPECT_EQ(label("skill_" + std::to_string(p)), p < c.enabled ? "enable" : "disable") << p;
    // Every card is pressed, also past the limit. At level 80 the first six presses fill the slots
    // and the last two must change nothing.
    for (int i = 0; i < 8; ++i) press("learnedSenjutsu_" + std::to_string(i) + ".btnEquip");
    EXPECT_EQ(profile->equipped().size(), c.equipped);
  }
}

TEST_F(SenjutsuProfileTest, TabsSplitTheOwnModeFromTheSharedSkills) {
  open(Value::array({ sage("skill_3001", 3), sage("skill_3500", 2, "other"), sage("skill_3005", 1),
                      sage("skill_3000", 1, "other") }));
  // The four skills fall into two lists, the toad skills 3001 and 3005 and the shared skills 3500
  // and 3000, although the reply mixes them.
  EXPECT_EQ(profile->senjutsuSkills().size(), 2u);
  EXPECT_EQ(profile->senjutsuOther().size(), 2u);
  EXPECT_EQ(text("txtTitle"), "Toad Sage");
  EXPECT_EQ(label("tagToad"), "select");
  // The character's mode is "toad", so the tabs of the other two modes are hidden, while the
  // shared tab is there beside the own one.
  EXPECT_FALSE(visible("tagSnake"));
  EXPECT_FALSE(visible("tagMonkey"));
  EXPECT_TRUE(visible("tagOther"));
  EXPECT_EQ(label("tagBackgroundMc"), "toad");
  EXPECT_EQ(text("pageTxt"), "1/1");
  EXPECT_EQ(text("learnedSenjutsu_0.txtSkillName"), "Senjutsu: Croaking Tide");
  EXPECT_EQ(text("learnedSenjutsu_0.lvMc.txtLevel"), "3");
  EXPECT_TRUE(visible("learnedSenjutsu_0.btnEquip"));
  // The fifth toad skill is passive: no button, and it cannot be equipped.
  EXPECT_FALSE(visible("learnedSenjutsu_1.btnEquip"));
  EXPECT_EQ(text("learnedSenjutsu_1.txtSkillEquipped"), "Passive");
  EXPECT_FALSE(visible("learnedSenjutsu_2"));
  // The tooltip is built from the row of the learned level, here 3: damage 10 * 3 = 30, SP cost 3
  // and "text 3". Its title is the row's name, which differs from the skill name on the card.
  EXPECT_EQ(tooltipOf("learnedSenjutsu_0.Senjutsu"),
            "<b>skill_3001 L3</b>\n(Senjutsu Skill)\n\nLevel: 3\n<font color='#ff0000'>Damage: 30</font>\n"
            "<font color='#ff5300'>SP Cost: 3</font>\n<font color='#666666'>Cooldown: 3</font>\n\ntext 3");
  // Pressing the card itself, not its button, shows the skill's details.
  press("learnedSenjutsu_0");
  EXPECT_EQ(text("txtSkillName"), "Senjutsu: Croaking Tide");

  press("tagOther");
  EXPECT_EQ(label("tagOther"), "select");
  EXPECT_EQ(label("tagToad"), "unselect");
  EXPECT_EQ(label("tagBackgroundMc"), "other");
  EXPECT_EQ(text("learnedSenjutsu_0.txtSkillName"), "Senjutsu: Still Breath");
  EXPECT_EQ(text("learnedSenjutsu_1.txtSkillEquipped"), "Passive");

  // An empty shown list hides every card and reads 1/0.
  open(Value::array({ sage("skill_3001", 3) }));
  // The only skill is a toad skill, so the shared list is empty. The page number stays at 1 while
  // the page count is 0.
  press("tagOther");
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(visible("learnedSenjutsu_" + std::to_string(i)));
  EXPECT_EQ(text("pageTxt"), "1/0");
}

TEST_F(SenjutsuProfileTest, UnequippingMovesTheLaterSkillsUpAndClosingSavesTheList) {
  Character::character_equipped_senjutsu_skills = "skill_3001,skill_3002,skill_3003";
  open(Value::array({ sage("skill_3001", 3), sage("skill_3002", 2), sage("skill_3003", 1) }));
  // An equipped skill shows this text in place of its button, so it cannot be equipped a second
  // time.
  EXPECT_EQ(text("learnedSenjutsu_2.txtSkillEquipped"), "Equipped");
  EXPECT_FALSE(visible("learnedSenjutsu_2.btnEquip"));
  // The button's number is a position in the equipped list, counted from 0. This removes
  // skill_3002, and skill_3003 moves from position 2 to 1.
  press("btnClearSkill_1");
  EXPECT_EQ(profile->equipped(), (std::vector<std::string> { "skill_3001", "skill_3003" }));
  // Slot 2 held skill_3003 before the move. Were its holder not emptied, the same skill would be
  // drawn in two slots.
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(at("skill_2.holder"));
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->numChildren(), 0) << "the slot after the last equipped skill is emptied";
  // The card of the removed skill gets its equip button back.
  EXPECT_TRUE(visible("learnedSenjutsu_1.btnEquip"));
  // Only a slot that holds a skill carries its clear button: an empty or locked one has nothing to clear.
  EXPECT_TRUE(visible("btnClearSkill_1"));
  EXPECT_FALSE(visible("btnClearSkill_2"));
  EXPECT_FALSE(visible("btnClearSkill_5"));
  EXPECT_EQ(profile->equipped().size(), 2u);

  // A refusal keeps the screen open with the village hidden; a retry saves.
  gateway.answerWith("SenjutsuService.equipSkill", Value { { "status", 2 }, { "result", "Not now." } });
  press("btnClose");
  // The list goes out as the third argument, already closed up after the removal.
  EXPECT_EQ(ITEM_OF(lastArgs("SenjutsuService.equipSkill"), 2), Value::array({ "skill_3001", "skill_3003" }));
  EXPECT_FALSE(profile->destroyed());
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(toasts(), std::vector<std::string> { "Not now." });
  // The record is written only on success. After the refusal it still holds the three skills from
  // before, while the screen keeps the edited two for the retry.
  EXPECT_EQ(Character::character_equipped_senjutsu_skills, "skill_3001,skill_3002,skill_3003");
  gateway.answerWith("SenjutsuService.equipSkill",
                     Value { { "status", 1 }, { "skills", Value::array({ "skill_3001", "skill_3003" }) } });
  press("btnClose");
  EXPECT_TRUE(profile->destroyed());
  EXPECT_EQ(Character::character_equipped_senjutsu_skills, "skill_3001,skill_3003");
  EXPECT_FALSE(art->parent()) << "the movie left the host";
}

TEST_F(SenjutsuProfileTest, LeavingThroughResetSavesNothing) {
  Character::character_equipped_senjutsu_skills = "skill_3001";
  open(Value::array({ sage("skill_3001", 3), sage("skill_3002", 2) }));
  // Makes an unsaved change, so that a save on the way out would be seen both as a call and in the
  // record.
  press("learnedSenjutsu_1.btnEquip");
  press("btnReset");
  EXPECT_TRUE(profile->destroyed());
  EXPECT_EQ(callsOf("SenjutsuService.equipSkill"), 0u);
  EXPECT_EQ(Character::character_equipped_senjutsu_skills, "skill_3001");
  EXPECT_EQ(shell->extSwfPanel, "ResetSenjutsu") << "the reset screen is asked for";
}

TEST_F(SenjutsuProfileTest, TheTreeFollowsThePrerequisites) {
  // Toad: 2 and 3 need 1; 4 and 5 need 2; 8 needs 4 and 5.
  open(Value::array({ sage("skill_3001", 10), sage("skill_3002", 5), sage("skill_3004", 5), sage("skill_3005", 4),
                      sage("skill_3500", 3, "other") }),
       "upgrade");
  EXPECT_EQ(text("panelMC.txtTitle"), "Toad Sage");
  EXPECT_EQ(text("panelMC.txtTreeName"), "Toad Sage Mode");
  EXPECT_EQ(text("panelMC.txtSs"), "300");
  // Slots count from 0, so slot 7 is the eighth skill. Three states are told apart: a locked slot
  // shows the question mark, an open one has the raise button, and a full one is enabled without a
  // button.
  struct Case {
    int slot;
    std::string frame, level;
    bool button;
  } cases[] = {
    { 0, "enable", "Lv. 10/10", false },  // full: the card instead of a raise
    { 1, "enable", "Lv. 5/10", true },         { 2, "enable", "Lv. 0/10", true },  // its prerequisite at 10
    { 3, "enable", "Lv. 5/10", true },         { 4, "enable", "Lv. 4/10", true },
    { 5, "question_mark", "Lv. 0/10", false },  // needs the third skill at 5
    { 7, "question_mark", "Lv. 0/10", false },  // needs 4 at 5 and 5 at 5: 5 is at 4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    const std::string slot = "panelMC.skill_" + std::to_string(c.slot);
    EXPECT_EQ(label(slot + ".skill"), c.frame);
    EXPECT_EQ(text(slot + ".McSenjutsu_lv.txtSkillLevel"), c.level);
    EXPECT_EQ(visible(slot + ".btnUpgrade"), c.button);
  }
  EXPECT_EQ(
      tooltipOf("panelMC.skill_2.skill"),
      "<b>Senjutsu: Lily Pad Rush</b>\n\nA toad sage technique: Lily Pad Rush strikes with gathered nature energy.");
  // With nothing left to raise, pressing the full skill opens the maximum-level card. Its damage
  // of 100 is the level 10 row, 10 * 10.
  press("panelMC.skill_0");
  EXPECT_EQ(label("panelMC.upgradeSenjutsuMc"), "maximumLevel");
  EXPECT_EQ(text("panelMC.upgradeSenjutsuMc.panelMC.txtCurrLv"), "Level 10");
  EXPECT_EQ(text("panelMC.upgradeSenjutsuMc.panelMC.currDamageTxt"), "100");

  // With the fifth at 5 the eighth opens.
  open(Value::array({ sage("skill_3001", 10), sage("skill_3002", 5), sage("skill_3004", 5), sage("skill_3005", 5) }),
       "upgrade");
  // Only the fifth skill differs from the first opening, at 5 instead of 4, so that single level
  // is what unlocks the slot.
  EXPECT_EQ(label("panelMC.skill_7.skill"), "enable");
  EXPECT_TRUE(visible("panelMC.skill_7.btnUpgrade"));
}

TEST_F(SenjutsuProfileTest, AConfirmedUpgradeSendsOneCallAndReloadsTheTree) {
  // From level 3 a balance of 200 pays 50 + 100 and stops at level 5, the 150 SS shown once the
  // switch is on.
  Character::character_ss = 200;
  open(Value::array({ sage("skill_3001", 3) }), "upgrade");
  press("panelMC.skill_0.btnUpgrade");
  const std::string p = "panelMC.upgradeSenjutsuMc.panelMC.";
  EXPECT_EQ(label("panelMC.upgradeSenjutsuMc"), "upgrade");
  EXPECT_EQ(text(p + "txtCurrLv"), "Level 3");
  EXPECT_EQ(text(p + "nextSkillLv"), "Level 4");
  EXPECT_EQ(text(p + "bpPrice"), "50 SS");
  EXPECT_EQ(text(p + "txtSubName"), "(Active Skill)");
  // The switch recalculates the open panel at once: target level, price and next damage all
  // change. Its own label turns to "Normal" while it is on.
  press(p + "btnTrainMax");
  EXPECT_EQ(text(p + "btnTrainMax.txt"), "Normal");
  EXPECT_EQ(text(p + "nextSkillLv"), "Level 5");
  EXPECT_EQ(text(p + "bpPrice"), "150 SS");
  EXPECT_EQ(text(p + "nextDamageTxt"), "50");
  press(p + "btnUpgrade");
  EXPECT_EQ(label("panelMC.confirmBox"), "show");
  EXPECT_EQ(text("panelMC.confirmBox.displayTxt"),
            "Are you sure want to use 150 SS to Upgrade skill_3001 L5 to level 5");

  // The reply waits: a second "Yes" sends nothing more.
  gateway.answer("SenjutsuService.upgradeSkill", [](const ScriptedGateway::Call&) { return std::nullopt; });
  // With no answer returned the call stays pending, so the second press falls while the first is
  // under way. A second call here could spend the SS twice.
  press("panelMC.confirmBox.yesBtn");
  press("panelMC.confirmBox.yesBtn");
  ASSERT_EQ(callsOf("SenjutsuService.upgradeSkill"), 1u);
  // Neither the price nor the target level is sent with the call.
  EXPECT_EQ(lastArgs("SenjutsuService.upgradeSkill"), Value::array({ 70201, "session-1", "skill_3001", 1 }));
  // Set before the upgrade is answered, because success makes the screen fetch its skills again.
  // Otherwise the reload would still read level 3.
  answerSkills(Value::array({ sage("skill_3001", 5) }));
  ASSERT_TRUE(pending("SenjutsuService.upgradeSkill"));
  gateway.reply(*pending("SenjutsuService.upgradeSkill"), Value { { "status", 1 }, { "spent_ss", 150 } });
  step();
  // 200 - 150 = 50.
  EXPECT_EQ(Character::character_ss, 50);
  EXPECT_EQ(label("panelMC.confirmBox"), "idle");
  EXPECT_EQ(label("panelMC.upgradeSenjutsuMc"), "idle");
  // The switch goes back to single levels after a success, so the next raise does not start with
  // the max walk.
  EXPECT_FALSE(profile->isMax());
  EXPECT_EQ(text("panelMC.skill_0.McSenjutsu_lv.txtSkillLevel"), "Lv. 5/10");
  EXPECT_EQ(text("panelMC.txtSs"), "50");
  EXPECT_EQ(Character::character_senjutsu_skills, "skill_3001:5");
  // Once learned, a slot shows the learned tooltip.
  EXPECT_EQ(tooltipOf("panelMC.skill_0.skill").rfind("<b>skill_3001 L5</b>\n(Senjutsu Skill)", 0), 0u);

  // A refusal leaves the panel and the box as they were; the call can be sent again.
  press("panelMC.skill_0.btnUpgrade");
  // The 50 SS left cannot pay for level 6, since 200 SS from level 3 did not reach it. The screen
  // still asks and sends, and the server's refusal decides.
  press(p + "btnUpgrade");
  gateway.answerWith("SenjutsuService.upgradeSkill",
                     Value { { "status", 2 }, { "result", "Not enough Sage Scroll!" } });
  press("panelMC.confirmBox.yesBtn");
  EXPECT_EQ(label("panelMC.confirmBox"), "show");
  EXPECT_EQ(label("panelMC.upgradeSenjutsuMc"), "upgrade");
  press("panelMC.confirmBox.yesBtn");
  // One call for the successful upgrade and two for the refused ones: a refusal releases the block
  // on sending again.
  EXPECT_EQ(callsOf("SenjutsuService.upgradeSkill"), 3u);
}

TEST_F(SenjutsuProfileTest, ARaiseWithoutALevelRowIsNotAvailable) {
  // SetUp has filled the table, so it is cleared and then built from an empty list: a table that
  // was loaded but has no rows.
  SenjutsuSkillLevel::reset();
  SenjutsuSkillLevel::constructData(Value::array());
  open(Value::array(), "upgrade");
  // The first skill can be raised from level 0, so its button is there even with no skill learned.
  press("panelMC.skill_0.btnUpgrade");
  EXPECT_EQ(label("panelMC.upgradeSenjutsuMc"), "idle");
  EXPECT_EQ(toasts(), std::vector<std::string> { std::string(SenjutsuProfile::NOT_AVAILABLE) });
}

TEST_F(SenjutsuProfileTest, ThePackageBoughtTakesTheServersSsAndTheScreensPrice) {
  Character::account_tokens = 500;
  // Chosen so that adding the package would give 30 + 120 = 150, which cannot be mistaken for the
  // 160 of the reply.
  Character::character_ss = 30;
  open(Value::array(), "upgrade");
  press("panelMC.btnConvert");
  const std::string p = "panelMC.getSsMc.panelMC.";
  EXPECT_EQ(label("panelMC.getSsMc"), "show");
  EXPECT_EQ(text(p + "yourTokenTxt"), "500");
  EXPECT_EQ(text(p + "p2.ssTxt"), "120");
  EXPECT_EQ(text(p + "p2.tokenTxt"), "200");
  // Without a chosen package the press ends in a notice, and no call is sent.
  press(p + "convertBtn");
  EXPECT_EQ(toasts(), std::vector<std::string> { "Select a package before convert" });
  EXPECT_EQ(callsOf("SenjutsuService.buyPackageSS"), 0u);
  press(p + "p2");
  EXPECT_EQ(label(p + "p2.highlight"), "show");
  EXPECT_EQ(label(p + "p1.highlight"), "idle");
  press(p + "convertBtn");
  EXPECT_EQ(text("panelMC.getSsMc.confirmBox.displayTxt"), "Are you sure want to buy 120 SS for 200 tokens");
  gateway.answerWith("SenjutsuService.buyPackageSS", Value { { "status", 1 }, { "ss", 160 }, { "result", "Bought." } });
  press("panelMC.getSsMc.confirmBox.yesBtn");
  // The package is named by its number alone; its price and SS amount are not sent.
  EXPECT_EQ(lastArgs("SenjutsuService.buyPackageSS"), Value::array({ 70201, "session-1", 2 }));
  // The reply carries no token balance, so the screen takes off its own price: 500 - 200 = 300.
  EXPECT_EQ(static_cast<int32_t>(Character::account_tokens), 300);
  EXPECT_EQ(Character::character_ss, 160) << "the server's balance, not 30 + 120";
  EXPECT_EQ(text(p + "yourSSTxt"), "160");
  EXPECT_EQ(text("panelMC.txtSs"), "160");
  EXPECT_EQ(label("panelMC.getSsMc.confirmBox"), "idle");
  // Only the confirm box closes. The package view stays open with the new balances.
  EXPECT_EQ(label("panelMC.getSsMc"), "show");
  EXPECT_FALSE(overlayUp());
}

TEST_F(SenjutsuProfileTest, LoadFailuresCloseOrReportAndAFaultLeavesNoOverlay) {
  gateway.answerWith("SenjutsuService.getSenjutsuSkills", Value { { "status", 2 }, { "result", "Come back later." } });
  art = movie("SenjutsuProfile");
  // Made directly and not through open(), which would replace the scripted refusal with a
  // successful reply.
  profile = make<SenjutsuProfile>(art, "equip");
  step();
  EXPECT_TRUE(profile->destroyed());
  EXPECT_EQ(toasts(), std::vector<std::string> { "Come back later." });

  // A fault is a failed call, not a reply with a refusing status. The refusal above closes the
  // screen with the server's text; the fault leaves it open, and the loading overlay must still
  // go.
  gateway.answer("SenjutsuService.getSenjutsuSkills", [](const ScriptedGateway::Call&) {
    ScriptedGateway::Answer a;
    a.kind = ScriptedGateway::Answer::Kind::Fault;
    a.body = Value { { "code", "Server.Error" } };
    return std::optional<ScriptedGateway::Answer>(a);
  });
  art = movie("SenjutsuProfile");
  profile = make<SenjutsuProfile>(art, "equip");
  step(400);
  EXPECT_FALSE(overlayUp());
  EXPECT_FALSE(profile->destroyed());
}

TEST_F(SenjutsuProfileTest, AMenuOpenedProfileLeavesTheHostOnDestroy) {
  answerSkills(Value::array());
  art = movie("SenjutsuProfile");
  profile = std::make_shared<SenjutsuProfile>(*shell, art, "upgrade");
  // Here the controller itself is on the display list and holds the movie, unlike make(), which
  // puts the bare movie in the host. Closing must therefore take out the controller too.
  profile->addChild(art);
  shell->loader()->addChild(profile);
  step();
  press("panelMC.btnClose");
  EXPECT_TRUE(profile->destroyed());
  EXPECT_FALSE(profile->parent()) << "the screen and the movie it holds left the host";
}

TEST_F(SenjutsuProfileTest, RefreshHudRedrawsTheStatusFrameWhenThereIsOne) {
  std::unique_ptr<AppManager> app;
  // Made only when none exists yet. The local pointer then owns it and frees it at the end of the
  // test.
  if (!AppManager::exists()) app = std::make_unique<AppManager>(*shell, *stage);
  SenjutsuProfile::refreshHud();  // no HUD: nothing happens
  auto hud = std::make_shared<CountingHud>();
  shell->HUD = hud;
  SenjutsuProfile::syncSkillsFromReply(Value { { "status", 1 }, { "data", Value::array() } });
  // A successful sync redraws the frame exactly once by itself, even when the list is empty.
  EXPECT_EQ(hud->frame, 1);
  // Takes the counting HUD off the shell, so that nothing after this test redraws it.
  shell->HUD = nullptr;
}

}  // namespace
}  // namespace dw::test
