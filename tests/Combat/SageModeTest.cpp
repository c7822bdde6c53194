// Sage mode in battle: when the status panel's button is live, what its click does on the virtual clock, and the
// auto battle entering sage mode through the same operation when the preset asks for it.
#include "ActionBarFixture.h"

#include <algorithm>

#include "Combat/BattleTimer.h"
#include "Combat/HealthDisplay.h"

namespace dw::test {
namespace {

class SageMode : public ActionBar {
 protected:
  void SetUp() override {
    ActionBar::SetUp();
    battle->onFollowUpCast = [this](const std::string& id) { casts.push_back(id); };
    BattleVars::MATCH_RUNNING = true;
  }
  void TearDown() override {
    Character::auto_cfg = nullptr;
    BattleVars::AUTO_BATTLE = false;
    ActionBar::TearDown();
  }
  std::shared_ptr<BarUnit> lead(int rank) {
    auto unit = character(sets({}), Value::object(), 0, Value { { "character_rank", rank } });
    loadAll();
    battle->attacker_model = unit;
    return unit;
  }
  // Opens the unit's turn as the turn start does: its bar and the sage-mode button showing, the timer running.
  void openTurn(BarUnit& unit) {
    unit.actions_manager->setActionBarVisible(true);
    sageButton()->setVisible(true);
    BattleTimer::startTurnTimer();
  }
  std::shared_ptr<DisplayObject> sageButton() { return battle->part("char_hpcp.btn_activate_senjutsu"); }
  bool live() {
    const bool* enabled = sageButton()->property<bool>("is_enabled");
    return enabled && *enabled;
  }
  bool hasSageMode(BarUnit& unit) { return unit.effects_manager->hadEffect("sage_mode"); }
  std::vector<std::string> casts;
};

TEST_F(SageMode, TheButtonIsLiveExactlyAtFullSpOutsideUnyieldingFromRankEight) {
  struct Case {
    const char* name;
    int rank;
    int32_t sp;
    bool unyielding;
    bool live;
  };
  const Case cases[] = {
    { "full SP", 8, 100, false, true },
    { "one short", 8, 99, false, false },
    { "under unyielding", 8, 100, true, false },
    { "rank 7: never updated", 7, 100, false, false },
  };
  auto unit = lead(8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unit->character_info["character_rank"] = c.rank;
    unit->effects_manager->removeEffect("sage_mode");
    unit->effects_manager->removeEffect("unyielding");
    if (c.unyielding) unit->effects_manager->addEffect("Buff", "unyielding", "Unyielding", 0, "", 3);
    shell->disableButton(*sageButton());
    unit->health_manager->current_sp = c.sp;
    unit->health_manager->updateHealthBar();
    EXPECT_EQ(live(), c.live);
    // The click does something only while the button is live.
    openTurn(*unit);
    casts.clear();
    clickObject(sageButton());
    EXPECT_EQ(hasSageMode(*unit), c.live);
    EXPECT_EQ(casts, c.live ? std::vector<std::string> { "skill_3000" } : std::vector<std::string> {});
  }
}

TEST_F(SageMode, AClickEntersSageModeAndEndsTheTurnsChoices) {
  auto unit = lead(8);
  unit->health_manager->current_sp = 100;
  unit->health_manager->updateHealthBar();
  openTurn(*unit);
  runtime.advance(3000);
  const int32_t counted = BattleTimer::ticks();
  clickObject(sageButton());
  EXPECT_FALSE(BattleTimer::isTurnTimerRunning());
  runtime.advance(5000);
  EXPECT_EQ(BattleTimer::ticks(), 0) << "the countdown was stopped after " << counted << " s";
  ASSERT_TRUE(hasSageMode(*unit));
  const auto buff = unit->effects_manager->getEffect("sage_mode");
  ASSERT_TRUE(buff);
  EXPECT_EQ(platform::getString(*buff, "duration_deduct"), "after_attack");
  EXPECT_EQ(platform::getInt(*buff, "display_duration"), 5) << "five turns, counted after the unit's attacks";
  EXPECT_EQ(platform::getInt(*buff, "amount"), 5);
  EXPECT_EQ(platform::getString(*buff, "calc_type"), "percent");
  EXPECT_EQ(unit->health_manager->current_sp, 0);
  EXPECT_FALSE(battle->part("actionBar")->visible());
  EXPECT_FALSE(live()) << "spent SP dims the button again";
  EXPECT_EQ(casts, std::vector<std::string> { "skill_3000" });
  // The dimmed button no longer answers.
  clickObject(sageButton());
  EXPECT_EQ(casts.size(), 1u);
  // A direct call with SP one short does nothing either.
  unit->health_manager->current_sp = 99;
  HealthDisplay::useSageMode(*battle, *unit->health_manager);
  EXPECT_EQ(unit->health_manager->current_sp, 99);
  EXPECT_EQ(casts.size(), 1u);
}

TEST_F(SageMode, AutoBattleEntersSageModeWhenThePresetAsksAndItIsReady) {
  auto unit = lead(8);
  BattleVars::AUTO_BATTLE = true;
  Character::auto_cfg = Value::parse(R"({"order":["attack"],"sage":true})");
  unit->health_manager->current_sp = 100;
  unit->health_manager->updateHealthBar();
  openTurn(*unit);
  unit->actions_manager->autoSelectAction();
  runtime.advance(1000);
  EXPECT_TRUE(hasSageMode(*unit));
  EXPECT_EQ(unit->health_manager->current_sp, 0);
  EXPECT_EQ(casts, std::vector<std::string> { "skill_3000" });
  EXPECT_EQ(std::count(unit->journal.begin(), unit->journal.end(), "weapon"), 0) << "no weapon attack besides";

  // Not ready (SP short, or already in sage mode) or not asked for: the preset's order plays instead.
  struct Case {
    const char* name;
    int32_t sp;
    bool sage;
  };
  for (const Case& c : { Case { "already in sage mode", 100, true }, Case { "SP short", 50, true },
                         Case { "not asked", 100, false } }) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) != "already in sage mode") unit->effects_manager->removeEffect("sage_mode");
    Character::auto_cfg["sage"] = c.sage;
    unit->health_manager->current_sp = c.sp;
    unit->health_manager->updateHealthBar();
    openTurn(*unit);
    unit->journal.clear();
    casts.clear();
    unit->actions_manager->autoSelectAction();
    runtime.advance(1000);
    EXPECT_EQ(unit->journal, std::vector<std::string> { "weapon" });
    EXPECT_TRUE(casts.empty());
  }
}

}  // namespace
}  // namespace dw::test
