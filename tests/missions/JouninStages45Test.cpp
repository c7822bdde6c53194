// Jounin stages 4 and 5 on their placeholder movies, with a stand-in battle screen and the exam service scripted:
// the stages' dialogue chains and speakers, the battles the shell starts for them (flags, mission, enemies,
// background), the hand-over after each battle, the snake's interruption, the certificate and its one click, the
// reports and a refused one, and the way back to the village after a loss.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "Combat/BattleLoader.h"
#include "Combat/BattleManager.h"
#include "Combat/CharacterModel.h"
#include "Storage/MissionLibrary.h"
#include "missions/Mission_135.h"
#include "missions/Mission_136.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "shell/Dialogue.h"
#include "shell/ErrorManager.h"
#include "shell/FeedbackServices.h"
#include "shell/Tolvenhart.h"
#include "support/DialogueSteps.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"
#include "support/LoginFixture.h"
#include "support/ShellFixture.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::amf::ScriptedGateway;
using platform::display::MovieClip;

// Nothing is fought here: a test opens a stage with loadJouninStage, reads its dialogue, and plays
// the end of a battle by handing continueBattleChain the name of the step to run next. What the
// stage did is then read from the shell, the static Character and BattleManager state and the
// gateway's list of calls.
class JouninStages45Test : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The base fixture's shell is replaced before anything is put on the stage, so every later
    // step of the setup works on the recording one.
    recording = std::make_shared<RecordingMain>(services());
    shell = recording;
    for (const char* name : { "Panels.Village", "Panels.HUD", "Combat.Battle" }) addScreen(name);
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    buildGameData();
    // The snake test reads this record back through BattleManager: ene_101 alone in the first
    // battle, mission_136 as the background of both. The rivals ene_99 and ene_100 of the second
    // battle are not part of it.
    MissionLibrary::constructData(Value::parse(
        R"([{"id":"jounin_stage5","enemies":["ene_101"],"bg":"mission_136","grade":"exam","name":"The Giant Snake",
             "level":20,"visible":false}])"));
    // The assets are read from a temporary folder holding only the copied snake movie. The temple
    // stage needs no copy because it opens without a movie.
    assets->setBaseUrl(content.path().string());
    std::filesystem::create_directories(content.path() / "mission");
    std::filesystem::copy_file(std::string(DW_BINARY_DIR) + "/content/mission/mission_136.dwm",
                               content.path() / "mission/mission_136.dwm");
    amfConnect::useGateway([this] { return gateway.connect(); });
    shell->amf_manager = std::make_shared<AmfManager>();
    // The handler reads finishReply at the moment of the call, not when it is installed, so a test
    // can change the answer halfway by assigning the member.
    gateway.answer("JouninExam.finishStage", [this](const ScriptedGateway::Call&) {
      return ScriptedGateway::Answer { ScriptedGateway::Answer::Kind::Result, finishReply, {} };
    });
    // These values come back in the checks: 4242 and the key in the report's arguments, char_4242
    // as the player's team, and Aiko on the certificate.
    Character::char_id = 4242;
    Character::sessionkey = "key-4242";
    Character::character_name = "Aiko";
    Character::character_skill_set = "skill_1";
    stage->addChild(shell);
    Tolvenhart::initTooltipAndEventHandler(*shell);
  }
  // The gateway callbacks hold a pointer to this fixture, and the mission records, battle and
  // gateway are static state. They are cleared here so that the next test neither calls into a
  // destroyed fixture nor finds old records.
  void TearDown() override {
    BattleManager::destroyCombat();
    MissionLibrary::reset();
    amfConnect::resetAll();
    amfConnect::useGateway({});
    ShellTest::TearDown();
  }

  using Box = DialogueBox;
  bool dialogueOpen() const { return test::dialogueOpen(*shell); }
  Box readBox() { return readDialogueBox(*shell); }
  // Gives one portrait for each box, not for each line, in the order the boxes open. Reading a box
  // may open the next one of the chain, so the loop asks again after every box and ends when none
  // follows.
  std::vector<std::string> portraitsOfChain() {
    std::vector<std::string> out;
    while (dialogueOpen()) out.push_back(readBox().portrait);
    return out;
  }
  // Waits until the panel queue is empty. A queue that does not exist counts as finished, and it
  // is looked up anew at each check rather than held. The result is false if loading is still
  // going on at the limit.
  bool settle() {
    return runtime.runUntil(
        [&] {
          auto q = shell->getLoader("panels");
          return !q || q->itemsTotal() == 0;
        },
        5000);
  }
  std::vector<std::shared_ptr<ScriptedGateway::Call>> finishCalls() {
    std::vector<std::shared_ptr<ScriptedGateway::Call>> out;
    for (const auto& call : gateway.calls())
      if (call->command == "JouninExam.finishStage") out.push_back(call);
    return out;
  }
  // A kept screen need not be on display, so the village must also hang under the shell's loader.
  // For the HUD it is enough that it is kept.
  bool inVillage() {
    auto village = shell->keptScreen("Panels.Village");
    return village && village->parent() == shell->loader().get() && shell->keptScreen("Panels.HUD");
  }
  // Uses EXPECT because the ASSERT macros cannot be used in a function that returns a value. The
  // result is null if the stage did not open or is of another type, so callers must check it
  // before use.
  std::shared_ptr<Mission_136> openSnakeHunt() {
    EXPECT_TRUE(shell->loadJouninStage("stage5"));
    EXPECT_TRUE(settle());
    return std::dynamic_pointer_cast<Mission_136>(shell->exam_stage);
  }
  // Walks the figure onto the hunter and waits until the walk ends.
  void walkToHunter(Mission_136& hunt) {
    // Requests still under way are finished first, so that the walk starts on a map whose parts
    // have arrived.
    runtime.runUntil([&] { return Tolvenhart::pendingRequests() == 0; }, 5000);
    auto map = hunt.classMap1;
    ASSERT_TRUE(map);
    auto hunter = map->map_mc()->getChildByName("NpcMc");
    ASSERT_TRUE(hunter);
    // The bounds are taken in the map's own coordinates, the space in which the walking target is
    // given. A box at x 100 with width 40 would send the figure to x 120.
    const auto box = hunter->getBounds(map->map_mc().get());
    map->onGotoPos({ box.x + box.width / 2, box.y + box.height / 2 });
    // The loop is bounded, so a walk that never ends fails at the check below instead of hanging
    // the run. A failed ASSERT leaves only this helper; the calling test goes on.
    for (int i = 0; i < 5000 && map->walking(); ++i) runtime.advance(25);
    ASSERT_FALSE(map->walking());
  }
  void playUntilFrame(MovieClip& clip, int frame) {
    for (int i = 0; i < 5000 && clip.currentFrame() < frame; ++i) runtime.advance(25);
    ASSERT_GE(clip.currentFrame(), frame);
  }
  // Dispatches straight to the target without the stage's hit test, so whether the click counts
  // depends on the target's listeners alone, not on what covers it.
  static void click(const platform::display::DisplayObjectPtr& target) {
    platform::display::MouseEvent event { std::string(platform::display::MouseEvent::CLICK) };
    target->dispatchEvent(event);
  }
  std::vector<std::string> enemyTeam() { return BattleManager::getEnemyTeam(); }
  // Looks only at the shell's direct children, so an error display placed deeper would not be
  // found.
  bool errorShown() const {
    for (const auto& child : shell->children())
      if (std::dynamic_pointer_cast<ErrorManager>(child)) return true;
    return false;
  }

  std::shared_ptr<RecordingMain> recording;
  TempFolder content { "dw_jounin_45" };
  ScriptedGateway gateway { runtime };
  // The default answer accepts the report; the certificate test replaces it with a refusal.
  Value finishReply = Value { { "status", 1 } };
};

const std::vector<std::string> TEAM_STAGE_ENEMIES { "ene_45", "ene_59" };

TEST_F(JouninStages45Test, TheTempleStageBriefsFightsOneTeamBattleAndReportsThePass) {
  ASSERT_TRUE(shell->loadJouninStage("stage4"));
  auto temple = std::dynamic_pointer_cast<Mission_135>(shell->exam_stage);
  ASSERT_TRUE(temple);
  EXPECT_EQ(shell->getLoader("panels")->itemsTotal(), 0u) << "the stage has no movie";
  EXPECT_EQ(shell->loader()->numChildren(), 0);

  // Reading the briefing to its end also starts the battle. The flags, teams and background below
  // are therefore checked only after this line, with no step between.
  const Box briefing = readBox();
  EXPECT_EQ(briefing.lines, 4u);
  EXPECT_EQ(briefing.portrait, "chiyo");
  EXPECT_FALSE(dialogueOpen());
  // Two flags are raised for the same stage, one on the shell and one on the character. Both must
  // be down again once the battle is over.
  EXPECT_TRUE(shell->is_jounin_exam_stage4);
  EXPECT_TRUE(Character::is_jounin_stage_4) << "the temple's rules";
  EXPECT_EQ(Character::mission_id, "jounin_stage4");
  EXPECT_EQ(platform::toInt(Character::mission_level), 20);
  EXPECT_EQ(Character::battle_code, "stage4");
  EXPECT_EQ(enemyTeam(), (std::vector<std::string> { "ene_98", "ene_98", "ene_98" }));
  EXPECT_EQ(BattleManager::getPlayerTeam(), std::vector<std::string> { "char_4242" });
  EXPECT_EQ(BattleManager::getBackgound(), "mission_135");
  EXPECT_EQ(BattleLoader::BG_Linkage, "BattleBG");
  EXPECT_TRUE(Character::teammate_controllable);
  ASSERT_TRUE(shell->combat);

  ASSERT_TRUE(shell->continueBattleChain("finishStage4Jounin"));
  EXPECT_FALSE(shell->combat) << "the battle is closed";
  EXPECT_FALSE(shell->is_jounin_exam_stage4);
  EXPECT_FALSE(Character::is_jounin_stage_4);
  // Reading the success line to its end sends the report. The village opens only after the reply
  // has arrived, hence the wait below.
  const Box success = readBox();
  EXPECT_EQ(success.first, temple->langFile().textArr[Mission_135::SUCCESS_LINE]);
  EXPECT_EQ(success.portrait, "chiyo");
  ASSERT_TRUE(runtime.runUntil([&] { return inVillage(); }, 5000));
  ASSERT_EQ(finishCalls().size(), 1u);
  // The report is a single array: session key, character id, the number 9 and a list of enemies.
  // That list is not the team just fought, which was ene_98 three times. The snake stage sends the
  // same list with 10.
  const Value args = ITEM_OF(FIRST_OF(finishCalls())->parametersValue(), 0);
  EXPECT_EQ(args, Value::array({ "key-4242", 4242, 9, Value::array({ "ene_45", "ene_59" }) }));
}

TEST_F(JouninStages45Test, ALostBattleEndsEitherStageWithItsFailureLinesAndNoReport) {
  struct Case {
    const char* stage;
    bool secondBattle;
    std::vector<std::string> speakers;
  };
  // The failure speakers of the snake stage are the same whether its first or its second battle is
  // lost, so both are tried.
  for (const Case& c : { Case { "stage4", false, { "chiyo" } }, Case { "stage5", false, { "mudo", "kyotaro" } },
                         Case { "stage5", true, { "mudo", "kyotaro" } } }) {
    SCOPED_TRACE(std::string(c.stage) + (c.secondBattle ? " second battle" : ""));
    // Compared as a string_view because stage is a plain character pointer, and == on two pointers
    // would compare addresses instead of text.
    if (std::string_view(c.stage) == "stage4") {
      ASSERT_TRUE(shell->loadJouninStage("stage4"));
      readBox();
    } else {
      auto hunt = openSnakeHunt();
      ASSERT_TRUE(hunt);
      readBox();
      walkToHunter(*hunt);
      // The second battle starts only when the interruption has been read to its end, so the chain
      // is emptied before the loss is played.
      if (c.secondBattle) {
        ASSERT_TRUE(shell->continueBattleChain("continueStage5Jounin"));
        portraitsOfChain();
      }
    }
    ASSERT_TRUE(shell->combat);
    ASSERT_TRUE(shell->continueBattleChain("showFailDialog"));
    EXPECT_EQ(portraitsOfChain(), c.speakers);
    // No waiting is needed, unlike after a pass, since the way back after a loss does not depend
    // on a reply.
    EXPECT_TRUE(inVillage());
    // The gateway's list grows over all three cases, so an empty one here also covers the cases
    // before.
    EXPECT_TRUE(finishCalls().empty());
    // The next case opens its stage in the same shell, so the exam flags are reset between them.
    shell->resetExamBooleans();
  }
}

TEST_F(JouninStages45Test, TheSnakeHuntsTwoBattlesLeadToTheCertificateWhoseOneClickReports) {
  auto hunt = openSnakeHunt();
  ASSERT_TRUE(hunt);
  EXPECT_EQ(shell->loader()->getChildAt(0), shell->exam_panel_mc);
  auto root = std::dynamic_pointer_cast<MovieClip>(shell->exam_panel_mc);
  ASSERT_TRUE(root);
  // The movie carries the battle background and the certificate as parts of its own. Both start
  // hidden, and the certificate must still wait on its first frame instead of playing unseen.
  EXPECT_FALSE(root->getChildByName("BattleBG")->visible());
  EXPECT_FALSE(hunt->cert_mc->visible());
  EXPECT_EQ(hunt->cert_mc->currentFrame(), 1);
  EXPECT_TRUE(hunt->map_1->visible()) << "the map shows under the briefing";
  EXPECT_EQ(hunt->mapClip(), hunt->map_1);
  const Box briefing = readBox();
  EXPECT_EQ(briefing.lines, 4u);
  EXPECT_EQ(briefing.portrait, "genzu");

  walkToHunter(*hunt);
  EXPECT_TRUE(shell->is_jounin_exam_stage5);
  EXPECT_TRUE(Character::is_jounin_stage_5_1);
  EXPECT_FALSE(hunt->map_1->visible()) << "the map is hidden under the battle";
  EXPECT_EQ(Character::mission_id, "jounin_stage5");
  EXPECT_EQ(Character::battle_code, "stage5");
  EXPECT_EQ(enemyTeam(), std::vector<std::string> { "ene_101" });
  EXPECT_EQ(BattleManager::getBackgound(), "mission_136") << "the mission's background";
  EXPECT_TRUE(Character::teammate_controllable);
  // Holding the first battle here keeps it alive after the shell lets go of it, so the test can
  // tell it from the second and check that it has left the display.
  auto firstBattle = shell->combat;
  ASSERT_TRUE(firstBattle);

  // The snake is weakened: the rivals interrupt over the stopped battle.
  ASSERT_TRUE(shell->continueBattleChain("continueStage5Jounin"));
  EXPECT_EQ(shell->combat, firstBattle) << "the battle stays behind the dialogue";
  // The last of these five boxes triggers the change of battles. The check that the first battle
  // still stands must therefore come before this line and the check that it is gone after it.
  EXPECT_EQ(portraitsOfChain(), (std::vector<std::string> { "mudo", "kyotaro", "mudo", "kyotaro", "mudo" }));
  EXPECT_NE(shell->combat, firstBattle) << "the first battle is removed for the second";
  EXPECT_FALSE(firstBattle->parent());
  EXPECT_FALSE(Character::is_jounin_stage_5_1);
  EXPECT_TRUE(Character::is_jounin_stage_5_2) << "the snake enters with 40 % of its health";
  EXPECT_TRUE(Character::is_jounin_stage_5_2_set);
  EXPECT_EQ(enemyTeam(), (std::vector<std::string> { "ene_101", "ene_99", "ene_100" }));
  EXPECT_EQ(BattleManager::getBackgound(), "mission_136");

  ASSERT_TRUE(shell->continueBattleChain("finishStage5Jounin"));
  EXPECT_FALSE(shell->combat);
  EXPECT_FALSE(shell->is_jounin_exam_stage5);
  EXPECT_FALSE(Character::is_jounin_stage_5_2);
  EXPECT_TRUE(hunt->map_1->visible()) << "the closing scene plays on the map";
  std::vector<Box> closing;
  while (dialogueOpen()) closing.push_back(readBox());
  // The size must be right before the loop and the fixed indexes below read the boxes, so this is
  // an ASSERT.
  ASSERT_EQ(closing.size(), 10u);
  const std::vector<std::string> speakers { "mudo",  "kyotaro",  "mudo",     "shin",       "genzu",
                                            "yudai", "kazekage", "mizukage", "tsuchikage", "yudai" };
  for (size_t i = 0; i < closing.size(); ++i) EXPECT_EQ(closing[i].portrait, speakers[i]) << i;
  EXPECT_EQ(closing[5].lines, 2u);
  EXPECT_EQ(closing[7].lines, 2u);

  // The certificate plays; a click before it stops does nothing.
  ASSERT_TRUE(hunt->cert);
  EXPECT_TRUE(hunt->cert_mc->visible());
  EXPECT_FALSE(hunt->map_1->visible());
  // The name, rank and head are checked once the animation has reached FILL_FRAME, which is still
  // too early for a click to count.
  playUntilFrame(*hunt->cert_mc, ExamCertificate::FILL_FRAME);
  EXPECT_EQ(std::dynamic_pointer_cast<platform::display::TextField>(hunt->cert_mc->getChildByName("nameTxt"))->text(),
            "Name: Aiko");
  EXPECT_EQ(std::dynamic_pointer_cast<platform::display::TextField>(hunt->cert_mc->getChildByName("rankTxt"))->text(),
            "Rank: Tensai Jounin");
  auto head = hunt->cert_mc->getChild<platform::display::DisplayObjectContainer>("headHolder")->getChildByName("head");
  ASSERT_TRUE(head);
  EXPECT_DOUBLE_EQ(head->scaleX(), 3);
  EXPECT_DOUBLE_EQ(head->scaleY(), 3);
  click(hunt->cert_mc);
  runtime.advance(25);
  EXPECT_TRUE(finishCalls().empty()) << "clicked before frame 103";
  playUntilFrame(*hunt->cert_mc, ExamCertificate::CLICK_FRAME);
  // Twenty times the usual step of 25 passes, so a clip that was still running would have left the
  // frame.
  runtime.advance(500);
  EXPECT_EQ(hunt->cert_mc->currentFrame(), ExamCertificate::CLICK_FRAME) << "the animation stops";

  // A refused report: the error display, the certificate stays without its listener.
  finishReply = Value { { "status", 0 }, { "error", "E77" } };
  // No time passes between the two clicks, so the second comes before the refusal is shown. Only a
  // listener removed by the first click itself keeps the count at one.
  click(hunt->cert_mc);
  click(hunt->cert_mc);
  ASSERT_TRUE(runtime.runUntil([&] { return errorShown(); }, 5000)) << "the error display";
  runtime.advance(25);
  ASSERT_EQ(finishCalls().size(), 1u) << "one report for two clicks";
  EXPECT_EQ(ITEM_OF(FIRST_OF(finishCalls())->parametersValue(), 0),
            Value::array({ "key-4242", 4242, 10, Value::array({ "ene_45", "ene_59" }) }));
  EXPECT_FALSE(hunt->cert->listening());
  EXPECT_TRUE(hunt->cert_mc->visible());
  EXPECT_FALSE(inVillage());
  // A refusal does not end the stage: the certificate stays in view and the village is not opened.
  EXPECT_FALSE(hunt->ended());
}

}  // namespace
}  // namespace dw::test
