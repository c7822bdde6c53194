/*
 * Gives access to files under a root folder by relative paths, and picks the program's own root
 * folders. An operation first turns its path into a real one: resolve() follows links and requires
 * them to stay under the root, while resolveEntry() leaves the last part unresolved so that
 * writes, moves and removals act on the entry itself. Changing operations check the folder's
 * access before that. Failures come back as error results, except in the yes-or-no queries, which
 * answer false.
 */
#include "platform/files/Files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace fs = std::filesystem;

namespace platform::files {
namespace {

// For messages: control characters become "?" and NUL becomes a visible \0, so a path with a line
// break in it still prints on one line.
std::string quoted(std::string_view relative) {
  std::string out = "\"";
  for (char c : relative) {
    if (static_cast<unsigned char>(c) < 0x20) {
      out += c == 0 ? "\\0" : "?";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Takes the error number as a value, since calls made between the failure and the message, such as
// close(), can change errno.
Error errnoError(const std::string& what, const fs::path& path, int error) {
  return fail(what + " " + path.string() + ": " + std::strerror(error));
}

Error fsError(const std::string& what, std::string_view relative, const std::error_code& ec) {
  return fail(what + " " + quoted(relative) + ": " + ec.message());
}

// Keeps empty parts so that checkRelativePath() can refuse them: "a//b" gives "a", "", "b" and
// "a/" gives "a", "". An empty path gives no parts. The views point into the caller's text.
std::vector<std::string_view> splitParts(std::string_view relative) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= relative.size() && !relative.empty()) {
    const size_t slash = relative.find('/', start);
    const size_t end = slash == std::string_view::npos ? relative.size() : slash;
    parts.push_back(relative.substr(start, end - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return parts;
}

// Makes the directory entry of a rename or a new file durable.
void syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Best effort: the callers have already put the entry in place, so a failure here is not
  // reported.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

Result<void> writeAll(int fd, ByteView data, const fs::path& path) {
  size_t done = 0;
  while (done < data.size()) {
    // write() may take less than it was given: if 6 of 10 bytes go out, the next round sends the
    // other 4 from offset 6. A call interrupted by a signal is simply repeated.
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errnoError("cannot write", path, errno);
    }
    done += static_cast<size_t>(n);
  }
  return {};
}

// Tries HOME, then the user's entry in the password database, then the temporary folder. An empty
// HOME counts as unset.
fs::path homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return fs::temp_directory_path();
}

}  // namespace

Result<void> checkRelativePath(std::string_view relative) {
  // The empty path stands for the root itself.
  if (relative.empty()) return {};
  // The system calls take C strings, which would end at the NUL and so name a different file from
  // the one checked.
  if (relative.find('\0') != std::string_view::npos) return fail("path holds a NUL character: " + quoted(relative));
  if (relative.find('\\') != std::string_view::npos) return fail("path holds a backslash: " + quoted(relative));
  // Joining an absolute path onto a folder with fs::path's "/" discards the folder, so this has to
  // be refused before any join.
  if (relative.front() == '/') return fail("path is absolute: " + quoted(relative));
  for (std::string_view part : splitParts(relative)) {
    if (part.empty()) return fail("path has an empty part: " + quoted(relative));
    if (part == "." || part == "..") return fail("path has a \"" + std::string(part) + "\" part: " + quoted(relative));
  }
  return {};
}

// Compares whole parts, so "/database" is not under "/data"; a path counts as under itself. It
// works on the text alone, so links must be resolved beforehand for the answer to hold on disk.
bool isUnder(const fs::path& path, const fs::path& root) {
  const fs::path p = path.lexically_normal();
  const fs::path r = root.lexically_normal();
  auto pi = p.begin();
  for (auto ri = r.begin(); ri != r.end(); ++ri, ++pi) {
    // A trailing separator of the root normalises to an empty last part.
    if (ri->empty() && std::next(ri) == r.end()) return true;
    if (pi == p.end() || *pi != *ri) return false;
  }
  return true;
}

Folder::Folder(fs::path root, Access access) : m_root(std::move(root)), m_access(access) {}

Result<fs::path> Folder::realRoot() const {
  std::error_code ec;
  // weakly_canonical accepts a root that does not exist yet, which lets the first write create it.
  // The links in the root are resolved here so that resolve() compares link targets with a real
  // path.
  fs::path real = fs::weakly_canonical(fs::absolute(m_root, ec), ec);
  if (ec) return fail("folder " + m_root.string() + " cannot be reached: " + ec.message());
  return real;
}

Result<fs::path> Folder::resolve(std::string_view relative) const {
  if (auto ok = checkRelativePath(relative); !ok) return Error { ok.error() };
  auto root = realRoot();
  if (!root) return Error { root.error() };
  // Walk part by part: every link met on the way must resolve to somewhere under the root. Past the first
  // missing part nothing exists, so nothing further can be a link.
  fs::path current = *root;
  bool missing = false;
  for (std::string_view part : splitParts(relative)) {
    fs::path next = current / fs::path(std::string(part));
    if (missing) {
      current = std::move(next);
      continue;
    }
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(next, ec);
    // Tested before ec, because a missing part may set ec too, and missing is a normal case for
    // files about to be created.
    if (status.type() == fs::file_type::not_found) {
      missing = true;
      current = std::move(next);
      continue;
    }
    if (ec) return fsError("cannot look at", relative, ec);
    if (status.type() == fs::file_type::symlink) {
      // canonical() needs the target to exist, so a dangling link ends in an error. A link that
      // passes is replaced by its target, and the next part is looked up from there.
      fs::path target = fs::canonical(next, ec);
      if (ec) return fail("path " + quoted(relative) + " goes through a link that leads nowhere");
      if (!isUnder(target, *root)) return fail("path " + quoted(relative) + " goes through a link out of its folder");
      current = std::move(target);
    } else {
      current = std::move(next);
    }
  }
  return current;
}

// For "a/b.txt" the parent "a" goes through resolve() and "b.txt" is appended as it stands. If
// b.txt is a link, the caller therefore handles the link and not its target. The root is refused,
// having no entry of its own inside the folder.
Result<fs::path> Folder::resolveEntry(std::string_view relative, const char* action) const {
  if (relative.empty()) return fail(std::string("cannot ") + action + " the folder's root itself");
  if (auto ok = checkRelativePath(relative); !ok) return Error { ok.error() };
  const size_t slash = relative.rfind('/');
  const std::string_view parent = slash == std::string_view::npos ? std::string_view() : relative.substr(0, slash);
  const std::string_view name = slash == std::string_view::npos ? relative : relative.substr(slash + 1);
  auto folder = resolve(parent);
  if (!folder) return folder;
  return *folder / fs::path(std::string(name));
}

Result<void> Folder::checkWritable(const char* action, std::string_view relative) const {
  if (writable()) return {};
  return fail(std::string("cannot ") + action + " " + quoted(relative) + ": " + m_root.string() + " is read only");
}

// A path that resolve() refuses gives false, the same as one that is missing; isFile() does
// likewise.
bool Folder::exists(std::string_view relative) const {
  auto path = resolve(relative);
  std::error_code ec;
  return path && fs::exists(*path, ec);
}

bool Folder::isFile(std::string_view relative) const {
  auto path = resolve(relative);
  std::error_code ec;
  return path && fs::is_regular_file(*path, ec);
}

Result<uint64_t> Folder::size(std::string_view relative) const {
  auto path = resolve(relative);
  if (!path) return Error { path.error() };
  std::error_code ec;
  const uint64_t bytes = fs::file_size(*path, ec);
  if (ec) return fsError("cannot read the size of", relative, ec);
  return bytes;
}

Result<Bytes> Folder::read(std::string_view relative, uint64_t limit) const {
  auto path = resolve(relative);
  if (!path) return Error { path.error() };
  const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errnoError("cannot open", *path, errno);
  struct stat info {};
  // Looks at the opened descriptor rather than the path, so the type and size belong to the very
  // file that is read.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return fail("cannot read " + path->string() + ": not a file");
  }
  // A file of exactly limit bytes is accepted, and the check comes before the buffer is allocated.
  if (static_cast<uint64_t>(info.st_size) > limit) {
    ::close(fd);
    return fail("file " + path->string() + " is larger than " + std::to_string(limit) + " bytes");
  }
  Bytes out(static_cast<size_t>(info.st_size));
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return errnoError("cannot read", *path, error);
    }
    if (n == 0) break;  // shrank while being read
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  // Cuts the buffer to what arrived. Bytes added to the file after fstat are not read, as the
  // buffer keeps the earlier size.
  out.resize(done);
  return out;
}

Result<std::string> Folder::readText(std::string_view relative, uint64_t limit) const {
  auto bytes = read(relative, limit);
  if (!bytes) return Error { bytes.error() };
  return toText(*bytes);
}

Result<std::vector<Entry>> Folder::list(std::string_view relative) const {
  auto path = resolve(relative);
  if (!path) return Error { path.error() };
  std::error_code ec;
  std::vector<Entry> entries;
  for (fs::directory_iterator it(*path, ec), end; !ec && it != end; it.increment(ec)) {
    Entry entry;
    entry.name = it->path().filename().string();
    // Has its own error code, so an entry that cannot be examined is still listed, as a file of
    // size 0; an error in ec ends the whole listing. is_directory() follows links, so a link to a
    // folder is listed as a folder.
    std::error_code statusError;
    entry.folder = it->is_directory(statusError);
    if (!entry.folder) {
      const uint64_t bytes = it->file_size(statusError);
      entry.size = statusError ? 0 : bytes;
    }
    entries.push_back(std::move(entry));
  }
  if (ec) return fsError("cannot list", relative, ec);
  // Directory order is unspecified, so sorting makes it repeatable. The comparison is by bytes:
  // "B" comes before "a".
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return entries;
}

// Writes a side file in the same folder, flushes it and renames it over the target, so a reader
// finds the old content or the new, never a half-written file. Missing parent folders are created
// first.
Result<void> Folder::write(std::string_view relative, ByteView data) const {
  if (auto ok = checkWritable("write", relative); !ok) return ok;
  auto target = resolveEntry(relative, "write");
  if (!target) return Error { target.error() };
  std::error_code ec;
  if (fs::is_directory(fs::symlink_status(*target, ec))) {
    return fail("cannot write " + quoted(relative) + ": it is a folder");
  }
  fs::create_directories(target->parent_path(), ec);
  if (ec) return fsError("cannot make the folder of", relative, ec);

  fs::path part = *target;
  // += appends to the name without a separator: "save.json" becomes "save.json.part". That name is
  // taken for this use, and a file already there is lost.
  part += ".part";
  // A leftover ".part" (or a link planted under that name) is removed, and the new one made afresh without
  // following links.
  fs::remove(part, ec);
  // O_EXCL fails if the name still exists, so a removal that failed above shows up here, although
  // its error code is not looked at.
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return errnoError("cannot create", part, errno);
  Result<void> written = writeAll(fd, data, part);
  // Flushed before the rename: otherwise a crash could leave the new name on data that never
  // reached the disk.
  if (written && ::fsync(fd) != 0) written = errnoError("cannot flush", part, errno);
  // Closed whatever happened before, but a close error is recorded only when no earlier one would
  // be overwritten.
  if (::close(fd) != 0 && written) written = errnoError("cannot close", part, errno);
  if (written && ::rename(part.c_str(), target->c_str()) != 0) {
    written = errnoError("cannot rename into", *target, errno);
  }
  if (!written) {
    ::unlink(part.c_str());
    return written;
  }
  syncFolder(target->parent_path());
  return {};
}

// An existing file at the target is replaced, as rename() does. Both names lie in this folder, but
// a mount point between them makes rename() fail, and there is no fallback to copying.
Result<void> Folder::move(std::string_view from, std::string_view to) const {
  if (auto ok = checkWritable("move", from); !ok) return ok;
  auto source = resolveEntry(from, "move");
  if (!source) return Error { source.error() };
  auto target = resolveEntry(to, "move onto");
  if (!target) return Error { target.error() };
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone can still be moved.
  if (!fs::exists(fs::symlink_status(*source, ec))) return fail("cannot move " + quoted(from) + ": it does not exist");
  // Also catches moving an entry onto itself, since a path counts as under itself. It must come
  // before the folders are created, or moving "a" to "a/b/c" would first make "a/b" inside the
  // source.
  if (isUnder(*target, *source)) return fail("cannot move " + quoted(from) + " into itself");
  fs::create_directories(target->parent_path(), ec);
  if (ec) return fsError("cannot make the folder of", to, ec);
  if (::rename(source->c_str(), target->c_str()) != 0) return errnoError("cannot move onto", *target, errno);
  syncFolder(target->parent_path());
  // A move between folders changes two directories, and each needs its own flush.
  if (source->parent_path() != target->parent_path()) syncFolder(source->parent_path());
  return {};
}

// Removes a folder with all its contents. A missing entry counts as success, and an error midway
// can leave part of the tree removed.
Result<void> Folder::remove(std::string_view relative) const {
  if (auto ok = checkWritable("remove", relative); !ok) return ok;
  auto target = resolveEntry(relative, "remove");
  if (!target) return Error { target.error() };
  std::error_code ec;
  // remove_all does not follow links: a link is removed, not what it points at.
  fs::remove_all(*target, ec);
  if (ec) return fsError("cannot remove", relative, ec);
  return {};
}

Result<void> Folder::createFolder(std::string_view relative) const {
  if (auto ok = checkWritable("create", relative); !ok) return ok;
  // Uses resolve() rather than resolveEntry(), so the empty path is allowed and creates the root
  // itself. A folder that already exists is a success.
  auto target = resolve(relative);
  if (!target) return Error { target.error() };
  std::error_code ec;
  fs::create_directories(*target, ec);
  if (ec) return fsError("cannot create the folder", relative, ec);
  return {};
}

Folder applicationFolder() {
  // The environment variable wins when it is not empty; next comes the folder of the running
  // program, read from Linux's /proc, and last the current folder.
  if (const char* dir = std::getenv("DUSKWARDEN_APP_DIR"); dir && *dir) return Folder(dir, Folder::Access::ReadOnly);
  std::error_code ec;
  fs::path program = fs::read_symlink("/proc/self/exe", ec);
  return Folder(ec ? fs::current_path(ec) : program.parent_path(), Folder::Access::ReadOnly);
}

Folder applicationStorage() {
  if (const char* dir = std::getenv("DUSKWARDEN_STORAGE_DIR"); dir && *dir) {
    return Folder(dir, Folder::Access::ReadWrite);
  }
  // XDG paths must be absolute; a relative one is ignored.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
    return Folder(fs::path(data) / "duskwarden", Folder::Access::ReadWrite);
  }
  // The default when neither variable applies: with HOME at /home/user, a folder under
  // /home/user/.local/share. Nothing is created here; the first write() or createFolder() makes
  // it.
  return Folder(homeFolder() / ".local" / "share" / "duskwarden", Folder::Access::ReadWrite);
}

}  // namespace platform::files
