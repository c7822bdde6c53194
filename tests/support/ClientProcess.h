#pragma once
// The client program (build/src/app/duskwarden) run as a child process for a test: its arguments, its environment
// (the test's own, less every DUSKWARDEN_ setting, plus what the test gives: a run never sees the user's server or
// storage folder), and its output (stdout and stderr) in a log file the test can read while it runs.
#include <sys/types.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dw::test {

class ClientProcess {
 public:
  struct Options {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;  // DUSKWARDEN_STORAGE_DIR among them, as a rule
    // The checked client (tests/CheckedClient.cpp) instead of the program: the same client, which checks each
    // picture it saves as the road tests do and prints what it finds (pictureFaults).
    bool checked = false;
  };
  explicit ClientProcess(const Options& options);
  ~ClientProcess();  // kills the client if it still runs
  ClientProcess(const ClientProcess&) = delete;
  ClientProcess& operator=(const ClientProcess&) = delete;

  static constexpr int STILL_RUNNING = -1;
  static constexpr int SIGNALLED = -2;
  // Waits up to timeoutMs for the client to end: its exit code, STILL_RUNNING or SIGNALLED (ended by a signal).
  int wait(int timeoutMs);
  void signal(int signal);
  // Everything the client printed so far.
  std::string log() const;
  // Waits up to timeoutMs until the log holds needle (false also when the client ended without it).
  bool waitForLog(std::string_view needle, int timeoutMs);

  // What starts each line of the checked client's log that tells a fault of a picture.
  static constexpr const char* PICTURE_FAULT = "picture fault: ";
  // The faults the checked client found on its pictures, each with the picture's name (none before it ends).
  std::vector<std::string> pictureFaults() const;

 private:
  pid_t m_pid { -1 };
  int m_status { 0 };
  bool m_ended { false };
  std::string m_logPath;
};

}  // namespace dw::test
