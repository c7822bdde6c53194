/*
 * Starts the client with fork and execve, sends its output to a temporary log file and watches it
 * from the test. wait() reaps the child and records that in m_ended, which signal() and the
 * destructor check before they use the pid. Log searches read the file afresh through log(), so
 * they see output while the client runs; the destructor deletes the file.
 */
#include "support/ClientProcess.h"
#include "support/ListReads.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace dw::test {

ClientProcess::ClientProcess(const Options& options) {
  static std::atomic<int> counter { 0 };
  m_logPath = (std::filesystem::temp_directory_path() /
               ("dw_client_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + ".log"))
                  .string();
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).rfind("DUSKWARDEN_", 0) != 0) env.emplace_back(*e);
  for (const auto& [name, value] : options.env) env.push_back(name + "=" + value);
  std::vector<std::string> args { std::string(DW_BINARY_DIR) +
                                  (options.checked ? "/tests/dw_checked_client" : "/src/app/duskwarden") };
  args.insert(args.end(), options.args.begin(), options.args.end());
  // These point into the strings of args and env, so neither vector may change before execve. They
  // are built before the fork because a child forked from a threaded process should not allocate.
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  m_pid = ::fork();
  if (m_pid == 0) {
    int fd = ::open(m_logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int none = ::open("/dev/null", O_RDONLY);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
    }
    if (none >= 0) ::dup2(none, 0);
    ::execve(ITEM_OF(argv, 0), argv.data(), envp.data());
    ::_exit(127);
  }
}

ClientProcess::~ClientProcess() {
  // Once reaped, the pid may belong to another process, so it must not be signalled.
  if (m_pid > 0 && !m_ended) {
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, &m_status, 0);
  }
  std::error_code ignored;
  std::filesystem::remove(m_logPath, ignored);
}

int ClientProcess::wait(int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!m_ended && m_pid > 0) {
    pid_t got = ::waitpid(m_pid, &m_status, WNOHANG);
    if (got == m_pid) {
      m_ended = true;
      break;
    }
    // Checked after waitpid, so wait(0) still polls once and can reap an ended client.
    if (std::chrono::steady_clock::now() > deadline) return STILL_RUNNING;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (m_pid <= 0) return SIGNALLED;
  // A failed execve shows here as exit code 127.
  return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : SIGNALLED;
}

void ClientProcess::signal(int signal) {
  if (m_pid > 0 && !m_ended) ::kill(m_pid, signal);
}

std::string ClientProcess::log() const {
  std::ifstream in(m_logPath);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool ClientProcess::waitForLog(std::string_view needle, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (log().find(needle) != std::string::npos) return true;
    // The log is read once more because the client may have printed the needle between the last
    // read and its end.
    if (wait(0) != STILL_RUNNING || std::chrono::steady_clock::now() > deadline)
      return log().find(needle) != std::string::npos;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::vector<std::string> ClientProcess::pictureFaults() const {
  std::vector<std::string> out;
  std::istringstream lines(log());
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with(PICTURE_FAULT)) out.push_back(line.substr(std::string_view(PICTURE_FAULT).size()));
  return out;
}

}  // namespace dw::test
