// The launcher against the local server: manifest, download, check, cache and the start of a client program (a
// small script that writes a marker file), with every way back to a copy on disk.
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "launcher/ClientProcess.h"
#include "launcher/Updater.h"
#include "platform/crypto/Digest.h"
#include "platform/value/Value.h"
#include "support/DevServer.h"
#include "support/TempFolder.h"

// ProgramRunsEndToEnd copies this process's environment for the program it spawns. POSIX leaves
// the declaration of environ to the program that uses it.
extern char** environ;

namespace dw::launcher {
namespace {

namespace fs = std::filesystem;
using dw::test::readFileBytes;

// A client program: writes its tag into the file named by its first argument.
std::string clientScript(const std::string& tag) { return "#!/bin/sh\nprintf '%s\\n' '" + tag + "' > \"$1\"\n"; }

// Makes the parent folders first, because an ofstream does not create them. The stream is a
// temporary that closes at the end of its statement, so the bytes are in the file before the
// server or the launcher is asked to read it.
void writeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string hex(const std::string& bytes) { return platform::crypto::sha256Hex(bytes); }

// Keeps what the updater reports to its window. run() checks closed after a start, so a launcher
// that leaves its window open over the running client fails there.
class RecordingView : public UpdaterView {
 public:
  void setStatus(const std::string& text) override { statuses.push_back(text); }
  void setProgress(double fraction) override { progress.push_back(fraction); }
  void hideBar() override {}
  void close() override { closed = true; }
  std::vector<std::string> statuses;
  std::vector<double> progress;
  bool closed = false;
};

// Gives each test its own application folder, cache folder and local server. A test arranges
// files, calls run() once per launcher start, then reads the label, the marker and the log that
// come back. Members are initialised in the order they are declared: the server's options read
// content, and the paths read root and content, so the folders have to stay above them.
class LauncherTest : public ::testing::Test {
 protected:
  // Also called in the middle of a test after packed has changed. It rewrites the files but
  // touches neither the cache nor the running server, so what an earlier run downloaded is still
  // there.
  void SetUp() override {
    ASSERT_TRUE(server.ok()) << server.error();
    writeFile(app / Updater::PACKED_FILE, packed);
    writeFile(app / Updater::BUNDLED_INFO,
              platform::Value({ { "sha256", hex(packed) }, { "size", packed.size() } }).dump());
    // No manifest.json is written here, yet the tests expect the server to list this file with its
    // digest. A manifest.json from useManifest() takes the place of that listing.
    writeFile(offered, fresh);
  }

  // One run of the launcher, up to the start of a client (or giving up), then waits for the client to end.
  struct Run {
    Updater::Outcome outcome;
    std::string label;
    std::string marker;  // what the started client wrote, "" when none ran
    std::string log;
  };
  // Builds the runtime, the updater and the client anew on each call, so a second call behaves
  // like a restarted launcher: just the files in app and cache carry over. An empty webHost means
  // the local server.
  Run run(std::string webHost = "") {
    if (webHost.empty()) webHost = server.httpUrl();
    // Without this, the marker of an earlier run could pass for the output of a client that never
    // started.
    fs::remove(marker);
    platform::Runtime runtime(std::make_shared<platform::RealClock>());
    platform::HttpClient http(runtime);
    RecordingView view;
    ClientProcess client({ marker.string() });
    Updater::Options options;
    options.webHost = webHost;
    // The local server speaks plain http on a loopback address, while the launcher otherwise asks
    // for https.
    options.allowLoopbackHttp = true;
    options.appFolder = app;
    options.cacheFolder = cache;
    Updater updater(runtime, http, options, view, client);
    updater.start();
    // The time limit ends a run in which the updater never settles. EXPECT is used since ASSERT
    // needs a function that returns void.
    EXPECT_TRUE(runtime.runUntil([&] { return updater.outcome() != Updater::Outcome::Running; }, 20000));
    if (updater.outcome() == Updater::Outcome::Started) {
      // The client is a separate process and may still be writing. Waiting for it here is what
      // makes reading the marker below reliable.
      EXPECT_EQ(client.wait(), 0);
      EXPECT_TRUE(view.closed);
    }
    return { updater.outcome(), updater.startedLabel(), readFileBytes(marker),
             readFileBytes(cache / Updater::LOG_FILE) };
  }

  // Without a size the entry has no "size" key at all, which leaves the digest as the listed
  // check. "{origin}" goes into the file as it stands.
  void useManifest(const std::string& url, const std::string& sha256, std::optional<uint64_t> size) {
    platform::Value entry = { { "path", Updater::GAME_FILE }, { "url", url }, { "sha256", sha256 } };
    if (size) entry["size"] = *size;
    // Placed before the real entry, so a launcher that took the first entry instead of matching
    // the path would fail.
    platform::Value other = { { "path", "other" }, { "url", "{origin}/x" }, { "sha256", "00" } };
    writeFile(content.path() / "launcher" / "manifest.json",
              platform::Value({ { "files", platform::Value::array({ other, entry }) } }).dump());
  }

  bool cacheHolds(const std::string& bytes) const {
    return readFileBytes(cache / Updater::GAME_FILE) == bytes && fs::exists(cache / Updater::STATE_FILE);
  }
  // Looks for the copy, its state file and the partial download by name. The folder itself need
  // not be empty, since the log lives there too.
  bool cacheEmpty() const {
    return !fs::exists(cache / Updater::GAME_FILE) && !fs::exists(cache / Updater::STATE_FILE) &&
           !fs::exists(cache / (std::string(Updater::GAME_FILE) + ".part"));
  }

  dw::test::TempFolder root { "dw_launcher" };
  dw::test::TempFolder content { "dw_launcher_content" };
  dw::test::DevServer server { [&] {
    dw::test::DevServer::Options o;
    o.content = content.path().string();
    return o;
  }() };
  fs::path app = root / "app";
  fs::path cache = root / Updater::CACHE_DIR;
  fs::path marker = root / "marker";
  fs::path offered = content.path() / "launcher" / Updater::GAME_FILE;
  std::string packed = clientScript("packed");
  std::string fresh = clientScript("fresh client");
};

// Four launcher starts over one cache, each relying on what the previous one left on disk.
TEST_F(LauncherTest, NewerClientIsDownloadedCheckedCachedAndStarted) {
  Run first = run();
  EXPECT_EQ(first.outcome, Updater::Outcome::Started);
  EXPECT_EQ(first.label, "new download");
  EXPECT_EQ(first.marker, "fresh client\n");
  ASSERT_TRUE(cacheHolds(fresh));
  platform::Value state = platform::parseJson(readFileBytes(cache / Updater::STATE_FILE));
  EXPECT_EQ(state["sha256"], hex(fresh));
  EXPECT_EQ(state["size"], fresh.size());
  // The state ties the download to the packed copy it was made for. The offline run below depends
  // on this match, and the last run breaks it by changing the packed copy.
  EXPECT_EQ(state["replaces"], hex(packed));
  EXPECT_NE(first.log.find("manifest lists " + hex(fresh)), std::string::npos) << first.log;
  EXPECT_NE(first.log.find("saved the download"), std::string::npos);

  // The next run finds the cached copy current: checked again and started, nothing downloaded.
  Run second = run();
  EXPECT_EQ(second.label, "downloaded copy (current)");
  EXPECT_EQ(second.marker, "fresh client\n");
  EXPECT_EQ(second.log.find("Downloading update..."), std::string::npos) << second.log;

  // Without the web host, the download made for this packed copy serves as the fallback.
  Run offline = run("http://127.0.0.1:1");
  EXPECT_EQ(offline.label, "downloaded copy (fallback)");
  EXPECT_NE(offline.log.find("manifest not reachable: "), std::string::npos);

  // A new packed copy makes that download useless as a fallback.
  packed = clientScript("packed two");
  // Writes the new packed copy and its matching info file. The cached state still names the old
  // digest under "replaces", so the download no longer counts as a fallback.
  SetUp();
  Run updated = run("http://127.0.0.1:1");
  EXPECT_EQ(updated.label, "packed copy (fallback)");
  EXPECT_EQ(updated.marker, "packed two\n");
}

TEST_F(LauncherTest, RefusedDownloadsAreNeitherSavedNorStarted) {
  struct Case {
    const char* name;
    std::string url;
    std::string sha256;
    std::optional<uint64_t> size;
    const char* logged;
  };
  const std::string good = hex(fresh);
  // The file has to exist, so that the server answers with zero bytes instead of a 404.
  writeFile(content.path() / "launcher" / "empty", "");
  // Each case is arranged so that one particular check refuses it. For "wrong size" the script is
  // 46 bytes long and the manifest lists 47 with the correct digest, so the size check has to
  // catch it; "corrupted" lists no size, so the digest check has to.
  const Case cases[] = {
    { "corrupted", "{origin}/launcher/" + std::string(Updater::GAME_FILE), hex(fresh + "x"), std::nullopt,
      " does not match the manifest" },
    { "interrupted", "{origin}/launcher/cut/" + std::string(Updater::GAME_FILE), good, fresh.size(),
      "download failed: " },
    { "wrong size", "{origin}/launcher/" + std::string(Updater::GAME_FILE), good, fresh.size() + 1,
      "download has the wrong size: " },
    { "not found", "{origin}/launcher/missing", good, std::nullopt, "download failed: HTTP 404" },
    // Answered, but with nothing in it: no size is listed, and the digest is that of no bytes.
    { "empty", "{origin}/launcher/empty", hex(""), std::nullopt, "download has the wrong size: 0" },
    { "other host", "https://downloads.example.net/" + std::string(Updater::GAME_FILE), good, std::nullopt,
      "is not an https address on the game's web host" },
    { "plain http elsewhere", "http://127.0.0.2:1/" + std::string(Updater::GAME_FILE), good, std::nullopt,
      "is not an https address on the game's web host" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's log along with any copy, so the text found below belongs to this
    // case. A folder that does not exist yet is no error.
    fs::remove_all(cache);
    useManifest(c.url, c.sha256, c.size);
    Run r = run();
    EXPECT_EQ(r.label, "packed copy (fallback)");
    EXPECT_EQ(r.marker, "packed\n");
    EXPECT_NE(r.log.find(c.logged), std::string::npos) << r.log;
    EXPECT_TRUE(cacheEmpty());
  }

  // After the interrupted one, the next run downloads again from the start.
  fs::remove(content.path() / "launcher" / "manifest.json");
  EXPECT_EQ(run().label, "new download");
  EXPECT_TRUE(cacheHolds(fresh));
}

TEST_F(LauncherTest, CachedCopyIsCheckedAgainBeforeItRuns) {
  ASSERT_EQ(run().label, "new download");
  // Same length, other bytes: state.json still matches by size.
  std::string tampered = clientScript("fresh clienX");
  ASSERT_EQ(tampered.size(), fresh.size());
  // state.json is left alone and still agrees with the manifest, so the launcher picks the cached
  // copy as current. Hashing the file again before the start is what uncovers the change.
  writeFile(cache / Updater::GAME_FILE, tampered);
  Run r = run();
  EXPECT_EQ(r.label, "packed copy (check failed)");
  EXPECT_EQ(r.marker, "packed\n");
  EXPECT_NE(r.log.find("does not match state.json"), std::string::npos) << r.log;
  EXPECT_TRUE(cacheEmpty());
}

TEST_F(LauncherTest, ManifestNamingThePackedCopyStartsItAndDropsTheDownload) {
  ASSERT_EQ(run().label, "new download");
  std::string upper = hex(packed);
  // The digest comparison has to ignore case. The cast is needed because toupper is undefined for
  // negative char values.
  for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  // The url still leads to the fresh client. Since the digest is that of the packed copy, nothing
  // needs to be fetched.
  useManifest("{origin}/launcher/" + std::string(Updater::GAME_FILE), upper, std::nullopt);
  Run r = run();
  EXPECT_EQ(r.label, "packed copy (current)");
  EXPECT_EQ(r.marker, "packed\n");
  EXPECT_NE(r.log.find("deleted the old download"), std::string::npos);
  EXPECT_TRUE(cacheEmpty());
}

TEST_F(LauncherTest, ClientThatCannotRunFallsBackToThePackedCopyOrGivesUp) {
  fresh = std::string(64, '\x7f');  // verified, but no program
  // The server has to offer the new bytes before the run; the digest then matches and the failure
  // comes from starting the file, not from checking it.
  writeFile(offered, fresh);
  Run r = run();
  EXPECT_EQ(r.label, "packed copy (load failed)");
  EXPECT_EQ(r.marker, "packed\n");
  EXPECT_NE(r.log.find("game file did not load: exec: "), std::string::npos) << r.log;

  // With the packed copy, the cache and the web host all out of reach, there is nothing left to
  // start.
  fs::remove(app / Updater::PACKED_FILE);
  fs::remove_all(cache);
  Run none = run("http://127.0.0.1:1");
  EXPECT_EQ(none.outcome, Updater::Outcome::GaveUp);
  EXPECT_EQ(none.marker, "");
  EXPECT_NE(none.log.find("The game could not start. Please download it again from 127.0.0.1:1."), std::string::npos)
      << none.log;
}

TEST_F(LauncherTest, ProgramRunsEndToEnd) {
  const std::string program = std::string(DW_BINARY_DIR) + "/src/launcher/duskwarden-launcher";
  const std::string host = "DUSKWARDEN_WEB_HOST=" + server.httpUrl();
  // What follows "--" is handed to the client, so the marker path becomes the script's first
  // argument.
  std::vector<std::string> args = { program,       "--app-dir",    app.string(),
                                    "--cache-dir", cache.string(), "--allow-loopback-http",
                                    "--",          marker.string() };
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = { host };
  for (char** e = environ; *e; ++e) {
    // An inherited setting is left out, so the child sees a single value for this variable: the
    // local server's.
    if (!std::string_view(*e).starts_with("DUSKWARDEN_WEB_HOST=")) env.emplace_back(*e);
  }
  std::vector<char*> envp;
  // Pointers are taken once env is complete, because growing the vector could move the strings
  // they point into. args is likewise left unchanged after argv is filled.
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn returns the error number itself rather than setting errno, and it does not search
  // PATH, hence the full path.
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Read as soon as the launcher has ended, so its exit must not come before the client has
  // written the marker.
  EXPECT_EQ(readFileBytes(marker), "fresh client\n");
  EXPECT_TRUE(cacheHolds(fresh));
  EXPECT_NE(readFileBytes(cache / Updater::LOG_FILE).find("starting new download, "), std::string::npos);
}

}  // namespace
}  // namespace dw::launcher
