// The capture of a hunt's boss: the capturable range, the hint over the HP track, the scan panel, the capture that
// wins the battle, the capturable notice; and the damage total with its hint that ends a Ramadhan battle.
#include "support/BattleFixture.h"
#include "support/StageClick.h"

#include "platform/display/TextField.h"
#include "shell/Notices.h"

namespace dw::test {
namespace {

using platform::display::DisplayObjectPtr;
using platform::display::MovieClip;
using platform::display::TextField;

// Most tests build the battle with field(), which places the two units by hand and starts no
// turns, so health changes only when a test changes it. Tests that depend on turns call openBattle
// with unit ids and let the clock run instead.
class Capture : public BattleTest {
 protected:
  // A battle screen of the mode with the lead character and the boss (max HP 1000) placed, and no agility bar.
  void field(const std::string& mode, const std::string& bossId = "ene_84") {
    // Opened without units, because the two that follow are made and placed here.
    battle = openBattle(mode, {}, {});
    lead = std::make_shared<FieldUnit>(UnitKind::Character, "player", 0, "char_1");
    boss = std::make_shared<FieldUnit>(UnitKind::Enemy, "enemy", 0, bossId);
    for (const auto& unit : { lead, boss }) {
      units.push_back(unit);
      battle->placeUnit(unit->getPlayerTeam(), 0, unit, std::make_shared<platform::display::Sprite>());
    }
    // The team lists are filled in addition to placing the units, and linkUnits comes last, when
    // both units stand in the battle with their health set.
    battle->character_team_players.push_back(lead);
    battle->enemy_team_players.push_back(boss);
    boss->health_manager->max_hp = boss->health_manager->current_hp = 1000;
    battle->linkUnits();
  }
  DisplayObjectPtr at(const std::string& path) { return battle->art()->getChildByPath(path); }
  // The path must lead to a text field: the result of the cast is used unchecked, so a wrong path
  // crashes the test instead of failing it.
  std::string text(const std::string& path) { return std::dynamic_pointer_cast<TextField>(at(path))->text(); }
  // Notices are found among the loader's children by type, in the order they were added; other
  // children are passed over.
  std::vector<std::string> notices() {
    std::vector<std::string> out;
    for (const auto& child : shell->loader()->children())
      if (auto notice = std::dynamic_pointer_cast<GetNotice>(child)) out.push_back(notice->txt_msg()->text());
    return out;
  }

  std::shared_ptr<Battle> battle;
  std::shared_ptr<FieldUnit> lead, boss;
};

TEST_F(Capture, TheCapturableRangeHoldsItsBoundsEachRoundedUp) {
  // Both bounds belong to the range, and each is rounded up to whole HP. With 999 HP, 20 percent
  // is 199.8 and becomes 200, while 30 percent is 299.7 and becomes 300, so 199 and 301 fall
  // outside.
  struct Case {
    int maxHp, start, end, hp;
    bool capturable;
  } cases[] = {
    { 1000, 20, 30, 199, false }, { 1000, 20, 30, 200, true }, { 1000, 20, 30, 300, true },
    { 1000, 20, 30, 301, false }, { 999, 20, 30, 199, false }, { 999, 20, 30, 200, true },  // 199.8 -> 200
    { 999, 20, 30, 300, true },   { 999, 20, 30, 301, false }, { 1000, 0, 0, 0, true },
  };
  field("DRAGONHUNT");
  for (const Case& c : cases) {
    BattleVars::CAPTURE_RANGE_START = c.start;
    BattleVars::CAPTURE_RANGE_END = c.end;
    boss->health_manager->max_hp = c.maxHp;
    boss->health_manager->current_hp = c.hp;
    EXPECT_EQ(battle->checkSealEnemy(), c.capturable) << c.hp << " of " << c.maxHp;
  }
  // Empties the enemy's place as well, to show that a missing boss gives a plain no.
  battle->character_team_players.clear();
  battle->placeUnit("enemy", 0, nullptr, std::make_shared<platform::display::Sprite>());
  EXPECT_FALSE(battle->checkSealEnemy()) << "no boss";
}

TEST_F(Capture, TheHintDrawsTheRangeAndTheBossHpOnTheTrack) {
  field("DRAGONHUNT");
  BattleVars::CAPTURE_RANGE_START = 20;
  BattleVars::CAPTURE_RANGE_END = 30;
  auto hint = at("dh_hint");
  auto marker = at("dh_hint.redHpBarMc"), bar = at("dh_hint.greenHpBarMc");
  battle->showDragonHuntHint();
  EXPECT_TRUE(hint->visible());
  EXPECT_EQ(text("dh_hint.catchableTxt"), "Capturable range 20% - 30%");
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(at("dh_hint.dragonIconMc"))->currentLabel(), "ene_84");
  // The full track is 140 wide and begins at 97. The range starts at 20 percent, 28 along the
  // track, and its width from 20 to 30 percent gives the scale of 0.1.
  EXPECT_DOUBLE_EQ(marker->x(), 97 + 28);
  EXPECT_DOUBLE_EQ(marker->scaleX(), 0.1);
  EXPECT_DOUBLE_EQ(bar->getBounds(hint.get()).y, marker->getBounds(hint.get()).y) << "the tops line up";

  // The bar follows every redraw of the boss's health: a hit, and values outside 0..max.
  struct Case {
    int hp;
    double width;
  } cases[] = { { 1000, 140 }, { 500, 70 }, { 0, 0 }, { 1500, 140 }, { -20, 0 } };
  for (const Case& c : cases) {
    boss->health_manager->current_hp = c.hp;
    battle->updateDragonHuntHpBar();
    EXPECT_NEAR(bar->getBounds(hint.get()).width, c.width, 1e-9) << c.hp;
  }
  // The last case left the health at -20, so it is restored first. A hit of 250 leaves 750 of
  // 1000, and 75 percent of 140 is 105; here nothing calls the update by hand.
  boss->health_manager->current_hp = 1000;
  boss->health_manager->reduceHealth(250, "-");
  EXPECT_NEAR(bar->getBounds(hint.get()).width, 105, 1e-9) << "a hit redraws the bar";

  battle->hideDragonHuntHint();
  EXPECT_FALSE(hint->visible());
}

// The capture button opens the item bag, where the sealing scrolls are used; showing the hint again at the next
// turn does not open it twice.
TEST_F(Capture, TheCaptureButtonOpensTheItemBag) {
  std::vector<std::string> opened;
  // Registered before the button is clicked. The factory notes each creation and returns an empty
  // sprite, so opening the bag can be counted without its real contents.
  shell->setScreenClass("Panels.Battle_UI_Gear", [&](main&, const platform::Value&) {
    opened.push_back("Panels.Battle_UI_Gear");
    return std::make_shared<platform::display::Sprite>();
  });
  field("DRAGONHUNT");
  battle->showDragonHuntHint();
  battle->showDragonHuntHint();
  ASSERT_TRUE(dw::test::clickOnStage(at("dh_hint.captureBtn")));
  EXPECT_EQ(opened, std::vector<std::string> { "Panels.Battle_UI_Gear" });
  EXPECT_TRUE(battle->gear) << "the bag stands over the battle";
}

TEST_F(Capture, TheHintShowsOnlyInHuntsAndNewYearBattlesAndGoesAtTheNextRun) {
  struct Case {
    const char* mode;
    bool newYear, shown;
  } cases[] = {
    { "DRAGONHUNT", false, true }, { "MISSION", true, true }, { "MISSION", false, false }, { "EVENT", false, false }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + (c.newYear ? " new year" : ""));
    scripts["char_1"] = { .agility = 100 };
    scripts["ene_84"] = { .agility = 1 };
    // Set before the battle is opened. The third case sets it back to false, so a mission battle
    // is seen both with and without the event.
    Character::is_cny_event = c.newYear;
    auto screen = openBattle(c.mode, { "char_1" }, { "ene_84" });
    int turns = 0;
    // shownAfterRun starts as true, so the test also fails if the delayed step that reads it never
    // runs.
    bool shownAtTurn = false, buttonAtTurn = false, shownAfterRun = true;
    screen->onPlayerTurn = [&, screen](const std::shared_ptr<Combatant>& who, std::string_view) {
      // Only the player's first turn is examined; later turns and the enemy's are ignored, so the
      // values are written once per case.
      if (who->getPlayerTeam() != "player" || ++turns > 1) return;
      shownAtTurn = screen->art()->getChildByPath("dh_hint")->visible();
      buttonAtTurn = screen->art()->getChildByPath("dh_hint.captureBtn")->visible();
      screen->scheduleTimeout(100, [&, screen] {
        BattleManager::startRun();
        shownAfterRun = screen->art()->getChildByPath("dh_hint")->visible();
      });
    };
    BattleManager::startBattle();
    runtime.advance(3000);
    ASSERT_GE(turns, 1);
    EXPECT_EQ(shownAtTurn, c.shown);
    EXPECT_EQ(buttonAtTurn, c.shown);
    EXPECT_FALSE(shownAfterRun) << "the next run hides it";
    // Each case needs a battle of its own, so the old one is taken down completely before the next
    // is opened.
    screen->destroy();
    BattleManager::destroyCombat();
  }
}

TEST_F(Capture, ACaptureRecordsTheBossHpInPercentRoundedUpAndWins) {
  field("DRAGONHUNT");
  // 24.5 percent, recorded as 25 because it is rounded up.
  boss->health_manager->current_hp = 245;
  battle->preCaptureEnemy();
  EXPECT_EQ(boss->played, (std::vector<std::string> { "dead" }));
  // The first step only plays the boss's fall. The percentage stays at -1, meaning no capture,
  // until captureEnemy records it and ends the battle.
  EXPECT_EQ(BattleVars::CAPTURED_AT, -1);
  battle->captureEnemy();
  EXPECT_EQ(BattleVars::CAPTURED_AT, 25);
  EXPECT_EQ(linesStarting("won"), (std::vector<std::string> { "won" }));
  EXPECT_TRUE(battle->ended());
}

TEST_F(Capture, TheScanPanelShowsTheBossHpUntilClosed) {
  field("DRAGONHUNT");
  boss->health_manager->current_hp = 245;
  auto panel = at("sushiMc");
  // Hidden first, so that its being visible afterwards is the work of the call.
  panel->setVisible(false);
  battle->showPercentageHpOfEnemy();
  EXPECT_TRUE(panel->visible());
  EXPECT_EQ(text("sushiMc.txt_hp"), "245/1000");
  EXPECT_EQ(text("sushiMc.txt_hp_prc"), "25%");
  ASSERT_TRUE(dw::test::clickOnStage(at("sushiMc.btnClose")));
  EXPECT_FALSE(panel->visible());
}

TEST_F(Capture, TheCapturableNoticeComesOncePerUnitInTheSecondHuntMode) {
  struct Case {
    const char* mode;
    int dhMode;
    std::vector<std::string> notices;
  } cases[] = {
    { "DRAGONHUNT", 2, { "The dragon is now capturable" } },
    { "DRAGONHUNT", 1, {} },
    { "MISSION", 2, {} },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.dhMode));
    field(c.mode);
    BattleVars::DH_MODE = c.dhMode;
    BattleVars::CAPTURE_RANGE_START = 20;
    BattleVars::CAPTURE_RANGE_END = 30;
    // The range is 200 to 300 HP. The two hits leave 270 and then 250, both inside it, yet only
    // the first brings the notice.
    boss->health_manager->current_hp = 290;
    boss->health_manager->reduceHealth(20, "-");
    boss->health_manager->reduceHealth(20, "-");
    EXPECT_EQ(notices(), c.notices);
    // Loops over a copy of the children, since removing one changes the list being walked.
    // Clearing the notices keeps them out of the next case's count.
    for (const auto& child : std::vector(shell->loader()->children()))
      if (std::dynamic_pointer_cast<GetNotice>(child)) child->removeFromParent();
    battle->destroy();
    BattleManager::destroyCombat();
  }
}

// --- the damage total and the Ramadhan hint ------------------------------------------------------------------------

TEST_F(Capture, TheDamageTotalIsSummedInEveryBattleAndShownOnlyInRamadhanBattles) {
  field("MISSION");
  at("totalDamageHint")->setVisible(false);  // as the set-up leaves it
  boss->health_manager->max_hp = boss->health_manager->current_hp = 100000;
  boss->health_manager->reduceHealth(300, "-");
  lead->health_manager->reduceHealth(40, "-");
  boss->health_manager->reduceHealth(934, "-");
  // 300 and 934 make 1234; the 40 the lead character lost is left out. The sum is kept in a
  // mission too, where the hint stays hidden.
  EXPECT_DOUBLE_EQ(battle->getTotalDamageDoneToEnemies(), 1234) << "only the enemy side's losses count";
  EXPECT_FALSE(at("totalDamageHint")->visible());
}

TEST_F(Capture, ARamadhanBattleEndsOnceWhenThePlayersTurnsRunOut) {
  Character::is_ramadhan_event = true;
  scripts["char_1"] = { .agility = 100 };
  // The boss deals no damage: its attack only waits 100 ms and hands over to the next run, so the
  // turns keep alternating.
  scripts["ene_84"] = { .agility = 30, .onAttack = [](FieldUnit&) {
                         BattleManager::getBattle()->scheduleTimeout(100, [] { BattleManager::startRun(); });
                       } };
  battle = openBattle("EVENT", { "char_1" }, { "ene_84" });
  std::vector<std::string> atTurnStart, afterHit;
  // Each player turn reads the counter at its start, hits for 500 after 100 ms and reads it again.
  // The counter must have dropped by one right after the hit, before the next run starts.
  battle->onPlayerTurn = [&](const std::shared_ptr<Combatant>& who, std::string_view) {
    journal.note(now(), "turn " + who->getPlayerTeam());
    if (who->getPlayerTeam() != "player") return;
    atTurnStart.push_back(text("totalDamageHint.turnTxt"));
    battle->scheduleTimeout(100, [&] {
      unit("ene_84")->health_manager->reduceHealth(500, "-");
      afterHit.push_back(text("totalDamageHint.turnTxt"));
      BattleManager::startRun();
    });
  };
  BattleManager::startBattle();
  // Advances in small steps until the boss exists, so its health can be raised early. With 100000
  // HP it survives every hit, and the win can only come from the turns running out.
  for (int waited = 0; !unit("ene_84") && waited < 2000; waited += 10) runtime.advance(10);
  ASSERT_TRUE(unit("ene_84"));
  unit("ene_84")->health_manager->max_hp = unit("ene_84")->health_manager->current_hp = 100000;
  runtime.advance(30000);

  const std::vector<std::string> counted { "7 Turn remaining.", "6 Turn remaining.", "5 Turn remaining.",
                                           "4 Turn remaining.", "3 Turn remaining.", "2 Turn remaining.",
                                           "1 Turn remaining." };
  EXPECT_EQ(atTurnStart, counted);
  EXPECT_EQ(afterHit, (std::vector<std::string> { "6 Turn remaining.", "5 Turn remaining.", "4 Turn remaining.",
                                                  "3 Turn remaining.", "2 Turn remaining.", "1 Turn remaining.",
                                                  "0 Turn remaining." }));
  EXPECT_EQ(text("totalDamageHint.descTxt"), "Total Damage");
  // Seven turns of 500 make 3500, shown with a dot between the thousands.
  EXPECT_EQ(text("totalDamageHint.dmgTxt"), "3.500");
  EXPECT_EQ(linesStarting("won"), (std::vector<std::string> { "won" }));
  // The boss plays its death although it has plenty of health left, and the character's win is
  // counted once.
  EXPECT_EQ(unit("ene_84")->played, (std::vector<std::string> { "dead" }));
  EXPECT_EQ(unit("char_1")->wins, 1);
  EXPECT_FALSE(at("actionBar")->visible());

  // Hits after the end show the total but end nothing again.
  unit("ene_84")->health_manager->reduceHealth(500, "-");
  EXPECT_EQ(text("totalDamageHint.dmgTxt"), "4.000");
  EXPECT_EQ(linesStarting("won").size(), 1u);
  EXPECT_EQ(unit("ene_84")->played.size(), 1u);
}

}  // namespace
}  // namespace dw::test
