#pragma once
// The document object on the game harness (virtual clock, in-memory store, no content host), with screens of its own under the names that loadPanel treats specially.
// Each test screen notes when it is made and destroyed, and holds a two-frame playing clip (`anim`) so that tests
// can see whether it was silenced.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Storage/Character.h"
#include "Storage/Library.h"
#include "Storage/SkillBuffs.h"
#include "Storage/SkillLibrary.h"
#include "com/net/Network.h"
#include "platform/display/Stage.h"
#include "platform/movie/Movie.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/LocalStore.h"
#include "shell/AppManager.h"
#include "shell/Screen.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"
#include "support/GameHarness.h"

namespace dw::test {

struct ScreenJournal {
  std::vector<std::string> made, destroyed;
};

class TestScreen : public Screen {
 public:
  TestScreen(main& shell, std::string className, std::shared_ptr<ScreenJournal> journal, platform::Value argument)
      : Screen(&shell, className, nullptr),
        className(std::move(className)),
        argument(std::move(argument)),
        m_journal(std::move(journal)) {
    static auto movie = platform::movie::Movie::load(std::string_view(
        R"({"format":"dwmovie","version":1,"symbols":[{"type":"clip","class":"Anim","frames":[{},{}]}]})"));
    anim = std::static_pointer_cast<platform::display::MovieClip>(movie.movie->make("Anim"));
    anim->setName("anim");
    addChild(anim);
    m_journal->made.push_back(this->className);
  }
  void teardown() override { m_journal->destroyed.push_back(className); }
  bool silenced() const { return soundVolume() == 0 && !anim->isPlaying(); }

  std::string className;
  platform::Value argument;
  std::shared_ptr<platform::display::MovieClip> anim;

 private:
  std::shared_ptr<ScreenJournal> m_journal;
};

class ShellTest : public ::testing::Test, protected GameHarness {
 protected:
  void SetUp() override {
    start(contentHost);
    shell = main::create(services());
    for (const char* name :
         { "Panels.Village", "Panels.HUD", "Panels.ClanVillage", "Panels.HalloweenVillage", "Panels.Shop",
           "Panels.Academy", "Popups.LevelUp", "Combat.Battle", "Managers.LoginManager" })
      addScreen(name);
  }
  void TearDown() override {
    AppManager::reset();
    // The icon hub's loader and requests belong to this test's client and screens.
    Tolvenhart::reset();
    stop();
    Library::reset();
    SkillLibrary::reset();
    SkillBuffs::reset();
  }

  void addScreen(const std::string& name) {
    shell->setScreenClass(name, [journal = journal, name](main& m, const platform::Value& arg) {
      return std::make_shared<TestScreen>(m, name, journal, arg);
    });
  }
  std::shared_ptr<TestScreen> screen(const platform::display::DisplayObjectPtr& object) {
    return std::dynamic_pointer_cast<TestScreen>(object);
  }
  // The screens in the host, bottom to top, by the names they were given.
  std::vector<std::string> hostNames() {
    std::vector<std::string> out;
    for (const auto& child : shell->loader()->children()) out.push_back(child->name());
    return out;
  }
  void buildGameData() {
    Library::constructData(platform::Value::parse("[]"));
    SkillLibrary::constructData(platform::Value::parse("[]"));
    SkillBuffs::constructData(platform::Value::parse("[]"));
  }

  std::shared_ptr<ScreenJournal> journal = std::make_shared<ScreenJournal>();
  std::shared_ptr<main> shell;
  // Where the shell's asset loader finds its movies; none unless a fixture serves this build's content folder.
  std::string contentHost = NO_CONTENT_HOST;
};

}  // namespace dw::test
