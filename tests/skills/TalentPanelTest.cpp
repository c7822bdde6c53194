// The talent tree: its areas and slots from the server's list, the unlock rule, the confirmation box, the refill
// after a level-up and the ways out.
#include "TalentFixture.h"
#include "platform/render/Renderer.h"
#include "support/CountingHud.h"
#include "support/ListReads.h"
#include "support/Snapshot.h"

namespace dw::test {
namespace {

using platform::display::MouseEvent;

// Reads the panel the way a player sees it: areas by name, slots and buttons by their number from
// 1, tooltips by hovering.
class TalentPanelTest : public TalentFixture {
 protected:
  std::shared_ptr<MovieClip> area(const TalentPanel& panel, const char* name) { return panel.part<MovieClip>(name); }
  std::shared_ptr<MovieClip> slot(const TalentPanel& panel, const char* areaName, int n) {
    return area(panel, areaName)->getChild<MovieClip>("skill_" + std::to_string(n));
  }
  // The buttons do not sit in the slot clip but in a holder beside it, btnUpgrade_n. The result is
  // null when the area has no such holder.
  std::shared_ptr<DisplayObject> button(const TalentPanel& panel, const char* areaName, int n, const char* which) {
    auto holder = area(panel, areaName)->getChild<DisplayObjectContainer>("btnUpgrade_" + std::to_string(n));
    return holder ? holder->getChildByName(which) : nullptr;
  }
  // What a slot shows: its frame, its level text, which of its three buttons is shown, whether an icon was asked
  // for, and its tooltip.
  struct Shown {
    std::string frame, level;
    std::string buttons;  // "add", "dim", "detail" or ""
    bool icon;
    std::string tooltip;
    // Lets a single EXPECT_EQ compare everything a slot shows, so a case in the table below is one
    // whole expected look.
    bool operator==(const Shown&) const = default;
  };
  Shown shown(const TalentPanel& panel, const char* areaName, int n) {
    auto s = slot(panel, areaName, n);
    std::string buttons;
    // The last visible button in this order is the one kept; the expected looks have one button
    // per slot.
    for (const char* b : { "addBtn", "addBtnDim", "detailBtn" })
      if (button(panel, areaName, n, b)->visible()) buttons = b;
    auto tip = ToolTip::getInstance();
    // The tooltip is one shared object that gets its text on hover, so the label is copied before
    // the roll-out, which also ends this slot's hover before the next slot is read.
    feedback_test::mouse(*s, MouseEvent::ROLL_OVER);
    std::string tooltip = tip->label();
    feedback_test::mouse(*s, MouseEvent::ROLL_OUT);
    const bool icon = iconAskedFor(*s);
    return { s->currentLabel(), text(*area(panel, areaName), "skillLvTxt_" + std::to_string(n)), buttons, icon,
             tooltip };
  }
  static bool iconAskedFor(const MovieClip& s) {
    auto holder = s.getChild<DisplayObject>("holder");
    // The property marks that an icon was requested, so the check does not depend on a picture
    // having finished loading. Locked slots are expected to have no request.
    return holder && holder->hasProperty("_iconLoadVersion");
  }
};

// The unlock rule turns on a prerequisite at level 5. With skill_1003 at 5, slot 5 opens; with
// skill_1002 at 4, slot 4 stays locked. The level text differs by ownership too: "Lv. 4/10" for an
// owned skill, "Lv: 0/10" for one not owned.
TEST_F(TalentPanelTest, SlotsShowOwnershipLevelsAndTheUnlockRule) {
  auto panel = openPanel(Value::array({ entry("skill_1001", 10), entry("skill_1002", 4), entry("skill_1003", 5),
                                        entry("skill_1004", 7, "steel"), entry("skill_1011", 2, "ember") }));
  EXPECT_FALSE(panel->destroyed());
  EXPECT_EQ(text(*area(*panel, "BloodlineMC"), "lbl_BLSkillName"), "Eye Bloodline");
  EXPECT_EQ(text(*area(*panel, "SecretMC_1"), "SecSkillNameTxt"), "Ember Secret");
  struct Case {
    const char* area;
    int slot;
    Shown expected;
  } cases[] = {
    // Level 10: the card instead of a raise, with the level-10 row's texts.
    { "BloodlineMC", 1, { "enable", "Lv. 10/10", "detailBtn", true, "skill_1001 at 10\n(Level 10)\n\nlevel 10 text" } },
    // Owned below 10, prerequisite at 10: raised from its level.
    { "BloodlineMC", 2, { "enable", "Lv. 4/10", "addBtn", true, "skill_1002 at 4\n(Level 4)\n\nlevel 4 text" } },
    // A second prerequisite "" names none.
    { "BloodlineMC", 3, { "enable", "Lv. 5/10", "addBtn", true, "skill_1003 at 5\n(Level 5)\n\nlevel 5 text" } },
    // Its prerequisite at 4 locks it; the same skill at 7 under another talent does not count.
    { "BloodlineMC", 4, { "queston_mark", "Lv: 0/10", "addBtnDim", false, "Eye 4\n(Level 0)\n\nEye skill 4" } },
    // Prerequisite at 5: open, not owned, raised from 0 with the description row's texts.
    { "BloodlineMC", 5, { "enable", "Lv: 0/10", "addBtn", true, "Eye 5\n(Level 0)\n\nEye skill 5" } },
    // Two prerequisites: the first fails, the slot is locked.
    { "BloodlineMC", 6, { "queston_mark", "Lv: 0/10", "addBtnDim", false, "Eye 6\n(Level 0)\n\nEye skill 6" } },
    // An owned skill whose prerequisite is below 5 keeps its level with the locked look.
    { "SecretMC_1", 1, { "enable", "Lv. 2/10", "addBtn", true, "skill_1011 at 2\n(Level 2)\n\nlevel 2 text" } },
    { "SecretMC_1", 2, { "queston_mark", "Lv: 0/10", "addBtnDim", false, "Ember 2\n(Level 0)\n\nEmber skill 2" } },
  };
  for (const Case& c : cases) {
    // Names the area and slot in a failure, since all cases share the one comparison.
    SCOPED_TRACE(std::string(c.area) + " slot " + std::to_string(c.slot));
    EXPECT_EQ(shown(*panel, c.area, c.slot), c.expected);
  }
  // The third slot has no talent: discovery.
  EXPECT_EQ(area(*panel, "SecretMC_2")->currentFrame(), 1);
  EXPECT_FALSE(Character::character_talent_3.has_value()) << "\"null\" is written back as no talent";
  EXPECT_EQ(text(*panel->art(), "yourBPTxt"), "40");
}

TEST_F(TalentPanelTest, ATreeDrawsItsSlotsLevelsAndLocks) {
  // Without a second talent both secret areas show discovery, which leaves eye's tree as the only
  // one in the picture. Its list gives each look: skill 1 at 10 has the card, 2 and 3 can be
  // raised, 4 is open because 2 is at 5, and 5 and 6 are locked because 3 is at 2 and 4 is not
  // owned.
  Character::character_talent_2.reset();
  auto panel = openPanel(Value::array({ entry("skill_1001", 10), entry("skill_1002", 5), entry("skill_1003", 2) }));
  // Leaves the panel as the loader's only child, so nothing else there gets into the snapshot. The
  // test's own pointer keeps the panel alive meanwhile.
  shell->loader()->removeChildren();
  shell->loader()->addChild(panel);
  platform::Renderer renderer;
  expectMatchesSnapshot(renderer.renderStage(*stage), "tests/skills/snapshots/talent_tree.png");
}

TEST_F(TalentPanelTest, AnOwnedSkillBelowTenWithALowPrerequisiteShowsItsLevelLocked) {
  // skill_1004 is owned at 6 but needs skill_1002, which is at 3 and so below 5. Lock and level
  // are separate: the slot shows the locked frame and the dim button, yet still reads 6.
  auto panel = openPanel(Value::array({ entry("skill_1002", 3), entry("skill_1004", 6) }));
  EXPECT_EQ(slot(*panel, "BloodlineMC", 4)->currentLabel(), "queston_mark");
  EXPECT_EQ(text(*area(*panel, "BloodlineMC"), "skillLvTxt_4"), "Lv. 6/10");
  EXPECT_TRUE(button(*panel, "BloodlineMC", 4, "addBtnDim")->visible());
  EXPECT_FALSE(button(*panel, "BloodlineMC", 4, "addBtn")->visible());
}

TEST_F(TalentPanelTest, NoTalentOffersDiscoveryInEveryAreaAndTheButtonsStillWork) {
  // Each area gets another spelling of "no talent". The panel must treat the three alike and write
  // each back to the record as an empty optional.
  Character::character_talent_1 = "0";
  Character::character_talent_2 = "";
  Character::character_talent_3 = "null";
  auto panel = openPanel(Value::array());
  for (const char* name : { "BloodlineMC", "SecretMC_1", "SecretMC_2" }) {
    SCOPED_TRACE(name);
    EXPECT_EQ(area(*panel, name)->currentFrame(), 1);
    EXPECT_EQ(text(*area(*panel, name), "btnDiscover.txt"), "Discover");
  }
  EXPECT_FALSE(Character::character_talent_1 || Character::character_talent_2 || Character::character_talent_3);
  click(panel->part("btnConvertBP"));
  EXPECT_TRUE(panel->boostPopup()->visible());
  // The boost popup lies over the areas: the player closes it before discovering.
  click(panel->boostPopup()->part("btnClose"));
  EXPECT_FALSE(panel->boostPopup()->visible());
  click(area(*panel, "SecretMC_2")->getChildByName("btnDiscover"));
  EXPECT_TRUE(panel->destroyed());
  // The journal lists the screens that were made, in order, so this also proves that the boost
  // popup opened no screen of its own.
  EXPECT_EQ(journal->made, (std::vector<std::string> { "Panels.TalentShop" }));
}

TEST_F(TalentPanelTest, AnExtremeTalentWithoutItsTreeWaitsThirtyTicksAndStaysUnfilled) {
  Character::character_talent_1 = "ghost";
  auto panel = openPanel(Value::array());
  auto bloodline = area(*panel, "BloodlineMC");
  // Well past the wait for the tree, so the area has settled when it is read.
  runtime.advance(2000);
  // Discovery shows frame 1 as well, so the frame alone can't tell the two apart. The click below
  // does: it must not lead to the shop.
  EXPECT_EQ(bloodline->currentFrame(), 1);
  // No Discover for a talent the record holds.
  click(bloodline->getChildByName("btnDiscover"));
  EXPECT_FALSE(panel->destroyed());
  EXPECT_TRUE(journal->made.empty());
}

TEST_F(TalentPanelTest, AnOpeningWithoutDataOrWithAFaultClosesWithItsNoticeAndNoOverlay) {
  struct Case {
    bool fault;
  } cases[] = { { false }, { true } };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault ? "fault" : "no data");
    // The panel is built by hand here. openPanel would replace the fault with a list answer, and
    // would advance past the moment when the overlay is still up.
    if (c.fault) {
      gateway.answer("TalentService.getTalentSkills", [](const ScriptedGateway::Call&) {
        return std::optional(
            ScriptedGateway::Answer { ScriptedGateway::Answer::Kind::Fault, Value { { "code", "Server.Error" } }, {} });
      });
    } else {
      answerList(nullptr);
    }
    auto panel = std::make_shared<TalentPanel>(*shell);
    shell->loader()->addChild(panel);
    EXPECT_TRUE(overlayUp());
    runtime.advance(50);
    EXPECT_FALSE(overlayUp());
    EXPECT_TRUE(panel->destroyed());
    // Notices add up over the two cases, so the last one belongs to this case.
    EXPECT_EQ(LAST_OF(notices()), TalentPanel::NO_DATA);
  }
}

TEST_F(TalentPanelTest, TheConfirmationBoxRunsOnlyItsLastActionOnce) {
  auto panel = openPanel(Value::array());
  auto box = panel->confirmBox();
  int first = 0, second = 0;
  // Both actions count through references to locals, so a wrong run shows at once. "No" must drop
  // the first action, and the first "yes" must use up the second one, so the repeated click finds
  // nothing to run: first stays 0 and second ends at 1.
  panel->showConfirmationBox("First?", [&] { ++first; });
  EXPECT_TRUE(box->visible());
  EXPECT_EQ(box->currentLabel(), "show");
  EXPECT_EQ(text(*box, "displayTxt"), "First?");
  click(box->getChildByName("noBtn"));
  EXPECT_FALSE(box->visible());
  panel->showConfirmationBox("Second?", [&] { ++second; });
  click(box->getChildByName("yesBtn"));
  click(box->getChildByName("yesBtn"));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(panel->hasPendingConfirmation());
}

TEST_F(TalentPanelTest, TheExitRebuildsTheRecordsTalentSkillsFromItsReply) {
  struct Case {
    Value list;
    std::string expected;
  } cases[] = {
    { Value::array(), "" },
    { Value::array({ entry("skill_1002", 3), entry("skill_1011", 1, "ember") }), "skill_1002:3,skill_1011:1" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // A stale value, so that the empty list must really overwrite the record and not just find it
    // empty.
    Character::character_talent_skills = "before";
    auto panel = openPanel(Value::array());
    // Opening and exit each fetch the list. Changing the answer in between makes the exit's reply
    // the only source of the expected "id:level" text.
    answerList(c.list);
    click(panel->part("btnExit"));
    EXPECT_TRUE(overlayUp());
    runtime.advance(50);
    EXPECT_FALSE(overlayUp());
    EXPECT_TRUE(panel->destroyed());
    EXPECT_EQ(Character::character_talent_skills, c.expected);
  }
  // An exit reply without data keeps the record.
  auto panel = openPanel(Value::array());
  answerList(nullptr);
  click(panel->part("btnExit"));
  runtime.advance(50);
  EXPECT_TRUE(panel->destroyed());
  // The panel was opened on an empty list, so this value also shows that opening alone does not
  // write the record.
  EXPECT_EQ(Character::character_talent_skills, "skill_1002:3,skill_1011:1");
}

TEST_F(TalentPanelTest, ALevelUpRefillsOnlyItsAreaAndTheRecordFollowsWhicheverWayThePlayerLeaves) {
  Character::character_talent_skills = "skill_1002:4";
  // skill_1002 and skill_1011 both stand at 4, one below what the next slot of their trees needs,
  // so both next slots begin locked.
  auto panel =
      openPanel(Value::array({ entry("skill_1001", 10), entry("skill_1002", 4), entry("skill_1011", 4, "ember") }));
  EXPECT_EQ(slot(*panel, "BloodlineMC", 4)->currentLabel(), "queston_mark");
  EXPECT_EQ(slot(*panel, "SecretMC_1", 2)->currentLabel(), "queston_mark");
  click(button(*panel, "BloodlineMC", 2, "addBtn"));
  auto popup = panel->levelUpPopup();
  ASSERT_TRUE(popup->visible());
  EXPECT_EQ(popup->area(), "BloodlineMC");
  // The server raised skill 2 to 5 and the secret tree's skill too; only the extreme area is refilled.
  answerList(Value::array({ entry("skill_1001", 10), entry("skill_1002", 5), entry("skill_1011", 5, "ember") }));
  // The balance comes from the reply and is not worked out: the raise from 4 to 5 is priced at 100
  // TP while the record holds 40, and the record must end at the server's 15.
  answer("TalentService.upgradeSkill", Value { { "status", 1 }, { "current_tp", 15 } });
  click(popup->part("btnTrain"));
  click(panel->confirmBox()->getChildByName("yesBtn"));
  EXPECT_FALSE(panel->confirmBox()->visible());
  // The last argument is the max flag, 0 in normal mode.
  EXPECT_EQ(lastArgs("TalentService.upgradeSkill"), Value::array({ 70101, "session-1", "skill_1002", 0 }));
  // Two steps are needed: the first brings the upgrade's reply, which sends the second list call,
  // and the next brings that list.
  runtime.advance(50);
  runtime.advance(50);
  EXPECT_FALSE(popup->visible());
  EXPECT_EQ(Character::character_tp, "15");
  EXPECT_EQ(text(*panel->art(), "yourBPTxt"), "15");
  EXPECT_EQ(callsOf("TalentService.getTalentSkills"), 2u);
  EXPECT_EQ(slot(*panel, "BloodlineMC", 4)->currentLabel(), "enable");
  EXPECT_EQ(text(*area(*panel, "BloodlineMC"), "skillLvTxt_2"), "Lv. 5/10");
  // The new list has skill_1011 at 5, which would open this slot, but its area was not refilled.
  // The record below is built from the whole list and does say skill_1011:5.
  EXPECT_EQ(slot(*panel, "SecretMC_1", 2)->currentLabel(), "queston_mark");
  EXPECT_EQ(Character::character_talent_skills, "skill_1001:10,skill_1002:5,skill_1011:5");

  click(panel->part("btnReset"));
  EXPECT_TRUE(panel->destroyed());
  EXPECT_EQ(journal->made, (std::vector<std::string> { "Panels.ResetTalent" }));
  EXPECT_EQ(callsOf("TalentService.getTalentSkills"), 2u) << "leaving for the reset fetches nothing";
  EXPECT_EQ(Character::character_talent_skills, "skill_1001:10,skill_1002:5,skill_1011:5");
}

TEST_F(TalentPanelTest, TheExitAndALeaveAfterALevelUpRedrawTheHudOtherLeavesDoNot) {
  auto hud = std::make_shared<CountingHud>();
  shell->HUD = hud;
  // A redraw is due when the record may have changed: at the exit, which fetches the list again,
  // and at another leave only if a refill came before it. So btnReset gives 0 redraws on a fresh
  // panel and 1 after a refill.
  struct Case {
    const char* button;
    bool refilled;
    int redraws;
  } cases[] = {
    { "btnExit", false, 1 }, { "btnReset", false, 0 }, { "btnReset", true, 1 }, { "btnBPMission", true, 1 }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.refilled ? " after a refill" : ""));
    // The HUD is shared by all cases, so its counters start again for each.
    hud->basic = hud->frame = 0;
    auto panel = openPanel(Value::array({ entry("skill_1002", 3) }));
    if (c.refilled) {
      panel->reloadTalentInfo("BloodlineMC");
      runtime.advance(50);
    }
    click(panel->part(c.button));
    runtime.advance(50);
    EXPECT_TRUE(panel->destroyed());
    EXPECT_EQ(hud->basic, c.redraws);
    EXPECT_EQ(hud->frame, c.redraws);
  }
}

TEST_F(TalentPanelTest, DiscoveryOpensOverAHiddenVillage) {
  // Makes the shell build a real TalentShop through the registry. Other tests need just the
  // screen's name in the journal, but hiding the village takes the real one.
  shell->setScreenClass(std::string(TalentShop::NAME), [](main& m, const Value& arg) {
    return ScreenRegistry::instance().make(std::string(TalentShop::NAME), m, arg);
  });
  Character::character_talent_2.reset();
  auto village = shell->loadPanel("Panels.Village");
  auto panel = openPanel(Value::array());
  click(area(*panel, "SecretMC_1")->getChildByName("btnDiscover"));
  EXPECT_TRUE(panel->destroyed());
  bool shop = false;
  for (const auto& child : shell->loader()->children()) shop = shop || dynamic_cast<TalentShop*>(child.get());
  EXPECT_TRUE(shop);
  // Closing the tree shows the village again and the shop hides it. In the opposite order the
  // village would be left visible behind the shop.
  EXPECT_FALSE(village->visible()) << "the tree's teardown came before the hall hid the village";
}

TEST_F(TalentPanelTest, TrainingLeavesForTheMissionBoardAndTheVillageComesBack) {
  // Loaded before the panel, so that the panel finds a village to hide and can bring it back when
  // it closes.
  auto village = shell->loadPanel("Panels.Village");
  auto panel = openPanel(Value::array());
  EXPECT_FALSE(village->visible());
  click(panel->part("btnBPMission"));
  EXPECT_TRUE(panel->destroyed());
  EXPECT_EQ(shell->extSwfPanel, "MissionRoom");
  EXPECT_EQ(shell->extSwfName, "MissionRoom");
  EXPECT_TRUE(village->visible());
}

TEST_F(TalentPanelTest, ARefillWithoutDataClosesTheScreen) {
  auto panel = openPanel(Value::array());
  answerList(nullptr);
  panel->reloadTalentInfo("SecretMC_1");
  // Checked before the reply arrives: a refill's fetch puts up no overlay, unlike the one at
  // opening.
  EXPECT_FALSE(overlayUp());
  runtime.advance(50);
  EXPECT_TRUE(panel->destroyed());
  // An opening without data closes with the NO_DATA notice; a refill without data closes silently.
  EXPECT_TRUE(notices().empty());
}

TEST_F(TalentPanelTest, AReplyAfterTheScreenClosedFindsNothing) {
  answerList(Value::array());
  // Built by hand so that destroy() falls between the call and its reply. The test's pointer keeps
  // the object readable after that.
  auto panel = std::make_shared<TalentPanel>(*shell);
  shell->loader()->addChild(panel);
  EXPECT_TRUE(overlayUp());
  panel->destroy();
  EXPECT_FALSE(overlayUp()) << "the overlay of the screen's own fetch goes with it";
  runtime.advance(50);
  EXPECT_EQ(area(*panel, "BloodlineMC")->currentFrame(), 6);
  EXPECT_TRUE(notices().empty());
}

}  // namespace
}  // namespace dw::test
