// The shared tooltip: where it lies against each stage edge, how it wraps, that taking it hides it, and the shell's
// reward hover texts and handlers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Storage/Library.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/TextMeasurer.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Runtime.h"
#include "platform/tween/Tweener.h"
#include "shell/ToolTip.h"
#include "shell/main.h"
#include "support/ShellFixture.h"

namespace dw::test {
namespace {

using platform::display::MouseEvent;
using platform::display::Sprite;

// Works on the shared tooltip, whose settings outlast a single test. SetUp therefore puts back the
// delays, the following and the line mode. The fixed width is not among them, so a test that
// depends on it sets it first.
class ToolTipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime.makeCurrent();
    // The places below are figured with the built-in measurer; a renderer made by a test before this one in the same
    // program leaves its own fonts' measurer in place, whose lines stop short of their field's right edge.
    platform::display::TextMeasurer::setDefault(nullptr);
    tip = ToolTip::getInstance();
    stage->addChild(tip);
    // Without delays a label is fully shown or hidden at once, and most tests need not advance the
    // clock.
    tip->showDelay = tip->hideDelay = 0;
    tip->setFollowMouse(false);
    tip->multiLine(false);
  }
  // The tooltip is shared, so it has to let go of this test's stage before the stage is destroyed
  // with the fixture.
  void TearDown() override {
    tip->hide();
    tip->destroy();
    tip->removeFromParent();
  }
  // Steps of 25 ms, one frame at 40 a second, so that per-frame work runs between steps and not in
  // one jump.
  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime.advance(25);
  }

  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime runtime { clock };
  // Declared after the runtime it is built on, and so destroyed before it.
  platform::Tweener tweener { runtime };
  std::shared_ptr<platform::display::Stage> stage = platform::display::Stage::create(&runtime);
  std::shared_ptr<ToolTip> tip;
};

// The usual place is above the pointer and to its right. It flips left where the label would cross
// the right edge and below where it would cross the top. The left and bottom edges change nothing,
// since the label already extends away from them.
TEST_F(ToolTipTest, FlipsAtTheRightAndTopEdgesOnly) {
  const std::string label =
      "A blade forged in the northern passes, light enough to throw and strong enough to parry twice.";
  tip->setFollowMouse(true);
  tip->fixedWidth(350);
  tip->multiLine(true);
  struct Case {
    const char* where;
    double mouseX, mouseY;
    bool left, below;
  };
  // On the 1920 wide stage a 350 wide label at 960 ends at 1310 and fits. At 1820 it would end at
  // 2170, so it goes left and starts at 1820 - 350 = 1470.
  const Case cases[] = {
    { "middle: above and to the right", 960, 540, false, false },
    { "100 px from the right edge: to the left", 1820, 540, true, false },
    { "20 px below the top edge: below", 960, 20, false, true },
    { "top right corner: left and below", 1900, 10, true, true },
    { "left edge: stays right", 3, 540, false, false },
    { "bottom edge: stays above", 960, 1078, false, false },
  };
  for (const Case& c : cases) {
    // The pointer moves first, because show() without offsets places the label at the pointer's
    // current position.
    stage->handleMouseMove(c.mouseX, c.mouseY);
    tip->show(label);
    const double w = tip->labelField()->width(), h = tip->labelField()->height();
    ASSERT_EQ(w, 350) << "the label wraps at the fixed width";
    // Needed for the rows near the top: only a label taller than 20 pixels fails to fit above a
    // pointer at y 20.
    ASSERT_GT(h, 20) << "several lines";
    EXPECT_EQ(tip->placedLeft(), c.left) << c.where;
    EXPECT_EQ(tip->placedBelow(), c.below) << c.where;
    // Places are rounded to whole pixels. Flipped left, the label's right edge meets the pointer;
    // otherwise its left edge does.
    EXPECT_EQ(tip->x(), std::round(c.left ? c.mouseX - w : c.mouseX)) << c.where;
    EXPECT_EQ(tip->y(), std::round(c.below ? c.mouseY : c.mouseY - h)) << c.where;
    EXPECT_TRUE(tip->visible()) << c.where;
  }
}

// Texts of the screen under the tooltip's place: it moves off them to the nearest free place, and keeps its own
// where every place would cover one.
TEST_F(ToolTipTest, StandsOffTheTextsOfTheScreenWhereItCan) {
  using platform::display::Rectangle;
  using platform::display::TextField;
  // Makes a wrapped field exactly as tall as its lines. The width and text are set before the
  // height, because the wrapping decides how tall the text is.
  auto textAt = [](double x, double y, double w, const std::string& text) {
    auto field = std::make_shared<TextField>();
    field->setMultiline(true);
    field->setWordWrap(true);
    field->setPosition(x, y);
    field->setWidth(w);
    field->setText(text);
    field->setHeight(field->textHeight() + 2 * TextField::GUTTER);
    return field;
  };
  // Far more lines than the stage can hold, so a field with this text blocks its whole width from
  // top to bottom.
  std::string wall;
  for (int line = 0; line < 120; ++line) wall += std::string(400, 'W') + "\n";
  struct Case {
    const char* where;
    std::vector<std::shared_ptr<TextField>> texts;
    bool moves;
  };
  // In the row with the 1200 wide wall, free room is left only between x 1200 and 1920, so the
  // label has to move sideways past the point. In the last row no place is free, and the label
  // keeps the usual one.
  const Case cases[] = {
    { "a text far from the point", { textAt(100, 100, 200, "Gold") }, false },
    { "a neighbour's name at the place", { textAt(965, 520, 200, "Ember Fang") }, true },
    { "a row of tabs across the place and beside it", { textAt(0, 500, 1920, std::string(300, 'T')) }, true },
    { "the point's own figure under it", { textAt(955, 525, 12, "G") }, true },
    { "texts from the left edge past the point, top to bottom", { textAt(0, 0, 1200, wall) }, true },
    { "texts over the whole stage", { textAt(0, 0, 1920, wall) }, false },
  };
  stage->handleMouseMove(960, 540);
  for (const Case& c : cases) {
    // Added at the bottom of the stage, so the texts lie under the tooltip like the rest of a
    // screen.
    for (const auto& t : c.texts) stage->addChildAt(t, 0);
    // With following off, the two numbers are a point on the stage and not an offset from the
    // pointer.
    tip->show("Kunai", 960, 540);
    const Rectangle box = tip->getBounds(stage.get());
    const bool covers = std::any_of(c.texts.begin(), c.texts.end(),
                                    [&](const auto& t) { return box.intersects(t->getBounds(stage.get())); });
    if (c.moves) {
      EXPECT_FALSE(covers) << c.where;
      // Being clear of the texts is not enough: the label must also stay within 300 pixels of the
      // point's height, or it would no longer seem to belong to it.
      EXPECT_LT(std::abs(box.y - 540), 300) << c.where << ": near the point";
    } else {
      EXPECT_EQ(tip->x(), 960) << c.where;
      EXPECT_EQ(tip->y(), std::round(540 - tip->labelField()->height())) << c.where;
    }
    EXPECT_GE(box.x, 0) << c.where;
    EXPECT_GE(box.y, 0) << c.where;
    // Clears the stage for the next row, which would otherwise also have to avoid these texts.
    for (const auto& t : c.texts) t->removeFromParent();
  }
}

TEST_F(ToolTipTest, FollowsThePointerUntilHiddenOrOffTheStage) {
  tip->setFollowMouse(true);
  stage->handleMouseMove(400, 500);
  // While following, the same arguments are an offset from the pointer: 400 + 5 = 405.
  tip->show("Kunai", 5, -5);
  EXPECT_EQ(tip->x(), 405);
  stage->handleMouseMove(600, 700);
  frames(2);
  EXPECT_EQ(tip->x(), 605) << "re-placed on every frame, offset kept";
  // The vertical offset is kept too: 700 - 5 = 695 is where the label's bottom edge lies.
  EXPECT_EQ(tip->y(), std::round(695 - tip->labelField()->height()));
  tip->hide();
  EXPECT_FALSE(tip->following());
  EXPECT_FALSE(tip->visible());
  // Had it still followed, x would now be 100 + 5 = 105.
  stage->handleMouseMove(100, 100);
  frames(2);
  EXPECT_EQ(tip->x(), 605) << "a hidden tooltip stays where it was";

  tip->show("Kunai");
  EXPECT_TRUE(tip->following());
  // Removed without hide(), so leaving the stage must end the following by itself.
  tip->removeFromParent();
  EXPECT_FALSE(tip->following()) << "off the stage it stops following";
}

TEST_F(ToolTipTest, ShortLabelsStayOnOneLineInMultiLineMode) {
  tip->fixedWidth(20);
  EXPECT_EQ(tip->fixedWidthValue(), 50) << "the width never goes below 50";
  tip->fixedWidth(200);
  tip->multiLine(true);
  struct Case {
    const char* label;
    bool wraps;
  };
  // The limit lies between 15 and 16 characters. Tags don't count: the last row is much longer as
  // a string but has 15 visible characters, so it stays on one line.
  const Case cases[] = {
    { "Gold!", false },
    { "Fifteen chars!!", false },
    { "Sixteen chars!!!", true },
    { "<font color='#ff0000'>Fifteen chars!!</font>", false },
  };
  // The same tooltip is used for each row, so a short label after a wrapped one also shows that
  // the wrapping is switched off again.
  for (const Case& c : cases) {
    tip->show(c.label);
    EXPECT_EQ(tip->labelField()->wordWrap(), c.wraps) << c.label;
    if (c.wraps)
      EXPECT_EQ(tip->labelField()->width(), 200) << c.label;
    else
      EXPECT_LT(tip->labelField()->width(), 200) << c.label << ": its natural width";
  }
  EXPECT_EQ(ToolTip::stripTags("<b>a</b><font color='#fff'>bc</font>"), "abc");
}

TEST_F(ToolTipTest, TakingTheInstanceHidesItAndKeepsItsSettings) {
  tip->setFollowMouse(true);
  tip->fixedWidth(350);
  tip->multiLine(true);
  tip->show("Shown by the first screen");
  ASSERT_TRUE(tip->visible());
  // Taking the instance again hides what the previous screen left showing, at once and without a
  // fade. The argument is read back through pvp(), while following, width and line mode stay as
  // they were.
  auto again = ToolTip::getInstance(true);
  EXPECT_EQ(again, tip);
  EXPECT_FALSE(tip->visible());
  EXPECT_EQ(tip->alpha(), 0);
  EXPECT_TRUE(tip->pvp());
  EXPECT_TRUE(tip->followMouse());
  EXPECT_EQ(tip->fixedWidthValue(), 350);
  EXPECT_TRUE(tip->_multiLine);
  // The tooltip takes no pointer input, so it can't come between the pointer and the object it
  // describes.
  EXPECT_FALSE(tip->mouseEnabled());
  EXPECT_FALSE(tip->mouseChildren());
}

TEST_F(ToolTipTest, FadesOverItsDelays) {
  // The delays are in seconds while the clock advances in milliseconds: 0.5 matches advance(500)
  // and 0.25 matches advance(250).
  tip->showDelay = 0.5;
  tip->hideDelay = 0.25;
  tip->show("Kunai");
  EXPECT_EQ(tip->alpha(), 0);
  runtime.advance(500);
  EXPECT_EQ(tip->alpha(), 1);
  EXPECT_TRUE(tip->visible());
  tip->hide();
  runtime.advance(250);
  EXPECT_EQ(tip->alpha(), 0);
  // Visibility goes off as well once the fade has reached 0.
  EXPECT_FALSE(tip->visible());
}

TEST_F(ToolTipTest, MeasuresTheStageItIsAddedToAndItsResizes) {
  // SetUp added the tooltip at the stage's first size. It is taken off so that adding it again
  // makes it measure the new one.
  tip->removeFromParent();
  ToolTip::getInstance();
  stage->setStageSize(800, 600);
  stage->addChild(tip);
  EXPECT_EQ(tip->measuredStageWidth(), 800);
  stage->setStageSize(1280, 720);
  // The test sends the event itself, after the new size is set, because the tooltip reads the size
  // when the event arrives.
  stage->dispatchEvent(platform::display::Event::RESIZE);
  EXPECT_EQ(tip->measuredStageHeight(), 720);
}

TEST(RewardTooltipText, CurrenciesAndItemKinds) {
  // Fills the shared item library, which is emptied again at the end so that these records don't
  // reach other tests.
  Library::constructData(platform::Value::parse(R"([
    {"id":"back_3","name":"Ember Cloak","level":12,"description":"Warm."},
    {"id":"set_2_1","name":"River Garb","level":7,"description":"Flows."},
    {"id":"material_4","name":"Iron Sand","level":1,"description":"Heavy."}])"));
  struct Case {
    const char* id;
    const char* text;
  };
  // The part before the first underscore picks the form. Currencies show their label and the
  // amount taken from the id, so "gold_1000" needs no record. The others look up the whole id,
  // "set_2_1" included, for name, level and description.
  const Case cases[] = {
    { "tokens_500", "(Tokens) 500" },
    { "gold_1000", "(Golds) 1000" },
    { "tp_5", "(Talent Points) 5" },
    { "back_3", "Ember Cloak\n(Back Item)\n\nLevel 12\n\nWarm." },
    { "set_2_1", "River Garb\n(Clothing)\n\nLevel 7\n\nFlows." },
    { "material_4", "Iron Sand\n(Item)\n\nLevel 1\n\nHeavy." },
  };
  for (const Case& c : cases) EXPECT_EQ(main::getTooltipTextForItem(c.id), c.text) << c.id;
  Library::reset();
}

// Adds nothing to the shell fixture; it only gives the hover test a suite name of its own.
class ShellHoverTest : public ShellTest {};

TEST_F(ShellHoverTest, TheRewardHoverShowsTheSecondIdWhenThereIsOne) {
  auto tip = ToolTip::getInstance();
  auto icon = std::make_shared<Sprite>();
  stage->addChild(icon);
  icon->setProperty("item_id", std::string("gold_1000"));
  icon->setProperty("item_id_2", std::string("tokens_20"));
  // Connects the shell's handler the way an icon on a screen would, so the ids are read from the
  // object the event was sent to.
  icon->addEventListener(MouseEvent::MOUSE_OVER, [&](platform::display::Event& e) { shell->newToolTiponOver(e); });
  MouseEvent over { std::string(MouseEvent::MOUSE_OVER) };
  icon->dispatchEvent(over);
  EXPECT_EQ(tip->label(), "(Tokens) 20");
  EXPECT_EQ(tip->fixedWidthValue(), 350);
  EXPECT_TRUE(tip->followMouse());
  // The test never added the tooltip to the stage, so the handler must have done it, as the last
  // child and so above everything else.
  EXPECT_EQ(tip->parent(), stage.get()) << "on top of the stage";
  EXPECT_EQ(stage->getChildIndex(tip.get()), stage->numChildren() - 1);

  // With the second id gone, the same event falls back to item_id.
  icon->deleteProperty("item_id_2");
  icon->dispatchEvent(over);
  EXPECT_EQ(tip->label(), "(Golds) 1000");
  EXPECT_TRUE(tip->visible());
  shell->toolTiponOut();
  EXPECT_FALSE(tip->visible());
  // The shared tooltip leaves the stage here, since this fixture doesn't do it as the one above
  // does.
  tip->removeFromParent();
}

}  // namespace
}  // namespace dw::test
