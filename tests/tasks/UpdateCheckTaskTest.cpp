// The launcher-manifest check against the local server, and its XML escape.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "account/SplashScreen.h"
#include "com/net/Deployment.h"
#include "com/net/Network.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Runtime.h"
#include "support/DevServer.h"
#include "support/FakeShell.h"
#include "support/TempFolder.h"
#include "tasks/core/UpdateCheckTask.h"

namespace dw {
namespace {

TEST(UpdateCheckTask, AFailedFetchCompletesAndAFetchedManifestIsLeftAlone) {
  platform::Runtime runtime(std::make_shared<platform::RealClock>());
  runtime.makeCurrent();
  platform::HttpClient http(runtime);
  Network::use(&http);
  test::TempFolder content("dw_update_content");
  test::DevServer::Options options;
  options.content = content.path().string();
  test::DevServer server(options);
  ASSERT_TRUE(server.ok()) << server.error();
  Deployment::setWebHost(server.httpUrl());

  // Runs one check and hands the task back so that the caller can look at its queue. The counter
  // belongs to the caller and must outlive the task, whose listener refers to it.
  auto run = [&](int& completes) {
    auto splash = SplashScreen::create(test::makeSplashArt());
    auto task = UpdateCheckTask::create();
    task->addEventListener(std::string(TaskEvent::COMPLETE), [&](platform::display::Event&) { ++completes; });
    task->start(splash);
    auto title = std::dynamic_pointer_cast<platform::display::TextField>(splash->part("progressBar.titleTxt"));
    EXPECT_EQ(title->text(), "Checking for update...");
    // Waits for either outcome, because a fetched manifest finishes the queue without completing
    // the task; waiting for completion alone would use up the whole limit.
    runtime.runUntil([&] { return completes > 0 || task->queue()->isFinished(); }, 10000);
    return task;
  };
  // No manifest on the host (and no client to offer): the server answers 404.
  int failed = 0;
  run(failed);
  EXPECT_EQ(failed, 1);

  std::filesystem::create_directories(content.path() / "launcher");
  // Written into the folder the running server already serves, so the second check finds what the
  // first one missed.
  std::ofstream(content.path() / "launcher" / "manifest.json") << R"({"files": []})";
  int fetched = 0;
  auto task = run(fetched);
  EXPECT_TRUE(task->queue()->isFinished());
  EXPECT_EQ(fetched, 0) << "a fetched manifest does not complete the check";
  Network::use(nullptr);
}

TEST(UpdateCheckTask, EscapesTheFiveXmlCharacters) {
  // The expected text also fixes the order of replacement: if the ampersand were replaced after
  // the other characters, "<" would end as "&amp;lt;" instead of "&lt;".
  EXPECT_EQ(UpdateCheckTask::escapeXml(R"(<a title="Tom & Jerry's">x</a>)"),
            "&lt;a title=&quot;Tom &amp; Jerry&apos;s&quot;&gt;x&lt;/a&gt;");
  EXPECT_EQ(UpdateCheckTask::escapeXml("&amp;"), "&amp;amp;") << "an entity already there is escaped again";
  EXPECT_EQ(UpdateCheckTask::escapeXml("plain"), "plain");
}

}  // namespace
}  // namespace dw
