// The check of content that leaves the box the art gives it: a preview pane's frame, an icon holder's cell, what
// counts as drawn, and the list of allowed escapes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "support/BoxCheck.h"

namespace dw::test {
namespace {

using namespace platform::display;

// The rectangle is drawn from its own (0, 0) and the shape is then moved, so x and y are in the
// parent's coordinates. Negative ones let a figure stand on its origin.
std::shared_ptr<Shape> drawing(double x, double y, double w, double h, double alpha = 1) {
  auto shape = std::make_shared<Shape>();
  shape->graphics().beginFill(0x405060, alpha);
  shape->graphics().drawRect(0, 0, w, h);
  shape->graphics().endFill();
  shape->setPosition(x, y);
  return shape;
}

// A loaded picture, as a screen puts it into a holder: a bitmap of that size, unnamed.
std::shared_ptr<Bitmap> picture(int w, int h) {
  // The fill's top byte is FF, so the bitmap is opaque over its whole w by h. It gets no name,
  // which is why the expected path of the bare picture case ends in "?".
  return std::make_shared<Bitmap>(std::make_shared<BitmapData>(w, h, true, 0xFF806040));
}

// The names matter: the checker's paths are these names joined by dots, as in
// item_0.iconHolder.icon.
std::shared_ptr<Sprite> part(const std::string& name, double x = 0, double y = 0) {
  auto sprite = std::make_shared<Sprite>();
  sprite->setName(name);
  sprite->setPosition(x, y);
  return sprite;
}

// The small screen of the cases: a tab bar over a grid cell whose empty icon holder holds an icon, and a skill
// preview of a dim, a 600 by 400 frame from (600, 300) and the place its figure plays on.
struct Scene {
  std::shared_ptr<Stage> stage = Stage::create(nullptr);
  // Handles into the tree under the stage, kept so that a case can move, hide or scale one part
  // after the scene is built.
  std::shared_ptr<Sprite> cell, holder, icon, preview, skillMc, figure, slot, slotIcon;
  Scene() {
    stage->addChild(drawing(0, 0, 1920, 80));  // the tab bar
    cell = part("item_0", 100, 120);
    cell->addChild(drawing(0, 0, 80, 80));
    // The cell covers (100,120) to (180,200) on the stage. With this offset of 5 the 70 by 70 icon
    // covers (105,125) to (175,195), so it starts inside with 5 to spare on each side.
    holder = part("iconHolder", 5, 5);
    cell->addChild(holder);
    icon = part("icon");
    icon->addChild(drawing(0, 0, 70, 70));
    holder->addChild(icon);
    stage->addChild(cell);
    preview = part("previewMC");
    // The dim covers the whole stage, so if it were taken for the frame no figure could leave it.
    // The cases expect the opaque 600 by 400 drawing after it to be the box.
    preview->addChild(drawing(0, 0, 1920, 1080, 0.6));
    preview->addChild(drawing(600, 300, 600, 400));
    skillMc = part("skillMc", 900, 500);
    figure = part("figure");
    // The figure is drawn up from its origin. With skillMc at (900,500) it covers (840,340) to
    // (960,500), inside the pane that ends at (1200,700).
    figure->addChild(drawing(-60, -160, 120, 160));
    skillMc->addChild(figure);
    preview->addChild(skillMc);
    stage->addChild(preview);
    // A slot of its own frame, whose holder takes an icon and whose count the art puts under it.
    slot = part("slot_0", 300, 800);
    slot->addChild(drawing(0, 0, 90, 90));
    auto slotHolder = part("holder", 5, 5);
    slotIcon = part("icon");
    slotIcon->addChild(drawing(0, 0, 80, 80));
    slotHolder->addChild(slotIcon);
    slot->addChild(slotHolder);
    auto count = std::make_shared<TextField>();
    count->setName("txt");
    count->setWidth(90);
    count->setHeight(26);
    count->setText("x3");
    // The slot's frame ends at 90, so the count lies wholly outside it, and the first case still
    // expects no escape.
    count->setPosition(0, 104);
    slot->addChild(count);
    stage->addChild(slot);
  }
};

TEST(BoxCheck, ContentOutsideTheBoxTheArtGivesItIsReportedWithBothPaths) {
  struct Case {
    const char* what;
    std::function<void(Scene&)> change;
    std::vector<std::pair<std::string, std::string>> escapes;  // box, content
  };
  // Each case changes a fresh scene, and an empty list means that nothing may be reported. Shifts
  // are in the parent's coordinates: the figure at x 280 reaches 1120 to 1240, past the pane's
  // edge at 1200, and the icon at y -90 covers 35 to 105, above its cell's top at 120.
  const Case cases[] = {
    { "icon in its cell, figure in its pane, the count under its slot", [](Scene&) {}, {} },
    { "the figure stands below its pane",
      [](Scene& s) { s.figure->setY(400); },
      { { "previewMC", "previewMC.skillMc" } } },
    { "the figure spills past the pane's right edge",
      [](Scene& s) { s.figure->setX(280); },
      { { "previewMC", "previewMC.skillMc" } } },
    { "the icon rises over the tab bar",
      [](Scene& s) { s.icon->setY(-90); },
      { { "item_0.iconHolder", "item_0.iconHolder.icon" } } },
    { "an icon drawn larger than its cell",
      [](Scene& s) { s.icon->setScale(2); },
      { { "item_0.iconHolder", "item_0.iconHolder.icon" } } },
    { "an icon too large for its slot is reported once, by the holder it stands in",
      [](Scene& s) { s.slotIcon->setScale(1.5); },
      { { "slot_0.holder", "slot_0.holder.icon" } } },
    { "a hidden figure draws nothing",
      [](Scene& s) {
        s.figure->setY(400);
        s.figure->setVisible(false);
      },
      {} },
    { "the part of the icon its holder's mask cuts off is not drawn",
      [](Scene& s) {
        s.icon->setY(-90);
        // The mask is a child of the stage, so it is placed in stage coordinates, exactly over the
        // cell. The raised icon ends at y 105 and the mask begins at 120, so nothing of the icon
        // is left to draw.
        auto mask = drawing(100, 120, 80, 80);
        s.stage->addChild(mask);
        s.holder->setMask(mask);
      },
      {} },
    { "a pane hidden whole is not checked",
      [](Scene& s) {
        s.figure->setY(400);
        s.preview->setVisible(false);
      },
      {} },
    { "markers riding a track stand in no box",
      [](Scene& s) {
        s.stage->addChild(drawing(660, 897, 600, 6));
        auto track = part("holder", 660, 900);
        // The marker covers (1060,850) to (1100,890), above the bar, which starts at 897. The
        // parent has the same name as the slot's holder, so this case shows that the name alone
        // does not make a box.
        track->addChild(drawing(400, -50, 40, 40));
        s.stage->addChild(track);
      },
      {} },
    { "a picture loaded bare into an empty holder is its content, not its frame",
      [](Scene& s) {
        s.holder->removeChildren();
        // From the holder's corner at (105,125) the picture reaches (265,285), past the cell's end
        // at (180,200). Were the picture taken for the holder's own frame, it could not leave it
        // and nothing would be reported.
        s.holder->addChild(picture(160, 160));
      },
      { { "item_0.iconHolder", "item_0.iconHolder.?" } } },
    { "a bare picture that fits the holder's cell stays in it",
      [](Scene& s) {
        s.holder->removeChildren();
        s.holder->addChild(picture(70, 70));
      },
      {} },
    { "the glyphs of a text count, not its box",
      [](Scene& s) {
        auto label = std::make_shared<TextField>();
        label->setName("txt_name");
        label->setWidth(900);
        label->setHeight(40);
        label->setText("Fire");
        // The field runs from x 620 to 1520, far past the pane's right edge at 1200, while the
        // short word in it ends well before that.
        label->setPosition(-280, 0);
        s.skillMc->addChild(label);
      },
      {} },
  };
  for (const Case& c : cases) {
    Scene screen;
    c.change(screen);
    const auto found = boxEscapes(*screen.stage, "case.png");
    std::vector<std::pair<std::string, std::string>> seen;
    seen.reserve(found.size());
    for (const BoxEscape& e : found) seen.emplace_back(e.box, e.content);
    // The whole lists are compared, so an escape reported twice, an extra one or another order
    // fails too.
    EXPECT_EQ(seen, c.escapes) << c.what;
  }
}

TEST(BoxCheck, AnEscapeNamesWhereBothStandAndTheAllowListMatchesItByPictureAndPaths) {
  Scene screen;
  screen.figure->setY(400);
  const auto found = boxEscapes(*screen.stage, "preview.png");
  ASSERT_EQ(found.size(), 1u);
  // The numbers are stage positions and sizes: the figure's top is 500 + 400 - 160 = 740, below
  // the pane's bottom at 700.
  EXPECT_EQ(found[0].describe(), "preview.png: previewMC.skillMc (840,740 120x160) leaves previewMC (600,300 600x400)");
  // Each entry holds patterns for the picture, the box and the content, and all three have to
  // match. A star stands for any run of characters, and an empty list allows nothing.
  const std::vector<std::pair<std::vector<AllowedOverlap>, bool>> lists = {
    { { { "preview.png", "previewMC", "previewMC.skillMc" } }, true },
    { { { "*", "preview*", "*.skillMc" } }, true },
    { { { "other.png", "previewMC", "previewMC.skillMc" } }, false },
    { { { "*", "previewMC.skillMc", "previewMC" } }, false },  // the box comes first
    { {}, false },
  };
  for (const auto& [list, allowed] : lists) EXPECT_EQ(isAllowed(found[0], list), allowed) << list.size();
}

}  // namespace
}  // namespace dw::test
