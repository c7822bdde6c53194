/*
 * Turns relative file paths into download addresses and records the checksums of fetched files in
 * a state file. Two Util hooks, set during static initialization, lead here, and one static
 * Manifest is shared by the address lookup, the noting of files and the delayed write. The
 * start-up step itself goes straight from start() to complete().
 */
#include "tasks/core/PatchTask.h"

#include "Storage/Character.h"
#include "com/net/Deployment.h"
#include "com/utils/Util.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"
#include "platform/net/UrlEncode.h"

namespace dw {
namespace {

// Files fetched on demand come from the manifest's addresses and are noted for the state file.
const bool fetchesHooked = [] {
  Util::fetchAddress = &PatchTask::fetchUrl;
  Util::onFetched = &PatchTask::noteFetched;
  return true;
}();

struct Manifest {
  platform::Value files;  // null until a manifest has been read (never, while the patch run is dormant)
  std::string base;
  std::map<std::string, std::string> fetched;
  platform::TimerId flushTimer { 0 };
  PatchTask* active { nullptr };
};

// Built on first use, so a call during another file's static initialization still finds it ready.
Manifest& manifest() {
  static Manifest m;
  return m;
}

std::string& versionText() {
#if defined(_WIN32)
  static std::string text = "WIN 1,0,0";
#elif defined(__APPLE__)
  static std::string text = "MAC 1,0,0";
#else
  static std::string text = "LNX 1,0,0";
#endif
  return text;
}

// The checksum the manifest lists for a path, or "".
std::string listedChecksum(std::string_view relative) {
  // An entry is an array with the checksum first; a path with no such entry gives "", which
  // callers take as not listed.
  const platform::Value& entry = platform::at(manifest().files, relative);
  if (!entry.is_array() || entry.empty()) return "";
  return platform::toString(entry[0]);
}

}  // namespace

std::string PatchTask::MANIFEST_URL() { return Deployment::webAddress("/downloads/manifest.json"); }

// Only the start of the text counts. None of the built-in texts begins with AND or IOS, so both
// tests are false until setRuntimeVersion() supplies one that does.
bool PatchTask::isAndroid() { return runtimeVersion().rfind("AND", 0) == 0; }
bool PatchTask::isIOS() { return runtimeVersion().rfind("IOS", 0) == 0; }
const std::string& PatchTask::runtimeVersion() { return versionText(); }
void PatchTask::setRuntimeVersion(std::string text) { versionText() = std::move(text); }

void PatchTask::downloadAll() {
  auto written = platform::files::applicationStorage().write(MODE_FILE, platform::Value { { "mode", "all" } }.dump());
  if (!written) platform::Log::debug("patch mode not saved: " + written.error());
}

bool PatchTask::downloadAllSet() {
  auto text = platform::files::applicationStorage().readText(MODE_FILE, 1 << 16);
  // With no readable mode file, the mode counts as not set.
  if (!text) return false;
  return platform::getString(platform::parseJson(*text), "mode") == "all";
}

std::string PatchTask::fetchUrl(std::string_view relative) {
  const Manifest& m = manifest();
  if (!m.base.empty()) {
    std::string address = m.base + platform::url::encodePath(relative);
    std::string sum = listedChecksum(relative);
    // The checksum makes the address change with the content, so a cache does not answer with an
    // older copy: "a/b.png" with sum 12 ends in "a/b.png?v=12".
    if (!sum.empty()) address += "?v=" + platform::url::encode(sum, platform::url::Keep::Component);
    return address;
  }
  std::string cdn = Character::cdn;
  // Adds the slash only where it is lacking; an empty cdn leaves just the encoded relative path.
  if (!cdn.empty() && cdn.back() != '/') cdn += '/';
  return cdn + platform::url::encodePath(relative);
}

void PatchTask::noteFetched(std::string_view relative) {
  Manifest& m = manifest();
  std::string sum = listedChecksum(relative);
  if (sum.empty()) return;
  m.fetched[std::string(relative)] = sum;
  // One timer serves a whole batch: files noted while it runs join the same write. Without a
  // runtime they stay in the map until a later call can set the timer.
  if (m.flushTimer != 0) return;
  if (platform::Runtime* runtime = platform::Runtime::current()) {
    m.flushTimer = runtime->setTimeout(FLUSH_DELAY_MS, [] { flushFetched(); });
  }
}

void PatchTask::flushFetched() {
  Manifest& m = manifest();
  // Cleared so that the next noted file can set a new timer.
  m.flushTimer = 0;
  auto storage = platform::files::applicationStorage();
  platform::Value state = platform::Value::object();
  // Starts from the saved entries, so paths outside this batch survive; a missing file or one that
  // holds no object starts empty.
  if (auto text = storage.readText(STATE_FILE)) {
    platform::Value read = platform::parseJson(*text);
    if (read.is_object()) state = std::move(read);
  }
  for (const auto& [path, sum] : m.fetched) state[path] = sum;
  m.fetched.clear();
  (void)storage.write(STATE_FILE, state.dump());
}

void PatchTask::start(std::shared_ptr<ProgressSink> splash) {
  // The patch run is dormant: nothing to fetch, so the step completes at once with an empty state.
  m_splash = std::move(splash);
  complete();
}

void PatchTask::complete() {
  if (m_done) return;
  m_done = true;
  Manifest& m = manifest();
  if (m.active == this) m.active = nullptr;
  if (m_watchdog != 0) {
    if (platform::Runtime* runtime = platform::Runtime::current()) runtime->clearTimer(m_watchdog);
    m_watchdog = 0;
  }
  // Written only if a file was counted as installed, adopted or corrected. This replaces the whole
  // state file, while flushFetched() merges into it.
  if (m_installed + m_adopted + m_corrected > 0) {
    platform::Value state = platform::Value::object();
    for (const auto& [path, sum] : m_state) state[path] = sum;
    (void)platform::files::applicationStorage().write(STATE_FILE, state.dump());
  }
  // Marked before the report, since the next task can start inside it and look paths up.
  for (const auto& [path, sum] : m_state) Util::PATCHED[path] = true;
  report(TaskEvent::COMPLETE);
  m_splash.reset();
  m_state.clear();
}

}  // namespace dw
