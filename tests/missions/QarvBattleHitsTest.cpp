// The battle engine's side of a community mission's battles, on a headless battle: every damaging hit reaches the
// registered run before its damage lands, and the end of a battle in mode "EXAM", won or lost, goes to the run and
// nowhere else.
#include "support/BattleFixture.h"

#include "missions/qarv/QarvAdapters.h"
#include "missions/qarv/QarvMission.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// Notes each event it is asked for, with the health of the unit the runner names as the last one hit.
class HitScript : public QarvMissionObject {
 public:
  // Held weakly because the mission is handed this script in turn; two strong pointers could keep
  // both alive.
  std::weak_ptr<QarvMission> run;
  std::vector<std::string> asked;
  platform::Value getData(uint32_t, const std::string& event) override {
    std::string line = event;
    // The health is read inside the call, so the noted line shows whether the damage had already
    // been taken when the script was told. If the run is gone, only the event's name is noted.
    if (auto mission = run.lock(); mission && event == "BattleAttackHit") {
      auto hit = mission->wrapDefender();
      line +=
          " " + hit->model->player_identification + " " + std::to_string(hit->model->health_manager->getCurrentHP());
    }
    asked.push_back(line);
    return nullptr;
  }
  platform::Value mapType() const override { return 0; }
  std::shared_ptr<platform::display::DisplayObject> currentMap() override { return nullptr; }
  platform::Value getSetting() override { return nullptr; }
  void gotoNextMap(int) override {}
  bool hitMapObject(const std::string&) override { return false; }
  void clearCurrentMap() override {}
  std::string id() const override { return "msn_9"; }
  bool callFunction(const platform::Value&) override { return false; }
};

class QarvBattleHits : public BattleTest {
 protected:
  void open(const std::string& mode) {
    scripts["char_1"] = { .agility = 100 };
    scripts["char_2"] = { .agility = 10 };
    battle = openBattle(mode, { "char_1" }, { "char_2" });
    BattleManager::startBattle();
    runtime.advance(5000);
    // Set after the start so that the sums in the tests begin from a known 5000, whatever health
    // the units were built with.
    for (auto& u : units) u->health_manager->max_hp = u->health_manager->current_hp = 5000;
  }
  void registerRun() {
    mission = QarvMission::create(*shell, "9");
    script->run = mission;
    mission->useMissionObject(script);
    shell->qarvMission = mission;
    // Looks the run up when the battle ends instead of capturing it, so a run that has
    // unregistered itself by then is not called.
    shell->battleChains["qarvBattleEnd"] = [this](int won) {
      if (auto run = shell->qarvMission) run->onBattleEnd(won != 0);
    };
  }
  // Puts the attack's result in by hand, so the damage is exactly the number given, then takes the
  // engine through both halves of a weapon attack.
  void strike(int32_t damage) {
    auto player = battle->getUnit("player", 0);
    battle->attacker_model = player;
    battle->setDefender("enemy", 0);
    player->attack_result = { damage, platform::Value::array(), false, false };
    battle->weaponAttack();
    battle->weaponAttackFinish();
  }
  std::shared_ptr<Battle> battle;
  std::shared_ptr<QarvMission> mission;
  std::shared_ptr<HitScript> script = std::make_shared<HitScript>();
};

TEST_F(QarvBattleHits, EveryDamagingHitReachesTheRunBeforeItsDamage) {
  open("MISSION");
  // Nobody listens yet, but the damage lands: 5000 - 300 = 4700, the health the next strike must
  // report.
  strike(300);
  EXPECT_TRUE(script->asked.empty()) << "no run registered";
  registerRun();
  strike(300);
  strike(0);
  ASSERT_EQ(script->asked, std::vector<std::string> { "BattleAttackHit char_2 4700" })
      << "a hit without damage is not told";
  // The report said 4700, so a lower value now proves that the same strike's damage came after it.
  EXPECT_LT(unit("char_2")->health_manager->getCurrentHP(), 4700);
  EXPECT_EQ(mission->wrapDefender()->getCharacterName(), "") << "a character has no enemy record";
}

TEST_F(QarvBattleHits, TheEndOfAnExamBattleGoesToTheRunWonOrLost) {
  for (bool won : { true, false }) {
    SCOPED_TRACE(won);
    open("EXAM");
    registerRun();
    battle->endBattle(won);
    runtime.advance(1300);
    EXPECT_EQ(LAST_OF(script->asked), won ? "EnterMap" : "BattleLose");
    // The script answers nothing to BattleFinish, and the run then goes back to the map by asking
    // EnterMap.
    if (won) { EXPECT_EQ(script->asked, (std::vector<std::string> { "BattleFinish", "EnterMap" })); }
    EXPECT_FALSE(shell->combat) << "the run takes the battle screen down";
    script->asked.clear();
    // The next round opens a battle of its own, so the old battle, its screen and the fixture's
    // unit list have to go first; open() sets the health of everything in units.
    if (auto b = BattleManager::getBattle()) b->destroy();
    BattleManager::destroyCombat();
    units.clear();
  }
}

}  // namespace
}  // namespace dw::test
