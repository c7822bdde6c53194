// The agility bar: the passes that pick each actor, the win and loss test, and the headless battle that it drives
// turn after turn.
#include "shell/BattleClips.h"
#include "support/BattleFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// Checks how the bar picks actors, when a battle is won or lost, and how turns follow one another.
// Some tests build a bar over hand-placed units with barOf and call its passes directly; others
// start a headless battle and let the virtual clock drive it. The co-op tests feed the bar a
// server's state or catch what it sends through the static Battle::coopSend. In all of them a head
// runs along a track of 600 and its unit acts on reaching the end.
class AgilityBar : public BattleTest {
 protected:
  // A battle screen with units placed straight into their holders, and its bar built (its first run is never
  // reached: the clock does not move).
  std::shared_ptr<AgilityBarManager> barOf(const std::vector<std::pair<std::string, double>>& field,
                                           const std::vector<std::string>& dead = {}) {
    // The battle opens with no units of its own, so the field holds just what the caller lists.
    battle = openBattle("MISSION", {}, {});
    for (const auto& [key, agility] : field) {
      auto [team, slot] = AgilityBarManager::teamAndSlot(key);
      const bool player = team.rfind("player", 0) == 0;
      // The pet test comes first, because a key such as "player_pet_0" also starts with "player"
      // and would otherwise become a character.
      auto unit = std::make_shared<FieldUnit>(team.find("_pet") != std::string::npos ? UnitKind::Pet
                                              : player                               ? UnitKind::Character
                                                                                     : UnitKind::Enemy,
                                              player ? "player" : "enemy", slot, key);
      unit->agility = agility;
      // The listed units die before the bar is started, so the bar meets them already dead.
      for (const std::string& d : dead)
        if (d == key) unit->die();
      units.push_back(unit);
      battle->placeUnit(team, slot, unit, std::make_shared<platform::display::Sprite>());
    }
    auto bar = std::make_shared<AgilityBarManager>();
    bar->start();
    return bar;
  }
  // Returns the position the passes have computed, which runs ahead of the drawn head until its
  // move is over. A key without a head gives -1, which is no place on the track.
  double savedOf(const AgilityBarManager& bar, const std::string& key) {
    for (const auto& entry : bar.team_headMc_agility)
      if (entry.key == key) return entry.saved;
    return -1;
  }
  std::shared_ptr<Battle> battle;
};

// In the first case 600 / 20 = 30 passes bring the player in, with the enemy at 30 * 12 = 360. The
// enemy needs 240 / 12 = 20 more, in which the player gets to 400 on its new lap, and 200 / 20 =
// 10 passes finish that.
TEST_F(AgilityBar, PassesPickTheActorsInProportionToAgility) {
  struct Turn {
    std::string actor;
    int passes;
  };
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, double>> field;
    std::vector<std::string> dead;
    std::vector<double> tieRanks;  // empty: as drawn
    std::vector<Turn> turns;
  } cases[] = {
    { "100 and 60: steps 20 and 12",
      { { "player_0", 100 }, { "enemy_0", 60 } },
      {},
      {},
      { { "player_0", 30 }, { "enemy_0", 20 }, { "player_0", 10 } } },
    { "below 60 the steps are the agilities",
      { { "player_0", 50 }, { "enemy_0", 30 } },
      {},
      {},
      { { "player_0", 12 }, { "enemy_0", 8 }, { "player_0", 4 } } },
    { "130 and 100: steps 21.7 and 16.7",
      { { "player_0", 130 }, { "enemy_0", 100 } },
      {},
      {},
      { { "player_0", 28 }, { "enemy_0", 8 } } },
    { "a tie goes to the greater tie rank, the other acts one pass later",
      { { "enemy_0", 60 }, { "player_0", 60 } },
      {},
      { 0.2, 0.9 },
      { { "player_0", 30 }, { "enemy_0", 1 }, { "player_0", 29 } } },
    { "a dead unit never acts",
      { { "enemy_0", 100 }, { "player_0", 50 } },
      { "enemy_0" },
      {},
      { { "player_0", 60 }, { "player_0", 60 } } },
    { "pets run beside their masters",
      { { "player_0", 40 }, { "player_pet_0", 60 } },
      {},
      {},
      { { "player_pet_0", 30 }, { "player_0", 16 } } },
  };
  // Two cases show finer points. The dead unit's agility still sets the scale: the player moves 50
  // / 5 = 10 a pass and needs 60 passes. Steps are rounded to one decimal: 40 / 3 gives 13.3, so
  // after 30 passes the master stands at 399, and the missing 201 take 16 passes, not 15.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    units.clear();
    auto bar = barOf(c.field, c.dead);
    // The ranks follow the order in which heads register, enemies before players, so 0.9 belongs
    // to player_0.
    if (!c.tieRanks.empty()) bar->tie_rank = c.tieRanks;
    for (const Turn& turn : c.turns) {
      // The steps are refreshed from the agilities before the passes run, and the positions carry
      // over from one turn to the next.
      bar->updateAgilityToActionBar();
      bar->checkAmbush();
      EXPECT_EQ(bar->ambush_team + "_" + std::to_string(bar->ambush_num), turn.actor);
      EXPECT_EQ(bar->last_pass_count, turn.passes);
      EXPECT_FALSE(bar->is_running);
    }
    // The bar and its battle are both taken down before the next case builds its own.
    bar->destroy();
    battle->destroy();
  }
}

TEST_F(AgilityBar, OvershootCarriesIntoTheNextLap) {
  auto bar = barOf({ { "player_0", 130 }, { "enemy_0", 100 } });
  // The largest agility, 130, sets the divisor to 6, which gives the rounded steps 21.7 and 16.7.
  EXPECT_EQ(bar->to_repeat_number, 6);
  bar->checkAmbush();
  EXPECT_EQ(bar->last_pass_count, 28);
  // The actor is held at 600 although 28 * 21.7 = 607.6; the 7.6 beyond the end is kept apart for
  // its next lap.
  EXPECT_EQ(savedOf(*bar, "player_0"), 600);
  EXPECT_NEAR(ITEM_OF(bar->plus_x_next_round, 1), 7.6, 1e-9);
  // The enemy did not arrive, so it keeps its full distance of 28 * 16.7 = 467.6.
  EXPECT_NEAR(savedOf(*bar, "enemy_0"), 467.6, 1e-9);
  // The next pass starts the actor's head from its overshoot.
  bar->checkAmbush();
  // The enemy lacks 132.4, which takes 8 passes at 16.7, and the player moves on 8 steps from its
  // 7.6 in the meantime.
  EXPECT_NEAR(savedOf(*bar, "player_0"), 7.6 + 21.7 * 8, 1e-6);

  // Head moves: 0.8 s, then the actor's turn opens (its holder carries a unit, so the turn is offered).
  auto heads = bar->team_headMc_agility;
  BattleVars::MATCH_RUNNING = false;  // no turn opens and no run computes more passes
  runtime.advance(1000);
  EXPECT_NEAR(ITEM_OF(heads, 1).head->x(), savedOf(*bar, "player_0"), 1e-6);
}

TEST_F(AgilityBar, NobodyAbleToAdvanceEndsTheBattleInsteadOfLooping) {
  // With agility 0 on both sides the steps are 0 and no head can reach 600, so the passes need
  // another way out, and it counts as a loss.
  auto bar = barOf({ { "player_0", 0 }, { "enemy_0", 0 } });
  bar->checkAmbush();
  EXPECT_EQ(linesStarting("lost"), (std::vector<std::string> { "lost" }));
  EXPECT_FALSE(BattleVars::MATCH_RUNNING);
}

TEST_F(AgilityBar, WinAndLossTestAndTheTargetMovingOffTheDead) {
  struct Case {
    const char* what;
    std::vector<std::string> field;  // keys of the units
    std::vector<std::string> dead, torment;
    bool jounin;
    int target;
    std::string result;
    int targetAfter;
  } cases[] = {
    { "lead dead", { "player_0", "player_1", "enemy_0" }, { "player_0" }, {}, false, 0, "LOST", 0 },
    { "a teammate dead", { "player_0", "player_1", "enemy_0" }, { "player_1" }, {}, false, 0, "", 0 },
    { "a teammate dead in jounin mode", { "player_0", "player_1", "enemy_0" }, { "player_1" }, {}, true, 0, "LOST", 0 },
    { "every enemy dead", { "player_0", "enemy_0", "enemy_1" }, { "enemy_0", "enemy_1" }, {}, false, 1, "WON", -1 },
    { "only torment spirits", { "player_0", "enemy_0" }, { "enemy_0" }, { "enemy_0" }, false, 0, "", 0 },
    { "jounin: enemy 0 dead wins", { "player_0", "enemy_0", "enemy_1" }, { "enemy_0" }, {}, true, 0, "WON", 1 },
    { "target dead: the next living after it",
      { "player_0", "enemy_0", "enemy_1", "enemy_2" },
      { "enemy_1" },
      {},
      false,
      1,
      "",
      2 },
    { "target dead: the first living",
      { "player_0", "enemy_0", "enemy_1", "enemy_2" },
      { "enemy_2" },
      {},
      false,
      2,
      "",
      0 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    units.clear();
    std::vector<std::pair<std::string, double>> field;
    // All units get the same agility, since no pass runs here and just the state of the units
    // matters.
    for (const std::string& key : c.field) field.push_back({ key, 10 });
    auto bar = barOf(field, c.dead);
    // The spirits are marked after the bar is built, so the status test has to read the mark when
    // it is called. The one enemy in that case is dead, yet the battle is not won.
    for (const std::string& key : c.torment)
      for (auto& u : units)
        if (u->player_identification == key) u->is_torment_spirit = true;
    // Jounin mode makes slot 0 of the enemies and any teammate decisive. The flag is static, so it
    // is set for this case and lowered again below.
    Character::is_jounin_stage_4 = c.jounin;
    BattleVars::PLAYER_TARGET = c.target;
    EXPECT_EQ(bar->checkForBattleStatus(), c.result);
    // The target moves even when the battle is won: in the jounin case it goes from 0 to 1. With
    // no enemy left alive it becomes -1.
    EXPECT_EQ(BattleVars::PLAYER_TARGET, c.targetAfter);
    // The second target is compared just when the battle goes on and there is a living enemy to
    // aim at.
    if (c.targetAfter >= 0 && c.result.empty()) { EXPECT_EQ(BattleVars::MASTER_PLAYER_TARGET, c.targetAfter); }
    Character::is_jounin_stage_4 = false;
    bar->destroy();
    battle->destroy();
  }
}

// A battle of fixture units run to its end: the load, the first run, the turns in the bar's order, every turn
// handed on once, and the win.
TEST_F(AgilityBar, AHeadlessBattleOpensTurnsInOrderAndEndsWhenTheEnemiesFall) {
  // A fixed seed makes the rolls drawn from it the same in each run.
  PM_PRNG seeded(4242);
  BattleRollSource source(seeded);
  scripts["char_1"] = { .agility = 100 };
  // The computer's units pass their turn 100 ms after it opens.
  auto pass = [](FieldUnit&) { BattleManager::getBattle()->scheduleTimeout(100, [] { BattleManager::startRun(); }); };
  scripts["npc_2"] = { .agility = 60, .onAttack = pass };
  scripts["ene_1"] = { .agility = 45, .onAttack = pass };
  scripts["ene_2"] = { .agility = 30, .onAttack = pass };
  auto battle = openBattle("MISSION", { "char_1", "npc_2" }, { "ene_1", "ene_2" });
  int playerTurns = 0;
  battle->onPlayerTurn = [&, battle](const std::shared_ptr<Combatant>& who, std::string_view) {
    journal.note(now(), "turn " + who->getPlayerTeam() + " " + std::to_string(who->getPlayerNumber()));
    // npc_2 is on the player's team too, but it acts through its own onAttack. Without this return
    // its turn would be ended twice and counted among the player's.
    if (!battle->isMainPlayerOrControllable(who->getPlayerTeam(), who->getPlayerNumber())) return;
    // The player acts; after the third turn the enemies fall to the player's strikes.
    battle->scheduleTimeout(100, [&] {
      // The count goes up when the player acts, not when the turn opens. The deaths come before
      // startRun, so that run finds no living enemy and ends the battle.
      if (++playerTurns == 3) {
        unit("ene_1")->die();
        unit("ene_2")->die();
      }
      BattleManager::startRun();
    });
  };
  BattleManager::startBattle();
  runtime.advance(20000);

  // The steps are 20, 12, 9 and 6. After the third turn ene_1 stands at 540 and needs 7 passes,
  // while char_1 starts again from 0, so the enemy goes first. Then char_1 arrives from 140 in 23
  // passes, with ene_2 still at 540.
  EXPECT_EQ(linesStarting("turn "), (std::vector<std::string> { "turn player 0", "turn player 1", "turn player 0",
                                                                "turn enemy 0", "turn player 0" }));
  EXPECT_EQ(unit("npc_2")->attacks, 1);
  EXPECT_EQ(unit("ene_1")->attacks, 1);
  EXPECT_EQ(unit("ene_2")->attacks, 0);
  EXPECT_EQ(linesStarting("won"), (std::vector<std::string> { "won" }));
  EXPECT_EQ(unit("char_1")->wins, 1);
  EXPECT_EQ(unit("npc_2")->wins, 1);
  EXPECT_FALSE(BattleVars::MATCH_RUNNING);
  // The count covers the whole team: three turns of char_1 and one of npc_2.
  EXPECT_EQ(battle->agility_bar_manager->player_turns, 4);
}

TEST_F(AgilityBar, TheStartBannerPlaysOnceOnTheScreenHostWhenEveryBarHasLoaded) {
  // The unit reports its skill bar as not loaded, which holds the battle back until the test
  // changes it.
  scripts["char_1"] = { .agility = 100, .actionBarLoaded = false };
  auto battle = openBattle("MISSION", { "char_1" }, { "ene_1" });
  ASSERT_TRUE(battle);
  stage->addChild(shell);
  // Counts the animations sitting directly on the shell's loader; other children fail the cast and
  // add nothing.
  auto banners = [&] {
    int n = 0;
    for (const auto& child : shell->loader()->children()) n += dynamic_cast<Animation*>(child.get()) != nullptr;
    return n;
  };
  BattleManager::startBattle();
  runtime.advance(2000);
  EXPECT_EQ(banners(), 0) << "no banner while a skill bar is still loading";
  unit("char_1")->actionBarLoaded = true;
  // The bar looks again at fixed intervals, so one interval and a small margin are enough for it
  // to see the change.
  runtime.advance(AgilityBarManager::POLL_MS + 50);
  EXPECT_EQ(banners(), 1);
  // Eighteen frames at the stage's rate, and it has taken itself off.
  runtime.advance(2000);
  EXPECT_EQ(banners(), 0);
}

TEST_F(AgilityBar, ASecondEndOfTheSameTurnIsIgnored) {
  scripts["char_1"] = { .agility = 100 };
  // ene_1 has no onAttack script, so nothing ends its turn and a further turn could come just from
  // the doubled call.
  scripts["ene_1"] = { .agility = 90 };
  auto battle = openBattle("MISSION", { "char_1" }, { "ene_1" });
  BattleManager::startBattle();
  runtime.advance(5000);  // the first turn: the player's, waiting for an action
  ASSERT_EQ(linesStarting("turn ").size(), 1u);
  // Both calls come at the same moment of the virtual clock, before the run started by the first
  // has opened a turn.
  BattleManager::startRun();
  BattleManager::startRun();
  runtime.advance(5000);  // the enemy's turn opens and stays open
  EXPECT_EQ(linesStarting("turn "), (std::vector<std::string> { "turn player 0", "turn enemy 0" }))
      << "one turn for one end";
  EXPECT_EQ(unit("ene_1")->attacks, 1);
}

}  // namespace
}  // namespace dw::test

namespace dw::test {
namespace {

TEST_F(AgilityBar, CoopHeadsGoWhereTheServerSaysAndTheWinnersMoveOpensTheTurn) {
  auto bar = barOf({ { "player_0", 10 }, { "enemy_0", 10 }, { "player_pet_0", 10 } });
  BattleVars::MATCH_RUNNING = false;  // the bar's own first run stays out of the way
  int opened = 0;
  bar->updateFromServerAtbState(nullptr, "", [&] { ++opened; });
  EXPECT_EQ(opened, 1) << "no state: at once";
  // One position is sent as the text "450" and must be read like a number. The pet is found by its
  // owner's slot, not by its place in the list.
  const auto state = platform::Value::parse(
      R"({"players":[{"barX":300}],"enemies":[{"barX":"450"}],"playerPets":[{"ownerSlot":0,"barX":120}]})");
  bar->updateFromServerAtbState(state, "enemy_2", [&] { ++opened; });
  EXPECT_EQ(opened, 2) << "a winner that has no head: at once";
  // A head's move takes 0.8 s, so after one second the heads have arrived.
  runtime.advance(1000);
  EXPECT_NEAR(savedOf(*bar, "player_0"), 300, 1e-9);
  EXPECT_NEAR(ITEM_OF(bar->team_headMc_agility, 0).head->x(), 450, 1e-9) << "enemy_0 registers first";
  EXPECT_NEAR(savedOf(*bar, "player_pet_0"), 120, 1e-9);

  // The winner's head ends at 600; a head sent left of where it stands restarts from 0.
  const auto next = platform::Value::parse(R"({"players":[{"barX":100}],"enemies":[{"barX":500}]})");
  // player_0 stands at 300 and is sent to 100, which means a new lap, so its head jumps to 0
  // before it moves. enemy_0 is sent to 500 but, as the winner, runs on to 600.
  bar->updateFromServerAtbState(next, "enemy_0", [&] { ++opened; });
  EXPECT_EQ(ITEM_OF(bar->team_headMc_agility, 1).head->x(), 0) << "player_0 restarts from 0";
  EXPECT_EQ(opened, 2) << "not before the winner's head arrives";
  runtime.advance(1000);
  // The callback came once, with the arrival of the winner's head, and this is what opens the
  // turn.
  EXPECT_EQ(opened, 3);
  EXPECT_NEAR(ITEM_OF(bar->team_headMc_agility, 0).head->x(), 600, 1e-9);
  EXPECT_NEAR(ITEM_OF(bar->team_headMc_agility, 1).head->x(), 100, 1e-9);
}

TEST_F(AgilityBar, TheCoopRunWaitsForTheEnemyBodiesThenTellsTheServerItIsReady) {
  std::vector<platform::Value> sent;
  Battle::coopSend = [&](const platform::Value& record) { sent.push_back(record); };
  battle = openBattle("MISSION", {}, { "ene_1", "ene_2", "ene_3" });
  // The co-op flag must be up before the bar is set up, because it decides that the bar waits for
  // bodies and reports to the server.
  BattleVars::IS_ONLINE_PVE = true;
  auto lead = std::make_shared<FieldUnit>(UnitKind::Character, "player", 0, "char_1");
  // This id is what the server later receives for a dead player, while dead enemies are named by
  // their slots.
  lead->character_info = { { "character_id", 77 } };
  auto first = std::make_shared<FieldUnit>(UnitKind::Enemy, "enemy", 0, "ene_1");
  auto second = std::make_shared<FieldUnit>(UnitKind::Enemy, "enemy", 1, "ene_2");
  auto third = std::make_shared<FieldUnit>(UnitKind::Enemy, "enemy", 2, "ene_3");
  for (auto& [unit, team, slot] :
       { std::tuple { lead, "player", 0 }, { first, "enemy", 0 }, { second, "enemy", 1 }, { third, "enemy", 2 } })
    battle->placeUnit(team, slot, unit, std::make_shared<platform::display::Sprite>());
  // The team lists are filled separately from the holders; the counts of the dead are checked
  // against these units.
  battle->character_team_players = { lead };
  battle->enemy_team_players = { first, second, third };
  first->object_mc = std::make_shared<platform::display::Sprite>();
  battle->setupAgilityBar();
  // The first look comes after 500 ms and the next ones 200 ms apart, so this covers the looks at
  // 500, 700, 900 and 1100.
  runtime.advance(500 + 200 * 3);
  EXPECT_TRUE(sent.empty()) << "the second enemy has no body yet";
  second->object_mc = std::make_shared<platform::display::Sprite>();
  third->object_mc = std::make_shared<platform::display::Sprite>();
  // The look at 1300 ms finds all three bodies. The message still waits another 1000 ms.
  runtime.advance(200);
  EXPECT_TRUE(sent.empty()) << "the grace after the banner";
  runtime.advance(1000);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["function"], "runReady");
  EXPECT_EQ(sent[0]["newEnemyTargetIndex"], 0);
  EXPECT_EQ(sent[0]["totalDied"], 0);

  // Two enemies and one player down: each side's dead are counted apart.
  first->die();
  second->die();
  lead->die();
  battle->agility_bar_manager->startRun();
  ASSERT_EQ(sent.size(), 2u);
  // Slots 0 and 1 are dead, so the target moves to 2. One player and two enemies make a totalDied
  // of 3, while totalDead holds just the enemies' 2.
  EXPECT_EQ(sent[1], platform::Value::parse(R"({"action":"pveManager","function":"runReady","newEnemyTargetIndex":2,
      "playerTeamDead":1,"playerTeamDeadCharacterIds":[77],"totalDead":2,"enemyTeamDeadCharacterIds":[0,1],
      "totalDied":3,"resetStop":false})"));
  EXPECT_TRUE(linesStarting("lost").empty()) << "the co-op server ends the battle, not the bar";
  // The hook refers to the local list, so it must be cleared before the test returns.
  Battle::coopSend = nullptr;
}

TEST_F(AgilityBar, CoopEnemiesWithoutBodiesHoldTheBattleBackTwentyFivePollsAtMost) {
  std::vector<platform::Value> sent;
  Battle::coopSend = [&](const platform::Value& record) { sent.push_back(record); };
  battle = openBattle("MISSION", {}, { "ene_1" });
  BattleVars::IS_ONLINE_PVE = true;
  auto enemy = std::make_shared<FieldUnit>(UnitKind::Enemy, "enemy", 0, "ene_1");
  battle->placeUnit("enemy", 0, enemy, std::make_shared<platform::display::Sprite>());
  battle->enemy_team_players = { enemy };
  battle->setupAgilityBar();
  // The 25th look falls at 500 + 200 * 24 = 5300 ms, and the 1000 ms of grace bring the start to
  // 6300. The test stops one millisecond before and then takes that last step.
  runtime.advance(500 + 200 * 24 + 1000 - 1);
  EXPECT_TRUE(sent.empty());
  runtime.advance(1);
  EXPECT_EQ(sent.size(), 1u) << "started all the same";
  Battle::coopSend = nullptr;
}

}  // namespace
}  // namespace dw::test
