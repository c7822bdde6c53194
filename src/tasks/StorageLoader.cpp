/*
 * Downloads the game data files as one queue, decodes them as they arrive and publishes them one
 * at a time in the order of fileNames(). Decoding and downloading overlap, but building starts
 * only when the whole queue is done, and it pauses at a file whose decoding is not. A failed
 * download, a stall, an unreadable file or a failed build all lead to restart(), which discards
 * the run and fetches the whole set again after a growing delay. Success ends in finish(), which
 * reports only when there is a splash.
 */
#include "tasks/StorageLoader.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>
#include <thread>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/GameDataCatalogues.h"
#include "Storage/Library.h"
#include "com/net/Deployment.h"
#include "net/AssetLoaders.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"
#include "platform/runtime/Clock.h"
#include "platform/zlib/Zlib.h"
#include "tasks/ProgressSink.h"

namespace dw {

using platform::LoaderEventKind;
using platform::Log;

namespace {

// Set when a run's queue starts. From then on create() throws until reload() or resetForTests()
// clears it; a restart keeps the same loader and so never meets that check.
bool g_started = false;
// Written when a build reaches its end. reload() does not clear it, so it keeps its value while a
// new set downloads.
bool g_completed = false;
#ifdef DW_DEBUG_TOOLS
bool g_testRows = true;
#else
bool g_testRows = false;
#endif
// The loader begun by init() or reload(): nothing else holds it.
std::shared_ptr<StorageLoader> g_headless;

// The index is the key into m_bodySizes and m_decoded; SIZE_MAX means the name is not in the set.
size_t indexOf(std::string_view name) {
  const auto& names = GameDataCatalogues::fileNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return i;
  return SIZE_MAX;
}

// In web mode the library is not parsed into a staged catalogue: its text goes to
// Library::constructWeb() at the build step.
bool parsedHere(const std::string& name) { return !(name == "library" && Character::web); }

}  // namespace

int64_t StorageLoader::retryDelayMs(int attempt) {
  int64_t delay = FIRST_RETRY_DELAY_MS;
  // Doubles once for each attempt after the first, so attempt 3 gives four times the first delay
  // unless the cap is lower. Stopping at the cap also keeps a high attempt count from overflowing
  // the value.
  for (int i = 1; i < attempt && delay < MAX_RETRY_DELAY_MS; ++i) delay *= 2;
  return std::min(delay, MAX_RETRY_DELAY_MS);
}

std::shared_ptr<StorageLoader> StorageLoader::create(AmfManager* amf) {
  if (g_started) throw std::logic_error("Cannot reinit");
  return std::shared_ptr<StorageLoader>(new StorageLoader(amf));
}

StorageLoader::StorageLoader(AmfManager* amf) : m_amf(amf) {}

StorageLoader::~StorageLoader() {
  // The timers hold the loader only weakly, so it can be destroyed while one is set; they are
  // cleared here so that none keeps firing for a loader that is gone.
  if (m_retryTimer) {
    if (auto* rt = platform::Runtime::current()) rt->clearTimer(m_retryTimer);
  }
  stopWatchdog();
  stopBuilding();
  detachQueue();
}

bool StorageLoader::completed() { return g_completed; }
bool StorageLoader::started() { return g_started; }
void StorageLoader::setTestRowsEnabled(bool enabled) { g_testRows = enabled; }
bool StorageLoader::testRowsEnabled() { return g_testRows; }

void StorageLoader::resetForTests() {
  g_started = false;
  g_completed = false;
  g_headless.reset();
}

void StorageLoader::init() {
  if (g_started) return;
  g_headless = create();
  g_headless->beginRun();
}

void StorageLoader::reload() {
  // Must come before create(), which throws while the flag is set. The assignment below then drops
  // the previous loader, whose destructor clears its timers and detaches its queue.
  g_started = false;
  g_headless = create();
  g_headless->beginRun();
}

void StorageLoader::start(std::shared_ptr<ProgressSink> splash) {
  m_splash = std::move(splash);
  beginRun();
}

std::string StorageLoader::addressOf(const std::string& name) const {
  // The current time makes the address differ from one run to the next, so a cache keyed by
  // address does not answer with an older file.
  std::string query = "?v=" + std::to_string(platform::epochMs());
  if (name == "library" && Character::web) return Deployment::webAddress("/api/webcat/library" + query);
  return Deployment::webAddress("/game_data/" + name + ".bin" + query);
}

void StorageLoader::status(const std::string& text) {
  if (m_splash) m_splash->status(text);
}

void StorageLoader::beginRun() {
  Log::debug("Loading assets");
  // Decoder results carry the number of the run that asked for them, so raising it makes
  // onDecoded() drop late ones from an earlier run.
  ++m_run;
  if (auto* rt = platform::Runtime::current()) m_runStartedMs = rt->now();
  const size_t files = GameDataCatalogues::fileNames().size();
  m_bodySizes.assign(files, 0);
  m_decoded.clear();
  m_decoded.resize(files);
  // Kept across restarts. Without a runtime there is no decoder, and onFileLoaded() decodes on the
  // spot.
  if (!m_decoder) {
    if (auto* rt = platform::Runtime::current()) m_decoder = std::make_unique<GameDataDecoder>(*rt);
  }
  m_queue = AssetLoaders::loader().createUniqueQueue(CONNECTIONS, "gamedata");
  for (const auto& name : GameDataCatalogues::fileNames()) {
    platform::LoadOptions options;
    options.key = name;
    options.maxTries = 1;  // a failure restarts the whole set
    options.maxBytes = MAX_BODY_BYTES;
    m_queue->add(addressOf(name), options);
  }
  std::weak_ptr<StorageLoader> weak = weak_from_this();
  // Each listener locks the loader for the length of its call, so a handler that leads to the last
  // outside reference being dropped does not destroy the loader midway.
  auto guard = [weak](auto fn) {
    return [weak, fn](const platform::LoaderEvent& event) {
      if (auto self = weak.lock()) fn(*self, event);
    };
  };
  m_listeners = {
    m_queue->addListener(LoaderEventKind::ItemComplete, guard([](StorageLoader& s, const platform::LoaderEvent& e) {
                           if (e.item) s.onFileLoaded(e.item->key);
                         })),
    m_queue->addListener(LoaderEventKind::Complete,
                         guard([](StorageLoader& s, const platform::LoaderEvent&) { s.onAllLoaded(); })),
    m_queue->addListener(LoaderEventKind::Error, guard([](StorageLoader& s, const platform::LoaderEvent& e) {
                           std::string text = e.item ? e.item->key + ": " + e.item->error : "download failed";
                           Log::error("Error occured: " + text);
                           s.restart("failed: " + text);
                         })),
    m_queue->addListener(LoaderEventKind::Progress,
                         guard([](StorageLoader& s, const platform::LoaderEvent&) { s.onProgress(); })),
  };
  if (m_splash) m_splash->startSubProgress();
  m_queue->start();
  g_started = true;
  // No byte count equals -1, so the first tick records a count, even 0, before idle time begins to
  // add up.
  m_lastBytes = -1;
  m_idleSeconds = 0;
  m_progressBytes = 0;
  stopWatchdog();
  if (auto* rt = platform::Runtime::current()) {
    m_watchdog = rt->setInterval(TICK_MS, [weak] {
      if (auto self = weak.lock()) self->tick();
    });
  }
}

void StorageLoader::stopWatchdog() {
  if (!m_watchdog) return;
  if (auto* rt = platform::Runtime::current()) rt->clearTimer(m_watchdog);
  m_watchdog = 0;
}

// Counts ticks in a row without a change in the bytes loaded; a single change sets the count back
// to 0. Slow downloads therefore go on, and only a silent one restarts.
void StorageLoader::tick() {
  if (!m_queue) {
    stopWatchdog();
    return;
  }
  auto bytes = static_cast<int64_t>(m_queue->bytesLoaded());
  if (bytes != m_lastBytes) {
    m_lastBytes = bytes;
    m_idleSeconds = 0;
    return;
  }
  if (++m_idleSeconds >= STALL_SECONDS) restart("stalled at " + std::to_string(m_lastBytes) + " bytes");
}

void StorageLoader::detachQueue() {
  if (!m_queue) return;
  // The listeners go before clear(), so nothing the queue sends while it is emptied can reach this
  // loader.
  for (auto token : m_listeners) m_queue->removeListener(token);
  m_listeners.clear();
  m_queue->clear();
  m_queue.reset();
}

// Drops the pending build step, the wait for a worker and the results not yet built. m_decoded
// stays empty until beginRun() sizes it again, so a late result also fails the index check in
// onDecoded().
void StorageLoader::stopBuilding() {
  if (m_buildStep) {
    if (auto* rt = platform::Runtime::current()) rt->clearTimer(m_buildStep);
    m_buildStep = 0;
  }
  m_building = false;
  m_waitingFor = SIZE_MAX;
  if (m_decoder) m_decoder->cancel();
  m_decoded.clear();
}

// Stops the watchdog and the build before the wait, so neither acts on the abandoned run.
// m_attempt is not set back by a new run, so the delays go on growing over the loader's life.
// Files already published in this run are published again by the next one that gets that far.
void StorageLoader::restart(const std::string& reason, bool unreadable) {
  m_unreadable = unreadable;
  stopWatchdog();
  stopBuilding();
  ++m_attempt;
  Log::debug("Game data download " + reason + ", retry " + std::to_string(m_attempt));
  detachQueue();
  m_sizes.clear();
  if (m_splash) m_splash->reset();
  auto* rt = platform::Runtime::current();
  // The delay counts from the start of the failed run, not from its failure: were it 4000 ms and
  // the run failed after 1500, 2500 would remain. A run that outlasted its delay is followed by
  // the next at once.
  const int64_t wait = rt ? m_runStartedMs + retryDelayMs(m_attempt) - rt->now() : 0;
  if (wait <= 0) {
    retryStatus();
    beginRun();
    return;
  }
  // A positive wait implies a runtime, since without one the wait is 0, so rt needs no check from
  // here on.
  m_retryAtMs = rt->now() + wait;
  std::weak_ptr<StorageLoader> weak = weak_from_this();
  // An interval and not a single timeout, so waitTick() can refresh the countdown; a wait shorter
  // than a tick uses its own length.
  m_retryTimer = rt->setInterval(std::min(wait, TICK_MS), [weak] {
    if (auto self = weak.lock()) self->waitTick();
  });
  // Called after the timer is set, because the seconds are shown only while m_retryTimer is not 0.
  retryStatus();
}

void StorageLoader::waitTick() {
  auto* rt = platform::Runtime::current();
  if (rt && rt->now() < m_retryAtMs) {
    retryStatus();
    return;
  }
  if (rt) rt->clearTimer(m_retryTimer);
  // Cleared before retryStatus(), which then leaves out the seconds, and before beginRun(), so
  // that no spent timer id is carried into the new run.
  m_retryTimer = 0;
  retryStatus();
  beginRun();
}

// The restart's text, with the seconds still to wait while a wait runs.
void StorageLoader::retryStatus() {
  std::string count = "(" + std::to_string(m_attempt) + ")";
  std::string wait;
  // Adding 999 rounds up to whole seconds: 2001 ms left shows 3 s, 2000 ms shows 2 s, and 1 ms
  // still shows 1 s.
  if (auto* rt = platform::Runtime::current(); rt && m_retryTimer && m_retryAtMs > rt->now())
    wait = " in " + std::to_string((m_retryAtMs - rt->now() + 999) / 1000) + " s";
  // The server answered with game data that cannot be read: that is no connection fault, and the player is told so.
  if (m_unreadable)
    status("The game data from the server could not be read. Retrying " + count + wait + "...");
  else if (m_attempt >= SLOW_ATTEMPTS)
    status("Can't reach the server, check your connection. Retrying " + count + wait + "...");
  else
    status("Connection slow, retrying " + count + wait + "...");
}

void StorageLoader::onProgress() {
  if (!m_queue) return;
  // Progress is news only when bytes arrived; a notice without any keeps the restart's text on the splash.
  uint64_t bytes = m_queue->bytesLoaded();
  if (bytes == m_progressBytes) return;
  m_progressBytes = bytes;
  double fraction = m_queue->ratioLoaded();
  if (m_splash) m_splash->increase(fraction);
  std::string lead = m_attempt == 0 ? "Downloading" : "Retrying (" + std::to_string(m_attempt) + "), downloading";
  // The cast cuts the fraction off, so 0.999 shows 99% and 100% appears only at a full ratio.
  status(lead + " game data... " + std::to_string(static_cast<int>(fraction * 100)) + "%");
}

void StorageLoader::onFileLoaded(const std::string& key) {
  size_t index = indexOf(key);
  if (!m_queue || index == SIZE_MAX) return;
  // The queue keeps no copy: the body goes to the decoder, which drops it once it is inflated.
  std::string body = m_queue->takeContent(key);
  // Taken before the body is moved away below; this is the size as downloaded, which finish()
  // sends.
  m_bodySizes[index] = body.size();
  bool parse = parsedHere(key);
  // A parsed file is built on its worker too, into a catalogue apart: the one in use changes only at its build step.
  BuildStage stage;
  if (parse) stage = [key](TapeView doc) { return GameDataCatalogues::stage(key, doc); };
  if (!m_decoder) {
    onDecoded(m_run, index, decodeGameDataFile(std::move(body), parse, GameDataDecoder::MAX_TEXT_BYTES, stage));
    return;
  }
  // The callback carries the run and index by value and the loader weakly, so a result that comes
  // after a restart or after the loader's end does no harm.
  std::weak_ptr<StorageLoader> weak = weak_from_this();
  m_decoder->decode(
      index, std::move(body), parse,
      [weak, run = m_run, index](DecodedFile file) {
        if (auto self = weak.lock()) self->onDecoded(run, index, std::move(file));
      },
      std::move(stage));
}

void StorageLoader::onDecoded(uint64_t run, size_t index, DecodedFile file) {
  // The run is checked first because an index alone would also fit the current run, and an old
  // file would then be taken for a new one.
  if (run != m_run || !m_queue || index >= m_decoded.size()) return;
  const std::string& name = GameDataCatalogues::fileNames()[index];
  // A file that cannot be built ends the run at once, like a failed download.
  if (!file.ok()) {
    restart("failed: " + name + " " + file.error, true);
    return;
  }
  m_decoded[index] = std::move(file);
  // Before the build reaches this file, the result only waits in its slot. When buildNext() has
  // already stopped at it, the build goes on from here.
  if (m_building && m_waitingFor == index) buildFile(index);
}

void StorageLoader::onAllLoaded() {
  // No more bytes will come, so a watchdog left running would count the build as a stall and
  // restart it.
  stopWatchdog();
  Log::debug("Constructing assets");
  status("Initializing game assets...");
  m_building = true;
  // One file per step, so the splash shows each file's status while the catalogues are built.
  buildNext(0);
}

void StorageLoader::buildNext(size_t index) {
  // The timeout that led here has fired, so its id is forgotten and stopBuilding() will not clear
  // a spent one.
  m_buildStep = 0;
  const auto& names = GameDataCatalogues::fileNames();
  if (!m_queue || !m_building) return;
  if (index >= names.size()) {
    m_building = false;
    // Test rows go in after the last downloaded file, so each merge meets the catalogues of the
    // new set and no later publish of this run replaces them.
    if (g_testRows && !Character::web) mergeTestRows();
    g_completed = GameDataCatalogues::allConstructed();
    if (g_completed) letGoOfDecodingMemory();
    finish();
    return;
  }
  status("Loading asset: " + names[index]);
  if (!m_decoded[index]) {
    m_waitingFor = index;  // its worker is not done yet: onDecoded goes on from here
    return;
  }
  buildFile(index);
}

void StorageLoader::buildFile(size_t index) {
  m_waitingFor = SIZE_MAX;
  const std::string& name = GameDataCatalogues::fileNames()[index];
  // Moved out and the slot emptied, so this call alone owns the file and can free it as soon as it
  // is built.
  DecodedFile file = std::move(*m_decoded[index]);
  m_decoded[index].reset();
  m_sizes.emplace_back(name, m_bodySizes[index]);
  bool built = false;
  std::string error;
  // Failures are only noted inside the try; restart() runs after it, so an exception from starting
  // a new run is not taken for a build error.
  try {
    if (!parsedHere(name)) {
      Library::constructWeb(file.text);
      built = true;
    } else if (file.publish) {
      file.publish();
      built = true;
    } else {
      error = "has no catalogue";
    }
  } catch (const std::exception& e) { error = std::string("does not build: ") + e.what(); }
  // Frees the text and the parsed document before going on. Without a runtime buildNext() recurses
  // from here, and each file's data would otherwise stay until the last file is built.
  file = DecodedFile();
  if (!built) {
    restart("failed: " + name + " " + error, true);
    return;
  }
  std::weak_ptr<StorageLoader> weak = weak_from_this();
  if (auto* rt = platform::Runtime::current()) {
    m_buildStep = rt->setTimeout(0, [weak, index] {
      if (auto self = weak.lock()) self->buildNext(index + 1);
    });
  } else {
    buildNext(index + 1);
  }
}

// Merges optional local files over the downloaded set. A missing file is passed over silently and
// an unreadable one is logged and skipped; neither restarts the run.
void StorageLoader::mergeTestRows() {
  auto folder = platform::files::applicationFolder();
  int total = 0;
  for (const auto& name : GameDataCatalogues::testRowFiles()) {
    std::string path = std::string(TESTING_DIR) + "/" + name + ".bin";
    if (!folder.isFile(path)) continue;
    auto bytes = folder.read(path, MAX_BODY_BYTES);
    if (!bytes) {
      Log::error("Testing catalog " + name + " unreadable: " + bytes.error());
      continue;
    }
    auto inflated = platform::zlib::inflate(*bytes, GameDataDecoder::MAX_TEXT_BYTES);
    if (!inflated) {
      Log::error("Testing catalog " + name + " unreadable: " + inflated.error());
      continue;
    }
    // A view into inflated, not a copy; inflated and parsed both stay alive until the merge below
    // has returned.
    std::string_view text(reinterpret_cast<const char*>(inflated->data()), inflated->size());
    ParsedDocument parsed = parseGameDataDocument(text, true);
    if (!parsed.error.empty()) {
      Log::error("Testing catalog " + name + " unreadable: " + parsed.error);
      continue;
    }
    total += GameDataCatalogues::mergeData(name, TapeView(parsed.tape.get(), 0));
  }
  if (total > 0) Log::debug("Testing catalogs merged: " + std::to_string(total) + " rows");
}

void StorageLoader::letGoOfDecodingMemory() {
  // The set is in and is loaded once a run: the buffers and JSON readers kept warm for the next document, and what
  // the decoding freed in the allocator's heaps (the inflated texts and parsed documents of thousands of rows, on
  // the workers' heaps too), would otherwise stay with the process for as long as the player plays. Giving the
  // heaps' free pages back walks every heap (3 to 10 ms with the realistic data): a thread of its own does it, off
  // the start-up's path.
  DataTape::releaseKept();
#ifdef __GLIBC__
  try {
    std::thread([] { malloc_trim(0); }).detach();
  } catch (const std::system_error&) {
    malloc_trim(0);  // no thread to be had: here, then
  }
#endif
}

void StorageLoader::finish() {
  // Without a splash, the clean-up is all that happens: no sizes are sent and no COMPLETE is
  // reported.
  if (!m_splash) {
    cleanUp();
    return;
  }
  m_splash->reset();
  status("Game asset succesfully loaded");
  platform::Value sizes = platform::Value::object();
  for (const auto& [name, size] : m_sizes) sizes[name] = size;
  platform::Value args = platform::Value::array({ sizes.dump() });
  if (m_amf) {
    m_amf->service("Analytics.libraries", args);
  } else {
    AmfManager().service("Analytics.libraries", args);
  }
  complete();
}

void StorageLoader::complete() {
  // Makes a second call do nothing, so COMPLETE goes out once at most.
  if (m_reported) return;
  m_reported = true;
  auto keep = shared_from_this();  // a listener may drop the last reference while we report
  // Comes before the report, so listeners run when the splash, the queue and the timers have
  // already been let go.
  cleanUp();
  report(TaskEvent::COMPLETE);
}

void StorageLoader::cleanUp() {
  if (m_retryTimer) {
    if (auto* rt = platform::Runtime::current()) rt->clearTimer(m_retryTimer);
    m_retryTimer = 0;
  }
  stopWatchdog();
  // Must come before the decoder is reset, because it cancels the decoder's outstanding work.
  stopBuilding();
  m_decoder.reset();
  detachQueue();
  m_sizes.clear();
  Log::debug("Done loading assets");
  m_splash.reset();
}

}  // namespace dw
