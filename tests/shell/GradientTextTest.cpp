#include "com/utils/GradientText.h"

#include <gtest/gtest.h>

#include "Storage/Character.h"

namespace dw {
namespace {

class GradientTextStyle : public ::testing::Test {
 protected:
  void SetUp() override {
    Character::reset();
    Character::rgb_data = platform::parseJson(R"({
      "1": {"colors": ["#ff0000", "#00ff00"], "speed": "slow"},
      "2": {"colors": [], "speed": "fast", "direction": "right"},
      "3": {"colors": ["#ff0000", "#00ff00", "#ff0000"], "direction": "left"},
      "4": ["#ff0000", "#00ff00", "#0000ff"],
      "5": {"colors": ["#ff0000", "nonsense", "#0000ff"], "speed": "medium", "direction": "RIGHT"},
      "6": {"colors": ["#ff0000", "nonsense"]},
      "7": "#ff0000"
    })");
  }
  void TearDown() override { Character::reset(); }
};

TEST_F(GradientTextStyle, ColoursSpeedAndDirectionFromTheSetting) {
  const std::vector<uint32_t> palette(std::begin(GradientText::DEFAULT_PALETTE),
                                      std::end(GradientText::DEFAULT_PALETTE));
  const std::vector<int> paletteRatios { 0, 36, 73, 109, 146, 182, 219, 255 };
  struct Case {
    std::optional<std::string_view> key;
    std::vector<uint32_t> colors;
    std::vector<int> ratios;
    double seconds;
    bool right;
  };
  const Case cases[] = {
    { std::nullopt, palette, paletteRatios, 3, false },
    { "99", palette, paletteRatios, 3, false },  // no entry
    // Two colours close on the first: red, green, red at 0, 128, 255.
    { "1", { 0xFF0000, 0x00FF00, 0xFF0000 }, { 0, 128, 255 }, 6, false },
    { "2", palette, paletteRatios, 1.5, true },
    // First equal to last: no extra stop.
    { "3", { 0xFF0000, 0x00FF00, 0xFF0000 }, { 0, 128, 255 }, 3, false },
    // A plain list is not a record with colours: default palette.
    { "4", palette, paletteRatios, 3, false },
    // Invalid colour texts are passed over; "RIGHT" is not "right".
    { "5", { 0xFF0000, 0x0000FF, 0xFF0000 }, { 0, 128, 255 }, 3, false },
    { "6", palette, paletteRatios, 3, false },
    { "7", palette, paletteRatios, 3, false },
  };
  for (const auto& c : cases) {
    GradientText::Style s = GradientText::styleFor(c.key);
    const std::string label(c.key.value_or("(none)"));
    EXPECT_EQ(s.colors, c.colors) << label;
    EXPECT_EQ(s.ratios, c.ratios) << label;
    EXPECT_EQ(s.seconds, c.seconds) << label;
    EXPECT_EQ(s.right, c.right) << label;
  }
}

}  // namespace
}  // namespace dw
