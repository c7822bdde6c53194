#pragma once
// The socket work of one WebSocket connection: look-up, TCP, TLS, the opening handshake, reads, writes and the
// closing handshake. WebSocket.cpp keeps the connection's state and notices and never sees Beast; Beast stays in
// the files behind this class (see WsStream.h), which compile side by side.
//
// Every completion runs on the NetIo context, from its poll. A completion may arrive after cancel(), with an error;
// after cancel() no further step of an opening is started.
#include <functional>
#include <memory>
#include <string>

#include "platform/net/ws/WebSocket.h"

namespace platform {

class NetIo;

class WsConnection {
 public:
  // How a read ended.
  struct Read {
    enum Kind { Message, Closed, TooBig, Broken, Aborted, Lost } kind { Lost };
    std::string data;  // Message: the message
    bool binary { false };
    std::string detail;  // Broken, Aborted, Lost: what the socket layer said
  };

  // url must be a parsed address (ok); the options are read now.
  WsConnection(NetIo& io, const SocketUrl& url, const WebSocketOptions& options);
  ~WsConnection();
  WsConnection(const WsConnection&) = delete;
  WsConnection& operator=(const WsConnection&) = delete;

  // Looks up the host, connects, runs the TLS handshake (wss) and the opening handshake; done gets "" once open,
  // or the reason it failed.
  void open(std::function<void(const std::string& error)> done);
  // Reads one whole message.
  void read(std::function<void(Read)> done);
  // Writes one message, which must stay as it is until done runs; done gets "" or the reason.
  void write(const std::string& data, bool binary, std::function<void(const std::string& error)> done);
  // Sends a close frame and waits for the peer's; done gets false when that failed.
  void close(int code, const std::string& reason, std::function<void(bool ok)> done);
  // The code and reason of the peer's close frame (NORMAL and "" when it gave none).
  void peerClose(int& code, std::string& reason) const;
  // Stops a look-up and closes the socket; what is pending ends with an error.
  void cancel();

  struct Parts;

 private:
  // The opening handshake, once connected.
  void handshake(std::function<void(const std::string& error)> done);

  std::unique_ptr<Parts> m;
};

}  // namespace platform
