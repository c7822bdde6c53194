#pragma once
// A shell whose calls go to a scripted gateway, with the art library, empty game data, the village and the HUD as
// recorded screens, and a chunin of the local server's kaito logged in: the set-up of the exam screens' tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "amf/amfConnect.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "support/FeedbackFixture.h"
#include "support/LoginFixture.h"
#include "support/ShellFixture.h"
#include "support/TempFolder.h"

namespace dw::test {

class GatewayShellTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    recording = std::make_shared<RecordingMain>(services());
    shell = recording;
    for (const char* name : { "Panels.Village", "Panels.HUD" }) addScreen(name);
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    buildGameData();
    amfConnect::useGateway([this] { return gateway.connect(); });
    shell->amf_manager = std::make_shared<AmfManager>();
    Character::char_id = 70001;
    Character::sessionkey = "session-1";
    Character::character_skill_set = "skill_1";
    Character::character_rank = "3";
    stage->addChild(shell);
  }
  void TearDown() override {
    amfConnect::useGateway({});
    amfConnect::resetAll();
    ShellTest::TearDown();
  }

  // The latest call of the command, or null.
  std::shared_ptr<platform::amf::ScriptedGateway::Call> lastCall(const std::string& command) {
    for (auto it = gateway.calls().rbegin(); it != gateway.calls().rend(); ++it)
      if ((*it)->command == command) return *it;
    return nullptr;
  }
  size_t callsOf(const std::string& command) {
    size_t n = 0;
    for (const auto& call : gateway.calls()) n += call->command == command ? 1 : 0;
    return n;
  }
  bool overlayUp() const { return shell->feedback && shell->feedback->loadingOverlay(); }
  // The frame a clip shows (0 for no clip) and the text of a field ("<none>" for no field).
  static int frameIn(const platform::display::DisplayObjectPtr& part) {
    auto clip = std::dynamic_pointer_cast<platform::display::MovieClip>(part);
    return clip ? clip->currentFrame() : 0;
  }
  static std::string textIn(const platform::display::DisplayObjectPtr& part) {
    auto field = std::dynamic_pointer_cast<platform::display::TextField>(part);
    return field ? field->text() : "<none>";
  }
  // Serves a built movie (its path below content/, with its extension) from the test's own content folder, as the
  // web build loads it: straight from the folder, without the on-demand local copy.
  void serveMovie(const TempFolder& content, const std::string& file) {
    assets->setBaseUrl(content.path().string());
    Character::web = true;
    std::filesystem::create_directories((content.path() / file).parent_path());
    std::filesystem::copy_file(std::string(DW_BINARY_DIR) + "/content/" + file, content.path() / file);
  }

  std::shared_ptr<RecordingMain> recording;
  platform::amf::ScriptedGateway gateway { runtime };
};

}  // namespace dw::test
