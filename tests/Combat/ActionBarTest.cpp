// The action bar of a character: its set-up from a character record (the loading chain of jutsu, talents, class
// skill and senjutsu, one movie at a time), the rows, the basic actions with their fallbacks, and running away.
#include "ActionBarFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// An empty skill list asks for no movie, so the loading chain runs to its end inside character(),
// before the clock moves. The single journalled reload marks that end.
TEST_F(ActionBar, ACharacterWithNothingToLoadIsLoadedWithinInit) {
  auto unit = character(sets({}));
  EXPECT_TRUE(unit->actions_manager->all_loaded);
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(unit->journal, std::vector<std::string> { "reload" });
  EXPECT_FALSE(battle->part("actionBar")->visible()) << "the bar waits hidden for the unit's turn";
}

TEST_F(ActionBar, TheBarIsSetUpFromTheCharacterOneMovieAtATime) {
  // The movie of skill_broken does arrive, but it holds just an icon and no clip exported under
  // the skill's id. That is a different failure from a movie that cannot be loaded at all.
  auto unit = character(sets({ "skill_1", "skill_broken", "skill_2" }),
                        Value { { "char_talent_skills", "skill_1010:1,skill_1012:1,skill_1013:1" },
                                { "char_senjutsu_skills", "skill_3001:1,skill_3002:1" } },
                        0, Value { { "character_class", "skill_4003" } });
  auto& bar = *unit->actions_manager;
  // init() has already asked for the first movie, which arrives 10 ms later, so exactly one is on
  // its way and the chain is still open.
  EXPECT_EQ(pending, 1);
  EXPECT_FALSE(bar.all_loaded);
  // This is loadAll() written out, so that the count can be checked before each step. It relies on
  // every arrival asking for the next movie before advance() returns: pending drops to 0 and is
  // back at 1 by the time the loop tests it. Eight movies need about eight steps; the limit of 100
  // keeps a stalled chain from hanging the test.
  for (int i = 0; i < 100 && pending > 0; ++i) {
    EXPECT_LE(pending, 1) << "never two movies at once";
    runtime.advance(10);
  }
  ASSERT_TRUE(bar.all_loaded);
  EXPECT_EQ(requests, (std::vector<std::string> { "skill_1", "skill_broken", "skill_2", "skill_1010", "skill_1012",
                                                  "skill_1013", "skill_4003", "skill_3002" }))
      << "jutsu, talents, class, then the owned passive senjutsu; an owned active one only when equipped";
  // The jutsu without a clip is left out: the next one takes its slot.
  EXPECT_EQ(itemOf("skill_0"), "skill_1");
  // Slot names count from 0 and look just like skill ids: the slot named skill_1 is the second
  // one, and here it holds the skill with the id skill_2.
  EXPECT_EQ(itemOf("skill_1"), "skill_2");
  EXPECT_EQ(itemOf("skill_2"), "");
  EXPECT_TRUE(hasIcon("skill_0"));
  // A jutsu that is left out adds no entry at all, unlike the talent list below, where a blank
  // entry keeps its index.
  EXPECT_EQ(bar.character_skills_mc.size(), 2u);
  // Talents: plain, secret (one blank before it), the cooldown-less one on the passive board.
  ASSERT_EQ(bar.character_talent_skills_mc.size(), 3u);
  EXPECT_TRUE(bar.character_talent_skills_mc[0]);
  EXPECT_FALSE(bar.character_talent_skills_mc[1]);
  EXPECT_TRUE(bar.character_talent_skills_mc[2]);
  // The record names talents with their level, as in skill_1010:1, while the slot's item id and
  // the movie request carry the part before the colon.
  EXPECT_EQ(itemOf("bl_0"), "skill_1010");
  EXPECT_EQ(itemOf("se_4"), "skill_1012");
  EXPECT_EQ(itemOf("pass_0"), "skill_1013");
  // The info list has one entry for each talent on a bar button and skips blanks and passive ones,
  // so its indexes differ from those of the handler list. mc_index leads back: info entry 1 is the
  // secret talent, whose handler is entry 2.
  ASSERT_EQ(bar.character_talent_skills_info.size(), 2u);
  EXPECT_EQ(bar.character_talent_skills_info[1].mc_index, 2);
  EXPECT_EQ(bar.character_talent_skills_info[1].action_bar_prefix, "se_4");
  EXPECT_EQ(bar.character_talent_skills_info[1].skill_index, "12");
  ASSERT_EQ(bar.character_talent_passive_skills_mc.size(), 1u);
  EXPECT_EQ(bar.character_talent_passive_skills_mc[0].item_id, "skill_1013");
  // Senjutsu: the passive one on the board (not equipped, still loaded); none equipped, so no active one.
  EXPECT_EQ(itemOf("pass_1"), "skill_3002");
  EXPECT_TRUE(bar.character_senjutsu_skills_mc.empty());
  // The heavy-attack class starts cooling down, its button dimmed and showing the turns.
  ASSERT_TRUE(bar.class_skill);
  // The 4 is the full cooldown of skill_4003 in the fixture's catalogue, so no turn has been
  // counted off yet.
  EXPECT_EQ(bar.class_skill->getCurrentCooldown(), 4);
  auto classButton = slot("btnClassSkill_1");
  EXPECT_TRUE(classButton->visible());
  EXPECT_EQ(std::dynamic_pointer_cast<platform::display::TextField>(classButton->getChildByName("cdTxt"))->text(), "4");
  EXPECT_TRUE(bar.can_use_class_skill);
  EXPECT_TRUE(bar.can_use_talent_skill);
  EXPECT_EQ(LAST_OF(unit->journal), "reload");
}

TEST_F(ActionBar, BlankTalentEntriesComeBeforeASecretTalent) {
  // The cases show as many blanks as there are plain talents before the secret one, but at least
  // one. Two plain talents give two blanks and the secret at index 4, one gives one blank and
  // index 2, and none still gives one blank and index 1.
  struct Case {
    const char* talents;
    std::vector<bool> handlers;  // true: a handler, false: a blank entry
  } cases[] = {
    { "skill_1010:1,skill_1011:1,skill_1012:1", { true, true, false, false, true } },
    { "skill_1010:1,skill_1012:1", { true, false, true } },
    { "skill_1012:1", { false, true } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.talents);
    auto unit = character(sets({}), Value { { "char_talent_skills", c.talents } });
    loadAll();
    const auto& list = unit->actions_manager->character_talent_skills_mc;
    // The size is asserted first because the loop below indexes both lists by the same counter.
    ASSERT_EQ(list.size(), c.handlers.size());
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i] != nullptr, c.handlers[i]) << "entry " << i;
    // The next pass puts a new unit in the same slot, so this bar is taken down first. The unit
    // stays in bars and TearDown() destroys its manager again, so destroy() has to bear a second
    // call.
    unit->actions_manager->destroy();
  }
}

TEST_F(ActionBar, AUnitThePlayerDoesNotControlLoadsItsSkillsWithoutTouchingABar) {
  // The enemy stands in slot 0 as well, so if its set-up wrote to the player's bar by slot number,
  // the last check of this test would find skill_1 there.
  auto enemy =
      character(sets({ "skill_1" }), Value { { "char_talent_skills", "skill_1010:1" } }, 0, Value::object(), "enemy");
  loadAll();
  auto& bar = *enemy->actions_manager;
  EXPECT_TRUE(bar.all_loaded);
  EXPECT_FALSE(bar.hasBar());
  EXPECT_EQ(bar.character_skills_mc.size(), 1u);
  EXPECT_EQ(bar.character_talent_skills_mc.size(), 1u);
  // The info entries describe bar buttons, so without a bar there are none, although the talent's
  // handler itself is loaded.
  EXPECT_TRUE(bar.character_talent_skills_info.empty());
  EXPECT_EQ(itemOf("skill_0"), "");
}

TEST_F(ActionBar, AMovieThatFailsToLoadIsLeftOutAndTheBattleStillStarts) {
  // The erase has to come before character(), whose init() asks for the first movie at once. The
  // loader answers an unknown id with an empty result, and the chain must go on from that.
  movies.erase("skill_2");
  auto unit = character(sets({ "skill_2", "skill_1" }));
  loadAll();
  EXPECT_TRUE(unit->actions_manager->all_loaded);
  EXPECT_EQ(itemOf("skill_0"), "skill_1");
}

TEST_F(ActionBar, TheRowsSwitchBetweenJutsuAndSenjutsu) {
  auto unit = character(sets({ "skill_1" }));
  loadAll();
  auto& bar = *unit->actions_manager;
  // init() leaves the bar hidden, and the clicks below go through the stage to the parts
  // themselves.
  bar.setActionBarVisible(true);  // the player's turn shows the bar
  bar.hideSenjutsu();
  EXPECT_FALSE(bar.isSenjutsuRowOpen());
  click("btn_senjutsu");
  EXPECT_TRUE(bar.isSenjutsuRowOpen());
  EXPECT_TRUE(slot("senjutsu_1")->visible());
  EXPECT_FALSE(slot("skill_1")->visible());
  EXPECT_TRUE(slot("btn_ninjutsu")->visible());
  runtime.advance(1000);
  EXPECT_DOUBLE_EQ(slot("senjutsu_0")->scaleX(), 1) << "turned back to face the player after a second";
  click("btn_ninjutsu");
  EXPECT_FALSE(bar.isSenjutsuRowOpen());
  EXPECT_FALSE(slot("senjutsu_1")->visible());
}

// --- basic actions --------------------------------------------------------------------------------------------

class BasicActions : public ActionBar {
 protected:
  void SetUp() override {
    ActionBar::SetUp();
    // Loading ends with a journalled reload, so the movies have to be in before openTurn() clears
    // the journal; otherwise that entry would be counted among the first test's actions.
    unit = character(sets({ "skill_1" }));
    loadAll();
    openTurn();
  }
  // An action hides the bar and stops the turn timer, so a test that acts more than once calls
  // this before each action. With the journal emptied, it can then be compared with exactly one
  // entry.
  void openTurn() {
    unit->journal.clear();
    unit->actions_manager->setActionBarVisible(true);
    BattleTimer::startTurnTimer();
  }
  void give(const std::string& effect) {
    unit->effects_manager->pushDebuff(
        makeEffectRecord({ { "effect", effect }, { "duration", 2 }, { "type", "Debuff" } }));
  }
  std::shared_ptr<BarUnit> unit;
};

TEST_F(BasicActions, AWeaponAttackAndAChargeFromTheBar) {
  click("btnAttack");
  EXPECT_EQ(unit->journal, std::vector<std::string> { "weapon" });
  EXPECT_FALSE(battle->part("actionBar")->visible());
  EXPECT_FALSE(BattleTimer::isTurnTimerRunning());
  openTurn();
  click("btnCharge");
  EXPECT_EQ(unit->journal, std::vector<std::string> { "charge" });
  EXPECT_FALSE(battle->part("actionBar")->visible());
  EXPECT_FALSE(BattleTimer::isTurnTimerRunning());
  EXPECT_FALSE(battle->part("btn_UI_Gear")->visible());
}

// A character without sage mode has neither row button (the set-up hides both); a character in sage mode who acts
// from the senjutsu row finds the jutsu row and its way back to the senjutsu row at the next turn.
TEST_F(BasicActions, AnActionLeavesTheRowButtonsAsTheCharactersSageModeHasThem) {
  // Three states times three buttons make nine passes. There is no case with the row open but no
  // sage mode, because the row is opened by clicking the very button that is hidden then.
  struct Case {
    bool sage;
    bool senjutsuRowOpen;
  } cases[] = { { false, false }, { true, false }, { true, true } };
  for (const Case& c : cases) {
    for (const char* button : { "btnAttack", "btnDodge", "btnCharge" }) {
      SCOPED_TRACE(std::string(button) + (c.sage ? " in sage mode" : " without sage mode") +
                   (c.senjutsuRowOpen ? ", senjutsu row open" : ""));
      openTurn();
      unit->actions_manager->hideSenjutsu();
      // Sage mode is represented by the button's visibility alone. It is set after hideSenjutsu(),
      // so that the value of the case is the last one written before the click.
      slot("btn_senjutsu")->setVisible(c.sage);
      if (c.senjutsuRowOpen) {
        click("btn_senjutsu");
        runtime.advance(1000);  // the row has turned and the sage wash has played
      }
      click(button);
      EXPECT_EQ(slot("btn_senjutsu")->visible(), c.sage);
      EXPECT_FALSE(slot("btn_ninjutsu")->visible());
      EXPECT_FALSE(unit->actions_manager->isSenjutsuRowOpen());
    }
  }
}

TEST_F(BasicActions, RefusedClicksShowTheirMessageAndLeaveTheTurnRunning) {
  struct Case {
    const char* effect;
    const char* button;
    const char* message;
  } cases[] = {
    { "barrier", "btnAttack", "You can not attack with weapon." },
    { "dismantle", "btnAttack", "You can not attack with weapon." },
    { "pet_dismantle", "btnAttack", "You can not attack with weapon." },
    { "charge_disable", "btnCharge", "You can not charge." },
    { "pet_charge_disable", "btnCharge", "You can not charge." },
    { "meridian_seal", "btnCharge", "You can not charge." },
    { "domain_expansion", "btnCharge", "You can not charge." },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.effect) + " " + c.button);
    // Debuffs last beyond a pass, so the previous case's effect is removed; otherwise it could
    // cause the refusal credited to this one.
    unit->effects_manager->editDebuffs([](EffectList& debuffs) { debuffs.clear(); });
    give(c.effect);
    openTurn();
    // Older toasts are taken off first, so that lastMessage() can report just what this click
    // showed.
    takeMessages();
    click(c.button);
    EXPECT_EQ(lastMessage(), c.message);
    EXPECT_TRUE(unit->journal.empty());
    EXPECT_TRUE(battle->part("actionBar")->visible());
    // The turn stays open, so its countdown goes on.
    EXPECT_TRUE(BattleTimer::isTurnTimerRunning());
  }
}

TEST_F(BasicActions, ADisabledChargeButtonRefusesOutsideChaosAndPicksTheChaosActionUnderIt) {
  slot("btnCharge")->setProperty("enabled", false);
  click("btnCharge");
  EXPECT_EQ(lastMessage(), "You can not charge.");
  EXPECT_TRUE(unit->journal.empty());
  EXPECT_TRUE(BattleTimer::isTurnTimerRunning());
  // The refused click left the bar up and the timer running, so the second click needs no new
  // turn. Under chaos the button's own state no longer matters and either action may be drawn, so
  // both are accepted.
  unit->IS_CHAOS = true;
  click("btnCharge");
  ASSERT_EQ(unit->journal.size(), 1u);
  EXPECT_TRUE(unit->journal[0] == "weapon" || unit->journal[0] == "charge");
}

TEST_F(BasicActions, CodeFallsBackWithoutMessagesAndEndsInADodgeAtWorst) {
  // Each action falls back to the other one, then to a dodge. With dismantle the weapon is refused
  // and the charge goes ahead; domain_expansion added to it refuses the charge too, which leaves
  // the dodge. From the charge it runs the other way, with barrier refusing the weapon.
  struct Case {
    std::vector<const char*> effects;
    bool weapon;  // the weapon asked for (else the charge), by code and forced
    const char* result;
  } cases[] = {
    { { "dismantle" }, true, "charge" },
    { { "dismantle", "domain_expansion" }, true, "dodge" },
    { { "charge_disable" }, false, "weapon" },
    { { "charge_disable", "barrier" }, false, "dodge" },
    { {}, true, "weapon" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    unit->effects_manager->editDebuffs([](EffectList& debuffs) { debuffs.clear(); });
    for (const char* e : c.effects) give(e);
    openTurn();
    takeMessages();
    sent.clear();
    // In a co-op raid every action that goes ahead is announced by its kind, so the announcement names it.
    BattleVars::IS_ONLINE_PVE = true;
    if (c.weapon)
      unit->actions_manager->onWeaponAttack(nullptr, true);
    else
      unit->actions_manager->onChargeUsed(nullptr, true);
    // The flag is static and would carry over into other tests. It is cleared before the assertion
    // below, which leaves the test at once when it fails.
    BattleVars::IS_ONLINE_PVE = false;
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(platform::getString(sent[0], "actionType"), c.result);
    // A dodge calls none of the journalled body actions, so the announcement above is what tells
    // it from no action at all.
    EXPECT_EQ(unit->journal.size(), std::string(c.result) == "dodge" ? 0u : 1u);
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_FALSE(battle->part("actionBar")->visible());
  }
}

TEST_F(BasicActions, ChaosPicksWeaponOrChargeAndTeaseTheWeapon) {
  std::set<std::string> seen;
  // The choice is random, so it is repeated until both results can be expected. If the two were
  // equally likely, 40 draws would miss one of them about twice in 10^12 runs.
  for (int i = 0; i < 40; ++i) {
    openTurn();
    unit->actions_manager->handleChaos();
    ASSERT_EQ(unit->journal.size(), 1u);
    seen.insert(unit->journal[0]);
    EXPECT_FALSE(BattleTimer::isTurnTimerRunning());
  }
  EXPECT_EQ(seen, (std::set<std::string> { "charge", "weapon" }));
  openTurn();
  unit->actions_manager->handleTease();
  EXPECT_EQ(unit->journal, std::vector<std::string> { "weapon" });
}

TEST_F(BasicActions, RunningAwayEndsTheBattleByMode) {
  // With nothing to load, the mate is complete as soon as character() returns. Its reload is
  // already journalled, which is why its journal is cleared in the loop too.
  auto mate = character(sets({}), Value::object(), 1);
  mate->die();
  struct Case {
    const char* mode;
    bool coop;
    size_t sends;
    // The co-op case first: the solo run ends on the result popup, which covers the battle's bar.
  } cases[] = { { "MISSION", true, 1 }, { "MISSION", false, 0 } };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + (c.coop ? " co-op" : ""));
    sent.clear();
    unit->journal.clear();
    mate->journal.clear();
    // Confirming the run ends the match and clears this flag, so the second case has to set it
    // again.
    BattleVars::MATCH_RUNNING = true;
    BattleVars::IS_ONLINE_PVE = c.coop;
    click("btnRun");
    // The local pointer keeps the popup alive through its own confirm click, during which the
    // manager lets go of it.
    auto popup = unit->actions_manager->confirmation_mc;
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->parent(), battle.get());
    clickObject(popup->part("btn_confirm"));
    EXPECT_FALSE(BattleVars::MATCH_RUNNING);
    EXPECT_EQ(unit->journal, std::vector<std::string> { "run" });
    EXPECT_TRUE(mate->journal.empty()) << "the dead do not run";
    EXPECT_FALSE(unit->actions_manager->confirmation_mc);
    ASSERT_EQ(sent.size(), c.sends);
    if (c.coop) {
      EXPECT_EQ(platform::getString(ITEM_OF(sent, 0), "function"), "battleEnd");
      EXPECT_EQ(platform::getString(platform::at(ITEM_OF(sent, 0), "data"), "reason"), "run");
    }
  }
  BattleVars::IS_ONLINE_PVE = false;
}

TEST_F(BasicActions, TheRunQuestionCanBeDeclined) {
  click("btnRun");
  ASSERT_TRUE(unit->actions_manager->confirmation_mc);
  // Declining has to undo nothing but the popup: the match flag that confirming would clear stays
  // set, and no unit runs.
  clickObject(unit->actions_manager->confirmation_mc->part("btn_close"));
  EXPECT_FALSE(unit->actions_manager->confirmation_mc);
  EXPECT_TRUE(BattleVars::MATCH_RUNNING);
  EXPECT_TRUE(unit->journal.empty());
}

TEST_F(BasicActions, ShowingTheBarLeavesTheGearBagHidden) {
  // The gear bag is made visible first, so that finding it hidden afterwards proves that showing
  // the bar did it.
  battle->part("btn_UI_Gear")->setVisible(true);
  unit->actions_manager->setActionBarVisible(true);
  EXPECT_TRUE(battle->part("actionBar")->visible());
  EXPECT_TRUE(battle->part("char_hpcp.btn_activate_senjutsu")->visible());
  EXPECT_FALSE(battle->part("btn_UI_Gear")->visible());
}

}  // namespace
}  // namespace dw::test
