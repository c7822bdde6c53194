// The first battle of the snake hunt stops once the snake is down to 40 % of its health (rounded down): the battle
// goes no further and the stage's next step gets the turn, exactly once; a blow that leaves one point more, a blow
// on another unit, or a battle that is not the hunt's first leaves the battle running.
#include "support/BattleFixture.h"

namespace dw::test {
namespace {

class SnakeInterruption : public BattleTest {
 protected:
  void field(int maxHp) {
    battle = openBattle("EXAM", {}, {});
    lead = std::make_shared<FieldUnit>(UnitKind::Character, "player", 0, "char_1");
    snake = std::make_shared<FieldUnit>(UnitKind::Enemy, "enemy", 0, "ene_101");
    rival = std::make_shared<FieldUnit>(UnitKind::Enemy, "enemy", 1, "ene_99");
    for (const auto& unit : { lead, snake, rival }) {
      units.push_back(unit);
      battle->placeUnit(unit->getPlayerTeam(), unit->getPlayerNumber(), unit,
                        std::make_shared<platform::display::Sprite>());
    }
    battle->character_team_players.push_back(lead);
    battle->enemy_team_players = { snake, rival };
    for (const auto& unit : { snake, rival }) unit->health_manager->max_hp = unit->health_manager->current_hp = maxHp;
    battle->linkUnits();
    BattleVars::MATCH_RUNNING = true;
    handedOver = 0;
    shell->battleChains["continueStage5Jounin"] = [this](int step) {
      ++handedOver;
      EXPECT_EQ(step, 0);
    };
  }

  std::shared_ptr<Battle> battle;
  std::shared_ptr<FieldUnit> lead, snake, rival;
  int handedOver { 0 };
};

TEST_F(SnakeInterruption, TheSnakesFirstBattleStopsAtFortyPercentOfItsHealthRoundedDown) {
  struct Case {
    const char* what;
    int maxHp;
    bool firstBattle;
    bool onSnake;
    int blow;
    bool stops;
  };
  const Case cases[] = {
    { "exactly 40 of 100", 100, true, true, 60, true },
    { "one point more", 100, true, true, 59, false },
    { "floor(333 x 40 / 100) is 133", 333, true, true, 200, true },
    { "134 of 333", 333, true, true, 199, false },
    { "a killing blow", 100, true, true, 100, true },
    { "a blow on a rival", 100, true, false, 100, false },
    { "the second battle", 100, false, true, 60, false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    field(c.maxHp);
    Character::is_jounin_stage_5_1 = c.firstBattle;
    (c.onSnake ? snake : rival)->health_manager->reduceHealth(c.blow, "-");
    EXPECT_EQ(handedOver, c.stops ? 1 : 0);
    EXPECT_EQ(BattleVars::MATCH_RUNNING, !c.stops) << "no turn starts after the blow that stops the battle";
    EXPECT_EQ(Character::is_jounin_stage_5_1, c.firstBattle && !c.stops);
    if (c.stops) {
      // Later blows while the dialogue is open hand over nothing more.
      snake->health_manager->reduceHealth(1, "-");
      EXPECT_EQ(handedOver, 1);
    }
    battle->destroy();
    BattleManager::destroyCombat();
  }
}

}  // namespace
}  // namespace dw::test
