// Asset paths against a content host on loopback and temporary application folders: the resolution order, one
// download per path with its waiters in call order, refused bodies and the hold-back after a failure, encoded
// addresses, and hostile paths refused before they touch the disk or the network.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Storage/Character.h"
#include "com/net/Network.h"
#include "com/utils/StoreAsset.h"
#include "com/utils/Util.h"
#include "platform/net/UrlEncode.h"
#include "platform/runtime/Runtime.h"
#include "support/DevServer.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

// Every test gets a fixture of its own, with a fresh content host, so request counts start from
// zero each time.
class AssetPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(peer.ok()) << peer.error();
    // The process id and the test name keep runs side by side out of each other's folders.
    root = fs::temp_directory_path() / ("dw-assets-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "app");
    fs::create_directories(root / "storage");
    ::setenv("DUSKWARDEN_APP_DIR", (root / "app").c_str(), 1);
    ::setenv("DUSKWARDEN_STORAGE_DIR", (root / "storage").c_str(), 1);
    runtime.makeCurrent();
    Network::use(&http);
    // Found addresses and held-back failures outlive a single call, so without this reset one test
    // would answer from the state of another.
    Util::resetCaches();
    Util::PATCHED.clear();
    Character::web = false;
    Character::cdn = peer.httpUrl("/");
  }
  void TearDown() override {
    // Network was given a raw pointer to the fixture's client, so it must let go before that
    // member is destroyed.
    Network::use(nullptr);
    Util::PATCHED.clear();
    fs::remove_all(root);
  }

  void put(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  // Builds the address without any encoding, so it fits only names that need none. The test with a
  // space in the name spells its address out.
  std::string fileUrl(const char* folder, const std::string& relative) {
    return "file://" + (root / folder / relative).generic_string();
  }
  size_t requests() const {
    size_t n = 0;
    // A search from position 0 backwards can match only at the start of the line, so this counts
    // lines that begin with "GET ".
    for (const auto& line : peer.lines()) n += line.rfind("GET ", 0) == 0;
    return n;
  }
  // The peer's lines are read on a thread of their own: give them time to come in (and a little more for any
  // request beyond the expected ones).
  size_t requestsSeen(size_t expected) {
    // Waits at most 200 times 10 ms, about two seconds, and returns the real count even when it
    // falls short, so the caller's check fails instead of hanging.
    for (int i = 0; i < 200 && requests() < expected; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return requests();
  }
  // Waits for both counters, since Util's fetches and direct StoreAsset downloads are counted
  // apart. Reaching the limit does not fail by itself; the checks after it have to show that.
  void settle() {
    runtime.runUntil([] { return Util::fetchingCount() == 0 && StoreAsset::runningCount() == 0; }, 5000);
  }

  test::NodeServer peer { std::string(DW_SOURCE_DIR) + "/tests/com/content_peer.js", {} };
  // The clock goes into the runtime and the runtime into the client. Members are built in the
  // order of their declaration and destroyed in reverse, so this order must stay.
  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>(1000);
  platform::Runtime runtime { clock };
  platform::HttpClient http { runtime };
  fs::path root;
};

TEST_F(AssetPaths, ResolvesFromTheClientFolderThenStorageThenTheContentHost) {
  put(root / "app/items/both.swf", "app");
  put(root / "storage/items/both.swf", "storage");
  put(root / "storage/items/stored.swf", "storage");
  put(root / "storage/items/patched.swf", "storage");
  put(root / "app/items/patched.swf", "app");
  // Being listed here turns the order round: the storage copy now wins although the client folder
  // has the file too.
  Util::PATCHED["items/patched.swf"] = true;

  EXPECT_EQ(Util::url("https://cdn.example/x.swf"), "https://cdn.example/x.swf");
  EXPECT_EQ(Util::url("items/both.swf"), fileUrl("app", "items/both.swf"));
  EXPECT_EQ(Util::url("items/stored.swf"), fileUrl("storage", "items/stored.swf"));
  EXPECT_EQ(Util::url("app-storage:/items/stored.swf"), fileUrl("storage", "items/stored.swf"));
  EXPECT_EQ(Util::url("items/patched.swf"), fileUrl("storage", "items/patched.swf"));
  // Not on disk: where its storage copy would lie.
  EXPECT_EQ(Util::url("items/missing.swf"), fileUrl("storage", "items/missing.swf"));
  // A found address is kept even when its file goes.
  fs::remove(root / "app/items/both.swf");
  EXPECT_EQ(Util::url("items/both.swf"), fileUrl("app", "items/both.swf"));
  // In web mode the path comes back as it was given, without a look at either folder.
  Character::web = true;
  EXPECT_EQ(Util::url("items/missing.swf"), "items/missing.swf");
  Character::web = false;
  // Asking for the address of a missing movie starts no download, unlike asking for a missing
  // sound.
  EXPECT_EQ(requestsSeen(0), 0u);
}

TEST_F(AssetPaths, HostilePathsAreRefusedBeforeTheDiskOrTheNetwork) {
  // This file really exists one level above both folders, so a path that climbed out would find
  // something and give a non-empty address.
  put(root / "outside.swf", "secret");
  // Besides climbing with either kind of slash, the list has absolute, empty and doubled parts, a
  // single dot and a control character, so checking for ".." alone would not pass.
  const char* hostile[] = { "../outside.swf",
                            "/etc/passwd",
                            "skills\\..\\..\\outside.swf",
                            "skills/../../outside.swf",
                            "app-storage:/../outside.swf",
                            "skills//x.swf",
                            "skills/./x.swf",
                            "",
                            "skills/x.swf\n/.." };
  for (const char* path : hostile) {
    EXPECT_EQ(Util::url(path), "") << path;
    int calls = 0;
    // The start value differs from the expected empty address, so a callback that never ran cannot
    // pass for a refusal.
    std::string got = "unset";
    Util::ensureLocal(path, [&](const std::string& address) {
      ++calls;
      got = address;
    });
    // Checked before anything is run: a refused path still answers its caller, once and at once,
    // so no caller is left waiting.
    EXPECT_EQ(calls, 1) << path;
    EXPECT_EQ(got, "") << path;
    EXPECT_EQ(StoreAsset::download(peer.httpUrl("/skills/s1.swf"), path), nullptr) << path;
  }
  settle();
  EXPECT_EQ(requestsSeen(0), 0u);
  EXPECT_EQ(Util::fetchingCount(), 0u);
}

TEST_F(AssetPaths, OneDownloadPerPathAndItsWaitersInCallOrder) {
  std::vector<std::string> order;
  Util::ensureLocal("skills/s1.swf", [&](const std::string& a) { order.push_back("first " + a); });
  Util::ensureLocal("skills/s1.swf", [&](const std::string& a) { order.push_back("second " + a); });
  Util::ensureLocal("skills/plain.swf", [&](const std::string& a) { order.push_back("plain " + a); });
  // While the download is under way no waiter has been called; the callbacks come only when the
  // runtime runs.
  EXPECT_TRUE(order.empty());
  settle();
  const std::string s1 = fileUrl("storage", "skills/s1.swf");
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], "first " + s1);
  EXPECT_EQ(order[1], "second " + s1);
  // Three calls for two different paths make two requests, as the second caller joins the download
  // of the first.
  EXPECT_EQ(requestsSeen(2), 2u);
  EXPECT_TRUE(fs::is_regular_file(root / "storage/skills/s1.swf"));
  EXPECT_TRUE(fs::is_regular_file(root / "storage/skills/plain.swf"));
  // No partial file may stay beside the finished one.
  EXPECT_FALSE(fs::exists(root / "storage/skills/s1.swf.part"));

  // On disk now: at once, no download.
  bool now = false;
  // The callback runs before ensureLocal returns, so callers must be ready for both an immediate
  // and a later answer.
  Util::ensureLocal("skills/s1.swf", [&](const std::string& a) { now = a == s1; });
  EXPECT_TRUE(now);
  EXPECT_EQ(requestsSeen(2), 2u);
}

TEST_F(AssetPaths, RefusedBodiesAreNotWrittenAndAFailedPathIsHeldBackForAMinute) {
  struct Case {
    const char* path;
    bool stored;
    bool fromHost;  // a sound not on disk plays from the content host
  };
  // The checks depend on the kind of file: a movie must not be a web page, a sound needs at least
  // 4 bytes, and an image is taken as it comes. Only the sound that could not be stored falls back
  // to the host's address.
  const Case cases[] = {
    { "skills/bad.swf", false, false },  // a web page where a movie was expected
    { "sounds/tiny.mp3", false, true },  // 3 bytes
    { "sounds/four.mp3", true, true },  // 4 bytes will do
    { "skills/none.swf", false, false },  // 404
    { "tmp/banner.png", true, false },  // any content will do for an image
  };
  for (const Case& c : cases) {
    std::string got;
    Util::ensureLocal(c.path, [&](const std::string& a) { got = a; });
    settle();
    // The storage address, on failure too.
    EXPECT_EQ(got, c.fromHost ? peer.httpUrl(std::string("/") + c.path) : fileUrl("storage", c.path)) << c.path;
    EXPECT_EQ(fs::exists(root / "storage" / c.path), c.stored) << c.path;
  }
  // Each of the five cases made one request, the refused ones included. This count is the base for
  // the hold-back checks.
  const size_t before = requestsSeen(5);
  clock->advance(30000);
  int calls = 0;
  Util::ensureLocal("skills/bad.swf", [&](const std::string&) { ++calls; });
  // A held-back path still answers at once; only the request is left out.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(requestsSeen(before), before);
  // 30000 + 29999 = 59999 ms since the failure is still too early, and the single millisecond
  // added later makes the 60000 at which a new request goes out.
  clock->advance(29999);  // held back until a full minute has passed
  Util::ensureLocal("skills/bad.swf", [&](const std::string&) { ++calls; });
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(requestsSeen(before), before);
  clock->advance(1);
  Util::ensureLocal("skills/bad.swf", [&](const std::string&) { ++calls; });
  settle();
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(requestsSeen(before + 1), before + 1);
}

TEST_F(AssetPaths, AddressesArePercentEncodedPartByPart) {
  EXPECT_EQ(platform::url::encodePath("swfpanels/Village Hall.swf"), "swfpanels/Village%20Hall.swf");
  // The slash between parts stays, while "#", "?" and "&" are encoded, as a bare "#" or "?" would
  // end the path of the address early. Text beyond ASCII is encoded byte by byte, and brackets
  // stay as they are.
  EXPECT_EQ(platform::url::encodePath("a b/c#d?e&f.swf"), "a%20b/c%23d%3Fe%26f.swf");
  EXPECT_EQ(platform::url::encodePath("\xC3\xBC/x(1)"), "%C3%BC/x(1)");
  std::string got;
  Util::ensureLocal("swfpanels/Village Hall.swf", [&](const std::string& a) { got = a; });
  settle();
  // The file on disk keeps the plain space; only the request and the file address carry %20.
  EXPECT_TRUE(fs::is_regular_file(root / "storage/swfpanels/Village Hall.swf"));
  EXPECT_NE(peer.waitForLine("GET /swfpanels/Village%20Hall.swf", 1000), -1);
  EXPECT_EQ(got, "file://" + (root / "storage/swfpanels").generic_string() + "/Village%20Hall.swf");
}

TEST_F(AssetPaths, AMissingSoundPlaysFromTheHostWhileItsCopyIsMade) {
  // Asking for the address is enough to start the copy of a missing sound.
  EXPECT_EQ(Util::url("sounds/click.mp3"), peer.httpUrl("/sounds/click.mp3"));
  EXPECT_EQ(Util::url("sounds/click.mp3"), peer.httpUrl("/sounds/click.mp3"));  // the copy is already on its way
  settle();
  EXPECT_EQ(requestsSeen(1), 1u);
  // The host's address was not kept as a found one, so the next call after the copy is made gives
  // the local file.
  EXPECT_EQ(Util::url("sounds/click.mp3"), fileUrl("storage", "sounds/click.mp3"));
}

TEST_F(AssetPaths, StoreAssetWritesOneFileAndReportsEveryFailure) {
  std::string done, error;
  StoreAsset::download(
      peer.httpUrl("/tmp/banner.png"), "tmp/banner.png", [&](const std::string& f) { done = f; },
      [&](const std::string& e) { error = e; });
  settle();
  EXPECT_EQ(done, "tmp/banner.png");
  EXPECT_TRUE(error.empty());
  EXPECT_TRUE(fs::is_regular_file(root / "storage/tmp/banner.png"));

  struct Failure {
    const char* file;
    const char* reason;
  };
  const Failure failures[] = {
    { "tmp/none.png", "HTTP status 404" }, { "tmp/empty.png", "No data received" },  // answered 200 with nothing in it
  };
  for (const Failure& f : failures) {
    // Emptied for each case, so a result left from the case before cannot satisfy the checks.
    done.clear();
    error.clear();
    StoreAsset::download(
        peer.httpUrl(std::string("/") + f.file), f.file, [&](const std::string& d) { done = d; },
        [&](const std::string& e) { error = e; });
    settle();
    EXPECT_TRUE(done.empty()) << f.file;
    EXPECT_EQ(error, f.reason) << f.file;
    EXPECT_FALSE(fs::exists(root / "storage" / f.file)) << f.file;
  }

  // Bad arguments are reported before the call returns, so no settle is needed, and the missing
  // success callback is allowed.
  EXPECT_EQ(StoreAsset::download("", "tmp/x.png", {}, [&](const std::string& e) { error = e; }), nullptr);
  EXPECT_EQ(error, "Invalid url or path");
}

}  // namespace
}  // namespace dw
