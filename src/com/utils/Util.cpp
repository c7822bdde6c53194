/*
 * Turns an asset path into an address a loader can open and, on request, brings the missing file
 * into application storage. Both url and ensureLocal go through resolve, which picks the place. A
 * download then runs from fetchToStorage through acceptable and the storage write to finishFetch,
 * which hands the address to the callbacks that waited. The maps in State link these steps:
 * addresses found on disk, downloads running with their waiters, and the time of each path's last
 * failure.
 */
#include "com/utils/Util.h"

#include <cctype>
#include <filesystem>
#include <vector>

#include "Storage/Character.h"
#include "com/net/Network.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"
#include "platform/net/UrlEncode.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using platform::Log;

struct Found {
  std::string address;
  fs::path file;  // the file behind a local address
  bool copySound { false };  // a sound played from the content host, to be copied into storage
};

// urlCache is keyed by the path as the caller wrote it, the other two by the relative path without
// the storage prefix. A key present in fetching means a download is running, even when its list of
// callbacks is empty.
struct State {
  std::map<std::string, Found, std::less<>> urlCache;
  std::map<std::string, std::vector<Util::Callback>, std::less<>> fetching;
  std::map<std::string, int64_t, std::less<>> fetchFailedAt;
};

State& s() {
  static State state;
  return state;
}

// Movie files: the extensions game data names them by, and the signatures of our packed and plain forms.
bool isMoviePath(std::string_view relative) {
  // Only the path's letters are lowered, so ext must be given in lower case: "A.SWF" matches
  // ".swf".
  auto endsWith = [&](std::string_view ext) {
    if (relative.size() < ext.size()) return false;
    for (size_t i = 0; i < ext.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(relative[relative.size() - ext.size() + i])) != ext[i]) return false;
    }
    return true;
  };
  return endsWith(".swf") || endsWith(".dwm");
}

// A packed movie starts with "DWMV"; a plain one is text whose first character after an optional
// byte order mark and blanks is '{'. An HTML page sent in place of the file starts with '<' and
// fails both tests.
bool hasMovieSignature(platform::ByteView body) {
  std::string_view text = body.text();
  if (text.substr(0, 4) == "DWMV") return true;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && text[first] == '{';
}

std::string fileAddress(const fs::path& file) { return "file://" + platform::url::encodePath(file.generic_string()); }

// A failure noted at 100000 holds the path back up to 159999; at 160000 the difference is no
// longer below FETCH_RETRY_MS and a new download may start.
bool heldBack(std::string_view relative) {
  auto failed = s().fetchFailedAt.find(relative);
  return failed != s().fetchFailedAt.end() && Network::now() - failed->second < Util::FETCH_RETRY_MS;
}

std::string contentAddress(std::string_view relative) {
  std::string cdn = Character::cdn;
  if (!cdn.empty() && cdn.back() != '/') cdn += '/';
  return cdn + platform::url::encodePath(relative);
}

// The resolution rules; file is set for an address of a file on disk (found or where it would lie).
Found resolve(std::string_view path, std::string* relativeOut = nullptr) {
  // These addresses pass through unchecked and with no file set, which ensureLocal takes as
  // nothing to fetch.
  if (path.substr(0, 4) == "http" || Character::web) return { std::string(path), {} };
  const std::string relative = Util::relativePath(path);
  if (relativeOut) *relativeOut = relative;
  if (relative.empty()) {
    Log::warning("asset path refused: " + std::string(path));
    return {};
  }
  auto storage = platform::files::applicationStorage();
  // Comes before the cache lookup, so a path patched after its installed copy was cached still
  // gets the storage copy. If that copy is gone from storage, the ordinary order below applies.
  if (auto patched = Util::PATCHED.find(relative);
      patched != Util::PATCHED.end() && patched->second && storage.isFile(relative)) {
    if (auto file = storage.resolve(relative)) return { fileAddress(*file), *file };
  }
  State& st = s();
  if (auto cached = st.urlCache.find(path); cached != st.urlCache.end()) return cached->second;
  auto app = platform::files::applicationFolder();
  // The installed client's folder is tried first, and only a file really found is cached. A
  // missing file is looked up again on the next call, so one that arrives later is noticed.
  for (const auto* folder : { &app, &storage }) {
    if (!folder->isFile(relative)) continue;
    if (auto file = folder->resolve(relative)) {
      Found found { fileAddress(*file), *file };
      st.urlCache.emplace(std::string(path), found);
      return found;
    }
  }
  // Returns before the storage address below, since a sound should play at once from the host and
  // not wait for a file that is not there yet.
  if (relative.find("mp3") != std::string::npos) return { contentAddress(relative), {}, true };
  // Names the place where the file would lie; it does not exist yet, which ensureLocal finds out
  // for itself.
  if (auto file = storage.resolve(relative)) return { fileAddress(*file), *file };
  return { contentAddress(relative), {} };
}

}  // namespace

// The prefix goes first so that the check sees the bare path: "app-storage:/sounds/a.mp3" gives
// "sounds/a.mp3".
std::string Util::relativePath(std::string_view path) {
  if (path.substr(0, STORAGE_PREFIX.size()) == STORAGE_PREFIX) path.remove_prefix(STORAGE_PREFIX.size());
  if (path.empty() || !platform::files::checkRelativePath(path)) return "";
  return std::string(path);
}

bool Util::acceptable(std::string_view relative, platform::ByteView body) {
  if (body.size() <= 3) return false;
  return !isMoviePath(relative) || hasMovieSignature(body);
}

std::string Util::url(std::string_view path) {
  std::string relative;
  Found found = resolve(path, &relative);
  // A sound plays from the content host while its copy is fetched into storage for next time, through the same
  // single download per path as every other fetch.
  if (found.copySound) copySound(relative);
  return found.address;
}

void Util::ensureLocal(std::string_view path, Callback callback) {
  std::string relative;
  Found found = resolve(path, &relative);
  if (found.copySound) copySound(relative);
  const std::string address = found.address;
  // No file to wait for, so the callback comes at once. This includes a sound missing from disk:
  // the caller gets the host's address while the copy runs beside it.
  if (address.empty() || Character::web || address.rfind("http", 0) == 0 || found.file.empty()) {
    if (callback) callback(address);
    return;
  }
  std::error_code ec;
  // The error_code form does not throw; a file that cannot be examined counts as missing.
  if (fs::is_regular_file(found.file, ec)) {
    if (callback) callback(address);
    return;
  }
  State& st = s();
  if (auto running = st.fetching.find(relative); running != st.fetching.end()) {
    running->second.push_back(std::move(callback));
    return;
  }
  if (heldBack(relative)) {
    if (callback) callback(address);
    return;
  }
  // Queued before the request goes out, so that finishFetch finds the callback however early the
  // answer comes.
  st.fetching[relative].push_back(std::move(callback));
  fetchToStorage(relative);
}

// Repeated plays of one sound start no second download while the first runs or its failure is
// recent.
void Util::copySound(const std::string& relative) {
  if (!s().fetching.count(relative) && !heldBack(relative)) fetchToStorage(relative);
}

void Util::fetchToStorage(const std::string& relative) {
  s().fetching[relative];  // the path is being fetched from now on
  platform::HttpRequest request;
  if (fetchAddress) {
    request.url = fetchAddress(relative);
  } else {
    std::string cdn = Character::cdn;
    if (!cdn.empty() && cdn.back() != '/') cdn += '/';
    request.url = cdn + platform::url::encodePath(relative);
  }
  request.idleTimeoutMs = FETCH_IDLE_TIMEOUT_MS;
  // The path is captured by value because the answer may come after this function has returned.
  Network::http().send(std::move(request), [relative](platform::HttpResponse& response) {
    bool ok = false;
    if (response.ok() && acceptable(relative, response.body)) {
      auto written = platform::files::applicationStorage().write(relative, response.body);
      if (written) {
        ok = true;
        if (onFetched) onFetched(relative);
      } else {
        Log::error("On-demand save failed: " + relative + " (" + written.error() + ")");
      }
    }
    finishFetch(relative, ok);
  });
}

// Ends a download whatever its outcome: a refused body and a failed write are noted as failures
// just like a failed request.
void Util::finishFetch(const std::string& relative, bool ok) {
  State& st = s();
  std::vector<Callback> waiters;
  if (auto it = st.fetching.find(relative); it != st.fetching.end()) {
    // The list is taken out and the entry erased before any callback runs, so a callback may call
    // ensureLocal for the same path without changing the list being walked.
    waiters = std::move(it->second);
    st.fetching.erase(it);
  }
  if (ok) {
    st.fetchFailedAt.erase(relative);
  } else {
    st.fetchFailedAt[relative] = Network::now();
    Log::debug("[MISSING ASSET] not on disk and CDN download failed: " + relative);
  }
  std::string address;
  // Waiters get the storage address after a failure too; nothing in the call tells them which it
  // was.
  if (auto file = platform::files::applicationStorage().resolve(relative)) address = fileAddress(*file);
  for (auto& waiter : waiters) {
    // Caught for each waiter, so that one that throws does not keep the address from those after
    // it.
    try {
      if (waiter) waiter(address);
    } catch (const std::exception& e) { Log::error(std::string("On-demand callback failed: ") + e.what()); }
  }
}

// Running downloads stay in fetching, so their waiters are still called.
void Util::resetCaches() {
  State& st = s();
  st.urlCache.clear();
  st.fetchFailedAt.clear();
}

size_t Util::fetchingCount() { return s().fetching.size(); }

}  // namespace dw
