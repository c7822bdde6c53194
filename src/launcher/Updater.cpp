#include "launcher/Updater.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <ctime>

#include "com/utils/DisplayNames.h"
#include "platform/value/Value.h"

namespace dw::launcher {
namespace {

using platform::Bytes;

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

int64_t wallClockMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string utcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm tm {};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &tm);
  return text;
}

bool isLoopbackHost(std::string_view authority) {
  // authority: host[:port]
  std::string_view host = authority;
  if (host.starts_with("[")) {
    const size_t close = host.find(']');
    if (close == std::string_view::npos) return false;
    host = host.substr(1, close - 1);
    return host == "::1";
  }
  host = host.substr(0, host.find(':'));
  return host == "127.0.0.1" || host == "localhost";
}

}  // namespace

platform::Result<std::optional<ManifestEntry>> readManifest(std::string_view text, std::string_view file) {
  std::string error;
  Value manifest = platform::parseJson(std::string(text), &error);
  if (!error.empty()) return platform::fail(error);
  std::optional<ManifestEntry> found;
  const Value* files = manifest.is_object() && manifest.contains("files") ? &manifest["files"] : nullptr;
  if (!files || !files->is_array()) return found;
  for (const Value& row : *files) {
    if (!row.is_object() || platform::getString(row, "path") != file) continue;
    ManifestEntry entry;
    entry.url = platform::getString(row, "url");
    entry.sha256 = lower(platform::getString(row, "sha256"));
    if (row.contains("size") && row["size"].is_number()) {
      const double size = row["size"].get<double>();
      entry.size = size >= 0 && std::isfinite(size) ? uint64_t(size) : uint64_t(UINT64_MAX);
    }
    if (entry.url.empty() || entry.sha256.empty()) {
      found.reset();
    } else {
      found = std::move(entry);
    }
  }
  return found;
}

bool onWebHost(std::string_view url, std::string_view origin, bool allowLoopbackHttp) {
  if (origin.empty() || url.size() <= origin.size() || !url.starts_with(origin)) return false;
  const char next = url[origin.size()];
  if (next != '/' && next != '?') return false;
  if (origin.starts_with("https://")) return origin.size() > 8;
  if (allowLoopbackHttp && origin.starts_with("http://")) return isLoopbackHost(origin.substr(7));
  return false;
}

Updater::Updater(platform::Runtime& runtime, platform::HttpClient& http, Options options, UpdaterView& view,
                 ClientStarter& starter)
    : m_runtime(runtime),
      m_http(http),
      m_options(std::move(options)),
      m_view(view),
      m_starter(starter),
      m_app(m_options.appFolder, platform::files::Folder::Access::ReadOnly),
      m_cache(m_options.cacheFolder, platform::files::Folder::Access::ReadWrite) {
  while (!m_options.webHost.empty() && m_options.webHost.back() == '/') m_options.webHost.pop_back();
  if (m_options.manifestUrl.empty()) m_options.manifestUrl = m_options.webHost + "/launcher/manifest.json";
}

Updater::~Updater() {
  *m_alive = false;
  if (m_request) m_http.cancel(m_request);
  if (m_manifestTimer) m_runtime.clearTimer(m_manifestTimer);
  stopHashing();
}

std::filesystem::path Updater::defaultCacheFolder(const std::filesystem::path& storageRoot) {
  std::filesystem::path root = storageRoot;
  if (!root.has_filename()) root = root.parent_path();  // "a/b/" names b
  return root.parent_path() / CACHE_DIR;
}

void Updater::log(const std::string& entry) { m_log.push_back(utcNow() + "  " + entry + "\n"); }

void Updater::show(const std::string& status) {
  m_view.setStatus(status);
  log(status);
}

void Updater::writeLog() {
  std::string text;
  for (const std::string& line : m_log) text += line;
  (void)m_cache.write(LOG_FILE, platform::ByteView(text));
}

void Updater::start() {
  m_view.setProgress(0);
  log("updater start, manifest " + m_options.manifestUrl);
  show("Checking for updates...");
  checkManifest();
}

void Updater::checkManifest() {
  std::string url = m_options.manifestUrl;
  if (!onWebHost(url, m_options.webHost, m_options.allowLoopbackHttp)) {
    startBestLocal("manifest request failed: " + url + " is not an https address on the game's web host");
    return;
  }
  url += (url.find('?') == std::string::npos ? "?t=" : "&t=") + std::to_string(wallClockMs());
  platform::HttpRequest request;
  request.url = url;
  request.idleTimeoutMs = MANIFEST_TIMEOUT_MS;
  request.maxBodyBytes = 1u << 20;
  request.followRedirects = false;
  std::weak_ptr<bool> alive = m_alive;
  m_request = m_http.send(std::move(request), [this, alive](platform::HttpResponse& response) {
    if (alive.expired() || m_manifestSettled) return;
    m_manifestSettled = true;
    m_request = 0;
    m_runtime.clearTimer(m_manifestTimer);
    m_manifestTimer = 0;
    if (response.error != platform::HttpError::None) {
      startBestLocal("manifest not reachable: " + response.errorText);
    } else if (!response.ok()) {
      startBestLocal("manifest not reachable: HTTP " + std::to_string(response.status));
    } else {
      onManifest(response.body);
    }
  });
  m_manifestTimer = m_runtime.setTimeout(MANIFEST_TIMEOUT_MS, [this, alive] {
    if (alive.expired() || m_manifestSettled) return;
    m_manifestSettled = true;
    m_manifestTimer = 0;
    if (m_request) m_http.cancel(m_request);
    m_request = 0;
    startBestLocal("manifest not reachable: timeout");
  });
}

void Updater::onManifest(const std::string& text) {
  auto read = readManifest(text, GAME_FILE);
  if (!read) log("manifest unreadable: " + read.error());
  if (!read || !*read) {
    startBestLocal(std::string("manifest has no ") + GAME_FILE + " entry");
    return;
  }
  m_entry = **read;
  log("manifest lists " + m_entry->sha256);

  if (auto packed = packedDigest(true); packed && *packed == m_entry->sha256) {
    deleteCache();
    startPacked("packed copy (current)");
    return;
  }
  if (auto cache = validCache(); cache && cache->sha256 == m_entry->sha256) {
    startCached("downloaded copy (current)", cache->sha256);
    return;
  }
  startDownload();
}

void Updater::startDownload() {
  show("Downloading update...");
  m_view.setProgress(0);
  if (!onWebHost(m_entry->url, m_options.webHost, m_options.allowLoopbackHttp)) {
    startBestLocal("download request failed: " + m_entry->url + " is not an https address on the game's web host");
    return;
  }
  platform::HttpRequest request;
  request.url = m_entry->url;
  request.idleTimeoutMs = DOWNLOAD_IDLE_MS;
  request.followRedirects = false;
  request.maxBodyBytes = size_t(std::min<uint64_t>(m_options.maxDownloadBytes, m_entry->size.value_or(UINT64_MAX)));
  std::weak_ptr<bool> alive = m_alive;
  m_request = m_http.send(
      std::move(request),
      [this, alive](platform::HttpResponse& response) {
        if (alive.expired()) return;
        m_request = 0;
        onDownloaded(response);
      },
      [this, alive](uint64_t received, uint64_t total) {
        if (alive.expired()) return;
        if (total == 0 && m_entry->size) total = *m_entry->size;
        if (total == 0) return;
        const double fraction = std::min(1.0, double(received) / double(total));
        m_view.setStatus("Downloading update... " + std::to_string(int(std::floor(fraction * 100))) + "%");
        m_view.setProgress(fraction);
      });
}

void Updater::onDownloaded(platform::HttpResponse& response) {
  if (response.error != platform::HttpError::None) {
    startBestLocal("download failed: " + response.errorText);
    return;
  }
  if (!response.ok()) {
    startBestLocal("download failed: HTTP " + std::to_string(response.status));
    return;
  }
  auto bytes = std::make_shared<Bytes>(response.body.begin(), response.body.end());
  response.body.clear();
  if (bytes->empty() || (m_entry->size && bytes->size() != *m_entry->size)) {
    startBestLocal("download has the wrong size: " + std::to_string(bytes->size()));
    return;
  }
  log("downloaded " + std::to_string(bytes->size()) + " bytes");
  show("Checking update...");
  m_view.setProgress(0);
  std::shared_ptr<const Bytes> shared = bytes;
  hashInFrames(shared, [this, shared](const std::string& digest) {
    if (digest != m_entry->sha256) {
      startBestLocal("download sha256 " + digest + " does not match the manifest");
      return;
    }
    saveCache(*shared, digest);
    startBytes(shared, "new download", false);
  });
}

void Updater::hashInFrames(std::shared_ptr<const Bytes> bytes, std::function<void(const std::string&)> done) {
  stopHashing();
  m_hash = std::make_unique<Sha256>(std::move(bytes));
  m_hashDone = std::move(done);
  m_hashFrame = m_runtime.addFrameListener([this] {
    using Steady = std::chrono::steady_clock;
    const auto began = Steady::now();
    while (!m_hash->done() && Steady::now() - began < std::chrono::milliseconds(HASH_FRAME_BUDGET_MS)) {
      m_hash->step(HASH_SLICE_BLOCKS);
    }
    m_view.setProgress(m_hash->fraction());
    if (!m_hash->done()) return;
    const std::string digest = m_hash->hex();
    auto done = std::move(m_hashDone);
    // Removing the listener from inside its own call is allowed; the hasher stays until the next run.
    m_runtime.removeFrameListener(m_hashFrame);
    m_hashFrame = 0;
    done(digest);
  });
}

void Updater::stopHashing() {
  if (m_hashFrame) m_runtime.removeFrameListener(m_hashFrame);
  m_hashFrame = 0;
  m_hashDone = nullptr;
}

std::optional<std::string> Updater::packedDigest(bool logFailure) {
  auto text = m_app.readText(BUNDLED_INFO, 1u << 20);
  std::string error;
  Value info;
  if (text) info = platform::parseJson(*text, &error);
  if (!text) error = text.error();
  const std::string digest = info.is_object() ? lower(platform::getString(info, "sha256")) : "";
  if (error.empty() && digest.empty()) error = "no sha256";
  if (!error.empty()) {
    if (logFailure) log(std::string("no ") + BUNDLED_INFO + ": " + error);
    return std::nullopt;
  }
  return digest;
}

std::optional<Updater::CacheState> Updater::validCache() const {
  auto text = m_cache.readText(STATE_FILE, 1u << 20);
  if (!text) return std::nullopt;
  std::string error;
  Value state = platform::parseJson(*text, &error);
  if (!error.empty() || !state.is_object()) return std::nullopt;
  CacheState cache;
  cache.sha256 = lower(platform::getString(state, "sha256"));
  cache.size = uint64_t(std::max(0.0, platform::getNumber(state, "size")));
  cache.replaces = lower(platform::getString(state, "replaces"));
  auto size = m_cache.size(GAME_FILE);
  if (cache.sha256.empty() || !size || *size != cache.size) return std::nullopt;
  return cache;
}

void Updater::saveCache(const Bytes& bytes, const std::string& digest) {
  const std::string replaces = packedDigest(false).value_or("");
  auto failed = [this](const std::string& message) { log("could not save the download: " + message); };
  if (auto r = m_cache.remove(STATE_FILE); !r) return failed(r.error());
  // write() goes through GAME_FILE + ".part" and renames it over the cached program.
  if (auto r = m_cache.write(GAME_FILE, bytes); !r) return failed(r.error());
  Value state = Value::object();
  state["sha256"] = digest;
  state["size"] = bytes.size();
  state["replaces"] = replaces;
  if (auto r = m_cache.write(STATE_FILE, platform::ByteView(state.dump())); !r) return failed(r.error());
  log("saved the download");
}

void Updater::deleteCache() {
  const bool had = m_cache.exists(GAME_FILE);
  (void)m_cache.remove(STATE_FILE);
  if (had && m_cache.remove(GAME_FILE)) log("deleted the old download");
}

void Updater::startBestLocal(const std::string& reason) {
  log(reason);
  auto cache = validCache();
  auto packed = packedDigest(false);
  if (cache && packed && cache->replaces == *packed) {
    startCached("downloaded copy (fallback)", cache->sha256);
  } else {
    startPacked("packed copy (fallback)");
  }
}

void Updater::startCached(const std::string& label, const std::string& digest) {
  auto read = m_cache.read(GAME_FILE, m_options.maxDownloadBytes);
  if (!read) {
    log("could not read " + (m_options.cacheFolder / GAME_FILE).string() + ": " + read.error());
    startPacked("packed copy (read failed)");
    return;
  }
  // The cached program is checked again before it runs: it may have been changed since it was saved.
  std::shared_ptr<const Bytes> bytes = std::make_shared<Bytes>(std::move(*read));
  show("Checking update...");
  hashInFrames(bytes, [this, bytes, label, digest](const std::string& actual) {
    if (actual != digest) {
      log("cached download sha256 " + actual + " does not match " + STATE_FILE);
      deleteCache();
      startPacked("packed copy (check failed)");
      return;
    }
    startBytes(bytes, label, false);
  });
}

void Updater::startPacked(const std::string& label) {
  auto read = m_app.read(PACKED_FILE, m_options.maxDownloadBytes);
  if (!read) {
    log("could not read " + (m_options.appFolder / PACKED_FILE).string() + ": " + read.error());
    fatal();
    return;
  }
  startBytes(std::make_shared<Bytes>(std::move(*read)), label, true);
}

void Updater::startBytes(std::shared_ptr<const Bytes> bytes, const std::string& label, bool packed) {
  log("starting " + label + ", " + std::to_string(bytes->size()) + " bytes");
  writeLog();
  show("Starting...");
  m_view.hideBar();
  auto started = m_starter.start(*bytes, packed ? PACKED_FILE : GAME_FILE);
  if (!started) {
    log("game file did not load: " + started.error());
    if (packed) {
      fatal();
    } else {
      startPacked("packed copy (load failed)");
    }
    return;
  }
  m_startedLabel = label;
  m_outcome = Outcome::Started;
  writeLog();
  m_view.close();
}

void Updater::fatal() {
  std::string host = m_options.webHost;
  if (const size_t scheme = host.find("://"); scheme != std::string::npos) host = host.substr(scheme + 3);
  show("The game could not start. Please download it again from " + host + ".");
  writeLog();
  m_outcome = Outcome::GaveUp;
}

}  // namespace dw::launcher
