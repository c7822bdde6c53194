// Chunin stages 2 to 5 made from the exam's class table, with a stand-in battle screen and the exam service
// scripted: the dialogue chains and their speakers, the battles the shell starts for each stage (flag, mission,
// code, enemies, background, who fights beside the player, what stays in the screen host), the hand-over after each
// won battle as the battle end makes it (the step by name, then the battle's flags cleared), the scroll war's maps,
// the certificate and its one click, and the reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "Combat/BattleFinish.h"
#include "Combat/BattleLoader.h"
#include "Combat/BattleManager.h"
#include "Combat/CharacterModel.h"
#include "GatewayShellTest.h"
#include "Storage/MissionLibrary.h"
#include "missions/ExamFlowChunin.h"
#include "missions/ExamManager.h"
#include "missions/Mission_56.h"
#include "missions/Mission_57.h"
#include "missions/Mission_58.h"
#include "missions/Mission_59.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "shell/Dialogue.h"
#include "shell/ErrorManager.h"
#include "shell/Tolvenhart.h"
#include "support/DialogueSteps.h"
#include "support/ListReads.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::amf::ScriptedGateway;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::TextField;

class ChuninStagesTest : public GatewayShellTest {
 protected:
  void SetUp() override {
    GatewayShellTest::SetUp();
    addScreen("Combat.Battle");
    MissionLibrary::constructData(Value::parse(R"([
      {"id":"stage2_1","enemies":["ene_31"],"bg":"mission_56","grade":"exam","name":"a","level":20,"visible":false},
      {"id":"stage2_2","enemies":["ene_36"],"bg":"mission_56","grade":"exam","name":"b","level":20,"visible":false},
      {"id":"stage3","enemies":["ene_65"],"bg":"mission_57","grade":"exam","name":"c","level":20,"visible":false},
      {"id":"stage4","enemies":["ene_68"],"bg":"mission_58","grade":"exam","name":"d","level":20,"visible":false},
      {"id":"stage5","enemies":["ene_45"],"bg":"mission_59","grade":"exam","name":"e","level":20,"visible":false}])"));
    assets->setBaseUrl(content.path().string());
    gateway.answer("ChuninExam.finishStage", [this](const ScriptedGateway::Call&) {
      return ScriptedGateway::Answer { ScriptedGateway::Answer::Kind::Result, finishReply, {} };
    });
    Character::char_id = 4242;
    Character::sessionkey = "key-4242";
    Character::character_name = "Aiko";
    Character::character_recruit_ids = { "npc_3" };
    Tolvenhart::initTooltipAndEventHandler(*shell);
  }
  void TearDown() override {
    BattleManager::destroyCombat();
    MissionLibrary::reset();
    GatewayShellTest::TearDown();
  }

  // folder/name of the built content into this test's content folder.
  void copyMovie(const std::string& path) {
    const std::filesystem::path to = content.path() / (path + ".dwm");
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(std::string(DW_BINARY_DIR) + "/content/" + path + ".dwm", to,
                               std::filesystem::copy_options::overwrite_existing);
  }
  // The stage as the loader makes it: from the exam's class table, kept in exam_stage.
  template <class Stage>
  std::shared_ptr<Stage> open(int number, const std::shared_ptr<MovieClip>& root = nullptr) {
    const ExamStageClass controller = ExamManager::getChuninExamClass(number);
    EXPECT_EQ(controller.name, Stage::NAME);
    if (!controller.compiled()) return nullptr;
    shell->exam_stage = controller.make(*shell, root);
    return std::dynamic_pointer_cast<Stage>(shell->exam_stage);
  }
  // The end of a won battle as the battle screen makes it: the stage's step by name, then the battle's flags off.
  void winBattle(std::string_view step, int counter = 0) {
    ASSERT_TRUE(shell->continueBattleChain(step, counter)) << step;
    BattleFinish::resetGameModes(shell.get());
  }

  using Box = DialogueBox;
  bool dialogueOpen() const { return test::dialogueOpen(*shell); }
  Box readBox() { return readDialogueBox(*shell); }
  std::vector<std::pair<size_t, std::string>> readChain() {
    std::vector<std::pair<size_t, std::string>> out;
    while (dialogueOpen()) {
      const Box box = readBox();
      out.emplace_back(box.lines, box.portrait);
    }
    return out;
  }
  bool inVillage() {
    auto village = shell->keptScreen("Panels.Village");
    return village && village->parent() == shell->loader().get() && shell->keptScreen("Panels.HUD");
  }
  bool errorShown() const {
    for (const auto& child : shell->children())
      if (std::dynamic_pointer_cast<ErrorManager>(child)) return true;
    return false;
  }
  static void click(const platform::display::DisplayObjectPtr& target) {
    platform::display::MouseEvent event { std::string(platform::display::MouseEvent::CLICK) };
    target->dispatchEvent(event);
  }
  // A screen in the host that is not the battle: whether the battle left it there (hidden) or emptied the host.
  std::shared_ptr<MovieClip> placeMarker() {
    auto marker = std::make_shared<MovieClip>();
    shell->loader()->addChild(marker);
    return marker;
  }
  struct Battle {
    std::string mission, code;
    std::vector<std::string> enemies, players;
    std::string background;
  };
  static Battle battle() {
    return { Character::mission_id, Character::battle_code, BattleManager::getEnemyTeam(),
             BattleManager::getPlayerTeam(), BattleManager::getBackgound() };
  }
  static void expectBattle(const Battle& got, const Battle& want) {
    EXPECT_EQ(got.mission, want.mission);
    EXPECT_EQ(got.code, want.code);
    EXPECT_EQ(got.enemies, want.enemies);
    EXPECT_EQ(got.players, want.players);
    EXPECT_EQ(got.background, want.background);
    EXPECT_EQ(platform::toInt(Character::mission_level), 20);
    EXPECT_EQ(BattleLoader::BG_Linkage, "BattleBG");
  }
  // The scroll war on its own movie's root, which stands in the screen host.
  std::shared_ptr<Mission_56> openScrollWar(std::shared_ptr<platform::display::MovieClip>& root) {
    copyMovie("mission/mission_56");
    auto movie = platform::movie::Movie::loadFile(content.path() / "mission/mission_56.dwm");
    EXPECT_TRUE(movie) << movie.error;
    if (!movie) return nullptr;
    root = movie.movie->makeRoot();
    auto war = open<Mission_56>(2, root);
    if (war) shell->loader()->addChild(root);
    return war;
  }
  size_t reports() { return callsOf("ChuninExam.finishStage"); }
  Value report() {
    EXPECT_EQ(reports(), 1u);
    auto call = lastCall("ChuninExam.finishStage");
    return call ? ITEM_OF(call->parametersValue(), 0) : Value();
  }

  TempFolder content { "dw_chunin_stages" };
  Value finishReply = Value { { "status", 1 } };
};

const std::vector<std::string> PLAYER_ALONE { "char_4242" };
const std::vector<std::string> PLAYER_AND_TEAM { "char_4242", "npc_3" };

TEST_F(ChuninStagesTest, TheArenaFightsThreeBoutsAloneBetweenTheProctorsLinesAndReportsItsOwnList) {
  auto arena = open<Mission_57>(3);
  ASSERT_TRUE(arena);
  auto marker = placeMarker();
  const Box opening = readBox();
  EXPECT_EQ(opening.lines, 5u);
  EXPECT_EQ(opening.portrait, "notshin1");

  // Each bout: the opponent alone, the player alone, the host kept beneath; the win opens the next lines.
  struct Bout {
    std::string enemy;
    size_t linesAfter;
    int counterAfter;
  };
  const Bout bouts[] = { { "ene_65", 1, 1 }, { "ene_63", 2, 2 }, { "ene_64", 3, 2 } };
  for (const Bout& bout : bouts) {
    SCOPED_TRACE(bout.enemy);
    ASSERT_TRUE(shell->combat);
    EXPECT_TRUE(shell->is_exam_stage3);
    expectBattle(battle(), { "stage3", "stage_3", { bout.enemy }, PLAYER_ALONE, "mission_57" });
    EXPECT_EQ(platform::toString(shell->exam_enemy), bout.enemy);
    EXPECT_EQ(marker->parent(), shell->loader().get()) << "the host is hidden, not emptied";
    winBattle("continueStage3");
    EXPECT_FALSE(shell->combat) << "the battle is closed";
    EXPECT_FALSE(shell->is_exam_stage3);
    EXPECT_EQ(shell->stage3_battle, bout.counterAfter);
    const Box next = readBox();
    EXPECT_EQ(next.lines, bout.linesAfter);
    EXPECT_EQ(next.portrait, "notshin1");
  }
  ASSERT_TRUE(runtime.runUntil([&] { return inVillage(); }, 5000));
  EXPECT_TRUE(arena->ended());
  EXPECT_EQ(report(), Value::array({ "key-4242", 4242, 3, 0, Value::array({ "ene_65", "ene_63", "ene_64" }) }));
  shell->resetExamBooleans();
  EXPECT_EQ(shell->stage3_battle, 0);

  // No bout outside the arena's three.
  ChuninExamFlow::startStage3Battle(*shell, 3);
  EXPECT_FALSE(shell->combat);
  EXPECT_FALSE(shell->is_exam_stage3);
}

TEST_F(ChuninStagesTest, TheTeamBattleFightsTheGuardsWithTheTeamAndReportsTheShellsList) {
  auto teamStage = open<Mission_58>(4);
  ASSERT_TRUE(teamStage);
  auto marker = placeMarker();
  const std::vector<std::pair<size_t, std::string>> before {
    { 3, "ken" },    { 1, "kojima" }, { 1, "yudai" }, { 2, "kojima" }, { 3, "aniki" }, { 1, "ken" },
    { 1, "kojima" }, { 1, "yudai" },  { 1, "kara" },  { 1, "shin" },   { 1, "genzu" },
  };
  EXPECT_EQ(readChain(), before);
  ASSERT_TRUE(shell->combat);
  EXPECT_TRUE(shell->is_exam_stage4);
  expectBattle(battle(), { "stage4", "stage4", { "ene_68", "ene_67", "ene_66" }, PLAYER_AND_TEAM, "mission_58" });
  EXPECT_FALSE(marker->parent()) << "a battle of a stage without a movie empties the host";

  winBattle("continueStage4");
  EXPECT_FALSE(shell->combat);
  EXPECT_FALSE(shell->is_exam_stage4);
  const Box after = readBox();
  EXPECT_EQ(after.first, ITEM_OF(teamStage->langFile.textArr, 17));
  EXPECT_EQ(after.portrait, "yudai");
  ASSERT_TRUE(runtime.runUntil([&] { return inVillage(); }, 5000));
  EXPECT_EQ(report(), Value::array({ "key-4242", 4242, 4, Value::array({ "ene_68", "ene_67", "ene_66" }) }));
}

TEST_F(ChuninStagesTest, TheFinaleFightsBesideTheStoryAlliesEmptiesTheRecruitsAndReportsFromTheCertificatesClick) {
  copyMovie("mission/mission_59");
  auto finale = open<Mission_59>(5);
  ASSERT_TRUE(finale);
  const std::vector<std::pair<size_t, std::string>> before {
    { 2, "yudai" },  { 1, "shin" },  { 1, "genzu" }, { 1, "kojima" }, { 1, "genzu" },
    { 2, "kojima" }, { 1, "aniki" }, { 1, "shin" },  { 1, "aniki" },
  };
  EXPECT_EQ(readChain(), before);
  ASSERT_TRUE(shell->combat);
  EXPECT_TRUE(shell->is_exam_stage5);
  EXPECT_EQ(Character::temp_recruit_ids, (std::vector<std::string> { "npc_1", "npc_2" })) << "the story allies";
  expectBattle(battle(),
               { "stage5", "stage5", { "ene_45", "ene_59" }, { "char_4242", "npc_1", "npc_2" }, "mission_59" });

  winBattle("continueStage5");
  EXPECT_FALSE(shell->combat);
  EXPECT_FALSE(shell->is_exam_stage5);
  EXPECT_TRUE(Character::character_recruit_ids.empty()) << "the finale's win empties the recruited team";
  const std::vector<std::pair<size_t, std::string>> after {
    { 1, "ken" }, { 1, "shin" }, { 3, "yudai" }, { 1, "shin" }, { 1, "genzu" },
  };
  EXPECT_EQ(readChain(), after);

  // The certificate loads and plays; texts and head at frame 80; clicks count from frame 103 only.
  ASSERT_TRUE(runtime.runUntil([&] { return finale->chunin != nullptr; }, 5000));
  auto panel = finale->chunin->panel();
  ASSERT_TRUE(panel->parent());
  EXPECT_EQ(panel->parent()->parent(), shell->loader().get()) << "the certificate's movie is in the host";
  for (int i = 0; i < 5000 && panel->currentFrame() < ExamCertificate::FILL_FRAME; ++i) runtime.advance(25);
  EXPECT_EQ(panel->getChild<TextField>("nameTxt")->text(), "Aiko");
  EXPECT_EQ(panel->getChild<TextField>("rankTxt")->text(), "Chunin");
  auto head = panel->getChild<DisplayObjectContainer>("headHolder")->getChildByName("head");
  ASSERT_TRUE(head);
  EXPECT_DOUBLE_EQ(head->scaleX(), 3);
  EXPECT_DOUBLE_EQ(head->scaleY(), 3);
  click(panel);
  runtime.advance(25);
  EXPECT_EQ(reports(), 0u) << "clicked before frame 103";
  for (int i = 0; i < 5000 && panel->currentFrame() < ExamCertificate::CLICK_FRAME; ++i) runtime.advance(25);
  runtime.advance(500);
  EXPECT_EQ(panel->currentFrame(), ExamCertificate::CLICK_FRAME) << "the animation stops";
  click(panel);
  click(panel);
  EXPECT_EQ(panel->numChildren(), 0) << "the click empties the certificate";
  ASSERT_TRUE(runtime.runUntil([&] { return inVillage(); }, 5000));
  EXPECT_EQ(report(), Value::array({ "key-4242", 4242, 5, Value::array({ "ene_45", "ene_59" }) }));
  EXPECT_FALSE(finale->chunin);
}

// The scroll war's road: every exit line, both scroll battles with the map hidden beneath them, the counter, the
// gate's refusal and its pass. The walks are chosen to show where a line exit keeps the figure: a walk whose first
// step stays beyond the line it came in by goes back.
TEST_F(ChuninStagesTest, TheScrollWarWinsTwoScrollsOnTheirMapsAndTheGateReportsThem) {
  for (const char* path : { "enemy/ene_31", "enemy/ene_36" }) copyMovie(path);
  std::shared_ptr<platform::display::MovieClip> root;
  auto war = openScrollWar(root);
  ASSERT_TRUE(war);

  auto mapIs = [&](const std::shared_ptr<ExamWalkMap>& walkMap) {
    return war->map == walkMap.get() && walkMap->map_mc()->visible();
  };
  auto counter = [&] { return war->map->map_mc()->getChild<TextField>("scrollTxt")->text(); };
  // A walk to (x, y) on the map shown, until it stops (arrived, or a trigger fired).
  auto walk = [&](double x, double y) {
    runtime.runUntil([&] { return Tolvenhart::pendingRequests() == 0; }, 5000);
    ExamWalkMap* on = war->map;
    ASSERT_TRUE(on);
    on->onGotoPos({ x, y });
    for (int i = 0; i < 2000 && on->walking(); ++i) runtime.advance(25);
    ASSERT_FALSE(on->walking());
  };
  auto walker = [&] { return war->map->char_mc(); };

  EXPECT_EQ(readBox().portrait, "raiga");
  EXPECT_TRUE(mapIs(war->classMap1)) << "the start map shows under the opening";
  for (const auto& hidden : { war->map_5, war->map_6, war->map_9, war->map_10 }) EXPECT_FALSE(hidden->visible());
  EXPECT_EQ(counter(), "Scrolls 0 / 2");
  walk(900, 640);
  EXPECT_DOUBLE_EQ(walker()->x(), 900) << "a map of this stage puts the figure on the point it reached";
  EXPECT_DOUBLE_EQ(walker()->y(), 640);

  walk(1700, 640);
  EXPECT_TRUE(mapIs(war->classMap1)) << "the road's words come first";
  EXPECT_EQ(readBox().first, ITEM_OF(war->langFile.textArr, 4));
  ASSERT_TRUE(mapIs(war->classMap6));
  EXPECT_FALSE(war->map_1->visible());

  // Map 9: its guards come to the holder; touching them starts the first battle under the hidden map.
  walk(1700, 700);
  ASSERT_TRUE(mapIs(war->classMap9));
  EXPECT_EQ(platform::toString(shell->exam_enemy), "ene_31");
  auto guard9 = war->classMap9->holder("enemy_mc");
  runtime.runUntil([&] { return Tolvenhart::pendingRequests() == 0; }, 5000);
  ASSERT_GT(guard9->numChildren(), 0) << "the guard's figure";
  const auto box = guard9->getBounds(war->map_9.get());
  walk(box.x + box.width / 2, box.y + box.height / 2);
  ASSERT_TRUE(shell->combat);
  expectBattle(battle(), { "stage2_1", "stage2", { "ene_31", "ene_31", "ene_31" }, PLAYER_AND_TEAM, "mission_56" });
  EXPECT_FALSE(shell->is_exam_stage2) << "opening the battle screen clears the flag";
  EXPECT_FALSE(war->map_9->visible());
  EXPECT_EQ(root->parent(), shell->loader().get()) << "the stage's movie stays beneath the battle";
  shell->exam_enemy = "";  // the battle end recognises the map by its enemy, then forgets it
  winBattle("continueStage2", 1);
  EXPECT_FALSE(shell->combat);
  EXPECT_TRUE(war->map_9->visible());
  EXPECT_TRUE(war->map9_enemy_killed);
  EXPECT_FALSE(war->map5_enemy_killed);
  EXPECT_EQ(guard9->numChildren(), 0) << "the beaten guards are gone";
  EXPECT_EQ(counter(), "Scrolls 1 / 2");

  // Back on the crossing beyond its east line: a first step that stays beyond it goes back to map 9.
  walk(100, 700);
  ASSERT_TRUE(mapIs(war->classMap6));
  walk(1540, 100);
  ASSERT_TRUE(mapIs(war->classMap9));
  EXPECT_EQ(guard9->numChildren(), 0) << "the guards do not come back";
  walk(100, walker()->y());
  ASSERT_TRUE(mapIs(war->classMap6));
  walk(1000, 700);
  walk(1000, 100);
  ASSERT_TRUE(mapIs(war->classMap5));
  EXPECT_EQ(counter(), "Scrolls 1 / 2");

  // Map 5's lower half leads to the gate without a battle; the gate refuses one scroll.
  walk(1700, 700);
  ASSERT_TRUE(mapIs(war->classMap10));
  EXPECT_FALSE(shell->combat);
  walk(800, 700);
  EXPECT_EQ(readBox().first, ITEM_OF(war->langFile.textArr, 6));
  EXPECT_EQ(reports(), 0u);
  walk(50, 700);
  ASSERT_TRUE(mapIs(war->classMap5));

  // Map 5's battle starts in its upper right corner, once.
  walk(1300, 400);
  ASSERT_TRUE(shell->combat);
  EXPECT_TRUE(war->battle_started);
  expectBattle(battle(), { "stage2_2", "stage2", { "ene_36", "ene_36", "ene_36" }, PLAYER_AND_TEAM, "mission_56" });
  shell->exam_enemy = "";
  winBattle("continueStage2", 2);
  EXPECT_TRUE(war->map5_enemy_killed);
  EXPECT_EQ(counter(), "Scrolls 2 / 2");
  walk(1250, 300);
  EXPECT_FALSE(shell->combat) << "the corner starts no second battle";

  // The gate with both scrolls: the pass, then the report.
  walk(1700, 300);
  ASSERT_TRUE(mapIs(war->classMap10));
  walk(800, 700);
  EXPECT_EQ(readBox().first, ITEM_OF(war->langFile.textArr, 5));
  ASSERT_TRUE(runtime.runUntil([&] { return inVillage(); }, 5000));
  EXPECT_TRUE(war->ended());
  EXPECT_EQ(report(), Value::array({ "key-4242", 4242, 2, true, true, 2 }));
}

// A refused report at the gate leaves the stage open and the gate willing: the next report goes out and passes.
TEST_F(ChuninStagesTest, AScrollWarReportTheServerRefusedIsSentAgainFromTheGate) {
  std::shared_ptr<platform::display::MovieClip> root;
  auto war = openScrollWar(root);
  ASSERT_TRUE(war);
  finishReply = Value { { "status", 0 }, { "error", "E77" } };
  war->finish();
  ASSERT_TRUE(runtime.runUntil([&] { return errorShown(); }, 5000));
  EXPECT_EQ(reports(), 1u);
  EXPECT_FALSE(war->ended());
  finishReply = Value { { "status", 1 } };
  war->finish();
  ASSERT_TRUE(runtime.runUntil([&] { return inVillage(); }, 5000));
  EXPECT_EQ(reports(), 2u) << "the gate reports again";
  EXPECT_TRUE(war->ended());
}

TEST_F(ChuninStagesTest, ACertificateThatCannotLoadStillLetsTheWonFinaleReport) {
  auto finale = open<Mission_59>(5);  // no certificate movie in the content folder
  ASSERT_TRUE(finale);
  readChain();
  winBattle("continueStage5");
  readChain();
  ASSERT_TRUE(runtime.runUntil([&] { return inVillage(); }, 5000));
  EXPECT_FALSE(finale->chunin);
  EXPECT_EQ(report(), Value::array({ "key-4242", 4242, 5, Value::array({ "ene_45", "ene_59" }) }));
}

TEST_F(ChuninStagesTest, ARefusedReportShowsTheErrorAndLeavesTheStageWhereItWas) {
  finishReply = Value { { "status", 0 }, { "error", "E77" } };
  auto teamStage = open<Mission_58>(4);
  ASSERT_TRUE(teamStage);
  readChain();
  winBattle("continueStage4");
  readChain();
  ASSERT_TRUE(runtime.runUntil([&] { return errorShown(); }, 5000));
  EXPECT_EQ(reports(), 1u);
  EXPECT_FALSE(inVillage());
  EXPECT_FALSE(teamStage->ended());
}

}  // namespace
}  // namespace dw::test
