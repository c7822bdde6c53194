// Casts that no action bar chose: EOM revives and Unyielding stands of fallen characters, death-trigger strikes
// with their area damage, counter strikes and copied jutsu aimed at the former attacker, and the Titan, Emberstep
// and Overload follow-ups; the last of them loaded and cast through the real follow-up cast.
#include "ActionBarFixture.h"

#include "Combat/CharacterManager.h"
#include "support/ListReads.h"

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
      if (eom)
        ITEM_OF(revived, 0) = true;
      else
        fallen->unyielding_mode = true;
    }
    fallen->health_manager->current_hp = 0;
    const size_t before = journal.lines.size();
    BattleManager::startRun();
    runtime.advance(249);
    EXPECT_TRUE(casts().empty()) << "the cast waits 250 ms";
    runtime.advance(2000);
    if (*c.cast) {
      ASSERT_EQ(casts().size(), 1u);
      EXPECT_EQ(ITEM_OF(casts(), 0).substr(0, std::string(c.cast).size()), c.cast);
      EXPECT_EQ(fallen->health_manager->current_hp, 1);
      EXPECT_TRUE(eom ? ITEM_OF(revived, 0) : fallen->unyielding_mode);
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
  caster->character_manager =
      std::make_shared<CharacterManager>(Value { { "character_sets", Value { { "weapon", "wpn_1" } } } });
  caster->character_manager->setModel(caster);
  for (const char* copy : { "skill_A", "skill_B", "skill_1022" })
    give(*caster, "titan_mode", { { "copy_skill", copy } });
  battle->attacker_model = caster;
  battle->defender_model = unit("char_2");
  struct Case {
    bool revived;
    std::vector<std::string> sequence;
  } cases[] = { { false, { "skill_B", "skill_1022" } }, { true, { "skill_B" } } };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.revived ? "after a revive" : "fresh");
    ITEM_OF(BattleVars::CHARACTER_REVIVED, 0) = c.revived;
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
  ITEM_OF(BattleVars::CHARACTER_REVIVED, 0) = false;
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
  caster->character_manager = std::make_shared<CharacterManager>(Value {
      { "character_inventory", Value { { "char_talent_skills", "skill_1101:2,skill_1102:1,skill_1103:1,skill_1106:1" },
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
    { "talent", "skill_1101", 13 },  // the first damage field, rounded up
    { "talent", "skill_1102", 7 },  // a figure given as text
    { "talent", "skill_1103", 10 },  // a null field is passed over
    { "talent", "skill_1106", 0 },  // a level row without damage is not made up from the skill
    { "talent", "skill_1104", 22 },  // no level row: the skill's damage
    { "senjutsu", "skill_3101", 33 }, { "senjutsu", "skill_3102", 44 },
    { "skill", "skill_1101", 0 },  // a jutsu reads no level row, and its damage is null
    { "skill", "skill_1104", 22 },    { "skill", "skill_404", 0 },  // a skill the catalogue does not have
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
    SkillLibrary::constructData(
        Value::parse(R"([{"id":"skill_2113","name":"Overload Cannon","type":"1","damage":10,"anims":{"hit":[3]}}])"));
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
  // Ends the battle and what it left, for another in the same test.
  void endBattle() {
    battle->destroy();
    BattleManager::destroyCombat();
    BattleVars::resetAll();
    units.clear();
    journal = {};
    requested.clear();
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
  EXPECT_EQ(LAST_OF(linesStarting("turn ")), "turn enemy 0") << "its end handed the turn on";
  EXPECT_LT(unit("char_2")->health_manager->current_hp, 5000 - 10) << "the weapon and the cannon hit";
}

TEST_F(LoadedFollowUps, AFollowUpWithoutAClipHandsTheTurnOn) {
  openDuel(false);
  battle->attacker_model = unit("char_1");
  battle->copySkill("skill_missing");
  runtime.advance(3000);
  EXPECT_EQ(requested, std::vector<std::string> { "skill_missing" });
  EXPECT_EQ(LAST_OF(linesStarting("turn ")), "turn enemy 0");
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
    std::function<void(Value& row)> atLoad = [](Value&) {};
  } cases[] = {
    { "unchanged", [](Value&) {} },
    { "given its skill id", [](Value& row) { row["skill_id"] = "skill_1023"; } },
    { "renamed", [](Value& row) { row["talent_skill_name"] = "Eye of Mirror II"; } },
    { "an effect given a member",
      [](Value& row) {
        ITEM_OF(row["effects"], 0)["amount"] = 5;
      } },
    { "its effects emptied", [](Value& row) { row["effects"] = Value::array(); } },
    { "a figure made whole", [](Value& row) { row["cooldown"] = 3; } },
    { "a figure JSON cannot hold still one", [](Value& row) { row["chance"] = INFINITY; } },
    { "given a type", [](Value& row) { row["type"] = "fire"; } },
    { "given the cooldown its clip's driver reads", [](Value& row) { row["skill_cooldown"] = 4; } },
    { "given the skill type its copy was given", [](Value& row) { row["skill_type"] = nullptr; } },
    { "its own skill type taken away", [](Value& row) { row.erase("skill_type"); },
      [](Value& row) { row["skill_type"] = 7; } },
    { "the table filled again",
      [](Value&) {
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
    c.atLoad(stored);
    openDuel(false);
    auto caster = unit("char_1");
    talents(*caster, "skill_1023:1");
    battle->prepareFollowUpRecords();  // as the battle's load does
    c.change(*TalentSkillLevel::getTalentSkillLevels("skill_1023", Field(1)));
    Value expected = TalentSkillLevel::getCopy("skill_1023", Field(1));
    expected["skill_id"] = "skill_1023";
    // With what the clip's driver adds for itself.
    SkillHandlerBase::addOwnMembers(expected);
    battle->revivePlayer(*caster);
    runtime.advance(250);
    ASSERT_EQ(requested, std::vector<std::string> { "skill_1023" });
    ASSERT_TRUE(battle->copySkillMC);
    EXPECT_EQ(battle->copySkillMC->skill_info.dump(), expected.dump());
    EXPECT_TRUE(battle->prepared_records.empty());
    endBattle();
  }
}

// The revive's movie is fetched while the battle loads and its clip made then; the cast takes that clip at the moment
// and in the state a movie fetched at the cast would give it.
class KeptFollowUps : public LoadedFollowUps {
 protected:
  // A caster with the revive, its records and, when asked, its movies kept as the battle's load does them; its revive
  // then, traced: when the clip came, its driver's record, the frames it showed and how the turn went on.
  std::string reviveTraced(bool keptAtLoad) {
    openDuel(false);
    auto caster = unit("char_1");
    talents(*caster, "skill_1023:1");
    battle->prepareFollowUpRecords();
    if (keptAtLoad) battle->keepFollowUpMovies();
    std::string trace = "fetched " + std::to_string(requested.size()) + ";";
    battle->revivePlayer(*caster);
    runtime.advance(249);
    trace += battle->copySkillMC ? " early;" : "";
    runtime.advance(1);
    if (!battle->copySkillMC) return trace + " no clip";
    const auto clip = battle->copySkillMC->skill_mc;
    trace += " " + battle->copySkillMC->skill_info.dump() + "; frames";
    for (int step = 0; step < 40 && battle->copySkillMC; ++step, runtime.advance(25))
      trace += " " + std::to_string(clip->currentFrame());
    for (const std::string& turn : linesStarting("turn ")) trace += "; " + turn;
    return trace + "; fetched " + std::to_string(requested.size()) + ", kept " +
           std::to_string(battle->kept_follow_up_movies.size());
  }
};

TEST_F(KeptFollowUps, AReviveFromTheMovieKeptAtLoadPlaysAsOneFetchedAtTheCast) {
  const std::string fetchedAtCast = reviveTraced(false);
  endBattle();
  const std::string kept = reviveTraced(true);
  EXPECT_NE(fetchedAtCast.find("fetched 0;"), std::string::npos) << fetchedAtCast;
  EXPECT_NE(fetchedAtCast.find("fetched 1, kept 0"), std::string::npos) << fetchedAtCast;
  EXPECT_NE(fetchedAtCast.find("\"skill_id\":\"skill_1023\""), std::string::npos) << fetchedAtCast;
  EXPECT_NE(fetchedAtCast.find(" 2 3 4 5; turn player 0;"), std::string::npos) << "played to its end" << fetchedAtCast;
  // The same but for when the one fetch was made.
  EXPECT_EQ(kept.substr(kept.find(';')), fetchedAtCast.substr(fetchedAtCast.find(';')));
  EXPECT_NE(kept.find("fetched 1;"), std::string::npos) << kept;
}

TEST_F(KeptFollowUps, AMovieThatDidNotComeAtLoadIsFetchedAtTheCast) {
  // At load: no movie, a movie without the clip, or one that is still on its way at the cast.
  std::vector<ActionsManager::SkillMovieDone> late;
  const std::function<void(const std::string&, ActionsManager::SkillMovieDone&)> atLoad[] = {
    [](const std::string&, ActionsManager::SkillMovieDone& done) { done({}); },
    [](const std::string& id, ActionsManager::SkillMovieDone& done) {
      auto movie = platform::movie::Movie::load(skillMovie(id, false));
      done({ movie.movie, movie.movie->makeRoot() });
    },
    [&](const std::string&, ActionsManager::SkillMovieDone& done) { late.push_back(std::move(done)); },
  };
  for (const auto& answer : atLoad) {
    ActionsManager::loadSkillMovie = [&](const std::string& id, ActionsManager::SkillMovieDone done) {
      requested.push_back(id);
      if (requested.size() == 1) return answer(id, done);
      auto movie = platform::movie::Movie::load(skillMovie(id, true));
      done({ movie.movie, movie.movie->makeRoot() });
    };
    const std::string trace = reviveTraced(true);
    EXPECT_NE(trace.find("fetched 1;"), std::string::npos) << trace;
    EXPECT_NE(trace.find(" 2 3 4 5; turn player 0; fetched 2, kept 0"), std::string::npos) << trace;
    endBattle();
  }
  ASSERT_EQ(late.size(), 1u);
  auto movie = platform::movie::Movie::load(skillMovie("skill_1023", true));
  late.front()({ movie.movie, movie.movie->makeRoot() });  // its battle has gone: kept nowhere
}

// A kept movie is cast as its fetch answered: inside the call when the fetch answered inside its own, else (as the
// shell's loader answers) after a timer pass, as the shell answers for a movie it already holds. It is fetched once.
TEST_F(KeptFollowUps, AKeptMovieIsCastAsItsFetchAnswered) {
  for (const bool atOnce : { true, false }) {
    SCOPED_TRACE(atOnce ? "answered at once" : "answered later");
    std::vector<ActionsManager::SkillMovieDone> waiting;
    ActionsManager::loadSkillMovie = [&](const std::string& id, ActionsManager::SkillMovieDone done) {
      requested.push_back(id);
      waiting.push_back(std::move(done));
      if (atOnce) {
        auto movie = platform::movie::Movie::load(skillMovie(id, true));
        LAST_OF(waiting)({ movie.movie, movie.movie->makeRoot() });
      }
    };
    openDuel(false);
    auto caster = unit("char_1");
    talents(*caster, "skill_1023:1");
    battle->keepFollowUpMovies();
    ASSERT_EQ(waiting.size(), 1u);
    if (!atOnce) {
      auto movie = platform::movie::Movie::load(skillMovie("skill_1023", true));
      waiting.front()({ movie.movie, movie.movie->makeRoot() });
    }
    ASSERT_EQ(battle->kept_follow_up_movies.size(), 1u);
    battle->attacker_model = caster;
    battle->loadFollowUpCast("skill_1023");
    EXPECT_EQ(battle->copySkillMC != nullptr, atOnce) << "inside the call";
    runtime.advance(0);
    EXPECT_TRUE(battle->copySkillMC);
    EXPECT_EQ(requested.size(), 1u);
    EXPECT_TRUE(battle->kept_follow_up_movies.empty());
    endBattle();
  }
}

// A follow-up never cast leaves nothing behind: its kept clip goes when its battle ends, though the battle's object may
// be held longer.
TEST_F(KeptFollowUps, AClipKeptForAFollowUpNeverCastGoesWithItsBattle) {
  openDuel(false);
  auto caster = unit("char_1");
  talents(*caster, "skill_1023:1");
  battle->keepFollowUpMovies();
  ASSERT_EQ(battle->kept_follow_up_movies.size(), 1u);
  const std::weak_ptr<MovieClip> clip = battle->kept_follow_up_movies.front().clip;
  ASSERT_FALSE(clip.expired());
  const auto held = battle;
  endBattle();
  EXPECT_TRUE(held->kept_follow_up_movies.empty());
  EXPECT_TRUE(clip.expired());
}

}  // namespace
}  // namespace dw::test
