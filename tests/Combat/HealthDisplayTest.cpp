// What a unit's health looks like on the battle screen: name plates by record shape, HP bars (empty at a maximum
// of 0), the shield overlays, the lead's status panel and the values carried over from the previous battle.
#include "support/BattleFixture.h"

#include "Combat/HealthDisplay.h"
#include "platform/display/TextField.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::TextField;

// Every test opens its own battle here, places units through place(), drives their health_manager
// and then reads the resulting display objects back by path. The read helpers return a marker
// value instead of crashing when a part is missing, so a failed lookup shows up as a failed
// comparison.
class HealthDisplays : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    battle = openBattle("MISSION", {}, {});
    battle->linkUnits();
  }
  // A pet is placed under the team name with "_pet" added, while the unit itself keeps the plain
  // team, so place("player", 0, UnitKind::Pet) is drawn in charPetMc_0 and not in charMc_0. Place
  // a unit before filling it, because its holder is found through the battle. Placing a second
  // unit in a slot reuses the holder of the first.
  std::shared_ptr<FieldUnit> place(const std::string& team, int slot, UnitKind kind) {
    auto unit = std::make_shared<FieldUnit>(kind, team, slot, team + std::to_string(slot));
    units.push_back(unit);
    battle->placeUnit(kind == UnitKind::Pet ? team + "_pet" : team, slot, unit,
                      std::make_shared<platform::display::Sprite>());
    return unit;
  }
  // The text before the first dot names a part of the battle, and every further piece names a
  // child inside the one before it: "charMc_0.nameTxt" takes the part charMc_0 and looks up its
  // child nameTxt. A part that is not there gives null. The path needs at least one dot, since
  // without one the whole text would serve both as the part and as the child's name.
  std::shared_ptr<DisplayObject> in(const std::string& path) {
    const auto dot = path.find('.');
    auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(battle->part(path.substr(0, dot)));
    std::string rest = path.substr(dot + 1);
    std::shared_ptr<DisplayObject> found;
    while (holder) {
      const auto next = rest.find('.');
      found = holder->getChildByName(rest.substr(0, next));
      // The last piece has been looked up, so the result stays as it is. It need not be a
      // container, which is why the loop ends before the cast below.
      if (next == std::string::npos) break;
      holder = std::dynamic_pointer_cast<DisplayObjectContainer>(found);
      rest = rest.substr(next + 1);
    }
    return found;
  }
  std::string textAt(const std::string& path) {
    auto field = std::dynamic_pointer_cast<TextField>(in(path));
    return field ? field->text() : "<none>";
  }
  // A missing object reads as -1, so a check for an empty bar at 0 cannot pass just because the
  // bar was not found.
  double scaleAt(const std::string& path) {
    auto object = in(path);
    return object ? object->scaleX() : -1;
  }
  // The overlays are read from a named property of the holder, not from its child list. Null means
  // that no overlay has been stored there yet, while a hidden overlay is still returned.
  std::shared_ptr<DisplayObject> kept(const std::string& holder, const char* name) {
    auto* value = battle->part(holder)->property<std::shared_ptr<DisplayObject>>(name);
    return value ? *value : nullptr;
  }
  std::shared_ptr<Battle> battle;
};

// All four units take slot 0. The NPC comes last and goes into charMc_0, the holder the character
// was drawn in, so its plate also has to replace the text "Lv.12 Rin".
TEST_F(HealthDisplays, EachRecordShapeHasItsNamePlate) {
  struct Case {
    const char* team;
    UnitKind kind;
    const char* record;
    const char* field;
    const char* plate;
  } cases[] = {
    { "player", UnitKind::Character,
      R"({"character_level":12,"character_name":"Rin","character_rank":3,"character_id":7,"character_hp":900})",
      "charMc_0.nameTxt", "Lv.12 Rin" },
    { "player", UnitKind::Pet, R"({"pet_level":4,"pet_name":"Kiba","pet_hp":300,"pet_cp":50})", "charPetMc_0.txtmc",
      "Lv.4 Kiba" },
    { "enemy", UnitKind::Enemy, R"({"enemy_level":20,"enemy_name":"Bandit","enemy_hp":1500})", "enemyMc_0.nameTxt",
      "Lv.20 Bandit" },
    { "player", UnitKind::Npc, R"({"npc_level":9,"npc_name":"Guard","npc_rank":2,"npc_hp":400})", "charMc_0.nameTxt",
      "Lv.9 Guard" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plate);
    auto unit = place(c.team, 0, c.kind);
    // Hidden on purpose before the fill, so the visibility check below can pass only if fillHealth
    // shows the holder itself.
    battle->part(std::string(c.field).substr(0, std::string(c.field).find('.')))->setVisible(false);
    unit->health_manager->fillHealth(Value::parse(c.record));
    EXPECT_EQ(textAt(c.field), c.plate);
    EXPECT_TRUE(battle->part(std::string(c.field).substr(0, std::string(c.field).find('.')))->visible());
  }
  // The enemy's rank clip is hidden; a character's and an NPC's show their rank's frame.
  EXPECT_FALSE(in("enemyMc_0.rankMC")->visible());
}

// The last two cases have a maximum of 0, where a plain division would give no number for 0/0 and
// infinity for 30/0. Both must draw an empty bar.
TEST_F(HealthDisplays, TheHpBarIsValueOverMaximumAndEmptyAtAMaximumOfZero) {
  struct Case {
    int hp, max;
    double scale;
  } cases[] = { { 500, 1000, 0.5 }, { 1000, 1000, 1 }, { 0, 1000, 0 }, { 0, 0, 0 }, { 30, 0, 0 } };
  auto enemy = place("enemy", 1, UnitKind::Enemy);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hp) + "/" + std::to_string(c.max));
    // The fields are written directly, so nothing is redrawn until updateHealthBar, which has to
    // work from the values as they stand then.
    enemy->health_manager->max_hp = c.max;
    enemy->health_manager->current_hp = c.hp;
    enemy->health_manager->updateHealthBar();
    EXPECT_DOUBLE_EQ(scaleAt("enemyMc_1.hpBar"), c.scale);
  }
}

TEST_F(HealthDisplays, TheShieldOverlayCoversItsShareOfTheWholeBarEvenWhenTheBarIsEmpty) {
  auto unit = place("enemy", 0, UnitKind::Enemy);
  auto& health = *unit->health_manager;
  health.fillHealth(Value::parse(R"({"enemy_level":1,"enemy_name":"A","enemy_hp":1000})"));
  // Taken straight after the fill, while the bar is full. The cases below shrink the bar to a
  // width of 0, so measuring it later would give a different base.
  const double fullWidth = in("enemyMc_0.hpBar")->width();
  // With a width of 0 every expected share would also be 0, and the width checks below would prove
  // nothing.
  ASSERT_GT(fullWidth, 0);
  struct Case {
    int hp, shield;
    double share;
    bool shown;
  } cases[] = { { 1000, 300, 0.3, true }, { 0, 300, 0.3, true }, { 1000, 2000, 1, true }, { 500, 0, 0, false } };
  for (const Case& c : cases) {
    SCOPED_TRACE("hp " + std::to_string(c.hp) + " shield " + std::to_string(c.shield));
    health.current_hp = c.hp;
    health.amount_shield = c.shield;
    health.updateHealthBar();
    auto overlay = kept("enemyMc_0", "_shieldBar");
    // The overlay must exist in the case without a shield too: it is hidden then, not removed from
    // the holder.
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->visible(), c.shown);
    if (c.shown) { EXPECT_NEAR(overlay->width(), fullWidth * c.share, 0.01); }
  }
  // One overlay, made once and reused.
  EXPECT_EQ(kept("enemyMc_0", "_shieldBar"), kept("enemyMc_0", "_shieldBar"));
}

TEST_F(HealthDisplays, TheCpBorderShowsWhileACpShieldLastsAndIsKeptAfter) {
  auto unit = place("player", 1, UnitKind::Character);
  unit->health_manager->fillHealth(Value::parse(R"({"character_level":5,"character_name":"B","character_hp":800})"));
  // No border is made for a unit that has had no CP shield, so the property is still absent after
  // the fill.
  EXPECT_FALSE(kept("charMc_1", "_cpBorder"));
  auto& effects = *unit->effects_manager;
  effects.pushBuff(makeEffectRecord({ { "effect", "cp_shield" }, { "duration", 2 }, { "type", "Buff" } }));
  unit->health_manager->updateHealthBar();
  auto border = kept("charMc_1", "_cpBorder");
  ASSERT_TRUE(border);
  EXPECT_TRUE(border->visible());
  // The effect is removed behind the display's back. The border follows at the next redraw, which
  // is why updateHealthBar is called again.
  effects.editBuffs([](EffectList& buffs) { buffs.clear(); });
  unit->health_manager->updateHealthBar();
  EXPECT_EQ(kept("charMc_1", "_cpBorder"), border);
  EXPECT_FALSE(border->visible());
}

// The overlays are drawn to the whole bar, measured while it could be: a CP border that comes while the bar stands
// empty is as wide as one that comes while it is full, and neither changes as the bar drains or fills again.
TEST_F(HealthDisplays, TheCpBorderCoversTheWholeBarWhenItComesWhileTheBarIsEmpty) {
  // The three borders come at a full bar, an empty one and one drawn at 1 of 1000, each in its own
  // slot so that no holder already has a border from an earlier case.
  struct Case {
    int slot;
    int hpWhenItComes;
  } cases[] = { { 0, 1000 }, { 1, 0 }, { 2, 1 } };
  std::vector<double> widths;
  for (const Case& c : cases) {
    SCOPED_TRACE("hp " + std::to_string(c.hpWhenItComes));
    auto unit = place("enemy", c.slot, UnitKind::Enemy);
    auto& health = *unit->health_manager;
    health.fillHealth(Value::parse(R"({"enemy_level":1,"enemy_name":"A","enemy_hp":1000})"));
    health.current_hp = c.hpWhenItComes;
    // Draws the bar at its reduced scale before the effect arrives, so the border is first made
    // while the bar is already at that scale.
    health.updateHealthBar();
    unit->effects_manager->pushBuff(
        makeEffectRecord({ { "effect", "cp_shield" }, { "duration", 2 }, { "type", "Buff" } }));
    health.updateHealthBar();
    const std::string holder = "enemyMc_" + std::to_string(c.slot);
    auto border = kept(holder, "_cpBorder");
    ASSERT_TRUE(border);
    EXPECT_TRUE(border->visible());
    widths.push_back(border->width());
    // Drains the bar, fills it partly and then fully. The border must keep the exact width it was
    // made with, and stay the same object, through all three redraws.
    for (int hp : { 0, 400, 1000 }) {
      health.current_hp = hp;
      health.updateHealthBar();
      EXPECT_EQ(border->width(), LAST_OF(widths)) << "at hp " << hp;
      EXPECT_EQ(kept(holder, "_cpBorder"), border);
    }
  }
  // The last redraw of each case left its bar at 1000 of 1000, so this compares the border with
  // the bar at full width.
  EXPECT_GE(ITEM_OF(widths, 0), in("enemyMc_0.hpBar")->width());
  EXPECT_EQ(ITEM_OF(widths, 1), ITEM_OF(widths, 0));
  // The other two widths must match exactly. This one gets a tiny tolerance, as a measurement at
  // such a small scale can carry a rounding error.
  EXPECT_NEAR(ITEM_OF(widths, 2), ITEM_OF(widths, 0), 1e-9) << "measured at a scale of 0.001";
}

TEST_F(HealthDisplays, TheLeadsPanelShowsTheRecordThenTheLiveValues) {
  auto lead = place("player", 0, UnitKind::Character);
  auto mate = place("player", 1, UnitKind::Character);
  // Entries are matched to the team by slot, so the single one belongs to the lead in slot 0 and
  // the mate in slot 1 carries nothing. It has to be in place before fillHealth, which applies it.
  shell->remainingStatus = { Value { { "remaining_hp", 400 }, { "remaining_cp", 90 }, { "remaining_sp", 60 } } };
  const Value record = Value::parse(R"({"character_level":10,"character_name":"Rin","character_id":3,
      "character_hp":1000,"character_cp":200,"character_sp":100,"character_max_hp":1000,"character_max_cp":200,
      "character_max_sp":100,"character_xp":50})");
  // The mate is filled first, while the panel is still blank. After the lead's fill the panel
  // would hold text either way, and the check could not show that a teammate leaves it alone.
  mate->health_manager->fillHealth(record);
  EXPECT_EQ(textAt("char_hpcp.txt_hp"), "") << "a teammate's values stay off the lead's panel";
  lead->health_manager->fillHealth(record);
  // Filled from the record (after the carry-over wrote the carried values into it), SP shown as 0.
  EXPECT_EQ(textAt("char_hpcp.txt_hp"), "400/1000");
  EXPECT_EQ(textAt("char_hpcp.txt_cp"), "90/200");
  EXPECT_EQ(textAt("char_hpcp.txt_sp"), "0/100");
  EXPECT_EQ(textAt("char_hpcp.txt_lvl"), "10");
  EXPECT_EQ(textAt("char_hpcp.txt_name"), "Rin");
  // The bar uses the carried HP against the record's maximum: 400 / 1000 = 0.4.
  EXPECT_DOUBLE_EQ(scaleAt("char_hpcp.hpBar"), 0.4);
  EXPECT_DOUBLE_EQ(scaleAt("char_hpcp.spBar"), 0);
  // The next redraw shows the carried SP.
  lead->health_manager->updateHealthBar();
  EXPECT_EQ(textAt("char_hpcp.txt_sp"), "60/100");
  EXPECT_DOUBLE_EQ(scaleAt("char_hpcp.spBar"), 0.6);
  // A character without sage points: the SP bar is empty, not undefined.
  lead->health_manager->max_sp = 0;
  // Both values are 0 now, so the bar would be 0/0 without a case of its own.
  lead->health_manager->current_sp = 0;
  lead->health_manager->updateHealthBar();
  EXPECT_DOUBLE_EQ(scaleAt("char_hpcp.spBar"), 0);
}

// The first record carries a living unit with both flags set, the second a dead one with both
// cleared. Each fill must take the record of its own slot and leave the other's flags alone.
TEST_F(HealthDisplays, CarriedValuesReplaceTheFreshOnesAndACarriedDeathPlaysAtOnce) {
  auto first = place("player", 0, UnitKind::Character);
  auto second = place("player", 1, UnitKind::Character);
  shell->remainingStatus = {
    Value { { "remaining_hp", 250.7 },
            { "remaining_cp", 30 },
            { "remaining_sp", 5 },
            { "remaining_eom", true },
            { "remaining_unyielding", true } },
    Value { { "remaining_hp", 0 },
            { "remaining_cp", 0 },
            { "remaining_sp", 0 },
            { "remaining_eom", false },
            { "remaining_unyielding", false } },
  };
  const Value record = Value::parse(R"({"character_level":3,"character_name":"C","character_hp":600,
      "character_cp":100,"character_sp":0})");
  first->health_manager->fillHealth(record);
  second->health_manager->fillHealth(record);
  // Carried HP is cut to a whole number, not rounded: 250.7 becomes 250.
  EXPECT_EQ(first->health_manager->current_hp, 250);
  EXPECT_EQ(first->health_manager->current_cp, 30);
  EXPECT_EQ(first->health_manager->current_sp, 5);
  // The maximum still comes from the fresh record, which has no separate maximum field. It must
  // not shrink to the carried 250.
  EXPECT_EQ(first->health_manager->max_hp, 600);
  // The carried value is written into the unit's stored record as well, so later readers of
  // player_info see 250 and not the fresh 600.
  EXPECT_EQ(platform::getInt(first->health_manager->player_info, "character_hp"), 250);
  EXPECT_TRUE(ITEM_OF(BattleVars::CHARACTER_REVIVED, 0));
  EXPECT_TRUE(first->unyielding_mode);
  EXPECT_TRUE(second->isDead());
  // The dead animation is already marked as played after the fill alone; no hit or redraw is
  // needed to set it off.
  EXPECT_TRUE(second->health_manager->played_dead_animation);
  EXPECT_FALSE(ITEM_OF(BattleVars::CHARACTER_REVIVED, 1));
  EXPECT_DOUBLE_EQ(scaleAt("charMc_1.hpBar"), 0);
}

// A team with a gap carries a null in the gap's place: the unit of the third slot takes the third record, and the
// unit that fills the gap next time starts fresh.
TEST_F(HealthDisplays, ACarriedGapKeepsEveryLaterSlotOnItsOwnRecord) {
  auto lead = place("player", 0, UnitKind::Character);
  auto mate = place("player", 1, UnitKind::Character);
  auto third = place("player", 2, UnitKind::Character);
  // The null in the middle is what holds the third entry at index 2. Without it, 120 would slide
  // to the mate in slot 1 and the third unit would start fresh at 600.
  shell->remainingStatus = { Value { { "remaining_hp", 300 } }, Value(), Value { { "remaining_hp", 120 } } };
  const Value record = Value::parse(R"({"character_level":3,"character_name":"C","character_hp":600,
      "character_cp":100,"character_sp":0})");
  for (auto& unit : { lead, mate, third }) unit->health_manager->fillHealth(record);
  EXPECT_EQ(lead->health_manager->current_hp, 300);
  EXPECT_EQ(mate->health_manager->current_hp, 600) << "the gap's record is no record";
  EXPECT_EQ(third->health_manager->current_hp, 120);
}

// A redraw draws to the parts the art has at that moment: a bar or a figure put in place of another is the one that
// changes, and the one taken out keeps what it showed. One shield overlay per holder, whichever unit draws to it.
TEST_F(HealthDisplays, ARedrawFollowsThePartsTheArtHasNow) {
  auto lead = place("player", 0, UnitKind::Character);
  auto& health = *lead->health_manager;
  health.fillHealth(Value::parse(R"({"character_level":3,"character_name":"Rin","character_hp":1000,
      "character_cp":200,"character_max_hp":1000,"character_max_cp":200})"));
  health.current_hp = 500;
  health.updateHealthBar();
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(battle->part("charMc_0"));
  auto panel = std::dynamic_pointer_cast<DisplayObjectContainer>(battle->part("char_hpcp"));
  ASSERT_TRUE(holder && panel);
  // These pointers keep the old parts alive after they leave the holder or lose their name, so the
  // test can still read what they last showed.
  auto oldBar = holder->getChildByName("hpBar");
  auto oldText = std::dynamic_pointer_cast<TextField>(panel->getChildByName("txt_hp"));
  ASSERT_TRUE(oldBar && oldText);
  EXPECT_DOUBLE_EQ(oldBar->scaleX(), 0.5);
  EXPECT_EQ(oldText->text(), "500/1000");

  // The bar is swapped by removing it, the text below by renaming it. The renamed field stays in
  // the panel, so only a fresh lookup by name tells the two fields apart.
  holder->removeChild(oldBar.get());
  auto newBar = std::make_shared<platform::display::Sprite>();
  newBar->setName("hpBar");
  holder->addChild(newBar);
  oldText->setName("txt_old");
  auto newText = std::make_shared<TextField>();
  newText->setName("txt_hp");
  panel->addChild(newText);
  health.current_hp = 250;
  health.updateHealthBar();
  // The new bar takes 250 / 1000 = 0.25, while the old one stays at the 0.5 of the redraw before
  // the swap.
  EXPECT_DOUBLE_EQ(newBar->scaleX(), 0.25);
  EXPECT_DOUBLE_EQ(oldBar->scaleX(), 0.5);
  EXPECT_EQ(newText->text(), "250/1000");
  EXPECT_EQ(oldText->text(), "500/1000");

  // Another unit placed in the holder draws to the same overlay as the first.
  health.amount_shield = 300;
  health.updateHealthBar();
  auto overlay = kept("charMc_0", "_shieldBar");
  ASSERT_TRUE(overlay);
  EXPECT_TRUE(overlay->visible());
  // The second unit takes the same slot, and with it the holder charMc_0 that already keeps an
  // overlay. With a shield of 0 it must hide that overlay instead of making a second one.
  auto next = place("player", 0, UnitKind::Character);
  next->health_manager->fillHealth(Value::parse(R"({"character_level":3,"character_name":"Ao","character_hp":800})"));
  next->health_manager->amount_shield = 0;
  next->health_manager->updateHealthBar();
  EXPECT_EQ(kept("charMc_0", "_shieldBar"), overlay);
  EXPECT_FALSE(overlay->visible());
}

// Each lookup accepts the plain team and the "_pet" team. The unit holder follows the team as
// given, the pet holder is the same for both forms, and the effect holder leads from a pet back to
// its owner: "enemy_pet" in slot 1 gives enemyMc_1.
TEST_F(HealthDisplays, HolderNamesFollowTheTeam) {
  struct Case {
    const char* team;
    const char* unit;
    const char* pet;
    const char* owner;
  } cases[] = {
    { "player", "charMc_1", "charPetMc_1", "charMc_1" },
    { "player_pet", "charPetMc_1", "charPetMc_1", "charMc_1" },
    { "enemy", "enemyMc_1", "enemyPetMc_1", "enemyMc_1" },
    { "enemy_pet", "enemyPetMc_1", "enemyPetMc_1", "enemyMc_1" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.team);
    EXPECT_EQ(HealthDisplay::getUnitHolder(c.team, 1), c.unit);
    EXPECT_EQ(HealthDisplay::getPetHolder(c.team, 1), c.pet);
    EXPECT_EQ(HealthDisplay::getCharacterForDisplayEffect(c.team, 1), c.owner);
  }
}

}  // namespace
}  // namespace dw::test
