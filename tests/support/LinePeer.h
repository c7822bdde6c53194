#pragma once
// A client of a loopback line feed, for tests: connects at once and reads without blocking while the test steps
// its runtime.
#include <boost/asio/ip/tcp.hpp>

#include <array>
#include <cstdint>
#include <string>

#include "platform/runtime/Runtime.h"

namespace dw::test {

class LinePeer {
 public:
  explicit LinePeer(uint16_t port) {
    m_socket.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::address_v4::loopback(), port));
    m_socket.non_blocking(true);
  }

  // The next line ("" when none comes within five seconds), stepping the runtime so the server writes.
  std::string line(platform::Runtime& rt) {
    std::string out;
    bool got = false;
    // runUntil asks once more for its result: a line taken stays taken.
    rt.runUntil(
        [&] {
          if (got) return true;
          std::array<char, 512> chunk;
          boost::system::error_code ec;
          const size_t n = m_socket.read_some(boost::asio::buffer(chunk), ec);
          m_pending.append(chunk.data(), n);
          const auto end = m_pending.find('\n');
          if (end == std::string::npos) return false;
          out = m_pending.substr(0, end);
          m_pending.erase(0, end + 1);
          got = true;
          return true;
        },
        5000);
    return out;
  }

 private:
  boost::asio::io_context m_io;
  boost::asio::ip::tcp::socket m_socket { m_io };
  std::string m_pending;
};

}  // namespace dw::test
