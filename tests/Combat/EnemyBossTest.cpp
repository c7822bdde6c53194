// Bosses of three parts fought headless to their end: the limb boss whose parts share slot 0's body, and the triple
// boss whose movie is split into three limbs; and a triple boss whose leader never gets its limbs.
#include "EnemyFixture.h"

#include "Combat/HealthManager.h"
#include "platform/display/TextField.h"

namespace dw::test {
namespace {

using platform::display::DisplayObjectContainer;

class BossFight : public EnemyBattleTest {
 public:
  // The player strikes one part at each of its turns, in this order, for `damage`; then it passes.
  std::shared_ptr<Battle> fight(const std::vector<std::string>& foes, std::vector<int> order, int32_t damage) {
    scripts["char_1"] = { .agility = 100 };
    auto battle = openBattle("MISSION", { "char_1" }, foes);
    battle->onPlayerTurn = [this, battle, order, damage](const std::shared_ptr<Combatant>& who, std::string_view) {
      journal.note(now(), "turn " + who->getPlayerTeam() + " " + std::to_string(who->getPlayerNumber()));
      if (!battle->isMainPlayerOrControllable(who->getPlayerTeam(), who->getPlayerNumber())) return;
      battle->scheduleTimeout(100, [this, battle, order, damage] {
        if (strikes < order.size()) {
          const int slot = order[strikes++];
          if (auto part = battle->getUnit("enemy", slot)) part->health_manager->reduceHealth(damage);
          afterStrike(slot);
        }
        BattleManager::startRun();
      });
    };
    BattleManager::startBattle();
    play(3000);
    if (auto player = unit("char_1")) player->health_manager->max_hp = player->health_manager->current_hp = 5000;
    return battle;
  }

  // Every attack that started ended once (a limb part's end runs on the leader's frame scripts).
  void expectEveryAttackEndedOnce() {
    size_t starts = 0, ends = 0, hits = 0;
    for (const auto& e : enemies) {
      starts += e->trace.starts.size();
      ends += e->trace.ends.size();
      hits += e->trace.hits.size();
    }
    EXPECT_GT(starts, 0u);
    EXPECT_EQ(ends, starts);
    EXPECT_GE(hits, starts) << "each attack struck";
    EXPECT_LT(unit("char_1")->health_manager->current_hp, 5000);
  }

  size_t strikes { 0 };
  std::function<void(int slot)> afterStrike = [](int) {};
};

TEST_F(BossFight, ALimbBossSharesOneBodyAndFallsWhenItsHeadFallsLast) {
  rows(R"([{"id":"ene_501","name":"Minotaur","level":10,"hp":300,"agility":40,
            "attacks":[{"dmg":0.5,"animation":"attack_01","posType":"melee_1","anims":{"hit":[80]}}]}])");
  // At each strike: the head's HP and the shared body's label.
  std::vector<int32_t> headHp;
  std::vector<std::string> labels;
  afterStrike = [&](int) {
    playQueuedDeaths();
    headHp.push_back(enemy("enemy", 1)->health_manager->current_hp);
    labels.push_back(enemy("enemy", 0)->body()->currentLabel());
  };
  auto battle = fight({ "ene_501", "ene_501", "ene_501" }, { 1, 0, 2, 1 }, 300);

  auto leader = enemy("enemy", 0);
  ASSERT_TRUE(leader && leader->isLoaded());
  for (int slot = 1; slot < 3; ++slot) {
    ASSERT_TRUE(enemy("enemy", slot)->isLoaded());
    EXPECT_EQ(enemy("enemy", slot)->object_mc, leader->object_mc) << "one body for the three parts";
  }
  EXPECT_EQ(leader->object_mc->parent()->name(), "limbBody_ene_501") << "the body lies on the battle screen";
  EXPECT_EQ(leader->object_mc->parent()->parent(), battle.get());
  const char* names[] = { "Minotaur's Right Hand", "Minotaur's Head", "Minotaur's Left Hand" };
  for (int slot = 0; slot < 3; ++slot) {
    auto part = enemy("enemy", slot);
    EXPECT_EQ(platform::getString(part->enemy_info, "enemy_name"), names[slot]);
    auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(battle->getObjectHolder("enemy", slot));
    auto plate = std::dynamic_pointer_cast<platform::display::TextField>(holder->getChildByName("nameTxt"));
    EXPECT_EQ(plate->text(), std::string("Lv.10 ") + names[slot]);
    auto mask = std::dynamic_pointer_cast<DisplayObjectContainer>(holder->getChildByName("charMc"));
    ASSERT_TRUE(mask && mask->numChildren() == 1);
    EXPECT_NE(mask->getChildAt(0), leader->object_mc) << "each holder keeps only its click mask";
  }

  // Turn by turn until the battle ends: after the first strike the head holds on at 1 HP; the hands fall and the
  // body stands by; the head falls last and the body plays its death.
  auto body = leader->body();
  play(60000);

  EXPECT_EQ(linesStarting("won"), (std::vector<std::string> { "won" }));
  ASSERT_EQ(headHp.size(), 4u);
  EXPECT_EQ(headHp[0], 1) << "the head cannot fall while another part lives";
  EXPECT_EQ(enemy("enemy", 1)->health_manager->max_hp, 300) << "each part has its own HP";
  EXPECT_EQ(headHp[1], 1) << "hitting a hand leaves the head alone";
  EXPECT_EQ(headHp[3], 0);
  EXPECT_EQ(body->currentLabel(), "dead");
  EXPECT_FALSE(body->isPlaying()) << "the body holds its dead pose";
  EXPECT_EQ(labels, (std::vector<std::string> { "standby", "standby", "standby", "dead" }))
      << "with the head alive a fallen hand sends the body back to standby";
  expectEveryAttackEndedOnce();
}

TEST_F(BossFight, ATripleBossSplitsItsMovieIntoThreeLimbs) {
  BossTables::tripleBossSwfs = { "ene_900" };
  rows(
      R"([{"id":"ene_900","name":"Hydra","level":10,"hp":150,"agility":40,"attacks":[{"dmg":0.5,"animation":"attack_01"}]},
           {"id":"ene_900_0","name":"Hydra Left","level":10,"hp":200,"agility":40,"attacks":[{"dmg":0.5,"animation":"attack_01"}]},
           {"id":"ene_900_1","name":"Hydra Core","level":12,"hp":260,"agility":40,"attacks":[{"dmg":0.5,"animation":"attack_01"}]}])");
  auto battle = fight({ "ene_900", "ene_900", "ene_900" }, { 0, 1, 2 }, 300);

  auto leader = enemy("enemy", 0);
  ASSERT_TRUE(leader && leader->isLoaded());
  ASSERT_EQ(leader->triple_limbs.size(), 3u);
  const int32_t hp[] = { 200, 260, 150 };  // slot 2 has no row of its own: the id's row
  for (int slot = 0; slot < 3; ++slot) {
    auto part = enemy("enemy", slot);
    ASSERT_TRUE(part->isLoaded());
    EXPECT_EQ(part->health_manager->max_hp, hp[slot]);
    ASSERT_TRUE(leader->triple_limbs[static_cast<size_t>(slot)]);
    auto wrap = std::dynamic_pointer_cast<DisplayObjectContainer>(part->object_mc);
    ASSERT_TRUE(wrap && wrap->numChildren() == 1);
    EXPECT_EQ(wrap->getChildAt(0), leader->triple_limbs[static_cast<size_t>(slot)]);
  }

  play(60000);
  EXPECT_EQ(linesStarting("won"), (std::vector<std::string> { "won" }));
  expectEveryAttackEndedOnce();
  // A part never animates: its hit and its end come from the timers.
  for (const auto& e : enemies)
    for (size_t i = 0; i < e->trace.starts.size(); ++i) {
      EXPECT_EQ(e->trace.hits[i] - e->trace.starts[i], EnemyModel::NO_ANIMATION_HIT_MS);
      EXPECT_EQ(e->trace.ends[i] - e->trace.starts[i], EnemyModel::NO_ANIMATION_END_MS);
    }
}

// Mended: the parts that wait for a leader whose limbs never come stop waiting and stand in with a plain body.
TEST_F(BossFight, TriplePartsWaitForTheirLeaderABoundedTime) {
  BossTables::tripleBossSwfs = { "ene_901" };
  rows(R"([{"id":"ene_901","level":10,"hp":150,"agility":40,"attacks":[{"dmg":0.5}]}])");
  fight({ "ene_901", "ene_901", "ene_901" }, {}, 0);
  play(2 * EnemyModel::TRIPLE_POLL_MS * EnemyModel::TRIPLE_POLL_LIMIT + 2000);  // part 2 comes after part 1
  for (int slot = 0; slot < 3; ++slot) EXPECT_TRUE(enemy("enemy", slot)->isLoaded()) << slot;
  EXPECT_FALSE(linesStarting("turn ").empty()) << "the battle started";
}

}  // namespace
}  // namespace dw::test
