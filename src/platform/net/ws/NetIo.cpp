#include "platform/net/ws/NetIo.h"

#include <map>
#include <mutex>

namespace platform {

namespace {

std::mutex g_mutex;
std::map<Runtime*, std::weak_ptr<NetIo>>& registry() {
  static std::map<Runtime*, std::weak_ptr<NetIo>> table;
  return table;
}

}  // namespace

std::shared_ptr<NetIo> NetIo::forRuntime(Runtime& rt) {
  std::lock_guard lock(g_mutex);
  auto& slot = registry()[&rt];
  if (auto existing = slot.lock()) return existing;
  std::shared_ptr<NetIo> io(new NetIo(rt));
  std::weak_ptr<NetIo> weak = io;
  // The poller holds the context only while polling, so the last client can let it go from inside a handler.
  io->m_poller = rt.addPoller([weak] {
    if (auto self = weak.lock()) self->poll();
  });
  slot = io;
  return io;
}

NetIo::~NetIo() {
  m_runtime.removePoller(m_poller);
  std::lock_guard lock(g_mutex);
  auto it = registry().find(&m_runtime);
  if (it != registry().end() && it->second.expired()) registry().erase(it);
}

void NetIo::poll() {
  m_io.restart();
  m_io.poll();
}

}  // namespace platform
