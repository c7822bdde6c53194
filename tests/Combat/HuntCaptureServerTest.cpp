// A hunt fought to its capture against the local server: the hunting house grants the hunt and its battle code,
// the boss is beaten into the capturable range, scanned and captured as the item bag does it, and the hunt's
// finish request reaches the server with the boss's HP at the capture.
#include "support/BattleFixture.h"

#include "Managers/Crypt.h"
#include "support/ListReads.h"
#include "support/LoginFixture.h"

namespace dw::test {
namespace {

using platform::Value;

class HuntCapture : public LoginRoadTest {
 protected:
  void SetUp() override {
    LoginRoadTest::SetUp();
    stage->addChild(shell);
    Library::constructData(Value::parse("[]"));
    SkillLibrary::constructData(Value::parse("[]"));
    SkillBuffs::constructData(Value::parse("[]"));
    // Units of the battle fixture: made at once, placed 30 ms later, the chain handed on 100 ms after that.
    auto maker = [this](const std::string& side, int slot, const std::string& id) {
      auto unit = std::make_shared<FieldUnit>(id.rfind("char_", 0) == 0 ? UnitKind::Character : UnitKind::Enemy, side,
                                              slot, id);
      unit->agility = side == "player" ? 100 : 40;
      if (side == "enemy") {
        unit->health_manager->max_hp = unit->health_manager->current_hp = 1000;
        unit->onAttack = [](FieldUnit&) {
          BattleManager::getBattle()->scheduleTimeout(100, [] { BattleManager::startRun(); });
        };
      }
      units.push_back(unit);
      std::weak_ptr<FieldUnit> weak = unit;
      BattleManager::getBattle()->scheduleTimeout(30, [weak, side, slot] {
        auto u = weak.lock();
        auto b = BattleManager::getBattle();
        if (!u || !b) return;
        b->placeUnit(side, slot, u, std::make_shared<platform::display::Sprite>());
        b->scheduleTimeout(100, [side, slot] {
          if (side == "player")
            BattleManager::loadPlayerTeam(slot + 1);
          else
            BattleManager::loadEnemyTeam(slot + 1);
        });
      });
      return std::static_pointer_cast<Combatant>(unit);
    };
    BattleLoader::makers.character = maker;
    BattleLoader::makers.enemy = maker;
    signIn();
  }
  void TearDown() override {
    if (auto b = BattleManager::getBattle()) b->destroy();
    BattleManager::destroyCombat();
    BattleLoader::makers = {};
    BattleVars::resetAll();
    Library::reset();
    SkillLibrary::reset();
    SkillBuffs::reset();
    LoginRoadTest::TearDown();
  }

  Value call(const std::string& name, Value args) {
    Value reply;
    bool done = false;
    shell->amf_manager->service(name, std::move(args), [&](const Value& r) {
      reply = r;
      done = true;
    });
    EXPECT_TRUE(runtime.runUntil([&] { return done; }, 10000)) << name;
    return reply;
  }
  void signIn() {
    auto sealed = Crypt::encrypt("shadowleaf", Character::login_cipher_key, Crypt::ivText(Character::login_cipher_iv));
    ASSERT_TRUE(sealed);
    Value reply = call("SystemLogin.loginUser", Value::array({ "kaito", *sealed, Character::login_cipher_iv, "", "",
                                                               Character::login_cipher_key, "", "", 10 }));
    ASSERT_EQ(reply["status"], Value(1));
    Character::sessionkey = platform::toString(reply["sessionkey"]);
    Character::char_id = 70001;
  }
  std::shared_ptr<FieldUnit> unit(const std::string& id) {
    for (const auto& u : units)
      if (u->player_identification == id) return u;
    return nullptr;
  }
  // Runs the virtual clock in small steps, letting replies from the server arrive in between.
  bool advanceUntil(const std::function<bool()>& done, int64_t virtualMs, int64_t stepMs = 10) {
    for (int64_t t = 0; t < virtualMs && !done(); t += stepMs) {
      runtime.runUntil(done, 5);
      runtime.advance(stepMs);
    }
    return done();
  }

  std::vector<std::shared_ptr<FieldUnit>> units;
};

TEST_F(HuntCapture, ABossBeatenIntoTheRangeIsScannedCapturedAndReportedToTheServer) {
  // The hunting house grants the hunt and its code.
  const Value start = call("HuntingHouse.startHunting", Value::array({ 70001, 0, Character::sessionkey }));
  ASSERT_EQ(start["status"], Value(1));
  const std::string code = platform::toString(start["code"]);
  Character::battle_code = code;
  Character::christmas_boss_id = "ene_81";
  // What the hunt's screen sets from its start reply before the set-up.
  BattleVars::CAPTURE_RANGE_START = 20;
  BattleVars::CAPTURE_RANGE_END = 30;
  BattleVars::DH_MODE = 1;

  auto battle = std::dynamic_pointer_cast<Battle>(shell->loadPanel("Combat.Battle", true));
  ASSERT_TRUE(battle);
  shell->combat = battle;
  BattleManager::init(battle, shell.get(), BattleVars::DRAGON_HUNT_MATCH, "mission_21");
  BattleManager::addPlayerToTeam("player", "char_70001");
  BattleManager::addPlayerToTeam("enemy", "ene_81");

  int playerTurns = 0, enemyTurns = 0;
  bool won = false;
  std::vector<bool> capturableAtTurn;
  battle->onBattleEnd = [&](bool w) { won = w; };
  battle->onPlayerTurn = [&, battle](const std::shared_ptr<Combatant>& who, std::string_view) {
    if (who->getPlayerTeam() != "player") {
      ++enemyTurns;
      return;
    }
    ++playerTurns;
    capturableAtTurn.push_back(battle->checkSealEnemy());
    EXPECT_TRUE(battle->art()->getChildByPath("dh_hint")->visible());
    if (playerTurns == 1) {
      // A strike leaves the boss at 245 of 1000, then the scan: the bag shows the panel 500 ms after the use and
      // hands the turn on 750 ms after it, and the player closes the panel later still.
      unit("ene_81")->health_manager->reduceHealth(755, "-");
      battle->scheduleTimeout(500, [battle] { battle->showPercentageHpOfEnemy(); });
      battle->scheduleTimeout(750, [] { BattleManager::startRun(); });
    } else if (playerTurns == 2) {
      // The sealing scroll: "Capture Success!", the boss's death 200 ms later, the capture 1200 ms later.
      battle->scheduleTimeout(200, [battle] { battle->preCaptureEnemy(); });
      battle->scheduleTimeout(1200, [battle] { battle->captureEnemy(); });
    }
  };
  BattleManager::startBattle();

  ASSERT_TRUE(advanceUntil([&] { return battle->art()->getChildByPath("sushiMc")->visible(); }, 5000));
  EXPECT_EQ(
      std::dynamic_pointer_cast<platform::display::TextField>(battle->art()->getChildByPath("sushiMc.txt_hp"))->text(),
      "245/1000");
  EXPECT_EQ(std::dynamic_pointer_cast<platform::display::TextField>(battle->art()->getChildByPath("sushiMc.txt_hp_prc"))
                ->text(),
            "25%");
  runtime.advance(600);
  LoginRoadTest::click(battle->art()->getChildByPath("sushiMc.btnClose"));
  EXPECT_FALSE(battle->art()->getChildByPath("sushiMc")->visible());

  ASSERT_TRUE(advanceUntil([&] { return won; }, 10000));
  EXPECT_EQ(playerTurns, 2) << "the closing after the bag's own hand-over opened no second turn";
  EXPECT_EQ(capturableAtTurn, (std::vector<bool> { false, true }));
  EXPECT_EQ(unit("ene_81")->played, (std::vector<std::string> { "dead" }));
  EXPECT_EQ(BattleVars::CAPTURED_AT, 25);

  auto finishCalls = [&] { return call("DevServer.finishCalls", nullptr)["result"]; };
  ASSERT_TRUE(advanceUntil([&] { return finishCalls().size() == 1; }, 5000, 250));
  const Value received = ITEM_OF(finishCalls(), 0);
  EXPECT_EQ(received["call"], Value("DragonHuntEvent.finishBattle"));
  EXPECT_EQ(received["named"]["code"], Value(code));
  EXPECT_EQ(received["named"]["capturedAt"], Value(25));
  EXPECT_EQ(received["named"]["dhMode"], Value(1));
  EXPECT_EQ(received["named"]["damage"], Value(755));
  EXPECT_EQ(received["digestOk"], Value(true));
  EXPECT_EQ(received["answer"]["status"], Value(1));
}

}  // namespace
}  // namespace dw::test
