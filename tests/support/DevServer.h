#pragma once
// Node.js servers for tests: the local game server (devserver/) and the small protocol peers of tests/peers/.
// A server is started on a free loopback port, the constructor returns once it printed "listening on <port>", and
// the destructor stops it. Lines it prints on stdout after that are kept, so a peer can report what it received.
#include <sys/types.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace dw::test {

class NodeServer {
 public:
  // Runs `node script args...`; waits up to readyTimeoutMs for the ready line.
  NodeServer(std::string script, std::vector<std::string> args, int readyTimeoutMs = 20000);
  virtual ~NodeServer();
  NodeServer(const NodeServer&) = delete;
  NodeServer& operator=(const NodeServer&) = delete;

  // True once the server is listening; otherwise error() says why.
  bool ok() const { return m_port > 0; }
  const std::string& error() const { return m_error; }
  int port() const { return m_port; }
  // "http://127.0.0.1:<port>" + path, "ws://127.0.0.1:<port>" + path.
  std::string httpUrl(std::string_view path = "") const;
  std::string wsUrl(std::string_view path = "") const;

  // Stdout lines printed after the ready line, in order.
  std::vector<std::string> lines() const;
  // Waits until a line containing `needle` has been printed (at or after line index `from`). Returns its index,
  // or -1 on time-out.
  int waitForLine(std::string_view needle, int timeoutMs = 5000, size_t from = 0) const;

  // Stops the process (SIGTERM, then SIGKILL after a second); done by the destructor too.
  void stop();
  // Freezes the process (SIGSTOP) and lets it run on (SIGCONT): a server that keeps its connections but answers
  // nothing for a while.
  void pause();
  void resume();

 private:
  void readLoop(int fd, std::string buffer);

  pid_t m_pid { -1 };
  int m_port { 0 };
  std::string m_error;
  std::thread m_reader;
  mutable std::mutex m_mutex;
  mutable std::condition_variable m_changed;
  std::vector<std::string> m_lines;
  bool m_eof { false };
};

class DevServer : public NodeServer {
 public:
  struct Options {
    std::string gameData;  // --game-data; empty: this build's small game data (DW_BINARY_DIR/gamedata/small)
    std::string content;  // --content; empty: this build's placeholder art (DW_BINARY_DIR/content)
    std::string fixtures;  // --fixtures
    bool verbose { false };
    int port { 0 };  // 0: a free one (a restarted server asks for the port it had)
  };
  DevServer() : DevServer(Options {}) {}
  explicit DevServer(const Options& options);

  // The repository's devserver/ folder.
  static std::string directory();
};

}  // namespace dw::test
