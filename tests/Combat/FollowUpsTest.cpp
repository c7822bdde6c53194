// Casts that no action bar chose: EOM revives and Unyielding stands of fallen characters, death-trigger strikes
// with their area damage, counter strikes and copied jutsu aimed at the former attacker, and the Titan, Emberstep
// and Overload follow-ups; the last of them loaded and cast through the real follow-up cast.
#include "ActionBarFixture.h"

#include "Combat/CharacterManager.h"

namespace dw::test {
namespace {

class FollowUps : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    TalentSkillLevel::constructData(Value::parse(R"([
      {"id":"skill_1023:1","talent_skill_name":"Eye of Mirror","effects":[{"effect":"recover_hp"}]},
      {"id":"skill_1050:1","talent_skill_name":"Unyielding Saint","effects":[{"effect":"unyielding"}]}
    ])"));
  }
  void TearDown() override {
    TalentSkillLevel::reset();
    BattleTest::TearDown();
  }
  // The player's character against an enemy-side character; the player's first turn opens and waits. Follow-up
  // casts are journalled and end at once.
  void openDuel(bool recordCasts = true) {
    scripts["char_1"] = { .agility = 100 };
    scripts["char_2"] = { .agility = 90 };
    battle = openBattle("MISSION", { "char_1" }, { "char_2" });
    if (recordCasts)
      battle->onFollowUpCast = [this](const std::string& skill) {
        const auto caster = battle->attacker_model;
        journal.note(now(), "cast " + skill + " by " + caster->getPlayerTeam() + " " +
                                std::to_string(caster->getPlayerNumber()) + " at " +
                                (battle->defender_model ? battle->defender_model->player_identification : "-"));
        battle->skillAttackFinished(caster->getPlayerTeam(), caster->getPlayerNumber(), skill);
      };
    BattleManager::startBattle();
    runtime.advance(5000);
    ASSERT_EQ(linesStarting("turn "), std::vector<std::string> { "turn player 0" });
    for (auto& u : units) u->health_manager->max_hp = u->health_manager->current_hp = 5000;
  }
  void talents(FieldUnit& unit, const std::string& list) {
    unit.character_manager = std::make_shared<CharacterManager>(
        Value { { "character_inventory", Value { { "char_talent_skills", list } } } });
    unit.character_manager->setModel(unit.shared_from_this());
  }
  static void give(FieldUnit& unit, const std::string& effect, Value extra = Value::object()) {
    Value record { { "effect", effect }, { "duration", 5 }, { "type", "Buff" } };
    for (const auto& [k, v] : extra.items()) record[k] = v;
    unit.effects_manager->pushBuff(makeEffectRecord(record));
  }
  std::vector<std::string> casts() const { return linesStarting("cast "); }
  std::shared_ptr<Battle> battle;
};

TEST_F(FollowUps, FallenCharactersReviveOrStandOnceAsTheirTalentsSay) {
  struct Case {
    const char* who;
    const char* talent;
    bool usedBefore;
    const char* cast;  // "" for none
  } cases[] = {
    { "char_1", "skill_1023:1", false, "cast skill_1023 by player 0" },
    { "char_1", "skill_1023:1", true, "" },
    { "char_1", "skill_1050:1", false, "cast skill_1050 by player 0" },
    { "char_1", "skill_1050:1", true, "" },
    { "char_2", "skill_1023:1", false, "cast skill_1023 by enemy 0" },
    { "char_2", "skill_1050:1", false, "cast skill_1050 by enemy 0" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.who) + " " + c.talent + (c.usedBefore ? " used" : ""));
    openDuel();
    auto fallen = unit(c.who);
    talents(*fallen, c.talent);
    const bool eom = std::string(c.talent).rfind("skill_1023", 0) == 0;
    auto& revived = fallen->getPlayerTeam() == "player" ? BattleVars::CHARACTER_REVIVED : BattleVars::ENEMY_REVIVED;
    if (c.usedBefore) {
      if (eom) revived[0] = true;
      else fallen->unyielding_mode = true;
    }
    fallen->health_manager->current_hp = 0;
    const size_t before = journal.lines.size();
    BattleManager::startRun();
    runtime.advance(249);
    EXPECT_TRUE(casts().empty()) << "the cast waits 250 ms";
    runtime.advance(2000);
    if (*c.cast) {
      ASSERT_EQ(casts().size(), 1u);
      EXPECT_EQ(casts()[0].substr(0, std::string(c.cast).size()), c.cast);
      EXPECT_EQ(fallen->health_manager->current_hp, 1);
      EXPECT_TRUE(eom ? revived[0] : fallen->unyielding_mode);
      EXPECT_TRUE(linesStarting("won").empty() && linesStarting("lost").empty()) << "the battle goes on";
    } else {
      EXPECT_TRUE(casts().empty());
      EXPECT_EQ(fallen->health_manager->current_hp, 0);
      std::vector<std::string> after(journal.lines.begin() + static_cast<std::ptrdiff_t>(before), journal.lines.end());
      EXPECT_NE(std::find(after.begin(), after.end(), fallen->getPlayerTeam() == "player" ? "lost" : "won"),
                after.end());
    }
    battle->destroy();
    BattleManager::destroyCombat();
    BattleVars::resetAll();
    units.clear();
    journal = {};
  }
}

TEST_F(FollowUps, ADeathTriggerHurtsTheOtherSideOnceAndItsFallbackIsItsOwn) {
  openDuel();
  auto owner = unit("char_2"), victim = unit("char_1");
  owner->health_manager->current_hp = 0;
  give(*owner, "burn");
  auto arm = [&](int32_t damage, const std::string& skill) {
    DeathTrigger& pending = battle->deathTrigger.emplace();
    ++battle->death_trigger_serial;
    pending.owner = owner;
    pending.damage = damage;
    pending.label = "Last Stand";
    pending.skill_id = skill;
    pending.remove_status = true;
  };
  // The strike's cast never reaches its hit or end: the fallback lands the damage 9 s later.
  battle->onFollowUpCast = [](const std::string&) {};
  arm(300, "skill_1200");
  battle->playDeathTriggerSkill(owner, "skill_1200");
  EXPECT_FALSE(owner->effects_manager->hadEffect("burn")) << "purified as the strike starts";
  EXPECT_EQ(BattleVars::DEATH_TRIGGER_ANIM_ID, "skill_1200");
  runtime.advance(8999);
  EXPECT_EQ(victim->health_manager->current_hp, 5000);
  runtime.advance(1);
  EXPECT_EQ(victim->health_manager->current_hp, 4700);
  battle->resolveDeathTriggerDamage();
  battle->releaseDeathTriggerOf("skill_1200");
  EXPECT_EQ(victim->health_manager->current_hp, 4700) << "a second release lands nothing";

  // A second trigger made before the first fallback fires keeps its damage for its own strike.
  arm(100, "skill_1200");
  battle->playDeathTriggerSkill(owner, "skill_1200");
  runtime.advance(5000);
  arm(50, "skill_1201");
  runtime.advance(4000);
  EXPECT_EQ(victim->health_manager->current_hp, 4700) << "the first fallback found another record pending";
  ASSERT_TRUE(battle->deathTriggerPending());
  EXPECT_EQ(battle->deathTriggerPending()->damage, 50);
  battle->resolveDeathTriggerDamage();
  EXPECT_EQ(victim->health_manager->current_hp, 4650);

  // No damage: the strike plays and hurts nobody; the match over: nothing is cast but the damage still lands.
  arm(0, "skill_1200");
  battle->resolveDeathTriggerDamage();
  EXPECT_EQ(victim->health_manager->current_hp, 4650);
  arm(25, "skill_1200");
  BattleVars::DEATH_TRIGGER_ANIM_ID = "skill_1200";
  BattleVars::MATCH_RUNNING = false;
  battle->copySkill("skill_1200");
  EXPECT_EQ(victim->health_manager->current_hp, 4625);
  EXPECT_TRUE(BattleVars::DEATH_TRIGGER_ANIM_ID.empty());
}

TEST_F(FollowUps, ACounterStrikeHitsTheUnitItWasAimedAt) {
  // Two player units: the enemy's target index names the second, the counter goes back to the first.
  scripts["char_1"] = { .agility = 100 };
  scripts["char_3"] = { .agility = 10 };
  scripts["char_2"] = { .agility = 90 };
  battle = openBattle("MISSION", { "char_1", "char_3" }, { "char_2" });
  BattleManager::startBattle();
  runtime.advance(5000);
  for (auto& u : units) u->health_manager->max_hp = u->health_manager->current_hp = 5000;
  SkillLibrary::constructData(Value::parse(R"([{"id":"skill_7038","name":"Counter","type":"1","damage":100}])"));
  battle->onFollowUpCast = [this](const std::string& skill) {
    const auto caster = battle->attacker_model;
    battle->playHitAnimation(caster->getPlayerTeam(), caster->getPlayerNumber(), skill);
  };
  BattleVars::ENEMY_TARGET = 1;
  battle->attacker_model = unit("char_1");
  battle->copySkill("skill_7038", unit("char_2"));
  EXPECT_EQ(battle->defender_model, unit("char_1"));
  EXPECT_LT(unit("char_1")->health_manager->current_hp, 5000) << "the former attacker was hit";
  EXPECT_EQ(unit("char_3")->health_manager->current_hp, 5000) << "not the side's target";
  EXPECT_EQ(BattleVars::COPY_SKILL_TEXT, "Counter");
}

TEST_F(FollowUps, TitanCopiesFollowInTheirOrderEachOnce) {
  openDuel();
  auto caster = unit("char_1");
  Library::constructData(Value::parse(R"([{"id":"wpn_1","type":"wpn","damage":40}])"));
  caster->character_manager = std::make_shared<CharacterManager>(
      Value { { "character_sets", Value { { "weapon", "wpn_1" } } } });
  caster->character_manager->setModel(caster);
  for (const char* copy : { "skill_A", "skill_B", "skill_1022" }) give(*caster, "titan_mode", { { "copy_skill", copy } });
  battle->attacker_model = caster;
  battle->defender_model = unit("char_2");
  struct Case {
    bool revived;
    std::vector<std::string> sequence;
  } cases[] = { { false, { "skill_B", "skill_1022" } }, { true, { "skill_B" } } };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.revived ? "after a revive" : "fresh");
    BattleVars::CHARACTER_REVIVED[0] = c.revived;
    battle->agility_bar_manager->ambush_team = "player";
    battle->agility_bar_manager->ambush_num = 0;
    BattleVars::JUST_USED_TITAN = false;
    BattleVars::ATTACK_TYPE = "weapon";
    std::vector<std::string> sequence;
    bool due = battle->checkTitanMode("skill_A");
    EXPECT_EQ(battle->titan_base_damage, 40) << "the weapon's damage";
    while (due) {
      sequence.push_back(BattleVars::TITAN_COPY_SKILL);
      BattleVars::JUST_USED_TITAN = true;
      due = battle->checkTitanMode(BattleVars::TITAN_COPY_SKILL);
    }
    EXPECT_EQ(sequence, c.sequence);
  }
  // Base damage 0 (a skill without damage) starts nothing; "skill_4004" has 1.
  BattleVars::CHARACTER_REVIVED[0] = false;
  BattleVars::JUST_USED_TITAN = false;
  BattleVars::ATTACK_TYPE = "skill";
  SkillLibrary::constructData(Value::parse(R"([{"id":"skill_9","type":"1"}])"));
  EXPECT_FALSE(battle->checkTitanMode("skill_9"));
  EXPECT_TRUE(battle->checkTitanMode("skill_4004"));
  EXPECT_EQ(battle->titan_base_damage, 1);
}

TEST_F(FollowUps, EmberstepNeedsAStrikeOfThisBattleAndOverloadAnyAction) {
  openDuel();
  auto caster = unit("char_1");
  give(*caster, "emberstep_demonic");
  give(*caster, "overload");
  battle->attacker_model = caster;
  battle->defender_model = unit("char_2");
  SkillLibrary::constructData(Value::parse(R"([{"id":"skill_5","type":"1","damage":80},
                                              {"id":"skill_7042","type":"1","damage":90},{"id":"skill_9","type":"1"}])"));
  BattleVars::ATTACK_TYPE = "skill";
  EXPECT_FALSE(battle->checkEmberstepDemonic("skill_5")) << "no Hellbound Strike used yet: nothing to cast";
  EXPECT_FALSE(battle->checkEmberstepDemonic("skill_7042")) << "the strike itself follows nothing";
  EXPECT_EQ(BattleVars::EMBERSTEP_USED, "skill_7042");
  EXPECT_TRUE(battle->checkEmberstepDemonic("skill_5"));
  EXPECT_FALSE(battle->checkEmberstepDemonic("skill_9")) << "no damage";
  EXPECT_TRUE(battle->checkOverloadMode("skill_9")) << "Overload does not look at damage";
  for (const char* id : { "skill_2113", "skill_1023", "skill_1050" }) EXPECT_FALSE(battle->checkOverloadMode(id)) << id;
  // The next battle starts without a strike of its own.
  BattleVars::resetForBattle();
  EXPECT_TRUE(BattleVars::EMBERSTEP_USED.empty());
}

TEST_F(FollowUps, AFollowUpsBaseDamageIsTheFirstDamageOfTheCastersLevelRowElseTheSkills) {
  openDuel();
  auto caster = unit("char_1");
  caster->character_manager = std::make_shared<CharacterManager>(Value { { "character_inventory",
      Value { { "char_talent_skills", "skill_1101:2,skill_1102:1,skill_1103:1,skill_1106:1" },
              { "char_senjutsu_skills", "skill_3101:1" } } } });
  caster->character_manager->setModel(caster);
  battle->attacker_model = caster;
  TalentSkillLevel::constructData(Value::parse(R"([
      {"id":"skill_1101:2","talent_skill_damage":12.2,"damage":50,"skill_damage":60},
      {"id":"skill_1102:1","damage":"7","skill_damage":60},
      {"id":"skill_1103:1","talent_skill_damage":null,"skill_damage":9.5},
      {"id":"skill_1106:1","talent_skill_name":"No Damage"}])"));
  SenjutsuSkillLevel::constructData(Value::parse(R"([{"id":"skill_3101:1","skill_damage":33}])"));
  SkillLibrary::constructData(Value::parse(R"([{"id":"skill_1104","type":"1","damage":21.5},
      {"id":"skill_1106","type":"1","damage":70},{"id":"skill_3102","type":"1","damage":"44"},
      {"id":"skill_1101","type":"1","damage":null}])"));
  struct Case {
    const char* type;
    const char* skill;
    int32_t damage;
  } cases[] = {
      { "talent", "skill_1101", 13 },    // the first damage field, rounded up
      { "talent", "skill_1102", 7 },     // a figure given as text
      { "talent", "skill_1103", 10 },    // a null field is passed over
      { "talent", "skill_1106", 0 },     // a level row without damage is not made up from the skill
      { "talent", "skill_1104", 22 },    // no level row: the skill's damage
      { "senjutsu", "skill_3101", 33 },
      { "senjutsu", "skill_3102", 44 },
      { "skill", "skill_1101", 0 },      // a jutsu reads no level row, and its damage is null
      { "skill", "skill_1104", 22 },
      { "skill", "skill_404", 0 },       // a skill the catalogue does not have
  };
  for (const Case& c : cases) {
    BattleVars::ATTACK_TYPE = c.type;
    EXPECT_EQ(battle->resolveSkillBaseDamage(c.skill), c.damage) << c.type << " " << c.skill;
  }
  SenjutsuSkillLevel::reset();
}

// The real follow-up cast: the movie is loaded, the clip cast from the caster's holder with its caption, and its
// end hands the turn on.
class LoadedFollowUps : public FollowUps {
 protected:
  void SetUp() override {
    FollowUps::SetUp();
    stage->addChild(shell);
    SkillLibrary::constructData(Value::parse(
        R"([{"id":"skill_2113","name":"Overload Cannon","type":"1","damage":10,"anims":{"hit":[3]}}])"));
    ActionsManager::loadSkillMovie = [this](const std::string& id, ActionsManager::SkillMovieDone done) {
      requested.push_back(id);
      auto movie = platform::movie::Movie::load(skillMovie(id, id != "skill_missing"));
      done({ movie.movie, movie.movie->makeRoot() });
    };
  }
  void TearDown() override {
    ActionsManager::loadSkillMovie = nullptr;
    FollowUps::TearDown();
  }
  std::vector<std::string> requested;
};

TEST_F(LoadedFollowUps, AnOverloadCannonIsLoadedCastAndHandsTheTurnOn) {
  openDuel(false);
  auto caster = unit("char_1");
  give(*caster, "overload");
  battle->attacker_model = caster;
  battle->setDefender("enemy", 0);
  caster->attack_result = { 10, Value::array(), false, false };
  battle->weaponAttack();
  battle->weaponAttackFinish();
  runtime.advance(250);
  EXPECT_EQ(requested, std::vector<std::string> { "skill_2113" });
  EXPECT_EQ(BattleVars::COPY_SKILL_TEXT, "Overload Cannon");
  runtime.advance(300);
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(battle->part("charMc_0"));
  auto layer = holder->getChild<DisplayObjectContainer>("skillMc");
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->numChildren(), 1) << "the cannon plays from the caster";
  runtime.advance(3000);
  EXPECT_EQ(linesStarting("turn ").back(), "turn enemy 0") << "its end handed the turn on";
  EXPECT_LT(unit("char_2")->health_manager->current_hp, 5000 - 10) << "the weapon and the cannon hit";
}

TEST_F(LoadedFollowUps, AFollowUpWithoutAClipHandsTheTurnOn) {
  openDuel(false);
  battle->attacker_model = unit("char_1");
  battle->copySkill("skill_missing");
  runtime.advance(3000);
  EXPECT_EQ(requested, std::vector<std::string> { "skill_missing" });
  EXPECT_EQ(linesStarting("turn ").back(), "turn enemy 0");
}

// A follow-up's movie may come after its battle has gone: then it is cast nowhere, not in the battle after it either.
TEST_F(LoadedFollowUps, AFollowUpMovieThatComesAfterItsBattleIsCastNowhere) {
  std::vector<ActionsManager::SkillMovieDone> waiting;
  ActionsManager::loadSkillMovie = [&](const std::string& id, ActionsManager::SkillMovieDone done) {
    requested.push_back(id);
    waiting.push_back(std::move(done));
  };
  openDuel(false);
  battle->attacker_model = unit("char_1");
  battle->copySkill("skill_2113");
  ASSERT_EQ(waiting.size(), 1u);
  const auto gone = battle;
  gone->destroy();
  battle = openBattle("MISSION", { "char_1" }, { "char_2" });
  BattleManager::startBattle();
  runtime.advance(5000);
  battle->attacker_model = unit("char_1");
  auto movie = platform::movie::Movie::load(skillMovie("skill_2113", true));
  waiting.front()({ movie.movie, movie.movie->makeRoot() });
  runtime.advance(300);
  EXPECT_EQ(gone->copySkillMC, nullptr);
  EXPECT_EQ(battle->copySkillMC, nullptr) << "the battle after it casts nothing of it";
  EXPECT_EQ(requested, std::vector<std::string> { "skill_2113" });
}

TEST_F(LoadedFollowUps, ARevivesRecordIsItsLevelRowAsTheRowReadsAtTheCast) {
  // The record is copied while the battle loads; whatever befell the row after that, the cast reads the row as it is.
  const struct {
    const char* what;
    std::function<void(Value& row)> change;
  } cases[] = {
    { "unchanged", [](Value&) {} },
    { "given its skill id", [](Value& row) { row["skill_id"] = "skill_1023"; } },
    { "renamed", [](Value& row) { row["talent_skill_name"] = "Eye of Mirror II"; } },
    { "an effect given a member", [](Value& row) { row["effects"][0]["amount"] = 5; } },
    { "its effects emptied", [](Value& row) { row["effects"] = Value::array(); } },
    { "a figure made whole", [](Value& row) { row["cooldown"] = 3; } },
    { "a figure JSON cannot hold still one", [](Value& row) { row["chance"] = INFINITY; } },
    { "the table filled again", [](Value&) {
        TalentSkillLevel::constructData(Value::parse(
            R"([{"id":"skill_1023:1","talent_skill_name":"Eye of Mirror","effects":[{"effect":"heal"}]}])"));
      } },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TalentSkillLevel::constructData(Value::parse(
        R"([{"id":"skill_1023:1","talent_skill_name":"Eye of Mirror","effects":[{"effect":"recover_hp"}]}])"));
    Value& stored = *TalentSkillLevel::getTalentSkillLevels("skill_1023", Field(1));
    stored["cooldown"] = 3.0;
    stored["chance"] = NAN;
    openDuel(false);
    auto caster = unit("char_1");
    talents(*caster, "skill_1023:1");
    battle->prepareFollowUpRecords();  // as the battle's load does
    c.change(*TalentSkillLevel::getTalentSkillLevels("skill_1023", Field(1)));
    Value expected = TalentSkillLevel::getCopy("skill_1023", Field(1));
    expected["skill_id"] = "skill_1023";
    battle->revivePlayer(*caster);
    runtime.advance(250);
    ASSERT_EQ(requested, std::vector<std::string> { "skill_1023" });
    ASSERT_TRUE(battle->copySkillMC);
    Value cast = battle->copySkillMC->skill_info;
    // What the clip's driver adds for itself.
    if (!expected.contains("skill_type")) cast.erase("skill_type");
    if (!expected.contains("skill_cooldown")) cast.erase("skill_cooldown");
    EXPECT_EQ(cast.dump(), expected.dump());
    EXPECT_TRUE(battle->prepared_records.empty());
    battle->destroy();
    BattleManager::destroyCombat();
    BattleVars::resetAll();
    units.clear();
    journal = {};
    requested.clear();
  }
}

}  // namespace
}  // namespace dw::test
