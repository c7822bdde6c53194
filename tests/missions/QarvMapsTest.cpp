// A community mission's maps and battles with a script of the test's own: fitting maps to the stage, the figure's
// scale and walk around blocked areas, exits and characters that fire once a showing, spawn points fought and
// cleared, battle events without usable enemies, the enemies a battle fights, and what the script hears after a
// battle.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>

#include "MissionRunnerFixture.h"
#include "Storage/EnemyInfo.h"
#include "missions/qarv/QarvAdapters.h"
#include "missions/qarv/QarvMission.h"
#include "platform/display/Graphics.h"
#include "shell/MissionReward.h"
#include "support/ListReads.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::Sprite;

// The offset goes into the drawing and not into the sprite's position, so box(100, 50, ...) is a
// sprite at 0, 0 whose content starts at 100, 50.
std::shared_ptr<Sprite> box(double x, double y, double w, double h) {
  auto s = std::make_shared<Sprite>();
  s->graphics().beginFill(0x808080);
  s->graphics().drawRect(x, y, w, h);
  s->graphics().endFill();
  return s;
}

// A script of the test's: the answers it gives per event, the maps it supplies, and what it was asked.
class TestScript : public QarvMissionObject {
 public:
  // Answers are used up in order, one for each time the event is asked; after the last one the
  // script answers null.
  std::map<std::string, std::deque<Value>> answers;
  std::vector<std::pair<uint32_t, std::string>> asked;
  std::vector<std::shared_ptr<DisplayObjectContainer>> maps;
  // Index into maps of the one to show. Past the end, currentMap() gives null.
  size_t shown { 0 };
  int type { 1 };
  Value setting;
  bool mapThrows { false };
  std::vector<int> exits;
  std::vector<std::string> touched;
  // What hitMapObject() answers: true stops the walk at the character, false lets it go on.
  bool touchStarts { false };
  int cleared { 0 };

  Value getData(uint32_t step, const std::string& event) override {
    asked.emplace_back(step, event);
    // An event without prepared answers gets an empty queue here and so falls into the null answer
    // below.
    auto& queue = answers[event];
    if (queue.empty()) return nullptr;
    Value next = FIRST_OF(queue);
    queue.pop_front();
    return next;
  }
  Value mapType() const override { return type; }
  std::shared_ptr<platform::display::DisplayObject> currentMap() override {
    if (mapThrows) throw std::runtime_error("no map today");
    return shown < maps.size() ? maps[shown] : nullptr;
  }
  Value getSetting() override { return setting; }
  void gotoNextMap(int index) override {
    exits.push_back(index);
    // The exit's index is only noted; whichever exit is taken, the next map in the list follows.
    ++shown;
  }
  bool hitMapObject(const std::string& name) override {
    touched.push_back(name);
    return touchStarts;
  }
  void clearCurrentMap() override { ++cleared; }
  std::string id() const override { return "msn_test"; }
  bool callFunction(const Value&) override { return false; }
  std::vector<std::string> events() const {
    std::vector<std::string> out;
    for (const auto& [step, event] : asked) out.push_back(event);
    return out;
  }
};

// A map of 1920 x 1080 with an exit on the right, a character in the middle and a wall left of the middle.
std::shared_ptr<DisplayObjectContainer> walkMap() {
  auto map = box(0, 0, 1920, 1080);
  auto links = std::make_shared<Sprite>();
  // The runner finds the exits, the characters and the blocked areas by these child names, so they
  // have to stay as they are.
  links->setName("linkAreaMc");
  // The exit covers x 1800 to 1920 over the full height, so a walk to x 1850 ends inside it at any
  // y.
  links->addChild(box(1800, 0, 120, 1080));
  map->addChild(links);
  auto people = std::make_shared<Sprite>();
  people->setName("npcMc");
  // Drawn around its own origin: placed at 1000, 300, the elder covers x 960 to 1040 and y 260 to
  // 340.
  auto elder = box(-40, -40, 80, 80);
  elder->setName("elder");
  elder->setPosition(1000, 300);
  people->addChild(elder);
  map->addChild(people);
  // The wall covers x 600 to 700 and y 500 to 900. A walk along y 300 passes above it, one along y
  // 700 runs into its side.
  auto wall = box(600, 500, 100, 400);
  wall->setName("blockAreaMc");
  map->addChild(wall);
  return map;
}

class QarvMapsTest : public MissionRunnerTest {
 protected:
  void SetUp() override {
    MissionRunnerTest::SetUp();
    // Only these two enemies have a record; the tests use other ids to see what happens to enemies
    // without one.
    EnemyInfo::constructData(Value::parse(R"([{"id":"ene_01","name":"Stray Wolf"},{"id":"ene_5","name":"Bandit"}])"));
    assets->setBaseUrl(content.path().string());
    std::filesystem::create_directories(content.path() / "mission");
    // The movie only has to load: the test's script stands in for the movie's.
    std::ofstream(content.path() / "mission" / "qarv_5.dwm") << R"({"format":"dwmovie","version":1,"symbols":[]})";
    // The spawn battle is expected to take this text over as the number 14 for its mission level.
    Character::character_lvl = "14";
    script->setting = { { "charPos", { { "x", 300 }, { "y", 700 } } }, { "charDir", -1 }, { "scale", 1 } };
  }
  void TearDown() override {
    // The enemy records are shared by the whole program, so this test's list is replaced by an
    // empty one before the next test.
    EnemyInfo::constructData(Value::array());
    MissionRunnerTest::TearDown();
  }
  // Starts the run and swaps in the test's script before any frame is played, so the first chain
  // is already asked of it. Answers and maps therefore have to be prepared before this call. It
  // returns once the run has a holder or has ended.
  std::shared_ptr<QarvMission> run() {
    shell->startQarv2016Mission("5");
    auto mission = shell->qarvMission;
    mission->useMissionObject(script);
    runtime.runUntil([&] { return mission->holder() || mission->destroyed(); }, 2000);
    return mission;
  }
  // Plays frames until the walk ends.
  void walk(const std::shared_ptr<QarvMission>& mission, double x, double y) {
    mission->walkTo({ x, y });
    // The limit of 400 steps keeps a walk that never ends from hanging the test; the checks after
    // it then fail instead.
    for (int i = 0; i < 400 && mission->walking(); ++i) runtime.advance(25);
  }
  static Value mapEvent(Value spawns = nullptr) {
    Value e = { { "type", "map_mission" } };
    // Without spawns the key is left out altogether, which the runner takes as "keep the present
    // list".
    if (!spawns.is_null()) e["enemies"] = std::move(spawns);
    return e;
  }
  static Value spawn(double x, double y, const char* enemy) {
    return { { "x", x }, { "y", y }, { "enemies", Value::array({ { { "swfName", enemy } } }) } };
  }
  // Calling this twice for one event prepares the answers to its first and second asking.
  void answer(const std::string& event, Value chain) { script->answers[event].push_back(std::move(chain)); }

  TempFolder content { "dw_qarv_maps" };
  std::shared_ptr<TestScript> script = std::make_shared<TestScript>();
};

TEST_F(QarvMapsTest, MapsAreFittedToTheStageWithBarsOnTheShortSide) {
  struct Case {
    double x, y, w, h;
    double scale, left, top;
  };
  // The stage is 1920 x 1080 and the smaller ratio wins. 960 x 540 gives 2 both ways and no bars.
  // 1920 x 800 gives 1 and 1.35, so scale 1 and a bar of (1080 - 800) / 2 = 140 above. The last
  // map starts at 100, 50, which is taken off again: (1920 - 960) / 2 - 100 = 380 and 0 - 50 =
  // -50.
  for (const Case& c :
       { Case { 0, 0, 960, 540, 2, 0, 0 }, { 0, 0, 1920, 800, 1, 0, 140 }, { 100, 50, 960, 1080, 1, 380, -50 } }) {
    script->maps = { box(c.x, c.y, c.w, c.h) };
    script->shown = 0;
    answer("", Value::array({ mapEvent() }));
    auto mission = run();
    ASSERT_EQ(mission->map(), ITEM_OF(script->maps, 0));
    EXPECT_DOUBLE_EQ(mission->holder()->scaleX(), c.scale);
    EXPECT_DOUBLE_EQ(mission->holder()->scaleY(), c.scale);
    EXPECT_DOUBLE_EQ(mission->holder()->x(), c.left);
    EXPECT_DOUBLE_EQ(mission->holder()->y(), c.top);
    // The opening chain is asked as the empty event, and EnterMap follows once its map is up.
    EXPECT_EQ(script->events(), (std::vector<std::string> { "", "EnterMap" }));
    EXPECT_EQ(LAST_OF(script->asked).first, 1u) << "the map's EnterMap is asked at step 1";
    // All three rounds share one script, so the run is ended and the notes are emptied before the
    // next map.
    mission->destroy();
    script->asked.clear();
  }
}

TEST_F(QarvMapsTest, TheFigureStandsByTheSettingAtTheMissionScale) {
  struct Case {
    Value scale;
    double shown;
  };
  // 0.5 and 4 are used as given, while 0, a negative number, 5 and null all fall back to 1.
  for (const Case& c : { Case { 0, 1 }, { 5, 1 }, { -2, 1 }, { 4, 4 }, { nullptr, 1 }, { 0.5, 0.5 } }) {
    script->maps = { walkMap() };
    script->shown = 0;
    script->setting["scale"] = c.scale;
    answer("", Value::array({ mapEvent(Value::array({ spawn(1200, 800, "ene_5") })) }));
    auto mission = run();
    ASSERT_TRUE(mission->charHolder());
    EXPECT_DOUBLE_EQ(mission->charHolder()->scaleX(), c.shown) << c.scale;
    // The spawn markers follow the same scale as the figure, so both have to change together.
    EXPECT_DOUBLE_EQ(mission->spawnMarkers().at(0)->scaleX(), c.shown);
    EXPECT_EQ(mission->charHolder()->x(), 300);
    EXPECT_EQ(mission->charHolder()->y(), 700);
    // As a child of the map the figure is placed in the map's own coordinates, which is why 300
    // and 700 arrive unchanged whatever the map's fit to the stage.
    EXPECT_EQ(mission->charHolder()->parent(), mission->map().get());
    EXPECT_EQ(mission->map()->getChildByName("char_mc"), mission->charHolder());
    mission->destroy();
  }
}

TEST_F(QarvMapsTest, WalkingSlidesAlongAWallDiagonallyAndStopsStraightIntoIt) {
  script->maps = { walkMap() };
  answer("", Value::array({ mapEvent() }));
  auto mission = run();
  auto figure = mission->charHolder();
  // Straight into the wall's left side: the walk stops before it.
  figure->setPosition(500, 700);
  // The target lies level with the figure, so there is no downward part of the step left to slide
  // with once the wall at x 600 blocks the way.
  walk(mission, 900, 700);
  EXPECT_LT(figure->x(), 600);
  EXPECT_EQ(figure->y(), 700);
  // Diagonally into it: the figure slides down its side and ends below it.
  figure->setPosition(560, 600);
  // The straight line reaches the wall's side x 600 at y 680, well above its lower end at 900.
  // Only the downward part of the walk goes on from there, until the figure is below the wall and
  // can turn to x 760.
  walk(mission, 760, 1000);
  // The position is summed up from many small steps, hence the tolerance.
  EXPECT_NEAR(figure->x(), 760, 1e-9);
  EXPECT_NEAR(figure->y(), 1000, 1e-9);
  EXPECT_FALSE(mission->walking());
}

TEST_F(QarvMapsTest, ExitsAndCharactersFireOnceAShowing) {
  script->maps = { walkMap(), walkMap() };
  // At y 300 the way to the elder and to the exit leads past the wall, so nothing but these two
  // can stop the walk.
  script->setting["charPos"] = { { "x", 300 }, { "y", 300 } };
  answer("", Value::array({ mapEvent() }));
  auto mission = run();
  auto first = mission->map();
  // The elder answers false: the walk goes on past him, and he is not asked again on this showing.
  walk(mission, 1000, 300);
  // Walks off the elder and back onto him; the second meeting must not ask the script again.
  walk(mission, 1100, 300);
  walk(mission, 1000, 300);
  EXPECT_EQ(script->touched, std::vector<std::string> { "elder" });
  EXPECT_EQ(mission->charHolder()->x(), 1000) << "a false answer keeps walking to the target";
  // The exit leads through the script to the next map, shown anew.
  walk(mission, 1850, 300);
  // The exit is reported by its place among the children of linkAreaMc, and this map has only one.
  EXPECT_EQ(script->exits, std::vector<int> { 0 });
  EXPECT_EQ(mission->map(), ITEM_OF(script->maps, 1));
  EXPECT_FALSE(first->parent()) << "the old map is cleared";
  EXPECT_EQ(script->events(), (std::vector<std::string> { "", "EnterMap", "EnterMap" }));
  // On the new showing the elder fires again; a true answer stops the walk there.
  script->touchStarts = true;
  walk(mission, 1400, 300);
  EXPECT_EQ(script->touched, (std::vector<std::string> { "elder", "elder" }));
  // The elder ends at x 1040 and the target is 1400, so a figure still left of 1200 was stopped by
  // him.
  EXPECT_LT(mission->charHolder()->x(), 1200);
}

TEST_F(QarvMapsTest, AMapThatCannotBeHadIsNotShownAndTheScriptIsNotTold) {
  // The two ways of having no map: currentMap() throws, or it returns null because the list is
  // empty.
  for (bool throws : { true, false }) {
    script->maps.clear();
    script->mapThrows = throws;
    script->asked.clear();
    answer("", Value::array({ mapEvent() }));
    auto mission = run();
    EXPECT_FALSE(mission->map());
    // EnterMap belongs to a map that is really shown, so only the opening question is noted.
    EXPECT_EQ(script->events(), std::vector<std::string> { "" });
    // A missing map does not end the run by itself, so it is ended by hand to clear the way for
    // the next round.
    EXPECT_FALSE(mission->destroyed());
    mission->destroy();
  }
}

TEST_F(QarvMapsTest, SpawnPointsAreFoughtFromTheirMarkersAndTheLastOneEndsTheMapMission) {
  script->maps = { walkMap() };
  answer("", Value::array({ mapEvent(Value::array({ spawn(1200, 800, "ene_179"), spawn(1500, 800, "ene_5") })) }));
  auto mission = run();
  ASSERT_EQ(mission->spawnMarkers().size(), 2u);
  // Gives the click below a walk to stop.
  mission->walkTo({ 900, 900 });
  mission->clickSpawn(ITEM_OF(mission->spawnMarkers(), 0));
  EXPECT_FALSE(mission->walking()) << "a marker's click stops the walk";
  EXPECT_TRUE(mission->spawnBattleRunning());
  // The map is taken out, but the holder is only hidden and keeps its place in the loader, ready
  // for the map's return after the battle.
  EXPECT_FALSE(mission->map()) << "the map is cleared for the battle";
  EXPECT_FALSE(mission->holder()->visible());
  EXPECT_EQ(mission->holder()->parent(), shell->loader().get()) << "the holder waits under the battle";
  // The script's ene_179 is fought as ene_01, the one enemy id here that the runner replaces.
  EXPECT_EQ(BattleManager::getEnemyTeam(), std::vector<std::string> { "ene_01" });
  EXPECT_EQ(Character::battle_code, "qarv_5");
  EXPECT_EQ(Character::mission_id, "qarv_5");
  EXPECT_EQ(Character::mission_level, 14);
  EXPECT_EQ(BattleManager::getBackgound(), "mission_01");
  // Plays the end of the battle by calling the registered chain directly; 0 stands for lost and 1
  // for won. The result tells whether such a chain was there to call.
  ASSERT_TRUE(shell->continueBattleChain("qarvBattleEnd", 0));
  EXPECT_EQ(mission->spawnsLeft(), 2u) << "a lost spawn battle leaves its point";
  EXPECT_FALSE(mission->spawnBattleRunning());
  // The script answered nothing to BattleLose: the run fails rather than leave the player on an empty holder.
  EXPECT_TRUE(mission->destroyed());
  EXPECT_EQ(recording->messages, std::vector<std::string> { std::string(QarvMission::FAILED) });
}

TEST_F(QarvMapsTest, ClearingTheLastSpawnPointTellsTheScriptEnterMapThenMapMissionFinish) {
  script->maps = { walkMap(), walkMap() };
  answer("", Value::array({ mapEvent(Value::array({ spawn(1200, 800, "ene_5"), spawn(1500, 800, "ene_5") })) }));
  auto mission = run();
  for (int left = 1; left >= 0; --left) {
    mission->clickSpawn(ITEM_OF(mission->spawnMarkers(), 0));
    // A second click while the battle is running, or null when no marker is left. It must not
    // start another battle or use up a point: the count goes from 2 to 1 to 0, one for each win.
    mission->clickSpawn(mission->spawnMarkers().empty() ? nullptr : ITEM_OF(mission->spawnMarkers(), 0));
    ASSERT_TRUE(shell->continueBattleChain("qarvBattleEnd", 1));
    EXPECT_EQ(mission->spawnsLeft(), static_cast<size_t>(left));
    // Each win brings the map back with markers for the remaining points only, even when none
    // remains.
    ASSERT_TRUE(mission->map());
    EXPECT_EQ(mission->spawnMarkers().size(), static_cast<size_t>(left));
    EXPECT_TRUE(mission->holder()->visible());
  }
  // One EnterMap for the first showing and one after each of the two wins; the finish is told
  // last, when the map is already back.
  EXPECT_EQ(script->events(),
            (std::vector<std::string> { "", "EnterMap", "EnterMap", "EnterMap", "map_mission_finish" }));
  // A map event without a list keeps the spawn list as it stands.
  mission->setEventData(Value::array({ mapEvent() }));
  EXPECT_EQ(mission->spawnsLeft(), 0u);
}

TEST_F(QarvMapsTest, BattleEventsFightTheirUsableEnemiesAndAWinTheScriptLeavesUnansweredReentersTheMap) {
  // An empty enemy list counts as a battle won, so BattleFinish is asked at once and its first
  // answer below is used.
  answer("", Value::array({ { { "type", "battle" }, { "enemies", Value::array() } } }));
  answer(
      "BattleFinish",
      Value::array({ { { "type", "battle" },
                       { "enemies", Value::array({ { { "swfName", "null" } }, nullptr, { { "swfName", "" } } }) } } }));
  // The second BattleFinish answer holds the first battle that can be fought. It names four
  // enemies, one more than a battle takes.
  answer("BattleFinish", Value::array({ { { "type", "battle" },
                                          { "enemies", Value::array({ { { "swfName", "ene_179" } },
                                                                      { { "swfName", "ene_5" } },
                                                                      { { "swfName", "ene_7" } },
                                                                      { { "swfName", "ene_8" } } }) } } }));
  auto mission = run();
  EXPECT_EQ(script->events(), (std::vector<std::string> { "", "BattleFinish", "BattleFinish" }))
      << "battles without usable enemies are skipped as won";
  // ene_179 is replaced by ene_01, ene_7 is kept although it has no record, and the fourth enemy
  // is dropped.
  EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "ene_01", "ene_5", "ene_7" }));
  ASSERT_TRUE(shell->continueBattleChain("qarvBattleEnd", 1));
  // The third BattleFinish finds its answers used up, so the run asks EnterMap next. It does so
  // although this script supplies no map at all.
  EXPECT_EQ(script->events(),
            (std::vector<std::string> { "", "BattleFinish", "BattleFinish", "BattleFinish", "EnterMap" }));
  EXPECT_FALSE(mission->destroyed());
  EXPECT_FALSE(shell->combat);
}

TEST_F(QarvMapsTest, FleeingABattleEndsTheRunUnderTheBattlesOwnResult) {
  answer("", Value::array({ { { "type", "battle" }, { "enemies", Value::array({ { { "swfName", "ene_5" } } }) } } }));
  auto mission = run();
  ASSERT_EQ(BattleManager::getEnemyTeam(), std::vector<std::string> { "ene_5" });
  // Flight takes another way than a won or lost battle: it comes in through the shell's reward
  // call and not through the qarvBattleEnd chain.
  auto result = shell->battleRewards("0", "0", Value("Run"), false);
  EXPECT_TRUE(mission->destroyed());
  EXPECT_FALSE(shell->qarvMission) << "a later exam battle is not taken for the run's";
  EXPECT_FALSE(mission->holder()->parent());
  // The last child is drawn on top, so ending the run must not put a screen above the result.
  EXPECT_EQ(shell->loader()->getChildAt(shell->loader()->numChildren() - 1).get(),
            static_cast<platform::display::DisplayObject*>(result.get()))
      << "the result stays on top";
  EXPECT_EQ(script->events(), std::vector<std::string> { "" }) << "the script hears nothing of the flight";
}

TEST_F(QarvMapsTest, TheAdaptersAnswerWhatTheScriptsAsk) {
  // No answer is prepared, so the run stays open with neither map nor battle, and the adapters
  // have to cope with that.
  auto mission = run();
  QarvBattleAdapter battle(mission);
  // A script always gets a defender object, even without a unit: its fields are empty, and setting
  // a buff on it has no effect to wait for.
  auto defender = battle.getDefender();
  EXPECT_FALSE(defender->model);
  EXPECT_FALSE(defender->isDead);
  EXPECT_EQ(defender->getCharacterName(), "");
  EXPECT_EQ(defender->getBattleAction()["action"], "");
  defender->setBattleBuff({ { "amount", 50 } });
  EXPECT_TRUE(battle.getEnemyArr().empty()) << "no battle";
  battle.setBattleBg(Value("mission_9"));
  EXPECT_EQ(mission->battleBg(), "mission_9");
  struct Name {
    Value key;
    std::string shown;
  };
  // An id is found inside a longer key and regardless of case: ENE_179_NAME leads to ene_179,
  // which goes by the name of ene_01. A key without a known enemy is shown as it came, and null as
  // empty text.
  for (const Name& n : { Name { "ENE_179_NAME", "Stray Wolf" },
                         { "ene_5", "Bandit" },
                         { "BOSS", "BOSS" },
                         { "ene_404", "ene_404" },
                         { nullptr, "" } })
    EXPECT_EQ(QarvMainAdapter::LangLib {}.enemyDataTxt(n.key), n.shown) << n.key;
  QarvMainAdapter main(mission);
  EXPECT_EQ(main.getHash(), "");
  EXPECT_TRUE(main.validateAmfResponse());
  // Counted before the call, because starting the run may already have used the gateway.
  const size_t calls = gateway.callCount();
  main.amfClient.service("CharacterService.getCharacterData", Value::array({ 1 }));
  EXPECT_EQ(gateway.callCount(), calls) << "nothing reaches the server";
  main.showInfo("Watch the river.");
  EXPECT_EQ(recording->messages, std::vector<std::string> { "Watch the river." });
  // For a script, going to the map means leaving the mission: the run ends and unregisters itself.
  main.gotoMap();
  EXPECT_TRUE(mission->destroyed());
  EXPECT_FALSE(shell->qarvMission);
}

}  // namespace
}  // namespace dw::test
