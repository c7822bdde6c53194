// The village's scroll menus on their own art: what each button opens, the gates that lock a button or refuse a
// press with a notice, the neutral look of enabled buttons, and the ways a menu closes.
#include <gtest/gtest.h>

#include "platform/display/ColorTransform.h"
#include "shell/Notices.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"
#include "support/ShellFixture.h"
#include "support/StageClick.h"
#include "support/TempFolder.h"
#include "village/ScrollMenus.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;

// Runs the menus on their real art inside a test shell. A test opens a menu by name, clicks its
// buttons by their place on the stage, then reads the result from four places: the journal of
// screens made, the shell's external panel name, the host's children and the menu's own destroyed
// state.
class ScrollMenuTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    // Each listed menu gets a factory that goes through the screen registry. The name is copied
    // into the closure because the shell keeps calling it after the loop has ended.
    for (const ScrollMenu::Menu& m : ScrollMenu::menus())
      shell->setScreenClass(std::string(m.name), [name = std::string(m.name)](main& s, const Value& arg) {
        return ScreenRegistry::instance().make(name, s, arg);
      });
    // The panels behind the buttons are plain test screens, so opening one leaves only its name in
    // the journal and the argument it was given.
    for (const char* name : { "Panels.Shop", "Panels.MaterialMarket", "Panels.PetShop", "Panels.PetVilla",
                              "Panels.Academy", "Panels.ClanShop" })
      addScreen(name);
    // Clicks are aimed at stage positions, so the shell has to be on the stage before a test
    // presses anything.
    stage->addChild(shell);
    // These two are static and outlive a test. Emptying them here keeps a pvp feature or sage mode
    // set by one test from opening a gate in the next.
    Character::features.clear();
    Character::character_senjutsu.reset();
  }
  // Empties the host, the journal and the external panel name before loading, so whatever a test
  // reads afterwards comes from this menu alone. The result is null when nothing reached the host
  // or when its top child is not a scroll menu.
  std::shared_ptr<ScrollMenu> open(const std::string& name) {
    shell->loader()->removeChildren();
    journal->made.clear();
    shell->extSwfPanel.clear();
    shell->loadPanel(name);  // the host keeps no reference to a popup: it is the top of the host
    auto* host = shell->loader().get();
    return host->numChildren() ? std::dynamic_pointer_cast<ScrollMenu>(host->getChildAt(host->numChildren() - 1))
                               : nullptr;
  }
  std::vector<std::string> notices() {
    std::vector<std::string> out;
    feedback_test::collectNotices(*shell, out);
    return out;
  }
};

TEST_F(ScrollMenuTest, ButtonsOpenTheirScreenOrAreRefusedByTheirGates) {
  // The levels and ranks sit on both sides of each gate, which differs by menu. The hunting house
  // needs level 20 in Scroll_Battle (19 with rank 9 stays shut), while Scroll_Hunting refuses
  // level 20 with rank 1 and accepts rank 3. In New_Scroll_Battle either one is enough: 20 with
  // rank 1 opens, and so does 19 with rank 3.
  struct Case {
    const char* menu;
    const char* button;
    const char* level;
    const char* rank;
    std::string opens;  // "Panels.X" through the host, "ext:X" an external screen, "" nothing
    std::string notice;  // a refusal's text
    // Only null or not null matters to the check below; the clip that is looked at follows from
    // the button's name.
    const char* lock;  // a lock clip that shows
  } cases[] = {
    { "Popups.Scroll_Shop", "btn_Shop", "1", "1", "Panels.Shop", "", nullptr },
    { "Popups.Scroll_Shop", "btn_EventShop", "1", "1", "Panels.MaterialMarket", "", nullptr },
    { "Popups.Scroll_Academy", "btn_Academy", "1", "1", "Panels.Academy", "", nullptr },
    { "Popups.Scroll_Battle", "btn_Mission_Room", "1", "1", "ext:MissionRoom", "", nullptr },
    { "Popups.Scroll_Battle", "btn_Hunting_House", "19", "9", "", "", "huntingLock" },
    { "Popups.Scroll_Battle", "btn_Hunting_House", "20", "1", "ext:HuntingHouse", "", nullptr },
    { "Popups.Scroll_Hunting", "btn_HuntingHouse", "20", "1", "", "", "huntingLock" },
    { "Popups.Scroll_Hunting", "btn_HuntingHouse", "20", "3", "ext:HuntingHouse", "", nullptr },
    { "Popups.Scroll_Hunting", "btn_EudemonGarden", "9", "9", "", "", "eudemonLock" },
    { "Popups.Scroll_Hunting", "btn_EudemonGarden", "10", "1", "ext:EudemonGarden", "", nullptr },
    { "Popups.New_Scroll_Battle", "btn_HuntingHouse", "19", "1", "", "Unlocks on Level 20 and Rank Chunin!", nullptr },
    { "Popups.New_Scroll_Battle", "btn_HuntingHouse", "20", "1", "ext:HuntingHouse", "", nullptr },
    { "Popups.New_Scroll_Battle", "btn_HuntingHouse", "19", "3", "ext:HuntingHouse", "", nullptr },
    { "Popups.New_Scroll_Battle", "btn_EudemonGarden", "9", "9", "", "Unlocks on Level 10 !", nullptr },
    { "Popups.New_Scroll_Hunting", "btn_HuntingHouse", "19", "2", "ext:HuntingHouse", "", nullptr },
    { "Popups.New_Scroll_Hunting", "btn_HuntingHouse", "19", "1", "", "Unlocks on Level 20 and Rank Chunin!", nullptr },
    { "Popups.Scroll_Pet", "btn_PetShop", "20", "2", "", "You must be at least Level 20 and a Chunin to access Pets!",
      nullptr },
    { "Popups.Scroll_Pet", "btn_PetVilla", "20", "3", "Panels.PetVilla", "", nullptr },
    { "Popups.Scroll_Pet", "btn_PetCombination", "1", "1", "ext:PetCombination", "", nullptr },
    { "Popups.Scroll_Clan_Shop", "btn_ClanShop", "1", "1", "Panels.ClanShop", "", nullptr },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.menu) + " " + c.button + " at level " + c.level + " rank " + c.rank);
    // Level and rank go in before the menu opens, because the lock clip is checked before any
    // button is pressed.
    Character::character_lvl = c.level;
    Character::character_rank = c.rank;
    auto menu = open(c.menu);
    ASSERT_TRUE(menu);
    // The button's own lock clip, in the older menus that have them: shown exactly when the gate is closed.
    const std::string button = c.button;
    // For example btn_Hunting_House and btn_HuntingHouse both lead to huntingLock. A button of
    // another kind, or a menu whose art has no such clip, skips the visibility check and is judged
    // by its press alone.
    const char* ownLock = button.find("Hunting") != std::string::npos   ? "huntingLock"
                          : button.find("Eudemon") != std::string::npos ? "eudemonLock"
                                                                        : nullptr;
    if (auto clip = ownLock ? menu->art()->getChildByName(ownLock) : nullptr) {
      EXPECT_EQ(clip->visible(), c.lock != nullptr) << ownLock;
    }
    EXPECT_TRUE(dw::test::clickOnStage(*menu->art()->getChildByName(c.button)));
    std::string opened;
    // Both ways of opening are folded into one string to compare with the table: a made panel
    // gives its class name, an external screen gives \"ext:\" and its name, and a refused press
    // leaves the string empty.
    if (!journal->made.empty()) opened = LAST_OF(journal->made);
    if (!shell->extSwfPanel.empty()) opened = "ext:" + shell->extSwfPanel;
    EXPECT_EQ(opened, c.opens);
    EXPECT_EQ(notices(), c.notice.empty() ? std::vector<std::string> {} : std::vector<std::string> { c.notice });
    EXPECT_EQ(menu->destroyed(), !c.opens.empty()) << "the menu closes after opening its target, only then";
    EXPECT_EQ(menu->parent() != nullptr, c.opens.empty());
    // The loop walks a copy of the child list, since removing a notice changes the host's own
    // list.
    for (const auto& child : std::vector(shell->loader()->children()))
      if (dynamic_cast<GetNotice*>(child.get())) child->removeFromParent();
  }
}

TEST_F(ScrollMenuTest, TheClanForgeThisClientLacksIsSaidSo) {
  auto menu = open("Popups.Scroll_Clan_Shop");
  ASSERT_TRUE(menu);
  EXPECT_TRUE(dw::test::clickOnStage(*menu->art()->getChildByName("btn_ClanItemUpgrade")));
  EXPECT_TRUE(journal->made.empty());
  EXPECT_EQ(feedback_test::toastTexts(*shell->loader()),
            (std::vector<std::string> { std::string("This screen is not available in this client.") }));
}

// The older academy menu's training grounds: the menu is gone before the training battle starts, at the character's
// own level and out of hard mode and the encyclopedia's battle; without an equipped skill a toast refuses.
TEST_F(ScrollMenuTest, TrainingGroundsCloseTheMenuThenStartTheTestBattleOnlyWithASkillEquipped) {
  // Filled in at the moment the battle starts. Looking at the menu after the click could not tell
  // whether it closed before the start or after it.
  struct Start {
    bool menuGone;
    Value missionLevel;
  };
  std::vector<Start> starts;
  std::shared_ptr<ScrollMenu> menu;
  // Puts the static starter back when the test ends, also when an ASSERT returns early. The
  // replacement captures this test's locals by reference, so it must not outlive them; declared
  // after those locals, this guard is destroyed before them.
  struct KeptStarter {
    std::function<void(main&)> kept = main::trainingBattleStarter();
    ~KeptStarter() { main::trainingBattleStarter() = kept; }
  } keep;
  main::trainingBattleStarter() = [&](main&) {
    starts.push_back({ !menu->parent() && menu->destroyed(), Character::mission_level });
  };
  auto toasts = [&] { return feedback_test::toastTexts(*shell->loader()); };
  Character::character_lvl = "42";
  for (const char* skills : { "", "skill_1,skill_2" }) {
    SCOPED_TRACE(std::string("skill set '") + skills + "'");
    Character::character_skill_set = skills;
    // Each value starts as the opposite of what a started battle must leave: hard mode on, the
    // encyclopedia's battle on and mission level 7 instead of 42. A start that forgot to set one
    // of them would therefore show.
    Character::is_hard_mode = true;
    Character::encyclopedia_battle = Value { { "battle", true } };
    Character::mission_level = 7;
    starts.clear();
    menu = open("Popups.Scroll_Academy");
    ASSERT_TRUE(menu);
    EXPECT_TRUE(dw::test::clickOnStage(*menu->art()->getChildByName("btn_TrainingGrounds")));
    // Holds in both runs: the menu closes even when the missing skill refuses the battle.
    EXPECT_TRUE(menu->destroyed());
    if (*skills == '\0') {
      EXPECT_TRUE(starts.empty());
      EXPECT_EQ(toasts(), std::vector<std::string> { std::string(main::TRAINING_NEEDS_SKILL) });
      EXPECT_TRUE(Character::is_hard_mode) << "a refused start changes nothing";
      continue;
    }
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_TRUE(starts[0].menuGone) << "the menu closes before the battle starts";
    // Going through text first lets the check accept the level as a number or as a string; the
    // character's own level is the string \"42\".
    EXPECT_EQ(platform::parseInt(platform::toString(starts[0].missionLevel)), 42);
    EXPECT_FALSE(Character::is_hard_mode);
    EXPECT_EQ(Character::encyclopedia_battle["battle"], Value(false));
    EXPECT_TRUE(toasts().empty());
  }
  // The newer academy menu has no training grounds.
  EXPECT_FALSE(open("Popups.New_Scroll_Academy")->art()->getChildByName("btn_TrainingGrounds"));
}

// The button shares its panel with the ordinary market, so the class name alone would not tell
// them apart. The argument \"EventShop\" is what selects the event form, and the test screen on
// top of the host has kept it.
TEST_F(ScrollMenuTest, TheEventShopOpensTheMaterialMarketInItsEventForm) {
  auto menu = open("Popups.Scroll_Shop");
  EXPECT_TRUE(dw::test::clickOnStage(*menu->art()->getChildByName("btn_EventShop")));
  auto market = std::dynamic_pointer_cast<TestScreen>(shell->loader()->getChildAt(shell->loader()->numChildren() - 1));
  ASSERT_TRUE(market);
  EXPECT_EQ(market->className, "Panels.MaterialMarket");
  EXPECT_EQ(market->argument, Value("EventShop"));
}

// Enabled arena and sage-mode buttons take the neutral colour transform; the gate leaves the others as drawn.
TEST_F(ScrollMenuTest, EnabledArenaAndSageButtonsTakeTheNeutralLook) {
  // True only when all three colour offsets are 1, which is the mark of an enabled button here.
  auto offsets = [](const std::shared_ptr<ScrollMenu>& menu, const char* button) {
    const auto& t = menu->art()->getChildByName(button)->colorTransform();
    return t.redOffset == 1 && t.greenOffset == 1 && t.blueOffset == 1;
  };
  auto arena = open("Popups.Scroll_Arena");
  EXPECT_FALSE(offsets(arena, "btn_Pvp")) << "no pvp feature";
  EXPECT_TRUE(offsets(arena, "btn_Arena"));
  // The feature is added before a new menu is opened, and the check is made on that new menu, this
  // time from the newer family.
  Character::features = { "pvp" };
  arena = open("Popups.New_Scroll_Arena");
  EXPECT_TRUE(offsets(arena, "btn_Pvp"));

  // All three spellings count as having no sage mode: equip stays enabled and upgrade does not. A
  // named mode such as \"wind\" enables upgrade too.
  for (const char* mode : { "0", "null", "" }) {
    Character::character_senjutsu = mode;
    auto sage = open("Popups.Scroll_Senjutsu");
    EXPECT_TRUE(offsets(sage, "btn_equip"));
    EXPECT_FALSE(offsets(sage, "btn_upgrade")) << "no sage mode: '" << mode << "'";
  }
  Character::character_senjutsu = "wind";
  EXPECT_TRUE(offsets(open("Popups.Scroll_Senjutsu"), "btn_upgrade"));
}

TEST_F(ScrollMenuTest, CloseButtonBackdropAndForTheNewerFamilyEscapeCloseTheMenu) {
  for (const char* closer : { "btn_close", "bg" }) {
    auto menu = open("Popups.Scroll_Battle");
    auto part = menu->art()->getChildByName(closer);
    ASSERT_TRUE(part) << closer;
    // The backdrop is bare only around the menu's panel.
    EXPECT_TRUE(closer == std::string("bg") ? dw::test::clickBackdrop(*part) : dw::test::clickOnStage(*part));
    EXPECT_TRUE(menu->destroyed()) << closer;
    EXPECT_FALSE(menu->parent()) << closer;
    EXPECT_EQ(menu->numChildren(), 0) << "its art goes with it";
  }
  constexpr uint32_t ESCAPE = 27;
  // The older menu goes first and survives its key press. The next open() clears it from the host,
  // so the second Escape is tried with the newer menu alone there.
  auto older = open("Popups.Scroll_Battle");
  stage->handleKeyDown(ESCAPE);
  EXPECT_FALSE(older->destroyed()) << "the older family ignores Escape";
  auto newer = open("Popups.New_Scroll_Battle");
  stage->handleKeyDown(ESCAPE);
  EXPECT_TRUE(newer->destroyed());
}

// A sage-mode menu stays open while the profile's movie is on its way, and its close empties the shared queue so
// the profile never opens; a movie that cannot be had says so and the menu stays.
TEST_F(ScrollMenuTest, TheSageMenuWaitsForItsProfileAndItsCloseDropsIt) {
  Character::character_senjutsu = "wind";
  auto sage = open("Popups.Scroll_Senjutsu");
  ASSERT_TRUE(sage);
  EXPECT_TRUE(dw::test::clickOnStage(*sage->art()->getChildByName("btn_equip")));
  EXPECT_FALSE(sage->destroyed()) << "the menu stays while the movie loads";
  EXPECT_TRUE(sage->profileLoading());
  auto queue = shell->getLoader("assets");
  ASSERT_TRUE(queue);
  // The queue must hold something at this point, or finding it empty after the close would prove
  // nothing.
  EXPECT_FALSE(queue->items().empty());
  EXPECT_TRUE(dw::test::clickOnStage(*sage->art()->getChildByName("btn_close")));
  EXPECT_TRUE(sage->destroyed());
  EXPECT_TRUE(queue->items().empty()) << "the close empties the shared queue";

  // From a content folder without the movie: the load fails, the player is told, the menu stays open.
  TempFolder content("dw_scroll_menu_content");
  // The base is moved to the empty folder before the press, because the press is what starts the
  // load.
  assets->setBaseUrl(content.path().string());
  sage = open("Popups.Scroll_Senjutsu");
  EXPECT_TRUE(dw::test::clickOnStage(*sage->art()->getChildByName("btn_upgrade")));
  // The failure arrives later, through the runtime, so the test runs it until the menu stops
  // loading. The ASSERT ends the test if that never happens, as the message checked below would
  // not have been due yet.
  ASSERT_TRUE(runtime.runUntil([&] { return !sage->profileLoading(); }, 5000));
  EXPECT_FALSE(sage->destroyed());
  EXPECT_TRUE(feedback_test::showsMessage(*shell->loader(), *shell, std::string(ScrollMenu::PROFILE_UNAVAILABLE)));
}

}  // namespace
}  // namespace dw::test
