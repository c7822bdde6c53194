// The tests' click: it reaches a part only through the stage's hit test, and says where a click went instead.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "support/StageClick.h"

using namespace platform::display;

namespace {

struct Board {
  std::shared_ptr<Stage> stage = Stage::create(nullptr);
  std::shared_ptr<Sprite> cell = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> clickMask = std::make_shared<Sprite>();
  int clicks = 0;
  // An item cell as the encyclopedia's art has it: an icon face, and over it the hit area the screen listens on.
  explicit Board(bool maskFilled) {
    stage->setName("stage");
    cell->setName("cell0");
    cell->setPosition(200, 100);
    auto face = std::make_shared<Shape>();
    face->graphics().beginFill(0x446688);
    face->graphics().drawRect(10, 10, 60, 60);
    cell->addChild(face);
    clickMask->setName("clickMask");
    if (maskFilled)
      clickMask->graphics().beginFill(0, 0);
    else
      clickMask->graphics().lineStyle(1, 0xffffff);
    clickMask->graphics().drawRect(0, 0, 80, 80);
    if (maskFilled) clickMask->graphics().endFill();
    cell->addChild(clickMask);
    stage->addChild(cell);
    clickMask->addEventListener(MouseEvent::CLICK, [this](Event&) { ++clicks; });
  }
};

TEST(StageClickTest, AFilledHitAreaHearsTheClick) {
  Board board(true);
  EXPECT_TRUE(dw::test::clickOnStage(board.clickMask));
  EXPECT_EQ(board.clicks, 1);
}

TEST(StageClickTest, AFillLessHitAreaFailsWithThePathTheClickReached) {
  // The hit area is an outline only: the pointer passes through it to the icon face, which the cell takes.
  Board board(false);
  const ::testing::AssertionResult result = dw::test::clickOnStage(board.clickMask);
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("click cell0.clickMask at 240, 140 reaches cell0"), std::string::npos)
      << result.message();
  EXPECT_EQ(board.clicks, 0);
}

TEST(StageClickTest, ABareShapeAsTheHitAreaFailsAsItTakesNoPointer) {
  // The encyclopedia cell's clickMask as its art first had it: a shape of a transparent fill, which the hit test
  // passes over to the cell, so a listener on the shape never hears the player.
  Board board(true);
  auto bare = std::make_shared<Shape>();
  bare->setName("clickMask");
  bare->graphics().beginFill(0xffffff, 0);
  bare->graphics().drawRect(0, 0, 80, 80);
  bare->graphics().endFill();
  board.cell->removeChild(board.clickMask);
  board.cell->addChild(bare);
  int heard = 0;
  bare->addEventListener(MouseEvent::CLICK, [&](Event&) { ++heard; });
  const ::testing::AssertionResult result = dw::test::clickOnStage(bare);
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("reaches cell0"), std::string::npos) << result.message();
  EXPECT_EQ(heard, 0);
}

TEST(StageClickTest, APartLyingOverTheTargetTakesTheClick) {
  Board board(true);
  auto row = std::make_shared<Sprite>();
  row->setName("row3");
  row->graphics().beginFill(0x222222);
  row->graphics().drawRect(150, 120, 400, 30);
  board.stage->addChild(row);
  const ::testing::AssertionResult result = dw::test::clickOnStage(board.clickMask);
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("reaches row3"), std::string::npos) << result.message();
  EXPECT_EQ(board.clicks, 0);
}

TEST(StageClickTest, APartOffTheStageOrWithoutSizeIsNotClicked) {
  Board board(true);
  EXPECT_FALSE(dw::test::clickOnStage(nullptr));
  auto loose = std::make_shared<Sprite>();
  loose->setName("loose");
  loose->graphics().beginFill(0);
  loose->graphics().drawRect(0, 0, 10, 10);
  EXPECT_NE(std::string(dw::test::clickOnStage(loose).message()).find("not on the stage"), std::string::npos);
  auto empty = std::make_shared<Sprite>();
  board.stage->addChild(empty);
  EXPECT_NE(std::string(dw::test::clickOnStage(empty).message()).find("has no size"), std::string::npos);
  board.cell->setVisible(false);
  EXPECT_FALSE(dw::test::clickOnStage(board.clickMask));
  EXPECT_EQ(board.clicks, 0);
}

TEST(StageClickTest, ABackdropIsClickedWhereItsPanelLeavesItBare) {
  // A popup's backdrop under its panel: its middle is the panel's, its corner its own.
  auto stage = Stage::create(nullptr);
  auto backdrop = std::make_shared<Sprite>();
  backdrop->setName("bg");
  backdrop->graphics().beginFill(0, 0.5);
  backdrop->graphics().drawRect(0, 0, 400, 300);
  backdrop->graphics().endFill();
  auto panel = std::make_shared<Sprite>();
  panel->setName("panel");
  panel->graphics().beginFill(0x886644);
  panel->graphics().drawRect(100, 50, 200, 200);
  panel->graphics().endFill();
  stage->addChild(backdrop);
  stage->addChild(panel);
  int heard = 0;
  backdrop->addEventListener(MouseEvent::CLICK, [&](Event&) { ++heard; });
  const ::testing::AssertionResult middle = dw::test::clickOnStage(backdrop);
  EXPECT_FALSE(middle);
  EXPECT_NE(std::string(middle.message()).find("reaches panel"), std::string::npos) << middle.message();
  EXPECT_TRUE(dw::test::clickBackdrop(*backdrop));
  EXPECT_EQ(heard, 1);
  panel->graphics().clear();
  panel->graphics().beginFill(0x886644);
  panel->graphics().drawRect(0, 0, 400, 300);
  panel->graphics().endFill();
  EXPECT_FALSE(dw::test::clickBackdrop(*backdrop)) << "a backdrop covered whole is not clicked";
  EXPECT_EQ(heard, 1);
}

TEST(StageClickTest, AClickMeantToMissFailsWhenItWouldReachThePart) {
  // A locked look over the hit area takes the click the player makes at the part's place; an open part would hear it,
  // and the check that the click misses fails then.
  Board board(true);
  EXPECT_FALSE(dw::test::clickOnStageMissing(*board.clickMask));
  EXPECT_EQ(board.clicks, 0) << "a click that would reach the part is not made";
  auto lock = std::make_shared<Sprite>();
  lock->setName("lockLook");
  lock->graphics().beginFill(0x555555);
  lock->graphics().drawRect(0, 0, 80, 80);
  lock->graphics().endFill();
  board.cell->addChild(lock);
  int lockHeard = 0;
  lock->addEventListener(MouseEvent::CLICK, [&](Event&) { ++lockHeard; });
  EXPECT_TRUE(dw::test::clickOnStageMissing(*board.clickMask));
  EXPECT_EQ(lockHeard, 1) << "what lies on top hears the click";
  EXPECT_EQ(board.clicks, 0);
}

}  // namespace
