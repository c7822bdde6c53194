// The bar's turn rules: the class skills that act on their own schedule, the exceptional-skill turn and greying
// out, the Shadow War squad effect, and the digit-key shortcuts.
#include "ActionBarFixture.h"

#include "Storage/GearBuffs.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::display::KeyboardEvent;
using platform::display::TextField;

// Builds one lead character per test with three jutsu, one senjutsu and a chosen class skill, then
// drives its action bar by clicks, key presses and the virtual clock. What is checked is the bar's
// visible state (dimming, count-down text, visibility), the messages shown and the CP or SP left.
// The skill tables and movies must be in place before a character is created, and its loading must
// finish before a button is touched. Match state, player data and the skill tables are static, so
// they are shared between tests and are set again or reset where a test changes them.
class ClassSkills : public ActionBar {
 protected:
  void SetUp() override {
    ActionBar::SetUp();
    // The rows are chosen for the rules under test: skill_2 costs 900 CP, more than the 500 the
    // lead has, so it is refused for chakra; skill_3 is the taijutsu (type 6) that passes a
    // restriction; the type 10 rows serve as class skills, of which skill_4003 starts with a count
    // of 3.
    SkillLibrary::constructData(Value::parse(R"([
      {"id":"skill_1","name":"Wind Blade","type":"1","cp_cost":20,"cooldown":3,"target":"Enemy","anims":{"hit":[3]}},
      {"id":"skill_3","name":"Rock Fist","type":"6","cp_cost":10,"cooldown":2,"target":"Enemy","anims":{"hit":[3]}},
      {"id":"skill_2","name":"Fire Ball","type":"2","cp_cost":900,"cooldown":2,"target":"Enemy","anims":{"hit":[3]}},
      {"id":"skill_4001","name":"Sense","type":"10","cp_cost":0,"cooldown":3,"target":"Self","anims":{"hit":[3]}},
      {"id":"skill_4002","name":"Scout","type":"10","cp_cost":0,"cooldown":0,"target":"Enemy","anims":{"hit":[3]}},
      {"id":"skill_4003","name":"Heavy Blow","type":"10","cp_cost":0,"cooldown":3,"target":"Enemy","anims":{"hit":[3]}},
      {"id":"skill_3001","name":"Sage Strike","type":"1","cooldown":3,"anims":{"hit":[3]}}
    ])"));
    // A talent row is keyed by skill id and level together, the same "skill_1059:1" that a test
    // passes to lead() as the character's talent.
    TalentSkillLevel::constructData(Value::parse(R"([
      {"id":"skill_1059:1","talent_skill_name":"Exceptional","type":"extreme","cooldown":2,"skill_cooldown":2,
       "talent_skill_cp_cost":1,"anims":{"hit":[3]}}
    ])"));
    for (const char* id : { "skill_4001", "skill_4002", "skill_1059" }) movies[id] = skillMovie(id);
    battle->registerSkillOperations();
    // Set for each test because the flag is static and the agility bar test leaves it off.
    BattleVars::MATCH_RUNNING = true;
  }
  // The order of the equipped jutsu fixes their buttons and keys: skill_1 is skill_0 on the bar
  // and key 1, skill_3 is skill_1 and key 2, skill_2 is key 3. The senjutsu is named twice, as
  // equipped and in the inventory with its level.
  std::shared_ptr<BarUnit> lead(const std::string& klass, int slot = 0, int rank = 1, const std::string& talents = "") {
    Value equipped = sets({ "skill_1", "skill_3", "skill_2" });
    equipped["senjutsu_skills"] = Value::array({ "skill_3001" });
    Value inventory { { "char_senjutsu_skills", "skill_3001:1" } };
    if (!talents.empty()) inventory["char_talent_skills"] = talents;
    auto unit =
        character(equipped, inventory, slot, Value { { "character_class", klass }, { "character_rank", rank } });
    loadAll();
    // An EXPECT, because an ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(unit->actions_manager->all_loaded);
    return unit;
  }
  // A slot without a holder, or whose holder lacks the property, counts as not dimmed, so a true
  // result proves that the flag was set to false.
  bool dimmed(const std::string& name, const std::string& bar = "actionBar") {
    auto holder = slot(name, bar)->getChildByName("holder");
    const bool* enabled = holder ? holder->property<bool>("is_enabled") : nullptr;
    return enabled && !*enabled;
  }
  // A button that was never switched off may have no such property at all; that counts as enabled.
  bool enabled(const std::string& name) {
    const bool* value = slot(name)->property<bool>("enabled");
    return !value || *value;
  }
  // The "?" keeps a missing text field from passing for an empty count-down.
  std::string cdText(const std::string& name) {
    auto text = slot(name)->getChild<TextField>("cdTxt");
    return text ? text->text() : "?";
  }
  void give(BarUnit& unit, const std::string& effect) {
    unit.effects_manager->pushDebuff(
        makeEffectRecord({ { "effect", effect }, { "duration", 2 }, { "type", "Debuff" } }));
  }
  // Using a skill hides the bar, stops the timer and switches the keys off, so all three are
  // brought back here before another action. Messages so far are thrown away last, so that what a
  // test reads afterwards comes from its own key press.
  void openTurn(BarUnit& unit) {
    unit.actions_manager->setActionBarVisible(true);
    unit.actions_manager->enableKeyboardShortcuts();
    BattleTimer::startTurnTimer();
    takeMessages();
  }
  // Without a source the key goes to the stage, where the shortcuts are heard. With one, that
  // object is the event's target, as when a text field has the focus.
  void press(uint32_t code, const std::shared_ptr<platform::display::DisplayObject>& from = nullptr) {
    KeyboardEvent key(std::string(KeyboardEvent::KEY_DOWN), code);
    if (from)
      from->dispatchEvent(key);
    else
      stage->dispatchEvent(key);
  }
  // The first clip in the named part's skill layer, or null when the part, the layer or the clip
  // is absent; a cast in progress shows up here.
  std::shared_ptr<platform::display::DisplayObject> clipInSkillLayer(const std::string& holder) {
    auto h = std::dynamic_pointer_cast<DisplayObjectContainer>(battle->part(holder));
    auto layer = h ? h->getChild<DisplayObjectContainer>("skillMc") : nullptr;
    return layer && layer->numChildren() > 0 ? layer->getChildAt(0) : nullptr;
  }
};

TEST_F(ClassSkills, TheIntelligenceOpeningPlaysOnceForTheLocalPlayerWithTheSettingOn) {
  struct Case {
    int slot;
    bool setting;
    bool plays;
  } cases[] = { { 0, true, true }, { 0, false, false }, { 1, true, false } };
  Character::teammate_controllable = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.slot) + (c.setting ? " on" : " off"));
    Character::intel_class_animation = c.setting;
    auto unit = lead("skill_4002", c.slot);
    ActionsManager& bar = *unit->actions_manager;
    unit->actions_manager->setActionBarVisible(true);
    EXPECT_EQ(bar.checkUseIntelligenceClass(), c.plays);
    // For the local player the opening counts as used even with the setting off: the second case
    // returns false and still sets the flag. For slot 1 the flag is left unchecked.
    EXPECT_TRUE(bar.intelligence_class_used || c.slot != 0);
    EXPECT_FALSE(bar.checkUseIntelligenceClass()) << "never a second time";
    if (!c.plays) continue;
    EXPECT_FALSE(battle->part("actionBar")->visible());
    // At 300 ms the clip is still on stage; the further 2000 ms outlast it, so the bar has had
    // time to return.
    runtime.advance(300);
    EXPECT_TRUE(clipInSkillLayer("charMc_0")) << "the class skill plays from the caster";
    runtime.advance(2000);
    EXPECT_TRUE(battle->part("actionBar")->visible()) << "the turn is the player's as before";
    EXPECT_EQ(unit->health_manager->current_cp, 500) << "no CP is spent";
    bar.destroy();
  }
}

TEST_F(ClassSkills, TheHeavyAttackCountsDownAtEachTurnStartAndIsDimmedForGoodAfterItsCast) {
  auto unit = lead("skill_4003");
  ActionsManager& bar = *unit->actions_manager;
  EXPECT_EQ(cdText("btnClassSkill_1"), "3");
  EXPECT_TRUE(dimmed("btnClassSkill_1"));
  // The count starts at 3, so two turn starts bring it to 2 and 1 without freeing the skill; the
  // third, further down, reaches 0, which clears the text and the dimming.
  for (const char* shown : { "2", "1" }) {
    EXPECT_FALSE(bar.reduceCooldownToHeavyAttackClass());
    EXPECT_EQ(cdText("btnClassSkill_1"), shown);
    EXPECT_TRUE(dimmed("btnClassSkill_1"));
  }
  openTurn(*unit);
  click("btnClassSkill_1");
  EXPECT_TRUE(bar.can_use_class_skill) << "no click before the count reaches 0";
  bar.reduceCooldownToHeavyAttackClass();
  EXPECT_EQ(cdText("btnClassSkill_1"), "");
  EXPECT_FALSE(dimmed("btnClassSkill_1"));
  click("btnClassSkill_1");
  EXPECT_FALSE(bar.can_use_class_skill) << "the heavy attack was cast";
  runtime.advance(2000);
  EXPECT_TRUE(dimmed("btnClassSkill_1")) << "dimmed at the end of its cast";
  EXPECT_EQ(cdText("btnClassSkill_1"), "");
  // A count put back by hand: if the count-down still ran, the next call would show "1".
  bar.class_skill->setCurrentCooldown(2);
  bar.reduceCooldownToHeavyAttackClass();
  EXPECT_EQ(cdText("btnClassSkill_1"), "") << "the count-down stops once it is used";
}

TEST_F(ClassSkills, AStunnedSensorKeepsOnlyItsClassSkillUntilTheNextRun) {
  auto unit = lead("skill_4001", 0, 8, "skill_1059:1");
  ActionsManager& bar = *unit->actions_manager;
  auto talent = ITEM_OF(bar.character_talent_skills_mc, 0);
  // Created here because the skipped turn is recorded on it, in enable_actions, which is read
  // below.
  battle->agility_bar_manager = std::make_shared<AgilityBarManager>();
  give(*unit, "stun");
  battle->handleSkipTurns("stun", "player", 0);
  EXPECT_EQ(LAST_OF(linesStarting("turn")), "turn player 0 Exceptional Skill");
  EXPECT_TRUE(battle->agility_bar_manager->enable_actions);
  // At rank 8 the senjutsu row button goes with the rest; the rank 7 part below expects the
  // opposite.
  for (const char* name : { "skill_0", "skill_1", "btnAttack", "btnCharge", "btn_senjutsu" }) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(enabled(name));
  }
  EXPECT_TRUE(dimmed("skill_0"));
  EXPECT_TRUE(enabled("btnClassSkill_1")) << "the sensor class is never greyed out";
  EXPECT_TRUE(enabled("bl_0")) << "a ready exceptional talent stays usable";
  click("skill_0");
  EXPECT_TRUE(battle->part("actionBar")->visible()) << "a greyed-out jutsu takes no click";
  EXPECT_EQ(unit->health_manager->current_cp, 500);
  click("btnClassSkill_1");
  EXPECT_FALSE(bar.can_use_class_skill) << "the class skill was cast";

  // Given back, then greyed out again at rank 7 under chaos: the row buttons stay, a cooling exceptional talent
  // greys out with the rest, the weapon and the charge stay for the chaos choice, the spent class skill stays off.
  bar.greyOutActions(false);
  EXPECT_TRUE(enabled("btn_senjutsu"));
  EXPECT_TRUE(enabled("skill_0"));
  // The same unit is changed in place to rank 7 with chaos, and its talent is put on a cooldown of
  // 2. The bar's cooldown display is brought up to date before the greying out, which spared this
  // talent while it was ready.
  unit->character_info["character_rank"] = 7;
  talent->setCurrentCooldown(2);
  bar.updateTalentSkillsCooldownDisplay(0);
  unit->IS_CHAOS = true;
  bar.greyOutActions(true);
  EXPECT_TRUE(enabled("btn_senjutsu")) << "rank 7 keeps its row buttons";
  EXPECT_FALSE(enabled("bl_0"));
  EXPECT_TRUE(enabled("btnAttack"));
  EXPECT_TRUE(enabled("btnCharge"));
  EXPECT_TRUE(dimmed("btnClassSkill_1"));
}

TEST_F(ClassSkills, TheAgilityBarsNextRunGivesTheButtonsBack) {
  auto unit = lead("skill_4001");
  ActionsManager& bar = *unit->actions_manager;
  battle->agility_bar_manager = std::make_shared<AgilityBarManager>();
  // Greyed out directly, without a stun on the unit, so that no effect is left to refuse the click
  // at the end.
  bar.disableAllButClassSkill();
  EXPECT_FALSE(enabled("skill_0"));
  BattleVars::MATCH_RUNNING = false;  // the run stops right after giving the buttons back
  battle->agility_bar_manager->startRun();
  EXPECT_FALSE(battle->agility_bar_manager->enable_actions);
  EXPECT_TRUE(enabled("skill_0"));
  EXPECT_FALSE(dimmed("skill_0"));
  openTurn(*unit);
  click("skill_0");
  EXPECT_FALSE(battle->part("actionBar")->visible()) << "the jutsu works again";
}

// Place 1 leads. The places are looked up through the player and enemy indices: in the first case
// ranks[0] = 3 is the player and ranks[1] = 1 the enemy, so the unit gets kage_might from the row
// that rank_1 = 3 selects. With 1 and 2 the player leads and gets kage_burden instead. The
// trailing side is helped and the leading side burdened.
TEST_F(ClassSkills, TheShadowWarSquadEffectGoesByTheStandings) {
  ArenaBuffs::constructData(Value::parse(R"([
    {"id":"kage","buff":{"effect":{"effect":"kage_might","type":"Buff","duration":99,"amount":5}},
     "debuff":{"effect":{"effect":"kage_burden","type":"Debuff","duration":99,"amount":5}}},
    {"id":"medic","buff":{}}
  ])"));
  struct Case {
    int playerPlace, enemyPlace, leader;
    const char* buff;
    const char* debuff;
    bool applied;
  } cases[] = {
    { 3, 1, 3, "kage_might", "", true },  // the enemy's squad leads: the leader's buff
    { 1, 2, 3, "", "kage_burden", true },  // the player's squad leads: the leader's debuff
    { 2, 3, 3, "", "", true },  // neither leads: nothing, and done
    { 0, 0, 3, "", "", true },  // neither listed: nothing, and not tried again
    { 2, 0, 3, "", "", true },  // the enemy unlisted, the player second: nothing, and done
    { 0, 3, 3, "", "", true },  // the player unlisted, the enemy third: nothing, and done
    { 3, 1, 2, "", "", false },  // the leading row lacks its effect: an error, tried again
  };
  auto unit = lead("");
  ActionsManager& bar = *unit->actions_manager;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.playerPlace) + " vs " + std::to_string(c.enemyPlace));
    // The unit is shared by the cases and the effects last 99 turns, so one left over would be
    // found again in the next case. The applied flag is not cleared: the second case still gets
    // its effect with the flag set, and the last one turns it back to false.
    unit->effects_manager->editBuffs([](EffectList& buffs) { buffs.clear(); });
    unit->effects_manager->editDebuffs([](EffectList& debuffs) { debuffs.clear(); });
    Character::shadow_war_battle_data = Value { { "ranks", Value::array({ c.playerPlace, c.enemyPlace }) },
                                                { "player", 0 },
                                                { "enemy", 1 },
                                                { "rank_1", c.leader } };
    bar.checkEffectForShadowWar();
    EXPECT_EQ(unit->effects_manager->hadEffect("kage_might"), std::string(c.buff) == "kage_might");
    EXPECT_EQ(unit->effects_manager->hadEffect("kage_burden"), std::string(c.debuff) == "kage_burden");
    EXPECT_EQ(bar.shadow_war_effect_applied, c.applied);
  }
  Character::shadow_war_battle_data = nullptr;
  bar.checkEffectForShadowWar();
  EXPECT_FALSE(bar.shadow_war_effect_applied) << "missing data is retried next turn";
  // The table is static and would otherwise stay filled for later tests.
  ArenaBuffs::reset();
}

// Key codes 49 to 57 are the digits 1 to 9, and the slot is the code less 49: 50 gives slot 1, the
// taijutsu. Key 1 is used where the effect spares taijutsu, key 2 where it does not, and key 3 for
// the jutsu that costs too much.
TEST_F(ClassSkills, DigitKeysUseTheJutsuOfTheirSlotOrSayWhyNot) {
  auto unit = lead("");
  ActionsManager& bar = *unit->actions_manager;
  struct Case {
    uint32_t key;
    const char* effect;
    const char* message;
  } refusals[] = {
    { 49, "restriction", "Cannot use that while restricted." },
    { 49, "pet_ecstasy", "Cannot use that while under Ecstasy." },
    { 50, "meridian_seal", "Cannot use that while under Meridian Seal." },
    { 50, "barrier", "Cannot use that while under Barrier." },
    { 50, "unyielding", "Cannot use any skill, under Unyielding Effect" },
    { 50, "sleep", "Cannot use this skill while stunned!" },
    { 51, "", "Not enough chakra" },
  };
  for (const Case& c : refusals) {
    SCOPED_TRACE(c.message);
    // One effect at a time, so that the message can come from that effect alone.
    unit->effects_manager->editDebuffs([](EffectList& debuffs) { debuffs.clear(); });
    if (*c.effect) give(*unit, c.effect);
    openTurn(*unit);
    ASSERT_TRUE(bar.keyboard_enabled);
    ASSERT_TRUE(battle->part("actionBar")->visible());
    press(c.key);
    EXPECT_EQ(lastMessage(), c.message);
    // A refusal must not use up the turn: the bar stays and the timer runs on, so the player can
    // choose again.
    EXPECT_TRUE(battle->part("actionBar")->visible());
    EXPECT_TRUE(BattleTimer::isTurnTimerRunning());
  }
  // A taijutsu passes the restriction; its use stops the timer and hides the bar (and the keyboard with it).
  unit->effects_manager->editDebuffs([](EffectList& debuffs) { debuffs.clear(); });
  give(*unit, "restriction");
  openTurn(*unit);
  press(50);
  EXPECT_TRUE(takeMessages().empty());
  EXPECT_FALSE(battle->part("actionBar")->visible());
  EXPECT_FALSE(BattleTimer::isTurnTimerRunning());
  EXPECT_FALSE(bar.keyboard_enabled);
  EXPECT_EQ(ITEM_OF(bar.character_skills_mc, 1), bar.last_used_skill_mc);
  // The restriction has to go before key 1 is tried below, since it would refuse that jutsu first;
  // the time then lets the taijutsu's cast end.
  unit->effects_manager->editDebuffs([](EffectList& debuffs) { debuffs.clear(); });
  runtime.advance(2000);

  // A slot cooling down, a greyed-out slot, and typing into a text field.
  openTurn(*unit);
  // The use above put this slot on its cooldown of 2 and no turn has counted it down since.
  press(50);
  EXPECT_EQ(lastMessage(), "Skill is under cooldown");
  bar.greyOutActions(true);
  press(49);
  EXPECT_EQ(lastMessage(), "Cannot use any skill");
  bar.greyOutActions(false);
  auto field = std::make_shared<TextField>();
  field->setType(TextField::Type::Input);
  stage->addChild(field);
  press(49, field);
  EXPECT_TRUE(takeMessages().empty());
  EXPECT_TRUE(battle->part("actionBar")->visible()) << "typed digits use no skill";
  // Key 7 means slot 6, and three jutsu are equipped.
  press(55);
  EXPECT_TRUE(takeMessages().empty()) << "an empty slot does nothing";
  // The same key that did nothing from the text field now works from the stage, so it was the
  // typing that held it back.
  press(49);
  EXPECT_FALSE(battle->part("actionBar")->visible());
}

TEST_F(ClassSkills, KeyNineSwitchesTheRowsAndTheSenjutsuRowTakesTheDigits) {
  auto unit = lead("");
  ActionsManager& bar = *unit->actions_manager;
  openTurn(*unit);
  bar.greyOutActions(true);
  press(57);
  EXPECT_TRUE(bar.isSenjutsuRowOpen()) << "the rows switch even while greyed out";
  bar.greyOutActions(false);
  // In the jutsu row this key would answer "Not enough chakra"; the silence shows that the digits
  // now go to the senjutsu row, which holds one skill.
  press(51);
  EXPECT_TRUE(takeMessages().empty());
  EXPECT_TRUE(battle->part("actionBar")->visible()) << "no third senjutsu: nothing";
  unit->health_manager->current_sp = 100;
  press(49);
  EXPECT_FALSE(battle->part("actionBar")->visible());
  EXPECT_FALSE(bar.isSenjutsuRowOpen()) << "the row closes after the use";
  // The senjutsu took 40 of the 100 SP.
  EXPECT_EQ(unit->health_manager->current_sp, 60);
  // Switched off, the keys do nothing.
  openTurn(*unit);
  // Must follow openTurn, which switches the keys on. Key 1 would otherwise cast skill_1 and hide
  // the bar.
  bar.disableKeyboardShortcuts();
  press(49);
  EXPECT_TRUE(battle->part("actionBar")->visible());
}

}  // namespace
}  // namespace dw::test
