/*
 * Parses socket addresses and runs a WebSocket connection as a state machine: Idle, Connecting,
 * Open, Closing, Closed. The public WebSocket forwards to a Session, which does the work and
 * reports back through notify(). Outgoing messages and the close request share one queue that
 * pump() empties one entry at a time, while read() restarts itself after each message. A
 * connection ends through fail() or finish(), which report onClose, or through abandon(), which
 * reports nothing. Handlers can arrive after the end, so they check the state before acting.
 */
#include "platform/net/ws/WebSocket.h"

#include <boost/asio/post.hpp>
#include <charconv>
#include <deque>

#include "platform/net/ws/NetIo.h"
#include "platform/net/ws/WsConnection.h"

namespace platform {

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
  // A fragment is meaningful to the client alone and is not part of an HTTP request, so it is cut
  // off.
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
    // For [::1]:80 the bracket closes at index 4, which leaves ::1 as host and :80 after it. The
    // brackets are needed because the address itself contains colons.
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
    // The end check refuses trailing characters such as 80x. The upper limit matters for the cast
    // below, where 70000 would wrap to 4464.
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
      : m_owner(owner), m_io(&io), m_options(options) {}

  ~Session() { clearTimer(); }

  State state() const { return m_state; }

  void start(const std::string& url) {
    m_state = State::Connecting;
    SocketUrl u = parseSocketUrl(url);
    if (!u.ok) {
      // The failure is posted rather than reported here, so the callbacks run after connect() has
      // returned, as they do for other failures.
      post([error = u.error](Session& self) { self.fail(error); });
      return;
    }
    m_url = u;
    m_conn = std::make_unique<WsConnection>(*m_io, u, m_options);
    if (m_options.connectTimeoutMs > 0) {
      // The timer holds the session weakly, so a pending timeout does not keep an abandoned
      // connection alive.
      std::weak_ptr<Session> weak = shared_from_this();
      m_timer = m_io->runtime().setTimeout(m_options.connectTimeoutMs, [weak] {
        if (auto self = weak.lock()) {
          // The timer has fired, so its id is forgotten before fail() reaches clearTimer().
          self->m_timer = 0;
          if (self->m_state == State::Connecting) self->fail("connection timed out");
        }
      });
    }
    m_conn->open([self = shared_from_this()](const std::string& error) { self->onOpened(error); });
  }

  // True means the message was queued; a later write error arrives through onError and onClose.
  // Outside Open nothing is queued.
  bool write(std::string data, bool binary) {
    if (m_state != State::Open) return false;
    m_queue.push_back({ binary ? Out::Binary : Out::Text, std::move(data), 0 });
    pump();
    return true;
  }

  void close(int code, const std::string& reason) {
    if (m_state == State::Connecting) {
      // Cancelling may still bring the open handler, which ignores the result because the state is
      // no longer Connecting. The posted finish() reports the end instead.
      cancel();
      m_state = State::Closing;
      post([](Session& self) { self.finish(close_code::ABNORMAL, "closed before open"); });
      return;
    }
    if (m_state != State::Open) return;
    m_state = State::Closing;
    // The close request goes behind the messages already queued, so those are sent first. Nothing
    // can follow it, since write() refuses data once the state is Closing.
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

  // Runs f on the network context later, keeping the session alive till then.
  template <class F>
  void post(F f) {
    boost::asio::post(m_io->context(), [self = shared_from_this(), f = std::move(f)] { f(*self); });
  }

  void onOpened(const std::string& error) {
    // The attempt may have timed out, been closed or been abandoned in the meantime.
    if (m_state != State::Connecting) return;
    if (!error.empty()) return fail(error);
    clearTimer();
    m_state = State::Open;
    notify([](WebSocket& o) {
      if (auto f = o.onOpen) f();
    });
    // The callback may have closed or abandoned this session, so the state is checked again before
    // reading. Reading goes on in Closing, so messages that arrive before the close handshake
    // takes over are still delivered.
    if (m_state == State::Open || m_state == State::Closing) read();
  }

  void read() {
    m_conn->read([self = shared_from_this()](WsConnection::Read r) { self->onRead(std::move(r)); });
  }

  // Handles one read result and, after a message, asks for the next one, so a second read does not
  // start until onMessage has returned. An orderly close by the peer reports onClose alone;
  // oversized, broken and lost connections report onError first.
  void onRead(WsConnection::Read r) {
    if (m_state == State::Closed) return;
    switch (r.kind) {
      case WsConnection::Read::Message: break;
      case WsConnection::Read::Closed: return finishWithPeerReason();
      case WsConnection::Read::TooBig:
        return fail("message larger than " + std::to_string(m_options.maxMessageBytes) + " bytes", close_code::TOO_BIG);
      case WsConnection::Read::Broken:
        return fail("broken frame from " + m_url.host + ": " + r.detail, close_code::PROTOCOL_ERROR);
      case WsConnection::Read::Aborted:
        // Our closing handshake takes over the read; its completion ends the connection.
        if (m_state == State::Closing) return;
        [[fallthrough]];
      case WsConnection::Read::Lost: return fail("connection to " + m_url.host + " lost: " + r.detail);
    }
    notify([&](WebSocket& o) {
      if (auto f = o.onMessage) f(r.data, r.binary);
    });
    if (m_state == State::Open || m_state == State::Closing) read();
  }

  void finishWithPeerReason() {
    int code = close_code::NORMAL;
    std::string reason;
    m_conn->peerClose(code, reason);
    finish(code, reason);
  }

  // Starts the front entry unless one is already under way. Called after each queue addition and
  // again from the write handler, which keeps the queue moving.
  void pump() {
    if (m_writing || m_queue.empty() || m_state == State::Closed) return;
    m_writing = true;
    Out& out = m_queue.front();
    if (out.kind == Out::Close) {
      m_conn->close(out.code, out.data, [self = shared_from_this()](bool ok) {
        self->m_writing = false;
        self->m_queue.clear();
        // The read side may have ended the connection first; returning here prevents a second
        // onClose.
        if (self->m_state != State::Closing) return;
        if (!ok) return self->finish(close_code::ABNORMAL, "");
        self->finishWithPeerReason();
      });
      return;
    }
    // The message stays at the front of the queue until its write has ended.
    m_conn->write(out.data, out.kind == Out::Binary, [self = shared_from_this()](const std::string& error) {
      self->m_writing = false;
      if (self->m_state == State::Closed) return;
      if (!error.empty()) return self->fail("send to " + self->m_url.host + " failed: " + error);
      // Popped before the next pump(), which would otherwise send the same message again.
      self->m_queue.pop_front();
      self->pump();
    });
  }

  void fail(const std::string& error, int code = close_code::ABNORMAL) {
    if (m_state == State::Closed) return;
    // The copy keeps the text independent of whatever cancel() does to the string passed in.
    std::string text = error;
    cancel();
    // Set before the callbacks so that they see Closed, and so that handlers still pending do not
    // report a second end.
    m_state = State::Closed;
    notify([&](WebSocket& o) {
      if (auto f = o.onError) f(text);
    });
    // A separate notify() because onError may destroy the socket or connect again. Either one
    // abandons this session and clears m_owner, and onClose is then skipped.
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
    // The callback may destroy the owner and with it the owner's reference to this session; keep
    // holds the session until the call has returned.
    auto keep = shared_from_this();
    f(*m_owner);
  }

  // Stops the timer and the connection but reports nothing; the callers set the state and notify.
  // It also works before m_conn exists, as after a bad address.
  void cancel() {
    clearTimer();
    if (m_conn) m_conn->cancel();
    // A message being written stays until its handler has run: the write may still refer to it.
    if (m_writing && !m_queue.empty())
      m_queue.erase(m_queue.begin() + 1, m_queue.end());
    else
      m_queue.clear();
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
  std::unique_ptr<WsConnection> m_conn;
  std::deque<Out> m_queue;
  bool m_writing { false };
  TimerId m_timer { 0 };
};

WebSocket::WebSocket(Runtime& runtime, WebSocketOptions options) : m_runtime(runtime), m_options(std::move(options)) {}

WebSocket::~WebSocket() {
  // Handlers may keep the session alive beyond this point, so it must forget its owner first.
  if (m_session) m_session->abandon();
}

void WebSocket::connect(const std::string& url) {
  // The old connection ends without an onClose, so its late events cannot be mistaken for those of
  // the new one.
  if (m_session) m_session->abandon();
  m_url = url;
  if (!m_io) m_io = NetIo::forRuntime(m_runtime);
  // The session must belong to a shared_ptr before start(), which calls shared_from_this().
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
