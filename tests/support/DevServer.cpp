/*
 * Runs a Node script as a child process with its stdout on a pipe and collects the lines it
 * prints. The constructor forks, reads the pipe itself until the ready line gives the port, then
 * hands the descriptor to a reader thread, which owns it until end of file. From then on the line
 * list and the end-of-file flag are shared under one mutex, with a condition variable to wake
 * waiting callers. The derived server adds only its script path and arguments.
 */
#include "DevServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

namespace dw::test {

namespace {

constexpr std::string_view READY = "listening on ";

// Returns an empty string when nothing stands in the way. A script without a package.json beside
// it needs no node_modules.
std::string nodeModulesProblem(const std::string& script) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(script).parent_path();
  if (!fs::exists(script)) return "no such script: " + script;
  if (fs::exists(dir / "package.json") && !fs::exists(dir / "node_modules"))
    return "node modules missing in " + dir.string() + " (run scripts/install-deps.sh)";
  return {};
}

}  // namespace

// On every failure m_port stays 0, m_error holds the reason and no reader thread is running.
NodeServer::NodeServer(std::string script, std::vector<std::string> args, int readyTimeoutMs) {
  m_error = nodeModulesProblem(script);
  if (!m_error.empty()) return;
  int out[2];
  // Both ends close on exec, so no other program started from here can hold the write end open and
  // delay end of file. The copy dup2 makes for the child's stdout does not carry the flag.
  if (pipe2(out, O_CLOEXEC) != 0) {
    m_error = std::string("pipe: ") + std::strerror(errno);
    return;
  }
  std::vector<std::string> argv { "node", script };
  argv.insert(argv.end(), args.begin(), args.end());
  // These pointers lead into the strings of argv, so argv must be complete before they are taken
  // and must not change until exec.
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);

  pid_t parent = getpid();
  m_pid = fork();
  if (m_pid < 0) {
    m_error = std::string("fork: ") + std::strerror(errno);
    close(out[0]);
    close(out[1]);
    return;
  }
  if (m_pid == 0) {
    // The server must not outlive a test that crashes.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl took effect, no death signal would come; a changed parent id
    // reveals that case.
    if (getppid() != parent) _exit(127);
    dup2(out[1], STDOUT_FILENO);
    execvp("node", cargv.data());
    _exit(127);
  }
  // While the parent held its own write end, read would never report end of file after the child's
  // exit.
  close(out[1]);
  int fd = out[0];

  // Read the ready line here, then hand the pipe to the reader thread.
  std::string buffer;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(readyTimeoutMs);
  while (m_port == 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      m_error = "no \"listening on\" line from " + script + " in time";
      break;
    }
    pollfd p { fd, POLLIN, 0 };
    // A time-out or an interrupted poll goes back to the deadline check above.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[512];
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) {
      m_error = script + " exited before listening (see its stderr above)";
      break;
    }
    buffer.append(chunk, static_cast<size_t>(n));
    size_t nl;
    // Stops at the ready line and leaves the rest in the buffer. From "a\nlistening on 4100\nb\nc"
    // it drops "a", sets the port to 4100 and keeps "b\nc"; below, "b" becomes the first stored
    // line and "c" waits for its newline in the reader thread.
    while (m_port == 0 && (nl = buffer.find('\n')) != std::string::npos) {
      std::string line = buffer.substr(0, nl);
      buffer.erase(0, nl + 1);
      if (line.rfind(READY, 0) == 0) m_port = std::atoi(line.c_str() + READY.size());
    }
  }
  if (m_port == 0) {
    close(fd);
    stop();
    return;
  }
  // Whatever followed the ready line in the same read.
  size_t nl;
  // No lock is needed, as the reader thread does not exist yet.
  while ((nl = buffer.find('\n')) != std::string::npos) {
    m_lines.push_back(buffer.substr(0, nl));
    buffer.erase(0, nl + 1);
  }
  m_reader = std::thread([this, fd, rest = std::move(buffer)]() mutable { readLoop(fd, std::move(rest)); });
}

// The process has to end before the join: its exit closes the write end, and that end of file is
// what lets the reader thread return.
NodeServer::~NodeServer() {
  stop();
  if (m_reader.joinable()) m_reader.join();
}

void NodeServer::readLoop(int fd, std::string buffer) {
  char chunk[4096];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    buffer.append(chunk, static_cast<size_t>(n));
    size_t nl;
    // Taken only after the blocking read, so callers can get at the lines while the server is
    // silent.
    std::lock_guard lock(m_mutex);
    while ((nl = buffer.find('\n')) != std::string::npos) {
      m_lines.push_back(buffer.substr(0, nl));
      buffer.erase(0, nl + 1);
    }
    m_changed.notify_all();
  }
  close(fd);
  // Wakes the waiters a last time, so that they give up at once instead of sitting out their
  // time-out. Text left without a newline is not stored.
  std::lock_guard lock(m_mutex);
  m_eof = true;
  m_changed.notify_all();
}

void NodeServer::pause() {
  if (m_pid > 0) kill(m_pid, SIGSTOP);
}

void NodeServer::resume() {
  if (m_pid > 0) kill(m_pid, SIGCONT);
}

// A pid of -1 marks the child as already reaped, which makes a second call harmless. SIGKILL also
// ends a process frozen by pause(), where SIGTERM would stay pending.
void NodeServer::stop() {
  if (m_pid <= 0) return;
  kill(m_pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
      m_pid = -1;
      return;
    }
    usleep(10'000);
  }
  kill(m_pid, SIGKILL);
  waitpid(m_pid, nullptr, 0);
  m_pid = -1;
}

std::string NodeServer::httpUrl(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

std::string NodeServer::wsUrl(std::string_view path) const {
  return "ws://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

std::vector<std::string> NodeServer::lines() const {
  std::lock_guard lock(m_mutex);
  return m_lines;
}

// Rescans from the start index after each wake-up, so a line printed before the call counts too.
int NodeServer::waitForLine(std::string_view needle, int timeoutMs, size_t from) const {
  std::unique_lock lock(m_mutex);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    for (size_t i = from; i < m_lines.size(); ++i)
      if (m_lines[i].find(needle) != std::string::npos) return static_cast<int>(i);
    if (m_eof) return -1;
    if (m_changed.wait_until(lock, deadline) == std::cv_status::timeout) {
      // One last look, since a line may have arrived just as the time ran out.
      for (size_t i = from; i < m_lines.size(); ++i)
        if (m_lines[i].find(needle) != std::string::npos) return static_cast<int>(i);
      return -1;
    }
  }
}

std::string DevServer::directory() { return std::string(DW_SOURCE_DIR) + "/devserver"; }

namespace {

std::vector<std::string> devServerArgs(const DevServer::Options& o) {
  // The server's own defaults are the build/ folder's; a test reads what its own build made, in any build folder.
  std::vector<std::string> args { "--port", std::to_string(o.port) };
  args.insert(args.end(), { "--game-data", o.gameData.empty() ? DW_BINARY_DIR "/gamedata/small" : o.gameData });
  args.insert(args.end(), { "--content", o.content.empty() ? DW_BINARY_DIR "/content" : o.content });
  if (!o.fixtures.empty()) args.insert(args.end(), { "--fixtures", o.fixtures });
  if (o.verbose) args.push_back("--verbose");
  return args;
}

}  // namespace

DevServer::DevServer(const Options& options) : NodeServer(directory() + "/server.js", devServerArgs(options)) {}

}  // namespace dw::test
