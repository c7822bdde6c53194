// The ninja tutor chapters over the local server. The first stage's second chapter: the player's first chapter is
// reported done, the board started from the HUD's screen host opens the second, the server accepts its start and
// the board hands it to the stage loader (the movie mission_259 from the content host). The figure walks both maps;
// each of the four battles is fought on the battle screen with the player's first jutsu, on the virtual clock; the
// closing chain reports the chapter, after which the player is back in the village and the server has the chapter
// done and the next one open. The sixth stage's first chapter likewise over its five maps.

#include "Combat/Battle.h"
#include "com/amf/Reply.h"
#include "missions/NinjaTutorChapter.h"
#include "missions/NinjaTutorExam.h"
#include "road/BattleDataRoad.h"
#include "shell/Dialogue.h"
#include "support/NinjaTutorRoad.h"

namespace dw::test {
namespace {

using platform::Value;

class NinjaTutorChapterRoad : public NinjaTutorRoadOf<BattleDataRoadTest> {
 protected:
  NinjaTutorChapterRoad() : NinjaTutorRoadOf("dw_tutor_chapter_road") {}
  void readChain() {
    ASSERT_TRUE(until([&] { return shell->dialogue && shell->dialogue->parent(); }));
    while (shell->dialogue && shell->dialogue->parent()) shell->nextDialog();
  }
  void walkTo(const std::string& part) {
    ExamWalkMap* map = chapter->map();
    ASSERT_TRUE(map);
    auto target = map->map_mc()->getChildByPath(part);
    ASSERT_TRUE(target) << part;
    const auto box = target->getBounds(map->map_mc().get());
    map->onGotoPos({ box.x + box.width / 2, box.y + box.height / 2 });
    for (int i = 0; i < 2000 && map->walking(); ++i) runtime.advance(25);
    ASSERT_FALSE(map->walking()) << part;
  }
  bool figureDrawn(const std::string& holder) {
    auto h = chapter->map()->holder(holder);
    return h && h->numChildren() > 0 && h->getBounds(h.get()).width > 0;
  }
  // The open battle, fought with the first jutsu of the action bar on each of the player's turns until the map is
  // shown again.
  void fight() {
    auto battle = std::dynamic_pointer_cast<Battle>(shell->combat);
    ASSERT_TRUE(battle);
    ExamWalkMap* map = chapter->map();
    for (int i = 0; i < 20000 && !map->map_mc()->visible(); ++i) stepWithFirstJutsu(*battle);
    ASSERT_TRUE(map->map_mc()->visible()) << "the battle was won and the map is back";
    EXPECT_FALSE(shell->combat);
    EXPECT_FALSE(static_cast<ShellBattleFlags&>(*shell).*(chapter->script().flag))
        << "the battle's end clears its flag";
  }

  // The board from the HUD's screen host, holding still with its tiles wired.
  std::shared_ptr<NinjaTutorExam> openBoard() {
    shell->loadExternalSwfPanel("NinjaTutorExam", "NinjaTutorExam");
    EXPECT_TRUE(until([&] { return board() != nullptr; }));
    auto exam = board();
    if (!exam) return nullptr;
    EXPECT_TRUE(until([&] {
      runtime.advance(25);
      return exam->tilesWired();
    }));
    return exam;
  }

  std::shared_ptr<NinjaTutorChapter> chapter;
};

TEST_F(NinjaTutorChapterRoad, TheBoardOpensTheChapterItsFourBattlesAreFoughtAndTheServerHasItDone) {
  enter();
  // On the stage, so that the displayed frames walk the figure and play the board and the battles.
  stage->addChild(shell);
  ASSERT_TRUE(Reply(call("finishStage", Value::array({ 24, Value::array() }))).ok()) << "the first chapter is done";
  ASSERT_EQ(status(1), 1);

  auto exam = openBoard();
  ASSERT_TRUE(exam && exam->tilesWired());
  exam->clickTile(1);
  exam->showChapter2();
  exam->startChapter();
  ASSERT_TRUE(until([&] { return std::dynamic_pointer_cast<Mission_259>(shell->exam_stage) != nullptr; }));
  chapter = std::dynamic_pointer_cast<NinjaTutorChapter>(shell->exam_stage);
  EXPECT_TRUE(exam->destroyed());
  readChain();

  for (const auto& entry : { std::pair { "enemy_mc0", 1 }, { "enemy_mc1", 2 }, { "enemy_mc2", 3 } }) {
    const char* holder = entry.first;
    const int battle = entry.second;
    SCOPED_TRACE(holder);
    ASSERT_TRUE(until([&] { return figureDrawn(holder); }));
    walkTo(holder);
    ASSERT_TRUE(shell->combat);
    EXPECT_EQ(Character::mission_id, "ninja_tutor_s1c2_" + std::to_string(battle));
    fight();
    EXPECT_TRUE(chapter->enemyKilled(battle));
  }
  walkTo("linkAreaMc");
  ASSERT_EQ(chapter->mapNumber(), 2);
  readChain();
  ASSERT_TRUE(until([&] { return figureDrawn("enemy_mc"); }));
  walkTo("enemy_mc");
  ASSERT_TRUE(shell->combat);
  EXPECT_EQ(Character::mission_id, "ninja_tutor_s1c2_4");
  fight();
  readChain();
  ASSERT_TRUE(until([&] { return shell->keptScreen("Panels.Village") && !overlayUp(); }));
  EXPECT_EQ(shell->keptScreen("Panels.Village")->parent(), shell->loader().get());
  EXPECT_EQ(status(1), 2) << "the server has the chapter done";
  EXPECT_EQ(status(2), 1);
}

// The sixth stage's first chapter: the ten chapters before it reported done, the board's sixth tile opens it; the
// figure climbs its five maps, each gate taken once the map's enemy is beaten on the battle screen, and the
// closing line reports the chapter, after which the player is in the village and the server has the last chapter
// open.
TEST_F(NinjaTutorChapterRoad, TheSixthStagesFirstChapterIsClimbedOverItsFiveMapsAndTheServerHasItDone) {
  enter();
  stage->addChild(shell);
  for (int finish = 24; finish <= 33; ++finish)
    ASSERT_TRUE(Reply(call("finishStage", Value::array({ finish, Value::array() }))).ok()) << finish;
  ASSERT_EQ(status(10), 1);

  auto exam = openBoard();
  ASSERT_TRUE(exam && exam->tilesWired());
  exam->clickTile(6);
  ASSERT_EQ(exam->currentChapter(), 10);
  exam->startChapter();
  ASSERT_TRUE(until([&] { return std::dynamic_pointer_cast<Mission_264>(shell->exam_stage) != nullptr; }));
  chapter = std::dynamic_pointer_cast<NinjaTutorChapter>(shell->exam_stage);
  readChain();

  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE("map " + std::to_string(n));
    ASSERT_EQ(chapter->mapNumber(), n);
    if (n > 1) readChain();
    ASSERT_TRUE(until([&] { return figureDrawn("enemy_mc"); }));
    walkTo("enemy_mc");
    ASSERT_TRUE(shell->combat);
    EXPECT_EQ(Character::mission_id, "ninja_tutor_s6c1_" + std::to_string(n));
    fight();
    EXPECT_TRUE(chapter->enemyKilled(n));
    if (n < 5) walkTo("linkAreaMc.link_1");
  }
  readChain();
  ASSERT_TRUE(until([&] { return shell->keptScreen("Panels.Village") && !overlayUp(); }));
  EXPECT_EQ(shell->keptScreen("Panels.Village")->parent(), shell->loader().get());
  EXPECT_EQ(status(10), 2) << "the server has the chapter done";
  EXPECT_EQ(status(11), 1);
}

}  // namespace
}  // namespace dw::test
