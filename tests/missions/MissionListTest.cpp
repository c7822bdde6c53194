// The older mission list on its own art against a scripted gateway: the grade gates, the pages and rows of a
// grade, the mission number of a row, premium and level locks, the start with its battle-code rule, the squad
// dismissal and the return to the grade view.
#include <gtest/gtest.h>

#include <algorithm>

#include "Combat/BattleManager.h"
#include "Managers/AmfManager.h"
#include "Storage/EnemyInfo.h"
#include "Storage/MissionLibrary.h"
#include "amf/amfConnect.h"
#include "missions/Mission_Room.h"
#include "platform/display/TextField.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "shell/FeedbackServices.h"
#include "shell/Messages.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"
#include "support/ShellFixture.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::amf::ScriptedGateway;
using platform::display::DisplayObject;
using platform::display::MovieClip;
using platform::display::TextField;

// Builds a record whose texts and rewards follow from its number, so a test can tell which mission
// is shown: number 26 gives the name Mission 26, 260 xp and 520 gold.
Value mission(int n, int level, bool premium = false) {
  return { { "id", "msn_" + std::to_string(n) },
           { "grade", "c" },
           { "level", level },
           { "premium", premium },
           { "name", "Mission " + std::to_string(n) },
           { "bg", "mission_1" },
           { "enemies", Value::array({ "ene_1", "ene_2" }) },
           { "description", "d" + std::to_string(n) },
           { "rewards", { { "xp", n * 10 }, { "gold", n * 20 }, { "tp", 1 }, { "ss", 2 } } } };
}

class MissionListTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    buildGameData();
    Value missions = Value::array();
    // The list groups missions by number: 1 to 20, 21 to 40 and 41 to 60 for the first three
    // grades and 101 to 111 for the daily one. The grade field is the same in all of them. A
    // mission's level equals its number, except that 3 needs level 30 and the daily ones level 1;
    // only 2 is premium.
    for (int n = 1; n <= 60; ++n) missions.push_back(mission(n, n == 3 ? 30 : n, n == 2));
    for (int n = 101; n <= 111; ++n) missions.push_back(mission(n, 1));
    MissionLibrary::constructData(missions);
    // Only ene_1 gets a record. ene_2 stays unknown, so the start request shows what is sent for
    // an enemy without data.
    EnemyInfo::constructData(Value::array({ { { "id", "ene_1" }, { "hp", 120 }, { "agility", 9 } } }));
    amfConnect::useGateway([this] { return gateway.connect(); });
    shell->amf_manager = std::make_shared<AmfManager>();
    Character::char_id = 70001;
    Character::sessionkey = "session-1";
    Character::character_lvl = "20";
    Character::character_rank = "1";
    Character::account_type = 0;
    // The membership screen must be known to the shell, as the click on a premium mark opens it.
    addScreen("Popups.EmblemUpgrade");
    stage->addChild(shell);
  }
  void TearDown() override {
    // A test that failed before open() has no room, hence the check.
    if (room) room->destroy();
    amfConnect::useGateway({});
    amfConnect::resetAll();
    MissionLibrary::reset();
    EnemyInfo::reset();
    ShellTest::TearDown();
  }
  void open() { room = std::dynamic_pointer_cast<Mission_Room>(shell->loadPanel("Panels.Mission_Room", true)); }
  // Returns null for a path the current view does not have; one test uses this to show that a
  // button is absent. frame() and text() do not check, so they may be given only parts that exist
  // and have the right type.
  std::shared_ptr<DisplayObject> at(const std::string& path) { return room->art()->getChildByPath(path); }
  int frame(const std::string& path) { return std::dynamic_pointer_cast<MovieClip>(at(path))->currentFrame(); }
  std::string text(const std::string& path) { return std::dynamic_pointer_cast<TextField>(at(path))->text(); }
  void click(const std::string& path) {
    auto target = at(path);
    ASSERT_TRUE(target) << path;
    feedback_test::click(*target);
    runtime.advance(1);
  }
  // A grade's button as the player clicks it; a locked one's look takes the click and opens nothing.
  void openGrade(int n) {
    const std::string button = "btn_cat_" + std::to_string(n);
    // Frame 3 is a grade button's locked look. The click then goes through the stage, to show that
    // it lands on nothing that reacts, while an open button is clicked directly.
    if (frame(button) == 3) {
      EXPECT_TRUE(dw::test::clickOnStageMissing(*at(button + ".clickmask")));
      runtime.advance(1);
    } else {
      click(button + ".clickmask");
    }
  }
  std::vector<std::string> smallMessages() {
    // The messages are animated, so the stage is ticked up to the frame where the text stands
    // before the popups are searched.
    for (int i = 0; i < Popup_msg::SHOW_FRAME; ++i) stage->tick();
    std::vector<std::string> out;
    // The search calls itself for the children of every container, so it is a std::function
    // captured by reference. It stops at a popup, taking its text without going further down.
    std::function<void(const DisplayObject&)> walk = [&](const DisplayObject& o) {
      if (auto* popup = dynamic_cast<const Popup_msg*>(&o)) {
        out.push_back(popup->art()->getChild<TextField>("txt_msg")->text());
        return;
      }
      if (auto* c = dynamic_cast<const platform::display::DisplayObjectContainer*>(&o))
        for (const auto& child : c->children()) walk(*child);
    };
    walk(*shell);
    return out;
  }

  ScriptedGateway gateway { runtime };
  std::shared_ptr<Mission_Room> room;
};

TEST_F(MissionListTest, GradeButtonsFollowLevelAndRank) {
  struct Case {
    const char* level;
    const char* rank;
    // The values sit on the edges. Grade B opens above level 20 or from rank 2, grade A above
    // level 40 or from rank 4. Level 40 with rank 3 therefore opens B but not A, and level 41 with
    // rank 1 opens both.
    bool b, a;
  } cases[] = { { "20", "1", false, false }, { "21", "1", true, false }, { "1", "2", true, false },
                { "40", "3", true, false },  { "41", "1", true, true },  { "1", "4", true, true } };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("level ") + c.level + " rank " + c.rank);
    Character::character_lvl = c.level;
    Character::character_rank = c.rank;
    open();
    EXPECT_EQ(frame("btn_cat_0"), 1);
    EXPECT_EQ(frame("btn_cat_1") != 3, c.b);
    EXPECT_EQ(frame("btn_cat_2") != 3, c.a);
    EXPECT_EQ(frame("btn_cat_3"), 1);
    EXPECT_EQ(frame("btn_cat_4"), 3);
    openGrade(4);
    EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(room->art())->currentFrame(), 1) << "the fifth grade never opens";
    openGrade(1);
    // A grade that did not open leaves the stage type empty, so the click on a locked button has
    // changed nothing.
    EXPECT_EQ(room->stage_type(), c.b ? "B" : "");
    room->destroy();
  }
}

TEST_F(MissionListTest, TheDailyGradeHasThreePagesOfFourFourAndThree) {
  open();
  openGrade(3);
  EXPECT_EQ(text("txt_type"), "Daily Missions");
  // Eleven missions at four to a page make two full pages and a third with three rows, 109 to 111.
  EXPECT_EQ(room->total_page(), 3);
  EXPECT_EQ(text("txt_page"), "1/3");
  EXPECT_EQ(text("msn_0.txt_name"), "Mission 101");
  EXPECT_EQ(text("infoMC.txt_name"), "Mission 101") << "the grade's first mission is selected";
  click("btn_prev");
  EXPECT_EQ(text("txt_page"), "1/3") << "no page before the first";
  click("btn_next");
  click("btn_next");
  EXPECT_EQ(text("txt_page"), "3/3");
  EXPECT_EQ(text("msn_2.txt_name"), "Mission 111");
  // The fourth row of the last page has no mission and is hidden instead of keeping the one from
  // the page before.
  EXPECT_FALSE(at("msn_3")->visible());
  click("btn_next");
  EXPECT_EQ(room->curr_page(), 3);
  EXPECT_EQ(text("infoMC.txt_name"), "Mission 101") << "paging keeps the selection";
}

TEST_F(MissionListTest, ARowOnALaterPageSelectsItsMissionNumber) {
  // Level 30 opens grade B and also covers mission 26, so the fight button can be expected below.
  Character::character_lvl = "30";
  open();
  openGrade(1);
  click("btn_next");
  click("msn_1.clickmask");
  // The number is the grade's first mission plus the rows before: 21 + 4 for the first page + 1
  // for the second row gives 26.
  EXPECT_EQ(room->curr_target(), 26);
  EXPECT_EQ(Character::mission_id, "msn_26");
  // A selected row stands on frame 3, the others on frame 1.
  EXPECT_EQ(frame("msn_1"), 3);
  EXPECT_EQ(frame("msn_0"), 1);
  EXPECT_EQ(text("infoMC.txt_xp"), "260");
  EXPECT_TRUE(at("btn_fight")->visible());
}

TEST_F(MissionListTest, PremiumAndLevelLocksOnAFreeAccount) {
  Character::character_lvl = "20";
  open();
  openGrade(0);
  // Mission 2 is premium: darkened with the premium mark; mission 3 needs level 30: the level lock.
  auto lock2 = std::dynamic_pointer_cast<MovieClip>(at("msn_1.lockMC"));
  EXPECT_TRUE(lock2->visible());
  EXPECT_EQ(lock2->currentFrame(), 2);
  // DARKENED is an offset added to the normal multiplier of 1. Only the premium row is darkened;
  // the row with the level lock keeps its full colour.
  EXPECT_DOUBLE_EQ(at("msn_1")->colorTransform().redMultiplier, 1 + Mission_Room::DARKENED);
  auto lock3 = std::dynamic_pointer_cast<MovieClip>(at("msn_2.lockMC"));
  EXPECT_TRUE(lock3->visible());
  EXPECT_EQ(lock3->currentFrame(), 1);
  EXPECT_DOUBLE_EQ(at("msn_2")->colorTransform().redMultiplier, 1);
  EXPECT_FALSE(at("msn_0.lockMC")->visible());

  // The lock and the row's click mask act differently: the mark opens the membership screen, while
  // the mask further down selects the mission.
  click("msn_1.lockMC");
  EXPECT_EQ(LAST_OF(journal->made), "Popups.EmblemUpgrade") << "the premium mark offers the membership";
  // The list is put back under the shell's loader after the other screen was opened, so that the
  // rest of the test works on a list that is on display.
  shell->loader()->addChild(room);

  click("msn_2.clickmask");
  EXPECT_FALSE(at("btn_fight")->visible()) << "above the level: no fight";
  click("msn_1.clickmask");
  EXPECT_TRUE(at("btn_fight")->visible()) << "the fight button follows the level alone";
  gateway.answerWith("BattleSystem.startMission", "ABCDEFGHIJ");
  click("btn_fight");
  ASSERT_TRUE(gateway.last());
  EXPECT_EQ(gateway.last()->command, "BattleSystem.startMission");
  // The request's arguments are one array, with the mission's id at index 1.
  EXPECT_EQ(ITEM_OF(ITEM_OF(gateway.last()->parametersValue(), 0), 1), "msn_2");
}

// Mission 20 asks for level 20, the last row of grade C's fifth page: open and started at level 20, locked below.
// The start comes last: the battle's loading cover it raises stays over the screen.
TEST_F(MissionListTest, AMissionAtExactlyThePlayersLevelIsOpenAndStarts) {
  struct Case {
    const char* level;
    bool open;
  } cases[] = { { "19", false }, { "20", true } };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("level ") + c.level);
    Character::character_lvl = c.level;
    // Both cases share one shell and the static character, so the selection, the battle and the
    // old screen are cleared before each.
    Character::mission_id = "";
    shell->combat = nullptr;
    shell->loader()->removeChildren();
    // The gateway keeps the calls of earlier cases, so the starts are counted before and after and
    // only the difference is judged.
    auto starts = [this] {
      const auto calls = gateway.calls();
      return std::count_if(calls.begin(), calls.end(),
                           [](const auto& call) { return call->command == "BattleSystem.startMission"; });
    };
    const auto before = starts();
    gateway.answerWith("BattleSystem.startMission", "ABCDEFGHIJ");
    open();
    openGrade(0);
    // Four clicks lead from page 1 to page 5, whose rows are missions 17 to 20; the last row is
    // msn_3.
    for (int page = 1; page < 5; ++page) click("btn_next");
    click("msn_3.clickmask");
    // The row can be selected even when it is locked. The level decides only about the lock and
    // the fight button.
    ASSERT_EQ(Character::mission_id, "msn_20");
    EXPECT_EQ(at("msn_3.lockMC")->visible(), !c.open);
    EXPECT_EQ(at("btn_fight")->visible(), c.open);
    if (c.open) {
      click("btn_fight");
    } else {
      // Locked: the fight button is hidden and a click where it stands meets the list.
      EXPECT_TRUE(dw::test::clickOnStageMissing(*at("btn_fight")));
      runtime.advance(1);
    }
    EXPECT_EQ(starts() - before, c.open ? 1 : 0) << "a start is sent only from the mission's level";
  }
}

TEST_F(MissionListTest, OnlyATenCharacterCodeStartsTheBattle) {
  struct Case {
    // Codes of nine and eleven characters lie on either side of the accepted length, and an object
    // is no code at all.
    Value reply;
    bool starts;
  } cases[] = { // The battle's start last: the loading cover it raises stays over the screen.
                { "A1B2C3D4E", false },
                { "A1B2C3D4E5F", false },
                { Value { { "status", 1 } }, false },
                { "A1B2C3D4E5", true }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    shell->combat = nullptr;
    Character::battle_code = "";
    shell->loader()->removeChildren();
    open();
    openGrade(0);
    std::vector<Value> sent;
    // The arguments are stored in a vector local to this pass, while the reply is copied into the
    // handler. A new handler is installed in every pass, so none writes to a vector that is gone.
    gateway.answer("BattleSystem.startMission", [&sent, reply = c.reply](const ScriptedGateway::Call& call) {
      sent.push_back(ITEM_OF(call.parametersValue(), 0));
      return std::optional(ScriptedGateway::Answer { ScriptedGateway::Answer::Kind::Result, reply, {} });
    });
    click("btn_fight");
    runtime.advance(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(ITEM_OF(sent[0], 1), "msn_1");
    EXPECT_EQ(ITEM_OF(sent[0], 2), "ene_1,ene_2");
    // The enemies' data is one string with # between enemies and | between fields. The unknown
    // ene_2 appears as id null with zeros instead of being left out, which keeps one entry for
    // each id sent at index 2.
    EXPECT_EQ(ITEM_OF(sent[0], 3), "id:ene_1|hp:120|agility:9#id:null|hp:0|agility:0");
    EXPECT_EQ(ITEM_OF(sent[0], 6), "session-1");
    EXPECT_EQ(Character::mission_level, Value(1));
    EXPECT_EQ(shell->combat != nullptr, c.starts);
    if (c.starts) {
      EXPECT_EQ(Character::battle_code, "A1B2C3D4E5");
      EXPECT_FALSE(Character::is_hunting_house);
      EXPECT_EQ(BattleManager::getPlayerTeam(), (std::vector<std::string> { "char_70001" }));
      EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "ene_1", "ene_2" }));
    } else {
      // The whole list is compared, so exactly one message may be shown for a refused start.
      EXPECT_EQ(smallMessages(), (std::vector<std::string> { Mission_Room::NO_CHANCE }));
      EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(room->art())->currentFrame(), 2) << "the list stays";
    }
    room->destroy();
  }
}

// An empty start reply, or a list, is not the daily limit: the player is told the reply could not be used.
TEST_F(MissionListTest, AStartReplyThatAnswersNothingSaysSo) {
  // The second reply holds a code that would be valid by itself; wrapped in a list it must not
  // start a battle.
  for (const Value& reply : { Value(nullptr), Value::array({ "A1B2C3D4E5" }), Value::array() }) {
    SCOPED_TRACE(reply.dump());
    shell->combat = nullptr;
    shell->loader()->removeChildren();
    open();
    openGrade(0);
    gateway.answer("BattleSystem.startMission", [reply](const ScriptedGateway::Call&) {
      return std::optional(ScriptedGateway::Answer { ScriptedGateway::Answer::Kind::Result, reply, {} });
    });
    click("btn_fight");
    runtime.advance(1);
    EXPECT_FALSE(shell->combat);
    const auto told = smallMessages();
    ASSERT_EQ(told.size(), 1u);
    // Only a part of the wording is looked for, and the message is added to the output if it does
    // not match.
    EXPECT_NE(told[0].find("could not be used"), std::string::npos) << told[0];
    EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(room->art())->currentFrame(), 2) << "the list stays";
    room->destroy();
  }
}

TEST_F(MissionListTest, TheDismissedSquadStaysGoneAfterAReturn) {
  Character::character_recruit_ids = { "npc_3" };
  open();
  EXPECT_TRUE(at("btn_removeRecruit")->visible());
  gateway.answerWith("CharacterService.removeRecruitments", Value { { "status", 1 }, { "result", "Gone" } });
  click("btn_removeRecruit");
  runtime.advance(1);
  EXPECT_TRUE(Character::character_recruit_ids.empty());
  EXPECT_FALSE(at("btn_removeRecruit")->visible());
  // Going into a grade and back brings the grade view up again. The dismiss button must follow the
  // emptied squad there and not reappear.
  openGrade(0);
  click("btn_return");
  EXPECT_FALSE(at("btn_removeRecruit")->visible());

  // A new squad and a newly opened list are needed for the refused case, because the first half
  // has dismissed the squad.
  Character::character_recruit_ids = { "npc_4" };
  room->destroy();
  open();
  gateway.answerWith("CharacterService.removeRecruitments", Value { { "status", 0 }, { "error", "500" } });
  click("btn_removeRecruit");
  runtime.advance(1);
  // The recruits are removed only on an accepted reply, so a refusal leaves both the ids and the
  // button.
  EXPECT_EQ(Character::character_recruit_ids, (std::vector<std::string> { "npc_4" })) << "a refusal keeps the squad";
  EXPECT_TRUE(at("btn_removeRecruit")->visible());
}

TEST_F(MissionListTest, AGradeOpenedAgainStartsOnItsFirstPageAndMission) {
  // Level 50 opens grade A and covers mission 48, the one selected below.
  Character::character_lvl = "50";
  open();
  openGrade(2);
  click("btn_next");
  click("msn_3.clickmask");
  // The third grade starts at 41, so the second page's fourth row is 41 + 4 + 3 = 48.
  EXPECT_EQ(room->curr_target(), 48);
  click("btn_return");
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(room->art())->currentFrame(), 1);
  EXPECT_TRUE(at("btn_cat_0"));
  // Page and selection were moved off their start above, so the values below show that opening a
  // grade resets both, row highlight included.
  openGrade(2);
  EXPECT_EQ(room->curr_page(), 1);
  EXPECT_EQ(room->curr_target(), 41);
  EXPECT_EQ(text("infoMC.txt_name"), "Mission 41");
  EXPECT_EQ(frame("msn_0"), 3);
  EXPECT_FALSE(at("btn_close")) << "the list view has no close of its own";
  // The close button belongs to the grade view, so the list has to be left before the room can be
  // closed.
  click("btn_return");
  click("btn_close");
  EXPECT_TRUE(room->destroyed());
}

}  // namespace
}  // namespace dw::test
