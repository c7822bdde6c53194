// The event catalogue and its banners: a scripted gateway answers "EventsService.get", a loopback peer serves the
// banners and tells which addresses were fetched; application folder and storage are fresh folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Storage/Character.h"
#include "Storage/EventBanners.h"
#include "account/SplashScreen.h"
#include "amf/amfConnect.h"
#include "com/net/Network.h"
#include "com/utils/StoreAsset.h"
#include "com/utils/Util.h"
#include "platform/display/BitmapData.h"
#include "platform/display/TextField.h"
#include "platform/movie/Png.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "platform/runtime/Runtime.h"
#include "shell/main.h"
#include "support/DevServer.h"
#include "support/EnvGuard.h"
#include "support/FakeShell.h"
#include "support/ListReads.h"
#include "support/TempFolder.h"
#include "tasks/core/ImageDownloadTask.h"

namespace dw {
namespace {

using platform::Value;
namespace fs = std::filesystem;

// Drives one ImageDownloadTask from the catalogue reply to its completion, with the real HTTP
// client against the loopback peer. A test plants copies, calls start with a reply, runs to
// completion and then compares four traces: the peer's request lines, the files in storage, the
// status texts and the picture widths.
class ImageDownloadTest : public ::testing::Test {
 protected:
  // The globals are emptied first because earlier tests in the same process may have filled them.
  // Both folder variables are set before the shell is made, so that nothing created from there on
  // sees the real folders.
  void SetUp() override {
    ASSERT_TRUE(peer.ok()) << peer.error();
    runtime.makeCurrent();
    Network::use(&http);
    amfConnect::resetAll();
    amfConnect::useGateway([this] { return gateway.connect(); });
    Character::reset();
    EventBanners::clear();
    Util::resetCaches();
    m_env.set("DUSKWARDEN_STORAGE_DIR", storage.path().string());
    m_env.set("DUSKWARDEN_APP_DIR", app.path().string());
    main::Platform services;
    services.assets = &assets;
    shell = std::make_shared<main>(services);
    splash = SplashScreen::create(test::makeSplashArt());
  }
  // The task is dropped while the shell and the network it works with still exist. The globals
  // that point at members of this fixture are then cleared, as those members die right after.
  void TearDown() override {
    task.reset();
    amfConnect::resetAll();
    amfConnect::useGateway({});
    Network::use(nullptr);
    Util::resetCaches();
    EventBanners::clear();
    Character::reset();
  }

  std::string banner(const std::string& path) const { return peer.httpUrl(path); }
  // The panel doubles as the name; an empty img stands for an entry that has no banner.
  static Value entry(const std::string& panel, const std::string& img) {
    return { { "name", panel }, { "panel", panel }, { "img", img }, { "inside", true } };
  }
  // Only the seasonal list varies between tests. The permanent entry has no banner, so it adds
  // nothing to the requests or the progress.
  static Value catalogue(Value seasonal) {
    return { { "seasonal", std::move(seasonal) },
             { "event:permanent", Value::array({ entry("Gift", "") }) },
             { "features", Value::array() },
             { "packages", Value::array() } };
  }

  // Starts a task whose call is answered with the reply (none: the call is left for the test).
  void start(const Value& reply) {
    // With a null reply the gateway keeps whatever answer the test has set itself, which is how
    // the fault case gets through.
    if (!reply.is_null()) gateway.answerWith(ImageDownloadTask::CALL, reply);
    task = ImageDownloadTask::create(*shell);
    // Taken before the start because the task lets go of its queue on completion; this second
    // handle allows a look at the queue afterwards.
    queue = task->tempLoader();
    task->addEventListener(std::string(TaskEvent::COMPLETE), [this](platform::display::Event&) { ++completes; });
    task->start(splash);
    // Whatever text the start has already put up becomes the first entry, so runToCompletion adds
    // only the changes after it.
    statuses = { status() };
  }
  // Runs until the task completed, writing down every status text shown on the way.
  bool runToCompletion() {
    // The text is noted before completion is tested, so the final status is in the list too. Equal
    // neighbours are merged, and a text that comes and goes between two polls is missed. The
    // result is false if the task has not completed within the limit.
    return runtime.runUntil(
        [this] {
          std::string now = status();
          if (statuses.empty() || LAST_OF(statuses) != now) statuses.push_back(now);
          return completes > 0;
        },
        10000);
  }
  std::string status() const {
    auto field = std::dynamic_pointer_cast<platform::display::TextField>(splash->part("progressBar.titleTxt"));
    return field ? field->text() : "";
  }
  // The requests the peer answered ("GET /b/x.png"), after its ready line.
  std::vector<std::string> fetched() const { return peer.lines(); }
  // Every file below a folder, as relative paths.
  static std::vector<std::string> filesIn(const fs::path& root) {
    // Directory iteration has no fixed order, so the list is sorted to be comparable;
    // generic_string gives forward slashes on every platform.
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
      if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root).generic_string());
    std::sort(out.begin(), out.end());
    return out;
  }
  static void plant(const fs::path& root, const std::string& file, int width, int height) {
    fs::create_directories((root / file).parent_path());
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before the task can look for it.
    std::ofstream(root / file, std::ios::binary)
        << platform::movie::encodePng(platform::display::BitmapData(width, height));
  }
  // The width tells which source a picture came from, as planted copies are given other widths
  // than the peer's banners. An entry without a picture gives 0.
  int pictureWidth(size_t index) const {
    auto picture = EventBanners::of(Character::event_data["seasonal"][index]);
    return picture ? picture->width() : 0;
  }

  // The order of these members matters: the runtime takes the clock, the HTTP client and the
  // gateway take the runtime, and the asset loader takes the client and the peer's address.
  // Destruction runs the other way, so each goes before what it depends on.
  test::NodeServer peer { std::string(DW_SOURCE_DIR) + "/tests/tasks/banner_peer.js", {} };
  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime runtime { clock };
  platform::HttpClient http { runtime };
  platform::amf::ScriptedGateway gateway { runtime };
  platform::AssetLoader assets { http, peer.httpUrl("/") };
  test::TempFolder storage { "dw_banner_storage" }, app { "dw_banner_app" };
  test::EnvGuard m_env;
  std::shared_ptr<main> shell;
  std::shared_ptr<SplashScreen> splash;
  std::shared_ptr<ImageDownloadTask> task;
  std::shared_ptr<platform::LoaderQueue> queue;
  int completes = 0;
  std::vector<std::string> statuses;
};

TEST_F(ImageDownloadTest, CopiesMissingBannersOneAtATimeAndLoadsEveryBannerFromItsCopy) {
  // A copy in the application folder (3 pixels wide, the peer's banners are 1), one in storage, two to download
  // (the second slowly, so the status after the first stays long enough to be seen) and an entry without banner.
  plant(app.path(), "tmp/shipped.png", 3, 2);
  plant(storage.path(), "tmp/kept.png", 2, 2);
  start({ { "status", 1 },
          { "events",
            catalogue(Value::array({ entry("Shipped", banner("/b/shipped.png")), entry("Kept", banner("/b/kept.png")),
                                     entry("Fresh", banner("/b/fresh.png")), entry("Soon", ""),
                                     entry("Slow", banner("/slow/slow.png")) })) } });
  EXPECT_EQ(status(), "Loading events images...");
  ASSERT_TRUE(runToCompletion()) << status();

  // The peer reports its requests through its own output, which may lag behind the finished
  // download; waiting for the last expected line keeps the comparison below from running too
  // early.
  peer.waitForLine("GET /slow/slow.png");
  EXPECT_EQ(fetched(), (std::vector<std::string> { "GET /b/fresh.png", "GET /slow/slow.png" }))
      << "copies are never downloaded, the downloads go one at a time and the loads read the copies";
  const std::vector<std::string> expected { "Loading events images...", "Downloading events images...",
                                            "Downloading events images... (80%)" };
  // Guards the range below, which would run past the end of a shorter list. Only the first three
  // texts are compared, because the load percentages that follow depend on when the polls fall.
  ASSERT_GE(statuses.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(statuses.begin(), statuses.begin() + 3), expected);
  EXPECT_EQ(status(), "Loading events images... (100%)")
      << "out of the four banners loaded, not the five entries: the line ends where the splash does";
  // The shipped banner is missing here: a copy in the application folder is used where it lies and
  // not duplicated into storage.
  EXPECT_EQ(filesIn(storage.path()), (std::vector<std::string> { "tmp/fresh.png", "tmp/kept.png", "tmp/slow.png" }));

  ASSERT_EQ(Character::event_data["seasonal"].size(), 5u);
  EXPECT_EQ(pictureWidth(0), 3) << "the application folder's copy";
  EXPECT_EQ(pictureWidth(1), 2) << "the storage copy";
  EXPECT_EQ(pictureWidth(2), 1);
  EXPECT_FALSE(Character::event_data["seasonal"][3].contains("image"));
  EXPECT_EQ(pictureWidth(4), 1);
  EXPECT_EQ(ITEM_OF(Character::event_data["event:permanent"], 0)["panel"], "Gift");
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(task->tempLoader()) << "the queue is let go";
  // The task not only drops its pointer but also leaves the queue empty, which the handle kept by
  // start can still show.
  EXPECT_EQ(queue->itemsTotal(), 0u);
}

TEST_F(ImageDownloadTest, RepliesWithoutBannersCompleteWithoutFetching) {
  struct Case {
    const char* what;
    Value reply;  // null: a fault
    bool stored;  // the catalogue becomes the reply's events
    const char* status;
  } cases[] = {
    { "a fault", nullptr, false, "Unable to get event images." },
    { "status 0", { { "status", 0 }, { "events", catalogue(Value::array()) } }, false, "Loading events images..." },
    { "no events", { { "status", 1 } }, false, "Loading events images..." },
    { "no seasonal list",
      { { "status", 1 }, { "events", { { "features", Value::array() } } } },
      true,
      "Loading events images..." },
    { "empty seasonal list",
      { { "status", 1 }, { "events", catalogue(Value::array()) } },
      true,
      "Loading events images..." },
    { "only an empty img",
      { { "status", 1 }, { "events", catalogue(Value::array({ entry("Soon", "") })) } },
      true,
      "Loading events images..." },
  };
  // The cases share one fixture, so each start replaces the previous task and each case has to
  // reset what it checks.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptied so that a catalogue stored by an earlier case cannot pass for the result of this
    // one.
    Character::event_data = Value::object();
    completes = 0;
    if (c.reply.is_null()) {
      gateway.answer(ImageDownloadTask::CALL, [](const auto&) {
        return platform::amf::ScriptedGateway::Answer { platform::amf::ScriptedGateway::Answer::Kind::Fault,
                                                        { { "description", "down" } },
                                                        {} };
      });
    }
    start(c.reply);
    ASSERT_TRUE(runToCompletion());
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(Character::event_data, c.stored ? c.reply["events"] : Value::object());
    // Gives a second completion the time to show up; the count must still be 1 after it.
    runtime.advance(100);
    EXPECT_EQ(completes, 1);
  }
  EXPECT_TRUE(fetched().empty());
  EXPECT_TRUE(filesIn(storage.path()).empty());
  EXPECT_EQ(gateway.last()->parametersValue(), Value::array({ nullptr })) << "the call's one parameter is null";
}

// A banner is stored under the last part of its address, so a name such as ".." or one with a
// backslash could point outside the tmp folder. Those entries stay in the catalogue without a
// picture, and the good one after them is still handled.
TEST_F(ImageDownloadTest, HostileBannerNamesAreNeitherFetchedNorWritten) {
  start({ { "status", 1 },
          { "events",
            catalogue(Value::array({ entry("Up", banner("/b/..")), entry("Dot", banner("/b/.")), entry("Bare", ".."),
                                     entry("Back", banner("/b/a\\b")), entry("Control", banner("/b/a\tb.png")),
                                     entry("Folder", banner("/b/")), entry("Good", banner("/b/good.png")) })) } });
  ASSERT_TRUE(runToCompletion());
  // Since downloads follow the list, a request for an earlier entry would have been reported by
  // the time this last one is.
  peer.waitForLine("GET /b/good.png");
  EXPECT_EQ(fetched(), (std::vector<std::string> { "GET /b/good.png" }));
  EXPECT_EQ(filesIn(storage.path()), (std::vector<std::string> { "tmp/good.png" }));
  for (size_t i = 0; i < 6; ++i) EXPECT_FALSE(Character::event_data["seasonal"][i].contains("image")) << i;
  EXPECT_EQ(pictureWidth(6), 1);

  struct Name {
    const char* img;
    const char* file;
  } names[] = {
    { "http://host/events/a.png", "a.png" },
    { "a.png", "a.png" },
    { "", "" },
    { "http://host/events/", "" },
    { "..", "" },
    { ".", "" },
    { "x/..", "" },
    { "a\\b.png", "" },
    { "http://host/a\\..", "" },
    { "http://host/%2e%2e", "%2e%2e" },
  };
  // The name is what follows the last slash, or the whole text when there is none. It is taken as
  // written: "%2e%2e" is not decoded to ".." and remains an ordinary name.
  for (const Name& n : names) EXPECT_EQ(ImageDownloadTask::bannerFileName(n.img), n.file) << n.img;
  EXPECT_EQ(ImageDownloadTask::bannerFileName(std::string("http://host/a\0b", 15)), "");
}

// A catalogue of far more seasonal events than a splash can wait for: only the first MOST_BANNERS banners are fetched;
// the rest of the entries are kept without a picture.
TEST_F(ImageDownloadTest, OnlyTheFirstBannersOfAHugeCatalogueAreFetched) {
  // The list has to be longer than MOST_BANNERS, or the check on the first entry past the limit
  // would have nothing to look at.
  Value seasonal = Value::array();
  for (int i = 0; i < 2000; ++i)
    seasonal.push_back(entry("E" + std::to_string(i), banner("/b/e" + std::to_string(i) + ".png")));
  start({ { "status", 1 }, { "events", catalogue(seasonal) } });
  ASSERT_TRUE(runToCompletion()) << status();
  // Names count from 0, so the last banner within the limit is number MOST_BANNERS - 1; its line
  // is the last the peer should report.
  peer.waitForLine("GET /b/e" + std::to_string(ImageDownloadTask::MOST_BANNERS - 1) + ".png");
  EXPECT_EQ(fetched().size(), ImageDownloadTask::MOST_BANNERS);
  EXPECT_EQ(filesIn(storage.path()).size(), ImageDownloadTask::MOST_BANNERS);
  ASSERT_EQ(Character::event_data["seasonal"].size(), 2000u);
  EXPECT_EQ(pictureWidth(ImageDownloadTask::MOST_BANNERS - 1), 1);
  EXPECT_FALSE(Character::event_data["seasonal"][ImageDownloadTask::MOST_BANNERS].contains("image"));
  EXPECT_EQ(completes, 1);
}

// Banner addresses come from the server: a relative one is a path on the content host, and nothing but http and
// https is fetched or loaded (a local file named by the server is never read).
TEST_F(ImageDownloadTest, BannerAddressesAreWebAddressesOnTheContentHost) {
  // The local file really exists and is a valid picture, so a missing image below means that the
  // address was refused, not that the read failed.
  plant(app.path(), "elsewhere/local.png", 3, 2);
  const std::string local = "file://" + (app.path() / "elsewhere/local.png").string();
  start({ { "status", 1 },
          { "events", catalogue(Value::array(
                          { entry("Relative", "b/rel.png"), entry("Local", local), entry("Device", "file:///dev/zero"),
                            entry("Other", "ftp://127.0.0.1/b/x.png"), entry("Rooted", "/b/root.png") })) } });
  ASSERT_TRUE(runToCompletion()) << status();
  peer.waitForLine("GET /b/root.png");
  // Both "b/rel.png" and "/b/root.png" resolve against the peer's root, which the asset loader was
  // given as its base address.
  EXPECT_EQ(fetched(), (std::vector<std::string> { "GET /b/rel.png", "GET /b/root.png" }));
  EXPECT_EQ(filesIn(storage.path()), (std::vector<std::string> { "tmp/rel.png", "tmp/root.png" }));
  EXPECT_EQ(pictureWidth(0), 1);
  for (size_t i : { 1, 2, 3 }) EXPECT_FALSE(Character::event_data["seasonal"][i].contains("image")) << i;
  EXPECT_EQ(pictureWidth(4), 1);
  // The refused addresses do not count towards the total, otherwise the line would stop short of
  // 100%.
  EXPECT_EQ(status(), "Loading events images... (100%)");
}

TEST_F(ImageDownloadTest, ADownloadThatEndsAfterCompletionIsIgnored) {
  start({ { "status", 1 },
          { "events", catalogue(Value::array(
                          { entry("Slow", banner("/slow/late.png")), entry("Next", banner("/b/next.png")) })) } });
  // One reported request means that the slow download is under way, and the second banner still
  // has to wait for it.
  ASSERT_TRUE(runtime.runUntil([&] { return peer.lines().size() == 1; }, 10000));
  // Completes the task by hand in the middle of the download, so that the download's end finds a
  // task that is already done.
  task->complete();
  EXPECT_EQ(completes, 1);
  // Waits for the abandoned download to end by itself; the advance after it lets any callbacks
  // that are still due run.
  ASSERT_TRUE(runtime.runUntil([&] { return StoreAsset::runningCount() == 0; }, 10000));
  runtime.advance(100);
  // Nothing is expected here, so the wait is cut to 300 and -1 means that no such line came.
  EXPECT_EQ(peer.waitForLine("GET /b/next.png", 300), -1) << "no further download";
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(fetched(), (std::vector<std::string> { "GET /slow/late.png" }));
  // A late result that was still handled would have added a percentage to this text or stored the
  // catalogue checked next.
  EXPECT_EQ(status(), "Downloading events images...");
  EXPECT_EQ(Character::event_data, Value::object());
}

TEST_F(ImageDownloadTest, TheWebBuildLoadsBannersFromTheirAddresses) {
  Character::web = true;
  // The planted copy is 2 pixels wide and the peer's banner 1, so the width of 1 below proves that
  // the copy was passed over.
  plant(storage.path(), "tmp/web.png", 2, 2);
  start({ { "status", 1 }, { "events", catalogue(Value::array({ entry("Web", banner("/b/web.png")) })) } });
  ASSERT_TRUE(runToCompletion());
  peer.waitForLine("GET /b/web.png");
  // A single request shows that the banner is loaded directly, with no download to storage before
  // it.
  EXPECT_EQ(fetched(), (std::vector<std::string> { "GET /b/web.png" }));
  EXPECT_EQ(pictureWidth(0), 1);
  EXPECT_EQ(status(), "Loading events images... (100%)");
}

}  // namespace
}  // namespace dw
