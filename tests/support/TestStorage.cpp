// Every program of the tests keeps what the client stores (the movies and pictures it fetches from the content host,
// its local store) in a folder of its own run, made at its start and removed at its end, unless its caller names
// one (DUSKWARDEN_STORAGE_DIR). Left to the client's default, the user's ~/.local/share/duskwarden, a fetched movie
// stays there for every later run: a test then reads the movie that an earlier build, or another build of the same
// user, served first instead of this build's, and passes or fails by what ran on the machine before it. Linked into
// every program that links dw_test_support (tests/CMakeLists.txt), whether or not it refers to anything here.
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "support/TempFolder.h"

namespace dw::test {
namespace {

class RunStorage {
 public:
  RunStorage() {
    if (const char* named = std::getenv("DUSKWARDEN_STORAGE_DIR"); named && *named) return;
    m_folder = std::make_unique<TempFolder>("dw_test_storage");
    ::setenv("DUSKWARDEN_STORAGE_DIR", m_folder->path().c_str(), 1);
  }
  ~RunStorage() {
    // A child forked by a test that ends without exec leaves the folder to the program that made it.
    if (m_folder && ::getpid() != m_owner) (void)m_folder.release();
  }
  RunStorage(const RunStorage&) = delete;
  RunStorage& operator=(const RunStorage&) = delete;

 private:
  const pid_t m_owner = ::getpid();
  std::unique_ptr<TempFolder> m_folder;
};

const RunStorage runStorage;

}  // namespace
}  // namespace dw::test
