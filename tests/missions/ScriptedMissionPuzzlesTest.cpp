// The mission board's two puzzles as the player meets them, played headless against the local server through the
// application object, with a picture of each step: Chakra Flow won and then lost (fixtures/scripts/chakra-flow.txt;
// snapshots/chakra-flow/) and the rune seal, a miss and then the win (fixtures/scripts/rune-seal.txt;
// snapshots/rune-seal/), and the sage scroll of a mission without enemies, a seal out of its order and then the five
// in their order (fixtures/scripts/sage-scroll.txt; snapshots/sage-scroll/), each back in the village with what the
// server paid in the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../road/RoadScript.h"
#include "Storage/Character.h"
#include "app/RealStart.h"
#include "platform/display/TextField.h"
#include "platform/render/Png.h"

namespace dw::test {
namespace {

// The shown texts of the stage drawn stretched: scaled differently across and down on the stage, which crowds
// their glyphs together (or spreads them apart); each by its text.
std::vector<std::string> stretchedTexts(const platform::display::DisplayObject& object) {
  std::vector<std::string> out;
  if (!object.visible()) return out;
  if (const auto* field = dynamic_cast<const platform::display::TextField*>(&object)) {
    const auto m = field->concatenatedMatrix();
    const double across = std::hypot(m.a, m.b), down = std::hypot(m.c, m.d);
    if (!field->text().empty() && std::abs(across - down) > 0.02 * std::max(across, down)) out.push_back(field->text());
  } else if (const auto* container = dynamic_cast<const platform::display::DisplayObjectContainer*>(&object)) {
    for (const auto& child : container->children())
      if (child)
        for (std::string& text : stretchedTexts(*child)) out.push_back(std::move(text));
  }
  return out;
}

void playPuzzleRoad(const char* script, const std::string& pictures, const std::vector<const char*>& expected,
                    std::vector<std::string>* stretched = nullptr) {
  std::filesystem::remove_all(pictures);
  RealStart start;
  ASSERT_TRUE(start.serverUp()) << start.serverError();
  app::Application app(start.options(std::string(DW_SOURCE_DIR) + "/fixtures/scripts/" + script, pictures));
  PictureTexts texts;
  app.setSnapshotObserver([&app, &texts, stretched](const std::string& file) {
    texts.take(app.stage(), std::filesystem::path(file).filename().string());
    if (stretched)
      for (std::string& text : stretchedTexts(app.stage())) stretched->push_back(std::move(text));
  });
  ASSERT_EQ(app.run(), 0) << app.script()->error();
  expectReadablePictures(texts);
  for (const char* picture : expected) {
    auto read = platform::readPng(pictures + "/" + picture);
    ASSERT_TRUE(read) << picture;
    EXPECT_EQ(read->width(), 1920) << picture;
  }
}

TEST(ScriptedMissionPuzzles, ChakraFlowIsWonForItsSSThenLostOnItsChances) {
  std::vector<std::string> stretched;
  playPuzzleRoad("chakra-flow.txt", std::string(DW_BINARY_DIR) + "/snapshots/chakra-flow",
                 { "chakra-flow-detail.png", "chakra-flow-intro.png", "chakra-flow-board.png", "chakra-flow-turned.png",
                   "chakra-flow-won.png", "chakra-flow-lost.png", "village-after-chakra-flow.png" },
                 &stretched);
  // The panel is stretched to the stage (wider than high); its texts stand upright in it.
  EXPECT_EQ(stretched, std::vector<std::string>()) << "texts drawn stretched on the pictures";
  // Gamarei held no SS; the won board paid 5, the lost one nothing.
  EXPECT_EQ(Character::character_ss, 5);
}

TEST(ScriptedMissionPuzzles, TheRuneSealIsFoundOnTheSecondRowForItsTP) {
  playPuzzleRoad("rune-seal.txt", std::string(DW_BINARY_DIR) + "/snapshots/rune-seal",
                 { "rune-seal-intro.png", "rune-seal-row.png", "rune-seal-miss.png", "rune-seal-won.png",
                   "village-after-rune-seal.png" });
  // Kaito's 42 TP and the seal's 40.
  EXPECT_EQ(Character::character_tp, "82");
}

TEST(ScriptedMissionPuzzles, TheSageScrollReadInItsOrderPaysItsMissionsRewards) {
  playPuzzleRoad("sage-scroll.txt", std::string(DW_BINARY_DIR) + "/snapshots/sage-scroll",
                 { "sage-scroll-detail.png", "sage-scroll.png", "sage-scroll-reading.png", "sage-scroll-won.png",
                   "village-after-sage-scroll.png" });
  // Gamarei's 3000000 gold and 92001893 XP, and the mission's 40 gold and 50 XP.
  EXPECT_EQ(Character::character_gold, "3000040");
  EXPECT_EQ(Character::character_xp, "92001943");
}

}  // namespace
}  // namespace dw::test
