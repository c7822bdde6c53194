#pragma once
// Internal to the WebSocket client. Beast's WebSocket stream runs over one byte stream type, AnyStream, whose
// transport (a TCP socket, or TLS over one) is chosen at run time behind a small virtual interface. So Beast's
// WebSocket templates are made for one stream type only, the TLS templates once in WsTls.cpp, and the operations
// are spread over WsOpen.cpp, WsHandshake.cpp, WsRead.cpp, WsWrite.cpp and WsClose.cpp, which compile side by side.
#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/ws/WsConnection.h"

namespace platform {

namespace ws {

using error_code = boost::system::error_code;
using tcp = boost::asio::ip::tcp;

// A move-only completion handler with its type hidden, so that what runs below it is built once for every
// handler Beast passes down.
template <class... Args>
class Completion {
 public:
  Completion() = default;
  template <class H, class = std::enable_if_t<!std::is_same_v<std::decay_t<H>, Completion>>>
  explicit Completion(H&& handler) : m_p(std::make_unique<Model<std::decay_t<H>>>(std::forward<H>(handler))) {}

  // The storage goes once the handler has run, so a handler may start the next operation.
  void operator()(Args... args) {
    std::unique_ptr<Base> p = std::move(m_p);
    p->call(std::forward<Args>(args)...);
  }

 private:
  struct Base {
    virtual ~Base() = default;
    virtual void call(Args... args) = 0;
  };
  template <class H>
  struct Model final : Base {
    template <class X>
    explicit Model(X&& h) : handler(std::forward<X>(h)) {}
    void call(Args... args) override { std::move(handler)(std::forward<Args>(args)...); }
    H handler;
  };
  std::unique_ptr<Base> m_p;
};

using IoDone = Completion<error_code, std::size_t>;
using Done = Completion<error_code>;

// What AnyStream runs on.
class Transport {
 public:
  virtual ~Transport() = default;
  virtual tcp::socket& socket() = 0;
  virtual void readSome(boost::asio::mutable_buffer buffer, IoDone done) = 0;
  virtual void writeSome(std::vector<boost::asio::const_buffer> buffers, IoDone done) = 0;
  // The end of the connection below the WebSocket layer, once the close frames are exchanged.
  virtual void teardown(boost::beast::role_type role, Done done) = 0;
  // TLS only: the handshake with host, which the certificate must name; done gets "" or the reason.
  virtual void handshake(const std::string& host, std::function<void(const std::string& error)> done) = 0;
};

std::unique_ptr<Transport> makeTcpTransport(boost::asio::io_context& io);
// Verifies the peer against the system's trust store plus caFile (when given).
std::unique_ptr<Transport> makeTlsTransport(boost::asio::io_context& io, const std::string& caFile);

class AnyStream {
 public:
  using executor_type = tcp::socket::executor_type;

  explicit AnyStream(std::unique_ptr<Transport> transport) : m_transport(std::move(transport)) {}

  executor_type get_executor() { return m_transport->socket().get_executor(); }
  Transport& transport() { return *m_transport; }

  // A read fills the first buffer that has room; a short read is allowed of any stream.
  template <class MutableBuffers, class Handler>
  void async_read_some(const MutableBuffers& buffers, Handler&& handler) {
    boost::asio::mutable_buffer first;
    for (auto it = boost::asio::buffer_sequence_begin(buffers); it != boost::asio::buffer_sequence_end(buffers); ++it) {
      if (boost::asio::mutable_buffer(*it).size() > 0) {
        first = *it;
        break;
      }
    }
    m_transport->readSome(first, IoDone(std::forward<Handler>(handler)));
  }

  // A write takes up to kMaxBuffers pieces at a time; the caller writes the rest next.
  template <class ConstBuffers, class Handler>
  void async_write_some(const ConstBuffers& buffers, Handler&& handler) {
    std::vector<boost::asio::const_buffer> pieces;
    for (auto it = boost::asio::buffer_sequence_begin(buffers);
         it != boost::asio::buffer_sequence_end(buffers) && pieces.size() < kMaxBuffers; ++it) {
      boost::asio::const_buffer b(*it);
      if (b.size() > 0) pieces.push_back(b);
    }
    m_transport->writeSome(std::move(pieces), IoDone(std::forward<Handler>(handler)));
  }

  friend void beast_close_socket(AnyStream& stream) {
    error_code ignored;
    stream.m_transport->socket().close(ignored);
  }

 private:
  static constexpr size_t kMaxBuffers = 16;
  std::unique_ptr<Transport> m_transport;
};

template <class Handler>
void async_teardown(boost::beast::role_type role, AnyStream& stream, Handler&& handler) {
  stream.transport().teardown(role, Done(std::forward<Handler>(handler)));
}

}  // namespace ws

struct WsConnection::Parts {
  Parts(NetIo& io, const SocketUrl& url, const WebSocketOptions& options);

  NetIo& io;
  SocketUrl url;
  WebSocketOptions options;
  ws::tcp::resolver resolver;
  boost::beast::websocket::stream<ws::AnyStream> stream;
  boost::beast::flat_buffer buffer;
  bool cancelled { false };
};

}  // namespace platform
