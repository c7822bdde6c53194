// The combat display inspector over a screen in the shell's host: its first report on the next frame, once a second
// after that, what it counts and lists, the unit holders' lines, the log in the client's storage folder, and F4 off
// again; then over a running battle, whose holders are the battle screen's children.
#include <gtest/gtest.h>

#include "platform/display/Filters.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "staff/CombatInspector.h"
#include "support/BattleFixture.h"
#include "support/FramedClip.h"
#include "support/Regex.h"
#include "support/SecretService.h"
#include "support/ShellFixture.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

using platform::display::MovieClip;
using platform::display::Shape;
using platform::display::Sprite;
using staff::CombatInspector;

// A stopped clip of `frames` frames with labels at the frames given.
std::shared_ptr<MovieClip> inspectorClip(const std::string& name, int frames,
                                         std::vector<platform::display::FrameLabel> labels = {}) {
  auto clip = framedClip(name, frames, std::move(labels));
  clip->stop();
  return clip;
}

// Gives an object nothing but a name, which is what the report prints for it; an object without
// one is listed by its class.
template <class T>
std::shared_ptr<T> inspectorNamed(const std::string& name) {
  auto object = std::make_shared<T>();
  object->setName(name);
  return object;
}

// The report's lines after its first (the first carries the memory figure of this process).
std::string inspectorBody(const std::string& report) { return report.substr(report.find('\n') + 1); }

// The inspector and its FILE_LOG switch are static, so TearDown closes the one and turns the other
// back on for the next test. SetUp points the client's storage at a temporary folder, which keeps
// each test's log apart.
class CombatInspectorTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    env.set("DUSKWARDEN_STORAGE_DIR", storage.path().string());
    // Fixes what counts as large. The 1000x600 background passes half of each side, 960 and 540,
    // though its 600,000 square pixels are less than half of the stage's 2,073,600.
    stage->setStageSize(1920, 1080);
    stage->addChild(shell);
    // The start's splash screen and the message popup of its calls to no server: the host holds only the test's.
    runtime.advance(200);
    shell->loader()->removeChildren();
  }
  void TearDown() override {
    CombatInspector::hide();
    CombatInspector::FILE_LOG = true;
    ShellTest::TearDown();
  }
  // Empty text while no field exists lets a check fail with a message instead of dereferencing
  // null.
  std::string text() const {
    auto field = CombatInspector::field();
    return field ? field->text() : "";
  }
  std::string logged() const { return readFileBytes(storage / CombatInspector::LOG_FILE); }
  // Moves just past one frame. The division is cut to whole milliseconds, so one is added: at 30
  // frames a second 33.3 becomes 33, and 34 is sure to cross the frame.
  void frame() { runtime.advance(static_cast<int64_t>(1000 / runtime.frameRate()) + 1); }

  // Declared before env, so it is destroyed after it.
  TempFolder storage { "dw_combat_inspector" };
  EnvGuard env;
};

// The tree holds eight objects: battle, three holders, the rig, body, the background and txt. Five
// of them are containers, since clips count as such, and the host itself is not counted.
TEST_F(CombatInspectorTest, ItReportsOnTheNextFrameThenOnceASecondAndLogsEachReport) {
  auto battle = inspectorNamed<Sprite>("battle");
  // A plain sprite around a clip: its line must take frame, label and cache from the rig inside.
  // enemyMc_0 below is the other form, a holder that is a clip itself.
  auto holder = inspectorNamed<Sprite>("charMc_0");
  auto rig = inspectorClip("charMc", 4, { { "standby", 1 }, { "hit", 3 } });
  holder->addChild(rig);
  battle->addChild(holder);
  auto enemy = inspectorClip("enemyMc_0", 2);
  enemy->setCacheAsBitmap(true);
  battle->addChild(enemy);
  auto pet = inspectorNamed<Sprite>("enemyPetMc_1234");  // longer than the 13 a name is padded to
  // A hidden holder is still scanned: it gets its line with vis=N, and its body counts among the
  // filters.
  pet->setVisible(false);
  auto body = inspectorNamed<Shape>("body");
  body->setFilters({ platform::display::GlowFilter {}, platform::display::BlurFilter {} });
  pet->addChild(body);
  battle->addChild(pet);
  auto bg = std::make_shared<Shape>();  // no name: listed by its class
  bg->graphics().beginFill(0x203040);
  // The background also gives its parent its size, so the report lists two large objects, battle
  // and the unnamed Shape.
  bg->graphics().drawRect(0, 0, 1000, 600);
  battle->addChild(bg);
  auto txt = inspectorNamed<platform::display::TextField>("txt");
  txt->setBlendMode(platform::display::BlendMode::Add);
  battle->addChild(txt);
  shell->loader()->addChild(battle);

  CombatInspector::toggle(*shell);
  auto field = CombatInspector::field();
  ASSERT_TRUE(field);
  // Opening shows only this placeholder. Nothing is scanned or logged before the next frame.
  EXPECT_EQ(field->text(), "COMBAT INSPECTOR (F4) \u2014 sampling\u2026");
  EXPECT_DOUBLE_EQ(field->x(), 6);
  EXPECT_DOUBLE_EQ(field->y(), 260);
  EXPECT_EQ(field->stage(), stage.get());
  EXPECT_FALSE(std::filesystem::exists(storage / CombatInspector::LOG_FILE));

  frame();
  const std::string first = text();
  // Memory and the q value depend on the run, so the first line is matched by pattern and the rest
  // is compared exactly.
  EXPECT_TRUE(
      std::regex_search(first, std::regex("^COMBAT INSPECTOR \\(F4\\)   mem [0-9]+\\.[0-9] MB   objs 8   q \\S+\n")))
      << first;
  // Nothing is animating in a first report, as there is no earlier frame to compare with. The
  // pet's holder has no clip in it, hence f=- and cache=?.
  EXPECT_EQ(inspectorBody(first),
            "  types: cont 5  shape 2  bmp 0  text 1  other 0\n"
            "  clips: ANIMATING 0   stopped 2   1-frame 0\n"
            "RENDER HOTSPOTS  (filters/blend recompute per frame; cache thrashes if animated)\n"
            "  filters:  1  -> body[Glow,Blur]\n"
            "  blend!=norm: 1  -> txt[add]\n"
            "  cacheAsBitmap: 1  -> enemyMc_0\n"
            "  large(>=half stage): 2  -> battle 1000x600 cacheN, Shape 1000x600 cacheN\n"
            "PARTICIPANTS  (play/f/label = idle-anim state; cache=Y+anim>0 = thrash)\n"
            "  charMc_0      vis=Y play=N f=1/4 'standby' cache=N kids=1 anim=0 filt=0\n"
            "  enemyMc_0     vis=Y play=N f=1/2  cache=Y kids=0 anim=0 filt=0\n"
            "  enemyPetMc_1234 vis=N play=N f=-  cache=? kids=1 anim=0 filt=1\n");
  // The report ends with its own line break, so the two added here leave two empty lines after it.
  EXPECT_EQ(logged(), first + "\n\n");

  // The rig moves on; the enemy goes away and back to the frame it showed: within the second nothing is scanned.
  rig->gotoAndStop(3);
  // The frame changes and is set back between two reports, so a scan in the meantime would show up
  // as play=Y for the enemy in the second report.
  enemy->gotoAndStop(2);
  runtime.advance(500);
  EXPECT_EQ(text(), first);
  enemy->gotoAndStop(1);
  // With the 500 before, 1050 ms have passed since the first report, enough for the second and too
  // little for a third.
  runtime.advance(550);
  const std::string second = text();
  // Animating means the frame differs from the one at the last report, not that the clip is
  // playing: the rig was stopped on frame 3 and still counts, as it went from 1 to 3.
  EXPECT_NE(second.find("  clips: ANIMATING 1   stopped 1   1-frame 0\n"), std::string::npos) << second;
  EXPECT_NE(second.find("  charMc_0      vis=Y play=Y f=3/4 'hit' cache=N kids=1 anim=1 filt=0\n"), std::string::npos)
      << second;
  EXPECT_NE(second.find("  enemyMc_0     vis=Y play=N f=1/2  cache=Y kids=0 anim=0 filt=0\n"), std::string::npos)
      << second;
  EXPECT_EQ(logged(), first + "\n\n" + second + "\n\n") << "two empty lines between reports";
  EXPECT_TRUE(enemy->cacheAsBitmap() && !pet->visible() && body->filters().size() == 2) << "it only reads";

  // Turned off with the inspector open. The next report must still reach the field while the log
  // keeps its two.
  CombatInspector::FILE_LOG = false;
  rig->gotoAndStop(1);
  runtime.advance(1000);
  EXPECT_NE(text().find("f=1/4 'standby'"), std::string::npos) << "still shown, no longer logged";
  EXPECT_EQ(logged(), first + "\n\n" + second + "\n\n");

  CombatInspector::toggle(*shell);
  EXPECT_FALSE(CombatInspector::isVisible());
  // The test's own pointer keeps the field alive after closing, so its removal from the stage can
  // be checked.
  EXPECT_EQ(field->stage(), nullptr);
  EXPECT_EQ(stage->getChildByName("combatInspector"), nullptr);
}

// The rows stand around the limit of six names. The ellipsis follows the sixth name at exactly 6
// as well as at 7, while the number before the arrow is the full count.
TEST_F(CombatInspectorTest, HotspotListsNameSixAtMostAndHoldersAreFoundInTheHostOrOneLevelBelow) {
  struct Case {
    int glowing;
    std::string filtersLine;
  } cases[] = {
    { 5, "  filters:  5  -> fx0[Glow], fx1[Glow], fx2[Glow], fx3[Glow], fx4[Glow]\n" },
    { 6, "  filters:  6  -> fx0[Glow], fx1[Glow], fx2[Glow], fx3[Glow], fx4[Glow], fx5[Glow] \u2026\n" },
    { 7, "  filters:  7  -> fx0[Glow], fx1[Glow], fx2[Glow], fx3[Glow], fx4[Glow], fx5[Glow] \u2026\n" },
  };
  for (const Case& c : cases) {
    auto screen = inspectorNamed<Sprite>("screen");
    for (int i = 0; i < c.glowing; ++i) {
      auto fx = inspectorNamed<Shape>("fx" + std::to_string(i));
      fx->setFilters({ platform::display::GlowFilter {} });
      screen->addChild(fx);
    }
    shell->loader()->addChild(screen);
    // Opened anew for each row, so the report comes on the next frame and not up to a second
    // later.
    CombatInspector::toggle(*shell);
    frame();
    EXPECT_NE(text().find(c.filtersLine), std::string::npos) << text();
    EXPECT_NE(text().find("  (no charMc_/enemyMc_ holders found)\n"), std::string::npos) << text();
    CombatInspector::hide();
    // Empties the host, so that the next row counts only its own shapes.
    shell->loader()->removeChild(screen);
  }
  // Holders straight in the host: at most sixteen lines, and a screen beside them is not looked into.
  auto screen = inspectorNamed<Sprite>("screen");
  // This holder sits one level down and would be found if the host had none of its own.
  screen->addChild(inspectorNamed<Sprite>("enemyMc_9"));
  shell->loader()->addChild(screen);
  // Seventeen holders, numbered 0 to 16, are one more than the report lists: charPetMc_15 gets the
  // last line and charPetMc_16 none.
  for (int i = 0; i < 17; ++i) shell->loader()->addChild(inspectorNamed<Sprite>("charPetMc_" + std::to_string(i)));
  CombatInspector::toggle(*shell);
  frame();
  const std::string report = text();
  const std::string participants = report.substr(report.find("PARTICIPANTS"));
  // Seventeen line breaks are the heading's and those of sixteen holders.
  EXPECT_EQ(std::count(participants.begin(), participants.end(), '\n'), 17) << participants;
  EXPECT_NE(participants.find("  charPetMc_15  vis=Y play=N f=-  cache=? kids=0 anim=0 filt=0\n"), std::string::npos);
  EXPECT_EQ(participants.find("charPetMc_16"), std::string::npos);
  EXPECT_EQ(participants.find("enemyMc_9"), std::string::npos);
}

// The same inspector over a battle built by the game's own code, with the log again sent to a
// temporary folder. It is closed before the base fixture takes the battle down.
class CombatInspectorBattle : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    env.set("DUSKWARDEN_STORAGE_DIR", storage.path().string());
    stage->addChild(shell);
  }
  void TearDown() override {
    CombatInspector::hide();
    BattleTest::TearDown();
  }
  TempFolder storage { "dw_combat_inspector_battle" };
  EnvGuard env;
};

TEST_F(CombatInspectorBattle, ABattleScreenInTheHostGivesALineForEachOfItsUnitHolders) {
  // Two fighters on the player side fill charMc_0 and charMc_1, and one enemy fills enemyMc_0,
  // which leaves enemyMc_1 as the empty slot.
  openBattle("MISSION", { "char_1", "npc_1" }, { "ene_1" });
  BattleManager::startBattle();
  runtime.advance(3000);
  CombatInspector::toggle(*shell);
  runtime.advance(1100);  // the first report, and the second a second later
  auto field = CombatInspector::field();
  ASSERT_TRUE(field);
  const std::string report = field->text();
  // Only the start of each line is compared, because frame and play state depend on where the
  // running animation is.
  for (const char* holder : { "  charMc_0      vis=Y ", "  charMc_1      vis=Y ", "  enemyMc_0     vis=Y " })
    EXPECT_NE(report.find(holder), std::string::npos) << holder << "\n" << report;
  EXPECT_NE(report.find("  enemyMc_1     vis=N "), std::string::npos) << "an empty slot's holder stays hidden\n"
                                                                      << report;
  EXPECT_EQ(report.find("no charMc_/enemyMc_ holders"), std::string::npos);
  const std::string log = readFileBytes(storage / CombatInspector::LOG_FILE);
  // The log may hold several reports, so only its end is compared: the last one written must be
  // the one on screen.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n') > 0 && log.ends_with(report + "\n\n"), true) << log;
}

}  // namespace
}  // namespace dw::test
