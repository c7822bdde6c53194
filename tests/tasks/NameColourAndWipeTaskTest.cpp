// Name colours from the local server, and the storage wipe once per build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "Storage/Character.h"
#include "com/net/Deployment.h"
#include "com/net/Network.h"
#include "com/utils/Util.h"
#include "platform/display/Event.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/LocalStore.h"
#include "support/ClosedPort.h"
#include "support/DevServer.h"
#include "support/EnvGuard.h"
#include "support/TempFolder.h"
#include "tasks/core/ColorCheckTask.h"
#include "tasks/core/StorageDeleteTask.h"

namespace dw {
namespace {

using platform::Value;

// Returns the completions reported before start returns, so it suits only tasks that finish
// synchronously. The counter is shared with the listener because the task, and the listener with
// it, can outlive this call.
int completions(const std::shared_ptr<ITask>& task) {
  auto count = std::make_shared<int>(0);
  task->addEventListener(std::string(TaskEvent::COMPLETE), [count](platform::display::Event&) { ++*count; });
  task->start(nullptr);
  return *count;
}

// Uses the real clock because the replies come from a running local server.
TEST(NameColourTask, FillsTheTableFromTheWebHostAndKeepsItOnFailure) {
  platform::Runtime runtime(std::make_shared<platform::RealClock>());
  runtime.makeCurrent();
  platform::HttpClient http(runtime);
  Network::use(&http);
  test::DevServer server;
  ASSERT_TRUE(server.ok()) << server.error();
  Character::reset();

  Deployment::setWebHost(server.httpUrl());
  // One counter serves both tasks, which is why the second wait asks for more than 1.
  auto done = std::make_shared<int>(0);
  auto task = ColorCheckTask::create();
  task->addEventListener(std::string(TaskEvent::COMPLETE), [done](platform::display::Event&) { ++*done; });
  task->start(nullptr);
  ASSERT_TRUE(runtime.runUntil([&] { return *done > 0; }, 10000));
  EXPECT_EQ(Character::rgb_data["70001"], "#ff8800");

  // A host that answers 404: the table stays, the start goes on.
  Deployment::setWebHost(server.httpUrl("/missing"));
  auto again = ColorCheckTask::create();
  again->addEventListener(std::string(TaskEvent::COMPLETE), [done](platform::display::Event&) { ++*done; });
  again->start(nullptr);
  ASSERT_TRUE(runtime.runUntil([&] { return *done > 1; }, 10000));
  // The colour of the first fetch is still there, so the failed one neither cleared nor replaced
  // the table.
  EXPECT_EQ(Character::rgb_data["70001"], "#ff8800");
  // Network holds a pointer to the local client, so it must let go before the client is destroyed
  // at the end of the test.
  Network::use(nullptr);
  Character::reset();
}

// A wipe needs two things at once: the server's request and a recorded build that differs from the
// running one.
TEST(StorageWipeTask, WipesOncePerBuildWhenTheServerAsks) {
  // Sounds not in storage are fetched for next time; here from a host that refuses.
  platform::Runtime runtime(std::make_shared<platform::VirtualClock>());
  runtime.makeCurrent();
  platform::HttpClient http(runtime);
  Network::use(&http);
  test::ClosedPort closed;
  Util::resetCaches();
  test::TempFolder folder;
  test::EnvGuard env;
  // Points storage at the temporary folder before any task runs, since the wipe deletes what it
  // finds there.
  env.set("DUSKWARDEN_STORAGE_DIR", folder.path().string());
  auto store = platform::store::LocalStore::inMemory();
  auto before = platform::store::LocalStore::current();
  platform::store::LocalStore::setCurrent(store);
  Character::reset();
  // Puts the files back before each case, because a wiping case removes them: a nested folder, a
  // loose file and a sound.
  auto plant = [&] {
    std::filesystem::create_directories(folder.path() / "tmp" / "deep");
    std::ofstream(folder.path() / "tmp" / "deep" / "banner.png") << "x";
    std::ofstream(folder.path() / "patch.bin") << "y";
    std::filesystem::create_directories(folder.path() / "sounds");
    std::ofstream(folder.path() / "sounds" / "drum.mp3") << "ID3 sound";
  };
  // Row one is not asked, and row two has 1.0 recorded for build 1.0, so both keep their files.
  // Row three goes from 0.9 to 1.0 and row four has no record, so both wipe.
  struct Case {
    bool serverAsks;
    std::string recorded, build;
    bool wiped;
  } cases[] = {
    { false, "", "1.0", false },
    { true, "1.0", "1.0", false },
    { true, "0.9", "1.0", true },
    { true, "", "1.1", true },
  };
  for (const Case& c : cases) {
    plant();
    Character::storage_delete = c.serverAsks;
    Character::build_num = c.build;
    // An empty string in the table means that the key is absent, not that an empty value is
    // stored.
    if (c.recorded.empty())
      store->remove(StorageDeleteTask::STORE, StorageDeleteTask::KEY);
    else
      store->set(StorageDeleteTask::STORE, StorageDeleteTask::KEY, c.recorded);
    // A sound found in storage: after a wipe it plays from the content host again, not from the gone copy.
    Character::cdn = closed.httpUrl("/");
    // Must be looked up before the task runs: it shows that the planted sound is used from
    // storage, so that a later http address can only come from the wipe.
    const bool fromStorage = Util::url("sounds/drum.mp3").rfind("http", 0) != 0;
    EXPECT_EQ(completions(std::make_shared<StorageDeleteTask>()), 1);
    EXPECT_EQ(std::filesystem::exists(folder.path() / "patch.bin"), !c.wiped) << c.recorded << "->" << c.build;
    EXPECT_TRUE(fromStorage);
    EXPECT_EQ(Util::url("sounds/drum.mp3").rfind("http", 0) == 0, c.wiped) << c.recorded << "->" << c.build;
    EXPECT_EQ(std::filesystem::exists(folder.path() / "tmp"), !c.wiped);
    // When the server asks, the running build is on record afterwards, whether or not files were
    // deleted.
    if (c.serverAsks) { EXPECT_EQ(store->get(StorageDeleteTask::STORE, StorageDeleteTask::KEY), c.build); }
  }
  // The next start of the same build wipes nothing.
  plant();
  // The last row left 1.1 recorded with the request still set, so only the matching build holds
  // the wipe back.
  EXPECT_EQ(completions(std::make_shared<StorageDeleteTask>()), 1);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "patch.bin"));
  // The current store is shared by the whole process, so the one found at the start is put back.
  platform::store::LocalStore::setCurrent(before);
  Character::reset();
  Util::resetCaches();
  Network::use(nullptr);
}

}  // namespace
}  // namespace dw
