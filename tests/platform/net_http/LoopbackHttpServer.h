/*
 * An acceptor thread takes connections and starts a thread for each, which runs serve(): read the
 * head, read the body, call the handler, wait, reply, repeat. The mutex guards the client list and
 * the per-path counts, while the plain counters and the stop flag are atomics that tests can read
 * at any moment. Shutting down works by setting the flag and then shutting the sockets, which
 * wakes threads blocked in accept or recv.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the HTTP client and asset loader tests: one thread per connection,
// keep-alive, Content-Length bodies. The handler runs on the connection's thread and may stall or fail on purpose;
// the server counts connections and the requests in progress at once.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackHttpServer {
 public:
  struct Request {
    std::string method, path;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
  };
  struct Response {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    int delayMs = 0;  // before anything is sent
    int stallAfterMs = -1;  // >= 0: send headers and half the body, then go quiet this long
  };
  using Handler = std::function<Response(const Request&)>;

  // The address leaves the port at 0, so the kernel picks a free one and getsockname reads it
  // back. The acceptor starts last, when the socket is listening and the port is known.
  explicit LoopbackHttpServer(Handler handler) : m_handler(std::move(handler)) {
    m_listen = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(m_listen, 64);
    socklen_t len = sizeof addr;
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
  }

  // The order matters. The flag is set first so that woken threads leave their loops, and the
  // acceptor is joined before the lists are used so that no client or thread can be added any
  // more. The lock is released before the joins because each connection thread needs it in
  // finishClient().
  ~LoopbackHttpServer() {
    m_stop = true;
    shutdown(m_listen, SHUT_RDWR);
    close(m_listen);
    m_acceptor.join();
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      for (int fd : m_clients) shutdown(fd, SHUT_RDWR);
    }
    for (auto& t : m_threads) t.join();
  }

  int port() const { return m_port; }
  std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
  int connections() const { return m_connections; }
  int maxConcurrent() const { return m_maxActive; }
  int requests() const { return m_requests; }
  // Looking up a path that was never requested inserts a count of 0, which is why this needs the
  // lock and is not const.
  int requestsFor(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_perPath[path];
  }

 private:
  void acceptLoop() {
    while (!m_stop) {
      int fd = accept(m_listen, nullptr, nullptr);
      if (fd < 0) return;
      std::lock_guard<std::mutex> lock(m_mutex);
      ++m_connections;
      m_clients.push_back(fd);
      // Started under the lock, so the new thread cannot remove its descriptor from the list
      // before this step is over. Finished threads stay in the vector until the destructor joins
      // them.
      m_threads.emplace_back([this, fd] { serve(fd); });
    }
  }

  // Sleeps in small steps so that stopping the server is not held up.
  void pause(int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!m_stop && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  // send may take only part of the data, so the loop continues from what was accepted.
  // MSG_NOSIGNAL turns a write to a closed peer into an error; without it SIGPIPE would end the
  // test process.
  static bool sendAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
      ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

  void serve(int fd) {
    // Lives across requests on the connection, because one recv can bring the end of one request
    // together with the start of the next.
    std::string buffer;
    char chunk[16384];
    while (!m_stop) {
      size_t end;
      while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
        ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return finishClient(fd);
        buffer.append(chunk, static_cast<size_t>(n));
      }
      Request req;
      std::string head = buffer.substr(0, end);
      buffer.erase(0, end + 4);
      size_t lineEnd = head.find("\r\n");
      std::string first = head.substr(0, lineEnd);
      // The path lies between the first and the last space: in "GET /text HTTP/1.1" they are at 3
      // and 9, which gives the 5 characters from position 4, "/text".
      size_t s1 = first.find(' '), s2 = first.rfind(' ');
      req.method = first.substr(0, s1);
      req.path = first.substr(s1 + 1, s2 - s1 - 1);
      // A head without a line break has no headers, and the loop below is then skipped.
      size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
      while (pos < head.size()) {
        size_t next = head.find("\r\n", pos);
        if (next == std::string::npos) next = head.size();
        std::string line = head.substr(pos, next - pos);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
          std::string name = line.substr(0, colon);
          std::transform(name.begin(), name.end(), name.begin(), ::tolower);
          // Only the spaces before the value are dropped, so "X-Token: t1" is stored as x-token
          // with "t1". A repeated header replaces the earlier one.
          size_t v = line.find_first_not_of(' ', colon + 1);
          req.headers[name] = v == std::string::npos ? "" : line.substr(v);
        }
        pos = next + 2;
      }
      size_t length = req.headers.count("content-length") ? std::stoul(req.headers["content-length"]) : 0;
      // Part or all of the body may already have come in with the head, so only the missing bytes
      // are read.
      while (buffer.size() < length) {
        ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return finishClient(fd);
        buffer.append(chunk, static_cast<size_t>(n));
      }
      req.body = buffer.substr(0, length);
      buffer.erase(0, length);

      int active = ++m_active;
      int seen = m_maxActive;
      // Raises the maximum without a lock. A failed exchange reloads seen: with active 3 and seen
      // 2, if another thread has just stored 4, seen becomes 4 and the loop ends without lowering
      // it.
      while (active > seen && !m_maxActive.compare_exchange_weak(seen, active)) {}
      ++m_requests;
      {
        // Counted before the handler and the delay, so a test can see that a request has arrived
        // while its reply is still held back.
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_perPath[req.path];
      }
      Response res = m_handler(req);
      pause(res.delayMs);
      std::string out = "HTTP/1.1 " + std::to_string(res.status) +
                        " X\r\nContent-Length: " + std::to_string(res.body.size()) + "\r\n";
      for (const auto& [k, v] : res.headers) out += k + ": " + v + "\r\n";
      out += "\r\n";
      bool ok;
      if (res.stallAfterMs >= 0) {
        // The headers announce the full length, so the client knows that more is to come while the
        // server is quiet.
        ok = sendAll(fd, out + res.body.substr(0, res.body.size() / 2));
        pause(res.stallAfterMs);
        ok = ok && sendAll(fd, res.body.substr(res.body.size() / 2));
      } else {
        ok = sendAll(fd, out + res.body);
      }
      // Lowered after the reply is sent, so delays and stalls count as time in progress.
      --m_active;
      if (!ok) return finishClient(fd);
    }
    finishClient(fd);
  }

  void finishClient(int fd) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Removed and closed under one lock, so the destructor cannot shut down a descriptor number
    // that has since been given to something else.
    m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), fd), m_clients.end());
    close(fd);
  }

  Handler m_handler;
  int m_listen = -1;
  int m_port = 0;
  std::atomic<bool> m_stop { false };
  std::atomic<int> m_connections { 0 };
  std::atomic<int> m_active { 0 };
  std::atomic<int> m_maxActive { 0 };
  std::atomic<int> m_requests { 0 };
  std::mutex m_mutex;
  std::vector<int> m_clients;
  std::map<std::string, int> m_perPath;
  std::thread m_acceptor;
  std::vector<std::thread> m_threads;
};
