// The closing handshake of a WebSocket connection.
#include <boost/beast/websocket.hpp>

#include "platform/net/ws/WsStream.h"

namespace platform {

namespace websocket = boost::beast::websocket;
using ws::error_code;

void WsConnection::close(int code, const std::string& reason, std::function<void(bool)> done) {
  websocket::close_reason why(static_cast<websocket::close_code>(code), reason);
  m->stream.async_close(why, [done = std::move(done)](error_code ec) { done(!ec); });
}

}  // namespace platform
