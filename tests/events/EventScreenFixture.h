#pragma once
// The event screens on their generated movies (content/swfpanels/) against a scripted gateway: a signed-in free
// character of level 60 with 500 tokens, the shell on the stage, and helpers to open a screen as the shell opens an
// external one, answer its calls and read what it shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../shell/FeedbackFixture.h"
#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "amf/amfConnect.h"
#include "platform/display/TextField.h"
#include "platform/movie/Movie.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "shell/FeedbackServices.h"
#include "support/ShellFixture.h"

namespace dw::test {

using platform::Value;
using platform::amf::ScriptedGateway;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::TextField;

class EventScreenFixture : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    buildGameData();
    amfConnect::useGateway([this] { return gateway.connect(); });
    shell->amf_manager = std::make_shared<AmfManager>();
    Character::char_id = 70401;
    Character::sessionkey = "session-1";
    Character::character_lvl = "60";
    Character::character_gender = 0;
    Character::account_tokens = 500;
    Character::account_type = 0;
    stage->addChild(shell);
  }
  void TearDown() override {
    amfConnect::useGateway({});
    amfConnect::resetAll();
    GameData::reset();
    ShellTest::TearDown();
  }

  // The controller made on its movie, whose art then goes into the host as the shell's external screen.
  template <class T>
  std::shared_ptr<T> open(const std::string& name) {
    auto loaded = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/swfpanels/" + name + ".dwm");
    EXPECT_TRUE(loaded.movie) << name;
    if (!loaded.movie) return nullptr;
    auto art = std::dynamic_pointer_cast<DisplayObjectContainer>(loaded.movie->makeRoot());
    m_root = art ? std::dynamic_pointer_cast<DisplayObjectContainer>(art->getChildByName("panelMC")) : nullptr;
    auto controller = std::make_shared<T>(*shell, art);
    shell->loader()->addChild(art);
    shell->extContent = art;
    shell->extClassLoaded = controller;
    return controller;
  }
  void step(int ms = 200) {
    for (int i = 0; i < ms / 20; ++i) {
      runtime.advance(20);
      stage->tick();
    }
  }
  std::shared_ptr<ScriptedGateway::Call> pending(const std::string& command) const {
    for (const auto& c : gateway.unanswered())
      if (c->command == command) return c;
    return nullptr;
  }
  // Answers the call not answered yet of the command (false when there is none).
  bool answer(const std::string& command, const Value& reply) {
    auto call = pending(command);
    if (!call) return false;
    gateway.reply(*call, reply);
    step(60);
    return true;
  }
  size_t callsOf(const std::string& command) const {
    size_t n = 0;
    for (const auto& c : gateway.calls()) n += c->command == command;
    return n;
  }
  Value lastArgs(const std::string& command) const {
    for (auto it = gateway.calls().rbegin(); it != gateway.calls().rend(); ++it)
      if ((*it)->command == command) return (*it)->parametersValue()[0];
    return nullptr;
  }
  bool overlayUp() const { return shell->feedback && shell->feedback->loadingOverlay(); }
  std::vector<std::string> toasts() {
    step(100);
    return feedback_test::toastTexts(*shell->loader());
  }
  std::shared_ptr<DisplayObject> at(const std::string& path) const {
    return m_root ? m_root->getChildByPath(path) : nullptr;
  }
  std::string text(const std::string& path) const {
    auto t = std::dynamic_pointer_cast<TextField>(at(path));
    return t ? t->text() : "<none>";
  }
  bool visible(const std::string& path) const {
    auto o = at(path);
    return o && o->visible();
  }
  int frame(const std::string& path) const {
    auto c = std::dynamic_pointer_cast<MovieClip>(at(path));
    return c ? c->currentFrame() : 0;
  }
  void press(const std::string& path) {
    auto target = at(path);
    ASSERT_TRUE(target) << path;
    feedback_test::click(*target);
    step(60);
  }

  ScriptedGateway gateway { runtime };

 private:
  std::shared_ptr<DisplayObjectContainer> m_root;
};

}  // namespace dw::test
