// A call that the client sends again is carried out once. The client's call layer signs every attempt of one call
// with the same request id ("rid", src/amf/amfConnect.h), and the local server answers an attempt that comes again
// under a request id it has answered with that first answer (devserver/lib/hostile.js). Here, over the real AMF
// gateway, the server carries out the first attempt but its answer is lost (held back until the client's time-out,
// or cut short so that it cannot be read); the client sends the call again, gets the kept answer, and the purchase
// is charged once, the battle start spends one heart.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "amf/amfConnect.h"
#include "platform/crypto/Digest.h"
#include "support/DailyFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

class ResentCall : public DailyScreensTest {
 public:
  // The account's tokens as the server keeps them.
  int tokens() {
    return platform::toInt(
        send("SystemLogin.getCharacterData", Value::array({ ASAHI, Character::sessionkey }))["tokens"]);
  }
  // The character's hearts of the boss event.
  int hearts() {
    return platform::toInt(
        send("PhantomKyunokiEvent2026.getBattleData", Value::array({ ASAHI, Character::sessionkey }))["energy"]);
  }
};

TEST_F(ResentCall, AnAttemptWhoseAnswerWasLostIsAnsweredAsTheFirstAndCarriedOutOnce) {
  const std::string stats = "hp:1", agility = "10";
  const std::string hash =
      platform::crypto::sha256Hex(platform::ByteView(std::to_string(ASAHI) + "ene_9201" + stats + agility));
  struct Case {
    const char* what;
    std::string call;
    Value args;
    const char* loss;  // the hostile rule that loses the first attempt's answer: "hold" or "unreadable"
    std::function<int(ResentCall&)> figure;
    int change;
  };
  const Case cases[] = {
    { "an item shop purchase whose answer is late", "CharacterService.buyItem",
      Value::array({ ASAHI, Character::sessionkey, "wpn_71", 1, "normal" }), "hold", &ResentCall::tokens, -120 },
    { "an item shop purchase whose answer is unreadable", "CharacterService.buyItem",
      Value::array({ ASAHI, Character::sessionkey, "wpn_73", 2, "normal" }), "unreadable", &ResentCall::tokens, -180 },
    { "a boss battle's start whose answer is late", "PhantomKyunokiEvent2026.startBattle",
      Value::array({ ASAHI, "ene_9201", agility, stats, hash, Character::sessionkey }), "hold", &ResentCall::hearts,
      -1 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = c.figure(*this);
    const int arrived = callCount(c.call);
    hostile(Value::array({ rule(c.call, c.loss) }));
    Value reply;
    bool answered = false;
    auto call = amfConnect::create(Character::sessionkey);
    call->service(c.call, c.args, [&](const Value& r) {
      reply = r;
      answered = true;
    });
    ASSERT_TRUE(received(c.call, arrived + 1)) << "the first attempt reached the server";
    if (std::string(c.loss) == "hold") {
      runtime.advance(amfConnect::CALL_TIMEOUT);
    } else {
      ASSERT_TRUE(runtime.runUntil([&] { return call->reconnectAttempt() == 1; }, 10000));
    }
    EXPECT_EQ(call->reconnectAttempt(), 1) << "the first attempt failed";
    runtime.advance(ITEM_OF(amfConnect::RETRY_DELAYS, 0));
    ASSERT_TRUE(runtime.runUntil([&] { return answered; }, 10000)) << "the resend was answered";
    EXPECT_EQ(reply["status"], 1) << reply.dump();
    EXPECT_EQ(callCount(c.call), arrived + 2) << "both attempts reached the server";
    EXPECT_EQ(c.figure(*this), before + c.change) << "carried out once";
    release(c.call);
  }
}

}  // namespace
}  // namespace dw::test
