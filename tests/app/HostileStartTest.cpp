// The real client program started the way a new player or a broken server starts it: no server address, a content
// host that is not there, an art library that is missing or damaged, a server that names local files, and the
// signals that end it. Each run is headless, in a storage folder of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/display/BitmapData.h"
#include "platform/render/Png.h"
#include "platform/value/Value.h"
#include "support/ClientProcess.h"
#include "support/ClosedPort.h"
#include "support/DevServer.h"
#include "support/ListReads.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

namespace fs = std::filesystem;

std::string binary(const std::string& relative) { return std::string(DW_BINARY_DIR) + "/" + relative; }

// Pixels bright enough to be text on the notice's dark ground.
size_t brightPixels(const platform::display::BitmapData& picture) {
  size_t n = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      uint32_t c = picture.getPixel32(x, y);
      if (((c >> 16) & 0xFF) > 0xA0 && ((c >> 8) & 0xFF) > 0xA0 && (c & 0xFF) > 0xA0) ++n;
    }
  return n;
}

// A content folder: the built one, or one whose art library is replaced (nullptr: missing).
void makeContent(const fs::path& folder, const char* library) {
  fs::copy(binary("content"), folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::remove(folder / "library.dwm");
  if (library) std::ofstream(folder / "library.dwm", std::ios::binary) << library;
}

TEST(HostileStart, WithoutServerOrArtTheClientSaysWhatFailedInsteadOfAnEmptyStage) {
  std::string truncated;
  {
    std::ifstream in(binary("content/library.dwm"), std::ios::binary);
    truncated.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    truncated.resize(truncated.size() / 2);
  }
  ClosedPort closed;
  struct Case {
    const char* what;
    bool server;  // the local server runs, with the content below
    const char* library;  // its art library (nullptr: none)
    std::string address;  // --server, when no local server runs ("" : none given)
    std::vector<const char*> said;  // in the log
  };
  const Case cases[] = {
    { "no server address", false, nullptr, "", { "No game server given", "--server", "DUSKWARDEN_WEB_HOST" } },
    { "content host unreachable",
      false,
      nullptr,
      closed.httpUrl(),
      { "The game's art could not be loaded", "/library.dwm" } },
    { "art library missing", true, nullptr, "", { "The game's art could not be loaded", "404" } },
    { "art library not a movie", true, "this is no movie", "", { "not an art library" } },
    { "art library truncated", true, truncated.c_str(), "", { "not an art library" } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder storage("dw_hostile_storage"), content("dw_hostile_content");
    std::unique_ptr<DevServer> server;
    std::string address = c.address;
    if (c.server) {
      makeContent(content.path(), c.library);
      DevServer::Options options;
      options.content = content.path().string();
      options.gameData = binary("gamedata/small");
      server = std::make_unique<DevServer>(options);
      ASSERT_TRUE(server->ok()) << server->error();
      address = server->httpUrl();
    }
    const std::string png = (storage.path() / "notice.png").string();
    ClientProcess::Options run;
    run.args = { "--headless", "--frames", "3", "--snapshot", png };
    if (!address.empty()) run.args.insert(run.args.end(), { "--server", address });
    run.env = { { "DUSKWARDEN_STORAGE_DIR", (storage.path() / "store").string() } };
    ClientProcess client(run);
    ASSERT_EQ(client.wait(30000), 0) << client.log();
    for (const char* text : c.said)
      EXPECT_NE(client.log().find(text), std::string::npos) << text << "\n" << client.log();
    auto picture = platform::readPng(png);
    ASSERT_TRUE(picture);
    EXPECT_GT(brightPixels(*picture), 1000u) << "the notice's words are on the stage";
  }
}

// A server that names a pipe, a device or a file of the player's as a banner gets none of them read, and the
// client, busy or not, ends cleanly on SIGTERM and SIGINT.
TEST(HostileStart, ServerNamedLocalFilesAreNotReadAndSignalsEndTheClient) {
  TempFolder fixtures("dw_hostile_fixtures");
  fs::copy(DevServer::directory() + "/fixtures", fixtures.path(), fs::copy_options::recursive);
  const fs::path fifo = fixtures.path() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  platform::Value events = platform::parseJson([&] {
    std::ifstream in(fixtures.path() / "amf/EventsService.get.json");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }());
  ASSERT_TRUE(events.is_object());
  auto& seasonal = events["events"]["seasonal"];
  ITEM_OF(seasonal, 0)["img"] = "file://" + fifo.string();
  ITEM_OF(seasonal, 1)["img"] = "file:///dev/zero";
  ITEM_OF(seasonal, 2)["img"] = "file:///etc/hostname";
  std::ofstream(fixtures.path() / "amf/EventsService.get.json", std::ios::trunc) << events.dump();
  DevServer::Options options;
  options.fixtures = fixtures.path().string();
  options.content = binary("content");
  options.gameData = binary("gamedata/small");
  DevServer server(options);
  ASSERT_TRUE(server.ok()) << server.error();

  for (int signal : { SIGTERM, SIGINT }) {
    SCOPED_TRACE(signal);
    TempFolder storage("dw_hostile_storage");
    ClientProcess::Options run;
    run.args = { "--headless", "--server", server.httpUrl() };
    run.env = { { "DUSKWARDEN_STORAGE_DIR", storage.path().string() } };
    ClientProcess client(run);
    // The event step refuses the three addresses; the start goes on past it.
    EXPECT_TRUE(client.waitForLog("address refused: file:///etc/hostname", 30000)) << client.log();
    client.signal(signal);
    EXPECT_EQ(client.wait(5000), 0) << "ended at the next frame\n" << client.log();
  }
}

// Every picture the local server's fixtures name is a picture it serves.
TEST(HostileStart, TheLocalServerServesEveryPictureItsFixturesName) {
  std::vector<std::string> pictures;
  std::function<void(const platform::Value&)> collect = [&](const platform::Value& v) {
    if (v.is_string()) {
      const std::string& s = v.get_ref<const std::string&>();
      if (s.size() > 4 && s.substr(s.size() - 4) == ".png") pictures.push_back(s);
    } else if (v.is_structured()) {
      for (const auto& child : v) collect(child);
    }
  };
  for (const char* file : { "accounts.json", "amf/EventsService.get.json" }) {
    std::ifstream in(DevServer::directory() + "/fixtures/" + file);
    collect(platform::parseJson(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())));
  }
  ASSERT_GE(pictures.size(), 4u);
  for (const std::string& picture : pictures) {
    SCOPED_TRACE(picture);
    // The server serves the content folder by path: the file must be there, and be a PNG.
    std::ifstream in(binary("content/" + picture), std::ios::binary);
    ASSERT_TRUE(in) << "not in the content folder";
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
  }
}

}  // namespace
}  // namespace dw::test
