#include "platform/net/ws/WebSocket.h"

#include <openssl/ssl.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <charconv>
#include <deque>

#include "platform/log/Log.h"
#include "platform/net/ws/NetIo.h"

namespace platform {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

SocketUrl parseSocketUrl(const std::string& url) {
  SocketUrl out;
  std::string_view rest = url;
  if (rest.starts_with("wss://")) {
    out.secure = true;
    rest.remove_prefix(6);
  } else if (rest.starts_with("ws://")) {
    rest.remove_prefix(5);
  } else {
    out.error = "not a ws:// or wss:// address: " + url;
    return out;
  }
  size_t slash = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, slash);
  std::string_view target = slash == std::string_view::npos ? std::string_view {} : rest.substr(slash);
  if (size_t hash = target.find('#'); hash != std::string_view::npos) target = target.substr(0, hash);
  if (authority.find('@') != std::string_view::npos) {
    out.error = "user names in socket addresses are not supported: " + url;
    return out;
  }
  std::string_view host = authority;
  std::string_view port;
  if (authority.starts_with("[")) {  // [v6 address]:port
    size_t close = authority.find(']');
    if (close == std::string_view::npos) {
      out.error = "bad host in " + url;
      return out;
    }
    host = authority.substr(1, close - 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') {
        out.error = "bad host in " + url;
        return out;
      }
      port = after.substr(1);
    }
  } else if (size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (host.empty()) {
    out.error = "no host in " + url;
    return out;
  }
  out.port = out.secure ? 443 : 80;
  if (!port.empty()) {
    unsigned value = 0;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (ec != std::errc {} || end != port.data() + port.size() || value == 0 || value > 65535) {
      out.error = "bad port in " + url;
      return out;
    }
    out.port = static_cast<uint16_t>(value);
  }
  out.host = std::string(host);
  out.target = target.empty() ? "/" : std::string(target);
  if (out.target[0] == '?') out.target.insert(0, "/");
  out.ok = true;
  return out;
}

// One connection. Its handlers hold it alive; the WebSocket that made it can leave at any time (abandon), after
// which the handlers still run to their end but tell nobody.
class WebSocket::Session : public std::enable_shared_from_this<WebSocket::Session> {
 public:
  // io outlives the session: the WebSocket holds both, and once it is gone the session lives only in io's handlers.
  Session(WebSocket* owner, NetIo& io, const WebSocketOptions& options)
      : m_owner(owner), m_io(&io), m_options(options), m_resolver(io.context()) {}

  ~Session() { clearTimer(); }

  State state() const { return m_state; }

  void start(const std::string& url) {
    m_state = State::Connecting;
    SocketUrl u = parseSocketUrl(url);
    if (!u.ok) {
      asio::post(m_io->context(), [self = shared_from_this(), error = u.error] { self->fail(error); });
      return;
    }
    m_url = u;
    if (u.secure) {
      m_ssl = std::make_unique<ssl::context>(ssl::context::tls_client);
      m_ssl->set_default_verify_paths();
      if (!m_options.caFile.empty()) {
        error_code ec;
        m_ssl->load_verify_file(m_options.caFile, ec);
        if (ec) Log::warning("WebSocket: cannot read CA file " + m_options.caFile + ": " + ec.message());
      }
      m_ssl->set_verify_mode(ssl::verify_peer);
      m_tls = std::make_unique<websocket::stream<ssl::stream<beast::tcp_stream>>>(m_io->context(), *m_ssl);
    } else {
      m_plain = std::make_unique<websocket::stream<beast::tcp_stream>>(m_io->context());
    }
    visit([this](auto& ws) { configure(ws); });
    if (m_options.connectTimeoutMs > 0) {
      std::weak_ptr<Session> weak = shared_from_this();
      m_timer = m_io->runtime().setTimeout(m_options.connectTimeoutMs, [weak] {
        if (auto self = weak.lock()) {
          self->m_timer = 0;
          if (self->m_state == State::Connecting) self->fail("connection timed out");
        }
      });
    }
    m_resolver.async_resolve(u.host, std::to_string(u.port),
                             [self = shared_from_this()](error_code ec, tcp::resolver::results_type results) {
                               self->onResolved(ec, std::move(results));
                             });
  }

  bool write(std::string data, bool binary) {
    if (m_state != State::Open) return false;
    m_queue.push_back({ binary ? Out::Binary : Out::Text, std::move(data), 0 });
    pump();
    return true;
  }

  void close(int code, const std::string& reason) {
    if (m_state == State::Connecting) {
      cancel();
      m_state = State::Closing;
      asio::post(m_io->context(), [self = shared_from_this()] {
        self->finish(close_code::ABNORMAL, "closed before open");
      });
      return;
    }
    if (m_state != State::Open) return;
    m_state = State::Closing;
    m_queue.push_back({ Out::Close, reason, code });
    pump();
  }

  // The owner is gone or starts over: stop everything, tell nobody.
  void abandon() {
    m_owner = nullptr;
    m_state = State::Closed;
    cancel();
  }

 private:
  struct Out {
    enum Kind { Text, Binary, Close } kind;
    std::string data;
    int code;
  };

  template <class F>
  void visit(F&& f) {
    if (m_tls) f(*m_tls);
    else if (m_plain) f(*m_plain);
  }

  template <class Ws>
  void configure(Ws& ws) {
    websocket::stream_base::timeout timeouts {};
    timeouts.handshake_timeout = std::chrono::seconds(10);  // closing handshake; opening is bounded by our timer
    timeouts.idle_timeout = websocket::stream_base::none();
    timeouts.keep_alive_pings = false;
    ws.set_option(timeouts);
    ws.read_message_max(m_options.maxMessageBytes);
    ws.auto_fragment(false);
    auto origin = m_options.origin;
    auto headers = m_options.headers;
    ws.set_option(websocket::stream_base::decorator([origin, headers](websocket::request_type& req) {
      req.set(beast::http::field::user_agent, "Duskwarden-client");
      if (!origin.empty()) req.set(beast::http::field::origin, origin);
      for (const auto& [name, value] : headers) req.set(name, value);
    }));
  }

  void onResolved(error_code ec, tcp::resolver::results_type results) {
    if (m_state != State::Connecting) return;
    if (ec) return fail("cannot resolve " + m_url.host + ": " + ec.message());
    visit([&](auto& ws) {
      beast::get_lowest_layer(ws).async_connect(
          results, [self = shared_from_this()](error_code ec, const tcp::endpoint&) { self->onConnected(ec); });
    });
  }

  void onConnected(error_code ec) {
    if (m_state != State::Connecting) return;
    if (ec) return fail("cannot connect to " + m_url.host + ":" + std::to_string(m_url.port) + ": " + ec.message());
    if (!m_tls) return wsHandshake();
    auto& stream = m_tls->next_layer();
    // Server name for virtual hosts, and the certificate must name this host.
    if (!SSL_set_tlsext_host_name(stream.native_handle(), m_url.host.c_str()))
      return fail("TLS: cannot set the server name");
    stream.set_verify_callback(ssl::host_name_verification(m_url.host));
    stream.async_handshake(ssl::stream_base::client, [self = shared_from_this()](error_code ec) {
      if (self->m_state != State::Connecting) return;
      if (ec) return self->fail("TLS handshake with " + self->m_url.host + " failed: " + describe(ec));
      self->wsHandshake();
    });
  }

  void wsHandshake() {
    std::string host = m_url.host;
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    if (m_url.port != (m_url.secure ? 443 : 80)) host += ":" + std::to_string(m_url.port);
    visit([&](auto& ws) {
      ws.async_handshake(host, m_url.target, [self = shared_from_this()](error_code ec) { self->onHandshake(ec); });
    });
  }

  void onHandshake(error_code ec) {
    if (m_state != State::Connecting) return;
    if (ec) return fail("WebSocket handshake with " + m_url.host + " failed: " + ec.message());
    clearTimer();
    m_state = State::Open;
    notify([](WebSocket& o) {
      if (auto f = o.onOpen) f();
    });
    if (m_state == State::Open || m_state == State::Closing) read();
  }

  void read() {
    visit([&](auto& ws) {
      ws.async_read(m_buffer, [self = shared_from_this()](error_code ec, size_t) { self->onRead(ec); });
    });
  }

  void onRead(error_code ec) {
    if (m_state == State::Closed) return;
    if (ec) return onReadError(ec);
    std::string data = beast::buffers_to_string(m_buffer.data());
    m_buffer.consume(m_buffer.size());
    bool binary = false;
    visit([&](auto& ws) { binary = !ws.got_text(); });
    notify([&](WebSocket& o) {
      if (auto f = o.onMessage) f(data, binary);
    });
    if (m_state == State::Open || m_state == State::Closing) read();
  }

  void onReadError(error_code ec) {
    if (ec == websocket::error::closed) return finishWithPeerReason();
    if (ec == websocket::error::message_too_big || ec == websocket::error::buffer_overflow)
      return fail("message larger than " + std::to_string(m_options.maxMessageBytes) + " bytes", close_code::TOO_BIG);
    if (ec == websocket::condition::protocol_violation)
      return fail("broken frame from " + m_url.host + ": " + ec.message(), close_code::PROTOCOL_ERROR);
    // Our closing handshake takes over the read; its completion ends the connection.
    if (m_state == State::Closing && ec == asio::error::operation_aborted) return;
    fail("connection to " + m_url.host + " lost: " + ec.message());
  }

  void finishWithPeerReason() {
    int code = close_code::NORMAL;
    std::string reason;
    visit([&](auto& ws) {
      if (ws.reason().code != websocket::close_code::none) code = int(ws.reason().code);
      reason = std::string(ws.reason().reason.c_str());
    });
    finish(code, reason);
  }

  void pump() {
    if (m_writing || m_queue.empty() || m_state == State::Closed) return;
    m_writing = true;
    Out& out = m_queue.front();
    if (out.kind == Out::Close) {
      websocket::close_reason reason(static_cast<websocket::close_code>(out.code), out.data);
      visit([&](auto& ws) {
        ws.async_close(reason, [self = shared_from_this()](error_code ec) {
          self->m_writing = false;
          self->m_queue.clear();
          if (self->m_state != State::Closing) return;
          if (ec) return self->finish(close_code::ABNORMAL, "");
          self->finishWithPeerReason();
        });
      });
      return;
    }
    visit([&](auto& ws) {
      ws.binary(out.kind == Out::Binary);
      ws.async_write(asio::buffer(out.data), [self = shared_from_this()](error_code ec, size_t) {
        self->m_writing = false;
        if (self->m_state == State::Closed) return;
        if (ec) return self->fail("send to " + self->m_url.host + " failed: " + ec.message());
        self->m_queue.pop_front();
        self->pump();
      });
    });
  }

  static std::string describe(error_code ec) {
    std::string text = ec.message();
    if (ec.category() == asio::error::get_ssl_category()) {
      char buf[256];
      ERR_error_string_n(static_cast<unsigned long>(ec.value()), buf, sizeof buf);
      if (text.empty() || text == "unknown error") text = buf;
    }
    return text;
  }

  void fail(const std::string& error, int code = close_code::ABNORMAL) {
    if (m_state == State::Closed) return;
    std::string text = error;
    cancel();
    m_state = State::Closed;
    notify([&](WebSocket& o) {
      if (auto f = o.onError) f(text);
    });
    notify([&](WebSocket& o) {
      if (auto f = o.onClose) f(code, "");
    });
  }

  void finish(int code, const std::string& reason) {
    if (m_state == State::Closed) return;
    cancel();
    m_state = State::Closed;
    notify([&](WebSocket& o) {
      if (auto f = o.onClose) f(code, reason);
    });
  }

  // Calls into the owner with a copy of its callback, so the callback may replace itself or destroy the owner.
  template <class F>
  void notify(F&& f) {
    if (!m_owner) return;
    auto keep = shared_from_this();
    f(*m_owner);
  }

  void cancel() {
    clearTimer();
    m_resolver.cancel();
    visit([](auto& ws) {
      error_code ignored;
      beast::get_lowest_layer(ws).socket().close(ignored);
    });
    // A message being written stays until its handler has run: the write may still refer to it.
    if (m_writing && !m_queue.empty()) m_queue.erase(m_queue.begin() + 1, m_queue.end());
    else m_queue.clear();
  }

  void clearTimer() {
    if (m_timer) m_io->runtime().clearTimer(m_timer);
    m_timer = 0;
  }

  WebSocket* m_owner;
  NetIo* m_io;
  WebSocketOptions m_options;
  SocketUrl m_url;
  State m_state { State::Idle };
  tcp::resolver m_resolver;
  std::unique_ptr<ssl::context> m_ssl;
  std::unique_ptr<websocket::stream<ssl::stream<beast::tcp_stream>>> m_tls;
  std::unique_ptr<websocket::stream<beast::tcp_stream>> m_plain;
  beast::flat_buffer m_buffer;
  std::deque<Out> m_queue;
  bool m_writing { false };
  TimerId m_timer { 0 };
};

WebSocket::WebSocket(Runtime& runtime, WebSocketOptions options)
    : m_runtime(runtime), m_options(std::move(options)) {}

WebSocket::~WebSocket() {
  if (m_session) m_session->abandon();
}

void WebSocket::connect(const std::string& url) {
  if (m_session) m_session->abandon();
  m_url = url;
  if (!m_io) m_io = NetIo::forRuntime(m_runtime);
  m_session = std::make_shared<Session>(this, *m_io, m_options);
  m_session->start(url);
}

bool WebSocket::send(std::string text) { return m_session && m_session->write(std::move(text), false); }

bool WebSocket::sendBinary(std::string bytes) { return m_session && m_session->write(std::move(bytes), true); }

void WebSocket::close(int code, const std::string& reason) {
  if (m_session) m_session->close(code, reason);
}

WebSocket::State WebSocket::state() const { return m_session ? m_session->state() : State::Idle; }

}  // namespace platform
