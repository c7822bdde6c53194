// Setting a PvE battle up: the facade's state for every mode, the recruits that join, the loading chain of both
// teams on the virtual clock, the loads that never finish, the background and the screen's hidden starting state.
#include "support/BattleFixture.h"

#include "Combat/BattleUnitLink.h"
#include "Storage/Character.h"
#include "platform/display/TextField.h"
#include "shell/FeedbackServices.h"
#include "shell/Notices.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::display::DisplayObjectContainer;
using platform::display::TextField;

// Collects the texts of the notices anywhere below the shell, depth first in child order, so the
// last entry is the last notice in that order. The walk does not descend into a notice itself.
std::vector<std::string> noticeTexts(main& shell) {
  std::vector<std::string> out;
  std::function<void(const DisplayObjectContainer&)> walk = [&](const DisplayObjectContainer& parent) {
    for (const auto& child : parent.children()) {
      if (auto notice = std::dynamic_pointer_cast<GetNotice>(child))
        out.push_back(notice->txt_msg()->text());
      else if (auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(child))
        walk(*container);
    }
  };
  walk(shell);
  return out;
}

TEST_F(BattleTest, EveryModeSetsUpTheStateItNeeds) {
  struct Case {
    const char* mode;
    bool autoBattle;
  } cases[] = {
    { "FRIENDLY", true }, { "MISSION", true }, { "EVENT", true },      { "CLAN", false }, { "CREW", true },
    { "EXAM", true },     { "ARENA", false },  { "DRAGONHUNT", true }, { "TEST", true },  { "SHADOWWAR", false },
  };
  // The stored setting is on for the whole loop, so the expected value depends on the mode alone.
  // It is switched off after the loop to show that it can overrule a mode that allows auto battle.
  Character::auto_battle = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // What the last battle left behind.
    BattleVars::MATCH_RUNNING = false;
    // These statics outlive a battle. They get values that differ from the expected starting
    // state, because a field that already held its default would pass even if the set-up never
    // touched it.
    BattleVars::CHARACTER_REVIVED = { true, true, true };
    BattleVars::ENEMY_LEFT_REDUCE_CD = { 0, 0, 0 };
    BattleVars::CHARACTER_REDUCE_CD = { 3, 3, 3 };
    BattleVars::PENDING_DEATHS = { { "dead", "enemy", 1 } };
    BattleVars::lockTalent("player", 0, "skill_1050");
    BattleVars::PLAYER_TARGET = 2;
    BattleVars::TITAN_COPY_SKILL = "skill_9";
    BattleVars::IS_ONLINE_PVE = true;
    BattleVars::PLAYER_TEAM_LOADED = true;
    BattleVars::CAPTURE_RANGE_START = 20;  // set by the dragon hunt before the set-up

    auto battle = openBattle(c.mode, { "char_1" }, { "ene_1" }, "mission_55");
    ASSERT_TRUE(battle);
    // The battle was opened with char_1 in the player team, so the empty team checked below shows
    // that init clears the teams. Anything that fills them has to run after init.
    BattleManager::init(battle, shell.get(), c.mode, "mission_55", "BattleBG2");
    EXPECT_EQ(BattleManager::getBattle(), battle);
    EXPECT_EQ(BattleManager::getMain(), shell);
    EXPECT_EQ(BattleManager::BATTLE_VARS->BATTLE_MODE, c.mode);
    EXPECT_EQ(BattleVars::AUTO_BATTLE, c.autoBattle);
    EXPECT_EQ(BattleManager::getBackgound(), "mission_55");
    EXPECT_EQ(BattleManager::BATTLE_VARS->ORIGINAL_BATTLE_BACKGROUND, "mission_55");
    EXPECT_EQ(BattleLoader::BG_Linkage, "BattleBG2");
    EXPECT_TRUE(BattleManager::getPlayerTeam().empty()) << "a second init empties the teams";
    EXPECT_TRUE(BattleVars::MATCH_RUNNING);
    EXPECT_EQ(BattleVars::CHARACTER_REVIVED, (BattleVars::Slots { false, false, false }));
    // The reset value is 2 for each slot, not 0; the zeros written above stand for counters that
    // have run down.
    EXPECT_EQ(BattleVars::ENEMY_LEFT_REDUCE_CD, (BattleVars::Counts { 2, 2, 2 }));
    EXPECT_EQ(BattleVars::CHARACTER_REDUCE_CD, (BattleVars::Counts { 3, 3, 3 })) << "never reset";
    EXPECT_TRUE(BattleVars::PENDING_DEATHS.empty());
    EXPECT_FALSE(BattleVars::isTalentLocked("player", 0, "skill_1050"));
    EXPECT_EQ(BattleVars::PLAYER_TARGET, 0);
    EXPECT_EQ(BattleVars::TITAN_COPY_SKILL, "skill_1022");
    EXPECT_FALSE(BattleVars::IS_ONLINE_PVE);
    EXPECT_FALSE(BattleVars::PLAYER_TEAM_LOADED);
    // This value must survive init, since it is set before the set-up runs. Clearing it together
    // with the other statics would lose the range chosen for the hunt.
    EXPECT_EQ(BattleVars::CAPTURE_RANGE_START, 20);
    EXPECT_EQ(Battle::isAutoBattleAllowedForMode(c.mode), c.autoBattle);
    // The static check looks at the mode alone, while the member also looks at the co-op flag.
    // FRIENDLY, for example, is allowed by its mode but refused while the flag is set.
    BattleVars::IS_ONLINE_PVE = true;
    EXPECT_FALSE(battle->isAutoBattleAllowed()) << "never in a co-op raid";
    BattleVars::IS_ONLINE_PVE = false;
    EXPECT_EQ(battle->isAutoBattleAllowed(), c.autoBattle);
  }
  Character::auto_battle = false;
  // A null battle also replaces the one from the last pass of the loop, so getBattle no longer
  // returns it.
  BattleManager::init(nullptr, shell.get(), "MISSION", "");
  EXPECT_FALSE(BattleVars::AUTO_BATTLE) << "the stored setting decides first";
  EXPECT_FALSE(BattleManager::getBattle()) << "a set-up without a screen prepares the state only";
  EXPECT_TRUE(BattleVars::MATCH_RUNNING);
  EXPECT_TRUE(Battle::isAutoBattleAllowedForMode(""));
}

TEST_F(BattleTest, RecruitsJoinThePlayerSideByTheModeAndTheEventFlags) {
  struct Case {
    const char* what;
    const char* mode;
    // The three sources of allies: temp becomes the temporary recruit ids, own the character's
    // recruit ids, and starterAllies are added to the team directly before the start, as whoever
    // opens the battle could do.
    std::vector<std::string> temp, own, starterAllies;
    std::function<void(main&)> flags;
    std::vector<std::string> expected;
  } cases[] = {
    { "own recruits", "MISSION", {}, { "char_7", "char_8" }, {}, {}, { "char_1", "char_7", "char_8" } },
    { "temporary allies first", "MISSION", { "npc_3" }, { "char_7" }, {}, {}, { "char_1", "npc_3" } },
    { "the side's limit drops the surplus",
      "MISSION",
      {},
      { "char_7", "char_8" },
      { "char_5" },
      {},
      { "char_1", "char_5", "char_7" } },
    { "crew: only the invited", "CREW", {}, { "char_7" }, {}, {}, { "char_1" } },
    { "crew with invited members", "CREW", { "char_9" }, { "char_7" }, {}, {}, { "char_1", "char_9" } },
    { "independence: the event's ally, then the first recruit",
      "EVENT",
      { "npc_107" },
      { "char_7", "char_8" },
      {},
      [](main&) { Character::is_independence_event = true; },
      { "char_1", "npc_107", "char_7" } },
    { "clan war",
      "CLAN",
      {},
      { "char_7" },
      { "char_20", "char_21" },
      [](main&) { Character::is_clan_war = true; },
      { "char_1", "char_20", "char_21" } },
    { "ramadhan", "EVENT", {}, { "char_7" }, {}, [](main&) { Character::is_ramadhan_event = true; }, { "char_1" } },
    { "hanami", "EVENT", {}, { "char_7" }, {}, [](main&) { Character::is_hanami_event = true; }, { "char_1" } },
    { "exam stage 3", "EXAM", {}, { "char_7" }, {}, [](main& m) { m.is_exam_stage3 = true; }, { "char_1" } },
    { "jounin exam stage 2",
      "EXAM",
      {},
      { "char_7" },
      {},
      [](main& m) { m.is_jounin_exam_stage2 = true; },
      { "char_1" } },
    { "shadow war", "SHADOWWAR", {}, { "char_7" }, {}, {}, { "char_1" } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Character::reset comes first so that an event flag set by one case does not leak into the
    // next. The two exam flags belong to the shell, not to Character, and are cleared separately.
    Character::reset();
    shell->is_exam_stage3 = shell->is_jounin_exam_stage2 = false;
    Character::temp_recruit_ids = c.temp;
    Character::character_recruit_ids = c.own;
    if (c.flags) c.flags(*shell);
    // A stale entry is put in so that the empty log checked after the start proves that the start
    // cleared it.
    Character::battle_logs = { platform::Value("old") };
    // Without makers the load ends at once; only the teams matter here.
    BattleLoader::makers = {};
    auto battle = openBattle(c.mode, { "char_1" }, {});
    ASSERT_TRUE(battle);
    // These allies take their places before startBattle adds recruits. In the case of the side's
    // limit, char_1 and char_5 leave one of three places, which char_7 takes, and char_8 is
    // dropped.
    for (const std::string& ally : c.starterAllies) BattleManager::addPlayerToTeam("player", ally);
    BattleManager::startBattle();
    EXPECT_EQ(BattleManager::getPlayerTeam(), c.expected);
    EXPECT_TRUE(Character::battle_logs.empty());
    battle->destroy();
  }
}

TEST_F(BattleTest, CharactersBelowRankSixFightWithoutTheirClassSkill) {
  BattleLoader::makers = {};
  for (auto [rank, kept] : { std::pair { "5", false }, { "6", true }, { "", false } }) {
    Character::character_rank = rank;
    // Set again on each pass, because a start with a rank below six removes the class. The rank is
    // text, and an empty one counts as below six.
    Character::character_class = "skill_4001";
    auto battle = openBattle("MISSION", {}, {});
    BattleManager::startBattle();
    EXPECT_EQ(Character::character_class.has_value(), kept) << rank;
    battle->destroy();
  }
}

TEST_F(BattleTest, TeamsLoadOneUnitAtATimeAndTheBarStartsOnceBothAreIn) {
  scripts["char_1"] = { .loadMs = 50 };
  scripts["npc_2"] = { .loadMs = 30 };
  scripts["ene_98"] = { .loadMs = 30 };
  scripts["ene_1"] = { .loadMs = 30 };
  scripts["npc_4"] = { .loadMs = 30 };
  auto battle = openBattle("MISSION", { "char_1", "npc_2", "ene_98" }, { "ene_1", "npc_4" });
  BattleManager::startBattle();
  EXPECT_TRUE(shell->feedback->loadingOverlay()) << "the loading overlay is up during the load";
  // 5000 ms covers the whole chain: the enemy side is done at 570, the check runs at 670, the bar
  // is set up at 770 and its first run comes at 1270.
  runtime.advance(5000);

  EXPECT_EQ(linesStarting("made "),
            (std::vector<std::string> { "made player 0 char_1", "made player 1 npc_2", "made player 2 ene_98",
                                        "made enemy 0 ene_1", "made enemy 1 npc_4" }));
  // Each unit is made only once the one before it has handed the chain on.
  std::vector<int64_t> made;
  // The journal keeps its lines and their times in parallel lists, so the index of a "made" line
  // also gives the moment the unit was made.
  for (size_t i = 0; i < journal.lines.size(); ++i)
    if (journal.lines[i].rfind("made ", 0) == 0) made.push_back(journal.times[i]);
  // A character hands the chain on at once, the other units 100 ms after their body. So npc_2 is
  // made at 0 + 50 = 50, ene_98 at 50 + 30 + 100 = 180, ene_1 at 310 and npc_4 at 440.
  EXPECT_EQ(made, (std::vector<int64_t> { 0, 50, 180, 310, 440 }));
  ASSERT_EQ(battle->character_team_players.size(), 3u);
  EXPECT_TRUE(battle->character_team_players[0]->isCharacter());
  EXPECT_TRUE(battle->character_team_players[1]->isNpc());
  EXPECT_TRUE(battle->character_team_players[2]->isEnemy()) << "an enemy fighting for the player";
  ASSERT_EQ(battle->enemy_team_players.size(), 2u);
  EXPECT_TRUE(battle->enemy_team_players[1]->isEnemy()) << "an npc_ identifier on the enemy side is an enemy";
  EXPECT_TRUE(battle->part("charMc_2")->visible());
  EXPECT_FALSE(battle->part("enemyMc_2")->visible()) << "an empty slot stays hidden";
  ASSERT_TRUE(battle->agility_bar_manager);
  // The enemy side finished at 570 (the last enemy hands on 100 ms after its body at 470); the check 100 ms later
  // sets up the bar another 100 ms later, and its first run waits 500 ms more.
  EXPECT_EQ(battle->agility_bar_manager->team_headMc_agility.size(), 5u);
  EXPECT_FALSE(BattleVars::PLAYER_TEAM_LOADED || BattleVars::ENEMY_TEAM_LOADED) << "cleared so one check acts";
  EXPECT_FALSE(shell->feedback->loadingOverlay()) << "the first turn took the overlay down";
}

TEST_F(BattleTest, AHolderCarriesTheUnitLastPlacedInItWhileItHasABody) {
  auto battle = openBattle("MISSION", { "char_1", "npc_2" }, { "ene_1", "npc_4" });
  BattleManager::startBattle();
  runtime.advance(5000);
  ASSERT_EQ(battle->enemy_team_players.size(), 2u);
  // Kept as shared pointers of the test's own, so both units can still be compared and placed
  // again after the holders have been changed.
  const auto first = battle->enemy_team_players[0], second = battle->enemy_team_players[1];
  struct Case {
    const char* team;
    int slot;
    std::shared_ptr<Combatant> unit;
  };
  // The null entries differ in kind: enemy slot 2 has a holder but no unit, the player's first pet
  // slot has no pet, and "nobody" is not a side at all.
  const Case loaded[] = { { "player", 0, ITEM_OF(battle->character_team_players, 0) },
                          { "player", 1, ITEM_OF(battle->character_team_players, 1) },
                          { "enemy", 0, first },
                          { "enemy", 1, second },
                          { "enemy", 2, nullptr },
                          { "player_pet", 0, nullptr },
                          { "nobody", 0, nullptr } };
  for (int pass = 0; pass < 2; ++pass)  // asked again: the same answers
    for (const Case& c : loaded) EXPECT_EQ(battle->getUnit(c.team, c.slot), c.unit) << c.team << " " << c.slot;
  // The same by the side's number, and each unit's effect engine finds its own unit that way.
  for (const Case& c : loaded) {
    // sideOf gives a negative number for a name that is not a side, so "nobody" is left out here
    // and no invalid side number is passed on.
    if (const int side = UnitBattle::sideOf(c.team); side >= 0) {
      EXPECT_EQ(battle->getUnitOnSide(side, c.slot), c.unit) << c.team << " " << c.slot;
    }
    if (c.unit && c.unit->effects_manager) {
      EXPECT_EQ(c.unit->effects_manager->getCurrentModel(), c.unit) << c.team << " " << c.slot;
    }
  }

  // Another unit placed in a holder is the one it carries from then on; a holder whose body went carries none.
  battle->placeUnit("enemy", 0, second, nullptr);
  // No new body was handed over, yet the answer changes: the body already in the holder counts,
  // and the unit is whichever was placed last. The same unit may stand in two slots, as second
  // does now.
  EXPECT_EQ(battle->getUnit("enemy", 0), second);
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(battle->getObjectHolder("enemy", 0));
  ASSERT_TRUE(holder);
  // The body is found by its name, charMc. Taking it out is enough for getUnit to answer null,
  // although no call has removed the unit from the slot.
  holder->removeChild(holder->getChildByName("charMc").get());
  EXPECT_FALSE(battle->getUnit("enemy", 0));
  battle->placeUnit("enemy", 0, first, nullptr);
  // Placing a unit with a null body makes the emptied holder count as occupied again, so placeUnit
  // alone is enough to bring a slot back.
  EXPECT_EQ(battle->getUnit("enemy", 0), first);
  holder->addChildAt(std::make_shared<platform::display::Sprite>(), 0);
  EXPECT_EQ(battle->getUnit("enemy", 0), first) << "a body no longer at the bottom of its holder still counts";
  battle->placeUnit("enemy", 2, first, nullptr);
  EXPECT_EQ(battle->getUnit("enemy", 2), first) << "a slot that had none carries the unit placed in it";
}

// A holder is the part named for its side and slot; another side name or a slot without a part has none.
TEST_F(BattleTest, AHolderIsThePartNamedForItsSideAndSlot) {
  auto battle = openBattle("MISSION", {}, {});
  // The side picks the prefix and the slot the number: "player" and 0 give charMc_0, "enemy_pet"
  // and 0 give enemyPetMc_0. The side name is case-sensitive, so "Enemy" finds nothing, and slots
  // 7 and -1 give null rather than a failure.
  struct Case {
    const char* team;
    int slot;
    const char* part;  // null: none
  } cases[] = { { "player", 0, "charMc_0" },        { "enemy", 2, "enemyMc_2" }, { "player_pet", 1, "charPetMc_1" },
                { "enemy_pet", 0, "enemyPetMc_0" }, { "nobody", 0, nullptr },    { "enemy", 7, nullptr },
                { "enemy", -1, nullptr },           { "Enemy", 0, nullptr } };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.team) + " " + std::to_string(c.slot));
    const auto holder = battle->getObjectHolder(c.team, c.slot);
    if (!c.part) {
      EXPECT_FALSE(holder);
      continue;
    }
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder, battle->part(c.part));
  }
}

// The link that the units' managers ask: it answers from the battle while it runs, and like no battle once the
// battle is closed (or for a battle that never was), writing nothing into it.
TEST_F(BattleTest, TheUnitLinkOfAClosedBattleAnswersLikeNoBattle) {
  auto battle = openBattle("MISSION", { "char_1" }, { "ene_1" });
  BattleManager::startBattle();
  runtime.advance(5000);
  // The link is fetched while the battle runs and kept beyond its end, as a unit's manager might
  // do.
  const std::shared_ptr<UnitBattle> link = UnitBattle::current();
  ASSERT_TRUE(link);
  ASSERT_EQ(battle->enemy_team_players.size(), 1u);
  const auto enemy = battle->enemy_team_players[0];
  EXPECT_EQ(link->getUnit("enemy", 0), enemy);
  battle->attacker_model = enemy;
  link->setTotalDamage(7);
  EXPECT_EQ(link->getAttacker(), enemy);
  EXPECT_EQ(link->getTotalDamage(), 7);

  // The test still holds the Battle, so the object outlives this call. The link therefore cannot
  // rely on the object being gone; it has to recognise a closed battle that still exists.
  battle->destroy();
  // Read after the teardown, so the comparison below detects a write through the link and not a
  // change made by the teardown itself.
  const int32_t leftAt = battle->total_damage;
  battle->attacker_model = enemy;  // a late write into the closed battle is not handed out
  EXPECT_FALSE(link->getUnit("enemy", 0));
  EXPECT_FALSE(link->getAttacker());
  EXPECT_EQ(link->getTotalDamage(), 0);
  link->setTotalDamage(9);
  EXPECT_EQ(battle->total_damage, leftAt);
  // The teardown has already run, so the pointer the test put back is dropped by hand.
  battle->attacker_model = nullptr;

  // An empty weak pointer stands for a battle that never existed. Units come back as null and the
  // damage as 0, the same answers as for the closed battle.
  BattleUnitLink never { std::weak_ptr<Battle>() };
  EXPECT_FALSE(never.getUnit("player", 0));
  EXPECT_FALSE(never.getDefender());
  EXPECT_EQ(never.getTotalDamage(), 0);
}

TEST_F(BattleTest, WithNoEnemiesTheBarIsSetUpTwoHundredMsAfterThePlayerSide) {
  scripts["char_1"] = { .loadMs = 40 };
  auto battle = openBattle("TEST", { "char_1" }, {});
  BattleManager::startBattle();
  runtime.advance(40);  // the body is placed; the chain goes on after 0 ms
  EXPECT_FALSE(battle->agility_bar_manager);
  // The two steps pin the moment to the millisecond: at 40 + 199 = 239 the bar is not there yet,
  // at 240 it is. An empty enemy side adds no delay of its own.
  runtime.advance(199);
  EXPECT_FALSE(battle->agility_bar_manager);
  runtime.advance(1);
  EXPECT_TRUE(battle->agility_bar_manager);
}

TEST_F(BattleTest, ALoadThatCannotFinishEndsWithANoticeInsteadOfStalling) {
  struct Case {
    const char* what;
    // Breaks one thing in the fixture before the battle opens. It runs after the maker and the
    // scripts have been restored, so a case sees only its own fault.
    std::function<void(BattleTest&)> arrange;
    int64_t wait;
    std::string notice;
  } cases[] = {
    { "a kind this client cannot field", [](BattleTest&) { BattleLoader::makers.npc = nullptr; }, 0,
      "The battle could not be loaded: npc_2 is a kind of unit (NPC) this client cannot field yet." },
    { "a record that never arrives", [](BattleTest& t) { t.scripts["npc_2"] = { .arrives = false }; },
      BattleLoader::UNIT_LOAD_TIMEOUT_MS + 100, "The battle could not be loaded: npc_2 did not arrive in time." },
    { "skills that never load", [](BattleTest& t) { t.scripts["char_1"] = { .actionBarLoaded = false }; }, 40000,
      "The battle could not be loaded: a character's skills did not arrive." },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first case removes this maker, and without it the later cases would end with that case's
    // notice instead of their own.
    BattleLoader::makers.npc = maker(UnitKind::Npc, 100);
    scripts.clear();
    c.arrange(*this);
    auto battle = openBattle("MISSION", { "char_1", "npc_2" }, { "ene_1" });
    BattleManager::startBattle();
    // The extra second leaves time for char_1, which is loaded before npc_2, and for the teardown
    // that follows the failure.
    runtime.advance(c.wait + 1000);
    EXPECT_TRUE(battle->destroyed()) << "the battle screen is gone";
    EXPECT_FALSE(BattleVars::MATCH_RUNNING);
    EXPECT_FALSE(shell->feedback->loadingOverlay());
    auto notices = noticeTexts(*shell);
    ASSERT_FALSE(notices.empty());
    // The shell is shared by the cases, so notices of earlier ones may still be in it. The last
    // one found belongs to this case.
    EXPECT_EQ(notices.back(), c.notice);
    // Both the shell and the facade must let go of the failed battle; otherwise later code would
    // find a screen that has already been destroyed.
    EXPECT_FALSE(shell->combat);
    EXPECT_FALSE(BattleManager::getBattle());
  }
}

TEST_F(BattleTest, TheBackgroundIsShownFrozenAndTheLatestRequestWins) {
  auto battle = openBattle("MISSION", {}, {}, "mission_55");
  BattleManager::hideEverything();
  BattleManager::loadBackground();
  // The second request follows with no time in between, so it is made while the first is still
  // under way.
  BattleManager::BATTLE_VARS->BATTLE_BACKGROUND = "mission_275";
  BattleManager::loadBackground();
  ASSERT_TRUE(runtime.runUntil([&] { return BattleManager::BATTLE_LOADER->backgroundMC() != nullptr; }, 5000));
  runtime.runUntil([] { return false; }, 300);  // an older request that still arrives must not replace it
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(battle->part("bgHolder"));
  // A single child shows that the backgrounds were not stacked on top of each other.
  ASSERT_EQ(holder->numChildren(), 1);
  auto shown = std::dynamic_pointer_cast<DisplayObjectContainer>(holder->getChildAt(0));
  bool named = false;
  // The linkage name may sit at any depth below the shown child, so the whole subtree is searched.
  std::function<void(const DisplayObjectContainer&)> find = [&](const DisplayObjectContainer& c) {
    for (const auto& child : c.children()) {
      named = named || child->name() == "mission_275";
      if (auto inner = std::dynamic_pointer_cast<DisplayObjectContainer>(child)) find(*inner);
    }
  };
  find(*shown);
  EXPECT_TRUE(named) << "the second background is the one shown";
  EXPECT_TRUE(shown->cacheAsBitmap()) << "frozen and drawn once";
  EXPECT_FALSE(holder->mouseEnabled()) << "the background takes no clicks";

  // Tearing down through the facade must empty the holder and also clear the static linkage name,
  // which would otherwise carry over to the next battle.
  BattleManager::destroyCombat();
  EXPECT_EQ(holder->numChildren(), 0) << "the teardown releases the background";
  EXPECT_EQ(BattleLoader::BG_Linkage, "");
}

TEST_F(BattleTest, TheStartingStateHidesTheInterfaceAndFillsTheTexts) {
  struct Case {
    const char* level;
    const char* rank;
    const char* build;
    std::vector<std::string> temp, own;
    // Either condition is enough for the row: level 81 with rank 7 has it, and so does level 20
    // with rank 8. Level 80 with rank 7 has neither and goes without.
    bool sageRow;
    // One leading "Public " is cut from the build text and no more: "Public Public 2" becomes
    // "Public 2", and "Beta" stays as it is.
    const char* version;
    // The number of recruits out of the two places beside the lead. Two temporary allies give 2/2
    // and one recruit of the character's own gives 1/2.
    const char* counter;
  } cases[] = {
    { "80", "7", "Public 1.4.2", {}, {}, false, "1.4.2", "0/2" },
    { "81", "7", "Beta", { "npc_1", "npc_2" }, {}, true, "Beta", "2/2" },
    { "20", "8", "Public Public 2", {}, { "char_5" }, true, "Public 2", "1/2" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level + std::string(" ") + c.rank);
    Character::character_lvl = c.level;
    Character::character_rank = c.rank;
    Character::build_num = c.build;
    Character::temp_recruit_ids = c.temp;
    Character::character_recruit_ids = c.own;
    auto battle = openBattle("MISSION", {}, {});
    // The battle is never started here, so what is checked is the state before any unit loads or
    // any turn opens.
    BattleManager::hideEverything();
    for (const char* part : { "char_hpcp", "atbBar", "btn_UI_Gear", "sushiMc", "actionBar", "actionBar1", "actionBar2",
                              "actionBar.enemyMcInfo_0", "atk_turnTimerTxt", "totalDamageHint", "charMc_0", "enemyMc_1",
                              "charPetMc_2", "enemyPetMc_0", "scrollDisplayMc_1" })
      EXPECT_FALSE(battle->part(part)->visible()) << part;
    EXPECT_EQ(battle->part("char_hpcp.spBar")->visible(), c.sageRow);
    EXPECT_EQ(battle->part("actionBar.btn_senjutsu")->visible(), c.sageRow);
    EXPECT_EQ(battle->part("senjutsuTransition")->visible(), c.sageRow);
    // Without the sage row the panel behind the bars has a height of its own. The tolerance allows
    // for rounding in the scaled size.
    if (!c.sageRow) { EXPECT_NEAR(battle->part("char_hpcp.black_bg")->height(), 38.45, 0.01); }
    EXPECT_EQ(std::dynamic_pointer_cast<TextField>(battle->part("versionTxt"))->text(), c.version);
    EXPECT_EQ(std::dynamic_pointer_cast<TextField>(battle->part("rekrut"))->text(), c.counter);
    EXPECT_FALSE(battle->part("charMc_0")->mouseEnabled());
    EXPECT_TRUE(battle->part("enemyMc_0")->mouseEnabled()) << "clicking an enemy chooses the target";
    battle->destroy();
  }
}

TEST_F(BattleTest, DebugTargetBoxesAreOneAtATime) {
  auto battle = openBattle("MISSION", {}, {});
  // Counts direct children of the battle by name, so a leftover marker is noticed even when a
  // newer one covers it.
  auto count = [&](const char* name) {
    int n = 0;
    for (const auto& child : battle->children()) n += child->name() == name;
    return n;
  };
  battle->showDebugTargetBox(battle->part("enemyMc_0"));
  battle->showDebugTargetBox(battle->part("enemyMc_1"));
  EXPECT_EQ(count(Battle::DEBUG_TARGET_BOX_NAME), 1);
  // The last child is drawn on top, so the box is not hidden behind the unit it marks.
  EXPECT_EQ(battle->getChildAt(battle->numChildren() - 1)->name(), Battle::DEBUG_TARGET_BOX_NAME);
  // A null target is a valid request: it removes the box and adds none.
  battle->showDebugTargetBox(nullptr);
  EXPECT_EQ(count(Battle::DEBUG_TARGET_BOX_NAME), 0);
  battle->showDebugTargetAnchor(10, 20);
  battle->showDebugTargetAnchor(30, 40);
  EXPECT_EQ(count(Battle::DEBUG_TARGET_ANCHOR_NAME), 1);
  battle->clearDebugTargetAnchor();
  EXPECT_EQ(count(Battle::DEBUG_TARGET_ANCHOR_NAME), 0);
}

}  // namespace
}  // namespace dw::test

#include <filesystem>

#include "platform/render/Png.h"
#include "platform/render/Renderer.h"

namespace dw::test {
namespace {

// The battle screen as a player sees it once the first turn opens (saved as snapshots/battle.png in the build
// folder): the background behind the units, the bar with its heads, the lead's action bar.
TEST_F(BattleTest, TheOpenedBattleDrawsAsAWholeScreen) {
  // The renderer draws the stage, so the shell has to be on it to appear in the picture.
  stage->addChild(shell);
  // The lead has to get the first turn, because the action bar checked at the end is visible only
  // during a turn of its own.
  scripts["char_1"] = { .agility = 100 };
  auto battle = openBattle("MISSION", { "char_1", "npc_2" }, { "ene_1", "ene_2", "ene_3" }, "mission_135");
  BattleManager::startBattle();
  runtime.advance(5000);
  ASSERT_FALSE(linesStarting("turn ").empty());
  // The background loads apart from the units, so an open first turn does not mean that it has
  // arrived. Without this wait the picture could be drawn too early.
  ASSERT_TRUE(runtime.runUntil([&] { return BattleManager::BATTLE_LOADER->backgroundMC() != nullptr; }, 5000));

  platform::Renderer renderer;
  platform::display::BitmapData picture = renderer.renderStage(*stage);
  // With an error code the call does not throw, and a folder that already exists is no error. If
  // the folder cannot be made, writing the picture fails and the check below reports it.
  std::error_code ignored;
  std::filesystem::create_directories(std::string(DW_BINARY_DIR) + "/snapshots", ignored);
  EXPECT_TRUE(platform::writePng(picture, std::string(DW_BINARY_DIR) + "/snapshots/battle.png"));
  // The mask drops the alpha byte, so only the colour is compared with the stage colour.
  auto rgb = [&](int x, int y) { return picture.getPixel32(x, y) & 0xFFFFFF; };
  EXPECT_NE(rgb(960, 400), main::STAGE_COLOR) << "the background covers the stage";
  EXPECT_TRUE(battle->part("atbBar")->visible());
  EXPECT_TRUE(battle->part("actionBar")->visible()) << "the lead's turn is open";
}

}  // namespace
}  // namespace dw::test

namespace dw::test {
namespace {

// A co-op battle with its chat box built. What the battle would send to the server is caught in a
// list, and keys are handed straight to the chat's handler.
class CoopChat : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    stage->addChild(shell);  // frames reach what is on the stage
    battle = openBattle("MISSION", {}, {});
    // Set after openBattle, since setting a battle up clears the flag, and before setupAgilityBar,
    // by whose end the chat box has to exist.
    BattleVars::IS_ONLINE_PVE = true;
    // The bar's own messages to the co-op server are not the chat's.
    Battle::coopSend = [this](const platform::Value& record) {
      if (record["function"] == "sendRoomMessage") sent.push_back(record);
    };
    battle->setupAgilityBar();
    ASSERT_TRUE(battle->coopChat);
    ASSERT_TRUE(battle->coopChatIn && battle->coopChatOut);
  }
  void TearDown() override {
    // The sender is static and its lambda holds a pointer to this fixture, so it must be gone
    // before the fixture is; a later battle would otherwise call into a destroyed object.
    Battle::coopSend = nullptr;
    BattleTest::TearDown();
  }
  void typeAndPress(const std::string& text, uint32_t charCode = Battle::ENTER_CHAR) {
    battle->coopChatIn->setText(text);
    // The handler gets only the character code and takes the line from the input field, so the
    // text has to be set first.
    battle->onCoopChatKey(charCode);
  }
  std::shared_ptr<Battle> battle;
  std::vector<platform::Value> sent;
};

TEST_F(CoopChat, LinesAreSentAtMostEveryThreeSecondsAndShownOnlyAsTheyComeBack) {
  EXPECT_EQ(battle->coopChat->parent(), shell->loader().get()) << "above the battle screen in the host";
  typeAndPress("hello");
  ASSERT_EQ(sent.size(), 1u) << "the first line of a battle always goes";
  EXPECT_EQ(sent[0],
            platform::Value::parse(R"({"action":"pveManager","function":"sendRoomMessage","message":"hello"})"));
  EXPECT_EQ(battle->coopChatIn->text(), "");
  EXPECT_EQ(battle->coopChatOut->text(), "") << "the typed line is not shown by itself";

  // The limit is exact: 2999 ms after the first line the second is held back, and at 3000 ms it
  // goes. The refused attempt does not restart the wait.
  runtime.advance(2999);
  typeAndPress("again");
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(battle->coopChatIn->text(), "again") << "kept for a later try";
  runtime.advance(1);
  typeAndPress("again");
  EXPECT_EQ(sent.size(), 2u);

  // The wait is long over after this, so the time limit cannot be what holds back the next two
  // attempts.
  runtime.advance(5000);
  typeAndPress("");
  typeAndPress("x", 'a');
  EXPECT_EQ(sent.size(), 2u) << "an empty line and keys other than Enter send nothing";

  for (int i = 1; i <= 26; ++i) battle->onCoopRoomMessage("line " + std::to_string(i));
  runtime.advance(25);  // the next frame draws them
  const auto& lines = battle->coopChatLog.lines();
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines.front(), "line 2");
  EXPECT_EQ(lines.back(), "line 26");
  EXPECT_EQ(battle->coopChatLog.draws(), 1u) << "drawn once for the frame's lines";
}

// Three players and three enemies stand in a raid: the box covers none of them, nor the action bar, and its input
// line takes a click.
TEST_F(CoopChat, TheBoxKeepsClearOfEveryUnitAndTheActionBar) {
  const auto box = battle->coopChat->getBounds(stage.get());
  // A box without width would overlap nothing, and the checks below would pass without proving
  // anything.
  ASSERT_GT(box.width, 0);
  for (const char* name : { "charMc_0", "charMc_1", "charMc_2", "enemyMc_0", "enemyMc_1", "enemyMc_2", "charPetMc_0",
                            "charPetMc_1", "charPetMc_2", "actionBar" }) {
    SCOPED_TRACE(name);
    auto holder = battle->part(name);
    ASSERT_TRUE(holder && holder->parent());
    // Both rectangles are measured in stage coordinates; bounds taken in each object's own space
    // could not be compared.
    EXPECT_FALSE(box.intersects(holder->getBounds(stage.get())));
  }
  // A press on the input line, where it is drawn, gives it the keys.
  const auto input = battle->coopChatIn->getBounds(stage.get());
  stage->handleMouseDown(input.x + input.width / 2, input.y + input.height / 2);
  stage->handleMouseUp(input.x + input.width / 2, input.y + input.height / 2);
  EXPECT_EQ(stage->focus(), battle->coopChatIn);
}

TEST_F(CoopChat, TheBoxStaysOnTopUnlessAScreenOfTheBattleIsOpenAndGoesWhenTheBattleEnds) {
  auto host = shell->loader();
  auto cover = std::make_shared<platform::display::Sprite>();
  // Added last, the cover starts above the chat. Storing it as the battle's gear is what marks it
  // as an open screen that the chat must not climb over.
  host->addChild(cover);
  battle->gear = cover;
  runtime.advance(100);
  EXPECT_GT(host->getChildIndex(cover.get()), host->getChildIndex(battle->coopChat.get()))
      << "the open bag keeps its place";
  // The cover stays in the host, but the battle no longer counts it as open, so the chat moves
  // back to the top within the next frames.
  battle->gear = nullptr;
  runtime.advance(100);
  EXPECT_EQ(host->getChildAt(host->numChildren() - 1), battle->coopChat);
  BattleVars::MATCH_RUNNING = false;
  runtime.advance(100);
  EXPECT_FALSE(battle->coopChat->visible());
  // A match that runs again must not bring the box back: once hidden, it stays hidden for this
  // battle.
  BattleVars::MATCH_RUNNING = true;
  runtime.advance(100);
  EXPECT_FALSE(battle->coopChat->visible()) << "hidden for good";
  // A reference of the test's own, so the box can still be examined after the teardown, whatever
  // the battle does with its pointer.
  auto chat = battle->coopChat;
  battle->destroy();
  EXPECT_FALSE(chat->parent()) << "the teardown takes it away";
}

TEST_F(BattleTest, WithoutAChatBoxRoomMessagesAreDropped) {
  // setupAgilityBar is not called here, so the battle has no chat box when the message comes in.
  auto battle = openBattle("MISSION", {}, {});
  battle->onCoopRoomMessage("hi");
  // Lets a frame pass, so that a line waiting to be drawn would have had its chance to appear in
  // the log.
  runtime.advance(25);
  EXPECT_TRUE(battle->coopChatLog.lines().empty());
}

}  // namespace
}  // namespace dw::test
