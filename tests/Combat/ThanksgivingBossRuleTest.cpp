// The thanksgiving event's boss rule in a headless "EVENT" battle: while the event's flag is set, hits on the boss
// "ene_2074" take nothing until the enemies of the second and the third slot (the two Kappa) have fallen, and each
// refused hit says so; without the flag, or once both Kappa are down, the boss takes its damage.
#include "support/BattleFixture.h"

#include "Combat/HealthManager.h"
#include "Storage/Character.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

constexpr std::string_view KAPPA_FIRST = "You must kill male & female Kappa first.";

class ThanksgivingBoss : public BattleTest {
 protected:
  void open(bool event) {
    Character::is_thanksgiving_event = event;
    battle = openBattle("EVENT", { "char_1" }, { "ene_2074", "ene_2072", "ene_2073" });
    BattleManager::startBattle();
    runtime.advance(5000);
    for (auto& u : units) u->health_manager->max_hp = u->health_manager->current_hp = 5000;
  }
  void TearDown() override {
    Character::is_thanksgiving_event = false;
    BattleTest::TearDown();
  }
  // The boss's HP after a hit of 100, and whether the hit was refused with the rule's message.
  std::pair<int32_t, bool> hitBoss() {
    const size_t before = toasts().size();
    battle->getUnit("enemy", 0)->health_manager->reduceHealth(100);
    const auto after = toasts();
    const bool told = after.size() > before && LAST_OF(after) == KAPPA_FIRST;
    return { battle->getUnit("enemy", 0)->health_manager->current_hp, told };
  }
  std::vector<std::string> toasts() {
    runtime.advance(100);
    return feedback_test::toastTexts(*shell->loader());
  }

  std::shared_ptr<Battle> battle;
};

TEST_F(ThanksgivingBoss, TheBossTakesNoDamageWhileAKappaStands) {
  open(true);
  ASSERT_EQ(battle->getUnit("enemy", 0)->player_identification, "ene_2074");
  struct Step {
    int fells;  // the enemy slot that falls before the hit, 0 for none
    int32_t hp;
    bool refused;
  };
  const Step steps[] = {
    { 0, 5000, true },  // both Kappa stand
    { 1, 5000, true },  // the second slot's fell, the third's stands
    { 2, 4900, false },  // both down: the hit lands
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.fells);
    if (s.fells) battle->getUnit("enemy", s.fells)->health_manager->current_hp = 0;
    const auto [hp, told] = hitBoss();
    EXPECT_EQ(hp, s.hp);
    EXPECT_EQ(told, s.refused);
  }
}

TEST_F(ThanksgivingBoss, WithoutTheEventTheBossTakesItsDamage) {
  open(false);
  const auto [hp, told] = hitBoss();
  EXPECT_EQ(hp, 4900);
  EXPECT_FALSE(told);
  // Another enemy of the event is hit as ever.
  Character::is_thanksgiving_event = true;
  battle->getUnit("enemy", 1)->health_manager->reduceHealth(100);
  EXPECT_EQ(battle->getUnit("enemy", 1)->health_manager->current_hp, 4900);
}

}  // namespace
}  // namespace dw::test
