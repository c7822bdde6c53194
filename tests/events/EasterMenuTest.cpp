// The Easter event menu on its generated movie against a scripted gateway: the hidden egg sequence, the Escape order
// over the panels, the previews and the confirmations, the five boss buttons and their marker, the milestone track's
// calls, the refill, the signed start, the gacha button and a refused opening.
#include <gtest/gtest.h>

#include <optional>

#include "Combat/BattleManager.h"
#include "EventScreenFixture.h"
#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "Storage/SkillByteCache.h"
#include "com/utils/Util.h"
#include "components/SkillPreviewPane.h"
#include "events/EasterMenu.h"
#include "events/EventMenu.h"
#include "shell/EscapeKeyManager.h"
#include "shell/ScreenRegistry.h"
#include "support/ClosedPort.h"
#include "support/ListReads.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

std::string easterCall(const char* method) { return std::string(EasterMenu::SERVICE) + "." + method; }

Value easterTestRecord() {
  Value bosses = Value::array();
  for (int i = 0; i < 6; ++i) {
    Value rewards = Value::array();
    for (int k = 0; k < (i == 1 ? 7 : i == 2 ? 0 : 2); ++k)
      rewards.push_back(k == 0 ? "skill_11" : "material_" + std::to_string(k));
    bosses.push_back({ { "id", Value::array({ "ene_926" + std::to_string(i + 1) }) },
                       { "name", "Boss " + std::to_string(i) },
                       { "gold", "level * 60" },
                       { "rewards", rewards },
                       { "background", "mission_3" } });
  }
  Value milestones = Value::array();
  for (int i = 0; i < 8; ++i)
    milestones.push_back(
        { { "id", "material_" + std::to_string(i + 1) }, { "requirement", i + 1 }, { "quantity", 1 } });
  return { { "bosses", bosses },
           { "milestone_battle", milestones },
           { "paket",
             { { "name", "Easter Package" },
               { "price", Value::array({ 700, 450 }) },
               { "rewards", Value::array({ "hair_4_%s", "set_4_%s", "back_4", "wpn_4" }) } } },
           { "rewards_preview", { { "skill", Value::array({ "skill_11" }) } } },
           { "story", "Eggs." } };
}

class EasterMenuTest : public EventScreenFixture {
 protected:
  void SetUp() override {
    EventScreenFixture::SetUp();
    GameData::constructData(Value::array({ { { "id", "easter2026" }, { "data", easterTestRecord() } } }));
    for (const char* name : { "Panels.Recharge", "Panels.MaterialMarket" }) addScreen(name);
    shell->loadPanel("Panels.Village");
    shell->loadPanel("Panels.HUD");
  }
  void TearDown() override {
    Character::is_easter_event = false;
    if (menu) menu->destroy();
    EventScreenFixture::TearDown();
  }
  void build(Value reply = { { "status", 1 }, { "energy", 5 } }) {
    if (menu) menu->destroy();
    menu = open<EasterMenu>("EasterMenu");
    ASSERT_TRUE(answerPending(easterCall("getData"), reply));
  }
  void escape() {
    platform::display::KeyboardEvent key(std::string(platform::display::KeyboardEvent::KEY_DOWN),
                                         EscapeKeyManager::ESCAPE);
    shell->stage()->dispatchEvent(key);
    step(20);
  }
  // Whether a confirmation stands over the screen.
  bool confirmationShown() const { return shell->confirmation && shell->confirmation->parent(); }
  void clickEggs(const std::vector<int>& eggs) {
    for (int egg : eggs) press("menuMC.eggs.egg_" + std::to_string(egg));
  }

  std::shared_ptr<EasterMenu> menu;
};

TEST_F(EasterMenuTest, TheEggsClaimOnlyWhenTheFirstFourClicksAreTheFourInTheirOrder) {
  struct Case {
    std::vector<int> clicks;
    size_t claims;
    std::vector<int> kept;
  } cases[] = {
    { { 0, 1, 2, 3 }, 1, { 1, 2, 3, 4 } }, { { 1, 0, 1, 2, 3 }, 0, { 2, 1, 2, 3 } },
    { { 0, 0, 1, 2 }, 0, { 1, 1, 2, 3 } }, { { 0, 0, 1, 2, 3 }, 0, { 1, 1, 2, 3 } },
    { { 0, 1, 2 }, 0, { 1, 2, 3 } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.clicks));
    build();
    const size_t before = callsOf(easterCall("claimEggReward"));
    for (size_t k = 0; k < c.clicks.size(); ++k) {
      press("menuMC.eggs.egg_" + std::to_string(c.clicks[k]));
      // Until the claim, a click changes nothing the player sees.
      if (k + 1 < c.clicks.size()) { EXPECT_FALSE(overlayUp()); }
    }
    EXPECT_EQ(callsOf(easterCall("claimEggReward")) - before, c.claims);
    EXPECT_EQ(menu->eggs(), c.kept);
    if (c.claims) {
      EXPECT_EQ(lastArgs(easterCall("claimEggReward")),
                Value::array({ 70401, "session-1", Value::array({ 1, 2, 3, 4 }) }));
      EXPECT_TRUE(overlayUp());
      ASSERT_TRUE(answerPending(easterCall("claimEggReward"),
                                { { "status", 1 }, { "rewards", Value::array({ "material_9:2" }) } }));
      EXPECT_FALSE(overlayUp());
      EXPECT_EQ(Character::getMaterialAmount("material_9"), 2);
      EXPECT_TRUE(rewardPopup());
    }
  }
  // Opened again, the sequence starts from nothing.
  build();
  EXPECT_TRUE(menu->eggs().empty());
  clickEggs({ 0, 1, 2, 3 });
  ASSERT_TRUE(answerPending(easterCall("claimEggReward"), { { "status", 1 }, { "rewards", Value::array() } }));
  // After a claim every egg claims again with the same list; a refusal says so and changes nothing.
  press("menuMC.eggs.egg_2");
  EXPECT_EQ(ITEM_OF(lastArgs(easterCall("claimEggReward")), 2), Value::array({ 1, 2, 3, 4 }));
  ASSERT_TRUE(answerPending(easterCall("claimEggReward"),
                            { { "status", 2 }, { "result", "You have already found the eggs." } }));
  EXPECT_EQ(LAST_OF(toasts()), "You have already found the eggs.");
  EXPECT_EQ(menu->eggs(), (std::vector<int> { 1, 2, 3, 4 }));
}

TEST_F(EasterMenuTest, EscapeClosesTheTopmostOpenThingAndAConfirmationFirst) {
  // What is opened, in order, then each Escape's effect: the part that closed, "" for the screen itself.
  struct Case {
    const char* name;
    std::vector<std::string> open;
    std::vector<std::string> closes;
  } cases[] = {
    { "package confirmation",
      { "menuMC.btn_package", "packageMC.priceMC.btn_buy_0" },
      { "confirmation", "packageMC", "" } },
    { "skill preview over the battle panel",
      { "menuMC.btn_battle", "battleMC.iconMc_0.btn_preview" },
      { "previewMC", "battleMC", "" } },
    { "reward list over the menu", { "menuMC.btn_rewardList" }, { "rewardListMC", "" } },
    { "refill confirmation over the battle panel",
      { "menuMC.btn_battle", "battleMC.heartBtn" },
      { "confirmation", "battleMC", "" } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build();
    for (const std::string& press_ : c.open) {
      press(press_);
      if (press_ == "menuMC.btn_package") {
        ASSERT_TRUE(answerPending(easterCall("getPackageData"), { { "status", 1 } }));
      }
    }
    for (const std::string& closes : c.closes) {
      SCOPED_TRACE(closes);
      if (closes == "confirmation") {
        ASSERT_TRUE(confirmationShown());
      } else if (!closes.empty()) {
        ASSERT_TRUE(visible(closes));
      }
      escape();
      if (closes == "confirmation")
        EXPECT_FALSE(confirmationShown());
      else if (closes.empty())
        EXPECT_TRUE(menu->destroyed());
      else {
        EXPECT_FALSE(visible(closes));
        EXPECT_FALSE(menu->destroyed());
        if (closes == "rewardListMC") { EXPECT_TRUE(visible("menuMC")); }
      }
    }
    EXPECT_TRUE(villageShown());
  }
}

// The skill preview on this build's art and skill movies, through the screen's own queue: on every frame the played
// clip, enlarged 1.6 times, stays inside the preview's frame.
using EasterMenuPreviewTest = ServedSkillMovies<EasterMenuTest>;

TEST_F(EasterMenuPreviewTest, ASkillPreviewPlaysInsideItsFrame) {
  // A movie an earlier test read is kept in the run's byte cache and would come at once.
  SkillByteCache::shared().clear();
  build();
  press("menuMC.btn_battle");
  // Clicked without a frame after it: the content host is a folder of this build, whose movie may come within the
  // frames a press lets pass.
  const auto button = at("battleMC.iconMc_0.btn_preview");
  ASSERT_TRUE(button);
  feedback_test::click(*button);
  const SkillPreviewPane* preview = menu->skillPreview();
  ASSERT_TRUE(preview && preview->queue());
  // The movie is asked for on the screen's own queue.
  ASSERT_EQ(preview->queue()->itemsTotal(), 1u);
  EXPECT_NE(ITEM_OF(preview->queue()->items(), 0)->url.find("skills/skill_11"), std::string::npos)
      << ITEM_OF(preview->queue()->items(), 0)->url;
  ASSERT_TRUE(runtime.runUntil([&] { return preview->clip() != nullptr; }, 10000)) << "the skill movie came";
  const auto clip = preview->clip();
  // The overlay's frame, above its full-screen backdrop.
  const auto frame = preview->pane()->getChildAt(1);
  ASSERT_TRUE(frame);
  expectPlaysInside(*clip, frame->getBounds(nullptr));
}

// The menu with its skill movies downloaded from a host that takes every connection and never answers, as a server
// that hangs does. Left to the content host of the fixture, the download fails at once and the load after it, sooner
// or later in a test's steps as the machine is fast or slow.
std::string easterSilentHost;

class EasterMenuSilentHostTest : public EasterMenuTest {
 protected:
  void SetUp() override {
    EasterMenuTest::SetUp();
    ASSERT_TRUE(m_silent && m_silent->ok());
    easterSilentHost = m_silent->httpUrl("/");
    // A download that failed in an earlier test is held back for a while, and its load would go on at once.
    Util::resetCaches();
    Util::fetchAddress = [](std::string_view relative) { return easterSilentHost + std::string(relative); };
  }
  void TearDown() override {
    Util::fetchAddress = nullptr;
    Util::resetCaches();
    EasterMenuTest::TearDown();
  }
  // Once the host goes, its connections are reset and the download ends: no later test finds it running.
  void closeHost() {
    m_silent.reset();
    EXPECT_TRUE(runtime.runUntil([] { return Util::fetchingCount() == 0; }, 10000)) << "the download ended";
  }
  std::optional<SilentPort> m_silent { std::in_place };
};

// The skill preview has a queue of its own of 12 connections; while its movie hangs the pane stands open and empty
// with no loading overlay over it, its replay does nothing and its close button, clicked where it stands, closes it.
TEST_F(EasterMenuSilentHostTest, ASkillMovieThatHangsLeavesThePreviewOpenAndItsCloseButtonWorking) {
  // A movie an earlier test read is kept in the run's byte cache and would come at once.
  SkillByteCache::shared().clear();
  build();
  press("menuMC.btn_battle");
  press("battleMC.iconMc_0.btn_preview");
  const SkillPreviewPane* preview = menu->skillPreview();
  ASSERT_TRUE(preview && preview->queue());
  EXPECT_EQ(preview->queue()->connections(), 12);
  step(2000);
  EXPECT_TRUE(preview->waiting());
  EXPECT_TRUE(visible("previewMC"));
  EXPECT_FALSE(shell->loadingShown()) << "no overlay over the preview";
  press("previewMC.btn_replay");
  EXPECT_FALSE(preview->clip());
  ASSERT_TRUE(clickOnStage(at("previewMC.btn_close")));
  step(60);
  EXPECT_FALSE(visible("previewMC"));
  EXPECT_FALSE(preview->waiting());
  closeHost();
}

TEST_F(EasterMenuTest, AConfirmationClosedByItsButtonLeavesNoEscapeEntry) {
  build();
  press("menuMC.btn_battle");
  const size_t entries = menu->escapeEntries();
  press("battleMC.heartBtn");
  EXPECT_EQ(menu->escapeEntries(), entries + 1);
  auto confirmation = std::dynamic_pointer_cast<Confirmation>(shell->confirmation);
  ASSERT_TRUE(confirmation && confirmation->btn_close());
  feedback_test::click(*confirmation->btn_close());
  step(60);
  EXPECT_EQ(menu->escapeEntries(), entries);
  escape();
  EXPECT_FALSE(visible("battleMC")) << "the next Escape goes to the panel beneath";
  EXPECT_FALSE(menu->destroyed());
  // A refill confirmed: 50 tokens off here, whatever the reply says of the balance.
  press("menuMC.btn_battle");
  press("battleMC.heartBtn");
  EXPECT_EQ(confirmationText(), "Are you sure to refill full energy for 50 tokens?");
  confirm();
  EXPECT_EQ(menu->escapeEntries(), entries);
  ASSERT_TRUE(
      answerPending(easterCall("refillEnergy"), { { "status", 1 }, { "energy", 10 }, { "account_tokens", 9999 } }));
  EXPECT_EQ(Character::account_tokens.get(), 450);
  EXPECT_EQ(shown("battleMC.heart_", 10).size(), 10u);
}

TEST_F(EasterMenuTest, FiveBossButtonsOneMarkedAndTheBattleOnTheEasterRow) {
  build({ { "status", 1 }, { "energy", 12 } });
  press("menuMC.btn_battle");
  EXPECT_EQ(shown("battleMC.heart_", 10).size(), 10u) << "twelve show as ten";
  for (int n = 0; n < 5; ++n) {
    const std::string button = "battleMC.boss_" + std::to_string(n);
    EXPECT_EQ(text(button + ".txt_name"), "Boss " + std::to_string(n));
    EXPECT_EQ(frame(button + ".enemyMC"), n + 1);
  }
  EXPECT_EQ(shown("battleMC.boss_", 5).size(), 5u) << "the record's sixth boss has no button";
  auto markers = [this] {
    std::vector<int> out;
    for (int n = 0; n < 5; ++n)
      if (visible("battleMC.boss_" + std::to_string(n) + ".selected")) out.push_back(n);
    return out;
  };
  EXPECT_EQ(markers(), (std::vector<int> { 0 }));
  press("battleMC.boss_1");
  EXPECT_EQ(markers(), (std::vector<int> { 1 }));
  EXPECT_EQ(text("battleMC.txt_name"), "Boss 1");
  EXPECT_EQ(text("battleMC.goldMc.txt"), "3600");
  EXPECT_EQ(text("battleMC.xpMc.txt"), "3600");
  EXPECT_EQ(shown("battleMC.iconMc_", 5).size(), 5u) << "seven drops show as five";
  press("battleMC.boss_2");
  EXPECT_TRUE(shown("battleMC.iconMc_", 5).empty()) << "a boss without drops shows no slot";
  press("battleMC.boss_3");
  press("battleMC.btn_close");
  press("menuMC.btn_battle");
  EXPECT_EQ(menu->selectedBoss(), 0) << "the panel opens on the first boss again";
  EXPECT_EQ(markers(), (std::vector<int> { 0 }));
  press("battleMC.boss_4");
  press("battleMC.btn_start");
  const auto* row = bossevent::startRow(EasterMenu::SERVICE);
  ASSERT_TRUE(row);
  EXPECT_EQ(lastArgs(easterCall("startBattle")), bossevent::startRequest(*row, "ene_9265").args);
  EXPECT_EQ(Character::christmas_boss_num, 0) << "the fifth boss is chosen by its id; the number stays 0";
  const std::string hash = bossevent::digestBy(row->digest, "ene_9265c0de70401");
  ASSERT_TRUE(answerPending(easterCall("startBattle"), { { "status", 1 }, { "code", "c0de" }, { "hash", hash } }));
  EXPECT_TRUE(Character::is_easter_event);
  EXPECT_EQ(Character::mission_id, "mission_3");
  EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "ene_9265" }));
  EXPECT_TRUE(menu->destroyed());
}

TEST_F(EasterMenuTest, TheTrackUsesItsOwnCallsAndTheGachaButtonOpensTheEventsGacha) {
  build();
  press("menuMC.btn_milestone");
  EXPECT_EQ(lastArgs(easterCall("getMilestones")), Value::array({ 70401, "session-1" }));
  Value flags = Value::array({ false, false, false, false, false, false, false, false });
  ASSERT_TRUE(
      answerPending(easterCall("getMilestones"), { { "status", 1 }, { "milestone", 3 }, { "rewards", flags } }));
  EXPECT_EQ(text("milestoneMC.txt_draws"), "Total Battles: 3");
  press("milestoneMC.reward_2.btn_claim");
  EXPECT_EQ(lastArgs(easterCall("claimMilestone")), Value::array({ 70401, "session-1", 2 }));
  press("milestoneMC.btn_close");
  press("menuMC.btn_gacha");
  if (FeatureRegistry::instance().has(featureClassName(EasterMenu::GACHA))) {
    EXPECT_EQ(shell->extSwfPanel, "EasterGacha");
  } else {
    EXPECT_EQ(LAST_OF(toasts()), EventMenu::NOT_AVAILABLE) << "a gacha this client has not says so";
  }
  EXPECT_FALSE(menu->destroyed()) << "the menu stays open beneath";
}

TEST_F(EasterMenuTest, ARefusedOpeningLeavesTheCloseAndEscapeAndNothingElse) {
  build({ { "status", 0 }, { "result", "The eggs are all found." } });
  EXPECT_EQ(LAST_OF(toasts()), "The eggs are all found.");
  press("menuMC.eggs.egg_0");
  press("menuMC.btn_battle");
  EXPECT_FALSE(visible("battleMC"));
  EXPECT_TRUE(menu->eggs().empty()) << "no egg is wired";
  escape();
  EXPECT_TRUE(menu->destroyed());
  EXPECT_TRUE(villageShown());
}

}  // namespace
}  // namespace dw::test
