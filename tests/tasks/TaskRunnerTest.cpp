// The start-up chain behind the splash: every slot an equal share of the bar, the empty slot counting without
// reporting, a task's own progress inside its share, ERROR moving on without progress, no time-out, and the finish
// 200 ms after the last slot.
#include <gtest/gtest.h>

#include "account/SplashScreen.h"
#include "platform/display/DisplayObject.h"
#include "platform/runtime/Runtime.h"
#include "support/FakeShell.h"
#include "support/ListReads.h"
#include "tasks/TaskRunner.h"

namespace dw {
namespace {

using Log = std::vector<std::string>;

// A task that reports COMPLETE or ERROR from within start, or waits for the test; with sub-progress it fills its
// share in two halves first, logging the percentage each time.
class FakeTask : public ITask {
 public:
  enum class Mode { Complete, Error, Wait, SubProgress };
  FakeTask(std::string name, Mode mode, Log& log) : m_name(std::move(name)), m_mode(mode), m_log(log) {}

  void start(std::shared_ptr<ProgressSink> sink) override {
    m_splash = std::dynamic_pointer_cast<SplashScreen>(sink);
    m_log.push_back(m_name + " " + pct());
    switch (m_mode) {
      case Mode::Complete: complete(); break;
      case Mode::Error: report(TaskEvent::ERROR, "failed"); break;
      case Mode::Wait: break;
      case Mode::SubProgress:
        m_splash->startSubProgress();
        for (double part : { 0.5, 1.0 }) {
          m_splash->increase(part);
          m_log.push_back(m_name + " " + pct());
        }
        m_splash->reset();
        complete();
        break;
    }
  }
  void complete() override {
    report(TaskEvent::COMPLETE);
    m_splash.reset();
  }

 private:
  std::string pct() const { return m_splash->pctTxt()->text(); }
  std::string m_name;
  Mode m_mode;
  Log& m_log;
  std::shared_ptr<SplashScreen> m_splash;
};

class StartUp : public ::testing::Test {
 protected:
  void SetUp() override { runtime.makeCurrent(); }

  std::shared_ptr<TaskRunner> runner(std::vector<std::shared_ptr<ITask>> slots) {
    splash = SplashScreen::create(test::makeSplashArt());
    auto r = TaskRunner::create(layer, splash, std::move(slots),
                                [this] { log.push_back("login " + splash->pctTxt()->text()); });
    return r;
  }
  std::shared_ptr<FakeTask> task(const char* name, FakeTask::Mode mode) {
    return std::make_shared<FakeTask>(name, mode, log);
  }

  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime runtime { clock };
  std::shared_ptr<platform::display::Sprite> layer = std::make_shared<platform::display::Sprite>();
  std::shared_ptr<SplashScreen> splash;
  Log log;
};

TEST_F(StartUp, EverySlotIsAnEqualShareAndTheEmptySlotKeepsTheBarBelowFull) {
  using M = FakeTask::Mode;
  auto version = task("version", M::Wait);
  auto r =
      runner({ task("init", M::Complete), nullptr, version, task("data", M::SubProgress), task("colors", M::Complete),
               task("images", M::SubProgress), task("wipe", M::Complete), task("patch", M::Complete) });
  r->run();
  EXPECT_EQ(layer->numChildren(), 1);
  EXPECT_EQ(log, (Log { "init 0%", "version 13%" }));

  version->complete();
  EXPECT_EQ(log, (Log { "init 0%", "version 13%", "data 25%", "data 31%", "data 38%", "colors 38%", "images 50%",
                        "images 56%", "images 63%", "wipe 63%", "patch 75%" }));
  EXPECT_EQ(r->completed(), 7);
  EXPECT_EQ(splash->pctTxt()->text(), "100%");  // the finish fills the bar
  runtime.advance(199);
  EXPECT_EQ(log.size(), 11u);
  EXPECT_EQ(layer->numChildren(), 1);
  runtime.advance(1);
  EXPECT_EQ(LAST_OF(log), "login 100%");
  EXPECT_EQ(layer->numChildren(), 0);
  EXPECT_FALSE(r->splash());
}

TEST_F(StartUp, AnErrorMovesOnWithoutProgressAndASilentTaskStopsTheChain) {
  using M = FakeTask::Mode;
  auto silent = task("data", M::Wait);
  auto later = task("colors", M::Complete);
  auto r = runner({ task("init", M::Error), nullptr, task("version", M::Complete), silent, later });
  r->run();
  EXPECT_EQ(log, (Log { "init 0%", "version 0%", "data 20%" }));  // 1 of 5 slots, one slot lower
  runtime.advance(600000);
  EXPECT_EQ(log.size(), 3u);
  EXPECT_FALSE(r->finished());
  EXPECT_EQ(layer->numChildren(), 1);
}

}  // namespace
}  // namespace dw
