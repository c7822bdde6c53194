// The screen host: kept screens, popups, the tracked screen, the opening of the battle screen, external screens
// and the loader queues.
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"
#include "support/ShellFixture.h"

namespace dw::test {
namespace {

using platform::display::DisplayObjectPtr;

TEST_F(ShellTest, KeptScreensAreMadeOnceAndTheHudStaysAboveTheVillage) {
  DisplayObjectPtr hud = shell->loadPanel("Panels.HUD");
  ASSERT_TRUE(hud) << "a kept screen is returned whatever keep says";
  EXPECT_EQ(shell->HUD, hud);
  DisplayObjectPtr village = shell->loadPanel("Panels.Village");
  // Both village names lead to one kept entry, so this load makes nothing: three loads so far, but
  // only two names in the journal's made list below.
  EXPECT_EQ(shell->loadPanel("Panels.NewVillage"), village);
  EXPECT_EQ(shell->keptScreen("Panels.Village"), village);
  // The HUD was loaded first yet comes last here. The village has to be put in beneath it, not
  // simply added on top.
  EXPECT_EQ(hostNames(), (std::vector<std::string> { "Panels.Village", "Panels.HUD" }));
  EXPECT_EQ(journal->made, (std::vector<std::string> { "Panels.HUD", "Panels.Village" }));

  shell->removeLoadedPanel("Panels.Shop");  // not kept: nothing changes
  EXPECT_TRUE(journal->destroyed.empty());
  shell->removeLoadedPanel("Panels.HUD");
  EXPECT_EQ(journal->destroyed, (std::vector<std::string> { "Panels.HUD" }));
  EXPECT_EQ(shell->HUD, nullptr);
  // The local hud still owns the destroyed screen, so its address cannot be reused, and a
  // different pointer proves that a new HUD was made.
  EXPECT_NE(shell->loadPanel("Panels.HUD"), hud);
}

TEST_F(ShellTest, ClanVillageOpensAlone) {
  shell->loadPanel("Panels.Shop");
  shell->loadPanel("Panels.ClanVillage");
  EXPECT_EQ(hostNames(), (std::vector<std::string> { "Panels.ClanVillage" }));
}

TEST_F(ShellTest, VillageFollowsTheThemeWhenItsClassExists) {
  // Each row pairs a theme with the class expected to be made. "winter" has no village class of
  // its own here, so it falls back to the plain one, as the empty theme does.
  struct Case {
    std::string theme, made;
  } cases[] = { { "", "Panels.Village" }, { "halloween", "Panels.HalloweenVillage" }, { "winter", "Panels.Village" } };
  for (const Case& c : cases) {
    Character::village_theme = c.theme;
    // The village is a kept screen: without this removal the second row would get the first row's
    // village back, and nothing new would be made.
    shell->removeAllLoadedPanels();
    journal->made.clear();
    // Raised again for each row, so the false checked below can only come from the load itself.
    shell->use_exam_skill_pool = true;
    auto village = screen(shell->loadPanel("Panels.NewVillage"));
    ASSERT_TRUE(village) << c.theme;
    EXPECT_EQ(village->className, c.made) << c.theme;
    EXPECT_EQ(village->name(), "Panels.Village") << "kept under the plain name";
    EXPECT_FALSE(shell->use_exam_skill_pool);
  }
}

TEST_F(ShellTest, PlainScreensSilenceTheOthersAndPopupsDisturbNothing) {
  auto village = screen(shell->loadPanel("Panels.Village"));
  // With keep set the shop is returned and tracked. The village above comes back without it
  // because it is a kept screen.
  auto shop = screen(shell->loadPanel("Panels.Shop", true));
  EXPECT_EQ(shell->loadPanel("Popups.LevelUp"), nullptr) << "nothing is returned without keep";
  EXPECT_FALSE(shop->silenced()) << "a popup leaves the screen under it playing";
  EXPECT_TRUE(journal->destroyed.empty());

  shell->loadPanel("Panels.Academy");
  EXPECT_FALSE(village->silenced()) << "kept screens are not silenced";
  // The popup's load returned null, so the test has to find it by name among the loader's
  // children.
  EXPECT_EQ(shell->loader()->getChildByName("Popups.LevelUp")->as<TestScreen>()->silenced(), true);
  // The shop was no longer tracked once the popup opened, so the academy did not destroy it.
  EXPECT_TRUE(journal->destroyed.empty());
  // Silencing is not removal: the shop falls silent but keeps its place on the host.
  EXPECT_TRUE(shop->silenced());
  EXPECT_TRUE(shop->parent());
}

TEST_F(ShellTest, TheTrackedScreenIsDestroyedByTheNextScreenWhileNoBattleRuns) {
  DisplayObjectPtr shop = shell->loadPanel("Panels.Shop", true);
  EXPECT_EQ(shell->panel_graph, shop);
  shell->loadPanel("Panels.Academy", true);
  EXPECT_EQ(journal->destroyed, (std::vector<std::string> { "Panels.Shop" }));
  EXPECT_EQ(hostNames(), (std::vector<std::string> { "Panels.Academy" }));

  // During a battle the tracked screen survives a new screen, untracked.
  shell->combat = std::make_shared<platform::display::Sprite>();
  // Taken before the next load, which leaves panel_graph null; without this copy the test could
  // not ask whether the academy is still on the host.
  DisplayObjectPtr academy = shell->panel_graph;
  shell->loadPanel("Panels.Shop");
  // The one entry is the shop destroyed earlier, so the academy was not added to it.
  EXPECT_EQ(journal->destroyed.size(), 1u);
  EXPECT_TRUE(academy->parent());
  EXPECT_EQ(shell->panel_graph, nullptr);
}

// A screen this client does not have: nothing opens, the screen shown stays, and the player is told.
TEST_F(ShellTest, UnknownClassOpensNothingKeepsTheTrackedScreenAndSaysSo) {
  auto shop = shell->loadPanel("Panels.Shop", true);
  EXPECT_EQ(shell->loadPanel("Panels.NoSuchScreen", true), nullptr);
  // A load that succeeds replaces the tracked shop, as the academy did in the test above. An
  // unknown class therefore has to be turned down before the tracked screen is let go.
  EXPECT_TRUE(journal->destroyed.empty());
  EXPECT_EQ(shell->panel_graph, shop);
  EXPECT_TRUE(shop->parent());
  EXPECT_EQ(feedback_test::toastTexts(*shell->loader()),
            (std::vector<std::string> { "This screen is not available in this client." }));
}

TEST_F(ShellTest, BattleWithoutGameDataLogsOut) {
  shell->combat = nullptr;
  // Given a value first, so that finding it empty at the end shows the reset.
  Character::battle_code = "b1";
  EXPECT_EQ(shell->loadPanel("Combat.Battle", true), nullptr);
  // The login manager is the only screen made: the load gives up before any battle screen is
  // built.
  EXPECT_EQ(journal->made, (std::vector<std::string> { "Managers.LoginManager" }));
  EXPECT_EQ(Character::battle_code, "") << "logout resets the battle information";
}

TEST_F(ShellTest, OrdinaryBattleClearsTheHostAndTheKeptScreens) {
  buildGameData();
  shell->loadPanel("Panels.Village");
  shell->loadPanel("Panels.HUD");
  shell->loadPanel("Panels.Shop", true);
  DisplayObjectPtr battle = shell->loadPanel("Combat.Battle", true);
  ASSERT_TRUE(battle);
  EXPECT_EQ(hostNames(), (std::vector<std::string> { "Combat.Battle" }));
  // The comparison is ordered: the tracked shop goes first, then the kept HUD, then the kept
  // village.
  EXPECT_EQ(journal->destroyed, (std::vector<std::string> { "Panels.Shop", "Panels.HUD", "Panels.Village" }));
  EXPECT_EQ(shell->HUD, nullptr);
  EXPECT_EQ(shell->panel_graph, battle) << "the battle screen is tracked";

  // A running battle is destroyed by the next one.
  shell->combat = battle;
  shell->loadPanel("Combat.Battle", true);
  EXPECT_EQ(LAST_OF(journal->destroyed), "Combat.Battle");
}

TEST_F(ShellTest, ExamStageBattleHidesTheHostScreensAndShowsThemAgain) {
  buildGameData();
  shell->loadPanel("Panels.Village");
  shell->loadPanel("Panels.Academy");
  DisplayObjectPtr exam = shell->loader()->getChildByName("Panels.Academy");
  // A child that is invisible before the battle. The restore must bring back only what the battle
  // hid, so it cannot just show every child.
  DisplayObjectPtr hidden = std::make_shared<platform::display::Sprite>();
  hidden->setVisible(false);
  shell->loader()->addChild(hidden);
  shell->is_exam_stage3 = true;
  shell->is_exam_stage2 = true;
  DisplayObjectPtr battle = shell->loadPanel("Combat.Battle", true);
  ASSERT_TRUE(battle);
  EXPECT_FALSE(shell->is_exam_stage2);
  EXPECT_TRUE(exam->parent()) << "hidden, not removed";
  EXPECT_FALSE(exam->visible());
  // Only the kept village is destroyed; the academy, an ordinary screen, is hidden and waits for
  // the restore.
  EXPECT_EQ(journal->destroyed, (std::vector<std::string> { "Panels.Village" }));
  shell->restoreLoaderChildrenAfterBattle();
  EXPECT_TRUE(exam->visible());
  EXPECT_FALSE(hidden->visible()) << "what was hidden before stays hidden";
  // Village, academy and battle: the restore shows the old objects again and makes none.
  EXPECT_EQ(journal->made.size(), 3u);
  shell->loadPanel("Panels.Village");
  EXPECT_EQ(LAST_OF(journal->made), "Panels.Village") << "a new village after the battle";
}

TEST_F(ShellTest, BattleOpeningDecidesWhoControlsTheTeammates) {
  buildGameData();
  // The flags are a row's input; controllable and temp are what the load must leave behind.
  // Recruits of either kind give control, clan war takes it away, and jounin stage 4 gives it even
  // in a clan war without recruits.
  struct Case {
    const char* what;
    bool recruits, tempRecruits, clanWar, jouninStage4, examStage5, independence;
    bool controllable;
    std::vector<std::string> temp;
  } cases[] = {
    { "no recruits", false, false, false, false, false, false, false, {} },
    { "hired recruits", true, false, false, false, false, false, true, {} },
    { "temporary recruits", false, true, false, false, false, false, true, { "npc_9" } },
    { "clan war", true, false, true, false, false, false, false, {} },
    { "jounin stage 4", false, false, true, true, false, false, true, {} },
    // The stage's own teammates come after the decision.
    { "chunin stage 5", false, false, false, false, true, false, false, { "npc_1", "npc_2" } },
    { "independence", false, false, false, false, false, true, false, { "npc_107" } },
  };
  for (const Case& c : cases) {
    // These are static and outlive a row, and the load itself writes the temporary list. After the
    // chunin row it holds npc_1 and npc_2, which would count as recruits in the independence row
    // if it were not set afresh.
    Character::character_recruit_ids = c.recruits ? std::vector<std::string> { "npc_5" } : std::vector<std::string> {};
    Character::temp_recruit_ids = c.tempRecruits ? std::vector<std::string> { "npc_9" } : std::vector<std::string> {};
    Character::is_clan_war = c.clanWar;
    Character::is_independence_event = c.independence;
    shell->is_jounin_exam_stage4 = c.jouninStage4;
    shell->is_exam_stage5 = c.examStage5;
    shell->combat = nullptr;
    ASSERT_TRUE(shell->loadPanel("Combat.Battle", true)) << c.what;
    EXPECT_EQ(Character::teammate_controllable, c.controllable) << c.what;
    EXPECT_EQ(Character::temp_recruit_ids, c.temp) << c.what;
  }
}

TEST_F(ShellTest, ScreensGetTheirArgument) {
  auto shop = screen(shell->loadPanel("Panels.Shop", true, platform::Value { { "tab", 2 } }));
  ASSERT_TRUE(shop);
  EXPECT_EQ(shop->argument["tab"], 2);
}

// --- external screens --------------------------------------------------------------------------------------------

TEST_F(ShellTest, ExternalScreenOfACompiledClassOpensWithoutFetching) {
  addScreen("ShellTestBoard");
  shell->loadExternalSwfPanel("ShellTestBoard", "Board");
  EXPECT_EQ(hostNames(), (std::vector<std::string> { "ShellTestBoard" }));
  EXPECT_EQ(shell->extContent, shell->loader()->getChildByName("ShellTestBoard"));
  // The class is already registered, so no file is queued.
  EXPECT_EQ(shell->getLoader("panels")->itemsTotal(), 0u);

  // The second village map's art is never taken out by the external screens.
  shell->village2Content = shell->extContent;
  // Both fields hold the same object here. The removal clears the external references but must
  // leave the object on the host, because village2Content still points to it.
  shell->removeExternalSwfPanel();
  EXPECT_EQ(hostNames(), (std::vector<std::string> { "ShellTestBoard" }));
  EXPECT_EQ(shell->extContent, nullptr);
  EXPECT_EQ(shell->extClassLoaded, nullptr);
}

TEST_F(ShellTest, ManyExternalScreenRequestsEmptyThePanelsQueueFirst) {
  auto panels = shell->getLoader("panels");
  ASSERT_TRUE(panels);
  EXPECT_EQ(shell->panelLoader, panels);
  std::vector<size_t> sizes;
  // The sizes are read right after each request. The first four add up, repeated file or not; the
  // fifth finds four items waiting, empties the queue and adds its own, giving 1.
  for (int i = 0; i < 5; ++i) {
    shell->loadExternalSwfPanel("SlotMachineEvent", "GAMBA");
    sizes.push_back(panels->itemsTotal());
  }
  EXPECT_EQ(sizes, (std::vector<size_t> { 1, 2, 3, 4, 1 }));
  // The path is built from the second argument, the file's name, not from the class name.
  EXPECT_EQ(LAST_OF(panels->items())->path, "swfpanels/GAMBA.dwm");
  EXPECT_EQ(shell->extSwfName, "GAMBA");
}

TEST_F(ShellTest, NamedQueuesAreSharedAndTemporaryOnesAreNew) {
  auto pvp = shell->getLoader("pvp");
  ASSERT_TRUE(pvp);
  EXPECT_EQ(shell->getLoader("pvp"), pvp);
  EXPECT_EQ(pvp->connections(), 10);
  auto a = shell->getTempLoader(), b = shell->getTempLoader();
  // Temporary queues need distinct names, or the second request would find the first queue as a
  // named one does.
  EXPECT_NE(a->name(), b->name());
  EXPECT_EQ(a->connections(), 12);
}

// The shell's feedback services must not keep the shell alive: once its last owner lets go, it goes, with the
// surfaces it shows.
TEST_F(ShellTest, TheShellGoesWithItsLastOwnerAfterItsFeedbackWasUsed) {
  // Each of these calls puts a feedback service to use, giving it the chance to hold on to the
  // shell before the release.
  shell->showMessage("Saved");
  shell->loading(true);
  shell->showConfirmation("Leave?", [] {});
  // A weak pointer does not count as an owner. It expires only if the reset drops the last strong
  // one, so a service or a shown surface owning the shell would fail the check.
  std::weak_ptr<main> weak = shell;
  shell.reset();
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace dw::test
