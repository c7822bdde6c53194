// The defender presets as the player meets them (fixtures/scripts/presets.txt) against the local server: after a
// real login the preset screen opens as the Shadow War home's preset button opens it, and the script clicks through
// the list, the wardrobe, a save and the pet page, a picture of each screen. What the road left is then checked on
// the server and in the record.
#include <chrono>
#include <filesystem>
#include <thread>

#include "../features/PresetFixture.h"
#include "ScriptPlayer.h"
#include "platform/render/Png.h"
#include "platform/render/Renderer.h"

namespace dw::test {
namespace {

TEST_F(PresetServerTest, TheScriptedRoadThroughPresetsWardrobeAndPetPage) {
  openPresets();
  const std::string folder = std::string(DW_BINARY_DIR) + "/snapshots/presets";
  std::filesystem::remove_all(folder);
  auto commands = app::ScriptPlayer::load(std::string(DW_SOURCE_DIR) + "/fixtures/scripts/presets.txt");
  ASSERT_TRUE(commands) << commands.error();
  stage->addChild(shell);
  app::ScriptPlayer::Client client;
  client.stage = stage;
  client.screenHost = [this] { return shell->loader(); };
  client.snapshot = [&](const std::string& file) {
    std::filesystem::create_directories(folder);
    platform::Renderer renderer;
    platform::display::BitmapData picture(1920, 1080, false);
    renderer.renderStage(*stage, picture);
    return platform::writePng(picture, folder + "/" + file);
  };
  app::ScriptPlayer player(std::move(*commands), client);
  // A frame of game time and a little real time, so that the local server's replies and movies arrive as the
  // script's waits expect them.
  while (player.step() == app::ScriptPlayer::State::Running) {
    runtime.advance(25);
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
  ASSERT_EQ(player.state(), app::ScriptPlayer::State::Done) << player.error();
  for (const char* picture : { "presets.png", "wardrobe.png", "wardrobe-weapons.png", "wardrobe-equipped.png",
                               "pet-page.png", "pet-skill-off.png", "pet-page-other.png", "presets-after-save.png" }) {
    auto read = platform::readPng(folder + "/" + picture);
    ASSERT_TRUE(read) << picture;
    EXPECT_EQ(read->width(), 1920) << picture;
  }
  // The weapon equipped on the road was saved; the skill switched off on the pet page reached the server at once.
  const platform::Value saved = serverPreset(1);
  EXPECT_EQ(platform::getString(saved, "weapon"), "wpn_01");
  EXPECT_EQ(platform::getString(saved["pet"], "skills_off"), "0,1,1,0,0,0");
  EXPECT_FALSE(presets->tempWardrobeMC->visible()) << "Close saved and closed the wardrobe";
  EXPECT_TRUE(errorScreens().empty());
}

}  // namespace
}  // namespace dw::test
