// Signed header values: the signatures against vectors made with openssl on the command line
// (printf 'AMF\n<name>\n<counter>\n<session>' | openssl dgst -sha256 -hmac '<key>'), the field layout, the route
// rule and the input figures heard on the shell's stage.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "com/net/Deployment.h"
#include "net/HttpCache.h"
#include "platform/display/Graphics.h"
#include "platform/runtime/Runtime.h"
#include "support/FakeShell.h"
#include "support/ListReads.h"

namespace dw {
namespace {

std::vector<std::string> cacheFields(const std::string& value) {
  std::vector<std::string> out;
  std::stringstream in(value);
  std::string part;
  while (std::getline(in, part, '.')) out.push_back(part);
  if (!value.empty() && LAST_OF(value) == '.') out.emplace_back();
  return out;
}

int32_t counterOf(const std::string& rid) { return std::stoi(ITEM_OF(cacheFields(rid), 0)); }

std::string xRequestId() {
  platform::HttpHeaders headers = HttpCache::apply("https://host.example/clan/player/info");
  return LAST_OF(headers).second;
}

class Signing : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime.makeCurrent();
    shell.install();
    Deployment::setSigningKey("dw-test-key");
    HttpCache::close();
  }
  void TearDown() override {
    HttpCache::close();
    Deployment::setSigningKey("");
  }
  // Makes "rid" values until the next one gets the given counter.
  void bringAmfCounterTo(int32_t next) {
    int32_t c = counterOf(HttpCache::amf("Warm.up", ""));
    ASSERT_LT(c, next);
    while (c + 1 < next) c = counterOf(HttpCache::amf("Warm.up", ""));
  }

  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>(1000000);
  platform::Runtime runtime { clock };
  test::FakeShell shell { &runtime };
};

TEST_F(Signing, RidCarriesCounterIdleAndTheSignatureOfNameCounterAndSession) {
  bringAmfCounterTo(1000);
  EXPECT_EQ(HttpCache::amf("SystemLogin.getCharacterData", "sess-4f2a"), "1000.n.9ec48effc6b7da75f1d97767b14278c9");
  // Before login (no session key) and without a key there is no signature; the counter still moves.
  EXPECT_EQ(HttpCache::amf("SystemLogin.checkVersion", ""), "1001.n.");
  Deployment::setSigningKey("");
  EXPECT_EQ(HttpCache::amf("SystemLogin.getCharacterData", "sess-4f2a"), "1002.n.");
}

TEST_F(Signing, ClanHeaderSignsTheRouteWithTheTokenAndCountsFromOpen) {
  HttpCache::open("");  // the stage is heard from the first use on
  shell.m_stage->handleMouseDown(10, 20);
  HttpCache::close();  // keeps the press position, forgets the rest
  EXPECT_EQ(xRequestId(), "1.n.10.20..n.n.n.n");

  HttpCache::open("tok-9c1e");
  platform::HttpHeaders given { { "Accept", "application/json" } };
  platform::HttpHeaders sent = HttpCache::apply("https://host.example/clan/request/all/?page=2", given);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(given.size(), 1u);
  EXPECT_EQ(sent[0], ITEM_OF(given, 0));
  EXPECT_EQ(sent[1].first, "X-Request-Id");
  EXPECT_EQ(sent[1].second, "1.n.10.20.29a8fefdfb182cd47befb1b95671df8e.n.n.n.n");
  EXPECT_EQ(HttpCache::peek(), sent[1].second);
  EXPECT_EQ(ITEM_OF(cacheFields(LAST_OF(HttpCache::apply("https://host.example/clan/request/all")).second), 4),
            "e72895293beb6c7e88475ea409affb34");
}

TEST_F(Signing, RouteOfAnAddress) {
  struct Case {
    const char* url;
    const char* route;
  };
  const Case cases[] = {
    { "https://host.example/clan/request/all/", "/clan/request/all" },
    { "https://host.example/clan/request/all?x=1/2", "/clan/request/all" },
    { "https://host.example", "/" },
    { "https://host.example/", "/" },
    { "https://host.example///", "/" },
    { "/clan/auth/login", "/clan/auth/login" },
    { "host.example/clan", "/clan" },
  };
  for (const Case& c : cases) EXPECT_EQ(HttpCache::route(c.url), c.route) << c.url;
}

TEST_F(Signing, InputFiguresFromTheStage) {
  auto cover = std::make_shared<platform::display::Sprite>();
  cover->graphics().beginFill(0);
  cover->graphics().drawRect(500, 0, 500, 500);
  cover->graphics().endFill();
  shell.m_stage->addChild(cover);
  HttpCache::open("");

  // Moves are counted between inputs, whether they reach an object or only the stage.
  shell.m_stage->handleMouseMove(600, 10);
  shell.m_stage->handleMouseMove(20, 10);
  shell.m_stage->handleMouseDown(100.7, 50.2);
  clock->advance(250);
  auto f = cacheFields(xRequestId());
  EXPECT_EQ(ITEM_OF(f, 1), "250");
  EXPECT_EQ(ITEM_OF(f, 2), "100");
  EXPECT_EQ(ITEM_OF(f, 3), "50");
  EXPECT_EQ(ITEM_OF(f, 5), "2");
  EXPECT_EQ((std::vector<std::string> { ITEM_OF(f, 6), ITEM_OF(f, 7), ITEM_OF(f, 8) }),
            (std::vector<std::string> { "n", "n", "n" }));

  struct Press {
    int64_t after;
    double x, y;
    const char* previous;  // previous press after it
  };
  const Press presses[] = {
    { 0, 100, 50, "100.50.250" },  // the same place 250 ms later: a new press
    { 20, 100, 50, "100.50.250" },  // a repeat of it (as a touch that also arrives as a press)
    { 40, 100, 50, "100.50.40" },  // same place, later: a new press
    { 20, 101, 50, "100.50.20" },  // soon, but one pixel off
    { 90000000, 700, 5, "101.50.86400000" },  // a gap over a day is sent as a day
    { 30, 700, 5, "700.5.30" },  // 30 ms is no longer a repeat
    { 29, 700, 5, "700.5.30" },  // 29 ms still is
  };
  for (const Press& p : presses) {
    clock->advance(p.after);
    shell.m_stage->handleMouseDown(p.x, p.y);
    f = cacheFields(xRequestId());
    EXPECT_EQ(ITEM_OF(f, 6) + "." + ITEM_OF(f, 7) + "." + ITEM_OF(f, 8), p.previous) << p.after;
  }

  // A key sets idle and span but never the positions.
  for (int i = 0; i < 10005; ++i) shell.m_stage->handleMouseMove(i % 2 ? 10 : 11, 10);
  clock->advance(5);
  shell.m_stage->handleKeyDown(65);
  f = cacheFields(xRequestId());
  EXPECT_EQ(ITEM_OF(f, 1), "0");
  EXPECT_EQ(ITEM_OF(f, 2) + "." + ITEM_OF(f, 3), "700.5");
  EXPECT_EQ(ITEM_OF(f, 5), "9999");

  HttpCache::close();
  f = cacheFields(xRequestId());
  EXPECT_EQ(ITEM_OF(f, 0), "1");
  EXPECT_EQ(ITEM_OF(f, 1), "n");
  EXPECT_EQ(ITEM_OF(f, 2) + "." + ITEM_OF(f, 3), "700.5");
  EXPECT_EQ(ITEM_OF(f, 5), "n");
  EXPECT_EQ(ITEM_OF(f, 6) + "." + ITEM_OF(f, 7) + "." + ITEM_OF(f, 8), "n.n.n");
}

}  // namespace
}  // namespace dw
