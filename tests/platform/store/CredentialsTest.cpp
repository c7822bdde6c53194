#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/store/Credentials.h"
#include "support/TempFolder.h"

using namespace platform;
using namespace platform::store;

namespace {

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
 public:
  void set(const char* name, const std::string& value) {
    remember(name);
    ::setenv(name, value.c_str(), 1);
  }
  void unset(const char* name) {
    remember(name);
    ::unsetenv(name);
  }
  ~EnvGuard() {
    for (auto& [name, value] : m_saved) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

 private:
  void remember(const char* name) {
    if (m_saved.count(name)) return;
    const char* old = std::getenv(name);
    m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
  }
  std::map<std::string, std::optional<std::string>> m_saved;
};

bool onPath(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Starts a program with the given standard input text; returns its process id.
pid_t spawn(const std::vector<std::string>& argv, const std::string& input, int* stdoutFd = nullptr) {
  int in[2], out[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::close(in[1]);
    ::close(out[0]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  if (!input.empty() && ::write(in[1], input.data(), input.size()) < 0) {
  }
  ::close(in[1]);
  if (stdoutFd) {
    *stdoutFd = out[0];
  } else {
    ::close(out[0]);
  }
  return pid;
}

std::string readLine(int fd) {
  std::string line;
  char c;
  while (::read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

// A program this test started, stopped when the test ends however it ends.
class Child {
 public:
  explicit Child(pid_t pid) : m_pid(pid) {}
  ~Child() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

 private:
  pid_t m_pid;
};

// A private session bus that starts no services by itself: only what the test runs is on it.
struct PrivateBus {
  std::unique_ptr<Child> daemon;
  std::string address;

  explicit PrivateBus(const std::filesystem::path& folder) {
    const auto config = folder / "bus.conf";
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                             "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><listen>unix:dir=" << folder.string() << "</listen>"
                             "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                             "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    int out = -1;
    daemon = std::make_unique<Child>(
        spawn({"dbus-daemon", "--config-file=" + config.string(), "--nofork", "--print-address=1"}, "", &out));
    address = readLine(out);
    ::close(out);
  }
};

}  // namespace

TEST(Credentials, TheFakeKeepsForgetsAndFailsOnRequest) {
  MemoryCredentialStore store;
  EXPECT_TRUE(store.available());
  EXPECT_FALSE(store.load("login_password")->has_value());
  ASSERT_TRUE(store.save("login_password", "hunter2").ok());
  ASSERT_TRUE(store.save("login_password", "hunter3").ok());
  EXPECT_EQ(store.load("login_password")->value(), "hunter3");
  ASSERT_TRUE(store.remove("login_password").ok());
  ASSERT_TRUE(store.remove("login_password").ok());
  EXPECT_FALSE(store.load("login_password")->has_value());
  store.setFailing(true);
  EXPECT_FALSE(store.save("x", "y").ok());
  EXPECT_FALSE(store.load("x").ok());

  // The process-wide store keeps nothing until one is installed.
  EXPECT_FALSE(CredentialStore::current()->available());
  auto fake = std::make_shared<MemoryCredentialStore>();
  CredentialStore::setCurrent(fake);
  ASSERT_TRUE(CredentialStore::current()->save("login_password", "pw").ok());
  EXPECT_EQ(fake->size(), 1u);
  CredentialStore::setCurrent(nullptr);
  EXPECT_FALSE(CredentialStore::current()->save("login_password", "pw").ok());
}

TEST(Credentials, WithoutASecretServiceNothingIsSavedAndTheCallerIsTold) {
  EnvGuard env;
  env.unset("DBUS_SESSION_BUS_ADDRESS");
  env.set("XDG_RUNTIME_DIR", "/nonexistent-runtime-dir");
  EXPECT_FALSE(openSecretService("duskwarden-test").ok());
  auto store = openCredentialStore("duskwarden-test");
  EXPECT_FALSE(store->available());
  EXPECT_EQ(store->kind(), "none");
  auto saved = store->save("login_password", "hunter2");
  ASSERT_FALSE(saved.ok());
  EXPECT_NE(saved.error().find("not saved"), std::string::npos) << saved.error();
  EXPECT_FALSE(store->load("login_password")->has_value());
  EXPECT_TRUE(store->remove("login_password").ok());
}

TEST(Credentials, ABusWithoutASecretServiceCountsAsNone) {
  if (!onPath("dbus-daemon")) GTEST_SKIP() << "dbus-daemon is not installed";
  dw::test::TempFolder folder("dw_bus");
  PrivateBus bus(folder.path());
  ASSERT_FALSE(bus.address.empty());
  EnvGuard env;
  env.set("DBUS_SESSION_BUS_ADDRESS", bus.address);
  auto store = openCredentialStore("duskwarden-test");
  EXPECT_EQ(store->kind(), "none");
  EXPECT_FALSE(store->save("login_password", "x").ok());
}

TEST(Credentials, TheSecretServiceKeepsSecretsApartByApplicationAndName) {
  if (!onPath("dbus-daemon") || !onPath("gnome-keyring-daemon")) {
    GTEST_SKIP() << "needs dbus-daemon and gnome-keyring-daemon";
  }
  dw::test::TempFolder home("dw_keyring");
  std::filesystem::create_directories(home / "run");
  std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
  EnvGuard env;
  env.set("HOME", home.path().string());
  env.set("XDG_RUNTIME_DIR", (home / "run").string());
  env.set("XDG_DATA_HOME", (home / "data").string());
  PrivateBus bus(home.path());
  ASSERT_FALSE(bus.address.empty());
  env.set("DBUS_SESSION_BUS_ADDRESS", bus.address);
  // A keyring that lives only in this test's home, its login collection made and unlocked with this password.
  Child keyring(spawn({"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"}, "test-password"));

  std::unique_ptr<CredentialStore> store;
  std::string lastError;
  for (int attempt = 0; attempt < 50 && !store; ++attempt) {
    auto service = openSecretService("duskwarden-test");
    if (service) {
      store = std::move(*service);
    } else {
      lastError = service.error();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  ASSERT_TRUE(store) << "the keyring did not come up: " << lastError;
  EXPECT_EQ(store->kind(), "secret service");
  EXPECT_FALSE(store->load("login_password")->has_value());
  ASSERT_TRUE(store->save("login_password", "p\xc3\xa4ss w0rd").ok()) << store->save("login_password", "x").error();
  ASSERT_TRUE(store->save("coop_room_password", "room").ok());
  EXPECT_EQ(store->load("login_password")->value_or(""), "p\xc3\xa4ss w0rd");
  ASSERT_TRUE(store->save("login_password", "changed").ok());
  EXPECT_EQ(store->load("login_password")->value_or(""), "changed");
  auto other = openSecretService("another-app");
  ASSERT_TRUE(other.ok());
  EXPECT_FALSE((*other)->load("login_password")->has_value());
  ASSERT_TRUE(store->remove("login_password").ok());
  EXPECT_FALSE(store->load("login_password")->has_value());
  EXPECT_EQ(store->load("coop_room_password")->value_or(""), "room");
  EXPECT_TRUE(store->remove("never_saved").ok());
}
