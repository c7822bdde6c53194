#include "platform/loader/AssetLoader.h"

#include <algorithm>
#include <filesystem>

#include "platform/log/Log.h"

namespace platform {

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
  item->path = std::move(path);
  item->maxTries = std::max(1, options.maxTries);
  item->idleTimeoutMs = options.idleTimeoutMs;
  item->maxBytes = options.maxBytes;
  erase(item->key);  // no completion check here: the new item is not in yet
  m_items.push_back(item);
  m_completeTold = false;
  if (m_running) settle();
  return item;
}

void LoaderQueue::start() {
  m_running = true;
  settle();
}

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
  return std::move(item->content);
}

void LoaderQueue::cancelDownload(const LoaderItem& item) {
  auto it = m_downloads.find(&item);
  if (it == m_downloads.end()) return;
  if (m_owner) m_owner->http().cancel(it->second);
  m_downloads.erase(it);
}

bool LoaderQueue::erase(std::string_view key) {
  auto it = std::find_if(m_items.begin(), m_items.end(), [&](const auto& i) { return i->key == key; });
  if (it == m_items.end()) return false;
  cancelDownload(**it);
  m_items.erase(it);
  return true;
}

bool LoaderQueue::remove(std::string_view key) {
  if (!erase(key)) return false;
  settle();
  return true;
}

size_t LoaderQueue::removeFailedItems() {
  size_t before = m_items.size();
  std::erase_if(m_items, [](const std::shared_ptr<LoaderItem>& i) { return i->failed(); });
  size_t removed = before - m_items.size();
  if (removed) settle();
  return removed;
}

void LoaderQueue::removeAll() {
  for (const auto& item : m_items) cancelDownload(*item);
  m_items.clear();
  m_running = false;
  m_completeTold = false;
}

void LoaderQueue::clear() {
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
  double sum = 0;
  for (const auto& i : m_items) {
    if (i->loaded()) sum += 1;
    else if (i->bytesTotal > 0) sum += std::min(1.0, double(i->bytesLoaded) / double(i->bytesTotal));
  }
  return sum / double(m_items.size());
}

LoaderQueue::ListenerToken LoaderQueue::addListener(LoaderEventKind kind, Listener listener) {
  ListenerToken token = m_nextToken++;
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

void LoaderQueue::dispatch(LoaderEventKind kind, std::shared_ptr<LoaderItem> item) {
  auto self = shared_from_this();  // a listener may clear the queue and drop the last outside reference
  LoaderEvent event { kind, this, std::move(item) };
  std::vector<Entry> listeners = m_listeners;
  ++m_dispatching;
  for (const auto& entry : listeners) {
    if (entry.kind != kind) continue;
    bool still = std::any_of(m_listeners.begin(), m_listeners.end(),
                             [&](const Entry& e) { return e.token == entry.token; });
    if (still) (*entry.fn)(event);
  }
  --m_dispatching;
  if (m_dispatching == 0 && m_settlePending) settle();
}

void LoaderQueue::settle() {
  if (m_dispatching > 0) {
    m_settlePending = true;
    return;
  }
  auto self = shared_from_this();
  do {
    m_settlePending = false;
    if (m_running && m_owner) {
      for (size_t i = 0; i < m_items.size() && m_downloads.size() < size_t(m_connections); ++i) {
        std::shared_ptr<LoaderItem> item = m_items[i];
        if (item->state == LoadState::Waiting) startItem(item);
      }
    }
    if (m_running && !m_completeTold && isFinished()) {
      m_completeTold = true;
      dispatch(LoaderEventKind::Complete, nullptr);
    }
  } while (m_settlePending);
}

void LoaderQueue::startItem(const std::shared_ptr<LoaderItem>& item) {
  item->state = LoadState::Loading;
  item->tries += 1;
  item->bytesLoaded = 0;
  HttpRequest request;
  request.url = item->url;
  request.allowFile = item->url.rfind("file:", 0) == 0;
  request.idleTimeoutMs = item->idleTimeoutMs;
  request.maxBodyBytes = item->maxBytes;
  std::weak_ptr<LoaderQueue> weak = weak_from_this();
  m_downloads[item.get()] = m_owner->http().send(
      std::move(request),
      [weak, item](HttpResponse& response) {
        if (auto queue = weak.lock()) queue->itemDone(item, response);
      },
      [weak, item](uint64_t received, uint64_t total) {
        auto queue = weak.lock();
        if (!queue || item->state != LoadState::Loading) return;
        item->bytesLoaded = received;
        if (total) item->bytesTotal = total;
        queue->dispatch(LoaderEventKind::Progress, item);
      });
}

void LoaderQueue::itemDone(const std::shared_ptr<LoaderItem>& item, HttpResponse& response) {
  m_downloads.erase(item.get());
  item->status = response.status;
  if (response.ok()) {
    item->state = LoadState::Loaded;
    item->content = std::move(response.body);
    item->bytesLoaded = item->bytesTotal = item->content.size();
    item->error.clear();
    dispatch(LoaderEventKind::Progress, item);
    if (holds(item.get())) dispatch(LoaderEventKind::ItemComplete, item);
  } else {
    item->error = response.error != HttpError::None ? response.errorText
                                                     : "HTTP status " + std::to_string(response.status);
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

AssetLoader::AssetLoader(HttpClient& http, std::string baseUrl) : m_http(http) { setBaseUrl(std::move(baseUrl)); }

AssetLoader::~AssetLoader() {
  for (auto& [name, queue] : m_queues) {
    queue->removeAll();
    queue->m_owner = nullptr;
  }
}

void AssetLoader::setBaseUrl(std::string baseUrl) {
  if (!baseUrl.empty() && baseUrl.find("://") == std::string::npos) {
    baseUrl = "file://" + std::filesystem::absolute(baseUrl).lexically_normal().string();
  }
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

std::shared_ptr<LoaderQueue> AssetLoader::createQueue(std::string name, int connections) {
  if (m_queues.count(name)) return nullptr;
  std::shared_ptr<LoaderQueue> queue(new LoaderQueue(this, name, connections));
  m_queues.emplace(std::move(name), queue);
  return queue;
}

std::shared_ptr<LoaderQueue> AssetLoader::createUniqueQueue(int connections, std::string prefix) {
  for (;;) {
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
