// Writing WebSocket messages.
#include <boost/beast/websocket.hpp>

#include "platform/net/ws/WsStream.h"

namespace platform {

using ws::error_code;

// The text or binary mark belongs to the stream, so it is set before each write begins. The buffer
// only refers to data; nothing is copied here.
void WsConnection::write(const std::string& data, bool binary, std::function<void(const std::string&)> done) {
  auto* parts = m.get();
  parts->stream.binary(binary);
  parts->stream.async_write(boost::asio::buffer(data), [done = std::move(done)](error_code ec, size_t) {
    done(ec ? ec.message() : std::string());
  });
}

}  // namespace platform
