// The opening handshake of a WebSocket connection (an HTTP upgrade over the connected stream).
#include <boost/beast/websocket.hpp>

#include "platform/net/ws/WsStream.h"

namespace platform {

using ws::error_code;

void WsConnection::handshake(std::function<void(const std::string&)> done) {
  auto* parts = m.get();
  if (parts->cancelled) return done("cancelled");
  std::string host = parts->url.host;
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  if (parts->url.port != (parts->url.secure ? 443 : 80)) host += ":" + std::to_string(parts->url.port);
  parts->stream.async_handshake(host, parts->url.target, [parts, done = std::move(done)](error_code ec) {
    if (ec) return done("WebSocket handshake with " + parts->url.host + " failed: " + ec.message());
    done("");
  });
}

}  // namespace platform
