// A WebSocket connection's plain TCP transport.
#include <boost/asio/post.hpp>
#include <boost/beast/websocket/teardown.hpp>

#include "platform/net/ws/WsStream.h"

namespace platform::ws {

namespace {

// Hands each operation straight to the socket. The completions are move-only, so they are moved
// along and can't be used here afterwards.
class TcpTransport final : public Transport {
 public:
  explicit TcpTransport(boost::asio::io_context& io) : m_socket(io) {}

  tcp::socket& socket() override { return m_socket; }
  void readSome(boost::asio::mutable_buffer buffer, IoDone done) override {
    m_socket.async_read_some(buffer, std::move(done));
  }
  void writeSome(std::vector<boost::asio::const_buffer> buffers, IoDone done) override {
    m_socket.async_write_some(buffers, std::move(done));
  }
  void teardown(boost::beast::role_type role, Done done) override {
    // Beast's own TCP ending; role decides which side shuts down first.
    boost::beast::websocket::async_teardown(role, m_socket, std::move(done));
  }
  void handshake(const std::string&, std::function<void(const std::string&)> done) override {
    // There is nothing to negotiate, but done is posted rather than called, so that it never runs
    // inside handshake(), just as with TLS.
    boost::asio::post(m_socket.get_executor(), [done = std::move(done)] { done(""); });
  }

 private:
  tcp::socket m_socket;
};

}  // namespace

std::unique_ptr<Transport> makeTcpTransport(boost::asio::io_context& io) { return std::make_unique<TcpTransport>(io); }

}  // namespace platform::ws
