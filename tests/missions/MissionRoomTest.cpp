// The mission board on its own art against a scripted gateway: the grade gates, paging and tile states, the merge
// of the custom missions, the detail view, the squad, closing, and the start with its checks and its hand-off to
// the battle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Combat/BattleManager.h"
#include "Managers/AmfManager.h"
#include "Managers/LoginManagerShell.h"
#include "Storage/EnemyInfo.h"
#include "Storage/MissionLibrary.h"
#include "amf/amfConnect.h"
#include "missions/CustomMissionRunner.h"
#include "missions/MissionRoom.h"
#include "missions/MissionStart.h"
#include "missions/SageScroll.h"
#include "missions/SteamMachine.h"
#include "missions/qarv/QarvMission.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "shell/Dialogue.h"
#include "shell/ErrorManager.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"
#include "support/ShellFixture.h"
#include "support/StageClick.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::amf::ScriptedGateway;
using platform::display::DisplayObject;
using platform::display::MovieClip;
using platform::display::TextField;

// The holder's first child of that kind, or null.
template <class T>
std::shared_ptr<T> childOfKind(const platform::display::DisplayObjectContainer& holder) {
  // Looks at direct children only, in list order, and a class derived from T matches as well. A
  // deeper descendant is not found, so callers pass the container that holds the screen itself.
  for (const auto& child : holder.children())
    if (auto found = std::dynamic_pointer_cast<T>(child)) return found;
  return nullptr;
}

// Builds one library entry. The single material in the rewards is what the detail test counts:
// reward slot 0 is shown and slot 1 is not. An empty enemies array turns the entry into a mission
// that starts by another route than BattleSystem.startMission.
Value mission(const std::string& id, const std::string& grade, int level, bool premium = false,
              Value enemies = Value::array({ "ene_1" })) {
  return { { "id", id },
           { "grade", grade },
           { "level", level },
           { "premium", premium },
           { "name", "M " + id },
           { "bg", "mission_1" },
           { "enemies", std::move(enemies) },
           { "description", "d" },
           { "rewards",
             { { "xp", 10 }, { "gold", 20 }, { "tp", 3 }, { "materials", Value::array({ "material_1" }) } } } };
}

// Shared ground for the board tests. A test scripts its replies first, then calls open(), then
// clicks by path and reads labels, texts and the calls the gateway recorded. The Character fields
// are static, so SetUp writes the ones the board depends on and a test overrides them before
// open().
class MissionRoomTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // A fatal failure here ends SetUp and skips the test body, but TearDown still runs, which is
    // one reason it checks room for null.
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    buildGameData();
    Value missions = Value::array();
    // Grade c gets msn_1 to msn_7. With the player at level 20 on account type 0, msn_5 (level 30)
    // is too high and msn_6 is premium, so both land on the second page of three tiles.
    for (int i = 1; i <= 7; ++i) missions.push_back(mission("msn_" + std::to_string(i), "c", i == 5 ? 30 : 1, i == 6));
    missions.push_back(mission("msn_20", "b", 20));
    // These two have no enemies and share grade b with msn_20, which puts msn_20, msn_109 and
    // msn_110 on tiles 0, 1 and 2. The start tests pick them by those positions, so the order of
    // insertion matters.
    missions.push_back(mission("msn_109", "b", 1, false, Value::array()));
    missions.push_back(mission("msn_110", "b", 1, false, Value::array()));
    missions.push_back(mission("msn_30", "tp", 40));
    // ene_9 is left out of the EnemyInfo data below on purpose of the battle arguments: an unknown
    // enemy has to keep its place between the two known ones.
    missions.push_back(mission("msn_40", "daily", 1, false, Value::array({ "ene_1", "ene_9", "ene_2" })));
    MissionLibrary::constructData(missions);
    EnemyInfo::constructData(Value::array({ { { "id", "ene_1" }, { "hp", 120 }, { "agility", 9 } },
                                            { { "id", "ene_2" }, { "hp", 300 }, { "agility", 14 } } }));
    // The factory captures this fixture, so TearDown has to replace it before the fixture and its
    // gateway are gone.
    amfConnect::useGateway([this] { return gateway.connect(); });
    shell->amf_manager = std::make_shared<AmfManager>();
    Character::char_id = 70001;
    Character::sessionkey = "session-1";
    // Level 20 is exactly the gate of grade b and the level of msn_20, so the default player sits
    // on a boundary that must count as open.
    Character::character_lvl = "20";
    Character::character_rank = "3";
    Character::character_skill_set = "skill_1";
    Character::account_type = 0;
    stage->addChild(shell);
    // msn_40 has two entries left and msn_2 has none. A mission that the daily map does not name,
    // such as msn_1, is not held back by it.
    roomData(
        Value { { "status", 1 }, { "daily", { { "msn_40", 2 }, { "msn_2", 0 } } }, { "recruit", Value::array() } });
    // Status 0 adds no custom missions, so the lists hold just the library's entries until a test
    // scripts another reply before open().
    gateway.answerWith("CustomMission.listMissions", Value { { "status", 0 } });
  }
  void TearDown() override {
    // The room may be null after a failed SetUp or a test that dropped it, and it may already be
    // closed by the test, so destroy() has to bear a second call.
    if (room) room->destroy();
    amfConnect::useGateway({});
    amfConnect::resetAll();
    MissionLibrary::reset();
    ShellTest::TearDown();
  }
  // Replaces the scripted reply for the room's data. Call it before open(), because the room asks
  // for the data while open() runs.
  void roomData(Value reply) { gateway.answerWith("CharacterService.getMissionRoomData", std::move(reply)); }
  // Builds a fresh art tree and a room on it, then lets 300 ms pass so that the first replies are
  // handled. It overwrites art and room without closing the old ones, so a test that opens twice
  // destroys the earlier room first. The ASSERT leaves open() alone, not the calling test.
  void open() {
    auto movie = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/swfpanels/MissionRoom.dwm");
    ASSERT_TRUE(movie);
    art = movie.movie->makeRoot();
    room = std::make_shared<MissionRoom>(*shell, art);
    shell->loader()->addChild(art);
    shell->extContent = art;
    step(300);
  }
  void step(int ms) {
    // Time moves in slices of 20 ms, runtime first and stage second, so a reply that falls due is
    // seen by the same slice's stage tick. The division drops a remainder: 300 gives 15 slices,
    // and anything below 20 gives none.
    for (int i = 0; i < ms / 20; ++i) {
      runtime.advance(20);
      stage->tick();
    }
  }
  // Paths are relative to panelMC, so "recruitPanel.recruit0" means panelMC.recruitPanel.recruit0.
  // The cast is unchecked and needs art to be set, so open() comes first.
  std::shared_ptr<DisplayObject> at(const std::string& path) {
    return std::static_pointer_cast<platform::display::DisplayObjectContainer>(art)->getChildByPath("panelMC." + path);
  }
  std::string label(const std::string& path) {
    auto clip = std::dynamic_pointer_cast<MovieClip>(at(path));
    // A path that is missing or is no MovieClip yields a marker text instead of a crash, so a
    // comparison against an expected label fails with a readable value.
    return clip ? clip->currentLabel() : "<none>";
  }
  std::string text(const std::string& path) {
    auto t = std::dynamic_pointer_cast<TextField>(at(path));
    return t ? t->text() : "<none>";
  }
  void click(const std::string& path) {
    auto target = at(path);
    ASSERT_TRUE(target) << path;
    // The click goes straight to the object and does not ask what lies above it on the stage. The
    // closing test uses a stage click instead, since there the covering object is the point.
    feedback_test::click(*target);
    // Ten slices of 20 ms give the click's screen change, and a gateway reply it set off, time to
    // arrive before the next check.
    step(200);
  }
  // The grade view begins on menu1. For a key in menu2, the tests click missionPanel.other first
  // to bring that menu up.
  void openList(const std::string& menu, const std::string& key) { click("missionPanel." + menu + ".btnGrade_" + key); }

  // Runs on the fixture's own runtime, so replies come due as step() or runUntil() moves the time,
  // not by the real clock.
  ScriptedGateway gateway { runtime };
  std::shared_ptr<DisplayObject> art;
  std::shared_ptr<MissionRoom> room;
};

// The levels stand on both sides of the gates. Grade b is closed at 19 and open at 20; a and tp
// are closed at 20 and open at 40; s and ss are closed at 40 and open at 80. Special stays closed
// in all four rows because no custom mission fills it.
TEST_F(MissionRoomTest, GradeButtonsFollowTheLevelGates) {
  struct Case {
    const char* level;
    std::vector<std::string> disabled;
  } cases[] = {
    { "19",
      { "menu1.btnGrade_b", "menu1.btnGrade_a", "menu1.btnGrade_s", "menu2.btnGrade_tp", "menu2.btnGrade_ss",
        "menu2.btnGrade_special" } },
    { "20",
      { "menu1.btnGrade_a", "menu1.btnGrade_s", "menu2.btnGrade_tp", "menu2.btnGrade_ss", "menu2.btnGrade_special" } },
    { "40", { "menu1.btnGrade_s", "menu2.btnGrade_ss", "menu2.btnGrade_special" } },
    { "80", { "menu2.btnGrade_special" } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Character::character_lvl = c.level;
    // The level is read by a new room, so each row needs its own; the earlier one is closed before
    // open() overwrites the pointer.
    if (room) room->destroy();
    open();
    click("missionPanel.other");
    for (const char* b :
         { "menu1.btnGrade_c", "menu1.btnGrade_b", "menu1.btnGrade_a", "menu1.btnGrade_s", "menu2.btnGrade_daily",
           "menu2.btnGrade_tp", "menu2.btnGrade_ss", "menu2.btnGrade_special" }) {
      const bool disabled = std::find(c.disabled.begin(), c.disabled.end(), b) != c.disabled.end();
      EXPECT_EQ(label(std::string("missionPanel.") + b) == "disable", disabled) << b;
    }
  }
}

TEST_F(MissionRoomTest, SevenMissionsMakeThreePagesWithTheirTileStates) {
  open();
  openList("menu1", "c");
  EXPECT_EQ(text("missionPanel.txt_misssionselect"), "Grade C Mission");
  EXPECT_EQ(text("missionPanel.missionListMc.pageTxt"), "1/3");
  EXPECT_EQ(text("missionPanel.missionListMc.btnMission_0.nameTxt"), "M msn_1");
  click("missionPanel.missionListMc.prevPageBtn");
  EXPECT_EQ(text("missionPanel.missionListMc.pageTxt"), "1/3") << "no page before the first";
  // msn_2 has no entries left today: dimmed.
  auto tile1 = at("missionPanel.missionListMc.btnMission_1");
  // The red multiplier stands for the dimming of the tile: 0.5 is dimmed and 1 is full brightness.
  EXPECT_DOUBLE_EQ(tile1->colorTransform().redMultiplier, 0.5);
  EXPECT_DOUBLE_EQ(at("missionPanel.missionListMc.btnMission_0")->colorTransform().redMultiplier, 1);
  click("missionPanel.missionListMc.nextPageBtn");
  // msn_5 is above the level (lock 2, dimmed), msn_6 premium for a free account (lock 3, dimmed).
  EXPECT_EQ(text("missionPanel.missionListMc.pageTxt"), "2/3");
  // The index counts tiles on the page shown, not missions. On page two, tile 1 is msn_5 and tile
  // 2 is msn_6, since page one took the first three.
  auto lock = [&](int i) {
    return std::dynamic_pointer_cast<MovieClip>(
               at("missionPanel.missionListMc.btnMission_" + std::to_string(i) + ".lockMc"))
        ->currentFrame();
  };
  EXPECT_EQ(lock(1), 2);
  EXPECT_EQ(lock(2), 3);
  EXPECT_DOUBLE_EQ(at("missionPanel.missionListMc.btnMission_2")->colorTransform().redMultiplier, 0.5);
  // Two clicks from page two: the first reaches page three and the second must leave it there, the
  // mirror of the check before the first page.
  click("missionPanel.missionListMc.nextPageBtn");
  click("missionPanel.missionListMc.nextPageBtn");
  EXPECT_EQ(text("missionPanel.missionListMc.pageTxt"), "3/3");
  // Six missions fill the first two pages, so the last holds msn_7 alone and its other tiles must
  // be hidden, not left with the previous page's content.
  EXPECT_TRUE(at("missionPanel.missionListMc.btnMission_0")->visible());
  EXPECT_FALSE(at("missionPanel.missionListMc.btnMission_1")->visible());
  // Back to the grade view resets the page.
  click("missionPanel.missionListMc.backBtn");
  openList("menu1", "c");
  EXPECT_EQ(text("missionPanel.missionListMc.pageTxt"), "1/3");
}

TEST_F(MissionRoomTest, GradeButtonsAndMissionTilesFollowThePointer) {
  open();
  // The events are dispatched on the object itself, so no pointer position is involved. Both
  // targets are open ones for this player; leaving them must restore "enable", the label they had
  // before.
  auto hover = [&](const std::string& path) {
    SCOPED_TRACE(path);
    auto target = at(path);
    ASSERT_TRUE(target);
    target->dispatchEvent(platform::display::MouseEvent::ROLL_OVER);
    EXPECT_EQ(label(path), "mover");
    target->dispatchEvent(platform::display::MouseEvent::ROLL_OUT);
    EXPECT_EQ(label(path), "enable");
  };
  hover("missionPanel.menu1.btnGrade_c");
  openList("menu1", "c");
  hover("missionPanel.missionListMc.btnMission_0");
}

// msn_20 asks for level 20, the player's level: its tile is open at full brightness and it starts.
TEST_F(MissionRoomTest, AMissionAtExactlyThePlayersLevelIsOpenAndStarts) {
  std::vector<Value> sent;
  gateway.answer("BattleSystem.startMission", [&sent](const ScriptedGateway::Call& call) {
    // Keeps the arguments of each call and answers with a code of ten characters, the length that
    // isBattleCode accepts, so the start goes through.
    sent.push_back(call.parametersValue());
    return std::optional(ScriptedGateway::Answer { ScriptedGateway::Answer::Kind::Result, Value("A1B2C3D4E5"), {} });
  });
  open();
  openList("menu1", "b");
  EXPECT_EQ(text("missionPanel.missionListMc.btnMission_0.nameTxt"), "M msn_20");
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(at("missionPanel.missionListMc.btnMission_0.lockMc"))->currentFrame(),
            1);
  EXPECT_DOUBLE_EQ(at("missionPanel.missionListMc.btnMission_0")->colorTransform().redMultiplier, 1);
  click("missionPanel.missionListMc.btnMission_0");
  click("missionPanel.detailMc.btnAccept");
  ASSERT_EQ(sent.size(), 1u);
  // The recorded value is a list whose first item is the argument array; the mission id is its
  // second entry, after the character id.
  EXPECT_EQ(ITEM_OF(ITEM_OF(sent[0], 0), 1), "msn_20");
}

// The rune seal's start: the board asks the server for a seal under the overlay; a refusal keeps the board, an
// accepted seal closes it for the puzzle (whose movie, missing here, sends the player back to the village).
TEST_F(MissionRoomTest, TheRuneSealMissionAsksForItsSealFirst) {
  struct Case {
    Value reply;
    bool boardStays;
  } cases[] = {
    { { { "status", 2 }, { "result", "The seal is resting." } }, true },
    { { { "status", 1 }, { "code", "seal-1" }, { "runes", 4 }, { "colours", 6 } }, false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    std::vector<Value> sent;
    gateway.answer("TPKekkai.start", [&sent, &c](const ScriptedGateway::Call& call) {
      sent.push_back(call.parametersValue());
      return std::optional(ScriptedGateway::Answer { ScriptedGateway::Answer::Kind::Result, c.reply, {} });
    });
    open();
    openList("menu1", "b");
    EXPECT_EQ(text("missionPanel.missionListMc.btnMission_1.nameTxt"), "M msn_109");
    click("missionPanel.missionListMc.btnMission_1");
    click("missionPanel.detailMc.btnAccept");
    ASSERT_TRUE(runtime.runUntil([&] { return !sent.empty(); }, 2000));
    // The request carries just the character id and the session key. The mission id is not sent,
    // unlike in the sage scroll's start.
    EXPECT_EQ(ITEM_OF(sent, 0), Value::array({ Value::array({ 70001, "session-1" }) }));
    // While the board is open, the condition already holds for the refused case, so waiting
    // matters for the accepted one, where the board has to close. The next line is the check.
    runtime.runUntil([&] { return room->destroyed() != c.boardStays; }, 2000);
    EXPECT_EQ(room->destroyed(), !c.boardStays);
    // The gateway's call list runs on through both cases, so this covers the earlier case as well.
    for (const auto& call : gateway.calls()) EXPECT_NE(call->command, "BattleSystem.startMission");
    if (!room->destroyed()) room->destroy();
    room = nullptr;
  }
}

// Chakra Flow's start: the board closes at once, with no call of its own, and the puzzle opens on its movie and asks
// for its board once its opening words are read.
TEST_F(MissionRoomTest, TheChakraFlowMissionClosesTheBoardForThePuzzle) {
  // The puzzle's movie straight from the built content, as the web build loads it.
  assets->setBaseUrl(std::string(DW_BINARY_DIR) + "/content");
  Character::web = true;
  open();
  openList("menu1", "b");
  EXPECT_EQ(text("missionPanel.missionListMc.btnMission_2.nameTxt"), "M msn_110");
  click("missionPanel.missionListMc.btnMission_2");
  // Counted after the mission is selected and right before accepting, so calls made by opening and
  // browsing the board don't blur the comparison.
  const size_t callsBefore = gateway.calls().size();
  click("missionPanel.detailMc.btnAccept");
  EXPECT_TRUE(room->destroyed());
  EXPECT_EQ(gateway.calls().size(), callsBefore) << "the board sends nothing";
  ASSERT_TRUE(runtime.runUntil([&] { return shell->dialogue && shell->dialogue->parent(); }, 3000));
  EXPECT_EQ(shell->dialogue_texts, std::vector<std::string> { std::string(SteamMachine::INTRO) });
  // Reading past the only line of the intro is what lets the puzzle send SteamMachine.start; until
  // then the count of calls has not moved.
  shell->nextDialog();
  ASSERT_TRUE(runtime.runUntil([&] { return gateway.calls().size() > callsBefore; }, 2000));
  EXPECT_EQ(LAST_OF(gateway.calls())->command, "SteamMachine.start");
  room = nullptr;
}

// A mission without enemies asks the server for its minigame: a refusal leaves the board open and says why, another
// failure opens the error screen; a code becomes the battle code, the board goes and the minigame that the mission's
// background names opens alone in the screen host.
// The scroll's background is written in capitals: its movie is fetched by the name as written, and its class is the
// name with only its first letter in upper case ("Mission_290").
TEST_F(MissionRoomTest, AMissionWithoutEnemiesAsksForItsMinigameAndOpensIt) {
  TempFolder content { "dw_room_scroll" };
  std::filesystem::create_directories(content.path() / "mission");
  // The copy exists under the capital name alone, so on a file system that tells case apart, a
  // request for the lower-case name would find nothing.
  std::filesystem::copy_file(std::string(DW_BINARY_DIR) + "/content/mission/mission_290.dwm",
                             content.path() / "mission" / "MISSION_290.dwm");
  assets->setBaseUrl(content.path().string());
  Character::web = true;
  // This library takes the place of the fixture's. Its daily list is msn_40 on tile 0 and the
  // scroll, msn_111, on tile 1.
  Value missions = Value::array({ mission("msn_40", "daily", 1, false, Value::array({ "ene_1" })) });
  Value scroll = mission("msn_111", "daily", 1, false, Value::array());
  scroll["bg"] = "MISSION_290";
  missions.push_back(scroll);
  MissionLibrary::constructData(missions);
  struct Case {
    const char* name;
    Value reply;
    bool boardStays, errorScreen;
    std::vector<std::string> toasts;
  } cases[] = {
    { "refused",
      { { "status", 2 }, { "result", "The scroll is resting." } },
      true,
      false,
      { "The scroll is resting." } },
    { "failed", { { "status", 0 }, { "error", "110" } }, true, true, {} },
    { "started", { { "status", 1 }, { "code", "scroll-1" } }, false, false, {} },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Value> sent;
    gateway.answer("BattleSystem.startSageScrollMiniGame", [&sent, &c](const ScriptedGateway::Call& call) {
      sent.push_back(call.parametersValue());
      return std::optional(ScriptedGateway::Answer { ScriptedGateway::Answer::Kind::Result, c.reply, {} });
    });
    // The battle code is static and outlives a case, so it is cleared to make sure that a code
    // seen later came from this case's reply.
    Character::battle_code = "";
    open();
    click("missionPanel.other");
    openList("menu2", "daily");
    EXPECT_EQ(text("missionPanel.missionListMc.btnMission_1.nameTxt"), "M msn_111");
    click("missionPanel.missionListMc.btnMission_1");
    click("missionPanel.detailMc.btnAccept");
    ASSERT_TRUE(runtime.runUntil([&] { return !sent.empty(); }, 2000));
    EXPECT_EQ(ITEM_OF(sent, 0), Value::array({ Value::array({ 70001, "session-1", "msn_111" }) }));
    ASSERT_TRUE(runtime.runUntil([&] { return !shell->loadingShown(); }, 2000)) << "the overlay comes off";
    step(100);
    // Of the three replies, just the one with status 1 closes the board. Status 2 shows its result
    // as a toast, and status 0 opens the error screen without a toast.
    EXPECT_EQ(room->destroyed(), !c.boardStays);
    EXPECT_EQ(feedback_test::toastTexts(*shell->loader()), c.toasts);
    EXPECT_EQ(childOfKind<ErrorManager>(*shell) != nullptr, c.errorScreen);
    for (const auto& call : gateway.calls()) EXPECT_NE(call->command, "BattleSystem.startMission");
    if (c.boardStays) {
      EXPECT_EQ(Character::battle_code, "");
    } else {
      EXPECT_EQ(Character::battle_code, "scroll-1");
      // The minigame's movie is fetched after the board has gone, so its appearance has to be
      // awaited and cannot be read right after the click.
      ASSERT_TRUE(runtime.runUntil([&] { return shell->loader()->getChildByName(SageScroll::NAME) != nullptr; }, 3000));
      EXPECT_EQ(shell->loader()->numChildren(), 1u) << "the minigame alone in the screen host";
    }
    if (!room->destroyed()) room->destroy();
    room = nullptr;
    // The leftovers go before the next case: an error screen kept from "failed" would be found
    // again in "started", which expects none, and old children of the loader would upset the toast
    // list and the count of one.
    if (auto error = childOfKind<ErrorManager>(*shell)) error->removeFromParent();
    shell->loader()->removeChildren();
  }
}

TEST_F(MissionRoomTest, CustomMissionsJoinTheirListsWithTheirDefaults) {
  // Three ways to join: "exam" gives a bare entry with a numeric id, "event" gives one with its
  // own category, and "c" repeats the id of a library mission.
  gateway.answerWith(
      "CustomMission.listMissions",
      Value { { "status", 1 },
              { "missions",
                { { "exam", Value::array({ { { "mission_id", 501 } } }) },
                  { "event", Value::array({ { { "mission_id", "cm_7" },
                                              { "name", "Festival" },
                                              { "category", "special" },
                                              { "completed_today", 1 },
                                              { "level_req", 5 } } }) },
                  { "c", Value::array({ { { "mission_id", "msn_1" }, { "name", "Renamed" }, { "xp", 99 } } }) } } } });
  open();
  // The number 501 becomes the text "501" and lands in the daily list, although its displayed
  // grade falls back to c below.
  EXPECT_EQ(room->list("daily"), (std::vector<std::string> { "msn_40", "501" }));
  EXPECT_EQ(room->list("special"), (std::vector<std::string> { "cm_7" }));
  // Still seven, not eight: a custom entry with the id of a known mission changes that mission and
  // does not add a second tile.
  EXPECT_EQ(room->list("c").size(), 7u);
  const Value bare = room->getMissionDisplayData("501");
  EXPECT_EQ(bare["msn_name"], "501");
  EXPECT_EQ(bare["msn_level"], 1);
  EXPECT_EQ(bare["msn_grade"], "c");
  EXPECT_EQ(bare["msn_bg"], "mission_01");
  // The custom entry's xp of 99 wins over the 10 from the library.
  EXPECT_EQ(room->getMissionDisplayData("msn_1")["msn_rewards"]["xp"], 99);
  // The special tab opens now; its once-only mission done today is shown as completed without the accept button.
  click("missionPanel.other");
  // The player is still level 20, so it is the custom mission in the list, not the level, that
  // opens this button.
  EXPECT_NE(label("missionPanel.menu2.btnGrade_special"), "disable");
  openList("menu2", "special");
  click("missionPanel.missionListMc.btnMission_0");
  EXPECT_EQ(text("missionPanel.detailMc.lbl_completed_detail"), "Completed");
  EXPECT_FALSE(at("missionPanel.detailMc.btnAccept")->visible());
}

TEST_F(MissionRoomTest, TheDetailViewShowsTheDailyCountAndTheRewards) {
  open();
  click("missionPanel.other");
  openList("menu2", "daily");
  click("missionPanel.missionListMc.btnMission_0");
  // The 2 comes from the daily map in the room's data. With entries left, the accept button stays,
  // in contrast to the completed custom mission.
  EXPECT_EQ(text("missionPanel.detailMc.lbl_completed_detail"), "Remaining: 2");
  EXPECT_TRUE(at("missionPanel.detailMc.btnAccept")->visible());
  EXPECT_TRUE(at("missionPanel.detailMc.rewardItem0")->visible());
  EXPECT_FALSE(at("missionPanel.detailMc.rewardItem1")->visible());
  EXPECT_EQ(text("missionPanel.detailMc.xpTxt"), "10");
}

// Several rows break more than one rule, and the expected message shows which is checked first:
// skills, then premium, then level, then the entries left, then a custom mission done today. The
// first row breaks the first three and must report the missing skill.
TEST_F(MissionRoomTest, StartChecksRefuseInTheirOrder) {
  struct Case {
    const char* skills;
    int account;
    const char* level;
    Value mission;
    // The entries left today: 0 refuses, 2 lets the start go on, and -1 stands for a mission
    // without a daily count, which this check does not stop.
    int daily;
    std::string_view message;  // empty: the start goes on
  } cases[] = {
    { "", 0, "1", { { "msn_premium", true }, { "msn_level", 5 } }, -1, MissionStart::NO_SKILL },
    { "skill_1", 0, "1", { { "msn_premium", true }, { "msn_level", 5 } }, -1, MissionStart::PREMIUM_ONLY },
    { "skill_1", 99, "1", { { "msn_premium", true }, { "msn_level", 1 } }, -1, "" },
    { "skill_1", 1, "4", { { "msn_level", 5 } }, -1, MissionStart::LEVEL_TOO_LOW },
    { "skill_1",
      1,
      "5",
      { { "msn_level", 5 }, { "msn_custom", true }, { "msn_completed_today", true } },
      0,
      MissionStart::NO_ENTRIES },
    { "skill_1",
      1,
      "5",
      { { "msn_custom", true }, { "msn_completed_today", true }, { "msn_grade", "special" } },
      -1,
      MissionStart::ONCE_ONLY_DONE },
    { "skill_1",
      1,
      "5",
      { { "msn_custom", true }, { "msn_completed_today", true }, { "msn_grade", "c" } },
      -1,
      MissionStart::DAILY_DONE },
    { "skill_1", 1, "5", { { "msn_level", 5 } }, 2, "" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mission.dump());
    // refusal() takes only the mission and the count as arguments; skills, account and level come
    // from the static Character, so each row writes all three.
    Character::character_skill_set = c.skills;
    Character::account_type = c.account;
    Character::character_lvl = c.level;
    // An empty optional means that the start may go on, and value_or turns it into the empty
    // message of the passing rows.
    auto refused = MissionStart::refusal(c.mission, c.daily);
    EXPECT_EQ(refused.value_or(""), std::string(c.message));
  }
}

TEST_F(MissionRoomTest, TheBattleStartCarriesEnemiesStatsAgilityAndDigest) {
  // The ids stay in the order given, joined by commas. The stats join enemies with "#" and fields
  // with "|", and the unknown ene_9 becomes id null with zeros, so both lists keep three entries
  // in step.
  auto args = MissionStart::battleArguments(Value::array({ "ene_1", "ene_9", "ene_2" }), "37");
  EXPECT_EQ(args.enemyIds, "ene_1,ene_9,ene_2");
  EXPECT_EQ(args.enemyStats, "id:ene_1|hp:120|agility:9#id:null|hp:0|agility:0#id:ene_2|hp:300|agility:14");
  // The digest covers ids, stats and agility run together with no separator, in that order, so a
  // change in the format of any of them changes it too.
  EXPECT_EQ(args.digest, LoginRoadShell::hash(args.enemyIds + args.enemyStats + "37"));
  // A battle code is a text of exactly ten characters: nine and eleven fail, and so does an
  // object, the shape of a refusal.
  for (const auto& [reply, ok] : std::vector<std::pair<Value, bool>> { { "abcdefghij", true },
                                                                       { "abcdefghi", false },
                                                                       { "abcdefghijk", false },
                                                                       { Value { { "status", 1 } }, false } })
    EXPECT_EQ(MissionStart::isBattleCode(reply), ok) << reply.dump();
}

TEST_F(MissionRoomTest, AcceptingABattleMissionHandsTheTeamsToTheBattleAndClosesTheBoard) {
  struct Case {
    Value reply;
    bool starts;
  } cases[] = { { "A1B2C3D4E5", true }, { "SHORT", false }, { Value { { "status", 2 } }, false } };
  // The case that starts comes first, so the two refusals have to prove themselves against state
  // left by a successful start; combat, room and battle code are therefore reset before each
  // opening.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    std::vector<Value> sent;
    gateway.answer("BattleSystem.startMission", [&sent, reply = c.reply](const ScriptedGateway::Call& call) {
      sent.push_back(call.parametersValue());
      return std::optional(ScriptedGateway::Answer { ScriptedGateway::Answer::Kind::Result, reply, {} });
    });
    shell->combat = nullptr;
    if (room) room->destroy();
    Character::battle_code = "";
    open();
    click("missionPanel.other");
    openList("menu2", "daily");
    click("missionPanel.missionListMc.btnMission_0");
    click("missionPanel.detailMc.btnAccept");
    ASSERT_EQ(sent.size(), 1u);
    // The layout is fixed by position: character id, mission id, enemy ids, enemy stats, agility,
    // digest, session key.
    const Value& args = ITEM_OF(sent[0], 0);
    ASSERT_EQ(args.size(), 7u);
    EXPECT_EQ(args[0], 70001);
    EXPECT_EQ(args[1], "msn_40");
    EXPECT_EQ(args[2], "ene_1,ene_9,ene_2");
    // Recomputed from the strings really sent, so the digest must match the call's own arguments
    // 2, 3 and 4, whatever the player's agility works out to.
    EXPECT_EQ(args[5], LoginRoadShell::hash(args[2].get<std::string>() + args[3].get<std::string>() +
                                            args[4].get<std::string>()));
    EXPECT_EQ(args[6], "session-1");
    // Set for the refused replies as well, so a mission id alone does not mean that a battle is
    // running; the battle code does that.
    EXPECT_EQ(Character::mission_id, "msn_40");
    EXPECT_EQ(room->destroyed(), c.starts);
    EXPECT_EQ(shell->combat != nullptr, c.starts);
    if (c.starts) {
      EXPECT_EQ(Character::battle_code, "A1B2C3D4E5");
      // The room data holds no recruits, so the team is the player alone, named "char_" plus the
      // character id. The enemy team keeps ene_9 even though it has no stats.
      EXPECT_EQ(BattleManager::getPlayerTeam(), (std::vector<std::string> { "char_70001" }));
      EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "ene_1", "ene_9", "ene_2" }));
      EXPECT_TRUE(shell->keptScreen("Panels.Village") == nullptr || !art->parent());
    } else {
      EXPECT_EQ(Character::battle_code, "");
      // A refused start leaves the player on the detail view of the same mission.
      EXPECT_EQ(label("missionPanel"), "detail");
    }
  }
}

TEST_F(MissionRoomTest, ClosingBeforeTheRepliesLeavesNothingRunning) {
  // An empty optional leaves the call unanswered, so the room stays in its waiting state for the
  // whole test.
  gateway.answer("CharacterService.getMissionRoomData", [](const ScriptedGateway::Call&) { return std::nullopt; });
  open();
  // The loading cover lies over the exit while the room's data is on its way, and the room takes no Escape: only the
  // shell ends it then.
  ASSERT_TRUE(shell->loadingShown());
  EXPECT_TRUE(dw::test::clickOnStageMissing(*at("missionPanel.btnExit")));
  EXPECT_FALSE(room->destroyed()) << "the click went to the cover";
  // Closing in the middle of loading must also take the cover down and the art off the stage,
  // because no reply will come to do it.
  room->destroy();
  EXPECT_TRUE(room->destroyed());
  EXPECT_FALSE(art->parent());
  EXPECT_FALSE(shell->loadingShown());
  // Runs another 25 slices after the close, so a timer or frame handler that the room left behind
  // would act here and not in a later test.
  step(500);
}

TEST_F(MissionRoomTest, TheSquadShowsThePlayerAndADismissalEmptiesTheRecruitSlots) {
  Character::character_name = "Kaito";
  Character::character_recruit_ids = { "char_80002" };
  // Takes the place of the fixture's reply. The id 80002 here and "char_80002" in the recruit ids
  // above name the same recruit.
  roomData(Value {
      { "status", 1 },
      { "recruit",
        Value::array(
            { { { "type", "char" },
                { "id", 80002 },
                { "info", { { "name", "Suzume" }, { "level", 18 }, { "rank", 2 }, { "element_1", 3 } } } } }) } });
  gateway.answerWith("CharacterService.removeRecruitments", Value { { "status", 1 }, { "result", "Gone" } });
  open();
  // The player comes first and the recruits follow, and the panel slots use the same order: slot 0
  // is the player, slot 1 the recruit.
  EXPECT_EQ(room->recruitArray(), (std::vector<std::string> { "char_70001", "char_80002" }));
  EXPECT_EQ(text("recruitPanel.recruit0.char_name"), "Kaito");
  EXPECT_EQ(text("recruitPanel.recruit1.char_name"), "Suzume");
  // The recruit's info gives element_1 and no second element, and accordingly the first skill
  // button shows and the second is hidden.
  EXPECT_TRUE(at("recruitPanel.recruit1.skillBtn1")->visible());
  EXPECT_FALSE(at("recruitPanel.recruit1.skillBtn2")->visible());
  ASSERT_TRUE(at("btn_removeRecruit")->visible());
  click("btn_removeRecruit");
  // The dismissal must clear the static list too, not just the panel, since the ids there outlive
  // this room.
  EXPECT_TRUE(Character::character_recruit_ids.empty());
  EXPECT_FALSE(at("btn_removeRecruit")->visible());
  EXPECT_EQ(text("recruitPanel.recruit1.char_name"), "");
  EXPECT_TRUE(at("recruitPanel.recruit1.noPlayer")->visible());
  // Emptying the recruit slots must leave the player's own slot as it was.
  EXPECT_EQ(text("recruitPanel.recruit0.char_name"), "Kaito");
}

}  // namespace
}  // namespace dw::test

namespace dw::test {
namespace {

// An entry with a qarv_id of 46 must start the community runner and one with a blank id the
// ordinary runner. Both runners hang on the shell, and each case checks that one is set and the
// other is not.
TEST_F(MissionRoomTest, AnAcceptedCustomMissionGoesToTheCommunityRunnerOnlyWithACommunityId) {
  struct Case {
    Value entry;
    bool community;
  };
  // A community movie whose script opens a line and waits.
  TempFolder content { "dw_room_qarv" };
  std::filesystem::create_directories(content.path() / "mission");
  const Value script = {
    { "steps", Value::array({ { { "events", Value::array({ { { "type", "text" }, { "text", "wait" } } }) } } }) }
  };
  // The movie is a small document with one text symbol: the script is dumped to a string and
  // stored under the class name Mission_46, matching the number in the file name.
  const Value text = { { "type", "text" }, { "class", "Mission_46" }, { "text", script.dump() } };
  // The stream is a temporary, so it is closed at the end of this statement and the whole file is
  // on disk before a mission asks for it.
  std::ofstream(content.path() / "mission" / "qarv_46.dwm")
      << Value { { "format", "dwmovie" }, { "version", 1 }, { "symbols", Value::array({ text }) } }.dump();
  assets->setBaseUrl(content.path().string());
  for (const Case& c : { Case { { { "mission_id", "cm_8" }, { "category", "special" }, { "qarv_id", 46 } }, true },
                         { { { "mission_id", "cm_9" }, { "category", "special" }, { "qarv_id", "" } }, false } }) {
    SCOPED_TRACE(c.entry.dump());
    // The new reply has to be in place before open(). The entry is then the sole one in the
    // special list, so tile 0 is the right mission in both cases.
    gateway.answerWith("CustomMission.listMissions",
                       Value { { "status", 1 }, { "missions", { { "event", Value::array({ c.entry }) } } } });
    if (room) room->destroy();
    open();
    click("missionPanel.other");
    openList("menu2", "special");
    click("missionPanel.missionListMc.btnMission_0");
    click("missionPanel.detailMc.btnAccept");
    EXPECT_EQ(shell->qarvMission != nullptr, c.community);
    EXPECT_EQ(shell->customMissionRunner != nullptr, !c.community);
    if (c.community) {
      // The numeric id arrives as text. It names the movie to play, while the custom mission's own
      // id is kept apart for the reward.
      EXPECT_EQ(shell->qarvMission->missionId(), "46");
      EXPECT_EQ(shell->qarvMission->rewardMissionId(), "cm_8") << "the run claims the custom mission's reward";
      // Ending the run here must also release it from the shell, because the second case expects
      // qarvMission to be null.
      shell->qarvMission->destroy();
    } else {
      shell->customMissionRunner->cleanup();
    }
  }
}

}  // namespace
}  // namespace dw::test
