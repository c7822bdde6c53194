// The boss rules of the enemies' gimmick objects, each in a headless battle against a fixture boss of real enemy
// units; and the description that the co-op rooms show.
#include "EnemyFixture.h"

#include "Combat/BossGimmicks.h"
#include "Combat/HealthManager.h"
#include "platform/display/TextField.h"
#include "shell/Messages.h"
#include "shell/Notices.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

// The tests share one pattern: open() fills battle and player, health() puts the parts at known
// HP, and then either the battle's own hit step runs through enemyHits() or a BossGimmicks
// function is called directly. The counts from shown() and toasts() are running totals, so a test
// that needs the effect of one step takes the difference from a count made before it.
class BossRules : public EnemyBattleTest {
 public:
  // Opens a mission battle of char_1 against the foes of the rows and waits on the player's first turn.
  void open(const char* json, const std::vector<std::string>& foes) {
    // The rows and the script must be in place before openBattle. Agility 1000 against the 1 that
    // row() gives every foe lets the player act first, so the battle stands still before any foe
    // has attacked.
    rows(json);
    scripts["char_1"] = { .agility = 1000 };
    battle = openBattle("MISSION", { "char_1" }, foes);
    BattleManager::startBattle();
    play(3000);
    player = unit("char_1");
    ASSERT_TRUE(player);
    // 5000 HP outlasts the hits the tests deal: the longest run is twelve hits of 100, or 1200, so
    // the player dies only where a test sets the HP to 0.
    player->health_manager->max_hp = player->health_manager->current_hp = 5000;
    for (size_t slot = 0; slot < foes.size(); ++slot) ASSERT_TRUE(part(static_cast<int>(slot))) << slot;
  }
  std::shared_ptr<Combatant> part(int slot) { return battle->getUnit("enemy", slot); }
  // The fields are written directly, not through reduceHealth, so setting up raises no floating
  // text and sets off no boss rule. Both maxima change together, so they cannot disagree about the
  // part's full health.
  void health(int slot, int32_t hp, int32_t max) {
    auto& h = *part(slot)->health_manager;
    h.max_hp = h.original_max_hp = max;
    h.current_hp = hp;
  }
  // The queued floating texts of that text, over any unit.
  int shown(const std::string& text) {
    // Adding the comparison counts true as 1. Nothing here empties the queue, so texts of earlier
    // steps in the same battle are counted too.
    int count = 0;
    for (const auto& item : battle->floatingTexts().buff_overlay()) count += item.text == text;
    return count;
  }
  int toasts() {
    int count = 0;
    // The walk calls itself for each child, and a plain lambda cannot name itself; a std::function
    // captured by reference can.
    std::function<void(platform::display::DisplayObject&)> walk = [&](platform::display::DisplayObject& object) {
      count += dynamic_cast<Messages*>(&object) != nullptr;
      if (auto* container = dynamic_cast<platform::display::DisplayObjectContainer*>(&object))
        for (const auto& child : container->children()) walk(*child);
    };
    walk(*stage);
    return count;
  }
  // An attack of the enemy in that slot on the player, through the battle's hit step; it cannot be dodged.
  void enemyHits(int slot, int32_t damage) {
    // hitEnemyNpc takes no arguments: attacker, defender and the attacker's attack_result are all
    // set beforehand, and a call without them would work on what the previous hit left.
    battle->attacker_model = part(slot);
    battle->defender_model = player;
    AttackResult result { damage, Value::array(), false, false };
    result.full_accuracy = true;
    part(slot)->attack_result = result;
    battle->hitEnemyNpc();
  }
  // Returns a bare pointer into the player's debuff list, or nullptr without a flame. A later hit
  // may replace the record, so the tests ask again after each hit instead of keeping the pointer.
  const Value* wheelFlame() {
    for (const auto& record : player->effects_manager->debuffs())
      if (platform::getString(*record, "effect") == "wheel_flame") return record.get();
    return nullptr;
  }

  std::shared_ptr<Battle> battle;
  std::shared_ptr<FieldUnit> player;
};

// A bare member without braces or a leading comma; row() puts it behind its own comma inside the
// object.
constexpr const char* kAttack =
    R"("attacks":[{"dmg":0.5,"animation":"attack_01","posType":"melee_1","anims":{"hit":[80]}}])";

// An empty gimmick leaves the key out altogether, which makes a plain enemy: row("ene_12", "")
// ends right after its attacks. Otherwise the gimmick must be a complete JSON value, since it is
// pasted in unchanged.
std::string row(const std::string& id, const std::string& gimmick) {
  return R"({"id":")" + id + R"(","name":"Part )" + id + R"(","level":10,"hp":300,"agility":1,)" + kAttack +
         (gimmick.empty() ? "" : R"(,"gimmick":)" + gimmick) + "}";
}

TEST_F(BossRules, ARawOnlyBossRefusesPercentEffectsAndExecutes) {
  // The skill has to exist for the last check of this test: with no such row, a result of 0 would
  // not show that the boss refused it.
  SkillBuffs::constructData(Value::parse(
      R"([{"skill_id":"skill_88","skill_effect":[{"effect":"reduce_hp_as_damage","reduce_type":"MAX","amount":50}]}])"));
  open(("[" + row("ene_10", R"({"raw_only":true})") + "]").c_str(), { "ene_10" });
  auto boss = part(0);
  // The pairs separate the reasons for a refusal. Poison is refused as a percent but lands as a
  // number, burn is refused even with an empty calc_type, and weaken lands although it is a
  // percent, so being a percent is not enough to be refused.
  struct Case {
    const char* effect;
    const char* calc;
    bool lands;
  } cases[] = { { "poison", "percent", false },
                { "poison", "number", true },
                { "burn", "", false },
                { "instant_kill", "number", false },
                { "weaken", "percent", true } };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.effect) + " " + c.calc);
    // Clearing keeps the effect of one case from answering hadEffect for the next. The floating
    // texts are not cleared with it, hence the count taken before each debuff.
    boss->effects_manager->clearAllEffect();
    const int before = shown("Immune");
    Value record { { "effect", c.effect }, { "type", "Debuff" }, { "calc_type", c.calc },
                   { "duration", 2 },      { "amount", 5 },      { "chance", 100 } };
    boss->effects_manager->addDebuff(record, boss);
    EXPECT_EQ(shown("Immune") - before, c.lands ? 0 : 1);
    // For instant_kill a held record is no measure; what counts is that the boss still has health
    // after the loop.
    if (std::string(c.effect) != "instant_kill") { EXPECT_EQ(boss->effects_manager->hadEffect(c.effect), c.lands); }
  }
  EXPECT_GT(boss->health_manager->getCurrentHP(), 0) << "the execute never landed";
  EXPECT_EQ(Battle::handleReduceHpAsDamage("skill_88", boss), 0) << "a reduce-HP-as-damage skill adds nothing";
}

TEST_F(BossRules, AShieldedBossTakesNothingWhileAnotherPartLives) {
  open(("[" + row("ene_11", R"({"shielded_by_parts":true,"message":"Break the pillars!"})") + "," + row("ene_12", "") +
        "]")
           .c_str(),
       { "ene_11", "ene_12" });
  // Slot 0 is the shielded boss and slot 1 the part that shields it, which needs no gimmick of its
  // own.
  health(0, 1000, 1000);
  health(1, 100, 100);
  const int toastsBefore = toasts();
  // Two refused losses with different prefixes: each raises its own Immune text, but together they
  // bring only one message.
  part(0)->health_manager->reduceHealth(200, "-");
  part(0)->health_manager->reduceHealth(50, "Burn -");
  EXPECT_EQ(part(0)->health_manager->getCurrentHP(), 1000) << "hits and damage over time alike";
  EXPECT_EQ(shown("Immune"), 2);
  EXPECT_EQ(toasts() - toastsBefore, 1) << "the message once a battle";

  // Exactly the part's 100 HP, so it dies. With no other part left the shield is gone, and the
  // next 200 take the boss from 1000 to 800.
  part(1)->health_manager->reduceHealth(100, "-");
  ASSERT_TRUE(part(1)->isDead());
  part(0)->health_manager->reduceHealth(200, "-");
  EXPECT_EQ(part(0)->health_manager->getCurrentHP(), 800) << "alone, it takes damage";
}

TEST_F(BossRules, EveryHitStacksWheelFlameAndHealsTheVampire) {
  open(("[" + row("ene_13", R"({"vampire_heal":5,"stack_burn":{"amount":3,"max":10}})") + "]").c_str(), { "ene_13" });
  // Half health leaves room for the heal to show in full: 5 percent of the 20000 maximum is 1000,
  // so one hit brings 10000 to 11000. It is measured by the boss's maximum, not by the 100 damage
  // dealt.
  health(0, 10000, 20000);
  enemyHits(0, 100);
  const Value* flame = wheelFlame();
  ASSERT_NE(flame, nullptr);
  EXPECT_EQ(platform::getNumber(*flame, "amount"), 3);
  EXPECT_EQ(platform::getString(*flame, "effect_name"), "Wheel Flame x1");
  EXPECT_EQ(part(0)->health_manager->getCurrentHP(), 11000) << "5 percent of 20000";

  // Eleven more hits make twelve, yet the stacks stop at the row's max of 10: 10 times 3 percent
  // is 30. The name carries the same count, and the duration still reads 3 after all the hits.
  for (int i = 0; i < 11; ++i) enemyHits(0, 100);
  EXPECT_EQ(platform::getNumber(*wheelFlame(), "amount"), 30) << "ten stacks at most";
  EXPECT_EQ(platform::getString(*wheelFlame(), "effect_name"), "Wheel Flame x10");
  EXPECT_EQ(platform::getInt(*wheelFlame(), "duration"), 3);

  // The earlier hits have healed the boss, so its health is set back to a known value below the
  // maximum; only then does an unchanged 10000 prove that the injury stopped the heal.
  health(0, 10000, 20000);
  part(0)->effects_manager->pushDebuff(
      makeEffectRecord({ { "effect", "internal_injury" }, { "type", "Debuff" }, { "duration", 2 } }));
  enemyHits(0, 100);
  EXPECT_EQ(part(0)->health_manager->getCurrentHP(), 10000);
  EXPECT_EQ(shown("Heal Blocked"), 1);
}

TEST_F(BossRules, NoStackForTheUnyieldingTheDodgingOrTheFallen) {
  open(("[" + row("ene_13", R"({"stack_burn":{}})") + "]").c_str(), { "ene_13" });
  // Each case puts the player in one state that must keep the flame off. The functions take the
  // fixture as a parameter, so the table can be built before any of them runs.
  struct Case {
    const char* what;
    std::function<void(BossRules&)> arrange;
  } cases[] = {
    { "unyielding",
      [](BossRules& t) {
        t.player->effects_manager->pushBuff(
            makeEffectRecord({ { "effect", "unyielding" }, { "type", "Buff" }, { "duration", 2 } }));
      } },
    { "dodged", [](BossRules& t) { t.player->IS_DODGED = true; } },
    { "died from the hit", [](BossRules& t) { t.player->health_manager->current_hp = 0; } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The state of the previous case is undone before the next is arranged, so each nullptr has a
    // single cause.
    player->effects_manager->clearAllEffect();
    player->IS_DODGED = false;
    player->health_manager->current_hp = 5000;
    c.arrange(*this);
    // Called directly instead of through enemyHits(), so the arranged dodge and the zero HP reach
    // the rule exactly as set, with no hit step in between to change them.
    BossGimmicks::afterEnemyHits(*part(0), { player }, 100);
    EXPECT_EQ(wheelFlame(), nullptr);
  }
  // The counterpart to the cases: the same call on a player in normal state does leave a flame, so
  // the refusals above come from the arranged states. The empty stack_burn object also shows the
  // default of 3 a stack.
  player->IS_DODGED = false;
  player->effects_manager->clearAllEffect();
  player->health_manager->current_hp = 5000;
  BossGimmicks::afterEnemyHits(*part(0), { player }, 100);
  ASSERT_NE(wheelFlame(), nullptr) << "defaults: 3 percent a stack";
  EXPECT_EQ(platform::getNumber(*wheelFlame(), "amount"), 3);
}

TEST_F(BossRules, ARecordMadeAgainAfterItsListDroppedItStartsFresh) {
  open(("[" + row("ene_13", R"({"stack_burn":{}})") + "]").c_str(), { "ene_13" });
  EffectsManager& engine = *player->effects_manager;
  const EffectList& debuffs = engine.debuffs();
  // Empties the debuff list through the engine's own edit call, with no expiry or dispel involved.
  const auto drop = [&] { engine.editDebuffs([](EffectList& list) { list.clear(); }); };
  // The complete record expected for a number of stacks. Two stacks, for example, would give
  // amount 6 and the name "Wheel Flame x2". Comparing whole records also catches members that
  // should not be there.
  const auto flame = [](int32_t stacks) {
    return Value {
      { "effect", "wheel_flame" }, { "type", "Debuff" }, { "calc_type", "percent" },
      { "amount", 3 * stacks },    { "chance", 100 },    { "duration_deduct", "immediately" },
      { "no_disperse", true },     { "duration", 3 },    { "effect_name", "Wheel Flame x" + std::to_string(stacks) }
    };
  };
  // Two hits leave a single record, because a stack raises the flame already held instead of
  // adding another.
  BossGimmicks::afterEnemyHits(*part(0), { player }, 100);
  BossGimmicks::afterEnemyHits(*part(0), { player }, 100);
  ASSERT_EQ(debuffs.size(), 1u);
  // Holding the record here keeps it alive after the list lets go of it. The hit that follows must
  // therefore build a separate one.
  const EffectRecord held = debuffs[0];  // as a snapshot would hold it
  (*held)["turn_marked"] = 4;  // a member the engine wrote
  const Value heldAs = *held;
  drop();
  BossGimmicks::afterEnemyHits(*part(0), { player }, 100);
  ASSERT_EQ(debuffs.size(), 1u);
  // Back to one stack with amount 3 and without turn_marked: neither the old count nor the added
  // member carries over.
  EXPECT_EQ(*debuffs[0], flame(1));
  EXPECT_EQ(*held, heldAs) << "a record still held elsewhere is not written over";

  // This time only a bare pointer is kept, so the test does not hold the record itself. After the
  // drop the pointer is only compared as an address, never read through.
  const Value* dropped = debuffs[0].get();
  (*debuffs[0])["turn_marked"] = 5;
  drop();
  BossGimmicks::setBuff(*player, BossGimmicks::FURY, 25, "Grief");
  ASSERT_EQ(engine.buffs().size(), 1u);
  EXPECT_EQ(ITEM_OF(engine.buffs(), 0).get(), dropped) << "the dropped record's room serves again";
  // The same room now holds a different effect, and every member is compared: a leftover
  // turn_marked or any other remnant of the flame would make the records unequal.
  EXPECT_EQ(*ITEM_OF(engine.buffs(), 0), (Value { { "effect", "boss_fury" },
                                                  { "type", "Buff" },
                                                  { "calc_type", "percent" },
                                                  { "chance", 100 },
                                                  { "duration", 99 },
                                                  { "duration_deduct", "never" },
                                                  { "no_disperse", true },
                                                  { "amount", 25 },
                                                  { "effect_name", "Grief" } }));
}

TEST_F(BossRules, PartsDriftingApartAreEnraged) {
  const std::string band = R"({"hp_band":{"band":10,"enrage":50}})";
  open(("[" + row("ene_14", band) + "," + row("ene_15", band) + "," + row("ene_155", band) + "]").c_str(),
       { "ene_14", "ene_15", "ene_155" });
  // A part without the buff reads as 0, which the second half of this test relies on.
  auto enraged = [&](int slot) { return BossGimmicks::buffAmount(*part(slot), BossGimmicks::ENRAGED); };
  // The parts stand at 90, 70 and 85 percent. The highest and lowest are 20 apart, more than the
  // band of 10, so all three are enraged, the one in the middle included.
  health(0, 900, 1000);
  health(1, 700, 1000);
  health(2, 850, 1000);
  // Going through getAttack shows that an enemy's own attack applies the rule, and that one part
  // attacking is enough for all of them.
  std::static_pointer_cast<EnemyModel>(part(0))->getAttack();
  for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(enraged(slot), 50) << slot;
  EXPECT_EQ(shown("Enraged"), 3);

  // At 80, 70 and 75 percent the spread is exactly 10, which still counts as within the band. The
  // check removes the buff again, from every part and not just from the attacking one.
  health(0, 800, 1000);
  health(1, 700, 1000);
  health(2, 750, 1000);
  BossGimmicks::beforeEnemyAttack(*part(1));
  for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(enraged(slot), 0) << "a spread of 10 is within the band";
  EXPECT_FALSE(part(0)->effects_manager->hadEffect(BossGimmicks::ENRAGED));
}

TEST_F(BossRules, RageGrowsBelowHalfTheCombinedHealth) {
  open(("[" + row("ene_10", R"({"low_hp_rage":{}})") + "," + row("ene_11", "") + "]").c_str(), { "ene_10", "ene_11" });
  // Together 1000 of 2000, exactly half. The rule needs less than half, so this first attack adds
  // nothing.
  health(0, 500, 1000);
  health(1, 500, 1000);
  BossGimmicks::beforeEnemyAttack(*part(0));
  EXPECT_EQ(BossGimmicks::buffAmount(*part(0), BossGimmicks::RAGE), 0) << "exactly 50 percent adds nothing";
  // 980 of 2000 is 49 percent. From here each attack adds 10, up to 100 at the tenth; both are the
  // defaults of the empty low_hp_rage object.
  health(1, 480, 1000);
  for (int i = 1; i <= 12; ++i) {
    BossGimmicks::beforeEnemyAttack(*part(0));
    EXPECT_EQ(BossGimmicks::buffAmount(*part(0), BossGimmicks::RAGE), std::min(i, 10) * 10) << i;
  }
  // The text appears at the tenth attack and again at the eleventh and twelfth, although the
  // amount no longer grows.
  EXPECT_EQ(shown("Labyrinth Rage x10"), 3);
}

TEST_F(BossRules, APartsDeathGivesTheOthersTheirFury) {
  // Two parts carry the rule and the third does not. Its death still counts for the others, since
  // the rule belongs to the survivor.
  const std::string fury = R"({"part_death_buff":{"name":"Grief","amount":25,"reflexes":10}})";
  open(("[" + row("ene_12", fury) + "," + row("ene_13", fury) + "," + row("ene_14", "") + "]").c_str(),
       { "ene_12", "ene_13", "ene_14" });
  part(2)->health_manager->reduceHealth(100000, "-");
  part(1)->health_manager->reduceHealth(100000, "-");
  // Two deaths at 25 give 50, and the dodge grows alongside from 10 to 20. The shown name comes
  // from the gimmick's own name member.
  EXPECT_EQ(BossGimmicks::buffAmount(*part(0), BossGimmicks::FURY), 50) << "each death adds again";
  EXPECT_EQ(BossGimmicks::buffAmount(*part(0), "reflexes"), 20);
  EXPECT_EQ(platform::getString(*part(0)->effects_manager->getEffect(BossGimmicks::FURY), "effect_name"), "Grief");
}

TEST_F(BossRules, OnACoopGuestTheRulesChangeNothingButRefusalsStand) {
  open(("[" +
        row("ene_15", R"({"raw_only":true,"vampire_heal":5,"stack_burn":{},"low_hp_rage":{},)"
                      R"("part_death_buff":{"amount":25}})") +
        "," + row("ene_14", "") + "]")
           .c_str(),
       { "ene_15", "ene_14" });
  // The flags change only after open(), so the battle itself starts the ordinary way and just the
  // calls below see a guest.
  BattleVars::IS_ONLINE_PVE = true;
  BattleVars::IS_ONLINE_HOST = false;
  // Low enough that each rule would show: a heal of 5 percent would lift 100 to 150, and the
  // boss's health is far below half.
  health(0, 100, 1000);
  BossGimmicks::afterEnemyHits(*part(0), { player }, 100);
  BossGimmicks::beforeEnemyAttack(*part(0));
  BossGimmicks::onPartDeath(*part(1));
  EXPECT_EQ(part(0)->health_manager->getCurrentHP(), 100);
  EXPECT_EQ(wheelFlame(), nullptr);
  EXPECT_TRUE(part(0)->effects_manager->buffs().empty());
  const Value kill { { "effect", "instant_kill" } };
  // A refusal only answers a question and changes no state, so it holds on the guest as well.
  EXPECT_TRUE(BossGimmicks::refusesEffect(*part(0), &kill));
  // With nothing but the host flag changed, the same attack now adds rage. The silence above was
  // therefore due to the guest role and not to the health values.
  BattleVars::IS_ONLINE_HOST = true;
  BossGimmicks::beforeEnemyAttack(*part(0));
  EXPECT_EQ(BossGimmicks::buffAmount(*part(0), BossGimmicks::RAGE), 10) << "the host does act";
}

TEST(BossGimmickText, LinesAndDescription) {
  // A max of 0 falls back to 10 stacks, while the fractional amount is printed as it is. The empty
  // hp_band uses its defaults, a band of 10 and 100 percent more damage.
  EXPECT_EQ(BossGimmicks::gimmickLines(Value::parse(R"({"stack_burn":{"amount":2.5,"max":0},"hp_band":{}})")),
            (std::vector<std::string> {
                "Every hit stacks Wheel Flame on you: 2.5% max HP burn per stack, up to 10 stacks, 3 turns. It cannot "
                "be removed.",
                "Keep the parts' HP within 10% of each other, or every part is Enraged: +100% damage." }));
  // The lines come in an order of their own: the fury line stands first although shielded_by_parts
  // is written first. A vampire_heal of 0 gives no line, a missing amount reads as +0%, and the
  // message is appended to the shield's line.
  EXPECT_EQ(BossGimmicks::gimmickLines(Value::parse(R"({"shielded_by_parts":true,"message":"Go!",
      "part_death_buff":{"reflexes":5},"vampire_heal":0})")),
            (std::vector<std::string> { "When another part dies it gains Fury: +0% damage and +5% dodge, stacking per "
                                        "death.",
                                        "Takes no damage while another part is alive. Go!" }));

  EnemyInfo::constructData(Value::parse(R"([
    {"id":"ene_1","name":"Ember","gimmick":{"vampire_heal":5}},
    {"id":"ene_2","name":"Stone","gimmick":{"raw_only":true}},
    {"id":"ene_3","name":"Plain"}])"));
  // The first case lists an enemy twice, next to an empty id, one without a gimmick and an unknown
  // one: a single description remains, and a lone one gets no name heading. Two different enemies
  // with gimmicks each get a heading.
  struct Case {
    std::vector<std::string> ids;
    std::string text;
  } cases[] = {
    { { "ene_1", "ene_1", "", "ene_3", "ene_404" },
      "- Heals 5% of its max HP every time it hits. Internal Injury stops it.<br><br>" },
    { { "ene_1", "ene_2" },
      "<font color='#FFD84A'>Ember</font><br>- Heals 5% of its max HP every time it hits. Internal Injury stops "
      "it.<br><br><font color='#FFD84A'>Stone</font><br>- Only raw damage hurts it: % HP effects (burn, poison, % "
      "drains, HP-as-damage, executes) are Immune.<br><br>" },
    { { "ene_3" }, "No special mechanics." },
  };
  for (const Case& c : cases) EXPECT_EQ(BossGimmicks::describe(c.ids), c.text);
  // The enemy table is shared by the whole program and these tests have no fixture to clear it, so
  // they reset it themselves.
  EnemyInfo::reset();
}

TEST(BossGimmickText, ThePanelFitsItsTextAndReplacesAnEarlierOne) {
  EnemyInfo::constructData(Value::parse(R"([
    {"id":"ene_1","name":"Ember <Elder>","gimmick":{"vampire_heal":5,"stack_burn":{},"hp_band":{},"low_hp_rage":{}}},
    {"id":"ene_2","name":"Stone","gimmick":{"raw_only":true,"shielded_by_parts":true,"part_death_buff":{}}}])"));
  // A small box with a large starting size, and enough gimmicks on two enemies to force the text
  // to shrink.
  platform::display::TextField field;
  field.setWordWrap(true);
  field.setMultiline(true);
  field.setWidth(400);
  field.setHeight(300);
  platform::display::TextFormat start;
  start.size = 40;
  field.setDefaultTextFormat(start);
  BossGimmicks::fillText(field, "Twin Kings", { "ene_1", "ene_2" });
  EXPECT_EQ(field.text().rfind("Twin Kings", 0), 0u);
  EXPECT_NE(field.text().find("Ember <Elder>"), std::string::npos) << "names are text, not markup";
  EXPECT_NE(LAST_OF(field.text()), '\n') << "no trailing line breaks";
  const double size = field.getTextFormat().size.value_or(0);
  EXPECT_LT(size, 40) << "the long text shrinks";
  EXPECT_GE(size, 12);
  EXPECT_EQ(static_cast<int>(40 - size) % 2, 0) << "in steps of 2";
  // Either the text fits the box with 6 to spare, or the size has come down to its floor of 12,
  // where shrinking stops even if the text is still too tall.
  EXPECT_TRUE(field.textHeight() <= field.boxHeight() - 6 || size <= 12) << size;
  // Checks that the shrinking stopped no earlier than needed: the finished text is set one step
  // larger, say 22 after 20, and must then be too tall.
  if (size < 38) {
    platform::display::TextFormat bigger;
    bigger.size = size + 2;
    field.setTextFormat(bigger);
    EXPECT_GT(field.textHeight(), field.boxHeight() - 6) << "one step larger would not fit";
  }

  // The opposite case: in a box this large the starting size of 30 must survive. The unknown id
  // gives the fallback sentence, set off from the title by an empty line.
  platform::display::TextField roomy;
  roomy.setWidth(4000);
  roomy.setHeight(4000);
  platform::display::TextFormat large;
  large.size = 30;
  roomy.setDefaultTextFormat(large);
  BossGimmicks::fillText(roomy, "Boss", { "ene_404" });
  EXPECT_EQ(roomy.getTextFormat().size.value_or(0), 30) << "room enough: the field's own size stays";
  EXPECT_EQ(roomy.text(), "Boss\n\nNo special mechanics.");

  auto room = std::make_shared<platform::display::Sprite>();
  // A sprite has no size until something is drawn in it; the rectangle gives the room the 1600 by
  // 900 that the panel has to cover.
  room->graphics().beginFill(0x223344, 1);
  room->graphics().drawRect(0, 0, 1600, 900);
  room->graphics().endFill();
  // A null room must be accepted without effect; getting past this call is the whole check.
  BossGimmicks::showInfo(nullptr, "Boss", { "ene_1" });
  BossGimmicks::showInfo(room.get(), "Boss", { "ene_1" });
  BossGimmicks::showInfo(room.get(), "Boss", { "ene_2" });
  int panels = 0;
  for (const auto& child : room->children()) panels += child->name() == BossGimmicks::PANEL_NAME;
  EXPECT_EQ(panels, 1) << "a second panel replaces the first";
  auto panel = std::dynamic_pointer_cast<GetNotice>(room->getChildByName(BossGimmicks::PANEL_NAME));
  ASSERT_TRUE(panel);
  // This sentence belongs to ene_2, so the panel left standing is the second and not the first.
  EXPECT_NE(panel->txt_msg()->text().find("Only raw damage"), std::string::npos);
  // Measured in the room's own coordinates, with half a pixel of tolerance at each edge for
  // scaling.
  const auto covered = panel->getBounds(room.get());
  EXPECT_LE(covered.x, 0.5);
  EXPECT_LE(covered.y, 0.5);
  EXPECT_GE(covered.x + covered.width, 1599.5);
  EXPECT_GE(covered.y + covered.height, 899.5);
  EnemyInfo::reset();
}

}  // namespace
}  // namespace dw::test
