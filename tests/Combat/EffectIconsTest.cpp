/*
 * Checks the icon chips for stats, buffs and debuffs, from names down to pixels. lookup turns a
 * kind and a name into a main glyph and an optional mark, and chip draws the result on a coloured
 * disc. The tests go from the map to the recorded drawing commands, then to single pixels and a
 * sheet of all keys. A new key therefore changes the count for its kind and the stored picture
 * too.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "Combat/EffectIcons.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"
#include "support/Snapshot.h"

namespace dw::test {
namespace {

using namespace platform::display;

TEST(EffectIcons, LookupFindsPairsAndFallsBackByKind) {
  struct Case {
    const char* kind;
    const char* name;
    std::pair<std::string, std::string> pair;
  };
  // An unknown pair falls back by kind: down for a debuff, up for the rest. The kind is part of
  // the key, so Burn under other gives up and not flame.
  const Case cases[] = {
    { "stat", "Agility", { "wingboot", "" } },
    { "buff", "Lava Shield", { "shield", "flame" } },
    { "debuff", "Burn", { "flame", "" } },
    { "debuff", "add_cooldown", { "pennant_up", "hourglass" } },
    { "debuff", "Covid", { "virus", "" } },
    { "buff", "Debuff Clear", { "broom", "" } },
    { "buff", "Nothing Like It", { "up", "" } },
    { "debuff", "Nothing Like It", { "down", "" } },
    { "stat", "Luck", { "up", "" } },
    { "other", "Burn", { "up", "" } },
    // Keyed as a buff only: on a debuff row it falls back.
    { "buff", "Slug Sage", { "bubble", "heart" } },
    { "debuff", "Slug Sage", { "down", "" } },
  };
  for (const Case& c : cases) EXPECT_EQ(EffectIcons::lookup(c.kind, c.name), c.pair) << c.kind << "|" << c.name;
}

TEST(EffectIcons, EveryKeyNamesDrawnGlyphsAndEveryMarkHasAPlace) {
  EXPECT_EQ(EffectIcons::glyphNames().size(), 84u);
  std::map<std::string, int> perKind;
  for (const std::string& key : EffectIcons::mapKeys()) {
    // The kind ends at the first bar: debuff|Burn splits into debuff and Burn.
    const size_t bar = key.find('|');
    ++perKind[key.substr(0, bar)];
    const auto [main, mark] = EffectIcons::lookup(key.substr(0, bar), key.substr(bar + 1));
    EXPECT_TRUE(EffectIcons::hasGlyph(main)) << key;
    if (mark.empty()) continue;
    EXPECT_TRUE(EffectIcons::hasGlyph(mark)) << key;
    // A pair is accepted only if one of the two is a holder or is ban, whichever of them comes
    // first.
    EXPECT_TRUE(main == "ban" || mark == "ban" || EffectIcons::isHolder(main) || EffectIcons::isHolder(mark)) << key;
  }
  // Comparing the whole map also catches a key of an unexpected fourth kind.
  EXPECT_EQ(perKind, (std::map<std::string, int> { { "stat", 7 }, { "buff", 104 }, { "debuff", 106 } }));
}

TEST(EffectIcons, DiscOutlineFollowsTheSize) {
  const std::pair<double, double> cases[] = { { 18, 1 }, { 48, 2 }, { 12, 1 } };
  for (const auto& [size, width] : cases) {
    auto chip = EffectIcons::chip("buff", "Shield", size);
    const auto& commands = chip->graphics().commands();
    // The first line style is taken as the outline of the disc and the search stops there. Without
    // this flag a chip with no line style at all would pass.
    bool sawDisc = false;
    for (const auto& c : commands) {
      // A negative style is no index into lines(), so it is skipped before at() is reached.
      if (c.op != GraphicsCommand::Op::LineStyle || c.style < 0) continue;
      const LineStyle& line = chip->graphics().lines().at(static_cast<size_t>(c.style));
      EXPECT_DOUBLE_EQ(line.thickness, width) << size;
      EXPECT_EQ(line.color, EffectIcons::INK);
      sawDisc = true;
      break;
    }
    EXPECT_TRUE(sawDisc) << size;
  }
}

// Pixels of a 96-unit chip: disc colours by kind, carved details in the disc colour on a single glyph and in white
// inside a mark.
TEST(EffectIcons, ColoursOfDiscsGlyphsAndCarvedDetails) {
  struct Case {
    const char* kind;
    const char* name;
    int x, y;
    uint32_t rgb;
  };
  const Case cases[] = {
    { "buff", "Nothing", 48, 10, EffectIcons::CHIP_BUFF },
    { "buff", "Nothing", 48, 52, EffectIcons::WHITE },
    { "debuff", "Nothing", 48, 10, EffectIcons::CHIP_DEBUFF },
    { "debuff", "Nothing", 48, 44, EffectIcons::WHITE },
    { "stat", "Luck", 48, 10, EffectIcons::CHIP_STAT },
    { "other", "Luck", 48, 10, EffectIcons::CHIP_BUFF },
    // Poison: a white skull with eye sockets in the disc colour.
    { "debuff", "Poison", 48, 33, EffectIcons::WHITE },
    { "debuff", "Poison", 40, 43, EffectIcons::CHIP_DEBUFF },
    // Ultra Bleeding: a drop holding a disc-coloured skull whose eye sockets are white.
    { "debuff", "Ultra Bleeding", 47, 48, EffectIcons::CHIP_DEBUFF },
    { "debuff", "Ultra Bleeding", 44, 51, EffectIcons::WHITE },
  };
  platform::Renderer renderer;
  for (const Case& c : cases) {
    // A new stage for each case keeps earlier chips out of the picture. Stage and chip are both 96
    // wide, so x and y are pixels of the chip.
    auto stage = Stage::create(nullptr);
    stage->setStageSize(96, 96);
    stage->setColor(0x000000);
    stage->addChild(EffectIcons::chip(c.kind, c.name, 96));
    const BitmapData picture = renderer.renderStage(*stage);
    EXPECT_EQ(picture.getPixel32(c.x, c.y) & 0xFFFFFF, c.rgb) << c.kind << "|" << c.name << " at " << c.x << "," << c.y;
  }
}

// A sheet of every glyph of the map, one chip per key, in key order.
TEST(EffectIcons, SheetAsAPicture) {
  const auto keys = EffectIcons::mapKeys();
  const int perRow = 16, cell = 40;
  // Rounds up so that a part-filled last row gets its space: 217 keys give 232 / 16 = 14 rows.
  const int rows = static_cast<int>((keys.size() + perRow - 1) / perRow);
  auto stage = Stage::create(nullptr);
  stage->setStageSize(perRow * cell, rows * cell);
  stage->setColor(0x20242a);
  for (size_t n = 0; n < keys.size(); ++n) {
    const size_t bar = keys[n].find('|');
    auto chip = EffectIcons::chip(keys[n].substr(0, bar), keys[n].substr(bar + 1), 36);
    // A 36-unit chip in a 40-unit cell leaves 2 on each side; n = 17 lands at 42, 42.
    chip->setPosition(static_cast<double>(n % perRow * cell + 2), static_cast<double>(n / perRow * cell + 2));
    stage->addChild(chip);
  }
  platform::Renderer renderer;
  expectMatchesSnapshot(renderer.renderStage(*stage), "tests/Combat/snapshots/effect_chips.png");
}

}  // namespace
}  // namespace dw::test
