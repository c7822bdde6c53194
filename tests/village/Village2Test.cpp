// The second village map's co-op house on its own movie: refused below level 60 with its notice, else the lobby as a
// kept screen held in main::pveMenu; its way back takes the map off the screen host.
#include <gtest/gtest.h>

#include "platform/movie/Movie.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"
#include "support/ShellFixture.h"
#include "support/StageClick.h"
#include "village/Village2.h"

namespace dw::test {
namespace {

class Village2Test : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    addScreen("Panels.PVE_Menu");
    stage->addChild(shell);
  }
  std::shared_ptr<Village2> open() {
    auto loaded = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/swfpanels/village2.dwm");
    EXPECT_TRUE(loaded.movie) << "build the dw_content target";
    if (!loaded.movie) return nullptr;
    art = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(loaded.movie->makeRoot());
    // As the shell opens a controlled screen: the controller wires the art, then the art goes to the host.
    auto map = std::make_shared<Village2>(*shell, art);
    shell->loader()->addChild(art);
    return map;
  }
  std::vector<std::string> notices() {
    std::vector<std::string> out;
    feedback_test::collectNotices(*shell, out);
    return out;
  }
  std::shared_ptr<platform::display::DisplayObjectContainer> art;
};

TEST_F(Village2Test, TheCoopHouseOpensTheLobbyFromLevelSixty) {
  ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
  struct Case {
    const char* level;
    bool opens;
  } cases[] = { { "59", false }, { "60", true }, { "61", true } };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    shell->pveMenu = nullptr;
    journal->made.clear();
    for (const auto& child : std::vector(shell->loader()->children())) child->removeFromParent();
    Character::character_lvl = c.level;
    auto map = open();
    ASSERT_TRUE(map);
    EXPECT_TRUE(dw::test::clickOnStage(*art->getChildByPath("panelMC.btn_Cooperative")));
    EXPECT_EQ(!journal->made.empty() && LAST_OF(journal->made) == "Panels.PVE_Menu", c.opens);
    EXPECT_EQ(shell->pveMenu != nullptr, c.opens);
    if (!c.opens) { EXPECT_EQ(notices(), (std::vector<std::string> { std::string(Village2::COOP_LOCK) })); }
    map->destroy();
  }
}

TEST_F(Village2Test, TheWayBackTakesTheMapOff) {
  auto map = open();
  ASSERT_TRUE(map);
  ASSERT_EQ(art->parent(), shell->loader().get());
  EXPECT_TRUE(dw::test::clickOnStage(*art->getChildByPath("panelMC.btn_back")));
  EXPECT_FALSE(art->parent());
  EXPECT_TRUE(map->destroyed());
}

}  // namespace
}  // namespace dw::test
