// The clan client against the local server's echo: each operation's path and body as the server received them,
// the headers in order with the signed "X-Request-Id" last, typed search texts kept inside their one segment, the
// life of the instance, and the finish floor of a won manual attack on the virtual clock.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "ClanCrewEcho.h"
#include "net/Clan.h"
#include "net/HttpCache.h"
#include "support/ListReads.h"

namespace dw {
namespace {

using platform::Value;
using test::Answer;

// Splits a dotted text into its parts and keeps the empty ones, so a part is found by its position
// whatever the others hold: "1..x" gives "1", "" and "x". An empty text gives no parts at all.
std::vector<std::string> fields(const std::string& value) {
  std::vector<std::string> out;
  std::string part;
  std::stringstream in(value);
  while (std::getline(in, part, '.')) out.push_back(part);
  // getline yields nothing for the empty piece behind a closing dot, so "a.b." would give two
  // parts. The third is added here, which keeps the count of nine right even when the last field
  // is empty.
  if (!value.empty() && LAST_OF(value) == '.') out.emplace_back();
  return out;
}

// Runs each test against the one shared Clan instance, with a known signing key, and destroys that
// instance afterwards so that no token or request count reaches the next test.
class ClanClient : public test::ServiceEcho {
 protected:
  void SetUp() override {
    ServiceEcho::SetUp();
    // The header test computes the expected signature with this same text, so the two must change
    // together.
    Deployment::setSigningKey("clan-test-key");
    HttpCache::close();
    // This is static and outlives the instance, so a start left by an earlier test would delay a
    // won report here. Zero stands for no recorded start.
    Clan::manualStartedAt = 0;
  }
  void TearDown() override {
    // A test may end with the delay still set, and destroy would then keep the instance. The delay
    // is therefore cleared first, and the base teardown takes the HTTP client away only after the
    // clan client has gone.
    Clan::instance().delayDestroy(false);
    Clan::instance().destroy();
    Deployment::setSigningKey("");
    ServiceEcho::TearDown();
  }
  // Makes one call and waits for its reply. The callback writes into the local Answer through its
  // address, so the wait has to come before the return. A refused call must also reach the
  // callback, or the wait would run out and fail the test.
  Answer send(const std::function<void(Clan&, HttpCallback)>& call) {
    Answer a;
    call(Clan::instance(), a.callback());
    settle(a);
    return a;
  }
  // Asks the server for the token, then hands it to the client by hand. The login request goes out
  // before authToken, so it does not count among the requests numbered after it.
  void logIn() {
    Answer login = send([](Clan& c, HttpCallback cb) { c.login(Character::char_id, Character::sessionkey, cb); });
    ASSERT_EQ(platform::getString(login.seen(), "access_token"), "token-4242");
    Clan::instance().authToken("token-4242");
  }
};

// Sends the whole table through one instance without a token. Demoting shares the path of
// promoting and differs only by its body, so the path alone would not tell the two apart.
TEST_F(ClanClient, EveryOperationPostsItsPathAndBody) {
  struct Case {
    const char* name;
    std::function<void(Clan&, HttpCallback)> call;
    const char* url;
    const char* body;
  };
  const Case cases[] = {
    { "getSeason", [](Clan& c, HttpCallback cb) { c.getSeason(cb); }, "/clan/season", "{}" },
    { "login", [](Clan& c, HttpCallback cb) { c.login(4242, "sess-key", cb); }, "/clan/auth/login",
      R"({"char_id":4242,"session_key":"sess-key"})" },
    { "seasonHistories", [](Clan& c, HttpCallback cb) { c.seasonHistories(cb); }, "/clan/season-histories", "{}" },
    { "getClanData", [](Clan& c, HttpCallback cb) { c.getClanData(cb); }, "/clan/player/clan", "{}" },
    { "createClan", [](Clan& c, HttpCallback cb) { c.createClan("Leaf & Ash", cb); }, "/clan/create",
      R"({"name":"Leaf & Ash"})" },
    { "setClanBanner", [](Clan& c, HttpCallback cb) { c.setClanBanner(7, cb); }, "/clan/set-banner",
      R"({"banner":7})" },
    { "setShowLogo true", [](Clan& c, HttpCallback cb) { c.setShowLogo(true, cb); }, "/clan/player/show-logo",
      R"({"show":1})" },
    { "setShowLogo false", [](Clan& c, HttpCallback cb) { c.setShowLogo(false, cb); }, "/clan/player/show-logo",
      R"({"show":0})" },
    { "updateAnnouncement", [](Clan& c, HttpCallback cb) { c.updateAnnouncement("Raid at 8", cb); },
      "/clan/announcement/save", R"({"announcement":"Raid at 8"})" },
    { "donateGolds", [](Clan& c, HttpCallback cb) { c.donateGolds(5000, cb); }, "/clan/player/donate/5000/golds",
      "{}" },
    { "donateTokens", [](Clan& c, HttpCallback cb) { c.donateTokens("20", cb); }, "/clan/player/donate/20/tokens",
      "{}" },
    { "upgradeBuilding", [](Clan& c, HttpCallback cb) { c.upgradeBuilding(3, cb); }, "/clan/upgrade-building/3", "{}" },
    { "increaseMaxMembers", [](Clan& c, HttpCallback cb) { c.increaseMaxMembers(cb); },
      "/clan/member/increase-max-members", "{}" },
    { "buyOnigiriPackage", [](Clan& c, HttpCallback cb) { c.buyOnigiriPackage(2, cb); }, "/clan/player/buy-onigiri/2",
      "{}" },
    { "getMembersInfo", [](Clan& c, HttpCallback cb) { c.getMembersInfo(cb); }, "/clan/player/clan-members", "{}" },
    { "kickMember", [](Clan& c, HttpCallback cb) { c.kickMember(99, cb); }, "/clan/member/99/kick", "{}" },
    { "promoteElder", [](Clan& c, HttpCallback cb) { c.promoteElder(99, cb); }, "/clan/member/99/promote-elder", "{}" },
    { "demoteElder", [](Clan& c, HttpCallback cb) { c.demoteElder(99, cb); }, "/clan/member/99/promote-elder",
      R"({"demote":true})" },
    { "giveOnigiri", [](Clan& c, HttpCallback cb) { c.giveOnigiri(99, 4, cb); }, "/clan/member/99/onigiri/gift/4",
      "{}" },
    { "inviteCharacter", [](Clan& c, HttpCallback cb) { c.inviteCharacter(99, cb); }, "/clan/invite-character/99",
      "{}" },
    { "sendRequestToClan", [](Clan& c, HttpCallback cb) { c.sendRequestToClan(12, cb); }, "/clan/player/request/12",
      "{}" },
    { "getMemberRequests", [](Clan& c, HttpCallback cb) { c.getMemberRequests(cb); }, "/clan/request/all", "{}" },
    { "acceptMember", [](Clan& c, HttpCallback cb) { c.acceptMember(555, cb); }, "/clan/request/555/accept", "{}" },
    { "rejectMembers", [](Clan& c, HttpCallback cb) { c.rejectMembers(cb); }, "/clan/request/all/reject", "{}" },
    { "getDefenders", [](Clan& c, HttpCallback cb) { c.getDefenders(cb); }, "/clan/battle/defenders", "{}" },
    { "quickAttack", [](Clan& c, HttpCallback cb) { c.quickAttack(12, "abcdefghijklmnopqrstuvwx", cb); },
      "/clan/battle/quick/12", R"({"code":"abcdefghijklmnopqrstuvwx"})" },
    { "startManualAttack",
      [](Clan& c, HttpCallback cb) {
        c.startManualAttack(12, Value { 5, 6 }, cb);
      },
      "/clan/battle/manual/start/12", R"({"recruits":[5,6]})" },
    { "finishManualAttack won",
      [](Clan& c, HttpCallback cb) {
        // The list is read by position: "enc" arrives as stats, 12 as id, "B1" as code and "h1" as
        // hash. Swapping two entries would still send a request, but with the values under the
        // wrong keys.
        c.finishManualAttack(Value { "enc", 12, "B1", "h1" }, cb);
      },
      "/clan/battle/manual/finish", R"({"code":"B1","hash":"h1","id":12,"stats":"enc"})" },
    { "finishManualAttack lost",
      [](Clan& c, HttpCallback cb) {
        // The last argument adds "won":false to the body. A win, the default, leaves the key out
        // altogether.
        c.finishManualAttack(Value { "enc", 12, "B1", "h1" }, cb, false);
      },
      "/clan/battle/manual/finish", R"({"code":"B1","hash":"h1","id":12,"stats":"enc","won":false})" },
  };
  for (const Case& c : cases) {
    Answer a = send(c.call);
    EXPECT_FALSE(a.error) << c.name << ": " << a.error.value_or("");
    EXPECT_EQ(platform::getString(a.seen(), "method"), "POST") << c.name;
    EXPECT_EQ(a.url(), c.url) << c.name;
    // Both sides are parsed, so the order of the keys and the spacing do not matter.
    EXPECT_EQ(a.body(), Value::parse(c.body)) << c.name;
  }
}

TEST_F(ClanClient, HeadersArriveInOrderAndTheTokenSignsTheRouteAsSent) {
  // The echo returns every header it received, including those the transport adds, such as Host.
  // Only these names are compared.
  const std::set<std::string> ours { "Accept", "Content-Type", "Agent", "Authorization", "X-Request-Id" };
  Answer before = send([](Clan& c, HttpCallback cb) { c.getSeason(cb); });
  using Headers = std::vector<std::pair<std::string, std::string>>;
  const Headers fixed { { "Accept", "application/json" },
                        { "Content-Type", "application/json" },
                        { "Agent", "Duskwarden 4.2.7" } };
  Headers got = before.headers(ours);
  // The size is asserted, not just expected, because the lines below index into the list.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(Headers(got.begin(), got.begin() + 3), fixed);
  EXPECT_EQ(got[3].first, "X-Request-Id");
  std::vector<std::string> unsigned_ = fields(got[3].second);
  ASSERT_EQ(unsigned_.size(), 9u) << got[3].second;
  // The signature is the fifth field. Without a token it is empty but keeps its place, so there
  // are still nine fields.
  EXPECT_EQ(unsigned_[4], "") << "no signature before the service's login";

  logIn();
  // A typed search: its "?" is encoded, so the signed route and the server's path are the whole segment.
  Answer after = send([](Clan& c, HttpCallback cb) { c.searchClansForRequest("ash?x", cb); });
  got = after.headers(ours);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(Headers(got.begin(), got.begin() + 3), fixed);
  EXPECT_EQ(got[3], (std::pair<std::string, std::string> { "Authorization", "Bearer token-4242" }));
  EXPECT_EQ(got[4].first, "X-Request-Id");
  std::vector<std::string> rid = fields(got[4].second);
  ASSERT_EQ(rid.size(), 9u);
  EXPECT_EQ(after.path(), "/clan/request/available/ash%3Fx");
  // The signed text has four lines: the method, the path in its encoded form, the request count
  // and the token. Here that is POST, /clan/request/available/ash%3Fx, 1 and token-4242. Signing
  // the decoded "ash?x" would give another digest.
  EXPECT_EQ(rid[4], HttpCache::digest("clan-test-key", "POST\n" + after.path() + "\n" + rid[0] + "\ntoken-4242"));
  EXPECT_EQ(rid[0], "1") << "authToken opens a fresh count";
  // Three fixed headers and Authorization make four.
  EXPECT_EQ(Clan::instance().headers().size(), 4u) << "the stored list never holds X-Request-Id";
}

// Search texts, names and ids typed or sent by others stay one path segment; a segment of only dots is not sent.
TEST_F(ClanClient, TypedTextCannotChangeTheEndpoint) {
  struct Case {
    std::string text;
    const char* url;  // nullptr: refused
  };
  const Case cases[] = {
    { "a/../b?c#d", "/clan/request/available/a%2F..%2Fb%3Fc%23d" },
    { "../../auth/login", "/clan/request/available/..%2F..%2Fauth%2Flogin" },
    { "100% ninja", "/clan/request/available/100%25%20ninja" },
    { "..", nullptr },
    { ".", nullptr },
  };
  // Each text goes through both searches, so the five rows make ten calls.
  for (const Case& c : cases) {
    for (bool battle : { false, true }) {
      Answer a = send([&](Clan& clan, HttpCallback cb) {
        battle ? clan.searchClansForBattle(c.text, cb) : clan.searchClansForRequest(c.text, cb);
      });
      std::string expected = c.url ? c.url : "";
      // The first 23 characters are "/clan/request/available". Swapping them for the battle path
      // keeps the encoded segment, so "/clan/request/available/100%25%20ninja" becomes
      // "/clan/battle/opponents/100%25%20ninja".
      if (battle && c.url) expected.replace(0, 23, "/clan/battle/opponents");
      if (c.url) {
        EXPECT_EQ(a.url(), expected) << c.text;
        EXPECT_EQ(a.path(), expected) << c.text << ": the server read the same path";
      } else {
        // Percent-encoding leaves dots as they are, and URL handling resolves "." and ".." as path
        // steps, so these texts cannot be made harmless by encoding. The caller gets an error and
        // no response.
        EXPECT_FALSE(a.response) << c.text;
        EXPECT_TRUE(a.error) << c.text;
      }
    }
  }
  // An id may arrive as text too, and its slashes are encoded in the same way, so the closing
  // "/kick" still applies.
  Answer id = send([](Clan& c, HttpCallback cb) { c.kickMember("7/../../disband", cb); });
  EXPECT_EQ(id.path(), "/clan/member/7%2F..%2F..%2Fdisband/kick");
}

TEST_F(ClanClient, DestroyDropsTheTokenUnlessDelayed) {
  logIn();
  // While the delay is set, destroy leaves the instance alone, so the next request still carries
  // the token and a signature.
  Clan::instance().delayDestroy(true);
  Clan::instance().destroy();
  Answer kept = send([](Clan& c, HttpCallback cb) { c.getStamina(cb); });
  EXPECT_EQ(kept.header("Authorization"), "Bearer token-4242");
  EXPECT_NE(ITEM_OF(fields(kept.header("X-Request-Id")), 4), "");

  // With the delay lifted, destroy takes effect and the next use of instance() starts over: no
  // token, an empty signature and a count of 1. The Agent header is there again without any login.
  Clan::instance().delayDestroy(false);
  Clan::instance().destroy();
  Answer fresh = send([](Clan& c, HttpCallback cb) { c.getStamina(cb); });
  EXPECT_EQ(fresh.header("Authorization"), "");
  EXPECT_EQ(fresh.header("Agent"), "Duskwarden 4.2.7");
  std::vector<std::string> rid = fields(fresh.header("X-Request-Id"));
  EXPECT_EQ(ITEM_OF(rid, 0), "1");
  EXPECT_EQ(ITEM_OF(rid, 4), "");

  // The requests above left an instance alive, so making another one directly must throw.
  try {
    Clan second;
    FAIL() << "a second clan client was made";
  } catch (const std::logic_error& e) { EXPECT_STREQ(e.what(), "Cannot create double instance of clan"); }
}

TEST_F(ClanClient, AWonManualAttackIsReportedSevenSecondsAfterItsStart) {
  // printf '4242|sess-key|77|CODE24' | md5sum
  EXPECT_EQ(Clan::manualFinishHash(77, "CODE24"), "5ca28e3e19b673ad3da200df49964756");
  const Value values { "enc", 77, "CODE24", Clan::manualFinishHash(77, "CODE24") };

  // Moves the clock on first, which keeps the recorded start away from 0, the value for no start.
  runtime.advance(1000);
  Clan::manualStartedAt = runtime.now();
  runtime.advance(2500);
  Answer won;
  Clan::reportManualAttack(values, true, won.callback());
  EXPECT_EQ(RequestWrapper::liveCount(), 0u);
  // The report came 2500 after the start, so 4499 more makes 6999, one short of the floor. The
  // next step of 1 reaches 7000 and the request appears.
  runtime.advance(4499);
  EXPECT_EQ(RequestWrapper::liveCount(), 0u) << "sent before the floor";
  runtime.advance(1);
  EXPECT_EQ(RequestWrapper::liveCount(), 1u) << "not sent at the floor";
  settle(won);
  EXPECT_EQ(won.path(), "/clan/battle/manual/finish");
  EXPECT_EQ(won.body(), Value::parse(R"({"id":77,"stats":"enc","code":"CODE24",
                                          "hash":"5ca28e3e19b673ad3da200df49964756"})"));

  struct Case {
    const char* name;
    int64_t startedAgo;  // -1: no start recorded
    bool won;
  };
  // The clock has moved 8000 so far. Another 10000 lets the "won late" row place its start 9000
  // back and still get a positive time.
  runtime.advance(10000);
  // Three reasons not to wait: a loss is not held back even 100 after the start, a win at 9000 is
  // past the floor, and a win without a recorded start has nothing to be measured from.
  const Case atOnce[] = { { "lost early", 100, false }, { "won late", 9000, true }, { "no start", -1, true } };
  for (const Case& c : atOnce) {
    Clan::manualStartedAt = c.startedAgo < 0 ? 0 : runtime.now() - c.startedAgo;
    Answer a;
    Clan::reportManualAttack(values, c.won, a.callback());
    // The clock is not advanced after the report, so a live request at this point was sent by the
    // call itself.
    EXPECT_EQ(RequestWrapper::liveCount(), 1u) << c.name;
    settle(a);
    EXPECT_EQ(platform::has(a.body(), "won"), !c.won) << c.name;
  }
}

}  // namespace
}  // namespace dw
