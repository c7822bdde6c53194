// A start-up whose initialisation fails before it made the call layer: the chain goes on to the login screen
// (the failed task is passed over), and the login road still works, its screens making their calls through a call
// layer made on first need.
#include "StartupTasks.h"
#include "account/CharacterSelect.h"
#include "account/LoginManager.h"
#include "support/ListReads.h"
#include "support/LoginFixture.h"

namespace dw::test {
namespace {

// Fails as the initialisation task does when one of its steps throws.
class FailingInit : public ITask {
 public:
  void start(std::shared_ptr<ProgressSink>) override { report(TaskEvent::ERROR, "the profiler could not be made"); }
  void complete() override {}
};

class FailedInit : public LoginRoadTest {
 protected:
  FailedInit() { versionFirst = false; }
  void TearDown() override {
    AppManager::reset();
    LoginRoadTest::TearDown();
  }
};

TEST_F(FailedInit, TheLoginRoadStillWorksWithoutTheCallLayerOfTheStartUp) {
  shell->amf_manager = nullptr;
  app::registerStartupTasks({});
  AppManager::Chain chain = AppManager::startupChain();
  chain.resize(3);  // initialisation, the empty slot, the version check
  ITEM_OF(chain, 0) = [](main&, platform::display::Stage&) -> std::shared_ptr<ITask> {
    return std::make_shared<FailingInit>();
  };
  AppManager::boot(*shell, *stage, nullptr, chain);
  ASSERT_TRUE(runtime.runUntil([&] { return AppManager::getInstance().tasksCompleted() == 1; }, 10000))
      << "the version check; the failed task is not counted";
  runtime.advance(200);
  ASSERT_TRUE(screen<LoginManager>());

  auto login = screen<LoginManager>();
  click(login->child("ui_login", "btn_login"));
  type(login->field("ui_continue", "txt_user"), "kaito");
  type(login->field("ui_continue", "txt_pass"), "shadowleaf");
  click(login->child("ui_continue", "btn_login"));
  ASSERT_TRUE(
      runtime.runUntil([&] { return screen<CharacterSelect>() && screen<CharacterSelect>()->occupied() > 0; }, 10000));
  EXPECT_TRUE(shell->amf_manager) << "made on first need";
  EXPECT_EQ(screen<CharacterSelect>()->occupied(), 3);
  EXPECT_TRUE(errorScreens().empty());
}

}  // namespace
}  // namespace dw::test
