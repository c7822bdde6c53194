// Reading WebSocket messages, and how a read can end.
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>

#include "platform/net/ws/WsStream.h"

namespace platform {

namespace websocket = boost::beast::websocket;
using ws::error_code;

// Reads gather in the shared parts->buffer and Beast allows one at a time, so the next may start
// only once this one has completed, for instance from done.
void WsConnection::read(std::function<void(Read)> done) {
  auto* parts = m.get();
  parts->stream.async_read(parts->buffer, [parts, done = std::move(done)](error_code ec, size_t) {
    Read out;
    if (!ec) {
      out.kind = Read::Message;
      out.data = boost::beast::buffers_to_string(parts->buffer.data());
      // The message has been copied out; left in the buffer, it would be joined to the front of
      // the next one.
      parts->buffer.consume(parts->buffer.size());
      out.binary = !parts->stream.got_text();
    } else if (ec == websocket::error::closed) {
      out.kind = Read::Closed;
    } else if (ec == websocket::error::message_too_big || ec == websocket::error::buffer_overflow) {
      out.kind = Read::TooBig;
    } else if (ec == websocket::condition::protocol_violation) {
      // The condition matches Beast's whole group of frame errors, such as a bad opcode, in one
      // comparison.
      out.kind = Read::Broken;
    } else if (ec == boost::asio::error::operation_aborted) {
      out.kind = Read::Aborted;
    } else {
      out.kind = Read::Lost;
    }
    if (ec) out.detail = ec.message();
    done(std::move(out));
  });
}

// Meaningful after a read has ended as Closed, when Beast has stored the peer's close frame.
void WsConnection::peerClose(int& code, std::string& reason) const {
  const auto& why = m->stream.reason();
  code = why.code != websocket::close_code::none ? int(why.code) : close_code::NORMAL;
  reason = std::string(why.reason.c_str());
}

}  // namespace platform
