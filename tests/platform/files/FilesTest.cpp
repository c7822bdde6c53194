/*
 * Checks that a Folder keeps every tested operation inside its root, on a real temporary
 * directory. A relative path first has to pass a check on its text alone, and then links on disk
 * must not lead it out of the root. Writes go through a ".part" name beside the target, which is
 * why the tests look for leftovers, for links planted under that name and for torn files after a
 * killed writer. The tests set up and inspect the disk with std::filesystem directly, so a Folder
 * is not judged by its own answers. The last test changes environment variables of the whole
 * process and puts them back.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/files/Files.h"
#include "support/ListReads.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using namespace platform;
using platform::files::Folder;

namespace {

// Writes straight to disk, past any Folder, so a test can plant files where a Folder would refuse.
// The temporary stream closes at the end of the statement, so the content is on file when the
// function returns.
void spit(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class FilesTest : public ::testing::Test {
 protected:
  // Members are built in this order, and the later ones use the earlier: both paths need temp, and
  // storage needs rootPath. The root directory itself is made later, in SetUp, with "outside" as
  // its sibling, one ".." away.
  dw::test::TempFolder temp { "dw_files" };
  fs::path rootPath = temp / "storage";
  fs::path outside = temp / "outside";
  Folder storage { rootPath, Folder::Access::ReadWrite };

  void SetUp() override {
    fs::create_directories(rootPath);
    spit(outside / "secret.txt", "outside");
  }
};

}  // namespace

TEST(FilePaths, LexicalChecks) {
  struct Case {
    std::string path;
    bool accepted;
  };
  // The empty path names the root itself. Dots are refused as a whole component, even in "a/..",
  // which would stay inside, but are fine as part of a name such as "..a". The strings with a zero
  // byte are given their length, 10, because a plain literal would end at that byte and test just
  // "a" or "a.txt", which are accepted.
  const Case cases[] = {
    { "", true },
    { "a", true },
    { "sounds/click.mp3", true },
    { "swfpanels/Village Hall.swf", true },
    { "..a/b..", true },
    { "%2e%2e/%2e%2e/etc", true },  // percent signs are plain characters, never decoded
    { "\xc0\xae\xc0\xae/x", true },  // an overlong UTF-8 dot is a plain byte sequence
    { "..", false },
    { "../x", false },
    { "a/../../x", false },
    { "a/..", false },
    { ".", false },
    { "./a", false },
    { "a/./b", false },
    { "/etc/passwd", false },
    { "//host/share", false },
    { "a//b", false },
    { "a/", false },
    { "a\\b", false },
    { "..\\..\\x", false },
    { std::string("a\0/../../x", 10), false },
    { std::string("a.txt\0.png", 10), false },
  };
  for (const Case& c : cases) { EXPECT_EQ(files::checkRelativePath(c.path).ok(), c.accepted) << c.path; }
  // Whole components are compared, not text prefixes, so "/a/bc" is not under "/a/b". A path
  // counts as under itself, with or without a closing slash.
  EXPECT_TRUE(files::isUnder("/a/b/c", "/a/b"));
  EXPECT_TRUE(files::isUnder("/a/b", "/a/b/"));
  EXPECT_FALSE(files::isUnder("/a/bc", "/a/b"));
  EXPECT_FALSE(files::isUnder("/a/b/../c", "/a/b"));
}

TEST_F(FilesTest, EveryAcceptedPathResolvesUnderTheRoot) {
  for (const char* path : { "a", "%2e%2e/%2e%2e/x", "\xc0\xae\xc0\xae/x", "..a/b..", "deep/er/still" }) {
    auto resolved = storage.resolve(path);
    ASSERT_TRUE(resolved.ok()) << path << ": " << resolved.error();
    // The root is taken in canonical form, with any links in the temporary path itself already
    // followed.
    EXPECT_TRUE(files::isUnder(*resolved, fs::canonical(rootPath))) << resolved->string();
    ASSERT_TRUE(storage.write(path, "x").ok()) << path;
  }
  for (const char* path : { "../outside/secret.txt", "/tmp/x", "a\\..\\..\\x", "a//b" }) {
    EXPECT_FALSE(storage.resolve(path).ok()) << path;
    // Each operation has to refuse by itself, since callers need not call resolve first.
    EXPECT_FALSE(storage.read(path).ok()) << path;
    EXPECT_FALSE(storage.write(path, "x").ok()) << path;
    EXPECT_FALSE(storage.remove(path).ok()) << path;
  }
  EXPECT_EQ(dw::test::readFileBytes(outside / "secret.txt"), "outside");
}

TEST_F(FilesTest, LinksCannotLeadOutOfTheRoot) {
  fs::create_directories(rootPath / "inner");
  spit(rootPath / "inner" / "ok.txt", "inside");
  fs::create_directory_symlink(outside, rootPath / "out");  // absolute, out
  fs::create_directory_symlink("../outside", rootPath / "relout");  // relative, out
  fs::create_symlink(outside / "secret.txt", rootPath / "secret");  // a file link, out
  fs::create_directory_symlink(rootPath / "out", rootPath / "chain");  // a link to a link, out
  fs::create_symlink(temp / "nowhere", rootPath / "dead");  // dangling
  fs::create_directory_symlink(rootPath / "inner", rootPath / "alias");  // stays inside

  for (const char* path : { "out/secret.txt", "relout/secret.txt", "secret", "chain/secret.txt", "dead", "dead/x" }) {
    EXPECT_FALSE(storage.resolve(path).ok()) << path;
    EXPECT_FALSE(storage.read(path).ok()) << path;
    EXPECT_FALSE(storage.exists(path)) << path;
  }
  // The refusal must come before anything is created, folders included, hence the check for "sub"
  // below. The source of the move is valid, so only the target can be at fault, and the later read
  // through "alias" shows that the source survived.
  for (const char* path : { "out/new.txt", "relout/new.txt", "chain/new.txt", "dead/new.txt", "out/sub/new.txt" }) {
    EXPECT_FALSE(storage.write(path, "planted").ok()) << path;
    EXPECT_FALSE(storage.move("inner/ok.txt", path).ok()) << path;
  }
  EXPECT_FALSE(storage.list("out").ok());
  EXPECT_FALSE(fs::exists(outside / "new.txt"));
  EXPECT_FALSE(fs::exists(outside / "sub"));
  EXPECT_FALSE(fs::exists(temp / "nowhere"));

  // A link inside the root is followed for reading.
  EXPECT_EQ(toText(*storage.read("alias/ok.txt")), "inside");

  // Writing or removing a link acts on the link, never on what it points at.
  ASSERT_TRUE(storage.write("secret", "replaced").ok());
  // The last name may be a link that read refuses, because a write replaces that entry. A link in
  // the folders above it, as in "out/new.txt", does stop a write.
  EXPECT_FALSE(fs::is_symlink(rootPath / "secret"));
  EXPECT_EQ(dw::test::readFileBytes(outside / "secret.txt"), "outside");
  ASSERT_TRUE(storage.remove("out").ok());
  EXPECT_TRUE(fs::exists(outside / "secret.txt"));

  // A link planted under the temporary ".part" name is not written through.
  fs::create_symlink(outside / "secret.txt", rootPath / "inner" / "planted.bin.part");
  ASSERT_TRUE(storage.write("inner/planted.bin", "mine").ok());
  EXPECT_EQ(dw::test::readFileBytes(outside / "secret.txt"), "outside");
  EXPECT_EQ(dw::test::readFileBytes(rootPath / "inner" / "planted.bin"), "mine");
}

TEST_F(FilesTest, ReadWriteMoveRemoveListAndSize) {
  EXPECT_FALSE(storage.exists("tmp/banner.png"));
  ASSERT_TRUE(storage.write("tmp/banner.png", "first").ok());  // creates the folder
  ASSERT_TRUE(storage.write("tmp/banner.png", "second, longer").ok());
  EXPECT_EQ(toText(*storage.read("tmp/banner.png")), "second, longer");
  EXPECT_EQ(*storage.size("tmp/banner.png"), 14u);
  EXPECT_FALSE(fs::exists(rootPath / "tmp" / "banner.png.part"));
  // The file has 14 bytes; going over the limit is an error and does not give back the first 5.
  EXPECT_FALSE(storage.read("tmp/banner.png", 5).ok());  // over the read limit
  EXPECT_TRUE(storage.isFile("tmp/banner.png"));
  EXPECT_FALSE(storage.isFile("tmp"));

  // Replacing a folder with a file is refused; reading a folder or a missing file is an error.
  EXPECT_FALSE(storage.write("tmp", "x").ok());
  EXPECT_FALSE(storage.read("tmp").ok());
  auto missing = storage.read("tmp/none.png");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("none.png"), std::string::npos);
  EXPECT_FALSE(storage.size("tmp/none.png").ok());

  ASSERT_TRUE(storage.write("client-update/Velmorakeep", "old").ok());
  ASSERT_TRUE(storage.write("client-update/Velmorakeep.part", "download").ok());
  ASSERT_TRUE(storage.move("client-update/Velmorakeep.part", "client-update/Velmorakeep").ok());  // replaces
  EXPECT_EQ(toText(*storage.read("client-update/Velmorakeep")), "download");
  ASSERT_TRUE(storage.move("client-update/Velmorakeep", "a/b/moved").ok());  // makes folders
  EXPECT_FALSE(storage.exists("client-update/Velmorakeep"));
  EXPECT_FALSE(storage.move("client-update/gone", "x").ok());
  // A folder cannot be moved to a place below itself.
  EXPECT_FALSE(storage.move("a", "a/b/c").ok());

  auto entries = storage.list();
  ASSERT_TRUE(entries.ok());
  // Entries come in name order. "client-update" is empty by now but still listed, and the refused
  // moves and writes left no "x" behind.
  ASSERT_EQ(entries->size(), 3u);
  EXPECT_EQ(ITEM_OF(*entries, 0).name, "a");
  EXPECT_TRUE(ITEM_OF(*entries, 0).folder);
  EXPECT_EQ(ITEM_OF(*entries, 1).name, "client-update");
  EXPECT_EQ(ITEM_OF(*entries, 2).name, "tmp");
  auto tmp = storage.list("tmp");
  ASSERT_EQ(tmp->size(), 1u);
  EXPECT_EQ(ITEM_OF(*tmp, 0).size, 14u);

  // Removing takes folders with their contents; something already gone is fine; the root itself is refused.
  ASSERT_TRUE(storage.remove("a").ok());
  EXPECT_FALSE(fs::exists(rootPath / "a"));
  EXPECT_TRUE(storage.remove("a").ok());
  EXPECT_FALSE(storage.remove("").ok());
  EXPECT_TRUE(fs::exists(rootPath / "tmp"));
}

TEST_F(FilesTest, TheApplicationFolderIsReadOnly) {
  spit(rootPath / "updater-bundled.json", "{}");
  // Access belongs to the Folder object, not to the disk: the fixture's own storage may write to
  // this same directory.
  Folder app(rootPath, Folder::Access::ReadOnly);
  EXPECT_EQ(toText(*app.read("updater-bundled.json")), "{}");
  EXPECT_FALSE(app.write("x", "y").ok());
  EXPECT_FALSE(app.move("updater-bundled.json", "y").ok());
  EXPECT_FALSE(app.remove("updater-bundled.json").ok());
  EXPECT_FALSE(app.createFolder("z").ok());
  EXPECT_TRUE(fs::exists(rootPath / "updater-bundled.json"));
  EXPECT_FALSE(fs::exists(rootPath / "x"));
}

TEST_F(FilesTest, AKilledWriterLeavesTheOldFileOrTheNewOneNeverAMix) {
  // The child rewrites one file over and over, each version a single repeated letter; it is killed mid-write.
  const size_t size = 4 << 20;
  ASSERT_TRUE(storage.write("big.bin", std::string(size, 'a')).ok());
  // The waits grow from 30 to 90 milliseconds in steps of 20, so the kills land at different
  // points of the child's work.
  for (int round = 0; round < 4; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child never leaves this loop except by the kill or by _exit, which skips destructors
      // and exit handlers, so it does not run the parent's test cleanup. It uses "b" to "z"; "a"
      // marks a version written by the parent.
      for (char letter = 'b';; letter = letter == 'z' ? 'b' : letter + 1) {
        if (!storage.write("big.bin", std::string(size, letter)).ok()) ::_exit(2);
      }
    }
    ::usleep(30000 + round * 20000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Fails if the child ended through _exit(2), so a write error in the child is not taken for a
    // kill.
    ASSERT_TRUE(WIFSIGNALED(status));

    auto bytes = storage.read("big.bin");
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    ASSERT_EQ(bytes->size(), size);
    const uint8_t first = ITEM_OF(*bytes, 0);
    EXPECT_EQ(std::count(bytes->begin(), bytes->end(), first), static_cast<long>(size)) << "torn file";
    // The next write cleans up whatever ".part" the killed writer left.
    ASSERT_TRUE(storage.write("big.bin", std::string(size, 'a')).ok());
    EXPECT_FALSE(fs::exists(rootPath / "big.bin.part"));
  }
}

TEST(FileRoots, StorageFolderFollowsItsOverridesAndXdgDataHome) {
  const char* saved = std::getenv("DUSKWARDEN_STORAGE_DIR");
  // The value is copied because later changes to the environment may invalidate the pointer from
  // getenv. After this the pointer just tells whether the variable was set.
  const std::string savedStorage = saved ? saved : "";
  const char* savedXdg = std::getenv("XDG_DATA_HOME");
  const std::string savedData = savedXdg ? savedXdg : "";

  ::setenv("DUSKWARDEN_STORAGE_DIR", "/tmp/dw-storage-test", 1);
  // The override is used as it stands, while the XDG folder below gets "duskwarden" added to it.
  EXPECT_EQ(files::applicationStorage().root(), "/tmp/dw-storage-test");
  EXPECT_TRUE(files::applicationStorage().writable());
  ::unsetenv("DUSKWARDEN_STORAGE_DIR");
  ::setenv("XDG_DATA_HOME", "/tmp/xdg-data", 1);
  EXPECT_EQ(files::applicationStorage().root(), "/tmp/xdg-data/duskwarden");
  ::setenv("XDG_DATA_HOME", "relative/data", 1);  // ignored: XDG paths must be absolute
  EXPECT_EQ(files::applicationStorage().root().filename(), "duskwarden");
  EXPECT_EQ(files::applicationStorage().root().parent_path().filename(), "share");
  EXPECT_FALSE(files::applicationFolder().writable());

  // The first variable is already unset here, so it needs restoring only if it had a value. The
  // second is still set and must be removed if it was absent before.
  if (saved) ::setenv("DUSKWARDEN_STORAGE_DIR", savedStorage.c_str(), 1);
  if (savedXdg)
    ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
}
