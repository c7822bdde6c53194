// The crew war's first phase against the local server's crew service: a castle's boss battle won and lost end to end
// on the real battle engine (the start body and its digest, the crew mates the service accepted, the finish with its
// "char_" ids and digest, the reward popup, the crew route back into the crew village), the recruiting list's pages
// and its limit of two, the castle ranking's pages from the service's total, a castle's reward in each phase and last
// season's castles.
#include <gtest/gtest.h>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "Storage/GameDataCatalogues.h"
#include "road/RoadGameData.h"
#include "shell/MissionReward.h"
#include "support/BattleFrames.h"
#include "support/CrewFixture.h"
#include "support/ListReads.h"
#include "support/Regex.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::TextField;

// The count is divided by the page size and rounded up: 20 at 9 a page gives two full pages and a
// third with 2 rows, while 9 fills exactly one. A count of 0 or below still gives 1, so a page
// text can read "1/1" but not "1/0".
TEST(CrewWarPages, PagesComeFromTheCountAndNeverFallBelowOne) {
  struct Case {
    int64_t count;
    int perPage, pages;
  } cases[] = { { 20, 9, 3 }, { 9, 9, 1 }, { 10, 9, 2 }, { 0, 9, 1 }, { 25, 10, 3 }, { 11, 10, 2 }, { -4, 10, 1 } };
  for (const Case& c : cases) EXPECT_EQ(CrewBattle::pages(c.count, c.perPage), c.pages) << c.count << "/" << c.perPage;
}

class CrewWarPhaseOne : public CrewServerTest {
 protected:
  // The battles need every catalogue of the game data.
  void SetUp() override {
    // The base fixture is set up first and the catalogues are built on top of it. TearDown goes
    // the other way round and resets them last.
    CrewServerTest::SetUp();
    constructSmallGameData();
  }
  void TearDown() override {
    // The flag is static and two of the tests turn it on. Left set, it would make the battles of
    // later tests play by themselves.
    Character::auto_battle = false;
    CrewServerTest::TearDown();
    GameDataCatalogues::resetAll();
  }
  using Holder = std::shared_ptr<DisplayObjectContainer>;
  // Gives the panel inside a popup clip, or null when the holder, the clip or its panel is
  // missing. A chain of lookups can thus run through and be checked once at its end.
  static Holder inner(const Holder& holder, const char* clip) {
    auto c = holder ? holder->getChild<MovieClip>(clip) : nullptr;
    return c ? c->getChild<DisplayObjectContainer>("panel") : nullptr;
  }
  static Holder castlePopup(const CrewBattle& b) {
    auto c = b.part<MovieClip>("popupattackside");
    return c ? c->getChild<DisplayObjectContainer>("panel") : nullptr;
  }
  static std::string textIn(const Holder& holder, std::initializer_list<const char*> path) {
    Holder at = holder;
    std::shared_ptr<platform::display::DisplayObject> found;
    for (const char* name : path) {
      found = at ? at->getChildByName(name) : nullptr;
      at = std::dynamic_pointer_cast<DisplayObjectContainer>(found);
    }
    auto field = std::dynamic_pointer_cast<TextField>(found);
    return field ? field->text() : "<none>";
  }
  static std::string labelOf(const Holder& holder, const char* clip) {
    auto c = holder ? holder->getChild<MovieClip>(clip) : nullptr;
    return c ? c->currentLabel() : "<none>";
  }
  // Gives the whole records, with the body sent and the service's answer, in the order of the
  // calls.
  std::vector<Value> callsTo(const std::string& path) {
    std::vector<Value> out;
    for (const Value& call : crewCalls())
      if (platform::getString(call, "path") == path) out.push_back(call);
    return out;
  }
  // The recruiting list of castle 0's boss, its attackers in.
  Holder openRecruiting(CrewBattle& battle) {
    // The castle popup and the boss detail open within their clicks, so nothing is waited for
    // until the attackers are asked for.
    click(battle.part("clan_btn_0"));
    auto popup = castlePopup(battle);
    if (!popup) return nullptr;
    click(popup->getChildByName("fightBtn"));
    return recruitingOf(inner(popup, "bossDetail"));
  }
  // The recruiting list from the boss detail already open, its attackers in.
  Holder recruitingOf(const Holder& boss) {
    // A null boss is passed on as null, so the ASSERT_TRUE on the list in the test reports a popup
    // that failed to open.
    if (!boss) return nullptr;
    click(boss->getChildByName("attackShowFdListBtn"));
    // An ASSERT cannot stand in a function that returns a value, so this is an EXPECT, and the
    // list is looked up even after a wait that ran out.
    EXPECT_TRUE(until([&] { return !overlayUp(); }));
    return inner(boss, "popupWarList");
  }
  // Moves the virtual clock a frame at a time, with real time for the sockets, until the condition holds.
  bool playUntil(const std::function<bool()>& done, int64_t mostMs = 120000) {
    return playFrames(runtime, done, mostMs);
  }
  // The popup is found by its type among the loader's children, as no screen hands it out. Null
  // means that it is not there yet.
  std::shared_ptr<MissionReward> rewardPopup() const {
    for (const auto& c : shell->loader()->children())
      if (auto popup = std::dynamic_pointer_cast<MissionReward>(c)) return popup;
    return nullptr;
  }
  // Plays the battle on the virtual clock until its reward popup stands.
  std::shared_ptr<MissionReward> playToRewards() {
    // The wait also ends when the battle is gone. A battle that broke off is then reported at once
    // with its notices, and not only after the full time limit.
    playUntil([&] { return rewardPopup() != nullptr || !BattleManager::getBattle(); });
    if (!BattleManager::getBattle()) ADD_FAILURE() << "the battle went: " << ::testing::PrintToString(notices());
    // If the battle still stands without a popup, the time has run out. The number of units left
    // on each side shows how far it came.
    if (auto battle = BattleManager::getBattle(); !rewardPopup() && battle)
      ADD_FAILURE() << "units: " << battle->character_team_players.size() << " / " << battle->enemy_team_players.size();
    // This condition is never true, so the frames simply run on for another 300 ms before the
    // popup is handed over.
    until([] { return false; }, 300);
    return rewardPopup();
  }
};

TEST_F(CrewWarPhaseOne, ABossBattleWonWithTwoCrewMatesIsReportedAndLeadsBackToTheCrewVillage) {
  auto battle = openCrewWar("shinobu", "lanternhall");
  ASSERT_TRUE(battle);
  click(battle->part("clan_btn_0"));
  auto popup = castlePopup(*battle);
  ASSERT_TRUE(popup);
  EXPECT_EQ(textIn(popup, { "clanStatusMc", "nameTxt" }), "Ember Keep");
  // The popup's inner windows must all start closed, since each of them is opened by its own
  // button.
  for (const char* clip : { "popupReward", "rankList", "bossDetail" }) EXPECT_EQ(labelOf(popup, clip), "idle") << clip;
  click(popup->getChildByName("fightBtn"));
  auto boss = inner(popup, "bossDetail");
  ASSERT_TRUE(boss);
  EXPECT_EQ(textIn(boss, { "detailMc", "nameTxt" }), CrewBattle::BOSS_NAME);
  // The low and the high level are the player's 50 plus the boss's two offsets, here 0 and 5.
  EXPECT_EQ(textIn(boss, { "detailMc", "lvMc", "lvLow", "txt" }), "50") << "the player's level and the boss's offsets";
  EXPECT_EQ(textIn(boss, { "detailMc", "lvMc", "lvHigh", "txt" }), "55");
  picture("crew-war-boss", "boss.png");

  auto list = recruitingOf(boss);
  ASSERT_TRUE(list);
  EXPECT_EQ(textIn(list, { "pageTxt" }), "1/1");
  // Rows show the id in front of the name, which ties them to the ids expected in the chosen list
  // and in the calls below.
  EXPECT_EQ(textIn(list, { "member_0", "nameTxt" }), "[72301] Isamu");
  EXPECT_EQ(textIn(list, { "member_1", "nameTxt" }), "[72101] Kaede");
  // The list has ten rows for a page and two attackers to show, so the rest are hidden.
  EXPECT_FALSE(list->getChildByName("member_2")->visible());
  for (const char* row : { "member_0", "member_1" }) click(list->getChildByName(row));
  EXPECT_EQ(textIn(list, { "txt_memberRecruited" }), "2/2");
  click(list->getChildByName("member_0"));
  EXPECT_EQ(textIn(list, { "txt_memberRecruited" }), "1/2") << "a chosen mate clicked again frees a place";
  EXPECT_EQ(labelOf(list, "member_0"), "idle");
  click(list->getChildByName("member_0"));
  // The order is that of the clicks, not of the rows. Isamu, 72301, was chosen first, then dropped
  // and chosen again, so he now stands behind Kaede, 72101. The same order returns in the recruit
  // ids and in both calls to the service.
  EXPECT_EQ(battle->recruitedFriend(), (std::vector<int64_t> { 72101, 72301 }));
  picture("crew-war-boss", "recruits.png");

  // The battle has to play without input, so this is set before the start.
  Character::auto_battle = true;
  // The handle is taken before the click, because the village is closed by the start and could not
  // be looked up afterwards.
  auto village = crewVillage();
  click(list->getChildByName("battleBtn"));
  ASSERT_TRUE(until([&] { return battle->destroyed(); }));
  EXPECT_TRUE(village->destroyed()) << "the village closes for the battle";
  ASSERT_TRUE(BattleManager::getBattle()) << "the battle runs";
  ASSERT_TRUE(shell->combat);
  // The way back through return_btn drops the crew client, but the start of a battle must not: the
  // finish is still to be sent with it.
  ASSERT_TRUE(Crew::current()) << "the crew client stays for the finish";
  EXPECT_TRUE(Character::is_crew_war);
  EXPECT_EQ(Character::mission_id, "mission_1");
  // The chosen numbers become battle unit ids by the "char_" prefix. The service gets the plain
  // numbers at the start and the prefixed ids at the finish.
  EXPECT_EQ(Character::temp_recruit_ids, (std::vector<std::string> { "char_72101", "char_72301" }));
  EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "ene_9101" }));
  const std::vector<Value> started = callsTo("/crew/battle/phase1/start");
  ASSERT_EQ(started.size(), 1u);
  const Value& body = started[0]["body"];
  EXPECT_TRUE(std::regex_match(platform::getString(body, "b"), std::regex("[A-Za-z0-9]{22}")));
  EXPECT_EQ(body["c"], 1) << "castle index + 1";
  // A time in seconds would be about a thousand times too small and fail. The margin of 60000 ms
  // allows for a slow run.
  EXPECT_NEAR(platform::toNumber(body["t"]), static_cast<double>(platform::epochMs()), 60000) << "milliseconds";
  // The mates are in neither of the two digests, so an accepted call says nothing about them. They
  // are compared here and again at the finish.
  EXPECT_EQ(body["f"], Value::array({ 72101, 72301 })) << "plain numbers";
  EXPECT_EQ(body["e"], "ene_9101");
  EXPECT_TRUE(platform::has(started[0]["answer"], "c")) << "the service's MD5 of id|b|t|c|e matched";

  auto rewards = playToRewards();
  ASSERT_TRUE(rewards) << "the battle ended in its reward popup";
  const std::vector<Value> finished = callsTo("/crew/battle/phase1/finish");
  ASSERT_EQ(finished.size(), 1u);
  const Value& finish = finished[0]["body"];
  // The battle id, the castle and the time must be those of the start, since the service finds the
  // battle by them and they are part of the finish digest.
  EXPECT_EQ(finish["b"], body["b"]);
  EXPECT_EQ(finish["c"], 1);
  EXPECT_EQ(finish["t"], body["t"]);
  EXPECT_EQ(finish["f"], Value::array({ "char_72101", "char_72301" })) << "the teammates as battle units";
  EXPECT_FALSE(platform::getString(finish, "s").empty());
  EXPECT_TRUE(platform::has(finished[0]["answer"], "data"))
      << "the service's MD5 of id|b|t|c|s matched: " << finished[0]["answer"].dump();
  // Both numbers come with the answer to the finish. When that is refused, as in the next test,
  // the two fields are hidden.
  EXPECT_EQ(text(*rewards, "txt_merit"), "+120");
  EXPECT_EQ(text(*rewards, "txt_dmg"), "+300");
  picture("crew-war-boss", "won.png");
  click(rewards->part("btn_claim"));
  ASSERT_TRUE(until([&] { return crewVillage() != nullptr && !overlayUp(); }, 20000)) << "the crew route again";
  // The ids are static, so mates left in them would still be there for the next battle.
  EXPECT_TRUE(Character::temp_recruit_ids.empty());
}

TEST_F(CrewWarPhaseOne, ALostBossBattleSendsNothingAndTheReplysMatesAloneJoinAWonOne) {
  // A boss that fells the player before the player's turn.
  (*GameData::get("crew"))["boss"] = Value::array({ Value {
      { "id", Value::array({ "ene_9102" }) }, { "levels", Value::array({ 2, 4 }) }, { "background", "mission_1" } } });
  auto battle = openCrewWar("shinobu", "lanternhall");
  ASSERT_TRUE(battle);
  auto list = openRecruiting(*battle);
  ASSERT_TRUE(list);
  // No mate is chosen and auto_battle is off, so the player stands alone and the boss strikes
  // first.
  click(list->getChildByName("battleBtn"));
  ASSERT_TRUE(until([&] { return battle->destroyed(); }));
  auto rewards = playToRewards();
  ASSERT_TRUE(rewards);
  EXPECT_EQ(text(*rewards, "battleStatus"), "You've died !");
  // In the won battle the finish has been sent by the time the popup stands, so an empty list at
  // the same point shows that none was sent.
  EXPECT_TRUE(callsTo("/crew/battle/phase1/finish").empty()) << "a loss is not reported";
  picture("crew-war-boss", "lost.png");
  click(rewards->part("btn_claim"));
  ASSERT_TRUE(until([&] { return crewVillage() != nullptr && !overlayUp(); }, 20000));

  // Two mates chosen, the reply accepts one: only it joins. The service knows no battle the spoiled start did not
  // register, so it refuses the won battle's finish: the reward popup comes all the same, without merit and damage.
  (*GameData::get("crew"))["boss"] = Value::array({ Value {
      { "id", Value::array({ "ene_9101" }) }, { "levels", Value::array({ 0, 5 }) }, { "background", "mission_1" } } });
  click(crewVillage()->part("CrewBattleBtn"));
  // The board may exist before its castles take clicks, so the test waits for both before it opens
  // the list.
  ASSERT_TRUE(until([&] { return crewBattle() && crewBattle()->castlesWired(); }));
  battle = crewBattle();
  list = openRecruiting(*battle);
  ASSERT_TRUE(list);
  for (const char* row : { "member_0", "member_1" }) click(list->getChildByName(row));
  // The service never sees this start as a battle of its own. The reply names 72101 alone although
  // two mates were sent, which sets the client's choice against the service's word.
  spoil("/crew/battle/phase1/start", "reply",
        Value { { "b", "spoiledbattle" }, { "c", 1 }, { "t", 1700000000000 }, { "f", Value::array({ 72101 }) } });
  Character::auto_battle = true;
  click(list->getChildByName("battleBtn"));
  ASSERT_TRUE(until([&] { return battle->destroyed(); }));
  // The reply's list decides who joins: 72301 was chosen but is left out of the battle and of the
  // finish.
  EXPECT_EQ(Character::temp_recruit_ids, (std::vector<std::string> { "char_72101" }));
  rewards = playToRewards();
  ASSERT_TRUE(rewards);
  const std::vector<Value> finished = callsTo("/crew/battle/phase1/finish");
  // One finish stands for two battles, as the lost one before it sent none.
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0]["body"]["f"], Value::array({ "char_72101" }));
  EXPECT_EQ(platform::getString(finished[0]["answer"], "errorMessage"), "No such battle.");
  EXPECT_FALSE(rewards->part("txt_merit")->visible()) << "the won battle's popup, without merit and damage";
  EXPECT_FALSE(rewards->part("txt_dmg")->visible());
  // The refusal stays on record in the answer only. The player is shown no notice for it.
  EXPECT_TRUE(notices().empty());
}

TEST_F(CrewWarPhaseOne, TheRecruitingListPagesTenAndTakesTwoAtMost) {
  auto battle = openCrewWar("shinobu", "lanternhall");
  ASSERT_TRUE(battle);
  Value members = Value::array();
  // 25 mates at ten a page make pages of 10, 10 and 5 rows, with ids from 90000 to 90024.
  for (int i = 0; i < 25; ++i)
    members.push_back(Value {
        { "char_id", 90000 + i }, { "name", "Mate " + std::to_string(i) }, { "level", 10 + i }, { "stamina", 100 } });
  spoil("/crew/battle/attackers", "reply", Value { { "members", members } });
  auto list = openRecruiting(*battle);
  ASSERT_TRUE(list);
  EXPECT_EQ(textIn(list, { "pageTxt" }), "1/3");
  // The third click goes over the limit: it brings the notice, its row stays unmarked and the
  // first two mates keep their places.
  for (const char* row : { "member_0", "member_1", "member_2" }) click(list->getChildByName(row));
  EXPECT_EQ(readNotices(), (std::vector<std::string> { std::string(CrewBattle::TOO_MANY_RECRUITS) }));
  EXPECT_EQ(battle->recruitedFriend(), (std::vector<int64_t> { 90000, 90001 }));
  EXPECT_EQ(labelOf(list, "member_2"), "idle");
  for (int page = 0; page < 2; ++page) click(list->getChildByName("nextPageBtn"));
  EXPECT_EQ(textIn(list, { "pageTxt" }), "3/3");
  // The fifth row on the third page is entry 2 * 10 + 4 = 24, the last one. Row 5 would be entry
  // 25, so it is hidden.
  EXPECT_EQ(textIn(list, { "member_4", "nameTxt" }), "[90024] Mate 24");
  EXPECT_FALSE(list->getChildByName("member_5")->visible());
  // A further click on the last page must change nothing.
  click(list->getChildByName("nextPageBtn"));
  EXPECT_EQ(textIn(list, { "pageTxt" }), "3/3");
  click(list->getChildByName("backPageBtn"));
  // Turning the pages drops the choice: the two mates marked on the first page are no longer
  // recruited, and the player has to choose again.
  EXPECT_TRUE(battle->recruitedFriend().empty());

  // A null in place of the member array must be taken as an empty list, with one page and no rows.
  spoil("/crew/battle/attackers", "reply", Value { { "members", nullptr } });
  auto boss = inner(castlePopup(*battle), "bossDetail");
  click(boss->getChildByName("attackShowFdListBtn"));
  ASSERT_TRUE(until([&] { return !overlayUp(); }));
  // The list was opened anew, so its panel is looked up again.
  list = inner(boss, "popupWarList");
  EXPECT_EQ(textIn(list, { "pageTxt" }), "1/1");
  EXPECT_FALSE(list->getChildByName("member_0")->visible());
}

TEST_F(CrewWarPhaseOne, TheRankingPagesFollowTheServicesTotal) {
  auto battle = openCrewWar("shinobu", "lanternhall");
  ASSERT_TRUE(battle);
  click(battle->part("clan_btn_0"));
  auto popup = castlePopup(*battle);
  ASSERT_TRUE(popup);
  click(popup->getChildByName("Btn_Rank"));
  ASSERT_TRUE(until([&] { return !overlayUp(); }));
  auto ranks = inner(popup, "rankList");
  ASSERT_TRUE(ranks);
  // 12 at nine a page gives two pages.
  EXPECT_EQ(textIn(ranks, { "pageTxt" }), "1/2") << "12 crews ranked at the first castle";
  EXPECT_EQ(textIn(ranks, { "clan_0", "nameTxt" }), "Salt Wind");
  EXPECT_EQ(textIn(ranks, { "clan_0", "totalMemberTxt" }), "30/30");
  EXPECT_EQ(textIn(ranks, { "clan_0", "reputationTxt" }), "40");
  picture("crew-war-boss", "ranking.png");
  // The path counts the castles from 1, so clan_btn_0 asks for castle 1.
  ASSERT_EQ(callsTo("/crew/battle/castles/1/ranks").size(), 1u);

  // The first reply holds 9 crews but a total of 20, so there are three pages and only the first
  // has rows. The repeated last entry of each page list is a click on next that must not move past
  // the end.
  struct Case {
    Value reply;
    std::vector<std::string> pages;  // the page text after each next
    int rowsOnFirst;
  } cases[] = {
    { Value { { "crews", Value::array() }, { "total", 20 } }, { "1/3", "2/3", "3/3", "3/3" }, 9 },
    { Value { { "crews", nullptr }, { "total", 0 } }, { "1/1", "1/1" }, 0 },
  };
  // The nine crews are added here to fill the first page exactly.
  for (int i = 0; i < 9; ++i)
    ITEM_OF(cases, 0).reply["crews"].push_back(Value { { "id", i },
                                                       { "name", "Crew " + std::to_string(i) },
                                                       { "total_members", 5 },
                                                       { "max_members", 30 },
                                                       { "boss_killed", 9 - i } });
  for (const Case& c : cases) {
    click(ranks->getChildByName("closeBtn"));
    // The spoiled reply has to be in place before the click, because each opening of the ranking
    // asks the service again.
    spoil("/crew/battle/castles/1/ranks", "reply", c.reply);
    click(popup->getChildByName("Btn_Rank"));
    ASSERT_TRUE(until([&] { return !overlayUp(); }));
    ranks = inner(popup, "rankList");
    // Step 0 reads the page as it was opened. The click at the end of a step leads to the page the
    // next step reads.
    for (size_t step = 0; step < c.pages.size(); ++step) {
      EXPECT_EQ(textIn(ranks, { "pageTxt" }), c.pages[step]) << c.reply.dump() << " step " << step;
      int shown = 0;
      // Each visible row adds 1, so this checks the number of rows shown and not which of them
      // they are.
      for (int r = 0; r < CrewBattle::RANKS_PAGE; ++r)
        shown += ranks->getChildByName("clan_" + std::to_string(r))->visible();
      EXPECT_EQ(shown, step == 0 ? c.rowsOnFirst : 0) << c.reply.dump() << " step " << step;
      click(ranks->getChildByName("nextPageBtn"));
    }
  }
  click(ranks->getChildByName("closeBtn"));
  spoil("/crew/battle/castles/1/ranks", "reply", Value { { "errorMessage", "Rankings are closed." } });
  click(popup->getChildByName("Btn_Rank"));
  ASSERT_TRUE(until([&] { return !overlayUp(); }));
  // A refused ranking is shown with a prefix in front of the service's words, which the notices of
  // the crew village do not have.
  EXPECT_EQ(notices(), (std::vector<std::string> { "Server Error: Rankings are closed." }));
}

TEST_F(CrewWarPhaseOne, ACastlesRewardInEachPhaseAndLastSeasonsCastlesThatTheReplyHolds) {
  auto battle = openCrewWar("shinobu", "lanternhall");
  ASSERT_TRUE(battle);
  click(battle->part("clan_btn_1"));
  auto popup = castlePopup(*battle);
  click(popup->getChildByName("rewardListBtn"));
  auto reward = inner(popup, "popupReward");
  ASSERT_TRUE(reward);
  EXPECT_EQ(textIn(reward, { "rewardTxt" }), "Dune Gate Reward");
  click(reward->getChildByName("okBtn"));
  EXPECT_EQ(labelOf(popup, "popupReward"), "idle");
  // The castle popup lies over the board: it is closed before the board's buttons are clicked.
  click(popup->getChildByName("closeBtn"));
  EXPECT_EQ(battle->part<MovieClip>("popupattackside")->currentLabel(), "idle");

  click(battle->part("lastseasonrewardBtn"));
  // The panel is looked up at each use, since it is missing until the reply is in and is opened a
  // second time below.
  auto last = [&] {
    auto c = battle->part<MovieClip>("lastpopupRewardHome");
    return c ? c->getChild<DisplayObjectContainer>("panel") : nullptr;
  };
  ASSERT_TRUE(until([&] { return last() != nullptr; }));
  EXPECT_EQ(textIn(last(), { "titleTxt" }), "Season 2 Rewards");
  // The rows count from 0, so owner_6 is the seventh and last castle.
  EXPECT_EQ(textIn(last(), { "owner_6" }), "Pale Moon");
  EXPECT_FALSE(last()->getChildByName("pageTxt")->visible());
  picture("crew-war-boss", "last-season.png");
  // Each castle's reward stands in its own row, beside its name, on none of the others.
  for (int i = 0; i < 7; ++i) {
    // Both bounds are taken in the panel's own coordinates. Measured in their own parents, their
    // heights could not be compared.
    const auto icon = last()->getChildByName("icon_" + std::to_string(i))->getBounds(last().get());
    const auto name = last()->getChildByName("name_" + std::to_string(i))->getBounds(last().get());
    // The icon may reach at most 16 pixels above or below the name beside it.
    EXPECT_TRUE(icon.y >= name.y - 16 && icon.bottom() <= name.bottom() + 16)
        << "castle " << i << ": the icon " << icon.y << " to " << icon.bottom() << " beside the name " << name.y
        << " to " << name.bottom();
    // Each icon is compared with the one below it. The last has no neighbour, and looking up
    // icon_7 would find nothing.
    if (i < 6) {
      EXPECT_FALSE(icon.intersects(last()->getChildByName("icon_" + std::to_string(i + 1))->getBounds(last().get())))
          << "castle " << i;
    }
  }
  click(last()->getChildByName("closeBtn"));

  // A reply with three castles draws three rows and leaves the others out.
  Value three = Value::array();
  for (const char* name : { "A", "B", "C" })
    three.push_back(
        Value { { "name", name }, { "owner_p2_name", "Crew " + std::string(name) }, { "reward", "wpn_05" } });
  // The "s" of the reply gives the season in the title, and "c" holds the castles. Their names are
  // read by position, so the third entry fills row 2.
  spoil("/crew/season/previous", "reply",
        Value { { "s", 1 }, { "r", { { "phase1", Value::array() } } }, { "c", three } });
  click(battle->part("lastseasonrewardBtn"));
  ASSERT_TRUE(until([&] { return textIn(last(), { "titleTxt" }) == "Season 1 Rewards"; }));
  EXPECT_EQ(textIn(last(), { "owner_2" }), "Crew C");
  EXPECT_TRUE(last()->getChildByName("name_2")->visible());
  EXPECT_FALSE(last()->getChildByName("name_3")->visible());
  // The owner fields are separate children of the panel, so a hidden name alone would not show
  // that the whole row is left out.
  EXPECT_FALSE(last()->getChildByName("owner_6")->visible());
}

}  // namespace
}  // namespace dw::test
