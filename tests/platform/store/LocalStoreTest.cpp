/*
 * Checks that LocalStore keeps named sets of keys and values on disk through reopening, a killed
 * process, a damaged file and a wiped folder. Values set through the store or a named handle can
 * be read back at once; flush, or closing the store, puts them on disk. Most tests therefore
 * write, let the store go, and open the folder again, so that what they read comes from the file.
 * Opening always yields a usable store here, with trouble described in problem and persistent()
 * telling whether anything will be saved.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "platform/store/LocalStore.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using namespace platform;
using platform::store::LocalStore;

namespace {

std::shared_ptr<LocalStore> openClean(const fs::path& folder) {
  auto opened = LocalStore::open(folder);
  // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and so only
  // compile in void functions.
  EXPECT_EQ(opened.problem, "");
  EXPECT_TRUE(opened.store->persistent());
  return opened.store;
}

std::vector<fs::path> asideFiles(const fs::path& folder) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos) out.push_back(entry.path());
  }
  return out;
}

}  // namespace

TEST(LocalStore, KeysAndValuesSurviveAReopen) {
  dw::test::TempFolder temp("dw_store");
  const Value record = { { "presets", { { "a", { { "skills", "skill_1,skill_2" }, { "hp", 0.5 } } } } } };
  const std::string invalidUtf8 = "bad \xff\xfe text";
  {
    auto store = openClean(temp.path());
    auto settings = store->named("tolven_hart");
    settings.set("option_volume", 0.75);
    settings.set("option_quality", "HIGH");
    settings.set("option_enable_bgm", true);
    settings.set("storage_deleted_version", nullptr);
    settings.set("sw_slot_12345", 3);
    settings.set("'; DROP TABLE entries; --", "literal");
    // The length is given because the key holds a zero byte: 3 + 1 + 3 = 7. Built from the bare
    // literal, the view would end after "nul".
    settings.set(std::string_view("nul\0key", 7), "x");
    settings.set("bad", invalidUtf8);
    store->set("vey_auto_battle", "c12345", record);
    store->set("vey_window", "x", -12);
    ASSERT_TRUE(settings.flush().ok());
    // Not flushed by hand: written when the store closes.
    store->set("vey_window", "max", true);
    store->remove("vey_window", "x");
  }
  auto store = openClean(temp.path());
  auto settings = store->named("tolven_hart");
  EXPECT_EQ(settings.get("option_volume"), 0.75);
  EXPECT_EQ(settings.get("option_quality"), "HIGH");
  EXPECT_EQ(settings.get("option_enable_bgm"), true);
  // get returns null both for a stored null and for a missing key, so only has can tell them
  // apart.
  EXPECT_TRUE(settings.has("storage_deleted_version"));
  EXPECT_TRUE(settings.get("storage_deleted_version").is_null());
  EXPECT_EQ(settings.get("sw_slot_12345"), 3);
  EXPECT_EQ(settings.get("'; DROP TABLE entries; --"), "literal");
  EXPECT_EQ(settings.get(std::string_view("nul\0key", 7)), "x");
  // Only the type is checked: the text was not valid UTF-8, and its exact bytes are not part of
  // what this test promises.
  EXPECT_TRUE(settings.get("bad").is_string());
  EXPECT_FALSE(settings.has("missing"));
  EXPECT_TRUE(settings.get("missing").is_null());
  EXPECT_EQ(store->get("vey_auto_battle", "c12345"), record);
  EXPECT_EQ(store->data("vey_window"), (Value { { "max", true } }));
  EXPECT_EQ(store->keys("vey_window"), std::vector<std::string> { "max" });
  EXPECT_EQ(store->data("vey_client_settings"), Value::object());

  // Clearing one store and flushing empties it on disk and leaves the others alone.
  settings.clear();
  ASSERT_TRUE(settings.flush().ok());
  store.reset();
  store = openClean(temp.path());
  EXPECT_TRUE(store->keys("tolven_hart").empty());
  EXPECT_EQ(store->get("vey_window", "max"), true);
}

TEST(LocalStore, AProcessKilledWhileFlushingLeavesAConsistentStoreWithEveryAcknowledgedFlush) {
  dw::test::TempFolder temp("dw_store_kill");
  // The rounds share one folder, so each writer opens what the killed one before it left and
  // counts on from the stored n.
  for (int round = 0; round < 8; ++round) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves this branch only by _exit or by the kill. It must not return into gtest, or
    // a second copy of the test run would carry on from here.
    if (child == 0) {
      ::close(pipeFds[0]);
      auto opened = LocalStore::open(temp.path());
      auto s = opened.store->named("tolven_hart");
      int n = s.get("n").is_number() ? s.get("n").get<int>() : 0;
      for (;;) {
        ++n;
        // Several keys that must always agree, and one large value.
        s.set("n", n);
        s.set("twice", 2 * n);
        // Length and letter both follow from n, so a blob from another flush shows up: n = 27
        // gives 20027 times 'b', n = 28 gives 20028 times 'c'.
        s.set("blob", std::string(20000 + n % 1000, static_cast<char>('a' + n % 26)));
        s.set("k" + std::to_string(n % 50), n);
        if (!s.flush().ok()) ::_exit(3);
        // Acknowledge only after the flush returned.
        if (::write(pipeFds[1], &n, sizeof n) != sizeof n) ::_exit(4);
      }
    }
    ::close(pipeFds[1]);
    int acknowledged = 0;
    // The number of flushes waited for grows by round, 3, 7, 11 and so on up to 31. If the writer
    // dies early, read returns 0 because the parent closed its own write end, and the loop ends
    // instead of hanging.
    int seen = 0;
    // Wait for a number of flushes, then kill the writer wherever it is.
    while (seen < 3 + round * 4 && ::read(pipeFds[0], &acknowledged, sizeof acknowledged) == sizeof acknowledged) {
      ++seen;
    }
    // The parent wakes at the start of the next flush; a varying delay lands the kill anywhere inside one.
    ::usleep(static_cast<useconds_t>(round * 1777 % 15000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeFds[0]);
    // Any exit code means the writer stopped before the kill: 3 for a failed flush, 4 for a failed
    // write to the pipe.
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself: " << WEXITSTATUS(status);

    auto opened = LocalStore::open(temp.path());
    ASSERT_EQ(opened.problem, "") << "round " << round;
    auto s = opened.store->named("tolven_hart");
    ASSERT_TRUE(s.get("n").is_number()) << "round " << round << ": " << s.data().dump().substr(0, 200);
    const int n = s.get("n").get<int>();
    // Not an equality: the writer goes on during the delay, so flushes may have landed whose
    // numbers were never read from the pipe.
    EXPECT_GE(n, acknowledged) << "an acknowledged flush was lost";
    EXPECT_EQ(s.get("twice"), 2 * n);
    EXPECT_EQ(s.get("blob"), std::string(20000 + n % 1000, static_cast<char>('a' + n % 26)));
    EXPECT_EQ(s.get("k" + std::to_string(n % 50)), n);
    // A kill in the middle of a flush must be recovered from, not taken for damage and moved
    // aside.
    EXPECT_TRUE(asideFiles(temp.path()).empty());
  }
}

TEST(LocalStore, ADamagedDatabaseIsMovedAsideAndAFreshStoreStarts) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> damage;
  };
  const Case cases[] = {
    { "not a database", [](const fs::path& file) { std::ofstream(file, std::ios::binary) << "garbage, not SQLite"; } },
    { "pages overwritten",
      [](const fs::path& file) {
        // Opened for reading and writing because writing alone would truncate the file. The first
        // 4096 bytes, SQLite's header among them, stay intact, so the header still looks right;
        // the junk covers bytes 4112 to 16399.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096 + 16);
        const std::string junk(3 * 4096, '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
      } },
    { "cut short", [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2 + 100); } },
  };
  for (const Case& c : cases) {
    dw::test::TempFolder temp("dw_store_damaged");
    {
      auto store = openClean(temp.path());
      // 400 values of 100 bytes make at least 40000 bytes, so the file reaches well past the
      // stretch that gets overwritten.
      for (int i = 0; i < 400; ++i) store->set("tolven_hart", "key" + std::to_string(i), std::string(100, 'v'));
      ASSERT_TRUE(store->flush("tolven_hart").ok());
    }
    const fs::path file = temp / LocalStore::kFileName;
    c.damage(file);
    // Read before the open, to prove below that the damaged file was set aside unchanged and can
    // still be examined.
    const std::string damagedBytes = dw::test::readFileBytes(file);

    auto opened = LocalStore::open(temp.path());
    EXPECT_NE(opened.problem.find("moved"), std::string::npos) << c.what << ": " << opened.problem;
    ASSERT_TRUE(opened.store->persistent()) << c.what;
    EXPECT_TRUE(opened.store->keys("tolven_hart").empty()) << c.what;
    const auto aside = asideFiles(temp.path());
    ASSERT_EQ(aside.size(), 1u) << c.what;
    EXPECT_EQ(dw::test::readFileBytes(aside[0]), damagedBytes) << c.what;

    // The fresh store works.
    opened.store->set("tolven_hart", "option_quality", "LOW");
    ASSERT_TRUE(opened.store->flush("tolven_hart").ok());
    opened.store.reset();
    auto again = openClean(temp.path());
    EXPECT_EQ(again->get("tolven_hart", "option_quality"), "LOW") << c.what;
  }
}

TEST(LocalStore, AnUnusableFolderGivesAMemoryStoreThatSaysItSavesNothing) {
  dw::test::TempFolder temp("dw_store_unusable");
  // A plain file stands where a parent folder is needed, so the store's folder cannot be created.
  std::ofstream(temp / "blocked") << "a file where the folder should be";
  auto opened = LocalStore::open(temp / "blocked" / "store");
  EXPECT_NE(opened.problem, "");
  ASSERT_TRUE(opened.store);
  EXPECT_FALSE(opened.store->persistent());
  opened.store->set("vey_window", "w", 800);
  EXPECT_EQ(opened.store->get("vey_window", "w"), 800);
  // The values live in memory and read back fine; flush is where the caller learns that they will
  // not last.
  auto flushed = opened.store->flush("vey_window");
  EXPECT_FALSE(flushed.ok());
  EXPECT_NE(flushed.error().find("not saved"), std::string::npos);
  EXPECT_EQ(dw::test::readFileBytes(temp / "blocked"), "a file where the folder should be");

  // A plain in-memory store is not a failure; it is what the game uses until a real one is installed.
  auto memory = LocalStore::current();
  EXPECT_FALSE(memory->persistent());
  memory->set("a", "b", 1);
  EXPECT_TRUE(memory->flush("a").ok());
  auto real = LocalStore::open(temp / "real").store;
  LocalStore::setCurrent(real);
  EXPECT_EQ(LocalStore::current(), real);
  LocalStore::setCurrent(nullptr);
}

TEST(LocalStore, TheDefaultLivesInApplicationStorage) {
  dw::test::TempFolder temp("dw_store_default");
  const char* saved = std::getenv("DUSKWARDEN_STORAGE_DIR");
  // Copied now, because the setenv below may invalidate the pointer from getenv. Afterwards saved
  // only tells whether the variable was set at all.
  const std::string savedValue = saved ? saved : "";
  ::setenv("DUSKWARDEN_STORAGE_DIR", temp.path().c_str(), 1);
  auto opened = LocalStore::openDefault();
  if (saved) {
    ::setenv("DUSKWARDEN_STORAGE_DIR", savedValue.c_str(), 1);
  } else {
    ::unsetenv("DUSKWARDEN_STORAGE_DIR");
  }
  EXPECT_EQ(opened.problem, "");
  EXPECT_EQ(opened.store->file(), temp / LocalStore::kFileName);
}

TEST(LocalStore, AStoreWipedWhileOpenIsWrittenAnewOnTheNextFlush) {
  dw::test::TempFolder temp("dw_store_wiped");
  auto store = openClean(temp.path());
  store->set("vey_window", "w", 1280);
  ASSERT_TRUE(store->flush("vey_window").ok());
  // What the storage wipe does: every top-level entry of the folder goes.
  for (const auto& entry : fs::directory_iterator(temp.path())) fs::remove_all(entry.path());
  // Only tolven_hart is changed and flushed after the wipe, yet vey_window must come back as well.
  // The new file therefore has to be written from everything the store holds in memory, not just
  // from the latest change.
  store->set("tolven_hart", "storage_deleted_version", "1.0.7");
  ASSERT_TRUE(store->flush("tolven_hart").ok());
  ASSERT_TRUE(fs::exists(temp / LocalStore::kFileName));
  store.reset();
  auto reopened = openClean(temp.path());
  EXPECT_EQ(reopened->get("tolven_hart", "storage_deleted_version"), "1.0.7");
  EXPECT_EQ(reopened->get("vey_window", "w"), 1280);
}
