// The queued AMF client over a scripted gateway on the virtual clock: one call at a time, overload retries,
// gathering, and the reply decoder.
#include <gtest/gtest.h>

#include "amf/ZendAMFClient.h"
#include "platform/crypto/Aes.h"
#include "platform/crypto/Encoding.h"
#include "platform/net/amf/ScriptedGateway.h"

namespace dw {
namespace {

using platform::Value;

// The client is a single shared instance that outlives every test, while the clock, the gateway
// and the recorded results are new for each one. Both SetUp and TearDown therefore reset it.
class ZendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    client.reset();
    client.setErrorListener([this](const ZendAMFClient::ErrorEvent& e) { errors.push_back(e.text); });
  }
  // The listener captures this fixture, and the connection belongs to its gateway. Both must be
  // let go before the members are destroyed.
  void TearDown() override {
    client.reset();
    client.setErrorListener(nullptr);
  }
  // Not part of SetUp, because the gathering test starts without a connection.
  void connect() { client.connect(runtime, gateway.connect(), "https://game.example/amf"); }
  ZendAMFClient::Callback record(std::string tag) {
    return [this, tag](const Value& reply) { replies.push_back({ tag, reply }); };
  }

  // Must stay above gateway, which is built from it: members are constructed in this order and
  // destroyed in reverse.
  platform::Runtime runtime { std::make_shared<platform::VirtualClock>() };
  platform::amf::ScriptedGateway gateway { runtime };
  ZendAMFClient& client = ZendAMFClient::getInstance();
  std::vector<std::string> errors;
  std::vector<std::pair<std::string, Value>> replies;
};

TEST_F(ZendTest, SendsOneCallAtATimeInOrder) {
  connect();
  client.service("A.one", Value::array({ 1, "k" }), record("one"));
  client.service("A.two", Value::array({ 2 }), record("two"));
  // The second call is held in the queue until the first one has ended.
  ASSERT_EQ(gateway.callCount(), 1u);
  EXPECT_EQ(gateway.last()->command, "A.one");
  EXPECT_EQ(gateway.last()->parametersValue(), Value::array({ Value::array({ 1, "k" }) }));  // one parameter: the array
  // The answer itself releases the next call; the clock isn't moved in between.
  gateway.reply(*gateway.last(), Value { { "status", 1 }, { "empty", Value::object() } });
  ASSERT_EQ(gateway.callCount(), 2u);
  EXPECT_EQ(gateway.last()->command, "A.two");
  ASSERT_EQ(replies.size(), 1u);
  // The decoder turns an empty record into an empty list, so callbacks must expect [] where the
  // gateway sent {}.
  EXPECT_EQ(replies[0].second, (Value { { "status", 1 }, { "empty", Value::array() } }));
  gateway.fault(*gateway.last(), Value { { "description", "no such method" } });
  EXPECT_EQ(replies.size(), 1u);  // a fault reaches no callback
  EXPECT_EQ(errors, std::vector<std::string> { "no such method" });
  EXPECT_FALSE(client.busy());
}

// The first round differs from the rest. A.busy fails and queues behind A.next, so A.next goes out
// after the delay and its reply releases A.busy. From then on A.busy is alone and each round sends
// it directly.
TEST_F(ZendTest, OverloadedGatewayGetsTheLastCallAgainUpToFourTimes) {
  connect();
  client.service("A.busy", Value::array({ 7 }), record("busy"));
  client.service("A.next", Value::array(), record("next"));
  for (int retry = 1; retry <= ZendAMFClient::maxRetryNum; ++retry) {
    SCOPED_TRACE(retry);
    // Alternating the two descriptions shows that 502 and 503 both count as overload.
    gateway.fail(*gateway.last(), platform::amf::STATUS_CALL_FAILED,
                 retry % 2 ? "HTTP: Status 503" : "HTTP: Status 502");
    const size_t before = gateway.callCount();
    // The exact delay isn't fixed, only its bounds. This stops 1 ms short of the minimum; the next
    // advance adds the rest, (MIN - 1) + (MAX - MIN + 1) = MAX, by which time the retry must be
    // out.
    runtime.advance(ZendAMFClient::RETRY_MIN_MS - 1);
    // Nothing goes out before the retry delay, not even the call that waits behind it.
    EXPECT_EQ(gateway.callCount(), before);
    runtime.advance(ZendAMFClient::RETRY_MAX_MS - ZendAMFClient::RETRY_MIN_MS + 1);
    ASSERT_EQ(gateway.callCount(), before + 1);
    EXPECT_EQ(gateway.last()->command, retry == 1 ? "A.next" : "A.busy");
    if (retry == 1) {
      // The retried call went to the back of the queue, behind the one that waited.
      gateway.reply(*gateway.last(), Value("n"));
      ASSERT_EQ(gateway.last()->command, "A.busy");
    }
    EXPECT_EQ(gateway.last()->parametersValue(), Value::array({ Value::array({ 7 }) }));
  }
  // With the retries used up, the same failure is now reported to the listener and the call is
  // dropped.
  gateway.fail(*gateway.last(), platform::amf::STATUS_CALL_FAILED, "HTTP: Status 503");
  EXPECT_EQ(errors, std::vector<std::string> { "NetStatus Error:NetConnection.Call.Failed" });
  EXPECT_EQ(client.retryNum(), 0);  // the queue ran empty
  runtime.advance(10000);
  EXPECT_EQ(gateway.unanswered().size(), 0u);
}

TEST_F(ZendTest, OtherFailuresAreReportedAndTheQueueMovesOn) {
  connect();
  client.service("A.one", Value::array(), record("one"));
  client.service("A.two", Value::array(), record("two"));
  // The status code is the one used for overload; only the description differs. With 500 there is
  // no retry and no delay, so A.two goes out without the clock moving.
  gateway.fail(*gateway.last(), platform::amf::STATUS_CALL_FAILED, "HTTP: Status 500");
  EXPECT_EQ(errors, std::vector<std::string> { "NetStatus Error:NetConnection.Call.Failed" });
  EXPECT_EQ(gateway.last()->command, "A.two");
}

TEST_F(ZendTest, GatheredCallsGoTogetherAfterTenSeconds) {
  client.queuedService("A.x", Value::array({ 1 }), record("x1"));
  EXPECT_EQ(errors, std::vector<std::string> { "Connection not available" });
  EXPECT_EQ(client.gathered(), 1u);  // kept
  errors.clear();
  client.service("A.now", Value::array(), record("now"));
  EXPECT_EQ(errors, std::vector<std::string> { "Connection not available" });

  // Drops the call gathered above, so that the ten seconds below are counted from a clean start.
  client.reset();
  connect();
  client.queuedService("A.x", Value::array({ 1 }), record("x1"));
  runtime.advance(4000);
  client.queuedService("A.x", Value::array({ 2 }), record("x2"));
  client.queuedService("A.y", Value::array({ 3 }), record("y"));
  // The time runs from the first gathered call and later ones don't restart it: 4000 + 5999 = 9999
  // ms, one short of the ten seconds.
  runtime.advance(5999);
  EXPECT_EQ(gateway.callCount(), 0u);
  runtime.advance(1);
  EXPECT_EQ(client.gathered(), 0u);
  ASSERT_EQ(gateway.callCount(), 1u);
  // The second A.x replaced the first, arguments and callback alike, so [1] is never sent and x1
  // is never called.
  EXPECT_EQ(gateway.last()->parametersValue(), Value::array({ Value::array({ 2 }) }));
  gateway.reply(*gateway.last(), Value(1));
  // Gathered calls still pass through the ordinary queue one at a time, so A.y had to wait for the
  // reply to A.x.
  EXPECT_EQ(gateway.last()->command, "A.y");
  EXPECT_EQ(replies.at(0).first, "x2");
}

TEST(ZendDecoder, CopiesValuesAndDecryptsOnlyWithTheRightKey) {
  ZendAMFClient& client = ZendAMFClient::getInstance();
  const Value reply = { { "list", Value::array({ Value::object(), "abcdef0123456789", 3 }) }, { "flag", true } };
  EXPECT_EQ(client.decode(reply),
            (Value { { "list", Value::array({ Value::array(), "abcdef0123456789", 3 }) }, { "flag", true } }));
  // Hex digits filling a whole 16-byte block aren't enough to be taken for encrypted text.
  EXPECT_FALSE(ZendAMFClient::isEncryptedHex("00112233445566778899aabbccddeeff"));

  const std::string key = "0123456789abcdef";
  // 0xE9 stands alone as a single-byte character, and decrypt() returns it as the UTF-8 pair C3
  // A9. The seven bytes are filled with zeros to 16 because encryption without padding needs whole
  // blocks.
  platform::Bytes plain = { '{', '"', 'a', '"', ':', 0xE9, '}' };
  plain.resize(16, 0);
  auto cipher = platform::crypto::aes128EcbEncrypt(platform::ByteView(key), plain, platform::crypto::Padding::None);
  ASSERT_TRUE(cipher.ok());
  const std::string hex = platform::crypto::toHex(*cipher);
  EXPECT_EQ(ZendAMFClient::decrypt(hex, key), std::optional<std::string>("{\"a\":\xC3\xA9}"));
  // The text ends at the first zero byte, whatever follows it in the block.
  platform::Bytes cut = { 'a', 'b', 0, 'c', 'd' };
  cut.resize(16, 0);
  auto sealed = platform::crypto::aes128EcbEncrypt(platform::ByteView(key), cut, platform::crypto::Padding::None);
  ASSERT_TRUE(sealed.ok());
  EXPECT_EQ(ZendAMFClient::decrypt(platform::crypto::toHex(*sealed), key), std::optional<std::string>("ab"));
  // A key of 5 bytes can't serve AES-128, which takes 16; the result is empty.
  EXPECT_FALSE(ZendAMFClient::decrypt(hex, "short"));
  // 30 digits make 15 bytes, one short of a block.
  EXPECT_FALSE(ZendAMFClient::decrypt(hex.substr(0, 30), key));
  // The length stays at 32 digits, so the refusal can only come from the two characters that
  // aren't hex.
  EXPECT_FALSE(ZendAMFClient::decrypt("zz" + hex.substr(2), key));
}

}  // namespace
}  // namespace dw
