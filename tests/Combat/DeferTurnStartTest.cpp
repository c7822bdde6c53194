// The damage a "defer" buff banked falls due at the first turn start of its holder after the buff has ended.
#include "support/BattleFixture.h"

namespace dw::test {
namespace {

class DeferTurnStart : public BattleTest {};

TEST_F(DeferTurnStart, TheBankIsPaidWithItsHealBlockOnceTheBuffHasEnded) {
  auto battle = openBattle("MISSION", {}, {});
  auto enemy = std::make_shared<FieldUnit>(UnitKind::Enemy, "enemy", 0, "enemy0");
  units.push_back(enemy);
  battle->placeUnit("enemy", 0, enemy, std::make_shared<platform::display::Sprite>());
  battle->enemy_team_players.push_back(enemy);
  battle->linkUnits();
  auto& engine = *enemy->effects_manager;
  EffectRecord defer = makeEffectRecord(
      { { "effect", "defer" }, { "duration", 5 }, { "amount", 50 }, { "calc_type", "number" }, { "type", "Buff" } });
  engine.pushBuff(defer);
  EXPECT_EQ(engine.bankDeferredDamage(80), 30);
  engine.deferred_heal_block = 2;

  battle->setupViewForAmbush("enemy", 0);
  EXPECT_EQ(enemy->health_manager->current_hp, 100) << "nothing falls due while the buff lasts";
  (*defer)["duration"] = 0;
  battle->setupViewForAmbush("enemy", 0);
  EXPECT_EQ(enemy->health_manager->current_hp, 50);
  EXPECT_EQ(engine.deferred_damage, 0);
  EXPECT_TRUE(engine.hadEffect("internal_injury"));
}

}  // namespace
}  // namespace dw::test
