// The check of texts that cover one another on a picture: what counts as shown and where a text's glyphs stand,
// and the list of allowed overlaps.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "support/TextOverlaps.h"

namespace dw::test {
namespace {

using namespace platform::display;

std::shared_ptr<TextField> text(Stage& stage, const std::string& name, const std::string& content, double x, double y,
                                double width = 300) {
  auto field = std::make_shared<TextField>();
  field->setName(name);
  field->setWidth(width);
  field->setHeight(40);
  field->setText(content);
  field->setPosition(x, y);
  stage.addChild(field);
  return field;
}

TEST(TextOverlaps, OnlyTheGlyphsOfShownTextsCount) {
  auto owned = Stage::create(nullptr);
  Stage& stage = *owned;
  // Wide boxes that meet, whose short texts do not.
  text(stage, "left", "Gold", 100, 100, 600);
  text(stage, "right", "XP", 400, 100, 600);
  EXPECT_TRUE(textOverlaps(stage, "boxes.png").empty()) << "boxes meet, glyphs do not";

  auto over = text(stage, "over", "Gold and more", 100, 105);
  auto found = textOverlaps(stage, "glyphs.png");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].picture, "glyphs.png");
  EXPECT_EQ(found[0].a.path, "left");
  EXPECT_EQ(found[0].b.path, "over");
  EXPECT_NE(found[0].describe().find("\"Gold and more\""), std::string::npos);

  over->setVisible(false);
  EXPECT_TRUE(textOverlaps(stage, "hidden.png").empty()) << "a hidden text is not shown";
  over->setVisible(true);
  over->setAlpha(0);
  EXPECT_TRUE(textOverlaps(stage, "clear.png").empty()) << "a transparent text is not shown";
  over->setAlpha(1);
  over->setText("");
  EXPECT_TRUE(textOverlaps(stage, "empty.png").empty()) << "an empty text shows nothing";
}

TEST(TextOverlaps, APopupsOpaqueBoxHidesTheTextsOfTheScreenBeneath) {
  struct Case {
    const char* what;
    double boxX, boxWidth, boxAlpha, fillAlpha;
    bool overlaps;
  };
  const Case cases[] = {
    { "an opaque box over the whole text hides it", 50, 700, 1, 1, false },
    { "a box over part of the text leaves it shown", 250, 500, 1, 1, true },
    { "a dimmed backdrop leaves the text shown", 50, 700, 0.5, 1, true },
    { "a fill that lets the screen through leaves the text shown", 50, 700, 1, 0.3, true },
  };
  for (const Case& c : cases) {
    auto owned = Stage::create(nullptr);
    Stage& stage = *owned;
    text(stage, "screenTxt", "Gold and more", 100, 100);
    auto popup = std::make_shared<Sprite>();
    popup->setName("popup");
    popup->setAlpha(c.boxAlpha);
    auto box = std::make_shared<Shape>();
    box->graphics().beginFill(0x203040, c.fillAlpha);
    box->graphics().drawRect(c.boxX, 80, c.boxWidth, 200);
    box->graphics().endFill();
    popup->addChild(box);
    stage.addChild(popup);
    auto own = std::make_shared<TextField>();
    own->setName("popupTxt");
    own->setWidth(300);
    own->setHeight(40);
    own->setText("Gold and more");
    own->setPosition(100, 105);
    popup->addChild(own);
    const auto found = textOverlaps(stage, "popup.png");
    EXPECT_EQ(!found.empty(), c.overlaps) << c.what;
  }
}

TEST(TextOverlaps, AnAllowedPairIsMatchedByPictureAndPathsInEitherOrder) {
  auto owned = Stage::create(nullptr);
  Stage& stage = *owned;
  auto holder = std::make_shared<MovieClip>();
  holder->setName("bar");
  stage.addChild(holder);
  auto a = std::make_shared<TextField>();
  a->setName("txt_a");
  a->setText("Stun 1");
  holder->addChild(a);
  text(stage, "label", "Stun 1 again", 0, 0);
  const auto found = textOverlaps(stage, "battle-c.png");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].a.path, "bar.txt_a");
  const std::vector<AllowedOverlap> cases[] = {
    { { "battle-c.png", "label", "bar.txt_a" } },
    { { "*", "bar.*", "label" } },
    { { "battle-*", "label", "bar.txt_*" } },
  };
  for (const auto& allowed : cases) EXPECT_TRUE(isAllowed(found[0], allowed)) << allowed[0].a << " " << allowed[0].b;
  EXPECT_FALSE(isAllowed(found[0], { { "reward-c.png", "label", "bar.txt_a" } })) << "another picture";
  EXPECT_FALSE(isAllowed(found[0], { { "*", "label", "bar.txt_b" } })) << "another part";
}

}  // namespace
}  // namespace dw::test
