#pragma once
// A desktop secret service of the test's own: a private session bus (dbus-daemon that starts no services by
// itself) and a gnome-keyring daemon on it whose login collection lives in a temporary home, made and unlocked with
// a password of the test. The environment points the process at them (HOME, XDG_RUNTIME_DIR, XDG_DATA_HOME,
// DBUS_SESSION_BUS_ADDRESS) until the object goes, which stops both daemons and puts the old values back. Needs no
// desktop, so CI can run it as root.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <chrono>
#include <thread>

#include "platform/store/Credentials.h"
#include "support/EnvGuard.h"
#include "support/ListReads.h"
#include "support/TempFolder.h"

namespace dw::test {

inline bool onPath(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Starts a program with the given standard input text; returns its process id. With stdoutFd, its standard output
// is a pipe handed back there.
inline pid_t spawn(const std::vector<std::string>& argv, const std::string& input, int* stdoutFd = nullptr) {
  int in[2], out[2];
  if (::pipe(in) != 0) return -1;
  if (::pipe(out) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return -1;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::close(in[1]);
    ::close(out[0]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(ITEM_OF(args, 0), args.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  if (!input.empty() && ::write(in[1], input.data(), input.size()) < 0) {}
  ::close(in[1]);
  if (stdoutFd) {
    *stdoutFd = out[0];
  } else {
    ::close(out[0]);
  }
  return pid;
}

inline std::string readLine(int fd) {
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
                             "<busconfig><type>session</type><listen>unix:dir="
                          << folder.string()
                          << "</listen>"
                             "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                             "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    int out = -1;
    daemon = std::make_unique<Child>(
        spawn({ "dbus-daemon", "--config-file=" + config.string(), "--nofork", "--print-address=1" }, "", &out));
    address = readLine(out);
    ::close(out);
  }
};

// The bus and the keyring together, the environment pointed at them. The keyring answers a moment after it
// starts: waitUntilAnswering() before the first use.
class PrivateKeyring {
 public:
  static bool installed() { return onPath("dbus-daemon") && onPath("gnome-keyring-daemon"); }

  PrivateKeyring() {
    std::filesystem::create_directories(m_home / "run");
    std::filesystem::permissions(m_home / "run", std::filesystem::perms::owner_all);
    m_env.set("HOME", m_home.path().string());
    m_env.set("XDG_RUNTIME_DIR", (m_home / "run").string());
    m_env.set("XDG_DATA_HOME", (m_home / "data").string());
    m_bus = std::make_unique<PrivateBus>(m_home.path());
    if (m_bus->address.empty()) return;
    m_env.set("DBUS_SESSION_BUS_ADDRESS", m_bus->address);
    // A keyring that lives only in this home, its login collection made and unlocked with this password.
    m_keyring = std::make_unique<Child>(
        spawn({ "gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets" }, "test-password"));
  }
  // Stops the keyring before the bus it sits on.
  ~PrivateKeyring() {
    m_keyring.reset();
    m_bus.reset();
  }

  bool busUp() const { return m_bus && !m_bus->address.empty(); }
  // Waits up to five seconds for the keyring to answer on the bus; the last refusal when it does not.
  platform::Result<void> waitUntilAnswering(const std::string& application = "duskwarden-test") const {
    std::string lastError = "no bus";
    for (int attempt = 0; busUp() && attempt < 50; ++attempt) {
      auto service = platform::store::openSecretService(application);
      if (service) return {};
      lastError = service.error();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return platform::fail(lastError);
  }
  const std::filesystem::path& home() const { return m_home.path(); }

 private:
  TempFolder m_home { "dw_keyring" };
  EnvGuard m_env;
  std::unique_ptr<PrivateBus> m_bus;
  std::unique_ptr<Child> m_keyring;
};

}  // namespace dw::test
