// Cooldowns on the action bar: the count-down at the unit's turn start with its dimmed slots and remaining turns,
// the talent flags and locks, a unit without a bar, and each change the effects engine makes to the counters.
#include "ActionBarFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// Gives the player's unit three jutsu, two talents with cooldowns and one senjutsu, so that the
// tests can treat the bar as six counters in a fixed order. A talent with cooldown 0 is equipped
// too, but gets no counter.
class Cooldowns : public ActionBar {
 protected:
  void SetUp() override {
    ActionBar::SetUp();
    // The talent data has to be in place before the character is built and loaded from it. Only
    // the first two entries have a cooldown; skill_1013 turns up in the passive slot pass_0
    // instead.
    TalentSkillLevel::constructData(Value::parse(R"([
      {"id":"skill_1010:1","talent_skill_name":"Plain A","type":"extreme","cooldown":3,"skill_cooldown":3,
       "talent_skill_cp_cost":1,"anims":{"hit":[3]}},
      {"id":"skill_1059:1","talent_skill_name":"Exceptional","type":"extreme","cooldown":2,"skill_cooldown":2,
       "talent_skill_cp_cost":1,"anims":{"hit":[3]}},
      {"id":"skill_1013:1","talent_skill_name":"Quiet","type":"extreme","cooldown":0,"skill_cooldown":0}
    ])"));
    movies["skill_1059"] = skillMovie("skill_1059");
    Value equipped = sets({ "skill_1", "skill_2", "skill_3" });
    equipped["senjutsu_skills"] = Value::array({ "skill_3001" });
    lead = character(equipped, Value { { "char_talent_skills", "skill_1010:1,skill_1059:1,skill_1013:1" },
                                       { "char_senjutsu_skills", "skill_3001:1" } });
    loadAll();
    // These sizes fix the positions that the six-number lists below rely on. A failed ASSERT in
    // SetUp keeps the test body from running, so no test indexes into a list that came out too
    // short.
    ASSERT_TRUE(bar().all_loaded);
    ASSERT_EQ(bar().character_skills_mc.size(), 3u);
    ASSERT_EQ(bar().character_talent_skills_mc.size(), 2u);
    ASSERT_EQ(bar().character_senjutsu_skills_mc.size(), 1u);
  }
  ActionsManager& bar() { return *lead->actions_manager; }
  // A missing text field reads as "?", so it cannot pass for the empty text of a ready slot.
  std::string cdText(const std::string& name) {
    auto text = slot(name)->getChild<platform::display::TextField>("cdTxt");
    return text ? text->text() : "?";
  }
  // True only when the slot's holder carries the flag and it is false; a holder without the flag
  // counts as not dimmed.
  bool dimmed(const std::string& name) {
    auto holder = slot(name)->getChildByName("holder");
    const bool* enabled = holder ? holder->property<bool>("is_enabled") : nullptr;
    return enabled && !*enabled;
  }
  // Each of the three updates takes one turn off its own list as well as redrawing it, so calling
  // this twice means two turns.
  void turnStart() {
    bar().updateSkillsCooldownDisplay();
    bar().updateTalentSkillsCooldownDisplay();
    bar().updateSenjutsuSkillsCooldownDisplay();
  }
  // The counters of jutsu, talents and senjutsu, in that order.
  std::vector<int32_t> counters(const ActionsManager& of) {
    std::vector<int32_t> out;
    for (const auto* list :
         { &of.character_skills_mc, &of.character_talent_skills_mc, &of.character_senjutsu_skills_mc })
      for (const auto& handler : *list)
        if (handler) out.push_back(handler->getCurrentCooldown());
    return out;
  }
  // Fills the counters in the order in which counters() reads them and skips null handlers in the
  // same way, so a list written here reads back position by position. A shorter list leaves the
  // remaining counters as they were.
  void setCounters(const std::vector<int32_t>& values) {
    size_t i = 0;
    for (auto* list :
         { &bar().character_skills_mc, &bar().character_talent_skills_mc, &bar().character_senjutsu_skills_mc })
      for (auto& handler : *list)
        if (handler && i < values.size()) handler->setCurrentCooldown(values[i++]);
  }
  std::shared_ptr<BarUnit> lead;
};

TEST_F(Cooldowns, AJutsuCountsDownOneTurnAtATimeAndIsReadyAgainWithAnEmptyText) {
  // Its clip's second frame started the cooldown of 3 in turn 1.
  ITEM_OF(bar().character_skills_mc, 0)->setCurrentCooldown(3);
  // The texts after each of three turn starts, from a counter of 3. The slot is dimmed for "2" and
  // "1" and freed in the same turn start that empties the text.
  const char* shown[] = { "2", "1", "" };
  for (int turn = 0; turn < 3; ++turn) {
    SCOPED_TRACE("turn " + std::to_string(turn + 2));
    turnStart();
    EXPECT_EQ(cdText("skill_0"), shown[turn]);
    EXPECT_EQ(dimmed("skill_0"), turn < 2);
    EXPECT_EQ(cdText("skill_1"), "") << "a ready jutsu shows nothing";
    EXPECT_FALSE(dimmed("skill_1"));
  }
  // A fourth turn start on a counter already at 0 checks that it does not go negative.
  turnStart();
  EXPECT_EQ(ITEM_OF(bar().character_skills_mc, 0)->getCurrentCooldown(), 0) << "never below 0";
}

// Both lists start at 2, so the first turn start shows "1" on a dimmed slot and the second clears
// the text and the dimming together.
TEST_F(Cooldowns, TalentsAndSenjutsuCountDownInTheirSlots) {
  ITEM_OF(bar().character_talent_skills_mc, 0)->setCurrentCooldown(2);
  ITEM_OF(bar().character_senjutsu_skills_mc, 0)->setCurrentCooldown(2);
  turnStart();
  EXPECT_EQ(cdText("bl_0"), "1");
  EXPECT_TRUE(dimmed("bl_0"));
  EXPECT_EQ(cdText("senjutsu_0"), "1");
  EXPECT_TRUE(dimmed("senjutsu_0"));
  turnStart();
  EXPECT_EQ(cdText("bl_0"), "");
  EXPECT_FALSE(dimmed("bl_0"));
  EXPECT_EQ(cdText("senjutsu_0"), "");
  EXPECT_FALSE(dimmed("senjutsu_0"));
}

// Index 1 is skill_1059. Its counter goes from 2 to 1 and then 0, and can_use_talent_skill turns
// true only at 0, together with the slot's own dimming.
TEST_F(Cooldowns, TheExceptionalTalentIsUsableOnlyWhileReady) {
  auto exceptional = ITEM_OF(bar().character_talent_skills_mc, 1);
  exceptional->setCurrentCooldown(2);
  turnStart();
  EXPECT_FALSE(bar().can_use_talent_skill);
  EXPECT_TRUE(dimmed("bl_1"));
  turnStart();
  EXPECT_TRUE(bar().can_use_talent_skill);
  EXPECT_FALSE(dimmed("bl_1"));
}

// Locks one talent with a counter and one passive. The counter of skill_1010 stays at 0, so its
// dimming can come only from the lock, and the untouched neighbour bl_1 shows that the lock goes
// by skill.
TEST_F(Cooldowns, ALockedTalentStaysDimmedWithItsPassiveIcons) {
  BattleVars::lockTalent("player", 0, "skill_1010");
  BattleVars::lockTalent("player", 0, "skill_1013");
  turnStart();
  EXPECT_EQ(ITEM_OF(bar().character_talent_skills_mc, 0)->getCurrentCooldown(), 0);
  EXPECT_TRUE(dimmed("bl_0")) << "locked, though ready";
  EXPECT_FALSE(dimmed("bl_1"));
  EXPECT_EQ(itemOf("pass_0"), "skill_1013");
  EXPECT_TRUE(dimmed("pass_0"));
  // The locks are static and would carry over into later tests of the same process. The checks
  // above are EXPECTs, which do not end the test, so this line is reached even when one fails.
  BattleVars::LOCKED_TALENTS.clear();
}

// The enemy has one jutsu, one talent and no senjutsu, so its counters form a list of two, and
// both go from 2 to 1. The senjutsu update runs on an empty list.
TEST_F(Cooldowns, AUnitWithoutABarCountsDownItsTalentsToo) {
  auto enemy =
      character(sets({ "skill_1" }), Value { { "char_talent_skills", "skill_1010:1" } }, 0, Value::object(), "enemy");
  loadAll();
  auto& other = *enemy->actions_manager;
  ASSERT_FALSE(other.hasBar());
  ITEM_OF(other.character_skills_mc, 0)->setCurrentCooldown(2);
  ITEM_OF(other.character_talent_skills_mc, 0)->setCurrentCooldown(2);
  other.updateSkillsCooldownDisplay();
  other.updateTalentSkillsCooldownDisplay();
  other.updateSenjutsuSkillsCooldownDisplay();
  EXPECT_EQ(counters(other), (std::vector<int32_t> { 1, 1 }));
  // slot() reads the player's bar, where skill_0 was never put on cooldown; any text here would
  // have come from the enemy's update.
  EXPECT_EQ(cdText("skill_0"), "") << "the player's bar is not touched";
}

// Amounts are not all stored alike: setCooldownFromEffect(2) leaves 3, one more than asked, while
// setCooldown(3) leaves exactly 3. Rewinding by 5 turns 2, 4 and 9 into 0, 0 and 4, stopping at 0.
// With both flags set, rewindCooldown reaches the talents, but the senjutsu keeps its 2.
TEST_F(Cooldowns, EffectsChangeTheCountersByTheirRules) {
  // Jutsu skill_1 (Wind), skill_2 (Fire), skill_3 (Earth, a taijutsu's type 6 in the catalogue); talents skill_1010
  // and skill_1059; senjutsu skill_3001.
  struct Case {
    const char* name;
    std::vector<int32_t> before;
    // Runs against the live bar. The random reduction repeats only until the counter moves from 3,
    // so its 2 comes off once and leaves 1, however many draws land on a ready jutsu first.
    std::function<void(ActionsManager&)> change;
    std::vector<int32_t> after;
  } cases[] = {
    { "set_all_cooldown 2",
      { 0, 0, 0, 0, 0, 0 },
      [](ActionsManager& b) { b.setCooldownFromEffect(2, "Add Cooldown"); },
      { 3, 3, 3, 3, 3, 3 } },
    { "rewind 5, jutsu only",
      { 2, 4, 9, 2, 2, 2 },
      [](ActionsManager& b) { b.rewindCooldown(5); },
      { 0, 0, 4, 2, 2, 2 } },
    { "rewind 1, jutsu and talents",
      { 2, 0, 1, 2, 1, 2 },
      [](ActionsManager& b) { b.rewindCooldown(1, true, true); },
      { 1, 0, 0, 1, 0, 2 } },
    { "random reduction with every jutsu ready",
      { 0, 0, 0, 2, 2, 2 },
      [](ActionsManager& b) { b.reduceRandomSkillCoolDown(1); },
      { 0, 0, 0, 2, 2, 2 } },
    { "random reduction of the one cooling down",
      { 0, 3, 0, 0, 0, 0 },
      [](ActionsManager& b) {
        // Enough tries to find it whatever the draws.
        for (int i = 0; i < 20 && ITEM_OF(b.character_skills_mc, 1)->getCurrentCooldown() == 3; ++i)
          b.reduceRandomSkillCoolDown(2);
      },
      { 0, 1, 0, 0, 0, 0 } },
    { "Wind jutsu lowered",
      { 2, 2, 2, 2, 2, 2 },
      [](ActionsManager& b) { b.reduceElementSkillsCD(1, 1); },
      { 1, 2, 2, 2, 2, 2 } },
    { "no element, no change",
      { 2, 2, 2, 2, 2, 2 },
      [](ActionsManager& b) { b.reduceElementSkillsCD(1, 0); },
      { 2, 2, 2, 2, 2, 2 } },
    { "Fire jutsu lengthened",
      { 0, 0, 0, 0, 0, 0 },
      [](ActionsManager& b) { b.increaseSkillTypeCds(2, 2); },
      { 0, 2, 0, 0, 0, 0 } },
    { "every jutsu lengthened",
      { 1, 0, 0, 0, 0, 0 },
      [](ActionsManager& b) { b.viceRapidCooldown(3, "Cooldown + "); },
      { 4, 3, 3, 0, 0, 0 } },
    { "one jutsu by id",
      { 0, 0, 0, 0, 0, 0 },
      [](ActionsManager& b) { b.setCooldown(3, "skill_2"); },
      { 0, 3, 0, 0, 0, 0 } },
  };
  // All six counters are written again before each change, so the cases do not depend on their
  // order, and comparing the whole list also catches a change to a skill that should have been
  // left alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setCounters(c.before);
    c.change(bar());
    EXPECT_EQ(counters(bar()), c.after);
  }
}

TEST_F(Cooldowns, DrawnChangesLandOnExactlyOneSkill) {
  // The skill is drawn at random, so the rounds repeat and check how many counters changed, not
  // which one.
  for (int i = 0; i < 10; ++i) {
    setCounters({ 0, 0, 0, 0, 0, 0 });
    bar().randomOblivion(2, "Oblivion");
    auto after = counters(bar());
    // Counts only the first three positions, the jutsu. Together with the five zeros required
    // next, this shows that no talent or senjutsu was hit.
    EXPECT_EQ(std::count(after.begin(), after.begin() + 3, 2), 1) << "one jutsu, by 2";
    EXPECT_EQ(std::count(after.begin(), after.end(), 0), 5);
    setCounters({ 0, 0, 0, 0, 0, 0 });
    bar().setSingleCooldownFromEffect(1, "Add Cooldown");
    after = counters(bar());
    // An amount of 1 is stored as 2, and here the count covers the whole list, since the draw may
    // fall on a talent or the senjutsu as well.
    EXPECT_EQ(std::count(after.begin(), after.end(), 2), 1) << "one of all, by its amount and one more";
    EXPECT_EQ(std::count(after.begin(), after.end(), 0), 5);
  }
}

// The effect redraws the slots by itself: "3" is there before any turn start. If that redraw went
// through the counting updates, the text would already read "2"; the real turn start then brings
// jutsu and talents to "2".
TEST_F(Cooldowns, ARefreshShowsTheNewCountersWithoutCountingDown) {
  setCounters({ 0, 0, 0, 0, 0, 0 });
  bar().setCooldownFromEffect(2, "Add Cooldown");
  EXPECT_EQ(cdText("skill_0"), "3");
  EXPECT_TRUE(dimmed("skill_2"));
  turnStart();
  EXPECT_EQ(cdText("skill_0"), "2");
  EXPECT_EQ(cdText("bl_0"), "2");
}

}  // namespace
}  // namespace dw::test
