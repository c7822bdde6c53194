// The search filter of the encyclopedia's item and skill browsers: its toggle shows and hides its "on" mark in turn.
#include <gtest/gtest.h>

#include "encyclopedia/SearchBox.h"
#include "platform/display/DisplayObject.h"

namespace dw {
namespace {

TEST(SearchBox, TheFilterToggleShowsAndHidesItsMarkInTurn) {
  auto on = std::make_shared<platform::display::DisplayObject>();
  on->setVisible(false);
  EXPECT_TRUE(SearchBox::toggle(on));
  EXPECT_TRUE(on->visible());
  EXPECT_FALSE(SearchBox::toggle(on));
  EXPECT_FALSE(on->visible());
}

}  // namespace
}  // namespace dw
