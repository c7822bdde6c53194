#pragma once
// Loopback ports bound for the life of the object (so no other process can take them meanwhile): a closed port
// refuses every connection at once, as a host with no server does; a silent port takes connections into its
// backlog and never answers, as a server that hangs does. A test that stops a server and starts it again on the
// same port holds the port closed in between (ClosedPort(port)): left free, another test's server could take it,
// or a connection to it could be given the same port as its own end and meet itself, and the attempts the test
// expects refused would hang instead.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace dw::test {

class LoopbackPort {
 public:
  ~LoopbackPort() {
    if (m_fd >= 0) ::close(m_fd);
  }
  LoopbackPort(const LoopbackPort&) = delete;
  LoopbackPort& operator=(const LoopbackPort&) = delete;

  bool ok() const { return m_port > 0; }
  std::string httpUrl(const std::string& path = "") const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
  }

 protected:
  explicit LoopbackPort(bool listen, int port = 0) {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    // A port a server has just left may still have closed connections waiting out their time on it.
    const int reuse = 1;
    if (m_fd >= 0 && port != 0) ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    socklen_t length = sizeof address;
    if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        (!listen || ::listen(m_fd, 16) == 0) &&
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      m_port = ntohs(address.sin_port);
    }
  }

 private:
  int m_fd { -1 };
  int m_port { 0 };
};

class ClosedPort : public LoopbackPort {
 public:
  ClosedPort() : LoopbackPort(false) {}
  // Holds `port`, which a stopped server has just left (ok() is false when something else took it first).
  explicit ClosedPort(int port) : LoopbackPort(false, port) {}
};

class SilentPort : public LoopbackPort {
 public:
  SilentPort() : LoopbackPort(true) {}
};

}  // namespace dw::test
