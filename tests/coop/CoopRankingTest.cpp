// The co-op season ranking and rewards against the local server: the player's rank, points and time left, the
// countdown on the virtual clock, the board's pages and league frames, an unranked reply and none at all; the
// rewards popup's slots, its previews, a bare list and a reply without rewards.
#include "CoopFixture.h"
#include "coop/PVE_Ranking.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::MovieClip;
using platform::display::TextField;

// Drives the ranking and rewards popups from a lobby that already has its data. The helpers find a
// popup by its type among the shell's live children and read its fields by path, so a test sees
// what the player would.
class CoopRankingTest : public CoopTest {
 protected:
  // Takes the last match in child order. Since all() skips destroyed screens, a popup closed in an
  // earlier round is never returned; with none open the result is null.
  template <class T>
  std::shared_ptr<T> last() {
    auto found = all<T>();
    return found.empty() ? nullptr : LAST_OF(found);
  }
  // The path must name an existing text field, because the part is dereferenced unchecked.
  std::string text(const std::shared_ptr<Screen>& screen, const std::string& path) {
    return screen->part<TextField>(path)->text();
  }
  // The outer array is the call's argument list and the inner one is the rule list, here holding a
  // single rule. Call it before the click that sends the request it should answer.
  void hostile(const Value& reply) {
    send("DevServer.hostile",
         Value::array({ Value::array(
             { { { "target", "PveService.executeService" }, { "kind", "reply" }, { "reply", reply } } }) }));
  }
  // The popup is looked up before its reply is in, then the wait lets the reply fill it. A failed
  // lookup is only recorded here, so callers assert on the returned pointer.
  std::shared_ptr<PVE_Ranking> openRanking(const std::shared_ptr<PVE_Menu>& lobby) {
    LoginRoadTest::click(lobby->part("btn_ranking"));
    auto ranking = last<PVE_Ranking>();
    EXPECT_TRUE(ranking);
    EXPECT_TRUE(waitForReply());
    return ranking;
  }
};

TEST_F(CoopRankingTest, TheLeagueOfAPosition) {
  // The cases sit on both sides of each boundary: positions 20 and 21 part leagues 1 and 2
  // whatever the trophies, and from 111 on 65000 trophies part league 3 from 4.
  struct Case {
    int64_t position, trophies;
    int league;
  } cases[] = { { 1, 0, 1 },       { 20, 0, 1 },      { 21, 0, 2 },        { 110, 99999, 2 },
                { 111, 64999, 4 }, { 111, 65000, 3 }, { 5000, 1000000, 3 } };
  for (const Case& c : cases)
    EXPECT_EQ(PVE_Ranking::leagueOf(c.position, c.trophies), c.league) << c.position << " with " << c.trophies;
}

TEST_F(CoopRankingTest, TheRankingShowsTheSeasonAndCountsItDown) {
  auto lobby = openLobby();
  auto ranking = openRanking(lobby);
  ASSERT_TRUE(ranking);
  EXPECT_EQ(text(ranking, "rank_txt"), "#3");
  EXPECT_EQ(text(ranking, "points_txt"), "82000");
  EXPECT_EQ(text(ranking, "daysTxt"), "2d");
  EXPECT_EQ(text(ranking, "hoursTxt"), "7h");
  EXPECT_EQ(text(ranking, "minutesTxt"), "33m");
  EXPECT_EQ(text(ranking, "sData.character_name"), "Raiden");
  EXPECT_EQ(text(ranking, "page_txt"), "1/2");
  EXPECT_EQ(text(ranking, "rData_0.rank"), "#1");
  // Rows count from 0, so row 8 holds ninth place with 90000 - 32000 = 58000 points. The same step
  // gives third place 82000, the player's own figure above.
  EXPECT_EQ(text(ranking, "rData_8.points"), std::to_string(90000 - 8 * 4000));
  EXPECT_EQ(ranking->part<MovieClip>("rData_0.leagueMc")->currentFrame(), 1);
  LoginRoadTest::click(ranking->part("btn_next"));
  EXPECT_EQ(text(ranking, "page_txt"), "2/2");
  EXPECT_TRUE(ranking->part("rData_2")->visible());
  EXPECT_FALSE(ranking->part("rData_3")->visible()) << "12 entries: three on the second page";
  // Nine rows fill a page, so the second page starts at rank 10.
  EXPECT_EQ(text(ranking, "rData_0.rank"), "#10");

  // Every 15 s the season loses 15 s, on the runtime's clock; a closed ranking counts no more.
  const int64_t start = ranking->timeLeft();
  // Stopping one millisecond short proves that the next single millisecond brings the tick.
  runtime.advance(PVE_Ranking::COUNTDOWN_MS - 1);
  EXPECT_EQ(ranking->timeLeft(), start);
  runtime.advance(1);
  EXPECT_EQ(ranking->timeLeft(), start - 15);
  // Four more ticks take 60 s, which with the first 15 makes 75 and moves the minutes from 33 to
  // 32.
  runtime.advance(4 * PVE_Ranking::COUNTDOWN_MS);
  EXPECT_EQ(ranking->timeLeft(), start - 75);
  EXPECT_EQ(text(ranking, "minutesTxt"), "32m");
  LoginRoadTest::click(ranking->part("btn_close"));
  EXPECT_TRUE(ranking->destroyed());
  EXPECT_FALSE(ranking->counting());
}

TEST_F(CoopRankingTest, UnrankedNoTimeAndNoReply) {
  // The lobby opens before any reply is replaced, because its own data comes through the same
  // PveService.executeService.
  auto lobby = openLobby();
  struct Case {
    Value reply;
    const char* rank;
    const char* points;
    // A season with no time left shows dashes, while a null or unreadable reply leaves the field
    // empty.
    const char* days;
  } cases[] = {
    { { { "rank", 0 }, { "score", 12 }, { "timeleft", 0 }, { "rankingData", Value::array() } }, "#--", "12", "--" },
    { nullptr, "#--", "0", "" },
    { { { "rank", "first" } }, "#--", "0", "" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    hostile(c.reply);
    auto ranking = openRanking(lobby);
    ASSERT_TRUE(ranking);
    EXPECT_EQ(text(ranking, "rank_txt"), c.rank);
    EXPECT_EQ(text(ranking, "points_txt"), c.points);
    EXPECT_EQ(text(ranking, "daysTxt"), c.days);
    if (std::string(c.days) == "--") {
      EXPECT_EQ(text(ranking, "hoursTxt"), "--");
      EXPECT_EQ(text(ranking, "minutesTxt"), "--");
    }
    EXPECT_FALSE(ranking->part("rData_0")->visible());
    EXPECT_FALSE(ranking->counting());
    ranking->onClose();
  }
}

TEST_F(CoopRankingTest, TheRewardsShowTheirSlotsAndPreviewAPet) {
  auto lobby = openLobby();
  auto ranking = openRanking(lobby);
  LoginRoadTest::click(ranking->part("btn_rewards"));
  auto rewards = last<PVE_Rewards>();
  ASSERT_TRUE(rewards);
  ASSERT_TRUE(waitForReply());
  EXPECT_TRUE(rewards->part("iconMc0")->visible());
  EXPECT_TRUE(rewards->part("btn_preview1")->visible());
  EXPECT_FALSE(rewards->part("iconMc2")->visible()) << "an empty id leaves its slot hidden";
  EXPECT_FALSE(rewards->part("btn_preview2")->visible());
  LoginRoadTest::click(rewards->part("btn_preview1"));
  EXPECT_EQ(LAST_OF(shell->messages), PVE_Rewards::NO_PREVIEW);
  // This client has no pet preview: the player is told so and the rewards stay.
  LoginRoadTest::click(rewards->part("btn_preview0"));
  EXPECT_EQ(LAST_OF(shell->messages), "This screen is not available in this client.");
  EXPECT_FALSE(rewards->destroyed());
  Value previewed;
  // Registering the class now lets the same button, refused a moment ago, open the preview and
  // record its argument.
  shell->setScreenClass(std::string(PVE_Rewards::PET_PREVIEW), [&](main& m, const Value& arg) {
    previewed = arg;
    return std::make_shared<TestScreen>(m, std::string(PVE_Rewards::PET_PREVIEW), journal, arg);
  });
  LoginRoadTest::click(rewards->part("btn_preview0"));
  EXPECT_EQ(previewed, "pet_1") << "a client that has the preview opens it with the pet's id";
  LoginRoadTest::click(rewards->part("btn_close"));
  EXPECT_TRUE(rewards->destroyed());
  EXPECT_FALSE(ranking->destroyed()) << "the ranking stays open";

  // A bare array counts as the reward list itself; an object without rewards and a null reply are
  // both refused.
  struct Case {
    Value reply;
    std::vector<std::string> shown;
    bool refused;
  } cases[] = {
    { Value::array({ "material_2", "pet_3" }), { "material_2", "pet_3" }, false },
    { { { "status", 1 } }, {}, true },
    { nullptr, {}, true },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    // Without this, the NO_DATA of one refused case would still be last in the list and satisfy
    // the next.
    shell->messages.clear();
    hostile(c.reply);
    LoginRoadTest::click(ranking->part("btn_rewards"));
    rewards = last<PVE_Rewards>();
    ASSERT_TRUE(waitForReply());
    EXPECT_EQ(rewards->rewards(), c.shown);
    EXPECT_EQ(!shell->messages.empty() && LAST_OF(shell->messages) == PVE_Rewards::NO_DATA, c.refused);
    // The accepted list has two entries, so slot 1 is visible exactly when the reply was taken.
    EXPECT_EQ(rewards->part("iconMc1")->visible(), !c.refused);
    // Removes the popup so that the next round's lookup can find only its own.
    rewards->destroy();
  }
}

}  // namespace
}  // namespace dw::test
