#pragma once
// The parallel asset loader: named queues of downloads, each with its own connection limit. Items are added by a
// path relative to the loader's base address (or by a full address) under a key, with a number of attempts; a
// queue loads its items in the order they were added, at most `connections` at once, and tells its listeners of
// progress, of each item that arrives, of items that failed every attempt, and of the moment all its items are in.
// Items hold bytes; the game turns them into movies, images or sounds.
//
// Addresses: http and https ones load through HttpClient. A path relative to a base of local files ("file:" or a
// folder) loads from below that base, never above it. A full "file:" address loads only when the item says it
// names one of the client's own files (LoadOptions::localFile: set by code that made the address itself, never for
// an address from the server or from game data); any other address is refused and its item fails. Local files are
// read one after another on the loader's worker thread, and only regular files (no pipes or devices), so a load
// never blocks the game thread; like downloads, their results arrive on a later step, never inside add() or start().
//
// Everything else runs on the game thread: downloads go through HttpClient, and listeners run inside
// Runtime::step().
// A listener may add, remove or empty items, remove listeners or clear the queue; a listener removed while an event
// is being dispatched is not called for it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/http/HttpClient.h"

namespace platform {

class AssetLoader;
class LoaderQueue;

enum class LoadState { Waiting, Loading, Loaded, Failed };

struct LoaderItem {
  std::string key;
  std::string path;  // as added
  std::string url;  // resolved address
  int maxTries = 3;
  int tries = 0;  // attempts started so far
  int64_t idleTimeoutMs = 30000;
  size_t maxBytes = 64u << 20;
  bool local = false;  // read from a local file
  bool refused = false;  // an address the loader does not load (see above)
  LoadState state = LoadState::Waiting;
  std::string content;  // the bytes, once loaded (takeContent moves them out)
  uint64_t bytesLoaded = 0;
  uint64_t bytesTotal = 0;  // 0 while unknown
  int status = 0;  // HTTP status of the last attempt
  std::string error;  // why the last attempt failed

  bool loaded() const { return state == LoadState::Loaded; }
  bool failed() const { return state == LoadState::Failed; }
};

struct LoaderEvent {
  enum class Kind { Progress, ItemComplete, Complete, Error };
  Kind kind;
  LoaderQueue* queue = nullptr;
  std::shared_ptr<LoaderItem> item;  // the item concerned (none for Complete)
};
using LoaderEventKind = LoaderEvent::Kind;

struct LoadOptions {
  std::string key;  // "" : the path is the key
  int maxTries = 3;  // attempts in all, at least 1
  int64_t idleTimeoutMs = 30000;
  size_t maxBytes = 64u << 20;
  bool localFile = false;  // a full "file:" address of the client's own file, made by the caller's code
};

class LoaderQueue : public std::enable_shared_from_this<LoaderQueue> {
 public:
  using Listener = std::function<void(const LoaderEvent&)>;
  using ListenerToken = uint64_t;

  const std::string& name() const { return m_name; }
  int connections() const { return m_connections; }
  // The loader's remoteAddress of a path ("" once the queue is cleared).
  std::string remoteAddress(std::string_view path) const;

  // Adds an item (a new item under a key already in the queue replaces the old one). Loading begins at start().
  std::shared_ptr<LoaderItem> add(std::string path, LoadOptions options = {});
  // Starts (or goes on) loading; items added later start as soon as a connection is free.
  void start();
  bool isRunning() const { return m_running; }
  // Every item has loaded (and there is at least one).
  bool isFinished() const;

  bool hasItem(std::string_view key) const;
  std::shared_ptr<LoaderItem> get(std::string_view key) const;
  // The loaded bytes of an item, moved out of the queue (the item stays, empty). "" when not loaded.
  std::string takeContent(std::string_view key);
  // Drops an item, stopping its download. False when there was none.
  bool remove(std::string_view key);
  // Drops every item that failed all its attempts; returns how many.
  size_t removeFailedItems();
  // Drops every item, stopping their downloads, and stops the queue; listeners stay.
  void removeAll();
  // removeAll, drops the listeners and frees the queue's name; the queue is finished with (make a new one).
  void clear();

  const std::vector<std::shared_ptr<LoaderItem>>& items() const { return m_items; }
  size_t itemsTotal() const { return m_items.size(); }
  size_t itemsLoaded() const;
  uint64_t bytesLoaded() const;
  uint64_t bytesTotal() const;
  // 0..1, each item weighing the same: 1 for a loaded item, its share of bytes while loading, 0 before.
  double ratioLoaded() const;

  ListenerToken addListener(LoaderEventKind kind, Listener listener);
  void removeListener(ListenerToken token);
  bool hasListener(LoaderEventKind kind) const;
  void removeAllListeners();

  ~LoaderQueue();

 private:
  friend class AssetLoader;
  LoaderQueue(AssetLoader* owner, std::string name, int connections);

  void startItem(const std::shared_ptr<LoaderItem>& item);
  void itemDone(const std::shared_ptr<LoaderItem>& item, HttpResponse& response);
  void cancelDownload(const LoaderItem& item);
  void readLocal(const std::shared_ptr<LoaderItem>& item);
  void endWith(const std::shared_ptr<LoaderItem>& item, uint64_t id, HttpResponse& response);
  bool erase(std::string_view key);
  void dispatch(LoaderEventKind kind, std::shared_ptr<LoaderItem> item);
  bool holds(const LoaderItem* item) const;
  // Starts what the free connections allow and tells of completion; deferred while an event is dispatched.
  void settle();

  struct Entry {
    ListenerToken token;
    LoaderEventKind kind;
    std::shared_ptr<Listener> fn;
  };

  AssetLoader* m_owner;
  std::string m_name;
  int m_connections;
  bool m_running = false;
  bool m_completeTold = false;
  int m_dispatching = 0;
  bool m_settlePending = false;
  std::vector<std::shared_ptr<LoaderItem>> m_items;
  std::map<const LoaderItem*, HttpRequestId> m_downloads;
  std::map<const LoaderItem*, uint64_t> m_localReads;  // local reads and refusals under way, by a number of their own
  uint64_t m_nextLocal = 1;
  std::vector<Entry> m_listeners;
  ListenerToken m_nextToken = 1;
};

class AssetLoader {
 public:
  // baseUrl: the address relative paths are resolved against: "http(s)://host/dir/", "file:///dir/" or a folder.
  explicit AssetLoader(HttpClient& http, std::string baseUrl = "");
  ~AssetLoader();  // stops every queue's downloads; queues still held elsewhere stay empty and idle
  AssetLoader(const AssetLoader&) = delete;
  AssetLoader& operator=(const AssetLoader&) = delete;

  void setBaseUrl(std::string baseUrl);
  const std::string& baseUrl() const { return m_base; }
  // The address of a path: full addresses unchanged, a path starting with "/" from the base's root, others below
  // the base.
  std::string resolve(std::string_view path) const;
  // The address of a path from outside (the server, game data): resolved as above, and "" unless it is http or
  // https.
  std::string remoteAddress(std::string_view path) const;

  // A new queue under name; nullptr when the name is taken.
  std::shared_ptr<LoaderQueue> createQueue(std::string name, int connections);
  // A new queue under a name of its own ("<prefix>_<n>").
  std::shared_ptr<LoaderQueue> createUniqueQueue(int connections, std::string prefix = "queue");
  // The queue registered under name, or nullptr.
  std::shared_ptr<LoaderQueue> queue(std::string_view name) const;
  std::vector<std::string> queueNames() const;

  HttpClient& http() { return m_http; }

 private:
  friend class LoaderQueue;
  void release(const std::string& name);

  struct Worker;
  HttpClient& m_http;
  std::shared_ptr<Worker> m_worker;  // the thread local files are read on, and the way their results come back
  std::string m_base;
  std::map<std::string, std::shared_ptr<LoaderQueue>, std::less<>> m_queues;
  uint64_t m_unique = 0;
};

}  // namespace platform
