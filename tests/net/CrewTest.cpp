// The crew client against the local server's echo: each operation's path and body as the server received them,
// the headers in order (no request id), typed texts kept inside their segment, the bodies with their check
// values, and the crew-war state with the registry of screens through destroy.
#include <gtest/gtest.h>

#include <functional>

#include "ClanCrewEcho.h"
#include "net/Crew.h"
#include "support/ListReads.h"

namespace dw {
namespace {

using platform::Value;
using test::Answer;

// Uses the base setup as it is and adds only the teardown. Phase, battle data, token and screens
// live in the one shared Crew instance, so they would carry over into the next test if it were not
// destroyed.
class CrewClient : public test::ServiceEcho {
 protected:
  void TearDown() override {
    // A delay left on by a test would make destroy do nothing, so it is lifted first.
    Crew::instance().delayDestroy(false);
    Crew::instance().destroy();
    ServiceEcho::TearDown();
  }
  // Makes one call on the shared instance and returns once the callback has run. That callback
  // holds the address of the local Answer, which is why the reply is awaited here and not by the
  // caller.
  Answer send(const std::function<void(Crew&, HttpCallback)>& call) {
    Answer a;
    call(Crew::instance(), a.callback());
    settle(a);
    return a;
  }
};

// Sends each row through the same instance, so a row can change state that later rows see: the
// phase 0 row relies on coming before the one that sets phase 2.
TEST_F(CrewClient, EveryOperationPostsItsPathAndBody) {
  struct Case {
    const char* name;
    std::function<void(Crew&, HttpCallback)> call;
    const char* url;
    const char* body;  // the raw text received
  };
  // Some rows pin down odd forms. The castle list path ends in a slash, a castle given as 3.7 is
  // cut to 3, and switchRole sends an empty JSON string where the others without data send an
  // empty object.
  const Case cases[] = {
    { "getSeason", [](Crew& c, HttpCallback cb) { c.getSeason(cb); }, "/crew/season", "{}" },
    { "getTokenPool", [](Crew& c, HttpCallback cb) { c.getTokenPool(cb); }, "/crew/season/pool", "{}" },
    { "getLastSeasonRewards", [](Crew& c, HttpCallback cb) { c.getLastSeasonRewards(cb); }, "/crew/season/previous",
      "{}" },
    { "login", [](Crew& c, HttpCallback cb) { c.login(4242, "sess-key", cb); }, "/crew/auth/login",
      R"({"char_id":4242,"session_key":"sess-key"})" },
    { "getCrewData", [](Crew& c, HttpCallback cb) { c.getCrewData(cb); }, "/crew/player/crew", "{}" },
    { "renameCrew", [](Crew& c, HttpCallback cb) { c.renameCrew("Night Owls", cb); }, "/crew/rename",
      R"({"name":"Night Owls"})" },
    { "changeCrewMaster", [](Crew& c, HttpCallback cb) { c.changeCrewMaster(31, cb); }, "/crew/player/switch-master/31",
      "{}" },
    { "updateAnnouncement", [](Crew& c, HttpCallback cb) { c.updateAnnouncement("hi", cb); }, "/crew/announcements",
      R"({"announcement":"hi"})" },
    { "donateTokens", [](Crew& c, HttpCallback cb) { c.donateTokens(15, cb); }, "/crew/player/donate/15/tokens", "{}" },
    { "upgradeBuilding", [](Crew& c, HttpCallback cb) { c.upgradeBuilding(2, cb); }, "/crew/upgrade/building/2", "{}" },
    { "increaseMaxMembers", [](Crew& c, HttpCallback cb) { c.increaseMaxMembers(cb); }, "/crew/upgrade/max-members",
      "{}" },
    { "getMembersInfo", [](Crew& c, HttpCallback cb) { c.getMembersInfo(cb); }, "/crew/player/crew/members", "{}" },
    { "kickMember", [](Crew& c, HttpCallback cb) { c.kickMember(31, cb); }, "/crew/player/kick/31", "{}" },
    { "promoteElder", [](Crew& c, HttpCallback cb) { c.promoteElder(31, cb); }, "/crew/player/promote-elder/31", "{}" },
    { "giveOnigiri", [](Crew& c, HttpCallback cb) { c.giveOnigiri(31, 3, cb); }, "/crew/member/31/onigiri/gift/3",
      "{}" },
    { "inviteCharacter", [](Crew& c, HttpCallback cb) { c.inviteCharacter(31, cb); }, "/crew/request/31/invite", "{}" },
    { "sendRequestToCrew", [](Crew& c, HttpCallback cb) { c.sendRequestToCrew(8, cb); }, "/crew/player/request/8",
      "{}" },
    { "rejectMember", [](Crew& c, HttpCallback cb) { c.rejectMember(600, cb); }, "/crew/request/600/reject", "{}" },
    { "getCastles list", [](Crew& c, HttpCallback cb) { c.getCastles(cb); }, "/crew/battle/castles/", "{}" },
    { "getCastles one", [](Crew& c, HttpCallback cb) { c.getCastles(cb, 3.7); }, "/crew/battle/castles/3", "{}" },
    { "getCrewRanks", [](Crew& c, HttpCallback cb) { c.getCrewRanks(2, cb); }, "/crew/battle/castles/2/ranks", "{}" },
    { "getDefenders", [](Crew& c, HttpCallback cb) { c.getDefenders(5, cb); }, "/crew/battle/castles/5/defenders",
      "{}" },
    { "switchRole", [](Crew& c, HttpCallback cb) { c.switchRole(5, cb); }, "/crew/battle/role/switch/5", R"("")" },
    { "getRecoverLifeBar", [](Crew& c, HttpCallback cb) { c.getRecoverLifeBar(5, Crew::recoveryBody(1700), cb); },
      "/crew/battle/castles/5/recovery", R"({"t":1700})" },
    { "startBattle phase 0",
      [](Crew& c, HttpCallback cb) {
        // A list of pairs that start with a text becomes a JSON object, here {"x":1}. No phase has
        // been set yet, and a new client starts at 0, which gives the phase0 path.
        c.startBattle({ { "x", 1 } }, cb);
      },
      "/crew/battle/phase0/start", R"({"x":1})" },
    { "finishBattle phase 2",
      [](Crew& c, HttpCallback cb) {
        // The path takes its number from the phase kept in the client, so it has to be set before
        // the finish. It stays 2 for the remaining rows, whose paths do not use it.
        c.setPhase(2);
        c.finishBattle({ { "x", 1 } }, cb);
      },
      "/crew/battle/phase2/finish", R"({"x":1})" },
    { "startMiniGame", [](Crew& c, HttpCallback cb) { c.startMiniGame(cb); }, "/crew/player/minigame/start", "{}" },
    { "buyMiniGame", [](Crew& c, HttpCallback cb) { c.buyMiniGame(2, cb); }, "/crew/player/minigame/buy/2", "{}" },
  };
  for (const Case& c : cases) {
    Answer a = send(c.call);
    EXPECT_FALSE(a.error) << c.name << ": " << a.error.value_or("");
    EXPECT_EQ(platform::getString(a.seen(), "method"), "POST") << c.name;
    EXPECT_EQ(a.url(), c.url) << c.name;
    // The text is compared as received, unparsed, so the order of keys and the spacing count here
    // as well.
    EXPECT_EQ(platform::getString(a.seen(), "body"), c.body) << c.name;
  }
}

// X-Request-Id is among the names looked for but not among those expected, so comparing the whole
// list also shows that the crew client does not send it.
TEST_F(CrewClient, HeadersArriveInOrderWithTheTokenAfterLoginAndNoRequestId) {
  const std::set<std::string> ours { "Accept", "Content-Type", "Agent", "Authorization", "X-Request-Id" };
  using Headers = std::vector<std::pair<std::string, std::string>>;
  Headers expected { { "Accept", "application/json" },
                     { "Content-Type", "application/json" },
                     { "Agent", "Duskwarden 4.2.7" } };
  Answer login = send([](Crew& c, HttpCallback cb) { c.login(Character::char_id, Character::sessionkey, cb); });
  EXPECT_EQ(login.headers(ours), expected);

  // The login reply does not have to set the token by itself: the caller takes it from the reply
  // and passes it on, and the requests after that carry it as the fourth header.
  Crew::instance().authToken(platform::getString(login.seen(), "access_token"));
  expected.emplace_back("Authorization", "Bearer token-4242");
  Answer after = send([](Crew& c, HttpCallback cb) { c.getCrewData(cb); });
  EXPECT_EQ(after.headers(ours), expected);
}

// Covers texts and ids alike. Slashes, "?" and "#" are encoded, so "1/../../quit" stays one
// segment in front of "/accept", while a segment of "." or ".." is answered with an error.
TEST_F(CrewClient, TypedTextCannotChangeTheEndpoint) {
  struct Case {
    std::function<void(Crew&, HttpCallback)> call;
    const char* url;  // nullptr: refused
  };
  const Case cases[] = {
    { [](Crew& c, HttpCallback cb) { c.searchCrewsForRequest("a/../b?c#d", cb); },
      "/crew/request/available/a%2F..%2Fb%3Fc%23d" },
    { [](Crew& c, HttpCallback cb) { c.searchCrewsForBattle("x/../../season", cb); },
      "/crew/battle/opponents/x%2F..%2F..%2Fseason" },
    { [](Crew& c, HttpCallback cb) { c.acceptMember("1/../../quit", cb); }, "/crew/request/1%2F..%2F..%2Fquit/accept" },
    { [](Crew& c, HttpCallback cb) { c.searchCrewsForRequest("..", cb); }, nullptr },
    { [](Crew& c, HttpCallback cb) { c.getDefenders(".", cb); }, nullptr },
  };
  for (const Case& c : cases) {
    Answer a = send(c.call);
    if (c.url) {
      EXPECT_EQ(a.url(), c.url);
      // Path and full URL are the same only if no part of the text was taken as a query.
      EXPECT_EQ(a.path(), c.url) << "the server read the same path";
    } else {
      EXPECT_FALSE(a.response);
      EXPECT_TRUE(a.error);
    }
  }
}

// The check values against md5sum over the fields joined by "|".
TEST_F(CrewClient, BattleAndMiniGameBodiesCarryTheirCheckValues) {
  Crew& crew = Crew::instance();
  // The last argument, 9, has no key of its own in the body.
  EXPECT_EQ(Crew::recoverBody(3, 1700000000, 9),
            Value::parse(R"({"r":3,"t":1700000000,"h":"bf81f2a5afa7c7029cdc03fb3bcf8c58"})"));
  const std::string b22(22, 'b');
  EXPECT_EQ(Crew::phase1StartBody(b22, 2, 1700000000123, Value { 11, 12 }, "boss_1"),
            Value::parse(R"({"b":"bbbbbbbbbbbbbbbbbbbbbb","c":2,"t":1700000000123,"f":[11,12],"e":"boss_1",
                             "h":"2aa821acdd48139187a9f6f62923bc7a"})"));
  EXPECT_EQ(Crew::phase2StartBody(15, std::string(24, 'b'), 1700000000),
            Value::parse(R"({"c":15,"b":"bbbbbbbbbbbbbbbbbbbbbbbb","t":1700000000,
                             "h":"d0adb491bac679091885ccf7b1a5b3ad"})"));
  // The start reply's "c" and "t" are carried over unchanged, and the result and the time are
  // added as "r" and "n".
  EXPECT_EQ(Crew::miniGameFinishBody({ { "c", "C9" }, { "t", "T8" } }, "win", 1700000000999),
            Value::parse(R"({"c":"C9","t":"T8","r":"win","n":1700000000999,
                             "h":"1e3fc4ca18ff671d18279310f9705d08"})"));

  // A phase-1 battle: the kept start reply feeds the finish, which the server receives as built.
  crew.setPhase(1);
  crew.setBattleData({ { "b", "B1" }, { "c", 2 }, { "t", 1700000000555 }, { "f", { 11 } } });
  Answer finish = send([](Crew& c, HttpCallback cb) {
    // The fighters are passed separately from the kept data, and the body names them with a
    // prefix: 11 is sent as "char_11".
    c.finishBattle(c.phase1FinishBody("encoded", platform::at(c.getBattleData(), "f")), cb);
  });
  EXPECT_EQ(finish.path(), "/crew/battle/phase1/finish");
  EXPECT_EQ(finish.body(), Value::parse(R"({"b":"B1","c":2,"t":1700000000555,"s":"encoded","f":["char_11"],
                                            "h":"a519a10fd36cc43c5f4e848c6c290bf3"})"));
  const std::string code = service::randomText(24);
  EXPECT_EQ(code.size(), 24u);
  // Two draws in a row must differ. This shows that the text is not fixed, not that repeats are
  // impossible.
  EXPECT_NE(code, service::randomText(24));
}

// A screen that counts how often it is closed and runs the given action on the first close only.
class Screen : public CrewScreen {
 public:
  explicit Screen(std::function<void()> onDestroy = {}) : m_onDestroy(std::move(onDestroy)) {}
  void destroy() override {
    // Counted ahead of the guard, so a repeated close is visible even though it does nothing more.
    ++destroyed;
    if (m_guard) return;
    // Set before the action runs, because the action may lead back to this screen's destroy, and
    // would otherwise run again without end.
    m_guard = true;
    if (m_onDestroy) m_onDestroy();
  }
  int destroyed = 0;

 private:
  std::function<void()> m_onDestroy;
  bool m_guard = false;
};

// Follows one client from a delayed destroy, which changes nothing, to a real one, and then checks
// that its successor has none of the old state.
TEST_F(CrewClient, DestroyClosesTheScreensAndStartsAFreshClientUnlessDelayed) {
  // Closing this screen calls destroy on the client that is already closing it. That nested call
  // must come to an end and must not close the screen a second time.
  auto village = std::make_shared<Screen>([] { Crew::instance().destroy(); });  // as the crew village does
  // Throws while it is being closed. The error must not escape from the client's destroy or keep
  // the other screens open.
  auto failing = std::make_shared<Screen>([] { throw std::runtime_error("art already gone"); });
  auto hall = std::make_shared<Screen>();
  {
    // The reference lives in its own block because the object behind it goes away at the end of
    // the block.
    Crew& crew = Crew::instance();
    crew.authToken("token-4242");
    crew.setPhase(2);
    crew.setSkipAnimation(true);
    crew.setRewardData({ { "phase_1", 1 }, { "phase_2", 2 } });
    crew.setBattleData({ { "b", "B1" } });
    crew.addUI("village", village);
    crew.addUI("a-failing", failing);
    crew.addUI("hall", hall);
    // Removing a screen closes it but does not take it off the list: the final destroy reaches the
    // hall again, which is why its count ends at 2.
    crew.removeUI("hall");
    EXPECT_EQ(hall->destroyed, 1);

    crew.delayDestroy(true);
    crew.destroy();
    // The same address shows that the delayed destroy kept the object. The screens, battle data
    // and token below are untouched too.
    EXPECT_EQ(&Crew::instance(), &crew);
    EXPECT_EQ(village->destroyed, 0);
    EXPECT_EQ(crew.getBattleData(), Value::parse(R"({"b":"B1"})"));
    EXPECT_EQ(LAST_OF(crew.headers()).second, "Bearer token-4242");
    crew.delayDestroy(false);
    crew.destroy();  // the crew object is gone from here on
  }
  EXPECT_EQ(failing->destroyed, 1);
  EXPECT_EQ(village->destroyed, 1);
  EXPECT_EQ(hall->destroyed, 2);

  // This call makes a new client. Its phase is back to 0, the reward data is an empty object, the
  // battle data is null, and only the three fixed headers remain.
  Crew& fresh = Crew::instance();
  EXPECT_EQ(fresh.getPhase(), 0);
  EXPECT_FALSE(fresh.getSkipAnimation());
  EXPECT_EQ(fresh.getRewardData(), Value::object());
  EXPECT_TRUE(fresh.getBattleData().is_null());
  EXPECT_EQ(fresh.headers().size(), 3u);
  // The name is unknown to the new client, so removing it must do nothing. A count of 2 would mean
  // that the old screen was still listed.
  fresh.removeUI("village");
  EXPECT_EQ(village->destroyed, 1) << "the registry was emptied";

  // The fresh client is alive here, so constructing another must throw.
  try {
    Crew second;
    FAIL() << "a second crew client was made";
  } catch (const std::logic_error& e) { EXPECT_STREQ(e.what(), "Cannot create double instance of crew"); }
}

}  // namespace
}  // namespace dw
