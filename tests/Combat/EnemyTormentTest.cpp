// Torment spirits in a headless battle: the summon into the free slots with its refusals, the spirit's record,
// its strikes (a share of its HP, cycling plain, stun and bleeding, never dodged), its taunt and its death damage.
#include "EnemyFixture.h"

#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

// Fixture for spirits made by a summon rather than loaded with the teams. A test calls open()
// first, since summon() and spirit() work on the running battle, then summon() to add the buff,
// then spirit() to fetch what appeared in a player slot.
class TormentTest : public EnemyBattleTest {
 public:
  void SetUp() override {
    EnemyBattleTest::SetUp();
    // ene_1 is the foe that open() fields, and ene_9991 is the row the spirits are built from. Its
    // 50 HP and agility of 99 differ on purpose from the 400 and 1 asserted later, so a value
    // taken from the row instead of the effect or the owner would show up.
    rows(R"([{"id":"ene_1","level":10,"hp":900,"agility":5,
              "attacks":[{"dmg":1,"animation":"attack_01","anims":{"hit":[80]}}]},
             {"id":"ene_9991","name":"ene_9991","level":3,"hp":50,"agility":99,
              "attacks":[{"animation":"attack_01","anims":{"hit":[80]}}]}])");
    scripts["char_1"] = { .agility = 100 };
    scripts["char_2"] = { .agility = 100 };
  }
  // A loaded battle on the player's first turn.
  std::shared_ptr<Battle> open(const std::vector<std::string>& players) {
    auto battle = openBattle("MISSION", players, { "ene_1" });
    BattleManager::startBattle();
    play(3000);
    return battle;
  }
  // The summon lands on the owner as the skill's instant effect does.
  void summon(const std::shared_ptr<Combatant>& owner, Value effect, const std::string& skill = "skill_1325") {
    // The skill id sits in a static and has to be set before addBuff runs the effect. The two keys
    // added below are the ones callers leave out of their records.
    BattleVars::SKILL_USED_ID = skill;
    effect["effect"] = "torment_spirits";
    effect["type"] = "Buff";
    owner->effects_manager->addBuff(effect, owner);
    // Callers assert isLoaded() on the new spirits straight afterwards, so the battle has to run
    // on first.
    play(1000);
  }
  // The spirit in a player slot (spirits are made by the owner's effect engine, not by the unit loader).
  std::shared_ptr<EnemyModel> spirit(int slot) {
    auto battle = BattleManager::getBattle();
    if (!battle || battle->character_team_players.size() <= static_cast<size_t>(slot)) return nullptr;
    // The cast gives null for a unit that is not an EnemyModel, so a slot held by a player reads
    // as having no spirit, just like a slot past the end of the list.
    return std::dynamic_pointer_cast<EnemyModel>(battle->character_team_players[static_cast<size_t>(slot)]);
  }
};

// The total of 3 is more than the two slots left beside a lone owner, so the summon has to stop at
// the team's size. With these figures a full-health strike deals 80, which is 20% of 400.
const Value kSummon = Value::parse(R"({"total":3,"spirit_id":"spirit_01","max_hp":400,"attack_hp_percent":20,
                                       "stun_duration":2,"bleeding_amount":5,"bleeding_duration":3,
                                       "death_damage":300})");

TEST_F(TormentTest, TheSummonTakesTheFreeSlotsOfItsSide) {
  auto battle = open({ "char_1" });
  auto owner = unit("char_1");
  ASSERT_TRUE(owner->effects_manager->canUseTormentSpiritSkill(Value("skill_1325"), false));
  summon(owner, kSummon);
  auto& list = battle->character_team_players;
  ASSERT_EQ(list.size(), 3u);
  for (int slot : { 1, 2 }) {
    auto made = std::dynamic_pointer_cast<EnemyModel>(list[static_cast<size_t>(slot)]);
    ASSERT_TRUE(made && made->isLoaded()) << slot;
    EXPECT_TRUE(made->is_torment_spirit);
    EXPECT_EQ(made->player_identification, "ene_9991");
    EXPECT_EQ(battle->getUnit("player", slot), made) << "its holder carries it";
    EXPECT_EQ(made->health_manager->max_hp, 400);
    EXPECT_EQ(platform::getString(made->enemy_info, "enemy_name"), "Tormented Spirit") << "the row's name is its id";
    EXPECT_EQ(made->getAccuracy(), 100);
    EXPECT_EQ(made->getDodgeRate(), 0);
    EXPECT_DOUBLE_EQ(made->getAgility(), 1) << "its owner's level";
    EXPECT_EQ(made->torment_owner_team, "player");
    EXPECT_EQ(made->torment_owner_number, 0);
  }
  // The team's id list must name the spirit too, by its row id, besides the unit list checked
  // above.
  EXPECT_EQ(ITEM_OF(BattleManager::BATTLE_VARS->PLAYER_TEAM, 2), "ene_9991");

  // A recast that allows reuse refills both and restarts their cycle; one that needs them dead is refused.
  auto first = std::dynamic_pointer_cast<EnemyModel>(list[1]);
  // Both values are moved off their fresh state, otherwise the recast could do nothing and still
  // pass.
  first->health_manager->current_hp = 10;
  first->torment_attack_index = 2;
  summon(owner, kSummon);
  EXPECT_EQ(first->health_manager->current_hp, 400);
  EXPECT_EQ(first->torment_attack_index, 0);
  EXPECT_EQ(ITEM_OF(battle->character_team_players, 1), first) << "the same unit";
  // Both spirits are alive here, which is what blocks this skill. An unrecognised id would return
  // true like skill_9 below, so the refusal also shows that an id with a ":3" suffix is matched.
  EXPECT_FALSE(owner->effects_manager->canUseTormentSpiritSkill(Value("skill_43524:3"), true));
  EXPECT_TRUE(owner->effects_manager->canUseTormentSpiritSkill(Value::parse(R"({"skill_id":"skill_9"})")))
      << "not a summoning skill";
}

TEST_F(TormentTest, RefusalsAndTheSlotsOfAnOwnerInSlotOne) {
  struct Case {
    const char* name;
    std::function<void(TormentTest&)> before;
    std::string skill;
    bool usable;
    std::string message;
  } cases[] = {
    { "co-op", [](TormentTest&) { BattleVars::IS_ONLINE_PVE = true; }, "skill_1325", false,
      "This skill cannot be used in co-op battles." },
    { "recruits fielded", [](TormentTest&) { Character::character_recruit_ids = { "char_2" }; }, "skill_1326", false,
      "Cannot summon while friends are recruited." },
    { "slot 2 free", [](TormentTest&) {}, "skill_43524", true, "" },
    { "slot 2 holds a dead ally", [](TormentTest& t) { t.unit("char_3")->die(); }, "skill_1325", false,
      "No room for Torment Spirits." },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // GoogleTest runs SetUp once for the whole test, so each case rebuilds the battle itself. The
    // first TearDown pairs with the framework's SetUp, and the last SetUp with its final TearDown.
    TearDown();
    SetUp();
    journal = {};
    units.clear();
    enemies.clear();
    // The roster is chosen by the case's name, so renaming that case means changing this string as
    // well; without char_3 in slot 2 its setup step has no unit to kill.
    const bool third = std::string(c.name) == "slot 2 holds a dead ally";
    open(third ? std::vector<std::string> { "char_2", "char_1", "char_3" }
               : std::vector<std::string> { "char_2", "char_1" });
    auto owner = unit("char_1");
    ASSERT_EQ(owner->getPlayerNumber(), 1);
    c.before(*this);
    EXPECT_EQ(owner->effects_manager->canUseTormentSpiritSkill(Value(c.skill), true), c.usable);
    // These are statics that outlive the battle, so they are reset before the early continue;
    // otherwise a refused case would leak its condition into the next one.
    BattleVars::IS_ONLINE_PVE = false;
    Character::character_recruit_ids.clear();
    if (!c.usable) continue;
    // Without max_hp, the HP is worked out from the base and the owner's level. The total of 2
    // meets a single free slot, slot 2.
    summon(owner, Value::parse(R"({"total":2,"enemy_id":"ene_9991","hp_base":500,"hp_per_level":50})"), c.skill);
    auto made = spirit(2);
    ASSERT_TRUE(made && made->isLoaded());
    EXPECT_EQ(made->health_manager->max_hp, 550) << "500 + 50 x level 1";
    EXPECT_FALSE(spirit(0)) << "slot 0 is the ally's";
  }
}

// Four strikes run through a cycle of three, so the last one proves that it wraps back to plain.
TEST_F(TormentTest, StrikesCycleThroughPlainStunAndBleedingAndEndOnce) {
  auto battle = open({ "char_1" });
  summon(unit("char_1"), Value::parse(R"({"total":1,"spirit_id":"ene_9991","max_hp":400,"attack_hp_percent":20,
                                          "stun_duration":2,"bleeding_duration":3})"));
  auto made = spirit(1);
  ASSERT_TRUE(made && made->isLoaded());
  EXPECT_DOUBLE_EQ(made->torment_bleeding_amount, 0) << "a missing amount counts as 0, never as not-a-number";
  const std::vector<std::string> kinds { "", "stun", "bleeding", "" };
  for (size_t i = 0; i < kinds.size(); ++i) {
    SCOPED_TRACE(i);
    battle->attacker_model = made;
    ASSERT_TRUE(made->performTormentAttack("enemy", 0));
    EXPECT_TRUE(BattleVars::CAN_NOT_DODGE);
    EXPECT_FALSE(BattleVars::IS_CRITICAL);
    EXPECT_EQ(made->getAttackResult().damage, 80) << "20% of 400";
    const Value& effects = made->getAttackResult().effects;
    // A plain strike carries no effects at all, so an empty list is read as the empty kind.
    EXPECT_EQ(effects.empty() ? "" : platform::getString(ITEM_OF(effects, 0), "effect"), kinds[i]);
    if (kinds[i] == "stun") { EXPECT_EQ(platform::getInt(ITEM_OF(effects, 0), "duration"), 2); }
    // Twice the watchdog's span gives the strike time to end before the next one starts.
    play(EnemyModel::ATTACK_WATCHDOG_MS * 2);
    EXPECT_FALSE(made->torment_attacking);
    EXPECT_TRUE(made->attackFinished());
  }
  // 20% of 3 is 0.6, which must still deal 1. It also shows that the share is taken from current
  // HP, as 400 max HP would give 80.
  made->health_manager->current_hp = 3;
  battle->attacker_model = made;
  ASSERT_TRUE(made->performTormentAttack("enemy", 0));
  EXPECT_EQ(made->getAttackResult().damage, 1) << "at least 1";
  EXPECT_FALSE(made->performTormentAttack("enemy", 2)) << "no unit there";
}

TEST_F(TormentTest, ATauntingSpiritDrawsTheEnemyAndItsDeathHurtsEveryone) {
  auto battle = open({ "char_1" });
  auto owner = unit("char_1");
  summon(owner, kSummon);
  auto foe = enemy("enemy", 0);
  ASSERT_TRUE(spirit(2) && spirit(2)->isLoaded());
  // Writing the field skips reduceHealth, the call that sets off the death damage below, so slot 1
  // drops out without a burst of its own.
  spirit(1)->health_manager->current_hp = 0;  // only slot 2 still taunts
  EXPECT_EQ(EnemyModel::tormentTauntTarget(0), 2);
  battle->attacker_model = foe;
  foe->getAttack(true, 0, -1);
  EXPECT_EQ(BattleVars::ENEMY_TARGET, 2) << "the taunt wins over the random pick";

  owner->health_manager->current_hp = 250;
  const int32_t foeHp = foe->health_manager->current_hp;
  // The blow far exceeds the spirit's 400 HP. Its death hits both sides: the owner's 250 stops at
  // 0 instead of going to -50, and the foe loses exactly 300.
  spirit(2)->health_manager->reduceHealth(10000);
  EXPECT_EQ(owner->health_manager->current_hp, 0) << "300 death damage on 250 HP";
  EXPECT_EQ(foe->health_manager->current_hp, foeHp - 300);
  const int32_t after = foe->health_manager->current_hp;
  // The foe is the one to watch here, since the owner is already at 0 and could not show a second
  // hit.
  spirit(2)->triggerTormentDeathDamage();
  EXPECT_EQ(foe->health_manager->current_hp, after) << "once per configuration";
}

}  // namespace
}  // namespace dw::test
