// The shell's battle starters over the real battle set-up: the event battle and the co-op raid battle, and the
// staff tools on the first enemy's body.
#include "support/BattleFixture.h"

#include "Combat/CharacterModel.h"
#include "platform/movie/Movie.h"
#include "shell/Notices.h"

namespace dw::test {
namespace {

// Walks the display tree depth first, so texts come out in child order, parents before later
// siblings. A notice ends the descent: its own children are not searched, and one without a
// txt_msg field adds nothing to the list.
void collectNotices(const platform::display::DisplayObject& object, std::vector<std::string>& out) {
  if (auto* notice = dynamic_cast<const GetNotice*>(&object)) {
    if (auto txt = notice->txt_msg()) out.push_back(txt->text());
    return;
  }
  if (auto* container = dynamic_cast<const platform::display::DisplayObjectContainer*>(&object))
    for (const auto& child : container->children()) collectNotices(*child, out);
}

class BattleStarters : public BattleTest {
 protected:
  // The texts of the notices on show since the last look, in order; each is closed once read.
  std::vector<std::string> newNotices() {
    // The whole shell is walked again on each call, and the part already counted is cut off the
    // front. With seen at 2 and three notices found, just the third is returned. The std::min
    // keeps the start inside the list when fewer notices are found than last time; the result is
    // then empty.
    std::vector<std::string> out;
    collectNotices(*shell, out);
    std::vector<std::string> fresh(out.begin() + static_cast<std::ptrdiff_t>(std::min(seen, out.size())), out.end());
    seen = out.size();
    return fresh;
  }
  // How many notices the last walk found, not a running total.
  size_t seen { 0 };
};

TEST_F(BattleStarters, AnEventBattleReplacesTheOpenOneOnItsBackgroundWhateverTheMatchType) {
  // The second pass starts while the battle of the first is still open, so there the check on the
  // replaced screen has something to compare.
  for (const char* matchType : { "EventMatch", "anything" }) {
    SCOPED_TRACE(matchType);
    auto earlier = shell->combat;
    shell->startFight(matchType, { "char_7" }, { "ene_501", "ene_502" }, "mission_135");
    auto battle = BattleManager::getBattle();
    ASSERT_TRUE(battle);
    EXPECT_EQ(shell->combat, battle);
    if (earlier) { EXPECT_NE(earlier, shell->combat) << "the open battle screen was replaced"; }
    EXPECT_EQ(Character::mission_id, "mission_135");
    EXPECT_EQ(BattleManager::BATTLE_VARS->BATTLE_MODE, "EVENT");
    EXPECT_EQ(BattleManager::getBackgound(), "mission_135");
    EXPECT_EQ(BattleManager::getPlayerTeam(), (std::vector<std::string> { "char_7" }));
    EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "ene_501", "ene_502" }));
    EXPECT_FALSE(BattleVars::IS_ONLINE_PVE);
  }
}

TEST_F(BattleStarters, ACoopBattleAfterASoloOneKeepsTheCoopFlagsItWasGiven) {
  // startFight overwrites this with "mission_1", and startFightPvE must then leave that value
  // alone. The check below can therefore tell the record's mission from the co-op stage
  // "mission_275".
  Character::mission_id = "msn_12";
  shell->startFight("EventMatch", { "char_7" }, { "ene_501" }, "mission_1");
  shell->startFightPvE({ "char_7", "char_8" }, { "ene_600" }, "mission_275", true, 1);
  EXPECT_EQ(BattleManager::BATTLE_VARS->BATTLE_MODE, "MISSION");
  EXPECT_EQ(BattleManager::getBackgound(), "mission_275");
  EXPECT_TRUE(BattleVars::IS_ONLINE_PVE);
  EXPECT_TRUE(BattleVars::IS_ONLINE_HOST);
  EXPECT_EQ(BattleVars::IS_ONLINE_SLOT, 1);
  EXPECT_EQ(Character::mission_id, "mission_1") << "the co-op stage is not the record's background";
  EXPECT_EQ(BattleManager::getPlayerTeam(), (std::vector<std::string> { "char_7", "char_8" }));
  // Defaults: a guest in slot 0.
  shell->startFightPvE({ "char_8", "char_7" }, { "ene_600" }, "mission_275");
  // The call before left the host flag true and the slot at 1, so these values show that the
  // defaults are written and not merely left over.
  EXPECT_TRUE(BattleVars::IS_ONLINE_PVE);
  EXPECT_FALSE(BattleVars::IS_ONLINE_HOST);
  EXPECT_EQ(BattleVars::IS_ONLINE_SLOT, 0);
}

TEST_F(BattleStarters, APlayerFigureOutsideABattleResetsTheBattleStateFirst) {
  // Fills the flags, team, mode and background first, so the empty values checked below can come
  // from nothing but the reset in createPlayerMc.
  shell->startFightPvE({ "char_7", "char_8" }, { "ene_600" }, "mission_275", true, 1);
  Character::char_id = 7;
  auto figure = shell->createPlayerMc();
  ASSERT_TRUE(figure);
  EXPECT_FALSE(BattleVars::IS_ONLINE_PVE) << "the co-op flags of the battle before are cleared";
  EXPECT_FALSE(BattleVars::IS_ONLINE_HOST);
  EXPECT_TRUE(BattleManager::getPlayerTeam().empty());
  EXPECT_EQ(BattleManager::BATTLE_VARS->BATTLE_MODE, "");
  EXPECT_EQ(BattleManager::getBackgound(), "");
  EXPECT_EQ(figure->player_team, "playerX");
  EXPECT_EQ(figure->player_number, 0);
  EXPECT_EQ(figure->player_identification, "char_7");
  EXPECT_TRUE(figure->for_exam);
  EXPECT_FALSE(figure->health_manager) << "a figure has no battle managers";
  EXPECT_FALSE(figure->effects_manager);
  ASSERT_TRUE(figure->bodySlot());
  EXPECT_DOUBLE_EQ(figure->bodySlot()->scaleX(), 1.7);
  EXPECT_DOUBLE_EQ(figure->bodySlot()->scaleY(), 1.7);
  EXPECT_NE(shell->createPlayerMc(), figure) << "each call makes a new figure";
}

// A body with the labels standby, range_1 and attack, at the given scale.
std::shared_ptr<platform::display::MovieClip> labelledBody(double scale) {
  // Static, so the movie is parsed once for all calls. Its six frames carry labels on frames 1, 3
  // and 5.
  static auto movie = platform::movie::Movie::load(std::string_view(
      R"({"format":"dwmovie","version":1,"symbols":[{"type":"clip","class":"Body","frames":[
        {"label":"standby"},{},{"label":"range_1"},{},{"label":"attack"},{}]}]})"));
  auto body = std::dynamic_pointer_cast<platform::display::MovieClip>(movie.movie->make("Body"));
  body->setScale(scale);
  return body;
}

TEST_F(BattleStarters, TheStaffToolsResizeAndStepTheFirstEnemysBody) {
  // No battle is open yet, so both tools must answer with a notice.
  shell->scaleBossBody(0.02);
  shell->stepBossAnim(false);
  EXPECT_EQ(newNotices(), (std::vector<std::string> { "F5/F6: no enemy in battle", "F7: no enemy loaded in battle" }));

  auto battle = openBattle("EVENT", { "char_7" }, { "ene_501" });
  ASSERT_TRUE(battle);
  BattleManager::startBattle();
  // Advances the clock in steps of 100 ms, at most 10 seconds in all, and stops as soon as the
  // unit is there.
  for (int i = 0; i < 100 && !unit("ene_501"); ++i) runtime.advance(100);
  ASSERT_TRUE(unit("ene_501"));
  // One step down from 0.06 would give 0.04, so the first call already meets the floor of 0.05.
  // The notices show the size without the ENEMY_SCALE factor.
  auto body = labelledBody(0.06 * BattleVars::ENEMY_SCALE);
  unit("ene_501")->object_mc = body;
  // The result is dropped on purpose: this counts what is already on show, so the next read holds
  // the resize notices alone.
  newNotices();
  main::staffTools.scaleBossBody(-0.02);
  EXPECT_NEAR(body->scaleX(), 0.05 * BattleVars::ENEMY_SCALE, 1e-9);
  // Already at the floor, the size stays put, yet a second notice is still posted.
  shell->scaleBossBody(-0.02);
  EXPECT_NEAR(body->scaleY(), 0.05 * BattleVars::ENEMY_SCALE, 1e-9) << "never below 0.05";
  EXPECT_EQ(newNotices(), (std::vector<std::string> { "Boss size_x: 0.05   (F6 +  /  F5 -)  -> put in json size_x",
                                                      "Boss size_x: 0.05   (F6 +  /  F5 -)  -> put in json size_x" }));

  // The cycle leaves out range_1 and wraps: standby, attack, standby.
  for (int i = 0; i < 3; ++i) main::staffTools.stepBossAnim(false);
  EXPECT_EQ(newNotices(),
            (std::vector<std::string> { "F7 anim 1/2: standby", "F7 anim 2/2: attack", "F7 anim 1/2: standby" }));
  // Continues the same cycle through the shell, from standby to attack on frame 5. The clock is
  // not advanced before the checks, so the playing clip is still on that frame.
  shell->stepBossAnim(true);
  EXPECT_EQ(newNotices(), (std::vector<std::string> { "F7 anim 2/2: attack" }));
  EXPECT_EQ(body->currentFrame(), 5);
  EXPECT_TRUE(body->isPlaying());

  // A bare clip has no labels, which must give a notice of its own, distinct from the one for no
  // loaded enemy.
  unit("ene_501")->object_mc = std::make_shared<platform::display::MovieClip>();
  shell->stepBossAnim(false);
  EXPECT_EQ(newNotices(), (std::vector<std::string> { "F7: enemy has no frame labels" }));
}

}  // namespace
}  // namespace dw::test
