// The auto-battle setup screen opened with a defence setup request: it edits the request's skills, hands every
// saved setup to the requester and keeps it for the preset, tells of its close once, and leaves the player's own set
// alone; a later opening without a request edits the equipped set again.
#include <gtest/gtest.h>

#include "Storage/DefenseSetupRequest.h"
#include "skills/AutoBattlePanel.h"
#include "support/SkillScreensFixture.h"

namespace dw::test {
namespace {

using platform::Value;

class DefenseSetupTest : public SkillScreensTest {
 protected:
  void TearDown() override {
    Character::defense_setup_request = nullptr;
    DefenseSetupRequest::onSaved = nullptr;
    DefenseSetupRequest::onClose = nullptr;
    Character::localStore = nullptr;
    SkillScreensTest::TearDown();
  }
  std::shared_ptr<AutoBattlePanel> controller() const {
    return std::dynamic_pointer_cast<AutoBattlePanel>(std::static_pointer_cast<Destroyable>(shell->extClassLoaded));
  }
  std::shared_ptr<AutoBattlePanel> open() {
    auto before = controller();
    shell->loadExternalSwfPanel("AutoBattlePanel", "AutoBattlePanel");
    EXPECT_TRUE(until([&] { return controller() != nullptr && controller() != before; }));
    return controller();
  }
  void request(Value cfg = nullptr) {
    Character::defense_setup_request = { { "preset_id", 3 },
                                         { "name", "Wall" },
                                         { "skills", "skill_19,skill_47,skill_48" } };
    if (!cfg.is_null()) Character::defense_setup_request["cfg"] = cfg;
    DefenseSetupRequest::onSaved = [this](const Value& setup) { saved.push_back(setup); };
    DefenseSetupRequest::onClose = [this] { ++closes; };
  }
  std::vector<Value> saved;
  int closes { 0 };
};

TEST_F(DefenseSetupTest, ARequestedSetupIsHandedBackAtEachSaveAndKeptForItsPreset) {
  Character::localStore = store;
  // The request's own setup is where the screen starts.
  request({ { "order", Value::array({ "skill_48", "skill_19" }) }, { "fallback", 3 }, { "hp", 40 } });
  auto panel = open();
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->defense());
  EXPECT_TRUE(Character::defense_setup_request.is_null()) << "the request is taken";
  EXPECT_FALSE(DefenseSetupRequest::onSaved);
  EXPECT_EQ(panel->order(), (std::vector<std::string> { "skill_48", "skill_19", "skill_47" }));
  EXPECT_EQ(panel->fallback(), 3);

  // Two saves: each reaches the requester, the second as the player left it.
  click(panel->part("btn_save"));
  click(panel->part("skill_0"));
  click(panel->part("skill_2"));
  click(panel->part("btn_fallback"));
  click(panel->part("btn_save"));
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[1]["order"], Value::array({ "skill_47", "skill_19", "skill_48" }));
  EXPECT_EQ(saved[1]["fallback"], Value(1));
  EXPECT_EQ(platform::toString(saved[1]["skills"]), "skill_19,skill_47,skill_48");
  EXPECT_TRUE(Character::auto_cfg.is_null()) << "the player's own set keeps its settings";
  click(panel->part("btn_close"));
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(panel->destroyed());

  // Asked again without the setup (the next preset fetch knows nothing of it): the kept one comes back.
  request();
  panel = open();
  EXPECT_EQ(panel->order(), (std::vector<std::string> { "skill_47", "skill_19", "skill_48" }));
  EXPECT_EQ(panel->fallback(), 1);
  panel->destroy();
  EXPECT_EQ(closes, 2) << "a close of any kind is told once";

  // Without a request the screen edits the equipped set.
  Character::character_skill_set = "skill_1,skill_2";
  panel = open();
  EXPECT_FALSE(panel->defense());
  EXPECT_EQ(panel->order(), (std::vector<std::string> { "skill_1", "skill_2" }));
  // Closed while only the shell holds it, it lives to the end of its close.
  auto close = panel->part("btn_close");
  panel.reset();
  click(close);
  EXPECT_EQ(shell->extClassLoaded, nullptr);
  EXPECT_EQ(shell->extContent, nullptr);
}

}  // namespace
}  // namespace dw::test
