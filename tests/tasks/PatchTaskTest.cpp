// The dormant patch step and the statics the rest of the client uses: platform tests, the download-all mode file,
// download addresses and the record of on-demand fetches.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Storage/Character.h"
#include "com/utils/Util.h"
#include "platform/runtime/Runtime.h"
#include "support/EnvGuard.h"
#include "tasks/core/PatchTask.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

// Gives each test a storage path of its own, named after the process id so that test programs
// running side by side do not share it.
class Patcher : public ::testing::Test {
 protected:
  void SetUp() override {
    storage = fs::temp_directory_path() / ("dw-patch-" + std::to_string(::getpid()));
    // The folder is removed and not created again, because one test checks that starting the task
    // does not make it.
    fs::remove_all(storage);
    m_env.set("DUSKWARDEN_STORAGE_DIR", storage.string());
    runtime.makeCurrent();
    Util::PATCHED.clear();
  }
  void TearDown() override {
    fs::remove_all(storage);
    // The version is static, and the platform test ends on "and 1", which would otherwise stay for
    // later tests.
    PatchTask::setRuntimeVersion("LNX 1,0,0");
  }
  // Writes the text as it is, so a test can also supply content that is not JSON.
  void writeMode(const std::string& text) {
    fs::create_directories(storage);
    std::ofstream(storage / PatchTask::MODE_FILE) << text;
  }

  fs::path storage;
  test::EnvGuard m_env;
  // Must stay above runtime: members are initialised in order of declaration, and the runtime is
  // built from this clock.
  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime runtime { clock };
};

TEST_F(Patcher, StartCompletesBeforeItReturnsAndWritesNothing) {
  auto task = std::make_shared<PatchTask>();
  int completes = 0;
  task->addEventListener(TaskEvent::COMPLETE, [&](platform::display::Event&) { ++completes; });
  task->start(nullptr);
  EXPECT_EQ(completes, 1);
  // A second complete after the one made by start must not report again.
  task->complete();
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(fs::exists(storage));
  EXPECT_TRUE(Util::PATCHED.empty());
}

// The prefix is case-sensitive: "AND 32,0,0" is Android, "and 1" is no mobile platform.
TEST_F(Patcher, PlatformTestsReadTheVersionPrefix) {
  struct Case {
    const char* version;
    bool android, ios;
  };
  const Case cases[] = { { "AND 32,0,0", true, false },
                         { "IOS 32,0,0", false, true },
                         { "WIN 32,0,0", false, false },
                         { "LNX 1,0,0", false, false },
                         { "and 1", false, false } };
  for (const Case& c : cases) {
    PatchTask::setRuntimeVersion(c.version);
    EXPECT_EQ(PatchTask::isAndroid(), c.android) << c.version;
    EXPECT_EQ(PatchTask::isIOS(), c.ios) << c.version;
    EXPECT_EQ(PatchTask::isNativeMobile(), c.android || c.ios) << c.version;
  }
}

// Another mode and text that does not parse both read as not set.
TEST_F(Patcher, DownloadAllIsRecordedInTheModeFile) {
  EXPECT_FALSE(PatchTask::downloadAllSet());
  PatchTask::downloadAll();
  EXPECT_TRUE(PatchTask::downloadAllSet());
  writeMode(R"({"mode":"demand"})");
  EXPECT_FALSE(PatchTask::downloadAllSet());
  writeMode("mode: all");
  EXPECT_FALSE(PatchTask::downloadAllSet());
}

// Spaces become %20 while slashes stay, and an empty host leaves a bare relative path.
TEST_F(Patcher, WithoutAManifestFilesComeFromTheContentHost) {
  Character::cdn = "https://cdn.example/game/";
  EXPECT_EQ(PatchTask::fetchUrl("swf panels/Village Hall.swf"),
            "https://cdn.example/game/swf%20panels/Village%20Hall.swf");
  Character::cdn = "";
  EXPECT_EQ(PatchTask::fetchUrl("skills/s 1.swf"), "skills/s%201.swf");
  // The unchanged timer count shows that noting a fetch schedules no delayed write; advancing the
  // clock then confirms that no state file appears.
  const size_t timers = runtime.timerCount();
  PatchTask::noteFetched("skills/s1.swf");
  EXPECT_EQ(runtime.timerCount(), timers);
  runtime.advance(5000);
  EXPECT_FALSE(fs::exists(storage / PatchTask::STATE_FILE));
}

}  // namespace
}  // namespace dw
