// The finish requests of every mode and event as the local server receives them: the call names, the argument
// lists, the digest input the server joins on its side from the arguments (so both sides join alike), the digest's
// check and the payload the server decodes.
#include <gtest/gtest.h>

#include <functional>

#include "Combat/BattleFinish.h"
#include "Combat/BattleVars.h"
#include "FinishRecord.h"
#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "amf/amfConnect.h"
#include "com/net/Deployment.h"
#include "com/net/Network.h"
#include "platform/runtime/Runtime.h"
#include "support/DevServer.h"
#include "support/FakeShell.h"
#include "support/GameHarness.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

// Puts the game harness in front of a real local server, so that what a test checks has passed
// through AmfManager, the encoding and the server's own decoding, and not merely through the
// client's request builder.
class FinishServer : public ::testing::Test, public GameHarness {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.ok()) << server.error();
    BattleVars::resetAll();
    start();
    shell.install();
    amfConnect::resetAll();
    Deployment::setWebHost(server.httpUrl());
    Deployment::setResultDigest("", "");
    // The shared record goes in after the resets, and the two Character values after the record,
    // so that neither later step is undone by an earlier one.
    fillFinishRecord();
    Character::atrrib_fire = 12;
    Character::character_weapon = "wpn_05";
  }
  void TearDown() override {
    stop();
    BattleVars::resetAll();
  }

  // Turns the callback style of service into a plain call by pumping the runtime until the
  // callback has run. After 5000 ms without a reply it records a failure under the call's name and
  // hands back the still unset reply; the test itself goes on.
  Value send(const std::string& call, const Value& args) {
    Value reply;
    bool done = false;
    manager.service(call, args, [&](const Value& v) {
      reply = v;
      done = true;
    });
    EXPECT_TRUE(runtime.runUntil([&] { return done; }, 5000)) << call;
    return reply;
  }

  DevServer server;
  FakeShell shell { &runtime };
  AmfManager manager;
};

TEST_F(FinishServer, EveryModesRequestArrivesAsTheClientBuiltIt) {
  const std::string p = BattleFinish::payload();
  // Wraps one event choice as a maker. The flags are cleared when the maker runs, not when the
  // table is built, because they are static and a flag left by an earlier maker could win over the
  // one set here.
  auto event = [&](std::function<void()> set) {
    return [set, p] {
      Character::is_hanami_event = Character::is_kojima_tower = Character::is_valentine_special_event =
          Character::is_delivery_event = Character::is_cny_event = false;
      Character::ext_event_service.clear();
      set();
      // The optional is dereferenced unchecked, so a row may be added here only if eventRequest
      // really has a request for it.
      return *BattleFinish::eventRequest(p, 250);
    };
  };
  const std::function<FinishRequest()> requests[] = {
    [&] { return BattleFinish::missionRequest(p, 250); },
    [&] { return BattleFinish::friendlyRequest(p); },
    [&] { return BattleFinish::shadowWarRequest(p, 12.5, false); },
    [&] { return BattleFinish::dragonHuntRequest(p, 9); },
    event([] { Character::is_kojima_tower = true; }),
    event([] { Character::is_hanami_event = true; }),
    event([] { Character::is_valentine_special_event = true; }),
    event([] { Character::is_delivery_event = true; }),
    event([] { Character::is_cny_event = true; }),
    event([] { Character::ext_event_service = "KageEvent"; }),
  };
  std::vector<FinishRequest> sent;
  for (const auto& make : requests) {
    sent.push_back(make());
    send(LAST_OF(sent).call, LAST_OF(sent).args);
  }
  // The server hands back its record of the calls in the order they came, which lets entry i be
  // compared with the i-th request sent.
  const Value received = send("DevServer.finishCalls", nullptr)["result"];
  ASSERT_EQ(received.size(), sent.size());
  for (size_t i = 0; i < sent.size(); ++i) {
    SCOPED_TRACE(sent[i].call);
    const Value& at = received[i];
    EXPECT_EQ(at["call"], sent[i].call);
    // The shadow war call wraps its list: item 0 is the method name and item 1 the real arguments,
    // which is what the server records.
    const Value& args = sent[i].call == "ShadowWar.executeService" ? ITEM_OF(sent[i].args, 1) : sent[i].args;
    EXPECT_EQ(at["args"], args);
    EXPECT_EQ(at["digestInput"], sent[i].digestInput) << "the server joins the inputs as the client did";
    EXPECT_EQ(at["digestOk"], true);
    EXPECT_EQ(at["payload"], BattleFinish::payloadRecord());
  }
}

}  // namespace
}  // namespace dw::test
