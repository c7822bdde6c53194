#pragma once
// The socket clients' I/O context. There is one per Runtime; a Runtime poller drives it with poll() at the start of
// every step, so every completion (and so every socket notice) runs on the game thread and nothing blocks it. Name
// look-ups run on Asio's own resolver thread and come back through the same context. Internal to the platform
// layer: the public headers of the clients do not show Asio.
#include <boost/asio/io_context.hpp>
#include <memory>

#include "platform/runtime/Runtime.h"

namespace platform {

class NetIo {
 public:
  // The context of rt, made on first use and kept while a client holds it. The runtime must outlive its clients.
  static std::shared_ptr<NetIo> forRuntime(Runtime& rt);
  ~NetIo();
  NetIo(const NetIo&) = delete;
  NetIo& operator=(const NetIo&) = delete;

  boost::asio::io_context& context() { return m_io; }
  Runtime& runtime() { return m_runtime; }

 private:
  explicit NetIo(Runtime& rt) : m_runtime(rt) {}
  void poll();

  Runtime& m_runtime;
  boost::asio::io_context m_io { 1 };
  ListenerId m_poller { 0 };
};

}  // namespace platform
