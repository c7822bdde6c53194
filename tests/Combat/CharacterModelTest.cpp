// The character unit: its record request and the failures that end the set-up, its body base (positions, labels,
// animation sets), its stats, and its computer control (the defence script and the random choice) against a
// recording action bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <set>

#include "Managers/OutfitManager.h"

#include "support/ListReads.h"
#include "support/UnitsBattleFixture.h"

namespace dw::test {

using platform::Value;

namespace {

// An action bar that records what computer control asked for and answers from a table.
class RecordingBar : public CharacterActions {
 public:
  // One entry of the bar. ready drives both ready() and the cooldown number, accepts drives the
  // result of use(); a skill with ready true and accepts false looks usable and then refuses,
  // which is how a test reaches the retry path.
  struct Skill {
    std::string id;
    bool ready { true };
    bool accepts { true };
  };
  // The tests fill and change these lists directly, also between two turns. An entry's index is
  // the position that computer control asks for.
  std::vector<Skill> skills, talents, senjutsu;
  std::string classId;
  bool classReady { true }, classUsable { true }, classAdvised { true };
  // Actions in the order they were carried out: a skill's id as it stands in the table, or a fixed
  // word such as weapon or charge. It grows until a test clears it.
  std::vector<std::string> done;

  // A group other than Skill or Talent falls through to senjutsu, so a new Group value would read
  // that list without any error.
  std::vector<Skill>& list(Group g) { return g == Group::Skill ? skills : g == Group::Talent ? talents : senjutsu; }
  const std::vector<Skill>& list(Group g) const {
    return g == Group::Skill ? skills : g == Group::Talent ? talents : senjutsu;
  }
  int32_t count(Group g) const override { return static_cast<int32_t>(list(g).size()); }
  // The one method with a range check. skillId, cooldown, ready and use index the list directly,
  // so a caller has to stay within count() or ask here first.
  bool exists(Group g, int32_t i) const override { return i >= 0 && i < count(g); }
  std::string skillId(Group g, int32_t i) const override { return list(g)[static_cast<size_t>(i)].id; }
  int32_t cooldown(Group g, int32_t i) const override { return list(g)[static_cast<size_t>(i)].ready ? 0 : 2; }
  bool ready(Group g, int32_t i) const override { return list(g)[static_cast<size_t>(i)].ready; }
  // A refused call leaves done untouched, so the tests see what took effect and not what was
  // tried. A call with selfOnly set is refused whatever the skill's own flags say.
  bool use(Group g, int32_t i, bool selfOnly) override {
    const Skill& s = list(g)[static_cast<size_t>(i)];
    if (!s.accepts || selfOnly) return false;
    done.push_back(s.id);
    return true;
  }
  bool hasClassSkill() const override { return !classId.empty(); }
  std::string classSkillId() const override { return classId; }
  bool classSkillReady() const override { return classReady; }
  bool canUseClassSkill() const override { return classUsable; }
  bool shouldAiUseClassSkill() const override { return classAdvised; }
  // Records the class skill without looking at classReady, classUsable or classAdvised; weighing
  // those answers is left to the code that calls the bar.
  bool useClassSkill() override {
    done.push_back(classId);
    return true;
  }
  void weaponAttack() override { done.push_back("weapon"); }
  void charge() override { done.push_back("charge"); }
  void skipTurn() override { done.push_back("skip"); }
  void chaos() override { done.push_back("chaos"); }
  void tease() override { done.push_back("tease"); }
};

}  // namespace

// Base for tests that play a duel through the fixture's scripted gateway. A test fills records
// first, because the set-up asks for them while loadDuel runs, then fetches the units by team and
// slot and may replace a unit's action bar with giveBar. Tests that load several duels in a loop
// destroy the battle and the combat after each one, so that the next starts afresh.
class CharacterModelTest : public UnitsBattleTest {
 public:
  // A battle of one character of ours against one of theirs, loaded up to the first turn.
  std::shared_ptr<Battle> loadDuel(const std::string& mode = "FRIENDLY") {
    // The number after char_ is the id the gateway is asked for, so records needs an entry under
    // 80002 for the opponent to load.
    auto screen = openBattle(mode, { "char_70001" }, { "char_80002" });
    BattleManager::startBattle();
    // Both sides loaded, before the agility bar's first run.
    runtime.advance(150);
    return screen;
  }
  // The unit takes ownership of the bar; the pointer handed back is for filling and reading it and
  // is valid only as long as the unit keeps this bar. The unit must already be loaded.
  RecordingBar* giveBar(const std::shared_ptr<CharacterModel>& unit) {
    auto bar = std::make_unique<RecordingBar>();
    RecordingBar* raw = bar.get();
    unit->setActions(std::move(bar));
    return raw;
  }
};

TEST_F(CharacterModelTest, AsksForTheRecordWithTheBattleMode) {
  struct Case {
    std::string mode;
    std::string call;
    Value args;
  };
  // Both requests carry our id, the session key and the wanted id. FRIENDLY adds the mode as a
  // fourth argument, while SHADOWWAR names the method first and nests the three arguments in an
  // array of their own.
  const Case cases[] = {
    { "FRIENDLY", "CharacterService.getInfo", Value::array({ OWN_ID, SESSION_KEY, 80002, "FRIENDLY" }) },
    { "SHADOWWAR", "ShadowWar.executeService",
      Value::array({ "getEnemyInfo", Value::array({ OWN_ID, SESSION_KEY, 80002 }) }) },
  };
  for (const Case& c : cases) {
    records = { { OWN_ID, record(OWN_ID, 20) }, { 80002, record(80002, 20) } };
    loadDuel(c.mode);
    bool seen = false;
    // Several calls are recorded, among them those for other data, so the loop looks for one match
    // among them. The two rows expect different commands, so a call from the first cannot satisfy
    // the second.
    for (const auto& call : gateway.calls())
      if (call->command == c.call && ITEM_OF(call->parametersValue(), 0) == c.args) seen = true;
    EXPECT_TRUE(seen) << c.mode;
    // getBattle may give null once a battle has ended, hence the test before destroy.
    if (auto b = BattleManager::getBattle()) b->destroy();
    BattleManager::destroyCombat();
  }
}

TEST_F(CharacterModelTest, AFailedOrWrongRecordEndsTheSetUpWithANotice) {
  struct Case {
    const char* what;
    std::optional<Value> reply;  // none: the gateway faults
  };
  // Each row spoils the opponent's reply in another way. The third has character_data but no
  // status and is refused all the same, so a record's presence alone does not make a reply count
  // as a success.
  const Case cases[] = {
    { "error reply", Value { { "status", 0 }, { "error", "Invalid session" } } },
    { "reply without a record", Value { { "status", 1 }, { "character_sets", Value::object() } } },
    { "record without a status", Value { { "character_data", Value { { "character_id", 80002 } } } } },
    { "not an object", Value("oops") },
    { "fault", std::nullopt },
  };
  for (const Case& c : cases) {
    records = { { OWN_ID, record(OWN_ID, 20) } };
    gateway.answer("CharacterService.getInfo", [&](const platform::amf::ScriptedGateway::Call& call) {
      // Index 2 of the argument list is the wanted character, after our own id and the session
      // key, as in the request test above.
      const int id = platform::toInt(platform::at(ITEM_OF(call.parametersValue(), 0), 2));
      // Our own record arrives intact, so the end of the set-up can be put down to the opponent's
      // reply alone.
      if (id == OWN_ID) return answerFor(id);
      if (!c.reply)
        return std::optional(platform::amf::ScriptedGateway::Answer {
            platform::amf::ScriptedGateway::Answer::Kind::Fault, Value { { "code", "Server.Error" } }, {} });
      return std::optional(platform::amf::ScriptedGateway::Answer {
          platform::amf::ScriptedGateway::Answer::Kind::Result, *c.reply, {} });
    });
    auto screen = loadDuel();
    EXPECT_TRUE(screen->destroyed()) << c.what << ": the set-up ended";
    EXPECT_FALSE(BattleVars::MATCH_RUNNING) << c.what;
    // Gives callbacks still waiting after the failure time to run before the log is read; no line
    // of it may contain the session key, whichever way the request failed.
    runtime.advance(100);
    for (const auto& line : journal.lines) EXPECT_EQ(line.find(SESSION_KEY), std::string::npos);
    if (auto b = BattleManager::getBattle()) b->destroy();
    BattleManager::destroyCombat();
  }
}

TEST_F(CharacterModelTest, ARecordOfAnotherPlayerKeepsNoSessionKey) {
  records = { { OWN_ID, record(OWN_ID, 20) }, { 80002, record(80002, 20) } };
  // The same key goes into both records, so a difference between the two managers comes from whose
  // record it is and not from what the gateway sent.
  records[OWN_ID]["sessionkey"] = SESSION_KEY;
  records.at(80002)["sessionkey"] = SESSION_KEY;
  loadDuel();
  ASSERT_TRUE(character("player", 0) && character("enemy", 0));
  EXPECT_EQ(character("player", 0)->character_manager->getSessionKey(), SESSION_KEY);
  EXPECT_EQ(character("enemy", 0)->character_manager->getSessionKey(), "");
}

TEST_F(CharacterModelTest, EnemySideRecordsBringTheirDefenceScriptAndOwnPresetWins) {
  records = { { OWN_ID, record(OWN_ID, 20) }, { 80002, record(80002, 20) } };
  const Value script = Value { { "order", Value::array({ "skill_1", "attack_01" }) } };
  for (int id : { OWN_ID, 80002 }) {
    records[id]["defense_setup"] = script;
    // The preset carries the id of the record it sits in, which shows whose preset reached the
    // static auto_cfg: taking the opponent's would read 80002. The settings lie one level down,
    // under cfg, and are expected without that wrapper.
    records[id]["auto_battle"] = Value { { "cfg", Value { { "preset", id } } } };
  }
  loadDuel();
  auto own = character("player", 0);
  auto enemy = character("enemy", 0);
  ASSERT_TRUE(own && enemy);
  // Both records hold the same script, so a null here shows that it was dropped because of the
  // side and not because it was absent.
  EXPECT_TRUE(own->defense_cfg.is_null()) << "the player side plays no defence script";
  EXPECT_EQ(enemy->defense_cfg, script);
  EXPECT_EQ(platform::getInt(Character::auto_cfg, "preset"), OWN_ID) << "only our own preset is taken";
  EXPECT_TRUE(Character::auto_cfg_server);
}

TEST_F(CharacterModelTest, StatsComeFromTheAttributePoints) {
  struct Case {
    int wind, lightning, fire;
    int dodge, critical, combustion;
  };
  // The wind and lightning rows fit a base of 5 plus 0.4 a point: 10 points give 5 + 4 = 9, and 13
  // give 5 + 5.2, read as 10. Fire has no base: 0 points give 0, and a single point already gives
  // 1.
  const Case cases[] = { { 10, 0, 7, 9, 5, 3 }, { 13, 13, 0, 10, 10, 0 }, { 0, 5, 1, 5, 7, 1 } };
  for (const Case& c : cases) {
    records = { { OWN_ID, record(OWN_ID, 20) }, { 80002, record(80002, 20) } };
    records[OWN_ID]["character_points"]["atrrib_wind"] = c.wind;
    records[OWN_ID]["character_points"]["atrrib_lightning"] = c.lightning;
    records[OWN_ID]["character_points"]["atrrib_fire"] = c.fire;
    loadDuel();
    auto own = character("player", 0);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->getDodgeRate(), c.dodge) << c.wind;
    EXPECT_EQ(own->getCriticalChance(), c.critical) << c.lightning;
    EXPECT_EQ(own->getCombustionChance(), c.combustion) << c.fire;
    // Pushed after the plain rates were read, so the same unit is compared with and without the
    // buff. The amount is added to the finished rate: in the first row 9 becomes 13.
    own->effects_manager->pushBuff(
        makeEffectRecord({ { "effect", "increase_dodge" }, { "duration", 2 }, { "amount", 4 }, { "type", "Buff" } }));
    EXPECT_EQ(own->getDodgeRate(), c.dodge + 4) << "a dodge buff counts as points";
    if (auto b = BattleManager::getBattle()) b->destroy();
    BattleManager::destroyCombat();
  }
}

TEST_F(CharacterModelTest, BodyBaseAnimationsLabelsAndPositions) {
  // A body made on its own, with no battle or record behind it, is enough for labels, animation
  // sets and positions.
  auto body = CharacterModel::create();
  ASSERT_TRUE(body->body());
  body->setModelFramescript();
  EXPECT_EQ(body->characterAnimations.at("standby"), "ani_5");
  // The record's set is laid over the defaults key by key rather than replacing them, so a partial
  // set leaves no animation without a name.
  body->setAnimations(Value { { "standby", "ani_21" }, { "attack", "ani_20" } }, "wpn_01");
  EXPECT_EQ(body->characterAnimations.at("standby"), "ani_21");
  EXPECT_EQ(body->characterAnimations.at("dodge"), "ani_1") << "keys the record lacks keep their default";
  // Of the three keys hit alone is taken over: attack is skipped by rule, and a null value counts
  // as no override, so win keeps ani_7.
  body->overrideAnimations(Value { { "hit", "ani_3" }, { "attack", "ani_1" }, { "win", nullptr } });
  EXPECT_EQ(body->characterAnimations.at("hit"), "ani_3");
  EXPECT_EQ(body->characterAnimations.at("attack"), "ani_20") << "a weapon never overrides the attack";
  EXPECT_EQ(body->characterAnimations.at("win"), "ani_7");

  // The attack animation when the body has its label, else the weapon's attack type, else attack_01.
  EXPECT_EQ(body->weaponAttackLabel(Value { { "attack_type", "attack_02" } }), "attack_03");
  // The body has no label for ani_22, unlike ani_20 before it, so the choice moves on to the
  // weapon's attack_02, and with a null weapon to attack_01.
  body->characterAnimations["attack"] = "ani_22";
  EXPECT_EQ(body->weaponAttackLabel(Value { { "attack_type", "attack_02" } }), "attack_02");
  EXPECT_EQ(body->weaponAttackLabel(Value()), "attack_01");

  struct Position {
    int own, target;
    CharacterModelBase::Point at;
  };
  // The spot depends on both slots: against target 0 a unit in slot 0 goes to x -400, one in slot
  // 2 to x -525 and y -70. Neither number can be left out of the sum.
  const Position positions[] = {
    { 0, 0, { -400, 0 } }, { 1, 2, { -700, 170 } }, { 0, 1, { -525, -100 } }, { 2, 0, { -525, -70 } }
  };
  for (const Position& p : positions) {
    body->player_number = p.own;
    EXPECT_EQ(body->calculateAttackPosition(p.target, "attack_01"), p.at) << p.own << " at " << p.target;
  }
  body->player_number = 0;
  // A label that is in the list given as third argument keeps x at 0, where the same two slots
  // gave -400 for attack_01.
  EXPECT_EQ(body->calculateAttackPosition(0, "smoke", { "smoke" }).x, 0);

  // Both ends belong to the range, so 0 to 0 yields one number. An upper end below the lower one
  // throws instead of giving an empty list.
  EXPECT_EQ(CharacterModelBase::getRandomSequence(0, 0), std::vector<int32_t> { 0 });
  EXPECT_THROW(CharacterModelBase::getRandomSequence(0, -1), std::invalid_argument);
  auto order = CharacterModelBase::getRandomSequence(3, 7);
  // The order is random, so it is sorted before comparing; what is fixed is that each number from
  // 3 to 7 appears once.
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, (std::vector<int32_t> { 3, 4, 5, 6, 7 }));
}

namespace {

// The part in a slot of the body (a path of slot names from the body), or null.
platform::display::DisplayObjectPtr slotPart(CharacterModel& unit, std::initializer_list<const char*> path) {
  // The walk starts at the body and goes down one name at a time. A missing name turns the pointer
  // null, and casting null gives null again, so the remaining steps pass without touching
  // anything.
  platform::display::DisplayObjectPtr at = unit.body();
  for (const char* name : path) {
    auto c = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(at);
    at = c ? c->getChildByName(name) : nullptr;
  }
  auto slot = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(at);
  // A slot that is empty and a slot that does not exist both come back as null; callers cannot
  // tell them apart.
  return slot && slot->numChildren() > 0 ? slot->getChildAt(0) : nullptr;
}

// Compares by identity: the part has to be the very clip that OutfitManager put in its list. The
// part a body starts with is not in that list, so a filled slot alone does not count as dressed,
// and neither does null.
bool placedBy(const OutfitManager::Clips& placed, const platform::display::DisplayObjectPtr& part) {
  return part && std::find(placed.begin(), placed.end(), part) != placed.end();
}

// Covers the pieces looked for on each fighter. Hair and face lie inside the head, hence the
// two-step paths. The back item and the skirt are left out because not every outfit brings them;
// the tests look for those separately.
bool dressed(CharacterModel& u) {
  return placedBy(OutfitManager::set_mc, slotPart(u, { "upper_body" })) &&
         placedBy(OutfitManager::set_mc, slotPart(u, { "left_shoe" })) &&
         placedBy(OutfitManager::weapon_mc, slotPart(u, { "weapon" })) &&
         placedBy(OutfitManager::hair_mc, slotPart(u, { "head", "hair" })) &&
         placedBy(OutfitManager::face_mc, slotPart(u, { "head", "face" }));
}

}  // namespace

// Adds outfits to the duel set-up. Clips arrive over time, so its tests poll with waitFor instead
// of looking once.
class CharacterDressTest : public CharacterModelTest {
 public:
  // Ours, a recruit and an enemy player, each with an outfit of its own, on the field.
  std::vector<std::shared_ptr<CharacterModel>> threeFighters() {
    // The clip lists are static and outlive a battle, so they are emptied before a new one fills
    // them.
    OutfitManager::clearStaticMc();
    records = { { OWN_ID, record(OWN_ID, 20, "wpn_02") },
                { 80003, record(80003, 20, "wpn_05") },
                { 80002, record(80002, 20) } };
    records.at(80003)["character_sets"]["hairstyle"] = "hair_05_1";
    records.at(80003)["character_sets"]["clothing"] = "set_01_1";
    records.at(80003)["character_sets"]["face"] = "face_01_1";
    records.at(80002)["character_sets"]["back_item"] = "back_01";
    openBattle("FRIENDLY", { "char_70001", "char_80003" }, { "char_80002" });
    BattleManager::startBattle();
    std::vector<std::shared_ptr<CharacterModel>> units;
    // The result of the wait is not used: after a timeout some of the pointers can still be null,
    // so callers assert all three before they use them.
    waitFor([&] {
      units = { character("player", 0), character("player", 1), character("enemy", 0) };
      return ITEM_OF(units, 0) && ITEM_OF(units, 1) && ITEM_OF(units, 2);
    });
    return units;
  }
  // Puts the static setting back here rather than in the test body, so that it also happens when
  // an assertion ends a test early.
  void TearDown() override {
    Character::is_stickman = false;
    CharacterModelTest::TearDown();
  }
};

// Every figure of the battle wears its record's outfit through the appearance composer, in place of the body's
// stand-ins.
TEST_F(CharacterDressTest, OursARecruitAndAnEnemyPlayerWearTheirRecordsOutfits) {
  Character::is_stickman = false;
  auto units = threeFighters();
  ASSERT_TRUE(ITEM_OF(units, 0) && ITEM_OF(units, 1) && ITEM_OF(units, 2));
  // Each movie arrives in its own time, read from the content folder.
  for (auto& u : units) EXPECT_TRUE(waitFor([&] { return dressed(*u); }, 10000)) << u->player_identification;
  EXPECT_TRUE(
      waitFor([&] { return placedBy(OutfitManager::back_mc, slotPart(*ITEM_OF(units, 2), { "back" })); }, 10000))
      << "the enemy's back item";
  // The recruit's set_01_1 fills the skirt slot and our own outfit does not, so both outcomes are
  // seen within one battle.
  EXPECT_TRUE(slotPart(*ITEM_OF(units, 1), { "skirt" })) << "the recruit's set brings its skirt";
  EXPECT_FALSE(slotPart(*ITEM_OF(units, 0), { "skirt" }));
  // The agility bar's head wears the record's hair and face too.
  auto head = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(ITEM_OF(units, 1)->getHead());
  // This head is fetched through getHead and not through the body, so it is dressed separately and
  // gets its own wait.
  ASSERT_TRUE(head);
  EXPECT_TRUE(waitFor(
      [&] {
        // The hair slot is looked up again at each poll, since it may still be empty, or not be
        // there, when the wait begins.
        auto hair = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(head->getChildByName("hair"));
        return hair && hair->numChildren() > 0 && placedBy(OutfitManager::hair_mc, hair->getChildAt(0));
      },
      10000));
}

// A raid's teammates are of their own genders: each record's "%s" clothes, hair and face are its own character's
// version, not the local player's. A woman playing beside a man and a woman sees him in the men's set.
TEST_F(CharacterDressTest, RaidTeammatesWearTheirOwnGendersClothes) {
  Character::is_stickman = false;
  OutfitManager::clearStaticMc();
  // Swallows whatever the battle would send to the other players, so the raid runs without a
  // connection.
  Battle::coopSend = [](const Value&) {};
  // The local player is given 1 while teammate 80003 has 0. If the local gender were used for
  // everyone, that teammate would wear set_01_1 and fail the check below.
  Character::character_gender = 1;
  records = { { OWN_ID, record(OWN_ID, 20) },
              { 80003, record(80003, 20) },
              { 80004, record(80004, 20) },
              { 80002, record(80002, 20) } };
  const std::map<int, int> gender { { OWN_ID, 1 }, { 80003, 0 }, { 80004, 1 }, { 80002, 0 } };
  // All four records name the same clothes, hair and face, so the gender in character_data is what
  // makes the outfits differ.
  for (auto& [id, r] : records) {
    r["character_sets"]["clothing"] = "set_01_%s";
    r["character_sets"]["hairstyle"] = "hair_01_%s";
    r["character_sets"]["face"] = "face_01_%s";
    r["character_data"]["character_gender"] = gender.at(id);
  }
  openBattle("MISSION", { "char_70001", "char_80003", "char_80004" }, { "char_80002" });
  BattleVars::IS_ONLINE_PVE = true;
  BattleManager::startBattle();
  std::vector<std::shared_ptr<CharacterModel>> team;
  ASSERT_TRUE(waitFor([&] {
    team = { character("player", 0), character("player", 1), character("player", 2) };
    return ITEM_OF(team, 0) && ITEM_OF(team, 1) && ITEM_OF(team, 2);
  }));
  for (size_t i = 0; i < team.size(); ++i) {
    SCOPED_TRACE("player slot " + std::to_string(i));
    EXPECT_TRUE(waitFor([&] { return dressed(*team[i]); }, 10000));
    // The gender is looked up by the id the unit reports and not by the loop index. The manager's
    // clothing name already has %s filled in: for 80003 it reads set_01_0.
    const int own = gender.at(static_cast<int>(team[i]->character_manager->getID()));
    EXPECT_EQ(team[i]->character_manager->getClothing(), "set_01_" + std::to_string(own));
    // The women's set brings its skirt.
    EXPECT_EQ(slotPart(*team[i], { "skirt" }) != nullptr, own == 1);
  }
  // Static again, so the raid flag, the callback and the gender are put back for the tests that
  // follow.
  BattleVars::IS_ONLINE_PVE = false;
  Battle::coopSend = nullptr;
  Character::character_gender = 0;
}

// With the stick-figure setting the bodies keep their plain stand-ins and fight all the same.
TEST_F(CharacterDressTest, StickFiguresKeepTheirStandIns) {
  Character::is_stickman = true;
  auto units = threeFighters();
  ASSERT_TRUE(ITEM_OF(units, 0) && ITEM_OF(units, 1) && ITEM_OF(units, 2));
  // The condition never holds, so this simply lets time pass. Without it the figures could look
  // undressed merely because their clips had not arrived yet, and the check below would prove
  // nothing.
  waitFor([] { return false; }, 500);
  for (auto& u : units) {
    EXPECT_FALSE(dressed(*u)) << u->player_identification;
    EXPECT_TRUE(slotPart(*u, { "upper_body" })) << "the stand-in stays";
    // Leaving the outfit off must not hold up the load: the record still has to be reported as
    // arrived.
    EXPECT_TRUE(u->recordArrived());
  }
}

TEST_F(CharacterModelTest, LabelsTheBodyLacksFallBackSoTheTurnStillEnds) {
  records = { { OWN_ID, record(OWN_ID, 20, "wpn_02") }, { 80002, record(80002, 20) } };
  // ani_22 is the name the body test above uses for an animation without a label. Here it comes in
  // through the record's own anims instead of being set by hand.
  records[OWN_ID]["character_sets"]["anims"] = Value { { "charge", "ani_22" } };
  loadDuel();
  auto own = character("player", 0);
  ASSERT_TRUE(own);
  // The weapon names an attack the body does not have: the first attack plays, so its hit and end frames come.
  own->attackWithWeapon();
  EXPECT_EQ(own->body()->currentLabel(), "attack_01");
  // The charge animation names a label the body does not have: the body's own charge plays.
  own->chargePlayer();
  EXPECT_EQ(own->body()->currentLabel(), "charge");
}

TEST_F(CharacterModelTest, IdleOffHoldsTheBodyAndItsWeaponStill) {
  BattleVars::IDLE_ANIM_PLAYERS = false;
  auto body = CharacterModel::create();
  // The team is set by hand because this body belongs to no battle, and the idle setting switched
  // off above is the one for players.
  body->player_team = "player";
  body->setModelFramescript();
  auto weapon =
      std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(body->body()->getChildByName("weapon"));
  ASSERT_TRUE(weapon);
  // A second character body serves as the animated weapon: what matters is a clip with frames of
  // its own that can play.
  auto spinning = platform::movie::ClassSpace::applicationSpace()->make("CharacterBody");
  auto clip = std::dynamic_pointer_cast<platform::display::MovieClip>(spinning);
  ASSERT_TRUE(clip);
  weapon->addChild(clip);
  // Started first, so that finding it stopped afterwards is the work of gotoStandby.
  clip->play();
  body->gotoStandby();
  EXPECT_FALSE(body->body()->isPlaying());
  EXPECT_FALSE(clip->isPlaying()) << "an animated weapon stops with the body";
  body->playAnimation("hit");
  EXPECT_TRUE(clip->isPlaying()) << "the next animation releases it";
  EXPECT_EQ(body->body()->currentLabel(), "hit");
}

TEST_F(CharacterModelTest, EnemyInfoPanelShowsUpToFourSkillsWithTheirCooldowns) {
  records = { { OWN_ID, record(OWN_ID, 20) }, { 80002, record(80002, 20) } };
  loadDuel();
  auto enemy = character("enemy", 0);
  ASSERT_TRUE(enemy);
  RecordingBar* bar = giveBar(enemy);
  // Two skills for four slots: the last two have to hide. The first skill is not ready, for which
  // the recording bar reports a cooldown of 2.
  bar->skills = { { "skill_1", false }, { "skill_2", true } };
  std::vector<std::shared_ptr<platform::display::Sprite>> slots;
  for (int n = 0; n < 4; ++n) {
    auto slot = std::make_shared<platform::display::Sprite>();
    auto cd = std::make_shared<platform::display::TextField>();
    // The panel finds its text field by this name, so the slot built here has to carry a child
    // called cdTxt.
    cd->setName("cdTxt");
    slot->addChild(cd);
    enemy->handleRandomSkill(*slot, n);
    slots.push_back(slot);
  }
  std::vector<bool> shown;
  // Which skill lands in which slot is random, so the texts are compared without their order.
  // Visibility is not: slots fill from the first on.
  std::multiset<std::string> cooldowns;
  for (const auto& slot : slots) {
    shown.push_back(slot->visible());
    if (slot->visible()) cooldowns.insert(slot->getChild<platform::display::TextField>("cdTxt")->text());
  }
  EXPECT_EQ(shown, (std::vector<bool> { true, true, false, false }));
  EXPECT_EQ(cooldowns, (std::multiset<std::string> { "", "2" }));
}

// --- computer control -------------------------------------------------------------------------------------------

TEST_F(CharacterModelTest, DefenceScriptWalksItsOrderInACircle) {
  records = { { OWN_ID, record(OWN_ID, 20) }, { 80002, record(80002, 20) } };
  records.at(80002)["defense_setup"] = Value { { "order", Value::array({ "skill_A", "attack_01", "skill_B" }) } };
  loadDuel();
  auto enemy = character("enemy", 0);
  ASSERT_TRUE(enemy);
  RecordingBar* bar = giveBar(enemy);
  // The bar's id carries a level after the colon while the script says just skill_A; the two still
  // have to match, and the action is recorded under the bar's id.
  bar->skills = { { "skill_A:2", false }, { "skill_B", true } };
  // Turn one passes over skill_A, which is not ready, and takes attack_01. The place in the order
  // is kept: although skill_A is ready from now on, turn two goes on with skill_B, turn three
  // wraps round to skill_A, and turn four is attack_01 again.
  enemy->getAttack();
  ITEM_OF(bar->skills, 0).ready = true;
  enemy->getAttack();
  enemy->getAttack();
  enemy->getAttack();
  EXPECT_EQ(bar->done, (std::vector<std::string> { "weapon", "skill_B", "skill_A:2", "weapon" }));
}

TEST_F(CharacterModelTest, DefenceScriptSwitchesAndFallbacks) {
  struct Case {
    const char* what;
    Value script;
    bool asleep;
    int hpPercent;
    std::string classId;
    std::vector<std::string> expected;
  };
  // Without a fallback key the weapon is used, or a charge when the target sleeps; 1 charges and 2
  // skips. At 80 percent health skill_4000 is held back until the script raises its limit to 90.
  // In the row with cls false health is down to 10 percent, so the switch is the one thing left
  // that can stop it.
  const Case cases[] = {
    { "an entry switched off is never used",
      Value::parse(R"({"order":["skill_A"],"off":["skill_A"]})"),
      false,
      100,
      "",
      { "weapon" } },
    { "fallback 2 skips",
      Value::parse(R"({"order":["skill_A"],"off":["skill_A"],"fallback":2})"),
      false,
      100,
      "",
      { "skip" } },
    { "fallback 1 charges", Value::parse(R"({"order":["attack_9"],"fallback":1})"), true, 100, "", { "charge" } },
    { "fallback 0 charges at a sleeping target",
      Value::parse(R"({"order":["attack_1"]})"),
      true,
      100,
      "",
      { "charge" } },
    { "the heal class skill waits for low HP",
      Value::parse(R"({"order":["skill_4000"]})"),
      false,
      80,
      "skill_4000",
      { "weapon" } },
    { "the heal class skill below the script's HP",
      Value::parse(R"({"order":["skill_4000"],"hp":90})"),
      false,
      80,
      "skill_4000",
      { "skill_4000" } },
    { "no class skill with cls false",
      Value::parse(R"({"order":["skill_4000"],"cls":false})"),
      false,
      10,
      "skill_4000",
      { "weapon" } },
  };
  for (const Case& c : cases) {
    records = { { OWN_ID, record(OWN_ID, 20) }, { 80002, record(80002, 20) } };
    records.at(80002)["defense_setup"] = c.script;
    loadDuel();
    auto enemy = character("enemy", 0);
    auto own = character("player", 0);
    ASSERT_TRUE(enemy && own) << c.what;
    RecordingBar* bar = giveBar(enemy);
    bar->skills = { { "skill_A", true } };
    bar->classId = c.classId;
    // The sleep goes on our unit because that is the target the scripted opponent looks at.
    if (c.asleep)
      own->effects_manager->pushDebuff(
          makeEffectRecord({ { "effect", "sleep" }, { "duration", 2 }, { "type", "Debuff" } }));
    // Multiplied before dividing: in whole numbers 80 / 100 would be 0 and leave the unit without
    // health.
    enemy->health_manager->current_hp = enemy->health_manager->max_hp * c.hpPercent / 100;
    enemy->getAttack();
    EXPECT_EQ(bar->done, c.expected) << c.what;
    if (auto b = BattleManager::getBattle()) b->destroy();
    BattleManager::destroyCombat();
  }
}

TEST_F(CharacterModelTest, UnderChaosTheSensorClassSkillOfADefenceScriptActs) {
  struct Case {
    const char* script;
    std::string classId;
    bool acts;
  };
  // skill_4001 acts in place of the chaos action unless the script sets cls to false. Another
  // class skill, here skill_4000, does not, although the bar reports it as ready and usable.
  const Case cases[] = {
    { R"({"order":["attack_1"]})", "skill_4001", true },
    { R"({"order":["attack_1"],"cls":false})", "skill_4001", false },
    { R"({"order":["attack_1"]})", "skill_4000", false },
  };
  for (const Case& c : cases) {
    records = { { OWN_ID, record(OWN_ID, 20) }, { 80002, record(80002, 20) } };
    records.at(80002)["defense_setup"] = Value::parse(c.script);
    auto screen = loadDuel();
    auto enemy = character("enemy", 0);
    ASSERT_TRUE(enemy);
    RecordingBar* bar = giveBar(enemy);
    bar->classId = c.classId;
    // Goes through the battle screen's handling of a lost turn and not through getAttack, so the
    // script's order is not what decides here.
    screen->handleSkipTurns("chaos", "enemy", 0);
    EXPECT_EQ(bar->done, c.acts ? std::vector<std::string> { c.classId } : std::vector<std::string> { "chaos" })
        << c.script << " " << c.classId;
    screen->destroy();
    BattleManager::destroyCombat();
  }
}

TEST_F(CharacterModelTest, RandomChoiceIsBoundedAndFallsBackToTheWeapon) {
  records = { { OWN_ID, record(OWN_ID, 20) }, { 80002, record(80002, 20) } };
  loadDuel();
  auto enemy = character("enemy", 0);
  ASSERT_TRUE(enemy);
  RecordingBar* bar = giveBar(enemy);
  // Skills but no talents, none of them usable: only skills are tried, then the weapon.
  bar->skills = { { "skill_A", false }, { "skill_B", true, false } };
  // The records bring no defence script, so the choice is random. skill_A is on cooldown, and
  // skill_B is ready but refuses in use(). That the call returns at all shows the tries are
  // limited, and neither attempt is left in done.
  enemy->getAttack();
  EXPECT_EQ(bar->done, std::vector<std::string> { "weapon" });

  // A usable skill is taken; without skills the weapon; with none of either and a sleeping target a charge.
  bar->done.clear();
  bar->skills = { { "skill_C", true } };
  enemy->getAttack();
  EXPECT_EQ(bar->done, std::vector<std::string> { "skill_C" });
  // The bar keeps its history across turns, so it is emptied before each new expectation.
  bar->done.clear();
  bar->skills.clear();
  character("player", 0)
      ->effects_manager->pushDebuff(
          makeEffectRecord({ { "effect", "sleep" }, { "duration", 2 }, { "type", "Debuff" } }));
  enemy->getAttack();
  EXPECT_EQ(bar->done, std::vector<std::string> { "charge" });
  bar->done.clear();
  // With no defence script and no class skill on the bar, both handlers pass straight through to
  // the matching action.
  enemy->handleChaos();
  enemy->handleTease();
  EXPECT_EQ(bar->done, (std::vector<std::string> { "chaos", "tease" }));
}

TEST_F(CharacterModelTest, ABarredWeaponChargesAndABarredChargeSkips) {
  records = { { OWN_ID, record(OWN_ID, 20) }, { 80002, record(80002, 20) } };
  loadDuel();
  auto enemy = character("enemy", 0);
  ASSERT_TRUE(enemy);
  enemy->effects_manager->pushDebuff(
      makeEffectRecord({ { "effect", "dismantle" }, { "duration", 2 }, { "type", "Debuff" } }));
  // Chakra points start from 0, so that a charge has room to raise them and the comparison below
  // cannot fail on a full bar.
  const int32_t cp = enemy->health_manager->current_cp = 0;
  // No recording bar is given in this test: the call goes to the unit's own actions, so the
  // fallback itself is what runs.
  enemy->actions().weaponAttack();
  EXPECT_GT(enemy->health_manager->current_cp, cp) << "the weapon attack became a charge";
  EXPECT_EQ(enemy->body()->currentLabel(), "charge");
  // Comes on top of dismantle, which still lasts, so now neither the weapon nor the charge is
  // open.
  enemy->effects_manager->pushDebuff(
      makeEffectRecord({ { "effect", "charge_disable" }, { "duration", 2 }, { "type", "Debuff" } }));
  // The body is still on the charge label from the first attack. Moving it to standby makes a
  // second charge visible; otherwise the label could not show whether the turn was skipped.
  enemy->body()->gotoAndStop("standby");
  enemy->actions().weaponAttack();
  EXPECT_EQ(enemy->body()->currentLabel(), "standby") << "nothing left to do: the turn is skipped";
}

}  // namespace dw::test
