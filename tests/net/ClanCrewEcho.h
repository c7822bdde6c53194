#pragma once
// Fixture of the clan and crew client tests: the local server's echo of "/clan" and "/crew" (it answers every
// request with what it received: method, url, path, headers in order, raw body), a virtual clock, and the player
// record's fields the clients read.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Storage/Character.h"
#include "com/net/Deployment.h"
#include "com/net/Network.h"
#include "net/Http.h"
#include "platform/runtime/Runtime.h"
#include "support/DevServer.h"
#include "support/ListReads.h"

namespace dw::test {

// One reply as the callback got it.
struct Answer {
  int calls = 0;
  std::optional<platform::Value> response;
  std::optional<std::string> error;

  HttpCallback callback() {
    return [this](const std::optional<platform::Value>& r, const std::optional<std::string>& e) {
      ++calls;
      response = r;
      error = e;
    };
  }
  // What the server saw (the echo), or null.
  const platform::Value& seen() const { return response ? *response : platform::nullValue(); }
  std::string path() const { return platform::getString(seen(), "path"); }
  std::string url() const { return platform::getString(seen(), "url"); }
  // The request body as parsed JSON (discarded when it was not JSON).
  platform::Value body() const { return platform::parseJson(platform::getString(seen(), "body")); }
  // The received headers among the given names, in the order they arrived.
  std::vector<std::pair<std::string, std::string>> headers(const std::set<std::string>& names) const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const platform::Value& h : platform::at(seen(), "headers")) {
      std::string name = platform::toString(platform::at(h, size_t { 0 }));
      if (names.count(name)) out.emplace_back(name, platform::toString(platform::at(h, size_t { 1 })));
    }
    return out;
  }
  std::string header(const std::string& name) const {
    auto found = headers({ name });
    return found.empty() ? std::string() : FIRST_OF(found).second;
  }
};

class ServiceEcho : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.ok()) << server.error();
    runtime.makeCurrent();
    Network::use(&http);
    Deployment::setWebHost(server.httpUrl());
    Character::build_num = "4.2.7";
    Character::char_id = 4242;
    Character::sessionkey = "sess-key";
  }
  void TearDown() override {
    Network::use(nullptr);
    Deployment::setWebHost("");
  }
  // Steps the runtime until the answer has come (real sockets).
  void settle(const Answer& a) {
    ASSERT_TRUE(runtime.runUntil([&] { return a.calls > 0; }, 5000));
  }

  DevServer server;
  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime runtime { clock };
  platform::HttpClient http { runtime };
};

}  // namespace dw::test
