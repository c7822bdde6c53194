// The older hunting house on its own art against a scripted gateway: the two pages of bosses, level locks and
// darkened rows, the selected boss's detail, drops and portraits, the purchase of hunts, and the hunt's start.
#include <gtest/gtest.h>

#include "Combat/BattleManager.h"
#include "Managers/AmfManager.h"
#include "Storage/Library.h"
#include "amf/amfConnect.h"
#include "missions/Hunting_House.h"
#include "platform/display/TextField.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "shell/ToolTip.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"
#include "support/ShellFixture.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::amf::ScriptedGateway;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MouseEvent;
using platform::display::MovieClip;
using platform::display::TextField;

// Drives the house as a player would: a test scripts the gateway's answers, opens the screen,
// clicks its parts by their paths in house->art(), then reads texts, frames and Character's
// fields. Replies travel on the virtual clock, so open() and click() each advance it by 1 ms
// before the test looks at the result.
class HuntingHouseTest : public ShellTest {
 protected:
  // Character's fields are static and outlive a test, so those the house reads are set again here.
  // Level 100 leaves the rows these tests click unlocked; a test about locks lowers the level
  // before it calls open().
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    buildGameData();
    // Two records are enough for the drop tooltips: a weapon with a damage value and a material
    // without one. essential_01 is left out on purpose, as its tooltip is expected to be empty.
    Library::constructData(Value::array(
        { { { "id", "wpn_121" },
            { "name", "Bone Blade" },
            { "level", 10 },
            { "damage", 42 },
            { "description", "Sharp." } },
          { { "id", "material_01" }, { "name", "Fang" }, { "level", 1 }, { "description", "A fang." } } }));
    amfConnect::useGateway([this] { return gateway.connect(); });
    shell->amf_manager = std::make_shared<AmfManager>();
    Character::char_id = 70001;
    Character::sessionkey = "session-1";
    Character::character_lvl = "100";
    Character::account_tokens = 120;
    for (const char* name : { "Panels.Blacksmith" }) addScreen(name);
    stage->addChild(shell);
  }
  // The house is null if a test stopped before opening one. Several tests have already closed it
  // by now, so destroy() must bear a second call. The gateway hook captures this fixture and has
  // to be cleared before the fixture goes away.
  void TearDown() override {
    if (house) house->destroy();
    amfConnect::useGateway({});
    amfConnect::resetAll();
    ShellTest::TearDown();
  }
  // The string holds one count of hunts per boss, in the order of the boss numbers: by default
  // boss 2 has 0 left and the other seven have 3. The answer is scripted before the panel loads,
  // so that it is ready when the screen asks for its data.
  void open(const std::string& hunts = "3,3,0,3,3,3,3,3") {
    gateway.answerWith("HuntingHouse.getData", Value { { "status", 1 }, { "data", hunts } });
    // Opened by name as a screen of the host, which keeps no reference to it.
    shell->loadPanel("Panels.Hunting_House");
    // The screen added last is the host's last child. If another kind of screen stands there, the
    // cast leaves house null.
    house = std::dynamic_pointer_cast<Hunting_House>(shell->loader()->getChildAt(shell->loader()->numChildren() - 1));
    runtime.advance(1);
  }
  std::shared_ptr<DisplayObject> at(const std::string& path) { return house->art()->getChildByPath(path); }
  // The path must name a text field, as the result of the cast is used unchecked; frame() asks the
  // same of a movie clip.
  std::string text(const std::string& path) { return std::dynamic_pointer_cast<TextField>(at(path))->text(); }
  int frame(const std::string& path) { return std::dynamic_pointer_cast<MovieClip>(at(path))->currentFrame(); }
  // The click goes through the stage, so a part covered by another one fails the assertion instead
  // of receiving the event. A failed ASSERT leaves only this helper; the test itself runs on.
  void click(const std::string& path) {
    auto target = at(path);
    ASSERT_TRUE(target) << path;
    ASSERT_TRUE(dw::test::clickOnStage(*target));
    runtime.advance(1);
  }
  // A click on a backdrop beside the panel that covers its middle.
  void clickBeside(const std::string& path) {
    auto target = at(path);
    ASSERT_TRUE(target && target->stage()) << path;
    // The box is in stage coordinates, and the click lands 10 units in from its top left corner,
    // clear of the panel in the middle.
    const auto box = target->getBounds(target->stage());
    ASSERT_TRUE(dw::test::clickOnStageAt(*target, box.x + 10, box.y + 10));
    runtime.advance(1);
  }
  std::vector<std::string> notices() {
    std::vector<std::string> out;
    feedback_test::collectNotices(*shell, out);
    return out;
  }

  ScriptedGateway gateway { runtime };
  // This reference keeps the screen alive once it has closed, so that destroyed() can still be
  // read.
  std::shared_ptr<Hunting_House> house;
};

// Eight bosses fill five rows a page, so row r of page 2 shows boss 5 + r. Only bosses 5 to 7
// remain there, which leaves rows 3 and 4 hidden.
TEST_F(HuntingHouseTest, TwoPagesOfBosses) {
  open();
  ASSERT_EQ(FIRST_OF(gateway.calls())->command, "HuntingHouse.getData");
  EXPECT_EQ(ITEM_OF(FIRST_OF(gateway.calls())->parametersValue(), 0), (Value::array({ "session-1", 70001 })));
  EXPECT_EQ(text("pageTxt"), "1/2");
  EXPECT_EQ(text("boss_0.txt_name"), "Ginkotsu");
  EXPECT_EQ(text("boss_4.txt_name"), "Byakko");
  EXPECT_EQ(text("boss_0.txt_attempt"), "x3");
  EXPECT_EQ(frame("boss_0"), 3);
  EXPECT_EQ(house->boss_num(), 0);
  click("btn_next");
  EXPECT_EQ(text("pageTxt"), "2/2");
  EXPECT_EQ(text("boss_0.txt_name"), "Ape King");
  EXPECT_EQ(text("boss_2.txt_name"), "Soul General Mutoh");
  EXPECT_FALSE(at("boss_3")->visible());
  EXPECT_FALSE(at("boss_4")->visible());
  EXPECT_EQ(house->boss_num(), 5) << "a page draw selects its first boss";
  EXPECT_EQ(Character::hunting_house_boss_num, 5);
  // On the last page the button changes nothing: the page text must not run past 2/2.
  click("btn_next");
  EXPECT_EQ(text("pageTxt"), "2/2");
  click("btn_prev");
  EXPECT_EQ(house->boss_num(), 0);
}

// Two separate rules are told apart here: the level decides whether a row can be picked, the hunts
// left decide whether the fight button shows. Both a locked row and a row without hunts are
// darkened.
TEST_F(HuntingHouseTest, LevelsLockRowsAndEmptyHuntsDarkenThem) {
  Character::character_lvl = "9";
  open();
  for (int r = 0; r < 5; ++r) {
    EXPECT_TRUE(at("lock_" + std::to_string(r))->visible()) << r;
    EXPECT_DOUBLE_EQ(at("boss_" + std::to_string(r))->colorTransform().redMultiplier, 1 + Hunting_House::DARKENED);
  }
  EXPECT_EQ(house->boss_num(), 0) << "the first boss is selected though locked";
  EXPECT_EQ(text("txt_xp"), "1491");
  // Boss 0 has 3 hunts, so the button is there even at level 9. The level is checked on the click,
  // and no start request may reach the server.
  EXPECT_TRUE(at("btn_fight")->visible()) << "the fight button follows the hunts left alone";
  click("btn_fight");
  for (const auto& call : gateway.calls()) EXPECT_NE(call->command, "HuntingHouse.startHunting") << "below level 10";
  click("lock_1");  // the lock lies over a locked row: the player's click on the row lands on it
  EXPECT_EQ(house->boss_num(), 0) << "a locked row takes no click";

  // Level 10, the first boss's level and the house's own: its row is open and its hunt starts.
  house->destroy();
  // The level changes before the house is opened again, because the new screen draws its locks for
  // it.
  Character::character_lvl = "10";
  open();
  EXPECT_FALSE(at("lock_0")->visible());
  EXPECT_TRUE(at("lock_1")->visible());
  click("btn_fight");
  ASSERT_TRUE(gateway.last());
  EXPECT_EQ(gateway.last()->command, "HuntingHouse.startHunting");

  // Level 30: rows 0 to 3 are open on page 1; page 2's rows are locked even where page 1's were open.
  house->destroy();
  Character::character_lvl = "30";
  open();
  EXPECT_FALSE(at("lock_3")->visible());
  EXPECT_TRUE(at("lock_4")->visible());
  EXPECT_DOUBLE_EQ(at("boss_2")->colorTransform().redMultiplier, 1 + Hunting_House::DARKENED) << "0 hunts left";
  // Boss 2 is unlocked at level 30 but has 0 hunts: its row still takes the click and becomes the
  // selection, while the fight button disappears.
  click("boss_2.clickmask");
  EXPECT_EQ(house->boss_num(), 2);
  EXPECT_FALSE(at("btn_fight")->visible());
  click("btn_next");
  click("lock_1");  // page 2's second row is locked: the click lands on its lock and page 2's first boss stays
  EXPECT_EQ(house->boss_num(), 5);
}

TEST_F(HuntingHouseTest, TheSelectedBossShowsItsDropsAndPortraits) {
  open();
  click("boss_3.clickmask");
  // One boss can stand for several enemies; their ids are joined by a comma and split again when
  // the battle starts.
  EXPECT_EQ(Character::hunting_house_boss_id, "ene_84,ene_85");
  auto drops = std::static_pointer_cast<DisplayObjectContainer>(at("dropMC"));
  for (int k = 0; k < 6; ++k) EXPECT_TRUE(drops->getChildByName("iconMC" + std::to_string(k))->visible()) << k;
  // Going from a boss with at least six drops to one with three shows that slots filled by the
  // earlier selection are hidden again.
  click("boss_0.clickmask");
  EXPECT_TRUE(drops->getChildByName("iconMC2")->visible());
  EXPECT_FALSE(drops->getChildByName("iconMC3")->visible());
  // The damage line appears only for the weapon, and an id the library lacks gives an empty text.
  EXPECT_EQ(Hunting_House::dropTooltip("wpn_121"), "Bone Blade\n(Weapon)\n\nLevel 10\nDamage : 42\n\nSharp.");
  EXPECT_EQ(Hunting_House::dropTooltip("material_01"), "Fang\n(Material)\n\nLevel 1\n\nA fang.");
  EXPECT_EQ(Hunting_House::dropTooltip("essential_01"), "");
  feedback_test::mouse(*drops->getChildByName("iconMC0"), MouseEvent::ROLL_OVER);
  EXPECT_EQ(ToolTip::getInstance()->label(), "Bone Blade\n(Weapon)\n\nLevel 10\nDamage : 42\n\nSharp.");
  feedback_test::mouse(*drops->getChildByName("iconMC0"), MouseEvent::ROLL_OUT);
}

// The first case is a purchase, the second a refusal. The reply's 999 tokens are a decoy: the
// house must take 50 off its own record, 120 - 50 = 70, and use only the hunts from the reply. A
// refusal changes neither tokens nor hunts.
TEST_F(HuntingHouseTest, BuyingHunts) {
  struct Case {
    Value reply;
    int tokens;
    std::string firstHunts;
    std::vector<std::string> notices;
  } cases[] = {
    { Value { { "status", 1 }, { "data", "5,5,5,5,5,5,5,5" }, { "tokens", 999 } }, 70, "x5", {} },
    { Value { { "status", 2 } }, 120, "x3", { Hunting_House::TOO_FEW_TOKENS } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    // The balance is restored for each case, since the purchase before has left it at 70.
    Character::account_tokens = 120;
    shell->loader()->removeChildren();
    open();
    // The first opening of the popup is cancelled by a click beside it; only the second one is
    // confirmed.
    click("btn_reset");
    EXPECT_TRUE(at("popup")->visible());
    clickBeside("popup.bg");
    EXPECT_FALSE(at("popup")->visible());
    click("btn_reset");
    gateway.answerWith("HuntingHouse.buyTries", c.reply);
    click("popup.btn_confirm");
    runtime.advance(1);
    EXPECT_FALSE(at("popup")->visible());
    EXPECT_EQ(static_cast<int32_t>(Character::account_tokens), c.tokens) << "the balance is the record's, less 50";
    EXPECT_EQ(text("boss_0.txt_attempt"), c.firstHunts);
    EXPECT_EQ(notices(), c.notices);
    house->destroy();
  }
}

TEST_F(HuntingHouseTest, AHuntStartsTheBattleOrShowsTheRefusal) {
  open();
  click("boss_3.clickmask");
  click("btn_fight");
  ASSERT_EQ(gateway.last()->command, "HuntingHouse.startHunting");
  // The arguments stand in another order than in getData: character, boss number, then session.
  EXPECT_EQ(ITEM_OF(gateway.last()->parametersValue(), 0), (Value::array({ 70001, 3, "session-1" })));
  // No answer was scripted for this command, so the call stays open until the test replies to it
  // by hand.
  gateway.reply(*gateway.last(), Value { { "status", 2 }, { "result", "No hunts left." } });
  runtime.advance(1);
  EXPECT_EQ(shell->combat, nullptr);
  EXPECT_TRUE(house->parent()) << "a refusal leaves the screen as it was";

  // Set to true beforehand so that the check below proves the start of the hunt clears it.
  Character::is_hunting_house = true;
  click("btn_fight");
  ASSERT_EQ(gateway.last()->command, "HuntingHouse.startHunting");
  gateway.reply(*gateway.last(), Value { { "status", 1 }, { "code", "c0de" } });
  runtime.advance(1);
  EXPECT_EQ(Character::mission_id, "mission_84");
  EXPECT_EQ(Character::battle_code, "c0de");
  EXPECT_EQ(Character::battle_characters, (std::vector<std::string> { "char_70001" }));
  // Boss 3's id "ene_84,ene_85" has become two enemies, and the battle's enemy team must match
  // this list.
  EXPECT_EQ(Character::battle_enemies, (std::vector<Value> { "ene_84", "ene_85" }));
  EXPECT_FALSE(Character::is_hunting_house);
  EXPECT_NE(shell->combat, nullptr);
  EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "ene_84", "ene_85" }));
}

// open() would script a good reply, so the panel is loaded directly here. After the failure -1
// stands for no selection, where a loaded page would have selected its first boss.
TEST_F(HuntingHouseTest, AFailedFirstLoadShowsTheErrorAndSelectsNothing) {
  gateway.answerWith("HuntingHouse.getData", Value { { "status", 0 }, { "error_code", "1003" } });
  house = std::dynamic_pointer_cast<Hunting_House>(shell->loadPanel("Panels.Hunting_House", true));
  runtime.advance(1);
  EXPECT_EQ(house->boss_num(), -1);
  EXPECT_TRUE(house->enemy_data().empty());
}

TEST_F(HuntingHouseTest, TheForgeAndTheFriendsOpenAboveTheHouse) {
  open();
  // The two buttons take different ways: the forge is made by its registered screen name, the
  // friends are requested as an external movie through extSwfPanel. The house stays on its parent
  // until its own close button is clicked.
  click("btn_Blacksmith");
  EXPECT_EQ(LAST_OF(journal->made), "Panels.Blacksmith");
  EXPECT_TRUE(house->parent());
  click("btn_Recruit");
  EXPECT_EQ(shell->extSwfPanel, "Social");
  click("btn_close");
  EXPECT_TRUE(house->destroyed());
}

}  // namespace
}  // namespace dw::test
