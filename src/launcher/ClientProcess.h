#pragma once
// Starts the client program from the bytes the launcher checked: they go into a sealed in-memory file, which is
// executed directly (fork and fexecve with an argument vector, no shell), so what runs is exactly what was hashed.
// A failure to execute is reported back from the child before start() returns.
#include <sys/types.h>

#include <string>
#include <vector>

#include "launcher/Updater.h"

namespace dw::launcher {

class ClientProcess : public ClientStarter {
 public:
  // Arguments given to the client after its name.
  explicit ClientProcess(std::vector<std::string> arguments = {});

  platform::Result<void> start(const platform::Bytes& program, const std::string& name) override;

  pid_t pid() const { return m_pid; }
  // Waits for the client to end: its exit status, 128 + the signal that ended it, or -1 without a client.
  int wait();

 private:
  std::vector<std::string> m_arguments;
  pid_t m_pid = -1;
};

}  // namespace dw::launcher
