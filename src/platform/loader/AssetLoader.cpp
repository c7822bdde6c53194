/*
 * Loads items over HTTP or from local files, in named queues that belong to one loader. Adding an
 * item resolves its address and decides whether it may be read locally, fetched or refused;
 * settle() then starts waiting items while connections are free. Each result ends in itemDone(),
 * which stores it, tells the listeners or puts the item back for another try, and settles again.
 * Local reads run on a worker thread, and their results are posted back through the runtime before
 * they touch a queue.
 */
#include "platform/loader/AssetLoader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/core/KeptList.h"
#include "platform/log/Log.h"
#include "platform/runtime/Runtime.h"

namespace platform {

namespace {

// The prefix has to be given in lower case, since only the characters of the text are lowered.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char c) {
           return p == std::tolower(static_cast<unsigned char>(c));
         });
}

bool isRemote(std::string_view url) { return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://"); }
bool isFileUrl(std::string_view url) { return startsWithNoCase(url, "file://"); }

// A full address (a scheme before the first "/"), as resolve() tells them apart.
bool hasScheme(std::string_view path) {
  size_t scheme = path.find("://");
  return scheme != std::string_view::npos && path.find('/') > scheme;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decoded text; none for a bad escape or a NUL.
std::optional<std::string> percentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // Both digits must be there: "%41" passes, "%4" at the end of the text is refused.
      if (i + 2 >= text.size()) return std::nullopt;
      int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    // Checked after decoding, so it catches "%00" as well as a raw NUL, which would cut the path
    // short where it is opened as a C string.
    if (c == '\0') return std::nullopt;
    out += c;
  }
  return out;
}

// A relative path that stays below the base it is put after: no leading "/", no ".." part, no backslash (also when
// percent-encoded).
bool staysBelow(std::string_view path) {
  // The decoded form is checked because filePath() decodes the address before opening it:
  // "%2e%2e/x" is "../x" by then and must be refused here.
  auto decoded = percentDecoded(path);
  if (!decoded || decoded->empty() || decoded->front() == '/' || decoded->find('\\') != std::string::npos) return false;
  size_t start = 0;
  for (;;) {
    size_t end = decoded->find('/', start);
    // Whole parts are compared, so "a/../b" is refused while "a/..b/c" passes.
    if (decoded->compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0) return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

// The file a "file://" address names ("file:///dir/name" or "file://localhost/dir/name").
std::optional<std::string> filePath(std::string_view url) {
  std::string_view rest = url.substr(7);
  // Takes off the 9 characters of "localhost" and leaves the "/" that starts the absolute path;
  // any other host fails the next check.
  if (startsWithNoCase(rest, "localhost/")) rest.remove_prefix(9);
  if (rest.empty() || rest.front() != '/') return std::nullopt;
  // The query and fragment are cut before decoding, so a "%3F" in a file name stays part of the
  // name instead of starting a query.
  rest = rest.substr(0, rest.find_first_of("?#"));
  return percentDecoded(rest);
}

// Reads a regular file whole; pipes, devices and anything else that could block or never end are refused.
HttpResponse readRegularFile(const std::string& url, size_t maxBytes) {
  HttpResponse response;
  response.url = url;
  auto fail = [&](HttpError error, std::string text) {
    response.error = error;
    response.errorText = std::move(text);
    return response;
  };
  auto path = filePath(url);
  if (!path) return fail(HttpError::Invalid, "not a file address: " + url);
  // Without O_NONBLOCK, opening a pipe that has no writer would hang the thread here. The kind of
  // file is then checked on the open descriptor, so the file checked is the one that is read.
  int fd = ::open(path->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return fail(HttpError::Connect, "cannot open " + *path + ": " + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(HttpError::Invalid, "not a regular file: " + *path);
  }
  // Compared before the buffer is allocated, so an oversized file costs no memory.
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return fail(HttpError::TooLarge, "body larger than " + std::to_string(maxBytes) + " bytes");
  }
  std::string body(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  while (got < body.size()) {
    ssize_t n = ::read(fd, body.data() + got, body.size() - got);
    // A signal interrupted the read before any bytes came; that is no failure, so it is tried
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, because close() may overwrite errno before the message is built.
      int e = errno;
      ::close(fd);
      return fail(HttpError::Transfer, "cannot read " + *path + ": " + std::strerror(e));
    }
    if (n == 0) break;  // the file shrank while being read
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  // Drops the zero filling after the last byte read when the file turned out shorter than its size
  // said. A file that grew is read only up to the size first seen.
  body.resize(got);
  response.status = 200;
  response.body = std::move(body);
  return response;
}

}  // namespace

// Local reads, one after another on one thread of the loader's, started at the first read. Their results come back
// to the game thread through the runtime, all that are in at once, while the loader lives; a refusal comes back the
// same way, without the thread.
struct AssetLoader::Worker : std::enable_shared_from_this<Worker> {
  struct Read {
    std::weak_ptr<LoaderQueue> queue;
    std::shared_ptr<LoaderItem> item;  // only the game thread looks into it
    // Compared with m_localReads on return, so the answer to a read that was cancelled is dropped.
    uint64_t id;
    std::string url;
    size_t maxBytes;
    HttpResponse response;
  };

  // Guards the runtime pointer, the flags and both lists, which the game thread and the reading
  // thread share.
  std::mutex mutex;
  std::condition_variable wake;
  Runtime* runtime = nullptr;  // none once the loader is gone
  bool stopping = false;
  // Set while a delivery is posted and has not yet taken its batch; results that finish meanwhile
  // join that batch instead of posting another.
  bool drainPosted = false;
  std::deque<Read> waiting;
  std::vector<Read> done;
  std::thread thread;

  // Game thread.
  void read(Read job) {
    {
      std::lock_guard lock(mutex);
      if (!runtime) return;
      waiting.push_back(std::move(job));
      if (!thread.joinable()) thread = std::thread([this] { run(); });
    }
    wake.notify_one();
  }
  void answer(Read job) {
    std::lock_guard lock(mutex);
    finish(std::move(job));
  }
  // Game thread: stops the thread once its read in hand is done; nothing more comes back.
  void stop() {
    {
      std::lock_guard lock(mutex);
      // With no runtime left, finish() drops the result of a read still in hand, and read() takes
      // no new jobs.
      runtime = nullptr;
      stopping = true;
      waiting.clear();
      done.clear();
    }
    wake.notify_one();
    // Joined outside the lock, since the thread needs the mutex to hand in its last read and to
    // see that it should stop.
    if (thread.joinable()) thread.join();
  }

 private:
  // With the mutex held.
  void finish(Read job) {
    if (!runtime) return;
    done.push_back(std::move(job));
    if (drainPosted) return;
    drainPosted = true;
    // The posted call holds the worker itself, so it stays valid when the loader is destroyed
    // first; deliver() then finds an empty list.
    runtime->post([self = shared_from_this()] { self->deliver(); });
  }
  void run() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [&] { return stopping || !waiting.empty(); });
      if (stopping) return;
      Read job = std::move(waiting.front());
      waiting.pop_front();
      // The lock is not held during the disk read, so the game thread can queue more reads without
      // waiting for it.
      lock.unlock();
      job.response = readRegularFile(job.url, job.maxBytes);
      lock.lock();
      finish(std::move(job));
    }
  }
  // Game thread. A listener may run the loop, and so a delivery, inside this one: each takes its own batch.
  void deliver() {
    std::vector<Read> batch;
    {
      std::lock_guard lock(mutex);
      batch.swap(done);
      // Cleared under the same lock as the swap: a result that finishes from now on is not in this
      // batch and has to post its own delivery.
      drainPosted = false;
    }
    for (Read& r : batch)
      if (auto queue = r.queue.lock()) queue->endWith(r.item, r.id, r.response);
  }
};

// --- queue ---------------------------------------------------------------------------------------------------------

LoaderQueue::LoaderQueue(AssetLoader* owner, std::string name, int connections)
    : m_owner(owner), m_name(std::move(name)), m_connections(std::max(1, connections)) {}

LoaderQueue::~LoaderQueue() {
  for (const auto& item : m_items) cancelDownload(*item);
}

std::shared_ptr<LoaderItem> LoaderQueue::add(std::string path, LoadOptions options) {
  auto item = std::make_shared<LoaderItem>();
  item->key = options.key.empty() ? path : std::move(options.key);
  item->url = m_owner ? m_owner->resolve(path) : path;
  if (isFileUrl(item->url)) {
    const bool belowBase = m_owner && !hasScheme(path) && isFileUrl(m_owner->baseUrl()) && staysBelow(path);
    item->local = options.localFile || belowBase;
  }
  if (!item->local && !isRemote(item->url)) {
    // A refused item still joins the queue and fails through the usual Error event, so callers
    // need no separate check.
    item->refused = true;
    Log::warning("loader " + m_name + ": address refused: " + item->url);
  }
  item->path = std::move(path);
  item->maxTries = std::max(1, options.maxTries);
  item->idleTimeoutMs = options.idleTimeoutMs;
  item->maxBytes = options.maxBytes;
  erase(item->key);  // no completion check here: the new item is not in yet
  m_items.push_back(item);
  // The queue has something to load again, so Complete may be told once more.
  m_completeTold = false;
  if (m_running) settle();
  return item;
}

void LoaderQueue::start() {
  m_running = true;
  settle();
}

// An empty queue does not count as finished, and one failed item keeps the queue unfinished until
// it is removed or replaced.
bool LoaderQueue::isFinished() const {
  return !m_items.empty() && std::all_of(m_items.begin(), m_items.end(), [](const auto& i) { return i->loaded(); });
}

bool LoaderQueue::hasItem(std::string_view key) const { return get(key) != nullptr; }

std::shared_ptr<LoaderItem> LoaderQueue::get(std::string_view key) const {
  for (const auto& item : m_items) {
    if (item->key == key) return item;
  }
  return nullptr;
}

std::string LoaderQueue::takeContent(std::string_view key) {
  auto item = get(key);
  if (!item || !item->loaded()) return {};
  // The content is moved out, not copied, while the item stays in the queue as loaded with its
  // byte counts.
  return std::move(item->content);
}

std::string LoaderQueue::remoteAddress(std::string_view path) const {
  return m_owner ? m_owner->remoteAddress(path) : std::string();
}

void LoaderQueue::cancelDownload(const LoaderItem& item) {
  // A local read cannot be interrupted; forgetting its id is enough for endWith() to ignore the
  // answer.
  m_localReads.erase(&item);
  auto it = m_downloads.find(&item);
  if (it == m_downloads.end()) return;
  if (m_owner) m_owner->http().cancel(it->second);
  m_downloads.erase(it);
}

bool LoaderQueue::erase(std::string_view key) {
  auto it = std::find_if(m_items.begin(), m_items.end(), [&](const auto& i) { return i->key == key; });
  if (it == m_items.end()) return false;
  // Both maps are keyed by the item's address. An entry left behind would go on taking up a
  // connection in settle().
  cancelDownload(**it);
  m_items.erase(it);
  return true;
}

bool LoaderQueue::remove(std::string_view key) {
  if (!erase(key)) return false;
  // Taking out an item can free a connection, or leave only loaded items and so complete the
  // queue.
  settle();
  return true;
}

size_t LoaderQueue::removeFailedItems() {
  size_t before = m_items.size();
  // Failed items have no transfer in hand, as their map entries went when the result came in, so
  // there is nothing to cancel.
  std::erase_if(m_items, [](const std::shared_ptr<LoaderItem>& i) { return i->failed(); });
  size_t removed = before - m_items.size();
  if (removed) settle();
  return removed;
}

void LoaderQueue::removeAll() {
  for (const auto& item : m_items) cancelDownload(*item);
  m_items.clear();
  // The queue is stopped as well as emptied: items added later wait for start(). Listeners stay
  // registered.
  m_running = false;
  m_completeTold = false;
}

void LoaderQueue::clear() {
  // release() drops the loader's reference, which may be the last one; this keeps the queue alive
  // to the end of the call.
  auto self = shared_from_this();
  removeAll();
  removeAllListeners();
  if (m_owner) m_owner->release(m_name);
  m_owner = nullptr;  // detached: a cleared queue loads nothing more
}

size_t LoaderQueue::itemsLoaded() const {
  return static_cast<size_t>(std::count_if(m_items.begin(), m_items.end(), [](const auto& i) { return i->loaded(); }));
}

uint64_t LoaderQueue::bytesLoaded() const {
  uint64_t n = 0;
  for (const auto& i : m_items) n += i->bytesLoaded;
  return n;
}

uint64_t LoaderQueue::bytesTotal() const {
  uint64_t n = 0;
  for (const auto& i : m_items) n += i->bytesTotal;
  return n;
}

double LoaderQueue::ratioLoaded() const {
  if (m_items.empty()) return 0;
  // Items weigh the same whatever their size. One loaded, one at 50 of 200 bytes and one of
  // unknown size give (1 + 0.25 + 0) / 3, about 0.42.
  double sum = 0;
  for (const auto& i : m_items) {
    if (i->loaded())
      sum += 1;
    else if (i->bytesTotal > 0)
      sum += std::min(1.0, double(i->bytesLoaded) / double(i->bytesTotal));
  }
  return sum / double(m_items.size());
}

LoaderQueue::ListenerToken LoaderQueue::addListener(LoaderEventKind kind, Listener listener) {
  ListenerToken token = m_nextToken++;
  // The function is shared, so a dispatch can copy its entry cheaply and a listener that removes
  // itself is not destroyed while it runs.
  m_listeners.push_back(Entry { token, kind, std::make_shared<Listener>(std::move(listener)) });
  return token;
}

void LoaderQueue::removeListener(ListenerToken token) {
  std::erase_if(m_listeners, [&](const Entry& e) { return e.token == token; });
}

bool LoaderQueue::hasListener(LoaderEventKind kind) const {
  return std::any_of(m_listeners.begin(), m_listeners.end(), [&](const Entry& e) { return e.kind == kind; });
}

void LoaderQueue::removeAllListeners() { m_listeners.clear(); }

bool LoaderQueue::holds(const LoaderItem* item) const {
  return std::any_of(m_items.begin(), m_items.end(), [&](const auto& i) { return i.get() == item; });
}

namespace {
// The listeners a dispatch walks, as they stood when it began, in a list kept for that depth of dispatching from one
// dispatch to the next (platform/core/KeptList.h); the listeners go when the dispatch ends, the room stays.
template <class Entry>
class ListenerSnapshot {
 public:
  explicit ListenerSnapshot(const std::vector<Entry>& from) { m_kept.list() = from; }
  const std::vector<Entry>& list() const { return m_kept.list(); }

 private:
  KeptList<Entry, ListenerSnapshot> m_kept;
};
}  // namespace

void LoaderQueue::dispatch(LoaderEventKind kind, std::shared_ptr<LoaderItem> item) {
  if (!hasListener(kind)) return;  // nobody to tell: no event, no snapshot
  auto self = shared_from_this();  // a listener may clear the queue and drop the last outside reference
  LoaderEvent event { kind, this, std::move(item) };
  const ListenerSnapshot<Entry> snapshot(m_listeners);
  const std::vector<Entry>& listeners = snapshot.list();
  ++m_dispatching;
  for (const auto& entry : listeners) {
    if (entry.kind != kind) continue;
    // A listener removed by an earlier one in this dispatch is skipped. One added meanwhile is not
    // in the snapshot and first hears the next event.
    bool still =
        std::any_of(m_listeners.begin(), m_listeners.end(), [&](const Entry& e) { return e.token == entry.token; });
    if (still) (*entry.fn)(event);
  }
  --m_dispatching;
  if (m_dispatching == 0 && m_settlePending) settle();
}

void LoaderQueue::settle() {
  // While listeners run, the request is only noted; the outermost dispatch settles once after its
  // last listener, so items do not start between two listeners of the same event.
  if (m_dispatching > 0) {
    m_settlePending = true;
    return;
  }
  auto self = shared_from_this();
  do {
    m_settlePending = false;
    if (m_running && m_owner) {
      // Downloads and local reads share the same limit: with 2 connections, one of each in hand
      // leaves no room. Items start in the order they were added.
      for (size_t i = 0; i < m_items.size() && m_downloads.size() + m_localReads.size() < size_t(m_connections); ++i) {
        std::shared_ptr<LoaderItem> item = m_items[i];
        if (item->state == LoadState::Waiting) startItem(item);
      }
    }
    if (m_running && !m_completeTold && isFinished()) {
      // Set before the dispatch, because a listener's changes can lead to another settle() before
      // this one returns, which must not tell Complete twice.
      m_completeTold = true;
      dispatch(LoaderEventKind::Complete, nullptr);
    }
  } while (m_settlePending);
}

void LoaderQueue::startItem(const std::shared_ptr<LoaderItem>& item) {
  item->state = LoadState::Loading;
  item->tries += 1;
  item->bytesLoaded = 0;
  if (item->local || item->refused) {
    readLocal(item);
    return;
  }
  HttpRequest request;
  request.url = item->url;
  request.idleTimeoutMs = item->idleTimeoutMs;
  request.maxBodyBytes = item->maxBytes;
  // A running request does not keep its queue alive; the callbacks do hold the item, so its
  // address in m_downloads is not reused by another item meanwhile.
  std::weak_ptr<LoaderQueue> weak = weak_from_this();
  m_downloads[item.get()] = m_owner->http().send(
      std::move(request),
      [weak, item](HttpResponse& response) {
        if (auto queue = weak.lock()) queue->itemDone(item, response);
      },
      [weak, item](uint64_t received, uint64_t total) {
        auto queue = weak.lock();
        // Progress that arrives when the item is no longer loading must not overwrite its final
        // counts.
        if (!queue || item->state != LoadState::Loading) return;
        item->bytesLoaded = received;
        // A total of 0 gives no size, so the last known one is kept.
        if (total) item->bytesTotal = total;
        queue->dispatch(LoaderEventKind::Progress, item);
      });
}

void LoaderQueue::readLocal(const std::shared_ptr<LoaderItem>& item) {
  // Each try gets a fresh id, which tells its answer from that of an earlier read of the same
  // item.
  const uint64_t id = m_nextLocal++;
  m_localReads[item.get()] = id;
  AssetLoader::Worker::Read job { weak_from_this(), item, id, {}, item->maxBytes, {} };
  if (item->refused) {
    item->tries = item->maxTries;  // trying again would not change the address
    job.response.url = item->url;
    job.response.error = HttpError::Invalid;
    job.response.errorText = "address refused: " + item->url;
    m_owner->m_worker->answer(std::move(job));
    return;
  }
  job.url = item->url;
  m_owner->m_worker->read(std::move(job));
}

void LoaderQueue::endWith(const std::shared_ptr<LoaderItem>& item, uint64_t id, HttpResponse& response) {
  auto it = m_localReads.find(item.get());
  if (it == m_localReads.end() || it->second != id || !holds(item.get())) return;  // cancelled meanwhile
  m_localReads.erase(it);
  itemDone(item, response);
}

void LoaderQueue::itemDone(const std::shared_ptr<LoaderItem>& item, HttpResponse& response) {
  // Gives the connection back before any listener runs; for a local read there is no entry here,
  // as endWith() has already removed its own.
  m_downloads.erase(item.get());
  item->status = response.status;
  if (response.ok()) {
    item->state = LoadState::Loaded;
    item->content = std::move(response.body);
    item->bytesLoaded = item->bytesTotal = item->content.size();
    item->error.clear();
    dispatch(LoaderEventKind::Progress, item);
    // A Progress listener may have removed the item or cleared the queue; ItemComplete is then not
    // told.
    if (holds(item.get())) dispatch(LoaderEventKind::ItemComplete, item);
  } else {
    item->error =
        response.error != HttpError::None ? response.errorText : "HTTP status " + std::to_string(response.status);
    // The try was counted when it started. With maxTries at 3, the first two failures go back to
    // Waiting without an Error event, and the third fails for good.
    if (item->tries < item->maxTries) {
      item->state = LoadState::Waiting;  // tried again as soon as a connection is free
    } else {
      item->state = LoadState::Failed;
      Log::error("loader " + m_name + ": " + item->key + " failed after " + std::to_string(item->tries) +
                 " attempt(s): " + item->error);
      dispatch(LoaderEventKind::Error, item);
    }
  }
  settle();
}

// --- loader --------------------------------------------------------------------------------------------------------

AssetLoader::AssetLoader(HttpClient& http, std::string baseUrl) : m_http(http), m_worker(std::make_shared<Worker>()) {
  m_worker->runtime = &http.runtime();
  setBaseUrl(std::move(baseUrl));
}

AssetLoader::~AssetLoader() {
  // The worker is joined first, so no read is still running while the queues are taken apart.
  m_worker->stop();
  for (auto& [name, queue] : m_queues) {
    // Downloads are cancelled through m_owner, so this has to come before it is cleared. Callers
    // may still hold the queue, and without an owner it starts nothing.
    queue->removeAll();
    queue->m_owner = nullptr;
  }
}

void AssetLoader::setBaseUrl(std::string baseUrl) {
  if (!baseUrl.empty() && baseUrl.find("://") == std::string::npos) {
    baseUrl = "file://" + std::filesystem::absolute(baseUrl).lexically_normal().string();
  }
  // resolve() simply appends the path, so without this slash "base" and "a.png" would run
  // together.
  if (!baseUrl.empty() && baseUrl.back() != '/') baseUrl += '/';
  m_base = std::move(baseUrl);
}

std::string AssetLoader::resolve(std::string_view path) const {
  size_t scheme = path.find("://");
  if (scheme != std::string_view::npos && path.find('/') > scheme) return std::string(path);
  if (m_base.empty()) return std::string(path);
  if (!path.empty() && path.front() == '/') {
    size_t hostStart = m_base.find("://") + 3;
    size_t root = m_base.find('/', hostStart);
    return m_base.substr(0, root) + std::string(path);
  }
  return m_base + std::string(path);
}

std::string AssetLoader::remoteAddress(std::string_view path) const {
  std::string url = resolve(path);
  return isRemote(url) ? url : std::string();
}

std::shared_ptr<LoaderQueue> AssetLoader::createQueue(std::string name, int connections) {
  // A name in use gives null rather than the existing queue, which queue() returns.
  if (m_queues.count(name)) return nullptr;
  std::shared_ptr<LoaderQueue> queue(new LoaderQueue(this, name, connections));
  // The loader shares ownership, so a queue lives on without outside references until it is
  // cleared or the loader goes.
  m_queues.emplace(std::move(name), queue);
  return queue;
}

std::shared_ptr<LoaderQueue> AssetLoader::createUniqueQueue(int connections, std::string prefix) {
  for (;;) {
    // The counter only moves forward and is shared by all prefixes; names already taken by
    // createQueue() are stepped over.
    std::string name = prefix + "_" + std::to_string(++m_unique);
    if (!m_queues.count(name)) return createQueue(std::move(name), connections);
  }
}

std::shared_ptr<LoaderQueue> AssetLoader::queue(std::string_view name) const {
  auto it = m_queues.find(name);
  return it == m_queues.end() ? nullptr : it->second;
}

std::vector<std::string> AssetLoader::queueNames() const {
  std::vector<std::string> names;
  for (const auto& [name, q] : m_queues) names.push_back(name);
  return names;
}

void AssetLoader::release(const std::string& name) {
  auto it = m_queues.find(name);
  if (it != m_queues.end()) m_queues.erase(it);
}

}  // namespace platform
