// The right-click menu: a right press opens the menu of the object under the pointer or of its nearest ancestor,
// choosing an item closes the menu and runs the item, a press elsewhere closes it, and nothing opens where no object
// has a menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "platform/input/StageInput.h"
#include "platform/menu/ContextMenu.h"

using namespace platform;
using namespace platform::display;

namespace {

struct ContextMenuTest : ::testing::Test {
  std::shared_ptr<Stage> stage = Stage::create(nullptr);
  std::shared_ptr<Sprite> owner = std::make_shared<Sprite>(), child = std::make_shared<Sprite>(),
                          stranger = std::make_shared<Sprite>();
  StageInput input { *stage };
  std::vector<std::string> chosen;

  void SetUp() override {
    owner->graphics().beginFill(0x333333);
    owner->graphics().drawRect(0, 0, 800, 800);
    child->graphics().beginFill(0xFF0000);
    child->graphics().drawRect(100, 100, 50, 50);
    owner->addChild(child);
    stranger->graphics().beginFill(0x00FF00);
    stranger->graphics().drawRect(1000, 0, 200, 200);
    stage->addChild(owner);
    stage->addChild(stranger);
    input.setViewport(StageViewport::compute(ScaleMode::ExactFit, 1920, 1080, 1920, 1080));
    auto menu = std::make_shared<ContextMenu>();
    menu->addItem("First", true, [this] { chosen.push_back(ContextMenu::shown() ? "first, menu open" : "first"); });
    menu->addItem("Second", true, [this] { chosen.push_back("second"); });
    ContextMenu::setFor(owner, menu);
  }
  void TearDown() override { ContextMenu::close(); }
  void press(double x, double y, InputEvent::Button button) {
    InputEvent e;
    e.kind = InputEvent::Kind::MouseDown;
    e.x = x;
    e.y = y;
    e.button = button;
    input.handle(e);
    e.kind = InputEvent::Kind::MouseUp;
    input.handle(e);
  }
  static void click(const DisplayObjectPtr& target) {
    MouseEvent event { std::string(MouseEvent::CLICK) };
    target->dispatchEvent(event);
  }
};

TEST_F(ContextMenuTest, ARightPressOpensTheNearestMenuAndAChoiceRunsItsItemAfterClosing) {
  press(120, 120, InputEvent::Button::Left);
  EXPECT_FALSE(ContextMenu::shown()) << "a left press opens nothing";
  press(120, 120, InputEvent::Button::Right);  // over the child: its parent's menu
  auto shown = ContextMenu::shown();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->parent(), stage.get());
  EXPECT_EQ(stage->getChildIndex(shown.get()), stage->numChildren() - 1) << "above everything";
  EXPECT_EQ(shown->x(), 120);
  ASSERT_TRUE(shown->getChildByName("item_1"));
  click(shown->getChildByName("item_0"));
  EXPECT_EQ(chosen, std::vector<std::string> { "first" });
  EXPECT_FALSE(ContextMenu::shown());
  EXPECT_FALSE(shown->parent());

  // A press elsewhere closes it without a choice; a press on the menu does not.
  press(300, 300, InputEvent::Button::Right);
  ASSERT_TRUE(ContextMenu::shown());
  press(310, 300 + ContextMenu::ITEM_HEIGHT + 3, InputEvent::Button::Left);  // the separator line
  ASSERT_TRUE(ContextMenu::shown()) << "pressed on the menu itself";
  press(700, 700, InputEvent::Button::Left);
  EXPECT_FALSE(ContextMenu::shown());
  EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(ContextMenuTest, NoMenuWhereNoObjectHasOneAndAGoneOwnerTakesItsMenuAlong) {
  press(1100, 100, InputEvent::Button::Right);
  EXPECT_FALSE(ContextMenu::shown());
  std::weak_ptr<ContextMenu> menu = ContextMenu::of(owner.get());
  ASSERT_FALSE(menu.expired());
  ContextMenu::setFor(owner, nullptr);
  press(120, 120, InputEvent::Button::Right);
  EXPECT_FALSE(ContextMenu::shown());
  EXPECT_TRUE(menu.expired());
}

}  // namespace
