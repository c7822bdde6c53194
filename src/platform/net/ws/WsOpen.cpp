// Opening a WebSocket connection: look-up, TCP connect, TLS, the opening handshake.
#include <boost/asio/connect.hpp>
#include <boost/beast/websocket.hpp>

#include "platform/net/ws/NetIo.h"
#include "platform/net/ws/WsStream.h"

namespace platform {

namespace websocket = boost::beast::websocket;
using ws::error_code;
using ws::tcp;

namespace {

std::unique_ptr<ws::Transport> makeTransport(NetIo& io, const SocketUrl& url, const WebSocketOptions& options) {
  return url.secure ? ws::makeTlsTransport(io.context(), options.caFile) : ws::makeTcpTransport(io.context());
}

}  // namespace

// The stream is built on an unopened socket, so its options, set here, are in place before open()
// starts the handshake.
WsConnection::Parts::Parts(NetIo& io_, const SocketUrl& url_, const WebSocketOptions& options_)
    : io(io_), url(url_), options(options_), resolver(io_.context()), stream(makeTransport(io_, url_, options_)) {
  websocket::stream_base::timeout timeouts {};
  timeouts.handshake_timeout = std::chrono::seconds(10);  // closing handshake; opening is bounded by the caller
  // A connection that stays quiet is never ended for idleness, and no pings are sent to keep it
  // up.
  timeouts.idle_timeout = websocket::stream_base::none();
  timeouts.keep_alive_pings = false;
  stream.set_option(timeouts);
  // A larger message ends the read with an error that read() reports as TooBig.
  stream.read_message_max(options.maxMessageBytes);
  // Each message goes out as one frame instead of being split to fit Beast's write buffer.
  stream.auto_fragment(false);
  // Beast runs this on the upgrade request. It holds its own copies of the values, and set()
  // replaces a field of the same name, so an entry in headers wins over the User-Agent and Origin
  // set before it.
  stream.set_option(websocket::stream_base::decorator(
      [origin = options.origin, headers = options.headers](websocket::request_type& req) {
        req.set(boost::beast::http::field::user_agent, "Duskwarden-client");
        if (!origin.empty()) req.set(boost::beast::http::field::origin, origin);
        for (const auto& [name, value] : headers) req.set(name, value);
      }));
}

WsConnection::WsConnection(NetIo& io, const SocketUrl& url, const WebSocketOptions& options)
    : m(std::make_unique<Parts>(io, url, options)) {}

WsConnection::~WsConnection() = default;

// Runs look-up, TCP connect, TLS for wss and the WebSocket handshake as a chain in which each
// completion starts the next step; the first failure calls done and ends it. The handlers hold
// plain pointers to this object and its parts, so both must outlive whatever is pending.
void WsConnection::open(std::function<void(const std::string&)> done) {
  auto* parts = m.get();
  auto connected = [this, parts, done](error_code ec, const tcp::endpoint&) {
    // Tested before ec because cancel() may come after the connect succeeded but before this
    // handler ran.
    if (parts->cancelled) return done("cancelled");
    if (ec) {
      return done("cannot connect to " + parts->url.host + ":" + std::to_string(parts->url.port) + ": " + ec.message());
    }
    if (!parts->url.secure) return handshake(done);
    parts->stream.next_layer().transport().handshake(parts->url.host, [this, done](const std::string& error) {
      if (!error.empty()) return done(error);
      handshake(done);
    });
  };
  m->resolver.async_resolve(parts->url.host, std::to_string(parts->url.port),
                            [parts, done, connected](error_code ec, tcp::resolver::results_type results) {
                              if (parts->cancelled) return done("cancelled");
                              if (ec) return done("cannot resolve " + parts->url.host + ": " + ec.message());
                              // Tries the resolved endpoints in turn until one accepts, so an
                              // error here means that none did.
                              boost::asio::async_connect(parts->stream.next_layer().transport().socket(), results,
                                                         connected);
                            });
}

void WsConnection::cancel() {
  // The flag catches completions that were already queued, which cancelling the resolver or
  // closing the socket can't call back.
  m->cancelled = true;
  m->resolver.cancel();
  error_code ignored;
  m->stream.next_layer().transport().socket().close(ignored);
}

}  // namespace platform
