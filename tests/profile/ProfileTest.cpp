// The own profile on its art: the point controls and the stats that follow them, the badges by account, level and
// rank, the copies to the clipboard, and the save of the points when the profile is left.
#include <gtest/gtest.h>

#include "Managers/AmfManager.h"
#include "amf/amfConnect.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "profile/UI_Profile.h"
#include "shell/ErrorManager.h"
#include "support/CountingHud.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"
#include "support/LogoLabRegister.h"
#include "support/ShellFixture.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::amf::ScriptedGateway;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::TextField;
using E = UI_Profile::Element;

// Depth-first search through the display tree. A text field answers for itself and must match the
// whole text, so "Copied" would not find "ID Copied!". Visibility is not looked at, so a field in
// a hidden container counts as well.
bool showsText(const DisplayObject& object, const std::string& text) {
  if (auto* field = dynamic_cast<const TextField*>(&object)) return field->text() == text;
  if (auto* container = dynamic_cast<const DisplayObjectContainer*>(&object))
    for (const auto& child : container->children())
      if (showsText(*child, text)) return true;
  // Reached when neither the object nor anything below it matches, and for objects that are
  // neither text fields nor containers.
  return false;
}

// The members are public because some case tables hold lambdas that take a ProfileTest&. Each
// TEST_F body is a class derived from this one, and protected members could not be reached there
// through a reference to the base.
class ProfileTest : public ShellTest {
 public:
  // The base fixture comes first, since the steps after it use its shell and stage. When the art
  // is missing, the fatal failure makes gtest skip the test body but still run TearDown, so
  // TearDown must cope with a profile that was never opened.
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    buildGameData();
    // The profile under test is the real class, made by the screen registry. The screens added
    // below are only recorded by name in the journal, which lets tests check what the profile
    // opened without building those screens.
    shell->setScreenClass(std::string(UI_Profile::NAME), [](main& s, const Value& arg) {
      return ScreenRegistry::instance().make(std::string(UI_Profile::NAME), s, arg);
    });
    for (const char* name :
         { "Panels.UI_Friend_Profile", "Panels.Animation_Shop", "Popups.Rename", "Popups.EmblemUpgrade" })
      addScreen(name);
    // The lambda captures this fixture, so TearDown has to take it out again before the fixture
    // goes away.
    amfConnect::useGateway([this] { return gateway.connect(); });
    shell->amf_manager = std::make_shared<AmfManager>();
    stage->addChild(shell);
    // The Character record is static, so these values are a common starting point that tests
    // overwrite before calling open(). Level 20 also sets the number of element points to share
    // out: 20 in all, with the free ones being what the five elements leave over.
    Character::char_id = 70001;
    Character::sessionkey = "session-1";
    Character::character_name = "Kaito";
    Character::character_lvl = "20";
    Character::character_xp = "300";
    Character::character_rank = "3";
    Character::account_type = 1;
    Character::character_element_1 = "2";
    Character::character_element_2 = "0";
    Character::character_element_3 = "5";
  }
  // The profile goes first, while the shell, the gateway and the runtime still stand. Tests that
  // already closed it leave the pointer set, so destroy() can run a second time on the same
  // profile.
  void TearDown() override {
    if (profile) profile->destroy();
    amfConnect::useGateway({});
    amfConnect::resetAll();
    ShellTest::TearDown();
  }
  // The arguments run wind, fire, lightning, water, earth, the order used by the case tables and
  // by the arguments of the save call. The free points are not set here: the profile works them
  // out from the level, as the "sub at 0" case shows with 20 free at level 20.
  void setPoints(int wind, int fire, int lightning, int water, int earth) {
    Character::atrrib_wind = wind;
    Character::atrrib_fire = fire;
    Character::atrrib_lightning = lightning;
    Character::atrrib_water = water;
    Character::atrrib_earth = earth;
  }
  // Opens the profile as the shell does, through loadPanel, and then finds it among the loader's
  // children. Tests set the Character record first. Clearing the journal means that made lists
  // only what is opened from here on.
  std::shared_ptr<UI_Profile> open() {
    journal->made.clear();
    shell->loadPanel(std::string(UI_Profile::NAME));
    // The last UI_Profile found is kept, which is the newest one if the loader holds several.
    for (const auto& child : shell->loader()->children())
      if (auto p = std::dynamic_pointer_cast<UI_Profile>(child)) profile = p;
    return profile;
  }
  // Presses a part of the art through the stage rather than calling its handler, so a part that is
  // hidden or covered fails the expectation. The ASSERT only leaves this helper; the calling test
  // carries on.
  void click(const std::string& part) {
    auto target = profile->art()->getChildByPath(part);
    ASSERT_TRUE(target) << part;
    EXPECT_TRUE(dw::test::clickOnStage(*target));
  }
  // These three read a part of the current profile by its path in the art, so open() must have run
  // before.
  std::string text(const std::string& part) { return profile->part<TextField>(part)->text(); }
  bool visible(const std::string& part) { return profile->part(part)->visible(); }
  int frame(const std::string& part) { return profile->part<MovieClip>(part)->currentFrame(); }
  // The saves sent so far, each as the compact JSON of its first parameter, which holds the whole
  // argument list. The gateway's calls pile up over a test and are not cleared between cases, so
  // tests with several cases compare with a count taken beforehand.
  std::vector<std::string> sent() {
    std::vector<std::string> out;
    for (const auto& call : gateway.calls())
      if (call->command == "CharacterService.setPoints") out.push_back(ITEM_OF(call->parametersValue(), 0).dump());
    return out;
  }
  size_t saves() { return sent().size(); }
  // Twenty frames: replies arrive, a toast shows its text (and is still up).
  void step() {
    // 20 frames of 25 ms make half a second of runtime time.
    for (int i = 0; i < 20; ++i) runtime.advance(25);
  }

  // Declared before the profile and built on the base fixture's runtime, so on destruction the
  // profile pointer is released first, then the gateway, and the runtime last.
  ScriptedGateway gateway { runtime };
  std::shared_ptr<UI_Profile> profile;
};

// Calls the profile's point methods directly and then checks the record, the texts and the buttons
// together. The presses on the art that lead to the same methods are covered by the next test.
TEST_F(ProfileTest, PointControlsMoveFreePointsAndShowTheirButtons) {
  struct Case {
    const char* what;
    int level;
    // Both arrays are in the order wind, fire, lightning, water, earth.
    std::array<int, 5> start;
    std::function<void(UI_Profile&)> act;
    std::array<int, 5> points;
    // The level less the sum of the points after the action. With level 20 and 4 + 4 spent, max
    // puts the remaining 12 into lightning and leaves 0. With level 6 and 8 points already spent
    // the result is -2: it is shown as it is, and max then takes nothing away.
    int free;
  } cases[] = {
    { "add", 20, { 0, 0, 0, 0, 0 }, [](UI_Profile& p) { p.addPoint(E::WIND); }, { 1, 0, 0, 0, 0 }, 19 },
    { "add without free points",
      5,
      { 5, 0, 0, 0, 0 },
      [](UI_Profile& p) { p.addPoint(E::FIRE); },
      { 5, 0, 0, 0, 0 },
      0 },
    { "sub", 20, { 0, 3, 0, 0, 0 }, [](UI_Profile& p) { p.subPoint(E::FIRE); }, { 0, 2, 0, 0, 0 }, 18 },
    { "sub at 0", 20, { 0, 0, 0, 0, 0 }, [](UI_Profile& p) { p.subPoint(E::WATER); }, { 0, 0, 0, 0, 0 }, 20 },
    { "max with 12 free",
      20,
      { 4, 4, 0, 0, 0 },
      [](UI_Profile& p) { p.maxPoint(E::LIGHTNING); },
      { 4, 4, 12, 0, 0 },
      0 },
    { "max without free points",
      8,
      { 4, 4, 0, 0, 0 },
      [](UI_Profile& p) { p.maxPoint(E::EARTH); },
      { 4, 4, 0, 0, 0 },
      0 },
    { "max with more points than levels",
      6,
      { 4, 4, 0, 0, 0 },
      [](UI_Profile& p) { p.maxPoint(E::EARTH); },
      { 4, 4, 0, 0, 0 },
      -2 },
    { "one element holds every point",
      20,
      { 0, 0, 0, 0, 19 },
      [](UI_Profile& p) { p.addPoint(E::EARTH); },
      { 0, 0, 0, 0, 20 },
      0 },
    { "reset", 20, { 3, 2, 1, 4, 5 }, [](UI_Profile& p) { p.resetPoints(); }, { 0, 0, 0, 0, 0 }, 20 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The level goes in before open(), because it decides how many points are free.
    Character::character_lvl = std::to_string(c.level);
    setPoints(c.start[0], c.start[1], c.start[2], c.start[3], c.start[4]);
    ASSERT_TRUE(open());
    c.act(*profile);
    // Read back from the static record, which the profile changes directly; there is no separate
    // copy to commit.
    const std::array<int, 5> now = { Character::atrrib_wind, Character::atrrib_fire, Character::atrrib_lightning,
                                     Character::atrrib_water, Character::atrrib_earth };
    EXPECT_EQ(now, c.points);
    EXPECT_EQ(Character::atrrib_free, c.free);
    EXPECT_EQ(text("txt_free"), std::to_string(c.free) + " Available Points");
    for (int e = 0; e < 5; ++e) {
      // ELEMENT_NAMES has to keep the order of the points array, since one index reads both.
      const std::string name(UI_Profile::ELEMENT_NAMES[e]);
      EXPECT_EQ(text("txt_" + name), std::to_string(c.points[e])) << name;
      // An add button needs a free point, so all five vanish at 0 and also at -2. A sub button
      // depends only on its own element, so at "sub at 0" no sub button is shown while every add
      // button is.
      EXPECT_EQ(visible("add_" + name), c.free >= 1) << name;
      EXPECT_EQ(visible("sub_" + name), c.points[e] >= 1) << name;
    }
    // Closed before the next case, so that open() finds that case's profile and not this one.
    profile->destroy();
  }
}

// Presses the real buttons and follows the numbers. At level 20 with no points spent, HP and CP
// both start at 860.
TEST_F(ProfileTest, TheButtonsOfTheArtDriveThePointsAndTheStatsFollowBeforeAnythingIsSaved) {
  setPoints(0, 0, 0, 0, 0);
  ASSERT_TRUE(open());
  EXPECT_EQ(text("txt_hp"), "860 / 860");
  EXPECT_EQ(text("txt_cp"), "860 / 860");
  click("add_earth");
  click("add_earth");
  click("add_water");
  click("add_lightning");
  // Four points are spent by now, two on earth and one each on water and lightning, so max gives
  // wind the other 16.
  click("maxWind");
  EXPECT_EQ(Character::atrrib_earth, 2);
  EXPECT_EQ(Character::atrrib_wind, 16);
  EXPECT_EQ(text("txt_hp"), "920 / 920") << "30 HP a point of earth";
  EXPECT_EQ(text("txt_cp"), "890 / 890") << "30 CP a point of water";
  // 9 + 20 + 16 = 45.
  EXPECT_EQ(text("txt_agility"), "45.0") << "9 + level + wind";
  // The percentages fit 0.4 for each point. Crit is 5 + 0.4 with one point of lightning, dodge is
  // 5 + 16 x 0.4 = 11.4 with sixteen of wind, and purify is 0.4 alone.
  EXPECT_EQ(text("txt_crit"), "5.4%");
  EXPECT_EQ(text("txt_dodge"), "11.4%");
  EXPECT_EQ(text("txt_purify"), "0.4%");
  // One point is taken back by hand and the reset clears the rest, so the stats must return to
  // their starting values rather than drift.
  click("sub_wind");
  click("btn_reset");
  EXPECT_EQ(text("txt_hp"), "860 / 860");
  EXPECT_EQ(saves(), 0u) << "nothing is sent before the profile closes";
}

// Each row sets account, level, rank and class, opens a new profile and checks the frames of the
// badges and then what their clicks do.
TEST_F(ProfileTest, BadgesFollowTheAccountLevelAndRank) {
  struct Case {
    int account;
    const char* level;
    const char* rank;
    std::optional<std::string> cls;
    // The emblem is on frame 1 for account 0 and on frame 2 for account 1. The third element stays
    // on frame 1 for account 0, although the record holds element 5.
    int emblem, element3;
    int talent2;  // frame of talent_2 holding a talent without logo or label
    // Level and rank work together here. Rank 6 shows the badge at level 60 but not at 55, while
    // rank 7 shows it at 55. Having a class is not enough: with rank 4 it stays hidden even at
    // level 90.
    bool classShown;
    std::string classLabel;
    // Whether the change button would act. Without a class it does at level 80 with rank 8 but not
    // at level 60 with rank 6; with a class it does even at level 30.
    bool changeActive;
  } cases[] = {
    { 0, "20", "3", std::nullopt, 1, 1, 4, false, "classNull", false },
    { 1, "20", "3", std::nullopt, 2, 6, 4, false, "classNull", false },
    { 1, "49", "3", std::nullopt, 2, 6, 4, false, "classNull", false },
    { 1, "50", "3", std::nullopt, 2, 6, 4, false, "classNull", false },
    { 1, "80", "8", std::nullopt, 2, 6, 4, true, "classNull", true },
    { 1, "60", "6", std::nullopt, 2, 6, 4, true, "classNull", false },
    { 1, "55", "6", std::nullopt, 2, 6, 4, false, "classNull", false },
    { 1, "55", "7", std::nullopt, 2, 6, 4, true, "classNull", false },
    { 1, "90", "4", std::string("skill_4001"), 2, 6, 4, false, "skill_4001", true },
    { 1, "30", "5", std::string("skill_4001"), 2, 6, 4, true, "skill_4001", true },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("account ") + std::to_string(c.account) + " level " + c.level + " rank " + c.rank);
    Character::account_type = c.account;
    Character::character_lvl = c.level;
    Character::character_rank = c.rank;
    // Assigned in every case, so a row without a class also clears the one left by an earlier row.
    Character::character_class = c.cls;
    Character::character_talent_2 = "talent_without_art";
    ASSERT_TRUE(open());
    EXPECT_EQ(frame("emblemMC"), c.emblem);
    EXPECT_EQ(frame("rankMC"), platform::parseInt(c.rank));
    // An element's frame is its number plus one: 2 gives frame 3, and 0, no element, gives frame
    // 1. With 5 the third element is on frame 6 when the account may use it.
    EXPECT_EQ(frame("element_1"), 3);
    EXPECT_EQ(frame("element_2"), 1);
    EXPECT_EQ(frame("element_3"), c.element3);
    EXPECT_EQ(frame("talent_1"), 3);
    EXPECT_EQ(frame("talent_2"), c.talent2);
    EXPECT_EQ(frame("talent_3"), 4);
    EXPECT_EQ(visible("classMC"), c.classShown);
    EXPECT_EQ(profile->part<MovieClip>("classMC")->currentLabel(), c.classLabel);
    // The button's caption is checked even when the badge is hidden, since parts are found by path
    // whether or not they show.
    EXPECT_EQ(
        std::dynamic_pointer_cast<TextField>(profile->part<MovieClip>("classMC.changeClassBtn")->getChildByName("txt"))
            ->text(),
        "Change");
    // Emptied so that the check below sees only what this case's click loaded, not a panel from an
    // earlier row.
    shell->extSwfPanel.clear();
    // A hidden badge's button takes no click, whether it would be live or not.
    if (c.classShown)
      click("classMC.changeClassBtn");
    else
      EXPECT_FALSE(dw::test::clickOnStage(profile->part("classMC.changeClassBtn")));
    EXPECT_EQ(shell->extSwfPanel, c.changeActive && c.classShown ? "SpecialClassChange" : "");
    // A free account's emblem and third element open the premium membership popup.
    journal->made.clear();
    click("emblemMC");
    click("element_3");
    // Two clicks make two screens for account 0 and none for account 1. The journal was cleared
    // just before, so the class change above cannot add to the count.
    EXPECT_EQ(journal->made.size(), c.account == 0 ? 2u : 0u);
    profile->destroy();
  }
}

// The name holds markup characters on purpose: it must appear and be copied exactly as stored.
TEST_F(ProfileTest, IdentityTextsAndCopies) {
  Character::character_name = "Kai<b>to";
  ASSERT_TRUE(open());
  EXPECT_EQ(text("txt_lvl"), "Lv. 20");
  EXPECT_EQ(text("txt_id"), "ID  70001");
  EXPECT_EQ(text("txt_name"), "Kai<b>to") << "the name is text, not markup";
  // Taken from the same StatManager calculation, so the test does not repeat a value from the
  // experience table.
  const int32_t needed = StatManager().calculate_xp(20);
  // Guards the division below, where the bar's scale is the share of the needed experience already
  // earned.
  ASSERT_GT(needed, 0);
  EXPECT_EQ(text("txt_xp"), "300 / " + std::to_string(needed));
  EXPECT_DOUBLE_EQ(profile->part("xpBar")->scaleX(), 300.0 / needed);

  click("txt_id");
  step();
  // The clipboard gets the bare id, without the "ID" label that the text field shows in front of
  // it.
  EXPECT_EQ(platform::Clipboard::current().text(), "70001");
  // The toast is looked for in the whole shell, as it need not be a child of the profile.
  EXPECT_TRUE(showsText(*shell, "ID Copied!"));
  click("txt_name");
  step();
  EXPECT_EQ(platform::Clipboard::current().text(), "Kai<b>to");
  EXPECT_TRUE(showsText(*shell, "Nickname Copied!"));
  EXPECT_FALSE(visible("clanLogoHolder")) << "the profile shows no clan banner";
}

// The points at closing are compared with those at opening, so what counts is the outcome and not
// whether a button was pressed.
TEST_F(ProfileTest, ClosingSendsThePointsOnlyWhenTheyChanged) {
  struct Case {
    const char* what;
    std::function<void(ProfileTest&)> act;
    // The arguments are the character id, the session key, wind, fire, lightning, water, earth and
    // the free points. Starting from 1, 2, 0, 0, 2 at level 20, one more fire makes 6 spent and 14
    // free.
    std::string call;  // "" when nothing is sent
  } cases[] = {
    { "untouched", [](ProfileTest&) {}, "" },
    { "a change undone",
      [](ProfileTest& t) {
        t.click("add_wind");
        t.click("sub_wind");
      },
      "" },
    { "a change", [](ProfileTest& t) { t.click("add_fire"); }, R"([70001,"session-1",1,3,0,0,2,14])" },
    { "reset", [](ProfileTest& t) { t.click("btn_reset"); }, R"([70001,"session-1",0,0,0,0,0,20])" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setPoints(1, 2, 0, 0, 2);
    // The scripted answer must be in place before the button is pressed, because closing sends the
    // call.
    gateway.answerWith("CharacterService.setPoints", Value { { "status", 1 } });
    ASSERT_TRUE(open());
    c.act(*this);
    // Earlier cases have already left their calls in the gateway, so only the difference counts.
    const size_t before = saves();
    click("btn_close");
    // Lets the reply arrive; a profile with changed points closes only after that.
    step();
    const auto calls = sent();
    if (c.call.empty()) {
      EXPECT_EQ(calls.size(), before);
    } else {
      ASSERT_EQ(calls.size(), before + 1);
      EXPECT_EQ(LAST_OF(calls), c.call);
    }
    EXPECT_TRUE(profile->destroyed());
    EXPECT_FALSE(profile->parent());
  }
}

// Status 0 with an error code is the server refusing the save. The player sees the error, but is
// neither kept in the profile nor given the old points back.
TEST_F(ProfileTest, AFailedSaveShowsTheErrorAndStillClosesWithTheNewPoints) {
  setPoints(0, 0, 0, 0, 0);
  gateway.answerWith("CharacterService.setPoints", Value { { "status", 0 }, { "error", 105 } });
  ASSERT_TRUE(open());
  click("add_earth");
  click("btn_close");
  // While the call is out the loading overlay lies over the screen and takes a second press.
  EXPECT_FALSE(dw::test::clickOnStage(profile->part("btn_close")));
  step();
  // The second press was swallowed, so there is exactly one call.
  EXPECT_EQ(saves(), 1u);
  // The error screen is attached directly to the shell, so looking at the shell's own children is
  // enough.
  bool error = false;
  for (const auto& child : shell->children())
    error = error || std::dynamic_pointer_cast<ErrorManager>(child) != nullptr;
  EXPECT_TRUE(error);
  EXPECT_TRUE(profile->destroyed());
  EXPECT_EQ(Character::atrrib_earth, 1) << "the record keeps the player's distribution";
}

// Both paths end in the same place, but the changed one has to wait for the server's reply, so
// that the friend view, which is opened by id, comes after the save.
TEST_F(ProfileTest, ViewAsFriendSendsChangedPointsFirstThenOpensTheOwnFriendProfile) {
  auto hud = std::make_shared<CountingHud>();
  shell->HUD = hud;
  for (bool changed : { false, true }) {
    SCOPED_TRACE(changed ? "changed" : "unchanged");
    // The same HUD serves both passes, so its count starts again from zero each time.
    hud->frame = 0;
    setPoints(0, 0, 0, 0, 0);
    gateway.answerWith("CharacterService.setPoints", Value { { "status", 1 } });
    ASSERT_TRUE(open());
    if (changed) click("add_water");
    const size_t before = saves();
    click("btn_viewAsFriend");
    if (changed) {
      // The reply cannot have arrived yet, as no frame has run since the click.
      EXPECT_TRUE(journal->made.empty()) << "the friend view waits for the save";
      step();
    }
    EXPECT_EQ(saves(), before + (changed ? 1 : 0));
    ASSERT_EQ(journal->made, std::vector<std::string> { "Panels.UI_Friend_Profile" });
    // The friend view is the newest panel and so the loader's last child.
    auto shown = screen(shell->loader()->getChildAt(shell->loader()->numChildren() - 1));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->argument, Value(70001)) << "the player's own id";
    EXPECT_TRUE(profile->destroyed());
    // The HUD's frame follows the points the friend view shows (its HP and CP), as after a close.
    EXPECT_EQ(hud->frame, 1);
  }
  // The shell lets go of this test's HUD before the base fixture takes the shell down.
  shell->HUD = nullptr;
}

TEST_F(ProfileTest, OtherButtonsOpenTheirScreensAboveTheProfile) {
  ASSERT_TRUE(open());
  click("btn_Animation_Shop");
  click("btn_rename");
  // The journal keeps the order in which the screens were made, so this also shows that each
  // button opened its own.
  EXPECT_EQ(journal->made, (std::vector<std::string> { "Panels.Animation_Shop", "Popups.Rename" }));
  EXPECT_FALSE(profile->destroyed());
  EXPECT_TRUE(profile->parent()) << "the profile stays open beneath";
}

// For staff with the staff tools on, each talent badge drawn goes to the logo-fitting lab, in badge order, the last
// one current; any other account's profile hands it nothing.
TEST_F(ProfileTest, AStaffAccountsTalentBadgesGoToTheLogoFittingLab) {
  // Level 60 and three named talents, so that all three badges have something to draw.
  Character::character_lvl = "60";
  Character::character_talent_1 = "eye";
  Character::character_talent_2 = "ember";
  Character::character_talent_3 = "tide";
  // On for both cases, so the account type is the only thing that differs between them.
  Character::DEBUG_TOOLS = true;
  struct Case {
    int account;
    std::vector<std::string> registered;
  } cases[] = { { 1, {} }, { 99, { "eye/PROFILE", "ember/PROFILE", "tide/PROFILE" } } };
  for (const Case& c : cases) {
    Character::account_type = c.account;
    // Empties the lab, so that the list below holds only the logos from this case's profile.
    TalentLogoLab::detach();
    ASSERT_TRUE(open());
    EXPECT_EQ(registeredTalentLogos(), c.registered) << c.account;
    // The index of the last entry: 2 after three logos, and -1 when nothing was registered.
    EXPECT_EQ(TalentLogoLab::index(), static_cast<int>(c.registered.size()) - 1);
    profile->destroy();
    // Leaves nothing for TearDown to destroy again.
    profile = nullptr;
  }
  // The flag and the lab are static and outlive this fixture, so both are put back here.
  Character::DEBUG_TOOLS = false;
  TalentLogoLab::detach();
}

}  // namespace
}  // namespace dw::test
