/*
 * Starts a child process joined by two pipes and exchanges newline-terminated text with it, so a
 * test can send a request and block for the answer. The constructor forks and keeps the parent's
 * pipe ends, writeLine and readLine use them, and the destructor shuts the child down and reaps
 * it. Bytes that arrive after a line's end stay in m_buffer for the next readLine. Failed writes,
 * closed output and timeouts surface as exceptions.
 */
#pragma once
// Runs a node script of tests/peers/amf/ as a child process, talking to it over its standard input and output.
// The child ends when its standard input closes (the destructor does that, then waits).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

class NodePeer {
 public:
  static std::string peerDir() { return std::string(DW_SOURCE_DIR) + "/tests/peers/amf"; }

  explicit NodePeer(const std::string& script, const std::vector<std::string>& args = {}) {
    if (access((peerDir() + "/node_modules/amf3-ts").c_str(), F_OK) != 0) {
      throw std::runtime_error("the AMF peer's node modules are missing: run scripts/install-deps.sh");
    }
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
    m_pid = fork();
    if (m_pid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      if (chdir(peerDir().c_str()) != 0) _exit(126);
      std::vector<char*> argv { const_cast<char*>("node"), const_cast<char*>(script.c_str()) };
      for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      // Returns only on failure; _exit then ends the child without running the test process's exit
      // handlers or flushing its copied stdio buffers.
      execvp("node", argv.data());
      _exit(127);
    }
    // If the parent kept out[1] open, read would never report end of file after the child exits.
    close(in[0]);
    close(out[1]);
    m_to = in[1];
    m_from = out[0];
    // Applies to the whole process: writing to a dead child now returns an error, which writeLine
    // turns into an exception, instead of a signal that kills the test run.
    signal(SIGPIPE, SIG_IGN);
  }

  ~NodePeer() {
    if (m_to >= 0) close(m_to);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (waitpid(m_pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &status, 0);
        break;
      }
      usleep(10000);
    }
    if (m_from >= 0) close(m_from);
  }

  void writeLine(const std::string& line) {
    std::string data = line + "\n";
    size_t done = 0;
    while (done < data.size()) {
      ssize_t n = write(m_to, data.data() + done, data.size() - done);
      if (n <= 0) throw std::runtime_error("the peer stopped reading");
      done += static_cast<size_t>(n);
    }
  }

  // One line of the peer's output, waiting at most timeoutMs.
  std::string readLine(int timeoutMs = 10000) {
    // Set once, so output trickling in without a newline cannot extend the wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      auto nl = m_buffer.find('\n');
      if (nl != std::string::npos) {
        std::string line = m_buffer.substr(0, nl);
        m_buffer.erase(0, nl + 1);
        return line;
      }
      int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
      if (left <= 0) throw std::runtime_error("the peer did not answer in time");
      pollfd p { m_from, POLLIN, 0 };
      if (poll(&p, 1, left) <= 0) continue;
      char chunk[65536];
      ssize_t n = read(m_from, chunk, sizeof chunk);
      if (n <= 0) throw std::runtime_error("the peer closed its output");
      m_buffer.append(chunk, static_cast<size_t>(n));
    }
  }

 private:
  pid_t m_pid = -1;
  int m_to = -1;
  int m_from = -1;
  std::string m_buffer;
};
