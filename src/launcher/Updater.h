#pragma once
// The launcher's logic: asks the game's web host for the launcher manifest, downloads a newer client program when
// the manifest names one that matches neither the packed copy nor the cached download, checks its SHA-256 a slice
// per frame, caches it, and starts it. Whenever something fails it starts the best copy on disk instead.
//
// Files: the packed program (PACKED_FILE) and its description "updater-bundled.json" ({"sha256", "size"}) in the
// application folder; the cache folder "client-update" holds the last verified download (GAME_FILE), its
// "state.json" ({"sha256", "size", "replaces"}) and the run's "updater.log".
//
// Trust: only addresses on the game's web host are fetched (https; plain http only to a loopback host when the
// options allow it, for tests), redirects are not followed, every download is checked against the manifest's
// digest before it is saved or run, and a cached download is hashed again against its "state.json" before it is
// run. The bytes that were checked are the bytes handed to the starter.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/Sha256.h"
#include "platform/core/Bytes.h"
#include "platform/core/Result.h"
#include "platform/files/Files.h"
#include "platform/net/http/HttpClient.h"
#include "platform/runtime/Runtime.h"

namespace dw::launcher {

// What the player sees: one status line and a progress bar.
class UpdaterView {
 public:
  virtual ~UpdaterView() = default;
  virtual void setStatus(const std::string& text) = 0;
  virtual void setProgress(double fraction) = 0;  // shows the bar too
  virtual void hideBar() = 0;
  virtual void close() = 0;  // the client has started: the launcher's own display goes
};

// Runs a client program from its bytes. Gives an error when it could not be started.
class ClientStarter {
 public:
  virtual ~ClientStarter() = default;
  virtual platform::Result<void> start(const platform::Bytes& program, const std::string& name) = 0;
};

struct ManifestEntry {
  std::string url;
  std::string sha256;  // lower case
  std::optional<uint64_t> size;
};

// The entry whose "path" is `file` (the last one when several are), or none when it is missing or has no url or
// digest. A text that is not JSON gives an error.
platform::Result<std::optional<ManifestEntry>> readManifest(std::string_view text, std::string_view file);

// Whether `url` lies on the web host `origin` ("https://host[:port]"): https, or plain http to a loopback host
// when allowed.
bool onWebHost(std::string_view url, std::string_view origin, bool allowLoopbackHttp);

class Updater {
 public:
  static constexpr const char* GAME_FILE = "Velmorakeep";
  static constexpr const char* PACKED_FILE = "Velmorakeep-game";
  static constexpr const char* BUNDLED_INFO = "updater-bundled.json";
  static constexpr const char* CACHE_DIR = "client-update";
  static constexpr const char* STATE_FILE = "state.json";
  static constexpr const char* LOG_FILE = "updater.log";
  static constexpr int64_t MANIFEST_TIMEOUT_MS = 10000;
  static constexpr int64_t DOWNLOAD_IDLE_MS = 20000;
  static constexpr size_t HASH_SLICE_BLOCKS = 512;  // 32 KiB
  static constexpr int64_t HASH_FRAME_BUDGET_MS = 30;

  struct Options {
    std::string webHost;  // origin of every address followed, "https://host[:port]"
    std::string manifestUrl;  // empty: webHost + "/launcher/manifest.json"
    bool allowLoopbackHttp = false;
    std::filesystem::path appFolder;  // packed program and its description
    std::filesystem::path cacheFolder;  // the "client-update" folder itself
    uint64_t maxDownloadBytes = uint64_t(1) << 30;
  };

  enum class Outcome { Running, Started, GaveUp };

  Updater(platform::Runtime& runtime, platform::HttpClient& http, Options options, UpdaterView& view,
          ClientStarter& starter);
  ~Updater();
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  void start();

  Outcome outcome() const { return m_outcome; }
  // The label of the copy that was started ("new download", "packed copy (fallback)", ...).
  const std::string& startedLabel() const { return m_startedLabel; }
  const std::vector<std::string>& logLines() const { return m_log; }

  // The cache folder beside the application-storage folder, as the program uses it.
  static std::filesystem::path defaultCacheFolder(const std::filesystem::path& storageRoot);

 private:
  void log(const std::string& entry);
  void show(const std::string& status);
  void writeLog();

  void checkManifest();
  void onManifest(const std::string& text);
  void startDownload();
  void onDownloaded(platform::HttpResponse& response);
  // Hashes `bytes` a slice per frame, then calls done with the hexadecimal digest.
  void hashInFrames(std::shared_ptr<const platform::Bytes> bytes, std::function<void(const std::string&)> done);
  void stopHashing();
  void saveCache(const platform::Bytes& bytes, const std::string& digest);
  void deleteCache();

  struct CacheState {
    std::string sha256;
    uint64_t size = 0;
    std::string replaces;
  };
  std::optional<CacheState> validCache() const;
  std::optional<std::string> packedDigest(bool logFailure);

  void startBestLocal(const std::string& reason);
  void startCached(const std::string& label, const std::string& digest);
  void startPacked(const std::string& label);
  void startBytes(std::shared_ptr<const platform::Bytes> bytes, const std::string& label, bool packed);
  void fatal();

  platform::Runtime& m_runtime;
  platform::HttpClient& m_http;
  Options m_options;
  UpdaterView& m_view;
  ClientStarter& m_starter;
  platform::files::Folder m_app;
  platform::files::Folder m_cache;

  std::vector<std::string> m_log;
  Outcome m_outcome = Outcome::Running;
  std::string m_startedLabel;

  platform::HttpRequestId m_request = 0;
  platform::TimerId m_manifestTimer = 0;
  bool m_manifestSettled = false;
  std::optional<ManifestEntry> m_entry;
  std::unique_ptr<Sha256> m_hash;
  platform::ListenerId m_hashFrame = 0;
  std::function<void(const std::string&)> m_hashDone;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace dw::launcher
