#pragma once
// Loopback ports bound for the life of the object (so no other process can take them meanwhile): a closed port
// refuses every connection at once, as a host with no server does; a silent port takes connections into its
// backlog and never answers, as a server that hangs does.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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
  explicit LoopbackPort(bool listen) {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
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
};

class SilentPort : public LoopbackPort {
 public:
  SilentPort() : LoopbackPort(true) {}
};

}  // namespace dw::test
