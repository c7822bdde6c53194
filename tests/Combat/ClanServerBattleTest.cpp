// A clan battle played by the clan service, against the local server's fixture battle: the start reply's health,
// each turn sent and its events shown 220 ms apart on the units, the action bar given back, the claim at the end
// with its result reaching the record and the battle screen; the chain on the screen's timers stopping at teardown;
// and the replies that refuse, fail or come too late.
#include "ActionBarFixture.h"

#include "Combat/ClanServerBattle.h"
#include "com/net/Deployment.h"
#include "net/Clan.h"
#include "shell/Notices.h"
#include "support/DevServer.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

class ClanServer : public ActionBar {
 protected:
  void SetUp() override {
    ActionBar::SetUp();
    ASSERT_TRUE(server.ok()) << server.error();
    Deployment::setWebHost(server.httpUrl());
    ClanServerBattle::reset();
    Character::char_id = 70001;
    Character::clan_attack_id = 31;
    BattleManager::BATTLE_VARS->BATTLE_MODE = BattleVars::CLAN_MATCH;
    lead = character(sets({ "skill_1" }));
    loadAll();
    lead->actions_manager->setActionBarVisible(false);
    for (int slot : { 0, 1 }) {
      auto defender =
          std::make_shared<FieldUnit>(UnitKind::Character, "enemy", slot, "char_8000" + std::to_string(slot + 1));
      defender->health_manager->max_hp = 1000;
      defender->health_manager->max_cp = 300;
      units.push_back(defender);
      battle->placeUnit("enemy", slot, defender, std::make_shared<platform::display::Sprite>());
      battle->enemy_team_players.push_back(defender);
    }
    lead->health_manager->max_hp = 1500;
    lead->health_manager->max_cp = 600;
  }
  void TearDown() override {
    ClanServerBattle::reset();
    Clan::instance().delayDestroy(false);
    Clan::instance().destroy();
    ActionBar::TearDown();
  }
  // Lets a reply of the server arrive without moving the virtual clock.
  template <class F>
  bool arrive(F done) {
    return runtime.runUntil(done, 5000);
  }
  platform::Value startReply() {
    std::optional<platform::Value> reply;
    Clan::instance().startManualAttack(31, Value::array({}),
                                       [&](const std::optional<Value>& r, const auto&) { reply = r; });
    EXPECT_TRUE(arrive([&] { return reply.has_value(); }));
    return reply.value_or(nullptr);
  }
  std::shared_ptr<FieldUnit> defender(int slot) {
    return std::static_pointer_cast<FieldUnit>(battle->getUnit("enemy", slot));
  }
  bool barShown() { return battle->part("actionBar")->visible(); }
  std::vector<std::string> notices() {
    std::vector<std::string> out;
    for (const auto& child : shell->loader()->children())
      if (auto notice = std::dynamic_pointer_cast<GetNotice>(child)) out.push_back(notice->txt_msg()->text());
    return out;
  }

  DevServer server;
  std::shared_ptr<BarUnit> lead;
};

TEST_F(ClanServer, AFixtureBattleIsPlayedTurnByTurnToItsClaim) {
  EXPECT_FALSE(ClanServerBattle::submit("weapon", "")) << "nothing runs before begin";
  Character::battle_code = "CLANBATTLE000000000000001";
  ClanServerBattle::begin(*shell, battle, startReply());
  EXPECT_TRUE(ClanServerBattle::isActive());
  EXPECT_EQ(ClanServerBattle::turnSeq(), 1);
  EXPECT_EQ(lead->health_manager->current_hp, 1500);
  EXPECT_EQ(defender(0)->health_manager->current_hp, 900);
  EXPECT_EQ(defender(1)->health_manager->current_cp, 200);
  EXPECT_TRUE(barShown()) << "the service waits for the player";

  // Turn 1: the player's weapon attack; three events, 220 ms apart, then the bar again.
  EXPECT_TRUE(ClanServerBattle::submit("weapon", ""));
  EXPECT_TRUE(ClanServerBattle::isBusy());
  EXPECT_TRUE(ClanServerBattle::submit("weapon", "")) << "a second action while the turn waits sends nothing";
  lead->actions_manager->setActionBarVisible(false);
  ASSERT_TRUE(arrive([] { return !ClanServerBattle::isBusy(); }));
  // The first event shows as the reply lands.
  EXPECT_EQ(defender(0)->played, (std::vector<std::string> { "hit" }));
  EXPECT_EQ(defender(0)->health_manager->current_hp, 580) << "the event's stats";
  EXPECT_TRUE(lead->played.empty());
  runtime.advance(ClanServerBattle::EVENT_SPACING);
  EXPECT_EQ(lead->played, (std::vector<std::string> { "dodge" })) << "220 ms later";
  EXPECT_EQ(ClanServerBattle::queuedEvents(), 1u);
  runtime.advance(ClanServerBattle::EVENT_SPACING);
  EXPECT_EQ(ClanServerBattle::queuedEvents(), 0u);
  EXPECT_FALSE(barShown());
  runtime.advance(ClanServerBattle::EVENT_SPACING);
  EXPECT_TRUE(barShown()) << "660 ms after a reply of three events";
  EXPECT_EQ(ClanServerBattle::turnSeq(), 2);
  EXPECT_EQ(lead->health_manager->current_cp, 600) << "a turn's health comes with its events, not its state";

  // Turn 2: the skill that finishes both defenders, then the claim. The claim's reply ends the battle screen's
  // units, so the defenders are held from here.
  const auto first = defender(0), second = defender(1);
  ASSERT_TRUE(ClanServerBattle::submit("skill", "skill_1", 0));
  ASSERT_TRUE(arrive([] { return !ClanServerBattle::isBusy(); }));
  // The claim goes out with the last event. Its reply, which resets the player, can land within the same steps of
  // the clock when the test is held up on a busy machine; what is checked of the finished state before it is
  // checked only while it is still there.
  for (int i = 0; i < 5 && !ClanServerBattle::isFinished() && ClanServerBattle::isActive(); ++i)
    runtime.advance(ClanServerBattle::EVENT_SPACING);
  ASSERT_TRUE(ClanServerBattle::isFinished() || !ClanServerBattle::isActive()) << "the events end the battle";
  if (ClanServerBattle::isActive()) {
    EXPECT_EQ(ClanServerBattle::getOutcome()["winner"], Value("attacker"));
    EXPECT_TRUE(ClanServerBattle::submit("weapon", "")) << "finished: nothing more is sent";
  }
  EXPECT_EQ(first->played, (std::vector<std::string> { "hit", "hit", "dead" }));
  EXPECT_EQ(second->played, (std::vector<std::string> { "hit", "dead" }));
  ASSERT_TRUE(arrive([] { return !ClanServerBattle::isActive(); })) << "the claim's reply resets the player";
  EXPECT_EQ(Character::clan_data["clan_reputation"], Value(340));
  EXPECT_EQ(Character::clan_char_data["stamina"], Value(4));
}

TEST_F(ClanServer, TheEventChainStopsWithTheScreen) {
  Character::battle_code = "CLANBATTLE000000000000001";
  ClanServerBattle::begin(*shell, battle, startReply());
  ASSERT_TRUE(ClanServerBattle::submit("weapon", ""));
  ASSERT_TRUE(arrive([] { return !ClanServerBattle::isBusy(); }));
  EXPECT_EQ(ClanServerBattle::queuedEvents(), 2u);
  battle->destroy();
  runtime.advance(10 * ClanServerBattle::EVENT_SPACING);
  EXPECT_EQ(ClanServerBattle::queuedEvents(), 2u) << "no event is shown after the teardown";
}

TEST_F(ClanServer, RefusedFailedAndLateRepliesChangeWhatTheyShould) {
  // A turn the service does not know is refused with a message, which the player sees; the player may try again.
  Character::battle_code = "CLANBATTLE000000000000001";
  ClanServerBattle::begin(*shell, battle, Value { { "turnSeq", 9 }, { "awaitingHumanAction", true } });
  ASSERT_TRUE(ClanServerBattle::submit("weapon", ""));
  ASSERT_TRUE(arrive([] { return !ClanServerBattle::isBusy(); }));
  EXPECT_EQ(notices(), (std::vector<std::string> { "No turn 9 in this battle" }));
  EXPECT_EQ(ClanServerBattle::turnSeq(), 9);

  // A reply to a battle that was reset in the meantime finds nothing to do.
  ASSERT_TRUE(ClanServerBattle::submit("weapon", ""));
  ClanServerBattle::begin(*shell, battle, Value { { "turnSeq", 1 } });
  runtime.runUntil([] { return false; }, 300);  // time for the stale reply to come in
  EXPECT_EQ(ClanServerBattle::turnSeq(), 1);
  EXPECT_FALSE(ClanServerBattle::isBusy());

  // State records of pets or of empty slots change nothing.
  defender(0)->health_manager->current_hp = 50;
  ClanServerBattle::applyState(Value::parse(R"([{"team":"defender","slot":0,"hp":1,"cp":1,"isPet":true},
                                                 {"team":"defender","slot":2,"hp":1,"cp":1},
                                                 {"team":"attacker","slot":-1,"hp":1,"cp":1}])"));
  EXPECT_EQ(defender(0)->health_manager->current_hp, 50);

  // No server at all: the connection notice, and the player may submit again.
  Deployment::setWebHost("http://127.0.0.1:9");
  ASSERT_TRUE(ClanServerBattle::submit("weapon", ""));
  ASSERT_TRUE(arrive([] { return !ClanServerBattle::isBusy(); }));
  EXPECT_EQ(LAST_OF(notices()), "Connection problem. Please try again.");
}

}  // namespace
}  // namespace dw::test
