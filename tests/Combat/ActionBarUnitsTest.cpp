// The action bar of the real character units: made with the unit, set up from the character record the server
// sent with the skill movies of the placeholder art, and used by the computer control of an enemy player, whose
// turns count its cooldowns down.
#include <gtest/gtest.h>

#include "Combat/ActionsManager.h"
#include "Combat/SkillHandler.h"
#include "Storage/SkillLibrary.h"
#include "support/ListReads.h"
#include "support/UnitsBattleFixture.h"

namespace dw::test {
namespace {

using platform::Value;

class UnitBars : public UnitsWithSkillsTest {
 public:
  std::string slotItem(const std::string& name) {
    auto bar = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(
        BattleManager::getBattle()->part("actionBar"));
    auto slot = bar ? bar->getChildByName(name) : nullptr;
    const std::string* item = slot ? slot->property<std::string>("item_id") : nullptr;
    return item ? *item : "";
  }
};

TEST_F(UnitBars, TheCharacterUnitSetsUpItsBarFromItsRecord) {
  records = { { OWN_ID, record(OWN_ID, 10) } };
  records[OWN_ID]["character_sets"]["skills"] = "skill_1,skill_2";
  auto screen = openBattle("FRIENDLY", { "char_70001" }, {});
  ASSERT_TRUE(screen);
  BattleManager::startBattle();
  ASSERT_TRUE(waitFor([&] { return character("player", 0) != nullptr; }));
  auto own = character("player", 0);
  ASSERT_TRUE(own->actions_manager);
  ASSERT_TRUE(waitFor([&] { return own->isActionsManagerLoaded(); }));
  const auto& bar = *own->actions_manager;
  EXPECT_TRUE(bar.hasBar());
  ASSERT_EQ(bar.character_skills_mc.size(), 2u);
  EXPECT_EQ(slotItem("skill_0"), "skill_1");
  EXPECT_EQ(slotItem("skill_1"), "skill_2");
  EXPECT_EQ(slotItem("skill_2"), "");
}

TEST_F(UnitBars, AComputerControlledCharacterCastsFromItsBarAndItsCooldownCountsDown) {
  PM_PRNG seeded(7);
  BattleRollSource rolls(seeded);
  records = { { OWN_ID, record(OWN_ID, 10) }, { 80002, record(80002, 30) } };
  records.at(80002)["character_sets"]["skills"] = "skill_2";
  // Its defence script names the jutsu first, so that its first turn casts it.
  records.at(80002)["defense_setup"] = Value { { "order", Value::array({ "skill_2", "attack_01" }) } };
  auto screen = openBattle("FRIENDLY", { "char_70001" }, { "char_80002" });
  ASSERT_TRUE(screen);
  std::vector<int32_t> cooldownAtItsTurns;
  screen->onPlayerTurn = [&](const std::shared_ptr<Combatant>& unit, std::string_view) {
    if (unit->isCharacter() && unit->getPlayerTeam() == "enemy" && unit->actions_manager &&
        !unit->actions_manager->character_skills_mc.empty())
      cooldownAtItsTurns.push_back(ITEM_OF(unit->actions_manager->character_skills_mc, 0)->getCurrentCooldown());
    // Our own character passes its turns.
    if (unit->getPlayerTeam() == "player" && unit->actions_manager)
      if (auto b = BattleManager::getBattle()) b->scheduleTimeout(0, [unit] { unit->actions_manager->onDodgeTurn(); });
  };
  BattleManager::startBattle();
  ASSERT_TRUE(waitFor([&] { return character("enemy", 0) && character("enemy", 0)->isActionsManagerLoaded(); }));
  auto enemy = character("enemy", 0);
  EXPECT_FALSE(enemy->actions_manager->hasBar()) << "nobody controls it: no bar";
  auto own = character("player", 0);
  ASSERT_TRUE(own);
  own->health_manager->max_hp = own->health_manager->current_hp = 100000;
  ASSERT_TRUE(waitFor([&] { return cooldownAtItsTurns.size() >= 3; }, 20000));
  // Its first turn casts the jutsu (cooldown 2 from the clip's second frame), the next shows 1 left, then ready.
  EXPECT_EQ(cooldownAtItsTurns[0], 0);
  EXPECT_EQ(cooldownAtItsTurns[1], 1);
  EXPECT_EQ(cooldownAtItsTurns[2], 0);
  EXPECT_EQ(enemy->actions_manager->last_used_skill_mc, ITEM_OF(enemy->actions_manager->character_skills_mc, 0));
}

}  // namespace
}  // namespace dw::test
