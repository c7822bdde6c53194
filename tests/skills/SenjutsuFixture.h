#pragma once
// The sage-mode screens on their generated movies against a scripted gateway: level rows for the toad tree and the
// two shared skills (the fifth toad skill and the second shared one passive), a character of level 85 with 300 SS,
// and helpers to open the screens, answer their calls and read what they show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Storage/Character.h"
#include "Storage/SkillLevelTables.h"
#include "platform/display/TextField.h"
#include "platform/movie/Movie.h"
#include "support/GatewayScreenFixture.h"
#include "support/StageClick.h"

namespace dw::test {

inline Value sage(const std::string& id, int level, const std::string& type = "toad") {
  return { { "id", id }, { "level", level }, { "type", type } };
}

class SenjutsuFixture : public GatewayScreenTest {
 protected:
  void SetUp() override {
    GatewayScreenTest::SetUp();
    if (HasFatalFailure()) return;
    Value rows = Value::array();
    std::vector<std::string> ids = { "skill_3500", "skill_3000" };
    for (int n = 1; n <= 10; ++n) ids.push_back("skill_" + std::to_string(3000 + n));
    for (const std::string& id : ids)
      for (int level = 1; level <= 10; ++level)
        rows.push_back({ { "id", id + ":" + std::to_string(level) },
                         { "name", id + " L" + std::to_string(level) },
                         { "description", "text " + std::to_string(level) },
                         { "damage", 10 * level },
                         { "sp_cost", level },
                         { "cooldown", id == "skill_3005" || id == "skill_3000" ? 0 : 3 } });
    SenjutsuSkillLevel::constructData(rows);
    Character::char_id = 70201;
    Character::sessionkey = "session-1";
    Character::character_lvl = "85";
    Character::character_rank = "8";
    Character::character_ss = 300;
    Character::account_tokens = 500;
    Character::character_gold = "3000000";
    Character::character_senjutsu = "toad";
    Character::character_equipped_senjutsu_skills = "";
    Character::account_type = 0;
    Character::is_staff = false;
    stage->addChild(shell);
    for (const char* name : { "MissionRoom", "ResetSenjutsu", "Headquarter" }) addScreen(name);
  }
  void TearDown() override {
    SenjutsuSkillLevel::reset();
    GatewayScreenTest::TearDown();
  }

  // The screen's movie, made afresh.
  std::shared_ptr<DisplayObjectContainer> movie(const std::string& name) {
    auto loaded = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/swfpanels/" + name + ".dwm");
    EXPECT_TRUE(loaded.movie) << name;
    if (!loaded.movie) return nullptr;
    return std::dynamic_pointer_cast<DisplayObjectContainer>(loaded.movie->makeRoot());
  }
  // The controller made on the movie, which then goes into the host as the shell's external screen, as the shell
  // opens one.
  template <class T>
  std::shared_ptr<T> make(const std::shared_ptr<DisplayObjectContainer>& art, auto&&... rest) {
    auto controller = std::make_shared<T>(*shell, art, rest...);
    shell->loader()->addChild(art);
    shell->extContent = art;
    return controller;
  }
  // The call not answered yet of the command.
  std::shared_ptr<ScriptedGateway::Call> pending(const std::string& command) const {
    for (const auto& c : gateway.unanswered())
      if (c->command == command) return c;
    return nullptr;
  }
  void step(int ms = 200) {
    for (int i = 0; i < ms / 20; ++i) {
      runtime.advance(20);
      stage->tick();
    }
  }
  std::vector<std::string> toasts() {
    step(100);
    return feedback_test::toastTexts(*shell->loader());
  }
  void click(const std::shared_ptr<DisplayObject>& target) {
    ASSERT_TRUE(target);
    EXPECT_TRUE(dw::test::clickOnStage(*target));
    step(60);
  }

  // The screen's panel that part paths start from.
  virtual std::shared_ptr<DisplayObjectContainer> root() const = 0;
  std::shared_ptr<DisplayObject> at(const std::string& path) const {
    auto panel = root();
    return panel ? panel->getChildByPath(path) : nullptr;
  }
  std::string label(const std::string& path) const {
    auto c = std::dynamic_pointer_cast<MovieClip>(at(path));
    return c ? c->currentLabel() : "<none>";
  }
  std::string text(const std::string& path) const {
    auto t = std::dynamic_pointer_cast<TextField>(at(path));
    return t ? t->text() : "<none>";
  }
  bool visible(const std::string& path) const {
    auto o = at(path);
    return o && o->visible();
  }
  void press(const std::string& path) { click(at(path)); }
};

}  // namespace dw::test
