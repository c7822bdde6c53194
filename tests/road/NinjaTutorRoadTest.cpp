// The ninja tutor exam board over the local server: the board's movie from the content host, the chapter records
// the server keeps, the start of the open chapter (which the server accepts and the board hands to the stage
// loader), a locked chapter the server refuses, a chapter's finish as a stage reports it, and a promotion asked
// for before the last chapter is complete.
#include "account/CharacterSelect.h"
#include "account/LoginManager.h"
#include "com/amf/Reply.h"
#include "com/utils/Util.h"
#include "missions/NinjaTutorExam.h"
#include "net/AssetLoaders.h"
#include "road/VillageRoad.h"
#include "support/ListReads.h"
#include "support/NinjaTutorRoad.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

using platform::Value;

class NinjaTutorRoad : public NinjaTutorRoadOf<VillageRoadTest> {
 protected:
  NinjaTutorRoad() : NinjaTutorRoadOf("dw_ninja_tutor_road") {}
};

TEST_F(NinjaTutorRoad, TheBoardStartsTheOpenChapterAndTheServerKeepsTheProgress) {
  enter();
  // The board's runs play on the stage's frames.
  stage->addChild(shell);
  shell->loadExternalSwfPanel("NinjaTutorExam", "NinjaTutorExam");
  ASSERT_TRUE(until([&] { return board() != nullptr; }));
  auto exam = board();
  const bool wired = until([&] {
    runtime.advance(25);
    return exam->tilesWired();
  });
  ASSERT_TRUE(wired);
  EXPECT_EQ(exam->status(0), 1);
  EXPECT_EQ(exam->clipAt("panel.stageMc.stage1")->currentLabel(), "enable");
  EXPECT_EQ(exam->clipAt("panel.stageMc.stage2")->currentLabel(), "locked");

  // The locked second chapter: the server refuses and the board stays on its sheet.
  exam->clickTile(1);
  exam->showChapter2();
  exam->startChapter();
  ASSERT_TRUE(until([&] { return !overlayUp(); }));
  EXPECT_EQ(LAST_OF(shell->messages), "Complete the chapters before this one first.");
  EXPECT_FALSE(exam->destroyed());

  // The open first chapter: accepted, handed to the stage loader, the board gone.
  exam->showChapter1(1);
  exam->startChapter();
  ASSERT_TRUE(until([&] { return exam->destroyed(); }));
  EXPECT_FALSE(shell->extContent) << "the board's art left the screen host";

  // The stage reports its chapter by its finish number; the next chapter opens.
  EXPECT_TRUE(Reply(call("finishStage", Value::array({ 24, Value::array() }))).ok());
  EXPECT_EQ(status(0), 2);
  EXPECT_EQ(status(1), 1);
  const Value early = call("promoteToNinjaTutor");
  EXPECT_TRUE(Reply(early).is(2)) << "no promotion before the last chapter";
}

}  // namespace
}  // namespace dw::test
