#pragma once
// A listening socket on the loopback address that feeds lines of text to whoever connects: for local debugging
// tools that follow what the program does. Driven by the runtime's socket context (NetIo), so accepting and
// writing never block the game thread and every notice runs on it. What clients send is read and thrown away;
// a client that closes or fails is dropped. Nothing listens beyond 127.0.0.1.
//
//   auto server = LineServer::listen(runtime, 7777, &error);
//   server->onConnect([](LineServer& s, LineServer::ClientId id) { s.send(id, "hello"); });
//   server->broadcast("a line");   // written with a line feed to every connected client
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Runtime;

class LineServer {
 public:
  using ClientId = uint64_t;
  using ConnectHandler = std::function<void(LineServer&, ClientId)>;

  // Binds 127.0.0.1:port and listens; null (with the reason in error) when the port cannot be bound. Port 0 takes
  // any free one. The runtime must outlive the server.
  static std::unique_ptr<LineServer> listen(Runtime& runtime, uint16_t port, std::string* error = nullptr);
  ~LineServer();
  LineServer(const LineServer&) = delete;
  LineServer& operator=(const LineServer&) = delete;

  uint16_t port() const;
  // Called on the game thread for each client that connects, before any broadcast reaches it.
  void onConnect(ConnectHandler handler);
  // The text and a line feed, to one client or to all; false when that client is gone.
  bool send(ClientId client, std::string_view line);
  void broadcast(std::string_view line);
  size_t clientCount() const;
  // Stops listening and drops every client.
  void close();

  struct State;

 private:
  explicit LineServer(std::shared_ptr<State> state);
  std::shared_ptr<State> m_state;
};

}  // namespace platform
