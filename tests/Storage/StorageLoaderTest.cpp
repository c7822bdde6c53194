#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/EnemyInfo.h"
#include "Storage/GameDataCatalogues.h"
#include "Storage/SkillLibrary.h"
#include "account/SplashScreen.h"
#include "amf/amfConnect.h"
#include "com/net/Deployment.h"
#include "com/net/Network.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Runtime.h"
#include "platform/zlib/Zlib.h"
#include "support/DevServer.h"
#include "support/FakeShell.h"
#include "support/ListReads.h"
#include "support/OneCpu.h"
#include "support/TempFolder.h"
#include "tasks/StorageLoader.h"

using namespace dw;
using platform::Value;

namespace {

std::string statusOf(const std::shared_ptr<SplashScreen>& splash) {
  auto field = std::dynamic_pointer_cast<platform::display::TextField>(splash->part("progressBar.titleTxt"));
  return field ? field->text() : "";
}

// A loopback port that accepts connections and never answers: every download stalls.
class SilentPort {
 public:
  SilentPort() {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(m_fd, 64);
    socklen_t len = sizeof addr;
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
  }
  ~SilentPort() { ::close(m_fd); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

 private:
  int m_fd { -1 };
  int m_port { 0 };
};

class StorageLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime.makeCurrent();
    Network::use(&http);
    amfConnect::resetAll();
    GameDataCatalogues::resetAll();
    StorageLoader::resetForTests();
    Character::web = false;
  }
  void TearDown() override {
    loader.reset();
    amfConnect::resetAll();
    Network::use(nullptr);
    GameDataCatalogues::resetAll();
    StorageLoader::resetForTests();
  }

  // The size report the server kept from the last "Analytics.libraries" (null when it has none).
  Value lastSizeReport() {
    Value report;
    bool answered = false;
    amf.service("Analytics.lastReport", Value::array(), [&](const Value& reply) {
      report = reply;
      answered = true;
    });
    if (!runtime.runUntil([&] { return answered; }, 10000) || !report["result"].is_string()) return Value();
    return Value::parse(report["result"].get<std::string>());
  }

  // Starts a loader against host with a splash whose status line can be read; returns whether it completed.
  void startAgainst(const std::string& host) {
    Deployment::setWebHost(host);
    splash = SplashScreen::create(test::makeSplashArt());
    loader = StorageLoader::create(&amf);
    loader->addEventListener(std::string(TaskEvent::COMPLETE), [this](platform::display::Event&) { ++completes; });
    loader->addEventListener(std::string(TaskEvent::ERROR), [this](platform::display::Event&) { ++errors; });
    loader->start(splash);
  }

  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime runtime { clock };
  platform::HttpClient http { runtime };
  AmfManager amf;
  std::shared_ptr<SplashScreen> splash;
  std::shared_ptr<StorageLoader> loader;
  int completes = 0;
  int errors = 0;
};

}  // namespace

TEST_F(StorageLoaderTest, LoadsEveryFileFromTheLocalServerAndReportsTheSizes) {
  test::DevServer server;
  ASSERT_TRUE(server.ok()) << server.error();
  startAgainst(server.httpUrl());
  EXPECT_TRUE(StorageLoader::started());
  EXPECT_FALSE(StorageLoader::completed()) << "not complete while files are still downloading";
  ASSERT_TRUE(runtime.runUntil([&] { return completes > 0; }, 20000)) << statusOf(splash);
  EXPECT_EQ(errors, 0);
  EXPECT_TRUE(StorageLoader::completed());
  EXPECT_TRUE(GameDataCatalogues::allConstructed());
  EXPECT_TRUE(SkillLibrary::constructed());
  EXPECT_EQ(statusOf(splash), "Game asset succesfully loaded");
  EXPECT_FALSE(loader->running());
  EXPECT_EQ(loader->attempt(), 0);

  // The server kept the size report: one member per file, each the compressed length on disk.
  Value sizes = lastSizeReport();
  ASSERT_EQ(sizes.size(), GameDataCatalogues::fileNames().size());
  std::string dir = std::string(DW_BINARY_DIR) + "/gamedata/small/";
  for (const auto& name : GameDataCatalogues::fileNames())
    EXPECT_EQ(sizes[name].get<uint64_t>(), std::filesystem::file_size(dir + name + ".bin")) << name;

  EXPECT_THROW(StorageLoader::create(), std::logic_error);
}

TEST_F(StorageLoaderTest, AStalledRunRestartsAtItsTwentyFirstTickWithTheStatusOfItsAttempt) {
  SilentPort silent;
  startAgainst(silent.url());
  runtime.advance(20 * StorageLoader::TICK_MS);
  EXPECT_EQ(loader->attempt(), 0) << "the first tick records the count, twenty more without change restart";
  runtime.advance(StorageLoader::TICK_MS);
  EXPECT_EQ(loader->attempt(), 1);
  EXPECT_EQ(statusOf(splash), "Connection slow, retrying (1)...");
  runtime.advance(21 * StorageLoader::TICK_MS);
  EXPECT_EQ(loader->attempt(), 2);
  EXPECT_EQ(statusOf(splash), "Connection slow, retrying (2)...");
  runtime.advance(21 * StorageLoader::TICK_MS);
  EXPECT_EQ(loader->attempt(), 3);
  EXPECT_EQ(statusOf(splash), "Can't reach the server, check your connection. Retrying (3)...");
  EXPECT_TRUE(loader->running()) << "the loader never gives up";
  EXPECT_EQ(completes + errors, 0);
  EXPECT_FALSE(StorageLoader::completed());
}

TEST_F(StorageLoaderTest, AFileThatDoesNotInflateOrParseRestartsTheSetInsteadOfHanging) {
  auto packed = [](std::string_view text) {
    platform::Bytes bytes = *platform::zlib::deflate(platform::ByteView(text));
    return std::string(bytes.begin(), bytes.end());
  };
  struct Case {
    const char* file;
    std::string body;
  };
  const Case cases[] = {
    { "npc.bin", "this is not a zlib stream" },
    { "animation.bin", packed("[{\"id\": broken") },
    { "pet.bin", "" },  // missing on the server: the download fails
    // Deeper than the reader allows: the second reader, tried next, must refuse it too instead of recursing.
    { "mission.bin", packed(std::string(100000, '[') + std::string(100000, ']')) },
    { "enemy.bin", packed([] {
        std::string deep;
        for (int i = 0; i < 50000; ++i) deep += "{\"a\":";
        return deep + "1" + std::string(50000, '}');
      }()) },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    GameDataCatalogues::resetAll();
    StorageLoader::resetForTests();
    test::TempFolder data;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(DW_BINARY_DIR) + "/gamedata/small"))
      std::filesystem::copy(entry.path(), data.path() / entry.path().filename());
    if (c.body.empty())
      std::filesystem::remove(data.path() / c.file);
    else
      std::ofstream(data.path() / c.file, std::ios::binary | std::ios::trunc) << c.body;
    test::DevServer::Options options;
    options.gameData = data.path().string();
    test::DevServer server(options);
    ASSERT_TRUE(server.ok()) << server.error();
    startAgainst(server.httpUrl());
    ASSERT_TRUE(runtime.runUntil([&] { return loader->attempt() >= 1; }, 20000)) << statusOf(splash);
    runtime.advance(StorageLoader::retryDelayMs(1));
    // A new run has begun; a file missing on the server may fail it again within the same step.
    EXPECT_TRUE(loader->running() || loader->attempt() == 2) << "no new run began";
    EXPECT_EQ(completes + errors, 0);
    EXPECT_FALSE(StorageLoader::completed());
    loader.reset();
  }
}

TEST_F(StorageLoaderTest, AFileRefusedByItsWorkerRestartsTheSetAndALaterRunBuildsFromItsOwnFiles) {
  test::TempFolder data;
  const std::string small = std::string(DW_BINARY_DIR) + "/gamedata/small";
  for (const auto& entry : std::filesystem::directory_iterator(small))
    std::filesystem::copy(entry.path(), data.path() / entry.path().filename());
  // The first file to be built does not parse: its worker says so while the rest may still download.
  platform::Bytes broken = *platform::zlib::deflate(platform::ByteView(std::string_view("[{\"id\": ")));
  std::ofstream(data.path() / "skills.bin", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(broken.data()), broken.size());
  test::DevServer::Options options;
  options.gameData = data.path().string();
  test::DevServer server(options);
  ASSERT_TRUE(server.ok()) << server.error();
  startAgainst(server.httpUrl());
  ASSERT_TRUE(runtime.runUntil([&] { return loader->attempt() >= 1; }, 20000)) << statusOf(splash);
  EXPECT_FALSE(SkillLibrary::constructed());
  std::filesystem::copy_file(small + "/skills.bin", data.path() / "skills.bin",
                             std::filesystem::copy_options::overwrite_existing);
  runtime.advance(StorageLoader::retryDelayMs(1));

  // Whatever the earlier runs left on their workers, the run that completes builds every file it downloaded.
  ASSERT_TRUE(runtime.runUntil([&] { return completes > 0; }, 20000)) << statusOf(splash);
  EXPECT_EQ(errors, 0);
  EXPECT_TRUE(StorageLoader::completed());
  EXPECT_TRUE(GameDataCatalogues::allConstructed());
  std::ifstream good(small + "/skills.bin", std::ios::binary);
  std::string packed((std::istreambuf_iterator<char>(good)), std::istreambuf_iterator<char>());
  platform::Value rows = platform::parseJson(platform::toText(*platform::zlib::inflate(platform::ByteView(packed))));
  EXPECT_EQ(SkillLibrary::size(), rows.size()) << "the rows of the good skills file";
  Value sizes = lastSizeReport();
  ASSERT_TRUE(sizes.is_object());
  EXPECT_EQ(sizes["skills"].get<uint64_t>(), std::filesystem::file_size(small + "/skills.bin"));
}

// A server that fails at once is not asked again at once: each run begins a growing delay after the one before
// (capped), and the splash says how long the wait is.
TEST_F(StorageLoaderTest, RestartsAfterQuickFailuresWaitAGrowingDelayAndSaySo) {
  struct Delay {
    int attempt;
    int64_t ms;
  };
  for (const Delay& d : { Delay { 1, 1000 }, { 2, 2000 }, { 3, 4000 }, { 5, 16000 }, { 6, 30000 }, { 100, 30000 } })
    EXPECT_EQ(StorageLoader::retryDelayMs(d.attempt), d.ms) << d.attempt;

  test::TempFolder data;  // no game data at all: every run fails at once
  test::DevServer::Options options;
  options.gameData = data.path().string();
  test::DevServer server(options);
  ASSERT_TRUE(server.ok()) << server.error();
  startAgainst(server.httpUrl());
  for (int attempt = 1; attempt <= 4; ++attempt) {
    SCOPED_TRACE(attempt);
    ASSERT_TRUE(runtime.runUntil([&] { return loader->attempt() >= attempt; }, 20000)) << statusOf(splash);
    EXPECT_EQ(loader->attempt(), attempt) << "no further run while the wait lasts";
    EXPECT_TRUE(loader->waiting());
    EXPECT_FALSE(loader->running());
    const int64_t delay = StorageLoader::retryDelayMs(attempt);
    const std::string count = "(" + std::to_string(attempt) + ") in " + std::to_string(delay / 1000) + " s...";
    EXPECT_EQ(statusOf(splash), attempt >= StorageLoader::SLOW_ATTEMPTS
                                    ? "Can't reach the server, check your connection. Retrying " + count
                                    : "Connection slow, retrying " + count);
    runtime.advance(delay - 1);
    EXPECT_FALSE(loader->running()) << "still waiting a millisecond before the end";
    runtime.advance(1);
    // The next run began; its quick failure may already be back within the same step.
    EXPECT_TRUE(loader->running() || loader->attempt() == attempt + 1) << "the wait ended without a run";
  }
  EXPECT_EQ(completes + errors, 0);
}

// Game data that arrives but cannot be read is no connection fault: the splash says what happened, not that the
// server cannot be reached, however often the run is tried again.
TEST_F(StorageLoaderTest, GameDataThatCannotBeReadSaysSoAndRetries) {
  test::TempFolder data;
  for (const auto& name : GameDataCatalogues::fileNames()) {
    std::ofstream file(data.path() / (name + ".bin"), std::ios::binary);
    file << "not game data at all";
  }
  test::DevServer::Options options;
  options.gameData = data.path().string();
  test::DevServer server(options);
  ASSERT_TRUE(server.ok()) << server.error();
  startAgainst(server.httpUrl());
  for (int attempt = 1; attempt <= StorageLoader::SLOW_ATTEMPTS; ++attempt) {
    SCOPED_TRACE(attempt);
    ASSERT_TRUE(runtime.runUntil([&] { return loader->attempt() >= attempt; }, 20000)) << statusOf(splash);
    const int64_t delay = StorageLoader::retryDelayMs(attempt);
    EXPECT_EQ(statusOf(splash), "The game data from the server could not be read. Retrying (" +
                                    std::to_string(attempt) + ") in " + std::to_string(delay / 1000) + " s...");
    runtime.advance(delay);
  }
  EXPECT_EQ(completes + errors, 0);
}

TEST_F(StorageLoaderTest, ResultsThatArriveAfterTheLoaderIsGoneAreDropped) {
  test::DevServer server;
  ASSERT_TRUE(server.ok()) << server.error();
  startAgainst(server.httpUrl());
  auto queue = loader->queue();
  // Gone while the first files are on their workers.
  ASSERT_TRUE(runtime.runUntil([&] { return queue->itemsLoaded() > 0; }, 20000));
  loader.reset();
  runtime.runUntil([] { return false; }, 300);
  EXPECT_EQ(completes + errors, 0);
  EXPECT_FALSE(StorageLoader::completed());
  EXPECT_FALSE(SkillLibrary::constructed());
  EXPECT_EQ(statusOf(splash).find("Loading asset"), std::string::npos) << statusOf(splash);
}

TEST_F(StorageLoaderTest, TestRowsMergeOnlyWhenTurnedOnAndNeverReplaceDownloadedRows) {
  test::DevServer server;
  ASSERT_TRUE(server.ok()) << server.error();
  test::TempFolder app;
  std::filesystem::create_directories(app.path() / "testing");
  // One enemy row that the download lacks and one that repeats a downloaded id, plus an unreadable skills file.
  std::string rows = R"([{"id":"ene_test_only","name":"Test Only"},{"id":"ene_1","name":"Impostor"}])";
  platform::Bytes packed = *platform::zlib::deflate(platform::ByteView(rows));
  std::ofstream(app.path() / "testing/enemy.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(packed.data()), packed.size());
  std::ofstream(app.path() / "testing/skills.bin", std::ios::binary) << "garbage";
  setenv("DUSKWARDEN_APP_DIR", app.path().c_str(), 1);

  for (bool enabled : { false, true }) {
    SCOPED_TRACE(enabled);
    GameDataCatalogues::resetAll();
    StorageLoader::resetForTests();
    StorageLoader::setTestRowsEnabled(enabled);
    startAgainst(server.httpUrl());
    ASSERT_TRUE(runtime.runUntil([&] { return completes > 0; }, 20000)) << statusOf(splash);
    completes = 0;
    EXPECT_EQ(EnemyInfo::hasEntry("ene_test_only"), enabled);
    EXPECT_NE(EnemyInfo::getEnemyStats("ene_1")->enemy_name.toString(), "Impostor");
    loader.reset();
  }
  unsetenv("DUSKWARDEN_APP_DIR");
  StorageLoader::setTestRowsEnabled(false);
}

// What a worker makes of a hostile file: a reason, never a crash, and no more text than game data can need.
TEST(GameDataDecode, DeepAndHugeFilesAreRefusedWithAReason) {
  auto packed = [](const std::string& text) {
    platform::Bytes bytes = *platform::zlib::deflate(platform::ByteView(text), platform::zlib::Format::Zlib, 9);
    return std::string(bytes.begin(), bytes.end());
  };
  std::string deepObjects;
  for (int i = 0; i < 100000; ++i) deepObjects += "{\"a\":";
  deepObjects += "1" + std::string(100000, '}');
  struct Case {
    const char* what;
    std::string body;
    const char* error;  // "" : it decodes
  };
  const Case cases[] = {
    { "nested arrays", packed(std::string(100000, '[') + std::string(100000, ']')), "nesting" },
    { "nested objects", packed(deepObjects), "nesting" },
    { "nesting as deep as allowed", packed(std::string(500, '[') + std::string(500, ']')), "" },
    { "text past the bound", packed(std::string(GameDataDecoder::MAX_TEXT_BYTES + 1, ' ')), "limit" },
    { "text at the bound", packed("[]" + std::string(GameDataDecoder::MAX_TEXT_BYTES - 2, ' ')), "" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DecodedFile file = decodeGameDataFile(c.body, true, GameDataDecoder::MAX_TEXT_BYTES);
    if (*c.error) {
      EXPECT_NE(file.error.find(c.error), std::string::npos) << file.error;
      EXPECT_FALSE(file.tape.get());
    } else {
      EXPECT_TRUE(file.ok()) << file.error;
    }
  }
}

// A process held to fewer CPUs than the machine has (a container, taskset) gets no more workers than it can run at
// once: on one CPU, one worker, so that two large files do not take turns on it and wear each other's caches out.
TEST(GameDataDecode, WorkersAreCountedFromTheCpusTheProcessMayUse) {
  test::OneCpu one;
  ASSERT_TRUE(one.held());
  const int onOne = GameDataDecoder::defaultWorkers();
  one.release();
  EXPECT_EQ(onOne, 1);
  EXPECT_EQ(GameDataDecoder::defaultWorkers(), std::clamp(one.cpusBefore() - 1, 1, GameDataDecoder::MAX_WORKERS));
}

namespace {

std::string packedText(const std::string& text) {
  platform::Bytes bytes = *platform::zlib::deflate(platform::ByteView(text), platform::zlib::Format::Zlib, 9);
  return std::string(bytes.begin(), bytes.end());
}

// A build step that holds its worker until released (at most ten seconds), telling whether the release came.
struct HeldBuild {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> started { false };
  std::atomic<bool> sawRelease { false };

  BuildStage stage() {
    return [this](TapeView) -> std::function<void()> {
      started = true;
      sawRelease = released.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
      return [] {};
    };
  }
  bool waitForStart() {
    for (int i = 0; i < 1000 && !started; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return started;
  }
};

// A decoder of one worker, a build that holds it, and the files delivered, by name (with the error of one that
// failed), in the order they came.
struct OneWorker {
  OneWorker() { runtime.makeCurrent(); }

  platform::Runtime runtime { std::make_shared<platform::VirtualClock>() };
  GameDataDecoder decoder { runtime, 1 };
  HeldBuild held;
  std::vector<std::string> delivered;

  GameDataDecoder::Done record(std::string name) {
    return [this, name](DecodedFile file) { delivered.push_back(name + (file.ok() ? "" : " " + file.error)); };
  }
};

}  // namespace

// The workers outlive their decoders: a decoder that ends while one of its files is being built returns at once
// (the build is released only after it has ended), the file's result is dropped, and a decoder made afterwards has
// its files decoded.
TEST(GameDataDecode, ADecoderEndsWithoutWaitingForItsFileAndALaterDecoderIsServed) {
  platform::Runtime runtime(std::make_shared<platform::VirtualClock>());
  runtime.makeCurrent();
  HeldBuild held;
  bool delivered = false;
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> job = token;
  {
    GameDataDecoder decoder(runtime, 1);
    decoder.decode(
        0, packedText("[1]"), true, [&delivered, token](DecodedFile) { delivered = true; }, held.stage());
    token.reset();
    ASSERT_TRUE(held.waitForStart());
  }
  held.release.set_value();
  // The job (and the callback it holds) goes once its worker is done with it.
  EXPECT_TRUE(runtime.runUntil([&] { return job.expired(); }, 10000));
  EXPECT_TRUE(held.sawRelease);
  EXPECT_FALSE(delivered);

  GameDataDecoder later(runtime, 1);
  std::optional<DecodedFile> file;
  later.decode(0, packedText("[2]"), true, [&](DecodedFile f) { file = std::move(f); });
  ASSERT_TRUE(runtime.runUntil([&] { return file.has_value(); }, 10000));
  ASSERT_TRUE(file->ok()) << file->error;
  EXPECT_EQ(file->tape->toValue(0), Value::parse("[2]"));
  EXPECT_FALSE(delivered);
}

// A cancel (a restarted run) drops the result of the file being built at that moment and of those still waiting;
// the files given after it are decoded and delivered. The decoder has one worker, so the cancelled file's turn ends
// before the next one's result comes.
TEST(GameDataDecode, ACancelledRunDeliversNothingAndTheNextRunItsOwnFiles) {
  OneWorker one;
  auto& [runtime, decoder, held, delivered] = one;
  auto record = [&](std::string name) { return one.record(std::move(name)); };
  decoder.decode(0, packedText("[1]"), true, record("cancelled, building"), held.stage());
  ASSERT_TRUE(held.waitForStart());
  decoder.decode(1, packedText("[2]"), true, record("cancelled, waiting"));
  decoder.cancel();
  decoder.decode(1, packedText("[4]"), true, record("next, second"));
  decoder.decode(0, packedText("[3]"), true, record("next, first"));
  held.release.set_value();
  ASSERT_TRUE(runtime.runUntil([&] { return one.delivered.size() >= 2; }, 10000));
  EXPECT_EQ(delivered, (std::vector<std::string> { "next, first", "next, second" }));
}

// A free worker takes the largest file waiting, so that the set does not end on a long file started last; files of
// one size keep their build order.
TEST(GameDataDecode, AFreeWorkerTakesTheLargestWaitingFileFirst) {
  OneWorker one;
  auto& [runtime, decoder, held, delivered] = one;
  auto record = [&](std::string name) { return one.record(std::move(name)); };
  decoder.decode(9, packedText("[0]"), true, record("holding"), held.stage());
  ASSERT_TRUE(held.waitForStart());
  // Figures that pack badly: a body several kilobytes long.
  std::string large = "[";
  for (uint32_t i = 0, x = 12345; i < 2000; ++i, x = x * 1103515245u + 12345u) large += std::to_string(x >> 8) + ",";
  LAST_OF(large) = ']';
  decoder.decode(0, packedText("[1]"), true, record("small, first"));
  decoder.decode(1, packedText("[2]"), true, record("small, second"));
  decoder.decode(2, packedText(large), true, record("large"));
  held.release.set_value();
  ASSERT_TRUE(runtime.runUntil([&] { return one.delivered.size() >= 4; }, 10000));
  EXPECT_EQ(delivered, (std::vector<std::string> { "holding", "large", "small, first", "small, second" }));
}
