#pragma once
// Another player on the local server's co-op channel (devserver/channels/coop.js): a plain WebSocket on the test's
// runtime that speaks the channel's JSON frames, announces a character of its own and keeps every frame it hears.
// received() asks the server for every frame it was sent so far (the channel's test action "received").
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/ws/WebSocket.h"
#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"

namespace dw::test {

class CoopPeer {
 public:
  using Value = platform::Value;

  CoopPeer(platform::Runtime& runtime, std::string url) : m_runtime(runtime), m_socket(runtime), m_url(std::move(url)) {
    m_socket.onMessage = [this](const std::string& data, bool) { heard.push_back(platform::parseJson(data)); };
  }

  // Connects and, with a name, announces a character of that id and name.
  bool connect(const std::function<bool(const std::function<bool()>&)>& waitFor, int64_t characterId = 0,
               const std::string& name = "") {
    bool open = false;
    m_socket.onOpen = [&open] { open = true; };
    m_socket.connect(m_url);
    if (!waitFor([&] { return open; })) return false;
    m_socket.onOpen = nullptr;
    if (!name.empty())
      send({ { "action", "setCharacterInfo" },
             { "characterId", characterId },
             { "characterName", name },
             { "characterLevel", 50 } });
    return true;
  }
  void send(const Value& message) { m_socket.send(message.dump()); }
  void close() { m_socket.close(); }

  // The first frame heard of the action from index `from` on, or null.
  const Value* find(std::string_view action, size_t from = 0) const {
    for (size_t i = from; i < heard.size(); ++i)
      if (platform::getString(heard[i], "action") == action) return &heard[i];
    return nullptr;
  }
  // Every frame the server was sent so far, by every client, in arrival order.
  Value received(const std::function<bool(const std::function<bool()>&)>& waitFor) {
    const size_t from = heard.size();
    send({ { "action", "received" } });
    if (!waitFor([&] { return find("received", from) != nullptr; })) return Value::array();
    return (*find("received", from))["messages"];
  }

  std::vector<Value> heard;

 private:
  platform::Runtime& m_runtime;
  platform::WebSocket m_socket;
  std::string m_url;
};

// The frames of a list of received ones whose action (and, for "pveManager", function) is the one named.
inline std::vector<platform::Value> framesOf(const platform::Value& received, std::string_view action,
                                             std::string_view function = "") {
  std::vector<platform::Value> out;
  for (const auto& m : received)
    if (platform::getString(m, "action") == action &&
        (function.empty() || platform::getString(m, "function") == function))
      out.push_back(m);
  return out;
}

}  // namespace dw::test
