/*
 * Loads a whole SQLite table into nested maps when a store opens, answers reads and edits from
 * those maps, and copies a named store back to disk as one delete-and-insert transaction. Edits
 * mark the store's name in m_dirty, and flushLocked() clears a mark once the flush has succeeded.
 * The maps, the marks and the connection share m_mutex. Database does the SQL and reports how an
 * open went; LocalStore::open() decides from that whether to use the file, move it aside or run in
 * memory. A separate mutex guards the process-wide current store.
 */
#include "platform/store/LocalStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <utility>

#include "platform/files/Files.h"
#include "platform/log/Log.h"

namespace fs = std::filesystem;

namespace platform::store {
namespace {

// IF NOT EXISTS accepts a table of this name whatever its columns are; the SELECT in
// Database::open() is what notices a different shape.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS entries ("
    " store TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL,"
    " PRIMARY KEY (store, key)) WITHOUT ROWID";

// Corrupt makes LocalStore::open() rename the file and try once more; Unusable leaves the file
// where it is.
enum class OpenState { Ok, Corrupt, Unusable };

// Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
// 0xff is 11, SQLITE_CORRUPT.
bool isCorruption(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Finalizes on every way out of a scope, early returns included. Finalizing a null statement does
// nothing, so a failed prepare needs no special case.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

// UTC to the whole second, 16 characters and a terminator, so it fits the buffer.
std::string stamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts {};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
  return text;
}

// A text column with its length (texts may hold NUL bytes).
std::string_view column(sqlite3_stmt* stmt, int index) {
  // The text is fetched before its length, since fetching may convert the column and so change the
  // byte count. The view is good only until the statement is stepped, reset or finalized.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
  return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(stmt, index))) : std::string_view();
}

// Inode numbers are unique only within one device, so both must match. A path that cannot be
// examined counts as a different file.
bool sameFile(const fs::path& path, dev_t device, ino_t inode) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && info.st_dev == device && info.st_ino == inode;
}

}  // namespace

struct LocalStore::Database {
  sqlite3* db = nullptr;
  // Identity of the file this connection opened, compared with whatever stands at the path before
  // each flush.
  dev_t device = 0;
  ino_t inode = 0;

  // SQLite can hand back a handle even when opening failed, so the close depends on the handle and
  // not on the outcome.
  ~Database() {
    if (db) sqlite3_close_v2(db);
  }

  // Describes the latest call on this connection, so read it before making another one.
  std::string error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

  // One statement without results; returns the SQLite code.
  int exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

  struct OpenOutcome {
    OpenState state = OpenState::Ok;
    std::string message;
  };

  // On failure the map may already hold some rows; callers must not use it unless the state is Ok.
  OpenOutcome open(const fs::path& file, std::map<std::string, Contents, std::less<>>& stores) {
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto failed = [&](int code, const std::string& what) {
      return OpenOutcome { isCorruption(code) ? OpenState::Corrupt : OpenState::Unusable, what + ": " + error() };
    };
    if (rc != SQLITE_OK) return failed(rc, "cannot open " + file.string());
    sqlite3_extended_result_codes(db, 1);
    // Waits up to 1000 ms for another connection's lock before reporting busy, so opening and
    // flushing can block that long.
    sqlite3_busy_timeout(db, 1000);
    // Write-ahead log: a flush costs one sync of the log instead of several of journal and database. FULL: a
    // committed flush is on disk before flush() returns, not only in the operating system's cache.
    if ((rc = exec("PRAGMA journal_mode=WAL")) != SQLITE_OK) return failed(rc, "cannot set up " + file.string());
    if ((rc = exec("PRAGMA synchronous=FULL")) != SQLITE_OK) return failed(rc, "cannot set up " + file.string());

    {
      // The block finalizes the check before the schema is written; after a single step it would
      // still hold its read open.
      Statement check;
      rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check.stmt, nullptr);
      if (rc != SQLITE_OK) return failed(rc, "cannot check " + file.string());
      rc = sqlite3_step(check.stmt);
      if (rc != SQLITE_ROW) return failed(rc, "cannot check " + file.string());
      const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
      // A sound database yields one row, "ok". Otherwise the rows describe problems, and the first
      // one goes into the message.
      if (!verdict || std::string_view(verdict) != "ok") {
        return { OpenState::Corrupt, "damaged database " + file.string() + ": " + (verdict ? verdict : "?") };
      }
    }
    if ((rc = exec(kSchema)) != SQLITE_OK) return failed(rc, "cannot prepare " + file.string());

    Statement select;
    rc = sqlite3_prepare_v2(db, "SELECT store, key, value FROM entries", -1, &select.stmt, nullptr);
    // A database of another shape (someone else's file under our name) counts as unreadable, like a damaged one.
    if (rc != SQLITE_OK) return { OpenState::Corrupt, "unreadable database " + file.string() + ": " + error() };
    size_t skipped = 0;
    while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
      const std::string_view store = column(select.stmt, 0);
      const std::string_view key = column(select.stmt, 1);
      const std::string_view text = column(select.stmt, 2);
      // Exceptions are turned off, so bad text gives a discarded value and costs one entry, not
      // the whole load.
      Value value = Value::parse(text.begin(), text.end(), nullptr, false);
      if (value.is_discarded()) {
        ++skipped;
        continue;
      }
      // The names are copied into strings because the views end with the next step.
      stores[std::string(store)][std::string(key)] = std::move(value);
    }
    // Anything but SQLITE_DONE means the rows stopped early, and a partial load must not pass for
    // the full contents.
    if (rc != SQLITE_DONE) return failed(rc, "cannot read " + file.string());
    if (skipped > 0) {
      Log::warning("local store: skipped " + std::to_string(skipped) + " unreadable entries in " + file.string());
    }
    // Taken after opening, because the open may have just created the file.
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0) {
      device = info.st_dev;
      inode = info.st_ino;
    }
    return {};
  }

  // Replaces all rows of one store, which is how removed keys leave the disk: with a and b in the
  // file and a and c in memory, both old rows go and a and c are inserted.
  Result<void> write(const std::string& name, const Contents& contents) {
    // IMMEDIATE takes the write lock here, so waiting for another writer happens before any row is
    // touched.
    if (exec("BEGIN IMMEDIATE") != SQLITE_OK) return fail("cannot start writing the store " + name + ": " + error());
    auto rollback = [&](const std::string& what) {
      // The message is built first because ROLLBACK would replace SQLite's error text.
      Error failure = fail(what + " " + name + ": " + error());
      exec("ROLLBACK");
      return failure;
    };
    {
      Statement erase;
      if (sqlite3_prepare_v2(db, "DELETE FROM entries WHERE store = ?1", -1, &erase.stmt, nullptr) != SQLITE_OK) {
        return rollback("cannot clear the store");
      }
      sqlite3_bind_text(erase.stmt, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
      if (sqlite3_step(erase.stmt) != SQLITE_DONE) return rollback("cannot clear the store");
    }
    Statement insert;
    if (sqlite3_prepare_v2(db, "INSERT INTO entries (store, key, value) VALUES (?1, ?2, ?3)", -1, &insert.stmt,
                           nullptr) != SQLITE_OK) {
      return rollback("cannot write the store");
    }
    for (const auto& [key, value] : contents) {
      // Text that is not valid UTF-8 is stored with replacement characters rather than failing the flush.
      const std::string text = value.dump(-1, ' ', false, Value::error_handler_t::replace);
      // A statement that has been stepped must be reset before new values can be bound.
      sqlite3_reset(insert.stmt);
      sqlite3_bind_text(insert.stmt, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
      sqlite3_bind_text(insert.stmt, 2, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      // The text dies at the end of each pass while the statement lives on, so SQLite makes its
      // own copy. The name and key outlive the statement and are bound without one.
      sqlite3_bind_text(insert.stmt, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(insert.stmt) != SQLITE_DONE) return rollback("cannot write the store");
    }
    if (exec("COMMIT") != SQLITE_OK) return rollback("cannot commit the store");
    return {};
  }
};

LocalStore::LocalStore(fs::path file, std::unique_ptr<Database> db) : m_file(std::move(file)), m_db(std::move(db)) {
  m_memoryOnly = m_db == nullptr;
}

// The connection is still open here, since members are destroyed after this body. A failure can
// only be logged.
LocalStore::~LocalStore() {
  if (auto flushed = flushAll(); !flushed) Log::warning("local store: " + flushed.error());
}

// The constructor is private, which rules out make_shared. With m_notSaved left empty, flushes
// succeed without writing.
std::shared_ptr<LocalStore> LocalStore::inMemory() { return std::shared_ptr<LocalStore>(new LocalStore({}, nullptr)); }

LocalStore::Opened LocalStore::open(const fs::path& folder) {
  const fs::path file = folder / kFileName;
  auto memoryOnly = [&](const std::string& why) {
    std::shared_ptr<LocalStore> store(new LocalStore(file, nullptr));
    // This text is what makes each flush fail, unlike in a store from inMemory().
    store->m_notSaved = "the local store is not saved: " + why;
    return Opened { store, why + "; settings will not be saved in this run" };
  };
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return memoryOnly("cannot make the folder " + folder.string() + ": " + ec.message());

  std::map<std::string, Contents, std::less<>> stores;
  auto db = std::make_unique<Database>();
  auto outcome = db->open(file, stores);
  std::string problem;
  if (outcome.state == OpenState::Corrupt) {
    // The connection must be closed before the rename, or SQLite would still be working with files
    // whose names change under it. Rows read before the damage was met are dropped too.
    db.reset();
    stores.clear();
    // Keep the damaged file (and its journal) for whoever wants to look at it; start afresh beside it.
    const fs::path aside = fs::path(file.string() + ".corrupt-" + stamp());
    fs::rename(file, aside, ec);
    if (ec) return memoryOnly(outcome.message + ", and it cannot be moved aside: " + ec.message());
    // SQLite finds these files by the database's name plus a suffix. Left behind, an old log would
    // sit beside the new database; renamed alike, it still matches the damaged one.
    for (const char* suffix : { "-journal", "-wal", "-shm" }) {
      const fs::path side = file.string() + suffix;
      std::error_code ignored;
      if (fs::exists(side, ignored)) fs::rename(side, aside.string() + suffix, ignored);
    }
    problem = outcome.message + "; it was moved to " + aside.string() + " and a fresh store started";
    db = std::make_unique<Database>();
    // There is no third try: if the fresh file fails as well, the store runs in memory.
    outcome = db->open(file, stores);
  }
  if (outcome.state != OpenState::Ok) return memoryOnly(outcome.message);
  if (!problem.empty()) Log::warning("local store: " + problem);
  std::shared_ptr<LocalStore> store(new LocalStore(file, std::move(db)));
  store->m_stores = std::move(stores);
  return Opened { store, problem };
}

LocalStore::Opened LocalStore::openDefault() { return open(files::applicationStorage().root()); }

namespace {
// Never destroyed: a store closing during static destruction could log through a log already torn down. The
// application hands its store back with setCurrent(nullptr) before it exits, which flushes and closes it.
struct CurrentStore {
  std::mutex mutex;
  std::shared_ptr<LocalStore> store;
};
CurrentStore& currentStore() {
  static auto* current = new CurrentStore();
  return *current;
}
}  // namespace

// Returns a shared pointer, so a caller's store stays alive even if setCurrent() replaces it
// meanwhile. After setCurrent(nullptr), the next call makes a new in-memory store.
std::shared_ptr<LocalStore> LocalStore::current() {
  auto& current = currentStore();
  std::lock_guard lock(current.mutex);
  if (!current.store) current.store = inMemory();
  return current.store;
}

void LocalStore::setCurrent(std::shared_ptr<LocalStore> store) {
  auto& current = currentStore();
  std::shared_ptr<LocalStore> previous;
  {
    std::lock_guard lock(current.mutex);
    previous = std::exchange(current.store, std::move(store));
  }
  // The previous store, if nobody else holds it, flushes and closes here, outside the lock.
}

// Works only on an object held by a shared_ptr, as the factories here provide.
NamedStore LocalStore::named(std::string_view name) { return NamedStore(shared_from_this(), std::string(name)); }

// Returns a copy, valid after the lock is released. A stored null looks like a missing key; has()
// tells them apart.
Value LocalStore::get(std::string_view name, std::string_view key) const {
  std::lock_guard lock(m_mutex);
  auto store = m_stores.find(name);
  if (store == m_stores.end()) return nullptr;
  auto entry = store->second.find(key);
  return entry == store->second.end() ? Value() : entry->second;
}

bool LocalStore::has(std::string_view name, std::string_view key) const {
  std::lock_guard lock(m_mutex);
  auto store = m_stores.find(name);
  return store != m_stores.end() && store->second.find(key) != store->second.end();
}

void LocalStore::set(std::string_view name, std::string_view key, Value value) {
  std::lock_guard lock(m_mutex);
  auto& store = m_stores[std::string(name)];
  store[std::string(key)] = std::move(value);
  m_dirty[std::string(name)] = true;
}

void LocalStore::remove(std::string_view name, std::string_view key) {
  std::lock_guard lock(m_mutex);
  auto store = m_stores.find(name);
  if (store == m_stores.end()) return;
  // Removing an absent key leaves the store unmarked, so flushAll() has nothing to write for it.
  if (auto entry = store->second.find(key); entry != store->second.end()) {
    store->second.erase(entry);
    m_dirty[std::string(name)] = true;
  }
}

void LocalStore::clear(std::string_view name) {
  std::lock_guard lock(m_mutex);
  // Keeps an empty entry and marks it, so that the next flush deletes the rows on disk.
  m_stores[std::string(name)].clear();
  m_dirty[std::string(name)] = true;
}

std::vector<std::string> LocalStore::keys(std::string_view name) const {
  std::lock_guard lock(m_mutex);
  std::vector<std::string> out;
  if (auto store = m_stores.find(name); store != m_stores.end()) {
    for (const auto& entry : store->second) out.push_back(entry.first);
  }
  return out;
}

Value LocalStore::data(std::string_view name) const {
  std::lock_guard lock(m_mutex);
  Value out = Value::object();
  if (auto store = m_stores.find(name); store != m_stores.end()) {
    for (const auto& [key, value] : store->second) out[key] = value;
  }
  return out;
}

bool LocalStore::persistent() const {
  std::lock_guard lock(m_mutex);
  return !m_memoryOnly;
}

// Needs m_mutex held and a non-null m_db. An open connection can go on writing to an unlinked
// file, where commits succeed but the data is lost on closing, hence the check before each write.
Result<void> LocalStore::reopenIfReplaced() {
  if (sameFile(m_file, m_db->device, m_db->inode)) return {};
  // The file was removed or replaced under us: start a new one and write everything we hold into it.
  Log::warning("local store: " + m_file.string() + " disappeared; writing a new one");
  std::error_code ec;
  fs::create_directories(m_file.parent_path(), ec);
  // What the file at the path holds is read but not used; the contents in memory win.
  std::map<std::string, Contents, std::less<>> found;
  auto db = std::make_unique<Database>();
  auto outcome = db->open(m_file, found);
  if (outcome.state != OpenState::Ok) return fail("the local store is not saved: " + outcome.message);
  // Swapped in only after a good open, so a failure keeps the old connection and the next flush
  // tries again.
  m_db = std::move(db);
  // Unmarked stores are written too, as the new file may lack them.
  for (const auto& [name, contents] : m_stores) {
    if (auto written = m_db->write(name, contents); !written) return written;
    m_dirty[name] = false;
  }
  return {};
}

// The caller holds m_mutex, which is not recursive, so this must not lock it or call a public
// method that does.
Result<void> LocalStore::flushLocked(const std::string& name) {
  if (m_memoryOnly) {
    if (!m_notSaved.empty()) return fail(m_notSaved);
    m_dirty[name] = false;
    return {};
  }
  if (auto reopened = reopenIfReplaced(); !reopened) return reopened;
  auto store = m_stores.find(name);
  // A name with no entry in memory is written as empty, which deletes its rows.
  static const Contents kEmpty;
  if (auto written = m_db->write(name, store == m_stores.end() ? kEmpty : store->second); !written) return written;
  m_dirty[name] = false;
  return {};
}

Result<void> LocalStore::flush(std::string_view name) {
  std::lock_guard lock(m_mutex);
  return flushLocked(std::string(name));
}

Result<void> LocalStore::flushAll() {
  std::lock_guard lock(m_mutex);
  // Names are collected first because flushLocked() changes m_dirty.
  std::vector<std::string> dirty;
  for (const auto& [name, isDirty] : m_dirty) {
    if (isDirty) dirty.push_back(name);
  }
  for (const auto& name : dirty) {
    // Stops at the first failure; that store and those after it keep their marks for a later
    // flush.
    if (auto flushed = flushLocked(name); !flushed) return flushed;
  }
  return {};
}

}  // namespace platform::store
