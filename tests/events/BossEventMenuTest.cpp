// The host of the boss-event menus and its boss picker and milestone track (events/bossmenu/), each flow as one table
// over the menus built on them, on their generated movies against a scripted gateway (a free character 70401 of
// level 60 with 500 tokens):
// - the opening: under the cover with the village hidden, the hub shown only on a state it can read, a refusal or an
//   unreadable figure told, the close (and Escape, where the menu has it) always leading back, and a record the menu
//   cannot show said so with no page opened;
// - the milestone track (of the host's members and of the menus on the classic core that use it): the tiers drawn and
//   no claim before the state comes (fetched under the cover, naming the track where the page serves two), a state
//   with too few flags told, then a claim only where the battles reach an unclaimed tier, locks on the others where
//   the art has them, a claim sent once without the cover, a refusal told, the reward given and the track fetched
//   again (or closed, where the menu has it so);
// - the boss picker: the start of the boss picked, a refusal that changes nothing, and the launch that closes the menu;
// - the questions a menu asks are its own: they go with it.
// Each menu's test file keeps what is its own.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EventScreenFixture.h"
#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "events/ChristmasMenu.h"
#include "events/EventBossMenu.h"
#include "events/FeastOfGratitudeMenu.h"
#include "events/IndependenceMenu.h"
#include "events/SummerMenu.h"
#include "events/SummerMenu2025.h"
#include "events/YinYangMenu.h"
#include "shell/Confirmation.h"
#include "support/ListReads.h"
#include "support/Toasts.h"

namespace dw::test {
namespace {

Value hostBoss(const std::string& id) {
  return { { "id", Value::array({ id }) }, { "name", "Boss " + id },
           { "description", "Hungry." },   { "levels", Value::array({ 0, 2 }) },
           { "gold", "level * 90" },       { "rewards", Value::array({ "material_1" }) },
           { "background", "mission_1" } };
}

// Four bosses, eight battle milestones needing 2, 4, .. 16 battles, two training offers and a package: what every
// member can read.
Value hostRecord() {
  Value bosses = Value::array();
  for (int i = 0; i < 4; ++i) bosses.push_back(hostBoss("ene_93" + std::to_string(10 + i)));
  Value milestones = Value::array();
  for (int i = 0; i < 8; ++i)
    milestones.push_back({ { "id", "material_" + std::to_string(i + 1) },
                           { "requirement", (i + 1) * 2 },
                           { "quantity", i == 0 ? 3 : 1 } });
  const Value training =
      Value::array({ { { "id", "skill_10" }, { "price", Value::array({ 300, 200 }) }, { "name", "Step" } },
                     { { "id", "skill_11" }, { "price", Value::array({ 600, 400 }) }, { "name", "Step II" } } });
  const Value package = { { "name", "Feast Package" },
                          { "price", Value::array({ 300, 200 }) },
                          { "rewards", Value::array({ "hair_1_%s", "set_1_%s", "back_1", "wpn_1", "skill_5" }) } };
  return { { "bosses", bosses }, { "milestone_battle", milestones }, { "training", training }, { "paket", package } };
}

class BossEventMenuTest : public BossMenuFixture<Screen> {
 public:
  // Whether Escape closes the menu, and from when on.
  enum class Escape { None, FromStart, FromAnswer };
  // A member of the table: its menu, its record's key, whether Escape closes it, and where its track and its boss
  // start are.
  struct Member {
    const char* name;
    std::function<std::shared_ptr<Screen>(BossEventMenuTest&)> open;
    std::string record, service;
    Escape escape;
    std::string lock;  // the tier's lock ("" none)
    std::string battles;  // the track's text for 4 battles
    std::vector<std::string> toStart;  // from the hub to the start button
    std::vector<std::string> pages;  // beside the hub, the boss page first
  };
  template <class Menu>
  static std::function<std::shared_ptr<Screen>(BossEventMenuTest&)> opening() {
    return [](BossEventMenuTest& t) -> std::shared_ptr<Screen> { return t.open<Menu>(std::string(Menu::NAME)); };
  }

 protected:
  void SetUp() override {
    BossMenuFixture::SetUp();
    setUpMenu(R"([{"id":"ene_9310","name":"Boss","level":90,"hp":1,"cp":1,"agility":60,"accuracy":100},
                  {"id":"ene_9311","name":"Golem","level":90,"hp":1,"cp":1,"agility":60,"accuracy":100}])");
  }
  // The member's menu opened on the record, its opening answered with `reply`.
  void reach(const Member& m, const Value& record, const Value& reply) {
    if (menu) menu->destroy();
    GameData::constructData(Value::array({ { { "id", m.record }, { "data", record } } }));
    menu = m.open(*this);
    ASSERT_TRUE(menu);
    ASSERT_TRUE(answerPending(m.service + ".getBattleData", reply)) << m.name;
  }
};

const Value HOST_OPENED = { { "status", 1 }, { "energy", 3 } };

const std::vector<BossEventMenuTest::Member>& hostMembers() {
  using T = BossEventMenuTest;
  static const std::vector<T::Member> rows = {
    { "Shadow Circus",
      T::opening<ShadowCircusMenu>(),
      "circus2026",
      "ShadowCircusEvent2026",
      T::Escape::FromStart,
      "",
      "Battles: 4",
      { "menuMC.btn_battle" },
      { "battleMC", "milestoneMC", "rewardListMC", "trainingMC" } },
    { "Summer",
      T::opening<SummerMenu>(),
      "summer2026",
      "SummerEvent2026",
      T::Escape::FromAnswer,
      "",
      "Battles: 4",
      { "menuMC.btn_battle" },
      { "battleMC", "milestoneMC", "rewardListMC", "trainingMC", "storyMC", "minigameCoverMC" } },
    { "Christmas",
      T::opening<ChristmasMenu>(),
      "christmas2025",
      "ChristmasEvent2025",
      T::Escape::None,
      "lock",
      "Battles: 4",
      { "menuMC.btn_battle", "bossDetailMc.enemy_0" },
      { "bossDetailMc", "milestoneMC", "rewardListMC", "newYearMC", "minigameCoverMC", "previewMC" } },
    { "Feast of Gratitude",
      T::opening<FeastOfGratitudeMenu>(),
      "thanksgiving2025",
      "ThanksGivingEvent2025",
      T::Escape::None,
      "lock",
      "You've Battles 4 times !",
      { "menuMC.btn_battle", "bossDetailMc.enemy_0.btn_openDetail" },
      { "bossDetailMc", "milestoneMC", "rewardListMC", "packageMC", "previewMC" } },
  };
  return rows;
}

TEST_F(BossEventMenuTest, TheOpeningShowsTheHubOnlyOnAStateItCanReadAndAlwaysLeavesTheWayBack) {
  struct Case {
    const char* name;
    Value reply;
    std::string told;  // "" for none
  };
  const Case cases[] = {
    { "a state", HOST_OPENED, "" },
    { "a refusal with its text", { { "status", 0 }, { "result", "The event is over." } }, "The event is over." },
    { "a refusal without one", { { "status", 2 } }, "Unknown Error" },
    { "an energy that is no count", { { "status", 1 }, { "energy", -2 } }, "?" },
  };
  for (const Member& m : hostMembers())
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(m.name) + ", " + c.name);
      if (menu) menu->destroy();
      // The shell's event catalogue calls answered, as the server does: one left waiting through the minutes the
      // cases step would time out and bring the reconnect notice over the menu.
      while (answerPending("EventsService.get", Value { { "events", Value::array() } })) {}
      GameData::constructData(Value::array({ { { "id", m.record }, { "data", hostRecord() } } }));
      step(10000);  // the toasts of the case before have gone
      const size_t toldBefore = toasts().size();
      menu = m.open(*this);
      ASSERT_TRUE(menu);
      EXPECT_TRUE(menu->missingParts().empty());
      EXPECT_FALSE(villageShown()) << "the village and the HUD are hidden while the menu lives";
      EXPECT_TRUE(overlayUp()) << "the opening waits under the cover";
      for (const std::string& page : m.pages) EXPECT_FALSE(visible(page)) << page << " before the answer";
      if (m.escape == Escape::FromAnswer) {
        escape();
        EXPECT_FALSE(menu->destroyed()) << "before the answer Escape does nothing";
      }
      ASSERT_TRUE(answerPending(m.service + ".getBattleData", c.reply));
      EXPECT_EQ(lastArgs(m.service + ".getBattleData"), Value::array({ 70401, "session-1" }));
      EXPECT_FALSE(overlayUp());
      const auto told = toasts();
      if (c.told.empty()) { EXPECT_EQ(told.size(), toldBefore) << "a state is not told"; }
      if (c.told == "?") { EXPECT_GT(told.size(), toldBefore) << "an unreadable figure is told"; }
      if (!c.told.empty() && c.told != "?") {
        ASSERT_GT(told.size(), toldBefore);
        EXPECT_EQ(LAST_OF(told), c.told);
      }
      for (const std::string& page : m.pages) EXPECT_FALSE(visible(page)) << page << " after the answer";
      // The hub's buttons show only on a state it can read, which wires them: after a refusal only its close stands.
      EXPECT_EQ(visible("menuMC.btn_battle"), c.told.empty());
      EXPECT_TRUE(visible("menuMC.btn_close"));
      if (!c.told.empty()) {
        auto hub = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(at("menuMC"));
        ASSERT_TRUE(hub);
        size_t buttons = 0;
        for (const auto& child : hub->children())
          if (child->name().starts_with("btn_") && child->name() != "btn_close") {
            ++buttons;
            EXPECT_FALSE(child->visible()) << child->name() << " stands doing nothing";
          }
        EXPECT_GE(buttons, 1u);
      }
      if (c.told.empty()) {
        press("menuMC.btn_battle");
        EXPECT_TRUE(visible(FIRST_OF(m.pages))) << "the hub's buttons are wired on a state it can read";
      }
      escape();
      escape();
      EXPECT_EQ(menu->destroyed(), m.escape != Escape::None) << "Escape leaves exactly where the menu has it";
      if (!menu->destroyed()) {
        if (visible(FIRST_OF(m.pages))) press(FIRST_OF(m.pages) + ".btn_close");
        press("menuMC.btn_close");
      }
      EXPECT_TRUE(menu->destroyed());
      EXPECT_TRUE(villageShown());
    }
}

TEST_F(BossEventMenuTest, ARecordTheMenuCannotShowSaysSoAndOpensNoPage) {
  for (const Member& m : hostMembers()) {
    SCOPED_TRACE(m.name);
    reach(m, Value::object(), HOST_OPENED);
    EXPECT_EQ(LAST_OF(toasts()), "The event's bosses and milestones could not be read. Nothing was changed.");
    EXPECT_FALSE(visible("menuMC.btn_milestone")) << "no hub button stands without its record";
    EXPECT_EQ(callsOf(m.service + ".getBonusRewards"), 0u);
    press("menuMC.btn_close");
    EXPECT_TRUE(menu->destroyed());
  }
}

// A member's milestone track: its opening (the call and the reply that opens the hub), the way to the track, its
// page and close, a tier's claim, requirement and prize ("%" the tier), its calls and what they name before the tier,
// and its own ways: whether a claim fetches the track again (or closes it), waits under the cover, and whether a flag
// the state lacks counts as unclaimed.
struct Track {
  const char* name;
  std::function<std::shared_ptr<Screen>(BossEventMenuTest&)> open;
  std::string record, service, opening;
  Value opened;
  std::vector<std::string> toTrack;
  std::string hub, page, close, claim, requirement, prize, lock;
  std::string draws, battles, unit;  // where the track writes the battles fought, its text for 4, what follows a need
  std::string fetch, claimCall;
  Value args;
  bool refetches, claimCovered, absentUnclaimed;
};

std::string tierAt(const std::string& pattern, int tier) {
  std::string out = pattern;
  if (const size_t at = out.find('%'); at != std::string::npos) out.replace(at, 1, std::to_string(tier));
  return out;
}

std::vector<Track> tracks() {
  using T = BossEventMenuTest;
  std::vector<Track> rows;
  for (const T::Member& m : hostMembers())
    rows.push_back({ m.name,
                     m.open,
                     m.record,
                     m.service,
                     "getBattleData",
                     HOST_OPENED,
                     { "menuMC.btn_milestone" },
                     "menuMC",
                     "milestoneMC",
                     "milestoneMC.btn_close",
                     "milestoneMC.reward_%.btn_claim",
                     "milestoneMC.reward_%.txt_requiredBattle",
                     "milestoneMC.reward_%.iconMc",
                     m.lock.empty() ? "" : "milestoneMC.reward_%." + m.lock,
                     "milestoneMC.txt_draws",
                     m.battles,
                     "Battles",
                     "getBonusRewards",
                     "claimBonusRewards",
                     Value::array(),
                     true,
                     false,
                     false });
  rows.push_back({ "Independence",
                   T::opening<IndependenceMenu>(),
                   "independence2025",
                   "IndependenceEvent2025",
                   "getBattleData",
                   HOST_OPENED,
                   { "milestoneBtn" },
                   "",
                   "milestoneMC",
                   "milestoneMC.btnClose",
                   "milestoneMC.btn_claim_%",
                   "milestoneMC.requiredBattleTxt%",
                   "milestoneMC.iconMc%",
                   "",
                   "milestoneMC.txt_draws",
                   "You've killed 4 times !",
                   "Kills",
                   "getBonusRewards",
                   "claimBonusRewards",
                   Value::array(),
                   true,
                   false,
                   false });
  rows.push_back({ "Summer 2025",
                   T::opening<SummerMenu2025>(),
                   "summer2025",
                   "SummerEvent2025",
                   "getBattleData",
                   HOST_OPENED,
                   { "menuMC.milestoneBtn" },
                   "menuMC",
                   "milestoneMC",
                   "milestoneMC.btnClose",
                   "milestoneMC.btn_claim_%",
                   "milestoneMC.requiredBattleTxt%",
                   "milestoneMC.IconMc_%",
                   "",
                   "milestoneMC.txt_draws",
                   "You've Battles 4 times !",
                   "Battles",
                   "getBonusRewards",
                   "claimBonusRewards",
                   Value::array(),
                   true,
                   false,
                   false });
  const std::string yinYang = "milestoneMC.panel.";
  for (int type : { 0, 1 })
    rows.push_back({ type == 0 ? "Yin" : "Yang",
                     T::opening<YinYangMenu>(),
                     "yinyang2025",
                     "YinYangEvent",
                     "getBattleData",
                     HOST_OPENED,
                     { type == 0 ? "milestoneYinBtn" : "milestoneYangBtn" },
                     "",
                     "milestoneMC",
                     yinYang + "btnClose",
                     yinYang + "btn_claim_%",
                     yinYang + "requiredBattleTxt%",
                     yinYang + "IconMc_%",
                     "",
                     yinYang + "txt_draws",
                     "You've Battles 4 times !",
                     "Battles",
                     "getBonusRewards",
                     "claimBonusRewards",
                     Value::array({ type }),
                     false,
                     false,
                     false });
  // The World Master Games bring their tiers with the opening reply.
  Value games = HOST_OPENED;
  games["milestones"] = hostRecord()["milestone_battle"];
  const std::string slot = "milestoneMC.IconMc_%";
  rows.push_back({ "World Master Games",
                   T::opening<WorldMasterGamesMenu>(),
                   "worldmastergames2025",
                   "WorldMasterGames2025",
                   "getData",
                   games,
                   { "menuMC.btn_milestone" },
                   "menuMC",
                   "milestoneMC",
                   "milestoneMC.btnClose",
                   slot + ".btn_claim",
                   "milestoneMC.requiredBattleTxt%",
                   slot + ".IconMc",
                   "",
                   "milestoneMC.txt_draws",
                   "Battles: 4",
                   "Battles",
                   "getMilestones",
                   "claimMilestone",
                   Value::array(),
                   true,
                   true,
                   true });
  return rows;
}

// The arguments of a call: the session's, then the extra ones.
Value argsOf(const Value& extra, std::initializer_list<int> more = {}) {
  Value out = Value::array({ 70401, "session-1" });
  for (const Value& v : extra) out.push_back(v);
  for (int v : more) out.push_back(v);
  return out;
}

// Claim rewards a hostile server sends, each out of range, with the reason the player is told.
struct OutOfRange {
  const char* what;
  Value reward;
  std::string why;
};
const std::vector<OutOfRange>& outOfRangeRewards() {
  static const std::vector<OutOfRange> cases = [] {
    Value million = Value::array();
    for (int i = 0; i < 1000000; ++i) million.push_back("tokens_1");
    return std::vector<OutOfRange> {
      { "negative tokens", Value::array({ "tokens_-5000" }), "its token reward -5000 is not between 0 and 2147483647" },
      { "1e18 tokens with 1e300 gold", Value::array({ "tokens_1000000000000000000", "gold_1e300" }),
        "its token reward 1000000000000000000 is not between 0 and 2147483647" },
      { "tokens that would wrap", Value::array({ "tokens_4294967000" }),
        "its token reward 4294967000 is not between 0 and 2147483647" },
      { "a million rewards", million, "its rewards hold 1000000 entries, more than 1000" },
      { "gold of -1e308", Value::array({ "gold_-1e308" }),
        "its gold reward -1e+308 is not between 0 and 9007199254740991" },
    };
  }();
  return cases;
}

TEST_F(BossEventMenuTest, TheTrackOffersAClaimOnlyOnceTheStateSaysAndOnlyWhereTheBattlesReachAnUnclaimedTier) {
  Value record = hostRecord();
  record["milestone_battle_yin"] = record["milestone_battle"];
  record["milestone_battle_yang"] = record["milestone_battle"];
  for (const Track& t : tracks()) {
    SCOPED_TRACE(t.name);
    if (menu) menu->destroy();
    GameData::constructData(Value::array({ { { "id", t.record }, { "data", record } } }));
    menu = t.open(*this);
    ASSERT_TRUE(menu);
    ASSERT_TRUE(answerPending(t.service + "." + t.opening, t.opened));
    const std::string fetch = t.service + "." + t.fetch, claim = t.service + "." + t.claimCall;
    auto claimable = [&] {
      std::vector<int> out;
      for (int i = 0; i < 8; ++i)
        if (visible(tierAt(t.claim, i))) out.push_back(i);
      return out;
    };
    auto locked = [&] {
      std::vector<int> out;
      for (int i = 0; i < 8 && !t.lock.empty(); ++i)
        if (visible(tierAt(t.lock, i))) out.push_back(i);
      return out;
    };
    const size_t fetched = callsOf(fetch), claimed = callsOf(claim);
    for (const std::string& path : t.toTrack) press(path);
    ASSERT_EQ(callsOf(fetch), fetched + 1);
    EXPECT_EQ(lastArgs(fetch), argsOf(t.args));
    EXPECT_TRUE(overlayUp()) << "the state is fetched under the cover";
    EXPECT_TRUE(claimable().empty()) << "no claim before the state";
    if (!t.lock.empty()) { EXPECT_EQ(locked().size(), 8u) << "every tier locked before the state"; }
    EXPECT_EQ(text(tierAt(t.requirement, 3)), "8 " + t.unit);
    EXPECT_EQ(text(tierAt(t.prize, 0) + ".amountTxt"), "x3");
    EXPECT_EQ(text(tierAt(t.prize, 1) + ".amountTxt"), "");
    // Fewer flags than tiers is no state, told and offering no claim; or, where the menu has it so, the tiers without
    // a flag are unclaimed.
    const size_t toldBefore = toasts().size();
    ASSERT_TRUE(answerPending(fetch, { { "status", 1 }, { "milestone", 4 }, { "rewards", Value::array({ true }) } }));
    EXPECT_FALSE(overlayUp());
    EXPECT_EQ(toasts().size() > toldBefore, !t.absentUnclaimed);
    EXPECT_EQ(claimable(), t.absentUnclaimed ? std::vector<int> { 1 } : std::vector<int> {});
    press(t.close);
    EXPECT_FALSE(visible(t.page));
    if (!t.hub.empty()) { EXPECT_TRUE(visible(t.hub)); }
    for (const std::string& path : t.toTrack) press(path);
    Value flags = Value::array({ true, false, false, false, false, false, false, false });
    ASSERT_TRUE(answerPending(fetch, { { "status", 1 }, { "milestone", 4 }, { "rewards", flags } }));
    EXPECT_EQ(text(t.draws), t.battles);
    EXPECT_EQ(claimable(), (std::vector<int> { 1 })) << "2 is claimed, 4 is reached exactly, 6 is not";
    if (!t.lock.empty()) { EXPECT_EQ(locked(), (std::vector<int> { 2, 3, 4, 5, 6, 7 })); }
    // A double click claims once: the second meets the cover, or the claim already on its way.
    press(tierAt(t.claim, 1));
    clickOnStage(at(tierAt(t.claim, 1)));
    EXPECT_EQ(callsOf(claim), claimed + 1) << "a double click claims once";
    EXPECT_EQ(lastArgs(claim), argsOf(t.args, { 1 }));
    EXPECT_EQ(overlayUp(), t.claimCovered) << "a claim runs without the cover unless the menu has it";
    ASSERT_TRUE(answerPending(claim, { { "status", 2 }, { "result", "Not yet." } }));
    EXPECT_EQ(LAST_OF(toasts()), "Not yet.");
    // Rewards out of range change nothing and say why: no balance moves, no reward popup opens.
    for (const OutOfRange& bad : outOfRangeRewards()) {
      SCOPED_TRACE(bad.what);
      const int32_t tokens = Character::account_tokens.get();
      const std::string gold = std::string(Character::character_gold.get());
      press(tierAt(t.claim, 1));
      ASSERT_TRUE(answerPending(claim, { { "status", 1 }, { "reward", bad.reward } }));
      ASSERT_FALSE(toasts().empty());
      EXPECT_EQ(LAST_OF(toasts()), "The server's reply could not be used (" + bad.why + "). Nothing was changed.");
      EXPECT_EQ(Character::account_tokens.get(), tokens);
      EXPECT_EQ(Character::character_gold.get(), gold);
      EXPECT_FALSE(rewardPopup());
      takeToasts(*shell);  // read: the next cases count toasts afresh
    }
    const int before = Character::getMaterialAmount("material_2");
    press(tierAt(t.claim, 1));
    ASSERT_TRUE(answerPending(claim, { { "status", 1 }, { "reward", Value::array({ "material_2" }) } }));
    EXPECT_EQ(Character::getMaterialAmount("material_2"), before + 1);
    EXPECT_TRUE(rewardPopup());
    if (!t.refetches) {
      EXPECT_FALSE(visible(t.page)) << "the claim closes the track";
      EXPECT_EQ(callsOf(fetch), fetched + 2) << "and does not fetch it again";
    } else {
      EXPECT_EQ(callsOf(fetch), fetched + 3) << "the track is fetched again";
      ITEM_OF(flags, 1) = true;
      ASSERT_TRUE(answerPending(fetch, { { "status", 1 }, { "milestone", 4 }, { "rewards", flags } }));
      EXPECT_TRUE(claimable().empty()) << "the tier claimed shows no claim";
      if (!t.lock.empty()) { EXPECT_EQ(locked(), (std::vector<int> { 2, 3, 4, 5, 6, 7 })) << "nor a lock"; }
    }
    closeReward();
    menu->destroy();
    menu = nullptr;
  }
}

TEST_F(BossEventMenuTest, TheStartOfThePickedBossARefusalChangesNothingAndALaunchClosesTheMenu) {
  for (const Member& m : hostMembers()) {
    SCOPED_TRACE(m.name);
    Character::resetBattleInfo();
    reach(m, hostRecord(), HOST_OPENED);
    for (const std::string& path : m.toStart) press(path);
    const std::string start = m.toStart.size() > 1 ? "bossDetailMc.content.btn_start" : "battleMC.btn_start";
    press(start);
    ASSERT_EQ(callsOf(m.service + ".startBattle"), 1u);
    EXPECT_EQ(ITEM_OF(lastArgs(m.service + ".startBattle"), 1), "ene_9310") << "the first boss is picked";
    EXPECT_TRUE(overlayUp());
    ASSERT_TRUE(answerPending(m.service + ".startBattle", { { "status", 2 }, { "result", "No energy left." } }));
    EXPECT_FALSE(overlayUp());
    EXPECT_EQ(LAST_OF(toasts()), "No energy left.");
    EXPECT_FALSE(menu->destroyed());
    EXPECT_EQ(Character::battle_code, "") << "nothing is launched";
  }
}

TEST_F(BossEventMenuTest, AQuestionOfTheMenuIsItsOwnAndGoesWithIt) {
  struct Question {
    const char* name;
    Member member;
    std::vector<std::string> presses;  // from the hub to the question
    std::string reply;  // a call the page opens with, answered with an empty state ("" none)
  };
  const std::vector<Question> questions = {
    { "the refill", ITEM_OF(hostMembers(), 0), { "menuMC.btn_battle", "battleMC.heartBtn" }, "" },
    { "the summer training's purchase",
      ITEM_OF(hostMembers(), 1),
      { "menuMC.btn_training", "trainingMC.skill_0.btn_buy_0" },
      "" },
    { "the feast package's purchase",
      ITEM_OF(hostMembers(), 3),
      { "menuMC.btn_package", "packageMC.priceMC.freeMC.btn_buy" },
      "ThanksGivingEvent2025.getPackage" },
  };
  for (const Question& q : questions) {
    SCOPED_TRACE(q.name);
    reach(q.member, hostRecord(), HOST_OPENED);
    press(FIRST_OF(q.presses));
    if (!q.reply.empty()) { ASSERT_TRUE(answerPending(q.reply, { { "status", 1 }, { "bought", false } })); }
    for (size_t k = 1; k < q.presses.size(); ++k) press(q.presses[k]);
    ASSERT_TRUE(shownQuestion());
    EXPECT_FALSE(shell->confirmation) << "the menu asks, not the shell";
    menu->destroy();
    step(60);
    EXPECT_FALSE(shownQuestion()) << "no question outlives the menu";
  }
}

}  // namespace
}  // namespace dw::test
