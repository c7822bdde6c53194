#pragma once
// The local key-value store: named stores ("tolven_hart", "vey_window", ...), each a set of keys with JSON values,
// kept in one SQLite database file.
//
// Reads and writes work on the store's contents in memory; flush() writes one named store to disk in a single
// transaction, so after a crash (even mid-flush) the file holds that store either as it was or as flushed, and a
// flush that reported success survives a crash of the process. Unflushed changes are written when the LocalStore
// is destroyed.
//
// Opening never fails: a database that cannot be opened or read gives a clear problem text and a fresh, empty
// store. A corrupt file is moved aside (renamed with ".corrupt-" and the time), never deleted; a file that merely
// cannot be opened right now (locked, no permission) is left alone and the store runs in memory only, so every
// flush reports that nothing is saved. If the database file disappears while open (the application storage was
// wiped), the next flush makes a new one and writes every store into it.
//
// Thread-safe; flushes do a little synchronous disk work, so a caller on the game thread flushes on a change, not
// per frame.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/value/Value.h"

namespace platform::store {

class NamedStore;

class LocalStore : public std::enable_shared_from_this<LocalStore> {
 public:
  static constexpr const char* kFileName = "local_store.sqlite";

  struct Opened {
    std::shared_ptr<LocalStore> store;
    // Empty when the database opened cleanly; otherwise what went wrong and what was done about it.
    std::string problem;
  };

  // Opens (or creates) the database file kFileName in the folder, creating the folder.
  static Opened open(const std::filesystem::path& folder);
  // The same in application storage (files::applicationStorage()).
  static Opened openDefault();
  // A store that never touches disk; flush() succeeds. For tests and for a client run without storage.
  static std::shared_ptr<LocalStore> inMemory();

  // The store the game's static classes use. Until the application installs one (at start, with the result of
  // openDefault()), an in-memory store: tests need no set-up, and nothing is written anywhere. Before exiting, the
  // application calls setCurrent(nullptr), which writes what is unflushed and closes the file.
  static std::shared_ptr<LocalStore> current();
  static void setCurrent(std::shared_ptr<LocalStore> store);

  ~LocalStore();
  LocalStore(const LocalStore&) = delete;
  LocalStore& operator=(const LocalStore&) = delete;

  // A handle on one named store; it keeps this LocalStore alive.
  NamedStore named(std::string_view name);

  // The value under a key, or null when there is none.
  Value get(std::string_view name, std::string_view key) const;
  bool has(std::string_view name, std::string_view key) const;
  void set(std::string_view name, std::string_view key, Value value);
  void remove(std::string_view name, std::string_view key);
  // Removes every key of the named store (flush to make it stick).
  void clear(std::string_view name);
  std::vector<std::string> keys(std::string_view name) const;
  // The whole named store as one object (a copy).
  Value data(std::string_view name) const;

  Result<void> flush(std::string_view name);
  Result<void> flushAll();

  // Whether flushes reach a file; false for an in-memory store and after an open failure.
  bool persistent() const;
  const std::filesystem::path& file() const { return m_file; }

 private:
  struct Database;
  using Contents = std::map<std::string, Value, std::less<>>;

  LocalStore(std::filesystem::path file, std::unique_ptr<Database> db);
  Result<void> flushLocked(const std::string& name);
  Result<void> reopenIfReplaced();

  std::filesystem::path m_file;
  std::unique_ptr<Database> m_db;
  std::string m_notSaved;  // why nothing reaches disk, when it does not
  bool m_memoryOnly = false;
  mutable std::mutex m_mutex;
  std::map<std::string, Contents, std::less<>> m_stores;
  std::map<std::string, bool, std::less<>> m_dirty;
};

// One named store, as the game sees it: read and write keys, then flush.
class NamedStore {
 public:
  NamedStore(std::shared_ptr<LocalStore> store, std::string name)
      : m_store(std::move(store)), m_name(std::move(name)) {}

  const std::string& name() const { return m_name; }
  Value get(std::string_view key) const { return m_store->get(m_name, key); }
  bool has(std::string_view key) const { return m_store->has(m_name, key); }
  void set(std::string_view key, Value value) { m_store->set(m_name, key, std::move(value)); }
  void remove(std::string_view key) { m_store->remove(m_name, key); }
  void clear() { m_store->clear(m_name); }
  std::vector<std::string> keys() const { return m_store->keys(m_name); }
  Value data() const { return m_store->data(m_name); }
  Result<void> flush() { return m_store->flush(m_name); }

 private:
  std::shared_ptr<LocalStore> m_store;
  std::string m_name;
};

}  // namespace platform::store
