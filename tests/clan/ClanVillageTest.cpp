// The clan village: its display rules as tables, then the village against the local server's clan service, entered
// from the village's clan building: the figures of the master's clan, the route of a player in no clan, the
// stamina poll on the virtual clock for each kind of reply, and the buildings open only to the master and elder.
#include <gtest/gtest.h>

#include "Managers/StatManager.h"
#include "Storage/Character.h"
#include "clan/ClanUpgrade.h"
#include "components/WorldChat.h"
#include "support/ClanFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

TEST(ClanVillageRules, RamenTextBuildingScaleCountdownAndHalfHourFrames) {
  struct Level {
    int level;
    const char* ramen;
    int64_t hpOf1000, hpOf333;
  } levels[] = {
    { 0, "+30/30 min", 1000, 333 },
    { 1, "+40/30 min", 1300, 432 },
    { 2, "+50/30 min", 1600, 532 },
    { 3, "+60/30 min", 1900, 632 },
  };
  for (const Level& l : levels) {
    EXPECT_EQ(ClanVillage::ramenText(l.level), l.ramen) << l.level;
    EXPECT_EQ(ClanVillage::buildingScaled(1000, l.level), l.hpOf1000) << l.level;
    EXPECT_EQ(ClanVillage::buildingScaled(333, l.level), l.hpOf333) << l.level << ": the fraction is dropped";
  }

  using C = ClanVillage::Countdown;
  struct Split {
    double seconds;
    C shown;
  } splits[] = {
    { 1209600, { 14, 0, 0 } }, { 90061, { 1, 1, 1 } }, { 86399, { 0, 23, 59 } }, { 59, { 0, 0, 0 } },
    { 0, { 0, 0, 0 } },        { -30, { 0, 0, 0 } },   { 3600.9, { 0, 1, 0 } },
  };
  for (const Split& s : splits) EXPECT_EQ(ClanVillage::split(s.seconds), s.shown) << s.seconds;

  struct Frame {
    int64_t minutes;
    int frame;
  } frames[] = { { 0, 30 }, { 30, 30 }, { 29, 1 }, { 59, 1 }, { 1, 29 }, { 15, 15 }, { 45, 15 } };
  for (const Frame& f : frames) EXPECT_EQ(ClanVillage::halfHourFrame(f.minutes), f.frame) << f.minutes;

  // A countdown counts off the time since it last held; one just taken from a record has lost nothing yet.
  struct Left {
    double held;
    int64_t at, now;
    double left;
  } lefts[] = {
    { 600, -1, 50000, 600 }, { 600, 40000, 50000, 590 }, { 5, 40000, 50500, -5.5 }, { 600, 50000, 50000, 600 }
  };
  for (const Left& l : lefts) {
    int64_t at = l.at;
    EXPECT_DOUBLE_EQ(ClanVillage::secondsLeft(l.held, at, l.now), l.left) << l.held << " at " << l.at;
    EXPECT_EQ(at, l.now) << "the next count goes from now";
  }
}

class ClanVillageServer : public ClanServerTest {};

TEST_F(ClanVillageServer, TheClanBuildingLeadsIntoTheMastersClanVillage) {
  auto village = enterClanVillage("shinobu", "lanternhall");
  ASSERT_TRUE(village);
  EXPECT_EQ(village->parent(), shell->loader().get());
  EXPECT_FALSE(screen<Village>()) << "the clan village stands alone in the host";
  EXPECT_EQ(clanPaths(), (std::vector<std::string> { "/clan/player/clan", "/clan/player/stamina" }));

  struct Shown {
    const char* part;
    std::string text;
  } shown[] = {
    { "txt_name", "Shinobu" },
    { "txt_tokens", "6000" },
    { "txt_onigiri", "3" },
    { "txt_stamina", "40 / 100" },
    { "txt_prestige", "1320" },
    { "staminaPlusText", "+40/30 min" },
    { "txt_clan_name", "Lantern Hall" },
    { "txt_rep", "12840" },
    { "txt_members", "5 / 20" },
    { "txt_clan_gold", "2400000" },
    { "txt_clan_tokens", "5200" },
    { "clanSeasonEnd.daysTxt", "14" },
    { "clanSeasonEnd.hoursTxt", "0" },
    { "clanSeasonEnd.minutesTxt", "0" },
  };
  for (const Shown& s : shown) EXPECT_EQ(text(*village, s.part), s.text) << s.part;
  // HP by the hot spring at level 2, CP by the temple at level 0.
  const auto hp = ClanVillage::buildingScaled(platform::toNumber(StatManager::calculate_stats_with_data("hp")), 2);
  const auto cp = ClanVillage::buildingScaled(platform::toNumber(StatManager::calculate_stats_with_data("cp")), 0);
  EXPECT_EQ(text(*village, "txt_hp"), std::to_string(hp) + "/" + std::to_string(hp));
  EXPECT_EQ(text(*village, "txt_cp"), std::to_string(cp) + "/" + std::to_string(cp));
  EXPECT_DOUBLE_EQ(village->part("stamBar")->scaleX(), 0.4);
  EXPECT_EQ(frame(*village, "staminaPlusMc"), 30);
  EXPECT_FALSE(village->part("prestigeBoosterEnd")->visible()) << "no boost";
  const int levelFrames[] = { 2, 3, 1, 4 };
  for (int b = 0; b < 4; ++b) EXPECT_EQ(frame(*village, ClanVillage::BUILDINGS[b].button), levelFrames[b]) << b;
  for (const char* retired : { "btn_repsim", "btn_clanReward" }) EXPECT_FALSE(village->part(retired)->visible());

  // The master's buildings open the upgrade popup, the highest one in its top view.
  click(village->part("btn_clanTrainingHall"));
  auto upgrade = child<ClanUpgrade>(*village);
  ASSERT_TRUE(upgrade);
  EXPECT_EQ(upgrade->upgrading_name, "clan_training_hall");
  EXPECT_FALSE(upgrade->part("btn_upgrade")->visible());
  EXPECT_EQ(text(*upgrade, "curr_desc"), "+90% damage for all attacks");
  click(upgrade->part("btn_close"));
  EXPECT_FALSE(child<ClanUpgrade>(*village)) << "the upgrade popup closes before the village is clicked on";
  // The kept chat panel is made once and shown by the chat button.
  ASSERT_TRUE(village->chatPanel());
  EXPECT_TRUE(village->chatPanel()->kept());
  EXPECT_FALSE(village->chatPanel()->parent());
  click(village->part("btn_ClanOnlineList"));
  EXPECT_EQ(village->chatPanel()->parent(), shell->loader().get());
}

TEST_F(ClanVillageServer, APlayerInNoClanIsSentToClanCreation) {
  enterVillage("jiro", "newbanner");
  pressClanBuilding();
  EXPECT_FALSE(clanVillage());
  EXPECT_EQ(shell->panel_class, "Panels.ClanCreate");
  EXPECT_EQ(clanPaths(), (std::vector<std::string> { "/clan/player/clan" }));
  EXPECT_EQ(Character::clan_create_cost, 400) << "the season reply's fee";
  EXPECT_EQ(Character::clan_timestamp, 1209600);
}

TEST_F(ClanVillageServer, BuildingsDoNothingForAPlainMember) {
  auto village = enterClanVillage("kaede", "mossgate");
  ASSERT_TRUE(village);
  for (const auto& b : ClanVillage::BUILDINGS) click(village->part(b.button));
  EXPECT_FALSE(child<ClanUpgrade>(*village));
  EXPECT_EQ(text(*village, "txt_stamina"), "0 / 200");
  EXPECT_DOUBLE_EQ(village->part("stamBar")->scaleX(), 0);
}

// The poll: one request at the village's start, the next 10 s after each member reply; every step counts the time
// that passed off the season. An errorMessage or a reply that is no member record takes the player back to the village with a notice; a
// transport failure shows the error screen, the clan village stays and no further request goes.
TEST_F(ClanVillageServer, TheStaminaPollRunsTenSecondsFromEachReply) {
  auto village = enterClanVillage("shinobu", "lanternhall");
  ASSERT_TRUE(village);
  auto staminaCalls = [&] {
    int n = 0;
    for (const std::string& p : clanPaths()) n += p == "/clan/player/stamina";
    return n;
  };
  EXPECT_EQ(staminaCalls(), 1);
  EXPECT_EQ(village->seasonSeconds(), 1209600);
  runtime.advance(ClanVillage::POLL_MS - 1);
  EXPECT_EQ(staminaCalls(), 1) << "not before 10 s";
  runtime.advance(1);
  ASSERT_TRUE(until([&] { return staminaCalls() == 2 && village->cycleArmed(); }));
  EXPECT_EQ(village->seasonSeconds(), 1209590);
  // A reply 20 s on its way: the next step counts the 30 s that passed since the last, not one step's 10.
  send("DevServer.hostile",
       Value::array({ Value::array({ Value { { "target", "/clan/player/stamina" }, { "kind", "hold" } } }) }));
  runtime.advance(ClanVillage::POLL_MS);
  ASSERT_TRUE(until([&] { return staminaCalls() == 3 && !village->cycleArmed(); }));
  EXPECT_EQ(village->seasonSeconds(), 1209580);
  runtime.advance(20000);
  send("DevServer.release", Value::array({ "/clan/player/stamina" }));
  ASSERT_TRUE(until([&] { return village->cycleArmed(); }));
  runtime.advance(ClanVillage::POLL_MS);
  ASSERT_TRUE(until([&] { return staminaCalls() == 4 && village->cycleArmed(); }));
  EXPECT_EQ(village->seasonSeconds(), 1209550);

  struct Kind {
    const char* name;
    const char* rule;
    Value reply;
    const char* notice;  // nullptr: the error screen
  } kinds[] = {
    { "errorMessage", "reply", Value { { "errorMessage", "The clan season is closed." } },
      "The clan season is closed." },
    { "other", "reply", Value::object(), "You are no longer a member of this clan." },
    { "transport failure", "unreadable", nullptr, nullptr },
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    if (!clanVillage()) {
      ASSERT_TRUE(screen<Village>());
      pressClanBuilding();
    }
    village = clanVillage();
    ASSERT_TRUE(village);
    ASSERT_TRUE(until([&] { return village->cycleArmed(); }));
    dismissNotices();
    dismissErrors();
    spoil("/clan/player/stamina", k.rule, k.reply);
    runtime.advance(ClanVillage::POLL_MS);
    if (k.notice) {
      ASSERT_TRUE(until([&] { return !notices().empty(); }));
      EXPECT_EQ(LAST_OF(notices()), k.notice);
      EXPECT_TRUE(village->destroyed());
      EXPECT_FALSE(clanVillage());
      EXPECT_TRUE(screen<Village>()) << "back in the village";
      EXPECT_FALSE(Clan::current()) << "the clan client's sign-in is dropped";
    } else {
      ASSERT_TRUE(until([&] { return !errorScreens().empty(); }));
      EXPECT_FALSE(village->destroyed());
      EXPECT_FALSE(village->cycleArmed());
      const auto before = clanPaths().size();
      runtime.advance(3 * ClanVillage::POLL_MS);
      runtime.runUntil([] { return false; }, 300);
      EXPECT_EQ(clanPaths().size(), before) << "the cycle stopped";
    }
  }
}

TEST_F(ClanVillageServer, TheBoostCountdownRunsOnItsOwnAndStopsAtZero) {
  auto village = enterClanVillage("isamu", "secondseat");
  ASSERT_TRUE(village);
  EXPECT_TRUE(village->part("prestigeBoosterEnd")->visible());
  EXPECT_EQ(text(*village, "prestigeBoosterEnd.hoursTxt"), "2");
  EXPECT_EQ(text(*village, "prestigeBoosterEnd.minutesTxt"), "0");
  EXPECT_DOUBLE_EQ(village->boostSeconds(), 7190);
  // The poll's replies are kept away so that only the boost counts.
  spoil("/clan/player/stamina", "never");
  runtime.advance(60 * 1000);
  EXPECT_EQ(text(*village, "prestigeBoosterEnd.hoursTxt"), "1");
  EXPECT_EQ(text(*village, "prestigeBoosterEnd.minutesTxt"), "59");
  runtime.advance(7200 * 1000);
  EXPECT_EQ(text(*village, "prestigeBoosterEnd.hoursTxt"), "0");
  EXPECT_EQ(text(*village, "prestigeBoosterEnd.minutesTxt"), "0");
  EXPECT_FALSE(village->boostArmed()) << "stopped at 0";
  EXPECT_TRUE(village->part("prestigeBoosterEnd")->visible()) << "hidden only at the next restart";
}

}  // namespace
}  // namespace dw::test
