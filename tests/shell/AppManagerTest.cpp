// The start-up manager: the chain's shares of the splash bar, tasks that fail or never report, the login screen
// after the chain, the one instance, and the window bounds kept in vey_window.
#include <stdexcept>

#include "account/SplashScreen.h"
#include "support/ListReads.h"
#include "support/ShellFixture.h"

namespace dw::test {
namespace {

// Boots AppManager with scripted tasks and a scripted window, then checks the splash bar, the
// login screen, the single instance and the stored window bounds. The tasks report inside start(),
// so a chain whose tasks all report has run through by the time boot returns; only what comes
// after it needs runtime.advance. Each started task adds one bar reading to the fixture's shared
// list, which thus also counts the starts. Manager and store outlive a single boot, so a test that
// boots several times must reset or clear them in between.
enum class Ends { Complete, Error, Never };

// A task that notes the bar as it starts and then ends as told.
class FakeTask : public ITask {
 public:
  FakeTask(Ends ends, std::vector<double>* seen) : m_ends(ends), m_seen(seen) {}
  void start(std::shared_ptr<ProgressSink> sink) override {
    auto splash = std::dynamic_pointer_cast<SplashScreen>(sink);
    // A sink that is no SplashScreen is noted as -1, which matches no expected reading and so
    // fails the case instead of crashing it.
    m_seen->push_back(splash ? splash->shown() : -1);
    if (m_ends == Ends::Complete) complete();
    if (m_ends == Ends::Error) report(TaskEvent::ERROR, "broken");
  }
  void complete() override { report(TaskEvent::COMPLETE); }

 private:
  Ends m_ends;
  std::vector<double>* m_seen;
};

class AppManagerTest : public ShellTest {
 protected:
  // The client's eight slots, the second empty, each other one ending as given.
  AppManager::Chain chain(std::vector<Ends> ends) {
    AppManager::Chain out;
    for (size_t i = 0; i < ends.size(); ++i) {
      // The empty slot goes in ahead of the second task, so seven ends make eight slots, while a
      // single end makes one slot and no empty one.
      if (i == 1) out.push_back(nullptr);
      // The end is captured by value because the vector is gone once chain() returns, and the
      // factories run later, during boot. The tasks get the address of the fixture's list, so they
      // all write to the same one.
      out.push_back(
          [this, e = ends[i]](main&, platform::display::Stage&) { return std::make_shared<FakeTask>(e, &seen); });
    }
    return out;
  }
  // Looks through everything the journal has noted since it was last cleared, so an entry left by
  // an earlier boot would count as open.
  bool loginOpen() const {
    return std::find(journal->made.begin(), journal->made.end(), "Managers.LoginManager") != journal->made.end();
  }
  std::vector<double> seen;
};

TEST_F(AppManagerTest, EachTaskMovesTheBarByItsShareAndTheLoginScreenFollows) {
  using E = Ends;
  struct Case {
    const char* what;
    std::vector<Ends> ends;  // the seven tasks
    std::vector<double> barAtStart;  // eighths of the bar as each task starts
  } cases[] = {
    { "all succeed",
      { E::Complete, E::Complete, E::Complete, E::Complete, E::Complete, E::Complete, E::Complete },
      { 0, 1, 2, 3, 4, 5, 6 } },
    { "initialisation fails",
      { E::Error, E::Complete, E::Complete, E::Complete, E::Complete, E::Complete, E::Complete },
      { 0, 0, 1, 2, 3, 4, 5 } },
    { "a later task fails",
      { E::Complete, E::Complete, E::Complete, E::Error, E::Complete, E::Complete, E::Complete },
      { 0, 1, 2, 3, 3, 4, 5 } },
  };
  for (const Case& c : cases) {
    // Without the reset the next boot would start nothing, as OneInstance shows, and the list of
    // readings would stay empty.
    AppManager::reset();
    journal->made.clear();
    seen.clear();
    AppManager::boot(*shell, *stage, nullptr, chain(c.ends));
    std::vector<double> eighths;
    // One slot is an eighth of the bar. The empty slot adds nothing: the second task starts at 1,
    // not 2. A failed task adds nothing either, so when the first fails the second still starts at
    // 0.
    for (double v : seen) eighths.push_back(v * 8);
    // Must stop the test on a mismatch, since the loop below indexes both lists by the same
    // counter.
    ASSERT_EQ(eighths.size(), c.barAtStart.size()) << c.what;
    for (size_t i = 0; i < eighths.size(); ++i) EXPECT_NEAR(eighths[i], c.barAtStart[i], 1e-9) << c.what << " " << i;
    auto splash = std::dynamic_pointer_cast<SplashScreen>(AppManager::getInstance().splash());
    ASSERT_TRUE(splash) << c.what << ": the splash is the registered screen";
    EXPECT_EQ(splash->shown(), 1) << "the bar fills once the chain is through";
    EXPECT_EQ(splash->parent(), shell->loader().get());
    // 199 and then 1 pin the login screen to exactly 200 after the chain ends: not open one step
    // before, open on it.
    runtime.advance(199);
    EXPECT_FALSE(loginOpen()) << c.what;
    runtime.advance(1);
    EXPECT_TRUE(loginOpen()) << c.what;
    EXPECT_FALSE(splash->parent()) << "the splash leaves the host";
  }
}

TEST_F(AppManagerTest, ATaskThatNeverReportsHoldsTheChainOnTheSplash) {
  AppManager::boot(*shell, *stage, nullptr,
                   chain({ Ends::Complete, Ends::Never, Ends::Complete, Ends::Complete, Ends::Complete, Ends::Complete,
                           Ends::Complete }));
  // The first task completes, the empty slot is passed over and the second task starts but stays
  // silent, so two readings are noted and the other five tasks never start.
  EXPECT_EQ(seen.size(), 2u);
  runtime.advance(60000);
  EXPECT_FALSE(loginOpen());
  EXPECT_EQ(AppManager::getInstance().splash()->view()->parent(), shell->loader().get());
  // The count of tasks includes the empty slot, but the count of completed ones does not: only the
  // first task reported.
  EXPECT_EQ(AppManager::getInstance().tasksCount(), 8);
  EXPECT_EQ(AppManager::getInstance().tasksCompleted(), 1);
}

TEST_F(AppManagerTest, OneInstance) {
  EXPECT_THROW(
      {
        try {
          AppManager::getInstance();
        } catch (const std::logic_error& e) {
          EXPECT_STREQ(e.what(), "Not instantiated");
          // Thrown on so that EXPECT_THROW still sees it; the inner catch is there only to check
          // the message.
          throw;
        }
      },
      std::logic_error);
  AppManager::boot(*shell, *stage, nullptr, chain({ Ends::Never }));
  AppManager& first = AppManager::getInstance();
  // This chain would complete at once and add a second reading if it ran, so a list still holding
  // one entry proves it was ignored.
  AppManager::boot(*shell, *stage, nullptr, chain({ Ends::Complete }));
  EXPECT_EQ(&AppManager::getInstance(), &first);
  EXPECT_EQ(seen.size(), 1u) << "a second boot starts nothing";
  EXPECT_EQ(&first.main, shell.get());
  try {
    AppManager again(*shell, *stage);
    FAIL();
  } catch (const std::logic_error& e) { EXPECT_STREQ(e.what(), "Cannot reinstantiate AppManager"); }
}

// --- window bounds -----------------------------------------------------------------------------------------------

class FakeWindow : public AppWindow {
 public:
  bool isOpen() const override { return open; }
  platform::WindowBounds bounds() const override { return current; }
  // Records each call as well as the result, so a test can tell bounds that were set from bounds
  // the window merely has. Tests that write current directly leave the record untouched.
  void setBounds(const platform::WindowBounds& b) override { current = b, applied.push_back(b); }
  platform::DisplayState displayState() const override { return state; }
  void maximize() override { maximised = true; }
  std::vector<platform::ScreenInfo> screens() const override { return screenList; }

  bool open { true };
  platform::WindowBounds current { 0, 0, 1280, 720 };
  std::vector<platform::WindowBounds> applied;
  platform::DisplayState state { platform::DisplayState::Normal };
  bool maximised { false };
  std::vector<platform::ScreenInfo> screenList { { { 0, 0, 1920, 1080 }, { 0, 0, 1920, 1040 } } };
};

class WindowBoundsTest : public AppManagerTest {
 protected:
  std::shared_ptr<FakeWindow> bootWith(platform::Value saved) {
    // Must come before boot, which reads the saved bounds. Only the given keys are written; others
    // already in the store stay.
    for (auto& [k, v] : saved.items()) store->set(AppManager::WINDOW_STORE, k, v);
    auto window = std::make_shared<FakeWindow>();
    AppManager::reset();
    // The silent task holds the chain on the splash, so no login screen opens during the bounds
    // tests.
    AppManager::boot(*shell, *stage, window, chain({ Ends::Never }));
    return window;
  }
  platform::Value stored() { return store->data(AppManager::WINDOW_STORE); }
};

TEST_F(WindowBoundsTest, SavedBoundsApplyOnlyWhenLargeEnoughAndOnAScreen) {
  struct Case {
    const char* what;
    platform::Value saved;
    bool applied, maximised;
    platform::WindowBounds at {};  // the bounds applied, when given
  } cases[] = {
    { "empty store", platform::Value::object(), false, false },
    { "fits", { { "x", 100 }, { "y", 50 }, { "w", 800 }, { "h", 600 }, { "max", false } }, true, false },
    { "too narrow", { { "x", 100 }, { "y", 50 }, { "w", 399 }, { "h", 600 } }, false, false },
    { "too low", { { "x", 100 }, { "y", 50 }, { "w", 800 }, { "h", 299 } }, false, false },
    { "off every screen", { { "x", 4000 }, { "y", 50 }, { "w", 800 }, { "h", 600 } }, false, false },
    { "maximised last time", { { "x", 10 }, { "y", 10 }, { "w", 800 }, { "h", 600 }, { "max", true } }, true, true },
    // A value that is no window coordinate counts as absent, as 0 does.
    { "x not a number",
      { { "x", "left" }, { "y", 50 }, { "w", 800 }, { "h", 600 } },
      true,
      false,
      { 0, 50, 800, 600 } },
    { "w beyond any screen", { { "x", 10 }, { "y", 50 }, { "w", 1e12 }, { "h", 600 } }, false, false },
    { "h infinite", { { "x", 10 }, { "y", 50 }, { "w", 800 }, { "h", "Infinity" } }, false, false },
  };
  for (const Case& c : cases) {
    // Keys left by the case before would leak in: "x not a number" gives no max, and would inherit
    // true from "maximised last time".
    store->clear(AppManager::WINDOW_STORE);
    auto window = bootWith(c.saved);
    EXPECT_EQ(!window->applied.empty(), c.applied) << c.what;
    EXPECT_EQ(window->maximised, c.maximised) << c.what;
    // A width of 0 marks a case that gives no bounds to compare. In "x not a number" the unusable
    // x becomes 0 while y, w and h are kept.
    if (c.at.width > 0 && !window->applied.empty()) { EXPECT_EQ(LAST_OF(window->applied), c.at) << c.what; }
  }
}

TEST_F(WindowBoundsTest, MovesAreSavedOnceAfterTheyStop) {
  auto window = bootWith(platform::Value::object());
  for (int i = 0; i < 5; ++i) {
    window->current = { 10 * i, 20, 1024, 768 };
    window->onChange();
    // Shorter than the wait before saving, so each move puts the save off again. By the check
    // after the loop 500 have passed since the first move but only 100 since the last.
    runtime.advance(100);
  }
  EXPECT_TRUE(stored().empty()) << "still moving";
  runtime.advance(400);
  // One save, with the last position: x is 10 * 4 = 40.
  EXPECT_EQ(stored(), (platform::Value { { "x", 40 }, { "y", 20 }, { "w", 1024 }, { "h", 768 }, { "max", false } }));
}

TEST_F(WindowBoundsTest, ClosingSavesAtOnceKeepingNormalBoundsWhenMaximisedAndNothingWhenMinimised) {
  auto window = bootWith({ { "x", 5 }, { "y", 6 }, { "w", 800 }, { "h", 600 } });
  window->state = platform::DisplayState::Minimized;
  window->onClosing();
  // The saved bounds held no max, and a save writes one, so its absence shows that nothing was
  // written.
  EXPECT_EQ(stored()["max"], platform::Value()) << "a minimised window stores nothing";
  window->state = platform::DisplayState::Maximized;
  // Bounds filling the screen must not replace the saved 5, 6, 800, 600; only max changes. No time
  // is advanced before the check, so the save cannot be a delayed one.
  window->current = { 0, 0, 1920, 1040 };
  window->onClosing();
  EXPECT_EQ(stored(), (platform::Value { { "x", 5 }, { "y", 6 }, { "w", 800 }, { "h", 600 }, { "max", true } }));
}

}  // namespace
}  // namespace dw::test
