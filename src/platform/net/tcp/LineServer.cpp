/*
 * Accepts loopback connections and writes queued lines to them through asynchronous operations on
 * the shared NetIo context. LineServer is a thin shell around State, which owns the acceptor and
 * the map of clients. Completion handlers hold State weakly, so they end quietly once the server
 * is gone, but hold their Client strongly, so its buffers outlast the operation using them. A
 * client leaves the map through drop(), whether a read failed, a write failed or the server
 * closed.
 */
#include "platform/net/tcp/LineServer.h"

#include <array>
#include <deque>
#include <map>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

#include "platform/net/ws/NetIo.h"

namespace platform {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

struct Client : std::enable_shared_from_this<Client> {
  explicit Client(tcp::socket s) : socket(std::move(s)) {}
  tcp::socket socket;
  // The front element must not move or change while its write runs; appending to a deque leaves
  // references to existing elements valid.
  std::deque<std::string> queue;  // lines waiting, the first one being written
  std::array<char, 512> scratch {};
  bool open { true };
};

}  // namespace

struct LineServer::State : std::enable_shared_from_this<LineServer::State> {
  explicit State(std::shared_ptr<NetIo> netIo) : io(std::move(netIo)), acceptor(io->context()) {}

  // Declared before the acceptor and the clients so that it is destroyed after them: their sockets
  // need the context.
  std::shared_ptr<NetIo> io;
  tcp::acceptor acceptor;
  std::map<ClientId, std::shared_ptr<Client>> clients;
  ClientId nextId { 1 };
  ConnectHandler onConnect;
  LineServer* owner { nullptr };

  // Handles one connection and then starts the next accept. The chain ends when the acceptor has
  // been closed or State is gone.
  void accept() {
    acceptor.async_accept([weak = weak_from_this()](error_code ec, tcp::socket socket) {
      auto self = weak.lock();
      if (!self || !self->acceptor.is_open()) return;
      if (!ec) {
        const ClientId id = self->nextId++;
        auto client = std::make_shared<Client>(std::move(socket));
        // The client is registered before onConnect runs, so the handler can already send to this
        // id.
        self->clients[id] = client;
        self->readAndDiscard(id, client);
        if (self->onConnect && self->owner) self->onConnect(*self->owner, id);
      }
      self->accept();
    });
  }

  // Reading tells when the client goes; what it says is not used.
  void readAndDiscard(ClientId id, const std::shared_ptr<Client>& client) {
    client->socket.async_read_some(asio::buffer(client->scratch),
                                   [weak = weak_from_this(), id, client](error_code ec, size_t) {
                                     auto self = weak.lock();
                                     if (!self) return;
                                     if (ec) {
                                       self->drop(id);
                                       return;
                                     }
                                     self->readAndDiscard(id, client);
                                   });
  }

  // Writes the front line and, when done, goes on with the next, so one write per client is under
  // way and lines cannot interleave.
  void write(ClientId id, const std::shared_ptr<Client>& client) {
    asio::async_write(client->socket, asio::buffer(client->queue.front()),
                      [weak = weak_from_this(), id, client](error_code ec, size_t) {
                        auto self = weak.lock();
                        // After drop() the handler still runs, with an error or a late success,
                        // and must leave the closed client alone.
                        if (!self || !client->open) return;
                        if (ec) {
                          self->drop(id);
                          return;
                        }
                        client->queue.pop_front();
                        if (!client->queue.empty()) self->write(id, client);
                      });
  }

  bool send(ClientId id, std::string_view line) {
    auto it = clients.find(id);
    if (it == clients.end()) return false;
    const std::shared_ptr<Client>& client = it->second;
    client->queue.emplace_back(std::string(line) + "\n");
    // A size of 1 means the queue was empty and no write is running. With three quick sends the
    // first starts writing, and the completion handler takes up the other two. True therefore
    // means queued, not delivered.
    if (client->queue.size() == 1) write(id, client);
    return true;
  }

  void drop(ClientId id) {
    auto it = clients.find(id);
    if (it == clients.end()) return;
    // This copy keeps the client alive after its map entry is erased. Closing the socket makes
    // pending operations complete with an error; their own calls to drop() then find no entry and
    // return.
    std::shared_ptr<Client> client = it->second;
    clients.erase(it);
    client->open = false;
    error_code ignored;
    client->socket.shutdown(tcp::socket::shutdown_both, ignored);
    client->socket.close(ignored);
  }

  void close() {
    error_code ignored;
    acceptor.close(ignored);
    while (!clients.empty()) drop(clients.begin()->first);
  }
};

std::unique_ptr<LineServer> LineServer::listen(Runtime& runtime, uint16_t port, std::string* error) {
  auto state = std::make_shared<State>(NetIo::forRuntime(runtime));
  error_code ec;
  const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
  // Each step runs if the ones before it succeeded, so ec holds the first failure.
  state->acceptor.open(endpoint.protocol(), ec);
  if (!ec) state->acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) state->acceptor.bind(endpoint, ec);
  if (!ec) state->acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    if (error) *error = ec.message();
    return nullptr;
  }
  std::unique_ptr<LineServer> server(new LineServer(state));
  // The owner is set before accepting starts. Handlers run later from the context's poll, so the
  // caller still has time to install onConnect after this returns.
  state->owner = server.get();
  state->accept();
  return server;
}

LineServer::LineServer(std::shared_ptr<State> state) : m_state(std::move(state)) {}

LineServer::~LineServer() {
  // Cleared first so that no later handler can pass a destroyed server to onConnect.
  m_state->owner = nullptr;
  m_state->close();
}

uint16_t LineServer::port() const {
  error_code ec;
  auto endpoint = m_state->acceptor.local_endpoint(ec);
  // Gives the port the system picked when 0 was asked for, and 0 once the acceptor is closed.
  return ec ? 0 : endpoint.port();
}

void LineServer::onConnect(ConnectHandler handler) { m_state->onConnect = std::move(handler); }

bool LineServer::send(ClientId client, std::string_view line) { return m_state->send(client, line); }

void LineServer::broadcast(std::string_view line) {
  // Newest first, as a client dropped on the way leaves the ones before it in place.
  std::vector<ClientId> ids;
  for (const auto& entry : m_state->clients) ids.push_back(entry.first);
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) m_state->send(*it, line);
}

// A departed client still counts until its pending read or write reports the error.
size_t LineServer::clientCount() const { return m_state->clients.size(); }

void LineServer::close() { m_state->close(); }

}  // namespace platform
