// Every catalogue built from the generated fixture files, as the game-data loader builds them.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <sstream>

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

namespace dw {
namespace {

using platform::Value;

std::string inflateFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string packed = bytes.str(), out;
  z_stream z{};
  inflateInit(&z);
  z.next_in = reinterpret_cast<Bytef*>(packed.data());
  z.avail_in = static_cast<uInt>(packed.size());
  char buf[65536];
  int rc;
  do {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(buf, sizeof buf - z.avail_out);
  } while (rc == Z_OK);
  inflateEnd(&z);
  return rc == Z_STREAM_END ? out : std::string();
}

class GameDataFilesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    GameDataCatalogues::resetAll();
    for (const auto& name : GameDataCatalogues::fileNames()) {
      std::string text = inflateFile(std::string(DW_BINARY_DIR) + "/gamedata/small/" + name + ".bin");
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
    EXPECT_EQ(parsed.tape->toValue(0), Value::parse(text)) << name;
  }
  EXPECT_TRUE(GameDataCatalogues::allConstructed());
  EXPECT_GT(SkillLibrary::size(), 50u);
  EXPECT_GT(Library::size(), 100u);
}

TEST_F(GameDataFilesTest, TheFilesReferToEachOther) {
  for (const auto& id : MissionLibrary::getMissionIds("a"))
    for (const auto& enemy : MissionLibrary::getMissionInfo(id)->msn_enemy.toValue())
      EXPECT_TRUE(EnemyInfo::hasEntry(enemy.get<std::string>())) << id;
  for (const char* id : {"ene_81", "ene_86", "ene_106", "ene_120", "ene_155"}) EXPECT_TRUE(EnemyInfo::hasEntry(id));
  for (const auto& [element, list] : GameData::get("academy")->items())
    for (const auto& id : list) EXPECT_TRUE(SkillLibrary::getSkillInfo(id.get<std::string>())->skill_id.sameAs(id.get<std::string>()));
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
    if (auto p = id.find("%s"); p != std::string::npos) id.replace(p, 2, "0");
    EXPECT_EQ(Library::getItemInfo(id)->item_id.text(), id);
  }
  EXPECT_FALSE(SetBuffs::buildSetTooltip("set_1_0", "", "", "set_1_0").empty());
}

TEST_F(GameDataFilesTest, CopiesEqualTheJsonRoundTripOfTheStoredRecords) {
  for (const auto& id : SkillLibrary::getAllIds()) {
    Value stored = SkillLibrary::getSkillInfo(id)->toValue();
    ASSERT_EQ(SkillLibrary::getCopy(id).toValue(), Value::parse(stored.dump())) << id;
  }
  for (const auto& id : EnemyInfo::getEncyIds()) {
    EnemyRecord e = EnemyInfo::getCopy(id, {60, 12});
    EXPECT_EQ(e.toValue()["enemy_max_hp"], e.toValue()["enemy_hp"]) << id;
  }
  for (const auto& id : SkillLibrary::getSkillIds("1")) {
    SkillBuffRow row = SkillBuffs::getCopy(id);
    for (const auto& effect : row.skill_effect.toValue()) EXPECT_TRUE(effect.contains("chance")) << id;
  }
}

}  // namespace
}  // namespace dw
