/*
 * Drives a scroll pane and a colour picker the way a user would, partly through their setters and
 * partly through mouse, wheel and key input handed to a stage. The widgets are added to the stage
 * before any input is sent, because the stage finds the target of a press from its coordinates.
 * Changes come back through event listeners that count or record them. Expected positions follow
 * from the sizes of pane, content and bars, so changing one of those sizes changes the numbers in
 * the checks.
 */
#include <gtest/gtest.h>

#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "platform/gesture/PanGesture.h"
#include "platform/widgets/ColorPicker.h"
#include "platform/widgets/ScrollPane.h"
#include "support/ListReads.h"

using namespace platform;
using namespace platform::display;

namespace {
// The sprite has no size of its own; its extent comes from the rectangle drawn into it, which is
// what the pane has to measure.
std::shared_ptr<Sprite> block(double w, double h) {
  auto s = std::make_shared<Sprite>();
  s->graphics().beginFill(0x3366CC);
  s->graphics().drawRect(0, 0, w, h);
  return s;
}
}  // namespace

TEST(ScrollPane, PoliciesDecideTheBarsAndPositionsStayWithinTheContent) {
  struct Case {
    ScrollPane::Policy h, v;
    bool hBar, vBar;
    double maxH, maxV;
  };
  using P = ScrollPane::Policy;
  // The content is 300 by 800 in a pane of 200 by 300, so without bars the ranges are 100 and 500.
  // A shown bar takes 15 from the other direction: 300 - (200 - 15) = 115 and 800 - (300 - 15) =
  // 515. In the second row the horizontal bar is off, yet its range is still 115, because the
  // vertical bar narrows the view.
  const Case cases[] = {
    { P::Auto, P::Auto, true, true, 115, 515 },  // the vertical bar narrows the view, so a horizontal one is needed
    { P::Off, P::Auto, false, true, 115, 500 },
    { P::Off, P::Off, false, false, 100, 500 },
    { P::On, P::On, true, true, 115, 515 },
  };
  for (const auto& c : cases) {
    auto pane = std::make_shared<ScrollPane>();
    pane->setSize(200, 300);
    pane->setHorizontalScrollPolicy(c.h);
    pane->setVerticalScrollPolicy(c.v);
    pane->setSource(block(300, 800));
    EXPECT_EQ(pane->horizontalScrollBarShown(), c.hBar);
    EXPECT_EQ(pane->verticalScrollBarShown(), c.vBar);
    EXPECT_DOUBLE_EQ(pane->maxHorizontalScrollPosition(), c.maxH);
    EXPECT_DOUBLE_EQ(pane->maxVerticalScrollPosition(), c.maxV);
    // Positions out of range are clamped to the nearest end, not refused: 10000 becomes the
    // maximum and -5 becomes 0.
    pane->setVerticalScrollPosition(10000);
    EXPECT_DOUBLE_EQ(pane->verticalScrollPosition(), c.maxV);
    pane->setHorizontalScrollPosition(-5);
    EXPECT_DOUBLE_EQ(pane->horizontalScrollPosition(), 0);
  }
  struct Word {
    const char* word;
    P policy;
  };
  // Case does not matter, and the words here other than "auto" and "on" turn the bar off, the
  // empty one included.
  for (const auto& w : { Word { "auto", P::Auto }, Word { "ON", P::On }, Word { "off", P::Off }, Word { "", P::Off },
                         Word { "false", P::Off } })
    EXPECT_EQ(ScrollPane::policyFromWord(w.word), w.policy) << w.word;
}

TEST(ScrollPane, ContentShrinkingOnRefreshPullsThePositionBackAndScrollingNotifies) {
  auto stage = Stage::create(nullptr);
  auto pane = std::make_shared<ScrollPane>();
  pane->setSize(200, 300);
  auto content = block(100, 800);
  pane->setSource(content);
  stage->addChild(pane);
  int scrolls = 0;
  // The count is checked right after the setter, so the event has to be sent before the setter
  // returns.
  pane->addEventListener(Event::SCROLL, [&](Event&) { ++scrolls; });
  pane->setVerticalScrollPosition(400);
  EXPECT_EQ(scrolls, 1);

  // Content shown through the view: its point (10, 410) sits at the pane's (10, 10).
  EXPECT_EQ(stage->hitTarget(10, 10), content);

  // A positive wheel delta moves toward the top, by WHEEL_STEP for each unit.
  stage->handleMouseWheel(50, 50, 3);
  EXPECT_DOUBLE_EQ(pane->verticalScrollPosition(), 400 - 3 * ScrollPane::WHEEL_STEP);

  // The same sprite is redrawn 350 high, which leaves 350 - 300 = 50 to scroll. The old position
  // lies beyond that, so refreshPane has to pull it back as well as work out the new range.
  content->graphics().clear();
  content->graphics().beginFill(0);
  content->graphics().drawRect(0, 0, 100, 350);
  pane->refreshPane();
  EXPECT_DOUBLE_EQ(pane->maxVerticalScrollPosition(), 50);
  EXPECT_DOUBLE_EQ(pane->verticalScrollPosition(), 50);

  // Panning scrolls the content along with the pointer, as the text and reward panes do.
  pane->setVerticalScrollPosition(50);
  PanGesture pan(pane);
  // The offset is subtracted so that the content follows the pointer. Dragging up by 30 asks for
  // 50 + 30 = 80, which is clamped to 50; dragging down by 30 gives 50 - 30 = 20.
  pan.onChanged = [&](PanGesture& g) { pane->setVerticalScrollPosition(pane->verticalScrollPosition() - g.offsetY()); };
  stage->handleMouseDown(50, 200);
  stage->handleMouseMove(50, 170);
  stage->handleMouseUp(50, 170);
  EXPECT_DOUBLE_EQ(pane->verticalScrollPosition(), 50);  // already at the bottom
  stage->handleMouseDown(50, 100);
  stage->handleMouseMove(50, 130);
  stage->handleMouseUp(50, 130);
  EXPECT_DOUBLE_EQ(pane->verticalScrollPosition(), 20);
}

TEST(ColorPicker, ReadsHexDigitsPicksFromThePaletteAndFromTypedDigits) {
  struct Case {
    const char* text;
    std::optional<uint32_t> color;
  };
  // A leading "#" or "0x" is dropped and the rest is read as one plain number of up to six digits.
  // "abc" therefore gives 0x000ABC and not the doubled 0xAABBCC of CSS shorthand.
  const Case cases[] = { { "FF0000", 0xFF0000 },     { "#00ff00", 0x00FF00 }, { "0x0000FF", 0x0000FF },
                         { "abc", 0xABC },           { "", std::nullopt },    { "GG0000", std::nullopt },
                         { "1234567", std::nullopt } };
  for (const auto& c : cases) EXPECT_EQ(ColorPicker::parseHex(c.text), c.color) << c.text;

  auto stage = Stage::create(nullptr);
  auto picker = std::make_shared<ColorPicker>();
  picker->setPosition(100, 100);
  stage->addChild(picker);
  std::vector<uint32_t> changes;
  // The listener reads the colour back from the picker, so the new colour must be stored before
  // the event goes out.
  picker->addEventListener(Event::CHANGE, [&](Event&) { changes.push_back(picker->selectedColor()); });
  EXPECT_EQ(picker->hexValue(), "000000");
  // Six steps for each of red, green and blue: 6 * 6 * 6 = 216.
  EXPECT_EQ(picker->colors().size(), 216u);

  auto click = [&](double x, double y) {
    stage->handleMouseMove(x, y);
    stage->handleMouseDown(x, y);
    stage->handleMouseUp(x, y);
  };
  click(110, 110);  // the swatch
  ASSERT_TRUE(picker->isOpen());
  // Pure red starts the third block of the lower band.
  double cellX = 12 * ColorPicker::CELL + ColorPicker::CELL / 2, cellY = 6 * ColorPicker::CELL + ColorPicker::CELL / 2;
  ASSERT_EQ(picker->colorAt(cellX, cellY), 0xFF0000u);
  EXPECT_EQ(picker->colorAt(ColorPicker::CELL / 2, ColorPicker::CELL / 2), 0x000000u);
  // This and the next look-up go by child order: the palette is the picker's second child and the
  // colour cells are the palette's third. Reordering the children breaks the test even if the
  // picker still works.
  auto grid = picker->getChildAt(1);  // the palette
  ASSERT_TRUE(grid);
  // colorAt works in the coordinates of the cells, while the stage takes global ones, so the point
  // is converted before the click.
  Point cell = std::dynamic_pointer_cast<DisplayObjectContainer>(grid)->getChildAt(2)->localToGlobal({ cellX, cellY });
  click(cell.x, cell.y);
  EXPECT_FALSE(picker->isOpen());
  EXPECT_EQ(changes, (std::vector<uint32_t> { 0xFF0000 }));
  EXPECT_EQ(picker->hexValue(), "FF0000");
  EXPECT_EQ(int(picker->selectedColor()), 16711680);

  // Typed digits and Enter.
  click(110, 110);
  // Opening the picker has to move the focus to its text field, which is how the typed digits
  // reach it.
  auto hex = stage->focus();
  ASSERT_TRUE(hex);
  auto field = std::dynamic_pointer_cast<TextField>(hex);
  ASSERT_TRUE(field);
  // Emptied first, so that the six typed digits make up the whole text.
  field->setText("");
  stage->handleTextInput("00ff00");
  stage->handleKeyDown(Keyboard::ENTER);
  EXPECT_EQ(LAST_OF(changes), 0x00FF00u);
  EXPECT_FALSE(picker->isOpen());
}
