// The second village map on its own movie (swfpanels/village2) in the screen host: the gates of its routes as a table,
// every route asking for its screen, the buildings still closed, the God Tree's narrowed hit area, the art fitted over
// the stage, the season texts, the sweep of emptied roots above it (and its end with the map), the map handed over to
// a newly opened map, and the way back to the first village.
#include <gtest/gtest.h>

#include "Storage/Character.h"
#include "platform/movie/Movie.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"
#include "support/ShellFixture.h"
#include "support/StageClick.h"
#include "village/Village2.h"

namespace dw::test {
namespace {

using platform::display::DisplayObjectContainer;
using platform::display::DisplayObjectPtr;
using platform::display::Sprite;

// Puts the real map movie under its controller in a test shell, with simple test screens behind
// its routes. Tests press the map's buttons on the stage and read the journal, the external panel
// name, the notices and the shell's village2 fields, which say which map is current.
class SecondVillageMapTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    for (const char* name : { "Popups.Scroll_Shop", "Popups.Scroll_Pet", "Popups.Scroll_Academy",
                              "Popups.Scroll_Battle", "Popups.Scroll_Hunting", "Popups.Scroll_Arena",
                              "Popups.Scroll_Senjutsu", "Panels.TalentShop", "Panels.Encyclopedia", "Panels.PVE_Menu" })
      addScreen(name);
    stage->addChild(shell);
    // The seasons are given both as numbers and as text. The season test expects one form from
    // either: 7 becomes \"Clan S7\" and \"3\" becomes \"Crew S3\".
    Character::clan_season_number = 7;
    Character::crew_season_number = "3";
    Character::sw_season_number = 12;
  }
  // Loads the file anew on each call, so two maps opened in one test do not share their art. A
  // missing movie records a failure and gives null, which open() passes on for the caller's ASSERT
  // to stop at.
  static std::shared_ptr<DisplayObjectContainer> movieRoot() {
    auto loaded = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/swfpanels/village2.dwm");
    EXPECT_TRUE(loaded.movie) << "build the dw_content target";
    return loaded.movie ? std::dynamic_pointer_cast<DisplayObjectContainer>(loaded.movie->makeRoot()) : nullptr;
  }
  // As the shell opens a controlled screen: the controller wires the art, then the root goes to the host.
  std::shared_ptr<Village2> open(std::shared_ptr<DisplayObjectContainer> root = nullptr) {
    // A root handed in is used as it is, which lets a test give a second controller the art of the
    // first.
    if (!root) root = movieRoot();
    if (!root) return nullptr;
    auto map = std::make_shared<Village2>(*shell, root);
    shell->extClassLoaded = map;
    shell->extContent = root;
    shell->loader()->addChild(root);
    return map;
  }
  // Looks among the children of the map's panelMC and gives null when the panel is no container or
  // has no child of that name.
  static DisplayObjectPtr button(const std::shared_ptr<Village2>& map, std::string_view name) {
    auto* panel = dynamic_cast<DisplayObjectContainer*>(map->panelMC().get());
    return panel ? panel->getChildByName(name) : nullptr;
  }
  std::vector<std::string> notices() {
    std::vector<std::string> out;
    feedback_test::collectNotices(*shell, out);
    return out;
  }
  void clearNotices() {
    // A copy of the list is walked because each removal changes the host's own children.
    for (const auto& child : std::vector(shell->loader()->children()))
      if (std::dynamic_pointer_cast<GetNotice>(child)) child->removeFromParent();
  }
  // An emptied screen root as a closed screen leaves it: a root whose panelMC has no children.
  static std::shared_ptr<Sprite> emptiedRoot(const std::string& name) {
    // The name is a parameter because the sweep goes by it as well as by the empty panelMC.
    auto root = std::make_shared<Sprite>();
    root->setName(name);
    auto panel = std::make_shared<Sprite>();
    panel->setName("panelMC");
    root->addChild(panel);
    return root;
  }
};

// Needs no shell and no art: the gate is a static function of the route, the level and the rank,
// so its limits can be tried directly.
TEST(SecondVillageMapGates, EachGateByLevelAndRank) {
  auto route = [](std::string_view name) {
    for (const Village2::Route& r : Village2::routes())
      if (r.button == name) return r;
    ADD_FAILURE() << name;
    // After recording the failure the lambda still has to return a route. It hands back the first
    // one so that the remaining cases are run.
    return ITEM_OF(Village2::routes(), 0);
  };
  const std::string PET = "You must be at least Level 20 and a Chunin to access Pets!";
  const std::string SENJUTSU = "Must clear Senior Ninja Tutor Exam first!";
  const std::string TALENTS = "Must clear Jounin Exam first!";
  const std::string COOP(Village2::COOP_LOCK);
  // The pairs stand on the limits. Co-op goes by level alone: 59 is refused even at rank 9. Pets
  // need both level 20 and rank 3. Sage mode opens with level 81 or rank 8, and the talent shop
  // with level 41 or rank 4, so 80 with rank 7 and 40 with rank 3 are refused.
  struct Case {
    const char* button;
    int level, rank;
    std::string notice;  // empty: the route opens
  } cases[] = {
    { "btn_Cooperative", 59, 9, COOP },   { "btn_Cooperative", 60, 1, "" },
    { "btn_Scroll_Senjutsu", 81, 1, "" }, { "btn_Scroll_Senjutsu", 80, 7, SENJUTSU },
    { "btn_Scroll_Senjutsu", 1, 8, "" },  { "btn_TalentShop", 41, 1, "" },
    { "btn_TalentShop", 40, 3, TALENTS }, { "btn_TalentShop", 40, 4, "" },
    { "btn_Scroll_Pet", 20, 3, "" },      { "btn_Scroll_Pet", 30, 2, PET },
    { "btn_Scroll_Pet", 19, 9, PET },     { "btn_Scroll_Shop", 1, 1, "" },
    { "btn_KojimaTower", 1, 1, "" },      { "btn_MissionRoom", 1, 1, "" },
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::string(Village2::gateNotice(route(c.button), c.level, c.rank)), c.notice)
        << c.button << " at level " << c.level << ", rank " << c.rank;
}

TEST_F(SecondVillageMapTest, EveryRouteAsksForItsScreen) {
  ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
  // Level 90 with rank 9 passes every gate, so a route that opens nothing here is a fault of the
  // route and not a refusal.
  Character::character_lvl = "90";
  Character::character_rank = "9";
  struct Case {
    const char* button;
    std::string panel;  // the screen made, or empty
    std::string external;  // the external screen asked for, or empty
  } cases[] = {
    { "btn_Scroll_Shop", "Popups.Scroll_Shop", "" },
    { "btn_Scroll_Pet", "Popups.Scroll_Pet", "" },
    { "btn_Scroll_Academy", "Popups.Scroll_Academy", "" },
    { "btn_Scroll_Battle", "Popups.Scroll_Battle", "" },
    { "btn_Scroll_Hunting", "Popups.Scroll_Hunting", "" },
    { "btn_Scroll_Arena", "Popups.Scroll_Arena", "" },
    { "btn_Scroll_Senjutsu", "Popups.Scroll_Senjutsu", "" },
    { "btn_TalentShop", "Panels.TalentShop", "" },
    { "btn_Encyclopedia", "Panels.Encyclopedia", "" },
    { "btn_Cooperative", "Panels.PVE_Menu", "" },
    { "btn_MissionRoom", "", "MissionRoom" },
    { "btn_KojimaTower", "", "KojimaTower" },
  };
  auto map = open();
  ASSERT_TRUE(map);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // One map serves all the cases, so the two records are emptied before each press; otherwise a
    // dead button would pass on its predecessor's result.
    journal->made.clear();
    shell->extSwfPanel.clear();
    auto b = button(map, c.button);
    ASSERT_TRUE(b);
    EXPECT_TRUE(dw::test::clickOnStage(*b));
    EXPECT_EQ(journal->made.empty() ? "" : LAST_OF(journal->made), c.panel);
    EXPECT_EQ(shell->extSwfPanel, c.external);
  }
  // Checked once after the loop, while no notice has been cleared on the way, so it covers all the
  // presses.
  EXPECT_TRUE(notices().empty());
  EXPECT_TRUE(shell->pveMenu) << "the co-op lobby is kept as the shell's";
  // The encyclopedia covers the first village and the HUD.
  shell->handleVillageHUDVisibility(true);
  // The loop already pressed this button, but the HUD has been switched on again since, so this
  // second press is the one that has to hide it.
  EXPECT_TRUE(dw::test::clickOnStage(*button(map, "btn_Encyclopedia")));
  EXPECT_FALSE(shell->keptScreen("Panels.HUD") && shell->keptScreen("Panels.HUD")->visible());
}

TEST_F(SecondVillageMapTest, AFailedGateSaysSoAndOpensNothing) {
  // Level 19 with rank 2 fails all four gates at once: it is below 60 for co-op, below 20 and rank
  // 3 for pets, below 81 and rank 8 for sage mode, and below 41 and rank 4 for talents.
  Character::character_lvl = "19";
  Character::character_rank = "2";
  auto map = open();
  ASSERT_TRUE(map);
  journal->made.clear();
  // Each gate's notice lies over the map and is closed before the next gate is tried (this world's notices have
  // no art to click, so the test takes them away).
  std::vector<std::string> said;
  for (const char* name : { "btn_Cooperative", "btn_Scroll_Pet", "btn_Scroll_Senjutsu", "btn_TalentShop" }) {
    EXPECT_TRUE(dw::test::clickOnStage(*button(map, name)));
    // Texts are gathered in the order of the presses, so the comparison at the end also ties each
    // notice to its button.
    for (const std::string& n : notices()) said.push_back(n);
    clearNotices();
  }
  EXPECT_TRUE(journal->made.empty());
  EXPECT_EQ(said, (std::vector<std::string> {
                      std::string(Village2::COOP_LOCK), "You must be at least Level 20 and a Chunin to access Pets!",
                      "Must clear Senior Ninja Tutor Exam first!", "Must clear Jounin Exam first!" }));
}

TEST_F(SecondVillageMapTest, ClosedBuildingsSayComingSoonAndWearTheirLabels) {
  auto map = open();
  ASSERT_TRUE(map);
  size_t found = 0;
  for (const Village2::Soon& soon : Village2::comingSoon()) {
    SCOPED_TRACE(soon.button);
    auto b = button(map, soon.button);
    // A button absent from the art is passed over here and shows up in the count after the loop,
    // so the other buttons are still tried.
    if (!b) continue;
    ++found;
    // The previous button's notice would lie over the map and would also add a second text to the
    // exact list expected below.
    clearNotices();
    journal->made.clear();
    EXPECT_TRUE(dw::test::clickOnStage(*b));
    EXPECT_EQ(notices(), (std::vector<std::string> { std::string(Village2::COMING_SOON) }));
    EXPECT_TRUE(journal->made.empty());
    auto txt = std::dynamic_pointer_cast<platform::display::TextField>(
        dynamic_cast<DisplayObjectContainer&>(*b).getChildByName("txt"));
    ASSERT_TRUE(txt);
    EXPECT_EQ(txt->text(), soon.label);
  }
  EXPECT_EQ(found, Village2::comingSoon().size()) << "the map's art holds every closed building";
  auto back = std::dynamic_pointer_cast<platform::display::TextField>(
      dynamic_cast<DisplayObjectContainer&>(*button(map, "homeBtn")).getChildByName("txt"));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->text(), "Back to Village");
}

TEST_F(SecondVillageMapTest, OnlyTheMiddleOfTheGodTreeAnswers) {
  auto map = open();
  ASSERT_TRUE(map);
  auto tree = button(map, "btn_GodTree");
  ASSERT_TRUE(tree);
  // The tree's box on the stage, taken without the hit area (which is drawn nowhere but counts in the bounds).
  auto sprite = std::dynamic_pointer_cast<Sprite>(tree);
  ASSERT_TRUE(sprite && sprite->hitArea());
  // Scaled to nothing, the hit area adds no extent to the bounds. Its scale has to return to 1
  // before the probes, which depend on it.
  sprite->hitArea()->setScale(0);
  const auto box = tree->getBounds(stage.get());
  sprite->hitArea()->setScale(1);
  // Turns fractions of the tree's box into a stage point. With a box 100 wide starting at x 200,
  // fx 0.28 probes x 228 and must hit, while 0.26 probes 226 and must miss. Only the tree itself
  // counts as an answer, not another object found at that point.
  auto targetIsTree = [&](double fx, double fy) {
    auto target = stage->hitTarget(box.x + box.width * fx, box.y + box.height * fy);
    return target.get() == tree.get();
  };
  struct Case {
    double fx, fy;
    bool answers;
  } cases[] = {
    { 0.5, 0.5, true },   { 0.28, 0.5, true },  { 0.72, 0.5, true },  { 0.5, 0.16, true },  { 0.5, 0.84, true },
    { 0.26, 0.5, false }, { 0.74, 0.5, false }, { 0.5, 0.14, false }, { 0.5, 0.86, false }, { 0.1, 0.3, false },
  };
  for (const Case& c : cases) EXPECT_EQ(targetIsTree(c.fx, c.fy), c.answers) << c.fx << ", " << c.fy;
}

TEST_F(SecondVillageMapTest, TheArtCoversTheStageCentredAndShowsTheSeasons) {
  auto map = open();
  ASSERT_TRUE(map);
  // Measured in the host's coordinates, where the middle of the 1920 by 1080 stage is 960, 540.
  const auto box = map->panelMC()->getBounds(shell->loader().get());
  EXPECT_NEAR(box.x + box.width / 2, 960, 0.5);
  EXPECT_NEAR(box.y + box.height / 2, 540, 0.5);
  EXPECT_NEAR(map->panelMC()->scaleX(), Village2::OVERSCAN, 1e-6) << "a map of the stage's size, 15 % larger";
  auto text = [&](const char* name) {
    auto season = dynamic_cast<DisplayObjectContainer*>(button(map, "seasonMC").get());
    auto field =
        season ? std::dynamic_pointer_cast<platform::display::TextField>(season->getChildByName(name)) : nullptr;
    return field ? field->text() : std::string("<none>");
  };
  EXPECT_EQ(text("seasonTxt"), "Clan S7");
  EXPECT_EQ(text("seasonCrewTxt"), "Crew S3");
  EXPECT_EQ(text("seasonSwTxt"), "SW S12");
  // Shown: the shell names the map and keeps its root, and the HUD is raised above it.
  EXPECT_EQ(shell->village2.get(), map.get());
  EXPECT_EQ(shell->village2Content, map->art());
}

TEST_F(SecondVillageMapTest, TheSweepRemovesEmptiedRootsAboveTheMapUntilItCloses) {
  auto map = open();
  ASSERT_TRUE(map);
  // The three roots differ by one thing each. The first has a plain name and an empty panelMC and
  // must go; the second is just as empty but has a \"Panels.\" name; the third has a plain name
  // but gets a child in its panelMC.
  auto left = emptiedRoot("KojimaTower");
  auto panel = emptiedRoot("Panels.Blacksmith");
  auto full = emptiedRoot("Busy");
  std::dynamic_pointer_cast<Sprite>(full->getChildByName("panelMC"))->addChild(std::make_shared<Sprite>());
  for (const auto& root : { left, panel, full }) shell->loader()->addChild(root);
  runtime.advance(Village2::SWEEP_MS);
  EXPECT_FALSE(left->parent()) << "an emptied screen root is gone within one sweep";
  EXPECT_TRUE(panel->parent()) << "a panel opened by name stays";
  EXPECT_TRUE(full->parent()) << "a root whose panelMC holds something stays";
  EXPECT_TRUE(map->art()->parent()) << "the map itself stays";
  // A screen closing over the map takes only itself off the host.
  shell->extContent = map->art();
  // The shell's extContent names the map's own root at this moment, and the call must still leave
  // that root in the host.
  shell->removeExternalSwfPanel();
  EXPECT_TRUE(map->art()->parent());

  EXPECT_TRUE(dw::test::clickOnStage(*button(map, "btn_back")));
  EXPECT_TRUE(map->destroyed());
  EXPECT_FALSE(map->sweeping());
  EXPECT_FALSE(shell->village2);
  EXPECT_FALSE(shell->village2Content);
  // This root is of the very kind that was swept above, so its survival over three intervals shows
  // that the sweep has stopped.
  auto later = emptiedRoot("Later");
  shell->loader()->addChild(later);
  runtime.advance(Village2::SWEEP_MS * 3);
  EXPECT_TRUE(later->parent()) << "no sweep runs once the map is closed";
}

TEST_F(SecondVillageMapTest, TheWayBackLoadsTheFirstVillageAndTheHud) {
  Character::is_new_char = false;
  auto map = open();
  ASSERT_TRUE(map);
  // Holds the root by itself, so its parent can still be checked after the map has closed.
  const auto root = map->art();
  journal->made.clear();
  EXPECT_TRUE(dw::test::clickOnStage(*button(map, "homeBtn")));
  EXPECT_FALSE(root->parent());
  // The order counts: the village is made first and the HUD after it, which leaves the HUD on top
  // of the host.
  EXPECT_EQ(journal->made, (std::vector<std::string> { "Panels.Village", "Panels.HUD" }));
  const auto names = hostNames();
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names.back(), "Panels.HUD");
}

TEST_F(SecondVillageMapTest, ANewMapTakesOverFromTheOneBefore) {
  auto first = open();
  ASSERT_TRUE(first);
  const auto firstRoot = first->art();
  auto second = open();
  ASSERT_TRUE(second);
  EXPECT_FALSE(firstRoot->parent()) << "the earlier map's root leaves the host";
  // The test's own pointer keeps the replaced controller alive, so that its state can still be
  // read here.
  EXPECT_TRUE(first->destroyed());
  EXPECT_FALSE(first->sweeping());
  EXPECT_EQ(shell->village2.get(), second.get());
  EXPECT_EQ(shell->village2Content, second->art());
  // Handed the same art, the new controller keeps it in the host.
  auto third = open(std::dynamic_pointer_cast<DisplayObjectContainer>(second->art()));
  ASSERT_TRUE(third);
  EXPECT_TRUE(second->destroyed());
  EXPECT_TRUE(third->art()->parent());
  EXPECT_EQ(shell->village2.get(), third.get());
  // Two intervals pass so that a sweep has the chance to run: neither the replaced controllers nor
  // the current one may take the shared root away.
  runtime.advance(Village2::SWEEP_MS * 2);
  EXPECT_TRUE(third->art()->parent());
}

}  // namespace
}  // namespace dw::test
