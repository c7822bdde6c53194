// The start-up the program builds, from the first frame to the login screen, run in this process.
#include <gtest/gtest.h>

#include "Combat/BattleVars.h"
#include "RealStart.h"
#include "Storage/Character.h"
#include "account/SplashScreen.h"
#include "shell/AppManager.h"

namespace dw::test {
namespace {

// The chain's eight slots, the empty second one included: every task but the empty slot completes (the patch step
// too, at once), and while a slot runs the bar stands within its share: at least the completed slots' shares,
// at most one share more (the game data and the event images fill their own share as they go).
TEST(Startup, TheChainRunsEverySlotWithItsShareOfTheBar) {
  RealStart start;
  ASSERT_TRUE(start.serverUp()) << start.serverError();
  app::Application app(start.options(start.script("login.txt", "wait screen Managers.LoginManager\n")));
  struct Sample {
    int completed;
    double shown;
  };
  std::vector<Sample> samples;
  app.runtime().addFrameListener([&] {
    if (!AppManager::exists()) return;
    if (auto splash = std::dynamic_pointer_cast<SplashScreen>(AppManager::getInstance().splash()))
      samples.push_back({ AppManager::getInstance().tasksCompleted(), splash->shown() });
  });
  ASSERT_EQ(app.run(), 0) << app.script()->error();

  AppManager& manager = AppManager::getInstance();
  EXPECT_EQ(manager.tasksCount(), 8);
  EXPECT_EQ(manager.tasksCompleted(), 7) << "seven tasks; the empty slot never completes";
  ASSERT_FALSE(samples.empty());
  double before = 0;
  for (const Sample& s : samples) {
    EXPECT_GE(s.shown, before) << "the bar never moves back";
    before = s.shown;
    if (s.shown == 1) continue;  // the finish fills the bar
    EXPECT_GE(s.shown + 1e-9, s.completed / 8.0) << s.completed << " tasks done";
    EXPECT_LE(s.shown, (s.completed + 1) / 8.0 + 1e-9) << s.completed << " tasks done";
  }
  EXPECT_EQ(samples.back().shown, 1.0) << "the finish fills the bar before the login screen opens";
}

// The player record keeps its auto-battle switch in the application's local store, from one start to the next,
// hands it to the battle, and reaches the co-op server on the machine of the web host that the command line named.
TEST(Startup, ThePlayerRecordUsesTheStoreAndTheServerOfTheCommandLine) {
  RealStart start;
  ASSERT_TRUE(start.serverUp()) << start.serverError();
  {
    app::Application app(start.options(""));
    EXPECT_EQ(Character::pveHost, "127.0.0.1");
    Character::auto_battle = true;
    Character::saveClientSettings();
  }
  Character::reset();
  BattleVars::AUTO_BATTLE = false;
  ASSERT_FALSE(Character::auto_battle);
  app::Application again(start.options(""));
  Character::loadClientSettings();
  EXPECT_TRUE(Character::auto_battle) << "kept from the first start";
  EXPECT_TRUE(BattleVars::AUTO_BATTLE) << "and handed to the battle";
}

}  // namespace
}  // namespace dw::test
