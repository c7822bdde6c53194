// Auto battle: the picker's choice with and without the player's preset, its delays and fallbacks, whose bar counts
// as the player's, and a whole battle of the real units played by the picker to its end on the virtual clock.
#include "ActionBarFixture.h"

#include "support/ListReads.h"
#include "support/UnitsBattleFixture.h"

namespace dw::test {
namespace {

// The tests build a unit with lead(), set its cooldowns and chakra, and let playTurn() run one
// turn and name the action taken. Nothing here waits in real time: delays elapse when the virtual
// clock is advanced, so a test can stop just before a step is due and then go past it.
class AutoBattle : public ActionBar {
 protected:
  void SetUp() override {
    ActionBar::SetUp();
    // The prices matter to the tests. At 400, "skill_5" is the one jutsu that 100 chakra can't pay
    // for, while "skill_3" at 10 is affordable even below the charge limit. The two free skills
    // aimed at Self are used as character classes, not as bar jutsu.
    SkillLibrary::constructData(Value::parse(R"([
      {"id":"skill_1","name":"Wind Blade","type":"1","cp_cost":20,"cooldown":3,"target":"Enemy","anims":{"hit":[3]}},
      {"id":"skill_2","name":"Fire Ball","type":"2","cp_cost":30,"cooldown":2,"target":"Enemy","anims":{"hit":[3]}},
      {"id":"skill_3","name":"Rock Fist","type":"6","cp_cost":10,"cooldown":2,"target":"Enemy","anims":{"hit":[3]}},
      {"id":"skill_5","name":"Big Bang","type":"3","cp_cost":400,"cooldown":2,"target":"Enemy","anims":{"hit":[3]}},
      {"id":"skill_4000","name":"Medic","type":"10","cp_cost":0,"cooldown":4,"target":"Self","anims":{"hit":[3]}},
      {"id":"skill_4001","name":"Sense","type":"10","cp_cost":0,"cooldown":3,"target":"Self","anims":{"hit":[3]}}
    ])"));
    // The ":1" suffix is the form in which lead() takes talents. The picker's lists name the same
    // talents without it, as "skill_1010".
    TalentSkillLevel::constructData(Value::parse(R"([
      {"id":"skill_1010:1","talent_skill_name":"Plain A","type":"extreme","cooldown":3,"skill_cooldown":3,
       "talent_skill_cp_cost":2,"anims":{"hit":[3]}},
      {"id":"skill_1011:1","talent_skill_name":"Plain B","type":"extreme","cooldown":3,"skill_cooldown":3,
       "skill_cp_cost":50,"talent_skill_cp_cost":1,"anims":{"hit":[3]}}
    ])"));
    for (const char* id : { "skill_5", "skill_4001" }) movies[id] = skillMovie(id);
    // The casts play without landing: what the picker chose is what this test looks at.
    for (const char* op : { "playHitAnimation", "hitByTalentSkill", "hitBySenjutsuSkill", "hitBySpecialSkill",
                            "skillAttackFinished", "talentSkillAttackFinished", "senjutsuSkillAttackFinished",
                            "specialSkillAttackFinished", "afterAttackChecks" })
      battle->skillOperations[op] = [](const std::string&, int32_t, const std::string&) {};
    // The limit is a static of Battle and would carry over into later tests, so the old value is
    // kept for TearDown. The finish operations above are empty, so casts here don't report their
    // end through them.
    watchdog = Battle::CAST_WATCHDOG_MS;
    Battle::CAST_WATCHDOG_MS = 0;
    BattleVars::AUTO_BATTLE = true;
    BattleVars::MATCH_RUNNING = true;
  }
  void TearDown() override {
    Battle::CAST_WATCHDOG_MS = watchdog;
    // Several tests assign a preset to this static, while the tests without a preset never clear
    // it themselves. They count on finding it null.
    Character::auto_cfg = nullptr;
    ActionBar::TearDown();
  }
  // Builds a unit that is ready to act. `talents` is a comma-separated list such as
  // "skill_1011:1,skill_1010:1" and enters the inventory only when it isn't empty; `klass` is
  // passed on even when left at its default. loadAll() has to come before the tests touch the
  // bar's lists, and the expectation reports a load that didn't complete.
  std::shared_ptr<BarUnit> lead(std::initializer_list<const char*> skills, const std::string& klass = "",
                                const std::string& talents = "") {
    Value inventory = Value::object();
    if (!talents.empty()) inventory["char_talent_skills"] = talents;
    auto unit = character(sets(skills), inventory, 0, Value { { "character_class", klass } });
    loadAll();
    EXPECT_TRUE(unit->actions_manager->all_loaded);
    return unit;
  }
  // Cooldowns of every jutsu by index (missing ones stay as they are).
  void cooldowns(BarUnit& unit, std::vector<int32_t> values) {
    auto& list = unit.actions_manager->character_skills_mc;
    // Bounded by both lengths: { 3 } on a bar of three touches index 0 alone, and surplus values
    // are ignored.
    for (size_t i = 0; i < values.size() && i < list.size(); ++i) list[i]->setCurrentCooldown(values[i]);
  }
  // Opens a turn and lets the picker play it; what was done: "skill:i", "talent:i", "class", "weapon", "charge",
  // "skip", or "" when nothing happened.
  std::string playTurn(BarUnit& unit, int64_t waitMs = 1500) {
    ActionsManager& bar = *unit.actions_manager;
    // A visible bar and a running turn timer together make a turn that still waits for its action.
    // Both are set up before the picker is asked.
    bar.setActionBarVisible(true);
    BattleTimer::startTurnTimer();
    // The traces of the previous turn are wiped, and the class flag and chakra are noted before
    // the pick, so the answer below can come only from this turn.
    unit.journal.clear();
    bar.last_used_skill_mc = nullptr;
    const bool classBefore = bar.can_use_class_skill;
    const int32_t cp = unit.health_manager->current_cp;
    // This call merely starts the pick; the action follows in a delayed step once the clock moves.
    // With a wait of 199 ms the function returns "" and leaves that step pending, and the caller
    // can advance the clock further to see it happen.
    bar.autoSelectAction();
    runtime.advance(waitMs);
    // The order of these checks decides the answer. Journal entries are explicit, so they come
    // first. A jutsu is recognised by the clip the bar remembers, and this has to precede the
    // chakra comparison because jutsu have a chakra cost too and could be taken for a talent.
    if (!unit.journal.empty()) return LAST_OF(unit.journal);
    for (size_t i = 0; i < bar.character_skills_mc.size(); ++i)
      if (bar.last_used_skill_mc == bar.character_skills_mc[i]) return "skill:" + std::to_string(i);
    if (classBefore && !bar.can_use_class_skill) return "class";
    // A talent is known only by the chakra it spends, so this works for talents with a cost above
    // zero, such as the 90 of "skill_1010".
    if (unit.health_manager->current_cp != cp) return "talent";
    // A hidden bar with no other trace means the turn was given up. A bar still showing means the
    // picker hasn't acted yet.
    return battle->part("actionBar")->visible() ? "" : "skip";
  }
  int32_t watchdog { 0 };
};

TEST_F(AutoBattle, LowChakraWithoutAPresetChargesAfterAShortDelay) {
  auto unit = lead({ "skill_1", "skill_3" });
  // 49 and 50 sit on either side of the limit. "skill_3" costs 10 and could be paid at 49, so the
  // charge comes from the limit and not from a lack of chakra for a jutsu.
  unit->health_manager->current_cp = 49;
  BattleVars::PLAYER_TARGET = 0;
  EXPECT_EQ(playTurn(*unit, 199), "") << "not before 0.2 s";
  // Together with the first wait this makes 500 ms, so the charge falls between 199 and 500 ms
  // after the pick.
  runtime.advance(301);
  EXPECT_EQ(unit->journal, std::vector<std::string> { "charge" }) << "even with an affordable jutsu ready";
  unit->health_manager->current_cp = 50;
  const std::string pick = playTurn(*unit);
  // Both jutsu are ready and no preset ranks them, so either index is right.
  EXPECT_TRUE(pick == "skill:0" || pick == "skill:1") << pick;
}

TEST_F(AutoBattle, WithoutAPresetTheLastTwoPicksAreAvoided) {
  auto unit = lead({ "skill_1", "skill_2", "skill_3" });
  std::set<std::string> picked;
  // With every cooldown cleared before each turn, three turns must give three different jutsu. If
  // the first two picks are 1 and 2, both are avoided in the third turn and only 0 is left, so a
  // smaller set would mean a repeat.
  for (int turn = 0; turn < 3; ++turn) {
    cooldowns(*unit, { 0, 0, 0 });
    picked.insert(playTurn(*unit));
  }
  EXPECT_EQ(picked, (std::set<std::string> { "skill:0", "skill:1", "skill:2" }));
  for (int turn = 0; turn < 2; ++turn) {
    // Avoiding recent picks gives way when there is no alternative. In the second round index 1 is
    // the very last pick and is still taken.
    cooldowns(*unit, { 3, 0, 3 });
    EXPECT_EQ(playTurn(*unit), "skill:1") << "the one ready jutsu, every turn";
  }
}

TEST_F(AutoBattle, WithoutReadyJutsuTheTalentsThenTheFallback) {
  auto unit = lead({ "skill_1" }, "", "skill_1010:1");
  cooldowns(*unit, { 3 });
  EXPECT_EQ(playTurn(*unit), "talent");
  // Only the jutsu is put back on cooldown. The talent is still cooling down from its use in the
  // turn before, which leaves nothing ready.
  cooldowns(*unit, { 3 });
  EXPECT_EQ(playTurn(*unit, 199), "");
  runtime.advance(301);
  EXPECT_EQ(unit->journal, std::vector<std::string> { "weapon" }) << "nothing ready: a weapon attack";
  cooldowns(*unit, { 3 });
  // Set by hand so that the talent can't have become ready in the meantime. With the jutsu, the
  // talent and the weapon slot all ruled out, skipping is what remains.
  ITEM_OF(unit->actions_manager->character_talent_skills_mc, 0)->setCurrentCooldown(3);
  slot("btnAttack")->setProperty("enabled", false);
  EXPECT_EQ(playTurn(*unit), "skip") << "the weapon slot off: the turn is skipped";
}

TEST_F(AutoBattle, ThePresetOrderIsWalkedAsARing) {
  auto unit = lead({ "skill_1", "skill_5" });
  // "skill_5" is index 1 on the bar and "attack_1" is the weapon. "skill_1" is ready in every row
  // below but isn't in the order, so it must not be picked while a listed entry can act.
  Character::auto_cfg = Value::parse(R"({"order":["skill_5","attack_1"],"fallback":1})");
  struct Turn {
    std::vector<int32_t> cooldowns;
    int32_t cp;
    const char* done;
  } turns[] = {
    { { 0, 2 }, 500, "weapon" },  // the first entry cools down: the next one
    { { 0, 0 }, 500, "skill:1" },  // the walk goes round to the first entry again
    { { 0, 0 }, 500, "weapon" },  // and on from behind it
    { { 0, 0 }, 100, "charge" },  // too little chakra for the first entry: a charge...
    { { 0, 0 }, 500, "skill:1" },  // ...and the same entry first next turn
  };
  // The rows can't be reordered or run alone, because the picker keeps its place in the ring
  // between turns. After the weapon in the first row the walk wraps round to "skill_5", then moves
  // to the weapon, then back to "skill_5". There 100 chakra doesn't cover 400, so it charges
  // without moving on, and the last row finds the same entry waiting.
  for (const Turn& t : turns) {
    cooldowns(*unit, t.cooldowns);
    unit->health_manager->current_cp = t.cp;
    EXPECT_EQ(playTurn(*unit), t.done);
  }
}

TEST_F(AutoBattle, APresetPicksUnlistedSkillsLastAndNeverThoseLeftOut) {
  auto unit = lead({ "skill_1", "skill_2", "skill_5" });
  Character::auto_cfg = Value::parse(R"({"order":["skill_5"],"off":["skill_1"]})");
  // The ordered "skill_5" is cooling down and the ready "skill_1" is switched off, which leaves
  // "skill_2" at index 1.
  cooldowns(*unit, { 0, 0, 2 });
  EXPECT_EQ(playTurn(*unit), "skill:1") << "neither ordered nor left out";
  // Now "skill_1" is the only jutsu ready, and the turn still goes to the weapon. This preset has
  // no "fallback" key, so it also shows what is done without one.
  cooldowns(*unit, { 0, 3, 2 });
  EXPECT_EQ(playTurn(*unit), "weapon") << "the one left out is never picked";
  // A new preset for the same unit: nothing is ordered and all three jutsu cool down, so the
  // fallback alone decides. The value 2 gives a skip although the weapon slot is on.
  Character::auto_cfg = Value::parse(R"({"order":[],"fallback":2})");
  cooldowns(*unit, { 3, 3, 3 });
  EXPECT_EQ(playTurn(*unit), "skip");
}

TEST_F(AutoBattle, TheSensorClassComesFirstWhileTheWeaponIsOff) {
  auto unit = lead({ "skill_1" }, "skill_4001");
  Character::auto_cfg = Value::parse(R"({"order":["skill_1"],"cls":true})");
  cooldowns(*unit, { 0 });
  EXPECT_EQ(playTurn(*unit), "skill:0") << "the weapon is on: the sensor is not wanted";
  // The first turn used the jutsu, so it is made ready again. The class then wins over a listed
  // jutsu that could have been cast, which shows its priority and not just a lack of choice.
  cooldowns(*unit, { 0 });
  slot("btnAttack")->setProperty("enabled", false);
  EXPECT_EQ(playTurn(*unit), "class");
}

TEST_F(AutoBattle, TheMedicalClassIsWantedBelowThePresetsShare) {
  auto unit = lead({}, "skill_4000");
  ActionsManager& bar = *unit->actions_manager;
  // The shares follow from a maximum of 3000 HP: 1470 / 3000 is 49 % and 2070 / 3000 is 69 %. The
  // comparison is strict, so exactly 50 % or exactly 70 % doesn't ask for the class.
  struct Case {
    const char* config;
    int32_t hp;
    bool wanted;
  } cases[] = {
    { R"({"cls":true,"hp":50})", 1470, true },  // 49 %
    { R"({"cls":true,"hp":50})", 1500, false },  // 50 %
    { R"({"cls":true})", 2070, true },  // 69 %, the usual share of 70
    { R"({"cls":false,"hp":50})", 100, false },  // switched off
    { R"({"sensor":true,"hp":50})", 100, true },  // the older switch
    { "null", 2100, false },  // no preset: the computer's rule, 70 %
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.config) + " at " + std::to_string(c.hp));
    Character::auto_cfg = Value::parse(c.config);
    unit->health_manager->current_hp = c.hp;
    // The rule is asked directly instead of through a played turn, so the class stays unused and
    // one unit serves all the cases.
    EXPECT_EQ(bar.autoClassWanted(), c.wanted);
  }
}

TEST_F(AutoBattle, ATalentIsTestedAtTheCostItsUseWouldSpend) {
  // The row's cost is 2, but a use spends it times the level (45): 90.
  auto unit = lead({ "skill_1" }, "", "skill_1010:1");
  ActionsManager& bar = *unit->actions_manager;
  // 60 lies between the row's 2 and the real 90. A test against the bare row value would let the
  // talent through here.
  unit->health_manager->current_cp = 60;
  cooldowns(*unit, { 3 });
  EXPECT_TRUE(bar.autoPools().talent.empty());
  // A talent that is ready but can't be paid for isn't dropped silently: it leaves the pool and is
  // reported here by its id.
  EXPECT_EQ(bar.autoBrokeIds(), std::vector<std::string> { "skill_1010" });
  EXPECT_EQ(playTurn(*unit), "weapon") << "no pick of a talent that the use would turn into a charge";
  // Exactly the price is enough, so the test is "at least", not "more than".
  unit->health_manager->current_cp = 90;
  cooldowns(*unit, { 3 });
  EXPECT_EQ(playTurn(*unit), "talent");
}

TEST_F(AutoBattle, EachTalentIsTestedAtItsOwnRowsCost) {
  // "skill_1011" costs its row's skill_cp_cost (50), which comes before its cost per level; "skill_1010", tested
  // after it, has none and costs 2 times the level (90).
  auto unit = lead({ "skill_1" }, "", "skill_1011:1,skill_1010:1");
  ActionsManager& bar = *unit->actions_manager;
  // The loop below indexes this list with the entries of the pool, so the test stops here if a
  // talent is absent.
  ASSERT_EQ(bar.getTalentSkillsMC().size(), 2u);
  // Each talent is held against the full chakra, not against what another would leave: 100 covers
  // 50 and 90 separately, though not their sum of 140. At 60 and at exactly 50 only the first can
  // be paid for, and at 45 neither can.
  struct Case {
    int32_t cp;
    std::vector<std::string> picked, broke;
  } cases[] = {
    { 100, { "skill_1011", "skill_1010" }, {} },
    { 60, { "skill_1011" }, { "skill_1010" } },
    { 50, { "skill_1011" }, { "skill_1010" } },
    { 45, {}, { "skill_1011", "skill_1010" } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("CP " + std::to_string(c.cp));
    unit->health_manager->current_cp = c.cp;
    std::vector<std::string> picked;
    // An entry carries an index into the talent list and not an id, so it is translated before
    // comparing. The expected order is the order in which the talents were given to lead().
    for (const ActionsManager::AutoEntry& entry : bar.autoPools().talent)
      picked.push_back(
          platform::getString(bar.getTalentSkillsMC()[static_cast<size_t>(entry.idx)]->skill_info, "skill_id"));
    EXPECT_EQ(picked, c.picked);
    EXPECT_EQ(bar.autoBrokeIds(), c.broke);
  }
}

TEST_F(AutoBattle, ALateDelayedStepFindsTheTurnUsedAndDoesNothing) {
  auto unit = lead({ "skill_1" });
  ActionsManager& bar = *unit->actions_manager;
  bar.setActionBarVisible(true);
  bar.autoSelectAction();
  // The click plays the turn while the picker's step is still pending. Its own journal entry is
  // cleared next, so anything found after the wait would come from the late step.
  click("btnCharge");
  unit->journal.clear();
  runtime.advance(1000);
  // Both traces are needed: weapon attacks and charges show in the journal, a jutsu shows in the
  // remembered clip.
  EXPECT_TRUE(unit->journal.empty());
  EXPECT_EQ(bar.last_used_skill_mc, nullptr) << "the turn had been played by a click";
}

TEST_F(AutoBattle, WhoseBarIsThePlayers) {
  struct Case {
    bool coop;
    int coopSlot;
    bool teammates;
    int slot;
    const char* team;
    bool mine;
  } cases[] = {
    { false, 0, false, 0, "player", true }, { false, 0, false, 1, "player", false },
    { false, 0, true, 2, "player", true },  { false, 0, true, 0, "enemy", false },
    { true, 1, true, 0, "player", false },  { true, 1, false, 1, "player", true },
  };
  // Outside co-op the player owns slot 0 of the "player" team, and its other slots too when
  // teammates are controllable. In co-op only the player's own online slot counts: with slot 1
  // assigned, slot 0 is refused even though teammates are controllable.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.team) + " " + std::to_string(c.slot) + (c.coop ? " co-op" : ""));
    BattleVars::IS_ONLINE_PVE = c.coop;
    BattleVars::IS_ONLINE_SLOT = c.coopSlot;
    Character::teammate_controllable = c.teammates;
    // The bar gets no unit, since the answer depends on its team and slot and on the global flags
    // alone.
    ActionsManager bar(c.team, c.slot, nullptr);
    EXPECT_EQ(bar.isMainPlayerOrControllable(), c.mine);
  }
  // These statics would outlast the test. The teammate flag needs no reset because the last case
  // leaves it false.
  BattleVars::IS_ONLINE_PVE = false;
  BattleVars::IS_ONLINE_SLOT = 0;
}

// --- a whole battle -------------------------------------------------------------------------------------------------

class AutoBattleOfUnits : public UnitsWithSkillsTest {};

TEST_F(AutoBattleOfUnits, ThePickerPlaysEveryTurnOfOurCharacterToTheEnd) {
  // A fixed seed makes the rolls repeat from run to run, so the turn count and the win below don't
  // vary. The roll source stays in scope for the whole battle.
  PM_PRNG seeded(31);
  BattleRollSource rolls(seeded);
  // This is the stored setting, and it has to be in place before the battle opens, which takes it
  // over into BattleVars::AUTO_BATTLE.
  Character::auto_battle = true;
  records = { { OWN_ID, record(OWN_ID, 10) } };
  records[OWN_ID]["character_sets"]["skills"] = "skill_1,skill_2";
  // The enemy strikes our character for 10 a turn.
  scripts["ene_1"].agility = 12;
  scripts["ene_1"].onAttack = [](FieldUnit& self) {
    auto b = BattleManager::getBattle();
    if (auto target = b->getUnit("player", 0); target && !self.isDead()) target->health_manager->reduceHealth(10);
    // Called even when no hit was dealt. The script stands in for the whole attack, so it has to
    // set the run going again itself.
    BattleManager::startRun();
  };
  auto screen = openBattle("FRIENDLY", { "char_70001" }, { "ene_1" });
  ASSERT_TRUE(screen);
  EXPECT_TRUE(BattleVars::AUTO_BATTLE) << "the stored switch holds for the battle";
  int ourTurns = 0;
  std::vector<std::string> casts;
  // Installed before startBattle() so that the first turn is counted as well. Turns of the enemy
  // also arrive here and are left out.
  screen->onPlayerTurn = [&](const std::shared_ptr<Combatant>& unit, std::string_view) {
    if (unit->getPlayerTeam() == "player") ++ourTurns;
  };
  BattleManager::startBattle();
  // Our character and its bar aren't ready as soon as the battle starts. The health and bar
  // members used below may be touched only after this wait.
  ASSERT_TRUE(waitFor([&] { return character("player", 0) && character("player", 0)->isActionsManagerLoaded(); }));
  auto own = character("player", 0);
  // At 10 a hit, even 1200 hits would take just 12000 of the 100000, so our side can't lose within
  // the loop. The enemy's 300 keep the fight short, yet long enough for several turns.
  own->health_manager->max_hp = own->health_manager->current_hp = 100000;
  unit("ene_1")->health_manager->max_hp = unit("ene_1")->health_manager->current_hp = 300;
  // Samples every 250 ms of a turn still waiting for its action: the picker acts within 0.8 s, the timer after 20 s.
  int waiting = 0;
  // The bound is 1200 × 250 ms, or 300 s of virtual time, so a battle that hangs ends in failed
  // expectations and not in an endless loop.
  for (int i = 0; i < 1200 && BattleVars::MATCH_RUNNING; ++i) {
    runtime.advance(250);
    if (auto last = own->actions_manager->last_used_skill_mc) {
      casts.push_back(platform::getString(last->skill_info, "skill_id"));
      // Cleared after each sample so that a cast is noted once and not again in every later
      // sample.
      own->actions_manager->last_used_skill_mc = nullptr;
    }
    if (BattleTimer::isTurnTimerRunning() && own->actions_manager->action_bar->visible()) ++waiting;
  }
  EXPECT_EQ(linesStarting("won"), std::vector<std::string> { "won" });
  EXPECT_GE(ourTurns, 3);
  EXPECT_FALSE(casts.empty()) << "jutsu were cast by the picker";
  // Four samples are one second per turn. A single turn left to the 20 s timer would add about 80
  // and break this limit.
  EXPECT_LE(waiting, ourTurns * 4) << "no turn was left to the turn timer";
  EXPECT_TRUE(unit("ene_1")->isDead());
}

}  // namespace
}  // namespace dw::test
