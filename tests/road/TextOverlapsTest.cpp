// The check of texts that cover one another on a picture: what counts as shown and where a text's glyphs stand,
// and the list of allowed overlaps.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "support/ListReads.h"
#include "support/PictureChecks.h"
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
    double ownX = 100;  // where the popup's own text stands
    bool gradient = false;  // the box filled with a gradient of fillAlpha from end to end
  };
  const Case cases[] = {
    { "an opaque box over the whole text hides it", 50, 700, 1, 1, false },
    { "a box over part of the text leaves it shown", 250, 500, 1, 1, true },
    { "a box over the part the texts share hides the lower text there", 150, 600, 1, 1, false, 160 },
    { "a box short of the part the texts share leaves both shown", 170, 600, 1, 1, true, 160 },
    { "a dimmed backdrop leaves the text shown", 50, 700, 0.5, 1, true },
    { "a fill that lets the screen through leaves the text shown", 50, 700, 1, 0.3, true },
    { "an opaque gradient backdrop hides it", 50, 700, 1, 1, false, 100, true },
    { "a gradient that lets the screen through leaves the text shown", 50, 700, 1, 0.3, true, 100, true },
  };
  for (const Case& c : cases) {
    auto owned = Stage::create(nullptr);
    Stage& stage = *owned;
    text(stage, "screenTxt", "Gold and more", 100, 100);
    auto popup = std::make_shared<Sprite>();
    popup->setName("popup");
    popup->setAlpha(c.boxAlpha);
    auto box = std::make_shared<Shape>();
    if (c.gradient)
      box->graphics().beginGradientFill(
          { GradientStyle::Type::Linear, { 0x203040, 0x101020 }, { 1, c.fillAlpha }, { 0, 255 } });
    else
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
    own->setPosition(c.ownX, 105);
    popup->addChild(own);
    const auto found = textOverlaps(stage, "popup.png");
    EXPECT_EQ(!found.empty(), c.overlaps) << c.what;
  }
}

// A field drawn with its background (a readout over the game) hides what lies under its box, as a popup's box does;
// its own text shows, and so does a text drawn over it.
TEST(TextOverlaps, AFieldsOwnBackgroundHidesTheTextsBeneathIt) {
  struct Case {
    const char* what;
    bool background;
    bool textAbove;  // another text drawn over the field
    size_t overlaps;
  };
  const Case cases[] = {
    { "a field without a background leaves the text beneath shown", false, false, 1 },
    { "a field's background hides the text beneath", true, false, 0 },
    { "a text drawn over the field crosses its text", true, true, 1 },
  };
  for (const Case& c : cases) {
    auto owned = Stage::create(nullptr);
    Stage& stage = *owned;
    text(stage, "screenTxt", "Gold and more", 100, 100);
    auto readout = text(stage, "readout", "FPS 40 / 40", 100, 104);
    readout->setBackground(c.background);
    readout->setBackgroundColor(0x000000);
    if (c.textAbove) text(stage, "aboveTxt", "Silver", 110, 106);
    const auto found = textOverlaps(stage, "readout.png");
    EXPECT_EQ(found.size(), c.overlaps) << c.what;
    if (c.background) {
      for (const TextOverlap& o : found) EXPECT_NE(o.a.path, "screenTxt") << c.what << ": hidden under the background";
    }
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
  for (const auto& allowed : cases)
    EXPECT_TRUE(isAllowed(found[0], allowed)) << ITEM_OF(allowed, 0).a << " " << ITEM_OF(allowed, 0).b;
  EXPECT_FALSE(isAllowed(found[0], { { "reward-c.png", "label", "bar.txt_a" } })) << "another picture";
  EXPECT_FALSE(isAllowed(found[0], { { "*", "label", "bar.txt_b" } })) << "another part";
}

// The deterministic measurer draws a size 12 character 7.2 pixels wide and a line 14.4 high, inside a 2 pixel gutter.
TEST(TextOverlaps, ATextRunningPastItsFieldIsCutAndOneThatFitsIsNot) {
  struct Case {
    const char* what;
    const char* content;
    double width, height;
    TextAlign align;
    bool wrap, cut;
  };
  const Case cases[] = {
    { "a figure that fits its field", "1,234,567", 100, 40, TextAlign::Left, false, false },
    { "a figure wider than its field loses its last digits", "1,234,567", 50, 40, TextAlign::Left, false, true },
    { "a centred title wider than its field loses both ends", "1,234,567", 50, 40, TextAlign::Center, false, true },
    { "a right-aligned figure wider than its field loses its first digits", "1,234,567", 50, 40, TextAlign::Right,
      false, true },
    { "less than a pixel past the box is not a cut", "1,234,567", 66, 40, TextAlign::Left, false, false },
    { "a field lower than its line cuts the glyphs", "1,234,567", 100, 10, TextAlign::Left, false, true },
    { "a wrapped text breaks into lines that fit", "12 345 678 901", 50, 100, TextAlign::Left, true, false },
  };
  for (const Case& c : cases) {
    auto owned = Stage::create(nullptr);
    Stage& stage = *owned;
    auto field = text(stage, "txt_gold", c.content, 100, 100, c.width);
    field->setHeight(c.height);
    field->setWordWrap(c.wrap);
    TextFormat format;
    format.align = c.align;
    field->setDefaultTextFormat(format);
    field->setText(c.content);
    const auto cut = cutTexts(stage, "hud.png");
    ASSERT_EQ(cut.size(), c.cut ? 1u : 0u) << c.what;
    if (!c.cut) continue;
    EXPECT_EQ(ITEM_OF(cut, 0).text.path, "txt_gold") << c.what;
    EXPECT_NE(ITEM_OF(cut, 0).describe().find("hud.png: txt_gold \"1,234,567\""), std::string::npos)
        << ITEM_OF(cut, 0).describe();
  }
}

TEST(TextOverlaps, ACutTextIsAllowedOnlyByACutLineNamingItsPictureAndPart) {
  auto owned = Stage::create(nullptr);
  Stage& stage = *owned;
  text(stage, "title", "A title far wider than its field", 0, 0, 60);
  const auto cut = cutTexts(stage, "festival-menu.png");
  ASSERT_EQ(cut.size(), 1u);
  const std::string file = testing::TempDir() + "allowed-cuts.txt";
  {
    std::ofstream out(file);
    out << "# a comment\n\nfestival-*.png title other\ncut festival-*.png title\ncut * elsewhere\n";
  }
  const auto allowed = readAllowedOverlaps(file);
  ASSERT_EQ(allowed.size(), 3u);
  EXPECT_FALSE(isAllowed(cut[0], { allowed[0] })) << "an overlap line allows no cut";
  EXPECT_TRUE(isAllowed(cut[0], { allowed[1] }));
  EXPECT_FALSE(isAllowed(cut[0], { allowed[2] })) << "another part";
  EXPECT_FALSE(isAllowed(cut[0], { { "other-*.png", "title", "", true } })) << "another picture";
}

TEST(TextOverlaps, AShownTextThatReadsAMissingValueIsReported) {
  auto owned = Stage::create(nullptr);
  Stage& stage = *owned;
  // Words that only hold the letters, and a refusal that quotes the figure it could not read, are not missing values.
  auto plate = text(stage, "plate", "Lv.80 Freedom Warden", 100, 100);
  text(stage, "effect", "Nullify: annulled", 100, 200);
  text(stage, "count", "Nanami 0/NaNa", 100, 300);
  text(stage, "refusal", "its XP (xp) \"NaN\" is not a figure", 100, 400);
  PictureTexts texts;
  texts.take(stage, "fine.png");
  EXPECT_TRUE(texts.missing.empty());

  const std::string missing[] = { "Lv.null null", "undefined", "HP NaN/100", "Gold: null" };
  for (const std::string& shown : missing) {
    plate->setText(shown);
    PictureTexts found;
    found.take(stage, "missing.png");
    ASSERT_EQ(found.missing.size(), 1u) << shown;
    EXPECT_EQ(found.missing[0], "missing.png: plate \"" + shown + "\"");
  }
  plate->setVisible(false);
  PictureTexts hidden;
  hidden.take(stage, "hidden.png");
  EXPECT_TRUE(hidden.missing.empty()) << "a hidden text is not shown";
}

}  // namespace
}  // namespace dw::test
