#pragma once
// Battles against real enemy units: the enemy movies of the generated content folder, enemy rows given by the test,
// and probes that note each attack's start, each hit resolved and each attack end with the virtual time.
#include <string>
#include <vector>

#include "Combat/BossTables.h"
#include "Combat/EnemyModel.h"
#include "Storage/EnemyInfo.h"
#include "platform/display/MovieClip.h"
#include "support/BattleFixture.h"

namespace dw::test {

// What one enemy did, with the virtual time of each step.
struct EnemyTrace {
  std::vector<int64_t> starts, hits, ends;
};

class ProbeEnemy : public EnemyModel {
 public:
  ProbeEnemy(std::string team, int32_t slot, std::string id, std::function<int64_t()> clock)
      : EnemyModel(std::move(team), slot, std::move(id)), m_clock(std::move(clock)) {}

  using EnemyModel::getAttack;
  void getAttack() override {
    trace.starts.push_back(m_clock());
    EnemyModel::getAttack();
  }
  void attackHit() override {
    if (attackInProgress()) trace.hits.push_back(m_clock());
    EnemyModel::attackHit();
  }
  void attackFinish() override {
    const bool open = attackInProgress();
    EnemyModel::attackFinish();
    if (open) trace.ends.push_back(m_clock());
  }
  std::shared_ptr<platform::display::MovieClip> body() const {
    return std::dynamic_pointer_cast<platform::display::MovieClip>(object_mc);
  }

  EnemyTrace trace;

 private:
  std::function<int64_t()> m_clock;
};

class EnemyBattleTest : public BattleTest {
 public:
  void SetUp() override {
    BattleTest::SetUp();
    stage->addChild(shell);  // bodies play their frames on the stage
    EnemyInfo::setContextSource([] { return EnemyBattleContext {}; });
    BattleLoader::makers.enemy = [this](const std::string& side, int slot, const std::string& id) {
      auto unit = std::make_shared<ProbeEnemy>(side, slot, id, [this] { return now(); });
      enemies.push_back(unit);
      unit->startLoading();
      return std::static_pointer_cast<Combatant>(unit);
    };
  }
  void TearDown() override {
    BattleTest::TearDown();
    EnemyInfo::reset();
    EnemyInfo::setContextSource(nullptr);
    BossTables::tripleBossSwfs.clear();
    EnemyModel::FORCE_ATTACK_INDEX = EnemyModel::FORCE_ATTACK_SLOT = EnemyModel::SERVER_DAMAGE = -1;
    EnemyModel::SERVER_CRIT = EnemyModel::SERVER_CRIT_SET = false;
  }

  // Runs the virtual clock on; whenever an enemy movie is on its way (a real file read), waits for it first.
  void play(int64_t ms) {
    const int64_t end = now() + ms;
    while (now() < end) {
      std::vector<std::shared_ptr<EnemyModel>> loading(enemies.begin(), enemies.end());
      if (auto battle = BattleManager::getBattle())
        for (const auto* side : { &battle->character_team_players, &battle->enemy_team_players })
          for (const auto& unit : *side)
            if (auto e = std::dynamic_pointer_cast<EnemyModel>(unit)) loading.push_back(e);
      for (const auto& e : loading)
        if (e->isLoading()) runtime.runUntil([&] { return !e->isLoading(); }, 5000);
      runtime.advance(std::min<int64_t>(10, end - now()));
    }
  }

  // Plays the deaths the health managers queued, as the battle's run does: the unit's dead frame, then its death.
  static void playQueuedDeaths() {
    auto battle = BattleManager::getBattle();
    auto deaths = std::move(BattleVars::PENDING_DEATHS);
    BattleVars::PENDING_DEATHS.clear();
    for (const auto& death : deaths)
      if (auto unit = battle ? battle->getUnit(death.team, death.number) : nullptr) {
        unit->deadFrame();
        unit->health_manager->playDeadAnimation();
      }
  }

  // The enemy rows of the catalogue (the file's own keys: id, name, level, hp, agility, attacks, ...).
  static void rows(const char* json) { EnemyInfo::constructData(platform::Value::parse(json)); }

  // The enemy made for a side and slot (the last one).
  std::shared_ptr<ProbeEnemy> enemy(const std::string& side, int slot) {
    for (auto it = enemies.rbegin(); it != enemies.rend(); ++it)
      if ((*it)->getPlayerTeam() == side && (*it)->getPlayerNumber() == slot) return *it;
    return nullptr;
  }

  std::vector<std::shared_ptr<ProbeEnemy>> enemies;
};

}  // namespace dw::test
