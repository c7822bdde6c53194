/*
 * Runs queues of downloads and local file reads against a loopback HTTP server and folders on
 * disk, then checks which events reached the listeners and what the items hold. The usual path is
 * to make a queue on a loader, attach counting listeners, add items, start the queue and step the
 * runtime until a condition holds or a time limit passes. Results arrive while the runtime is
 * stepped, so the checks on them come after runUntil. Several tests then step a little longer, so
 * that an event too many would still be counted.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>

#include "../net_http/LoopbackHttpServer.h"
#include "platform/loader/AssetLoader.h"
#include "platform/runtime/Runtime.h"

using namespace platform;

namespace {

// Members are built from top to bottom, and the later ones lean on the earlier: the server's
// handler uses flakyFailures, the runtime takes the clock, the HTTP client the runtime, and the
// loader the client and the server's address. Moving one above what it uses would hand it an
// object not yet built.
struct Loader : ::testing::Test {
  std::atomic<int> flakyFailures { 0 };  // answers of /flaky/... that fail before one succeeds
  // The path prefix chooses the answer and the first match wins. The slow, flaky and big prefixes
  // also begin with "/assets/", so they must be tested before the general branch, which would
  // otherwise take them.
  LoopbackHttpServer server { [this](const LoopbackHttpServer::Request& r) {
    LoopbackHttpServer::Response res;
    if (r.path.rfind("/assets/slow/", 0) == 0) {
      res.body = "body of " + r.path;
      res.delayMs = 80;
    } else if (r.path.rfind("/assets/flaky/", 0) == 0) {
      // fetch_sub returns the value before the subtraction. Set to 2, it gives 2 and 1, which
      // answer 503, then 0, which succeeds; after that it runs below zero and goes on succeeding
      // until a test sets it again.
      if (flakyFailures.fetch_sub(1) > 0)
        res.status = 503;
      else
        res.body = "finally";
    } else if (r.path.rfind("/assets/big", 0) == 0) {
      res.body = std::string(300000, 'z');
      res.stallAfterMs = 30;
    } else if (r.path.rfind("/assets/", 0) == 0 && r.path.find("missing") == std::string::npos) {
      res.body = "body of " + r.path;
    } else {
      res.status = 404;
    }
    return res;
  } };
  std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
  Runtime runtime { clock };
  HttpClient http { runtime };
  AssetLoader loader { http, server.url("/assets/") };

  struct Counts {
    int progress = 0, items = 0, complete = 0, errors = 0;
  };
  // The listeners hold a reference to c, so the counter has to outlive the queue's events.
  // Assigning to c starts the count afresh without attaching the listeners again.
  void listen(LoaderQueue& q, Counts& c) {
    q.addListener(LoaderEventKind::Progress, [&c](const LoaderEvent&) { ++c.progress; });
    q.addListener(LoaderEventKind::ItemComplete, [&c](const LoaderEvent&) { ++c.items; });
    q.addListener(LoaderEventKind::Complete, [&c](const LoaderEvent&) { ++c.complete; });
    q.addListener(LoaderEventKind::Error, [&c](const LoaderEvent&) { ++c.errors; });
  }
  // The condition is never true, so the runtime is stepped for the full time limit. This gives a
  // late or repeated event the chance to show up before a count is checked.
  void idle(int ms) {
    runtime.runUntil([] { return false; }, ms);
  }
};

}  // namespace

TEST_F(Loader, AQueueNeverRunsMoreThanItsConnections) {
  auto q = loader.createQueue("combat", 3);
  ASSERT_TRUE(q);
  Counts c;
  listen(*q, c);
  // Ten items share three connections, and the server's delay of 80 ms keeps the answers open long
  // enough for the requests to overlap, so that the peak can reach 3.
  for (int i = 0; i < 10; ++i) q->add("slow/" + std::to_string(i) + ".bin");
  EXPECT_EQ(server.requests(), 0);  // nothing moves before start
  q->start();
  ASSERT_TRUE(runtime.runUntil([&] { return c.complete > 0; }, 10000));
  EXPECT_EQ(server.maxConcurrent(), 3);
  EXPECT_EQ(c.items, 10);
  EXPECT_EQ(c.complete, 1);
  EXPECT_EQ(c.errors, 0);
  EXPECT_GE(c.progress, 10);
  EXPECT_TRUE(q->isFinished());
  EXPECT_EQ(q->itemsLoaded(), 10u);
  EXPECT_DOUBLE_EQ(q->ratioLoaded(), 1.0);
  EXPECT_EQ(q->get("slow/7.bin")->content, "body of /assets/slow/7.bin");
  EXPECT_EQ(q->bytesLoaded(), q->bytesTotal());
  idle(50);
  EXPECT_EQ(c.complete, 1);
}

TEST_F(Loader, FailedItemsAreTriedAsOftenAsAsked) {
  struct Case {
    const char* name;
    int failures;  // answers that fail before one succeeds
    int maxTries;
    bool loaded;
    int requests;
  };
  // The requests come to the smaller of failures + 1 and maxTries. Two failures with three tries
  // give 3 requests and a loaded item; five failures with three tries stop at 3 requests with one
  // Error and no Complete.
  const Case cases[] = {
    { "succeeds on the last attempt", 2, 3, true, 3 },
    { "one attempt only", 1, 1, false, 1 },
    { "runs out of attempts", 5, 3, false, 3 },
    { "first time lucky", 0, 3, true, 1 },
  };
  int n = 0;
  for (const auto& c : cases) {
    flakyFailures = c.failures;
    std::string path = "flaky/" + std::to_string(n++);
    auto q = loader.createUniqueQueue(2);
    Counts counts;
    listen(*q, counts);
    q->add(path, LoadOptions { "item", c.maxTries });
    q->start();
    // Stops at the first outcome; the 30 ms after it let a surplus retry reach the server before
    // the requests are counted.
    runtime.runUntil([&] { return counts.items + counts.errors > 0; }, 10000);
    idle(30);
    EXPECT_EQ(server.requestsFor("/assets/" + path), c.requests) << c.name;
    EXPECT_EQ(q->get("item")->loaded(), c.loaded) << c.name;
    EXPECT_EQ(q->get("item")->tries, c.requests) << c.name;
    EXPECT_EQ(counts.errors, c.loaded ? 0 : 1) << c.name;
    EXPECT_EQ(counts.complete, c.loaded ? 1 : 0) << c.name;
    q->clear();
  }
}

TEST_F(Loader, RemovingFailedItemsLetsTheQueueComplete) {
  auto q = loader.createQueue("assets", 4);
  Counts c;
  listen(*q, c);
  // As the game does: on an error, drop the failed items and go on with the others.
  q->addListener(LoaderEventKind::Error, [&](const LoaderEvent& e) {
    EXPECT_EQ(e.item->key, "gone");
    EXPECT_EQ(e.item->status, 404);
    // The removal happens inside the Error callback and lowers the total from 3 to 2, so the queue
    // can complete with a and b. The lambda takes q by reference: a copied shared_ptr, stored in
    // the queue's own listener, would keep the queue alive through itself.
    EXPECT_EQ(q->removeFailedItems(), 1u);
  });
  q->add("a.bin", { "a" });
  q->add("missing.bin", { "gone", 2 });
  q->add("b.bin", { "b" });
  q->start();
  ASSERT_TRUE(runtime.runUntil([&] { return c.complete > 0; }, 10000));
  EXPECT_EQ(c.errors, 1);
  EXPECT_FALSE(q->hasItem("gone"));
  EXPECT_EQ(server.requestsFor("/assets/missing.bin"), 2);
  EXPECT_EQ(q->itemsTotal(), 2u);
}

TEST_F(Loader, AnItemAddedAgainUnderItsKeyReplacesTheOld) {
  auto q = loader.createQueue("skills", 2);
  Counts c;
  listen(*q, c);
  q->add("a.bin", { "a" });
  q->add("missing.bin", { "b", 1 });
  q->start();
  // Both outcomes are awaited because two connections fix no order between them. Nothing is left
  // to load at this point, yet the failed item holds back Complete.
  runtime.runUntil([&] { return c.errors > 0 && q->get("a")->loaded(); }, 5000);
  EXPECT_EQ(c.complete, 0);
  // The queue is not started a second time: adding under the failed item's key is enough for the
  // new one to load. The total stays 2 because the old item is replaced, not joined.
  q->add("b.bin", { "b" });  // the failed item's key, now at an address that works
  EXPECT_EQ(c.complete, 0);  // not complete before the new item has loaded
  EXPECT_EQ(q->itemsTotal(), 2u);
  ASSERT_TRUE(runtime.runUntil([&] { return c.complete > 0; }, 5000));
  EXPECT_EQ(q->get("b")->content, "body of /assets/b.bin");
  EXPECT_EQ(c.complete, 1);
}

TEST_F(Loader, ItemsAreFoundTakenAndRemovedByKey) {
  // One connection makes the order predictable: x loads first, and while y downloads z still
  // waits. The test can therefore catch y in the Loading state and remove it in mid-download.
  auto q = loader.createQueue("panels", 1);
  Counts c;
  listen(*q, c);
  q->add("x.bin");  // the path is the key
  q->add("slow/y.bin", { "y" });
  q->add("slow/z.bin", { "z" });
  EXPECT_TRUE(q->hasItem("x.bin"));
  EXPECT_FALSE(q->hasItem("nope"));
  EXPECT_EQ(q->get("y")->url, server.url("/assets/slow/y.bin"));
  q->start();
  runtime.runUntil([&] { return q->get("x.bin")->loaded() && q->get("y")->state == LoadState::Loading; }, 5000);
  EXPECT_TRUE(q->remove("y"));  // stops its download
  EXPECT_FALSE(q->remove("y"));
  ASSERT_TRUE(runtime.runUntil([&] { return c.complete > 0; }, 5000));
  EXPECT_EQ(c.items, 2);  // x and z
  EXPECT_EQ(q->takeContent("x.bin"), "body of /assets/x.bin");
  EXPECT_EQ(q->get("x.bin")->content, "");  // moved out, not copied
  EXPECT_EQ(q->takeContent("y"), "");

  // A listener may empty the queue in the middle of its work.
  q->addListener(LoaderEventKind::ItemComplete, [&](const LoaderEvent&) { q->removeAll(); });
  // Resets the counter that the listeners already refer to. The first of the two new items to
  // complete empties the queue, so the second must stay silent: the 200 ms below are well over its
  // delay of 80 ms, and items stays at 1.
  c = {};
  q->add("slow/1.bin");
  q->add("slow/2.bin");
  q->start();
  runtime.runUntil([&] { return c.items > 0; }, 5000);
  idle(200);
  EXPECT_EQ(c.items, 1);
  EXPECT_EQ(q->itemsTotal(), 0u);
  EXPECT_FALSE(q->isRunning());
}

TEST_F(Loader, QueuesByNameAndUniqueQueues) {
  auto panels = loader.createQueue("panels", 10);
  EXPECT_EQ(loader.createQueue("panels", 5), nullptr);
  EXPECT_EQ(loader.queue("panels"), panels);
  auto a = loader.createUniqueQueue(12);
  auto b = loader.createUniqueQueue(12);
  EXPECT_NE(a->name(), b->name());
  EXPECT_EQ(a->connections(), 12);
  // clear() also gives up the queue's name in the loader, even though panels still points to the
  // queue.
  panels->clear();
  EXPECT_EQ(loader.queue("panels"), nullptr);
  EXPECT_NE(loader.createQueue("panels", 10), nullptr);  // the name is free again
}

TEST_F(Loader, ProgressFollowsTheBytes) {
  auto q = loader.createQueue("big", 1);
  std::vector<uint64_t> seen;
  double lastRatio = 0;
  bool ratioNeverFell = true;
  q->addListener(LoaderEventKind::Progress, [&](const LoaderEvent& e) {
    seen.push_back(e.queue->bytesLoaded());
    ratioNeverFell = ratioNeverFell && e.queue->ratioLoaded() >= lastRatio;
    lastRatio = e.queue->ratioLoaded();
  });
  q->add("big.bin");
  q->start();
  ASSERT_TRUE(runtime.runUntil([&] { return q->isFinished(); }, 10000));
  ASSERT_GE(seen.size(), 2u);  // part of the body, then all of it
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(seen.back(), 300000u);
  EXPECT_TRUE(ratioNeverFell);
  EXPECT_EQ(q->get("big.bin")->bytesTotal, 300000u);
}

TEST(LoaderAddresses, PathsResolveAgainstTheBase) {
  std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
  Runtime runtime { clock };
  HttpClient http { runtime };
  struct Case {
    const char* base;
    const char* path;
    const char* url;
  };
  // The base counts as a folder with or without a closing slash: "/game" and "skills/s_1.swf" give
  // "/game/skills/s_1.swf". A path with a leading slash replaces the whole path of the base but
  // keeps its host, and a path with a scheme of its own is returned as it is.
  const Case cases[] = {
    { "https://cdn.example.test/game", "skills/s_1.swf", "https://cdn.example.test/game/skills/s_1.swf" },
    { "https://cdn.example.test/game/", "/game_data/skills.bin", "https://cdn.example.test/game_data/skills.bin" },
    { "https://cdn.example.test/game/", "http://other.test/a.png", "http://other.test/a.png" },
    { "file:///opt/dw/content", "sounds/click.mp3", "file:///opt/dw/content/sounds/click.mp3" },
    { "", "items/wpn_1.swf", "items/wpn_1.swf" },
  };
  for (const auto& c : cases) {
    AssetLoader loader(http, c.base);
    EXPECT_EQ(loader.resolve(c.path), c.url) << c.base << " + " << c.path;
  }
}

TEST(LoaderFiles, LocalFoldersLoadToo) {
  std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
  Runtime runtime { clock };
  HttpClient http { runtime };
  std::string dir = std::string(DW_BINARY_DIR) + "/loader_local";
  std::filesystem::create_directories(dir + "/sounds");
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the loader reads it.
  std::ofstream(dir + "/sounds/click.mp3") << "ID3 bytes";
  AssetLoader loader(http, dir);
  auto q = loader.createQueue("etc", 2);
  q->add("sounds/click.mp3");
  q->add("sounds/none.mp3", { "none", 1 });
  q->start();
  runtime.runUntil([&] { return q->get("none")->failed() && q->get("sounds/click.mp3")->loaded(); }, 5000);
  EXPECT_EQ(q->get("sounds/click.mp3")->content, "ID3 bytes");
  EXPECT_TRUE(q->get("none")->failed());
}

// Addresses from outside are web addresses: a full "file:" address loads only where the caller vouches that it names
// a file of the client's own, a relative path stays below a local base, and anything else fails without a read.
// Local reads take regular files only, off the game thread: a pipe with no writer or a device never blocks a frame.
TEST(LoaderFiles, LocalFilesLoadOnlyWhereTheClientNamedThemAndNeverBlock) {
  std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
  Runtime runtime { clock };
  HttpClient http { runtime };
  std::string dir = std::string(DW_BINARY_DIR) + "/loader_policy";
  // A run that stopped half-way leaves its pipe behind, and mkfifo fails on a name that exists, so
  // the folder is removed first.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/content/sounds");
  std::ofstream(dir + "/content/sounds/click.mp3") << "ID3 bytes";
  std::ofstream(dir + "/secret.txt") << "not for the server";
  const std::string fifo = dir + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string own = "file://" + dir + "/secret.txt";

  struct Case {
    const char* what;
    std::string base, path;
    bool localFile;
    bool loads;
  };
  // The address in own appears twice: with localFile set it loads, without it it fails, although
  // the file exists both times. The climbing paths lead to that same file, so they fail by rule
  // and not because nothing is there.
  const Case cases[] = {
    { "below a local base", dir + "/content", "sounds/click.mp3", false, true },
    { "the client's own file", "", own, true, true },
    { "a file named from outside", dir + "/content", own, false, false },
    { "climbing out of the base", dir + "/content", "../secret.txt", false, false },
    { "climbing out, encoded", dir + "/content", "%2e%2e/secret.txt", false, false },
    { "rooted below a local base", dir + "/content", "/etc/hostname", false, false },
    { "a relative path without a base", "", "events/a.png", false, false },
    { "another scheme", "", "ftp://127.0.0.1/a.png", false, false },
    { "a device, even when vouched for", "", "file:///dev/zero", true, false },
    { "a pipe, even when vouched for", "", "file://" + fifo, true, false },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AssetLoader loader(http, c.base);
    auto q = loader.createUniqueQueue(2);
    LoadOptions options;
    options.key = "item";
    options.maxTries = 1;
    options.localFile = c.localFile;
    auto item = q->add(c.path, options);
    q->start();
    ASSERT_TRUE(runtime.runUntil([&] { return item->loaded() || item->failed(); }, 5000))
        << "the game thread goes on while the item loads";
    EXPECT_EQ(item->loaded(), c.loads) << item->error;
    if (!c.loads) { EXPECT_TRUE(item->content.empty()); }
  }
  std::filesystem::remove_all(dir);
}

// Local reads come back on a later step, never inside add() or start(), each once; a read whose item went meanwhile
// tells nothing, and reads still waiting when their loader goes tell nothing either.
TEST(LoaderFiles, LocalReadsArriveLaterEachOnceAndNotAfterTheirItemOrLoaderWent) {
  std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
  Runtime runtime { clock };
  HttpClient http { runtime };
  const std::string dir = std::string(DW_BINARY_DIR) + "/loader_reads";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  constexpr int FILES = 12;
  for (int i = 0; i < FILES; ++i) std::ofstream(dir + "/" + std::to_string(i) + ".bin") << "bytes of " << i;
  auto add = [&](LoaderQueue& q) {
    for (int i = 0; i < FILES; ++i) q.add(std::to_string(i) + ".bin");
  };
  // Counts arrivals by key, so that a file reported twice shows as 2 rather than hiding in a
  // total. It is declared before the loader and the queues because their listeners write to it.
  std::map<std::string, int> arrived;
  auto count = [&](LoaderQueue& q) {
    q.addListener(LoaderEventKind::ItemComplete, [&](const LoaderEvent& e) { ++arrived[e.item->key]; });
  };

  AssetLoader loader(http, dir);
  auto q = loader.createQueue("files", 3);
  count(*q);
  add(*q);
  q->start();
  EXPECT_TRUE(arrived.empty());
  ASSERT_TRUE(runtime.runUntil([&] { return q->isFinished(); }, 5000));
  runtime.runUntil([] { return false; }, 30);
  ASSERT_EQ(arrived.size(), size_t(FILES));
  for (int i = 0; i < FILES; ++i) {
    EXPECT_EQ(arrived[std::to_string(i) + ".bin"], 1) << i;
    EXPECT_EQ(q->get(std::to_string(i) + ".bin")->content, "bytes of " + std::to_string(i));
  }

  arrived.clear();
  q->add("gone.bin", { "gone" });
  std::ofstream(dir + "/gone.bin") << "bytes";
  q->start();
  EXPECT_TRUE(q->remove("gone"));
  std::shared_ptr<LoaderQueue> orphan;
  {
    // The loader goes at the end of this block, right after its queue was started, while orphan
    // keeps the queue itself alive. That the queue is empty afterwards shows that the loader's end
    // cleared it.
    AssetLoader short_lived(http, dir);
    orphan = short_lived.createQueue("orphan", 4);
    count(*orphan);
    add(*orphan);
    orphan->start();
  }
  runtime.runUntil([] { return false; }, 100);
  EXPECT_TRUE(arrived.empty());
  EXPECT_EQ(orphan->itemsTotal(), 0u);
  std::filesystem::remove_all(dir);
}
