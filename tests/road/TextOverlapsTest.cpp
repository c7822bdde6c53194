// The check of texts that cover one another on a picture: what counts as shown and where a text's glyphs stand,
// the texts that a part of their own screen or a tooltip covers, the tooltips left up over what the pointer came
// onto, and the list of allowed findings.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Runtime.h"
#include "shell/ToolTip.h"
#include "support/ListReads.h"
#include "support/PictureChecks.h"
#include "support/TextOverlaps.h"

namespace dw::test {
namespace {

using namespace platform::display;

std::shared_ptr<TextField> text(DisplayObjectContainer& on, const std::string& name, const std::string& content,
                                double x, double y, double width = 300) {
  auto field = std::make_shared<TextField>();
  field->setName(name);
  field->setWidth(width);
  field->setHeight(40);
  field->setText(content);
  field->setPosition(x, y);
  on.addChild(field);
  return field;
}

// A shape of one fill at the alpha given, named, added to `on` at (x, y): a rectangle, or a circle of radius w / 2
// whose box has its corner at (x, y).
std::shared_ptr<Shape> shape(DisplayObjectContainer& on, const std::string& name, double x, double y, double w,
                             double h, double fillAlpha = 1, bool circle = false) {
  auto made = std::make_shared<Shape>();
  made->setName(name);
  made->graphics().beginFill(0x203040, fillAlpha);
  if (circle)
    made->graphics().drawCircle(w / 2, w / 2, w / 2);
  else
    made->graphics().drawRect(0, 0, w, h);
  made->graphics().endFill();
  made->setPosition(x, y);
  on.addChild(made);
  return made;
}

std::shared_ptr<Sprite> sprite(DisplayObjectContainer& on, const std::string& name) {
  auto made = std::make_shared<Sprite>();
  made->setName(name);
  on.addChild(made);
  return made;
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

// "1 Battles" at (100, 100) on a screen: its glyphs stand at x 102..167, y 102..116. What a part of the screen or a
// popup drawn above it leaves of it: a part of the screen over some of it covers it, anything over all of it hides it,
// and a layer over the screen may stand over some of it.
TEST(TextOverlaps, APartOfItsOwnScreenOverSomeOfATextCoversItAndALayerOverTheScreenMay) {
  enum class Over { Sibling, Overlay, Popup, ArtPopup };
  enum class Kind { Rect, Circle, Bitmap };
  struct Case {
    const char* what;
    Over over;
    double x, y, w, h;
    bool covered, shown;
    Kind kind = Kind::Rect;
    double alpha = 1;  // the covering part's fill
    bool before = false;  // drawn under the text
  };
  const Case cases[] = {
    { "a part of the screen over the text's left half covers it", Over::Sibling, 90, 95, 40, 30, true, true },
    { "a part of the screen over all of it hides it", Over::Sibling, 90, 95, 100, 30, false, false },
    { "a part of the screen beside the text leaves it", Over::Sibling, 180, 95, 40, 30, false, true },
    { "a sliver along its edge leaves it", Over::Sibling, 90, 115, 100, 5, false, true },
    { "a part drawn under the text leaves it", Over::Sibling, 90, 95, 40, 30, false, true, Kind::Rect, 1, true },
    { "a part that lets the text through leaves it", Over::Sibling, 90, 95, 40, 30, false, true, Kind::Rect, 0.5 },
    { "a disc over the text's end covers it", Over::Sibling, 150, 90, 40, 40, true, true, Kind::Circle },
    { "a disc whose box meets the text's corner but whose round does not leaves it", Over::Sibling, 163, 113, 40, 40,
      false, true, Kind::Circle },
    { "a bitmap's opaque pixels over the text cover it", Over::Sibling, 90, 95, 40, 30, true, true, Kind::Bitmap },
    { "a bitmap's clear pixels over the text leave it", Over::Sibling, 90, 95, 40, 30, false, true, Kind::Bitmap, 0 },
    { "an overlay of the screen's art over half the text stands over it", Over::Overlay, 130, 60, 300, 200, false,
      true },
    { "an overlay of the screen's art over all of it hides it", Over::Overlay, 50, 60, 300, 200, false, false },
    { "a popup over half the text stands over it", Over::Popup, 130, 60, 300, 200, false, true },
    { "a popup over all of it hides it", Over::Popup, 50, 60, 300, 200, false, false },
    { "a popup of the art, a panel with its own text and button, over half the text stands over it", Over::ArtPopup,
      130, 60, 700, 400, false, true },
    { "a strike through the text leaves it", Over::Sibling, 95, 108, 80, 3, false, true },
  };

  for (const Case& c : cases) {
    auto owned = Stage::create(nullptr);
    Stage& stage = *owned;
    auto screen = sprite(stage, "milestones");
    auto skullFirst = c.before ? sprite(*screen, "under") : nullptr;
    text(*screen, "txt_requiredBattle", "1 Battles", 100, 100);
    DisplayObjectContainer* holder = screen.get();
    if (c.before) holder = skullFirst.get();
    if (c.over == Over::Overlay) {
      // A part of the same art whose dimmed backdrop spans the stage: an overlay over the screen.
      auto overlay = sprite(*screen, "trainingMC");
      shape(*overlay, "backdrop", 0, 0, 1920, 1080, 0.65);
      holder = overlay.get();
    }
    if (c.over == Over::Popup) holder = sprite(stage, "popup").get();
    std::shared_ptr<Sprite> panel;
    if (c.over == Over::ArtPopup) {
      // A part of the same art drawn as a panel of its own, with a title and a close button: a popup of the art.
      panel = sprite(*screen, "confirmationMc");
      holder = panel.get();
    }
    if (c.kind == Kind::Bitmap) {
      auto pixels = std::make_shared<BitmapData>(static_cast<int>(c.w), static_cast<int>(c.h), true,
                                                 c.alpha > 0 ? 0xFF203040u : 0x00203040u);
      auto bitmap = std::make_shared<Bitmap>(pixels);
      bitmap->setName("skull");
      bitmap->setPosition(c.x, c.y);
      holder->addChild(bitmap);
    } else {
      shape(*holder, "skull", c.x, c.y, c.w, c.h, c.alpha, c.kind == Kind::Circle);
    }
    if (panel) {
      text(*panel, "txt_title", "Type RESET to confirm", c.x + 100, c.y + 40);
      auto close = sprite(*panel, "btn_close");
      close->graphics().beginFill(0x8a3b1f);
      close->graphics().drawRect(0, 0, 60, 60);
      close->graphics().endFill();
      close->setPosition(c.x + 600, c.y + 20);
      close->setButtonMode(true);
    }
    const auto covered = coveredTexts(stage, "cd-milestones.png");
    ASSERT_EQ(covered.size(), c.covered ? 1u : 0u) << c.what;
    const auto shown = shownTexts(stage);
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [](const ShownText& t) { return t.path == "milestones.txt_requiredBattle"; }),
              c.shown ? 1 : 0)
        << c.what;
    if (!c.covered) continue;
    EXPECT_EQ(ITEM_OF(covered, 0).text.path, "milestones.txt_requiredBattle") << c.what;
    EXPECT_EQ(ITEM_OF(covered, 0).by, "milestones.skull") << c.what;
    EXPECT_FALSE(ITEM_OF(covered, 0).tooltip) << c.what;
    EXPECT_NE(ITEM_OF(covered, 0).describe().find("cd-milestones.png: milestones.txt_requiredBattle \"1 Battles\""),
              std::string::npos)
        << ITEM_OF(covered, 0).describe();
  }
}

// The shared tooltip over a shop whose slot shows it: over part of a text it covers it; left up once a click opened a
// preview over the slot, it stands over what the pointer is on and is told; a move of the pointer takes it down.
class TooltipPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime.makeCurrent();
    screen = sprite(*stage, "shop");
    text(*screen, "txt_price", "Price: 1200", 100, 300);
    slot = sprite(*screen, "slot_0");
    slot->graphics().beginFill(0x405060);
    slot->graphics().drawRect(0, 0, 100, 100);
    slot->graphics().endFill();
    slot->setPosition(100, 100);
    tip = ToolTip::getInstance();
    tip->showDelay = tip->hideDelay = 0;
    tip->setFollowMouse(false);
    tip->multiLine(false);
    stage->addChild(tip);
    slot->addEventListener(MouseEvent::ROLL_OVER, [this](Event&) { tip->show("Kunai", 0, 0); });
    slot->addEventListener(MouseEvent::ROLL_OUT, [this](Event&) { tip->hide(); });
    texts.follow(*stage);
  }
  void TearDown() override {
    texts.pointer.reset();
    tip->hide();
    tip->destroy();
    tip->removeFromParent();
  }
  std::vector<TooltipLeftUp> leftUp(const char* picture) {
    return tooltipsLeftUp(*stage, picture, texts.pointer->hovered());
  }

 public:
  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime runtime { clock };
  std::shared_ptr<Stage> stage = Stage::create(&runtime);
  std::shared_ptr<Sprite> screen, slot;
  std::shared_ptr<ToolTip> tip;
  PictureTexts texts;
};

TEST_F(TooltipPictures, ATooltipOverPartOfATextCoversIt) {
  stage->handleMouseMove(150, 150);
  ASSERT_TRUE(tip->visible());
  ASSERT_FALSE(tip->label().empty());
  EXPECT_TRUE(leftUp("hover.png").empty()) << "the pointer is on the slot it describes";
  // Clear of the price, then over its first half.
  tip->setPosition(400, 300);
  EXPECT_TRUE(coveredTexts(*stage, "hover.png").empty());
  tip->setPosition(60, 290);
  const auto covered = coveredTexts(*stage, "hover.png");
  ASSERT_EQ(covered.size(), 1u);
  EXPECT_EQ(covered[0].text.path, "shop.txt_price");
  EXPECT_TRUE(covered[0].tooltip);
  EXPECT_NE(covered[0].describe().find("by the tooltip's"), std::string::npos) << covered[0].describe();
}

TEST_F(TooltipPictures, ATooltipLeftUpOverThePreviewItsSlotsClickOpenedIsTold) {
  stage->handleMouseMove(150, 150);
  ASSERT_TRUE(tip->visible());
  // The click opens the item preview over the shop, under the resting pointer.
  auto preview = sprite(*stage, "itemPreview");
  preview->graphics().beginFill(0x102030);
  preview->graphics().drawRect(50, 50, 800, 600);
  preview->graphics().endFill();
  text(*preview, "txt_title", "Item Preview", 300, 80);
  stage->setChildIndex(tip.get(), stage->numChildren() - 1);
  const auto left = leftUp("item-preview.png");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].hovered, "shop.slot_0");
  EXPECT_EQ(left[0].under, "itemPreview");
  EXPECT_EQ(left[0].label, "Kunai");
  EXPECT_NE(left[0].describe().find("item-preview.png: the tooltip"), std::string::npos) << left[0].describe();
  texts.take(*stage, "item-preview.png");
  ASSERT_EQ(texts.tooltips.size(), 1u);
  const auto faults = unreadableTexts(texts);
  EXPECT_TRUE(std::any_of(faults.begin(), faults.end(),
                          [](const std::string& f) { return f.rfind("tooltip left up on item-preview.png", 0) == 0; }));

  // The pointer's next move finds the preview: the slot hears it leave, and the tooltip goes.
  stage->handleMouseMove(151, 150);
  EXPECT_FALSE(tip->visible());
  EXPECT_TRUE(leftUp("item-preview-moved.png").empty());
  // A tooltip of the preview's own, under the pointer, stands for what the pointer is on.
  tip->show("Preview", 0, 0);
  EXPECT_TRUE(leftUp("item-preview-own.png").empty());
}

TEST(TextOverlaps, ACoveredTextIsAllowedOnlyByACoveredLineNamingItsPictureTextAndPart) {
  auto owned = Stage::create(nullptr);
  Stage& stage = *owned;
  auto screen = sprite(stage, "world");
  text(*screen, "txt_count", "x3", 100, 100);
  shape(*screen, "lock", 95, 95, 12, 30);
  const auto covered = coveredTexts(stage, "worldcup-milestones.png");
  ASSERT_EQ(covered.size(), 1u);
  const std::string file = testing::TempDir() + "allowed-covered.txt";
  {
    std::ofstream out(file);
    out << "covered worldcup-*.png world.txt_count world.lock\ncut worldcup-*.png world.txt_count\n"
           "worldcup-*.png world.txt_count world.lock\n";
  }
  const auto allowed = readAllowedOverlaps(file);
  ASSERT_EQ(allowed.size(), 3u);
  EXPECT_TRUE(isAllowed(covered[0], { allowed[0] }));
  EXPECT_FALSE(isAllowed(covered[0], { allowed[1] })) << "a cut line allows no cover";
  EXPECT_FALSE(isAllowed(covered[0], { allowed[2] })) << "an overlap line allows no cover";
  EXPECT_FALSE(isAllowed(covered[0], { { "worldcup-*.png", "world.txt_count", "world.frame", false, true } }))
      << "another part";
}

}  // namespace
}  // namespace dw::test
