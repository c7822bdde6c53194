// The ally NPC and the pet units: their attack choice and damage, cooldown effects, attack positions, the pet's
// effect rows and routing, the pet body's frame wiring, and the NPC's attack watchdog on the virtual clock; whether a
// character's pet fights, by its record and, in a co-op raid, by the room's rule.
#include <gtest/gtest.h>

#include "Combat/BattleVars.h"
#include "Combat/EnemyModel.h"
#include "Combat/base/PetModelBase.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "support/ListReads.h"
#include "support/UnitsBattleFixture.h"

namespace dw::test {

using platform::Value;

// Shared set-up for the NPC and pet tests. load() opens a battle and leaves the handles screen,
// npc and pet, and the tests then edit the live attack rows, cooldown counters and body positions
// through them before calling getAttack or gotoAttackPos directly. PetBodyWiringAndPositions does
// without load() and builds its own pet.
class NpcPetModelTest : public UnitsBattleTest {
 public:
  // Our character with its pet and the NPC npc_1 against one enemy, loaded; the agility bar never opens a turn.
  void load(const Value& petData = Value { { "pet_id", 1 },
                                           { "pet_swf", "pet_kitsune" },
                                           { "pet_level", "10" },
                                           { "pet_name", "Kitsune" },
                                           { "pet_skills", "1" } }) {
    // The pet comes from the character's record, so pet_data has to be in place before the battle
    // opens and loads its units.
    records = { { OWN_ID, record(OWN_ID, 10) } };
    records[OWN_ID]["pet_data"] = petData;
    screen = openBattle("MISSION", { "char_70001", "npc_1" }, { "ene_1" });
    BattleManager::startBattle();
    // Units appear while the clock runs, not at startBattle itself. The character holds player
    // slot 0, so the NPC is slot 1, and the pet sits in the separate player_pet group under its
    // master's slot number. The casts give null until a unit of the right type is there.
    ASSERT_TRUE(waitFor([this] {
      npc = std::dynamic_pointer_cast<NpcModel>(screen->getUnit("player", 1));
      pet = std::dynamic_pointer_cast<PetModel>(screen->getUnit("player_pet", 0));
      return npc && pet && BattleVars::ENEMY_TEAM_LOADED;
    }));
    // Switched off before the clock moves on, so the following second passes without a turn being
    // opened and the tests alone decide when a unit attacks.
    BattleVars::MATCH_RUNNING = false;
    runtime.advance(1000);
    // The NPC is the attacker by default; a test that makes the pet attack puts the pet here
    // before its getAttack call.
    screen->attacker_model = npc;
  }
  std::shared_ptr<Battle> screen;
  std::shared_ptr<NpcModel> npc;
  std::shared_ptr<PetModel> pet;
};

TEST_F(NpcPetModelTest, NpcLevelFactorAndDamage) {
  // Four points because the growth is not linear: from level 10 to 50 the factor gains 92, or 2.3
  // a level, and from 50 to 80 it gains 132, or 4.4 a level.
  const std::pair<int, int> factors[] = { { 1, 21 }, { 10, 28 }, { 50, 120 }, { 80, 252 } };
  for (auto [level, factor] : factors) EXPECT_EQ(NpcModel::levelFactor(level), factor) << level;
  load();
  // The enemy stand-in is of level 1: 2 x 21.
  ASSERT_FALSE(npc->getAttack(true).is_null());
  EXPECT_EQ(npc->getAttackResult().damage, 42);
  npc->attackFinish();
  // The row is changed inside the NPC's own npc_info, which the next getAttack reads. With
  // is_static the level factor of 21 is left out, and 120.7 shows that the fraction is cut off, as
  // rounding would give 121.
  ITEM_OF(npc->npc_info["attacks"], 0)["is_static"] = true;
  ITEM_OF(npc->npc_info["attacks"], 0)["dmg"] = 120.7;
  ASSERT_FALSE(npc->getAttack(true).is_null());
  EXPECT_EQ(npc->getAttackResult().damage, 120) << "a static attack deals its own figure";
}

TEST_F(NpcPetModelTest, NpcCooldownsPassTurnsAndNeverLoop) {
  load();
  // A cooldown of 2 costs one turn: used on turn 0, still out on turn 1, back on turn 2. When
  // nothing is ready getAttack has to return null, and not keep drawing until an attack comes
  // free.
  ITEM_OF(npc->npc_info["attacks"], 0)["cooldown"] = 2;
  std::vector<bool> attacked;
  for (int turn = 0; turn < 4; ++turn) {
    attacked.push_back(!npc->getAttack(true).is_null());
    npc->attackFinish();
  }
  EXPECT_EQ(attacked, (std::vector<bool> { true, false, true, false }));
  // Seven zero counters replace whatever the turns above left, so a value found afterwards comes
  // from the call under test.
  npc->curr_skill_cooldowns.assign(7, 0);
  npc->viceRapidCooldown(3, "Cooldown + ");
  EXPECT_EQ(ITEM_OF(npc->curr_skill_cooldowns, 0), 0) << "the first counter is never raised";
  EXPECT_EQ(ITEM_OF(npc->curr_skill_cooldowns, 1), 3);
  npc->curr_skill_cooldowns.assign(7, 0);
  // Which counter is hit is random, so the test counts the counters that hold 2 and expects
  // exactly one, without naming an index.
  npc->randomOblivion(2, "Oblivion");
  EXPECT_EQ(std::count(npc->curr_skill_cooldowns.begin(), npc->curr_skill_cooldowns.end(), 2), 1);
}

TEST_F(NpcPetModelTest, NpcAttackPositions) {
  load();
  // own becomes the NPC's player_number, while target and multi go to gotoAttackPos as they are.
  // The rows mix different slots on both sides, so a mix-up of attacker and target slot shows in x
  // or y.
  struct Case {
    const char* pos;
    int own, target;
    bool multi;
    double x, y;
  };
  const Case cases[] = {
    { "melee_1", 0, 0, false, -470, 0 },   { "melee_2", 1, 2, false, -680, 160 }, { "melee_3", 2, 1, true, -370, 0 },
    { "range_3", 0, 1, false, -110, -80 }, { "start", 2, 2, false, 0, 0 },
  };
  // The key joins the unit id and the animation label. The table cases all play attack_01, so this
  // entry must not move them; it counts in the attack_02 call after the loop, where -470 + 7 gives
  // -463 and 0 - 3 gives -3.
  EnemyModel::BATTLE_OFFSET["npc_1@attack_02"] = { 7, -3 };
  for (const Case& c : cases) {
    // Back to the origin before each case, so the position read afterwards is this case's move and
    // holds nothing of the one before.
    npc->body()->setX(0);
    npc->body()->setY(0);
    npc->player_number = c.own;
    npc->gotoAttackPos(Value { { "posType", c.pos }, { "animation", "attack_01" } }, c.target, c.multi);
    EXPECT_EQ(npc->body()->x(), c.x) << c.pos;
    EXPECT_EQ(npc->body()->y(), c.y) << c.pos;
  }
  npc->body()->setX(0);
  npc->body()->setY(0);
  npc->player_number = 0;
  npc->gotoAttackPos(Value { { "posType", "melee_1" }, { "animation", "attack_02" } }, 0, false);
  EXPECT_EQ(npc->body()->x(), -463) << "the battle offset of the label comes on top";
  EXPECT_EQ(npc->body()->y(), -3);
  // Positioning also notes the label in the static layoutLabels map, here under npc0 with the NPC
  // in slot 0.
  EXPECT_EQ(EnemyModel::layoutLabels["npc0"], "attack_02");
  // BATTLE_OFFSET is static and outlives the test; an entry left behind would shift npc_1 in later
  // tests of the same process.
  EnemyModel::BATTLE_OFFSET.erase("npc_1@attack_02");
}

TEST_F(NpcPetModelTest, NpcAttackEndsOnceByItsWatchdog) {
  load();
  // With a label the body does not have, no last frame is ever reached to end the attack, which
  // leaves the watchdog as the one thing that can.
  ITEM_OF(npc->npc_info["attacks"], 0)["animation"] = "no_such_label";
  ASSERT_FALSE(npc->getAttack(true).is_null());
  EXPECT_FALSE(npc->attackFinished());
  // Stops one millisecond short of the limit, so the two checks pin the exact moment: open at 7999
  // ms, ended at 8000 ms.
  runtime.advance(NpcModel::ATTACK_WATCHDOG_MS - 1);
  EXPECT_FALSE(npc->attackFinished());
  runtime.advance(1);
  EXPECT_TRUE(npc->attackFinished()) << "8000 ms after the start the watchdog ends the attack";
  // A second attack that ends on its frame: the first attack's watchdog cannot end it.
  ITEM_OF(npc->npc_info["attacks"], 0)["animation"] = "attack_01";
  // The first attack may have left its row cooling down; without this reset the next getAttack
  // could return null.
  npc->curr_skill_cooldowns.assign(7, 0);
  ASSERT_FALSE(npc->getAttack(true).is_null());
  // The end of an attack can be reported more than once, by its frame and by the watchdog. The
  // second call must leave the attack finished.
  npc->attackFinish();
  npc->attackFinish();
  EXPECT_TRUE(npc->attackFinished());
}

TEST_F(NpcPetModelTest, AnAttackThatBuffsTheMasterMovesItsEffectArtOverTheMaster) {
  load();
  auto own = character("player", 0);
  ASSERT_TRUE(own);
  screen->master_model = own;
  // A 40 by 40 square drawn around its own origin, so its centre is its position. Placed at x =
  // 300 on the NPC's body, it has to travel to end up over the master.
  auto art = std::make_shared<platform::display::Shape>();
  art->graphics().beginFill(0xffff00, 1);
  art->graphics().drawRect(-20, -20, 40, 40);
  art->graphics().endFill();
  art->setName("effectBuffMc");
  art->setX(300);
  npc->body()->addChild(art);
  ITEM_OF(npc->npc_info["attacks"], 0)
  ["effects"] = Value::array({ Value { { "effect", "increase_dodge" }, { "target", "master" }, { "amount", 5 } } });
  // The missing label keeps the attack open during the 50 ms below, so the art is looked at while
  // the retargeting still runs.
  ITEM_OF(npc->npc_info["attacks"], 0)["animation"] = "no_such_label";
  ASSERT_FALSE(npc->getAttack(true).is_null());
  EXPECT_TRUE(npc->buffRetarget());
  runtime.advance(50);
  auto* stage = npc->body()->stage();
  ASSERT_TRUE(stage);
  // The art and the master hang under different parents, so both bounds are taken in stage
  // coordinates. Just the horizontal centres are compared; the height is not checked here.
  const auto aim = own->bodySlot()->getBounds(stage);
  const auto moved = art->getBounds(stage);
  EXPECT_NEAR(moved.x + moved.width / 2, aim.x + aim.width / 2, 0.5) << "the buff art stands over the master";
  npc->attackFinish();
  EXPECT_FALSE(npc->buffRetarget()) << "the end of the attack stops it";
  EXPECT_EQ(NpcModel::buffFxTrim("npc_5").y, 129);
}

TEST_F(NpcPetModelTest, PetBattleFieldsAndDamage) {
  load();
  EXPECT_EQ(pet->health_manager->getMaxHP(), 460);
  EXPECT_EQ(pet->health_manager->getMaxCP(), 460);
  EXPECT_EQ(pet->getAgility(), 19);
  EXPECT_EQ(pet->getPlayerTeam(), "player");
  screen->attacker_model = pet;
  // A dmg of 1.5 giving 45 means a base of 30 for this level 10 pet.
  ITEM_OF(pet->pet_info["attacks"], 0)["dmg"] = 1.5;
  ASSERT_FALSE(pet->getAttack(true, 0).is_null());
  EXPECT_EQ(pet->getAttackResult().damage, 45);
  // A static row deals its own figure for pets too: 120 stays 120 and is not multiplied by the
  // base of 30, which would make 3600.
  ITEM_OF(pet->pet_info["attacks"], 0)["is_static"] = true;
  ITEM_OF(pet->pet_info["attacks"], 0)["dmg"] = 120;
  // The attack just made may have started its cooldown; the counter is cleared so the same row can
  // be drawn again.
  ITEM_OF(pet->cooldowns(), 0) = 0;
  ASSERT_FALSE(pet->getAttack(true, 0).is_null());
  EXPECT_EQ(pet->getAttackResult().damage, 120);
}

// The rows a pet's attack rides on: its own rows routed, and none (an empty list) for an attack whose rows are
// empty or missing, also right after an attack that had some.
TEST_F(NpcPetModelTest, APetAttackRidesOnItsOwnRowsOrNone) {
  load();
  screen->attacker_model = pet;
  // A reference into the live row, so the changes in the loop are what getAttack reads. It stays
  // usable because the loop never replaces the attacks array itself.
  Value& attack = ITEM_OF(pet->pet_info["attacks"], 0);
  // The order matters: the filled rows stand between the two empty cases, so rows kept from the
  // previous attack would show up in the third. The filled row names neither target nor type, and
  // routing adds enemy and Debuff.
  struct Case {
    Value rows;
    Value wanted;
  } cases[] = {
    { Value::array(), Value::array() },
    { Value::array({ Value { { "effect", "stun" }, { "duration", 1 } } }),
      Value::array(
          { Value { { "effect", "stun" }, { "duration", 1 }, { "target", "enemy" }, { "type", "Debuff" } } }) },
    { Value(), Value::array() },
  };
  for (const Case& c : cases) {
    // A null in the table stands for a row without the key, so the key is erased and not set to
    // null.
    if (c.rows.is_null())
      attack.erase("effects");
    else
      attack["effects"] = c.rows;
    ITEM_OF(pet->cooldowns(), 0) = 0;
    ASSERT_FALSE(pet->getAttack(true, 0).is_null()) << c.rows.dump();
    EXPECT_EQ(pet->getAttackResult().effects.value(), c.wanted) << c.rows.dump();
  }
}

TEST_F(NpcPetModelTest, PetAvailabilityAndCooldowns) {
  load();
  // A copy, not a reference, since the attacks array it comes from is replaced two lines on. Three
  // equal rows differ in nothing but their availability and their counter.
  Value attack = ITEM_OF(pet->pet_info["attacks"], 0);
  attack["cooldown"] = 2;
  pet->pet_info["attacks"] = Value::array({ attack, attack, attack });
  // Two entries for three attacks. After fillBattleFields the given ones stay the strings 1 and 0,
  // and the third attack, which has no entry, counts as available with the number 1. The
  // availability is worked out in that call, so it has to follow the edits.
  pet->pet_data["pet_skills"] = "1,0";
  pet->fillBattleFields();
  EXPECT_EQ(pet->pet_info["skills_available"], Value::array({ "1", "0", 1 }));
  screen->attacker_model = pet;
  // Attacks 0 and 2 with cooldown 2: each is out at the next turn; the second attack is never drawn.
  std::vector<int32_t> seen;
  // The drawn attack itself is random and is ignored; what is recorded is the counter of attack 1,
  // which would leave 0 if that attack were used.
  for (int turn = 0; turn < 6; ++turn) {
    pet->getAttack(true, 0);
    seen.push_back(ITEM_OF(pet->cooldowns(), 1));
  }
  EXPECT_EQ(seen, std::vector<int32_t>(6, 0));
  pet->cooldowns() = { 0, 0, 0 };
  // As with the NPC, the first counter is passed over, so three zeros become 0, 2, 2.
  pet->viceRapidCooldown(2, "Cooldown + ");
  EXPECT_EQ(pet->cooldowns(), (std::vector<int32_t> { 0, 2, 2 }));
  pet->cooldowns() = { 0, 0, 0 };
  pet->resetCooldowns();
  EXPECT_EQ(pet->cooldowns(), (std::vector<int32_t> { 0, 0, 0 })) << "nothing to reset";
  // Every attack cooling down or unavailable: the turn passes.
  pet->cooldowns() = { 5, 0, 5 };
  // Attack 1 has a counter of 0 here but is marked unavailable, so a free counter alone does not
  // make an attack usable.
  EXPECT_TRUE(pet->getAttack(false, 0).is_null());
}

TEST_F(NpcPetModelTest, PetEffectRowsAreDrawnAndRouted) {
  const Value source = Value::parse(
      R"({"effect":"random_effects","effects":["poison","stun"],"amount":[10,20],"duration":2,"calc_type":"percent"})");
  // The index picks from the lists: position 1 takes 20 out of 10 and 20. The plain duration is
  // copied as it is, the list of candidate effects is dropped, and the two flags are filled in as
  // false.
  const Value built = PetModel::buildRiftRandomEffect(source, "stun", 1, "amount");
  EXPECT_EQ(built, Value::parse(R"({"is_passive":false,"is_self_buff":false,"effect":"stun","calc_type":"percent",
                                   "duration":2,"amount":20})"));
  // Lists of one entry make the draw certain. The resolved amount of 7 comes out of amount_cp,
  // while the amount list holds the effect names.
  const Value spb = Value::parse(R"({"effect":"random_spb","amount":["dodge"],"amount_cp":[7],"chance":[50]})");
  // full_critical leaves no row behind; its trace is this static flag, so the flag has to start as
  // false for the later check to mean anything.
  BattleVars::IS_CRITICAL = false;
  load();
  const Value resolved = pet->resolveRiftPetEffects(Value::array({ spb, Value { { "effect", "full_critical" } } }));
  ASSERT_EQ(resolved.size(), 1u) << "full_critical never reaches the list";
  EXPECT_TRUE(BattleVars::IS_CRITICAL);
  EXPECT_EQ(platform::getInt(resolved[0], "amount"), 7);
  EXPECT_EQ(platform::getInt(resolved[0], "chance"), 50);

  struct Route {
    Value row;
    std::string target, type;
  };
  // The rows fix the precedence: a master flag wins over a self flag when both are set, an effect
  // the routing does not know falls back to an enemy debuff, and a target and type already in the
  // row are kept even where the effect would be routed otherwise.
  const Route routes[] = {
    { Value { { "effect", "stun" } }, "enemy", "Debuff" },
    { Value { { "effect", "heal_me" }, { "is_self_buff", true } }, "self", "Buff" },
    { Value { { "effect", "heal_me" }, { "is_master_buff", true }, { "is_self_buff", true } }, "master", "Buff" },
    { Value { { "effect", "unknown_thing" } }, "enemy", "Debuff" },
    { Value { { "effect", "stun" }, { "target", "self" }, { "type", "Buff" } }, "self", "Buff" },
  };
  for (const Route& r : routes) {
    const Value routed = PetModel::fillPetEffectRouting(r.row);
    EXPECT_EQ(platform::getString(routed, "target"), r.target) << r.row.dump();
    EXPECT_EQ(platform::getString(routed, "type"), r.type) << r.row.dump();
  }
}

namespace {

// Notes the order of the calls that the body's frames trigger. attackFinish still runs the base
// version, while the two full-screen calls are replaced, so the test needs no effect art and no
// battle.
class RecordingPet : public PetModelBase {
 public:
  std::vector<std::string> calls;
  void attackFinish() override {
    calls.push_back("finish");
    PetModelBase::attackFinish();
  }
  void removeFullScreen() override { calls.push_back("remove"); }
  void addFullScreen() override { calls.push_back("add"); }
};

}  // namespace

TEST_F(NpcPetModelTest, PetBodyWiringAndPositions) {
  auto movie = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/pets/pet_kitsune.dwm");
  ASSERT_TRUE(movie);
  // This local pet hides the fixture's member of the same name, which stays null because load() is
  // not called.
  RecordingPet pet;
  pet.setPetBody(std::dynamic_pointer_cast<platform::display::MovieClip>(movie.movie->make("pet_kitsune")));
  ASSERT_TRUE(pet.petBody());
  // attack_01 ends on index 59, where the full-screen effect goes; attack_02 (index 99) ends plainly.
  pet.pet_info = Value::parse(R"({"num":1,"attacks":[
      {"animation":"attack_01","posType":"melee_2","anims":{"hit":[30],"fullscreen":{"add":25,"remove":59}}},
      {"animation":"attack_02","posType":"range_1","anims":{"hit":[70]}}]})");
  // Needs both the body and pet_info: the script is tied to the body's labels and to the frames
  // named in anims.
  pet.setFrameScript();
  EXPECT_EQ(pet.labelEnd("attack_01"), 59);
  // gotoAndStop counts from 1, so frame 60 is index 59. The jump skips index 25, which is why no
  // add is recorded, and on the shared last frame the effect is removed before the attack
  // finishes.
  pet.petBody()->gotoAndStop(60);
  EXPECT_EQ(pet.calls, (std::vector<std::string> { "remove", "finish" }));
  pet.calls.clear();
  pet.petBody()->gotoAndStop(100);
  EXPECT_EQ(pet.calls, std::vector<std::string> { "finish" });

  struct Case {
    std::string pos;
    int target;
    double x, y;
  };
  // The pet has its own distances: melee_2 against target 2 ends at x = -720, where the NPC in
  // slot 1 stood at -680.
  const Case cases[] = { { "melee_2", 2, -720, 160 }, { "range_4", 0, 45, 80 }, { "startpos", 1, 0, 0 } };
  for (const Case& c : cases) {
    pet.petBody()->setX(0);
    pet.petBody()->setY(0);
    pet.gotoAttackPos(c.target, c.pos);
    EXPECT_EQ(pet.petBody()->x(), c.x) << c.pos;
    EXPECT_EQ(pet.petBody()->y(), c.y) << c.pos;
  }
  BattleVars::IDLE_ANIM_PLAYERS = false;
  pet.playAnimation("standby");
  EXPECT_FALSE(pet.petBody()->isPlaying()) << "idle off holds the pet on its standby label";
  pet.destroy();
  EXPECT_FALSE(pet.petBody());
}

// The pet group of a character without a pet, in the forms a server sends it: no pet unit is made, the pet holder
// stays empty and hidden, and the next slot (the NPC) still loads.
class NoPetTest : public UnitsBattleTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NoPetTest, ACharacterWithoutAPetFightsAlone) {
  records = { { OWN_ID, record(OWN_ID, 10) } };
  records[OWN_ID]["pet_data"] = Value::parse(GetParam());
  auto screen = openBattle("MISSION", { "char_70001", "npc_1" }, { "ene_1" });
  ASSERT_TRUE(screen);
  BattleManager::startBattle();
  // The NPC in slot 1 loads after the character and its pet group, so its arrival shows that
  // loading went past the missing pet and did not stall there.
  ASSERT_TRUE(waitFor([&] { return screen->getUnit("player", 1) && BattleVars::ENEMY_TEAM_LOADED; }));
  runtime.advance(1000);
  auto own = character("player", 0);
  ASSERT_TRUE(own);
  EXPECT_FALSE(own->pet_model);
  EXPECT_FALSE(screen->getUnit("player_pet", 0));
  auto holder =
      std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(screen->getObjectHolder("player_pet", 0));
  // A missing holder is accepted, and so is one that is hidden or has no children; the check fails
  // when a visible holder has something in it.
  if (holder) { EXPECT_FALSE(holder->visible() && holder->numChildren() > 0) << "nothing is drawn in the pet holder"; }
}

// In each form pet_swf is null, empty or absent. The last one carries a pet_id of 5512 and still
// yields no pet, so an id without a swf is not enough.
INSTANTIATE_TEST_SUITE_P(PetGroups, NoPetTest,
                         ::testing::Values(R"(null)", R"({"pet_swf":null})", R"({"pet_swf":null,"pet_id":null})",
                                           R"({"pet_swf":"","pet_id":0})", R"({"pet_swf":null,"pet_id":5512})"));

// A co-op raid asks its room whether pets fight (the room's allowPets, which the co-op connection hands the battle as
// BattleVars::raidPetsRule): a room that forbids them loads the character without its pet, one that allows them with
// it; a battle outside a raid does not ask.
struct RaidPets {
  const char* what;
  bool raid, roomAllows, petFights;
};
// GoogleTest finds this by argument-dependent lookup and prints the description of a case in place
// of its raw bytes.
void PrintTo(const RaidPets& c, std::ostream* out) { *out << c.what; }

class RaidPetsTest : public UnitsBattleTest, public ::testing::WithParamInterface<RaidPets> {
 protected:
  // The rule is static and its lambda holds a reference to a local counter of the test body, which
  // is gone by now. It is dropped before the base class tears the battle down, so nothing can call
  // it late.
  void TearDown() override {
    BattleVars::raidPetsRule() = nullptr;
    UnitsBattleTest::TearDown();
  }
};

TEST_P(RaidPetsTest, TheRoomsRuleDecidesWhetherTheCharactersPetFights) {
  const RaidPets& c = GetParam();
  records = { { OWN_ID, record(OWN_ID, 10) } };
  records[OWN_ID]["pet_data"] = Value { { "pet_id", 1 },
                                        { "pet_swf", "pet_kitsune" },
                                        { "pet_level", "10" },
                                        { "pet_name", "Kitsune" },
                                        { "pet_skills", "1" } };
  int asked = 0;
  // The counter is captured by reference so the test can see the calls, the answer by copy.
  BattleVars::raidPetsRule() = [&asked, allows = c.roomAllows] {
    ++asked;
    return allows;
  };
  auto screen = openBattle("MISSION", { "char_70001", "npc_1" }, { "ene_1" });
  ASSERT_TRUE(screen);
  // Set between openBattle and startBattle, so the flag is in force when the units load and the
  // pet is decided on.
  BattleVars::IS_ONLINE_PVE = c.raid;
  BattleManager::startBattle();
  ASSERT_TRUE(waitFor([&] { return screen->getUnit("player", 1) && BattleVars::ENEMY_TEAM_LOADED; }));
  runtime.advance(1000);
  auto own = character("player", 0);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->pet_model != nullptr, c.petFights);
  EXPECT_EQ(screen->getUnit("player_pet", 0) != nullptr, c.petFights);
  // The check is for at least one question, so how often a raid asks is left open.
  EXPECT_EQ(asked > 0, c.raid) << "only a raid asks its room";
  BattleVars::IS_ONLINE_PVE = false;
}

// The mission case pairs a forbidding rule with a pet that fights, which shows that the rule is
// ignored there and did not just happen to agree.
INSTANTIATE_TEST_SUITE_P(Rooms, RaidPetsTest,
                         ::testing::Values(RaidPets { "a raid whose room forbids pets", true, false, false },
                                           RaidPets { "a raid whose room allows pets", true, true, true },
                                           RaidPets { "a mission, whatever a rule says", false, false, true }),
                         [](const auto& info) {
                           // Names come from two flags, giving RaidRoomForbids, RaidRoomAllows and
                           // MissionRoomForbids. GoogleTest wants unique names, so a further case
                           // that repeats both flags needs another part in its name.
                           return std::string(info.param.raid ? "Raid" : "Mission") +
                                  (info.param.roomAllows ? "RoomAllows" : "RoomForbids");
                         });

}  // namespace dw::test
