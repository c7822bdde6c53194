// The creation screen's preview over the local content host: the default movies dress the body as they arrive,
// a hair without back hair keeps its front hair, and the pickers repaint the hair shown and the hairs to come.
#include "Managers/OutfitManager.h"
#include "account/CharacterCreate.h"
#include "support/LoginFixture.h"

namespace dw::test {
namespace {

using platform::display::DisplayObjectContainer;

bool paintedIn(const std::shared_ptr<DisplayObjectContainer>& holder, uint32_t colour) {
  if (!holder || holder->numChildren() == 0) return false;
  auto hook = OutfitManager::findNamedDescendant(holder->getChildAt(0).get(), "hair_color_1");
  return hook && hook->colorTransform().redMultiplier == 0 && hook->colorTransform().color() == colour;
}

TEST_F(LoginRoadTest, CreationPreviewDressesTheBodyAndRepaintsTheHair) {
  shell->loadPanel("Panels.CharacterCreate");
  auto create = top<CharacterCreate>();
  ASSERT_TRUE(create);
  auto body = std::dynamic_pointer_cast<DisplayObjectContainer>(create->part("char_mc"));
  ASSERT_TRUE(body);
  auto holder = [&](std::string_view path) {
    return std::dynamic_pointer_cast<DisplayObjectContainer>(body->getChildByPath(path));
  };
  auto filled = [&](std::string_view path) {
    auto h = holder(path);
    return h && h->numChildren() > 0;
  };
  ASSERT_TRUE(runtime.runUntil(
      [&] {
        return filled("weapon") && filled("back") && filled("upper_body") && filled("head.face") && filled("head.hair");
      },
      10000));
  EXPECT_FALSE(filled("back_hair")) << "the default men's hair has no back hair; its front hair stays";
  EXPECT_TRUE(paintedIn(holder("head.hair"), 0x000000)) << "\"0|0\" paints the hair black";

  create->colorChangeHandler1(0xFF0000);
  EXPECT_EQ(create->hairColors(), "16711680|0");
  EXPECT_TRUE(paintedIn(holder("head.hair"), 0xFF0000)) << "the hair shown takes the new colour";

  create->swapGender();
  ASSERT_TRUE(runtime.runUntil([&] { return filled("back_hair"); }, 10000)) << "the women's hair has back hair";
  EXPECT_TRUE(paintedIn(holder("back_hair"), 0xFF0000)) << "a new hair in the chosen colour";
  EXPECT_EQ(create->hairColors(), "16711680|0") << "the colours stay with the gender switch";
  create->destroy();
}

}  // namespace
}  // namespace dw::test
