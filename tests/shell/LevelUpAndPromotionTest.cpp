// The level-up popup's animation and confirm, the promotions to Chunin and Jounin, and the player's head.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Managers/OutfitManager.h"
#include "Managers/StatManager.h"
#include "net/AssetLoaders.h"
#include "platform/loader/AssetLoader.h"
#include "platform/render/Renderer.h"
#include "shell/GetReward.h"
#include "shell/LevelUp.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"
#include "support/ShellFixture.h"
#include "support/Snapshot.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::TextField;

// Stands in for the HUD panel and counts the refresh calls it receives, so a test can tell which
// of them a promotion made.
class CountingHud : public TestScreen, public CharacterHud {
 public:
  using TestScreen::TestScreen;
  void setBasicData() override { ++basicData; }
  void loadFrame() override { ++frames; }
  int basicData { 0 }, frames { 0 };
};

class Progress : public ShellTest {
 protected:
  // The base SetUp comes first because the shell and stage are used right after it. A failed
  // ASSERT here makes gtest skip the test body.
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    shell->setScreenClass("Popups.LevelUp",
                          [](main& m, const Value& arg) { return std::make_shared<LevelUp>(m, arg); });
    // Each load of the panel builds a new HUD and points the fixture's hud at it, so read hud
    // again after loadPanel().
    shell->setScreenClass("Panels.HUD", [this](main& m, const Value& arg) {
      auto made = std::make_shared<CountingHud>(m, "Panels.HUD", journal, arg);
      hud = made;
      return made;
    });
    stage->addChild(shell);
    // Empties the loader so that the popup lookups below find only what a test opens.
    shell->loader()->removeChildren();
  }
  // Looks only at the last child of the loader; null when the loader is empty or something else
  // lies on top.
  std::shared_ptr<LevelUp> levelUpPopup() const {
    auto& children = shell->loader()->children();
    return children.empty() ? nullptr : std::dynamic_pointer_cast<LevelUp>(LAST_OF(children));
  }
  // Needs the part to exist, so the test asserts that missingParts() is empty before reading any
  // text.
  std::string text(const std::shared_ptr<LevelUp>& popup, std::string_view part) const {
    return popup->part<TextField>(part)->text();
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) stage->tick();
  }
  // Searches from the first child up, so it finds the popup even when other screens lie above it;
  // null when there is none.
  std::shared_ptr<GetReward> rewardPopup() const {
    for (const auto& child : shell->loader()->children())
      if (auto popup = std::dynamic_pointer_cast<GetReward>(child)) return popup;
    return nullptr;
  }
  std::shared_ptr<CountingHud> hud;
};

TEST_F(Progress, TheLevelUpPopupFillsEachFigureAtItsFrameAndConfirmsOnlyOnceStopped) {
  Character::character_lvl = "12";
  shell->levelUp();
  auto popup = levelUpPopup();
  ASSERT_TRUE(popup);
  EXPECT_TRUE(popup->missingParts().empty());
  EXPECT_EQ(popup->x(), -100);
  EXPECT_EQ(popup->y(), 0);
  auto clip = std::dynamic_pointer_cast<platform::display::MovieClip>(popup->art());
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->totalFrames(), LevelUp::LAST_FRAME);

  // The record at each frame counts: the level changes after its frame and is not shown again.
  while (clip->currentFrame() < LevelUp::LEVEL_FRAME - 1) ticks(1);
  // One frame before LEVEL_FRAME the field is still blank, which pins the fill to that exact
  // frame.
  EXPECT_EQ(text(popup, "txt_lvl"), "");
  ticks(1);
  EXPECT_EQ(text(popup, "txt_lvl"), "12");
  Character::character_lvl = "13";
  // The clip stands at LEVEL_FRAME, so the difference brings it exactly to HP_FRAME, where the hp
  // text is set but the cp text is not yet.
  ticks(LevelUp::HP_FRAME - LevelUp::LEVEL_FRAME);
  EXPECT_EQ(text(popup, "txt_lvl"), "12");
  EXPECT_EQ(text(popup, "txt_hp"), platform::toString(StatManager::calculate_stats_with_data("hp")));
  EXPECT_EQ(text(popup, "txt_cp"), "");

  // The confirm button does nothing before the animation has stopped.
  EXPECT_TRUE(dw::test::clickOnStage(*popup->part("btn_confirm")));
  // The click reached the button, yet the popup is still in the loader.
  EXPECT_EQ(popup->parent(), shell->loader().get());
  ticks(LevelUp::LAST_FRAME - LevelUp::HP_FRAME);
  EXPECT_EQ(clip->currentFrame(), LevelUp::LAST_FRAME);
  EXPECT_TRUE(popup->confirmable());
  EXPECT_EQ(text(popup, "txt_cp"), platform::toString(StatManager::calculate_stats_with_data("cp")));
  EXPECT_EQ(text(popup, "txt_agility"), platform::toString(StatManager::calculate_stats_with_data("agility")));
  ticks(5);
  EXPECT_EQ(clip->currentFrame(), LevelUp::LAST_FRAME) << "stays stopped";

  platform::Renderer renderer;
  // Drawn while the clip is stopped on its last frame, so the picture does not depend on timing.
  expectMatchesSnapshot(renderer.renderStage(*stage), "tests/shell/snapshots/level_up.png");

  EXPECT_TRUE(dw::test::clickOnStage(*popup->part("btn_confirm")));
  EXPECT_EQ(popup->parent(), nullptr);
  EXPECT_TRUE(popup->destroyed());
  EXPECT_EQ(popup->numChildren(), 0);
}

TEST_F(Progress, PromotionsSetTheRankAddTheirRewardsRefreshTheHudAndShowThem) {
  // One row per promotion and reward list. Every case starts at rank 1 with 10 tokens, so the
  // first row must end at rank 3 with 110.
  struct Case {
    const char* name;
    void (main::*promote)(const Value&);
    std::vector<std::string> rewards;
    std::string rank;
    int32_t tokensAdded;
    bool materialAdded;
    // Exact number of loadFrame() calls; -1 means the HUD must not be refreshed in any way.
    int frames;
    size_t cellsShown;  // 0: no popup
  };
  // The same five entries give different results: Chunin shows 4 cells and leaves material_01 at
  // 0, Jounin shows 5 and adds 4 of it.
  const std::vector<std::string> all { "wpn_77", "set_12_%s", "skill_316", "tokens_100", "material_01:4" };
  const Case cases[] = {
    { "Chunin", &main::makeChunin, all, "3", 100, false, 1, 4 },
    { "Jounin", &main::makeJounin, all, "5", 100, true, 0, 5 },
    { "Chunin, tokens alone", &main::makeChunin, { "tokens_40" }, "3", 40, false, 1, 0 },
    { "Jounin, tokens alone", &main::makeJounin, { "tokens_40" }, "5", 40, false, 0, 1 },
    { "Chunin, nothing", &main::makeChunin, {}, "1", 0, false, -1, 0 },
    { "Jounin, nothing", &main::makeJounin, {}, "1", 0, false, -1, 0 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Character::reset();
    Character::character_rank = "1";
    Character::account_tokens = 10;
    // Drops the previous case's popup, which rewardPopup() would otherwise find first.
    shell->loader()->removeChildren();
    shell->loadPanel("Panels.HUD");
    ASSERT_TRUE(hud);
    // Zeroed after loading, so that only calls made by the promotion count.
    hud->basicData = hud->frames = 0;
    Value list = Value::array();
    for (const auto& r : c.rewards) list.push_back(r);
    (shell.get()->*c.promote)(list);

    EXPECT_EQ(Character::character_rank, c.rank);
    EXPECT_EQ(Character::account_tokens.get(), 10 + c.tokensAdded);
    EXPECT_EQ(Character::getMaterialAmount("material_01"), c.materialAdded ? 4 : 0);
    if (c.frames < 0) {
      EXPECT_EQ(hud->basicData, 0);
      EXPECT_EQ(hud->frames, 0);
    } else {
      // Only a lower bound, as the number of basic refreshes is left open, while loadFrame() calls
      // must match exactly.
      EXPECT_GE(hud->basicData, 1);
      EXPECT_EQ(hud->frames, c.frames);
    }
    // Only the full list carries a weapon, a set and a skill; the token and empty lists skip these
    // checks.
    if (!c.rewards.empty() && c.rewards.size() > 1) {
      EXPECT_NE(Character::character_weapons.find("wpn_77"), std::string::npos);
      // Searched without the %s ending, so the check holds whatever follows the number.
      EXPECT_NE(Character::character_sets.find("set_12"), std::string::npos);
      EXPECT_TRUE(Character::hasSkill("skill_316"));
    }
    auto popup = rewardPopup();
    EXPECT_EQ(popup ? popup->shownCells() : 0, c.cellsShown);
    if (popup) {
      auto title = popup->art()->getChild<TextField>("txt_title");
      ASSERT_TRUE(title);
      EXPECT_EQ(title->text(), "Congratulations !");
    }
  }
}

// Asks for the head twice in a row, before the first builder's loads have been waited for. The
// second request must destroy the first builder and dress only its own head.
TEST_F(Progress, ThePlayersHeadIsDressedByOneBuilderAtATime) {
  platform::AssetLoader content(Network::http(), std::string(DW_BINARY_DIR) + "/content/");
  AssetLoaders::use(&content);
  Character::character_gender = 0;
  Character::character_hair = "hair_04_%s";
  Character::character_face = "face_01_%s";
  Character::character_color_hair = "0x3355ff|0xffcc00";
  Character::character_color_skin = "0|0xc08060";
  auto first = shell->getPlayerHead();
  ASSERT_TRUE(first);
  // Holding the builder here keeps it alive after the shell replaces it, so destroyed() can still
  // be asked.
  auto firstBuilder = shell->outfitManagerTemp;
  auto second = shell->getPlayerHead();
  EXPECT_TRUE(firstBuilder->destroyed());
  EXPECT_NE(shell->outfitManagerTemp, firstBuilder);
  auto builder = shell->outfitManagerTemp;
  // The limit is in real time, so a load that never finishes ends the wait after 10 seconds and
  // the checks below fail instead of the test hanging.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((builder->pendingLoads() > 0 || !builder->char_head_loaded()) && std::chrono::steady_clock::now() < giveUp) {
    // Moves the virtual clock on by 25 ms, while the short sleep gives real time to loads running
    // outside it.
    runtime.advance(25);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(first->numChildren(), 0) << "the ended builder leaves its head empty";
  for (const char* slot : { "hair", "back_hair", "face" }) {
    auto holder = second->getChild<platform::display::DisplayObjectContainer>(slot);
    ASSERT_TRUE(holder) << slot;
    // Exactly one child: none would mean the part did not load, two that it was added twice.
    EXPECT_EQ(holder->numChildren(), 1) << slot;
  }
  auto* hook = OutfitManager::findNamedDescendant(second->getChildByName("hair").get(), "hair_color_1");
  ASSERT_TRUE(hook);
  // The first half of the hair colour, 0x3355ff, goes to hair_color_1; its red byte is 0x33.
  EXPECT_EQ(hook->colorTransform().redOffset, 0x33);
  // Ends the use of the local loader before it goes out of scope.
  AssetLoaders::use(nullptr);
}

}  // namespace
}  // namespace dw::test
