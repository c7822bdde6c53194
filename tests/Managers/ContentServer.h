#pragma once
// The icon hub's fixture with its movies on a content host, for loader tests on real sockets (loopback HTTP): movies by path, each answered after a delay of
// its own (every answer, or the first only), and the number of requests of every path.
#include <map>
#include <mutex>
#include <string>

#include "Managers/IconHubFixture.h"
#include "platform/net_http/LoopbackHttpServer.h"

namespace dw::test {

// The content host: movies by path, each answered after its own delay; counts the requests of every path.
class ContentServer {
 public:
  void put(const std::string& path, std::string body, int delayMs = 0, int slowFirst = 0) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_files[path] = File { std::move(body), delayMs, slowFirst };
  }
  int requests(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_counts[path];
  }
  std::string base() const { return m_server.url("/"); }

 private:
  struct File {
    std::string body;
    int delayMs;  // every answer
    int slowFirst;  // the first answer only, when delayMs is 0
  };
  LoopbackHttpServer m_server { [this](const LoopbackHttpServer::Request& r) {
    LoopbackHttpServer::Response res;
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string path = r.path.substr(1);
    const int seen = m_counts[path]++;
    auto it = m_files.find(path);
    if (it == m_files.end()) {
      res.status = 404;
      return res;
    }
    res.body = it->second.body;
    res.delayMs = it->second.delayMs ? it->second.delayMs : (seen == 0 ? it->second.slowFirst : 0);
    return res;
  } };
  std::mutex m_mutex;
  std::map<std::string, File> m_files;
  std::map<std::string, int> m_counts;
};

// Slots in a row: prefix0 .. prefix<count-1>, each hidden with an empty `iconHolder`.
inline std::shared_ptr<platform::display::MovieClip> row(const std::string& prefix, int count) {
  auto parent = clip("row");
  for (int i = 0; i < count; ++i) {
    auto slot = slotWithHolder(prefix + std::to_string(i));
    slot->setVisible(false);
    parent->addChild(slot);
  }
  return parent;
}

inline size_t iconsIn(const std::shared_ptr<platform::display::MovieClip>& parent, const std::string& slot) {
  auto holder = container(parent, slot + ".iconHolder");
  return holder ? static_cast<size_t>(holder->numChildren()) : 0;
}

class ContentHubTest : public IconHubTest {
 protected:
  void SetUp() override {
    IconHubTest::SetUp();
    // Addresses stay relative and the content server answers them.
    Character::web = true;
    useContent(content.base());
  }
  void TearDown() override {
    Character::web = false;
    IconHubTest::TearDown();
  }
  void icon(const std::string& path, uint32_t colour = 0x336699, int delayMs = 0, int slowFirst = 0) {
    content.put(path + ".dwm", iconMovieJson(colour), delayMs, slowFirst);
  }
  bool until(const std::function<bool()>& done, int64_t realMs = 5000) { return runtime.runUntil(done, realMs); }

  ContentServer content;
};

}  // namespace dw::test
