#pragma once
// The grade-S screens on their placeholder movies against a scripted gateway: a shell that records its messages,
// a screen made on its movie's root and shown in the screen host as the shell's external screen, and its parts read
// by their paths below `parts` ("panelMC." unless a test says otherwise).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "amf/amfConnect.h"
#include "platform/display/TextField.h"
#include "platform/movie/Movie.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "support/FeedbackFixture.h"
#include "support/LoginFixture.h"
#include "support/ShellFixture.h"

namespace dw::test {

class GradeSScreenTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    recording = std::make_shared<RecordingMain>(services());
    shell = recording;
    for (const char* name : { "Panels.Village", "Panels.HUD", "Combat.Battle", "Panels.Recharge" }) addScreen(name);
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    buildGameData();
    amfConnect::useGateway([this] { return gateway.connect(); });
    shell->amf_manager = std::make_shared<AmfManager>();
    Character::char_id = 70201;
    Character::sessionkey = "session-1";
    stage->addChild(shell);
  }
  void TearDown() override {
    if (screen) screen->destroy();
    amfConnect::useGateway({});
    amfConnect::resetAll();
    ShellTest::TearDown();
  }

  // The screen on a fresh copy of swfpanels/<movie>, given a moment to open.
  template <class T>
  std::shared_ptr<T> openOn(const std::string& movie) {
    auto loaded = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/swfpanels/" + movie + ".dwm");
    EXPECT_TRUE(loaded) << loaded.error;
    if (!loaded) return nullptr;
    art = loaded.movie->makeRoot();
    auto made = std::make_shared<T>(*shell, art);
    screen = made;
    shell->loader()->addChild(art);
    shell->extContent = art;
    step(600);
    return made;
  }
  void step(int ms) {
    for (int i = 0; i < ms / 20; ++i) {
      runtime.advance(20);
      stage->tick();
    }
  }
  std::shared_ptr<platform::display::DisplayObject> at(const std::string& path) {
    return std::static_pointer_cast<platform::display::DisplayObjectContainer>(art)->getChildByPath(parts + path);
  }
  // A text part, or the label `txt` of a button.
  std::string text(const std::string& path) {
    auto t = std::dynamic_pointer_cast<platform::display::TextField>(at(path));
    if (!t) t = std::dynamic_pointer_cast<platform::display::TextField>(at(path + ".txt"));
    return t ? t->text() : "<none " + path + ">";
  }
  std::shared_ptr<platform::amf::ScriptedGateway::Call> lastCall(const std::string& command) {
    for (auto it = gateway.calls().rbegin(); it != gateway.calls().rend(); ++it)
      if ((*it)->command == command) return *it;
    return nullptr;
  }
  size_t calls(const std::string& command) {
    return std::count_if(gateway.calls().begin(), gateway.calls().end(),
                         [&](const auto& call) { return call->command == command; });
  }
  const std::vector<std::string>& messages() const { return recording->messages; }

  std::shared_ptr<RecordingMain> recording;
  platform::amf::ScriptedGateway gateway { runtime };
  std::shared_ptr<platform::display::DisplayObject> art;
  std::shared_ptr<Screen> screen;
  std::string parts = "panelMC.";
};

}  // namespace dw::test
