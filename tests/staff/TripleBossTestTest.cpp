// The staff triple-boss battle test: F11 on the HUD for staff only, its refusals, the scale override, the test
// enemy files it injects and the battle it starts against one boss in all three enemy slots.
#include <gtest/gtest.h>

#include <fstream>

#include "Combat/BattleManager.h"
#include "Combat/BossTables.h"
#include "Storage/Character.h"
#include "Storage/EnemyInfo.h"
#include "platform/files/FileDialog.h"
#include "staff/StaffTools.h"
#include "staff/TripleBossTest.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"
#include "support/ShellFixture.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

using platform::FileDialog;
using platform::Value;
using staff::TripleBossTest;

class GivenFile : public FileDialog {
 public:
  bool browse(const std::vector<Filter>& filters, bool, Chosen onChosen, std::function<void()>) override {
    // Kept after the call so that a test can check which file types the panel asked for.
    pattern = filters.empty() ? "" : ITEM_OF(filters, 0).patterns;
    // The callback runs inside browse itself, so file must be set before the panel is told to
    // browse.
    if (onChosen) onChosen({ file });
    return true;
  }
  File file;
  std::string pattern;
};

class TripleBossTestTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    buildGameData();
    // An empty catalogue is what lets the first test expect the "No data" line.
    EnemyInfo::constructData(Value::parse("[]"));
    stage->addChild(shell);
    shell->HUD = std::make_shared<platform::display::Sprite>();
    shell->loader()->addChild(shell->HUD);
    Character::DEBUG_TOOLS = true;
    Character::account_type = 99;
    Character::character_skill_set = "skill_1";
    Character::character_lvl = "42";
    FileDialog::setCurrent(dialog);
    BossTables::limbBossScaleOverride = 0;
  }
  void TearDown() override {
    FileDialog::setCurrent(nullptr);
    BattleManager::destroyCombat();
    shell->HUD = nullptr;
    BossTables::limbBossScaleOverride = 0;
    ShellTest::TearDown();
  }
  // Opens the panel only when it is closed, so a loop can call this after a refusal, which leaves
  // it open, and after a start, which closes it.
  std::shared_ptr<TripleBossTest> opened() {
    auto test = TripleBossTest::of(*shell);
    if (!test->open()) test->openTripleBossTest();
    return test;
  }
  // Trailing line breaks are dropped first, or a log ending in one would give an empty last line:
  // "a\nb\n" gives "b". A closed panel has no status field and gives "".
  std::string lastLine(const TripleBossTest& test) {
    std::string text = test.tripleTestStatus ? test.tripleTestStatus->text() : "";
    while (!text.empty() && (LAST_OF(text) == '\n' || LAST_OF(text) == '\r')) text.pop_back();
    const size_t cut = text.find_last_of("\r\n");
    return cut == std::string::npos ? text : text.substr(cut + 1);
  }
  void load(const std::string& json) {
    auto path = folder.path() / "enemy.json";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // panel reads it.
    std::ofstream(path) << json;
    dialog->file = { "enemy.json", path.string() };
    TripleBossTest::of(*shell)->tripleTestBrowseJson();
    // The load finishes later, so the runtime is run until the last line no longer starts with
    // "Loading". A timeout is not reported here; the caller's checks on the log then fail.
    runtime.runUntil([&] { return lastLine(*TripleBossTest::of(*shell)).rfind("Loading", 0) != 0; }, 5000);
  }

  TempFolder folder { "dw_triple_boss" };
  std::shared_ptr<GivenFile> dialog = std::make_shared<GivenFile>();
};

TEST_F(TripleBossTestTest, TheHudsF11TogglesThePanelForStaffOnly) {
  auto test = TripleBossTest::of(*shell);
  Character::account_type = 1;
  onStaffHudKey(*shell, 122);
  EXPECT_FALSE(test->open()) << "a player's F11 opens nothing";
  Character::account_type = 99;
  EXPECT_TRUE(onStaffHudKey(*shell, 122));
  ASSERT_TRUE(test->open());
  EXPECT_EQ(test->tripleTestIdInput->text(), "ene_501");
  EXPECT_EQ(test->tripleTestScaleInput->text(), "0.525");
  EXPECT_EQ(lastLine(*test), "No data for ene_501/ene_533 yet \u2014 load a test json.");
  onStaffHudKey(*shell, 122);
  EXPECT_FALSE(test->open());
  EXPECT_FALSE(test->tripleTestStatus);
}

TEST_F(TripleBossTestTest, TestEnemyFilesAreInjectedInMemoryWhateverTheirShape) {
  auto test = opened();
  struct Case {
    const char* json;
    const char* injected;
    const char* present;  // an id in the catalogue afterwards, "" for none
  };
  // The shapes are a bare object, null and an object wrapping a list. In the last, the entry
  // without an id is not counted, so three entries give 2.
  for (const Case& c :
       { Case { R"({"id":"ene_501","hp":900})", "Injected 1 entry into memory (enemy.json untouched).", "ene_501" },
         { "null", "Injected 0 entries into memory (enemy.json untouched).", "" },
         { R"({"enemies":[{"id":"ene_533"},{"id":"ene_546_0"},{"name":"no id"}]})",
           "Injected 2 entries into memory (enemy.json untouched).", "ene_546_0" } }) {
    SCOPED_TRACE(c.json);
    load(c.json);
    const std::string log = test->tripleTestStatus->text();
    EXPECT_NE(log.find(c.injected), std::string::npos) << log;
    if (*c.present) { EXPECT_TRUE(EnemyInfo::hasEntry(c.present)); }
  }
  EXPECT_EQ(dialog->pattern, "*.json");
  EXPECT_NE(test->tripleTestStatus->text().find("IDs: ene_533  ene_546_0  "), std::string::npos);
  load("{not json");
  // Compares just the start, leaving the parser's own wording free.
  EXPECT_EQ(lastLine(*test).rfind("Invalid JSON: ", 0), 0u) << lastLine(*test);
  // The "live" line below relies on ene_533 from the third case, which the failed load must leave
  // in the catalogue.
  test->pickTripleTestBoss(ITEM_OF(TripleBossTest::TRIPLE_TEST_BOSSES, 1));
  EXPECT_EQ(test->tripleTestIdInput->text(), "ene_533");
  EXPECT_EQ(lastLine(*test), "Cerberus -> ene_533  (live enemy.json data present)");
}

TEST_F(TripleBossTestTest, StartRefusesWhatWouldFightWithoutStatsAndOtherwiseFightsTheBossThreeTimes) {
  // The second entry is ene_533_0, yet a case below starts with ene_533: a suffixed entry has to
  // count as stats for the plain id.
  EnemyInfo::injectTestData(Value::parse(R"([{"id":"ene_501","hp":900},{"id":"ene_533_0","hp":800}])"));
  struct Case {
    const char* id;
    const char* scale;
    bool skills;
    const char* refusal;  // the log's last line, "" when the battle starts
    std::string fought;
    // The scale override expected after a start; refusal cases never read it.
    double override;
  };
  for (const Case& c :
       { Case { "  ", "0.5", true, "Enter an enemy id first.", "", 0 },
         { "ene_501", "0.5", false, "Equip at least 1 skill before testing.", "", 0 },
         { "ene_999", "0.5", true,
           "WARNING: no stats in memory for ene_999 \u2014 load a test json first (it would fight with zero stats).",
           "", 0 },
         { "  ene_501 ", "0.7", true, "", "ene_501", 0.7 },
         { "ene_533", "1.2.3", true, "", "ene_533", 0 },
         { "ene_501", "0", true, "", "ene_501", 0 } }) {
    SCOPED_TRACE(std::string(c.id) + " / " + c.scale);
    // A non-zero value from before tells the outcomes apart: a refusal keeps 0.3, "0.7" replaces
    // it, and "1.2.3" or "0" must reset it to 0.
    BossTables::limbBossScaleOverride = 0.3;
    auto test = opened();
    ASSERT_TRUE(test->open());
    test->tripleTestIdInput->setText(c.id);
    test->tripleTestScaleInput->setText(c.scale);
    Character::character_skill_set = c.skills ? "skill_1" : "";
    test->tripleTestStart();
    if (*c.refusal) {
      EXPECT_EQ(lastLine(*test), c.refusal);
      EXPECT_TRUE(test->open());
      EXPECT_DOUBLE_EQ(BossTables::limbBossScaleOverride, 0.3) << "a refusal changes nothing";
      continue;
    }
    EXPECT_FALSE(test->open()) << "starting closes the panel";
    EXPECT_EQ(BattleManager::getEnemyTeam(), std::vector<std::string>(3, c.fought));
    EXPECT_EQ(BattleManager::getPlayerTeam(),
              std::vector<std::string> { "char_" + platform::toString(Character::char_id) });
    EXPECT_DOUBLE_EQ(BossTables::limbBossScaleOverride, c.override);
    EXPECT_FALSE(Character::teammate_controllable);
    // The level SetUp gave the character.
    EXPECT_EQ(platform::toString(Character::mission_level), "42");
    // Ends this battle before the next case starts its own.
    BattleManager::destroyCombat();
  }
}

}  // namespace
}  // namespace dw::test
