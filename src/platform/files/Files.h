#pragma once
// The application folder (the installed client, read only) and application storage (a writable folder per user),
// each a `Folder`: a root on disk that every operation stays under.
//
// Paths are relative, "/"-separated, and usually come from outside (the server, a manifest, a download list), so
// each is checked before use: absolute paths, "." and ".." parts, empty parts ("a//b", "a/"), backslashes and NUL
// are refused, and links are followed only while they lead to somewhere under the root. Names are taken literally:
// "%2e%2e" is a file of that name, never decoded into "..".
//
// Writes go to the target's name with ".part" added, are flushed to disk and then renamed over the target, so a
// crash leaves either the old file or the new one, never a torn one. That name belongs to write(): a leftover
// under it is removed by the next write of the same file, so callers keep no files of their own there (write()
// already gives what a hand-made ".part" and rename would). Writing, moving and removing act on the named
// entry itself: a link at the target is replaced or removed, never followed.
//
// Every operation is synchronous and may be called from a worker thread.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Bytes.h"
#include "platform/core/Result.h"

namespace platform::files {

// The lexical check of a relative path (no file system access). "" is the root itself and passes.
Result<void> checkRelativePath(std::string_view relative);

// Whether `path` is `root` or lies below it, comparing whole components of normalised paths.
bool isUnder(const std::filesystem::path& path, const std::filesystem::path& root);

struct Entry {
  std::string name;
  bool folder = false;
  uint64_t size = 0;  // bytes of a file; 0 for a folder
};

class Folder {
 public:
  enum class Access { ReadOnly, ReadWrite };

  // Largest file read() returns unless told otherwise.
  static constexpr uint64_t kDefaultReadLimit = uint64_t(1) << 30;

  Folder(std::filesystem::path root, Access access);

  const std::filesystem::path& root() const { return m_root; }
  bool writable() const { return m_access == Access::ReadWrite; }

  // The real location of a relative path, links resolved, checked to stay under the root. The entry itself need
  // not exist.
  Result<std::filesystem::path> resolve(std::string_view relative) const;

  bool exists(std::string_view relative) const;
  bool isFile(std::string_view relative) const;
  Result<uint64_t> size(std::string_view relative) const;
  Result<Bytes> read(std::string_view relative, uint64_t limit = kDefaultReadLimit) const;
  Result<std::string> readText(std::string_view relative, uint64_t limit = kDefaultReadLimit) const;
  // Entries of a folder ("" for the root), sorted by name.
  Result<std::vector<Entry>> list(std::string_view relative = "") const;

  // Creates missing folders on the way. Replaces an existing file; refuses to replace a folder.
  Result<void> write(std::string_view relative, ByteView data) const;
  // Renames within this folder, replacing a file at the target and creating its missing folders.
  Result<void> move(std::string_view from, std::string_view to) const;
  // Removes a file, or a folder with everything in it. An entry that is already gone is not an error.
  Result<void> remove(std::string_view relative) const;
  Result<void> createFolder(std::string_view relative) const;

 private:
  // Root resolved, or an error when the root itself is unusable.
  Result<std::filesystem::path> realRoot() const;
  // The entry named by the path's last part, inside its resolved parent folder, without following that part.
  Result<std::filesystem::path> resolveEntry(std::string_view relative, const char* action) const;
  Result<void> checkWritable(const char* action, std::string_view relative) const;

  std::filesystem::path m_root;
  Access m_access;
};

// The install folder: $DUSKWARDEN_APP_DIR when set, else the folder holding the running program.
Folder applicationFolder();
// Per-user storage: $DUSKWARDEN_STORAGE_DIR when set (tests use it), else $XDG_DATA_HOME/duskwarden, else
// ~/.local/share/duskwarden. It is created on the first write.
Folder applicationStorage();

}  // namespace platform::files
