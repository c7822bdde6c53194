// The document object itself: the version label, the staff keys and the names every screen must be made from.
#include <set>

#include "Storage/SkillLibrary.h"
#include "brisquell/Central.h"
#include "platform/display/Event.h"
#include "shell/VarManager.h"
#include "support/ShellFixture.h"

namespace dw::test {
namespace {

TEST_F(ShellTest, VersionLabelShowsTheVersionWithAVAtTheBottomLeft) {
  stage->addChild(shell);
  auto label = shell->versionLabel();
  ASSERT_TRUE(label);
  EXPECT_FALSE(label->visible()) << "made empty and hidden at boot";
  EXPECT_EQ(label->parent(), stage.get()) << "above main";
  struct Case {
    std::optional<std::string> given;
    std::string shown;
    bool visible;
  } cases[] = {
    { " 1.0.22 ", "v1.0.22", true },
    { "V2.1", "V2.1", true },
    { "v3", "v3", true },
    { "", "", false },
    { "   ", "", false },
    { std::nullopt, "v1.0.22", true },  // Character::client_version
    // a server's hostile version: one line, cut after 40 bytes where a character starts
    { "1.0.22\nsecond line", "v1.0.22", true },
    { std::string(2048, '9'), "v" + std::string(39, '9') + "...", true },
    { std::string(38, '1') + "\xC3\xA9\xC3\xA9", "v" + std::string(38, '1') + "...", true },
  };
  for (const Case& c : cases) {
    shell->updateVersionLabel(c.given);
    EXPECT_EQ(label->text(), c.shown) << c.shown;
    EXPECT_EQ(label->visible(), c.visible) << c.shown;
  }
  EXPECT_EQ(label->x(), 8);
  EXPECT_DOUBLE_EQ(label->y(), stage->stageHeight() - label->height() - 4);
  EXPECT_FALSE(label->mouseEnabled());
}

TEST_F(ShellTest, RenderScaleOutsideFullScreenOnlyRemembersTheScale) {
  shell->applyRenderScale(0.5);
  EXPECT_EQ(shell->renderScale, 1) << "nothing happens without a stage";
  stage->addChild(shell);
  shell->applyRenderScale(0.5);
  EXPECT_EQ(shell->renderScale, 0.5);
  EXPECT_EQ(shell->scaleX(), 1);
  EXPECT_EQ(shell->scaleY(), 1);
}

TEST_F(ShellTest, StaffKeysNeedTheSwitchAndAStaffAccount) {
  std::vector<std::string> used;
  main::staffTools = {};
  main::staffTools.togglePositionLab = [&] { used.push_back("F8"); };
  main::staffTools.toggleTalentLab = [&] { used.push_back("F9"); };
  main::staffTools.scaleBossBody = [&](double d) { used.push_back(d < 0 ? "F5" : "F6"); };
  main::staffTools.toggleFpsDebug = [&] { throw std::runtime_error("no overlay"); };
  struct Case {
    const char* what;
    bool debugTools;
    int accountType;
    bool isStaff;
    std::vector<std::string> used;  // after F5, F8, F9 and F12
  } cases[] = {
    { "switch off", false, 99, true, {} },
    { "staff account", true, 99, false, { "F5", "F8", "F9" } },
    { "staff flag only", true, 0, true, { "F8" } },
    { "player", true, 1, false, {} },
  };
  for (const Case& c : cases) {
    used.clear();
    Character::DEBUG_TOOLS = c.debugTools;
    Character::account_type = c.accountType;
    Character::is_staff = c.isStaff;
    for (uint32_t key : { 116u, 119u, 120u, 123u }) {
      platform::display::KeyboardEvent e(std::string(platform::display::KeyboardEvent::KEY_DOWN), key);
      shell->onGlobalAdminKey(e);  // F12's tool fails: the client goes on
    }
#if DW_DEBUG_TOOLS
    EXPECT_EQ(used, c.used) << c.what;
#else
    EXPECT_TRUE(used.empty()) << c.what << ": release builds have no staff keys";
#endif
  }
  main::staffTools = {};
}

// Screens that hold only `main` reach the skill catalogue through it: during an exam the exam's one pool, kept,
// and the catalogue itself again once the switch is off (opening the village turns it off).
TEST_F(ShellTest, TheSkillCatalogueGetterHandsOutTheExamPoolWhileTheSwitchIsOn) {
  const SkillCatalogue* catalogue = &shell->getSkillLibrary();
  EXPECT_EQ(catalogue, &SkillLibrary::catalogue());
  EXPECT_EQ(dynamic_cast<const ExamSkillPool*>(catalogue), nullptr);
  shell->use_exam_skill_pool = true;
  const SkillCatalogue* pool = &shell->getSkillLibrary();
  ASSERT_NE(dynamic_cast<const ExamSkillPool*>(pool), nullptr);
  EXPECT_EQ(&shell->getSkillLibrary(), pool) << "one pool, made on first use";
  EXPECT_EQ(shell->exam_skill_pool.get(), pool);
  shell->loadPanel("Panels.Village");
  EXPECT_FALSE(shell->use_exam_skill_pool);
  EXPECT_EQ(&shell->getSkillLibrary(), &SkillLibrary::catalogue());
}

TEST(VarManager, ListsTheScreensOpenedOnlyByName) {
  // No name twice: a copy would stand in for a screen left off the list.
  std::set<std::string_view> names(VarManager::SCREEN_NAMES.begin(), VarManager::SCREEN_NAMES.end());
  EXPECT_EQ(names.size(), VarManager::SCREEN_NAMES.size());
  // The screens of the list that are built are registered (a file dropped by the linker loses its registration),
  // and missing() names none of them.
  const auto missing = VarManager::missing();
  for (std::string_view built : { "Managers.LoginManager", "Managers.BanManager", "Managers.ErrorManager",
                                  "Panels.CharacterSelect", "Panels.CharacterCreate" }) {
    EXPECT_TRUE(names.count(built)) << built;
    EXPECT_TRUE(ScreenRegistry::instance().has(built)) << built;
    EXPECT_EQ(std::count(missing.begin(), missing.end(), built), 0) << built;
  }
  EXPECT_FALSE(brisquell::Central::main.has_value());
}

}  // namespace
}  // namespace dw::test
