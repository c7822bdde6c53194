// The tower against the local server on the virtual clock (devserver/fixtures/kojima_tower.json: Takumi has cleared
// two of thirty floors): the opening on the frontier floor with its pay and drops, browsing and its limits, two quick
// Next presses whose middle reply comes last, the start with its digest, the enemy side of at most three and its
// overrides, and every way a start or the tower's data can fail.
#include <gtest/gtest.h>

#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Storage/Library.h"
#include "Storage/SkillBuffs.h"
#include "Storage/SkillLibrary.h"
#include "platform/display/TextField.h"
#include "shell/ErrorManager.h"
#include "support/DailyFixture.h"
#include "support/ListReads.h"
#include "village/KojimaTower.h"

namespace dw::test {
namespace {

using platform::Value;

// The id goes into the start digest as decimal text, and the battle's player team names the same
// character as "char_73101".
constexpr int TAKUMI = 73101;

// Every test signs in as the same character, calls open() and then drives the returned tower by
// button presses, reading results from its art, from static state in Character, BattleManager and
// BattleVars, and from the server's call counts.
class KojimaTowerTest : public DailyScreensTest {
 protected:
  void SetUp() override {
    DailyScreensTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the sign-in would run on a fixture that was never finished.
    if (HasFatalFailure()) return;
    signInAs("takumi", "cloudstair", TAKUMI);
    // Fight is refused before any call when the skill set is empty, so the tests that reach the
    // server need a filled one.
    Character::character_skill_set = "skill_1,skill_2";
    // The battle screen opens only over loaded catalogues.
    Library::constructData(Value::parse("[]"));
    SkillLibrary::constructData(Value::parse("[]"));
    SkillBuffs::constructData(Value::parse("[]"));
  }
  void TearDown() override {
    // An opened battle is destroyed first, while the base fixture and the catalogues it was opened
    // over still stand. The cast gives null for a combat object that is not Destroyable, and the
    // step is then skipped.
    if (shell && shell->combat)
      if (auto* battle = dynamic_cast<Destroyable*>(shell->combat.get())) battle->destroy();
    // These two are static and outlive the fixture, so a started battle would otherwise leak its
    // overrides and tower flag into the next test.
    BattleVars::CUSTOM_ENEMY_OVERRIDES = nullptr;
    Character::is_kojima_tower = false;
    DailyScreensTest::TearDown();
    Library::reset();
    SkillLibrary::reset();
    SkillBuffs::reset();
  }
  // Returns null after recording a failure, because gtest's ASSERT macros cannot be used in a
  // function that returns a value. Callers therefore assert on the result before using it.
  std::shared_ptr<KojimaTower> open() {
    // Cleared first so that the wait below ends on the newly loaded panel and not on one left from
    // an earlier open(), as in the tests that loop over cases.
    shell->extClassLoaded = nullptr;
    shell->loadExternalSwfPanel("KojimaTower", "KojimaTower");
    EXPECT_TRUE(until([&] { return shell->extClassLoaded != nullptr; })) << "the tower's movie never came";
    auto tower = std::dynamic_pointer_cast<KojimaTower>(std::static_pointer_cast<Destroyable>(shell->extClassLoaded));
    EXPECT_TRUE(tower);
    if (tower) {
      // Waiting for the overlay to go down lets callers read the screen once the opening has
      // finished, whether it succeeded or failed.
      EXPECT_TRUE(until([&] { return !overlayUp(); }));
    }
    return tower;
  }
  static std::string shown(const std::shared_ptr<KojimaTower>& t, std::string_view name) {
    return text(t->art(), name);
  }
  // Each drop slot: '#' shown, '.' hidden.
  static std::string drops(const std::shared_ptr<KojimaTower>& t) {
    // Slot 0 comes first, so "##.###" means that only slot 2 is hidden.
    std::string out;
    for (int i = 0; i < KojimaTower::DROP_SLOTS; ++i)
      out += path(t->art(), "dropMC.iconMC" + std::to_string(i))->visible() ? '#' : '.';
    return out;
  }
  void press(const std::shared_ptr<KojimaTower>& t, std::string_view button) { click(path(t->art(), button)); }
  // Builds a successful reply to startBattle. With no hash given it computes the matching one for
  // floor 3, the frontier floor; a caller that wants a mismatch passes its own.
  Value start(const Value& enemies, const std::string& code = "c0de", std::string hash = "") {
    if (hash.empty()) hash = KojimaTower::startDigest(std::to_string(TAKUMI), code, 3);
    return { { "status", 1 }, { "code", code }, { "hash", hash }, { "bg", "mission_1" }, { "enemies", enemies } };
  }
  static Value enemy(const char* id, int hp) { return { { "enemy_id", id }, { "hp", hp }, { "dodge", 0 } }; }
};

TEST_F(KojimaTowerTest, OpensOnTheFrontierWithItsPayAndDrops) {
  auto tower = open();
  ASSERT_TRUE(tower);
  EXPECT_EQ(shown(tower, "txt_floor"), "3");
  EXPECT_EQ(shown(tower, "pageTxt"), "3 / 30");
  EXPECT_EQ(shown(tower, "txt_gold"), "2000");
  EXPECT_EQ(shown(tower, "txt_xp"), "1400");
  // Eight drops with an empty one third: the first six slots, the empty one's hidden.
  EXPECT_EQ(drops(tower), "##.###");
  EXPECT_FALSE(path(tower->art(), "rulesMC")->visible());
  press(tower, "btn_Info");
  EXPECT_TRUE(path(tower->art(), "rulesMC")->visible());
  EXPECT_NE(shown(tower, "rulesMC.txt_Rules").find("KOJIMA TOWER"), std::string::npos);
  press(tower, "rulesMC.btn_CloseRules");
  EXPECT_FALSE(path(tower->art(), "rulesMC")->visible());
}

TEST_F(KojimaTowerTest, BrowsingStaysBetweenTheFirstFloorAndTheFrontier) {
  auto tower = open();
  ASSERT_TRUE(tower);
  press(tower, "btn_next");
  // The refused press leaves the floor at 3 and must send nothing, which the count taken below
  // would not reveal.
  EXPECT_EQ(notices(), (std::vector<std::string> { "You must clear Floor 3 before advancing!" }));
  EXPECT_EQ(tower->currFloor(), 3);
  dismissNotices();
  // Counted after the opening and the refused Next, so the later asked + 2 stands for the two Prev
  // presses that move, 3 to 2 and 2 to 1.
  const int asked = callCount("KojimaTower.getFloor");
  press(tower, "btn_prev");
  ASSERT_TRUE(until([&] { return shown(tower, "txt_gold") == "1500"; }));
  EXPECT_EQ(shown(tower, "pageTxt"), "2 / 30");
  EXPECT_EQ(drops(tower), "###...");
  press(tower, "btn_prev");
  ASSERT_TRUE(until([&] { return shown(tower, "txt_gold") == "1200"; }));
  press(tower, "btn_prev");
  // Gives a wrongly sent request time to reach the server before the calls are counted.
  settle();
  EXPECT_EQ(tower->currFloor(), 1) << "Prev on the first floor does nothing";
  EXPECT_EQ(callCount("KojimaTower.getFloor"), asked + 2);
  EXPECT_TRUE(notices().empty());
}

TEST_F(KojimaTowerTest, TwoQuickNextPressesEndOnTheFloorShown) {
  auto tower = open();
  ASSERT_TRUE(tower);
  // Both presses go out without a wait between them, taking the tower from 3 to 1; 1200 is floor
  // 1's pay.
  press(tower, "btn_prev");
  press(tower, "btn_prev");
  ASSERT_TRUE(until([&] { return shown(tower, "txt_gold") == "1200"; }));
  // Floor 2's answer is held back until floor 3's has been shown. The rule names floor 2: the two calls go out on
  // two connections, and on a busy machine floor 3's may reach the server first.
  Value floorTwo = rule("KojimaTower.getFloor", "hold");
  // The floor is the third argument of the call, so the request for floor 3 does not match this
  // rule and is answered at once.
  floorTwo["args"] = Value::array({ nullptr, nullptr, 2 });
  hostile(Value::array({ floorTwo }));
  press(tower, "btn_next");
  press(tower, "btn_next");
  // The floor moves at the press, 1 to 2 to 3, before either reply has come; only the pay waits
  // for the server.
  EXPECT_EQ(tower->currFloor(), 3);
  EXPECT_EQ(shown(tower, "txt_gold"), "1200") << "the shown pay stays until a reply for the floor comes";
  ASSERT_TRUE(until([&] { return shown(tower, "txt_gold") == "2000"; }));
  // The count of 1 proves that floor 2's reply really was held. Without it the checks below would
  // also pass if there had been no late reply at all.
  ASSERT_EQ(release("KojimaTower.getFloor"), 1);
  settle(300);
  EXPECT_EQ(shown(tower, "txt_gold"), "2000") << "floor 2's late answer is dropped";
  EXPECT_EQ(shown(tower, "txt_xp"), "1400");
  EXPECT_EQ(drops(tower), "##.###");
}

TEST_F(KojimaTowerTest, AVerifiedStartFieldsAtMostThreeEnemiesWithTheirOverrides) {
  auto tower = open();
  ASSERT_TRUE(tower);
  // Four records but three ids. The team takes the first three records in order, repeats included,
  // so ene_11 is not fielded. The overrides are keyed by id over all four: ene_39 ends at 50 in
  // place of 60, and ene_11 still gets its entry of 80.
  Value four = Value::array({ enemy("ene_39", 60), enemy("ene_10", 70), enemy("ene_39", 50), enemy("ene_11", 80) });
  hostile(Value::array({ rule("KojimaTower.startBattle", "reply", start(four)) }));
  press(tower, "btn_fight");
  ASSERT_TRUE(until([&] { return tower->destroyed(); }));
  EXPECT_EQ(Character::battle_code, "c0de");
  EXPECT_TRUE(Character::is_kojima_tower);
  EXPECT_EQ(Character::kojima_floor, 3);
  EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "ene_39", "ene_10", "ene_39" }));
  const Value& overrides = BattleVars::CUSTOM_ENEMY_OVERRIDES;
  ASSERT_TRUE(overrides.is_object());
  EXPECT_EQ(overrides.size(), 3u);
  EXPECT_EQ(overrides["ene_39"]["hp"], Value(50)) << "the later record of an id counts";
  EXPECT_EQ(overrides["ene_11"]["hp"], Value(80));
  EXPECT_EQ(FIRST_OF(BattleManager::getPlayerTeam()), "char_73101");
  EXPECT_FALSE(tower->art()->parent()) << "the tower leaves the host for the battle";
}

// No rule replaces the reply here, so the digest comes from the server and not from startDigest.
// This checks that both sides compute it alike, which the replies built by start() cannot show.
TEST_F(KojimaTowerTest, TheServersOwnStartStandsItsDigest) {
  auto tower = open();
  ASSERT_TRUE(tower);
  press(tower, "btn_fight");
  ASSERT_TRUE(until([&] { return tower->destroyed(); }));
  EXPECT_TRUE(Character::is_kojima_tower);
  EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "ene_39" }));
  EXPECT_EQ(Character::battle_code.size(), 10u);
}

TEST_F(KojimaTowerTest, AStartThatFailsStartsNothing) {
  const Value one = Value::array({ enemy("ene_39", 60) });
  // The code field is what battle_code must hold afterwards. It stays "kept" when nothing is sent,
  // the reply is refused or failed, or an enemy record is unusable, but a reply that fails on its
  // hash or its lack of enemies has already stored its own code.
  struct Case {
    const char* what;
    Value reply;  // null: the server's own answer
    std::string skills;
    std::string message, notice, errorCode, code;
  } cases[] = {
    { "no skill", nullptr, "", std::string(KojimaTower::NO_SKILL), "", "", "kept" },
    { "a bad hash", start(one, "bad1", std::string(64, 'a')), "skill_1", std::string(KojimaTower::BAD_HASH), "", "",
      "bad1" },
    { "the digest in capitals",
      start(one, "c0de",
            [] {
              // The same digest with its letters raised must be refused, so the comparison is
              // case-sensitive. The cast to unsigned char is needed because toupper is undefined
              // for negative values.
              std::string h = KojimaTower::startDigest("73101", "c0de", 3);
              for (char& ch : h) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
              return h;
            }()),
      "skill_1", std::string(KojimaTower::BAD_HASH), "", "", "c0de" },
    { "no enemies", start(Value::array()), "skill_1", "", std::string(KojimaTower::NO_ENEMIES), "", "c0de" },
    { "enemies missing",
      [&] {
        // start() writes the enemies field every time, so it is erased here to show that a missing
        // list ends like an empty one.
        Value v = start(one);
        v.erase("enemies");
        return v;
      }(),
      "skill_1", "", std::string(KojimaTower::NO_ENEMIES), "", "c0de" },
    { "an enemy's HP below one", start(Value::array({ enemy("ene_39", 0) })), "skill_1", "",
      "The server's reply could not be used", "", "kept" },
    { "refused",
      { { "status", 2 }, { "result", "The tower is closed." } },
      "skill_1",
      "The tower is closed.",
      "",
      "",
      "kept" },
    { "failed", { { "status", 0 }, { "error", "4102" } }, "skill_1", "", "", "4102", "kept" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Character::character_skill_set = c.skills;
    // Marker values: "kept" and -1 match no reply or floor, so finding them afterwards shows that
    // the tower did not write them.
    Character::battle_code = "kept";
    Character::kojima_floor = -1;
    shell->messages.clear();
    auto tower = open();
    ASSERT_TRUE(tower);
    // The server's count runs on across the cases, so each one compares against its own starting
    // value.
    const int starts = callCount("KojimaTower.startBattle");
    if (!c.reply.is_null()) hostile(Value::array({ rule("KojimaTower.startBattle", "reply", c.reply) }));
    press(tower, "btn_fight");
    if (c.skills.empty())
      EXPECT_EQ(callCount("KojimaTower.startBattle"), starts) << "nothing is sent";
    else
      ASSERT_TRUE(until([&] { return !overlayUp() && callCount("KojimaTower.startBattle") == starts + 1; }));
    settle();
    EXPECT_FALSE(tower->destroyed()) << "the tower stays and Fight can be pressed again";
    EXPECT_FALSE(Character::is_kojima_tower);
    EXPECT_EQ(Character::kojima_floor, -1);
    EXPECT_EQ(Character::battle_code, c.code);
    EXPECT_FALSE(shell->combat);
    EXPECT_EQ(shell->messages.empty() ? "" : LAST_OF(shell->messages), c.message);
    const auto shownNotices = notices();
    const std::string notice = shownNotices.empty() ? "" : LAST_OF(shownNotices);
    // The expected notice is compared as a prefix, so a longer text may follow it. An empty
    // expectation would match anything, which is why the next check also compares emptiness.
    EXPECT_EQ(notice.substr(0, c.notice.size()), c.notice);
    EXPECT_EQ(notice.empty(), c.notice.empty());
    EXPECT_EQ(errorScreens().empty(), c.errorCode.empty());
    if (!c.errorCode.empty()) { EXPECT_NE(errorCodeLine().find(c.errorCode), std::string::npos) << errorCodeLine(); }
    // The tower, its notices, its error screens and the reply rule are all cleared, so that the
    // next case opens on a clean screen against the server's own answers.
    tower->destroy();
    dismissNotices();
    dismissErrors();
    hostile(Value::array());
  }
}

TEST_F(KojimaTowerTest, FightBeyondTheFrontierIsRefusedHere) {
  // The server names a floor above the frontier as the one to show: it is shown and cannot be fought.
  hostile(Value::array({ rule("KojimaTower.getData", "reply",
                              { { "status", 1 }, { "max_floor", 0 }, { "completed_floor", 1 }, { "floor", 5 } }) }));
  auto tower = open();
  ASSERT_TRUE(tower);
  // With one floor completed the frontier is floor 2, so floor 5 lies beyond it, yet the page
  // still shows the floor the server named.
  EXPECT_EQ(shown(tower, "pageTxt"), "5 / 100") << "a max_floor of 0 keeps 100";
  EXPECT_EQ(drops(tower), "......");
  press(tower, "btn_fight");
  EXPECT_EQ(notices(), (std::vector<std::string> { std::string(KojimaTower::BEYOND_FRONTIER) }));
  EXPECT_EQ(callCount("KojimaTower.startBattle"), 0);
}

TEST_F(KojimaTowerTest, TheTowersDataFailingKeepsTheDefaults) {
  struct Case {
    const char* what;
    Value reply;
    std::string notice;
  } cases[] = {
    { "with a result",
      { { "status", 0 }, { "result", "The tower is being rebuilt." } },
      "The tower is being rebuilt." },
    { "without one", { { "status", 0 } }, "" },
    { "a floor out of range", { { "status", 1 }, { "floor", -4 } }, "The server's reply could not be used" },
  };
  // The rule is set before open(), since the tower asks for its data while opening.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hostile(Value::array({ rule("KojimaTower.getData", "reply", c.reply) }));
    auto tower = open();
    ASSERT_TRUE(tower);
    // Floor 1 of 100 with none completed is the state before any data. The out-of-range floor
    // leaves it too, although that reply's status is 1.
    EXPECT_EQ(shown(tower, "pageTxt"), "1 / 100");
    EXPECT_EQ(tower->completedFloor(), 0);
    EXPECT_EQ(drops(tower), "......");
    const auto shownNotices = notices();
    const std::string notice = shownNotices.empty() ? "" : LAST_OF(shownNotices);
    EXPECT_EQ(notice.substr(0, c.notice.size()), c.notice);
    EXPECT_EQ(notice.empty(), c.notice.empty());
    tower->destroy();
    dismissNotices();
  }
}

TEST_F(KojimaTowerTest, ClosingReopensTheSecondVillageMap) {
  auto tower = open();
  ASSERT_TRUE(tower);
  press(tower, "btn_close");
  EXPECT_TRUE(tower->destroyed());
  // The panel names are set by the press itself, while the map's movie arrives later and has to be
  // waited for.
  EXPECT_EQ(shell->extSwfPanel, "Village2");
  EXPECT_EQ(shell->extSwfName, "village2");
  ASSERT_TRUE(until([&] { return shell->village2 != nullptr; })) << "the map's movie never came";
}

}  // namespace
}  // namespace dw::test
