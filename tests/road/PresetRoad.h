#pragma once
// An input script played on the Shadow War preset screen that the fixture has opened after a real login: the
// script's steps on the document object's stage, a frame of game time and a little real time between them, so that
// the local server's replies and movies arrive as the script's waits expect them; every listed picture is saved at
// stage size under snapshots/<script name>/.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../features/PresetFixture.h"
#include "ScriptPlayer.h"
#include "platform/render/Png.h"
#include "platform/render/Renderer.h"

namespace dw::test {

class PresetRoadTest : public PresetServerTest {
 protected:
  void playScript(const std::string& script, const std::vector<std::string>& pictures) {
    const std::string folder =
        std::string(DW_BINARY_DIR) + "/snapshots/" + std::filesystem::path(script).stem().string();
    std::filesystem::remove_all(folder);
    auto commands = app::ScriptPlayer::load(std::string(DW_SOURCE_DIR) + "/fixtures/scripts/" + script);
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
    while (player.step() == app::ScriptPlayer::State::Running) {
      runtime.advance(25);
      std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    ASSERT_EQ(player.state(), app::ScriptPlayer::State::Done) << player.error();
    for (const std::string& picture : pictures) {
      auto read = platform::readPng(folder + "/" + picture);
      ASSERT_TRUE(read) << picture;
      EXPECT_EQ(read->width(), 1920) << picture;
    }
  }
};

}  // namespace dw::test
