// The extra stats overlay: the layout search (column width, fit, scale), the tabs and the filter, the empty tabs,
// closing, the borrowed art and its drawn stand-ins, and a picture of each tab.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/display/Stage.h"
#include "platform/fonts/EmbeddedFonts.h"
#include "platform/movie/ClassSpace.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Runtime.h"
#include "profile/ExtraStatsPanel.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"
#include "support/Snapshot.h"
#include "support/StageClick.h"

namespace dw {
namespace {

using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::Sprite;
using platform::display::TextField;

// Builds the extra stats overlay from hand-made sheets, gear and passives, then reads back what it
// laid out. Tests get their panel from open(), which hangs it on a stage run by a virtual clock
// and notes the icons it asks for. What is drawn is judged by walking the body's display tree for
// text fields, by the panel's own getters, or by a rendered picture. The filter choice and the
// registered fonts outlive a panel, so the fixture resets them between tests.
std::vector<StatSection> sheet(int sections, int rows, bool owned = true) {
  std::vector<StatSection> out;
  for (int s = 0; s < sections; ++s) {
    StatSection section { "Section " + std::to_string(s + 1), {} };
    // Labels count from 1 and values from 0, so the first row is "Row 1" with "0.0%". With owned
    // false, even values of r stay owned: of three rows, "Row 1" and "Row 3" are owned and "Row 2"
    // is not.
    for (int r = 0; r < rows; ++r)
      section.rows.push_back({ "Row " + std::to_string(r + 1), std::to_string(r) + ".0%", owned || r % 2 == 0 });
    out.push_back(section);
  }
  return out;
}

// A fixture character's sheet: a few sections, zero rows among them, an empty "On Hit".
std::vector<StatSection> fixtureSheet() {
  // Ownership is a flag of its own and does not follow from the value: "Max SP" is zero yet owned.
  // "Resistance" has rows but owns none, while "On Hit" has no rows, so the filter test can tell
  // the two cases apart.
  return {
    { "Basic",
      { { "Max HP", "1660", true },
        { "Max CP", "1690", true },
        { "Max SP", "0", true },
        { "Agility", "49.0", true } } },
    { "Offense",
      { { "Critical Chance", "5.0%", true },
        { "Flat Damage Bonus", "+0", false },
        { "Combustion Chance", "4.0%", true } } },
    { "Element Bonus", { { "Wind Jutsu", "+0.0%", false }, { "Fire Jutsu", "+10.0%", true } } },
    { "Resistance", { { "Burn Resist", "0.0%", false }, { "Stun Resist", "0.0%", false } } },
    { "On Hit", {} },
  };
}
// Gives the first n of the three entries. Keep n at 3 or below, since resize would pad a larger
// count with blank entries.
std::vector<StatGearEntry> fixtureGear(size_t n = 3) {
  std::vector<StatGearEntry> all = {
    { "wpn_1", "Weapon", "Storm Blade", "Lv 40   Damage 155", "A blade that hums before the rain." },
    { "back_1", "Back Item", "Scroll Case", "Lv 12", "" },
    { "accessory_1", "Accessory", "Jade Charm", "Lv 20", "Worn close to the heart." },
  };
  all.resize(n);
  return all;
}
// The second passive leaves its last field empty, so the passives picture covers an entry with it
// and one without.
std::vector<StatPassiveEntry> fixturePassives() {
  return { { "Iron Body", "Lv 2", "Taking a hit hardens the skin a little.", "skill_1001" },
           { "Sage Calm", "Lv 1", "A quiet mind at the start of battle.", "" } };
}

class ExtraStatsPanelTest : public ::testing::Test {
 protected:
  // The static filter is cleared before a panel exists, because a panel takes its first view from
  // it.
  void SetUp() override {
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    runtime.makeCurrent();
    ExtraStatsPanel::showAll = false;
  }
  // Fonts are registered outside the fixture, so without the reset a font added by one test would
  // still be there for the next.
  void TearDown() override {
    ExtraStatsPanel::showAll = false;
    platform::EmbeddedFonts::reset();
  }
  // The icon callback only notes the id and draws nothing, so tests can compare which icons were
  // asked for and in what order. With borrowed false the panel gets the bare class space and has
  // to draw its own frame and close button; otherwise it gets a null one.
  std::shared_ptr<ExtraStatsPanel> open(std::vector<StatSection> stats, std::vector<StatGearEntry> gear = {},
                                        std::vector<StatPassiveEntry> passives = {}, bool borrowed = true) {
    auto panel = ExtraStatsPanel::create(
        std::move(stats), std::move(gear), std::move(passives),
        [this](const std::string& id, const auto&) { icons.push_back(id); }, borrowed ? nullptr : bare);
    panel->attachTo(parent);
    return panel;
  }
  // The texts drawn in the body, in order.
  static void texts(const DisplayObject& object, std::vector<std::string>& out) {
    // Goes depth first, parent before children, which gives the drawing order. Visibility is not
    // looked at, so a hidden field would count as shown.
    if (auto* field = dynamic_cast<const TextField*>(&object)) out.push_back(field->text());
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&object))
      for (const auto& child : c->children()) texts(*child, out);
  }
  static std::vector<std::string> bodyTexts(const ExtraStatsPanel& panel) {
    std::vector<std::string> out;
    texts(*panel.body(), out);
    return out;
  }
  // Compares whole texts: a search for "Resistance" is not met by "Burn Resist".
  static bool has(const std::vector<std::string>& all, const std::string& text) {
    return std::find(all.begin(), all.end(), text) != all.end();
  }

  // The order of these members matters, as they are initialised from top to bottom: the runtime
  // takes the clock, the stage takes the runtime, and the parent adds itself to the stage.
  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime runtime { clock };
  std::shared_ptr<platform::display::Stage> stage = platform::display::Stage::create(&runtime);
  std::shared_ptr<Sprite> parent = [this] {
    auto p = std::make_shared<Sprite>();
    stage->addChild(p);
    return p;
  }();
  // A class space without the donation popup's and the error screen's art.
  std::shared_ptr<platform::movie::ClassSpace> bare = std::make_shared<platform::movie::ClassSpace>(nullptr);
  // Grows across builds and panels until a test clears it.
  std::vector<std::string> icons;
};

// The expected width is the content width in unscaled units, less the gaps, shared among the
// columns. For 4 columns at 0.5: 1460 / 0.5 = 2920, less 3 gaps of 30 is 2830, and a quarter of
// that is 707.5.
TEST_F(ExtraStatsPanelTest, ColumnWidthFillsTheContentWidth) {
  struct Case {
    int columns;
    double scale, width;
  } cases[] = {
    { 1, 1, 1460 }, { 3, 1.35, (1460 / 1.35 - 60) / 3 }, { 4, 0.5, 707.5 }, { 2, 0.3, (1460 / 0.3 - 30) / 2 }
  };
  for (const Case& c : cases) {
    const double w = ExtraStatsPanel::widthAt(c.columns, c.scale);
    EXPECT_NEAR(w, c.width, 1e-9);
    // Runs the sum backwards: columns and gaps, scaled again, must give exactly the content width.
    EXPECT_NEAR((w * c.columns + (c.columns - 1) * ExtraStatsPanel::GAP) * c.scale, ExtraStatsPanel::CW, 1e-9);
  }
}

TEST_F(ExtraStatsPanelTest, TheScaleSearchMakesTheContentAsLargeAsItFits) {
  struct Case {
    const char* what;
    int sections, rows;
    int columns;  // 0: either
    double minScale, maxScale;
  } cases[] = {
    { "little content", 2, 3, 3, 1.35, 1.35 },
    { "a full sheet", 8, 9, 0, 0.3, 1.35 },
    { "long sections", 6, 30, 0, 0.3, 1.0 },
    { "far too much", 40, 60, 3, 0.3, 0.3 },
  };
  // The scale range is cut into 128 steps, a power of two, so seven halvings narrow it down to a
  // single step.
  const double step = (ExtraStatsPanel::MAX_SCALE - ExtraStatsPanel::MIN_SCALE) / 128;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto panel = open(sheet(c.sections, c.rows));
    const int n = panel->columns();
    const double s = panel->scale();
    if (c.columns) { EXPECT_EQ(n, c.columns); }
    EXPECT_GE(s, c.minScale - 1e-9);
    EXPECT_LE(s, c.maxScale + 1e-9);
    // Bounds the cost of the search. Trying 128 steps for both column counts would take 256
    // layouts.
    EXPECT_LE(panel->builds(), 17);
    // Blocks start at a column's left edge, never further right than the last column.
    for (const auto& block : panel->body()->children()) {
      // Dividing by the width of a column plus its gap turns x into a column index. With 3 columns
      // the index may be 0, 1 or 2; the half in the limit below leaves room for rounding but still
      // rejects 3.
      const double column = block->x() / (panel->colW() + ExtraStatsPanel::GAP);
      EXPECT_NEAR(column, std::round(column), 1e-6);
      EXPECT_LT(column, n - 0.5);
    }
    // The trial fits below rebuild the blocks; what was drawn stays.
    if (s > ExtraStatsPanel::MIN_SCALE && s < ExtraStatsPanel::MAX_SCALE) {
      // Both ends of the range are left out: at the smallest scale the content may not fit at all,
      // and at the largest there is no step up to try.
      EXPECT_TRUE(panel->fits(ExtraStatsPanel::STATS, n, s)) << "the chosen scale fits";
      EXPECT_FALSE(panel->fits(ExtraStatsPanel::STATS, n, s + step)) << "one step larger does not";
    }
    // The other column count does not fit a step larger (a tie keeps 3 columns).
    if (s < ExtraStatsPanel::MAX_SCALE) {
      // Asks for s + step rather than s, because both column counts may fit equally well at the
      // chosen scale.
      EXPECT_FALSE(panel->fits(ExtraStatsPanel::STATS, n == 3 ? 4 : 3, s + step)) << "the other column count";
    }
    EXPECT_NEAR(panel->body()->x(), ExtraStatsPanel::LEFT, 1e-6) << "the columns fill the content width";
    panel->close();
  }
}

TEST_F(ExtraStatsPanelTest, GearTakesOneColumnAnEntryAndEmptyTabsSayWhy) {
  for (size_t n : { 0u, 1u, 2u, 3u }) {
    SCOPED_TRACE(n);
    auto panel = open(fixtureSheet(), fixtureGear(n), {});
    // Drops whatever the opening tab asked for, so that the list holds the gear tab's requests
    // alone.
    icons.clear();
    panel->showTab(ExtraStatsPanel::GEAR);
    // With nothing equipped, one column remains to hold the message.
    EXPECT_EQ(panel->columns(), std::max<int>(1, static_cast<int>(n)));
    EXPECT_EQ(panel->body()->numChildren(), std::max<int>(1, static_cast<int>(n)));
    EXPECT_FALSE(panel->filterBox()->visible());
    const auto shown = bodyTexts(*panel);
    EXPECT_EQ(has(shown, "Nothing equipped"), n == 0);
    std::vector<std::string> expected;
    for (const auto& e : fixtureGear(n)) expected.push_back(e.itemId);
    // An icon request made during a trial layout would show up here as a repeated id.
    EXPECT_EQ(icons, expected) << "icons of the final build only, in order";
    panel->close();
  }
  auto panel = open(fixtureSheet());
  panel->showTab(ExtraStatsPanel::PASSIVES);
  EXPECT_TRUE(has(bodyTexts(*panel), "No passive talents or senjutsu"));
  EXPECT_FALSE(panel->filterBox()->visible());
}

TEST_F(ExtraStatsPanelTest, TheFilterShowsOwnedRowsOrAllAndStaysChosen) {
  auto panel = open(fixtureSheet(), {}, fixturePassives());
  auto owned = bodyTexts(*panel);
  EXPECT_TRUE(panel->filterBox()->visible());
  EXPECT_TRUE(has(owned, "Max SP")) << "basic rows are owned";
  EXPECT_FALSE(has(owned, "Flat Damage Bonus"));
  EXPECT_FALSE(has(owned, "Resistance")) << "a section without owned rows is not shown";
  EXPECT_FALSE(has(owned, "On Hit")) << "nor a section without rows";
  // Filter 1 shows all rows and filter 0 the owned ones.
  EXPECT_TRUE(dw::test::clickOnStage(*ITEM_OF(panel->filters(), 1)));
  EXPECT_TRUE(ExtraStatsPanel::showAll);
  auto all = bodyTexts(*panel);
  EXPECT_TRUE(has(all, "Flat Damage Bonus"));
  EXPECT_TRUE(has(all, "Resistance"));
  EXPECT_FALSE(has(all, "On Hit")) << "no rows under either filter";
  panel->close();

  auto again = open(fixtureSheet());
  EXPECT_TRUE(has(bodyTexts(*again), "Resistance")) << "the last filter holds for a new overlay";
  EXPECT_TRUE(dw::test::clickOnStage(*ITEM_OF(again->tabs(), 2)));
  EXPECT_EQ(again->current(), ExtraStatsPanel::PASSIVES);
  // Back to the stats tab first: the filter box is hidden on the passives tab, so its buttons
  // could not be clicked there.
  EXPECT_TRUE(dw::test::clickOnStage(*ITEM_OF(again->tabs(), 0)));
  EXPECT_TRUE(dw::test::clickOnStage(*ITEM_OF(again->filters(), 0)));
  EXPECT_FALSE(ExtraStatsPanel::showAll);
  EXPECT_FALSE(has(bodyTexts(*again), "Resistance"));
}

TEST_F(ExtraStatsPanelTest, TheDimmerAndTheCloseButtonClose) {
  for (bool byDimmer : { true, false }) {
    auto panel = open(fixtureSheet());
    // The dimmer and the panel are separate children of the parent, the dimmer underneath, and
    // closing has to remove both.
    ASSERT_EQ(parent->numChildren(), 2);
    EXPECT_EQ(parent->getChildAt(0), panel->dimmer());
    EXPECT_TRUE(byDimmer ? dw::test::clickBackdrop(*panel->dimmer()) : dw::test::clickOnStage(*panel->closeButton()));
    EXPECT_TRUE(panel->closed());
    EXPECT_EQ(parent->numChildren(), 0);
    EXPECT_EQ(panel->body()->numChildren(), 0);
    panel->close();  // a second close does nothing
    // Choosing a tab after closing must not fill the body again.
    panel->showTab(0);
    EXPECT_EQ(panel->body()->numChildren(), 0);
  }
}

TEST_F(ExtraStatsPanelTest, BorrowedArtOrItsDrawnStandIns) {
  auto borrowed = open(fixtureSheet());
  EXPECT_NEAR(borrowed->frame()->width(), ExtraStatsPanel::W, 0.5) << "the donation popup's drawing, fitted";
  EXPECT_EQ(borrowed->closeButton()->name(), "btn_close");
  EXPECT_NEAR(borrowed->closeButton()->x(), ExtraStatsPanel::W - borrowed->closeButton()->width() - 46, 1e-6);
  EXPECT_FALSE(borrowed->embedded());
  borrowed->close();

  auto drawn = open(fixtureSheet(), {}, {}, false);
  // The border adds 4 on either side of the frame, 8 in all.
  EXPECT_NEAR(drawn->frame()->width(), ExtraStatsPanel::W + 8, 0.5) << "the rounded rectangle with its border";
  EXPECT_EQ(drawn->closeButton()->name(), "X");
  EXPECT_EQ(drawn->x(), 90);
  EXPECT_EQ(drawn->y(), 17);

  // Has to come before the panel is opened; the first panel above, opened without this font,
  // reported embedded() as false.
  platform::EmbeddedFonts::add(std::string(ExtraStatsPanel::FONT));
  auto embedded = open(fixtureSheet());
  EXPECT_TRUE(embedded->embedded());
}

TEST_F(ExtraStatsPanelTest, PicturesOfEachTab) {
  for (bool borrowed : { true, false }) {
    auto panel = open(fixtureSheet(), fixtureGear(), fixturePassives(), borrowed);
    const char* names[] = { "stats", "gear", "passives" };
    for (int tab = 0; tab < 3; ++tab) {
      SCOPED_TRACE(names[tab]);
      panel->showTab(tab);
      platform::Renderer renderer;
      platform::display::BitmapData picture(960, 540, false);
      renderer.renderStage(*stage, picture);
      // Borrowed and drawn art have separate pictures, for example stats_gear.png and
      // stats_gear_drawn.png, so a change to the shared layout can affect both sets.
      test::expectMatchesSnapshot(
          picture, std::string("tests/profile/snapshots/stats_") + names[tab] + (borrowed ? "" : "_drawn") + ".png");
    }
    panel->close();
  }
}

}  // namespace
}  // namespace dw
