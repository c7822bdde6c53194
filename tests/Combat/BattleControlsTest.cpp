// The battle screen's own controls: the auto-battle switch and where it is refused, the target chosen by clicking
// an enemy, the screens opened over the battle and the keyboard, and the element stages of jounin stage 4.
#include "ActionBarFixture.h"

#include "platform/display/Filters.h"
#include "platform/store/LocalStore.h"
#include "shell/Notices.h"
#include "support/ListReads.h"
#include "village/UI_Option.h"

namespace dw::test {
namespace {

// Sets up one player unit with a jutsu and two enemies that can be clicked. The controls decide by
// who is acting and whether the turn timer runs, so the tests fake those with actor() and the
// timer and don't play real turns.
class BattleControls : public ActionBar {
 protected:
  void SetUp() override {
    ActionBar::SetUp();
    // The store lives in memory and belongs to this fixture, so a saved switch can't leak into
    // another test. TearDown clears the static pointer before the store goes.
    Character::localStore = store;
    lead = character(sets({ "skill_1" }));
    loadAll();
    for (int i = 0; i < 2; ++i) {
      auto enemy = std::make_shared<FieldUnit>(UnitKind::Enemy, "enemy", i, "ene_" + std::to_string(i));
      units.push_back(enemy);
      // A figure on the unit's place, as a body's art draws one: the player clicks on it to choose the target.
      auto body = std::make_shared<platform::display::Sprite>();
      body->graphics().beginFill(0x884444);
      body->graphics().drawRect(-60, -240, 120, 240);
      body->graphics().endFill();
      battle->placeUnit("enemy", i, enemy, body);
      battle->enemy_team_players.push_back(enemy);
    }
    battle->agility_bar_manager = std::make_shared<AgilityBarManager>();
    battle->wireControls();
    BattleVars::MATCH_RUNNING = true;
    // Two targets are kept: PLAYER_TARGET serves the current action, and MASTER_PLAYER_TARGET
    // holds the choice that the next player turn takes over.
    BattleVars::PLAYER_TARGET = BattleVars::MASTER_PLAYER_TARGET = 0;
  }
  void TearDown() override {
    Character::localStore = nullptr;
    ActionBar::TearDown();
  }
  // Searches the shell's whole display tree and returns the texts of the notices found. Each one
  // is destroyed as it is read, so a second call reports only notices shown since the first.
  std::vector<std::string> notices() {
    std::vector<std::string> out;
    std::function<void(const DisplayObjectContainer&)> walk = [&](const DisplayObjectContainer& parent) {
      for (const auto& child : parent.children()) {
        if (auto notice = std::dynamic_pointer_cast<GetNotice>(child)) {
          out.push_back(notice->txt_msg()->text());
          notice->destroy();
        } else if (auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(child)) {
          walk(*container);
        }
      }
    };
    walk(*shell);
    return out;
  }
  // The actor of the bar, as the agility bar names it.
  void actor(const std::string& team, int slot, bool running) {
    battle->agility_bar_manager->ambush_team = team;
    battle->agility_bar_manager->ambush_num = slot;
    battle->agility_bar_manager->is_running = running;
  }
  void clickEnemy(int slot) { clickObject(battle->part("enemyMc_" + std::to_string(slot))); }
  std::string arrowLabel(int slot) {
    // The arrow sits inside the enemy's holder and shows its state as a frame label, "show" or
    // "idle". Without an arrow clip the result is an empty text, which fails a comparison and
    // doesn't crash.
    auto arrow = std::dynamic_pointer_cast<MovieClip>(battle->part("enemyMc_" + std::to_string(slot) + ".targetArrow"));
    return arrow ? arrow->currentLabel() : "";
  }
  std::shared_ptr<platform::store::LocalStore> store = platform::store::LocalStore::inMemory();
  std::shared_ptr<BarUnit> lead;
};

TEST_F(BattleControls, TheAutoBattleSwitchIsRefusedWhereItIsNotAllowed) {
  // The tutorial and co-op rows use MISSION with just one flag set, so their refusal comes from
  // that flag. The other three rows have no flag set and are refused for their mode.
  struct Case {
    const char* mode;
    bool tutorial, coop;
    const char* notice;
  } cases[] = {
    { "MISSION", true, false, "Auto Battle becomes available after the tutorial!" },
    { "ARENA", false, false, "Auto Battle is not available in this mode." },
    { "SHADOWWAR", false, false, "Auto Battle is not available in this mode." },
    { "CLAN", false, false, "Auto Battle is not available in this mode." },
    { "MISSION", false, true, "Auto Battle is not available in this mode." },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice + std::string(" ") + c.mode);
    BattleManager::BATTLE_VARS->BATTLE_MODE = c.mode;
    BattleVars::IS_TUTORIAL = c.tutorial;
    BattleVars::IS_ONLINE_PVE = c.coop;
    battle->toggleAutoBattle();
    // Exactly one notice is expected. Reading removes it, so the next case starts with none.
    EXPECT_EQ(notices(), std::vector<std::string> { c.notice });
    // A refusal must leave both switches off, the one of this battle and the one stored for later.
    EXPECT_FALSE(BattleVars::AUTO_BATTLE);
    EXPECT_FALSE(Character::auto_battle);
  }
  BattleVars::IS_TUTORIAL = BattleVars::IS_ONLINE_PVE = false;
}

TEST_F(BattleControls, SwitchedOnInThePlayersTurnTheBarActsAtOnceAndTheChoiceIsKept) {
  auto button = battle->part("btn_AutoBattle");
  ASSERT_TRUE(button);
  EXPECT_DOUBLE_EQ(button->alpha(), 0.45) << "its look is set when the controls are wired";
  // The actor, the visible bar and the running timer together make an open player turn. This is
  // the state in which switching on must act without waiting for the next turn.
  actor("player", 0, false);
  lead->actions_manager->setActionBarVisible(true);
  BattleTimer::startTurnTimer();
  clickObject(button);
  EXPECT_EQ(lastMessage(), "Auto Battle: ON");
  EXPECT_TRUE(BattleVars::AUTO_BATTLE);
  EXPECT_EQ(store->get(Character::CLIENT_SETTINGS_STORE, "auto_battle"), true) << "kept for later battles";
  EXPECT_DOUBLE_EQ(button->alpha(), 1);
  ASSERT_EQ(button->filters().size(), 1u);
  // Filters are held as variants, so this gives null for any other kind of filter and the
  // assertion below catches it.
  const auto* glow = std::get_if<platform::display::GlowFilter>(&ITEM_OF(button->filters(), 0));
  ASSERT_TRUE(glow);
  EXPECT_EQ(glow->color, Battle::AUTO_BATTLE_GLOW);
  runtime.advance(1000);
  EXPECT_FALSE(battle->part("actionBar")->visible()) << "the bar played the turn";

  // Switched on while an enemy acts: the message only.
  clickObject(button);
  EXPECT_EQ(lastMessage(), "Auto Battle: OFF");
  EXPECT_TRUE(button->filters().empty());
  actor("enemy", 0, false);
  lead->actions_manager->setActionBarVisible(true);
  // The bar is visible and its jutsu ready, so neither of these can be what keeps it still when
  // the switch goes on.
  ITEM_OF(lead->actions_manager->character_skills_mc, 0)->setCurrentCooldown(0);
  lead->actions_manager->last_used_skill_mc = nullptr;
  lead->journal.clear();
  clickObject(button);
  EXPECT_EQ(lastMessage(), "Auto Battle: ON");
  runtime.advance(1000);
  EXPECT_TRUE(lead->journal.empty());
  EXPECT_FALSE(lead->actions_manager->last_used_skill_mc) << "the next player turn is the first one played";
}

TEST_F(BattleControls, ClickingAnEnemyChoosesTheTarget) {
  // While an enemy acts: the arrow moves at once and the next player turn takes it.
  actor("enemy", 0, false);
  clickEnemy(1);
  EXPECT_EQ(BattleVars::MASTER_PLAYER_TARGET, 1);
  EXPECT_EQ(BattleVars::PLAYER_TARGET, 0) << "the current action keeps its target";
  EXPECT_EQ(arrowLabel(1), "show");
  EXPECT_EQ(arrowLabel(0), "idle");
  // In the player's own turn before an action: both targets.
  actor("player", 0, false);
  // The running timer marks the turn as still undecided. Without it a click in the player's turn
  // isn't accepted, as shown further down.
  BattleTimer::startTurnTimer();
  clickEnemy(0);
  EXPECT_EQ(BattleVars::PLAYER_TARGET, 0);
  EXPECT_EQ(BattleVars::MASTER_PLAYER_TARGET, 0);
  clickEnemy(1);
  EXPECT_EQ(BattleVars::PLAYER_TARGET, 1);
  // After the action was chosen (timer stopped, bar not yet advancing): nothing changes.
  BattleTimer::stopTurnTimer();
  // The actor is still the player, but the action is already chosen. Target 1 from the click
  // before has to survive in both places, so the action under way can't change its victim.
  clickEnemy(0);
  EXPECT_EQ(BattleVars::PLAYER_TARGET, 1);
  EXPECT_EQ(BattleVars::MASTER_PLAYER_TARGET, 1);
  // A dead enemy changes nothing.
  actor("enemy", 0, true);
  // An enemy is acting again, so the player's stopped timer is no longer the reason for a refusal.
  // The choice and its arrow both stay on enemy 1.
  unit("ene_0")->die();
  clickEnemy(0);
  EXPECT_EQ(BattleVars::MASTER_PLAYER_TARGET, 1);
  EXPECT_EQ(arrowLabel(1), "show");
}

TEST_F(BattleControls, AScreenOverTheBattleTurnsTheKeyboardOffUntilItCloses) {
  lead->actions_manager->setActionBarVisible(true);
  lead->actions_manager->enableKeyboardShortcuts();
  clickObject(battle->part("btnOption"));
  ASSERT_TRUE(battle->option);
  EXPECT_FALSE(lead->actions_manager->keyboard_enabled);
  // The battle holds the open screen by a more general type, so the cast also proves that the
  // button opened the options.
  auto options = std::dynamic_pointer_cast<UI_Option>(battle->option);
  ASSERT_TRUE(options);
  EXPECT_TRUE(options->onBattle());
  EXPECT_FALSE(options->btn_change->visible());
  // Taking the screen off the display is all it takes to close it: the battle drops its reference
  // and decides about the keys at that moment.
  options->removeFromParent();
  EXPECT_FALSE(battle->option);
  EXPECT_TRUE(lead->actions_manager->keyboard_enabled) << "the player's turn is open: the keys come back";

  // Closed while an enemy acts: the keys wait for the next player turn.
  clickObject(battle->part("btn_WorldChat"));
  ASSERT_TRUE(battle->world_chat);
  // The bar is hidden while the chat is still open. What counts is therefore the state at closing
  // time, not the one when the screen was opened.
  lead->actions_manager->setActionBarVisible(false);
  battle->world_chat->removeFromParent();
  EXPECT_FALSE(lead->actions_manager->keyboard_enabled);

  // One still open when the battle goes is destroyed with it.
  clickObject(battle->part("btnOption"));
  // This reference keeps the screen alive past the battle's teardown, so its destroyed state can
  // still be read afterwards.
  auto open = std::dynamic_pointer_cast<Screen>(battle->option);
  ASSERT_TRUE(open);
  battle->destroy();
  EXPECT_TRUE(open->destroyed());
}

TEST_F(BattleControls, JouninStageFourChangesItsElementEveryTimeAndEverySecondPlayerTurn) {
  Character::is_jounin_stage_4 = true;
  Character::stage_mode = "";
  std::string last;
  // Each draw is compared with the one just before it. Twelve in a row make it likely that a draw
  // able to repeat itself would be noticed.
  for (int i = 0; i < 12; ++i) {
    battle->setRandomStage();
    EXPECT_NE(Character::stage_mode, last);
    EXPECT_TRUE(std::find(battle->battle_stages_fllw.begin(), battle->battle_stages_fllw.end(),
                          Character::stage_mode) != battle->battle_stages_fllw.end());
    last = Character::stage_mode;
  }
  std::vector<std::string> stages;
  for (int turn = 0; turn < 4; ++turn) {
    // Each call counts as one player turn, and the stage changes on the second and fourth.
    // Starting from X, the four entries read X, A, A, B, where A differs from X and B from A.
    battle->setActionsAvailable("player", 0);
    stages.push_back(Character::stage_mode);
  }
  EXPECT_EQ(ITEM_OF(stages, 0), last);
  EXPECT_NE(ITEM_OF(stages, 1), ITEM_OF(stages, 0)) << "the second player turn changes the stage";
  EXPECT_EQ(ITEM_OF(stages, 2), ITEM_OF(stages, 1));
  EXPECT_NE(ITEM_OF(stages, 3), ITEM_OF(stages, 2));
  Character::is_jounin_stage_4 = false;
}

}  // namespace
}  // namespace dw::test
