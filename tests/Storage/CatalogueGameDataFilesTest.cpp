// Every catalogue built from the generated fixture files, as the game-data loader builds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "Storage/EnemyInfo.h"
#include "Storage/GameData.h"
#include "Storage/GameDataCatalogues.h"
#include "Storage/Library.h"
#include "Storage/MissionLibrary.h"
#include "Storage/SetBuffs.h"
#include "Storage/SkillBuffs.h"
#include "Storage/SkillLevelTables.h"
#include "Storage/SkillLibrary.h"
#include "Storage/SkillTreeTexts.h"
#include "gamedata/GameDataGenerator.h"
#include "platform/zlib/Zlib.h"
#include "support/ListReads.h"

namespace dw {
namespace {

using platform::Value;

// Builds the catalogues once from the small fixture files and checks that they parse, fit together
// and can be rebuilt through staged steps. Each file is inflated to text, parsed to a tape and
// handed to GameDataCatalogues by name, and the texts are kept so that tests can parse them again.
// The catalogues are shared by the whole suite and not reset between tests. A test that empties
// them therefore has to fill them again, and merged rows stay for the tests that follow.
class GameDataFilesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    GameDataCatalogues::resetAll();
    for (const auto& name : GameDataCatalogues::fileNames()) {
      auto inflated = platform::zlib::inflate(
          fixtures::readGameDataFile(fixtures::gameDataDir(DW_BINARY_DIR, fixtures::GameDataSize::Small), name));
      // A file that cannot be inflated is recorded as empty text instead of being skipped, so the
      // count stays right and the first test can name the file.
      std::string text = inflated ? platform::toText(*inflated) : std::string();
      auto parsed = DataTape::parse(text);
      texts().emplace_back(name, text);
      if (parsed.error.empty()) GameDataCatalogues::construct(name, TapeView(parsed.tape.get(), 0));
    }
  }
  static void TearDownTestSuite() { GameDataCatalogues::resetAll(); }
  static std::vector<std::pair<std::string, std::string>>& texts() {
    static std::vector<std::pair<std::string, std::string>> t;
    return t;
  }
};

TEST_F(GameDataFilesTest, AllSixteenFilesParseAsAJsonReaderReadsThemAndBuild) {
  ASSERT_EQ(texts().size(), 16u);
  for (const auto& [name, text] : texts()) {
    ASSERT_FALSE(text.empty()) << name << " missing or not a zlib stream";
    auto parsed = DataTape::parse(text);
    ASSERT_TRUE(parsed.error.empty()) << name << ": " << parsed.error;
    // The tape is converted back to a Value and compared with the ordinary parser's result, which
    // ties the two parsers together on real-sized input.
    EXPECT_EQ(parsed.tape->toValue(0), Value::parse(text)) << name;
  }
  EXPECT_TRUE(GameDataCatalogues::allConstructed());
  EXPECT_GT(SkillLibrary::size(), 50u);
  EXPECT_GT(Library::size(), 100u);
}

// The loader builds each file on a worker into a catalogue apart: until its step runs on the game thread, the
// catalogue in use is untouched (and a reader of level rows is not told they changed); once every step has run, the
// catalogues are those the direct builds made.
TEST_F(GameDataFilesTest, ACatalogueBuiltApartOnAnotherThreadIsSeenOnlyOnceItsStepRuns) {
  // The byte count of the direct build is taken before the reset, to compare with the staged build
  // at the end.
  const size_t direct = GameDataCatalogues::bytes();
  GameDataCatalogues::resetAll();
  const uint64_t generation = SkillLevelTable::generation();
  std::vector<std::function<void()>> steps;
  std::thread worker([&] {
    for (const auto& [name, text] : texts()) {
      // The parsed result lives for one turn of the loop while the steps run much later, so a step
      // cannot rely on this view and must already hold what it needs.
      auto parsed = DataTape::parse(text);
      if (parsed.error.empty()) steps.push_back(GameDataCatalogues::stage(name, TapeView(parsed.tape.get(), 0)));
    }
  });
  // Joining before steps is read means the vector needs no lock: the worker has finished writing
  // by then.
  worker.join();
  ASSERT_EQ(steps.size(), 16u);
  // An unknown name gives an empty function, which must be tested before it is called.
  EXPECT_FALSE(GameDataCatalogues::stage("no-such-file", TapeView()));
  for (const auto& name : GameDataCatalogues::fileNames()) {
    GameDataCatalogues::stage(name, TapeView());  // built apart from nothing, never put in place
  }
  EXPECT_FALSE(SkillLibrary::constructed());
  EXPECT_EQ(SkillLibrary::size(), 0u);
  EXPECT_EQ(Library::size(), 0u);
  EXPECT_FALSE(SetBuffs::getSetIdForItem("cloth", "set_1_1"));
  EXPECT_FALSE(TalentSkillLevel::constructed());
  EXPECT_EQ(SkillLevelTable::generation(), generation);
  for (size_t i = 0; i < steps.size(); ++i) {
    ASSERT_TRUE(steps[i]) << i;
    steps[i]();
    // The steps replace catalogues one at a time, so allConstructed must stay false up to the last
    // one: with 16 steps it turns true at i = 15.
    EXPECT_EQ(GameDataCatalogues::allConstructed(), i + 1 == steps.size()) << i;
  }
  EXPECT_GT(SkillLevelTable::generation(), generation);
  EXPECT_TRUE(SetBuffs::getSetIdForItem("cloth", "set_1_1"));
  EXPECT_EQ(GameDataCatalogues::bytes(), direct);
}

// Follows ids from one file to another: mission enemies, academy skills, talent levels 1 to 10,
// senjutsu rows and set pieces. A dangling id in a generated file fails here.
TEST_F(GameDataFilesTest, TheFilesReferToEachOther) {
  for (const auto& id : MissionLibrary::getMissionIds("a"))
    for (const auto& enemy : MissionLibrary::getMissionInfo(id)->msn_enemy.toValue())
      EXPECT_TRUE(EnemyInfo::hasEntry(enemy.get<std::string>())) << id;
  for (const char* id : { "ene_81", "ene_86", "ene_106", "ene_120", "ene_155" }) EXPECT_TRUE(EnemyInfo::hasEntry(id));
  // A missing skill still returns a default record, so a non-null result proves nothing. Comparing
  // its skill_id with the asked id shows that the row exists.
  for (const auto& [element, list] : GameData::get("academy")->items())
    for (const auto& id : list)
      EXPECT_TRUE(SkillLibrary::getSkillInfo(id.get<std::string>())->skill_id.sameAs(id.get<std::string>()));
  for (const auto& [key, entry] : GameData::get("talent_description")->items())
    for (int level = 1; level <= 10; ++level)
      EXPECT_TRUE(TalentSkillLevel::getTalentSkillLevels(entry["talent_skill_id"].get<std::string>(), level)) << key;
  for (int n = 1; n <= 10; ++n) {
    auto row = SenjutsuSkillDescriptions::getSenjutsuSkillDescriptions("senjutsu_monkey_skill_" + std::to_string(n));
    ASSERT_TRUE(row);
    EXPECT_TRUE(SenjutsuSkillLevel::getSenjutsuSkillLevels((*row)["id"].get<std::string>(), 1)) << n;
  }
  auto set = SetBuffs::getSetIdForItem("cloth", "set_1_1");
  ASSERT_TRUE(set);
  for (const auto& member : SetBuffs::getSetMembers(*set)) {
    std::string id = member.itemId;
    // Member ids may hold the "%s" gender mark, which is no item id, so it is replaced with 0
    // before the lookup.
    if (auto p = id.find("%s"); p != std::string::npos) id.replace(p, 2, "0");
    EXPECT_EQ(Library::getItemInfo(id)->item_id.text(), id);
  }
  EXPECT_FALSE(SetBuffs::buildSetTooltip("set_1_0", "", "", "set_1_0").empty());
}

TEST_F(GameDataFilesTest, TestRowsMergeOnlyIntoTheirFiveCatalogues) {
  // One id each catalogue already has, and one new one.
  DocTape rows(Value::parse(R"([{"id":"skill_1"},{"id":"wpn_1"},{"id":"ene_1"},{"id":"pet_1"},{"id":"msn_1"},
                                {"id":"zz_900001"}])"));
  for (const auto& name : GameDataCatalogues::fileNames()) {
    bool takesRows =
        std::count(GameDataCatalogues::testRowFiles().begin(), GameDataCatalogues::testRowFiles().end(), name);
    // Each of the five catalogues already holds one of the six ids and skips it, which leaves 6 -
    // 1 = 5 added. The other files take no test rows and report 0.
    EXPECT_EQ(GameDataCatalogues::mergeData(name, rows.view()), takesRows ? 5 : 0) << name;
  }
  EXPECT_FALSE(GameDataCatalogues::construct("nothing", rows.view()));
}

TEST_F(GameDataFilesTest, CopiesEqualTheJsonRoundTripOfTheStoredRecords) {
  for (const auto& id : SkillLibrary::getAllIds()) {
    Value stored = SkillLibrary::getSkillInfo(id)->toValue();
    // The stored record is dumped to JSON text and parsed again, so the copy must match in value
    // and in what survives as JSON.
    ASSERT_EQ(SkillLibrary::getCopy(id).toValue(), Value::parse(stored.dump())) << id;
  }
  for (const auto& id : EnemyInfo::getEncyIds()) {
    EnemyRecord e = EnemyInfo::getCopy(id, { 60, 12 });
    // A copied enemy starts at full health: whatever maximum the arguments lead to, current and
    // maximum must agree.
    EXPECT_EQ(e.toValue()["enemy_max_hp"], e.toValue()["enemy_hp"]) << id;
  }
  for (const auto& id : SkillLibrary::getSkillIds("1")) {
    SkillBuffRow row = SkillBuffs::getCopy(id);
    // Looks for chance in every effect, since SkillBuffs fills it in on reading. A skill without
    // effects passes with no turn of the loop.
    for (const auto& effect : row.skill_effect.toValue()) EXPECT_TRUE(effect.contains("chance")) << id;
  }
}

}  // namespace
}  // namespace dw

namespace dw {
namespace {

// Two runs must give equal documents in the order of fileNames, because other tests rely on names
// and positions matching. The sizes of the large set are lower bounds, so the generator may grow.
TEST(GameDataGenerator, SameSeedSameFilesAndRealisticSizes) {
  auto a = fixtures::generateGameData(fixtures::GameDataSize::Small);
  auto b = fixtures::generateGameData(fixtures::GameDataSize::Small);
  ASSERT_EQ(a.size(), 16u);
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].name, GameDataCatalogues::fileNames()[i]);
    EXPECT_EQ(a[i].document, b[i].document) << a[i].name;
    // Compressing and inflating must return the exact text, which checks the form the fixture
    // files are written in.
    auto inflated = platform::zlib::inflate(fixtures::deflateText(a[i].document.dump()));
    ASSERT_TRUE(inflated) << inflated.error();
    EXPECT_EQ(platform::toText(*inflated), a[i].document.dump());
  }
  auto big = fixtures::generateGameData(fixtures::GameDataSize::Realistic);
  EXPECT_GE(ITEM_OF(big, 0).document.size(), 5000u);  // skills
  EXPECT_GE(ITEM_OF(big, 1).document.size(), 5000u);  // items
  EXPECT_GE(ITEM_OF(big, 2).document.size(), 3000u);  // enemies
}

}  // namespace
}  // namespace dw
