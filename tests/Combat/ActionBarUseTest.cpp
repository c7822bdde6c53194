// Using skills from the action bar: every use rule's refusal and its message, what a cast spends, the fallbacks of
// calls by code, and a jutsu cast from the bar whose hit lands on its hit frame before the turn ends.
#include "ActionBarFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

class SkillUse : public ActionBar {
 public:
  void SetUp() override {
    ActionBar::SetUp();
    Value equipped = sets({ "skill_1", "skill_3", "skill_4" });
    equipped["senjutsu_skills"] = Value::array({ "skill_3001" });
    lead = character(equipped,
                     Value { { "char_talent_skills", "skill_1010:1,skill_1029:1,skill_1005:1,skill_1018:1" },
                             { "char_senjutsu_skills", "skill_3001:1" } },
                     0, Value { { "character_class", "skill_4000" } });
    mate = character(sets({}), Value::object(), 1);
    loadAll();
    ASSERT_TRUE(lead->actions_manager->all_loaded);
    reset();
  }
  // Every case starts from a ready, rich, unaffected lead on its own open turn.
  void reset() {
    auto& bar = *lead->actions_manager;
    lead->effects_manager->editBuffs([](EffectList& buffs) { buffs.clear(); });
    lead->effects_manager->editDebuffs([](EffectList& debuffs) { debuffs.clear(); });
    lead->health_manager->current_cp = 500;
    lead->health_manager->current_sp = 0;
    lead->IS_CHAOS = false;
    for (auto* list : { &bar.character_skills_mc, &bar.character_talent_skills_mc, &bar.character_senjutsu_skills_mc })
      for (auto& handler : *list)
        if (handler) handler->setCurrentCooldown(0);
    for (const char* name : { "skill_0", "bl_0", "bl_1", "bl_2", "bl_3", "senjutsu_0", "btnClassSkill_1" })
      slot(name)->deleteProperty("enabled");
    BattleVars::CHARACTER_REVIVED = {};
    BattleVars::CHARACTER_TEAM_REVIVED = {};
    BattleVars::LOCKED_TALENTS.clear();
    mate->health_manager->current_hp = 100;
    battle->character_team_players = { lead, mate };
    lead->journal.clear();
    lead->actions_manager->setActionBarVisible(true);
    BattleTimer::startTurnTimer();
    takeMessages();
  }
  void give(const std::string& effect) {
    lead->effects_manager->pushDebuff(
        makeEffectRecord({ { "effect", effect }, { "duration", 2 }, { "type", "Debuff" } }));
  }
  ActionsManager& bar() { return *lead->actions_manager; }
  std::shared_ptr<BarUnit> lead, mate;
};

TEST_F(SkillUse, EachUseRuleRefusesAClickWithItsMessageAndSpendsNothing) {
  struct Case {
    const char* slot;
    std::function<void(SkillUse&)> arrange;
    const char* message;
  };
  auto cooling = [](std::vector<ActionsManager::HandlerPtr> ActionsManager::*list, int i) {
    // one turn left: the last turn of a cooldown still refuses
    return [list, i](SkillUse& t) { (t.bar().*list)[static_cast<size_t>(i)]->setCurrentCooldown(1); };
  };
  auto dim = [](const char* name) { return [name](SkillUse& t) { t.slot(name)->setProperty("enabled", false); }; };
  auto under = [](const char* effect) { return [effect](SkillUse& t) { t.give(effect); }; };
  const Case cases[] = {
    { "skill_0", dim("skill_0"), "Cannot use any skill" },
    { "skill_0", cooling(&ActionsManager::character_skills_mc, 0), "Skill is under cooldown" },
    { "skill_0", [](SkillUse& t) { t.lead->health_manager->current_cp = 5; }, "Not enough chakra" },
    { "skill_0", under("restriction"), "Cannot use that while restricted." },
    { "skill_0", under("meridian_seal"), "Cannot use that while under Meridian Seal." },
    { "bl_0", dim("bl_0"), "Cannot use any skill" },
    { "bl_0", [](SkillUse&) { BattleVars::lockTalent("player", 0, "skill_1010"); },
      "This talent is sealed for the rest of this battle.." },
    { "bl_0", under("snake_mark"), "Cannot use Talent and Senjutsu under Snake Mark" },
    { "bl_2", [](SkillUse&) {}, "This skill requires extreme mode!" },
    { "bl_0", under("barrier"), "Under barrier!" },
    { "bl_0", under("tease"), "Under Tease!" },
    { "bl_3", [](SkillUse&) { ITEM_OF(BattleVars::CHARACTER_REVIVED, 0) = true; },
      "Died once, cannot use Eye of Mirror for this battle.." },
    { "bl_0", under("unyielding"), "Cannot use any skill, under Unyielding Effect" },
    { "bl_1", [](SkillUse& t) { t.battle->character_team_players = { t.lead }; },
      "Cannot Revive, Teammates not found!" },
    { "bl_1", [](SkillUse&) {}, "A teammate needs to die in order to use this skill!" },
    { "bl_1",
      [](SkillUse& t) {
        t.mate->die();
        ITEM_OF(BattleVars::CHARACTER_TEAM_REVIVED, 0) = true;
      },
      "Died once, cannot use Orochi for this battle.." },
    { "bl_0", cooling(&ActionsManager::character_talent_skills_mc, 0), "Talent skill is under cooldown" },
    { "bl_0", [](SkillUse& t) { t.lead->health_manager->current_cp = 89; }, "Not enough chakra" },
    { "senjutsu_0", [](SkillUse&) {}, "Not enough SP" },
    { "senjutsu_0", cooling(&ActionsManager::character_senjutsu_skills_mc, 0), "Senjutsu skill is under cooldown" },
    { "senjutsu_0", under("snake_mark"), "Cannot use Talent and Senjutsu under Snake Mark" },
    { "senjutsu_0", dim("senjutsu_0"), "Cannot use any skill" },
    { "btnClassSkill_1", under("unyielding"), "Cannot use any skill, under Unyielding Effect" },
    { "btnClassSkill_1", dim("btnClassSkill_1"), "Cannot use any skill" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.slot) + ": " + c.message);
    reset();
    c.arrange(*this);
    const int32_t cp = lead->health_manager->current_cp, sp = lead->health_manager->current_sp;
    slot(c.slot)->setVisible(true);
    click(c.slot);
    EXPECT_EQ(lastMessage(), c.message);
    EXPECT_EQ(lead->health_manager->current_cp, cp);
    EXPECT_EQ(lead->health_manager->current_sp, sp);
    EXPECT_TRUE(lead->journal.empty());
    EXPECT_TRUE(battle->part("actionBar")->visible());
    EXPECT_TRUE(BattleTimer::isTurnTimerRunning());
    EXPECT_FALSE(bar().last_used_skill_mc);
  }
}

TEST_F(SkillUse, AJutsuCastFromTheBarHitsOnItsHitFrameAndEndsTheTurn) {
  std::vector<std::string> calls;
  for (const char* op : { "playHitAnimation", "skillAttackFinished" })
    battle->skillOperations[op] = [&calls, op](const std::string& team, int32_t slot, const std::string& id) {
      calls.push_back(std::string(op) + " " + team + " " + std::to_string(slot) + " " + id);
    };
  lead->health_manager->current_cp = 20;  // exactly the jutsu's cost
  click("skill_0");
  EXPECT_EQ(lead->health_manager->current_cp, 0);
  EXPECT_FALSE(battle->part("actionBar")->visible());
  EXPECT_FALSE(BattleTimer::isTurnTimerRunning());
  EXPECT_EQ(bar().last_used_skill_mc, ITEM_OF(bar().character_skills_mc, 0));
  EXPECT_TRUE(takeMessages().empty());
  EXPECT_TRUE(calls.empty());
  runtime.advance(2000);
  EXPECT_EQ(calls,
            (std::vector<std::string> { "playHitAnimation player 0 skill_1", "skillAttackFinished player 0 skill_1" }));
  EXPECT_EQ(ITEM_OF(bar().character_skills_mc, 0)->getCurrentCooldown(), 3) << "the cooldown started with the clip";
}

TEST_F(SkillUse, AJutsuCastFromTheBarLandsItsDamageThroughTheBattlesHitResolution) {
  // The battle's own operations, as its set-up registers them: no stand-ins.
  battle->registerSkillOperations();
  auto enemy = std::make_shared<FieldUnit>(UnitKind::Enemy, "enemy", 0, "ene_1");
  units.push_back(enemy);
  enemy->health_manager->max_hp = enemy->health_manager->current_hp = 1000;
  battle->placeUnit("enemy", 0, enemy, std::make_shared<platform::display::Sprite>());
  battle->enemy_team_players = { enemy };
  BattleVars::PLAYER_TARGET = 0;
  battle->attacker_model = lead;
  BattleVars::MATCH_RUNNING = true;
  click("skill_0");
  runtime.advance(2000);
  EXPECT_LT(enemy->health_manager->current_hp, 1000) << "the hit frame dealt the jutsu's damage";
  EXPECT_EQ(battle->getDefender(), enemy);
  EXPECT_EQ(ITEM_OF(bar().character_skills_mc, 0)->getCurrentCooldown(), 3);
  EXPECT_FALSE(battle->skill_cast._castWatchId) << "the clip's end finished the cast and its watchdog";
}

// One jutsu clip of the bar wears the outfit at a time: a cast takes it off the clip cast before, once the battle has
// taken that clip off the stage, and a skill cast again is dressed again.
TEST_F(SkillUse, ACastTakesTheOutfitOffTheClipCastBeforeOnceThatClipHasLeft) {
  auto& skills = bar().character_skills_mc;
  auto cast = [&](int index) {
    reset();
    ASSERT_TRUE(bar().onUseSkill(index));
    runtime.advance(300);  // the clip is shown
    ASSERT_TRUE(skills[static_cast<size_t>(index)]->skill_mc->parent());
  };
  for (const bool finished : { false, true }) {
    SCOPED_TRACE(finished);
    for (auto& handler : skills) handler->undress();
    cast(0);
    EXPECT_TRUE(ITEM_OF(skills, 0)->isOutfitFilled());
    if (finished) battle->finishCast("skill_1");
    cast(2);
    EXPECT_TRUE(ITEM_OF(skills, 2)->isOutfitFilled());
    EXPECT_EQ(ITEM_OF(skills, 0)->isOutfitFilled(), !finished) << "a clip still shown keeps its outfit";
    EXPECT_EQ(ITEM_OF(skills, 0)->outfits.size(), finished ? 0u : 1u);
    battle->finishCast("skill_4");
    cast(0);
    EXPECT_TRUE(ITEM_OF(skills, 0)->isOutfitFilled()) << "dressed again for its cast";
    EXPECT_EQ(ITEM_OF(skills, 2)->isOutfitFilled(), !finished) << "undressed only by a fill";
    battle->finishCast("skill_1");
  }
  // Cast again before the first clip is shown: it keeps its outfit for its start.
  for (auto& handler : skills) handler->undress();
  reset();
  ASSERT_TRUE(bar().onUseSkill(0));
  EXPECT_FALSE(ITEM_OF(skills, 0)->skill_mc->parent());
  cast(2);
  EXPECT_TRUE(ITEM_OF(skills, 0)->isOutfitFilled());
}

// A follow-up cast's clip takes the outfit off the caster's bar clip cast before, as a bar cast does.
TEST_F(SkillUse, AFollowUpCastTakesTheOutfitOffTheBarClipCastBefore) {
  auto& skills = bar().character_skills_mc;
  reset();
  ASSERT_TRUE(bar().onUseSkill(0));
  runtime.advance(300);
  battle->finishCast("skill_1");
  ASSERT_TRUE(ITEM_OF(skills, 0)->isOutfitFilled());
  BattleVars::MATCH_RUNNING = true;
  battle->attacker_model = lead;
  auto movie = platform::movie::Movie::load(movies["skill_2"]);
  ASSERT_TRUE(movie);
  battle->onSkillSWFLoaded("skill_2", movie.movie, nullptr);
  ASSERT_TRUE(battle->copySkillMC);
  EXPECT_TRUE(battle->copySkillMC->isOutfitFilled());
  EXPECT_FALSE(ITEM_OF(skills, 0)->isOutfitFilled());
}

TEST_F(SkillUse, WhatACastSpends) {
  // A taijutsu costs 5 % of the maximum HP first, rounded down.
  lead->health_manager->max_hp = lead->health_manager->current_hp = 1999;
  EXPECT_TRUE(bar().onUseSkill(1));
  EXPECT_EQ(lead->health_manager->current_hp, 1900);
  EXPECT_EQ(lead->health_manager->current_cp, 490);
  // A talent costs its per-level figure times the character's level (45), halves up: 2 gives 90.
  reset();
  EXPECT_TRUE(bar().useTalentSkill(0));
  EXPECT_EQ(lead->health_manager->current_cp, 410);
  EXPECT_EQ(bar().last_used_skill_mc, ITEM_OF(bar().character_skills_mc, 1)) << "a talent leaves the last jutsu";
  // A senjutsu costs SP, not CP.
  reset();
  lead->health_manager->current_sp = 100;
  EXPECT_TRUE(bar().useSenjutsuSkill(0));
  EXPECT_EQ(lead->health_manager->current_sp, 60);
  EXPECT_EQ(lead->health_manager->current_cp, 500);
}

TEST_F(SkillUse, TheTalentCostIsRoundedHalfUp) {
  auto other = character(sets({}), Value { { "char_talent_skills", "skill_1011:1" } }, 2, Value::object(), "enemy");
  loadAll();
  other->health_manager->current_cp = 500;
  EXPECT_TRUE(other->actions_manager->useTalentSkill(0));
  EXPECT_EQ(other->health_manager->current_cp, 500 - 113);
}

TEST_F(SkillUse, CallsByCodeAreRefusedSilentlyOrActInstead) {
  // A ready jutsu the unit cannot afford: a charge instead.
  lead->health_manager->current_cp = 5;
  EXPECT_TRUE(bar().onUseSkill(0));
  EXPECT_EQ(lead->journal, std::vector<std::string> { "charge" });
  // Self-only: only a skill that targets the user.
  reset();
  EXPECT_FALSE(bar().onUseSkill(0, true));
  EXPECT_TRUE(bar().onUseSkill(2, true));
  // The teammate revive is never used by code, even with a teammate down.
  reset();
  mate->die();
  EXPECT_FALSE(bar().useTalentSkill(1));
  // A ready senjutsu without the SP: a forced weapon attack instead.
  reset();
  EXPECT_TRUE(bar().useSenjutsuSkill(0));
  EXPECT_EQ(lead->journal, std::vector<std::string> { "weapon" });
  EXPECT_TRUE(takeMessages().empty());
}

TEST_F(SkillUse, TheClassSkillIsUsedOnceAndChaosTakesItOverWhenCalledByCode) {
  lead->IS_CHAOS = true;
  // The chaos action was the turn's action, and the answer says so, so that the caller acts no second time.
  EXPECT_TRUE(bar().onUseClassSkill());
  ASSERT_EQ(lead->journal.size(), 1u) << "the chaos action ran instead";
  EXPECT_TRUE(bar().can_use_class_skill) << "the class skill itself was not used";
  reset();
  EXPECT_TRUE(bar().onUseClassSkill());
  EXPECT_FALSE(bar().can_use_class_skill);
  EXPECT_FALSE(battle->part("actionBar")->visible());
  reset();
  EXPECT_FALSE(bar().onUseClassSkill());
}

TEST_F(SkillUse, OnlyThePrimaryUnitUsesTheTeammateRevive) {
  Character::teammate_controllable = true;
  auto second = character(sets({}), Value { { "char_talent_skills", "skill_1029:1" } }, 2);
  loadAll();
  mate->die();
  takeMessages();
  second->actions_manager->setActionBarVisible(true);  // its turn shows the third slot's bar
  click("bl_0", "actionBar2");
  EXPECT_EQ(lastMessage(), "This skill can be used by primary player/enemy only!");
}

}  // namespace
}  // namespace dw::test
