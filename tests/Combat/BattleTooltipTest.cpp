// The action bar's tooltips: the card of each kind of slot as a table of texts, computed for the acting character;
// the class descriptions that follow the player's class and level; the scouting boxes of the intelligence class;
// the setting that silences them all; the card shown and hidden by the pointer and any click.
#include "ActionBarFixture.h"

#include "Combat/BattleTooltip.h"
#include "shell/ToolTip.h"

namespace dw::test {
namespace {

using platform::display::MouseEvent;

// Fixture that adds skill catalogues, a level 60 lead and a live BattleTooltip to the plain action
// bar. The tests either call the static buildText directly or send pointer events to a slot, so
// both the texts and the wiring are covered by the same data.
class BarTooltips : public ActionBar {
 protected:
  void SetUp() override {
    ActionBar::SetUp();
    SkillLibrary::constructData(Value::parse(R"([
      {"id":"skill_1","name":"Wind Blade","type":"1","level":3,"cp_cost":20,"cooldown":3,"damage":40,
       "description":"A blade of wind.","target":"Enemy","anims":{"hit":[3]}},
      {"id":"skill_9","name":"Odd Art","type":"9","level":1,"cp_cost":5,"cooldown":1,"damage":2,"description":"?"},
      {"id":"skill_4000","name":"Medic","type":"10","description":"Heals [valamount] HP."},
      {"id":"skill_4001","name":"Sensor","type":"10","description":"Senses [valamount]."},
      {"id":"skill_4002","name":"Scout","type":"10","description":"Scouts."},
      {"id":"skill_4004","name":"Surprise","type":"10","description":"unused"}
    ])"));
    // Rows are keyed by talent and level, so a lookup needs the level that the character's own
    // talent list gives. The lead gets skill_1010:2 below and nothing for skill_1050, which leaves
    // the skill_1050:1 row unreachable until a test adds that talent.
    TalentSkillLevel::constructData(Value::parse(R"([
      {"id":"skill_1010:2","talent_skill_name":"Gale","talent_skill_description":"Strikes twice.",
       "talent_skill_cp_cost":0.5,"talent_skill_damage":1.5,"skill_cooldown":4},
      {"id":"skill_1010:3","talent_skill_name":"Gale","talent_skill_description":"Strikes thrice.",
       "talent_skill_cp_cost":1,"talent_skill_damage":2,"skill_cooldown":3},
      {"id":"skill_1050:1","talent_skill_name":"Iron Skin","talent_skill_description":"Always on."}
    ])"));
    SenjutsuSkillLevel::constructData(Value::parse(R"([
      {"id":"skill_3001:1","name":"Toad Oil","type":"toad","damage":300,"sp_cost":40,"cooldown":3,
       "description":"Oil and fire."},
      {"id":"skill_3005:1","name":"Sage Calm","type":"wood","damage":0,"sp_cost":0,"cooldown":0,
       "description":"Passive calm."}
    ])"));
    // These two are statics, so tests that change them would affect later ones if they weren't set
    // afresh here.
    Character::battle_tooltip = true;
    Character::character_lvl = "60";
    lead = character(sets({ "skill_1" }), Value { { "char_talent_skills", "skill_1010:2" },
                                                  { "char_senjutsu_skills", "skill_3001:1,skill_3005:1" } });
    lead->level = 60;
    loadAll();
    shell->pvp_tooltip = ToolTip::getInstance(true);
    tooltips = std::make_unique<BattleTooltip>(*shell);
    // The battle screen's set-up starts with the scouting boxes hidden; this fixture has no set-up.
    for (int n = 0; n < 3; ++n) scoutBox(n)->setVisible(false);
  }
  void TearDown() override {
    // Destroying comes before the reset because dropping an instance leaves the shared card in
    // place. The null check matters too: the last test in this file has already reset the pointer
    // by the time this runs.
    if (tooltips) tooltips->destroy();
    tooltips.reset();
    ActionBar::TearDown();
  }
  // Slots count from 0 but identifiers from 1, so slot 0 holds ene_1. The unit goes into the
  // fixture's list, the battle's placement and the enemy team list. The team list is filled by
  // appending, so its positions match the slots only if enemies are added in slot order from 0.
  std::shared_ptr<FieldUnit> addEnemy(int slot, int hp, int maxHp, int cp, int maxCp) {
    auto enemy = std::make_shared<FieldUnit>(UnitKind::Enemy, "enemy", slot, "ene_" + std::to_string(slot + 1));
    enemy->health_manager->current_hp = hp;
    enemy->health_manager->max_hp = maxHp;
    enemy->health_manager->current_cp = cp;
    enemy->health_manager->max_cp = maxCp;
    units.push_back(enemy);
    battle->placeUnit("enemy", slot, enemy, std::make_shared<platform::display::Sprite>());
    battle->enemy_team_players.push_back(enemy);
    return enemy;
  }
  // Without a child name this returns the box itself, otherwise the object at that path inside it.
  std::shared_ptr<DisplayObject> scoutBox(int slot, const std::string& child = "") {
    auto box = slot_("enemyMcInfo_" + std::to_string(slot));
    return child.empty() ? box : box->getChildByPath(child);
  }
  // Needed because addEnemy and scoutBox have an int parameter called slot, which hides the
  // inherited function of that name inside scoutBox.
  std::shared_ptr<DisplayObjectContainer> slot_(const std::string& name) { return slot(name); }
  // The field must really be a TextField: for another type the cast gives null, and the result is
  // used at once.
  std::string text(const std::shared_ptr<DisplayObject>& field) {
    return std::dynamic_pointer_cast<platform::display::TextField>(field)->text();
  }

  std::shared_ptr<BarUnit> lead;
  std::unique_ptr<BattleTooltip> tooltips;
};

// The table fixes the whole markup, line breaks included. Note the differences between kinds: a
// passive talent drops the number lines while a passive senjutsu still prints its zeros, and the
// toad type gets its own heading while wood falls back to plain Senjutsu. The passive talent's two
// undefined texts are what a missing level row yields.
TEST_F(BarTooltips, EachKindOfSlotHasItsCard) {
  struct Case {
    const char* what;
    const char* id;
    // Same order as the flags of buildText. With all four false the card is that of an ordinary
    // jutsu.
    bool talent, passive, klass, senjutsu;
    std::string text;
  } cases[] = {
    { "jutsu", "skill_1", false, false, false, false,
      "<b>Wind Blade</b> <font color=\"#aaaaaa\">[skill_1]</font>\n(Wind)\n\nLevel: 3\n"
      "<font color=\"#ff0000\">Damage: 40</font>\n<font color=\"#0000ff\">CP Cost: 20</font>\n"
      "<font color=\"#ffcc00\">Cooldown: 3</font>\n\nA blade of wind." },
    { "a jutsu of no known element", "skill_9", false, false, false, false,
      "<b>Odd Art</b> <font color=\"#aaaaaa\">[skill_9]</font>\n(Skill)\n\nLevel: 1\n"
      "<font color=\"#ff0000\">Damage: 2</font>\n<font color=\"#0000ff\">CP Cost: 5</font>\n"
      "<font color=\"#ffcc00\">Cooldown: 1</font>\n\n?" },
    // 0.5 x level 60 = 30 CP, 1.5 x 60 = 90 damage, at the character's talent level 2.
    { "active talent", "skill_1010", true, false, false, false,
      "<b>Gale</b> <font color=\"#aaaaaa\">[skill_1010]</font>\n(Talent Skill)\n\n"
      "<font color=\"#ff0000\">Damage: 90</font>\n<font color=\"#0000ff\">CP Cost: 30</font>\n"
      "<font color=\"#ffcc00\">Cooldown: 4</font>\n\nStrikes twice." },
    { "passive talent", "skill_1050", true, true, false, false,
      "<b>undefined</b> <font color=\"#aaaaaa\">[skill_1050]</font>\n(Passive Skill)\n\nundefined" },
    { "senjutsu", "skill_3001", false, false, false, true,
      "<b>Toad Oil</b>\n(Toad Senjutsu)\n\n<font color=\"#ff0000\">Damage: 300</font>\n"
      "<font color=\"#ff5300\">SP Cost: 40</font>\n<font color=\"#ffcc00\">Cooldown: 3</font>\n\nOil and fire." },
    { "passive senjutsu", "skill_3005", false, true, false, true,
      "<b>Sage Calm</b>\n(Senjutsu)\n\n<font color=\"#ff0000\">Damage: 0</font>\n"
      "<font color=\"#ff5300\">SP Cost: 0</font>\n<font color=\"#ffcc00\">Cooldown: 0</font>\n\nPassive calm." },
  };
  // A mismatch doesn't stop the loop, so one run reports all the rows that differ, named by their
  // first field.
  for (const Case& c : cases)
    EXPECT_EQ(BattleTooltip::buildText(c.id, c.talent, c.passive, c.klass, c.senjutsu), c.text) << c.what;

  // A passive talent's card: no damage, cost or cooldown; with a level row it names the talent.
  lead->record(Value { { "character_data", Value { { "character_level", 60 } } },
                       { "character_inventory", Value { { "char_talent_skills", "skill_1050:1" } } } });
  // The record now lists skill_1050:1, so the catalogue row is found and the same call that
  // printed undefined twice gives the name and description.
  EXPECT_EQ(BattleTooltip::buildText("skill_1050", true, true, false, false),
            "<b>Iron Skin</b> <font color=\"#aaaaaa\">[skill_1050]</font>\n(Passive Skill)\n\nAlways on.");
}

// The talent is the lead's as well, but at another level, so the numbers tell whose data was used.
// The mate's row 3 at level 10 gives 1 x 10 = 10 CP and 2 x 10 = 20 damage, with cooldown 3; the
// lead's would give 30, 90 and 4.
TEST_F(BarTooltips, ATeammatesTurnTakesItsOwnLevels) {
  auto mate = character(sets({}), Value { { "char_talent_skills", "skill_1010:3" } }, 1);
  mate->level = 10;
  loadAll();
  // This assignment makes the mate the acting character, and buildText takes no character
  // argument, so the choice has to come from here.
  battle->attacker_model = mate;
  EXPECT_EQ(BattleTooltip::buildText("skill_1010", true, false, false, false),
            "<b>Gale</b> <font color=\"#aaaaaa\">[skill_1010]</font>\n(Talent Skill)\n\n"
            "<font color=\"#ff0000\">Damage: 20</font>\n<font color=\"#0000ff\">CP Cost: 10</font>\n"
            "<font color=\"#ffcc00\">Cooldown: 3</font>\n\nStrikes thrice.");
}

// Level and class come from the player's statics: the lead stays at level 60 while the cases at 80
// get other texts. The healing amount isn't proportional to level, since 60 is three quarters of
// 80 but 1000 is less than half of 2400. The skill_4001 text keeps its placeholder, and for
// skill_4004 the catalogue's description is replaced altogether.
TEST_F(BarTooltips, ClassDescriptionsFollowThePlayersClassAndLevel) {
  auto target = addEnemy(0, 500, 1000, 0, 0);
  struct Case {
    const char* klass;
    const char* level;
    const char* id;
    std::string description;
  } cases[] = {
    { "skill_4000", "80", "skill_4000", "Heals 2400 HP." },
    { "skill_4000", "60", "skill_4000", "Heals 1000 HP." },
    { "skill_4001", "80", "skill_4001", "Senses [valamount]." },
    { "skill_4004", "80", "skill_4004",
      "Ignore target status. According to character's level and target remaining HP, this skill will deal 990 "
      "damage. Used once only in each battle." },
  };
  for (const Case& c : cases) {
    Character::character_class = c.klass;
    Character::character_lvl = c.level;
    const std::string card = BattleTooltip::buildText(c.id, false, false, true, false);
    // The heading has 15 characters and the two line breaks make 17, so the comparison starts at
    // the description. If the heading were absent, npos + 17 would wrap to 16 and the texts would
    // simply differ.
    EXPECT_EQ(card.substr(card.find("(Special Class)\n\n") + 17), c.description) << c.klass << " " << c.level;
  }
  // Filling in the amount must work on a copy. Were the row itself changed, the first case would
  // leave 2400 in it and the second, at level 60, would have no placeholder to fill.
  EXPECT_EQ(SkillLibrary::getSkillInfo("skill_4000")->skill_description.toString(), "Heals [valamount] HP.")
      << "the catalogue keeps its placeholder";
}

// The class slot opens one box per enemy in place of the card, so visibility is checked for both.
TEST_F(BarTooltips, TheIntelligenceClassScoutsEveryEnemy) {
  Character::character_class = "skill_4002";
  // The values sit around the point where numbers are shortened: 10001 becomes 10.0k, while the
  // next enemy's 10000 is written in full. Shortened values keep one decimal, as in 12300 to
  // 12.3k.
  addEnemy(0, 12300, 20000, 10001, 10001);
  addEnemy(1, 800, 1000, 50, 10000);
  auto classButton = slot("skill_0");
  // The property marks the slot as the class button; the slot is otherwise the one that holds an
  // ordinary jutsu in the pointer test.
  classButton->setProperty("is_class", true);
  battle->part("actionBar")->setVisible(true);

  // The disabled case runs first, while the boxes are still hidden from the set-up, so a visible
  // box here could only come from this call.
  Character::battle_tooltip = false;
  BattleTooltip::showTooltip(*classButton);
  EXPECT_FALSE(scoutBox(0)->visible()) << "the setting off shows nothing";

  Character::battle_tooltip = true;
  BattleTooltip::showTooltip(*classButton);
  EXPECT_TRUE(scoutBox(0)->visible());
  EXPECT_EQ(text(scoutBox(0, "txt_hp")), "12.3k/20.0k");
  EXPECT_EQ(text(scoutBox(0, "txt_cp")), "10.0k/10.0k");
  EXPECT_TRUE(scoutBox(1)->visible());
  EXPECT_EQ(text(scoutBox(1, "txt_hp")), "800/1000");
  EXPECT_EQ(text(scoutBox(1, "txt_cp")), "50/10000");
  // No enemy stands in slot 2, so its box has nothing to show and stays hidden.
  EXPECT_FALSE(scoutBox(2)->visible());
  for (int n = 1; n <= 4; ++n) EXPECT_FALSE(scoutBox(0, "skill_" + std::to_string(n))->visible()) << "a monster's";
  EXPECT_FALSE(BattleTooltip::tooltip->visible()) << "no card";

  // Hiding has to close the scouting boxes as well as the card.
  BattleTooltip::hideTooltip();
  EXPECT_FALSE(scoutBox(0)->visible());
  EXPECT_FALSE(scoutBox(1)->visible());
}

// Here the slot's own listeners do the work, so a failure with correct texts points to the event
// wiring.
TEST_F(BarTooltips, ThePointerShowsTheCardAndAnyClickHidesIt) {
  auto jutsu = slot("skill_0");
  MouseEvent over { std::string(MouseEvent::ROLL_OVER) };
  jutsu->dispatchEvent(over);
  // A fatal check, since the lines after it dereference the card.
  ASSERT_TRUE(BattleTooltip::tooltip);
  EXPECT_EQ(BattleTooltip::tooltip->label(), BattleTooltip::buildText("skill_1", false, false, false, false));
  EXPECT_TRUE(BattleTooltip::tooltip->visible());
  MouseEvent out { std::string(MouseEvent::ROLL_OUT) };
  jutsu->dispatchEvent(out);
  EXPECT_FALSE(BattleTooltip::tooltip->visible());

  jutsu->dispatchEvent(over);
  // The clicked part is not the slot, so the card can't be closed by a listener on the slot alone.
  clickObject(battle->part("char_hpcp"));
  EXPECT_FALSE(BattleTooltip::tooltip->visible()) << "a click anywhere on the shell";

  // The click has just hidden the card, so it would be visible again only if this roll-over
  // ignored the setting.
  Character::battle_tooltip = false;
  jutsu->dispatchEvent(over);
  EXPECT_FALSE(BattleTooltip::tooltip->visible());
}

// One battle's instance going (the next battle's replaces it, or a static drops it at exit) leaves the shared
// card alone and stops listening on the shell; only destroy() releases the card.
TEST_F(BarTooltips, AnInstanceThatGoesLeavesTheSharedCardAndDestroyReleasesIt) {
  auto jutsu = slot("skill_0");
  MouseEvent over { std::string(MouseEvent::ROLL_OVER) };
  jutsu->dispatchEvent(over);
  auto card = BattleTooltip::tooltip;
  ASSERT_TRUE(card);
  ASSERT_TRUE(card->visible());

  // The new instance exists before the old one goes, the order in which one battle's tooltip
  // replaces another's.
  auto next = std::make_unique<BattleTooltip>(*shell);
  // Runs the destructor without destroy(), so the statics below must survive it.
  tooltips.reset();
  EXPECT_EQ(BattleTooltip::tooltip, card);
  EXPECT_NE(BattleTooltip::skill_library, nullptr);
  jutsu->dispatchEvent(over);
  clickObject(battle->part("char_hpcp"));
  EXPECT_FALSE(card->visible()) << "the instance left still hides the card on a click";

  // With the instance released explicitly, both statics must be null, not just the card.
  next->destroy();
  EXPECT_EQ(BattleTooltip::tooltip, nullptr);
  EXPECT_EQ(BattleTooltip::skill_library, nullptr);
}

}  // namespace
}  // namespace dw::test
