// The shell's movie screens over a content folder of their own: the PvP panel (the panels queue emptied, the
// controller made on the root before it becomes the host's only content), the barrier game above the host (a
// second one replaces the first), movies that fail or lack their class, and the exam enemy's body from an enemy
// movie with the check that keeps a placed body.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/FeedbackServices.h"
#include "shell/ScreenRegistry.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"
#include "support/LoginFixture.h"
#include "support/ShellFixture.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

using platform::display::DisplayObject;
using platform::display::MovieClip;

// What the controllers of the two screens were made with, and whether they were destroyed.
struct Made {
  std::shared_ptr<DisplayObject> art;
  bool artShown { false };
  bool destroyed { false };
};
std::vector<std::shared_ptr<Made>> g_made;

class RecordingController : public Destroyable {
 public:
  RecordingController(main&, const std::shared_ptr<DisplayObject>& art) : m_made(std::make_shared<Made>()) {
    m_made->art = art;
    m_made->artShown = art && art->parent();
    g_made.push_back(m_made);
  }
  void destroy() override { m_made->destroyed = true; }

 private:
  std::shared_ptr<Made> m_made;
};
DW_REGISTER_FEATURE("pvp_panel", RecordingController);
DW_REGISTER_FEATURE("ValentineKekkaiGame", RecordingController);

constexpr const char* ROOT_ONLY =
    R"({"format":"dwmovie","version":1,"root":0,"symbols":[{"type":"clip","frames":[{}]}]})";

class MovieScreensTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    recording = std::make_shared<RecordingMain>(services());
    shell = recording;
    for (const char* name : { "Panels.Village", "Panels.HUD" }) addScreen(name);
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    buildGameData();
    assets->setBaseUrl(content.path().string());
    for (const char* folder : { "swfpanels", "enemy" }) std::filesystem::create_directories(content.path() / folder);
    stage->addChild(shell);
    g_made.clear();
    village = shell->loadPanel("Panels.Village", true);
  }
  void TearDown() override {
    Character::web = false;
    g_made.clear();
    ShellTest::TearDown();
  }
  void write(const std::string& path, const std::string& json) { std::ofstream(content.path() / path) << json; }
  // A movie whose class of that name is a three-frame clip, the last two its stand-by label.
  void classMovie(const std::string& path, const std::string& cls) {
    write(path, R"({"format":"dwmovie","version":1,"root":0,"symbols":[{"type":"clip","frames":[{}]},
      {"type":"clip","class":")" +
                    cls + R"(","frames":[{"label":"hit"},{"label":"standby"},{}]}]})");
  }
  bool until(const std::function<bool()>& done) { return runtime.runUntil(done, 5000); }
  bool overlayUp() { return shell->feedback && shell->feedback->loadingOverlay(); }
  const std::vector<std::string>& messages() { return recording->messages; }

  std::shared_ptr<RecordingMain> recording;
  TempFolder content { "dw_movie_screens" };
  platform::display::DisplayObjectPtr village;
};

TEST_F(MovieScreensTest, ThePvpPanelEmptiesThePanelsQueueAndBecomesTheHostsOnlyContent) {
  write("swfpanels/pvp_panel.dwm", ROOT_ONLY);
  auto queue = shell->getLoader("panels");
  queue->add("swfpanels/never_there.dwm");
  ASSERT_TRUE(shell->loadPvpPanel());
  ASSERT_EQ(queue->itemsTotal(), 1u) << "the earlier item was dropped";
  ASSERT_TRUE(until([&] { return !g_made.empty(); }));
  const Made& made = *LAST_OF(g_made);
  EXPECT_FALSE(made.artShown) << "the controller wires the art before it is shown";
  ASSERT_EQ(shell->loader()->numChildren(), 1);
  EXPECT_EQ(shell->loader()->getChildAt(0), made.art);
  EXPECT_TRUE(made.art->cacheAsBitmap());
  EXPECT_EQ(shell->extContent, made.art);
  EXPECT_FALSE(village->parent());
  EXPECT_EQ(queue->itemsTotal(), 0u);
}

TEST_F(MovieScreensTest, AScreenMovieThatFailsTakesTheOverlayDownAndSaysSo) {
  struct Case {
    const char* name;
    std::function<bool()> open;
    const char* movie;  // written first, when not null
  };
  for (const Case& c : { Case { "pvp panel missing", [&] { return shell->loadPvpPanel(); }, nullptr },
                         { "barrier game missing", [&] { return shell->loadKekkai(); }, nullptr },
                         { "barrier game without its class", [&] { return shell->loadKekkai(); }, ROOT_ONLY } }) {
    SCOPED_TRACE(c.name);
    Character::web = true;
    std::filesystem::remove(content.path() / "swfpanels/ValentineKekkaiGame.dwm");
    if (c.movie) write("swfpanels/ValentineKekkaiGame.dwm", c.movie);
    recording->messages.clear();
    shell->loading(true);
    ASSERT_TRUE(c.open());
    ASSERT_TRUE(until([&] { return !messages().empty(); }));
    EXPECT_EQ(LAST_OF(messages()), main::SCREEN_LOAD_FAILED);
    EXPECT_FALSE(overlayUp());
    EXPECT_TRUE(g_made.empty());
    EXPECT_EQ(village->parent(), shell->loader().get()) << "the player stays where they were";
    EXPECT_FALSE(shell->kekkai_mc);
  }
}

TEST_F(MovieScreensTest, TheBarrierGameGoesAboveTheHostAndASecondOneReplacesTheFirst) {
  Character::web = true;
  classMovie("swfpanels/ValentineKekkaiGame.dwm", "ValentineKekkaiGame");
  ASSERT_TRUE(shell->loadKekkai());
  ASSERT_TRUE(until([&] { return g_made.size() == 1; }));
  auto first = g_made[0];
  EXPECT_FALSE(first->artShown);
  ASSERT_EQ(shell->kekkai_mc, first->art);
  EXPECT_EQ(first->art->parent(), shell.get());
  EXPECT_GT(shell->getChildIndex(first->art.get()), shell->getChildIndex(shell->loader().get()));
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(first->art)->totalFrames(), 3) << "the movie's class, not its root";
  EXPECT_EQ(village->parent(), shell->loader().get()) << "the host is left as it was";

  ASSERT_TRUE(shell->loadKekkai());
  ASSERT_TRUE(until([&] { return g_made.size() == 2; }));
  EXPECT_TRUE(first->destroyed);
  EXPECT_FALSE(first->art->parent());
  EXPECT_EQ(shell->kekkai_mc, g_made[1]->art);
  EXPECT_EQ(g_made[1]->art->parent(), shell.get());
}

TEST_F(MovieScreensTest, TheExamEnemysBodyComesFromItsMovieAndACheckKeepsAPlacedBody) {
  classMovie("enemy/ene_7.dwm", "ene_7");
  classMovie("enemy/ene_8.dwm", "ene_other");
  auto holder = std::make_shared<MovieClip>();
  holder->addChild(std::make_shared<MovieClip>());

  // Nothing placed yet: the check takes the overlay down and places the figure through getEnemy.
  shell->loading(true);
  shell->checkIfExamEnemyLoaded("ene_7", holder);
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(holder->numChildren(), 0) << "the holder is emptied for the figure";
  EXPECT_EQ(shell->exam_enemy, "ene_7");
  EXPECT_EQ(shell->exam_enemy_mc, holder);

  // A movie without the exam enemy's class places nothing.
  auto other = std::make_shared<MovieClip>();
  bool otherArrived = false;
  shell->loadEnemySWF("ene_8", [&](const main::MovieLoad& load) {
    shell->onEnemySWFLoaded(load, other);
    otherArrived = true;
  });
  ASSERT_TRUE(until([&] { return otherArrived; }));
  EXPECT_EQ(other->numChildren(), 0);
  EXPECT_FALSE(shell->exam_enemy_loaded);

  auto body = std::make_shared<MovieClip>();
  shell->loading(true);
  shell->loadEnemySWF("ene_7", [&](const main::MovieLoad& load) { shell->onEnemySWFLoaded(load, body); });
  ASSERT_TRUE(until([&] { return shell->exam_enemy_loaded; }));
  ASSERT_EQ(body->numChildren(), 1);
  auto placed = std::dynamic_pointer_cast<MovieClip>(body->getChildAt(0));
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->totalFrames(), 3) << "the enemy's class, not the movie's root";
  EXPECT_EQ(shell->exam_enemy_mc, body);
  EXPECT_FALSE(overlayUp());

  // Once a body is placed, the check leaves every holder alone.
  shell->loading(true);
  shell->checkIfExamEnemyLoaded("ene_7", body);
  EXPECT_EQ(body->numChildren(), 1);
  EXPECT_TRUE(overlayUp());
}

}  // namespace
}  // namespace dw::test
