// A WebSocket connection's TLS transport: the certificate chain is checked against the system's trust store (plus
// an optional extra CA file) and must name the host.
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <boost/asio/ssl.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "platform/log/Log.h"
#include "platform/net/ws/WsStream.h"

namespace platform::ws {

namespace {

namespace ssl = boost::asio::ssl;

// Turns an error into readable text. Some TLS codes have no useful message of their own, so
// OpenSSL's description stands in for an empty or "unknown error" text.
std::string describe(const error_code& ec) {
  std::string text = ec.message();
  if (ec.category() == boost::asio::error::get_ssl_category()) {
    char buf[256];
    ERR_error_string_n(static_cast<unsigned long>(ec.value()), buf, sizeof buf);
    if (text.empty() || text == "unknown error") text = buf;
  }
  return text;
}

// An extra CA file that can't be read is logged but doesn't stop the connection: the system's
// store still applies, and a server signed by the extra CA then fails in the handshake.
std::unique_ptr<ssl::context> makeContext(const std::string& caFile) {
  auto context = std::make_unique<ssl::context>(ssl::context::tls_client);
  context->set_default_verify_paths();
  if (!caFile.empty()) {
    error_code ec;
    context->load_verify_file(caFile, ec);
    if (ec) Log::warning("WebSocket: cannot read CA file " + caFile + ": " + ec.message());
  }
  // Without this a client handshake would go through even when the chain check fails.
  context->set_verify_mode(ssl::verify_peer);
  return context;
}

// Owns one TLS context per connection, so a caFile given for one connection has no effect on the
// others.
class TlsTransport final : public Transport {
 public:
  TlsTransport(boost::asio::io_context& io, const std::string& caFile)
      : m_context(makeContext(caFile)), m_stream(io, *m_context) {}

  // The TCP socket under TLS: open() connects it before the TLS handshake, and cancel() closes it
  // directly.
  tcp::socket& socket() override { return m_stream.next_layer(); }
  void readSome(boost::asio::mutable_buffer buffer, IoDone done) override {
    m_stream.async_read_some(buffer, std::move(done));
  }
  void writeSome(std::vector<boost::asio::const_buffer> buffers, IoDone done) override {
    m_stream.async_write_some(buffers, std::move(done));
  }
  void teardown(boost::beast::role_type role, Done done) override {
    // Shuts down the TLS session first, then the TCP connection below it.
    boost::beast::async_teardown(role, m_stream, std::move(done));
  }
  void handshake(const std::string& host, std::function<void(const std::string&)> done) override {
    // Server name for virtual hosts, and the certificate must name this host.
    if (!SSL_set_tlsext_host_name(m_stream.native_handle(), host.c_str())) {
      // Posted, so that done runs after handshake() has returned, as it does on the asynchronous
      // path.
      boost::asio::post(m_stream.get_executor(), [done = std::move(done)] { done("TLS: cannot set the server name"); });
      return;
    }
    // Must be set before the handshake, during which it is called. It refuses a certificate whose
    // chain check has already failed, and otherwise compares the server's own certificate with
    // host.
    m_stream.set_verify_callback(ssl::host_name_verification(host));
    // Keeps a copy of host for the message, as the caller's string need not last until completion.
    m_stream.async_handshake(ssl::stream_base::client, [done = std::move(done), host](error_code ec) {
      done(ec ? "TLS handshake with " + host + " failed: " + describe(ec) : std::string());
    });
  }

 private:
  std::unique_ptr<ssl::context> m_context;  // before the stream, which refers to it
  ssl::stream<tcp::socket> m_stream;
};

}  // namespace

std::unique_ptr<Transport> makeTlsTransport(boost::asio::io_context& io, const std::string& caFile) {
  return std::make_unique<TlsTransport>(io, caFile);
}

}  // namespace platform::ws
